#!/usr/bin/env bash
# The Windows installer under Wine, as a lab's administrator uses it, in a Wine prefix of its
# own: it installs silently; the installed program gives the whole typical run; a newer version
# replaces it and the older one is then refused; uninstalling leaves no file, folder, shortcut
# or uninstall entry behind.
# Usage: msi_test.sh WINE WINESERVER EXE NOTE VERSION
set -uo pipefail
wine=$1 wineserver=$2 exe=$3 note=$4 version=$5
tests=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../support/script_checks.sh
. "$tests/support/script_checks.sh"
work=$(mktemp -d)
# Wine would make the shortcut a menu entry of the desktop's, in the home folder, pointing into a
# prefix that is removed at the end: the menu builder is off, and the home folder is the test's.
mkdir -p "$work/home"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
unset DISPLAY
trap '"$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1

installed_dir="$WINEPREFIX/drive_c/Program Files/rtg-weryfikator"
uninstall_entries() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -E "DisplayVersion|DisplayName.*rtg-weryfikator"
}
has_shortcut() { [ -n "$(find "$WINEPREFIX/drive_c" -name 'rtg-weryfikator.lnk')" ]; }
has_no_trace() {
  [ ! -e "$installed_dir" ] && ! has_shortcut && [ -z "$(uninstall_entries | grep rtg)" ]
}
succeeds() { "$@" >/dev/null 2>&1; }
fails() { ! "$@" >/dev/null 2>&1; }

newer=99.0.0
"$tests/../packaging/windows/make-msi" "$exe" "$note" "$version" current.msi || exit 1
"$tests/../packaging/windows/make-msi" "$exe" "$note" "$newer" newer.msi || exit 1

check "installs silently" succeeds "$wine" msiexec /i current.msi /qn
check "the program and its note are in Program Files" \
  test -f "$installed_dir/rtg-weryfikator.exe" -a -f "$installed_dir/CZYTAJ.txt"
check "a Start-menu shortcut" has_shortcut
check "an uninstall entry for $version" grep -q "$version" <(uninstall_entries)
check "the installed program gives the whole typical run" \
  bash "$tests/piped_run.sh" --crlf --answers "$tests/data/typical_answers.txt" \
    --output "$tests/data/typical_run.cp1250" -- \
    "$wine" 'C:\Program Files\rtg-weryfikator\rtg-weryfikator.exe'

check "a newer version installs over it" succeeds "$wine" msiexec /i newer.msi /qn
check "and replaces it: one entry, the newer one" \
  test "$(uninstall_entries | grep -c DisplayVersion)" = 1 -a -n "$(uninstall_entries | grep "$newer")"
check "the older version is then refused" fails "$wine" msiexec /i current.msi /qn
check "and the newer one stays" grep -q "$newer" <(uninstall_entries)

check "uninstalls silently" succeeds "$wine" msiexec /x newer.msi /qn
check "no file, folder, shortcut or uninstall entry is left" has_no_trace

finish
