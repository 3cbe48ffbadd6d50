#!/usr/bin/env python3
"""Fails where code builds its own failure block: a button, action or choice labelled "Retry"
or "Try again" (capitalised as a label is: "Retry", "RETRY", "Try again", "Try Again",
"TRY AGAIN"; a trailing "." or "!" allowed), made or labelled anywhere but through the shared
block's setRetryText; an object name or a child looked up by name is no label. A failed load is shown by the loaded-state block
(LoadedStateView) or, for a line beside a control, ErrorRetryBlock; both bring their Retry.

Usage: check_own_failure_blocks.py ALLOW_FILE ROOT...

ALLOW_FILE lines: <file relative to its root's parent> | <call>("<label>") | <reason>; '#'
starts a comment. The call is the one the check reports: the name the label is handed to
("QPushButton", "lm_look::button", "setText"), or "{" for a braced list. An entry that no
longer matches anything fails too, so the list stays true.

Comments are not read."""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from code_scan import blank_comments_and_strings, run_pair_check  # noqa: E402

LABEL = re.compile(r'"(?P<label>(?:Retry|RETRY|Try again|Try Again|TRY AGAIN)[.!]?)"')
# What may wrap the literal: QStringLiteral("..."), tr("..."), QString("..."), u"..."_s ...
WRAPPER = re.compile(r'(?:(?:[A-Za-z_]\w*::)*(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|'
                     r'QStringView|tr|qtTrId|QT_TR_NOOP)\s*\(\s*|\bu8?)$')
CALLEE = re.compile(r'((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\s*(?:<[^;(){}]*>)?\s*\($')
# The shared blocks' own setter of their button's text, and calls that take names, not labels.
SHARED = {'setRetryText', 'setObjectName', 'findChild', 'findChildren'}


def callee_of(code, at):
    """The call the literal at code[at] is handed to, or "{" for a braced list; None when it
    is no argument (an assignment, a comparison)."""
    before = code[:at].rstrip()
    wrapped = WRAPPER.search(before)
    if wrapped:
        before = before[:wrapped.start()].rstrip()
    # Step back over earlier arguments to the bracket that opens the list.
    depth, i = 0, len(before) - 1
    if i < 0 or before[i] not in '(,{':
        return None
    while i >= 0:
        c = before[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            if depth == 0:
                break
            depth -= 1
        elif c == ';' and depth == 0:
            return None
        i -= 1
    if i < 0:
        return None
    if before[i] == '{':
        return '{'
    if before[i] != '(':
        return None
    called = CALLEE.search(before[:i + 1])
    return called.group(1) if called else None


def findings(text):
    """(line, call, label) of every failure button label handed to a call of the code."""
    code = blank_comments_and_strings(text)
    found = []
    for m in LABEL.finditer(text):
        # only literals of the code, not of a comment or inside another literal
        if code[m.start()] != '"' or code[m.end() - 1] != '"' or code[m.start() + 1:m.end() - 1].strip():
            continue
        callee = callee_of(code, m.start())
        if callee is None or callee.split('::')[-1] in SHARED:
            continue
        found.append((code.count('\n', 0, m.start()) + 1, callee, m.group('label')))
    return sorted(set(found))


def main():
    def found(text):
        for number, callee, label in findings(text):
            yield number, f'{callee}("{label}")', f'own "{label}" button: {callee}("{label}")'

    run_pair_check(__doc__, 'a call', found,
                   lambda allow: f'own failure block(s); show a failed load with LoadedStateView '
                                 f'or ErrorRetryBlock, or name the call with its reason in {allow}')


if __name__ == '__main__':
    main()
