#!/usr/bin/env bash
# Signing as tools/release does it, with a throwaway self-signed certificate made here: both
# signatures read back, the signed program still gives the whole run under Wine, and removing
# the signature gives back the unsigned program exactly and the unsigned installer's contents,
# so that anyone can check a signed release against their own build.
# Usage: signing_test.sh EXE NOTE ENGLISH_NOTE VERSION -- WINE-COMMAND...
set -uo pipefail
exe=$1 note=$2 english_note=$3 version=$4
shift 5
tests=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../support/script_checks.sh
. "$tests/support/script_checks.sh"
windows=$tests/../packaging/windows
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

quietly() { "$@" >/dev/null 2>&1; }
same_contents() {  # two installers with the same tables and streams
  mkdir -p "$1.dump" "$2.dump" &&
    (cd "$1.dump" && msidump -s -t "../$1" >/dev/null) &&
    (cd "$2.dump" && msidump -s -t "../$2" >/dev/null) &&
    diff -r "$1.dump" "$2.dump" >/dev/null
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=rtg-weryfikator test signing" \
  -addext extendedKeyUsage=codeSigning -keyout key.pem -out certificate.pem 2>/dev/null || exit 1
cp "$exe" unsigned.exe
cp "$exe" rtg-weryfikator.exe
"$windows/sign" rtg-weryfikator.exe certificate.pem key.pem || exit 1
"$windows/make-msi" rtg-weryfikator.exe "$note" "$english_note" "$version" signed.msi || exit 1
cp signed.msi unsigned.msi
"$windows/sign" signed.msi certificate.pem key.pem || exit 1

check "the .exe's signature reads back" quietly osslsigncode verify -CAfile certificate.pem -in rtg-weryfikator.exe
check "the MSI's signature reads back" quietly osslsigncode verify -CAfile certificate.pem -in signed.msi
check "a file that was not signed has no signature" \
  eval '! osslsigncode verify -CAfile certificate.pem -in unsigned.exe >/dev/null 2>&1'
check "the signed program gives the whole typical run" \
  bash "$tests/piped_run.sh" --crlf --answers "$tests/data/typical_answers.txt" \
    --output "$tests/data/typical_run.cp1250" -- "$@" rtg-weryfikator.exe
check "removing the signature gives back the unsigned .exe exactly" \
  eval 'quietly osslsigncode remove-signature -in rtg-weryfikator.exe -out removed.exe &&
        cmp -s removed.exe unsigned.exe'
check "removing the signature gives back the unsigned installer's contents" \
  eval 'quietly osslsigncode remove-signature -in signed.msi -out removed.msi &&
        same_contents removed.msi unsigned.msi'

finish
