#!/usr/bin/env python3
"""Checks that texts reach the screen of Quorvel's windows only as plain text.

    plaintexts.py SRC_DIR      every shown text of SRC_DIR goes through ShownText
    plaintexts.py --self-test  the checker against a few made-up lines

Qt takes the text of a label, a tool tip or a message box for rich text whenever it looks like
markup, and rich text loads the images it names; a record, catalog or file name of the user's
must never be read that way. So, outside src/ui/ShownText.cpp:
- labels are made by ShownText (plain text), never with "new QLabel" or a QLabel of their own;
- a tool tip, "what's this" text or window title is a string literal, or made by ShownText;
- nothing else writes or escapes markup or picks a text format (setTextFormat, toHtmlEscaped,
  setHtml, QTextBrowser, QMessageBox, ...), except where ALLOWED below says why.
Every failure is printed as "file:line: reason"; the exit status is 1 when there is one.
"""

import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.cpp')
HOME = 'ui/ShownText.cpp'

# Tokens that only ShownText may use, with what to use instead.
FORBIDDEN = [
    (re.compile(r'\bnew\s+QLabel\b'), 'a label is made by ShownText::newLabel'),
    (re.compile(r'(?<![\w:*&<])QLabel\s+\w+\s*[({;]'), 'a label is made by ShownText::newLabel'),
    (re.compile(r'public\s+QLabel\b'), 'a label is made by ShownText::newLabel'),
    (re.compile(r'\b(?!control\b|findChild\b|findChildren\b|qobject_cast\b|static_cast\b|dynamic_cast\b)\w+<QLabel>\s*\('),
     'a label is made by ShownText::newLabel'),
    (re.compile(r'\bsetTextFormat\s*\('), 'labels from ShownText show plain text'),
    (re.compile(r'\bQt::(RichText|AutoText|MarkdownText)\b'), 'texts are shown as plain text'),
    (re.compile(r'\btoHtmlEscaped\s*\('), 'ShownText escapes a text for markup'),
    (re.compile(r'\bconvertFromPlainText\s*\('), 'ShownText escapes a text for markup'),
    (re.compile(r'\b(setHtml|insertHtml|setMarkdown)\s*\('), 'texts are shown as plain text'),
    (re.compile(r'\b(QTextBrowser|QTextEdit|QInputDialog|QProgressDialog|QErrorMessage|QStaticText)\b'),
     'its texts are taken for markup; use the program\'s own dialogs and plain text editors'),
    (re.compile(r'\bQMessageBox\b'), 'messages go through the prompt interface'),
    (re.compile(r'\bshowMessage\s*\(\s*\w+\s*,'), 'a tray balloon goes through DesktopNotices'),
]

# Files that may use a forbidden token, and why.
ALLOWED = {
    ('ui/GuiPrompt.cpp', 'QMessageBox'): 'the prompt interface\'s platform message box, set to plain text there',
    ('ui/GuiPrompt.cpp', 'setTextFormat'): 'the platform message box shows plain text',
    ('mainwindow/frmMain.cpp', 'showMessage'): 'the tray balloon of an X tray, whose Qt window shows plain text',
}

# Sinks whose text is taken for markup when it looks like it: (call, index of the text argument
# or -1 for the last one, the ShownText member that makes such a text).
SINKS = [
    ('setToolTip', -1, 'ShownText::toolTip'),
    ('setTabToolTip', -1, 'ShownText::toolTip'),
    ('setWhatsThis', -1, 'ShownText::toolTip'),
    ('QToolTip::showText', 1, 'ShownText::toolTip'),
    ('setWindowTitle', -1, 'ShownText::title'),
]

STRING = re.compile(r'"(?:[^"\\]|\\.)*"')
LITERAL_CALLS = {'QStringLiteral', 'QLatin1String', 'QLatin1StringView', 'tr', 'QString', 'u8'}


