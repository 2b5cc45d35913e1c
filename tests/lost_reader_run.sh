#!/usr/bin/env bash
# Runs a build of the program (the command after the answers) with its output read by a reader
# that stops after the first bytes, as `| head -1` does. The program must end at its next write,
# with the status a shell gives a program ended by SIGPIPE, 141, and nothing on standard error;
# not run on for nobody to the end of the exercise. Tried twice: as a shell starts it, and with
# SIGPIPE ignored, as some launchers start programs (the write then fails instead).
# Usage: lost_reader_run.sh ANSWERS COMMAND...
set -uo pipefail
answers=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
passed=0
for pipe_signal in default ignored; do
  if [ "$pipe_signal" = ignored ]; then
    (trap '' PIPE && exec "$@" <"$answers" 2>"$work/err") | head -c 16 >"$work/out"
  else
    "$@" <"$answers" 2>"$work/err" | head -c 16 >"$work/out"
  fi
  status=${PIPESTATUS[0]}
  problems=()
  [ "$status" -eq 141 ] || problems+=("exit status $status, expected 141 (ended as by SIGPIPE)")
  [ "$(wc -c <"$work/out")" -eq 16 ] || problems+=("the reader did not get the first bytes")
  [ -s "$work/err" ] && problems+=("standard error: $(cat "$work/err")")
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED (SIGPIPE %s): %s\n' "$pipe_signal" "${problems[@]}"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
