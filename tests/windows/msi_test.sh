#!/usr/bin/env bash
# The Windows installer under Wine, as a lab's administrator uses it, in a Wine prefix of its
# own: its strings carry their Polish letters in code page 1250, the downgrade message in Polish
# and English; it asks for all users (ALLUSERS, per machine); it installs silently, with an
# uninstall entry that has the icon, folder and size, and both shortcuts where Wine puts them; the installed program gives the whole
# typical run; a newer version replaces it and the older one is then refused; a signed build of
# the same version replaces the unsigned one; a folder of the administrator's choice is used and
# emptied again; 2.0.0, installed there, is upgraded in place; uninstalling leaves no file,
# folder, shortcut or uninstall entry behind.
# Usage: msi_test.sh WINE WINESERVER EXE NOTE ENGLISH_NOTE VERSION
set -uo pipefail
wine=$1 wineserver=$2 exe=$3 note=$4 english_note=$5 version=$6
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
custom_dir="$WINEPREFIX/drive_c/Pracownia/RTG Weryfikator"
uninstall_entries() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -E "DisplayVersion|DisplayName.*rtg-weryfikator"
}
# One value of the program's uninstall entry, as regedit exports it ("text" or dword:HEX); reg
# query would print the Polish letters without their marks.
entry_value() {
  rm -f uninstall.reg
  "$wine" regedit /E uninstall.reg \
    'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall' >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 uninstall.reg | tr -d '\r' | awk -v name="\"$1\"" '
    /^\[/ { key = $0 }
    index($0, "\"DisplayName\"=\"rtg-weryfikator\"") == 1 { ours = key }
    index($0, name "=") == 1 { value[key] = substr($0, length(name) + 2) }
    END { print value[ours] }'
}
# The icon Windows shows for an installed MSI product (its ARPPRODUCTICON, cached).
product_icon() {
  "$wine" reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    grep ProductIcon
}
# The size the package states (ARPSIZE, in KiB): that of the program and its note. Wine 8 leaves
# the installer's own estimate, EstimatedSize, at 0; Windows Installer computes it.
stated_size() {
  local size expected
  size=$(entry_value Size | tr -d '"')
  expected=$(( ($(stat -c %s "$exe") + $(stat -c %s "$note") + $(stat -c %s "$english_note") + 1023) / 1024 ))
  [ "$size" = "$expected" ]
}
english_shortcut='rtg-weryfikator (English).lnk'
has_shortcut() {
  [ -n "$(find "$WINEPREFIX/drive_c" -name 'rtg-weryfikator.lnk' -o -name "$english_shortcut")" ]
}
# What a Start-menu shortcut runs: its target and its arguments, one line each.
shortcut_runs() {
  local link
  link=$(find "$WINEPREFIX/drive_c" -name "$1" | head -n 1)
  [ -n "$link" ] && python3 "$tests/windows/shell_link.py" "$link"
}
has_no_trace() {
  [ ! -e "$installed_dir" ] && ! has_shortcut && [ -z "$(uninstall_entries | grep rtg)" ]
}
succeeds() { "$@" >/dev/null 2>&1; }
fails() { ! "$@" >/dev/null 2>&1; }

windows=$tests/../packaging/windows
newer=99.0.0
"$windows/make-msi" "$exe" "$note" "$english_note" "$version" current.msi || exit 1
"$windows/make-msi" "$exe" "$note" "$english_note" "$newer" newer.msi || exit 1

# The strings as msiinfo reads them back: the tables' in code page 1250 (msiinfo gives them as
# UTF-8), none left without its letters; the summary's as the bytes stored, which are 1250's.
tables_text() {
  for table in $(msiinfo tables current.msi); do msiinfo export current.msi "$table"; done
}
tables_text >tables.txt
msiinfo suminfo current.msi >summary.bin
check "the database's code page is 1250" grep -q '^1250' <(msiinfo export current.msi _ForceCodepage)
for text in "Pracownia Fizyki Ciała Stałego" "Aby zainstalować tę wersję, najpierw odinstaluj nowszą." \
  "A newer version of rtg-weryfikator is installed. To install this version, first uninstall the newer one." \
  "Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia" \
  "Calculation verifier for exercise no. 2 - X-ray diffraction"; do
  check "the tables hold \"$text\"" grep -qF "$text" tables.txt
done
check "no table string lost its Polish letters" \
  eval '! grep -q -E "Ciala|Stalego|zainstalowac|odinstaluj nowsza|obliczen |cwiczenia|weryfikujacy" tables.txt'
for text in "Author: Pracownia Fizyki Ciała Stałego" \
  "Comments: Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia"; do
  check "the summary holds \"$text\" in code page 1250" \
    grep -qF "$(printf '%s' "$text" | iconv -f UTF-8 -t CP1250)" summary.bin
done
check "the summary holds no UTF-8" eval '! iconv -f UTF-8 -t UTF-8 summary.bin 2>/dev/null | grep -q "ł"'
# What makes Windows put the shortcuts in the Start menu of all users: ALLUSERS=1 and a package
# that does not say it needs no elevation (bit 8 of the summary's word count, which msiinfo calls
# "Source").
check "the package asks for a per-machine install for all users" \
  grep -q -P '^ALLUSERS\t1\r?$' <(msiinfo export current.msi Property)
check "the summary does not mark the package per-user" \
  eval '[ $(( $(msiinfo suminfo current.msi | sed -n "s/^Source: \([0-9]*\).*/\1/p") & 8 )) = 0 ]'

check "installs silently" succeeds "$wine" msiexec /i current.msi /qn
check "the program and its notes are in Program Files" \
  test -f "$installed_dir/rtg-weryfikator.exe" -a -f "$installed_dir/CZYTAJ.txt" \
    -a -f "$installed_dir/README.txt"
check "a Start-menu shortcut" has_shortcut
# Wine's installer takes the Start menu of the user who installs whatever ALLUSERS says (its msi
# has a FIXME for the all-users profile); Windows takes that of all users. Both shortcuts are in
# the one Wine chooses, at its top.
check "both shortcuts are where Wine puts a package's Start menu" \
  diff <(cd "$WINEPREFIX/drive_c" && find . -name '*.lnk' | sort) \
    <(printf './users/%s/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/%s\n' \
        "$(id -un)" "$english_shortcut" "$(id -un)" rtg-weryfikator.lnk | sort)
check "the shortcut runs the program with no argument" diff <(shortcut_runs rtg-weryfikator.lnk) \
  <(printf '%s\n' 'C:\Program Files\rtg-weryfikator\rtg-weryfikator.exe' '')
check "the English shortcut runs the program with --lang=en" \
  diff <(shortcut_runs "$english_shortcut") \
  <(printf '%s\n' 'C:\Program Files\rtg-weryfikator\rtg-weryfikator.exe' '--lang=en')
check "an uninstall entry for $version" grep -q "$version" <(uninstall_entries)
check "the product has the program's icon" grep -q -i 'rtg_weryfikator\.ico' <(product_icon)
check "the entry has the folder" grep -q -F 'C:\\Program Files\\rtg-weryfikator' <(entry_value InstallLocation)
check "the entry has the package's size" stated_size
check "the entry's publisher has its Polish letters" grep -q 'Ciała Stałego' <(entry_value Publisher)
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

# A lab that signs its own builds installs the signed one over the unsigned one of the same
# version: the signed program takes its place, under one entry.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=rtg-weryfikator test signing" \
  -addext extendedKeyUsage=codeSigning -keyout key.pem -out certificate.pem 2>/dev/null || exit 1
cp "$exe" rtg-weryfikator.exe
"$windows/sign" rtg-weryfikator.exe certificate.pem key.pem || exit 1
"$windows/make-msi" rtg-weryfikator.exe "$note" "$english_note" "$version" signed.msi || exit 1
check "the unsigned build installs again" succeeds "$wine" msiexec /i current.msi /qn
check "the signed build of the same version installs over it" succeeds "$wine" msiexec /i signed.msi /qn
check "and the signed program is the one installed" \
  cmp -s rtg-weryfikator.exe "$installed_dir/rtg-weryfikator.exe"
check "under one entry" test "$(uninstall_entries | grep -c DisplayVersion)" = 1
check "which uninstalls without a trace" \
  eval 'succeeds "$wine" msiexec /x signed.msi /qn && has_no_trace'

# A folder of the administrator's choice, with a blank in its name.
check "installs into the folder given as INSTALLDIR" \
  succeeds "$wine" msiexec /i current.msi /qn 'INSTALLDIR=C:\Pracownia\RTG Weryfikator'
check "the program and its note are there" \
  test -f "$custom_dir/rtg-weryfikator.exe" -a -f "$custom_dir/CZYTAJ.txt" \
    -a -f "$custom_dir/README.txt" -a ! -e "$installed_dir"
check "the entry has that folder" \
  grep -q -F 'C:\\Pracownia\\RTG Weryfikator' <(entry_value InstallLocation)
check "the program there gives the whole typical run" \
  bash "$tests/piped_run.sh" --crlf --answers "$tests/data/typical_answers.txt" \
    --output "$tests/data/typical_run.cp1250" -- \
    "$wine" 'C:\Pracownia\RTG Weryfikator\rtg-weryfikator.exe'
check "a newer version goes into the same folder" \
  eval 'succeeds "$wine" msiexec /i newer.msi /qn && test -f "$custom_dir/rtg-weryfikator.exe"'
check "uninstalling empties the folder" \
  eval 'succeeds "$wine" msiexec /x newer.msi /qn && test ! -e "$custom_dir/rtg-weryfikator.exe" -a ! -e "$custom_dir/CZYTAJ.txt" -a ! -e "$custom_dir/README.txt"'
check "and leaves no folder, shortcut or uninstall entry" \
  eval 'test ! -e "$custom_dir" && has_no_trace'

# A lab that has 2.0.0, installed by its package (the same installer's source, whose Polish note
# had no byte-order mark) into a folder of its own choice, installs this version as it did that
# one, without naming the folder again: this version takes its place, in that folder.
tail -c +4 "$note" >note-2.0.0.txt
"$windows/make-msi" "$exe" note-2.0.0.txt "$english_note" 2.0.0 released-2.0.0.msi || exit 1
check "2.0.0 installs into a folder of the lab's" \
  succeeds "$wine" msiexec /i released-2.0.0.msi /qn 'INSTALLDIR=C:\Pracownia\RTG Weryfikator'
check "this version installs over 2.0.0" succeeds "$wine" msiexec /i current.msi /qn
check "and replaces it in its folder: one entry, for $version" \
  test "$(uninstall_entries | grep -c DisplayVersion)" = 1 -a -n "$(uninstall_entries | grep "$version")" \
    -a ! -e "$installed_dir"
check "the note there is this version's, which starts with a UTF-8 byte-order mark" \
  eval 'cmp -s "$note" "$custom_dir/CZYTAJ.txt" && [ "$(head -c 3 "$custom_dir/CZYTAJ.txt" | od -An -tx1 | tr -d " ")" = efbbbf ]'
check "the upgraded program gives the whole typical run" \
  bash "$tests/piped_run.sh" --crlf --answers "$tests/data/typical_answers.txt" \
    --output "$tests/data/typical_run.cp1250" -- \
    "$wine" 'C:\Pracownia\RTG Weryfikator\rtg-weryfikator.exe'
check "2.0.0 is then refused" fails "$wine" msiexec /i released-2.0.0.msi /qn
check "this version uninstalls without a trace" \
  eval 'succeeds "$wine" msiexec /x current.msi /qn && test ! -e "$custom_dir" && has_no_trace'

finish
