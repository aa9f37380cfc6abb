#include "system/RunAtLogon.h"

#include "common/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
enum : int { procSetRunAtLogon = 9471 };
// Starts the program it is given with the arguments after it.
constexpr char programStarter[] = "/usr/bin/env";

// Characters that make an argument need quotes in an Exec value.
bool needsQuotes(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

QString quotedArgument(const QString &argument)
{
    QString text = argument;
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (!needsQuotes(argument))
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The characters a desktop-entry key file writes as escapes, with the letter of each.
constexpr std::pair<char, char> keyFileEscapes[] = {{'\\', '\\'}, {'\n', 'n'}, {'\t', 't'}, {'\r', 'r'}};

// A string value as a desktop-entry key file writes it.
QString keyFileEscaped(const QString &value)
{
    QString text;
    for (const QChar c : value) {
        const auto escape = std::find_if(std::begin(keyFileEscapes), std::end(keyFileEscapes),
                                         [c](const auto &e) { return c == QLatin1Char(e.first); });
        if (escape != std::end(keyFileEscapes)) {
            text += QLatin1Char('\\');
            text += QLatin1Char(escape->second);
        } else {
            text += c;
        }
    }
    return text;
}

// A string value of a desktop-entry key file as written, with its escapes read ("\s" a blank).
QString keyFileUnescaped(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value.at(i);
            continue;
        }
        const QChar letter = value.at(++i);
        const auto escape = std::find_if(std::begin(keyFileEscapes), std::end(keyFileEscapes),
                                         [letter](const auto &e) { return letter == QLatin1Char(e.second); });
        if (escape != std::end(keyFileEscapes))
            text += QLatin1Char(escape->first);
        else
            text += letter == QLatin1Char('s') ? QChar(QLatin1Char(' ')) : letter;
    }
    return text;
}

// The first word of an Exec value (escapes of the key file already read) as the desktop's
// launchers look it up: unquoted by the desktop-entry rules, its "%%" left as written.
QString execProgram(const QString &exec)
{
    QString word;
    qsizetype i = 0;
    while (i < exec.size() && exec.at(i) == QLatin1Char(' '))
        ++i;
    if (i < exec.size() && exec.at(i) == QLatin1Char('"')) {
        for (++i; i < exec.size() && exec.at(i) != QLatin1Char('"'); ++i) {
            if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size())
                ++i;
            word += exec.at(i);
        }
        return word;
    }
    while (i < exec.size() && exec.at(i) != QLatin1Char(' '))
        word += exec.at(i++);
    return word;
}

// True when the program is an executable file: a path as it stands, a bare name through PATH.
bool isRunnable(const QString &program)
{
    if (program.isEmpty())
        return false;
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable();
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    return plain.match(name).hasMatch();
}
}

QString runAtLogonEntryPath(const QString &valueName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/") + valueName + QStringLiteral(".desktop");
}

bool IsRunAtLogonActive(const QString &valueName)
{
    if (!isPlainName(valueName))
        return false;
    QFile file(runAtLogonEntryPath(valueName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true"))
            || (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return false;
        // The desktop skips an entry whose program is gone (removed with its package) or whose
        // Exec names no program it can find.
        if ((key == QLatin1String("TryExec") && !isRunnable(keyFileUnescaped(value)))
            || (key == QLatin1String("Exec") && !isRunnable(execProgram(keyFileUnescaped(value)))))
            return false;
    }
    return true;
}

QString DesktopEntryExecValue(const QStringList &programAndArguments)
{
    if (programAndArguments.isEmpty())
        return QString();
    QStringList parts;
    // The launchers look the program up as it is written, without reading "%%" as "%": a
    // program whose path holds a "%" is started through env, which takes the path as an
    // argument. env would read a word holding "=" as a setting, so such a path has no value.
    const QString &program = programAndArguments.first();
    if (program.contains(QLatin1Char('%'))) {
        if (program.contains(QLatin1Char('=')))
            return QString();
        parts << QString::fromLatin1(programStarter);
    }
    for (const QString &argument : programAndArguments)
        parts << quotedArgument(argument);
    return keyFileEscaped(parts.join(QLatin1Char(' ')));
}

int SetRunAtLogon(const QString &valueName, const QString &command, const QString &arguments)
{
    TraceProcedure(procSetRunAtLogon);
    if (!isPlainName(valueName)) {
        TraceProcedure(-procSetRunAtLogon, 1, __LINE__,
                       QStringLiteral("Invalid autostart entry name: ") + valueName);
        return -1;
    }
    const QString path = runAtLogonEntryPath(valueName);
    if (command.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            TraceProcedure(-procSetRunAtLogon, 2, __LINE__, QStringLiteral("Cannot remove ") + path);
            return -1;
        }
        return 1;
    }
    QStringList line{command};
    line << QProcess::splitCommand(arguments);
    const QString exec = DesktopEntryExecValue(line);
    if (exec.isEmpty()) {
        TraceProcedure(-procSetRunAtLogon, 5, __LINE__,
                       QStringLiteral("No autostart entry can start a program whose path holds both \"%\" and \"=\": ")
                           + command);
        return -1;
    }
    // TryExec: once the program is removed (with its package), the desktop skips the entry.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "TryExec=%2\n"
                                         "Exec=%3\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(valueName, keyFileEscaped(command), exec);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TraceProcedure(-procSetRunAtLogon, 3, __LINE__, QStringLiteral("Cannot write ") + path);
        return -1;
    }
    file.write(entry.toUtf8());
    if (!file.commit()) {
        TraceProcedure(-procSetRunAtLogon, 4, __LINE__, QStringLiteral("Cannot write ") + path);
        return -1;
    }
    return 1;
}
