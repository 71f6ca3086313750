#!/usr/bin/env python3
"""Writes a KYR 5 language file (UTF-16 LE with byte-order mark, CRLF lines) from its
UTF-8 source.

    scripts/make-language-file.py Languages/KYR_5_de.txt [Languages/KYR_5_de.lng]

The source is the INI text itself. It is checked first: every line is a comment (";"),
a "[section]" or a "key=text" entry inside a section; the "ID" section names LangId; no
key appears twice in a section (the program would keep only the first).
"""
import pathlib
import sys


def check(lines, source):
    errors = []
    section = None
    keys = {}
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1].strip().lower()
            keys.setdefault(section, set())
            continue
        if section is None or "=" not in line:
            errors.append(f"{source}:{number}: not a section or key=text entry: {line}")
            continue
        key = line.split("=", 1)[0].strip().lower()
        if key in keys[section]:
            errors.append(f"{source}:{number}: key given twice in its section: {key}")
        keys[section].add(key)
    if "langid" not in keys.get("id", set()):
        errors.append(f"{source}: the [ID] section has no LangId")
    return errors


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    source = pathlib.Path(argv[1])
    target = pathlib.Path(argv[2]) if len(argv) == 3 else source.with_suffix(".lng")
    lines = source.read_text(encoding="utf-8-sig").splitlines()
    errors = check(lines, source)
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    text = "\r\n".join(lines) + "\r\n"
    temporary = target.with_suffix(target.suffix + ".tmp")
    temporary.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
    temporary.replace(target)
    print(f"wrote {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
