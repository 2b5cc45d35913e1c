#!/usr/bin/env bash
# Runs a build of the program (the command after the options, emulator and all) with its input
# and output redirected, and compares what it wrote and how it ended with the expected bytes.
#   --answers FILE  standard input
#   --output FILE   expected standard output (Windows-1250)
#   --error FILE    expected standard error (none when not given; "any" leaves it unchecked, and
#                   shows its end when something else fails)
#   --status N      expected exit status (0 when not given)
#   --crlf          the build writes text mode line ends: every LF expected becomes CR LF
set -uo pipefail
answers="" output="" error=/dev/null status_wanted=0 crlf=0
while [ $# -gt 0 ]; do
  case $1 in
    --answers) answers=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    --error) error=$2; shift 2 ;;
    --status) status_wanted=$2; shift 2 ;;
    --crlf) crlf=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" <"$answers" >"$work/out" 2>"$work/err"
status=$?
if [ "$crlf" -eq 1 ]; then
  perl -pe 's/\n/\r\n/' "$output" >"$work/expected-out"
else
  cp "$output" "$work/expected-out"
fi
if [ "$error" = any ]; then
  cp "$work/err" "$work/expected-err"
elif [ "$crlf" -eq 1 ]; then
  perl -pe 's/\n/\r\n/' "$error" >"$work/expected-err"
else
  cp "$error" "$work/expected-err"
fi
# A difference is shown as text: decoded, lines numbered, line ends and tabs visible.
show_difference() {
  python3 "$(dirname "$0")/support/transcript_diff.py" "$1" "$2" "$3"
}

failed=0
if [ "$status" -ne "$status_wanted" ]; then
  echo "exit status $status, expected $status_wanted"
  failed=1
fi
if ! cmp -s "$work/out" "$work/expected-out"; then
  echo "standard output differs from the expected bytes:"
  show_difference "$work/expected-out" "$work/out" 60
  failed=1
fi
if ! cmp -s "$work/err" "$work/expected-err"; then
  echo "standard error differs from the expected bytes:"
  show_difference "$work/expected-err" "$work/err" 20
  failed=1
fi
if [ "$failed" -ne 0 ] && [ "$error" = any ]; then
  echo "the end of standard error:"
  tail -n 20 "$work/err"
fi
exit "$failed"
