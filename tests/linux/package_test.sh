#!/usr/bin/env bash
# The Debian package of a native build, made by CPack and checked by lintian, which must report
# no error and no warning. Informational tags are listed; the two that remain are expected:
#   binary-has-unneeded-section .comment   the compiler's and the C library's start files' notes
#   hardening-no-fortify-functions         no libc call here can overflow, so none is fortified
# Usage: package_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "0 passed, 1 failed"; exit 1; }
package=$(ls "$work"/*.deb)
dpkg-deb -c "$package" | awk '{print $6}'
lintian --fail-on error,warning --info --display-info "$package" 2> >(grep -v 'root privileges' >&2)
status=$?
unexpected=$(lintian --display-info "$package" 2>/dev/null | grep -v -E \
  'binary-has-unneeded-section .comment|hardening-no-fortify-functions')
if [ "$status" -eq 0 ] && [ -z "$unexpected" ]; then
  echo "1 passed, 0 failed"
else
  echo "$unexpected"
  echo "0 passed, 1 failed"
  exit 1
fi
