#include "ContactsFixture.h"
#include "DatabaseOutage.h"
#include "ListTestSession.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "ShownPrompts.h"
#include "SqliteStatementLog.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "common/GlobalConfig.h"
#include "common/OneTimeTip.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString C = QStringLiteral("KT_Contacts");

QString field(const char *column)
{
    return C + QLatin1Char('.') + QLatin1String(column);
}

// Pages of twenty records while it lives.
struct PagesOfTwenty {
    const int saved = globalConfig().maxRecordsPerPage;
    PagesOfTwenty() { globalConfig().maxRecordsPerPage = 20; }
    ~PagesOfTwenty() { globalConfig().maxRecordsPerPage = saved; }
    PagesOfTwenty(const PagesOfTwenty &) = delete;
    PagesOfTwenty &operator=(const PagesOfTwenty &) = delete;
};

} // namespace

// The reload of the page shown (the Reload command, the notices of a save, a deletion and an
// import): it keeps the page, the header sort and the search, holds the rows the page would
// hold read from the start of the list, and reads them from the first row shown; and the page
// box over many pages.
class RecordsReloadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

// The contacts with their name on the record form, where the search finds it.
#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot));                                                \
        QVERIFY(fixture.placeOnForm(field("KC_Name"), 120, 120, 3000, 2000) && fixture.reload()); \
    } while (false)

    // The catalog list page of the contacts as the main window shows it, on a form shown
    // offscreen, the panel being the active record list.
    struct Hosted {
        RecordListHost form;
        ListControllerDouble controller;
        ucDataTable *panel = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Hosted(dbTable *contacts)
        {
            form.resize(QSize(1000, 520));
            panel = new ucDataTable(&form);
            panel->setGeometry(0, 0, 1000, 520);
            grid = panel->ucGridObject();
            g = grid->refGridControl;
            controller.active = panel;
            panel->setTargetTable(contacts);
            panel->initializeDataTable(7);
            form.show();
            panel->ReloadDataTable(1, 0);
        }
        template <class T = QWidget>
        T *part(const char *name) const
        {
            return panel->findChild<T *>(QLatin1String(name));
        }
        QList<int> ids() const
        {
            QList<int> list;
            for (int r = 1; r < g->Rows(); ++r)
                list << std::abs(g->RowData(r).toInt());
            return list;
        }
        // A click on the header of the field, as the user gives it.
        void clickHeader(const dbColumn *sorted)
        {
            int col = -1;
            for (int c = 0; c < g->Cols(); ++c) {
                if (g->ColData(c) == sorted->ID)
                    col = c;
            }
            QVERIFY(col >= 0);
            QHeaderView *header = g->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
            QMouseEvent move(QEvent::MouseMove, QPointF(at), header->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &move);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        }
        // "Name" contains the text, searched as the user does.
        void search(const QString &text)
        {
            auto *fields = part<QComboBox>("cmbFields");
            fields->setCurrentIndex(fields->findText(QStringLiteral("Name")));
            auto *box = part<QLineEdit>("txtSearch");
            box->setText(text);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        }
        void turn(const char *button) { part<QPushButton>(button)->click(); }
    };

    static bool exec(const QString &sql)
    {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
        return result.ok;
    }

    // The page of the list read from its start: the contacts (whose name contains the text),
    // by age, then by name and identifier.
    static QList<int> offsetPage(ContactsFixture &f, const QString &searched, int skip, int take)
    {
        sqlQuery q;
        q.selFillColumnList(f.field(field("KC_Name")));
        if (!searched.isEmpty())
            q.setWhereCondition(f.field(field("KC_Name")), 9, searched, 2);
        q.setSortParameter(f.field(field("KC_Age")), 1);
        q.setSortParameter(f.field(field("KC_Name")), 1);
        q.setSortParameterByName(f.catalog(C), QStringLiteral("ID"), 1);
        if (q.sqlSelect(f.catalog(C), skip, take) != 1)
            return {-1};
        std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
        QList<int> ids;
        for (int r = 1; r <= rows->recordCount; ++r)
            ids << rows->currentRowID(r);
        return ids;
    }

    // The record at that place in the view's order, by name.
    static QList<int> offsetPageByName(ContactsFixture &f, int skip)
    {
        sqlQuery q;
        q.selFillColumnList(f.field(field("KC_Name")));
        q.setSortParameter(f.field(field("KC_Name")), 1);
        q.setSortParameterByName(f.catalog(C), QStringLiteral("ID"), 1);
        if (q.sqlSelect(f.catalog(C), skip, 1) != 1)
            return {-1};
        std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
        return rows->recordCount == 1 ? QList<int>{rows->currentRowID(1)} : QList<int>{};
    }

    static int countOf(ContactsFixture &f, const QString &searched)
    {
        sqlQuery q;
        if (!searched.isEmpty())
            q.setWhereCondition(f.field(field("KC_Name")), 9, searched, 2);
        return q.sqlGetRowCount(f.catalog(C));
    }

    // Contacts aged 19, who sort before everyone; their names contain an "a".
    static bool addYoungContacts(int count, const QString &namePart)
    {
        for (int i = 0; i < count; ++i) {
            if (!exec(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Age, KC_Salary, KC_Birthday, KC_Met, "
                                     "KC_VIP, KC_Category, KC_Company, KC_AgeNext, KC_CallCount, sysStatus, sysOwnerID) "
                                     "VALUES ('%1 %2', 'Oslo', 19, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7)")
                          .arg(namePart)
                          .arg(i)))
                return false;
        }
        return true;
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

    void reloadKeepsThePageTheSortAndTheSearch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("reload");    // "save", "delete", "import": the notice; "user": the command
        QTest::addColumn<QString>("change");    // what happened to the records meanwhile
        QTest::addColumn<bool>("searched");
        struct Row {
            const char *reload, *change;
            bool searched;
        };
        const Row rows[] = {
            {"save", "added before", true},
            {"save", "moved before", false},
            {"save", "moved before", true},
            {"save", "none", false},
            {"delete", "deleted before and the first shown", false},
            {"delete", "deleted before and the first shown", true},
            {"import", "many added before", false},
            {"import", "many added before", true},
            {"user", "added before", false},
            {"user", "deleted before and the first shown", true},
            {"user", "none", false},
        };
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const Row &row : rows) {
                QTest::addRow("%s %s, %s%s", engine, row.reload, row.change, row.searched ? ", searched" : "")
                    << QString::fromLatin1(engine) << QString::fromLatin1(row.reload) << QString::fromLatin1(row.change)
                    << row.searched;
            }
        }
    }

    // Page 4 of the contacts sorted by a header click on the age (and, with a search, of those
    // whose name contains an "a"), reached by turning pages; records change before it, and the
    // list reloads: page 4 again, in the same order, with the search, holding the rows page 4
    // holds read from the start, and the count of the list.
    void reloadKeepsThePageTheSortAndTheSearch()
    {
        QFETCH(QString, engine);
        QFETCH(QString, reload);
        QFETCH(QString, change);
        QFETCH(bool, searched);
        ContactsFixture f;
        BUILD(f, engine);
        const PagesOfTwenty pages;
        dbTable *contacts = f.catalog(C);
        Hosted h(contacts);
        h.clickHeader(f.field(field("KC_Age")));
        const QString part = searched ? QStringLiteral("a") : QString();
        if (searched)
            h.search(part);
        QCOMPARE(h.panel->searchFilterIsActive(), searched);
        QCOMPARE(h.ids(), offsetPage(f, part, 0, 20));
        for (int turn = 0; turn < 3; ++turn)
            h.turn("cmdNextPage");
        QCOMPARE(h.grid->pageShown(), 4);
        const QList<int> shown = h.ids();
        QCOMPARE(shown, offsetPage(f, part, 60, 20));

        if (change == QLatin1String("added before")) {
            QVERIFY(addYoungContacts(1, QStringLiteral("Aaron")));
        } else if (change == QLatin1String("many added before")) {
            QVERIFY(addYoungContacts(7, QStringLiteral("Anna")));
        } else if (change == QLatin1String("moved before")) {
            // A record of the page gets younger than everyone: it moves to the first page.
            QVERIFY(exec(QStringLiteral("UPDATE KT_Contacts SET KC_Age = 19 WHERE ID = %1").arg(shown.at(5))));
        } else if (change == QLatin1String("deleted before and the first shown")) {
            const QList<int> first = offsetPage(f, part, 0, 20);
            QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID IN (%1, %2, %3)")
                             .arg(first.at(0))
                             .arg(first.at(7))
                             .arg(shown.at(0))));
        }
        if (reload == QLatin1String("user")) {
            h.controller.reloadByUser = true;
            h.panel->ReloadDataTable(1, 0);
            h.controller.reloadByUser = false;
        } else {
            QCOMPARE(h.panel->RefreshOnContentChange(contacts), 1);
        }
        QvTest::snap(&h.form, QStringLiteral("lists"),
                     QStringLiteral("reload-%1-%2-%3").arg(reload, QString(change).replace(QLatin1Char(' '), QLatin1Char('-')), engine));
        QCOMPARE(h.grid->pageShown(), 4);
        QCOMPARE(h.panel->searchFilterIsActive(), searched);
        QCOMPARE(h.ids(), offsetPage(f, part, 60, 20));
        QCOMPARE(h.form.lastStatus().section(QLatin1Char(' '), 0, 0).toInt(), countOf(f, part));
        if (change == QLatin1String("none"))
            QCOMPARE(h.ids(), shown);
        // The pages beside it follow on.
        h.turn("cmdNextPage");
        QCOMPARE(h.ids(), offsetPage(f, part, 80, 20));
        h.turn("cmdPrevPage");
        h.turn("cmdPrevPage");
        QCOMPARE(h.ids(), offsetPage(f, part, 40, 20));
    }

    // The statements of a reload of page 5 on the local file: one count and the page from its
    // first row, no offset; after a change of the count the rows before that row are counted
    // too (with a search in the scan of the count), and still no page passes over rows by an
    // offset.
    void reloadReadsFromTheFirstRowShown()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        const PagesOfTwenty pages;
        dbTable *contacts = f.catalog(C);
        Hosted h(contacts);
        h.clickHeader(f.field(field("KC_Age")));
        for (int turn = 0; turn < 4; ++turn)
            h.turn("cmdNextPage");
        QCOMPARE(h.grid->pageShown(), 5);
        const auto onTheList = [](const SqliteStatementLog &log, const QString &head) {
            QStringList statements;
            for (const QString &statement : log.startingWith(head)) {
                if (statement.contains(QLatin1String(" FROM KT_Contacts")))
                    statements << statement;
            }
            return statements;
        };
        {
            SqliteStatementLog log;
            h.grid->ReloadDataGridContent();
            QCOMPARE(onTheList(log, QStringLiteral("SELECT COUNT(")).size(), 1);
            const QStringList selects = onTheList(log, QStringLiteral("SELECT "));
            QCOMPARE(selects.size(), 2);
            for (const QString &statement : selects)
                QVERIFY2(!statement.contains(QLatin1String(" OFFSET ")), qPrintable(statement));
        }
        QCOMPARE(h.ids(), offsetPage(f, QString(), 80, 20));
        QVERIFY(addYoungContacts(2, QStringLiteral("Abel")));
        {
            SqliteStatementLog log;
            h.grid->ReloadDataGridContent();
            QCOMPARE(onTheList(log, QStringLiteral("SELECT COUNT(")).size(), 2);
            for (const QString &statement : onTheList(log, QStringLiteral("SELECT ")))
                QVERIFY2(!statement.contains(QLatin1String(" OFFSET ")), qPrintable(statement));
        }
        QCOMPARE(h.ids(), offsetPage(f, QString(), 80, 20));
        // A search counts the list and the rows before the first row shown in one scan.
        h.search(QStringLiteral("a"));
        h.turn("cmdNextPage");
        QCOMPARE(h.grid->pageShown(), 6);
        {
            SqliteStatementLog log;
            h.grid->ReloadDataGridContent();
            const QStringList counts = onTheList(log, QStringLiteral("SELECT COUNT("));
            QCOMPARE(counts.size(), 1);
            QVERIFY(counts.first().contains(QLatin1String("ks_before")));
            for (const QString &statement : onTheList(log, QStringLiteral("SELECT ")))
                QVERIFY2(!statement.contains(QLatin1String(" OFFSET ")), qPrintable(statement));
        }
        QCOMPARE(h.ids(), offsetPage(f, QStringLiteral("a"), 100, 20));
    }

    // ---- the server out of reach --------------------------------------------------------

    void reloadDuringAnOutageNamesTheConnection_data()
    {
        QTest::addColumn<QString>("catalog");
        QTest::newRow("a catalog with its view") << C;
        // Without a view the list shows the fields of the catalog's form, read at the reload.
        QTest::newRow("a catalog without a view") << QStringLiteral("KT_Calls");
    }

    // The Reload command while the way to the server is gone: the user is told that the list
    // could not be read and that the connection to that database, named, is lost, not that the
    // view has no fields or that his rights forbid it; once the server answers again the next
    // Reload reads the records as before.
    void reloadDuringAnOutageNamesTheConnection()
    {
        QFETCH(QString, catalog);
        ContactsFixture f;
        BUILD(f, QStringLiteral("postgres"));
        Hosted h(f.catalog(catalog));
        const QList<int> shown = h.ids();
        QVERIFY(!shown.isEmpty());
        const QString caption = currentConnection().DatabaseCaption();
        QVERIFY2(caption.contains(currentConnection().sRemoteDBName) && caption.contains(currentConnection().sRemoteHostName),
                 qPrintable(caption));
        {
            DatabaseOutage outage(currentConnection().sRemoteDBName);
            QVERIFY2(outage.error().isEmpty(), qPrintable(outage.error()));
            const QString shot = catalog == C ? QStringLiteral("reload-outage") : QStringLiteral("reload-outage-no-view");
            ShownPrompts user(QStringLiteral("lists"), shot + QStringLiteral("-message"),
                              [](QDialog *, const PromptRequest &) { return QStringLiteral("cmdOK"); });
            h.controller.reloadByUser = true;
            h.panel->ReloadDataTable(1, 0);
            h.controller.reloadByUser = false;
            QvTest::snap(&h.form, QStringLiteral("lists"), shot + QStringLiteral("-list"));
            QCOMPARE(user.asked().size(), 1);
            const PromptRequest &told = user.asked().constFirst();
            QCOMPARE(told.title, QStringLiteral("SQL Error"));
            QVERIFY2(told.message.contains(QStringLiteral("The connection to %1 is lost.").arg(caption)),
                     qPrintable(told.message));
            QVERIFY2(!told.message.contains(QStringLiteral("access rights")), qPrintable(told.message));
            QVERIFY(outage.lift());
        }
        PromptResponder user;
        h.controller.reloadByUser = true;
        h.panel->ReloadDataTable(1, 0);
        h.controller.reloadByUser = false;
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(h.ids(), shown);
    }

    // ---- the page box --------------------------------------------------------------------

    // A list of 10,003 pages: the box lists each page once and shows the page turned to, its
    // last page's five digits whole, with the page buttons where they were; a number typed
    // goes to that page, and a new count lists the new pages.
    void pageBoxOverManyPages()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        QVERIFY(exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9753) "
                                    "INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Age, KC_Salary, KC_Birthday, KC_Met, "
                                    "KC_VIP, KC_Category, KC_Company, KC_AgeNext, KC_CallCount, sysStatus, sysOwnerID) "
                                    "SELECT 'Zed ' || i, 'Oslo', 30, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7 FROM n")));
        const int saved = globalConfig().maxRecordsPerPage;
        globalConfig().maxRecordsPerPage = 1;
        const auto restore = qScopeGuard([saved] { globalConfig().maxRecordsPerPage = saved; });
        dbTable *contacts = f.catalog(C);
        Hosted h(contacts);
        auto *box = h.part<QComboBox>("cmbPages");
        QCOMPARE(box->count(), 10003);
        QCOMPARE(box->itemText(0), QStringLiteral("1"));
        QCOMPARE(box->itemText(10002), QStringLiteral("10003"));
        h.turn("cmdNextPage");
        h.turn("cmdNextPage");
        QCOMPARE(box->currentText(), QStringLiteral("3"));
        QCOMPARE(box->currentIndex(), 2);
        h.turn("cmdLastPage");
        QCOMPARE(h.grid->pageShown(), 10003);
        QCOMPARE(box->currentText(), QStringLiteral("10003"));
        QvTest::snap(&h.form, QStringLiteral("lists"), QStringLiteral("page-box-10003"));
        const QLineEdit *shown = box->lineEdit();
        QVERIFY2(shown->width() >= shown->fontMetrics().horizontalAdvance(QStringLiteral("10003")) + 4,
                 qPrintable(QStringLiteral("%1 pixels").arg(shown->width())));
        auto *bar = h.part<QFrame>("framNavigate");
        auto *last = h.part<QPushButton>("cmdLastPage");
        QVERIFY(last->geometry().right() <= bar->width());
        QVERIFY(box->geometry().right() < h.part<QPushButton>("cmdFirstPage")->x());
        QVERIFY(h.part<QLabel>("lblPage")->geometry().right() < box->x());
        // A page typed into the box.
        box->setEditText(QStringLiteral("9999"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(h.grid->pageShown(), 9999);
        QCOMPARE(box->currentText(), QStringLiteral("9999"));
        QCOMPARE(h.ids(), offsetPageByName(f, 9998));
        // Fewer records: the box lists the pages there are.
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE KC_Name IN ('Zed 1', 'Zed 2')")));
        QCOMPARE(h.panel->RefreshOnContentChange(contacts), 1);
        QCOMPARE(box->count(), 10001);
        QCOMPARE(box->itemText(10000), QStringLiteral("10001"));
        QCOMPARE(box->currentText(), QStringLiteral("9999"));
    }
};

QV_TEST_MAIN(RecordsReloadTest)
#include "tst_records_reload.moc"
