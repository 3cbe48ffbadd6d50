#!/usr/bin/env python3
"""Fails when code outside the date helper reads a clock or converts a time through the
machine's zone: business times are India's (src/core/utils/date_utils.h) on any machine.

Usage: check_machine_zone.py ALLOW_LIST ROOT...

A kept use is named in ALLOW_LIST as "path:form  # why", the path relative to the roots'
common parent and the form one of FORMS' names (e.g.
"src/features/x/y.cpp:QTime::currentTime("). Lines under a heading "# pending: being moved"
are uses another change is taking out; once gone they are only noted. Lines under a heading
"# kept" stay; one whose use is gone fails, so the list stays true.

Comments and the insides of string literals are not read; spaces between the tokens of a form
("currentDateTime ()", "QDateTime ::currentDateTime") do not hide it, nor does a call written
over several lines."""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from code_scan import blank_comments_and_strings, sources  # noqa: E402

# A call's argument list: the top-level arguments after the "(" or "{" at start.


def call_args(text, start):
    """The top-level arguments of the call whose opening bracket is text[start - 1]."""
    depth, i, current, args = 0, start, [], []
    while i < len(text):
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                last = ''.join(current)
                if last.strip() or args:
                    args.append(last)
                return args
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(''.join(current))
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return args


# A parameter of a declaration ("const QDate &date", "QTime t = {}"), not an argument.
PARAMETER = re.compile(r'^\s*(?:const\s+)?[A-Za-z_][\w:<>]*\s*[&*]*\s+[&*]*\s*[A-Za-z_]\w*\s*(?:=.*)?$', re.S)


def zoneless_pair(text, match):
    """QDateTime(date, time) or QDateTime name{date, time}: a date and a time with no zone."""
    args = call_args(text, match.end())
    return len(args) == 2 and not any(PARAMETER.match(a) for a in args)


def one_argument(text, match):
    """fromSecsSinceEpoch(secs): the moment in the machine's zone."""
    return len(call_args(text, match.end())) == 1


# name, pattern, and an optional test of the match (the form only when it returns true).
FORMS = (
    ("toLocalTime(", re.compile(r'\btoLocalTime\s*\('), None),
    ("QDateTime::currentDateTime(", re.compile(r'\bQDateTime\s*::\s*currentDateTime\b'), None),
    ("QDate::currentDate(", re.compile(r'\bQDate\s*::\s*currentDate\b'), None),
    ("QTime::currentTime(", re.compile(r'\bQTime\s*::\s*currentTime\b'), None),
    ("Qt::LocalTime", re.compile(r'\bQt\s*::\s*LocalTime\b'), None),
    ("QDateTime::fromString(", re.compile(r'\bQDateTime\s*::\s*fromString\b'), None),
    # a moment given to a date-time field is shown in the machine's zone (make it through
    # date_utils::istDateTimeEdit)
    ("QDateTimeEdit(",
     re.compile(r'\bnew\s+QDateTimeEdit\b|\bQDateTimeEdit\s*[({]|\bQDateTimeEdit\s+[A-Za-z_]\w*\s*[;({=]'),
     None),
    # fields without a zone are read in the machine's zone (a spring-forward hour moves)
    ("QDateTime(date, time)", re.compile(r'\bQDateTime\s*(?:[A-Za-z_]\w*\s*)?[({]'), zoneless_pair),
    ("startOfDay()", re.compile(r'\b(?:startOfDay|endOfDay)\s*\(\s*\)'), None),
    ("QTimeZone::systemTimeZone", re.compile(r'\bQTimeZone\s*::\s*systemTimeZone(?:Id)?\b'), None),
    ("QTimeZone::LocalTime", re.compile(r'\bQTimeZone\s*::\s*LocalTime\b'), None),
    ("fromSecsSinceEpoch(secs)", re.compile(r'\bfromM?SecsSinceEpoch\s*\('), one_argument),
)
NAMES = tuple(name for name, _, _ in FORMS)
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
        file_part, sep, name = entry.partition(":")
        if not sep or name not in NAMES or not why.strip():
            print(f"{path}:{number}: expected 'path:form  # why' with a known form: {raw}")
            sys.exit(2)
        allowed[(file_part, name)] = pending
    return allowed


def uses(text):
    """(line, form name) of every machine-zone use in text."""
    code = blank_comments_and_strings(text)
    found = []
    for name, pattern, test in FORMS:
        for m in pattern.finditer(code):
            if test is None or test(code, m):
                found.append((code.count('\n', 0, m.start()) + 1, name))
    return sorted(set(found))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    allowed = read_allowed(pathlib.Path(sys.argv[1]))
    roots = [pathlib.Path(r).resolve() for r in sys.argv[2:]]
    bad = []
    seen = set()
    for _, rel, text in sources(roots, roots[0].parent):
        if rel in HELPER:
            continue
        lines = text.splitlines()
        for number, name in uses(text):
            if (rel, name) in allowed:
                seen.add((rel, name))
                continue
            shown = lines[number - 1].strip() if number <= len(lines) else ""
            bad.append(f"{rel}:{number}: {name}: {shown}")
    stale = [key for key in allowed if key not in seen]
    for entry in bad:
        print(entry)
    for rel, name in stale:
        note = "gone (pending line can be dropped)" if allowed[(rel, name)] else "gone"
        print(f"allowed {rel}:{name}: {note}")
    failed = bool(bad) or any(not allowed[key] for key in stale)
    if bad:
        print(f"{len(bad)} use(s) of the machine's zone or clock; use the date helper "
              "(date_utils::parseMoment, nowUtc, nowIst, todayIst, formatIst, istMoment, "
              "istDayStart, istDateTimeEdit, fromEpochMs) or name the use "
              f"in {sys.argv[1]}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
