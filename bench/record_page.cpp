// Listing and turning the pages of a large catalog in the record grid.
//
// Builds the catalog of items (ItemsCatalog: a name with its index, a quantity, a date, an
// option list and a many-to-one relationship to 1,000 groups with its index) and makes a view
// of those fields sorted by the name. Then times, against the best hand-written statements of
// the engine's own interface for the same rows (prepared once, values bound, every cell read as
// text), checking that both give the same identifiers in the same order:
//   - the reload of page 1 (the count and the page; target within 1.3 on SQLite, 1.5 on
//     PostgreSQL), and of the far page against the count and the keyset page from its first
//     row (target within 2);
//   - the next page from page 1 and from the far page, and the previous page from the page
//     after the far one, each against the keyset statement from the row shown (target within
//     2x at the far page);
//   - a walk over pages not shown before (20 turns forward from a page of its own each run)
//     against the keyset statements of the same pages (target within 1.5);
//   - a jump through the page box from page 1 to a page beyond the far one, against the offset
//     statement from the nearer end of the list;
//   - the row counts run by a reload followed by 100 page turns (target 1);
//   - a header click on the quantity, which no index serves, against the count and the page of
//     a top-N sort of the catalog's identifiers (target within 1.3);
//   - the save of a record shown while a search and that header sort are active (the save
//     cycle, the window's reading of the record and the list's reload on the notice) against
//     the UPDATE and the counted page of the search in one statement, through the engine's
//     index for the text where it has one (target within 2);
//   - the related list of one group (about 1,000 of the items) in a sub-list, against the
//     indexed count and page of its records (target within 2x);
//   - the quick search of a word of three letters, the counted first page, against the count
//     and page read through the engine's trigram index (target within 2x), and the same search
//     after the index is dropped, as the program searched before it had one (target: the
//     indexed search at least 5 times faster).
// Medians of the runs and their ratio are printed.
//
// Memory: the listing runs again in a process of its own, on this catalog and on an empty one
// of the same fields; the peak resident sizes (VmHWM), their ratio (target: within 1.5) and the
// rows the grid holds are printed.
//
// The server is measured when QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and
// QV_PG_DATABASE name one (as for the tests): a database of its own is made there anew and
// filled with COPY.
//
//   record_page [--records N] [--runs N] [--page N]
//
// The exit status is 0 whatever the ratios; 1 when a database cannot be built.

#include "BenchSupport.h"
#include "CountTrace.h"
#include "ItemsCatalog.h"
#include "OneFieldForm.h"
#include "PostgresReader.h"
#include "SqliteReader.h"

#include "data/connection/PostgresEngine.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/query/SearchIndex.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/RecordSaveCycle.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "values/DateTimeText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace BenchSupport;
using namespace ItemsCatalog;

namespace {

const QString serverDatabase = QStringLiteral("qv_bench_record_page");

// ---- measuring ------------------------------------------------------------------------------------

void header()
{
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(QStringLiteral("engine"), -9)
            .arg(QStringLiteral("measure"), -28)
            .arg(QStringLiteral("grid ms"), 10)
            .arg(QStringLiteral("direct ms"), 10)
            .arg(QStringLiteral("ratio"), 7)
            .arg(QStringLiteral("within"), 10)
            .arg(QStringLiteral("check")));
}

// Prints a line of a figure: the grid's time and the direct one, their ratio against the target
// ("-" without one) and the check.
void sayRatio(const QString &engine, const QString &what, double grid, double direct, double target, const QString &check)
{
    const double ratio = direct > 0 ? grid / direct : 0;
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(engine, -9)
            .arg(what, -28)
            .arg(grid, 10, 'f', 2)
            .arg(direct, 10, 'f', 2)
            .arg(ratio, 7, 'f', 3)
            .arg(target > 0 ? (ratio <= target ? QStringLiteral("yes (%1)") : QStringLiteral("NO (%1)")).arg(target)
                            : QStringLiteral("-"),
                 10)
            .arg(check));
}

