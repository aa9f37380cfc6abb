#!/usr/bin/env python3
"""Checks the floors of src/ against cmake/layers.txt.

    layering.py SRC_DIR LAYERS_TXT   every #include "folder/..." of SRC_DIR is allowed by the table
    layering.py --self-test          the checker against a few made-up tables and files

The table has one line per folder (or per floor of folders that may include each other):

    folder [folder ...]: folders it may include

A folder may include its own files, the folders on its line, its floor mates, and whatever
those may include in turn. "[core]" and "[gui]" open the two sections: no core folder may
reach a GUI folder. The folders must form no loop except within one floor.
Every failure is printed as "file:line: reason"; the exit status is 1 when there is one.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.cpp')


class Table:
    """The parsed table: the section and the allowed folders (closure included) of each folder."""

    def __init__(self, text, name='layers.txt'):
        self.errors = []
        self.section = {}      # folder -> "core" or "gui"
        self.direct = {}       # folder -> folders named on its line, floor mates included
        self.floor = {}        # folder -> the folders of its line
        section = None
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            if line in ('[core]', '[gui]'):
                section = line[1:-1]
                continue
            if ':' not in line or section is None:
                self.errors.append('%s:%d: expected "[core]", "[gui]" or "folder: folders"' % (name, number))
                continue
            left, right = line.split(':', 1)
            folders, allowed = left.split(), right.split()
            for folder in folders:
                if folder in self.section:
                    self.errors.append('%s:%d: %s has a second line' % (name, number, folder))
                self.section[folder] = section
                self.floor[folder] = set(folders)
                self.direct[folder] = (set(folders) | set(allowed)) - {folder}
        for folder, allowed in self.direct.items():
            for other in sorted(allowed - set(self.section)):
                self.errors.append('%s: %s may include %s, which has no line' % (name, folder, other))
        self.allowed = {folder: self._reach(folder) for folder in self.direct}
        for folder in sorted(self.allowed):
            for other in sorted(self.allowed[folder]):
                if self.section[folder] == 'core' and self.section.get(other) == 'gui':
                    self.errors.append('%s: the core folder %s reaches the GUI folder %s' % (name, folder, other))
                if folder < other and folder in self.allowed.get(other, ()) and other not in self.floor[folder]:
                    self.errors.append('%s: %s and %s may include each other but are not one floor'
                                       % (name, folder, other))

    def _reach(self, folder):
        seen, todo = set(), list(self.direct.get(folder, ()))
        while todo:
            other = todo.pop()
            if other in seen:
                continue
            seen.add(other)
            todo.extend(self.direct.get(other, ()))
        seen.discard(folder)
        return seen

    def folder_of(self, path):
        """The table folder that holds a path relative to src/ (the longest match), or None."""
        best = None
        for folder in self.section:
            if path.startswith(folder + '/') and (best is None or len(folder) > len(best)):
                best = folder
        return best


def check_file(table, path, text):
    """The failures of one file; path is relative to src/ and written with "/"."""
    failures = []
    own = table.folder_of(path)
    if own is None:
        folder = os.path.dirname(path) or '.'
        return ['%s:1: the folder %s has no line in the layers table' % (path, folder)]
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        target = match.group(1)
        if '/' not in target:
            continue  # a file of the same folder, or one the build generates beside it
        other = table.folder_of(target)
        if other is None:
            failures.append('%s:%d: includes "%s" from a folder that has no line in the layers table'
                            % (path, number, target))
        elif other != own and other not in table.allowed[own]:
            failures.append('%s:%d: includes "%s": %s may not include %s' % (path, number, target, own, other))
    return failures


def check_tree(src_dir, table_path):
    with open(table_path, encoding='utf-8') as f:
        table = Table(f.read(), os.path.basename(table_path))
    failures = list(table.errors)
    for root, dirs, files in os.walk(src_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src_dir).replace(os.sep, '/')
            with open(full, encoding='utf-8', errors='replace') as f:
                for failure in check_file(table, rel, f.read()):
                    failures.append(os.path.join(src_dir, failure))
    return failures


SELF_TEST_TABLE = """
# made up: two core floors below a floor of two, and a GUI folder on top
[core]
low:
mid:            low
one two:        mid
top:            one
[gui]
face:           top
"""

# (name, table, path, file text, expected failures)
SELF_TEST_CASES = [
    ('own folder and a generated file', SELF_TEST_TABLE, 'mid/a.cpp',
     '#include "mid/a.h"\n#include "a.moc"\n', []),
    ('a floor below', SELF_TEST_TABLE, 'mid/a.cpp', '#include "low/b.h"\n', []),
    ('two floors below, through the one between', SELF_TEST_TABLE, 'top/a.cpp',
     '#include <QString>\n#include "low/b.h"\n', []),
    ('floor mates include each other', SELF_TEST_TABLE, 'two/a.h', '#include "one/b.h"\n', []),
    ('a floor above, with file and line', SELF_TEST_TABLE, 'low/a.cpp',
     '#include "low/a.h"\n\n  #  include "mid/b.h"  // up\n',
     ['low/a.cpp:3: includes "mid/b.h": low may not include mid']),
    ('a sibling outside the floor', SELF_TEST_TABLE, 'one/a.cpp', '#include "top/b.h"\n',
     ['one/a.cpp:1: includes "top/b.h": one may not include top']),
    ('core includes GUI', SELF_TEST_TABLE, 'top/a.cpp', '// #include "face/x.h" is a comment\n#include "face/x.h"\n',
     ['top/a.cpp:2: includes "face/x.h": top may not include face']),
    ('an unknown folder', SELF_TEST_TABLE, 'mid/a.cpp', '#include "elsewhere/x.h"\n',
     ['mid/a.cpp:1: includes "elsewhere/x.h" from a folder that has no line in the layers table']),
    ('a folder without a line', SELF_TEST_TABLE, 'fresh/a.cpp', '#include "low/x.h"\n',
     ['fresh/a.cpp:1: the folder fresh has no line in the layers table']),
    ('a loop outside one floor', '[core]\na: b\nb: a\n', 'a/x.cpp', '#include "b/y.h"\n',
     ['t: a and b may include each other but are not one floor']),
    ('a core folder that reaches the GUI', '[core]\na: g\n[gui]\ng:\n', 'a/x.cpp', '',
     ['t: the core folder a reaches the GUI folder g']),
    ('a folder named but not listed', '[core]\na: nowhere\n', 'a/x.cpp', '',
     ['t: a may include nowhere, which has no line']),
]


def self_test():
    failed = 0
    for name, table_text, path, text, expected in SELF_TEST_CASES:
        table = Table(table_text, 't')
        got = table.errors + check_file(table, path, text)
        if got != expected:
            failed += 1
            print('FAIL %s\n  expected %r\n  got      %r' % (name, expected, got))
    print('%d of %d cases passed' % (len(SELF_TEST_CASES) - failed, len(SELF_TEST_CASES)))
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    failures = check_tree(argv[1], argv[2])
    for failure in failures:
        print(failure)
    print('%d include(s) break the floors' % len(failures) if failures else 'the floors hold')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
