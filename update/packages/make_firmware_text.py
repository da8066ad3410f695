#!/usr/bin/env python3
"""Writes a firmware text of a given number of bytes: the marker line, then record lines of at
most 120 bytes each, in hex digit pairs after the ":" mark."""
import sys

MARKER = ">454E435259505445445F4543555F46494C4520562E30322E3030"


def main():
    output, size = sys.argv[1], int(sys.argv[2])
    lines = [MARKER]
    for start in range(0, size, 120):
        record = bytes((start + i) * 7 % 256 for i in range(min(120, size - start)))
        lines.append(":" + record.hex().upper())
    with open(output, "w", encoding="ascii", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
