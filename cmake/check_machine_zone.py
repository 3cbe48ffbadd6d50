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


def blank_comments_and_strings(text):
    """The text with comments and the insides of string and character literals blanked; line
    breaks are kept, so offsets keep their line numbers."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_end = text.find('(', i + 2)
            delimiter = text[i + 2:open_end] if open_end >= 0 else ''
            close = text.find(')' + delimiter + '"', open_end + 1) if open_end >= 0 else -1
            j = n if close < 0 else close + len(delimiter) + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n and text[j] == c else ''))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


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
