#!/usr/bin/env python3
"""Checks that no two files compiled into one unit define a file-local function of one name.

Several files compiled as one unit share one anonymous namespace: two file-local helpers of one
name and one signature are a compile error, but of one name and two signatures they overload,
and a call may then silently take the other file's helper. So a file-local function's name
(in an anonymous namespace, or static) is used by one file of a unit only:
  - the program's files (src/), compiled by folder in the sanitized build: one file per folder
    and library (windows apart from logic), so that the units may be regrouped freely;
  - the test programs' files: the units the build wrote (BUILD/tests/units/*.cpp), when the
    build folder is given.
Usage: check_unit_names.py [BUILD]. Run by CTest (test "unit_names") and by hand.
"""
import collections
import glob
import os
import re
import sys

KEYWORDS = {'return', 'using', 'typedef', 'namespace', 'struct', 'class', 'enum', 'union', 'if', 'for',
            'while', 'switch', 'case', 'else', 'do', 'delete', 'new', 'throw', 'goto', 'friend'}
# A definition at the start of a line (the house format indents nothing at namespace scope):
# the last plain name before the first parenthesis, not qualified (a member is not file-local).
FUNCTION = re.compile(r'^[A-Za-z_\[][\w:<>,\*&\[\] ]*?(?<![:\w])(\w+)\s*\(')


def file_locals(path):
    names = set()
    depth = 0  # anonymous namespaces open at this line
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip()
            if re.match(r'^(namespace \w+ \{ ?)?namespace \{', line):
                depth += 1
                continue
            if depth and line == '}  // namespace':
                depth -= 1
                continue
            if not depth and not line.startswith('static '):
                continue
            body = re.sub(r'^template\s*<.*?>\s*', '', line)
            if body.endswith(';') or body.split(' ')[0].rstrip('(') in KEYWORDS:
                continue
            m = FUNCTION.match(body)
            if m and m.group(1) not in KEYWORDS and not body.startswith(('Q_', 'KORVANE_')):
                names.add(m.group(1))
    return names


def clashes(groups):
    found = 0
    for key in sorted(groups):
        seen = collections.defaultdict(list)
        for path in sorted(set(groups[key])):
            for name in file_locals(path):
                seen[name].append(path)
        for name, paths in sorted(seen.items()):
            if len(paths) > 1:
                found += 1
                print(f'unit_names: {name}() is file-local in {len(paths)} files of {key}: '
                      + ' '.join(os.path.relpath(p) for p in paths), file=sys.stderr)
    return found


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    os.chdir(root)
    groups = collections.defaultdict(list)
    for path in glob.glob('src/**/*.cpp', recursive=True):
        rel = os.path.relpath(path, 'src')
        window = os.path.basename(rel).startswith('frm') or rel.startswith(('platform/ui/', 'platform/grid/'))
        groups[f'src/{os.path.dirname(rel)} ({"windows" if window else "logic"})'].append(path)
    if len(sys.argv) > 1:
        for unit in glob.glob(os.path.join(sys.argv[1], 'tests', 'units', '*.cpp')):
            with open(unit, encoding='utf-8') as f:
                for line in f:
                    m = re.match(r'#include "(.*)"', line)
                    if m:
                        groups[os.path.basename(unit)].append(os.path.normpath(os.path.join(os.path.dirname(unit), m.group(1))))
    found = clashes(groups)
    sys.exit(1 if found else 0)


main()
