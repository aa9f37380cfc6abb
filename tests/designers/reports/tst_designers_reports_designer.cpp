// The custom report designer driven through its widgets: opened from the template list, items
// placed from the palette and set by the position boxes, stored and opened again on both
// engines, a failed store, the close question, the section commands and the item commands, and
// the phone list of the shipped Contacts template.

#include "CatalogBuilder.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "CustomReportFixture.h"
#include "EmptyDatabase.h"
#include "ReportFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"
#include "UserLocale.h"
#include "WindowShots.h"
#include "../surface/StubHosts.h"

#include "common/DeveloperMode.h"
#include "common/PromptInterface.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "designers/reports/frmDBReportDesigner.h"
#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "reports/PageMetrics.h"
#include "reports/PaperCodes.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "templates/xmlService.h"
#include "ui/DialogRegistry.h"
#include "ui/GuiPrompt.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/ReportDesignerOpener.h"
#include "ui/printing/frmDBReportList.h"
#include "ui/printing/frmReportPreview.h"
#include "ui/printing/frmSectionProperties.h"
#include "ui/ucScroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

namespace {

enum { codeReportDesigns = 18 };

void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("reportdesigner"), name);
}

frmDBReportDesigner *designerOf(QWidget *w)
{
    return qobject_cast<frmDBReportDesigner *>(w);
}

// What an item shows and where, rounded to 0.01 cm.
struct Placed {
    int kind = 0;
    QString text;
    QRectF box;
};

QList<Placed> placedItems(const dbPrintSection *section)
{
    QList<Placed> items;
    for (const dbDesObject *item : section->clItems)
        items.append({item->desObjectType, item->labelText, QRectF(item->posX, item->posY, item->totWidth, item->totHeight)});
    return items;
}

