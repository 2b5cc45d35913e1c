#!/bin/sh
# Makes the Wine prefix that the Windows tests share, and starts its Wine server before them:
#   wine_prefix.sh PREFIX WINESERVER EMULATOR...
# The server, and the Windows services that wineboot starts, stay as long as the tests and keep
# open whatever output they were started with. Started by a test, they would keep that test's
# output open, and ctest would wait for it until the last Windows test ended. Started here, they
# write to a log beside the prefix. The server stays for 30 seconds after its last program, so
# that it also ends by itself when the tests are stopped.
set -eu
prefix=$1
server=$2
shift 2
export WINEPREFIX="$prefix"
# A Wine left running in the prefix (a run stopped by hand) would keep wineboot waiting.
"$server" -k 2>/dev/null || true
mkdir -p "$prefix"
log=$prefix.log
if ! { "$server" --persistent=30 && "$@" wineboot --init; } </dev/null >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
