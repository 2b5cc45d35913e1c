#!/usr/bin/env bash
# The Debian package of a native build, made by CPack and checked by lintian, which must report
# no error and no warning. Informational tags are listed; the three that remain are expected:
#   binary-has-unneeded-section .comment   the compiler's and the C library's start files' notes
#   hardening-no-fortify-functions         no libc call here can overflow, so none is fortified
#   synopsis-is-a-sentence                 the synopsis is the program's name, whose "no. 2"
#                                          lintian takes for the end of a sentence
# Besides: its dependencies are what dpkg-shlibdeps finds in the program, the README that the
# manual pages point to is in it, and so is a launcher for each edition, valid by
# desktop-file-validate, opening a terminal, running the packaged program, with its icon.
#
# A package for another processor (--deb, with the command that runs its programs here, such as
# qemu-aarch64 -L /usr/aarch64-linux-gnu) is checked by lintian the same way; its dependencies,
# which dpkg-shlibdeps cannot find for another processor here, must name every library the
# program needs at no lower version of the C library than its symbols ask for; and the program
# unpacked from it must give the whole typical run.
# Usage: package_test.sh BUILD_DIR
#        package_test.sh --deb PACKAGE -- EMULATOR...
set -uo pipefail
tests=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

emulator=()
if [ "$1" = --deb ]; then
  package=$2
  shift 3
  emulator=("$@")
else
  cpack --config "$1/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "0 passed, 1 failed"; exit 1; }
  package=$(ls "$work"/*.deb)
fi
dpkg-deb -c "$package" | awk '{print $6}'
mkdir "$work/unpacked" "$work/debian"
dpkg-deb -x "$package" "$work/unpacked"
printf 'Source: rtg-weryfikator\n\nPackage: rtg-weryfikator\nArchitecture: any\n' >"$work/debian/control"
program=$work/unpacked/usr/bin/rtg-weryfikator
depends=$(dpkg-deb -f "$package" Depends)
problems=()
if [ ${#emulator[@]} -eq 0 ]; then
  found=$(cd "$work" && dpkg-shlibdeps -O -e unpacked/usr/bin/rtg-weryfikator 2>/dev/null |
    sed 's/^shlibs:Depends=//')
  [ -n "$found" ] && [ "$depends" = "$found" ] ||
    problems+=("Depends: $depends; dpkg-shlibdeps finds: $found")
else
  # Each library needed is depended on (the dynamic loader comes with libc6).
  declare -A package_of=([libc.so.6]=libc6 [libm.so.6]=libc6 [libstdc++.so.6]=libstdc++6
                         [libgcc_s.so.1]=libgcc-s1)
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [[ $library == ld-linux* ]] && continue
    owner=${package_of[$library]:-unknown}
    [[ $depends == *"$owner "* || $depends == *"$owner," || $depends == *"$owner" ]] ||
      problems+=("$library needed, no dependency on its package ($owner) in: $depends")
  done
  newest=$(readelf -W --dyn-syms "$program" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' |
    sort -V | tail -n 1)
  wanted=$(sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p' <<<"$depends")
  [ -n "$wanted" ] && [ "$(printf '%s\n%s\n' "$newest" "$wanted" | sort -V | tail -n 1)" = "$wanted" ] ||
    problems+=("the program asks for GLIBC_$newest, the package depends on libc6 >= ${wanted:-nothing}")
  bash "$tests/piped_run.sh" --answers "$tests/data/typical_answers.txt" \
    --output "$tests/data/typical_run.cp1250" -- "${emulator[@]}" "$program" ||
    problems+=("the packaged program does not give the whole typical run")
fi
grep -q 'README.md.gz' "$work/unpacked/usr/share/man/man1/rtg-weryfikator.1" 2>/dev/null ||
  zgrep -q 'README.md.gz' "$work/unpacked/usr/share/man/man1/rtg-weryfikator.1.gz" ||
  problems+=("the manual page does not say where the README is")
[ -s "$work/unpacked/usr/share/doc/rtg-weryfikator/README.md.gz" ] ||
  problems+=("the README the manual pages point to is not in the package")
# Each edition's launcher: its name, and the program's arguments.
for launcher in 'rtg-weryfikator.desktop|rtg-weryfikator|rtg-weryfikator' \
  'rtg-weryfikator-en.desktop|rtg-weryfikator (English)|rtg-weryfikator --lang=en'; do
  IFS='|' read -r file name exec <<<"$launcher"
  entry=$work/unpacked/usr/share/applications/$file
  if [ ! -f "$entry" ]; then
    problems+=("no launcher $file")
    continue
  fi
  desktop-file-validate "$entry" | grep -v -E 'hint:' >"$work/validate.log"
  [ -s "$work/validate.log" ] && problems+=("$file: $(cat "$work/validate.log")")
  for line in "Name=$name" "Exec=$exec" "Terminal=true" "Icon=rtg-weryfikator"; do
    grep -qx -F "$line" "$entry" || problems+=("$file has no $line")
  done
  [ -x "$work/unpacked/usr/bin/${exec%% *}" ] || problems+=("$file runs ${exec%% *}, not in the package")
done
[ -s "$work/unpacked/usr/share/icons/hicolor/scalable/apps/rtg-weryfikator.svg" ] ||
  problems+=("the launchers' icon is not in the package")
lintian --fail-on error,warning --info --display-info "$package" 2> >(grep -v 'root privileges' >&2)
status=$?
unexpected=$(lintian --display-info "$package" 2>/dev/null | grep -v -E \
  'binary-has-unneeded-section .comment|hardening-no-fortify-functions|synopsis-is-a-sentence')
printf '%s\n' "${problems[@]}"
if [ "$status" -eq 0 ] && [ -z "$unexpected" ] && [ ${#problems[@]} -eq 0 ]; then
  echo "1 passed, 0 failed"
else
  echo "$unexpected"
  echo "0 passed, 1 failed"
  exit 1
fi