// Times the grid's piece of work and the direct one in turn, each run after its set-up (not
// timed), and prints a line with the medians, their ratio against the target and the check.
void timeAgainst(const QString &engine, const QString &what, int runs, double target, const std::function<void()> &setUp,
                 const std::function<void()> &viaGrid, const std::function<void()> &direct, const QString &check)
{
    std::vector<double> gridTimes, directTimes;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool gridTurn = (run + turn) % 2 == 0;
            if (gridTurn && setUp)
                setUp();
            QElapsedTimer timer;
            timer.start();
            (gridTurn ? viaGrid : direct)();
            (gridTurn ? gridTimes : directTimes).push_back(msSince(timer));
        }
    }
    sayRatio(engine, what, median(gridTimes), median(directTimes), target, check);
}

QString compare(const PageRead &viaGrid, const PageRead &viaDirect, bool withCount)
{
    const bool same = viaGrid.ids == viaDirect.ids && (!withCount || viaGrid.count == viaDirect.count)
                      && !viaGrid.ids.empty();
    if (same)
        return withCount ? QStringLiteral("same ids, order and count") : QStringLiteral("same ids and order");
    return QStringLiteral("DIFFERENT (%1 and %2 rows, counts %3 and %4)")
        .arg(viaGrid.ids.size())
        .arg(viaDirect.ids.size())
        .arg(viaGrid.count)
        .arg(viaDirect.count);
}

// The sub-list of a group's items, on a form that is never shown.
struct RelatedList {
    StatusForm form;
    ucDataGrid *grid = nullptr;

    bool open(dbTable *groupsCatalog, int group)
    {
        dbColumn *field = groupsCatalog->GetColumnObjectFromDBName(QStringLiteral("KC_Items"));
        if (!field)
            return false;
        form.resize(1200, 700);
        auto *table = new ucDataTable(&form);
        table->setGeometry(0, 0, 1200, 700);
        grid = table->ucGridObject();
        grid->targetColumn = field;
        grid->initializeItemView(2, 1);
        grid->xFilterObjectRowID = group;
        grid->ReloadDataGridContent();
        return true;
    }
    PageRead read() const { return readPage(grid, form); }
};

// Walks of 20 turns forward, each run from a page of its own, so that every page turned to is
// one the list has not shown before; against the keyset statements of the same pages.
void measureWalk(const QString &engine, GridPage &page, DirectReader &direct, int runs)
{
    constexpr int turns = 20;
    const qint64 total = page.read().count;
    const int pages = int((total + pageSize - 1) / pageSize);
    std::vector<double> gridTimes, directTimes;
    QString check = QStringLiteral("same ids and order");
    for (int run = 0; run < runs; ++run) {
        const int start = 2 + run * (turns + 1);
        if (start + turns > pages)
            break;
        page.goTo(start);
        const Rows shown = direct.offsetRows(start);
        if (shown.ids.empty())
            break;
        std::vector<int> viaGrid, viaDirect;
        QElapsedTimer timer;
        timer.start();
        for (int turn = 0; turn < turns; ++turn)
            page.turn(true);
        gridTimes.push_back(msSince(timer));
        viaGrid = page.read().ids;
        std::string key = shown.keys.back();
        int id = shown.ids.back();
        timer.restart();
        for (int turn = 0; turn < turns; ++turn) {
            const Rows next = direct.run(4, direct.select() + "WHERE " + direct.nameKey() + " >= " + direct.nameKeyValue()
                                                + " AND (" + direct.nameKey() + " > " + direct.nameKeyValue()
                                                + " OR T.ID > $2) ORDER BY " + direct.order(false) + " LIMIT 100",
                                         {key, std::to_string(id)});
            if (next.ids.empty())
                break;
            key = next.keys.back();
            id = next.ids.back();
            viaDirect = next.ids;
        }
        directTimes.push_back(msSince(timer));
        if (viaGrid != viaDirect)
            check = QStringLiteral("DIFFERENT on the walk from page %1").arg(start);
    }
    if (gridTimes.empty())
        return;
    sayRatio(engine, QStringLiteral("walk of %1 new pages").arg(turns), median(gridTimes), median(directTimes), 1.5, check);
}

