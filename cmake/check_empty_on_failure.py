#!/usr/bin/env python3
"""Fails when a catch block turns a failed load into "nothing": its body empties or zeroes
data (".clear()", "= {}", "= 0", an empty container or value assigned, handed to a setter or
returned), leaves an optional without a value (".reset()", std::nullopt) or sets an
empty-state text ("No ...", "Nothing ...", "0"), and hands the failure to no failure display
(a loaded-state block's fail(), a failure or error text kept for the screen, a snack or toast,
a rethrow, the exception kept for later). A catch that does nothing at all (comments, a bare
return, a flag set, a line for the log) after a try block that awaits a load counts too: what
the load was to fill stays as it was, empty on a first load. A load is a fetch... call or a
service call that sends nothing, reported by its name, or any other awaited call whose name
is no send's (a load..., get..., list..., a service held in a member, a request itself),
reported as written. A fetch helper's answer (a Fetched) whose failure is never read, nor the
answer handed on whole, drops the failure the same way; it is reported by what it fetched.

Usage: check_empty_on_failure.py ALLOW_FILE ROOT...

ALLOW_FILE lines: <file relative to its root's parent> | <statement as written> | <reason>;
'#' starts a comment. The statement is the one the check reports, spaces as they stand. An
entry that no longer matches anything fails too, so the list stays true.

Comments are not read; string literals are read only for empty-state texts."""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from code_scan import blank_comments_and_strings, run_pair_check  # noqa: E402

CATCH = re.compile(r'\bcatch\s*\(')
# An empty value: {}, QStringList(), QJsonArray{}, QList<int>(), std::vector<T>{}, T(); a
# name whose last part is capitalised is a type (a call of a function is not).
EMPTY = (r'(?:\{\s*\}|(?:[A-Za-z_]\w*::)*(?:[A-Z]\w*|std::(?:vector|map|set|list|deque|'
         r'unordered_map|unordered_set|string))(?:\s*<[^;(){}]*>)?\s*(?:\(\s*\)|\{\s*\}))')
ZERO = r'(?:0|0\.0|0LL|0L|0u)'
# name, pattern; the pattern's group "stmt" is the statement reported.
FORMS = (
    ('emptied on failure', re.compile(r'(?P<stmt>[A-Za-z_][\w.>\-\[\]*]*\s*(?:\.|->)\s*clear\s*\(\s*\))')),
    ('emptied on failure', re.compile(r'(?P<stmt>[A-Za-z_][\w.>\-\[\]*]*\s*=\s*' + EMPTY + r')\s*;')),
    ('zeroed on failure', re.compile(r'(?P<stmt>[A-Za-z_][\w.>\-\[\]*]*\s*=\s*' + ZERO + r')\s*;')),
    ('emptied on failure', re.compile(r'(?P<stmt>\bset\w*\s*\(\s*' + EMPTY + r'\s*\))')),
    ('nothing returned on failure', re.compile(r'(?P<stmt>\b(?:co_)?return\s*(?:' + EMPTY + r'|' + ZERO + r'))\s*;')),
    # an optional left without a value: the caller reads no failure, only "none"
    ('left unknown on failure', re.compile(r'(?P<stmt>[A-Za-z_][\w.>\-\[\]*]*\s*(?:\.|->)\s*reset\s*\(\s*\))')),
    ('left unknown on failure', re.compile(r'(?P<stmt>[A-Za-z_][\w.>\-\[\]*]*\s*=\s*std::nullopt)\s*;')),
    ('left unknown on failure', re.compile(r'(?P<stmt>\b(?:co_)?return\s+std::nullopt)\s*;')),
)
EMPTY_TEXT = re.compile(r'"(?P<stmt>(?:No|Nothing|None)\b[^"]*|0|All caught up[^"]*)"')
# What hands the failure on: a call or assignment of a failure or error, a snack or toast, a
# rethrow, the exception kept. An assignment that empties the failure itself does not count.
HANDED = re.compile(r'(?:\b\w*(?:[Ff]ail|[Ee]rror|[Ss]nack|[Tt]oast)\w*\s*(?:\(|=(?!=)))'
                    r'|\bthrow\b|\bcurrent_exception\b|\bshowMessage\s*\(')
FAILURE_EMPTIED = re.compile(r'\b\w*(?:[Ff]ail|[Ee]rror)\w*\s*=\s*(?:' + EMPTY + r'|false)\s*;')


def closing(code, i, open_c, close_c):
    """The index of the bracket closing the one at code[i]."""
    depth = 0
    while i < len(code):
        if code[i] == open_c:
            depth += 1
        elif code[i] == close_c:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return -1


# The target of an assignment or clear(): a failure or error emptied is no data.
FAILURE_NAME = re.compile(r'(?:[Ff]ail|[Ee]rror)')
TARGET = re.compile(r'^([A-Za-z_][\w.>\-\[\]*]*?)\s*(?:=|(?:\.|->)\s*(?:clear|reset))')
# A load: a fetch, or a call of a service that is not a send ("Service::markRead" is one).
FETCH = re.compile(r'\b((?:[A-Za-z_]\w*::)*fetch\w*|[A-Za-z_]\w*Service::(?!(?:mark|log|logout|renew|send|'
                   r'save|update|create|delete|remove|post|set|submit|approve|reject|cancel|'
                   r'start|complete|upload|apply|decide|stop|restore)(?:[A-Z_]|\s*\())\w+)\s*\(')
