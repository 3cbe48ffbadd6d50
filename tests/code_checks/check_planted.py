#!/usr/bin/env python3
"""Runs a code check over its planted fixture with an empty allow list and fails unless it
reports exactly the lines marked "// planted".

Usage: check_planted.py CHECK FIXTURE_DIR"""
import pathlib
import re
import subprocess
import sys
import tempfile


def main():
    check, fixture = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    expected = set()
    for path in sorted(fixture.rglob('*.cpp')):
        rel = path.relative_to(fixture.parent).as_posix()
        for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
            if re.search(r'//\s*planted\s*$', line):
                expected.add((rel, number))
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as allow:
        allow.write('# nothing is allowed\n')
    run = subprocess.run([sys.executable, str(check), allow.name, str(fixture)],
                         capture_output=True, text=True)
    pathlib.Path(allow.name).unlink()
    reported = set()
    for line in run.stdout.splitlines():
        m = re.match(r'^([^:\s]+):(\d+):', line)
        if m:
            where = pathlib.Path(m.group(1))
            if where.is_absolute() and where.is_relative_to(fixture.parent):
                where = where.relative_to(fixture.parent)
            reported.add((where.as_posix(), int(m.group(2))))
    missed = sorted(expected - reported)
    extra = sorted(reported - expected)
    for rel, number in missed:
        print(f'{rel}:{number}: planted, not reported')
    for rel, number in extra:
        print(f'{rel}:{number}: reported, not planted')
    if not expected:
        print('no planted lines found')
    if run.returncode == 0 and expected:
        print('the check passed over planted uses')
    ok = not missed and not extra and expected and run.returncode == 1
    if not ok:
        print(run.stdout)
    sys.exit(0 if ok else 1)


main()