def strip_comments(text):
    """The code without its comments and the words inside its string literals (lines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            end = m.end() if m else i + 1
            # The literal's own words are no code: blanked, its line breaks kept.
            out.append('"' + re.sub(r'[^\n]', 'x', text[i + 1:end - 1]) + '"' if end - i >= 2 else text[i:end])
            i = end
        elif c == "'":
            m = re.compile(r"'(?:[^'\\]|\\.)*'").match(text, i)
            end = m.end() if m else i + 1
            out.append(text[i:end])
            i = end
        elif text.startswith('//', i):
            end = text.find('\n', i)
            end = n if end < 0 else end
            i = end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:end]))
            i = end
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def call_arguments(text, start):
    """The top-level arguments of the call whose "(" is at start, and the index after its ")"."""
    depth, i, args, current = 0, start, [], []
    while i < len(text):
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            end = m.end() if m else i + 1
            current.append(text[i:end])
            i = end
            continue
        if c in '([{':
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                args.append(''.join(current).strip())
                return args, i + 1
            current.append(c)
        elif c == ',' and depth == 1:
            args.append(''.join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    return args, i


def top_level_split(expression, separators):
    parts, depth, current, i = [], 0, [], 0
    while i < len(expression):
        c = expression[i]
        if c == '"':
            m = STRING.match(expression, i)
            end = m.end() if m else i + 1
            current.append(expression[i:end])
            i = end
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        if depth == 0 and c in separators and not expression.startswith('::', i) \
                and not (i > 0 and expression[i - 1] == ':'):
            parts.append(''.join(current))
            current = []
        else:
            current.append(c)
        i += 1
    parts.append(''.join(current))
    return parts


def is_program_text(expression, maker):
    """True when the expression is made of string literals only (the branches of a ?: each), or
    is made by the ShownText member."""
    expression = expression.strip()
    if expression.startswith(maker + '(') or expression.startswith('ShownText::'):
        return True
    branches = top_level_split(expression, '?')
    if len(branches) > 1:
        values = [part for branch in branches[1:] for part in top_level_split(branch, ':')]
        return all(is_program_text(value, maker) for value in values)
    words = re.findall(r'[A-Za-z_]\w*', STRING.sub('""', expression))
    return all(word in LITERAL_CALLS for word in words)


def check_text(path, text):
    """The failures of one source file's text, as (line, reason)."""
    failures = []
    if path.endswith(HOME) or path.endswith('ui/ShownText.h'):
        return failures
    code = strip_comments(text)

    def line_of(index):
        return code.count('\n', 0, index) + 1

    for pattern, reason in FORBIDDEN:
        for m in pattern.finditer(code):
            token = re.match(r'[\w:]+', m.group(0).replace('new ', '').replace('public ', '').strip())
            token = token.group(0) if token else m.group(0)
            if any(path.endswith(f) and token.startswith(t.split('(')[0]) for (f, t) in ALLOWED):
                continue
            failures.append((line_of(m.start()), '%s: %s' % (m.group(0).strip(), reason)))
    for call, index, maker in SINKS:
        for m in re.finditer(r'(?<![\w:])' + re.escape(call) + r'\s*\(', code):
            args, _ = call_arguments(code, m.end() - 1)
            if not args or args == ['']:
                continue
            shown = args[index] if -len(args) <= index < len(args) else args[-1]
            if not is_program_text(shown, maker):
                failures.append((line_of(m.start()), '%s(%s): a text from data is shown through %s'
                                 % (call, shown.replace('\n', ' ')[:60], maker)))
    return sorted(failures)


def check_tree(src):
    failures = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src).replace(os.sep, '/')
            with open(path, encoding='utf-8') as f:
                for line, reason in check_text(relative, f.read()):
                    failures.append('%s:%d: %s' % (path, line, reason))
    return failures


def self_test():
    cases = [
        ('ui/a.cpp', 'label->setToolTip(QStringLiteral("Click to browse..."));', 0),
        ('ui/a.cpp', 'label->setToolTip(QStringLiteral("a") \n "b");', 0),
        ('ui/a.cpp', 'label->setToolTip(x ? QStringLiteral("a") : QString());', 0),
        ('ui/a.cpp', 'label->setToolTip(x ? QStringLiteral("a") : name);', 1),
        ('ui/a.cpp', 'label->setToolTip(QStringLiteral("New ") + item->getItemName());', 1),
        ('ui/a.cpp', 'label->setToolTip(ShownText::toolTip(QStringLiteral("New ") + name));', 0),
        ('ui/a.cpp', 'item->setToolTip(0, path);', 1),
        ('ui/a.cpp', 'tabs->setTabToolTip(i, ShownText::toolTip(path));', 0),
        ('ui/a.cpp', 'QToolTip::showText(pos, text, this);', 1),
        ('ui/a.cpp', 'setWindowTitle(ShownText::title(caption));', 0),
        ('ui/a.cpp', 'setWindowTitle(caption);', 1),
        ('ui/a.cpp', 'setWindowTitle(QStringLiteral("Database Maintenance"));', 0),
        ('ui/a.cpp', 'auto *l = new QLabel(text, this);', 1),
        ('ui/a.cpp', 'QLabel measure(text);', 1),
        ('ui/a.cpp', 'QLabel *lblTopHeader = nullptr;', 0),
        ('ui/a.cpp', 'for (QLabel *label : labels) {}', 0),
        ('ui/a.cpp', 'auto *l = ShownText::newLabel(text, this);', 0),
        ('ui/a.cpp', 'auto *l = place<QLabel>(frame, "img", box);', 1),
        ('ui/a.cpp', 'auto *l = control<QLabel>(QStringLiteral("lblInfo1"));', 0),
        ('ui/a.cpp', 'for (QLabel *l : form->findChildren<QLabel *>()) {}', 0),
        ('ui/a.cpp', 'label->setTextFormat(Qt::RichText);', 2),
        ('ui/a.cpp', 'QString s = text.toHtmlEscaped();', 1),
        ('ui/a.cpp', '// new QLabel(text) in a comment\nx = 1;', 0),
        ('ui/a.cpp', 'QMessageBox::information(this, title, text);', 1),
        ('ui/GuiPrompt.cpp', 'QMessageBox box(icon, title, text); box.setTextFormat(Qt::PlainText);', 0),
        ('ui/ShownText.cpp', 'label->setTextFormat(Qt::PlainText); new QLabel(parent);', 0),
        ('ui/a.cpp', 'm_sysTray->showMessage(title, text, icon, 1000);', 1),
        ('ui/a.cpp', 'const QString s = QStringLiteral("setToolTip(name)");', 0),
    ]
    failed = 0
    for path, text, expected in cases:
        got = check_text(path, text)
        if len(got) != expected:
            failed += 1
            print('self-test: %r in %s gave %d failures, expected %d: %s' % (text, path, len(got), expected, got))
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    failures = check_tree(argv[1])
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
