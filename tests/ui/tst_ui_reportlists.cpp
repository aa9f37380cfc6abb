// The template list and the section properties window, driven through their widgets.

#include "PromptResponder.h"
#include "ReportFixture.h"
#include "TestMain.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "ui/DialogRegistry.h"
#include "ui/WindowsColour.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/ReportDesignerOpener.h"
#include "ui/printing/frmDBReportList.h"
#include "ui/printing/frmSectionProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using QvTest::whenModal;

// First arguments for ReportFixture::insert; storeTemplate uses one for the design row, one for
// its section rows and one for the object rows inside those sections.
enum { codeReportDesigns = 18, codeReportSections = 19, codeDesignObjects = 16 };

// Every shot taken here goes through this wrapper, which fixes the group "reports" so that a call
// gives just the widget and a name.
void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("reports"), name);
}

// The list's rows, "name/catalog/type" in shown order.
QStringList rows(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        // An empty cell still gets its slashes, so a template without a known catalog reads
        // "Orphan//Freeform" and the parts keep their places.
        texts << row->text(0) + QLatin1Char('/') + row->text(1) + QLatin1Char('/') + row->text(2);
    }
    return texts;
}

// Returns an empty string when nothing is selected, and the first name if several rows are.
QString selectedName(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// The match is exact, including case. The loop does not stop at a hit, so among equal names the
// last row ends up current, and a name that is not in the list leaves the selection as it was.
// Tests therefore use distinct names.
void selectNamed(QTreeWidget *list, const QString &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name)
            list->setCurrentItem(list->topLevelItem(i));
    }
}

