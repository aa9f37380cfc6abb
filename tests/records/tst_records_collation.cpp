// Names in a record list sort as the user's language does, on both engines: the view's sort,
// the pages turned forwards and back, the header sorts both ways and the printed list, with
// the name's index serving the pages.

#include "ListTestSession.h"
#include "PeopleFixture.h"
#include "PdfText.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/GlobalConfig.h"
#include "common/OneTimeTip.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SortKeys.h"
#include "data/query/sqlQuery.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "reports/PageMetrics.h"
#include "reports/ReportRun.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/frmPrintPreview.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The names, stored in this order.
const QStringList storedNames = {
    QStringLiteral("Zoë"),   QStringLiteral("ılık"),  QStringLiteral("Ärger"),  QStringLiteral("Cem"),
    QStringLiteral("Émile"), QStringLiteral("Otto"),  QStringLiteral("İnci"),   QStringLiteral("Apfel"),
    QStringLiteral("zebra"), QStringLiteral("Çelik"), QStringLiteral("Irmak"),  QStringLiteral("Ömer"),
    QStringLiteral("Emil"),  QStringLiteral("Zeynep"), QStringLiteral("Arger")};

// The common order of German and French: accented letters beside their base letters ("Çelik"
// before "Cem", as "celik" before "cem"), the dotless ı a letter after i, case ignored.
const QStringList commonOrder = {
    QStringLiteral("Apfel"), QStringLiteral("Arger"), QStringLiteral("Ärger"), QStringLiteral("Çelik"),
    QStringLiteral("Cem"),   QStringLiteral("Emil"),  QStringLiteral("Émile"), QStringLiteral("İnci"),
    QStringLiteral("Irmak"), QStringLiteral("ılık"),  QStringLiteral("Ömer"),  QStringLiteral("Otto"),
    QStringLiteral("zebra"), QStringLiteral("Zeynep"), QStringLiteral("Zoë")};

// Turkish: ç after c and ö after o as letters of their own, ı (whose capital is I) before i
// (whose capital is İ).
const QStringList turkishOrder = {
    QStringLiteral("Apfel"), QStringLiteral("Arger"), QStringLiteral("Ärger"), QStringLiteral("Cem"),
    QStringLiteral("Çelik"), QStringLiteral("Emil"),  QStringLiteral("Émile"), QStringLiteral("ılık"),
    QStringLiteral("Irmak"), QStringLiteral("İnci"),  QStringLiteral("Otto"),  QStringLiteral("Ömer"),
    QStringLiteral("zebra"), QStringLiteral("Zeynep"), QStringLiteral("Zoë")};

QStringList reversed(QStringList names)
{
    std::reverse(names.begin(), names.end());
    return names;
}

// The names a printed list shows, in the order of its lines.
QStringList printedNames(const QString &text)
{
    QStringList names;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString cells = line.simplified();
        for (const QString &name : storedNames) {
            if (cells == name || cells.startsWith(name + QLatin1Char(' ')))
                names << name;
        }
    }
    return names;
}

} // namespace

class RecordsCollationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // The list page of the people as the main window shows it, in their view "People" (sorted by
    // the name).
    struct Hosted {
        RecordListHost form;
        ucDataTable *table = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Hosted(dbTable *people)
        {
            form.resize(QSize(700, 300));
            table = new ucDataTable(&form);
            table->setGeometry(0, 0, 700, 300);
            grid = table->ucGridObject();
            g = grid->refGridControl;
            form.show();
            table->setTargetTable(people);
            table->initializeDataTable(7);
            table->ReloadDataTable(1, 0);
        }

        int columnOf(int fieldID) const
        {
            for (int c = 0; c < g->Cols(); ++c) {
                if (g->ColData(c).toInt() == fieldID)
                    return c;
            }
            return -1;
        }
        QStringList shownNames(int column) const
        {
            QStringList names;
            for (int r = 1; r < g->Rows(); ++r)
                names << g->TextMatrix(r, column);
            return names;
        }
        QPushButton *button(const char *name) const { return grid->findChild<QPushButton *>(QLatin1String(name)); }
    };

    static bool exec(const QString &sql)
    {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
        return result.ok;
    }

    // The people are the names, stored in their order, and their name has its index.
    static bool storeNames(PeopleFixture &f)
    {
        if (!exec(QStringLiteral("DELETE FROM KT_People")))
            return false;
        for (int i = 0; i < storedNames.size(); ++i) {
            if (!exec(QStringLiteral("INSERT INTO KT_People (KC_Name, KC_Kind, KC_Member, KC_Count, KC_Day, KC_Moment, "
                                     "KC_Keeper, sysStatus, sysOwnerID) VALUES ('%1', 0, 0, %2, 20240101, "
                                     "20240101093000, 7, 1, 7)")
                          .arg(storedNames.at(i))
                          .arg(i)))
                return false;
        }
        sqlQuery index;
        return index.sqlCreateIndex(f.field("KC_Name")) == 1;
    }

    // Every page from the first to the last with the next-page button, then back from the last.
    static void walkPages(Hosted &h, int column, QStringList *forwards, QStringList *backwards)
    {
        h.button("cmdFirstPage")->click();
        *forwards = h.shownNames(column);
        for (int pages = 0; h.button("cmdNextPage")->isEnabled() && pages < 20; ++pages) {
            h.button("cmdNextPage")->click();
            *forwards += h.shownNames(column);
        }
        *backwards = h.shownNames(column);
        for (int pages = 0; h.button("cmdPrevPage")->isEnabled() && pages < 20; ++pages) {
            h.button("cmdPrevPage")->click();
            *backwards = h.shownNames(column) + *backwards;
        }
    }

    // A click on the middle of the header of a column.
    static void clickHeader(Hosted &h, int column)
    {
        QHeaderView *header = h.g->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), header->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(header, &move);
        QTest::mouseClick(header, Qt::LeftButton, {}, at);
    }

    // The list of the current query printed through the print preview's printer ("PDF"), as
    // the grid hands it over: the names in the order printed.
    static QStringList printedList(Hosted &h, ListControllerDouble &controller)
    {
        controller.handedOver.clear();
        h.grid->ReloadDataGridContent(25, 17);
        if (controller.handedOver.size() != 1)
            return {QStringLiteral("<no print request>")};
        const auto request = std::any_cast<std::shared_ptr<dataStore>>(
            controller.handedOver.first().values.value(QStringLiteral("dsPrintData")));
        if (!SelectCurrentPrinter(pdfPrinterName))
            return {QStringLiteral("<no PDF printer>")};
        dbReportTemplate &t = RenewCurrentReportTemplate();
        t.prefMarginLeft = t.prefMarginTop = t.prefMarginRight = t.prefMarginBottom = 2;
        t.prefFontName = QStringLiteral("Arial");
        t.prefFontSize = 10;
        t.lPaperCode = 9;
        t.lPaperOrientation = 1;
        GetPrinterMetrics(pageMetrics(), 7);
        frmPrintPreview preview;
        preview.setPrintData(request);
        preview.PrintRequestedData(otPrinter);
        if (preview.cRetPrintResult() != 1)
            return {QStringLiteral("<not printed>")};
        return printedNames(QvTest::pdfText(preview.lastWrittenFile()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
        FillGlobalTables();
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), m_root.path() + QStringLiteral("/prints"));
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    void cleanup() { currentConnection().DisconnectDB(); }

    void listSortsByTheLanguage_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *locale : {"de_DE", "fr_FR", "tr_TR"}) {
                QTest::addRow("%s %s", engine, locale)
                    << QString::fromLatin1(engine) << QString::fromLatin1(locale)
                    << (QLatin1String(locale) == QLatin1String("tr_TR") ? turkishOrder : commonOrder);
            }
        }
    }

    // Under the user's language the view's sort, its pages turned either way, the header sorts
    // and the printed list give the names in the language's order.
    void listSortsByTheLanguage()
    {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        const UserLocale user(locale);
        PeopleFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        QVERIFY(storeNames(f));
        dbTable *people = f.people();
        people->authExportAnyUser = people->authExportOwner = true;
        globalConfig().maxRecordsPerPage = 4;
        PromptResponder prompts;
        ListControllerDouble controller;
        Hosted h(people);
        controller.active = h.table;
        const int name = h.columnOf(f.field("KC_Name")->ID);
        QVERIFY(name >= 0);
        const QString shot = engine + QLatin1Char('-') + locale;

        // The view's sort, page by page.
        QCOMPARE(h.shownNames(name), expected.mid(0, 4));
        QvTest::snap(&h.form, QStringLiteral("lists"), QStringLiteral("language-sort-view-") + shot);
        QStringList forwards, backwards;
        walkPages(h, name, &forwards, &backwards);
        QCOMPARE(forwards, expected);
        QCOMPARE(backwards, expected);

        // The header: the name descending, then ascending again.
        h.button("cmdFirstPage")->click();
        clickHeader(h, name);
        QvTest::snap(&h.form, QStringLiteral("lists"), QStringLiteral("language-sort-header-down-") + shot);
        walkPages(h, name, &forwards, &backwards);
        QCOMPARE(forwards, reversed(expected));
        QCOMPARE(backwards, reversed(expected));
        h.button("cmdFirstPage")->click();
        clickHeader(h, name);
        QCOMPARE(h.shownNames(name), expected.mid(0, 4));
        walkPages(h, name, &forwards, &backwards);
        QCOMPARE(forwards, expected);

        // The whole list printed.
        QCOMPARE(printedList(h, controller), expected);
        // The only word to the user: where the print was written (no viewer opens it here).
        for (const auto &asked : prompts.asked())
            QVERIFY2(asked.message.startsWith(QLatin1String("The print was written to the file:")), qPrintable(asked.message));
    }

    // The file in the sqlite3 shell, as a user whose file seems broken would take it there:
    // checked, rebuilt and counted, and written (a record added, a name changed, a record moved
    // to another identifier, one deleted, one written again by an upsert). Every statement
    // works; the program then lists the records in the language's order with the shell's rows
    // in their places, and its search finds each of them once.
    void shellWritesAreSortedAndFound()
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            QSKIP("The sqlite3 shell is not installed");
        const UserLocale user(QStringLiteral("de_DE"));
        PeopleFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        QVERIFY(storeNames(f));
        f.field("KC_Name")->optUseIndex = true;
        const QString values = QStringLiteral("0, 0, 0, 20240101, 20240101093000, 7, 1, 7");
        const QStringList statements = {
            QStringLiteral("PRAGMA integrity_check"), QStringLiteral("VACUUM"), QStringLiteral("REINDEX"),
            QStringLiteral("SELECT COUNT(*) FROM KT_People"),
            QStringLiteral("INSERT INTO KT_People (KC_Name, KC_Kind, KC_Member, KC_Count, KC_Day, KC_Moment, KC_Keeper, "
                           "sysStatus, sysOwnerID) VALUES ('Bäcker', %1)")
                .arg(values),
            QStringLiteral("UPDATE KT_People SET KC_Name = 'Öztürk' WHERE KC_Name = 'Otto'"),
            QStringLiteral("UPDATE KT_People SET ID = 1000 WHERE KC_Name = 'Cem'"),
            QStringLiteral("DELETE FROM KT_People WHERE KC_Name = 'zebra'"),
            QStringLiteral("INSERT INTO KT_People (ID, KC_Name, KC_Kind, KC_Member, KC_Count, KC_Day, KC_Moment, KC_Keeper, "
                           "sysStatus, sysOwnerID) VALUES (1000, 'Cemal', %1) "
                           "ON CONFLICT (ID) DO UPDATE SET KC_Name = excluded.KC_Name")
                .arg(values),
            QStringLiteral("PRAGMA integrity_check")};
        // The shell's output lines, or a failure.
        const auto runShell = [&](const QStringList &sql, QStringList *said) {
            QProcess tool;
            tool.start(shell, {QStringLiteral("-bail"), currentConnection().getLocalDBfullPath()});
            if (!tool.waitForStarted())
                return QStringLiteral("the shell did not start");
            tool.write((sql.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
            tool.closeWriteChannel();
            if (!tool.waitForFinished(60000))
                return QStringLiteral("the shell did not end");
            *said = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
                return QString::fromUtf8(tool.readAllStandardError());
            return QString();
        };
        QStringList said;
        const QString failed = runShell(statements, &said);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(said, QStringList({"ok", "15", "ok"}));

        const QStringList expected = {
            QStringLiteral("Apfel"), QStringLiteral("Arger"), QStringLiteral("Ärger"), QStringLiteral("Bäcker"),
            QStringLiteral("Çelik"), QStringLiteral("Cemal"), QStringLiteral("Emil"),  QStringLiteral("Émile"),
            QStringLiteral("İnci"),  QStringLiteral("Irmak"), QStringLiteral("ılık"),  QStringLiteral("Ömer"),
            QStringLiteral("Öztürk"), QStringLiteral("Zeynep"), QStringLiteral("Zoë")};
        globalConfig().maxRecordsPerPage = 4;
        Hosted h(f.people());
        const int name = h.columnOf(f.field("KC_Name")->ID);
        QVERIFY(name >= 0);
        QStringList forwards, backwards;
        walkPages(h, name, &forwards, &backwards);
        QCOMPARE(forwards, expected);
        QCOMPARE(backwards, expected);
        // The shell's rows got their keys before the list read them: the sort is the index's.
        QCOMPARE(SortKeys::servingKeyColumn(currentConnection(), QStringLiteral("KT_People"), QStringLiteral("KC_Name")),
                 QStringLiteral("sysSort_KC_Name"));
        QvTest::snap(&h.form, QStringLiteral("lists"), QStringLiteral("shell-writes-sorted"));

        // Written while the list shows its first page: the next page holds the new row and the
        // renamed one in their places.
        const QString moreFailed =
            runShell({QStringLiteral("INSERT INTO KT_People (KC_Name, KC_Kind, KC_Member, KC_Count, KC_Day, KC_Moment, "
                                     "KC_Keeper, sysStatus, sysOwnerID) VALUES ('Bad', %1)")
                          .arg(values),
                      QStringLiteral("UPDATE KT_People SET KC_Name = 'Cem' WHERE KC_Name = 'Zeynep'")},
                     &said);
        QVERIFY2(moreFailed.isEmpty(), qPrintable(moreFailed));
        QCOMPARE(h.shownNames(name), expected.mid(0, 4));
        h.button("cmdNextPage")->click();
        QCOMPARE(h.shownNames(name), QStringList({QStringLiteral("Bad"), QStringLiteral("Çelik"), QStringLiteral("Cem"),
                                                  QStringLiteral("Cemal")}));
        QStringList renamed = expected;
        renamed.removeOne(QStringLiteral("Zeynep"));
        renamed.insert(renamed.indexOf(QStringLiteral("Cemal")), QStringLiteral("Cem"));
        renamed.insert(renamed.indexOf(QStringLiteral("Çelik")), QStringLiteral("Bad"));
        walkPages(h, name, &forwards, &backwards);
        QCOMPARE(forwards, renamed);
        QCOMPARE(backwards, renamed);

        globalConfig().maxRecordsPerPage = 100;
        QTest::mouseClick(h.table->findChild<QWidget *>(QStringLiteral("cmdSearchMode")), Qt::LeftButton);
        auto *fields = h.table->findChild<QComboBox *>(QStringLiteral("cmbFields"));
        auto *modes = h.table->findChild<QComboBox *>(QStringLiteral("cmbCompMode"));
        auto *text = h.table->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        QVERIFY(fields && modes && text);
        const auto found = [&](const QString &typed) {
            fields->setCurrentIndex(fields->findText(QStringLiteral("Name")));
            modes->setCurrentIndex(modes->findData(9));
            text->setText(typed);
            QTest::mouseClick(h.table->findChild<QWidget *>(QStringLiteral("cmdSearchAdv")), Qt::LeftButton);
            return h.shownNames(name);
        };
        QCOMPARE(found(QStringLiteral("ztü")), QStringList({QStringLiteral("Öztürk")}));
        QCOMPARE(found(QStringLiteral("emal")), QStringList({QStringLiteral("Cemal")}));
        QCOMPARE(found(QStringLiteral("äck")), QStringList({QStringLiteral("Bäcker")}));
        QCOMPARE(found(QStringLiteral("ebra")), QStringList());
        QvTest::snap(&h.form, QStringLiteral("lists"), QStringLiteral("shell-writes-found"));
    }
};

QV_TEST_MAIN(RecordsCollationTest)
#include "tst_records_collation.moc"
