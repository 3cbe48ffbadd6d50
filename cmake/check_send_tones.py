#!/usr/bin/env python3
"""Fails when code outside the send guard compares a tone of what the guard tells. The guard
tells failures and outcomes it could not confirm, never a success; a screen that reads
"not an error" as a success shows "may or may not have been saved" as saved. Screens read a
tone through core/send/told.h (toldAsFailure, toldUnconfirmed, snackKind).

Usage: check_send_tones.py ALLOW_LIST ROOT...

ALLOW_LIST names kept uses as "path  # why", the path relative to the roots' common parent.
Comments and string literals are not read."""
import os
import pathlib
import re
import sys

TONE = re.compile(r'(?<![\w])Tone\s*::\s*(Info|Error|Success)\b')
OWN = ('src/core/send/',)


def code_only(text):
    """The text with comments and string literals blanked, lines kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            i = j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
            continue
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def main():
    allow_path, roots = sys.argv[1], [pathlib.Path(r).resolve() for r in sys.argv[2:]]
    base = pathlib.Path(os.path.commonpath([str(r) for r in roots]))
    if len(roots) == 1:
        base = roots[0].parent
    allowed = set()
    for line in pathlib.Path(allow_path).read_text(encoding='utf-8').splitlines():
        entry = line.split('#', 1)[0].strip()
        if entry:
            allowed.add(entry)
    found = []
    for root in roots:
        for path in sorted(root.rglob('*')):
            if path.suffix not in ('.cpp', '.h') or not path.is_file():
                continue
            rel = path.relative_to(base).as_posix()
            if rel.startswith(OWN) or rel in allowed:
                continue
            text = code_only(path.read_text(encoding='utf-8', errors='replace'))
            for m in TONE.finditer(text):
                number = text.count('\n', 0, m.start()) + 1
                found.append(f'{path}:{number}: compares the guard\'s tone "{m.group(0)}"; '
                             'read it with send::toldAsFailure, toldUnconfirmed or snackKind')
    for line in found:
        print(line)
    sys.exit(1 if found else 0)


main()
