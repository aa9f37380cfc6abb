// A new user's first catalogs, through the real windows of the program on a new database: the
// administrator makes "Contacts" from the desktop page's first-catalog card and "Companies" from
// Database > "Catalogs...", gives each a field in the field properties window, and finds both in
// the catalog tree with their lists open to him, his record commands (new, copy, export, print)
// included. Each case runs Main in a process of its own on a fresh home; the screenshots of every
// step are under build/screenshots/walk/ (50 onwards).

#include "StartupFixture.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "common/AppRunning.h"
#include "designers/catalogs/frmDBColumnList.h"
#include "designers/catalogs/frmDBTableList.h"
#include "designers/catalogs/frmDBTableProperties.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/GuiPrompt.h"
#include "ui/ListSelection.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace StartupTest;

namespace {

void shot(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("walk"), name);
}

// Ends the program when a test function leaves early, before the windows go with the process.
struct ProgramEnd {
    ~ProgramEnd()
    {
        if (bAppRunning())
            ShutdownApplication();
    }
};

// Starts the program on a new database of the template and logs the administrator on with Enter
// in the login window; the main window or nullptr.
frmMain *startLoggedOn()
{
    GuiPrompt::install();
    if (prepareDatabase(QStringLiteral("sqlite")).isNull())
        return nullptr;
    drive({{loginWindow(), [](QWidget *login) {
                QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("txtPass")), Qt::Key_Return);
            }}});
    Main();
    frmMain *main = loadedMainWindow();
    if (main) {
        QApplication::setActiveWindow(main);
        QTest::qWait(100);
    }
    return main;
}

std::function<bool(QWidget *)> named(const char *objectName)
{
    return [objectName](QWidget *window) { return window->objectName() == QLatin1String(objectName); };
}

QTreeWidgetItem *childCaptioned(QTreeWidgetItem *parent, const QString &caption)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == caption)
            return parent->child(i);
    }
    return nullptr;
}

// What the user saw on the way, checked after the windows have closed.
struct Seen {
    QString header;
    QStringList cutCaptions;
    QString message;
    QString fieldListHeader;
    QStringList fieldRows;
    QString fieldCount;
    QString designer;
};

// A field to make in the field properties window: its data-type row and its name; an option
// list gets two items through "Add New".
struct NewField {
    int dataType = 1;
    QString name;
};

// Types an item into the generic text input and confirms it.
Step optionItemStep(const QString &item)
{
    return {titled(QStringLiteral("Create New Option Item")), [item](QWidget *box) {
                auto *input = box->findChild<QLineEdit *>(QStringLiteral("txtInput"));
                QVERIFY(input);
                QTest::keyClicks(input, item);
                QTest::keyClick(input, Qt::Key_Return);
            }};
}

