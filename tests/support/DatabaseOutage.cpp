/*
 * Shuts one database off through statements run by TestPg and opens it again in lift(), which the
 * destructor also calls; a second lift() sends nothing once the first has succeeded.
 */
#include "DatabaseOutage.h"

#include "TestPg.h"

DatabaseOutage::DatabaseOutage(const QString &database) : m_database(database)
{
    const QString literal = QLatin1Char('\'') + QString(database).replace(QLatin1Char('\''), QStringLiteral("''"))
                            + QLatin1Char('\'');
    // New connections are barred before the sessions are ended; the other way round, a program
    // could reconnect in between.
    m_standing = TestPg::runOnServer({QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(database)},
                                     &m_error);
    if (m_standing)
        TestPg::runOnServer(
            {QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = %1").arg(literal)},
            &m_error);
}

DatabaseOutage::~DatabaseOutage()
{
    lift();
}

bool DatabaseOutage::lift()
{
    if (m_standing)
        m_standing = !TestPg::runOnServer(
            {QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(m_database)}, &m_error);
    return !m_standing && m_error.isEmpty();
}
