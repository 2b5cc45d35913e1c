"""The pages' size, and the program the student's page carries.

Usage: python3 page_size_test.py PAGE WASM INFLATER CLASS_REPORT

A page is parsed whole before its first paint, so its bytes are its cold start: the class report
is at most 80,000 bytes, the student's page 82,000 (what a screen reader is told as the run goes,
and the summary at its end, took it past 80,000). The student's page carries its WebAssembly deflated, in base 85, with its size:
inflated by zlib, as a browser's DecompressionStream inflates it, and by the inflater the page
carries for browsers without one (tiny-inflate, run under node as the page runs it), it is the
program's WebAssembly to the byte."""
import base64
import os
import re
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import check, finish  # noqa: E402

PAGE_LIMIT = 82_000
CLASS_REPORT_LIMIT = 80_000

# As the page's host calls the inflater: the zlib stream without its 2-byte header and 4-byte
# checksum, into an array of the size the page gives.
INFLATE_AS_THE_PAGE_DOES = """
const inflate = require(require('path').resolve(process.argv[1]));
const packed = require('fs').readFileSync(0);
const size = Number(process.argv[2]);
const out = inflate(packed.subarray(2, packed.length - 4), new Uint8Array(size));
process.stdout.write(Buffer.from(out.buffer, out.byteOffset, out.length));
"""


def main(page_path, wasm_path, inflater, class_report):
    sizes = {}
    for path, limit in ((page_path, PAGE_LIMIT), (class_report, CLASS_REPORT_LIMIT)):
        sizes[os.path.basename(path)] = size = os.path.getsize(path)
        check(size <= limit, f"{path}: {size} bytes, over {limit}")

    with open(page_path, encoding="utf-8") as file:
        page = file.read()
    with open(wasm_path, "rb") as file:
        wasm = file.read()
    found = re.findall(r'<template id="program-wasm" data-size="(\d+)">([^<]*)</template>', page)
    check(len(found) == 1, "the page does not carry its WebAssembly once, deflated, with its size")
    if len(found) == 1:
        size, packed = found[0]
        check(int(size) == len(wasm), f"the size given, {size}, is not the program's, {len(wasm)}")
        # Base 85 as RFC 1924 writes it, the two digits the markup would take back in place.
        deflated = base64.b85decode(packed.translate(str.maketrans(".,", "<&")))
        check(zlib.decompress(deflated) == wasm,
              "inflated as a zlib stream, the WebAssembly is not the program's")
        inflated = subprocess.run(["node", "-e", INFLATE_AS_THE_PAGE_DOES, inflater, size],
                                  input=deflated, capture_output=True, check=True).stdout
        check(inflated == wasm, "inflated by the page's own inflater, the WebAssembly is not the "
                                f"program's ({len(inflated)} bytes)")
    # "\0asm", WebAssembly's first bytes, in base64 and in base 85.
    check("AGFzbQ" not in page and base64.b85encode(b"\0asm").decode() not in page,
          "the page carries its WebAssembly undeflated as well")
    return finish(f" ({', '.join(f'{name}: {size} bytes' for name, size in sizes.items())})")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
