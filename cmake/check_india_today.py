#!/usr/bin/env python3
"""Fails when code takes the machine's date as today: the business day is India's
(date_utils::todayIst), whatever the time zone the machine runs in."""
import pathlib
import re
import sys

PATTERN = re.compile(r"\bQDate::currentDate\s*\(")
bad = []
for root in sys.argv[1:]:
    for path in sorted(pathlib.Path(root).rglob("*")):
        if path.suffix not in {".cpp", ".h"} or not path.is_file():
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = line.split("//", 1)[0]
            if PATTERN.search(code):
                bad.append(f"{path}:{number}: {line.strip()}")
for entry in bad:
    print(entry)
if bad:
    print(f"{len(bad)} place(s) take the machine's date as today; use date_utils::todayIst()")
    sys.exit(1)
