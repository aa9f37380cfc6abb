// Times the import of a delimited file of 100,000 rows into a new local catalog (full read,
// conversion and insert in one transaction, progress only polled) against the sqlite3 shell's
// own ".import --csv" into a plain table of the same 8 columns in another copy of the same
// database, which keeps the same search index of its text columns as the catalog. Five runs of each in turn; prints both medians and their ratio (target: within 2.0).
// Then the same import into a catalog that also has a computed text and a computed number,
// whose values the import stores for every row; prints its median against the plain import's
// (target: within 3.0). Then the file with a ninth column, the name of one of 1,000 groups,
// into a catalog whose ninth field is a relationship to the groups shown by their names: once
// with the groups there, once with none, which the run makes as their names first come (each
// against the plain import, target within 3.0). With --row-by-row, one more run with the groups
// there looks every row up on its own, as the import did before it looked up a page of rows at
// a time.

#include "BenchSupport.h"
#include "CatalogBuilder.h"
#include "common/AppRunning.h"
#include "common/LocaleValues.h"
#include "common/ProgressReporter.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/SqlDialect.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportSource.h"
#include "exchange/ImportTargetRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

using namespace BenchSupport;

namespace {

const QString catalogName = QStringLiteral("KT_Rows");
const QString groupsName = QStringLiteral("KT_Groups");
const QStringList headers = {"First", "Second", "Third", "Fourth", "Fifth", "Count", "Amount", "Day"};
constexpr int groupCount = 1000;

QString groupName(int i)
{
    return QStringLiteral("Group %1").arg(i % groupCount + 1);
}

// A progress sink that only polls: no window, no cancel.
class PollingProgress : public ProgressReporter
{
public:
    void topProgressValue(double) override {}
    void IncrementProgressByOne() override {}
    void curProgressValue(double) override {}
    void curProgressInfo(const QString &) override {}
    bool retIsCanceled() const override { return false; }
    int retResult() const override { return 0; }
};

// CPU time of the calling thread, and of the waited-for child processes, in ms. The wall
// clock of either side moves with the machine's load; their CPU times much less.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The file of the rows; withGroups adds the column of the group's name.
bool writeSource(const QString &path, int rows, bool withGroups)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = headers.join(QLatin1Char(',')).toUtf8() + (withGroups ? ",Group" : "") + "\r\n";
    for (int i = 1; i <= rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "Name " + n + ",\"Street " + n + ", corner\",\"He said \"\"hi\"\" " + n + "\",Plain " + n + ",Text " + n + "," + QByteArray::number(i % 1000) + "," + QByteArray::number(i % 997) + ".25,"
                + QDate(2000, 1, 1).addDays(i % 9000).toString(Qt::ISODate).toLatin1()
                + (withGroups ? "," + groupName(i * 7).toLatin1() : QByteArray()) + "\r\n";
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
    return file.error() == QFileDevice::NoError;
}

enum class Kind { Plain, Computed, Related, RelatedMade };

bool buildTemplate(const QString &dataRoot, const QString &name, Kind kind, QString *error)
{
    const bool computedFields = kind == Kind::Computed;
    const bool related = kind == Kind::Related || kind == Kind::RelatedMade;
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = name;
    QDir().mkpath(conn.sLocalDBFolder);
    QFile blank(conn.getLocalDBfullPath());
    if (!blank.open(QIODevice::WriteOnly | QIODevice::Truncate) || (blank.close(), conn.ConnectDB(false) != 1)
        || SchemaCreator().CreateEmptyDatabase(QStringLiteral("bench")) != 1) {
        *error = QStringLiteral("the empty database could not be made: ") + lastErrorText();
        return false;
    }
    CatalogBuilder b(error);
    TransactionScope transaction;
    bool ok = b.addCatalog(QStringLiteral("Row"), QStringLiteral("Rows"), catalogName);
    const int types[] = {1, 1, 1, 1, 1, 10, 11, 20};
    for (int i = 0; ok && i < headers.size(); ++i)
        ok = b.addField(catalogName, headers.at(i), QStringLiteral("KC_F%1").arg(i + 1), types[i]);
    if (computedFields)
        ok = ok
             && b.computed(catalogName, QStringLiteral("Label"), QStringLiteral("KC_Label"), 1, 1,
                           {QStringLiteral("sField(\"First\") & \" / \" & sField(\"Fourth\")")})
             && b.computed(catalogName, QStringLiteral("Total"), QStringLiteral("KC_Total"), 0, 11,
                           {QStringLiteral("nField(\"Count\") * nField(\"Amount\")")});
    if (related) {
        const auto f = [](const QString &table, const char *column) { return table + QLatin1Char('.') + QLatin1String(column); };
        ok = ok && b.addCatalog(QStringLiteral("Group"), QStringLiteral("Groups"), groupsName)
             && b.addField(catalogName, QStringLiteral("Group"), QStringLiteral("KC_Group"), 40)
             && b.addField(groupsName, QStringLiteral("Name"), QStringLiteral("KC_GName"), 1)
             && b.addField(groupsName, QStringLiteral("Rows"), QStringLiteral("KC_Rows"), 40)
             && b.relate(f(catalogName, "KC_Group"), 4, groupsName, f(groupsName, "KC_Rows"), f(groupsName, "KC_GName"))
             && b.relate(f(groupsName, "KC_Rows"), 3, catalogName, f(catalogName, "KC_Group"), f(catalogName, "KC_F1"));
    }
    ok = ok && b.createPhysicalTables();
    if (ok && kind == Kind::Related) {
        QStringList groups;
        for (int i = 0; i < groupCount; ++i)
            groups << QStringLiteral("INSERT INTO KT_Groups (KC_GName, sysStatus, sysOwnerID) VALUES ('%1', 1, 0)").arg(groupName(i));
        ok = CatalogBuilder::run(groups, error);
    }
    ok = ok && transaction.commit() == 1;
    conn.DisconnectDB();
    return ok;
}

dbTable *openCopy(const QString &dataRoot, const QString &name)
{
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = name;
    if (conn.ConnectDB(false) != 1)
        return nullptr;
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return nullptr;
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    dbTable *found = nullptr;
    for (dbTable *t : allTablesByID()) {
        if (t->dbName != catalogName && t->dbName != groupsName)
            continue;
        if (t->dbName == catalogName)
            found = t;
        t->authSelectAnyUser = t->authSelectOwner = t->authCreateAnyUser = t->authImportAnyUser = true;
        t->authImportOwner = t->authUpdateAnyUser = t->authUpdateOwner = true;
        for (dbColumn *c : t->dbColsByID)
            c->authAnyUser = c->authOwner = 2;
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the import core against the sqlite3 shell's .import."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Rows of the file (100000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each (5)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("row-by-row"),
                      QStringLiteral("Also one import of the groups' file looking every row up on its own.")});
    parser.process(app);
    const int rows = positiveOption(parser, QStringLiteral("rows"), 100000);
    const int runs = positiveOption(parser, QStringLiteral("runs"), 5);
    if (rows == 0 || runs == 0)
        return 1;
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        say(QStringLiteral("The sqlite3 shell is not installed (scripts/install-deps installs it)."));
        return 1;
    }

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid())
        return 1;
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    setLocaleValues(LocaleValues());
    setAppRunning(true);
    const QString dataRoot = root.path() + QStringLiteral("/data/");
    const QString source = root.filePath(QStringLiteral("rows.csv"));
    const QString grouped = root.filePath(QStringLiteral("grouped.csv"));
    QString error;
    if (!writeSource(source, rows, false) || !writeSource(grouped, rows, true)
        || !buildTemplate(dataRoot, QStringLiteral("template.ksdb"), Kind::Plain, &error)
        || !buildTemplate(dataRoot, QStringLiteral("computed.ksdb"), Kind::Computed, &error)
        || !buildTemplate(dataRoot, QStringLiteral("related.ksdb"), Kind::Related, &error)
        || !buildTemplate(dataRoot, QStringLiteral("made.ksdb"), Kind::RelatedMade, &error)) {
        say(QStringLiteral("The file or the database could not be made: ") + error);
        return 1;
    }
    const QString folder = currentConnection().sLocalDBFolder;
    const QString templatePath = QDir(folder).filePath(QStringLiteral("template.ksdb"));
    const QString computedPath = QDir(folder).filePath(QStringLiteral("computed.ksdb"));
    const QString relatedPath = QDir(folder).filePath(QStringLiteral("related.ksdb"));
    const QString madePath = QDir(folder).filePath(QStringLiteral("made.ksdb"));
    QStringList groupedHeaders = headers;
    groupedHeaders << QStringLiteral("Group");
    // One import of the file into a fresh copy of the database: its time in ms, or -1. The
    // groups' file links each row to its group, which the run makes where none is there.
    const auto importInto = [&](const QString &from, const QString &copy, double *cpuMs, bool withGroups = false,
                                int rowsPerStatement = ImportRun::Options{}.lookupRowsPerStatement) -> double {
        QFile::copy(from, QDir(folder).filePath(copy));
        dbTable *table = openCopy(dataRoot, copy);
        if (!table) {
            say(QStringLiteral("The copy could not be opened."));
            return -1;
        }
        ImportColumnMatcher matcher(table, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, withGroups ? groupedHeaders : headers, true);
        ImportSource loaded;
        ImportRun::Options options;
        options.autoCreateRelated = withGroups;
        options.lookupRowsPerStatement = rowsPerStatement;
        ImportRun import(table, loaded, matcher, options);
        ImportSource::Settings settings;
        settings.filePath = withGroups ? grouped : source;
        settings.fieldSeparator = QStringLiteral(",");
        PollingProgress progress;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        const int result = import.ImportAllRows(settings, &progress);
        if (cpuMs)
            *cpuMs = threadCpuMs() - cpuBefore;
        const double ms = msSince(timer);
        const int imported = import.report().importedCount();
        // Every row of the groups' file is linked to its group, made once.
        const bool linked = !withGroups
                            || (CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Rows WHERE KC_Group > 0"))
                                    == QString::number(rows)
                                && CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Groups"))
                                       == QString::number(std::min(rows, groupCount)));
        currentConnection().DisconnectDB();
        if (result != 1 || imported != rows || !linked) {
            say(QStringLiteral("The import failed: result %1, %2 rows%3: %4")
                    .arg(result)
                    .arg(imported)
                    .arg(linked ? QString() : QStringLiteral(", not every row linked to its one group"))
                    .arg(lastErrorText()));
            return -1;
        }
        return ms;
    };

    std::vector<double> core, direct, coreCpu, directCpu, computed, computedCpu, related, made;
    for (int run = 0; run < runs; ++run) {
        double cpu = 0;
        const double plainMs = importInto(templatePath, QStringLiteral("copy%1.ksdb").arg(run), &cpu);
        double cpuComputed = 0;
        const double computedMs = importInto(computedPath, QStringLiteral("computed%1.ksdb").arg(run), &cpuComputed);
        const double relatedMs = importInto(relatedPath, QStringLiteral("related%1.ksdb").arg(run), nullptr, true);
        const double madeMs = importInto(madePath, QStringLiteral("made%1.ksdb").arg(run), nullptr, true);
        if (plainMs < 0 || computedMs < 0 || relatedMs < 0 || madeMs < 0)
            return 1;
        core.push_back(plainMs);
        coreCpu.push_back(cpu);
        computed.push_back(computedMs);
        computedCpu.push_back(cpuComputed);
        related.push_back(relatedMs);
        made.push_back(madeMs);
        QElapsedTimer timer;

        const QString plainPath = QDir(folder).filePath(QStringLiteral("plain%1.ksdb").arg(run));
        QFile::copy(templatePath, plainPath);
        // The plain table keeps a search index of its text columns as a catalog does.
        const QStringList indexed = SqlDialect::forProvider(1)->searchIndexStatements(
            QStringLiteral("plain"),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
             QStringLiteral("h")},
            {}, true);
        // The table has no ID column of its own: its row identifier stands for it.
        const QString index = indexed.join(QStringLiteral(";"))
                                  .replace(QStringLiteral("new.ID"), QStringLiteral("new.rowid"))
                                  .replace(QStringLiteral("old.ID"), QStringLiteral("old.rowid"))
                                  .replace(QStringLiteral("SELECT ID,"), QStringLiteral("SELECT rowid,"));
        QProcess::execute(shell, {plainPath, QStringLiteral("CREATE TABLE plain (a TEXT, b TEXT, c TEXT, d TEXT, e TEXT, "
                                                            "f INTEGER, g REAL, h TEXT);")
                                                 + index});
        timer.start();
        const double childrenBefore = childrenCpuMs();
        const int shellResult = QProcess::execute(
            shell, {plainPath, QStringLiteral(".import --csv --skip 1 ") + source + QStringLiteral(" plain")});
        direct.push_back(msSince(timer));
        directCpu.push_back(childrenCpuMs() - childrenBefore);
        if (shellResult != 0) {
            say(QStringLiteral("The sqlite3 shell's import failed."));
            return 1;
        }
    }
    const double coreMs = median(core), directMs = median(direct);
    const double ratio = directMs > 0 ? coreMs / directMs : 0;
    say(QStringLiteral("%1 rows of 8 columns, %2 runs each in turn").arg(rows).arg(runs));
    say(QStringLiteral("import core   median %1 ms").arg(coreMs, 0, 'f', 1));
    say(QStringLiteral("sqlite3 shell median %1 ms").arg(directMs, 0, 'f', 1));
    const double coreCpuMs = median(coreCpu), directCpuMs = median(directCpu);
    say(QStringLiteral("CPU time: import core median %1 ms, sqlite3 shell median %2 ms, ratio %3")
            .arg(coreCpuMs, 0, 'f', 1)
            .arg(directCpuMs, 0, 'f', 1)
            .arg(directCpuMs > 0 ? coreCpuMs / directCpuMs : 0, 0, 'f', 2));
    say(QStringLiteral("ratio %1 (within 2.0: %2)").arg(ratio, 0, 'f', 2).arg(ratio <= 2.0 ? QStringLiteral("yes")
                                                                                          : QStringLiteral("no")));
    const double computedMs = median(computed);
    const double computedRatio = coreMs > 0 ? computedMs / coreMs : 0;
    say(QStringLiteral("with a computed text and number: import core median %1 ms, ratio %2 to the plain import "
                       "(within 3.0: %3)")
            .arg(computedMs, 0, 'f', 1)
            .arg(computedRatio, 0, 'f', 2)
            .arg(computedRatio <= 3.0 ? QStringLiteral("yes") : QStringLiteral("no")));
    const double computedCpuMs = median(computedCpu);
    say(QStringLiteral("CPU time: with the computed fields median %1 ms, ratio %2 to the plain import")
            .arg(computedCpuMs, 0, 'f', 1)
            .arg(coreCpuMs > 0 ? computedCpuMs / coreCpuMs : 0, 0, 'f', 2));
    // The relationship column: a lookup of the groups' names a page of rows at a time.
    const auto relationLine = [&](const QString &what, double ms) {
        const double r = coreMs > 0 ? ms / coreMs : 0;
        say(QStringLiteral("with a relationship column, %1: import core median %2 ms, ratio %3 to the plain import %4")
                .arg(what)
                .arg(ms, 0, 'f', 1)
                .arg(r, 0, 'f', 2)
                .arg(r <= 3.0 ? QStringLiteral("yes (3.0)") : QStringLiteral("NO (3.0)")));
    };
    relationLine(QStringLiteral("%1 groups there").arg(groupCount), median(related));
    relationLine(QStringLiteral("%1 groups made by the run").arg(std::min(rows, groupCount)), median(made));
    if (parser.isSet(QStringLiteral("row-by-row"))) {
        const double one = importInto(relatedPath, QStringLiteral("rowbyrow.ksdb"), nullptr, true, 1);
        if (one < 0)
            return 1;
        say(QStringLiteral("with a relationship column, every row looked up on its own (one run): %1 ms, ratio %2 to the "
                           "plain import")
                .arg(one, 0, 'f', 1)
                .arg(coreMs > 0 ? one / coreMs : 0, 0, 'f', 2));
    }
    return 0;
}
