"""What a Windows shortcut (.lnk, the Shell Link format) runs: its target and its arguments,
printed as two lines.

Usage: python3 shell_link.py FILE.lnk"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS = (
    1 << 0, 1 << 1, 1 << 2, 1 << 3, 1 << 4, 1 << 5)
IS_UNICODE = 1 << 7
HEADER_SIZE = 0x4C


def read_link(data):
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = HEADER_SIZE
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        info_size, _, info_flags, _, base_path_at = struct.unpack_from("<5I", data, at)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            end = data.index(b"\0", at + base_path_at)
            target = data[at + base_path_at:end].decode("mbcs" if sys.platform == "win32" else "latin-1")
        at += info_size
    strings = {}
    width = 2 if flags & IS_UNICODE else 1
    for name, flag in (("name", HAS_NAME), ("relative path", HAS_RELATIVE_PATH),
                       ("working folder", HAS_WORKING_DIR), ("arguments", HAS_ARGUMENTS)):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            raw = data[at + 2:at + 2 + count * width]
            # Some writers count the closing NUL too.
            strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return target or strings.get("relative path", ""), strings.get("arguments", "")


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as file:
        target, arguments = read_link(file.read())
    print(target)
    print(arguments)
