// The item routines of the custom report: label counters and date-time masks, the layout of a
// section for its record (growing texts push the items below them), the room left, and the
// sub-record statement of a parent record on each engine, with the sub-record flow over it.

#include "CustomReportFixture.h"
#include "CustomReportHostDouble.h"
#include "PromptResponder.h"
#include "ReportFixture.h"
#include "TestMain.h"

#include "common/FontSource.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/DesObjectFont.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"

namespace B = CustomReportBuilder;

// Each test builds its own small report in code and compares the run's result with numbers or
// texts worked out by hand. The label tests need no database; the others build the fixture's
// catalogs first, then a fresh template, then the page metrics, then a host double whose run does
// the work. Template, page metrics, date settings, user and catalog objects are reached through
// global accessors, so a test sets what it depends on, and several put changed values back for the
// tests after them.
class tst_reports_customitems : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString dataRoot() { return m_root.path() + QStringLiteral("/data/"); }

    // Sets the shared page metrics to an upright A4 sheet, 21 by 29.7 cm, on which the expected
    // rooms in remainingSpace are based. It is handed the current template, so the tests call it
    // after freshTemplate.
    static void useA4()
    {
        // The layout has no margins of its own, so the margins that count are those of the report
        // template.
        const QMarginsF none(0, 0, 0, 0);
        GetPrinterMetrics(pageMetrics(),
                          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, none, QPageLayout::Millimeter, none),
                          7, 1200, currentReportTemplate());
    }

    // The projects of the fixture as the report's records, standing on the first.
    static void selectProjects(CustomReportRun &run, dbTable *projects)
    {
        sqlQuery query;
        query.selectNamedValues = true;
        query.AddAllSelectableColumns(projects);
        // Ascending identifiers put record 1 first. The layout tests write their long text into
        // that record, so the first record is the one that grows and a moveNext leads to a name of
        // ordinary length.
        query.setSortParameter(projects->IDColumn, 1);
        QCOMPARE(query.sqlSelect(projects, 0, 0), 1);
        run.dsMainRecords = query.getFullDataSet(0, -1);
        QVERIFY(run.dsMainRecords);
        run.dsMainRecords->moveFirst();
    }

