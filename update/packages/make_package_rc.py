#!/usr/bin/env python3
"""Writes the resource script of an update package.

A controller package: RCDATA 10000 holds the number of package strings, string ids 10001 on the
strings (the language names), RCDATA 20000 the package kind and 23000 the package format, all
32-bit values; "FILE" 21000 is the firmware container and "FILE" 11000 + i the container of
language i. A module package: "FILE" 13000 is the firmware container, "FILE" 12000 the image
container, RCDATA 10000 the image version (32 bits, or 16 with --image-version-word) and RCDATA
11000 four bytes nobody reads. Every part is optional, so that tests can have damaged packages.
"""
import argparse


def rc_string(text):
    escaped = "".join('""' if c == '"' else c if 0x20 <= ord(c) < 0x7F else f"\\x{ord(c):04x}"
                      for c in text)
    return f'L"{escaped}"'


def rc_path(path):
    return '"' + path.replace("\\", "/") + '"'


def rcdata(ident, value):
    return [f"{ident} RCDATA", "BEGIN", f"  {value}L", "END", ""]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--count", type=lambda v: int(v, 0), help="value of RCDATA 10000")
    parser.add_argument("--name", action="append", default=[], help="package string, in order")
    parser.add_argument("--kind", type=lambda v: int(v, 0), help="value of RCDATA 20000")
    parser.add_argument("--format", type=lambda v: int(v, 0), help="value of RCDATA 23000")
    parser.add_argument("--firmware", help="file stored as FILE 21000")
    parser.add_argument("--language", action="append", default=[], help="file stored as FILE 11000 + i")
    parser.add_argument("--module-firmware", help="file stored as FILE 13000")
    parser.add_argument("--image", help="file stored as FILE 12000")
    parser.add_argument("--image-version", type=lambda v: int(v, 0), help="32-bit value of RCDATA 10000")
    parser.add_argument("--image-version-word", type=lambda v: int(v, 0), help="16-bit value of RCDATA 10000")
    args = parser.parse_args()

    lines = ["// Generated for an update package; do not edit.", "LANGUAGE 9, 1", ""]
    if args.count is not None:
        lines += rcdata(10000, args.count)
    if args.name:
        lines += ["STRINGTABLE", "BEGIN"]
        lines += [f"  {10001 + i}, {rc_string(name)}" for i, name in enumerate(args.name)]
        lines += ["END", ""]
    if args.kind is not None:
        lines += rcdata(20000, args.kind)
    if args.format is not None:
        lines += rcdata(23000, args.format)
    if args.firmware:
        lines += [f"21000 FILE {rc_path(args.firmware)}", ""]
    for i, language in enumerate(args.language):
        lines.append(f"{11000 + i} FILE {rc_path(language)}")
    if args.module_firmware:
        lines += [f"13000 FILE {rc_path(args.module_firmware)}", ""]
    if args.image:
        lines += [f"12000 FILE {rc_path(args.image)}", ""]
    if args.image_version is not None:
        lines += rcdata(10000, args.image_version) + rcdata(11000, 0)
    if args.image_version_word is not None:
        lines += ["10000 RCDATA", "BEGIN", f"  {args.image_version_word}", "END", ""] + rcdata(11000, 0)
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
