#include "templates/OpenFaultMemory.h"

#include "data/connection/dbConnection.h"
#include "system/Registry.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The settings name of the open database: its file, or its server and name.
QString databaseKey()
{
    const dbConnection &conn = currentConnection();
    const QString identity = conn.dbProvider == 1
                                 ? QStringLiteral("1|") + QFileInfo(conn.getLocalDBfullPath()).absoluteFilePath()
                                 : QStringLiteral("2|%1|%2|%3").arg(conn.sRemoteHostName.trimmed().toLower(),
                                                                     conn.sRemotePort.trimmed(), conn.sRemoteDBName);
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Md5).toHex());
}

// An item as the settings keep it: a plain "table.column" as it stands, anything else (a name
// with quotes, brackets or the list's own separator) by its digest.
QString storedForm(const QString &item)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.]*$"));
    const QString folded = item.toCaseFolded();
    if (plain.match(folded).hasMatch())
        return folded;
    return QLatin1Char('#')
           + QString::fromLatin1(QCryptographicHash::hash(folded.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

OpenFaultMemory::OpenFaultMemory(const QString &kind) : m_branch(kind), m_key(databaseKey())
{
    m_known = GetRegistrySetting(m_key, QString(), m_branch).split(u';', Qt::SkipEmptyParts);
}

bool OpenFaultMemory::found(const QString &item)
{
    const QString stored = storedForm(item);
    if (!m_found.contains(stored))
        m_found << stored;
    return !m_known.contains(stored);
}

void OpenFaultMemory::keep()
{
    QStringList found = m_found;
    found.sort();
    QStringList known = m_known;
    known.sort();
    if (found == known)
        return;
    if (found.isEmpty())
        DeleteRegistrySetting(m_key, m_branch);
    else
        SaveRegistrySetting(m_key, found.join(u';'), m_branch);
    m_known = m_found;
}