void measure(const QString &engine, dbTable *catalog, DirectReader &direct, int farPage, int runs, double reloadTarget)
{
    GridPage page;
    if (!page.open(catalog)) {
        say(QStringLiteral("%1: the view of the items is not loaded").arg(engine));
        return;
    }
    // Reloads: page 1 against the count and the page; the far page against the count and the
    // keyset page from its first row, which the grid holds.
    {
        page.goTo(1);
        const QString check = compare(page.read(), direct.offsetPage(1), true);
        timeAgainst(engine, QStringLiteral("reload page 1"), runs, reloadTarget, nullptr,
                    [&] { page.grid->ReloadDataGridContent(); }, [&] { direct.offsetPage(1); }, check);
    }
    if (farPage > 1) {
        page.goTo(farPage);
        const Rows shown = direct.offsetRows(farPage);
        if (!shown.ids.empty()) {
            page.grid->ReloadDataGridContent();
            const QString check = compare(page.read(), direct.fromRow(shown.keys.front(), shown.ids.front()), true);
            timeAgainst(engine, QStringLiteral("reload page %1").arg(farPage), runs, 2.0, nullptr,
                        [&] { page.grid->ReloadDataGridContent(); },
                        [&] { direct.fromRow(shown.keys.front(), shown.ids.front()); }, check);
        }
    }
    // Turns from a page shown: the keyset seek from its last (first) row.
    struct Turn {
        int from;
        bool next;
    };
    for (const Turn t : {Turn{1, true}, Turn{farPage, true}, Turn{farPage + 1, false}}) {
        const Rows shown = direct.offsetRows(t.from);
        if (shown.ids.empty())
            continue;
        const size_t edge = t.next ? shown.ids.size() - 1 : 0;
        page.goTo(t.from);
        page.turn(t.next);
        const PageRead viaGrid = page.read();
        const QString check = compare(viaGrid, direct.beside(shown.keys[edge], shown.ids[edge], t.next), false);
        timeAgainst(engine, QStringLiteral("%1 from page %2").arg(t.next ? QStringLiteral("next") : QStringLiteral("previous")).arg(t.from),
                    runs, t.from == 1 ? 0 : 2.0, [&] { page.turn(!t.next); }, [&] { page.turn(t.next); },
                    [&] { direct.beside(shown.keys[edge], shown.ids[edge], t.next); }, check);
    }
    measureWalk(engine, page, direct, runs);
    // A far jump through the page box: the offset from the nearer end.
    const qint64 total = page.read().count;
    const int pages = int((total + pageSize - 1) / pageSize);
    const int jump = std::min(pages, farPage + farPage / 2);
    if (jump > 1) {
        const qint64 fromStart = qint64(jump - 1) * pageSize;
        const qint64 fromEnd = std::max<qint64>(0, total - fromStart - pageSize);
        page.goTo(1);
        page.goTo(jump);
        const PageRead viaGrid = page.read();
        const PageRead expected = fromEnd < fromStart ? direct.fromEnd(fromEnd) : direct.offsetPage(jump);
        timeAgainst(engine, QStringLiteral("page box 1 to %1").arg(jump), runs, 0, [&] { page.goTo(1); },
                    [&] { page.goTo(jump); },
                    [&] { fromEnd < fromStart ? direct.fromEnd(fromEnd) : direct.offsetPage(jump); },
                    compare(viaGrid, expected, false));
    }
    // The counts of one query over 100 page turns.
    {
        page.goTo(1);
        CountTrace trace;
        page.grid->ReloadDataGridContent();
        for (int turn = 0; turn < 100; ++turn)
            page.turn(turn % 10 != 9);
        say(QStringLiteral("%1 %2 %3 (target 1)").arg(engine, -9).arg(QStringLiteral("counts: reload + 100 turns"), -28).arg(trace.counts()));
    }
    // A header click on the quantity, which no index serves: each click reverses the order.
    {
        page.goTo(1);
        page.form.show();
        bool descending = false;
        page.sortBy(QStringLiteral("KC_Qty"));
        const QString check = compare(page.read(), direct.byQuantity(descending), true);
        bool directDescending = descending;
        timeAgainst(engine, QStringLiteral("sort by quantity (no index)"), runs, 1.3, nullptr,
                    [&] {
                        page.sortBy(QStringLiteral("KC_Qty"));
                        descending = !descending;
                    },
                    [&] {
                        directDescending = !directDescending;
                        direct.byQuantity(directDescending);
                    },
                    check);
        // The quantity ascending again.
        if (descending)
            page.sortBy(QStringLiteral("KC_Qty"));
    }
    // The save of a record shown while a search and the header sort are active: the save cycle
    // (its check of the stored row and the UPDATE), the window's reading of the record saved
    // and the list's reload on the notice of the save.
    {
        const std::string searched = "ab";
        page.search(QString::fromStdString(searched));
        const PageRead found = page.read();
        OneFieldForm form;
        form.table = catalog;
        form.field = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Day"));
        form.rowID = found.ids.empty() ? 0 : found.ids.front();
        RecordSaveCycle cycle(form);
        int day = 20200101;
        const auto save = [&] {
            int status = 0;
            const RecordSaveCycle::StoredRow reading = RecordSaveCycle::readStoredValues(catalog, form.rowID, false, &status);
            form.value = QString::number(++day);
            cycle.setRetrieved(GetNowDBDateTime(22).toLongLong(), reading);
            cycle.SaveRecord();
            RecordSaveCycle::readStoredValues(catalog, form.rowID, false, &status);
            page.table->RefreshOnContentChange(catalog);
        };
        if (form.rowID > 0 && found.count > pageSize) {
            save();
            const PageRead viaGrid = page.read();
            const QString check = compare(viaGrid, direct.searchedByQuantity(searched, false), true);
            timeAgainst(engine, QStringLiteral("save, search and sort on"), runs, 2.0, nullptr, save,
                        [&] {
                            direct.setDay(form.rowID, ++day);
                            direct.searchedByQuantity(searched, false);
                        },
                        check);
        } else {
            say(QStringLiteral("%1 save, search and sort on: the search found no more than a page").arg(engine, -9));
        }
        page.search(QString());
    }
    // The related list of one group.
    {
        dbTable *groupsCatalog = nullptr;
        for (dbTable *t : allTablesByID()) {
            if (t->dbName == groups)
                groupsCatalog = t;
        }
        RelatedList list;
        const int group = 17;
        if (groupsCatalog && list.open(groupsCatalog, group)) {
            const PageRead viaGrid = list.read();
            timeAgainst(engine, QStringLiteral("related list (%1 records)").arg(viaGrid.count), runs, 2.0, nullptr,
                        [&] { list.grid->ReloadDataGridContent(); }, [&] { direct.related(group); },
                        compare(viaGrid, direct.related(group), true));
        }
    }
    // The quick search of a word of three letters (any field, contains), the counted first page
    // through the search index, against the indexed count and page; then the same search with
    // the index dropped, reading every record as before the index was made.
    {
        // A list opened anew, in the view's order: the one above keeps its header sort.
        GridPage listed;
        listed.open(catalog);
        const std::string word = "qvx";
        const QString text = QString::fromStdString(word);
        listed.goTo(1);
        listed.search(text);
        const PageRead viaGrid = listed.read();
        double indexedMs = 0;
        {
            std::vector<double> times;
            timeAgainst(engine, QStringLiteral("quick search (%1 records)").arg(viaGrid.count), runs, 2.0, nullptr,
                        [&] {
                            QElapsedTimer timer;
                            timer.start();
                            listed.search(text);
                            times.push_back(msSince(timer));
                        },
                        [&] { direct.searched(word); }, compare(viaGrid, direct.searched(word), true));
            indexedMs = median(times);
        }
        dbConnection &conn = currentConnection();
        const QStringList drops = conn.dbProvider == 1
                                      ? QStringList{QStringLiteral("DROP TRIGGER KT_Items_search_ai"),
                                                    QStringLiteral("DROP TRIGGER KT_Items_search_ad"),
                                                    QStringLiteral("DROP TRIGGER KT_Items_search_au"),
                                                    QStringLiteral("DROP TABLE KT_Items_search")}
                                      : QStringList{QStringLiteral("DROP INDEX IX_KT_Items_KC_Name_trgm")};
        for (const QString &drop : drops)
            conn.Execute(drop, false);
        SearchIndex::forget(conn);
        listed.search(text);
        const PageRead scanned = listed.read();
        std::vector<double> times;
        for (int run = 0; run < std::max(3, runs / 4); ++run) {
            QElapsedTimer timer;
            timer.start();
            listed.search(text);
            times.push_back(msSince(timer));
        }
        const double scanMs = median(times);
        const double speedUp = indexedMs > 0 ? scanMs / indexedMs : 0;
        say(QStringLiteral("%1 %2 %3 ms without the index, %4 times the indexed search %5 (%6)")
                .arg(engine, -9)
                .arg(QStringLiteral("quick search, no index"), -28)
                .arg(scanMs, 0, 'f', 2)
                .arg(speedUp, 0, 'f', 1)
                .arg(speedUp >= 5 ? QStringLiteral("yes (5)") : QStringLiteral("NO (5)"))
                .arg(scanned.ids == viaGrid.ids && scanned.count == viaGrid.count ? QStringLiteral("same ids, order and count")
                                                                                  : QStringLiteral("DIFFERENT")));
    }
}

