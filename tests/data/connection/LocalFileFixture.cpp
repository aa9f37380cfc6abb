/*
 * Makes and inspects SQLite files directly through Qt's SQL driver, without the program's own
 * connection class. One function fills a table and then deletes half of it; the other opens a file
 * read-only, runs an integrity check and only then counts the rows. Each works on its own named
 * connection and removes it before returning.
 */
#include "LocalFileFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace LocalFileFixture {

int checkedRowCount(const QString &path)
{
    const QString name = QStringLiteral("tst-faults-check");
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                && q.value(0).toString() == QLatin1String("ok")) {
                q.finish();
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next())
                    rows = q.value(0).toInt();
            }
        }
        db.close();
    }
    // The handle and its query ended with the block above; Qt warns when a connection is removed
    // while still in use.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

bool createRowsFile(const QString &path, int rows)
{
    const QString name = QStringLiteral("tst-faults-create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")) && db.transaction()
                 && q.prepare(QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"));
            const QString text(1000, QLatin1Char('x'));
            for (int i = 1; ok && i <= rows; ++i) {
                q.addBindValue(i);
                q.addBindValue(text);
                ok = q.exec();
            }
            // Runs after the commit, as its own transaction: with rows = 4, rows 2 and 4 go, 1 and
            // 3 stay.
            ok = ok && db.commit() && q.exec(QStringLiteral("DELETE FROM t WHERE id % 2 = 0"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace LocalFileFixture
