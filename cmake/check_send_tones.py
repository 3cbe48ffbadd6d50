#!/usr/bin/env python3
"""Fails when code outside the send guard compares a tone of what the guard tells. The guard
tells failures and outcomes it could not confirm, never a success; a screen that reads
"not an error" as a success shows "may or may not have been saved" as saved. Screens read a
tone through core/send/told.h (toldAsFailure, toldUnconfirmed, snackKind).

Usage: check_send_tones.py ALLOW_LIST ROOT...

ALLOW_LIST names kept uses as "path  # why", the path relative to its root's parent.
Comments and string literals are not read."""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from code_scan import blank_comments_and_strings, read_path_allow, sources  # noqa: E402

TONE = re.compile(r'(?<![\w])Tone\s*::\s*(Info|Error|Success)\b')
OWN = ('src/core/send/',)


def main():
    allowed = read_path_allow(sys.argv[1])
    found = []
    for path, rel, text in sources(sys.argv[2:]):
        if rel.startswith(OWN) or rel in allowed:
            continue
        code = blank_comments_and_strings(text)
        for m in TONE.finditer(code):
            number = code.count('\n', 0, m.start()) + 1
            found.append(f'{path}:{number}: compares the guard\'s tone "{m.group(0)}"; '
                         'read it with send::toldAsFailure, toldUnconfirmed or snackKind')
    for line in found:
        print(line)
    sys.exit(1 if found else 0)


main()
