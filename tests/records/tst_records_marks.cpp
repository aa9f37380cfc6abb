#include "ContactsFixture.h"
#include "ListTestSession.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/GlobalConfig.h"
#include "common/OneTimeTip.h"
#include "common/PopupCommand.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int keyControl = 17;

// Runs the deferred handling of a selection change on the controller's active list, as the main
// window's timer does.
class DeferredSelection
{
public:
    explicit DeferredSelection(ListControllerDouble &controller)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] { SchedulePopupCommand(0); });
        setPopupCommandHooks({[&controller](int code) {
                                  if (code == 16 && controller.active)
                                      controller.active->ucGridObject()->Manage_gridControl_SelChange();
                              },
                              [this](int ms) { m_timer.start(ms); }, [this] { m_timer.stop(); }});
    }
    ~DeferredSelection() { setPopupCommandHooks({}); }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !m_timer.isActive() && pendingPopupCommand() == 0; }, 3000);
    }

private:
    QTimer m_timer;
};

// The values of a hand-over by name.
template <class T>
T handed(const ListControllerDouble::HandOver &handOver, const char *name)
{
    const auto found = handOver.values.constFind(QLatin1String(name));
    if (found == handOver.values.constEnd())
        return T();
    const T *value = std::any_cast<T>(&found.value());
    return value ? *value : T();
}

} // namespace

