#!/usr/bin/env python3
"""Lists the calls of writing service functions (POST, PUT, PATCH, DELETE, uploads) that do not
run inside a send guard step.

A service function writes when its body sends one of those verbs, or calls a function of the
same service that does. A call counts as guarded when the function around it works with a send guard
(send::Outcome, a send::SendStep or CheckStep, send::outcomeOf, a SendGuard's run, a
helper that takes the guard). Everything else is printed as
"file:line  Service::call  (enclosing function)" for a reader to judge: automatic sends (mark
read, activity logs, drafts) are left unguarded by choice.

    python3 scripts/unguarded_sends.py [--skip AREA ...]
"""
import argparse
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
SRC = os.path.join(ROOT, 'src')

WRITE_MARKS = re.compile(
    r'"(POST|PUT|PATCH|DELETE)"|QByteArrayLiteral\("(POST|PUT|PATCH|DELETE)"\)|'
    r'\bnet::(post|put|patch|del|deleteResource|sendRaw)\b|'
    r'\b(post|put|patch|del|postObject|postKeyed|putObject|patchObject|postFiles|postFilesKeyed|'
    r'postFile|upload|sendMultipart|saveAsset|postJson|putJson|patchJson|deleteJson|postList|'
    r'sendWrite|write)\s*\(|MultipartRequest')
DEF = re.compile(r'^(?:QCoro::Task<[^\n]*?>|QCoro::Task<>)\s+(\w+)::(\w+)\s*\(', re.M)
CALL = re.compile(r'\b(\w+(?:Service|Api|Client))::(\w+)\s*\(')


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def functions(text):
    """(class, name, start, end) of each coroutine definition in a file."""
    found = list(DEF.finditer(text))
    out = []
    for i, m in enumerate(found):
        end = found[i + 1].start() if i + 1 < len(found) else len(text)
        out.append((m.group(1), m.group(2), m.start(), end))
    return out


def service_writes():
    bodies = {}
    for dirpath, _, files in os.walk(SRC):
        for name in files:
            if not name.endswith('.cpp'):
                continue
            text = read(os.path.join(dirpath, name))
            for cls, fn, start, end in functions(text):
                bodies.setdefault((cls, fn), []).append(text[start:end])
    writes = {key for key, parts in bodies.items() if any(WRITE_MARKS.search(b) for b in parts)}
    # Calls through another function of the same class, a few levels deep.
    for _ in range(3):
        grown = set(writes)
        for (cls, fn), parts in bodies.items():
            if (cls, fn) in writes:
                continue
            for body in parts:
                for m in CALL.finditer(body):
                    if (m.group(1), m.group(2)) in writes:
                        grown.add((cls, fn))
                for m in re.finditer(r'(?<![\w:.>])(\w+)\s*\(', body):
                    if (cls, m.group(1)) in writes:
                        grown.add((cls, fn))
        writes = grown
    # Reads that happen to wrap a private verb routine.
    return {(c, f) for c, f in writes if not re.match(r'(fetch|get|load|list|search|read|find|download|export|open)', f)}


def enclosing(text, pos):
    """The header line of the function or lambda around pos, and its text from there."""
    start = text.rfind('\n}', 0, pos)
    start = 0 if start < 0 else start + 2
    return text[start:pos]


def guarded(before, line_text, after=''):
    # The whole function around the call hands its steps to a guard.
    around = before + after
    if re.search(r'->run\(|\bSendStep\b|\bCheckStep\b|send::SendGuard\b|\boutcomeOf\(|send::Outcome\b|'
                 r'\w*[gG]uard\w*\s*\(|\bsendFrom\(', around):
        return True
    last = before[-1500:]
    if 'send::Outcome>' in before.split('\n{', 1)[0] or re.search(r'QCoro::Task<send::Outcome>\s+\w+\(', before[:400]):
        return True
    if 'outcomeOf(' in line_text or 'outcomeOf(' in last[-300:]:
        return True
    if re.search(r'SendStep\s+\w+\s*=\s*\[[^\]]*\]\s*\([^)]*\)\s*(->\s*QCoro::Task<send::Outcome>)?\s*\{[^{}]*$', last):
        return True
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--skip', nargs='*', default=[], help='areas under src/features to leave out')
    args = parser.parse_args()
    writes = service_writes()
    rows = []
    for dirpath, _, files in os.walk(os.path.join(SRC, 'features')):
        rel = os.path.relpath(dirpath, SRC)
        area = rel.split(os.sep)[1] if len(rel.split(os.sep)) > 1 else ''
        if area in args.skip or os.sep + 'services' in dirpath or rel.endswith('services'):
            continue
        for name in files:
            if not name.endswith('.cpp') or 'service' in name:
                continue
            path = os.path.join(dirpath, name)
            text = read(path)
            for m in CALL.finditer(text):
                if (m.group(1), m.group(2)) not in writes:
                    continue
                line_start = text.rfind('\n', 0, m.start()) + 1
                line_end = text.find('\n', m.end())
                line_text = text[line_start:line_end]
                before = enclosing(text, m.start())
                close = text.find('\n}', m.end())
                after = text[m.end():close if close >= 0 else len(text)]
                if guarded(before, line_text, after):
                    continue
                head = before.strip().split('\n', 1)[0][:90]
                line = text.count('\n', 0, m.start()) + 1
                rows.append((os.path.relpath(path, ROOT), line, f'{m.group(1)}::{m.group(2)}', head))
    for path, line, call, head in sorted(rows):
        print(f'{path}:{line}  {call}  ({head})')
    print(f'{len(rows)} calls outside a send guard', file=sys.stderr)


if __name__ == '__main__':
    main()