// The steps from the catalog properties window (empty, for a new catalog) to the form designer
// that a new field opens: the names typed, the message, the field list, each field made in the
// field properties window, the field list again, and the designer closed.
QList<Step> newCatalogSteps(const QString &title, const QString &itemName, const QList<NewField> &fields,
                            int shotNumber, Seen *seen)
{
    const auto number = [shotNumber](int step, const char *what) {
        return QString::number(shotNumber + step) + QLatin1Char('-') + QLatin1String(what);
    };
    QList<Step> steps{
        {titled(QStringLiteral("Catalog Properties")),
         [=](QWidget *window) {
             seen->header = window->findChild<QLabel *>(QStringLiteral("lblFormHeader"))->text();
             seen->cutCaptions << QvTest::cutCaptions(window);
             shot(window, number(0, "catalog-properties-empty"));
             QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("txtCatalogTitleName")), title);
             QTest::keyClick(window->findChild<QLineEdit *>(QStringLiteral("txtCatalogTitleName")), Qt::Key_Tab);
             QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("txtCatalogItemName")), itemName);
             shot(window, number(1, "catalog-properties-filled"));
             press(window, "cmdSaveAndExit");
         }},
        {titled(QStringLiteral("New catalog created")),
         [=](QWidget *box) {
             if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessage")))
                 seen->message = label->text();
             shot(box, number(2, "catalog-created"));
             QTest::keyClick(box, Qt::Key_Return);
         }},
    };
    for (int i = 0; i < fields.size(); ++i) {
        const NewField field = fields.at(i);
        const bool first = i == 0;
        steps << Step{titled(QStringLiteral("Fields")), [=](QWidget *window) {
                          if (first) {
                              seen->fieldListHeader = window->findChild<QLabel *>(QStringLiteral("lblFormHeader"))->text();
                              seen->cutCaptions << QvTest::cutCaptions(window);
                              shot(window, number(3, "field-list-new-catalog"));
                          }
                          press(window, "cmdCreateNewColumn");
                      }};
        steps << Step{titled(QStringLiteral("Create New Field")), [=](QWidget *window) {
                          auto *types = window->findChild<QComboBox *>(QStringLiteral("cmbDataType"));
                          QVERIFY(types && SelectListItemsByKey(types, field.dataType));
                          QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("txtColName")), field.name);
                          if (field.dataType == 30) {
                              drive({optionItemStep(QStringLiteral("Lead")), optionItemStep(QStringLiteral("Customer"))});
                              press(window, "cmdAddOption");
                              press(window, "cmdAddOption");
                          }
                          if (first || field.dataType == 30)
                              shot(window, number(4, field.dataType == 30 ? "field-properties-option-list"
                                                                          : "field-properties-filled"));
                          press(window, "cmdCreateNewUserColumn");
                      }};
    }
    steps << QList<Step>{
        {titled(QStringLiteral("Fields")),
         [=](QWidget *window) {
             auto *rows = window->findChild<QTreeWidget *>(QStringLiteral("lvColumns"));
             for (int i = 0; rows && i < rows->topLevelItemCount(); ++i)
                 seen->fieldRows << rows->topLevelItem(i)->text(0) + QLatin1Char('|') + rows->topLevelItem(i)->text(1);
             seen->fieldCount = window->findChild<QLabel *>(QStringLiteral("lblColCount"))->text();
             shot(window, number(5, "field-list-with-fields"));
             press(window, "cmdExit");
         }},
        {named("frmDBFormDesigner"),
         [=](QWidget *window) {
             seen->designer = window->windowTitle();
             shot(window, number(6, "form-designer"));
             window->close();
         }},
    };
    return steps;
}

} // namespace

class tst_app_firstcatalog : public QObject
{
    Q_OBJECT

private slots:
    void firstCatalogsFromTheCardAndTheCatalogList();
};