// Ends a drag begun by code at a canvas pixel: a move there, then a click.
void dropAt(ucItemPanel *canvas, QPoint at)
{
    Mouse::move(canvas, at, Qt::NoButton);
    Mouse::press(canvas, at);
    Mouse::release(canvas, at);
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class tst_designers_reports_designer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Every fixture of the run in one folder: the empty database is made there once.
    QString dataRoot() const { return m_root.path() + QStringLiteral("/data/"); }

    static int storeLabelTemplate(int catalogID, int labelHeight = 3000)
    {
        return ReportFixture::insert(codeReportDesigns, {{QStringLiteral("reportName"), QStringLiteral("Project labels")},
                                                         {QStringLiteral("repTableID"), catalogID},
                                                         {QStringLiteral("repType"), 1},
                                                         {QStringLiteral("repDeviceName"), QStringLiteral("No Such Printer")},
                                                         {QStringLiteral("repPaperCode"), 9},
                                                         {QStringLiteral("repMarginLeft"), 1000},
                                                         {QStringLiteral("repMarginRight"), 1000},
                                                         {QStringLiteral("repMarginTop"), 1000},
                                                         {QStringLiteral("repMarginBottom"), 1000},
                                                         {QStringLiteral("repLabelWidth"), 6000},
                                                         {QStringLiteral("repLabelHeight"), labelHeight},
                                                         {QStringLiteral("repLabelRows"), 8},
                                                         {QStringLiteral("repLabelCols"), 3}});
    }

    // A freeform template in memory on the projects: a page header, a data section of three
    // columns and a report footer, on an A4 page of the "PDF" printer.
    static dbReportTemplate &freeformTemplate(const ReportFixture &fixture)
    {
        dbReportTemplate &t = RenewCurrentReportTemplate();
        t.sTemplateName = QStringLiteral("Project sheet");
        t.lSourceTableID = fixture.projectsID;
        t.sDeviceName = pdfPrinterName;
        t.lPaperCode = 9;
        t.lPaperOrientation = 1;
        t.prefMarginLeft = 2;
        t.prefMarginRight = 1.5f;
        t.prefMarginTop = 1.5f;
        t.prefMarginBottom = 1.5f;
        const auto add = [&t](int type, int key, float height) {
            dbPrintSection *section = t.CreateSection(type);
            section->ID = key;
            section->secType = type;
            section->secHeight = height;
            t.clSections.Add(section, QString::number(key));
            return section;
        };
        add(rstPageHeader, 501, 2);
        add(rstData, 502, 4)->optColumnCount = 3;
        add(rstReportFooter, 503, 2);
        return t;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setReportDesignerOpener(frmDBReportDesigner::OpenForTemplate);
        // The icons the hidden tool window gives the designer's buttons and trees.
        for (const char *key : {"pages", "edit-document", "folderon", "viewglobal", "viewprivate", "subdocument",
                                "settings", "uparrow2", "downarrow2", "delete", "print", "pipette", "paintcan",
                                "target", "save1", "exit", "question-left"})
            imgIconStore16px().setImage(QString::fromLatin1(key),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QString::fromLatin1(key))));
    }

    void cleanup()
    {
        setDeveloperMode(false);
    }

    // From the template list's "Design...": a field and a record counter are placed on a label
    // sheet, the counter is set by the position boxes, Save & Exit stores them, and the designer
    // opened again shows the same items at the same centimetres in the same order.
    void roundTrip_data() { ProjectsFixture::engineRows(); }
    void roundTrip()
    {
        QFETCH(QString, engine);
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, engine, dataRoot());
        const int templateID = storeLabelTemplate(fixture.projectsID);
        const int nameField = fixture.fieldID(QStringLiteral("KT_Projects.KC_Name"));
        QVERIFY(nameField > 0);
        PromptResponder prompts;
        QList<Placed> before;
        bool designed = false;

        QvTest::whenModalShown([](QWidget *w) { return designerOf(w) != nullptr; }, [&](QWidget *w) {
            frmDBReportDesigner *d = designerOf(w);
            designed = true;
            QTest::qWait(400);   // the refit after showing
            QCOMPARE(d->windowTitle(), QStringLiteral("Custom Report Designer: Project labels"));
            QVERIFY(!d->isLoading());
            QVERIFY(d->curSection);
            QCOMPARE(d->curSection->secType, int(rstData));
            QCOMPARE(d->sectionHeader()->text(), QStringLiteral("Project Data"));
            QVERIFY(!d->button(QStringLiteral("cmdSectionProperties"))->isEnabled());
            QVERIFY(!d->bIsModified());
            // The label is 6 cm wide: the canvas shows it whole, as "Auto" fits it.
            QCOMPARE(d->zoomCode(), -2);
            QVERIFY(qAbs(d->GetScaleFactor() * 6 * 1440 / 2.54 - d->canvas()->width() * 15) < 20);
            QCOMPARE(QvTest::cutCaptions(d).join(QLatin1Char(',')), QString());
            snap(d, QStringLiteral("label-sheet"));

            d->DropPaletteEntry(QStringLiteral("2/0/%1").arg(nameField));
            QVERIFY(d->captionPending());
            QCOMPARE(d->canvas()->selectedItemID, -1);
            QVERIFY(d->canvas()->isDragging());
            Mouse::move(d->canvas(), QPoint(120, 40), Qt::NoButton);
            snap(d, QStringLiteral("placing-a-field"));
            dropAt(d->canvas(), QPoint(120, 40));
            QVERIFY(!d->captionPending());
            QCOMPARE(d->curSection->clItems.Count(), 2);
            const dbDesObject *field = d->curSection->clItems.at(0);
            const dbDesObject *caption = d->curSection->clItems.at(1);
            QCOMPARE(caption->ID, -2);
            QCOMPARE(caption->labelText, QStringLiteral("Name:"));
            d->SaveItemsOnCurrentSectionToMemory();
            QVERIFY(qAbs(caption->posX + caption->totWidth - field->posX) < 0.01);
            QVERIFY(qAbs(caption->posY - field->posY) < 0.01);

            d->DropPaletteEntry(QStringLiteral("18/0/0"));
            QCOMPARE(d->canvas()->selectedItemID, -3);
            dropAt(d->canvas(), QPoint(40, 100));
            QCOMPARE(d->curSection->clItems.Count(), 3);
            QCOMPARE(d->curSection->clItems.at(2)->labelText, QStringLiteral("[RC]"));

            // The boxes clamp what they apply and show it; the item is then kept on the canvas.
            typeInto(d->positionBox(0), QStringLiteral("60"));
            QCOMPARE(d->positionBox(0)->text(), QLocale().toString(50.0, 'f', 2));
            typeInto(d->positionBox(0), QLocale().toString(1.5, 'f', 2));
            typeInto(d->positionBox(2), QLocale().toString(0.1, 'f', 1));
            QCOMPARE(d->positionBox(2)->text(), QLocale().toString(0.5, 'f', 2));
            d->SaveItemsOnCurrentSectionToMemory();
            const dbDesObject *counter = d->curSection->clItems.at(2);
            QVERIFY(qAbs(counter->posX - 1.5) < 0.01);
            QVERIFY(qAbs(counter->totWidth - 0.5) < 0.01);
            QVERIFY(d->bIsModified());
            before = placedItems(d->curSection);
            d->button(QStringLiteral("cmdSaveAndExit"))->click();
        });
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmDBReportList *>(w) != nullptr; },
                               [&](QWidget *w) {
                                   auto *list = qobject_cast<frmDBReportList *>(w);
                                   QVERIFY(list->cmdDesignReport->isEnabled());
                                   list->cmdDesignReport->click();
                                   list->cmdExit->click();
                               });
        const DialogRegistry::Outcome outcome = DialogRegistry::open(
            QStringLiteral("frmDBReportList"), nullptr, {{QStringLiteral("selectedReportID"), templateID}});
        QVERIFY(outcome.opened);
        QVERIFY(designed);
        QCOMPARE(prompts.asked().size(), 0);
        QCOMPARE(before.size(), 3);

        // Opened again, the stored items come back in their order at their places.
        bool reopened = false;
        QvTest::whenModalShown([](QWidget *w) { return designerOf(w) != nullptr; }, [&](QWidget *w) {
            frmDBReportDesigner *d = designerOf(w);
            reopened = true;
            const QList<Placed> after = placedItems(d->curSection);
            QCOMPARE(after.size(), before.size());
            for (int i = 0; i < after.size(); ++i) {
                QCOMPARE(after.at(i).kind, before.at(i).kind);
                QCOMPARE(after.at(i).text, before.at(i).text);
                const QRectF a = after.at(i).box, b = before.at(i).box;
                QVERIFY2(qAbs(a.x() - b.x()) <= 0.01 && qAbs(a.y() - b.y()) <= 0.01 && qAbs(a.width() - b.width()) <= 0.01
                             && qAbs(a.height() - b.height()) <= 0.01,
                         qPrintable(QStringLiteral("item %1").arg(i)));
            }
            QVERIFY(d->curSection->clItems.at(0)->ID > 0);
            QCOMPARE(d->canvas()->clFormItems.Count(), 3);
            d->reject();
        });
        frmDBReportDesigner::OpenForTemplate(templateID, nullptr);
        QVERIFY(reopened);
        QCOMPARE(prompts.unexpected(), 0);
        currentConnection().DisconnectDB();
    }

    // A label sheet stored without sections: its data section is one label high, and the canvas
    // shows the whole label, as wide and as high as the label is.
    void labelCanvasShowsTheWholeLabel_data()
    {
        QTest::addColumn<int>("labelHeight");   // thousandths of a centimetre; the label is 6 cm wide
        QTest::newRow("3.7 cm") << 3700;
        QTest::newRow("1.5 cm") << 1500;
    }
    void labelCanvasShowsTheWholeLabel()
    {
        QFETCH(int, labelHeight);
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        const int templateID = storeLabelTemplate(fixture.projectsID, labelHeight);
        PromptResponder prompts;
        bool shown = false;
        int sectionType = 0;
        float sectionHeight = 0;
        double canvasRatio = 0;
        QvTest::whenModalShown([](QWidget *w) { return designerOf(w) != nullptr; }, [&](QWidget *w) {
            frmDBReportDesigner *d = designerOf(w);
            shown = true;
            QTest::qWait(400);   // the refit after showing
            if (d->curSection) {
                sectionType = d->curSection->secType;
                sectionHeight = d->curSection->secHeight;
            }
            canvasRatio = double(d->canvas()->height()) / d->canvas()->width();
            snap(d, QStringLiteral("label-canvas-") + QString::number(labelHeight));
            d->reject();
        });
        frmDBReportDesigner::OpenForTemplate(templateID, nullptr);
        currentConnection().DisconnectDB();
        QVERIFY(shown);
        QCOMPARE(sectionType, int(rstData));
        QCOMPARE(sectionHeight, float(labelHeight / 1000.0));
        QVERIFY2(qAbs(canvasRatio - labelHeight / 6000.0) < 0.02, qPrintable(QString::number(canvasRatio)));
        QCOMPARE(prompts.unexpected(), 0);
    }

    // A store that fails keeps the window open with its items; the close question comes only for
    // a modified design outside developer mode; Cancel keeps the window, No closes it.
    void failedSaveAndCloseQuestion()
    {
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        freeformTemplate(fixture);
        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);   // the refit after showing
        QVERIFY(d.curSection && d.curSection->ID == 502);

        d.close();   // unmodified: no question
        QVERIFY(!d.isVisible());
        QCOMPARE(prompts.asked().size(), 0);

        frmDBReportDesigner e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QTest::qWait(400);
        e.DropPaletteEntry(QStringLiteral("13/0/0"));
        dropAt(e.canvas(), QPoint(200, 30));
        QVERIFY(e.bIsModified());
        e.setSectionWriter([] { return -3; });
        prompts.answer(ibrOk);
        QCOMPARE(e.SaveAndExit(), -3);
        QVERIFY(e.isVisible());
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Save Failed"));
        QCOMPARE(e.curSection->clItems.Count(), 1);
        QCOMPARE(e.canvas()->clFormItems.Count(), 1);

        prompts.answer(ibrCancel);
        e.close();
        QVERIFY(e.isVisible());
        QCOMPARE(prompts.asked().last().message,
                 QStringLiteral("The report has been modified.\r\nDo you want to save changes ?"));
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Report Changed"));
        QCOMPARE(prompts.asked().last().defaultButton, int(ibrCancel));
        // Yes runs the failing store: the window stays open.
        prompts.answer(ibrYes);
        prompts.answer(ibrOk);
        e.close();
        QVERIFY(e.isVisible());
        setDeveloperMode(true);
        const int asked = int(prompts.asked().size());
        e.close();
        QVERIFY(!e.isVisible());
        QCOMPARE(int(prompts.asked().size()), asked);
        QCOMPARE(prompts.unexpected(), 0);
        currentConnection().DisconnectDB();
    }

    // The position boxes read a number as the record form's number entry does: under a German
    // locale "3,5" and "3.5" are both 3.5 cm. A box that holds no number keeps its text in red
    // with "Invalid numeric!", nothing of it is applied, the canvas reports it to the trace and
    // the design counts as modified; the next value that reads puts the box back.
    void positionBoxesReadNumbersAsEveryEntry()
    {
        const UserLocale user(QStringLiteral("de_DE"));
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        freeformTemplate(fixture);
        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);   // the refit after showing
        d.DropPaletteEntry(QStringLiteral("13/0/0"));   // rectangle
        dropAt(d.canvas(), QPoint(60, 20));
        dbDesObject *rectangle = d.curSection->clItems.at(0);
        d.canvas()->SelectFormItem(rectangle->ID);
        QLineEdit *x = d.positionBox(0), *y = d.positionBox(1), *width = d.positionBox(2);

        typeInto(x, QStringLiteral("3,5"));
        typeInto(width, QStringLiteral("3.5"));
        typeInto(y, QStringLiteral("1"));
        QCOMPARE(x->text(), QStringLiteral("3,50"));
        QCOMPARE(width->text(), QStringLiteral("3,50"));
        QCOMPARE(y->toolTip(), QStringLiteral("Y position"));
        d.SaveItemsOnCurrentSectionToMemory();
        QVERIFY(qAbs(rectangle->posX - 3.5) < 0.01);
        QVERIFY(qAbs(rectangle->totWidth - 3.5) < 0.01);
        snap(&d, QStringLiteral("position-boxes-german"));

        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        const QColor plainText = y->palette().color(QPalette::Text);
        const QRectF before = d.canvas()->uctDataItem(d.canvas()->selectedItemIndex)->geometry();
        d.setModified(false);
        TraceReports reports;
        typeInto(y, QStringLiteral("2,5 cm"));
        QCOMPARE(y->text(), QStringLiteral("2,5 cm"));
        const QColor refused = y->palette().color(QPalette::Text);
        QVERIFY2(refused.red() > 150 && refused.green() < 80 && refused.blue() < 80, qPrintable(refused.name()));
        QCOMPARE(y->toolTip(), QStringLiteral("Invalid numeric!"));
        QCOMPARE(x->toolTip(), QStringLiteral("X position"));
        QCOMPARE(x->palette().color(QPalette::Text), plainText);
        QCOMPARE(d.canvas()->uctDataItem(d.canvas()->selectedItemIndex)->geometry(), before);
        QCOMPARE(reports.countOf(-21102), 1);
        QVERIFY(d.bIsModified());
        snap(&d, QStringLiteral("position-box-refused"));
        // Leaving the box applies it again: still refused, still nothing applied.
        y->setFocus();
        QTRY_VERIFY(y->hasFocus());
        reports.clear();
        width->setFocus();
        QTRY_VERIFY(width->hasFocus());
        QCOMPARE(reports.countOf(-21102), 1);
        QCOMPARE(y->text(), QStringLiteral("2,5 cm"));
        QCOMPARE(y->toolTip(), QStringLiteral("Invalid numeric!"));
        QCOMPARE(d.canvas()->uctDataItem(d.canvas()->selectedItemIndex)->geometry(), before);

        typeInto(y, QStringLiteral("2,5"));
        QCOMPARE(y->text(), QStringLiteral("2,50"));
        QCOMPARE(y->toolTip(), QStringLiteral("Y position"));
        QCOMPARE(y->palette().color(QPalette::Text), plainText);
        d.SaveItemsOnCurrentSectionToMemory();
        QVERIFY(qAbs(rectangle->posY - 2.5) < 0.01);
        QCOMPARE(prompts.unexpected(), 0);
        d.setModified(false);
        currentConnection().DisconnectDB();
    }

    // The section commands: the choice of types, the places and identifiers of new sections,
    // delete, moves in the run of data sections, and the tabular format switched on and off.
    void sectionCommands()
    {
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        dbReportTemplate &t = freeformTemplate(fixture);
        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);   // the refit after showing
        // The tree reads page header, report footer around the data folder.
        QTreeWidgetItem *root = d.sectionTree()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Page Sections"));
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(root->child(1)->text(0), QStringLiteral("Data"));
        QCOMPARE(root->child(1)->child(0)->text(0), QStringLiteral("Project Data"));
        // The data section has its three-column guides drawn.
        snap(&d, QStringLiteral("data-section-guides"));

        // Cancelled choice: nothing; then a second data section (the section dialog cancelled).
        prompts.answer(ibrCancel);
        d.SectionCreate();
        QCOMPARE(t.clSections.Count(), 3);
        QCOMPARE(prompts.asked().last().choices,
                 QStringList({QStringLiteral("Report Header"), QStringLiteral("Data > Project"),
                              QStringLiteral("Data > Project > Tasks"), QStringLiteral("Page Footer")}));
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmSectionProperties *>(w) != nullptr; },
                               [](QWidget *w) { qobject_cast<frmSectionProperties *>(w)->cmdCancel->click(); });
        PromptAnswer chooseData;
        chooseData.result = ibrOkValue;
        chooseData.choice = 1;
        prompts.answer(chooseData);
        d.SectionCreate();
        QCOMPARE(t.clSections.Count(), 4);
        QCOMPARE(t.clSections.keyAt(2), QStringLiteral("-11"));
        QCOMPARE(d.curSection, t.clSections.at(2));
        QVERIFY(!d.bIsModified());

        // Deleted (after No, then Yes): no current section; the next new one is -12.
        prompts.answer(ibrNo);
        d.SectionDelete();
        QCOMPARE(t.clSections.Count(), 4);
        prompts.answer(ibrYes);
        d.SectionDelete();
        QCOMPARE(t.clSections.Count(), 3);
        QVERIFY(!d.curSection);
        QVERIFY(d.canvas()->isHidden());
        QCOMPARE(d.sectionHeader()->text(), QStringLiteral("Project"));
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmSectionProperties *>(w) != nullptr; },
                               [](QWidget *w) { qobject_cast<frmSectionProperties *>(w)->cmdCancel->click(); });
        PromptAnswer chooseTasks;
        chooseTasks.result = ibrOkValue;
        chooseTasks.choice = 2;
        prompts.answer(chooseTasks);
        d.SectionCreate();
        dbPrintSection *tasks = t.clSections.value(QStringLiteral("-12"));
        QVERIFY(tasks);
        QCOMPARE(tasks->secType, int(rstSubRecords));
        QCOMPARE(tasks->menuID, fixture.tasksMenuID);
        QCOMPARE(tasks->viewID, fixture.tasksViewID);
        QCOMPARE(t.clSections.keyAt(2), QStringLiteral("-12"));

        // Moves stay inside the data run.
        d.SectionMove(1);
        QCOMPARE(t.clSections.keyAt(2), QStringLiteral("-12"));
        d.SectionMove(0);
        QCOMPARE(t.clSections.keyAt(1), QStringLiteral("-12"));
        QCOMPARE(d.curSection, tasks);
        d.SectionMove(0);
        QCOMPARE(t.clSections.keyAt(1), QStringLiteral("-12"));

        // The tabular format on: the earlier items go, one grid item at the left margin is selected.
        d.DropPaletteEntry(QStringLiteral("11/0/0"));
        dropAt(d.canvas(), QPoint(300, 20));
        QCOMPARE(tasks->clItems.Count(), 1);
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmSectionProperties *>(w) != nullptr; },
                               [&](QWidget *w) {
                                   auto *p = qobject_cast<frmSectionProperties *>(w);
                                   p->ssTabStrip->setCurrentIndex(1);
                                   p->chcTabularFormat->click();
                                   p->lstAllColumns->clearSelection();
                                   p->lstAllColumns->item(0)->setSelected(true);
                                   p->cmdAddColumn->click();
                                   p->cmdSave->click();
                               });
        prompts.answer(ibrCustom1);   // "Delete All Design Elements"
        d.SectionProperties();
        QVERIFY(tasks->optTabularFormat);
        QCOMPARE(tasks->clItems.Count(), 1);
        const dbDesObject *grid = tasks->clItems.at(0);
        QCOMPARE(grid->desObjectType, int(dotSubRecordGrid));
        QCOMPARE(grid->posX, 2.0f);
        QCOMPARE(d.canvas()->selectedItemID, grid->ID);
        QVERIFY(d.bIsModified());
        snap(&d, QStringLiteral("tabular-section"));

        // Placing another item asks to give up the table; No keeps it.
        prompts.answer(ibrNo);
        d.DropPaletteEntry(QStringLiteral("13/0/0"));
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Disable Tabular Format"));
        QVERIFY(tasks->optTabularFormat);
        QCOMPARE(tasks->clItems.at(0), grid);
        prompts.answer(ibrYes);
        d.DropPaletteEntry(QStringLiteral("13/0/0"));
        dropAt(d.canvas(), QPoint(300, 20));
        QVERIFY(!tasks->optTabularFormat);
        QCOMPARE(tasks->clItems.Count(), 1);
        QCOMPARE(tasks->clItems.at(0)->desObjectType, int(dotRectangle));
        QCOMPARE(prompts.unexpected(), 0);
        d.setModified(false);
        d.close();
        currentConnection().DisconnectDB();
    }

    // The section-type choice is the generic dialog, its captions whole.
    void sectionChoiceDialog()
    {
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        dbReportTemplate &t = freeformTemplate(fixture);
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);
        bool shown = false;
        GuiPrompt::install();
        QvTest::whenModal([&](QDialog *dialog) {
            shown = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Create Section"));
            QCOMPARE(QvTest::cutCaptions(dialog).join(QLatin1Char(',')), QString());
            snap(dialog, QStringLiteral("section-type-choice"));
            dialog->reject();
        });
        d.SectionCreate();
        setPromptInterface(nullptr);
        QVERIFY(shown);
        QCOMPARE(t.clSections.Count(), 3);
        d.close();
        currentConnection().DisconnectDB();
    }

    // Copy Style ends in paste mode with nothing selected; a click on an item pastes; a click on
    // the empty canvas ends the mode; z-order and delete act on the selected item.
    // Preview without a print request: the designer's template is shown on the catalog's own
    // records as sample data, the ten newest of 30 contacts, on one sheet of 24 labels.
    void previewShowsSampleRecords()
    {
        LabelSheetFixture fixture;
        QVERIFY(fixture.build(m_root.path() + QStringLiteral("/labels/")));
        fixture.contacts->authExportAnyUser = fixture.contacts->authExportOwner = true;
        currentUser().ID = 7;
        setCurrentUserID(7);
        QVERIFY(SelectCurrentPrinter(pdfPrinterName));
        QVERIFY(fixture.storeTemplate() > 0);
        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);

        int pages = -1;
        bool sample = false;
        bool seen = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<frmReportPreview *>(QApplication::activeModalWidget());
            if (!preview || preview->bIsLoading)
                return;
            poll.stop();
            seen = true;
            pages = preview->pageCount();
            sample = preview->bPreviewSampleData();
            snap(preview, QStringLiteral("designer-preview-labels"));
            preview->close();
        });
        poll.start();
        d.Preview();
        poll.stop();
        QVERIFY(seen);
        QVERIFY(sample);
        QCOMPARE(pages, 1);
        QCOMPARE(prompts.unexpected(), 0);
        d.close();
        currentConnection().DisconnectDB();
    }

    // The phone list of the ready-made "Contacts" template, installed into an empty database and
    // opened in the designer: each item lies within the page's margins (positions count from the
    // paper's edge), and each field box shows the name of its field.
    void shippedPhoneList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << int(dotLabel) << QStringLiteral("Phone List");
        QTest::newRow("name") << int(dotReportField) << QStringLiteral("[Full Name]");
        QTest::newRow("phone") << int(dotReportField) << QStringLiteral("[Phone]");
        QTest::newRow("e-mail") << int(dotReportField) << QStringLiteral("[E-mail]");
    }

    void shippedPhoneList()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QV_OPEN_EMPTY(QStringLiteral("sqlite"), dataRoot(), QStringLiteral("shipped"));
        currentDatabase().ReloadDatabaseObjects();
        {
            PromptResponder quiet;
            ProgressRecorder progress;
            xmlService shipped;
            QCOMPARE(shipped.LoadApplicationTemplate(QvTest::binFolder() + QStringLiteral("/dbtemplates/contacts.kstp"), false), 1);
            QCOMPARE(shipped.ImportApplicationTemplate(), 1);
        }
        const int reportID = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysReportDesigns")).toInt();
        QVERIFY(reportID > 0);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        QCOMPARE(t.LoadReportTemplateFromDB(reportID), 1);
        const double pageWidth = PageSizeOfPaperCode(t.lPaperCode).size(QPageSize::Millimeter).width() / 10;
        QVERIFY(pageWidth > 0);

        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);   // the refit after showing
        const dbDesObject *found = nullptr;
        const dbPrintSection *home = nullptr;
        for (const dbPrintSection *section : t.clSections) {
            for (const dbDesObject *item : section->clItems) {
                if (item->desObjectType == kind && item->labelText == text) {
                    found = item;
                    home = section;
                }
            }
        }
        QVERIFY2(found, qPrintable(text));
        QVERIFY2(found->posX >= t.prefMarginLeft - 0.001f && found->posX + found->totWidth <= pageWidth - t.prefMarginRight + 0.001,
                 qPrintable(QStringLiteral("%1 cm to %2 cm on a page of %3 cm with margins of %4 cm and %5 cm")
                                .arg(found->posX)
                                .arg(found->posX + found->totWidth)
                                .arg(pageWidth)
                                .arg(t.prefMarginLeft)
                                .arg(t.prefMarginRight)));
        if (kind == dotReportField) {
            QCOMPARE(text, QStringLiteral("[") + GetColumnByID(found->dataObjectID, false)->colLocalName + QStringLiteral("]"));
            if (d.curSection == home)
                snap(&d, QStringLiteral("shipped-phone-list"));
        }
        QCOMPARE(prompts.unexpected(), 0);
        d.close();
        currentConnection().DisconnectDB();
    }

    void itemCommands()
    {
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        freeformTemplate(fixture);
        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);   // the refit after showing
        QVERIFY(!d.button(QStringLiteral("cmdItemProperties"))->isEnabled());
        QVERIFY(d.button(QStringLiteral("cmdSnapToObjects"))->isChecked());
        QVERIFY(d.canvas()->bEnableSnapToObjects);
        d.button(QStringLiteral("cmdSnapToObjects"))->click();
        QVERIFY(!d.canvas()->bEnableSnapToObjects);

        d.DropPaletteEntry(QStringLiteral("13/0/0"));   // rectangle
        dropAt(d.canvas(), QPoint(60, 20));
        d.DropPaletteEntry(QStringLiteral("11/0/0"));   // line
        dropAt(d.canvas(), QPoint(260, 20));
        dbDesObject *rectangle = d.curSection->clItems.at(0);
        dbDesObject *line = d.curSection->clItems.at(1);
        line->borderWidth = 4;
        d.canvas()->SelectFormItem(line->ID);
        QVERIFY(d.button(QStringLiteral("cmdItemCopyStyle"))->isEnabled());
        d.button(QStringLiteral("cmdItemCopyStyle"))->click();
        QVERIFY(d.pasteMode());
        QVERIFY(d.button(QStringLiteral("cmdItemPasteStyle"))->isChecked());
        QCOMPARE(d.button(QStringLiteral("cmdItemPasteStyle"))->toolTip(),
                 QStringLiteral("Click on each item you want to paste style"));
        QCOMPARE(d.canvas()->selectedItemID, 0);
        QVERIFY(!d.canvas()->bEnableDrag);
        QCOMPARE(d.canvas()->mousePointer(), 2);
        snap(&d, QStringLiteral("paste-style-mode"));

        // A click on the rectangle pastes the line's border.
        const ucItemImage *shown = d.canvas()->uctDataItem(1);
        QVERIFY(shown);
        const QPoint inside = Mouse::px(shown->Left() + 60, shown->Top() + 60);
        Mouse::press(d.canvas(), inside);
        Mouse::release(d.canvas(), inside);
        QTRY_COMPARE(rectangle->borderWidth, 4);
        QVERIFY(d.pasteMode());
        // The empty canvas ends the mode.
        const QPoint empty(d.canvas()->width() - 5, d.canvas()->height() - 5);
        Mouse::press(d.canvas(), empty);
        Mouse::release(d.canvas(), empty);
        QVERIFY(!d.pasteMode());
        QVERIFY(d.canvas()->bEnableDrag);
        QCOMPARE(d.button(QStringLiteral("cmdItemPasteStyle"))->toolTip(), QStringLiteral("Paste style"));

        // Send to back / bring to front renumber the items.
        d.canvas()->SelectFormItem(line->ID);
        d.ItemSendToBack();
        QCOMPARE(d.curSection->clItems.at(0), line);
        QCOMPARE(line->optZorder, 1);
        QCOMPARE(rectangle->optZorder, 2);

        // Delete: not while a position box has the focus; then from the key.
        d.canvas()->SelectFormItem(rectangle->ID);
        d.positionBox(0)->setFocus();
        QTest::keyClick(&d, Qt::Key_Delete);
        QCOMPARE(d.curSection->clItems.Count(), 2);
        d.sectionTree()->setFocus();
        d.canvas()->SelectFormItem(rectangle->ID);
        QTest::keyClick(&d, Qt::Key_Delete);
        QCOMPARE(d.curSection->clItems.Count(), 1);
        QCOMPARE(d.canvas()->selectedItemID, 0);
        QVERIFY(!d.button(QStringLiteral("cmdItemDelete"))->isEnabled());

        // A picture needs a file from the gallery (a double here): none chosen places nothing.
        int offered = 0;
        d.factory().setPictureChooser([&offered] {
            ++offered;
            return 0;
        });
        d.DropPaletteEntry(QStringLiteral("15/0/0"));
        QCOMPARE(offered, 1);
        QCOMPARE(d.curSection->clItems.Count(), 1);
        QVERIFY(!d.canvas()->isDragging());

        // Zoom: "100%" shows the section at true size.
        SelectListItemsByKey(d.zoomList(), 100);
        QCOMPARE(d.zoomCode(), 100);
        QVERIFY(qAbs(d.GetScaleFactor() - 1) < 0.01);
        QCOMPARE(d.CMtoTWIPS(1), 567);
        QCOMPARE(prompts.unexpected(), 0);
        d.setModified(false);
        d.close();
        currentConnection().DisconnectDB();
    }

    // A horizontal line shows on the canvas along its item's top edge, where the report prints
    // it: placed visibly below a field's text it prints below it.
    void lineShowsWhereItPrints()
    {
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        freeformTemplate(fixture);
        PromptResponder prompts;
        frmDBReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(400);   // the refit after showing
        SelectListItemsByKey(d.zoomList(), 100);
        d.DropPaletteEntry(QStringLiteral("11/0/0"));   // line
        dropAt(d.canvas(), QPoint(260, 20));
        dbDesObject *line = d.curSection->clItems.at(0);
        QCOMPARE(line->desObjectType, int(dotLine));
        QCOMPARE(line->optRotation, 0);
        const ucItemImage *shown = d.canvas()->uctDataItem(1);
        QVERIFY(shown);
        const QImage image = d.canvas()->grab().toImage();
        QVERIFY(image.valid(Mouse::px(shown->Left() + shown->Width() / 2, shown->Top())));
        const QPoint topLeft = Mouse::px(shown->Left(), shown->Top());
        const QPoint bottomRight = Mouse::px(shown->Left() + shown->Width(), shown->Top() + shown->geometry().height());
        int firstInk = -1;
        for (int y = topLeft.y(); y < bottomRight.y() && firstInk < 0; ++y) {
            // Along the middle of the line, away from the selection's handles.
            const int third = (bottomRight.x() - topLeft.x()) / 3;
            for (int x = topLeft.x() + third; x < bottomRight.x() - third; ++x) {
                if (image.valid(x, y) && qGray(image.pixel(x, y)) < 100) {
                    firstInk = y - topLeft.y();
                    break;
                }
            }
        }
        QCOMPARE(firstInk, 0);
        snap(&d, QStringLiteral("line-along-its-top"));
        QCOMPARE(prompts.unexpected(), 0);
        d.setModified(false);
        d.close();
        currentConnection().DisconnectDB();
    }
};

QV_TEST_MAIN(tst_designers_reports_designer)
#include "tst_designers_reports_designer.moc"
