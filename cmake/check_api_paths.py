#!/usr/bin/env python3
"""Fails when an API path that the application's services name has no route of the development
backend. It reads the path literals of every file under a "services" folder of the source tree
(and of core/session), reads "%1" and whole-number segments as record ids, joins a path built
from a prefix, an id and a suffix (net::recordPath("/leads/", id, "/restore/"), idPath(...),
kSales + "deleted/"), and matches each against the route paths of the backend's route files,
whose "{id}" or number segments take an id. A path matches a route whose segments end with its
own, so a service's base ("/api", "/api/hrms") needs no listing.

Usage: check_api_paths.py FIXTURES_DIR ALLOW_FILE SRC_DIR
ALLOW_FILE lines: <path as the check prints it> | <reason>; '#' starts a comment. An entry that
no longer matches an unmatched path fails too, so the list stays true."""
import json
import pathlib
import re
import sys

STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
WRAPPED = r'(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QByteArrayLiteral|u)?\s*\(?\s*'
CONST = re.compile(r'\b([A-Za-z_]\w*)\s*(?:\[\])?\s*(?:=|\{)\s*' + WRAPPED + r'("(?:[^"\\\n]|\\.)*")')
PATHLIKE = re.compile(r'^/?(?:[a-z][a-z0-9_\-]*|%\d|\{id\})(?:/(?:[A-Za-z0-9_\-.]+|%\d|\{id\})?)*/?(?:\?.*)?$')
# prefix, id, suffix: name(A, B, "C")
TRIPLE = re.compile(r'\(\s*' + WRAPPED + r'("(?:[^"\\\n]|\\.)*"|[A-Za-z_]\w*)\s*\)?\s*,\s*([^,()"]+(?:\([^()]*\))?)\s*,\s*' + WRAPPED + r'("(?:[^"\\\n]|\\.)*")')
# prefix, id: name(A, id) with A a path
DOUBLE = re.compile(r'\b\w+\s*\(\s*' + WRAPPED + r'("(?:[^"\\\n]|\\.)*"|[A-Za-z_]\w*)\s*\)?\s*,\s*([A-Za-z_][\w.>-]*(?:[iI]d|ID)\w*(?:\(\))?)\s*\)')
# "A" + expression: A is the start of a path built on
PREFIX = re.compile(r'("(?:[^"\\\n]|\\.)*")\s*\)?\s*\+\s*(?!\s*(?:QStringLiteral|QLatin1String|u)?\s*\(?\s*")')
# A + "B"
GLUED = re.compile(r'([A-Za-z_]\w*|"(?:[^"\\\n]|\\.)*"\s*\))\s*\+\s*' + WRAPPED + r'("(?:[^"\\\n]|\\.)*")')


def strip_comments(text):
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


def is_path(text):
    return '/' in text and bool(PATHLIKE.match(text)) and not text.startswith(('/media', '//'))


def segments(path):
    path = path.split('?', 1)[0]
    path = re.sub(r'%\d', '{id}', path)
    parts = [p for p in path.split('/') if p]
    if parts[:1] == ['api']:
        parts = parts[1:]
    return ['{id}' if p.isdigit() else p for p in parts]


def service_files(src):
    for p in sorted(src.rglob('*')):
        if p.suffix in ('.cpp', '.h') and ('services' in p.parts or p.parent.name == 'session'):
            yield p


def paths_of(text):
    consts = {}
    for m in CONST.finditer(text):
        value = m.group(2)[1:-1]
        if is_path(value):
            consts.setdefault(m.group(1), value)

    def value(token):
        token = token.strip().rstrip(')').strip()
        if token.startswith('"'):
            return token[1:-1]
        return consts.get(token)

    found, suffixes, parts = set(), set(), set()
    for m in TRIPLE.finditer(text):
        if not re.search(r'(?:[iI]d|ID)\w*(?:\(\))?\s*$', m.group(2)):
            continue
        prefix, suffix = value(m.group(1)), m.group(3)[1:-1]
        if prefix is not None and is_path(prefix) and (suffix.strip('/') == '' or is_path('/' + suffix.lstrip('/'))):
            found.add(prefix.rstrip('/') + '/{id}/' + suffix.strip('/'))
            suffixes.add(suffix)
            parts.add(prefix)
    for m in DOUBLE.finditer(text):
        prefix = value(m.group(1))
        if prefix is not None and is_path(prefix):
            found.add(prefix.rstrip('/') + '/{id}/')
            parts.add(prefix)
    for m in GLUED.finditer(text):
        left, right = value(m.group(1)), m.group(2)[1:-1]
        if left is not None and is_path(left) and right and not right.startswith('?') and is_path('/' + right):
            found.add(left.rstrip('/') + '/' + right.lstrip('/'))
            parts.add(left)
    for m in PREFIX.finditer(text):
        parts.add(m.group(1)[1:-1])
    for m in STRING.finditer(text):
        s = m.group(0)[1:-1]
        if is_path(s) and s not in suffixes and s not in parts and s.startswith('/'):
            found.add(s)
    return found


def route_paths(fixtures):
    files = [fixtures / 'routes.json'] + sorted((fixtures / 'routes.d').glob('*.json'))
    out = []
    for f in files:
        for r in json.loads(f.read_text()):
            out.append((segments(r['path']), bool(r.get('path_prefix'))))
    return out


def same(want, got):
    # Both sides read a number as "{id}"; a route's "{id}" takes an id, never a word.
    return want == got


def matches(path, route):
    """Whether the route's segments end with the path's (the path's base left off), or, for a
    route answering every path under it, whether the path starts with the route's end."""
    segs, prefix = route
    if not path:
        return False
    if prefix:
        return any(len(segs) - i <= len(path) and all(same(w, g) for w, g in zip(path, segs[i:]))
                   for i in range(len(segs)))
    return len(path) <= len(segs) and all(same(w, g) for w, g in zip(reversed(path), reversed(segs)))


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    fixtures, allow_file, src = pathlib.Path(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3])
    allowed = {}
    for line in allow_file.read_text().splitlines():
        line = line.split('#', 1)[0].strip()
        if line:
            path, _, reason = (x.strip() for x in line.partition('|'))
            allowed[path] = reason
    routes = route_paths(fixtures)
    named = {}
    for f in service_files(src):
        for p in paths_of(strip_comments(f.read_text(errors='replace'))):
            named.setdefault('/' + '/'.join(segments(p)) + '/', set()).add(str(f.relative_to(src)))
    unmatched = sorted(p for p in named if p != '//' and not any(matches(segments(p), r) for r in routes))
    failed = False
    for p in unmatched:
        if p not in allowed:
            print(f'{p}: named by {", ".join(sorted(named[p]))}, no route of the backend matches it')
            failed = True
    for p in sorted(set(allowed) - set(unmatched)):
        print(f'{allow_file.name}: "{p}" no longer needs its entry')
        failed = True
    print(f'{len(named)} API paths named by the services, {len(unmatched)} without a route '
          f'({len(set(unmatched) & set(allowed))} listed in {allow_file.name})')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