void tst_app_firstcatalog::firstCatalogsFromTheCardAndTheCatalogList()
{
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    frmMain *main = startLoggedOn();
    QVERIFY(main);
    QVERIFY(currentUser().allowDBconfig);

    // "Start Creating Your First Catalog..." on the desktop page.
    QPushButton *card = main->uctTaskPanel()->cmdIntroCreateCatalog();
    QVERIFY(card && card->isVisible());
    Seen contacts;
    // One field of every data-type row but the relationship, which the field window cannot make yet.
    const QList<NewField> contactFields{
        {1, QStringLiteral("Full Name")},   {2, QStringLiteral("Notes")},        {10, QStringLiteral("Employees")},
        {11, QStringLiteral("Credit")},     {16, QStringLiteral("Score")},       {20, QStringLiteral("Birthday")},
        {21, QStringLiteral("Call Time")},  {22, QStringLiteral("Met On")},      {25, QStringLiteral("Newsletter")},
        {30, QStringLiteral("Status")},     {35, QStringLiteral("Account Manager")}, {60, QStringLiteral("Photo")}};
    drive(newCatalogSteps(QStringLiteral("Contacts"), QStringLiteral("Contact"), contactFields, 50, &contacts));
    QTest::mouseClick(card, Qt::LeftButton);
    QTest::qWait(100);
    QCOMPARE(contacts.header, QStringLiteral("Create New Catalog"));
    QCOMPARE(contacts.message, QStringLiteral("Catalog \"Contacts\" created successfully."));
    QCOMPARE(contacts.fieldListHeader, QStringLiteral("Field List for Catalog \"Contacts\""));
    // Every field listed with its type; 7 built-in fields and the 12 made.
    QCOMPARE(contacts.fieldRows.size(), contactFields.size());
    for (const NewField &field : contactFields) {
        const QString row = field.name + QLatin1Char('|') + dbColumn::DataTypeName(field.dataType);
        QVERIFY2(contacts.fieldRows.contains(row), qPrintable(row + QStringLiteral(" among ") + contacts.fieldRows.join(QLatin1Char(','))));
    }
    QCOMPARE(contacts.fieldCount, QStringLiteral("19 of 255 fields"));
    QVERIFY2(contacts.designer.startsWith(QStringLiteral("Form Designer - Contact")), qPrintable(contacts.designer));
    QVERIFY2(contacts.cutCaptions.isEmpty(), qPrintable(contacts.cutCaptions.join(QLatin1Char(','))));
    shot(main, QStringLiteral("57-main-after-first-catalog"));

    // Database > "Catalogs..." > "New Catalog...": the second catalog, then the list shows both.
    QAction *catalogs = main->mnuDatabase()->findChild<QAction *>(QStringLiteral("mnuDBCatalogConfig"));
    if (!catalogs) {
        for (QAction *item : main->mnuDatabase()->actions()) {
            if (item->objectName() == QLatin1String("mnuDBCatalogConfig"))
                catalogs = item;
        }
    }
    QVERIFY(catalogs && catalogs->isEnabled());
    Seen companies;
    QStringList listedAfter;
    QList<Step> steps{{titled(QStringLiteral("Catalogs")), [](QWidget *window) {
                           shot(window, QStringLiteral("58-catalog-list"));
                           press(window, "cmdCreateNewUserTable");
                       }}};
    steps << newCatalogSteps(QStringLiteral("Companies"), QStringLiteral("Company"),
                             {{1, QStringLiteral("Company Name")}}, 60, &companies);
    steps << Step{titled(QStringLiteral("Catalogs")), [&listedAfter](QWidget *window) {
                      auto *rows = window->findChild<QTreeWidget *>(QStringLiteral("lvTables"));
                      for (int i = 0; rows && i < rows->topLevelItemCount(); ++i)
                          listedAfter << QStringList{rows->topLevelItem(i)->text(0), rows->topLevelItem(i)->text(3),
                                                     rows->topLevelItem(i)->text(4)}
                                             .join(QLatin1Char('|'));
                      shot(window, QStringLiteral("67-catalog-list-with-both"));
                      press(window, "cmdExit");
                  }};
    drive(steps);
    catalogs->trigger();
    QTest::qWait(100);
    QCOMPARE(companies.message, QStringLiteral("Catalog \"Companies\" created successfully."));
    QVERIFY2(companies.fieldRows.contains(QStringLiteral("Company Name|Small Text")),
             qPrintable(companies.fieldRows.join(QLatin1Char(','))));
    QVERIFY2(companies.designer.startsWith(QStringLiteral("Form Designer - Company")), qPrintable(companies.designer));
    // Each with its new field as the primary field and no records yet.
    QCOMPARE(listedAfter,
             (QStringList{QStringLiteral("Contacts|Full Name|0"), QStringLiteral("Companies|Company Name|0")}));

    // The tree shows both; the first-catalog card is gone; Contacts opens its list in a tab with
    // a column for its field, and the administrator's record commands are there.
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QTreeWidgetItem *contactsNode = childCaptioned(root, QStringLiteral("Contacts"));
    QVERIFY(contactsNode);
    QVERIFY(childCaptioned(root, QStringLiteral("Companies")));
    QVERIFY(!main->uctTaskPanel()->cmdIntroCreateCatalog()->isVisible());
    tree->scrollToItem(contactsNode);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(contactsNode).center());
    QTest::qWait(150);
    ucTabControl *tabs = main->tbDataBrowser();
    QCOMPARE(tabs->shownCaption(tabs->TabControl()->currentIndex()), QStringLiteral("Contacts"));
    auto *list = qobject_cast<ucDataTable *>(tabs->GetTabDataObject(tabs->TabControl()->currentIndex()));
    QVERIFY(list);
    QStringList headers;
    if (FlexGrid *grid = list->gridControl()) {
        for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    for (const char *shown : {"Full Name", "Birthday", "Status"})
        QVERIFY2(headers.contains(QLatin1String(shown)), qPrintable(headers.join(QLatin1Char(','))));
    const dbTable *made = list->listedTable();
    QVERIFY(made);
    QVERIFY(made->authSelectAnyUser && made->authCreateAnyUser && made->authExportAnyUser);
    ucToolBar *bar = main->uctToolBar();
    for (const char *command : {"cmdNewRecord", "cmdCopy", "cmdExport", "cmdPrint"}) {
        auto *button = bar->findChild<QToolButton *>(QLatin1String(command));
        QVERIFY2(button && button->isEnabled(), command);
    }
    shot(main, QStringLiteral("68-contacts-list"));
    ShutdownApplication();
}

QV_TEST_MAIN(tst_app_firstcatalog)
#include "tst_app_firstcatalog.moc"