// The selected records of a record list: marks made by Ctrl+clicks, the keys the handling reads,
// and the list's request handed to the clipboard copy, the print and the export.
class RecordsMarksTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // A host form with a panel listing the contacts (placement 7), or the contacts of a company
    // (a sub-list of that company's record, in the given state).
    struct Hosted {
        RecordListHost form;
        ucDataTable *panel = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Hosted(ContactsFixture &f, int companyID = 0, int state = 1)
        {
            form.resize(QSize(900, 420));
            panel = new ucDataTable(&form);
            panel->setGeometry(0, 0, 900, 420);
            if (companyID > 0) {
                panel->setTargetColumn(f.field(QStringLiteral("KT_Companies.KC_Contacts")));
                panel->initializeDataTable(1);
                panel->setXFilterRecordID(companyID);
            } else {
                panel->setTargetTable(f.catalog(QStringLiteral("KT_Contacts")));
                panel->initializeDataTable(7);
            }
            form.show();
            panel->ReloadDataTable(state);
            grid = panel->ucGridObject();
            g = panel->gridControl();
        }

        int id(int row) const { return std::abs(g->RowData(row).toInt()); }
        bool click(DeferredSelection &deferred, int row, Qt::KeyboardModifiers modifiers = {})
        {
            if (!g->RowIsVisible(row))
                return false;
            setKeyPressedHook([modifiers](int code) { return code == keyControl && modifiers.testFlag(Qt::ControlModifier); });
            const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, QPoint(cell.left() + 8, cell.center().y()));
            const bool done = deferred.settled();
            setKeyPressedHook({});
            return done;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        setKeyPressedHook({});
    }

    // Home and End are held from their press to their release as the application saw them; the
    // key hook still decides when it is set.
    void heldHomeAndEnd()
    {
        QLineEdit widget;
        widget.show();
        QVERIFY(!IsKeyPressed(36));
        QTest::keyPress(&widget, Qt::Key_Home);
        QVERIFY(IsKeyPressed(36));
        QVERIFY(!IsKeyPressed(35));
        QTest::keyRelease(&widget, Qt::Key_Home);
        QVERIFY(!IsKeyPressed(36));
        QTest::keyPress(&widget, Qt::Key_End);
        QVERIFY(IsKeyPressed(35));
        setKeyPressedHook([](int) { return false; });
        QVERIFY(!IsKeyPressed(35));
        setKeyPressedHook({});
        QTest::keyRelease(&widget, Qt::Key_End);
        QVERIFY(!IsKeyPressed(35));
    }

    void copyHandsTheSelection_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("marks");
        QTest::newRow("selected, marked") << 15 << true;
        QTest::newRow("selected, contiguous") << 15 << false;
        QTest::newRow("all, marked") << 16 << true;
        QTest::newRow("all") << 16 << false;
    }

    // A copy goes to the clipboard at once: the selected records (the marked ones, else the
    // contiguous selection) or every record of the statement, in the view's column order; the
    // grid stays as it was.
    void copyHandsTheSelection()
    {
        QFETCH(int, scope);
        QFETCH(bool, marks);
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        GlobalConfig &prefs = globalConfig();
        prefs.copyIncludeHeaders = false;
        prefs.copyUseQuotes = false;
        prefs.copyFieldSeperator = QStringLiteral("\t");
        prefs.copyRecordSeperator = QStringLiteral("\r\n");
        ListControllerDouble controller;
        DeferredSelection deferred(controller);
        Hosted h(f);
        controller.active = h.panel;
        QVERIFY(h.click(deferred, 2));
        QVERIFY(h.click(deferred, marks ? 9 : 4, marks ? Qt::ControlModifier : Qt::ShiftModifier));
        const QList<int> selected = marks ? QList<int>{h.id(2), h.id(9)} : QList<int>{h.id(2), h.id(3), h.id(4)};
        QCOMPARE(h.grid->GetSelectedRecordList(), selected);
        const int rows = h.g->Rows();
        const QStringList statuses = h.form.statusTexts;

        QApplication::clipboard()->setText(QStringLiteral("before"));
        h.grid->ReloadDataGridContent(27, scope);
        const QString copied = QApplication::clipboard()->text();
        const QStringList lines = copied.split(globalConfig().copyRecordSeperator, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), scope == 15 ? selected.size() : ContactsFixture::contactCount);
        if (scope == 15) {
            for (int i = 0; i < selected.size(); ++i) {
                // Name, then City: the view's order.
                const QString name = ContactsFixture::contactName(selected.at(i));
                QVERIFY2(lines.at(i).startsWith(name), qPrintable(lines.at(i)));
                const QStringList cities = {QStringLiteral("Oslo"), QStringLiteral("Bergen"), QStringLiteral("Trondheim")};
                QVERIFY(lines.at(i).indexOf(cities.at(selected.at(i) % 3)) > name.size() - 1);
            }
        }
        QVERIFY(controller.handedOver.isEmpty());
        QCOMPARE(h.g->Rows(), rows);
        QCOMPARE(h.form.statusTexts, statuses);
        QCOMPARE(h.grid->GetSelectedRecordList(), selected);
    }

    // Print and export hand the request to the controller for the dialogs: the page shown, the
    // selection, the fields shown and the list; the request keeps its statement when the grid
    // has long been reloaded, and a second hand-over brings a new request.
    void printAndExportRequests()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        ListControllerDouble controller;
        DeferredSelection deferred(controller);
        Hosted h(f);
        controller.active = h.panel;
        auto *last = h.grid->findChild<QPushButton *>(QStringLiteral("cmdLastPage"));
        last->click();
        QCOMPARE(h.grid->pageShown(), 3);
        QCOMPARE(h.g->Rows(), 51);
        QVERIFY(h.click(deferred, 3));
        QVERIFY(h.click(deferred, 6, Qt::ControlModifier));
        const QList<int> marked = {h.id(3), h.id(6)};
        const auto *pages = h.grid->findChild<QComboBox *>(QStringLiteral("cmbPages"));
        const QString page = pages->currentText();
        const QStringList statuses = h.form.statusTexts;

        h.grid->ReloadDataGridContent(25, 15);
        h.panel->GetExportData(15);
        QCOMPARE(controller.handedOver.size(), 2);
        QCOMPARE(controller.handedOver[0].form, QStringLiteral("frmPrintSettings"));
        QCOMPARE(controller.handedOver[0].values.size(), 1);
        QCOMPARE(controller.handedOver[1].form, QStringLiteral("frmExport"));
        QCOMPARE(handed<dbTable *>(controller.handedOver[1], "targetTable"), f.catalog(QStringLiteral("KT_Contacts")));
        const auto print = handed<std::shared_ptr<dataStore>>(controller.handedOver[0], "dsPrintData");
        const auto exported = handed<std::shared_ptr<dataStore>>(controller.handedOver[1], "dsExportData");
        QVERIFY(print && exported && print != exported);
        for (const auto &request : {print, exported}) {
            QCOMPARE(request->dtObjectType, 4);
            QCOMPARE(request->dtScope, 15);
            QCOMPARE(request->dtSelRecList, marked);
            QCOMPARE(request->dtQuerySkipCount, 200);
            QCOMPARE(request->dtQueryReqCount, 50);
            QCOMPARE(request->dtDispColumnList, h.grid->displayedColumns);
            QCOMPARE(request->dtTargetDT.data(), static_cast<QObject *>(h.panel));
            QVERIFY(!request->dtTargetDW);
        }
        QCOMPARE(h.g->Rows(), 51);
        QCOMPARE(pages->currentText(), page);
        QCOMPARE(h.form.statusTexts, statuses);

        // The grid reloads, sorts and drops its rows; the request still reads its page.
        controller.handedOver.clear();
        h.panel->ReloadDataTable(1);
        h.grid->RemoveAllRows();
        QCOMPARE(print->dtQuery->sqlSelect(f.catalog(QStringLiteral("KT_Contacts")), print->dtQuerySkipCount,
                                           print->dtQueryReqCount),
                 1);
        std::unique_ptr<dbDataSet> rows = print->dtQuery->getFullDataSet(0, -1);
        QCOMPARE(rows->recordCount, 50);
        QVERIFY(print->CheckRecordInSelection(marked.at(0)));
    }

    // A grid without data rows hands over an empty selection with skip and take 0 and copies no
    // record; a Ctrl handling marks nothing and shows no count.
    void emptyGrid()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        QVERIFY(currentConnection().Execute(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 0")).ok);
        ListControllerDouble controller;
        Hosted h(f);
        controller.active = h.panel;
        QCOMPARE(h.g->Rows(), 1);
        QVERIFY(h.grid->GetSelectedRecordList().isEmpty());
        QCOMPARE(h.grid->rowCount(15), 0);

        h.grid->ReloadDataGridContent(25, 15);
        QCOMPARE(controller.handedOver.size(), 1);
        const auto request = handed<std::shared_ptr<dataStore>>(controller.handedOver[0], "dsPrintData");
        QVERIFY(request);
        QCOMPARE(request->dtQuerySkipCount, 0);
        QCOMPARE(request->dtQueryReqCount, 0);
        QVERIFY(request->dtSelRecList.isEmpty());
        globalConfig().copyIncludeHeaders = false;
        globalConfig().copyRecordSeperator = QStringLiteral("\r\n");
        QApplication::clipboard()->setText(QStringLiteral("before"));
        h.grid->ReloadDataGridContent(27, 15);
        QVERIFY(QApplication::clipboard()->text().trimmed().isEmpty());

        setKeyPressedHook([](int code) { return code == keyControl; });
        h.form.statusTexts.clear();
        h.grid->Manage_gridControl_SelChange();
        setKeyPressedHook({});
        QCOMPARE(h.form.statusTexts, QStringList{QString()});
        QVERIFY(h.grid->GetSelectedRecordList().isEmpty());
    }

    // Marks under a deactivated parent record take the grey selection colour of the moment.
    void marksUnderAnInactiveParent()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        ListControllerDouble controller;
        DeferredSelection deferred(controller);
        Hosted h(f, 2, 0);
        controller.active = h.panel;
        QVERIFY(h.g->Rows() > 10);
        QVERIFY(h.click(deferred, 2));
        QVERIFY(h.click(deferred, 10, Qt::ControlModifier));
        QCOMPARE(h.grid->rowCount(15), 2);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("2 rows selected"));
        QCOMPARE(h.g->CellBackColor(2, 0), QColor(221, 221, 221));
        QCOMPARE(h.g->CellBackColor(10, 1), QColor(221, 221, 221));
        QvTest::snap(&h.form, QStringLiteral("records"), QStringLiteral("grid-marked-inactive"));
    }
};

QV_TEST_MAIN(RecordsMarksTest)
#include "tst_records_marks.moc"
