#!/usr/bin/env python3
"""Fails when a month calendar (QCalendarWidget) is made outside the core date pickers: a day
or a range is picked through date_pick::pickDate / date_pick::pickRange
(src/core/widgets/date_pick_dialog.h, date_range_pick_dialog.h), never a dialog of a screen's
own.

Usage: check_date_pickers.py ALLOW_LIST ROOT...

A calendar that shows rather than picks (a month of attendance, a dashboard's month) is named
in ALLOW_LIST as "path  # why", the path relative to the roots' common parent. A line whose
file makes no calendar any more fails, so the list stays true.

Forms: "new QCalendarWidget", a QCalendarWidget object on the stack or as a member made in
place, std::make_unique / make_shared of one, a class deriving from it and the constructor of
such a class. Comments and the
insides of string literals are not read."""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from code_scan import blank_comments_and_strings, read_path_allow, sources  # noqa: E402

FORMS = (
    ("new QCalendarWidget", re.compile(r'\bnew\s+QCalendarWidget\b')),
    ("make_unique/make_shared", re.compile(r'\bmake_(?:unique|shared)\s*<\s*QCalendarWidget\s*>')),
    # "QCalendarWidget calendar;", "QCalendarWidget calendar(parent);", "... calendar{...}"
    ("QCalendarWidget object", re.compile(r'\bQCalendarWidget\s+[A-Za-z_]\w*\s*[;({]')),
    ("derives from QCalendarWidget",
     re.compile(r'\b(?:class|struct)\s+[A-Za-z_]\w*[^;{]*:[^;{]*\bQCalendarWidget\b')),
    # a derived class's constructor building its calendar part
    ("QCalendarWidget base constructor",
     re.compile(r'\)\s*:\s*(?:[^;{]*,\s*)?QCalendarWidget\s*[({]')),
)
PICKERS = ("src/core/widgets/date_pick_dialog.cpp", "src/core/widgets/date_range_pick_dialog.cpp")


def calendars(text):
    """(line, form name) of every calendar made in text."""
    code = blank_comments_and_strings(text)
    found = []
    for name, pattern in FORMS:
        for m in pattern.finditer(code):
            found.append((code.count('\n', 0, m.start()) + 1, name))
    return sorted(set(found))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    allowed = read_path_allow(sys.argv[1])
    roots = [pathlib.Path(r).resolve() for r in sys.argv[2:]]
    bad = []
    seen = set()
    for _, rel, text in sources(roots, roots[0].parent):
        if rel in PICKERS:
            continue
        lines = text.splitlines()
        for number, name in calendars(text):
            if rel in allowed:
                seen.add(rel)
                continue
            shown = lines[number - 1].strip() if number <= len(lines) else ""
            bad.append(f"{rel}:{number}: {name}: {shown}")
    stale = [rel for rel in allowed if rel not in seen]
    for entry in bad:
        print(entry)
    for rel in stale:
        print(f"allowed {rel}: makes no calendar any more")
    if bad:
        print(f"{len(bad)} calendar(s) made outside the core pickers; pick through "
              "date_pick::pickDate or date_pick::pickRange, or name a calendar that only shows "
              f"in {sys.argv[1]}")
    sys.exit(1 if bad or stale else 0)


if __name__ == "__main__":
    main()
