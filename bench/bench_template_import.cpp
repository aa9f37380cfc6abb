// The import of a large application template into a new local database file, against the same
// end state written by the engine's own interface in one transaction.
//
// Fills a database with the benchmarks' large model (200 catalogs of 25 fields, with their
// relationships, option lists, placements and views), exports every catalog to a template
// document, and imports it into an empty database, as the import command does (without the
// progress window). Then writes everything the import left (each table as its schema now
// declares it, and every row) into a third empty file as one script in one transaction through
// the SQLite interface: the engine's limit for the same end state. Prints both times and their
// ratio; the target is within 10.
//
//   bench_template_import [--catalogs N]
//
// The exit status is 0 whatever the figures; 1 when a database cannot be built or the import
// fails.

#include "BenchModel.h"
#include "BenchSupport.h"

#include "common/ProgressReporter.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "templates/xmlService.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstring>

using BenchSupport::msSince;
using BenchSupport::say;

namespace {

class SilentProgress : public ProgressReporter
{
public:
    void topProgressValue(double) override {}
    void IncrementProgressByOne() override {}
    void curProgressValue(double) override {}
    void curProgressInfo(const QString &) override {}
    bool retIsCanceled() const override { return false; }
    int retResult() const override { return 0; }
};

sqlite3 *programHandle()
{
    const QSqlDatabase db = currentConnection().database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && std::strcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.data());
    return nullptr;
}

// Every text one statement gives in its first column.
QStringList column0(sqlite3 *db, const QString &sql)
{
    QStringList texts;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return texts;
    while (sqlite3_step(statement) == SQLITE_ROW)
        texts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return texts;
}

// The database as one script: each table as the schema declares it now, every row, then the
// indexes and the triggers (those of the search indexes).
QString dumpScript(sqlite3 *db)
{
    QStringList script;
    // The tables a full-text table keeps are made with it (their definitions name them quoted).
    const QString own = QStringLiteral("type='table' AND sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                       "AND sql NOT LIKE 'CREATE TABLE ''%'");
    script << column0(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE %1 ORDER BY rowid").arg(own));
    const QStringList tables = column0(db, QStringLiteral("SELECT name FROM sqlite_master WHERE %1 ORDER BY rowid").arg(own));
    for (const QString &table : tables) {
        const QStringList columns = column0(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        QStringList quoted;
        for (const QString &column : columns)
            quoted << QStringLiteral("quote(%1)").arg(column);
        script << column0(db, QStringLiteral("SELECT 'INSERT INTO %1 VALUES(' || %2 || ')' FROM %1")
                                  .arg(table, quoted.join(QStringLiteral(" || ',' || "))));
    }
    script << column0(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL "
                                         "ORDER BY rowid"));
    return script.join(QStringLiteral(";\n")) + QLatin1Char(';');
}

// Runs the script in one transaction on a new file; its time in milliseconds, or -1.
double runScript(const QString &path, const QString &script)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return -1;
    QElapsedTimer timer;
    timer.start();
    char *error = nullptr;
    const QByteArray text = "BEGIN;\n" + script.toUtf8() + "\nCOMMIT;";
    const bool ok = sqlite3_exec(db, text.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    const double ms = msSince(timer);
    if (!ok)
        say(QStringLiteral("  the script failed: ") + QString::fromUtf8(error));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("catalogs"), QStringLiteral("Number of catalogs."), QStringLiteral("N")});
    parser.process(app);
    const int catalogs = BenchSupport::positiveOption(parser, QStringLiteral("catalogs"), 200);
    if (catalogs == 0)
        return 1;
    QTemporaryDir work;
    BenchSupport::useFolderAsHome(work.path());
    dbUser admin;
    admin.ID = BenchModel::adminUserID;
    setCurrentUser(&admin);

    // The template of the large model.
    const QString document = work.path() + QStringLiteral("/large.kstp");
    if (!BenchSupport::openLocal(work.path(), QStringLiteral("model.ksdb")) || !BenchModel::fillModel(catalogs)) {
        say(QStringLiteral("The model cannot be built."));
        return 1;
    }
    currentDatabase().ReloadDatabaseObjects();
    {
        QList<dbTable *> all;
        for (dbTable *catalog : allTablesByID())
            if (catalog && catalog->tableType == 1)
                all << catalog;
        xmlService exporter;
        if (exporter.PrepareExportApplicationTemplate(all, QStringLiteral("Large"), QString()) != 1
            || exporter.SaveApplicationTemplate(document) != 1) {
            say(QStringLiteral("The template cannot be written."));
            return 1;
        }
    }

    // The import, as the command runs it.
    if (!BenchSupport::openLocal(work.path(), QStringLiteral("imported.ksdb"))) {
        say(QStringLiteral("The empty database cannot be made."));
        return 1;
    }
    currentDatabase().ReloadDatabaseObjects();
    xmlService importer;
    if (importer.LoadApplicationTemplate(document, true) != 1) {
        say(QStringLiteral("The template cannot be read."));
        return 1;
    }
    SilentProgress progress;
    QElapsedTimer timer;
    timer.start();
    const int imported = importer.ProgressImportCatalogTemplate(progress);
    const double importMs = msSince(timer);
    if (imported != 1) {
        say(QStringLiteral("The import failed (%1).").arg(imported));
        return 1;
    }
    const int fields = allColumnsByID().Count();

    // The same end state in one transaction.
    sqlite3 *db = programHandle();
    if (!db) {
        say(QStringLiteral("No database handle."));
        return 1;
    }
    const QString script = dumpScript(db);
    const double scriptMs = runScript(work.path() + QStringLiteral("/script.ksdb"), script);
    if (scriptMs < 0)
        return 1;

    const double ratio = importMs / qMax(scriptMs, 0.001);
    say(QStringLiteral("Template import of %1 catalogs (%2 fields in the model)").arg(catalogs).arg(fields));
    say(QStringLiteral("  import:                             %1 ms").arg(importMs, 0, 'f', 1));
    say(QStringLiteral("  same end state in one transaction:  %1 ms").arg(scriptMs, 0, 'f', 1));
    say(QStringLiteral("  ratio: %1 %2").arg(ratio, 0, 'f', 2).arg(ratio <= 10 ? QStringLiteral("yes (10)") : QStringLiteral("NO (10)")));
    return 0;
}
