# Checks for the shell test scripts, as script_checks.py is for the Python ones: each failed check
# is printed and counted, and `finish` ends with one closing line and the status.
#   check MESSAGE COMMAND...   runs the command; it must succeed
#   finish                     prints "N passed, N failed" and returns non-zero on a failure
passed=0 failed=0

check() {
  local message=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $message"
    failed=$((failed + 1))
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
