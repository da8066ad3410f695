#!/usr/bin/env python3
"""Turns the language tables into the resource script of a language library.

Each table is one language, in the order given: language L holds text n at string id
n + L * S, where S (strings per language) is one more than the highest id of any table.
RCDATA 10000 holds S and RCDATA 10001 the number of languages, both as 32-bit values.
The options that change the counts exist to build damaged libraries for tests.
"""
import argparse
import sys


def parse_table(path):
    texts = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            ident, tab, text = line.partition("\t")
            if not tab or not ident.isdigit():
                sys.exit(f"{where}: expected <id><TAB><text>")
            ident = int(ident)
            if ident in texts:
                sys.exit(f"{where}: id {ident} appears twice")
            texts[ident] = unescape(text, where)
    for reserved in (0, 1, 2):
        if reserved not in texts:
            sys.exit(f"{path}: text {reserved} (name, character set, code page) is missing")
    return texts


def unescape(text, where):
    out, chars = [], iter(text)
    for c in chars:
        if c != "\\":
            out.append(c)
            continue
        code = next(chars, "")
        if code not in ("t", "n", "\\"):
            sys.exit(f"{where}: unknown escape \\{code}")
        out.append({"t": "\t", "n": "\n", "\\": "\\"}[code])
    return "".join(out)


def rc_string(text):
    """A wide string literal for windres: quotes doubled, everything outside printable ASCII
    written as a four-digit hexadecimal escape (one UTF-16 code unit each)."""
    parts = []
    encoded = text.encode("utf-16-le")
    for i in range(0, len(encoded), 2):
        unit = encoded[i] | encoded[i + 1] << 8
        c = chr(unit)
        if c == '"':
            parts.append('""')
        elif c == "\\":
            parts.append("\\\\")
        elif 0x20 <= unit < 0x7F:
            parts.append(c)
        else:
            parts.append(f"\\x{unit:04x}")
    return 'L"' + "".join(parts) + '"'


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("tables", nargs="+")
    parser.add_argument("--strings", type=int, help="strings per language (default: highest id + 1)")
    parser.add_argument("--languages-value", type=lambda v: int(v, 0),
                        help="32-bit value stored in RCDATA 10001 (default: number of tables)")
    parser.add_argument("--omit-language-count", action="store_true",
                        help="leave RCDATA 10001 out")
    parser.add_argument("--warn-missing", action="store_true",
                        help="warn about ids that some tables hold and others lack")
    args = parser.parse_args()

    tables = [parse_table(path) for path in args.tables]
    every_id = set().union(*tables)
    for path, table in zip(args.tables, tables):
        if args.warn_missing and every_id - table.keys():
            print(f"warning: {path} lacks ids {sorted(every_id - table.keys())}", file=sys.stderr)
    strings = args.strings or max(max(t) for t in tables) + 1
    if any(max(t) >= strings for t in tables):
        sys.exit(f"an id is not below the {strings} strings per language")
    if len(tables) * strings > 0x10000:
        sys.exit("string ids run past 65535")

    lines = ["// Generated from the language tables; do not edit.", "LANGUAGE 9, 1", "STRINGTABLE", "BEGIN"]
    for language, table in enumerate(tables):
        for ident in sorted(table):
            if table[ident]:
                lines.append(f"  {ident + language * strings}, {rc_string(table[ident])}")
    lines += ["END", "", "10000 RCDATA", "BEGIN", f"  {strings}L", "END"]
    if not args.omit_language_count:
        value = len(tables) if args.languages_value is None else args.languages_value
        lines += ["", "10001 RCDATA", "BEGIN", f"  {value}L", "END"]
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
