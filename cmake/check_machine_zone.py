#!/usr/bin/env python3
"""Fails when code outside the date helper reads a clock or converts a time through the
machine's zone: business times are India's (src/core/utils/date_utils.h) on any machine.

Usage: check_machine_zone.py ALLOW_LIST ROOT...

A kept use is named in ALLOW_LIST as "path:pattern  # why", the path relative to the roots'
common parent (e.g. "src/features/x/y.cpp:QTime::currentTime("). Lines under a heading
"# pending: being moved" are uses another change is taking out; once gone they are only noted.
Lines under a heading "# kept" stay; one whose use is gone fails, so the list stays true."""
import pathlib
import sys

PATTERNS = (
    "toLocalTime(",
    "QDateTime::currentDateTime(",
    "QDate::currentDate(",
    "QTime::currentTime(",
    "Qt::LocalTime",
    "QDateTime::fromString(",
    # a moment given to a date-time field is shown in the machine's zone
    "QDateTimeEdit(",
)
HELPER = ("src/core/utils/date_utils.h", "src/core/utils/date_utils.cpp")
PENDING_HEADING = "# pending: being moved"
KEPT_HEADING = "# kept"


def read_allowed(path):
    allowed = {}
    pending = False
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#"):
            heading = line.lower()
            if heading.startswith(PENDING_HEADING):
                pending = True
            elif heading.startswith(KEPT_HEADING):
                pending = False
            continue
        entry, _, why = line.partition("#")
        entry = entry.strip()
        file_part, sep, pattern = entry.partition(":")
        if not sep or pattern not in PATTERNS or not why.strip():
            print(f"{path}:{number}: expected 'path:pattern  # why' with a known pattern: {raw}")
            sys.exit(2)
        allowed[(file_part, pattern)] = pending
    return allowed


def strip_comment(line):
    return line.split("//", 1)[0]


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    allowed = read_allowed(pathlib.Path(sys.argv[1]))
    roots = [pathlib.Path(r).resolve() for r in sys.argv[2:]]
    base = roots[0].parent
    bad = []
    seen = set()
    for root in roots:
        for path in sorted(root.rglob("*")):
            if path.suffix not in {".cpp", ".h"} or not path.is_file():
                continue
            rel = path.resolve().relative_to(base).as_posix()
            if rel in HELPER:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                code = strip_comment(line)
                for pattern in PATTERNS:
                    if pattern not in code:
                        continue
                    if (rel, pattern) in allowed:
                        seen.add((rel, pattern))
                        continue
                    bad.append(f"{rel}:{number}: {pattern}: {line.strip()}")
    stale = [key for key in allowed if key not in seen]
    for entry in bad:
        print(entry)
    for rel, pattern in stale:
        note = "gone (pending line can be dropped)" if allowed[(rel, pattern)] else "gone"
        print(f"allowed {rel}:{pattern}: {note}")
    failed = bool(bad) or any(not allowed[key] for key in stale)
    if bad:
        print(f"{len(bad)} use(s) of the machine's zone or clock; use the date helper "
              "(date_utils::parseMoment, nowUtc, nowIst, todayIst, formatIst, setIstEditValue) or "
              "name the use "
              f"in {sys.argv[1]}")
    sys.exit(1 if failed else 0)


main()
