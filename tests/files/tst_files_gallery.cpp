// The file gallery's page query: which files it finds, the two search modes, the sort orders
// with their tie-breaks, and the page math with its clamping, on both engines.

#include "CatalogBuilder.h"
#include "FilesFixture.h"
#include "TestMain.h"
#include "TestPg.h"

#include "data/model/dbDataSet.h"
#include "files/FileGalleryQuery.h"

#include <QTemporaryDir>

namespace {

// One KS_sysFiles row for the gallery tests. The constructor is implicit, so {name, size} in a
// list is enough: it gives a shared file with status 3, which the gallery finds. All rows share
// one modifiedOn unless a test changes it, so sorting by date falls through to the tie-break.
struct Row {
    Row(const QString &name, int size, bool shared = true, int status = 3, const QString &machine = QStringLiteral("PC-1"),
        const QString &location = QStringLiteral("/home/ann/docs"), const QString &description = QString())
        : name(name), size(size), shared(shared), status(status), machine(machine), location(location),
          description(description)
    {
    }
    QString name;
    int size;
    bool shared;
    int status;
    QString machine;
    QString location;
    QString description;
    QString modifiedOn = QStringLiteral("20240101000000");
};

// Builds one INSERT per row and runs them in list order, so the identifiers that tests derive from
// MIN(ID) depend on the order of the list.
bool insertRows(const QList<Row> &rows)
{
    QStringList statements;
    // The three strings go into one arg() call, which fills %1 to %3 in a single pass. The later
    // calls scan the text again, names included; "50%_off.png" survives because "%" followed by
    // "_" is no place marker, while a name with "%" and a digit would be altered.
    for (const Row &r : rows)
        statements << QStringLiteral("INSERT INTO KS_sysFiles (fOrigMachineID, fOrigLocation, fOrigFileName, fOrigFileSize, "
                                     "fStoreMode, fUploadStatus, fIsShared, fDescription, sysModifiedOn) VALUES "
                                     "('%1', '%2', '%3', %4, 1, %5, %6, '%7', '%8')")
                          .arg(r.machine, r.location, r.name)
                          .arg(r.size)
                          .arg(r.status)
                          .arg(r.shared ? 1 : 0)
                          .arg(r.description, r.modifiedOn);
    QString error;
    const bool ok = CatalogBuilder::run(statements, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

// The names of the page, in order, joined by ",".
QString names(const FileGalleryPage &page)
{
    QStringList list;
    // A failed query gives "<failed>", so it can't be mistaken for a page without files, which
    // gives an empty string.
    if (!page.rows)
        return QStringLiteral("<failed>");
    // The loop counts from 0 but the data set numbers its rows from 1, hence r + 1.
    for (int r = 0; r < page.rows->recordCount; ++r)
        list << page.rows->columnValueByName(QStringLiteral("fOrigFileName"), r + 1);
    return list.join(QLatin1Char(','));
}

// The identifiers of the page, in order. Here a failed query and an empty page both give an empty
// list, so callers compare with a list that has entries.
QList<int> ids(const FileGalleryPage &page)
{
    QList<int> list;
    for (int r = 0; page.rows && r < page.rows->recordCount; ++r)
        list << page.rows->currentRowID(r + 1);
    return list;
}

// Runs one gallery request and hands back the whole result page. The default of 100 per page keeps
// the small data sets on a single page, so only the paging checks pass the last two arguments.
FileGalleryPage query(const QString &search, bool allFields, int sort, bool ascending, int page = 1, int per = 100)
{
    FileGalleryRequest request;
    request.searchText = search;
    request.searchAllFields = allFields;
    request.sortCriterion = sort;
    request.sortAscending = ascending;
    request.curPage = page;
    request.tilesPerPage = per;
    FileGalleryPage result;
    FileGalleryQuery::BuildGalleryQuery(request, result);
    return result;
}

} // namespace

class tst_files_gallery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    bool openEngine(const QString &engine)
    {
        // Each engine gets its own data folder, so a run on one engine can't meet files left by
        // the other. The db folder is made before the catalog is opened.
        const QString dataRoot = m_root.path() + QStringLiteral("/data-") + engine + QStringLiteral("/");
        QDir().mkpath(dataRoot + QStringLiteral("db"));
        return FilesFixture::open(engine, dataRoot);
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    // ---- the page math -------------------------------------------------------------------------

    void pageMath_data()
    {
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("askedPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("take");
        QTest::addColumn<QString>("status");
        // An empty gallery still has one page, page 1, and its range reads 1-0 because the end is
        // skip + take = 0.
        QTest::newRow("no file") << 0 << 5 << 1 << 1 << 1 << 0 << 0 << "0 files found. Displaying 1-0";
        QTest::newRow("one page exactly") << 5 << 5 << 1 << 1 << 1 << 0 << 5 << "5 files found. Displaying 1-5";
        QTest::newRow("one more, second page") << 6 << 5 << 2 << 2 << 2 << 5 << 1 << "6 files found. Displaying 6-6";
        QTest::newRow("one more, first page") << 6 << 5 << 1 << 2 << 1 << 0 << 5 << "6 files found. Displaying 1-5";
        // 12 files at 5 a page make 3 pages, so page 9 becomes page 3: skip (3 - 1) * 5 = 10, take
        // the remaining 2, shown as 11-12.
        QTest::newRow("beyond the last") << 12 << 5 << 9 << 3 << 3 << 10 << 2 << "12 files found. Displaying 11-12";
    }
    void pageMath()
    {
        QFETCH(int, fileCount);
        QFETCH(int, perPage);
        QFETCH(int, askedPage);
        QFETCH(int, pages);
        QFETCH(int, shownPage);
        QFETCH(int, skip);
        QFETCH(int, take);
        QFETCH(QString, status);
        FileGalleryPage page;
        page.fileCount = fileCount;
        page.pageCount = FileGalleryQuery::PageCount(fileCount, perPage);
        page.curPage = askedPage;
        // PageWindow takes curPage by reference and corrects it along with skip and take. The
        // comparisons and both texts must therefore come after this call.
        FileGalleryQuery::PageWindow(fileCount, perPage, page.curPage, page.skip, page.take);
        QCOMPARE(page.pageCount, pages);
        QCOMPARE(page.curPage, shownPage);
        QCOMPARE(page.skip, skip);
        QCOMPARE(page.take, take);
        QCOMPARE(page.statusText(perPage), status);
        QCOMPARE(page.pageInfo(), QStringLiteral("Page %1 of %2").arg(shownPage).arg(pages));
    }

    // ---- the query -----------------------------------------------------------------------------

    void findsSharedCompletedFiles_data() { TestPg::addEngineRows(); }
    // Only shared files whose upload completed; search in both modes; "%" and "_" match
    // themselves; tie-breaks in both directions; a page beyond the last comes back to it.
    void findsSharedCompletedFiles()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openEngine(engine));
        // Seven rows, of which "private.pdf" is not shared and "queued.pdf" has status 1, so five
        // can be found. The two "same.txt" rows come last, at first + 5 and first + 6, and differ
        // only in machine, location and description.
        QVERIFY(insertRows({
            {QStringLiteral("report.pdf"), 300},
            {QStringLiteral("private.pdf"), 10, false},
            {QStringLiteral("queued.pdf"), 10, true, 1},
            {QStringLiteral("50%_off.png"), 20},
            {QStringLiteral("50xxoff.png"), 20},
            {QStringLiteral("same.txt"), 20, true, 3, QStringLiteral("PC-77")},
            {QStringLiteral("same.txt"), 20, true, 3, QStringLiteral("PC-7"), QStringLiteral("/srv/share"), QStringLiteral("the quarterly Report")},
        }));
        // The identifiers are counted from the lowest one, which works only if the table was empty
        // before the insert and the engine numbers the rows without gaps.
        const int first = FilesFixture::value(QStringLiteral("SELECT MIN(ID) FROM KS_sysFiles")).toInt();

        QCOMPARE(query(QString(), false, 1, true).fileCount, 5);
        QCOMPARE(names(query(QString(), false, 1, true)), QStringLiteral("50%_off.png,50xxoff.png,report.pdf,same.txt,same.txt"));
        // Equal names and sizes: the higher identifier first in both directions.
        QCOMPARE(ids(query(QStringLiteral("same"), false, 1, true)), (QList<int>{first + 6, first + 5}));
        QCOMPARE(ids(query(QStringLiteral("same"), false, 1, false)), (QList<int>{first + 6, first + 5}));
        // Sort 2 goes by size. Both files have 20, so the order again comes from the identifier
        // alone.
        QCOMPARE(ids(query(QStringLiteral("same"), false, 2, true)), (QList<int>{first + 6, first + 5}));
        // Equal dates: the identifier in the chosen direction.
        QCOMPARE(ids(query(QStringLiteral("same"), false, 3, true)), (QList<int>{first + 5, first + 6}));
        QCOMPARE(ids(query(QStringLiteral("same"), false, 3, false)), (QList<int>{first + 6, first + 5}));

        // Blanks around the text are dropped. As a LIKE pattern "50%_off" would also match
        // "50xxoff.png", so a single hit shows that both signs are taken literally.
        QCOMPARE(names(query(QStringLiteral("  50%_off "), false, 1, true)), QStringLiteral("50%_off.png"));
        // Case is ignored. The second "same.txt" has "Report" in its description, but this mode
        // looks at the name only.
        QCOMPARE(names(query(QStringLiteral("REPORT"), false, 1, true)), QStringLiteral("report.pdf"));
        // Every file information: the description contains it too.
        QCOMPARE(query(QStringLiteral("report"), true, 1, true).fileCount, 2);
        // The machine identifier only when equal.
        QCOMPARE(ids(query(QStringLiteral("PC-7"), true, 1, true)), QList<int>{first + 6});
        // In name mode the machine is not searched at all. In the other mode "PC-77" is not found
        // although it contains "PC-7".
        QCOMPARE(query(QStringLiteral("PC-7"), false, 1, true).fileCount, 0);
        // Unlike the machine, the location matches on a part of it.
        QCOMPARE(query(QStringLiteral("/srv"), true, 1, true).fileCount, 1);
        // Blanks alone count as no search text, so the result is the full five.
        QCOMPARE(query(QStringLiteral("   "), false, 1, true).fileCount, 5);

        // Two to a page: page 9 shows the third, with its one file.
        const FileGalleryPage beyond = query(QString(), false, 1, true, 9, 2);
        // Five files by two make three pages; the last skips 4 and takes 1, which is the second
        // "same.txt" in name order.
        QCOMPARE(beyond.curPage, 3);
        QCOMPARE(beyond.pageCount, 3);
        QCOMPARE(names(beyond), QStringLiteral("same.txt"));
        QCOMPARE(beyond.statusText(2), QStringLiteral("5 files found. Displaying 5-5"));
    }

    void largeGalleryReadsOnePage_data() { TestPg::addEngineRows(); }
    void largeGalleryReadsOnePage()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openEngine(engine));
        // The recursive query makes 5000 rows inside the engine, with sizes 1 to 5000 and
        // otherwise equal values, so the size tells which row landed where.
        QVERIFY(CatalogBuilder::run(
            {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                            "INSERT INTO KS_sysFiles (fOrigMachineID, fOrigLocation, fOrigFileName, fOrigFileSize, "
                            "fStoreMode, fUploadStatus, fIsShared, fDescription, sysModifiedOn) "
                            "SELECT 'PC-1', '/data', 'file', i, 1, 3, 1, '', 20240101000000 FROM n")},
            nullptr));
        // Largest first, page 3 of 25 skips 50 rows (5000 down to 4951), so the page must start at
        // 4950.
        const FileGalleryPage page = query(QString(), false, 2, false, 3, 25);
        QCOMPARE(page.fileCount, 5000);
        QCOMPARE(page.pageCount, 200);
        // Stops the test when the query failed, before rows is dereferenced below.
        QVERIFY(page.rows);
        QCOMPARE(page.rows->recordCount, 25);
        QCOMPARE(page.rows->columnValueByName(QStringLiteral("fOrigFileSize"), 1), QStringLiteral("4950"));
    }
};

// The class with Q_OBJECT is declared in this source file, so moc's output has to be included
// after it.
QV_TEST_MAIN(tst_files_gallery)
#include "tst_files_gallery.moc"