BARE = re.compile(r'(?:co_return|return|continue|break)\s*;')
# A line for the log only: no one on the screen reads it.
LOG = re.compile(r'(?:q(?:C)?(?:Debug|Info|Warning|Critical)\s*\([^;]*\)(?:\s*<<[^;]*)?|'
                 r'q(?:Debug|Info|Warning|Critical)\s*\(\s*\)[^;]*)\s*;')
# A call that sends, by the verb its name starts with; every other awaited call is a load.
SEND = re.compile(r'(?:mark|log|logout|renew|send|save|update|create|delete|remove|post|set|submit|'
                  r'approve|reject|cancel|start|complete|upload|apply|decide|stop|restore|add|'
                  r'assign|close|reopen|dismiss|confirm|accept|archive|notify|track|record|put|'
                  r'patch|write|export|download|revoke|reset|toggle|transfer|verify|book|sleep|'
                  r'wait|reply|schedule|ping)(?:[A-Z_]|$)')
CALLEE = r'((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*(?:\s*(?:\.|->)\s*[A-Za-z_]\w*)*)\s*(?:<[^;(){}]*>)?\s*\('


# A flag set, "ok = false": it tells no one why.
FLAG = re.compile(r'([A-Za-z_][\w.>\-*]*)\s*=\s*(?:true|false)\s*;')


def does_nothing(body):
    """True when body holds only bare returns, each maybe under an if, and flags set whose
    names are no failure's."""
    s = body
    while True:
        s = s.lstrip()
        if not s:
            return True
        m = BARE.match(s)
        if m:
            s = s[m.end():]
            continue
        m = LOG.match(s)
        if m:
            s = s[m.end():]
            continue
        m = FLAG.match(s)
        if m and not FAILURE_NAME.search(m.group(1)):
            s = s[m.end():]
            continue
        m = re.match(r'if\s*\(', s)
        if m:
            close = closing(s, m.end() - 1, '(', ')')
            bare = BARE.match(s[close + 1:].lstrip()) if close >= 0 else None
            if bare:
                s = s[close + 1:].lstrip()[bare.end():]
                continue
        return False


def try_block(code, catch_at):
    """(start, end) of the try block that the catch at catch_at belongs to, or None."""
    at = catch_at
    while True:
        close = code.rfind('}', 0, at)
        if close < 0:
            return None
        depth, i = 0, close
        while i >= 0:
            if code[i] == '}':
                depth += 1
            elif code[i] == '{':
                depth -= 1
                if depth == 0:
                    break
            i -= 1
        if i < 0:
            return None
        before = code[:i].rstrip()
        if re.search(r'\btry$', before):
            return i, close
        earlier = re.search(r'\bcatch\s*\([^{};]*\)$', before)
        if not earlier:
            return None
        at = earlier.start()


def last_name(callee):
    return re.split(r'::|\.|->', callee)[-1].strip()


def awaited_load(code, tried, tried_at):
    """The first call awaited in the try block tried (at tried_at in code) that is no send, as
    written: called in the co_await itself or made into the task awaited by name."""
    for m in re.finditer(r'\bco_await\b\s*', tried):
        rest = tried[m.end():]
        moved = re.match(r'std::move\s*\(\s*([A-Za-z_]\w*)\s*\)|([A-Za-z_]\w*)\s*[;)]', rest)
        callee = None
        if moved:
            var = moved.group(1) or moved.group(2)
            before = code[max(0, tried_at - 4000):tried_at + m.start()]
            made = list(re.finditer(r'\b' + var + r'\s*(?:=|\{|\()\s*' + CALLEE, before))
            if made:
                callee = made[-1].group(1)
        else:
            called = re.match(CALLEE, rest)
            if called:
                callee = called.group(1)
        if not callee:
            continue
        callee = ' '.join(callee.split())
        name = last_name(callee)
        if name in ('qCoro', 'move', 'when_all', 'whenAll') or SEND.match(name):
            continue
        return callee
    return None


def enclosing_block(code, at):
    """(start, end) of the innermost brace block around at."""
    depth, i = 0, at
    while i >= 0:
        if code[i] == '}':
            depth += 1
        elif code[i] == '{':
            if depth == 0:
                break
            depth -= 1
        i -= 1
    if i < 0:
        return 0, len(code)
    end = closing(code, i, '{', '}')
    return i, (end if end >= 0 else len(code))


FETCHED = re.compile(r'\bFetched\s*<')
FETCHED_AUTO = re.compile(r'\bauto\s*&?\s*([A-Za-z_]\w*)\s*=\s*co_await\s+(?:[A-Za-z_]\w*::)*(?:tryFetch|fetched)\b')
FETCH_CALL = re.compile(r'((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*Service::\w+|(?:[A-Za-z_]\w*::)*fetch\w*)\s*\(')