qint64 peakResidentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The listing in a process of its own: prints the peak resident size and the rows held.
int memoryListing(const QString &dataRoot, const QString &name, int page)
{
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = name;
    if (conn.ConnectDB(false) != 1)
        return 1;
    dbTable *catalog = loadModel();
    GridPage listing;
    if (!catalog || !listing.open(catalog))
        return 1;
    listing.goTo(page);
    say(QStringLiteral("memory %1 %2").arg(peakResidentKB()).arg(listing.grid->refGridControl->Rows() - 1));
    return 0;
}

std::pair<qint64, int> listInProcess(const QString &dataRoot, const QString &name, int page)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory"), dataRoot, name, QString::number(page)});
    child.waitForFinished(600000);
    const QStringList words = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (words.size() != 3 || words.first() != QLatin1String("memory"))
        return {-1, -1};
    return {words.at(1).toLongLong(), words.at(2).toInt()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--memory")) {
        prepareListProcess();
        return memoryListing(args.at(2), args.at(3), args.at(4).toInt());
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the record grid's reloads and page turns of a large catalog against hand-written statements, "
        "counts its row counts, and measures the memory of the listing."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (1000000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each read (20)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("The far page (5000, or the page before the last)."),
                      QStringLiteral("n")});
    parser.process(app);
    const int records = positiveOption(parser, QStringLiteral("records"), 1000000);
    const int runs = positiveOption(parser, QStringLiteral("runs"), 20);
    const int wantedPage = positiveOption(parser, QStringLiteral("page"), 5000);
    if (records == 0 || runs == 0 || wantedPage == 0)
        return 1;
    const int farPage = std::max(1, std::min(wantedPage, (records + pageSize - 1) / pageSize - 1));

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid()) {
        say(QStringLiteral("No private temporary folder: ") + root.errorString());
        return 1;
    }
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    prepareListProcess();
    const QString dataRoot = root.path() + QStringLiteral("/data/");

    QElapsedTimer build;
    build.start();
    QString error;
    if (!buildLocal(root.path(), QStringLiteral("empty.ksdb"), 0, &error)
        || !buildLocal(root.path(), QStringLiteral("items.ksdb"), records, &error)) {
        say(QStringLiteral("The local database could not be built: ") + error);
        return 1;
    }
    say(QStringLiteral("Built %1 local records in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    say(QString());
    header();
    {
        dbTable *catalog = loadModel();
        SqliteReader direct(currentConnection().getLocalDBfullPath());
        if (catalog)
            measure(QStringLiteral("sqlite"), catalog, direct, farPage, runs, 1.3);
    }
    currentConnection().DisconnectDB();

    const auto full = listInProcess(dataRoot, QStringLiteral("items.ksdb"), farPage);
    const auto empty = listInProcess(dataRoot, QStringLiteral("empty.ksdb"), farPage);
    const double memoryRatio = empty.first > 0 ? double(full.first) / double(empty.first) : 0;
    say(QStringLiteral("memory    peak %1 kB with %2 records, %3 kB empty; ratio %4 (within 1.5: %5); the grid holds %6 rows")
            .arg(full.first)
            .arg(records)
            .arg(empty.first)
            .arg(memoryRatio, 0, 'f', 3)
            .arg(memoryRatio > 0 && memoryRatio <= 1.5 ? QStringLiteral("yes") : QStringLiteral("no"))
            .arg(full.second));

    const ServerParams server = serverParams();
    if (!server.given()) {
        say(QStringLiteral("postgres  skipped: QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE name no server"));
        return 0;
    }
    build.restart();
    if (!buildServer(server, serverDatabase, records, &error)) {
        say(QStringLiteral("postgres  the server database could not be built: ") + error);
        return 0;
    }
    say(QStringLiteral("Built %1 server records in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    {
        dbTable *catalog = loadModel();
        PostgresReader direct(server, serverDatabase);
        if (catalog)
            measure(QStringLiteral("postgres"), catalog, direct, farPage, runs, 1.5);
    }
    currentConnection().DisconnectDB();
    return 0;
}
