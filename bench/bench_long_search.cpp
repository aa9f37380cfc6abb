// A long piece of text searched in long texts.
//
// Makes a catalog of 2,000 notes whose memos are 20,000 characters of words of a few letters
// (every hundredth note holding the piece, a run of 10,000 characters of another note's memo),
// then times the list's search for the piece in the memo (the counted first page of a "contains"
// search, as the search box makes it) against the engine's best hand-written statement for the
// same rows: the candidates the trigram index gives, then the lower case of the piece looked for
// in the lower case of each candidate's memo. Both give the same identifiers and count; the ratio
// of their best times is printed (target: within 2, as the quick search's).
//
// The server is measured too when QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and
// QV_PG_DATABASE name one.
//
//   bench_long_search [--runs N]
//
// The exit status is 0 whatever the figures; 1 when the database cannot be built.

#include "BenchSupport.h"
#include "CatalogBuilder.h"

#include "data/connection/dbConnection.h"
#include "data/query/PageSeek.h"
#include "data/query/SqlDialect.h"
#include "data/query/TrigramMatch.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace BenchSupport;

namespace {

const QString N = QStringLiteral("KT_Notes");
constexpr int noteCount = 2000;
constexpr int memoLength = 20000;
constexpr int pieceLength = 10000;

// Words of three to six of the letters a to e: every trigram of the piece is common.
QString memoText(QRandomGenerator &random)
{
    QString text;
    text.reserve(memoLength + 8);
    while (text.size() < memoLength) {
        const int letters = 3 + int(random.bounded(4));
        for (int i = 0; i < letters; ++i)
            text += QLatin1Char(char('a' + random.bounded(5)));
        text += QLatin1Char(' ');
    }
    text.truncate(memoLength);
    return text;
}

struct Found {
    QList<int> ids;
    qint64 count = -1;
    bool operator==(const Found &o) const { return ids == o.ids && count == o.count; }
};

Found foundBy(const QString &sql)
{
    const SqlResult rows = currentConnection().Execute(sql, false);
    Found found;
    if (!rows.ok) {
        say(QStringLiteral("  failed: ") + rows.errorText);
        return found;
    }
    const int id = int(rows.columnNames.indexOf(QStringLiteral("ID")));
    const int total = int(rows.columnNames.indexOf(QStringLiteral("ks_total")));
    for (int row = 0; row < rows.rowCount(); ++row)
        found.ids << rows.value(id < 0 ? 0 : id, row).toInt();
    found.count = rows.rowCount() > 0 && total >= 0 ? rows.value(total, 0).toLongLong() : 0;
    return found;
}

bool build(const QString &engine, const QString &root, QString *piece)
{
    const bool local = engine == QLatin1String("sqlite");
    if (!(local ? openLocal(root, QStringLiteral("notes.ksdb")) : openServer(QStringLiteral("qv_bench_long_search"))))
        return false;
    QString error;
    CatalogBuilder b(&error);
    if (!b.addCatalog(QStringLiteral("Note"), QStringLiteral("Notes"), N)
        || !b.addField(N, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
        || !b.addField(N, QStringLiteral("Memo"), QStringLiteral("KC_Memo"), 2) || !b.createPhysicalTables()
        || !b.reloadModel({N})) {
        say(QStringLiteral("The catalog could not be built: ") + error);
        return false;
    }
    QRandomGenerator random(92);
    const SqlDialect &d = *SqlDialect::forProvider(currentConnection().dbProvider);
    *piece = memoText(random).left(pieceLength);
    QStringList rows;
    for (int i = 1; i <= noteCount; ++i) {
        QString memo = memoText(random);
        if (i % 100 == 0)
            memo.replace(memoLength / 4, pieceLength, i % 200 == 0 ? piece->toUpper() : *piece);
        rows << QStringLiteral("INSERT INTO KT_Notes (KC_Name, KC_Memo, sysStatus, sysOwnerID) VALUES ('note %1', %2, 1, 7)")
                    .arg(i)
                    .arg(d.textLiteral(memo));
        if (rows.size() == 100 || i == noteCount) {
            if (!CatalogBuilder::run(rows, &error)) {
                say(QStringLiteral("The notes could not be written: ") + error);
                return false;
            }
            rows.clear();
        }
    }
    if (!local && !CatalogBuilder::run({QStringLiteral("VACUUM ANALYZE KT_Notes")}, &error))
        return false;
    return true;
}

void measure(const QString &engine, const QString &piece, int runs)
{
    dbTable *notes = nullptr;
    for (dbTable *table : allTablesByID()) {
        if (table && table->dbName == N)
            notes = table;
    }
    if (!notes)
        return;
    dbColumn *memo = notes->GetColumnObjectFromDBName(QStringLiteral("KC_Memo"));
    const bool local = engine == QLatin1String("sqlite");
    const SqlDialect &d = *SqlDialect::forProvider(currentConnection().dbProvider);

    sqlQuery search;
    search.setReadableWhereCondition(memo, 9, piece, 2);
    search.selFillColumnListByName(QStringLiteral("ID"), notes);
    search.setSortParameterByName(notes, QStringLiteral("ID"), 1);
    search.bCountWithPage = true;
    PageSeek seek;
    seek.take = 100;
    const QString listed = search.pageStatementText(notes, seek);
    const QString candidates = local ? QStringLiteral("KT_Notes.ID IN (SELECT rowid FROM KT_Notes_search WHERE "
                                                      "KT_Notes_search MATCH %1)")
                                           .arg(d.textLiteral(TrigramMatch::expression({piece}, false)))
                                     : QStringLiteral("KT_Notes.KC_Memo ILIKE %1").arg(d.textLiteral(QLatin1Char('%') + piece.left(64) + QLatin1Char('%')));
    const QString holds = local ? QStringLiteral("instr(lower(KT_Notes.KC_Memo), lower(%1)) > 0")
                                : QStringLiteral("strpos(lower(KT_Notes.KC_Memo), lower(%1)) > 0");
    const QString direct = QStringLiteral("SELECT KT_Notes.ID, COUNT(*) OVER () AS ks_total FROM KT_Notes WHERE %1 AND %2 "
                                          "ORDER BY KT_Notes.ID LIMIT 100")
                               .arg(candidates, holds.arg(d.textLiteral(piece)));
    const Found viaList = foundBy(listed);
    const Found viaDirect = foundBy(direct);
    const std::vector<BestTimes> best =
        bestOfInTurn(runs, {[&] { foundBy(listed); }, [&] { foundBy(direct); }});
    const double ratio = best[1].wallMs > 0 ? best[0].wallMs / best[1].wallMs : 0;
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(engine, -9)
            .arg(QStringLiteral("long piece in long texts"), -28)
            .arg(best[0].wallMs, 10, 'f', 2)
            .arg(best[1].wallMs, 10, 'f', 2)
            .arg(ratio, 7, 'f', 3)
            .arg((ratio <= 2 ? QStringLiteral("yes (2)") : QStringLiteral("NO (2)")), 10)
            .arg(viaList == viaDirect && viaList.count > 0
                     ? QStringLiteral("same ids and count (%1)").arg(viaList.count)
                     : QStringLiteral("DIFFERENT (%1 and %2)").arg(viaList.count).arg(viaDirect.count)));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the search of a long piece in long texts against the engine's best statement."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each (10)."), QStringLiteral("n")});
    parser.process(app);
    const int runs = positiveOption(parser, QStringLiteral("runs"), 10);
    if (runs == 0)
        return 1;
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid())
        return 1;
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    say(QStringLiteral("engine    what                                  list ms  statement ms   ratio     target"));
    QString piece;
    if (!build(QStringLiteral("sqlite"), root.path(), &piece))
        return 1;
    measure(QStringLiteral("sqlite"), piece, runs);
    // The server of the tests' values, as the other benchmarks name it.
    for (const char *name : {"HOST", "PORT", "USER", "PASSWORD"}) {
        const QByteArray value = qgetenv(QByteArray("QV_PG_") + name);
        if (!value.isEmpty())
            qputenv(QByteArray("PG") + name, value);
    }
    if (!serverGiven() || qEnvironmentVariableIsEmpty("QV_PG_HOST")) {
        say(QStringLiteral("postgres  skipped: QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE name no server"));
        return 0;
    }
    if (build(QStringLiteral("postgres"), root.path(), &piece))
        measure(QStringLiteral("postgres"), piece, runs);
    currentConnection().DisconnectDB();
    return 0;
}
