// Report templates in the database: a template with sections and items of every kind written and
// loaded back, the rules of loading, a write that fails half way, and lengths that survive saves.

#include "ReportFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"

#include <QTemporaryDir>

namespace {

// Codes passed as the first argument of ReportFixture::insert, where loadingRules writes its rows
// without going through the template's own write.
enum { codeDesignObjects = 16, codeReportDesigns = 18, codeReportSections = 19 };

// Lengths are compared as whole thousandths, so float noise does not count as a difference.
// Rounding matters: 2.54f is a little below 2.54, times 1000 it is about 2539.99996, which rounds
// to 2540 but would be cut off to 2539.
QString thousandths(float value)
{
    return QString::number(qRound64(double(value) * 1000.0));
}

// Everything of a template that is stored, section by section and item by item, identifiers
// and keys included.
QStringList signature(const dbReportTemplate &t)
{
    QStringList lines;
    // An arg call fills the lowest numbered marker still left, so the values must be passed in the
    // order of the numbers. Both identifiers and lengths go in, which makes two signatures equal
    // only if the identifiers are the same too.
    lines << QStringLiteral("template %1 '%2' catalog %3 label %4 device '%5' paper %6 orient %7 custom %8x%9 "
                            "margins %10 %11 %12 %13")
                 .arg(t.ID).arg(t.sTemplateName).arg(t.lSourceTableID).arg(t.bModeLabelPrint).arg(t.sDeviceName)
                 .arg(t.lPaperCode).arg(t.lPaperOrientation).arg(thousandths(t.prefCustomPageWidth))
                 .arg(thousandths(t.prefCustomPageHeight)).arg(thousandths(t.prefMarginLeft))
                 .arg(thousandths(t.prefMarginTop)).arg(thousandths(t.prefMarginRight))
                 .arg(thousandths(t.prefMarginBottom))
          << QStringLiteral("labels %1x%2 gap %3x%4 grid %5x%6")
                 .arg(thousandths(t.dLabelWidth)).arg(thousandths(t.dLabelHeight)).arg(thousandths(t.dLabelSpacingX))
                 .arg(thousandths(t.dLabelSpacingY)).arg(t.lLabelTotRows).arg(t.lLabelTotCols);
    for (int s = 0; s < t.clSections.Count(); ++s) {
        const dbPrintSection *section = t.clSections.at(s);
        // Grid columns are noted by field identifier and not by pointer, so the text means the
        // same for a template built in memory and one loaded later.
        QStringList fields, widths;
        for (const dbColumn *field : section->clGridFields)
            fields << QString::number(field->ID);
        for (float width : section->clGridWidths)
            widths << thousandths(width);
        // Key and identifier are both written, so a section whose key in the list no longer
        // matches its ID shows up as a difference. The options enter as the string built by
        // BuildOptionSet.
        lines << QStringLiteral("section key %1 id %2 report %3 type %4 menu %5 view %6 height %7 options %8 fields %9 "
                                "widths %10")
                     .arg(t.clSections.keyAt(s)).arg(section->ID).arg(section->parentReportID).arg(section->secType)
                     .arg(section->menuID).arg(section->viewID).arg(thousandths(section->secHeight))
                     .arg(section->BuildOptionSet(), fields.join(QLatin1Char(',')), widths.join(QLatin1Char(',')));
        // Walked by index because keyAt needs the position; the order of the lines is also the
        // order of the items, so a changed drawing order changes the signature.
        for (int i = 0; i < section->clItems.Count(); ++i) {
            const dbDesObject *item = section->clItems.at(i);
            lines << QStringLiteral("  item key %1 id %2 section %3 type %4 table %5 object %6 at %7,%8 size %9x%10 "
                                    "border %11 colours %12/%13 text '%14' style '%15' options %16 visible %17")
                         .arg(section->clItems.keyAt(i)).arg(item->ID).arg(item->parentSectionID)
                         .arg(item->desObjectType).arg(item->parentTableID).arg(item->dataObjectID)
                         .arg(thousandths(item->posX), thousandths(item->posY), thousandths(item->totWidth),
                              thousandths(item->totHeight))
                         .arg(item->borderWidth).arg(item->foreColor).arg(item->backColor).arg(item->labelText)
                         .arg(item->BuildTextStyle(), item->BuildOptionSet())
                         .arg(item->isVisible);
        }
    }
    return lines;
}

// Rows "section ID: item IDs" as stored for the template, in identifier order.
QStringList storedRows(int templateID)
{
    QStringList rows;
    QSqlQuery sections(currentConnection().database());
    // Sorting by identifier makes the order of insertion visible: memoryRows keeps the order of
    // the lists, so the two agree only if identifiers rise in list order.
    sections.exec(QStringLiteral("SELECT ID FROM KS_sysReportSections WHERE secReportID = %1 ORDER BY ID").arg(templateID));
    while (sections.next()) {
        const int section = sections.value(0).toInt();
        QStringList items;
        // A query of its own, as the outer one is still being stepped through and a new exec on it
        // would discard its remaining rows.
        QSqlQuery query(currentConnection().database());
        query.exec(QStringLiteral("SELECT ID FROM KS_sysDesignObjects WHERE desPrintSectionID = %1 ORDER BY ID").arg(section));
        while (query.next())
            items << query.value(0).toString();
        rows << QStringLiteral("%1: %2").arg(section).arg(items.join(QLatin1Char(' ')));
    }
    return rows;
}

// The same rows as the template in memory holds them.
QStringList memoryRows(const dbReportTemplate &t)
{
    // Nothing is sorted here on purpose of the comparison: list order is set against the
    // identifier order of storedRows. A section without items gives "ID: " in both.
    QStringList rows;
    for (const dbPrintSection *section : t.clSections) {
        QStringList items;
        for (const dbDesObject *item : section->clItems)
            items << QString::number(item->ID);
        rows << QStringLiteral("%1: %2").arg(section->ID).arg(items.join(QLatin1Char(' ')));
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot with a _data partner once per
// row of it. The tests share one database fixture, the temporary directory beneath it and the
// counter for unsaved keys. A typical test takes a fresh template from RenewCurrentReportTemplate,
// fills it with addSection and addItem, writes it, and compares the memory, the tables and a
// reloaded template as text.
class tst_reports_storage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash and is set in initTestCase, so fixture() must not be called before that.
    QString m_dataRoot;
    // Declared after m_root and therefore destroyed before it, so the directory outlasts the
    // fixture even if cleanupTestCase did not run.
    std::unique_ptr<ReportFixture> m_fixture;
    // Engine m_fixture was built for; empty as long as there is no usable fixture.
    QString m_fixtureEngine;
    // Counts down and is not reset between tests: the first key is -1, the next -2. Sections and
    // items draw from the same counter, so no two of them share a key before they are saved.
    int m_nextKey = 0;

    // The fixture of the engine, built once for the rows of one engine that share it.
    ReportFixture *fixture(const QString &engine)
    {
        // A change of engine replaces the fixture, so going back to an earlier engine builds it
        // anew. Rows left by one test stay visible to the next test on the same engine, which is
        // why the tests select by template or item identifier.
        if (m_fixtureEngine != engine || !m_fixture) {
            // The assignment destroys the previous fixture, so it is gone before build runs on the
            // new one.
            m_fixture = std::make_unique<ReportFixture>();
            // After a failed build neither fixture nor engine name is kept, so the next call tries
            // again. Callers must check for null.
            if (!m_fixture->build(engine, m_dataRoot)) {
                m_fixture.reset();
                m_fixtureEngine.clear();
                return nullptr;
            }
            m_fixtureEngine = engine;
        }
        return m_fixture.get();
    }

    // Appends a section with a negative identifier, used both as ID and as key, which marks it as
    // not stored yet; WriteReportSectionsToDB later replaces both by the stored identifier. The
    // pointer returned serves to set further options before the write.
    dbPrintSection *addSection(dbReportTemplate &t, int type, float height, int columns = 1)
    {
        dbPrintSection *section = t.CreateSection(type);
        const int key = --m_nextKey;
        section->ID = key;
        section->secType = type;
        section->secHeight = height;
        section->optColumnCount = columns;
        t.clSections.Add(section, QString::number(key));
        return section;
    }

    // Appends an item whose values are derived from its number n, so that neighbouring items
    // differ and a lost or exchanged column shows in the signature. For key -6, n is 6: posX 1.25,
    // posY 0.5, width 3.29, border 0, text "Item 6", and for a type with a font size 9 in bold.
    dbDesObject *addItem(dbPrintSection *section, int type, int tableID, int objectID)
    {
        dbDesObject *item = section->CreateItem();
        const int key = --m_nextKey;
        const int n = -key;
        item->ID = key;
        item->desObjectType = type;
        item->parentTableID = tableID;
        item->dataObjectID = objectID;
        item->isVisible = true;
        item->posX = 0.5f + float(n) * 0.125f;
        // Runs through 0, 0.25, 0.5 and 0.75 and starts again at every fourth number.
        item->posY = 0.25f * float(n % 4);
        item->totWidth = 2.54f + float(n) / 8.0f;
        item->totHeight = 0.6f;
        item->borderWidth = n % 3;
        item->foreColor = 255 * n;
        // Odd numbers get -1 and even ones 16777215, so a negative colour has to survive storage
        // as well as a large positive one.
        item->backColor = n % 2 ? -1 : 16777215;
        item->labelText = QStringLiteral("Item %1").arg(n);
        // Only labels, grids and report fields keep a font.
        if (type == dotLabel || type == dotReportGrid || type == dotReportField || type == dotSubRecordGrid
            || type == dotSubRecordField) {
            item->textFont = QStringLiteral("Arial");
            // Sizes from 8 to 12; weight alternates with the number, so bold and plain text both
            // occur.
            item->textSize = 8 + n % 5;
            item->textBold = n % 2 == 0;
        }
        // Stays within 1 to 9: n = 8 gives 9, n = 9 gives 1 again.
        item->optAlignment = 1 + n % 9;
        item->optExpandDown = n % 2 == 1;
        // Only lines are turned, so the option strings of lines and of other items differ in this
        // too.
        item->optRotation = type == dotLine ? 90 : 0;
        section->clItems.Add(item, QString::number(key));
        return item;
    }

    // A template of the projects with a page header, two data sections (one a grid), two
    // sub-record sections (one a grid) and a page footer, items of every report kind.
    void fillTemplate(dbReportTemplate &t, bool labels, ReportFixture &f)
    {
        t.sTemplateName = labels ? QStringLiteral("Name badges") : QStringLiteral("Project sheet");
        t.lSourceTableID = f.projectsID;
        t.sDeviceName = QStringLiteral("PDF");
        t.lPaperCode = labels ? 9 : 256;
        t.lPaperOrientation = labels ? 1 : 2;
        // Both lengths are above 2 cm, since loading raises smaller custom sizes to 2 cm and the
        // round trip would then not give back what was written.
        t.prefCustomPageWidth = 10.5f;
        t.prefCustomPageHeight = 14.8f;
        // Four different margins, so that two exchanged columns cannot go unnoticed.
        t.prefMarginLeft = 1.5f;
        t.prefMarginTop = 1.25f;
        t.prefMarginRight = 1;
        t.prefMarginBottom = 2.54f;
        t.bModeLabelPrint = labels;
        // The label measures are zero on a freeform template and all set on a label sheet;
        // dLabelHeight must be set before the sections are added, as their height is taken from
        // it.
        t.dLabelWidth = labels ? 6.35f : 0;
        t.dLabelHeight = labels ? 3.81f : 0;
        t.dLabelSpacingX = labels ? 0.25f : 0;
        t.dLabelSpacingY = labels ? 0.125f : 0;
        t.lLabelTotRows = labels ? 7 : 0;
        t.lLabelTotCols = labels ? 3 : 0;
        // Comes before the sections because it gives the template its identifier, which section
        // rows refer to in secReportID. A failed check here leaves only fillTemplate, so callers
        // have to ask currentTestFailed.
        QCOMPARE(t.WriteReportPropertiesToDB(), int(statusDone));
        QVERIFY(t.ID > 0);

        const int projects = f.projectsID;
        const int tasks = f.catalogID(QStringLiteral("KT_Tasks"));
        // Loading a label sheet sets the height of its sections to that of the label. Using it
        // from the start keeps the signatures before and after loading equal: the header gets 3.81
        // on a label sheet and 1.25 otherwise.
        const auto height = [&](float h) { return labels ? t.dLabelHeight : h; };
        dbPrintSection *header = addSection(t, rstPageHeader, height(1.25f));
        header->optHideOnFirstPage = true;
        addItem(header, dotLine, projects, 0);
        addItem(header, dotLabel, projects, 0);
        addItem(header, dotImage, projects, 0);
        // 3.3333 has more digits than are stored; it is kept as 3333 thousandths, and the
        // signature rounds to the same number on both sides.
        dbPrintSection *data = addSection(t, rstData, height(3.3333f));
        data->optMaxRecPerPage = 12;
        // The field has to exist in the fixture, because loading leaves out a report field whose
        // field is gone.
        addItem(data, dotReportField, projects, f.fieldID(QStringLiteral("KT_Projects.KC_Name")));
        addItem(data, dotRectangle, projects, 0);
        addItem(data, dotOval, projects, 0);
        // Loading makes a section tabular when a grid is its only item, so the option is set here
        // to match the one item added below.
        dbPrintSection *grid = addSection(t, rstData, height(2));
        grid->optTabularFormat = true;
        grid->optShowColumnHeaders = true;
        grid->clGridFields = {f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name")),
                              f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Budget"))};
        // One width per field, matched by position.
        grid->clGridWidths = {4.5f, 2.25f};
        addItem(grid, dotReportGrid, projects, 0);
        dbPrintSection *subGrid = addSection(t, rstSubRecords, height(2.5f));
        // The menu has to belong to the template's catalog and the view to that menu; otherwise
        // loading would drop the section or clear the view, and the round trip would fail.
        subGrid->menuID = f.tasksMenuID;
        subGrid->viewID = f.tasksViewID;
        subGrid->optTabularFormat = true;
        subGrid->optStartWithNewPage = true;
        subGrid->clGridFields = {f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title")),
                                 f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Hours"))};
        subGrid->clGridWidths = {2.54f, 3.3333f};
        addItem(subGrid, dotSubRecordGrid, tasks, f.tasksMenuID);
        // A sub-record section with a menu but no view set, as the counterpart to the grid above.
        dbPrintSection *sub = addSection(t, rstSubRecords, height(1));
        sub->menuID = f.tasksMenuID;
        sub->optDisabled = true;
        addItem(sub, dotSubRecordField, tasks, f.fieldID(QStringLiteral("KT_Tasks.KC_Title")));
        // Added last; failedItemWriteChangesNothing relies on this section to append its refused
        // item.
        dbPrintSection *footer = addSection(t, rstPageFooter, height(2.54f));
        addItem(footer, dotLabel, projects, 0);
    }

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the test functions.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
    }

    void cleanupTestCase()
    {
        // The fixture goes before the connection is closed, and both before m_root removes the
        // directory.
        m_fixture.reset();
        currentConnection().DisconnectDB();
    }

    void templateRoundTrips_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("labels");
        // The engine is the outer loop, so both layouts of one engine follow each other and share
        // a fixture.
        for (const char *engine : {"sqlite", "postgres"}) {
            for (bool labels : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(engine),
                                                                       labels ? QStringLiteral("label sheet")
                                                                              : QStringLiteral("freeform"))))
                    << QString::fromLatin1(engine) << labels;
        }
    }
    // Written and loaded back, a template has the same sections in the same order, the same items
    // in drawing order and the same option strings and grid columns; in memory it carries the
    // stored identifiers, and its items stay in the design-object cache over a reload.
    void templateRoundTrips()
    {
        QFETCH(QString, engine);
        QFETCH(bool, labels);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ReportFixture *f = fixture(engine);
        QVERIFY(f);
        dbReportTemplate &written = RenewCurrentReportTemplate();
        fillTemplate(written, labels, *f);
        // The checks inside fillTemplate return only from that function; without this the test
        // would go on with a half filled template.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(written.WriteReportSectionsToDB(), int(statusDone));

        // The write has replaced the negative identifiers by stored ones, and these rise in the
        // order of the lists.
        QCOMPARE(memoryRows(written), storedRows(written.ID));
        for (int s = 0; s < written.clSections.Count(); ++s) {
            const dbPrintSection *section = written.clSections.at(s);
            // The keys of the list must follow the new identifiers, or a lookup by stored
            // identifier would miss the section.
            QCOMPARE(written.clSections.keyAt(s), QString::number(section->ID));
            for (int i = 0; i < section->clItems.Count(); ++i) {
                dbDesObject *item = section->clItems.at(i);
                QCOMPARE(section->clItems.keyAt(i), QString::number(item->ID));
                QCOMPARE(item->parentSectionID, section->ID);
            }
        }
        // Taken after the write, so it holds the stored identifiers and not the negative keys of
        // fillTemplate.
        const QStringList stored = signature(written);

        dbReportTemplate &loaded = RenewCurrentReportTemplate();
        QCOMPARE(loaded.LoadReportTemplateFromDB(written.ID), int(statusDone));
        QCOMPARE(signature(loaded), stored);
        // Compares pointers, not contents: the cache must hold the very objects the template
        // holds. An identifier missing from the cache yields null and fails as well.
        const auto itemsCached = [&loaded] {
            for (const dbPrintSection *section : loaded.clSections) {
                for (dbDesObject *item : section->clItems) {
                    if (allDesObjectsByID().value(QString::number(item->ID)) != item)
                        return false;
                }
            }
            return true;
        };
        // Checked before the reload too, so that a failure afterwards can be put down to
        // ReloadDesignObjects.
        QVERIFY(itemsCached());
        currentDatabase().ReloadDesignObjects();
        QVERIFY(itemsCached());
        // The way back from item to section must lead to the same object that the template lists.
        QCOMPARE(loaded.clSections.at(0)->clItems.at(0)->parentSection(), loaded.clSections.at(0));
    }

