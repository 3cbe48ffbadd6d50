#!/usr/bin/env python3
"""Fails when a request path is built with a record id outside the path helper
(net::recordPath in src/core/net/record_path.h), which sends nothing for an id that is not a
whole number above 0. It finds a path literal (one starting with "/", holding "/api/", or with
"%N" beside a "/") followed by .arg() of an argument named ...id / ...Id / ..._id or read under
an id key (value("id")), and a path literal glued to QString::number(...id...) with "+".

Usage: check_record_paths.py ALLOW_FILE ROOT...
ALLOW_FILE lines: <file relative to its root's parent> | <literal> | <reason>; '#' starts a
comment. An entry that no longer matches anything fails too, so the list stays true."""
import pathlib
import re
import sys

STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
ID_NAME = re.compile(r'(?:^|[^A-Za-z0-9_])(?:[A-Za-z0-9_]*_id|[A-Za-z0-9_]*Id|id|ID)\s*(?:\(\s*\))?\s*$')


def strip_comments(text):
    """The text with comments blanked (line breaks kept), string literals untouched."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def call_args(text, start):
    """The top-level arguments of a call whose '(' ends just before start, and the index of its ')'."""
    depth, i, current, args = 0, start, [], []
    while i < len(text):
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            if m:
                current.append(m.group(0))
                i = m.end()
                continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                args.append(''.join(current))
                return args, i
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(''.join(current))
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return args, i


# A value read under an id key: value("id"), value(QStringLiteral("lead_id")).
ID_KEY = re.compile(r'"(?:[A-Za-z0-9_]*_)?id"', re.I)


def names_an_id(expression):
    e = expression.strip()
    e = re.sub(r'^QString::number\((.*)\)$', r'\1', e, flags=re.S).strip()
    return bool(ID_NAME.search(e) or ID_KEY.search(e))


def is_path(literal):
    return (literal.startswith('/') or '/api/' in literal or
            re.search(r'%\d/|/%\d', literal) is not None)


def findings(text):
    for m in STRING.finditer(text):
        literal = m.group(0)[1:-1]
        if '/' not in literal or not is_path(literal):
            continue
        rest = text[m.end():m.end() + 600].split(';', 1)[0]
        k = re.match(r'\s*\)?', rest).end()
        found = False
        while True:
            a = re.match(r'\s*\.arg\(', rest[k:])
            if not a:
                break
            args, end = call_args(rest, k + a.end())
            found = found or any(names_an_id(x) for x in args)
            k = end + 1
        glued = re.match(r'\s*\)?\s*\+\s*QString::number\(', rest)
        if glued:
            args, _ = call_args(rest, glued.end())
            found = found or any(names_an_id(x) for x in args)
        before = text[max(0, m.start() - 160):m.start()]
        b = re.search(r'QString::number\(([^;]*)\)\s*\+\s*(?:QStringLiteral\(|QLatin1String\()?\s*$', before)
        if b and names_an_id(b.group(1)):
            found = True
        if found:
            yield text.count('\n', 0, m.start()) + 1, literal


def main():
    allow_file = pathlib.Path(sys.argv[1])
    allowed = {}
    for raw in allow_file.read_text(encoding='utf-8').splitlines():
        line = raw.split('#', 1)[0].strip() if not raw.lstrip().startswith('#') else ''
        if not line:
            continue
        parts = [p.strip() for p in line.split('|')]
        if len(parts) < 3 or not parts[2]:
            print(f'{allow_file}: an entry needs a file, a literal and a reason: {raw}')
            sys.exit(2)
        allowed[(parts[0], parts[1])] = 0
    bad = []
    for root in sys.argv[2:]:
        base = pathlib.Path(root).resolve()
        for path in sorted(base.rglob('*')):
            if path.suffix not in {'.cpp', '.h'} or not path.is_file():
                continue
            name = path.relative_to(base.parent).as_posix()
            text = strip_comments(path.read_text(encoding='utf-8', errors='replace'))
            for number, literal in findings(text):
                key = (name, literal)
                if key in allowed:
                    allowed[key] += 1
                    continue
                bad.append(f'{name}:{number}: "{literal}" takes an id outside net::recordPath')
    stale = [f'{allow_file}: no longer found: {f} | {lit}' for (f, lit), n in allowed.items() if n == 0]
    for entry in bad + stale:
        print(entry)
    if bad:
        print(f'{len(bad)} path(s) built with an id outside the path helper; use net::recordPath')
    if bad or stale:
        sys.exit(1)


main()
