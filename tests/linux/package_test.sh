#!/usr/bin/env bash
# The Debian package of a native build, made by CPack and checked by lintian, which must report
# no error and no warning. Informational tags are listed; the two that remain are expected:
#   binary-has-unneeded-section .comment   the compiler's and the C library's start files' notes
#   hardening-no-fortify-functions         no libc call here can overflow, so none is fortified
# Besides: its dependencies are what dpkg-shlibdeps finds in the program, and the README that the
# manual pages point to is in it.
# Usage: package_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "0 passed, 1 failed"; exit 1; }
package=$(ls "$work"/*.deb)
dpkg-deb -c "$package" | awk '{print $6}'
mkdir "$work/unpacked" "$work/debian"
dpkg-deb -x "$package" "$work/unpacked"
printf 'Source: rtg-weryfikator\n\nPackage: rtg-weryfikator\nArchitecture: any\n' >"$work/debian/control"
found=$(cd "$work" && dpkg-shlibdeps -O -e unpacked/usr/bin/rtg-weryfikator 2>/dev/null |
  sed 's/^shlibs:Depends=//')
depends=$(dpkg-deb -f "$package" Depends)
problems=()
[ -n "$found" ] && [ "$depends" = "$found" ] ||
  problems+=("Depends: $depends; dpkg-shlibdeps finds: $found")
grep -q 'README.md.gz' "$work/unpacked/usr/share/man/man1/rtg-weryfikator.1" 2>/dev/null ||
  zgrep -q 'README.md.gz' "$work/unpacked/usr/share/man/man1/rtg-weryfikator.1.gz" ||
  problems+=("the manual page does not say where the README is")
[ -s "$work/unpacked/usr/share/doc/rtg-weryfikator/README.md.gz" ] ||
  problems+=("the README the manual pages point to is not in the package")
lintian --fail-on error,warning --info --display-info "$package" 2> >(grep -v 'root privileges' >&2)
status=$?
unexpected=$(lintian --display-info "$package" 2>/dev/null | grep -v -E \
  'binary-has-unneeded-section .comment|hardening-no-fortify-functions')
printf '%s\n' "${problems[@]}"
if [ "$status" -eq 0 ] && [ -z "$unexpected" ] && [ ${#problems[@]} -eq 0 ]; then
  echo "1 passed, 0 failed"
else
  echo "$unexpected"
  echo "0 passed, 1 failed"
  exit 1
fi
