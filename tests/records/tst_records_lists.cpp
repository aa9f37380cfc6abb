#include "ContactsFixture.h"
#include "ListTestSession.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "SqliteStatementLog.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "common/OneTimeTip.h"
#include "common/ProgressTaskRunner.h"
#include "data/connection/TextCollation.h"
#include "data/query/IndexFiller.h"
#include "data/query/IndexUpkeep.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/RecalcProgressTask.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A grid that keeps the statement of a hand-over instead of passing it on.
class CapturingGrid : public ucDataGrid
{
public:
    using ucDataGrid::ucDataGrid;

    int handOvers = 0;
    int task = 0, scope = 0;
    qint64 skip = -1;
    int take = -1;
    QString select, count;

protected:
    void HandOverRecordSet(int t, int s, sqlQuery &statement, qint64 sk, int tk) override
    {
        ++handOvers;
        task = t;
        scope = s;
        skip = sk;
        take = tk;
        select = statement.selectStatementText(targetTable, int(sk), tk);
        count = statement.rowCountStatementText(targetTable);
    }
};

// A panel whose search is applied, with the conditions given.
class SearchingTable : public ucDataTable
{
public:
    using ucDataTable::ucDataTable;

    bool searchFilterIsActive() const override { return active; }
    QList<std::shared_ptr<dataStore>> GetSearchQueryData(QString &error) const override
    {
        error.clear();
        return conditions;
    }
    QString GetSelectedFilterDescription() const override { return description; }

    void addCondition(dbColumn *column, int compType, const QVariant &value)
    {
        auto condition = std::make_shared<dataStore>();
        condition->condColumn = column;
        condition->condCompType = compType;
        condition->condCompValue = value;
        conditions << condition;
    }

    bool active = true;
    QList<std::shared_ptr<dataStore>> conditions;
    QString description;
};

const QString C = QStringLiteral("KT_Contacts");

QString field(const char *column)
{
    return C + QLatin1Char('.') + QLatin1String(column);
}

} // namespace

// The record grid over a database: the statement of a list, paging, the fill of a page, the
// pager, failures, and the rebinding after a reload, on both engines.
class RecordsListsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // A host form with a panel holding a grid of the given kind, shown offscreen.
    template <class Grid = ucDataGrid, class Table = ucDataTable>
    struct Hosted {
        RecordListHost form;
        Table *table = nullptr;
        Grid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Hosted(QSize size = QSize(900, 420))
        {
            form.resize(size);
            table = new Table(&form);
            table->setGeometry(0, 0, size.width(), size.height());
            if constexpr (std::is_same_v<Grid, ucDataGrid>) {
                grid = table->ucGridObject();
            } else {
                table->ucGridObject()->hide();
                grid = new Grid(table);
                grid->setGeometry(0, 0, size.width(), size.height());
            }
            g = grid->refGridControl;
            form.show();
        }

        // The record identifiers of the rows shown.
        QList<int> ids() const
        {
            QList<int> list;
            for (int r = 1; r < g->Rows(); ++r)
                list << std::abs(g->RowData(r).toInt());
            return list;
        }
    };

    template <class T>
    static T *child(QWidget *parent, const char *name)
    {
        return parent->findChild<T *>(QLatin1String(name));
    }

    static bool exec(const QString &sql)
    {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
        return result.ok;
    }

    static QString one(const QString &sql)
    {
        const SqlResult result = currentConnection().Execute(sql);
        return result.ok && result.rowCount() > 0 ? result.value(0, 0).toString() : QStringLiteral("<none>");
    }

    static QStringList pagesOf(QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }


#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot));                                                \
    } while (false)

    // A catalog list page of the contacts in their default view, as the view box chose it.
    template <class H>
    static void showContacts(H &h, ContactsFixture &f)
    {
        h.grid->targetTable = f.catalog(C);
        h.grid->initializeItemView(2, 7, f.contactsView());
        h.grid->ReloadDataGridContent();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    // ---- paging ----------------------------------------------------------------------------

    void pageShownForTheTotal_data()
    {
        TestPg::addEngineRows();
    }

    // The page asked for is pulled back to the last page when the list got shorter; the status
    // text counts the list and the rows shown.
    void pageShownForTheTotal()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        Hosted<> h;
        auto *box = child<QComboBox>(h.grid, "cmbPages");
        auto *first = child<QPushButton>(h.grid, "cmdFirstPage");
        auto *previous = child<QPushButton>(h.grid, "cmdPrevPage");
        auto *next = child<QPushButton>(h.grid, "cmdNextPage");
        auto *last = child<QPushButton>(h.grid, "cmdLastPage");
        showContacts(h, f);
        QCOMPARE(h.g->Rows() - 1, 100);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 100 records shown."));
        QCOMPARE(pagesOf(box), QStringList({"1", "2", "3"}));
        QVERIFY(!first->isEnabled() && !previous->isEnabled() && next->isEnabled() && last->isEnabled());
        last->click();
        QCOMPARE(h.grid->pageShown(), 3);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 50 records shown."));
        QVERIFY(first->isEnabled() && previous->isEnabled() && !next->isEnabled() && !last->isEnabled());
        QCOMPARE(box->currentText(), QStringLiteral("3"));

        // 200 records, page 3 asked: page 2 of 100.
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 200")));
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 2);
        QCOMPARE(h.g->Rows() - 1, 100);
        QVERIFY(!next->isEnabled() && !last->isEnabled());

        // 500 records on page 5, then 250: page 3 of 50.
        QVERIFY(exec(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, sysStatus, sysOwnerID) "
                                    "SELECT KC_Name, KC_City, 1, sysOwnerID FROM KT_Contacts")));
        QVERIFY(exec(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, sysStatus, sysOwnerID) "
                                    "SELECT KC_Name, KC_City, 1, sysOwnerID FROM KT_Contacts WHERE ID <= 100")));
        h.grid->ReloadDataGridContent();
        QCOMPARE(pagesOf(box).size(), 5);
        last->click();
        QCOMPARE(h.grid->pageShown(), 5);
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID NOT IN "
                                    "(SELECT ID FROM KT_Contacts ORDER BY ID LIMIT 250)")));
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")), QStringLiteral("250"));
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 3);
        QCOMPARE(h.g->Rows() - 1, 50);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 50 records shown."));

        // 101 records: two pages; 100: one page and the pager disabled; none: "No records found."
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 101")));
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")), QStringLiteral("101"));
        h.grid->ReloadDataGridContent();
        QCOMPARE(pagesOf(box), QStringList({"1", "2"}));
        QCOMPARE(h.grid->pageShown(), 2);
        QCOMPARE(h.g->Rows() - 1, 1);
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 100")));
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 1);
        QCOMPARE(h.g->Rows() - 1, 100);
        QVERIFY(pagesOf(box).isEmpty());
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(next), static_cast<QWidget *>(box)})
            QVERIFY(!w->isEnabled());
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts")));
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 1);
        QCOMPARE(h.g->Rows(), 1);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("No records found."));
    }

    void pagesGiveTheWholeOrder_data()
    {
        TestPg::addEngineRows();
    }

    // The pages together are the list in the engine's order, each record once.
    void pagesGiveTheWholeOrder()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        Hosted<> h;
        showContacts(h, f);
        QList<int> paged = h.ids();
        auto *next = child<QPushButton>(h.grid, "cmdNextPage");
        while (next->isEnabled()) {
            next->click();
            paged += h.ids();
        }
        QCOMPARE(paged.size(), ContactsFixture::contactCount);
        QCOMPARE(QSet<int>(paged.cbegin(), paged.cend()).size(), ContactsFixture::contactCount);

        sqlQuery all;
        all.selFillColumnList(f.field(field("KC_Name")));
        all.setSortParameter(f.field(field("KC_Name")), 1);
        all.setSortParameterByName(f.catalog(C), QStringLiteral("ID"), 1);
        QCOMPARE(all.sqlSelect(f.catalog(C), 0, 0), 1);
        std::unique_ptr<dbDataSet> rows = all.getFullDataSet(0, -1);
        QList<int> expected;
        for (int r = 1; r <= rows->recordCount; ++r)
            expected << rows->currentRowID(r);
        QCOMPARE(paged, expected);
        // Equal names keep the order of their identifiers.
        QVERIFY(paged.indexOf(24) < paged.indexOf(25));

        // Backwards from the last page, page by page, the same list.
        auto *previous = child<QPushButton>(h.grid, "cmdPrevPage");
        child<QPushButton>(h.grid, "cmdLastPage")->click();
        QList<int> back = h.ids();
        while (previous->isEnabled()) {
            previous->click();
            back = h.ids() + back;
        }
        QCOMPARE(h.grid->pageShown(), 1);
        QCOMPARE(back, expected);
    }

    void turnWritesOverTheRowsShown_data()
    {
        TestPg::addEngineRows();
    }

    // A turn writes the next page over the rows of the one shown: it shows from its first row,
    // that row current and alone selected, and a field the user may read only in his own records
    // is empty in the others' rows of every page, whatever the rows held before.
    void turnWritesOverTheRowsShown()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        dbColumn *city = f.field(field("KC_City"));
        city->authOwner = 2;
        city->authAnyUser = 0;
        Hosted<> h;
        showContacts(h, f);
        int cityColumn = -1;
        for (int c = 0; c < h.g->Cols(); ++c) {
            if (h.g->TextMatrix(0, c) == QLatin1String("City"))
                cityColumn = c;
        }
        QVERIFY(cityColumn >= 0);
        const auto citiesFollowTheOwners = [&] {
            for (int r = 1; r < h.g->Rows(); ++r) {
                const int id = std::abs(h.g->RowData(r).toInt());
                // Ann (7), the current user, owns the even ones.
                if (h.g->TextMatrix(r, cityColumn).isEmpty() == (id % 2 == 0))
                    return false;
            }
            return true;
        };
        QVERIFY(citiesFollowTheOwners());
        auto *next = child<QPushButton>(h.grid, "cmdNextPage");
        auto *previous = child<QPushButton>(h.grid, "cmdPrevPage");
        for (QPushButton *turn : {next, next, previous, previous}) {
            h.g->setTopRow(60);
            h.g->setRow(5);
            h.g->setRowSel(8);
            turn->click();
            QvTest::snap(&h.form, QStringLiteral("lists"),
                         QStringLiteral("turn-over-rows-shown-page-%1-%2").arg(h.grid->pageShown()).arg(engine));
            QVERIFY(citiesFollowTheOwners());
            QCOMPARE(h.g->TopRow(), 1);
            QCOMPARE(h.g->Row(), 1);
            QCOMPARE(h.g->RowSel(), 1);
            QCOMPARE(h.grid->GetSelectedRecordList(), QList<int>({std::abs(h.g->RowData(1).toInt())}));
        }
        QCOMPARE(h.grid->pageShown(), 1);
        // The last page has fewer rows: none of the rows before stays.
        child<QPushButton>(h.grid, "cmdLastPage")->click();
        QvTest::snap(&h.form, QStringLiteral("lists"), QStringLiteral("turn-over-rows-shown-last-page-%1").arg(engine));
        QCOMPARE(h.g->Rows() - 1, 50);
        QVERIFY(citiesFollowTheOwners());
        previous->click();
        QCOMPARE(h.g->Rows() - 1, 100);
        QVERIFY(citiesFollowTheOwners());
    }

    void turnsKeepTheCountUntilANotice_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("status");
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s save", engine) << QString::fromLatin1(engine) << QStringLiteral("save")
                                             << QStringLiteral("281 records found. 100 records shown.");
            QTest::addRow("%s delete", engine) << QString::fromLatin1(engine) << QStringLiteral("delete")
                                               << QStringLiteral("279 records found. 100 records shown.");
            QTest::addRow("%s import", engine) << QString::fromLatin1(engine) << QStringLiteral("import")
                                               << QStringLiteral("285 records found. 100 records shown.");
        }
    }

    // Turning pages counts the list once: records added meanwhile by another user neither
    // change the count nor hide on the last page; the notice of a save, a deletion or an import
    // counts the list again, and the pager follows the new count.
    void turnsKeepTheCountUntilANotice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, notice);
        QFETCH(QString, status);
        ContactsFixture f;
        BUILD(f, engine);
        Hosted<> h;
        // The list page of the contacts, as the main window shows it.
        h.table->setTargetTable(f.catalog(C));
        h.table->initializeDataTable(7);
        h.table->ReloadDataTable(1, 0);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 100 records shown."));
        auto *box = child<QComboBox>(h.grid, "cmbPages");
        // Another workstation adds 30 contacts that sort last.
        QVERIFY(exec(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, sysStatus, sysOwnerID) "
                                    "SELECT 'Zed ' || KC_Name, KC_City, 1, 7 FROM KT_Contacts WHERE ID <= 30")));
        child<QPushButton>(h.grid, "cmdNextPage")->click();
        QCOMPARE(h.grid->pageShown(), 2);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 100 records shown."));
        child<QPushButton>(h.grid, "cmdLastPage")->click();
        QCOMPARE(h.grid->pageShown(), 3);
        QCOMPARE(pagesOf(box), QStringList({"1", "2", "3"}));
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 80 records shown."));
        child<QPushButton>(h.grid, "cmdFirstPage")->click();
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 100 records shown."));

        dbTable *contacts = f.catalog(C);
        if (notice == QLatin1String("save")) {
            sqlQuery insert;
            insert.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("New"), contacts);
            QCOMPARE(insert.sqlInsert(contacts), 1);
        } else if (notice == QLatin1String("delete")) {
            QCOMPARE(contacts->DeleteSingleRecord(h.ids().first()), 1);
        } else {
            QVERIFY(exec(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, sysStatus, sysOwnerID) "
                                        "SELECT 'Imported ' || KC_Name, KC_City, 1, 7 FROM KT_Contacts WHERE ID <= 5")));
        }
        QCOMPARE(h.table->RefreshOnContentChange(contacts), 1);
        QCOMPARE(h.form.lastStatus(), status);
        QCOMPARE(pagesOf(box), QStringList({"1", "2", "3"}));
    }

    void recordAddedBetweenTurnsNeitherRepeatsNorSkips_data()
    {
        TestPg::addEngineRows();
    }

    // A record another user adds before the page shown, or deletes after it, between two page
    // turns: the next page begins with the record after the last one shown.
    void recordAddedBetweenTurnsNeitherRepeatsNorSkips()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        Hosted<> h;
        showContacts(h, f);
        const QList<int> first = h.ids();
        child<QPushButton>(h.grid, "cmdNextPage")->click();
        const QList<int> second = h.ids();
        child<QPushButton>(h.grid, "cmdPrevPage")->click();
        QCOMPARE(h.ids(), first);

        QVERIFY(exec(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, sysStatus, sysOwnerID) "
                                    "VALUES ('Aaron', 'Oslo', 1, 7)")));
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID = %1").arg(second.at(1))));
        child<QPushButton>(h.grid, "cmdNextPage")->click();
        QList<int> expected = second;
        expected.removeAt(1);
        QCOMPARE(h.ids().mid(0, expected.size()), expected);
        for (int id : h.ids())
            QVERIFY(!first.contains(id));
        // Back again: the page before the second, which now begins with the record added.
        child<QPushButton>(h.grid, "cmdPrevPage")->click();
        QCOMPARE(h.ids().mid(1), first.mid(0, 99));
    }

    // A search shows its page with the count of the list from the same scan: on the local file
    // no count of its own runs, unless the page asked for lies beyond the records found.
    void searchCountsInTheScanOfItsPage()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted<CapturingGrid, SearchingTable> h;
        const auto found = [](const QString &part) {
            int n = 0;
            for (int i = 1; i <= ContactsFixture::contactCount; ++i)
                n += ContactsFixture::contactName(i).contains(part, Qt::CaseInsensitive) ? 1 : 0;
            return n;
        };
        h.table->active = false;
        showContacts(h, f);
        child<QPushButton>(h.grid, "cmdNextPage")->click();
        QCOMPARE(h.grid->pageShown(), 2);
        SqliteStatementLog log;
        // The statements that read the contacts: counts and pages.
        const auto onTheList = [&log](const QString &head) {
            QStringList statements;
            for (const QString &statement : log.startingWith(head)) {
                if (statement.contains(QLatin1String(" FROM KT_Contacts")))
                    statements << statement;
            }
            return statements.size();
        };
        // Names with an "e": more than a page, so the search stays on page 2.
        const int withE = found(QStringLiteral("e"));
        QVERIFY(withE > 100 && withE < 200);
        h.table->active = true;
        h.table->addCondition(f.field(field("KC_Name")), 9, QStringLiteral("E"));
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 2);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("%1 records found. %2 records shown.").arg(withE).arg(withE - 100));
        QCOMPARE(onTheList(QStringLiteral("SELECT COUNT(")), 0);
        QCOMPARE(onTheList(QStringLiteral("SELECT ")), 1);

        // Fewer than a page found: page 2 lies beyond them, and the same counted scan gives
        // their last page.
        const int alice = found(QStringLiteral("alice"));
        h.table->conditions.clear();
        h.table->addCondition(f.field(field("KC_Name")), 9, QStringLiteral("ALICE"));
        log.statements.clear();
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 1);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("%1 records found. %1 records shown.").arg(alice));
        QCOMPARE(onTheList(QStringLiteral("SELECT COUNT(")), 0);
        QCOMPARE(onTheList(QStringLiteral("SELECT ")), 1);
        // Names with an "e" again, now asked for on page 3 of the whole list: their last page (2)
        // from the same counted scan; the page before it from its first row, and back.
        h.table->active = false;
        h.grid->ReloadDataGridContent();
        child<QPushButton>(h.grid, "cmdLastPage")->click();
        QCOMPARE(h.grid->pageShown(), 3);
        h.table->active = true;
        h.table->conditions.clear();
        h.table->addCondition(f.field(field("KC_Name")), 9, QStringLiteral("E"));
        log.statements.clear();
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 2);
        QCOMPARE(h.g->Rows() - 1, withE - 100);
        QCOMPARE(onTheList(QStringLiteral("SELECT COUNT(")), 0);
        QCOMPARE(onTheList(QStringLiteral("SELECT ")), 1);
        const QList<int> lastRows = h.ids();
        child<QPushButton>(h.grid, "cmdPrevPage")->click();
        QCOMPARE(h.g->Rows() - 1, 100);
        const QList<int> before = h.ids();
        for (int id : before)
            QVERIFY(!lastRows.contains(id));
        child<QPushButton>(h.grid, "cmdNextPage")->click();
        QCOMPARE(h.ids(), lastRows);

        // Without the search the list counts on its own, and keeps the count while pages turn.
        h.table->active = false;
        log.statements.clear();
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.grid->pageShown(), 2);
        for (int turn = 0; turn < 4; ++turn)
            child<QPushButton>(h.grid, turn % 2 == 0 ? "cmdNextPage" : "cmdPrevPage")->click();
        QCOMPARE(h.grid->pageShown(), 2);
        QCOMPARE(onTheList(QStringLiteral("SELECT COUNT(")), 1);
        QCOMPARE(onTheList(QStringLiteral("SELECT ")), 6);
    }

    // ---- the statement ---------------------------------------------------------------------

    void ownerRestriction_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("own");
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 own only").arg(QLatin1String(engine)))) << QString::fromLatin1(engine) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 others only").arg(QLatin1String(engine)))) << QString::fromLatin1(engine) << false;
        }
    }

    // A user who may read only his own records sees only those; one who may read only the
    // others' sees only theirs.
    void ownerRestriction()
    {
        QFETCH(QString, engine);
        QFETCH(bool, own);
        ContactsFixture f;
        BUILD(f, engine);
        dbTable *contacts = f.catalog(C);
        contacts->authSelectOwner = own;
        contacts->authSelectAnyUser = !own;

        Hosted<CapturingGrid> h;
        showContacts(h, f);
        QCOMPARE(h.g->Rows() - 1, 100);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("125 records found. 100 records shown."));
        for (int id : h.ids())
            QCOMPARE(id % 2 == 0, own);  // Ann (7), the current user, owns the even ones
        h.grid->ReloadDataGridContent(27, 16);
        QVERIFY2(h.grid->select.contains(own ? QStringLiteral("KT_Contacts.sysOwnerID=7")
                                       : QStringLiteral("KT_Contacts.sysOwnerID<>7")),
                 qPrintable(h.grid->select));
    }

    void subListLinks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<int>("parent");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("link");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::newRow(qPrintable(e + QStringLiteral(" one to many"))) << e << QStringLiteral("KC_Calls") << 1
                                                                           << QList<int>({1, 2, 3})
                                                                           << QStringLiteral("KT_Calls.KC_Contact=1");
            QTest::newRow(qPrintable(e + QStringLiteral(" many to many"))) << e << QStringLiteral("KC_Shared") << 3
                                                                            << QList<int>({1, 2})
                                                                            << QStringLiteral("KS_sysNtoN");
        }
    }

    // A sub-list field lists the records related to the parent record.
    void subListLinks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, relation);
        QFETCH(int, parent);
        ContactsFixture f;
        BUILD(f, engine);
        Hosted<CapturingGrid> h;
        h.grid->targetColumn = f.field(C + QLatin1Char('.') + relation);
        h.grid->initializeItemView(2, 1);
        QCOMPARE(h.grid->targetTable, f.catalog(QStringLiteral("KT_Calls")));
        h.grid->xFilterObjectRowID = parent;
        h.grid->ReloadDataGridContent();
        // The calls' automatic view has no sort keys: the identifier orders the list.
        QFETCH(QList<int>, rows);
        QFETCH(QString, link);
        QCOMPARE(h.ids(), rows);
        h.grid->ReloadDataGridContent(27, 16);
        QVERIFY2(h.grid->select.contains(link), qPrintable(h.grid->select));
    }

    // The panel's search conditions form one OR group, ANDed with the rest; text searches
    // compare by the registered collation, sorts by the built-in one.
    void searchConditionsInOneOrGroup_data()
    {
        TestPg::addEngineRows();
    }

    void searchConditionsInOneOrGroup()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        f.catalog(C)->authSelectAnyUser = false;  // own records only: the AND group
        Hosted<CapturingGrid, SearchingTable> h;
        h.table->addCondition(f.field(field("KC_Name")), 9, QStringLiteral("ALICE"));
        h.table->addCondition(f.field(field("KC_City")), 1, QStringLiteral("bergen"));
        showContacts(h, f);
        h.grid->ReloadDataGridContent(27, 16);
        const bool local = engine == QLatin1String("sqlite");
        const QString group = local ? QStringLiteral("(KT_Contacts.KC_Name LIKE '%ALICE%' ESCAPE '\\' OR "
                                                     "KT_Contacts.KC_City='bergen' COLLATE QVNOCASE)")
                                    : QStringLiteral("(KT_Contacts.KC_Name ILIKE '%ALICE%' ESCAPE '\\' OR "
                                                     "lower(KT_Contacts.KC_City)=lower('bergen'))");
        QVERIFY2(h.grid->select.contains(QStringLiteral("(KT_Contacts.sysOwnerID=7) AND ") + group), qPrintable(h.grid->select));
        QVERIFY2(h.grid->select.contains(local ? QStringLiteral("ORDER BY KT_Contacts.KC_Name COLLATE %1 ASC,KT_Contacts.ID ASC")
                                                     .arg(TextCollation::localName())
                                         : QStringLiteral("ORDER BY lower((KT_Contacts.KC_Name) COLLATE \"und-x-icu\") ASC "
                                                          "NULLS FIRST,KT_Contacts.ID ASC NULLS FIRST")),
                 qPrintable(h.grid->select));
        // Rows: Ann's records named Alice or living in Bergen.
        int expected = 0;
        for (int i = 2; i <= ContactsFixture::contactCount; i += 2) {
            if (ContactsFixture::contactName(i).startsWith(QLatin1String("Alice")) || i % 3 == 1)
                ++expected;
        }
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.form.lastStatus().section(QLatin1Char(' '), 0, 0).toInt(), expected);

        // The status names the search of the active list.
        ListControllerDouble controller;
        controller.active = h.table;
        h.table->description = QStringLiteral("Any field contains \"ALICE\"");
        h.grid->ReloadDataGridContent();
        QVERIFY2(h.form.lastStatus().endsWith(QStringLiteral(" shown. Effective search filter: Any field contains \"ALICE\"")),
                 qPrintable(h.form.lastStatus()));
    }

    // A catalog that keeps its results reads the whole list once and cuts every page from it.
    void cachedResultsServeEveryPage()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        f.catalog(C)->optUseCachedRecset = true;
        Hosted<> h;
        showContacts(h, f);
        const QList<int> first = h.ids();
        QCOMPARE(first.size(), 100);
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts")));
        child<QPushButton>(h.grid, "cmdLastPage")->click();
        QCOMPARE(h.grid->pageShown(), 3);
        QCOMPARE(h.g->Rows() - 1, 50);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("250 records found. 50 records shown."));
        QueryResultCache::clear();
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.g->Rows(), 1);
    }

    void sortKeysAndSelectedFields_data()
    {
        TestPg::addEngineRows();
    }

    // The identifier ends the sort unless the user sorts by it; a computed field shown selects
    // every field; a later page picks its identifiers first.
    void sortKeysAndSelectedFields()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        const bool local = engine == QLatin1String("sqlite");
        Hosted<CapturingGrid> h;
        showContacts(h, f);
        h.grid->ReloadDataGridContent(27, 16);
        const QString idKey = local ? QStringLiteral(",KT_Contacts.ID ASC") : QStringLiteral(",KT_Contacts.ID ASC NULLS FIRST");
        QVERIFY2(h.grid->select.endsWith(idKey + QStringLiteral(" LIMIT 100")), qPrintable(h.grid->select));
        // Age Next is shown: every selectable field is selected, the Salary too.
        QVERIFY(h.grid->select.contains(QStringLiteral("KT_Contacts.sysCreatedOn")));

        child<QPushButton>(h.grid, "cmdNextPage")->click();
        h.grid->ReloadDataGridContent(27, 16);
        QCOMPARE(h.grid->skip, qint64(100));
        QVERIFY2(h.grid->select.contains(QStringLiteral("WHERE KT_Contacts.ID IN (SELECT KT_Contacts.ID FROM")),
                 qPrintable(h.grid->select));

        // A view of two plain fields sorted by the identifier descending.
        dbView byID;
        byID.ID = 90001;
        byID.vwType = 0;
        auto shown = [&](const char *column) {
            auto *c = new vwColumn;
            c->targetColumn = f.field(field(column));
            c->columnWidth = 1500;
            byID.vwColumnsByID.Add(c, QString::number(c->targetColumn->ID));
        };
        shown("KC_Name");
        shown("KC_City");
        auto *key = new vwColumn;
        key->targetColumn = f.field(field("ID"));
        key->sortDirection = -1;
        byID.sortvwColumnsByID.Add(key, QString::number(key->targetColumn->ID));
        allViewsByID().Add(&byID, QStringLiteral("90001"));
        h.grid->initializeItemView(2, 7, &byID);
        h.grid->ReloadDataGridContent(27, 16);
        allViewsByID().RemoveByKey(QStringLiteral("90001"));
        QVERIFY2(h.grid->select.contains(local ? QStringLiteral("ORDER BY KT_Contacts.ID DESC LIMIT 100")
                                         : QStringLiteral("ORDER BY KT_Contacts.ID DESC NULLS LAST LIMIT 100")),
                 qPrintable(h.grid->select));
        QVERIFY2(h.grid->select.startsWith(QStringLiteral("SELECT KT_Contacts.KC_Name, KT_Contacts.KC_City, KT_Contacts.ID, "
                                                    "KT_Contacts.sysStatus, KT_Contacts.sysOwnerID FROM")),
                 qPrintable(h.grid->select));
        QCOMPARE(h.grid->displayedColumns.size(), 2);
    }

    // A view of which the user may read no field shows the filler alone and no rows; the user's
    // own reload is told why.
    void viewWithoutReadableFields()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        for (dbColumn *column : f.catalog(C)->dbColsByID) {
            column->authOwner = 0;
            column->authAnyUser = 0;
        }
        PromptResponder prompts;
        ListControllerDouble controller;
        Hosted<> h;
        showContacts(h, f);
        QCOMPARE(h.g->Cols(), 1);
        QCOMPARE(h.g->Rows(), 1);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("No records found."));
        QCOMPARE(prompts.asked().size(), 0);
        controller.reloadByUser = true;
        h.grid->ReloadDataGridContent();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message,
                 QStringLiteral("There are no fields to display in current view!\nAdd fields to current view or check access rights."));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Warning"));
        QCOMPARE(h.g->Rows(), 1);
    }

    // ---- indexes of a local file ---------------------------------------------------------------

    // A catalog whose name index an earlier version made (on the text) lists in the language's
    // order while the open makes the field's sort keys, and reads them once they are made; an
    // open that cannot write leaves the old index, and the page is right all the same.
    void listSortsRightWhileTheKeysAreMade()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        const QString key = QStringLiteral("SELECT name FROM pragma_index_info('IX_KT_Contacts_KC_Name')");
        QVERIFY(exec(QStringLiteral("DROP INDEX IF EXISTS IX_KT_Contacts_KC_Name")));
        QVERIFY(exec(QStringLiteral("CREATE INDEX IX_KT_Contacts_KC_Name ON KT_Contacts (KC_Name)")));
        QVERIFY(exec(QStringLiteral("PRAGMA query_only = 1")));
        IndexUpkeep::start(currentConnection());
        Hosted<> h;
        showContacts(h, f);
        QCOMPARE(one(key), QStringLiteral("KC_Name"));
        QCOMPARE(h.g->Rows() - 1, 100);
        QCOMPARE(h.g->TextMatrix(1, 0), QStringLiteral("Alice 01"));
        QVERIFY(exec(QStringLiteral("PRAGMA query_only = 0")));

        QVERIFY(currentConnection().Reconnect());
        IndexUpkeep::start(currentConnection());
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.g->TextMatrix(1, 0), QStringLiteral("Alice 01"));
        if (auto *filler = dynamic_cast<IndexFiller *>(currentConnection().backgroundWork()))
            filler->finish();
        QCOMPARE(one(key), QStringLiteral("sysSort_KC_Name"));
        const QString version = one(QStringLiteral("PRAGMA schema_version"));
        h.grid->ReloadDataGridContent();
        QVERIFY(currentConnection().Reconnect());
        IndexUpkeep::start(currentConnection());
        h.grid->ReloadDataGridContent();
        QCOMPARE(one(QStringLiteral("PRAGMA schema_version")), version);
        QCOMPARE(h.g->TextMatrix(1, 0), QStringLiteral("Alice 01"));
    }

    // ---- failures ------------------------------------------------------------------------------

    void failuresKeepWhatIsShown_data()
    {
        TestPg::addEngineRows();
    }

    // A fetch that fails keeps the rows and says why; a count that fails keeps rows, pager and
    // status and reads nothing.
    void failuresKeepWhatIsShown()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        PromptResponder prompts;
        Hosted<> h;
        showContacts(h, f);
        const QList<int> before = h.ids();
        const int statuses = int(h.form.statusTexts.size());

        // Dropped behind the model's back (the program's own drop also frees the column from
        // the triggers of the search index, which the engine would not drop it under).
        QCOMPARE(sqlQuery().sqlDropColumnByName(QStringLiteral("KT_Contacts"), QStringLiteral("KC_City")), 1);
        h.grid->ReloadDataGridContent();
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(prompts.asked().first().message.startsWith(
            QStringLiteral("Database error, could not reload current view\n\n")));
        QVERIFY(prompts.asked().first().message.size() > 50);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("SQL Error"));
        QCOMPARE(h.ids(), before);

        prompts.clear();
        QVERIFY(exec(QStringLiteral("DROP TABLE KT_Contacts")));
        const QStringList pages = pagesOf(child<QComboBox>(h.grid, "cmbPages"));
        h.grid->ReloadDataGridContent();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("SQL Error"));
        QCOMPARE(h.ids(), before);
        QCOMPARE(pagesOf(child<QComboBox>(h.grid, "cmbPages")), pages);
        QCOMPARE(int(h.form.statusTexts.size()), statuses + 1);  // the fetch failure's, no other
    }

    // ---- the pager -------------------------------------------------------------------------------

    // Entries in the page box that name no other listed page show the current page again
    // without a reload.
    void pageBoxUndoesEntries()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted<> h;
        showContacts(h, f);
        auto *box = child<QComboBox>(h.grid, "cmbPages");
        child<QPushButton>(h.grid, "cmdNextPage")->click();
        QCOMPARE(h.grid->pageShown(), 2);
        const int statuses = int(h.form.statusTexts.size());
        for (const char *typed : {"7", "0", "abc"}) {
            box->lineEdit()->setText(QLatin1String(typed));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QCOMPARE(box->currentText(), QStringLiteral("2"));
            QCOMPARE(h.grid->pageShown(), 2);
        }
        QCOMPARE(int(h.form.statusTexts.size()), statuses);
        box->lineEdit()->setText(QStringLiteral("3"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(h.grid->pageShown(), 3);
        QCOMPARE(h.g->Rows() - 1, 50);
    }

    // A hand-over leaves the rows, the pager and the status as they were.
    void handOverLeavesTheGrid()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted<CapturingGrid> h;
        showContacts(h, f);
        child<QPushButton>(h.grid, "cmdLastPage")->click();
        const QList<int> shown = h.ids();
        const int statuses = int(h.form.statusTexts.size());
        h.grid->ReloadDataGridContent(25, 15);
        QCOMPARE(h.grid->handOvers, 1);
        QCOMPARE(h.grid->task, 25);
        QCOMPARE(h.grid->scope, 15);
        QCOMPARE(h.grid->skip, qint64(200));
        QCOMPARE(h.grid->take, 50);
        QCOMPARE(h.ids(), shown);
        QCOMPARE(int(h.form.statusTexts.size()), statuses);
    }

    // ---- rebinding -----------------------------------------------------------------------------

    void rebindingAfterAReload()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted<> h;
        showContacts(h, f);
        dbTable *before = h.grid->targetTable;
        QVERIFY(f.reload());
        QCOMPARE(h.grid->RefreshModuleObjects(), 1);
        QVERIFY(h.grid->targetTable != before);
        QCOMPARE(h.grid->targetTable, f.catalog(C));
        QCOMPARE(h.grid->currentView, f.contactsView());
        QCOMPARE(h.grid->displayedColumns.first(), f.field(field("KC_Name")));

        // A shown field dropped from the catalog: the list cannot be rebound.
        QVERIFY(exec(QStringLiteral("DELETE FROM KS_sysColumns WHERE ID=%1").arg(f.fieldID(field("KC_City")))));
        QVERIFY(f.reload());
        QCOMPARE(h.grid->RefreshModuleObjects(), -4);
    }

    // A catalog without views shows its placed fields, in the order of the form: location,
    // tab order, top, left.
    void automaticViewFollowsTheForm()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted<> h;
        h.grid->targetTable = f.catalog(QStringLiteral("KT_Calls"));
        h.grid->initializeItemView(2, 7);
        QVERIFY(h.grid->currentView);
        QCOMPARE(h.grid->currentView->vwType, 3);
        QCOMPARE(h.grid->currentView->ID, 0);
        QStringList names;
        for (const dbColumn *shown : std::as_const(h.grid->displayedColumns))
            names << shown->colLocalName;
        QCOMPARE(names, QStringList({"Duration", "Contact", "Subject"}));
        QCOMPARE(h.g->TextMatrix(0, 1), QStringLiteral("Contact"));
        QVERIFY(h.g->CellFontBold(0, 1));
        h.grid->ReloadDataGridContent();
        QCOMPARE(h.g->Rows() - 1, 4);
        // Rebuilt after a reload of the model.
        QVERIFY(f.reload());
        QCOMPARE(h.grid->RefreshModuleObjects(), 1);
        QCOMPARE(h.grid->currentView->vwColumnsByID.Count(), 3);
    }

    // The user's Reload first recalculates the listed catalog when it is marked and a shown
    // field is computed over related records; only a run that was done clears the mark.
    void staleComputedFieldsBeforeUsersReload_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::newRow("done") << 1;
        QTest::newRow("cancelled") << -2;
        QTest::newRow("records unreadable") << -3;
    }
    void staleComputedFieldsBeforeUsersReload()
    {
        QFETCH(int, outcome);
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        PromptResponder prompts;
        ProgressRecorder progress;
        ListControllerDouble controller;
        if (outcome != 1) {
            // The run ends as the row says, without touching a record.
            RegisterProgressTask(ptRecalcComputedFields, [outcome](ProgressReporter &, const ProgressTaskContext &) {
                return outcome;
            });
        }
        dbTable *contacts = f.catalog(C);
        QCOMPARE(contacts->setOptRecalcRequired(true), 1);
        Hosted<> h;
        showContacts(h, f);
        // A reload that is not the user's recalculates nothing.
        QVERIFY(progress.tasks.isEmpty());

        controller.reloadByUser = true;
        h.grid->ReloadDataGridContent();
        controller.reloadByUser = false;
        RegisterRecalcProgressTask();
        QCOMPARE(progress.tasks, (QList<int>{ptRecalcComputedFields}));
        QCOMPARE(one(QStringLiteral("SELECT KC_CallCount FROM KT_Contacts WHERE ID = 1")),
                 outcome == 1 ? QStringLiteral("3") : QStringLiteral("0"));
        QCOMPARE(contacts->optRecalcRequired(), outcome != 1);
        bool hinted = false;
        for (const auto &asked : prompts.asked())
            hinted = hinted || asked.message == OneTimeTipText(1);
        QCOMPARE(hinted, outcome == -2);
    }
};

QV_TEST_MAIN(RecordsListsTest)

#include "tst_records_lists.moc"