// Gives the texts in row order, whether or not an item is selected, so a comparison checks order
// as well as content.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot once per row of
// its "_data" partner. They share one database, built in initTestCase, so a test that stores
// templates deletes them again before it ends; emptyList depends on that. The section tests store
// nothing and instead start from a template freshly made by sectionTemplate.
class tst_ui_reportlists : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Declared after m_root and so destroyed before it, while the directory that holds its data
    // still exists.
    ReportFixture m_fixture;

    // Writes the rows directly, without going through any window, and returns the identifier of
    // the new design. The catalog identifier is stored unchecked, which lets a test create a
    // template whose catalog does not exist. With sections = 2 it writes one design, two sections
    // and two objects, one in each section.
    int storeTemplate(const QString &name, int catalogID, int type, int sections = 0)
    {
        const int id = ReportFixture::insert(codeReportDesigns, {{QStringLiteral("reportName"), name},
                                                                 {QStringLiteral("repTableID"), catalogID},
                                                                 {QStringLiteral("repType"), type}});
        for (int s = 0; s < sections; ++s) {
            const int section = ReportFixture::insert(codeReportSections, {{QStringLiteral("secReportID"), id},
                                                                           {QStringLiteral("secType"), 4}});
            // The object points to its section and the section to its design, so the rows form a
            // chain from the template down.
            ReportFixture::insert(codeDesignObjects, {{QStringLiteral("desObjectType"), 26},
                                                      {QStringLiteral("displayLocation"), 10},
                                                      {QStringLiteral("desPrintSectionID"), section}});
        }
        return id;
    }

    // A template of the projects with a page header, a data section of three columns with one
    // item and a tabular sub-record section listing the tasks.
    dbReportTemplate &sectionTemplate()
    {
        // A reference and not a copy: the tests later fetch sections from this same template and
        // compare them after the window has closed.
        dbReportTemplate &t = RenewCurrentReportTemplate();
        t.lSourceTableID = m_fixture.projectsID;
        t.prefMarginTop = 1.5f;
        t.prefMarginBottom = 1.5f;
        // Creates a section and files it in clSections under its identifier as text. The order of
        // the calls below fixes the positions 0 to 5 that sectionTypesShowTheirControls uses as
        // indexes, so a section inserted in between would shift its data rows.
        const auto add = [&t](int type, int key) {
            dbPrintSection *section = t.CreateSection(type);
            section->ID = key;
            section->secType = type;
            t.clSections.Add(section, QString::number(key));
            return section;
        };
        add(rstPageHeader, -1);
        dbPrintSection *data = add(rstData, -2);
        data->optColumnCount = 3;
        // One item is enough to make the data section non-empty, which is what causes the question
        // in tabularFormatAsksFirst.
        dbDesObject *item = data->CreateItem();
        item->ID = -10;
        item->desObjectType = dotLabel;
        data->clItems.Add(item, QStringLiteral("-10"));
        dbPrintSection *sub = add(rstSubRecords, -3);
        sub->menuID = m_fixture.tasksMenuID;
        sub->viewID = m_fixture.tasksViewID;
        // The same count as in the data section. The tests rely on the starting value 3 to see
        // whether a new count typed for the data section was carried over to this one.
        sub->optColumnCount = 3;
        sub->optTabularFormat = true;
        sub->clGridFields = {m_fixture.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title")),
                             m_fixture.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Hours"))};
        // One width per field, in the order of clGridFields: 3 for the title and 2 for the hours.
        // sectionWidthsResetOnlyWhenFieldsChange looks for exactly these values.
        sub->clGridWidths = {3, 2};
        add(rstReportHeader, -4);
        add(rstReportFooter, -5);
        add(rstPageFooter, -6);
        return t;
    }

    // Opens the section window and runs the action on it; its return value.
    static int runSection(dbPrintSection *section, const std::function<void(frmSectionProperties *)> &action)
    {
        frmSectionProperties window(section);
        // Has to be set up before exec(), because exec() does not return until the window is
        // closed; the action runs while it is open.
        whenModal([&action](QDialog *dialog) {
            auto *w = qobject_cast<frmSectionProperties *>(dialog);
            QVERIFY(w);
            action(w);
            // An action that ends without pressing a button, or that stops early at a failed
            // check, leaves the window open. Cancelling it here lets exec() return. After a save
            // or a close the window is already hidden and its result is kept.
            if (w->isVisible())
                w->cmdCancel->click();
        });
        window.exec();
        // The tests expect 1 after a save, -2 after Cancel and 0 when the window is closed by its
        // close box.
        return window.returnValue;
    }

private slots:
    // Runs once before the tests; if a check fails here, Qt Test skips all of them. The directory
    // is checked first because the database is built below it.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_fixture.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/")));
        QVERIFY(SelectCurrentPrinter(pdfPrinterName));
        // The program installs the report designer; this list is tested without it.
        setReportDesignerOpener(nullptr);
    }

    // Runs after the last test, before the members are destroyed, so the connection is closed by
    // the time the temporary directory is removed.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- the template list ---------------------------------------------------------------------

    // Opened by its form name, the list shows every template of every catalog, sorted by name;
    // header clicks sort one way and then the other and the order stays over reloads; the
    // selection follows the template by its identifier; a template is deleted after confirmation.
    void listSortsSelectsAndDeletes()
    {
        // The four templates are stored in an order that differs from the sorted one. With "alpha"
        // in lower case, a plain comparison by character code would put it last, so its first
        // place shows that case is ignored. Beta gets two sections so that their deletion can be
        // checked, and 99999 is a catalog that does not exist.
        const int beta = storeTemplate(QStringLiteral("Beta"), m_fixture.projectsID, 0, 2);
        const int alpha = storeTemplate(QStringLiteral("alpha"), m_fixture.catalogID(QStringLiteral("KT_Tasks")), 1);
        const int gamma = storeTemplate(QStringLiteral("Gamma"), m_fixture.catalogID(QStringLiteral("KT_Tags")), 7);
        const int orphan = storeTemplate(QStringLiteral("Orphan"), 99999, 0);
        PromptResponder prompts;
        bool ran = false;
        whenModal([&](QDialog *dialog) {
            auto *w = qobject_cast<frmDBReportList *>(dialog);
            QVERIFY(w);
            // A failed check inside the lambda leaves the lambda and not the test, so this flag
            // tells the code after the window that the handler did run with the right kind of
            // window.
            ran = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("Report Templates"));
            QCOMPARE(w->lblFormHeader->text(), QStringLiteral("Custom Report Templates"));
            QCOMPARE(rows(w->lvReports), QStringList({QStringLiteral("alpha/Tasks/Label"),
                                                      QStringLiteral("Beta/Projects/Freeform"),
                                                      QStringLiteral("Gamma/Tags/Label"), QStringLiteral("Orphan//Freeform")}));
            // Beta is the second row, so the selection comes from the identifier passed on opening
            // and not from a default to the first row.
            QCOMPARE(selectedName(w->lvReports), QStringLiteral("Beta"));
            QVERIFY(w->cmdReportProperties->isEnabled() && w->cmdDeleteReport->isEnabled());
            QVERIFY(!w->cmdDesignReport->isEnabled());   // no designer installed
            const QTreeWidgetItem *selectedRow = w->lvReports->selectedItems().first();
            // The selection also shows in the row's own background, which has to differ from that
            // of an unselected row such as the first.
            QCOMPARE(selectedRow->background(0).color(), ColourFromNumber(16760972));
            QCOMPARE(w->lvReports->topLevelItem(0)->background(0).color(), ColourFromNumber(16777215));
            // The captions are joined into one string so that a failure prints them, where a bare
            // check for an empty list would not say which were cut.
            QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
            snap(w, QStringLiteral("list"));

            // Emits the header's signal as a click on the name column would. The list opens in
            // ascending order of this column, so the first click already reverses it and the
            // second one restores it.
            w->lvReports->header()->sectionClicked(0);
            QCOMPARE(rows(w->lvReports).first(), QStringLiteral("Orphan//Freeform"));
            w->lvReports->header()->sectionClicked(0);
            QCOMPARE(rows(w->lvReports).first(), QStringLiteral("alpha/Tasks/Label"));
            // A column not sorted by before starts ascending. The catalogs then run empty,
            // Projects, Tags, Tasks, which puts Orphan first and alpha last; the next click turns
            // this round.
            w->lvReports->header()->sectionClicked(1);
            QCOMPARE(rows(w->lvReports).first(), QStringLiteral("Orphan//Freeform"));
            QCOMPARE(rows(w->lvReports).last(), QStringLiteral("alpha/Tasks/Label"));
            w->lvReports->header()->sectionClicked(1);
            QCOMPARE(rows(w->lvReports).first(), QStringLiteral("alpha/Tasks/Label"));
            w->lvReports->header()->sectionClicked(0);   // another column: ascending again
            QCOMPARE(rows(w->lvReports).first(), QStringLiteral("alpha/Tasks/Label"));
            // Leaves the list descending on purpose, for the reload checks that follow.
            w->lvReports->header()->sectionClicked(0);
            snap(w, QStringLiteral("list-descending"));

            // Renamed elsewhere, the template keeps its selection and the order stays descending.
            selectNamed(w->lvReports, QStringLiteral("Gamma"));
            // The name is changed in the database behind the window's back, so the list still
            // shows "Gamma" until it is reloaded.
            QVERIFY(ProjectsFixture::run({QStringLiteral("UPDATE KS_sysReportDesigns SET reportName = 'Aardvark' WHERE ID = %1")
                                              .arg(gamma)},
                                         nullptr));
            w->ReloadTemplateList();
            // The old name no longer exists, so finding the renamed row selected shows that the
            // identifier was used. It stands last because the order is still descending.
            QCOMPARE(selectedName(w->lvReports), QStringLiteral("Aardvark"));
            QCOMPARE(rows(w->lvReports).last(), QStringLiteral("Aardvark/Tags/Label"));

            // Cancelling the confirmation deletes nothing; OK deletes with the sections.
            selectNamed(w->lvReports, QStringLiteral("Beta"));
            // The answer must be ready before the click: click() runs the whole deletion, question
            // included, before it returns.
            prompts.answer(ibrCancel);
            w->cmdDeleteReport->click();
            QCOMPARE(prompts.asked().last().message,
                     QStringLiteral("Custom report template \"Beta\" will be deleted!\r\nProceed?"));
            QCOMPARE(prompts.asked().last().title, QStringLiteral("Delete Report Template"));
            // Cancel is the default button, so pressing Enter without reading does not delete the
            // template.
            QCOMPARE(prompts.asked().last().defaultButton, int(ibrCancel));
            QCOMPARE(rows(w->lvReports).size(), 4);
            prompts.answer(ibrOk);
            w->cmdDeleteReport->click();
            QCOMPARE(rows(w->lvReports).size(), 3);
            // After a deletion the selection does not move to a neighbouring row, and the buttons
            // that need a template are switched off. Another template has to be selected before
            // the next deletion.
            QVERIFY(w->lvReports->selectedItems().isEmpty());
            QVERIFY(!w->cmdReportProperties->isEnabled() && !w->cmdDeleteReport->isEnabled());

            // A template whose catalog is gone can still be deleted.
            selectNamed(w->lvReports, QStringLiteral("Orphan"));
            prompts.answer(ibrOk);
            w->cmdDeleteReport->click();
            // The two remaining rows are still in descending order, so deleting keeps the sort as
            // reloading does.
            QCOMPARE(rows(w->lvReports), QStringList({QStringLiteral("alpha/Tasks/Label"), QStringLiteral("Aardvark/Tags/Label")}));
            w->cmdExit->click();
        });
        // Blocks until the handler above presses Exit, so everything after it sees the final state
        // of the database.
        const DialogRegistry::Outcome outcome =
            DialogRegistry::open(QStringLiteral("frmDBReportList"), nullptr, {{QStringLiteral("selectedReportID"), beta}});
        QVERIFY(outcome.opened);
        QVERIFY(ran);
        QCOMPARE(prompts.unexpected(), 0);
        const auto count = [](const QString &sql) { return ProjectsFixture::value(sql).toInt(); };
        // The list alone could hide a row that is still stored, so the tables are counted too:
        // Beta and Orphan are gone, Beta's sections with them, and the two other templates are
        // left.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns WHERE ID IN (%1, %2)").arg(beta).arg(orphan)), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportSections WHERE secReportID = %1").arg(beta)), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns WHERE ID IN (%1, %2)").arg(alpha).arg(gamma)), 2);
        // Leaves no templates behind for the tests that follow.
        QVERIFY(ProjectsFixture::run({QStringLiteral("DELETE FROM KS_sysReportDesigns")}, nullptr));
    }

    // The names sort in the user's language, case ignored: accented letters beside their base
    // letters, the Turkish letters in their own places under Turkish.
    void templatesSortByTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("names");   // stored in this order
        QTest::addColumn<QStringList>("sorted");
        // By character code both accented names would come after "zoo". In French order é and É
        // count as e, which places them between "Année" and "Liste des visites", and "écurie"
        // precedes "Étiquettes animaux" because c comes before t.
        QTest::newRow("fr") << QStringLiteral("fr_FR")
                            << QStringList{QStringLiteral("Liste des visites"), QStringLiteral("Étiquettes animaux"),
                                           QStringLiteral("zoo"), QStringLiteral("écurie"), QStringLiteral("Année")}
                            << QStringList{QStringLiteral("Année"), QStringLiteral("écurie"),
                                           QStringLiteral("Étiquettes animaux"), QStringLiteral("Liste des visites"),
                                           QStringLiteral("zoo")};
        // Ç follows C, and the dotless ı, whose capital is I, comes before the dotted İ. "ılık"
        // and "Irmak" thus begin with the same letter once case is ignored, and l before r decides
        // between them.
        QTest::newRow("tr") << QStringLiteral("tr_TR")
                            << QStringList{QStringLiteral("İnci"), QStringLiteral("Irmak"), QStringLiteral("Çizelge"),
                                           QStringLiteral("ılık"), QStringLiteral("Cetvel")}
                            << QStringList{QStringLiteral("Cetvel"), QStringLiteral("Çizelge"), QStringLiteral("ılık"),
                                           QStringLiteral("Irmak"), QStringLiteral("İnci")};
    }
    void templatesSortByTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        // A named local, so it lives until the test function ends and covers both the storing and
        // the showing of the names.
        const UserLocale user(locale);
        for (const QString &name : std::as_const(names))
            storeTemplate(name, m_fixture.projectsID, 0);
        // With reversed set, the rows are collected from the bottom up. A correctly descending
        // list then reads in ascending order, and both directions can be compared with the same
        // expected list.
        const auto shownNames = [](const QTreeWidget *list, bool reversed) {
            QStringList shown;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (reversed)
                    shown.prepend(list->topLevelItem(i)->text(0));
                else
                    shown << list->topLevelItem(i)->text(0);
            }
            return shown;
        };
        // Filled in the handler but compared only after the window is closed and the table
        // emptied, so a wrong order in one language does not leave its templates behind for the
        // next row.
        QStringList ascending, descending;
        whenModal([&](QDialog *dialog) {
            auto *w = qobject_cast<frmDBReportList *>(dialog);
            // Closes an unexpected window so that the call that opened it can return; both lists
            // then stay empty and the comparisons at the end fail.
            if (!w)
                return dialog->reject();
            ascending = shownNames(w->lvReports, false);
            snap(w, QStringLiteral("list-sorted-") + locale);
            w->lvReports->header()->sectionClicked(0);
            descending = shownNames(w->lvReports, true);
            w->cmdExit->click();
        });
        QVERIFY(DialogRegistry::open(QStringLiteral("frmDBReportList"), nullptr, {}).opened);
        QVERIFY(ProjectsFixture::run({QStringLiteral("DELETE FROM KS_sysReportDesigns")}, nullptr));
        QCOMPARE(ascending, sorted);
        QCOMPARE(descending, sorted);
    }

    // "Design..." calls the installed opener with the selected template's identifier.
    void designCallsTheOpener()
    {
        const int id = storeTemplate(QStringLiteral("Designed"), m_fixture.projectsID, 0);
        QList<int> opened;
        // Installed before the window is created, because the window enables its design button
        // only when there is an opener. The lambda refers to the local list, so it must not stay
        // installed after this test.
        setReportDesignerOpener([&opened](int templateID, QWidget *owner) {
            QVERIFY(owner);
            opened << templateID;
        });
        frmDBReportList w;
        // Set by hand before exec(), where the other tests pass it by name through
        // DialogRegistry::open.
        w.selectedReportID = id;
        whenModal([&](QDialog *) {
            QVERIFY(w.cmdDesignReport->isEnabled());
            w.cmdDesignReport->click();
            // The list stays open after the designer was called and keeps the template selected.
            QCOMPARE(selectedName(w.lvReports), QStringLiteral("Designed"));
            w.cmdExit->click();
        });
        w.exec();
        // Removes the opener before the list it writes to goes out of scope.
        setReportDesignerOpener({});
        // Comparing the whole list checks the identifier and also that one click made exactly one
        // call.
        QCOMPARE(opened, QList<int>{id});
        QVERIFY(ProjectsFixture::run({QStringLiteral("DELETE FROM KS_sysReportDesigns")}, nullptr));
    }

    // An empty list leaves only "Create New..." and "&Exit".
    void emptyList()
    {
        // Stores nothing itself and relies on the earlier tests having deleted their templates.
        frmDBReportList w;
        whenModal([&](QDialog *) {
            QCOMPARE(w.lvReports->topLevelItemCount(), 0);
            QVERIFY(!w.cmdReportProperties->isEnabled() && !w.cmdDesignReport->isEnabled() && !w.cmdDeleteReport->isEnabled());
            QVERIFY(w.cmdCreateNewReport->isEnabled() && w.cmdExit->isEnabled());
            w.cmdExit->click();
        });
        w.exec();
    }

    // ---- the section window ----------------------------------------------------------------------

    void sectionTypesShowTheirControls_data()
    {
        // "index" is the position in clSections, given by the order in which sectionTemplate adds
        // the sections. "shown" lists code words for the visible controls, and its words must
        // stand in the order in which the test collects them, since the two are compared as one
        // string.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("shown");
        QTest::newRow("page header") << 0 << QStringLiteral("Page Header") << QStringLiteral("hide heightnote");
        // The data and sub-record sections are headed by their catalog's name, the other four by
        // the name of their type.
        QTest::newRow("data") << 1 << QStringLiteral("Projects Section") << QStringLiteral("start options data");
        QTest::newRow("sub-records") << 2 << QStringLiteral("Tasks")
                                     << QStringLiteral("start options subnote colnote data");
        // An empty string means that none of the optional controls is shown.
        QTest::newRow("report header") << 3 << QStringLiteral("Report Header") << QString();
        QTest::newRow("report footer") << 4 << QStringLiteral("Report Footer") << QStringLiteral("start");
        QTest::newRow("page footer") << 5 << QStringLiteral("Page Footer") << QStringLiteral("hide heightnote");
    }
    void sectionTypesShowTheirControls()
    {
        QFETCH(int, index);
        QFETCH(QString, header);
        QFETCH(QString, shown);
        dbReportTemplate &t = sectionTemplate();
        dbPrintSection *section = t.clSections.at(index);
        const int result = runSection(section, [&](frmSectionProperties *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Section Properties"));
            QCOMPARE(w->lblFormHeader->text(), header);
            // isVisible() is also false for a control whose parent is hidden, so these checks have
            // to run before the test switches to the second tab.
            QStringList visible;
            if (w->chcHideOnFirstPage->isVisible())
                visible << QStringLiteral("hide");
            if (w->chcStartWithNewPage->isVisible())
                visible << QStringLiteral("start");
            if (w->fraOptGroup->isVisible())
                visible << QStringLiteral("options");
            if (w->lblSubrecordTip->isVisible())
                visible << QStringLiteral("subnote");
            if (w->lblTipColCount->isVisible())
                visible << QStringLiteral("colnote");
            if (w->lblTipSecHeight->isVisible())
                visible << QStringLiteral("heightnote");
            // Asks whether the tab is offered. The page itself would count as hidden here, since
            // another tab is in front.
            if (w->ssTabStrip->isTabVisible(1))
                visible << QStringLiteral("data");
            QCOMPARE(visible.join(QLatin1Char(' ')), shown);
            // The same two types show the height note in the data rows: there the height cannot be
            // edited.
            QCOMPARE(w->txtSectionHeight->isEnabled(), section->secType != rstPageHeader && section->secType != rstPageFooter);
            QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
            const QString name = QStringLiteral("section-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
            snap(w, name);
            // A sub-record section can choose a view but not a column count; for a data section,
            // checked further down, it is the other way round. A field already among the displayed
            // columns is not offered again in the list of all columns.
            if (section->secType == rstSubRecords) {
                QCOMPARE(w->cmbSelectView->currentText(), QStringLiteral("Open Tasks"));
                QVERIFY(!w->txtColCount->isEnabled());
                QCOMPARE(listTexts(w->lstDispColumns), QStringList({QStringLiteral("Title"), QStringLiteral("Hours")}));
                QVERIFY(!listTexts(w->lstAllColumns).contains(QStringLiteral("Title")));
                // Brings the fields page to the front so that its captions and its picture are
                // checked as well.
                w->ssTabStrip->setCurrentIndex(1);
                QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
                snap(w, name + QStringLiteral("-fields"));
            }
            if (section->secType == rstData) {
                QVERIFY(!w->cmbSelectView->isEnabled());
                QVERIFY(w->txtColCount->isEnabled());
            }
        });
        // The action presses no button, so runSection cancels the window.
        QCOMPARE(result, -2);
    }

    // OK keeps the values within their limits: a height of 0.1 cm is 0.3, 250 is 100, a
    // checked empty limit is 1 and a column count 0 is 1.
    void sectionOkKeepsLimits_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<float>("storedHeight");
        // The two rows cover both ends of the height range and two unusable column counts: "0" is
        // too small and "x" is no number, yet both are stored as 1.
        QTest::newRow("0.1 cm") << QStringLiteral("0.1") << QStringLiteral("0") << 0.3f;
        QTest::newRow("250 cm") << QStringLiteral("250") << QStringLiteral("x") << 100.0f;
    }
    void sectionOkKeepsLimits()
    {
        QFETCH(QString, height);
        QFETCH(QString, columns);
        QFETCH(float, storedHeight);
        dbReportTemplate &t = sectionTemplate();
        dbPrintSection *data = t.GetSection(rstData);
        const int result = runSection(data, [&](frmSectionProperties *w) {
            w->txtSectionHeight->setText(height);
            // Checking the box fills in 1 by itself. The field is then emptied so that the save
            // has to supply the lowest limit again.
            w->chcLimitMaxRecPerPage->click();
            QCOMPARE(w->txtMaxRecPerPage->text(), QStringLiteral("1"));
            w->txtMaxRecPerPage->clear();
            w->txtColCount->setText(columns);
            w->cmdSave->click();
        });
        QCOMPARE(result, 1);
        // The section itself is read, not the window, to see what the save wrote into it.
        QCOMPARE(data->secHeight, storedHeight);
        QCOMPARE(data->optMaxRecPerPage, 1);
        QCOMPARE(data->optColumnCount, 1);
        // The changed column count reached the sub-record section, the limit did not.
        QCOMPARE(t.GetSection(rstSubRecords)->optColumnCount, 1);
        QCOMPARE(t.GetSection(rstSubRecords)->optMaxRecPerPage, 0);
    }

    // The grid's widths start afresh only when its list of fields changes.
    void sectionWidthsResetOnlyWhenFieldsChange()
    {
        dbReportTemplate &t = sectionTemplate();
        dbPrintSection *sub = t.GetSection(rstSubRecords);
        // Saving without any change comes first, as the control case: the widths 3 and 2 must
        // survive it.
        QCOMPARE(runSection(sub, [](frmSectionProperties *w) { w->cmdSave->click(); }), 1);
        QCOMPARE(sub->clGridWidths, QList<float>({3, 2}));
        QCOMPARE(sub->clGridFields.size(), 2);

        QCOMPARE(runSection(sub,
                            [](frmSectionProperties *w) {
                                w->ssTabStrip->setCurrentIndex(1);
                                // Row 1 is "Hours"; moving it up gives Hours, Title, which already
                                // differs from the stored order.
                                w->lstDispColumns->setCurrentRow(1);
                                w->cmdMoveUp->click();
                                QCOMPARE(listTexts(w->lstDispColumns), QStringList({QStringLiteral("Hours"), QStringLiteral("Title")}));
                                // Clears whatever the window had selected, so that adding takes
                                // "Due" and nothing else.
                                w->lstAllColumns->clearSelection();
                                const QList<QListWidgetItem *> due = w->lstAllColumns->findItems(QStringLiteral("Due"), Qt::MatchExactly);
                                // Checked before first() is called, which needs a non-empty list.
                                QCOMPARE(due.size(), 1);
                                due.first()->setSelected(true);
                                w->cmdAddColumn->click();
                                QCOMPARE(listTexts(w->lstDispColumns).last(), QStringLiteral("Due"));
                                w->cmdSave->click();
                            }),
                 1);
        // The old widths belonged to Title and Hours by position and would fit the wrong columns
        // now, so the whole list is dropped and not just extended.
        QVERIFY(sub->clGridWidths.isEmpty());
        QStringList names;
        for (const dbColumn *field : sub->clGridFields)
            names << field->colLocalName;
        QCOMPARE(names, QStringList({QStringLiteral("Hours"), QStringLiteral("Title"), QStringLiteral("Due")}));
    }

    // Turning the grid on for a section with items asks first; "Cancel" unchecks it.
    void tabularFormatAsksFirst()
    {
        dbReportTemplate &t = sectionTemplate();
        dbPrintSection *data = t.GetSection(rstData);
        PromptResponder prompts;
        // Custom answers count the prompt's own buttons from the left: ibrCustom2 is "Cancel" and
        // ibrCustom1 is "Delete All Design Elements".
        prompts.answer(ibrCustom2);
        runSection(data, [&prompts](frmSectionProperties *w) {
            w->ssTabStrip->setCurrentIndex(1);
            // The field lists are locked as long as the section is not shown as a grid.
            QVERIFY(!w->lstAllColumns->isEnabled());
            w->chcTabularFormat->click();
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().customButtons,
                     QStringList({QStringLiteral("Delete All Design Elements"), QStringLiteral("Cancel")}));
            QVERIFY(!w->chcTabularFormat->isChecked());
            // The box is unchecked again, so a second click repeats the question, this time with
            // the answer that lets the grid be turned on.
            prompts.answer(ibrCustom1);
            w->chcTabularFormat->click();
            QVERIFY(w->chcTabularFormat->isChecked());
            QVERIFY(w->lstAllColumns->isEnabled());
            QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
            snap(w, QStringLiteral("section-data-tabular"));
        });
        // The action ends without saving and runSection cancels the window, so even a confirmed
        // change stays in the window and does not reach the section.
        QVERIFY(!data->optTabularFormat);
    }

    void cancelAndCloseChangeNothing_data()
    {
        // Both ways out must leave the section alone; they differ in the value returned, which
        // lets a caller tell them apart.
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<int>("returned");
        QTest::newRow("Cancel") << false << -2;
        QTest::newRow("close box") << true << 0;
    }
    void cancelAndCloseChangeNothing()
    {
        QFETCH(bool, closeBox);
        QFETCH(int, returned);
        dbReportTemplate &t = sectionTemplate();
        dbPrintSection *data = t.GetSection(rstData);
        // The options and the height are put into one string, so a single comparison afterwards
        // covers both.
        const QString before = data->BuildOptionSet() + QString::number(double(data->secHeight));
        const int result = runSection(data, [closeBox](frmSectionProperties *w) {
            w->txtSectionHeight->setText(QStringLiteral("7"));
            // Switches the section off, which hides its property controls. The column count is
            // still set after that, so an edit in a hidden field is covered too.
            w->chcEnabled->click();
            QVERIFY(!w->fraSecProperties->isVisible());
            w->txtColCount->setText(QStringLiteral("5"));
            if (closeBox)
                w->close();
            else
                w->cmdCancel->click();
        });
        QCOMPARE(result, returned);
        QCOMPARE(data->BuildOptionSet() + QString::number(double(data->secHeight)), before);
        // A saved column count would have been carried over to the sub-record section, so its old
        // value 3 shows that the typed 5 went nowhere.
        QCOMPARE(t.GetSection(rstSubRecords)->optColumnCount, 3);
    }
};

// The class is defined in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included below, after the class; without it the program would not link.
QV_TEST_MAIN(tst_ui_reportlists)
#include "tst_ui_reportlists.moc"
