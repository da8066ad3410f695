"""Prints what a PE file holds, read by pefile (an independent reader): exports, resources and
the texts of the string tables, one sorted line each."""
import sys

import pefile


def name(entry):
    return str(entry.name) if entry.name is not None else str(entry.id)


pe = pefile.PE(sys.argv[1])
lines = []
if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
    for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols:
        lines.append(f"export {symbol.name.decode()} {symbol.address:#x}")
for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    for name_entry in type_entry.directory.entries:
        for language in name_entry.directory.entries:
            data = language.data.struct
            lines.append(f"resource {name(type_entry)} {name(name_entry)} {language.id} {data.Size}")
            if type_entry.id != pefile.RESOURCE_TYPE["RT_STRING"]:
                continue
            block = pe.get_data(data.OffsetToData, data.Size)
            at = 0
            for position in range(16):
                count = int.from_bytes(block[at:at + 2], "little")
                text = block[at + 2:at + 2 + 2 * count]
                at += 2 + 2 * count
                if count:
                    ident = (name_entry.id - 1) * 16 + position
                    lines.append(f"string {ident} {text.hex()}")
print("\n".join(sorted(lines)))