def dropped_fetches(code):
    """(offset, fetch) of each Fetched awaited whose failure is never read nor handed on."""
    found = []
    named = []
    for m in FETCHED.finditer(code):
        close = m.end() - 1
        depth, i = 0, close
        while i < len(code):
            if code[i] == '<':
                depth += 1
            elif code[i] == '>':
                depth -= 1
                if depth == 0:
                    break
            i += 1
        d = re.match(r'\s*&?\s*([A-Za-z_]\w*)\s*=\s*co_await\b', code[i + 1:])
        if d:
            named.append((m.start(), d.group(1), i + 1 + d.end()))
    for m in FETCHED_AUTO.finditer(code):
        named.append((m.start(), m.group(1), m.end()))
    for at, name, after in named:
        _, end = enclosing_block(code, at)
        scope = code[after:end]
        n = re.escape(name)
        failure_read = False
        for use in re.finditer(r'\b' + n + r'\s*\.\s*failure\b', scope):
            alias = re.search(r'&\s*([A-Za-z_]\w*)\s*=\s*$', scope[:use.start()])
            # an alias bound to it counts when it is read (a member of that name is not it)
            if not alias or len(re.findall(r'(?<![.>\w])\s*\b' + alias.group(1) + r'\b', scope)) > 1:
                failure_read = True
        whole = re.search(r'(?:\(|,)\s*(?:std::move\s*\(\s*)?' + n + r'\s*\)?\s*(?:\)|,)|'
                          r'\b(?:co_)?return\s+(?:std::move\s*\(\s*)?' + n + r'\b', scope)
        if failure_read or whole:
            continue
        # what was fetched: the fetch in the task awaited, or in the co_await itself
        line_end = code.find(';', after)
        awaited = code[after:line_end]
        fetch = FETCH_CALL.search(awaited)
        task = re.match(r'\s*std::move\s*\(\s*([A-Za-z_]\w*)', awaited)
        if task:
            made = list(re.finditer(r'\b' + task.group(1) + r'\s*=', code[max(0, at - 4000):at]))
            if made:
                start = max(0, at - 4000) + made[-1].end()
                fetch = FETCH_CALL.search(code[start:code.find(';', code.find('}', start))])
        fetch_name = fetch.group(1) if fetch else name
        if fetch and last_name(fetch.group(1)) in ('tryFetch', 'fetched'):
            fetch_name = name
        found.append((at, fetch_name))
    return found


def handed_on(body):
    return bool(HANDED.search(FAILURE_EMPTIED.sub(' ', body)))


def findings(text):
    """(line, form, statement) of every catch body that turns the failure into nothing."""
    code = blank_comments_and_strings(text)
    found = []
    for m in CATCH.finditer(code):
        close = closing(code, m.end() - 1, '(', ')')
        start = code.find('{', close) if close >= 0 else -1
        end = closing(code, start, '{', '}') if start >= 0 else -1
        if end < 0:
            continue
        # A cancelled request is no failure: a newer one took its place.
        if re.search(r'Cancel', code[m.end():close]):
            continue
        body, raw = code[start + 1:end], text[start + 1:end]
        if does_nothing(body):
            block = try_block(code, m.start())
            if block:
                tried = code[block[0]:block[1]]
                fetch = FETCH.search(tried)
                if fetch and 'co_await' in tried:
                    found.append((code.count('\n', 0, m.start()) + 1, 'failure of a fetch dropped',
                                  fetch.group(1)))
                elif 'co_await' in tried:
                    load = awaited_load(code, tried, block[0])
                    if load:
                        found.append((code.count('\n', 0, m.start()) + 1,
                                      'failure of a load dropped', load))
            continue
        if handed_on(body):
            continue
        hits = []
        for name, pattern in FORMS:
            for f in pattern.finditer(body):
                target = TARGET.match(f.group('stmt'))
                if target and FAILURE_NAME.search(target.group(1)):
                    continue
                hits.append((start + 1 + f.start('stmt'), name, f.group('stmt')))
        blanked_text = code[start + 1:end]
        for f in EMPTY_TEXT.finditer(raw):
            # only literals of the code, not of a comment
            if blanked_text[f.start()] == '"':
                hits.append((start + 1 + f.start(), 'empty-state text on failure', '"' + f.group('stmt') + '"'))
        for at, name, stmt in hits:
            found.append((code.count('\n', 0, at) + 1, name, ' '.join(stmt.split())))
    for at, fetch in dropped_fetches(code):
        found.append((code.count('\n', 0, at) + 1, 'failure of a fetch read only for its value', fetch))
    return sorted(set(found))


def main():
    def found(text):
        for number, form, stmt in findings(text):
            yield number, stmt, f'{form}: {stmt}'

    run_pair_check(__doc__, 'a statement', found,
                   lambda allow: f'failure(s) read as nothing; show the failure with Retry '
                                 f'(LoadedStateView, ErrorRetryBlock) or name the line with its '
                                 f'reason in {allow}')


if __name__ == '__main__':
    main()
