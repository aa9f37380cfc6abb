#include "system/RunAtLogon.h"

#include "common/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
enum : int { procSetRunAtLogon = 9471 };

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

// Escapes of a string value in a desktop-entry key file.
QString keyFileEscaped(const QString &value)
{
    QString text;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            text += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            text += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            text += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            text += QLatin1String("\\r");
        else
            text += c;
    }
    return text;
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
    }
    return true;
}

QString DesktopEntryExecValue(const QStringList &programAndArguments)
{
    QStringList parts;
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
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(valueName, DesktopEntryExecValue(line));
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