    void gridWidthSurvivesSaves_data() { TestPg::addEngineRows(); }
    // 2.54 cm is stored as 2540 thousandths at every save, never one less.
    void gridWidthSurvivesSaves()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ReportFixture *f = fixture(engine);
        QVERIFY(f);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        t.sTemplateName = QStringLiteral("Widths");
        t.lSourceTableID = f->projectsID;
        QCOMPARE(t.WriteReportPropertiesToDB(), int(statusDone));
        dbPrintSection *data = addSection(t, rstData, 2.54f);
        data->optTabularFormat = true;
        data->clGridFields = {f->field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name"))};
        data->clGridWidths = {2.54f};
        addItem(data, dotReportGrid, f->projectsID, 0);
        QCOMPARE(t.WriteReportSectionsToDB(), int(statusDone));
        // Kept apart because the loop renews the current template before each load.
        const int templateID = t.ID;
        // Each round starts from what the one before stored, so a loss of one thousandth per save
        // would add up to 2530 after ten rounds.
        for (int save = 0; save < 10; ++save) {
            dbReportTemplate &again = RenewCurrentReportTemplate();
            QCOMPARE(again.LoadReportTemplateFromDB(templateID), int(statusDone));
            QCOMPARE(again.WriteReportSectionsToDB(), int(statusDone));
        }
        // Read straight from the table, so an error in writing cannot be hidden by an opposite one
        // in loading.
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT secGridWidths FROM KS_sysReportSections WHERE secReportID = %1")
                                            .arg(templateID)),
                 QStringLiteral("2540"));
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT secHeight FROM KS_sysReportSections WHERE secReportID = %1")
                                            .arg(templateID)),
                 QStringLiteral("2540"));
        dbReportTemplate &last = RenewCurrentReportTemplate();
        QCOMPARE(last.LoadReportTemplateFromDB(templateID), int(statusDone));
        // The other direction: loading has to turn the stored 2540 back into 2.54.
        QCOMPARE(last.GetSection(rstData)->clGridWidths, QList<float>{2.54f});
    }

    void failedItemWriteChangesNothing_data() { TestPg::addEngineRows(); }
    // An item that cannot be inserted rolls the whole write back: the stored rows stay, and the
    // template in memory keeps the identifiers it had.
    void failedItemWriteChangesNothing()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ReportFixture *f = fixture(engine);
        QVERIFY(f);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        fillTemplate(t, false, *f);
        if (QTest::currentTestFailed())
            return;
        // A first write that succeeds, so there are stored rows and identifiers for the failing
        // write to leave alone.
        QCOMPARE(t.WriteReportSectionsToDB(), int(statusDone));
        const QStringList rowsBefore = storedRows(t.ID);

        // The item stands at the end of the last section, so a write in list order has dealt with
        // everything else by the time it is refused. Its text is what the trigger looks for.
        addItem(t.GetSection(rstPageFooter), dotLabel, f->projectsID, 0)->labelText = QStringLiteral("refused");
        // Holds stored identifiers for the old items and a negative one for the new item; both
        // kinds must be unchanged after the failure.
        const QStringList memoryBefore = signature(t);
        // The trigger refuses only the item with the text "refused" and lets other inserts pass,
        // so the failure comes in the middle of the write. SQLite puts the condition and the error
        // into the trigger itself; PostgreSQL needs a function first and a trigger that calls it.
        const QStringList refuse =
            engine == QLatin1String("sqlite")
                ? QStringList{QStringLiteral("CREATE TRIGGER refuse_item BEFORE INSERT ON KS_sysDesignObjects "
                                             "WHEN NEW.labelText = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END")}
                : QStringList{QStringLiteral("CREATE FUNCTION refuse_item() RETURNS trigger AS $$ BEGIN "
                                             "IF NEW.labelText = 'refused' THEN RAISE EXCEPTION 'refused'; END IF; "
                                             "RETURN NEW; END $$ LANGUAGE plpgsql"),
                              QStringLiteral("CREATE TRIGGER refuse_item BEFORE INSERT ON KS_sysDesignObjects "
                                             "FOR EACH ROW EXECUTE FUNCTION refuse_item()")};
        QVERIFY(ProjectsFixture::run(refuse, nullptr));
        {
            // Lives only in this block, so it covers the failing write and nothing after it.
            TraceReports trace;
            QVERIFY(t.WriteReportSectionsToDB() != statusDone);
        }
        // Removed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the trigger in a database that later tests share. PostgreSQL requires the table
        // name here.
        QVERIFY(ProjectsFixture::run({engine == QLatin1String("sqlite")
                                          ? QStringLiteral("DROP TRIGGER refuse_item")
                                          : QStringLiteral("DROP TRIGGER refuse_item ON KS_sysDesignObjects")},
                                     nullptr));
        QCOMPARE(storedRows(t.ID), rowsBefore);
        QCOMPARE(signature(t), memoryBefore);
    }

    void writeGivesTheNewIdentifier_data() { TestPg::addEngineRows(); }
    // WriteToDatabase hands out the identifier of its insert and leaves the item's own as it was;
    // after an update it hands out the stored one.
    void writeGivesTheNewIdentifier()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ReportFixture *f = fixture(engine);
        QVERIFY(f);
        // An item on its own, in no section and with ID 0, which makes the first write an insert.
        dbDesObject item;
        item.desObjectType = dotLabel;
        item.displayLocation = dlReportSection;
        item.labelText = QStringLiteral("new");
        // Starts out negative so that a call which leaves it untouched fails the check for a
        // positive identifier.
        int newID = -5;
        QCOMPARE(item.WriteToDatabase(&newID), int(statusDone));
        QCOMPARE(item.ID, 0);
        QVERIFY(newID > 0);
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT labelText FROM KS_sysDesignObjects WHERE ID = %1").arg(newID)),
                 QStringLiteral("new"));
        // The caller has to take over the identifier itself; only then does the next write change
        // the existing row.
        item.ID = newID;
        item.labelText = QStringLiteral("changed");
        // Differs from newID, so the comparison below proves that an update sets it too.
        int sameID = 0;
        QCOMPARE(item.WriteToDatabase(&sameID), int(statusDone));
        QCOMPARE(sameID, newID);
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT labelText FROM KS_sysDesignObjects WHERE ID = %1").arg(newID)),
                 QStringLiteral("changed"));
    }

    // Each case describes rows to insert and, as one line of text, the template that loading must
    // make of them.
    void loadingRules_data()
    {
        QTest::addColumn<QString>("engine");
        // Added to a row that has only a name and a catalog. Lengths are in thousandths of a
        // centimetre. Without a paper size the result is 2000x2000, as the lower limit of 2 cm
        // applies.
        QTest::addColumn<QString>("row");        // columns of the template row, "name=value;..."
        // "items" is no column but a list of item types, each with an optional "@" and object
        // identifier: "86@99999" is an item of type 86 for field 99999.
        QTest::addColumn<QString>("sections");   // "type key=value ...; ..." in stored order
        // After paper size and orientation comes one part per section: type, "new" or "s" for
        // stored, h height, c columns, l records per page, k keep together, v view, f grid fields,
        // w widths, t tabular, n number of items.
        QTest::addColumn<QString>("expected");
        const struct {
            const char *name;
            const char *row;
            // In secOptionSet the first digit is the number of columns, the fourth keeps the
            // section together and the eighth makes it tabular: "3000025" loads as c3 l25,
            // "1001000" as c1 k1, "1000000100" as c1 t1. Without the string these all read 0.
            const char *sections;
            // May contain the same $ names as the sections, since identifiers are known only once
            // the fixture is built; loadingRules puts them in before comparing.
            const char *expected;
        } cases[] = {
            {"no section: a data section -1", "", "", "paper 2000x2000 o1 | 4 new h3000 c1 l0 k1 v0 f- w- t0 n0"},
            {"no section on a label sheet: a data section one label high", "repType=1;repLabelHeight=2500", "",
             "paper 2000x2000 o1 | 4 new h2500 c1 l0 k1 v0 f- w- t0 n0"},
            {"custom paper below 2 cm reads 2 cm", "repPaperWidth=1500;repPaperHeight=0", "4",
             "paper 2000x2000 o1 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"custom paper from 2 cm as stored", "repPaperWidth=2000;repPaperHeight=29700", "4",
             "paper 2000x29700 o1 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"orientation: empty", "repOptionSet=", "4", "paper 2000x2000 o1 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"orientation: 0", "repOptionSet=0000000000", "4", "paper 2000x2000 o1 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"orientation: not a digit", "repOptionSet=x", "4", "paper 2000x2000 o1 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"orientation: 2", "repOptionSet=2000000000", "4", "paper 2000x2000 o2 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"orientation: 7 reads 2", "repOptionSet=7", "4", "paper 2000x2000 o2 | 4 s h0 c0 l0 k0 v0 f- w- t0 n0"},
            {"sub-records of a menu of another catalog are dropped", "",
             "4 secOptionSet=1001000; 5 secMenuID=$tagsMenu secViewID=$tagsView",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k1 v0 f- w- t0 n0"},
            {"a view that left its menu is cleared", "",
             "4 secOptionSet=1; 5 secMenuID=$menu secViewID=$tagsView secOptionSet=1",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f- w- t0 n0 | 5 s h0 c1 l0 k0 v0 f- w- t0 n0"},
            {"a view of its menu is kept", "", "4 secOptionSet=1; 5 secMenuID=$menu secViewID=$view secOptionSet=1",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f- w- t0 n0 | 5 s h0 c1 l0 k0 v$view f- w- t0 n0"},
            {"a label sheet gives every section the label height", "repType=1;repLabelHeight=2500",
             "1 secHeight=1000 secOptionSet=1; 4 secHeight=5000 secOptionSet=1",
             "paper 2000x2000 o1 | 1 s h2500 c1 l0 k0 v0 f- w- t0 n0 | 4 s h2500 c1 l0 k0 v0 f- w- t0 n0"},
            {"three columns of the data section reach the sub-records", "",
             "4 secOptionSet=3000025; 5 secMenuID=$menu secOptionSet=1",
             "paper 2000x2000 o1 | 4 s h0 c3 l25 k0 v0 f- w- t0 n0 | 5 s h0 c3 l0 k0 v0 f- w- t0 n0"},
            {"one column of the data section leaves the sub-records' own", "",
             "4 secOptionSet=1; 5 secMenuID=$menu secOptionSet=2",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f- w- t0 n0 | 5 s h0 c2 l0 k0 v0 f- w- t0 n0"},
            {"a grid field that is gone leaves with its width", "",
             "4 secOptionSet=1000000100 secGridFields=$name,99999,$budget secGridWidths=3000,2500,4000",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f$name,$budget w3000,4000 t1 n0"},
            {"a lone grid item makes the section tabular", "", "4 secOptionSet=1 items=85",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f- w- t1 n1"},
            {"a grid beside another item keeps the stored format", "", "4 secOptionSet=1 items=85,26",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f- w- t0 n2"},
            {"a report field whose field is gone is left out", "", "4 secOptionSet=1 items=26,86@99999,86@$name",
             "paper 2000x2000 o1 | 4 s h0 c1 l0 k0 v0 f- w- t0 n2"},
        };
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(engine), QLatin1String(c.name))))
                    << QString::fromLatin1(engine) << QString::fromLatin1(c.row) << QString::fromLatin1(c.sections)
                    << QString::fromLatin1(c.expected);
        }
    }
    // Inserts the rows directly, so that states can be set up which loading has to correct, such
    // as a grid field that does not exist. Then it loads the template and sums it up in the format
    // of the expected column.
    void loadingRules()
    {
        QFETCH(QString, engine);
        QFETCH(QString, row);
        QFETCH(QString, sections);
        QFETCH(QString, expected);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ReportFixture *f = fixture(engine);
        QVERIFY(f);
        const QHash<QString, QString> tokens = {
            {QStringLiteral("$tagsMenu"), QString::number(f->tagsMenuID)},
            {QStringLiteral("$tagsView"), QString::number(f->tagsViewID)},
            {QStringLiteral("$menu"), QString::number(f->tasksMenuID)},
            {QStringLiteral("$view"), QString::number(f->tasksViewID)},
            {QStringLiteral("$name"), QString::number(f->fieldID(QStringLiteral("KT_Projects.KC_Name")))},
            {QStringLiteral("$budget"), QString::number(f->fieldID(QStringLiteral("KT_Projects.KC_Budget")))},
        };
        const auto resolve = [&tokens](QString text) {
            // Longer tokens first: "$tagsMenu" before "$menu" would not matter, "$menu" inside
            // "$tagsMenu" would.
            for (const char *token : {"$tagsMenu", "$tagsView", "$menu", "$view", "$name", "$budget"})
                text.replace(QLatin1String(token), tokens.value(QLatin1String(token)));
            return text;
        };

        QList<std::pair<QString, QVariant>> templateRow = {{QStringLiteral("reportName"), QStringLiteral("Rules")},
                                                           {QStringLiteral("repTableID"), f->projectsID}};
        // Skipping empty parts matters for cases without extra columns: an empty text would
        // otherwise give one pair without a name.
        for (const QString &pair : row.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first "=". "repOptionSet=" therefore stores an empty
            // text, which is a case of its own and not the same as leaving the column out.
            templateRow.append({name, resolve(pair.section(QLatin1Char('='), 1))});
        }
        const int templateID = ReportFixture::insert(codeReportDesigns, templateRow);
        QVERIFY(templateID > 0);
        // Sections are inserted in the order of the text, which makes it their stored order. The
        // blank after ";" disappears when the parts are split.
        for (const QString &sectionText : sections.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList parts = resolve(sectionText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // takeFirst removes the leading type, so that only name and value pairs remain for the
            // loop below.
            QList<std::pair<QString, QVariant>> columns = {{QStringLiteral("secReportID"), templateID},
                                                           {QStringLiteral("secType"), parts.takeFirst().toInt()}};
            QStringList items;
            for (const QString &part : std::as_const(parts)) {
                const QString name = part.section(QLatin1Char('='), 0, 0);
                const QString value = part.section(QLatin1Char('='), 1);
                // Set aside until the section is inserted, as the item rows need its identifier.
                if (name == QLatin1String("items"))
                    items = value.split(QLatin1Char(','));
                else
                    columns.append({name, value});
            }
            const int sectionID = ReportFixture::insert(codeReportSections, columns);
            QVERIFY(sectionID > 0);
            // Without "@" the second part is empty and the object identifier becomes 0: "85" gives
            // type 85 and object 0.
            for (const QString &item : std::as_const(items)) {
                QVERIFY(ReportFixture::insert(codeDesignObjects,
                                              {{QStringLiteral("desObjectType"), item.section(QLatin1Char('@'), 0, 0).toInt()},
                                               {QStringLiteral("desObjectID"), item.section(QLatin1Char('@'), 1).toInt()},
                                               {QStringLiteral("displayLocation"), int(dlReportSection)},
                                               {QStringLiteral("desPrintSectionID"), sectionID}})
                        > 0);
            }
        }

        dbReportTemplate &t = RenewCurrentReportTemplate();
        QCOMPARE(t.LoadReportTemplateFromDB(templateID), int(statusDone));
        QStringList summary;
        summary << QStringLiteral("paper %1x%2 o%3")
                       .arg(thousandths(t.prefCustomPageWidth), thousandths(t.prefCustomPageHeight))
                       .arg(t.lPaperOrientation);
        for (const dbPrintSection *section : t.clSections) {
            QStringList fields, widths;
            for (const dbColumn *field : section->clGridFields)
                fields << QString::number(field->ID);
            for (float width : section->clGridWidths)
                widths << thousandths(width);
            // A section made up by loading has ID -1 and reads "new", a positive one "s". Any
            // other identifier gives "?", which no expected text contains. Empty lists are shown
            // as "-".
            summary << QStringLiteral("%1 %2 h%3 c%4 l%5 k%6 v%7 f%8 w%9 t%10 n%11")
                           .arg(section->secType)
                           .arg(section->ID == -1 ? QStringLiteral("new") : section->ID > 0 ? QStringLiteral("s") : QStringLiteral("?"))
                           .arg(thousandths(section->secHeight)).arg(section->optColumnCount).arg(section->optMaxRecPerPage)
                           .arg(int(section->optKeepTogether)).arg(section->viewID)
                           .arg(fields.isEmpty() ? QStringLiteral("-") : fields.join(QLatin1Char(',')))
                           .arg(widths.isEmpty() ? QStringLiteral("-") : widths.join(QLatin1Char(',')))
                           .arg(int(section->optTabularFormat)).arg(section->clItems.Count());
        }
        QCOMPARE(summary.join(QStringLiteral(" | ")), resolve(expected));
    }

    void missingTemplateChangesNothing_data() { TestPg::addEngineRows(); }
    void missingTemplateChangesNothing()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ReportFixture *f = fixture(engine);
        QVERIFY(f);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        // Set before the load, so that a load which clears the template before it finds the row
        // missing would be noticed.
        t.sTemplateName = QStringLiteral("kept");
        // No test stores a template under this number. The refusal must leave the name as set
        // above and the ID at 0, the value of a template not stored yet.
        QCOMPARE(t.LoadReportTemplateFromDB(987654), int(statusRefused));
        QCOMPARE(t.sTemplateName, QStringLiteral("kept"));
        QCOMPARE(t.ID, 0);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source and
// not in a header.
QV_TEST_MAIN(tst_reports_storage)
#include "tst_reports_storage.moc"
