"""What the code checks share: C++ sources read with their comments and literals blanked, and
the two forms of allow list ("path  # why" and "file | what | why")."""
import pathlib
import re
import sys


def blank_comments_and_strings(text):
    """The text with comments and the insides of string and character literals blanked; line
    breaks are kept, so offsets keep their line numbers."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_end = text.find('(', i + 2)
            delimiter = text[i + 2:open_end] if open_end >= 0 else ''
            close = text.find(')' + delimiter + '"', open_end + 1) if open_end >= 0 else -1
            j = n if close < 0 else close + len(delimiter) + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n and text[j] == c else ''))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def sources(roots, base=None):
    """(path, name, text) of every .cpp and .h under each root, in a stable order, named
    relative to base (by default each root's parent)."""
    for root in roots:
        top = pathlib.Path(root).resolve()
        against = pathlib.Path(base).resolve() if base else top.parent
        for path in sorted(top.rglob('*')):
            if path.suffix in {'.cpp', '.h'} and path.is_file():
                yield (path, path.resolve().relative_to(against).as_posix(),
                       path.read_text(encoding='utf-8', errors='replace'))


def read_path_allow(path):
    """{path: line number} of an allow list of "path  # why" lines; '#' lines are comments."""
    allowed = {}
    for number, raw in enumerate(pathlib.Path(path).read_text(encoding='utf-8').splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        entry, _, why = line.partition('#')
        entry = entry.strip()
        if not entry or not why.strip() or ' ' in entry:
            print(f"{path}:{number}: expected 'path  # why': {raw}")
            sys.exit(2)
        allowed[entry] = number
    return allowed


def read_pair_allow(path, what):
    """{(file, what): 0} of an allow list of "file | what | why" lines; '#' lines are comments."""
    allowed = {}
    for raw in pathlib.Path(path).read_text(encoding='utf-8').splitlines():
        if not raw.strip() or raw.lstrip().startswith('#'):
            continue
        parts = [p.strip() for p in raw.split('|')]
        if len(parts) < 3 or not parts[0] or not parts[1] or not parts[2]:
            print(f'{path}: an entry needs a file, {what} and a reason: {raw}')
            sys.exit(2)
        allowed[(parts[0], ' '.join(parts[1].split()))] = 0
    return allowed


def report(allow_file, allowed, bad, advice):
    """Prints the findings not allowed and the allow entries no longer found, then the advice
    when there are findings; exits 1 on either."""
    stale = [f'{allow_file}: no longer found: {f} | {what}' for (f, what), n in allowed.items() if n == 0]
    for entry in bad + stale:
        print(entry)
    if bad:
        print(f'{len(bad)} {advice}')
    if bad or stale:
        sys.exit(1)


def run_pair_check(doc, what, found, advice):
    """The main of a check with a "file | what | why" allow list: argv is the allow file and the
    roots; found(text) yields (line, what, message) per finding, and advice, given the allow
    file, ends the report."""
    if len(sys.argv) < 3:
        print(doc)
        sys.exit(2)
    allow_file = pathlib.Path(sys.argv[1])
    allowed = read_pair_allow(allow_file, what)
    bad = []
    for _, name, text in sources(sys.argv[2:]):
        for number, key, message in found(text):
            if (name, key) in allowed:
                allowed[(name, key)] += 1
                continue
            bad.append(f'{name}:{number}: {message}')
    report(allow_file, allowed, bad, advice(allow_file))