private slots:
    void initTestCase()
    {
        // The databases and PDF files go below this directory. A failure here makes QtTest skip
        // the test functions, so none of them runs without it.
        QVERIFY(m_root.isValid());
        RegisterPrintRunTask();
    }

    // Runs before the member m_root is destroyed, so the connection is closed before the directory
    // below it is removed.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- label texts -------------------------------------------------------------------------

    void labelTokens_data()
    {
        // The rows are expanded with page 3, record 41 and sub-record 2, at 09:05 on 5 March 2026.
        // The three counters differ so that a mix-up between them shows in the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("counters, any case") << QStringLiteral("Page [pc] of section [sc]") << QStringLiteral("Page 3 of section 2");
        QTest::newRow("long forms") << QStringLiteral("[PageCount]/[recordcount]/[SubRecordCount]") << QStringLiteral("3/41/2");
        QTest::newRow("record") << QStringLiteral("No. [RC]") << QStringLiteral("No. 41");
        // Single letters print no leading zero: day 05 and month 03 become 5 and 3.
        QTest::newRow("date with slashes") << QStringLiteral("[d/m/yyyy]") << QStringLiteral("5/3/2026");
        QTest::newRow("dashes become slashes") << QStringLiteral("[d-m-yyyy / hh:nn]") << QStringLiteral("5/3/2026 / 09:05");
        // The first bracket pair that holds a mask is replaced, and a second one stays in the text
        // with its brackets.
        QTest::newRow("only the first mask") << QStringLiteral("[hh:nn] and [d/m/yyyy]") << QStringLiteral("09:05 and [d/m/yyyy]");
        // Without a closing bracket there is no token, and the text comes back unchanged.
        QTest::newRow("no closing bracket") << QStringLiteral("Total [x") << QStringLiteral("Total [x");
        QTest::newRow("plain") << QStringLiteral("Plain text") << QStringLiteral("Plain text");
        QTest::newRow("names") << QStringLiteral("[dddd, d mmmm yyyy]") << QStringLiteral("Thursday, 5 March 2026");
        // 5 March 2026 is day 64 of a year that begins on a Thursday. It falls in week 10 both by
        // the ISO count and when weeks start on Sunday with 1 January in week 1.
        QTest::newRow("week of the year") << QStringLiteral("week [ww]") << QStringLiteral("week 10");
    }
    void labelTokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        DateSettings settings = dateSettings();
        // A second copy is kept because the settings are global; it is put back after the
        // comparison.
        const DateSettings saved = settings;
        // The pattern has dots while the rows expect slashes, so the slashes must come from the
        // mask and not from the settings.
        settings.numericDatePattern = QStringLiteral("dd.mm.yyyy");
        settings.timeSeparator = QStringLiteral(":");
        setDateSettings(settings);
        // The row with names expects English day and month names, so the default locale is fixed
        // instead of taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The time is passed in, which keeps the expected texts independent of the clock.
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 5, 0));
        QCOMPARE(CustomReportRun::ExpandLabelTokens(text, 3, 41, 2, now), printed);
        setDateSettings(saved);
    }

    // Minutes after an hour, the capital marker, the general form of an empty mask.
    void labelTimeMasks_data()
    {
        // All rows print 21:07:09 on 5 March 2026. Month 3 and minute 7 differ, so the output
        // shows which of the two an "mm" was taken for.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("printed");
        // The marker turns hour 21 into 9 although the settings ask for the 24-hour clock, and
        // "mm" after the hour gives the minutes, 07. The marker prints in the case it has in the
        // mask.
        QTest::newRow("12-hour clock") << QStringLiteral("h:mm AM/PM") << QStringLiteral("9:07 PM");
        QTest::newRow("small marker") << QStringLiteral("hh:nn am/pm") << QStringLiteral("09:07 pm");
        // Both meanings in one mask: the "m" between day and year is month 3, the "mm" after the
        // hour is minute 07.
        QTest::newRow("month after a date") << QStringLiteral("d.m.yy hh:mm") << QStringLiteral("5.3.26 21:07");
        // An empty mask prints the numeric date pattern of the settings followed by the time with
        // seconds, here on the 24-hour clock.
        QTest::newRow("empty: general form") << QString() << QStringLiteral("05.03.2026 21:07:09");
    }
    void labelTimeMasks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, printed);
        DateSettings settings = dateSettings();
        const DateSettings saved = settings;
        settings.numericDatePattern = QStringLiteral("dd.mm.yyyy");
        // Decides the clock of the general form; a mask with a marker overrides it.
        settings.timeDisplayFormat12Hour = false;
        setDateSettings(settings);
        QCOMPARE(ApplyLabelDatePattern(mask, QDateTime(QDate(2026, 3, 5), QTime(21, 7, 9))), printed);
        // The date displays keep their rule: "mm" after an hour is still the month there.
        QCOMPARE(ApplyDatePatternKeepingSlash(QStringLiteral("hh:mm"), 2026, 3, 5, 21, 7, 9), QStringLiteral("21:03"));
        setDateSettings(saved);
    }

    // ---- the layout ----------------------------------------------------------------------------

    // A field that grows by 2 cm pushes the label 0.5 cm below it to 0.25 cm below its new
    // bottom, the picture under the label follows the label, an item beside them stays; the
    // section grows by the smallest design gap below its items.
    void growingFieldPushesItemsBelow()
    {
        PromptResponder prompts;
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        // The breaks are in the value itself, so the height needed is ten lines whatever the width
        // of the field.
        QStringList lines;
        for (int i = 1; i <= 10; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        QString error;
        QVERIFY2(ProjectsFixture::run({QStringLiteral("UPDATE KT_Projects SET KC_Name = '%1' WHERE ID = 1")
                                           .arg(lines.join(QLatin1Char('\n')))},
                                      &error),
                 qPrintable(error));
        dbTable *projects = fixture.catalog(QStringLiteral("KT_Projects"));
        B::freshTemplate(projects->ID, QStringLiteral("Layout"));
        useA4();
        CustomReportHostDouble host(m_root.filePath(QStringLiteral("layout.pdf")));
        // The printer is set before anything is measured, because the designed heights below are
        // derived from its text height and must match what the layout measures.
        host.run.usePrinter(host.OpenPrinterTarget(false));
        // The printer's line height of the items' font.
        dbPrintSection *section = B::addSection(rstData, 5);
        dbDesObject *field = B::addField(section, fixture.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name")),
                                         2, 1, 4, 1);
        QFont font = host.printer->font();
        FontSource(field->fontInformation()).applyTo(font);
        host.printer->setFont(font);
        const double h = host.printer->TextHeight(QString());
        // Ten lines need 10 * h, so this designed height falls short by exactly 2 cm on any
        // printer font. With lines of 0.5 cm the field is designed 3 cm high and needs 5.
        field->totHeight = float(10 * h - 2);
        field->optExpandDown = true;
        // Spans 3 to 7 cm across and so lies partly under the field, which spans 2 to 6. That
        // overlap is what makes the field push it.
        dbDesObject *label = B::addLabel(section, QStringLiteral("Below"), 3, 1 + field->totHeight + 0.5f, 4, 0.5f);
        // Spans 6.5 to 8.5 cm, clear of the field but under the label, so it can move only because
        // the label moved. Its design gap to the label is 0.1 cm.
        dbDesObject *picture = B::addItem(section, dotImage, 6.5f, label->posY + 0.6f, 2, 1);
        // Starts at 6 cm, just where the field ends, and at a height within the field's first
        // lines, so nothing that grows is above it.
        dbDesObject *beside = B::addLabel(section, QStringLiteral("Beside"), 6, 1.5f, 3, 0.5f);
        // The picture ends lowest, which leaves a gap of exactly 1 cm to the bottom of the
        // section.
        section->secHeight = std::max(picture->posY + picture->totHeight, field->posY + field->totHeight) + 1;

        selectProjects(host.run, projects);
        // ExpandSectionLayout takes no arguments: it works on the current section and on the
        // record the main data set stands on, so both are set first.
        host.run.curPrintSection = section;
        host.run.ExpandSectionLayout();
        // With F as the designed bottom of the field, its new bottom is F + 2. The label goes from
        // F + 0.5 to F + 2.25 and ends at F + 2.75, the picture goes from F + 1.1 to F + 3 and
        // ends at F + 4, and the section ends at F + 5 instead of F + 3.1. The tolerance allows
        // for float rounding.
        QVERIFY(qAbs(field->finalHeight - field->totHeight - 2) < 0.001);
        QVERIFY(qAbs(label->finalPosY - (field->finalPosY + field->finalHeight + 0.25f)) < 0.001);
        QVERIFY(qAbs(picture->finalPosY - (label->finalPosY + label->finalHeight + 0.25f)) < 0.001);
        QCOMPARE(beside->finalPosY, beside->posY);
        QVERIFY(qAbs(section->secFinalHeight - (picture->finalPosY + picture->finalHeight + 1)) < 0.001);

        // A value that needs no more than the designed height changes nothing.
        host.run.dsMainRecords->moveNext();
        // The same section is laid out a second time, so this also shows that the final values
        // start again from the design and keep nothing of the record before.
        host.run.ExpandSectionLayout();
        QCOMPARE(field->finalHeight, field->totHeight);
        QCOMPARE(label->finalPosY, label->posY);
        QCOMPARE(section->secFinalHeight, section->secHeight);

        // The long value again, which the user may not read in this record: it prints nothing
        // and takes no more than the designed height, whatever its length.
        dbColumn *name = fixture.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name"));
        // The column object belongs to the shared catalog, so both levels are kept to be put back.
        const int ownerLevel = name->authOwner;
        const int anyUserLevel = name->authAnyUser;
        name->authOwner = name->authAnyUser = 0;
        host.run.dsMainRecords->moveFirst();
        host.run.ExpandSectionLayout();
        // Put back before the checks, because a failed QCOMPARE leaves the function at once.
        name->authOwner = ownerLevel;
        name->authAnyUser = anyUserLevel;
        QCOMPARE(field->finalHeight, field->totHeight);
        QCOMPARE(label->finalPosY, label->posY);
        QCOMPARE(picture->finalPosY, picture->posY);
        QCOMPARE(section->secFinalHeight, section->secHeight);
    }

    // A 5 cm section whose items end at most 4 cm down and whose lowest final bottom becomes
    // 7 cm is 8 cm high.
    void sectionHeightKeepsTheBottomGap()
    {
        PromptResponder prompts;
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        QStringList lines;
        for (int i = 1; i <= 10; ++i)
            lines << QStringLiteral("L%1").arg(i);
        QVERIFY(ProjectsFixture::run({QStringLiteral("UPDATE KT_Projects SET KC_Name = '%1' WHERE ID = 1")
                                          .arg(lines.join(QLatin1Char('\n')))},
                                     nullptr));
        dbTable *projects = fixture.catalog(QStringLiteral("KT_Projects"));
        B::freshTemplate(projects->ID, QStringLiteral("Gap"));
        useA4();
        CustomReportHostDouble host(m_root.filePath(QStringLiteral("gap.pdf")));
        host.run.usePrinter(host.OpenPrinterTarget(false));
        dbPrintSection *section = B::addSection(rstData, 5);
        dbDesObject *field = B::addField(section, fixture.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name")),
                                         2, 0, 4, 0.5f);
        QFont font = host.printer->font();
        FontSource(field->fontInformation()).applyTo(font);
        host.printer->setFont(font);
        // Placed so that ten lines end exactly at 7 cm. With lines of 0.4 cm the field starts at
        // 3, is designed to end at 3.5 and grows to 7.
        field->posY = float(7 - 10 * host.printer->TextHeight(QString()));
        field->optExpandDown = true;
        // Guards the premise: if the field were designed to end below 4 cm, it and not the
        // rectangle would set the smallest gap, and 8 would be the wrong height to expect.
        QVERIFY(field->posY + field->totHeight <= 4);
        // At 8 to 10 cm across it stands beside the field, so it is not pushed and keeps its
        // bottom at 4 while the field passes it.
        B::addItem(section, dotRectangle, 8, 1, 2, 3);   // its bottom at 4: the smallest gap, 1 cm
        selectProjects(host.run, projects);
        host.run.curPrintSection = section;
        host.run.ExpandSectionLayout();
        // The lowest final bottom, 7, plus the 1 cm gap gives 8.
        QVERIFY2(qAbs(section->secFinalHeight - 8) < 0.001, qPrintable(QString::number(section->secFinalHeight)));
    }

    // The room left: 0.001 at the bottom margin, 0 below it; on a label sheet the width ends at
    // the label's right edge whatever the sheet's margin.
    void remainingSpace_data()
    {
        // Direction 4 measures downwards and 3 to the right; another direction gives 0. The room
        // is the limit less the position plus 0.001, and 0 once the position is past the limit.
        QTest::addColumn<bool>("labels");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("room");
        QTest::newRow("at the bottom margin") << false << 4 << 27.7 << 0.001;
        QTest::newRow("below the margin") << false << 4 << 27.75 << 0.0;
        // The page ends for items at 27.7 cm, so 27.7 - 20 + 0.001 = 7.701. Across, the limit is
        // 19: 19 - 5 + 0.001 = 14.001.
        QTest::newRow("page height") << false << 4 << 20.0 << 7.701;
        QTest::newRow("page width") << false << 3 << 5.0 << 14.001;
        // The label in the second row runs from 5 to 8 cm down, which leaves 8 - 7 + 0.001. In the
        // second column it runs from 9.5 to 15.5 cm across, so 10 leaves 5.501 and 16 is already
        // past it.
        QTest::newRow("label height") << true << 4 << 7.0 << 1.001;
        QTest::newRow("label width") << true << 3 << 10.0 << 5.501;
        QTest::newRow("past the label") << true << 3 << 16.0 << 0.0;
        QTest::newRow("other direction") << false << 5 << 5.0 << 0.0;
    }
    void remainingSpace()
    {
        QFETCH(bool, labels);
        QFETCH(int, direction);
        QFETCH(double, position);
        QFETCH(double, room);
        dbReportTemplate &t = B::freshTemplate(1, QStringLiteral("Room"), labels);
        useA4();
        t.prefMarginLeft = labels ? 3 : 2;
        t.prefMarginTop = 1.5f;
        t.dLabelWidth = 6;
        t.dLabelHeight = 3;
        // The spacing adds to the label size: cells repeat every 6.5 cm across and every 3.5 cm
        // down.
        t.dLabelSpacingX = t.dLabelSpacingY = 0.5f;
        CustomReportHostDouble host(m_root.filePath(QStringLiteral("room.pdf")));
        host.run.drawTarget = host.OpenPrinterTarget(false);
        host.run.curPrintSection = B::addSection(rstData, 2);
        // Label cell 2 / 2: its left edge at 3 + 6.5 = 9.5, its top at 1.5 + 3.5 = 5.
        host.run.curLabelCol = 2;
        host.run.curLabelRow = 2;
        // Both coordinates get the row's position, and the direction decides which of them counts.
        host.run.SetCursorX(position);
        host.run.curY = float(position);
        const float got = host.run.RemainingSpace(direction);
        // The tolerance is smaller than the extra 0.001, so a position exactly on the limit is
        // told apart from one beyond it.
        QVERIFY2(qAbs(got - room) < 0.0005, qPrintable(QString::number(got)));
    }

    // ---- sub-records ---------------------------------------------------------------------------

    // The sub-record statement of a parent: the link (1 to many, many to many), the owner
    // restriction by the select rights, the view's sort keys with "ID" last unless a key; the
    // rows it lists on each engine.
    void subRecordStatement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("rights");      // 3 all, 1 own only, 2 others' only
        QTest::addColumn<bool>("viewSort");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("statement");   // FROM ... as the engine's dialect writes it
        // %1: the many-to-many field the links are kept under.
        // PostgreSQL sorts empty values as the other engine does: first ascending, last descending.
        const auto tasksFrom = [](bool pg) {
            // Here %1 takes a further owner condition and %2 a sort key in front of the
            // identifier; both are empty in the plain row.
            return QStringLiteral(" FROM KT_Tasks WHERE (KT_Tasks.KC_Project=1%1) ORDER BY %2KT_Tasks.ID ASC")
                   + (pg ? QStringLiteral(" NULLS FIRST") : QString());
        };
        // The listed projects are the primary side of the link and the parent tag, record 1, the
        // secondary side. The text is compared character by character, so the two blanks before
        // WHERE count. Its %1 stays open because the field's identifier is known only once the
        // fixture is built.
        const auto tagsFrom = [](bool pg) {
            return QStringLiteral(" FROM KT_Projects INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Projects.ID = "
                                  "ks_nMask1.primaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = %1 AND "
                                  "ks_nMask1.secondaryTableRowID = 1) ORDER BY KT_Projects.ID ASC")
                   + (pg ? QStringLiteral(" NULLS FIRST") : QString());
        };
        const QString sqliteTitle = QStringLiteral("KT_Tasks.KC_Title COLLATE %1 DESC,").arg(TextCollation::localName());
        // PostgreSQL by default treats empty values as the largest, which would put them first in
        // a descending sort, hence the explicit NULLS LAST.
        const QString postgresTitle = QStringLiteral("lower((KT_Tasks.KC_Title) COLLATE \"und-x-icu\") DESC NULLS LAST,");
        const QStringList engines = {QStringLiteral("sqlite"), QStringLiteral("postgres")};
        for (const QString &engine : engines) {
            const QByteArray e = engine.toLatin1();
            const bool pg = engine == QLatin1String("postgres");
            const QString title = pg ? postgresTitle : sqliteTitle;
            QTest::newRow(e + ", 1 to many") << engine << QStringLiteral("tasks") << 3 << false << QStringLiteral("write test ship")
                                             << tasksFrom(pg).arg(QString(), QString());
            // The three titles have the same order descending as by identifier, so it is the
            // compared statement that shows the sort key.
            QTest::newRow(e + ", view sorted by title, then ID") << engine << QStringLiteral("tasks") << 3 << true
                                                                  << QStringLiteral("write test ship")
                                                                  << tasksFrom(pg).arg(QString(), title);
            // Tasks 1 and 2, "write" and "test", are given to user 7 and "ship" to user 8, so the
            // own-only and others-only rows divide the three tasks between them.
            QTest::newRow(e + ", own records") << engine << QStringLiteral("tasks") << 1 << false << QStringLiteral("write test")
                                               << tasksFrom(pg).arg(QStringLiteral(" AND KT_Tasks.sysOwnerID=7"), QString());
            QTest::newRow(e + ", others' records") << engine << QStringLiteral("tasks") << 2 << false << QStringLiteral("ship")
                                                   << tasksFrom(pg).arg(QStringLiteral(" AND KT_Tasks.sysOwnerID<>7"), QString());
            QTest::newRow(e + ", many to many") << engine << QStringLiteral("tags") << 3 << false
                                                << QStringLiteral("Apollo Borealis") << tagsFrom(pg);
        }
    }
    void subRecordStatement()
    {
        QFETCH(QString, engine);
        QFETCH(QString, menu);
        QFETCH(int, rights);
        QFETCH(bool, viewSort);
        QFETCH(QString, rows);
        QFETCH(QString, statement);
        PromptResponder prompts;
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, engine, dataRoot());
        // The user's identifier is set both in the user object and through the setter, so that
        // both agree on the 7 that the expected owner condition contains.
        currentUser().ID = 7;
        setCurrentUserID(7);
        QVERIFY(ProjectsFixture::run({QStringLiteral("UPDATE KT_Tasks SET sysOwnerID = 7 WHERE ID IN (1, 2)"),
                                      QStringLiteral("UPDATE KT_Tasks SET sysOwnerID = 8 WHERE ID IN (3, 4)")},
                                     nullptr));
        const bool tasks = menu == QLatin1String("tasks");
        dbTable *listed = fixture.catalog(tasks ? QStringLiteral("KT_Tasks") : QStringLiteral("KT_Projects"));
        // The bits of the column become the two rights: 3 sets both, 1 the owner's only, 2 the
        // other users' only. They are set after the fixture is built, on the catalog object it
        // supplies.
        listed->authSelectOwner = rights & 1;
        listed->authSelectAnyUser = rights & 2;
        // The template belongs to the parent's catalog: projects when tasks are listed, tags when
        // projects are listed.
        B::freshTemplate(tasks ? fixture.projectsID : fixture.catalogID(QStringLiteral("KT_Tags")), QStringLiteral("Sub"));
        dbPrintSection *section = B::addSection(rstSubRecords, 1);
        section->menuID = tasks ? fixture.tasksMenuID : fixture.tagsMenuID;
        section->viewID = tasks ? fixture.tasksViewID : fixture.tagsViewID;
        dbView *view = GetViewByID(section->viewID, false);
        QVERIFY(view);
        if (viewSort) {
            // Title descending, then ID: no second "ID" key.
            auto *title = new vwColumn;
            title->targetColumn = fixture.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"));
            title->sortDirection = -1;
            auto *id = new vwColumn;
            id->targetColumn = listed->IDColumn;
            id->sortDirection = 1;
            view->sortvwColumnsByID.Add(title, QStringLiteral("1"));
            view->sortvwColumnsByID.Add(id, QStringLiteral("2"));
        }
        std::unique_ptr<sqlQuery> query = CustomReportRun::BuildSubRecordQuery(*section, 1);
        QVERIFY(query);
        const QString text = query->selectStatementText(listed);
        const QString idKey = engine == QLatin1String("postgres") ? QStringLiteral("\"ID\"") : QStringLiteral("ID");
        const QString orderBy = text.mid(text.lastIndexOf(QLatin1String("ORDER BY")));
        QVERIFY2(!orderBy.isEmpty(), qPrintable(text));
        // The identifier must appear as a key once: added when the view has none, and not repeated
        // when the view already sorts by it. The word boundaries keep longer names that contain
        // these letters out of the count.
        QCOMPARE(orderBy.count(QRegularExpression(QStringLiteral("\\bID\\b"))), 1);
        if (viewSort)
            QVERIFY2(orderBy.indexOf(QLatin1String("KC_Title")) < orderBy.indexOf(QLatin1String("ID")), qPrintable(orderBy));
        // The comparison starts at FROM, which leaves the list of selected columns out of it.
        const QString from = text.mid(text.indexOf(QLatin1String(" FROM ")));
        // Links of a many-to-many pair are kept under the field of the lower identifier.
        const int linkField = std::min(fixture.fieldID(QStringLiteral("KT_Tags.KC_Projects")),
                                       fixture.fieldID(QStringLiteral("KT_Projects.KC_Tags")));
        QCOMPARE(from, tasks ? statement : statement.arg(linkField));
        if (!tasks)
            QVERIFY2(text.contains(QLatin1String("KS_sysNtoN")), qPrintable(text));
        // The query also carries the parent's record identifier, the 1 passed in above.
        QCOMPARE(query->xFilterObjectRowID, 1);
        QCOMPARE(query->sqlSelect(listed, 0, 0), 1);
        std::unique_ptr<dbDataSet> found = query->getFullDataSet(0, -1);
        QVERIFY(found);
        QStringList names;
        const QString shown = tasks ? QStringLiteral("KC_Title") : QStringLiteral("KC_Name");
        for (int i = 1; i <= found->recordCount; ++i) {
            names << found->columnValueByName(shown);
            found->moveNext();
        }
        if (viewSort)
            QCOMPARE(names.join(QLatin1Char(' ')), QStringLiteral("write test ship"));
        else
            QCOMPARE(names.join(QLatin1Char(' ')), rows);
        // The keys were added to the view object that GetViewByID handed out, so they are taken
        // off again for the rows that expect plain identifier order.
        if (viewSort)
            view->sortvwColumnsByID.Clear();
    }

    // A user who may read no record of the listed catalog gets no statement; a section whose
    // view the menu does not offer lists in identifier order without a filter.
    void subRecordStatementRefusals()
    {
        PromptResponder prompts;
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        dbTable *tasks = fixture.catalog(QStringLiteral("KT_Tasks"));
        B::freshTemplate(fixture.projectsID, QStringLiteral("Sub"));
        dbPrintSection *section = B::addSection(rstSubRecords, 1);
        section->menuID = fixture.tasksMenuID;
        section->viewID = fixture.tagsViewID;   // a view of another menu
        std::unique_ptr<sqlQuery> query = CustomReportRun::BuildSubRecordQuery(*section, 1);
        QVERIFY(query);
        // The view that does not fit is passed over: a query still results, but with no filter
        // list.
        QVERIFY(!query->filterList);
        // With both rights gone no record could be listed, and the result is a null pointer
        // instead of a query that finds nothing.
        tasks->authSelectOwner = tasks->authSelectAnyUser = false;
        QVERIFY(!CustomReportRun::BuildSubRecordQuery(*section, 1));
        section->menuID = 987654;
        QVERIFY(!CustomReportRun::BuildSubRecordQuery(*section, 1));
    }

    // 12 sub-records of one parent with a limit of 5 a page: pages begin before the 6th and the
    // 11th; the counter runs from 1 to 12 across them.
    void subRecordsPerPage()
    {
        PromptResponder prompts;
        ReportFixture fixture;
        QV_BUILD_REPORTS(fixture, QStringLiteral("sqlite"), dataRoot());
        QStringList inserts;
        // Numbers are padded to two digits, t01 to t12, which the pattern that filters the printed
        // texts relies on.
        for (int i = 1; i <= 12; ++i)
            inserts << QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Project, sysStatus) VALUES ('t%1', 3, 1)").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(ProjectsFixture::run(inserts, nullptr));
        dbTable *projects = fixture.catalog(QStringLiteral("KT_Projects"));
        B::freshTemplate(projects->ID, QStringLiteral("Subs"));
        useA4();
        dbPrintSection *data = B::addSection(rstData, 1);
        B::addField(data, fixture.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name")), 2, 0, 6, 0.6f);
        dbPrintSection *subs = B::addSection(rstSubRecords, 1);
        subs->menuID = fixture.tasksMenuID;
        subs->optMaxRecPerPage = 5;
        dbDesObject *title = B::addField(subs, fixture.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title")), 3, 0, 4, 0.6f);
        // Set by hand because the column belongs to the listed catalog, KT_Tasks, and not to the
        // report's own KT_Projects.
        title->desObjectType = dotSubRecordField;
        B::addLabel(subs, QStringLiteral("#[SC]"), 8, 0, 2, 0.6f);
        auto request = std::make_shared<dataStore>();
        request->dtScope = 16;
        CustomReportHostDouble host(m_root.filePath(QStringLiteral("subs.pdf")));
        // PrintRequestedData is given only the target and takes the request from the run, so the
        // request is stored first.
        host.run.dsPrintData = request;
        host.run.PrintRequestedData(otPrinter);
        QStringList byPage;
        // Keeps the task titles, the counters and the parent's name, in printing order. Counters
        // of sub-records printed before Cosmos would pass the filter too, so the check of page 1
        // looks only at what follows that name.
        for (int page = 1; page <= host.log.pageCount(); ++page)
            byPage << host.log.textsOnPage(page).filter(QRegularExpression(QStringLiteral("^(t\\d\\d|#\\d+|Cosmos)$"))).join(QLatin1Char(' '));
        // Each sub-record: its label (a drawing) first, then its field.
        QCOMPARE(byPage.value(0).section(QStringLiteral("Cosmos "), 1),
                 QStringLiteral("#1 t01 #2 t02 #3 t03 #4 t04 #5 t05"));
        // The counter goes on at 6 after the page break, while the limit starts anew: 12
        // sub-records fall into 5, 5 and 2.
        QCOMPARE(byPage.value(1), QStringLiteral("#6 t06 #7 t07 #8 t08 #9 t09 #10 t10"));
        QCOMPARE(byPage.value(2), QStringLiteral("#11 t11 #12 t12"));
        // value() returns an empty text for a page that does not exist, so the number of pages is
        // checked on its own; it also rules out a further page.
        QCOMPARE(byPage.size(), 3);
    }
};

// The moc file is included after this line because a class with Q_OBJECT defined in a source file
// needs its meta-object code compiled in the same unit.
QV_TEST_MAIN(tst_reports_customitems)
#include "tst_reports_customitems.moc"
