// Fields made through the field property dialog's real controls (offscreen) appear in their
// catalog's record list of the real main window, one column each, captioned with their names.

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "data/query/QueryResultCache.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace {

// Builds a catalog with one field in a temporary SQLite database, adds five more fields by driving
// the property dialog, then opens the catalog in a shown main window and reads the grid's header
// row. The fixture is made once in initTestCase, and the one test slot extends it. The dialogs
// write to the database, so the model is reloaded and rights are granted before the window opens
// the list.
const QString C = QStringLiteral("KT_Contacts");

} // namespace

class tst_fields_mainlist : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    CatalogBuilder b;
    // The current user is set by this object's address, so it is a member that outlives
    // initTestCase, and cleanupTestCase unsets it before the object goes.
    dbUser m_ann;
    std::unique_ptr<frmHiddenTools> m_tools;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
        m_ann.ID = 7;
        m_ann.allowDBconfig = true;
        setCurrentUser(&m_ann);
        m_tools = std::make_unique<frmHiddenTools>();
        QString error;
        b = CatalogBuilder(&error);
        QVERIFY(EmptyDatabase::open(QStringLiteral("sqlite"), dataRoot, QStringLiteral("fields_mainlist"),
                                    QStringLiteral("fixture-secret")));
        // The steps stop at the first failure and depend on their order: a field needs its
        // catalog, the physical tables need the fields, and the model is read last.
        QVERIFY2(b.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
                     && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1) && b.createPhysicalTables()
                     && b.reloadModel({C}),
                 qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_tools.reset();
        setCurrentUser(nullptr);
    }

    void newFieldsAreListed()
    {
        struct Made {
            const char *name;
            int dataType;
            std::function<void(frmDBColumnProperties &)> setUp;
        };
        // The number is the key picked in cmbDataType. Only Total needs more than a type and a
        // name: its setUp picks the math task with key 0 and enters an expression.
        const QList<Made> made = {
            {"Phone", 1, [](frmDBColumnProperties &) {}},
            {"Amount", 11, [](frmDBColumnProperties &) {}},
            {"Due", 20, [](frmDBColumnProperties &) {}},
            {"Done", 25, [](frmDBColumnProperties &) {}},
            {"Total", 16,
             [](frmDBColumnProperties &d) {
                 SelectListItemsByKey(d.control<QComboBox>(QStringLiteral("cmbMathTaskType")), 0);
                 d.control<QPlainTextEdit>(QStringLiteral("txtMathExpression"))->setPlainText(QStringLiteral("1 + 2"));
             }},
        };
        for (const Made &field : made) {
            // Each field gets a fresh dialog, so nothing entered for one carries over to the next.
            frmDBColumnProperties d;
            d.currentTask = 4;
            d.setTargetTable(b.catalog(C));
            d.show();
            SelectListItemsByKey(d.control<QComboBox>(QStringLiteral("cmbDataType")), field.dataType);
            d.control<QLineEdit>(QStringLiteral("txtColName"))->setText(QLatin1String(field.name));
            field.setUp(d);
            PromptResponder prompts;
            d.control<QPushButton>(QStringLiteral("cmdCreateNewUserColumn"))->click();
            // A positive retNewFieldID is the sign of success; the field's name is the failure
            // text because the loop shares one check.
            QVERIFY2(d.retNewFieldID > 0, field.name);
        }
        // Rights follow the reload, so they are granted on the model with the new fields, and
        // cached query results are dropped before the list is opened.
        QVERIFY(b.reloadModel({C}));
        b.grantAll({C});
        QueryResultCache::clear();

        auto window = QvTest::shownWindow();
        // The hook holds a plain pointer that does not own the window, so it is emptied below
        // before the window is destroyed.
        setActiveFormHook([w = window.get()] { return w; });
        window->OpenNewDataTable(b.catalog(C), 0);
        ucDataTable *list = window->uctToolBar()->GetActiveDataTable();
        QVERIFY(list);
        FlexGrid *grid = list->gridControl();
        QVERIFY(grid);
        QStringList captions;
        // Row 0 holds the captions. They are copied out because the tabs are closed before the
        // checks: a failing QVERIFY leaves the slot at once and would skip the closing and the
        // emptying of the hook.
        for (int column = 0; column < grid->Cols(); ++column)
            captions << grid->TextMatrix(0, column);
        QvTest::snap(window.get(), QStringLiteral("designers"), QStringLiteral("main-list-with-new-fields"));
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
        // Every stored field the list shows has its column; the computed one is worked out on
        // the record form only.
        for (const char *name : {"Name", "Phone", "Amount", "Due", "Done"})
            QVERIFY2(captions.contains(QLatin1String(name)), qPrintable(captions.join(QLatin1Char('|'))));
        QVERIFY(!captions.contains(QStringLiteral("Total")));
    }
};

QV_TEST_MAIN(tst_fields_mainlist)
#include "tst_fields_mainlist.moc"
