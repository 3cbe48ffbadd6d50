#!/usr/bin/env python3
"""Fails when a request path is built with a record id outside the path helper
(net::recordPath in src/core/net/record_path.h), which sends nothing for an id that is not a
whole number above 0.

Paths are judged by their shape, whatever the names of the values in them:
- a path literal ("/leads/%1/", "tickets/%2/notes/") whose placeholder fills a whole segment,
  filled by .arg() with anything but a literal;
- a path literal ending in "/" glued with "+" to QString::number(...), or to a value that a
  further "/" follows (a middle segment: "/leads/" + key + "/");
- QString::number(...) glued in front of a path literal ("/restore/").
A value checked by net::requireId or net::recordPath, a literal, and text that is percent-encoded
(a text key, never an id) pass. A path literal holds no space and at least one segment of
letters.

Usage: check_record_paths.py ALLOW_FILE ROOT...
ALLOW_FILE lines: <file relative to its root's parent> | <literal> | <reason>; '#' starts a
comment. An entry that no longer matches anything fails too, so the list stays true."""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from code_scan import read_pair_allow, report, sources  # noqa: E402

STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# A placeholder standing for a whole segment: "/%1/", "/%2" at the end, "/%1?...".
SEGMENT = re.compile(r'(?<=/)%(\d+)(?=/|$|\?)')
PLACEHOLDER = re.compile(r'%(\d+)')
TEXT_WRAP = re.compile(r'^\s*\)?\s*$')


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


def expression_end(text, start):
    """The end of the operand of "+" that begins at start: up to the next top-level "+", ",",
    ")" or ";"."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            if m:
                i = m.end()
                continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                return i
            depth -= 1
        elif depth == 0 and c in '+,;':
            return i
        i += 1
    return i


LITERAL = re.compile(r'^\s*(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QLatin1Char|u8?)?\s*\(?\s*(?:"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\')\s*\)?\s*$')


def passes(expression):
    """A value that may stand in a segment: a literal, one checked by the path helper, or
    percent-encoded text."""
    e = expression.strip()
    return bool(LITERAL.match(e) or 'requireId(' in e or 'recordPath(' in e or
                'toPercentEncoding(' in e)


def is_path(literal):
    if not literal or re.search(r'\s', literal) or '/' not in literal:
        return False
    return re.search(r'(?:^|/)[A-Za-z_][\w.-]*(?:/|$)', literal) is not None


def arg_findings(literal, rest):
    """Whether .arg() calls after the literal fill a segment placeholder with a value that does
    not pass."""
    numbers = sorted({int(n) for n in PLACEHOLDER.findall(literal)})
    segments = {int(n) for n in SEGMENT.findall(literal)}
    k = re.match(r'\s*\)?', rest).end()
    filled = []
    while True:
        a = re.match(r'\s*\.arg\(', rest[k:])
        if not a:
            break
        args, end = call_args(rest, k + a.end())
        # QString::arg(a, b, ...) fills the lowest placeholders in order; a number argument
        # after a single value is its width, not a placeholder's value.
        if len(args) > 1 and not (len(args) <= 4 and re.match(r'^\s*-?\d+\s*$', args[1])):
            filled.extend(args)
        else:
            filled.append(args[0] if args else '')
        k = end + 1
    for number, value in zip(numbers, filled):
        if number in segments and not passes(value):
            return True
    return False


def glued_findings(literal, rest):
    """Whether the literal, ending in "/", is glued to a number or to a middle segment."""
    if not literal.endswith('/'):
        return False
    glued = re.match(r'\s*\)?\s*\+\s*', rest)
    if not glued:
        return False
    start = glued.end()
    end = expression_end(rest, start)
    value = rest[start:end]
    if passes(value):
        return False
    if re.match(r'\s*QString\s*::\s*number\s*\(', value):
        return True
    after = rest[end:end + 80]
    return re.match(r'\+\s*(?:QStringLiteral\(|QLatin1String\(|QLatin1Char\(|u8?)?\s*["\']/', after) is not None


def findings(text):
    for m in STRING.finditer(text):
        literal = m.group(0)[1:-1]
        if not is_path(literal):
            continue
        rest = text[m.end():m.end() + 600].split(';', 1)[0]
        found = arg_findings(literal, rest) or glued_findings(literal, rest)
        if not found and literal.startswith('/'):
            before = text[max(0, m.start() - 200):m.start()]
            b = re.search(r'QString\s*::\s*number\s*\(([^;]*)\)\s*\+\s*(?:QStringLiteral\(|QLatin1String\()?\s*$', before)
            found = b is not None and not passes(b.group(1))
        if found:
            yield text.count('\n', 0, m.start()) + 1, literal


def main():
    allow_file = pathlib.Path(sys.argv[1])
    allowed = read_pair_allow(allow_file, 'a literal')
    bad = []
    for _, name, text in sources(sys.argv[2:]):
        for number, literal in findings(strip_comments(text)):
            key = (name, literal)
            if key in allowed:
                allowed[key] += 1
                continue
            bad.append(f'{name}:{number}: "{literal}" takes an id outside net::recordPath')
    report(allow_file, allowed, bad,
           'path(s) built with an id outside the path helper; use net::recordPath')


if __name__ == '__main__':
    main()
