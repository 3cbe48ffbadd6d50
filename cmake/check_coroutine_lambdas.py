#!/usr/bin/env python3
"""Fails when a co_await expression holds a capturing lambda, or a co_return hands back a member.

GCC 12 destroys such a lambda (or the std::function made from it) twice when it is built inside
the co_await expression, which frees what it captured while it is still in use. Build the
callable as a named local first and pass that.

A co_await inside the braces of an initializer (T{a, co_await f()}, list.append({k, co_await
g()})) is mishandled by GCC 12 too: the braced object is copied from uninitialised or freed
memory. Await into a named local first.

A co_await of a task made in the same expression (a call, not a named task moved in) inside the
condition of an if, while or switch, or after ||, && or ?, is destroyed twice by GCC 12 when it
suspends. Name the task first and co_await std::move(task).

QCoro's task takes a co_returned non-const lvalue by forwarding reference and moves from it: a
member, static or global (m_x, *m_x, s_x, g_x), a field of a held state (s.x, s->x, this->x) or
what a pointer parameter points at (*p) handed back that way is emptied. Return std::as_const(...)
of it.

check_coroutine_lambdas.py <folder>...
"""
import os
import re
import sys

MEMBER_RETURN = re.compile(
    r'\bco_return\s+\*?\s*((?:m|s|g)_\w+|(?:s|this)\s*(?:\.|->)\s*\w+)\s*;')
POINTEE_RETURN = re.compile(r'\bco_return\s+\*\s*(\w+)\s*;')
SIGNATURE = re.compile(r'QCoro::Task<[^;{]*?>\s+[\w:~]+\s*\(([^{;]*)\)[^;{]*\{')


def pointer_parameter(text, at, name):
    """Whether name is a pointer parameter of the coroutine whose body holds position at."""
    last = None
    for sig in SIGNATURE.finditer(text, 0, at):
        last = sig
    return bool(last) and re.search(r'\*\s*' + re.escape(name) + r'\b', last.group(1)) is not None
BLOCK_WORDS = ('else', 'do', 'try', 'const', 'override', 'noexcept', 'mutable', 'final')


def in_braced_init(text, at):
    """Whether the co_await at position at stands inside an initializer's braces of its statement."""
    depth = 0
    i = at - 1
    while i >= 0:
        c = text[i]
        if c in ')]}':
            depth += 1
        elif c in '([':
            depth -= 1
        elif c == '{':
            if depth > 0:
                depth -= 1
            else:
                before = text[:i].rstrip()
                if not before or before[-1] in ');{}]:' or before.endswith('->'):
                    return False
                word = re.search(r'(\w+)$', before)
                if word and word.group(1) in BLOCK_WORDS:
                    return False
                # A function or lambda body after a trailing return type.
                if re.search(r'->\s*[\w:<>,\s&*]*$', before):
                    return False
                return True
        elif c == ';' and depth <= 0:
            return False
        i -= 1
    return False


def in_condition(text, at):
    """Whether the co_await at position at stands in an if/while/switch condition or after ||, && or ?."""
    before = text[:at].rstrip()
    if before.endswith(('||', '&&', '?')):
        return True
    depth = 0
    i = at - 1
    while i >= 0:
        c = text[i]
        if c == ')':
            depth += 1
        elif c == '(':
            if depth == 0:
                head = text[:i].rstrip()
                return re.search(r'\b(if|while|switch)$', head) is not None
            depth -= 1
        elif c in ';{}':
            return False
        i -= 1
    return False


def awaits_a_temporary(text, at):
    """Whether what follows co_await at position at is a task made there, not a named one moved in."""
    rest = text[at + len('co_await'):].lstrip()
    if rest.startswith('std::move(') or rest.startswith('!'):
        return False
    m = re.match(r'[\w:.>\-]+\s*(\(|\.)', rest)
    return m is not None


LAMBDA = re.compile(r'\[([^\[\]]+)\]\s*(\([^()]*\))?\s*(mutable\s*)?(->[^{;]*)?\{')


def code_only(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\])*"', '""', text)


def statement_after(text, start):
    depth = 0
    end = start
    while end < len(text):
        c = text[end]
        if c in '({[':
            depth += 1
        elif c in ')}]':
            depth -= 1
            if depth < 0:
                break
        elif c == ';' and depth == 0:
            break
        end += 1
    return text[start:end]


def main(folders):
    found = 0
    for folder in folders:
        for parent, dirs, files in os.walk(folder):
            # The planted fixtures of the code checks are checked on their own.
            dirs[:] = [d for d in dirs if os.path.join(parent, d) != os.path.join(folder, 'code_checks')]
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(parent, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = code_only(f.read())
                for m in MEMBER_RETURN.finditer(text):
                    line = text.count('\n', 0, m.start()) + 1
                    print(f'{path}:{line}: co_return of {m.group(1)} moves from it; '
                          'return std::as_const(...) instead')
                    found += 1
                for m in POINTEE_RETURN.finditer(text):
                    if not pointer_parameter(text, m.start(), m.group(1)):
                        continue
                    line = text.count('\n', 0, m.start()) + 1
                    print(f'{path}:{line}: co_return of *{m.group(1)} moves from what the parameter '
                          'points at; return std::as_const(...) instead')
                    found += 1
                for m in re.finditer(r'\bco_await\b', text):
                    if in_condition(text, m.start()) and awaits_a_temporary(text, m.start()):
                        line = text.count('\n', 0, m.start()) + 1
                        print(f'{path}:{line}: co_await of a task made in a condition; '
                              'name the task and co_await std::move(task)')
                        found += 1
                    if in_braced_init(text, m.start()):
                        line = text.count('\n', 0, m.start()) + 1
                        print(f'{path}:{line}: co_await inside an initializer\'s braces; '
                              'await into a named local first')
                        found += 1
                    expr = statement_after(text, m.end())
                    for lam in LAMBDA.finditer(expr):
                        capture = lam.group(1).strip()
                        if capture and not capture.isdigit():
                            line = text.count('\n', 0, m.start()) + 1
                            print(f'{path}:{line}: capturing lambda [{capture}] inside co_await; '
                                  'pass a named local instead')
                            found += 1
                            break
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
