#!/usr/bin/env python3
"""Fails when a co_await expression holds a capturing lambda, when a co_await sits inside a braced
initializer, or when a co_return hands back a member.

GCC 12 destroys such a lambda (or the std::function made from it) twice when it is built inside
the co_await expression, which frees what it captured while it is still in use. Build the
callable as a named local first and pass that.

GCC 12 also destroys what a braced initializer holding a co_await builds (Agg{co_await f(), x},
list.append({key, co_await f()})) twice: the value is freed while it is still in use. Await into
a named local first and build from that.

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
LAMBDA = re.compile(r'\[([^\[\]]+)\]\s*(\([^()]*\))?\s*(mutable\s*)?(->[^{;]*)?\{')


def code_only(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\])*"', '""', text)


BLOCK_BEFORE = re.compile(
    r'(\)|\]|\b(?:else|try|do)|[{};:]|\)\s*(?:const|noexcept|override|mutable|final|\s)*'
    r'(?:->\s*[\w:<>,\s*&]+)?)\s*$')


def enclosing_opener(text, at):
    """The bracket that holds position at within its statement, or None."""
    depth = 0
    k = at - 1
    while k >= 0:
        c = text[k]
        if c in ')}]':
            depth += 1
        elif c in '({[':
            if depth == 0:
                return k
            depth -= 1
        elif c == ';' and depth == 0:
            return None
        k -= 1
    return None


def in_braced_initializer(text, at):
    """Whether the co_await at position at is inside a braced initializer of its statement."""
    opener = enclosing_opener(text, at)
    while opener is not None:
        if text[opener] == '{':
            before = text[max(0, opener - 200):opener]
            return bool(before.strip()) and not BLOCK_BEFORE.search(before)
        opener = enclosing_opener(text, opener)
    return False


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
        for parent, _, files in os.walk(folder):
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
                    if in_braced_initializer(text, m.start()):
                        line = text.count('\n', 0, m.start()) + 1
                        print(f'{path}:{line}: co_await inside a braced initializer; '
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
