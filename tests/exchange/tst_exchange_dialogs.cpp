/*
 * Tests the import and export dialogs by driving their real widgets, found by object name, and
 * also checks the two plain rule functions behind the import dialog. The dialog tests build a
 * ContactsFixture on sqlite under a shared temporary folder, grant rights on the catalog objects,
 * and only then open a window. From there they choose or write a file and check the lists, button
 * states, stored preferences, database rows and reports. Runs that raise modal windows need
 * answerModals started before the start button is clicked, because that click does not return
 * until those windows are answered. Renaming a widget in a dialog breaks the lookups here.
 */
#include "../records/ContactsFixture.h"
#include "TestMain.h"
#include "WindowShots.h"
#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "exchange/DelimitedRecordReader.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportControlStates.h"
#include "exchange/ImportTargetRules.h"
#include "exchange/ImportMapFile.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/GuiPrompt.h"
#include "ui/frmExport.h"
#include "ui/frmImport.h"
#include "data/model/dataStore.h"
#include "data/query/sqlQuery.h"
#include "system/ShellOpener.h"
#include "users/CurrentUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <tuple>
#include <QTreeWidget>

#include <xlsxwriter.h>

namespace {

// Passed to each snap call, so the pictures from these tests are filed together.
const QString area = QStringLiteral("exchange");

// Returns the path on success and an empty string when the file cannot be opened; callers check
// for that, since QVERIFY cannot be used in a function that returns a value. The file is closed
// when the function returns, so a dialog can read it straight away.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// Reads one column of the top-level rows from top to bottom, so a single comparison checks count,
// order and text together. An empty list gives an empty result.
QStringList columnTexts(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Answers every modal window as it shows: saves its picture under the name given for its
// title, logs "title: message" and presses the button given for its title (else closes it).
// Stops when `done` is set.
void answerModals(const QHash<QString, QPair<QString, QString>> &answers, QStringList *log, std::shared_ptr<bool> done)
{
    // A timer is needed because the click that starts a run blocks inside the modal window's own
    // event loop, and timers still fire there. Its parent is the application, so it can outlive
    // the test function that started it.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    // The answers and the shared flag are captured by value, so they stay valid after the caller
    // returns. The log is a raw pointer to the caller's list: the caller must set the flag before
    // that list goes out of scope.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answers, log, done] {
        // Checked before anything else, so that a tick arriving after the run neither touches the
        // log nor answers a window belonging to a later step.
        if (*done) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // The import dialog is left alone even when it is the active modal window; otherwise the
        // timer would act on the window being tested.
        if (!modal || !modal->isVisible() || modal->objectName() == QLatin1String("frmImport"))
            return;
        // A window without this label is still logged, with nothing after the colon, so an
        // unexpected window shows up in the log count.
        auto *label = modal->findChild<QLabel *>(QStringLiteral("lblMessage"));
        log->append(modal->windowTitle() + QStringLiteral(": ") + (label ? label->text() : QString()));
        const QPair<QString, QString> answer = answers.value(modal->windowTitle());
        // The picture is taken before the button is pressed, while the window is still open.
        if (!answer.second.isEmpty())
            QvTest::snap(modal, area, answer.second);
        if (auto *button = modal->findChild<QPushButton *>(answer.first))
            button->click();
        else
            modal->close();
    });
    timer->start();
}

// Records what would be opened on the desktop.
struct RecordingOpener : ShellOpener {
    // Kept in call order, for comparison once the export is over.
    QList<QUrl> urls;
    // Reports success without starting anything, so an export can finish normally without a file
    // manager appearing.
    bool openUrl(const QUrl &url, QObject *) override
    {
        urls << url;
        return true;
    }
};

} // namespace

// The import dialog through its real widgets over a local catalog.
class tst_exchange_dialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, because subfolder names are appended to it directly. It is filled in
    // initTestCase and then handed to each fixture.
    QString m_dataRoot;

private slots:
    // Runs once before the tests. If a check fails here, Qt Test runs none of the test functions,
    // so they can rely on the folder being there.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    // Runs before each test function and each data row. The cache is shared by the whole process,
    // so it is emptied to keep results of one fixture's database from answering queries on the
    // next.
    void init()
    {
        QueryResultCache::clear();
        GuiPrompt::install();
    }

    // Qt Test pairs this with computesControlStates by the _data suffix and runs that function
    // once per row. The letters in the expected text must follow the order S G U M I A X K,
    // because the result is built in that order and compared as a string.
    void computesControlStates_data()
    {
        QTest::addColumn<QString>("input");      // letters set: r ready, t text, c catalog, f file, s row
                                                 // selected, m matched, u custom, i IDs, k update
        QTest::addColumn<QString>("expected");   // letters set: S source controls, G group, U custom box,
                                                 // M match, I import, A auto-create, X auto-create
                                                 // cleared, K key field

        QTest::newRow("nothing chosen") << "cu" << "";
        // Every input letter except r is set. The separator controls stay, so the user can correct
        // the separator, while everything that needs readable columns is off despite the m and s.
        QTest::newRow("a delimited file read by nothing") << "tcfsmuik" << "GU";
        // The same unreadable state without u: the group remains and the custom box goes.
        QTest::newRow("a delimited file, a listed separator") << "tcf" << "G";
        // The only row that enables matching, as it is the only ready source that also has a
        // selected row.
        QTest::newRow("text source, all set") << "rtcfsmu" << "SGUMIA";
        // Without t there is no separator group, yet the import is allowed: it does not depend on
        // the source being text.
        QTest::newRow("workbook") << "rcfm" << "SIA";
        // Without m the import is off, but automatic creation remains available.
        QTest::newRow("nothing matched") << "rtcf" << "SGA";
        // Two columns are matched, but the missing file alone is enough to turn the import off.
        QTest::newRow("file gone") << "rtcm" << "SGA";
        // With i, automatic creation is not just disabled (no A) but also has its tick removed
        // (X).
        QTest::newRow("IDs in relationships") << "rtcfmi" << "SGIX";
        // Compared with a plain ready and matched text source, k adds the key field and takes
        // nothing away.
        QTest::newRow("updates") << "rtcfmk" << "SGIAK";
    }

    void computesControlStates()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        ImportControlInput in;
        in.sourceReady = input.contains('r');
        in.textSource = input.contains('t');
        in.catalogSelected = input.contains('c');
        in.sourceFileExists = input.contains('f');
        in.rowSelected = input.contains('s');
        // The input takes a count, not a flag: m stands for two matched columns, its absence for
        // none.
        in.matchedColumns = input.contains('m') ? 2 : 0;
        in.customSeparator = input.contains('u');
        in.relationsAsIdentifiers = input.contains('i');
        in.updateTask = input.contains('k');
        const ImportControlStates out = ComputeImportControlStates(in);
        QString got;
        // The order of this list fixes the order of the letters. For example, input "rtcf" sets
        // sourceControls, separatorGroupVisible and autoCreateEnabled, which gives "SGA". A new
        // state needs a letter here and in the expected texts.
        const QList<QPair<char, bool>> flags = {{'S', out.sourceControls}, {'G', out.separatorGroupVisible},
                                                {'U', out.customSeparatorVisible}, {'M', out.matchEnabled},
                                                {'I', out.importEnabled}, {'A', out.autoCreateEnabled},
                                                {'X', out.autoCreateCleared}, {'K', out.keyFieldEnabled}};
        for (const auto &flag : flags)
            if (flag.second)
                got += QLatin1Char(flag.first);
        QCOMPARE(got, expected);
    }

    // Destination catalogs: new records need the create and import rights of any user, updates
    // an import right; system catalogs never.
    void offersCatalogsByTask()
    {
        dbTable table;
        table.tableType = 1;
        table.authCreateAnyUser = true;
        table.authImportAnyUser = true;
        // The last argument is 0 here and inserting is still accepted, so the two any-user flags
        // suffice. For an update on the same table, 0 is refused and 2 accepted.
        QVERIFY(IsImportTargetCatalog(&table, importTaskInsert, 0));
        QVERIFY(!IsImportTargetCatalog(&table, importTaskUpdate, 0));
        QVERIFY(IsImportTargetCatalog(&table, importTaskUpdate, 2));
        // A task value that is neither insert nor update is refused, even with the highest level
        // used here.
        QVERIFY(!IsImportTargetCatalog(&table, 5, 3));
        // One flag is dropped at a time: without the any-user import flag, inserting is refused
        // even at level 3.
        table.authImportAnyUser = false;
        QVERIFY(!IsImportTargetCatalog(&table, importTaskInsert, 3));
        // The flag is restored first, so that the next refusal can only come from the table type.
        table.authImportAnyUser = true;
        table.tableType = 2;
        QVERIFY(!IsImportTargetCatalog(&table, importTaskInsert, 3));
        // A null catalog is a valid argument and simply gives false.
        QVERIFY(!IsImportTargetCatalog(nullptr, importTaskInsert, 3));
    }

    // Controls follow the loaded source; the preferences are stored on close.
    void importDialogFollowsItsSource()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        QVERIFY(contacts);
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        // The heading line is uneven on purpose: a space after "Name", a space before a lower-case
        // "age", and a "Nickname" that fits no field of the catalog.
        const QString csv = writeFile(m_root.filePath(QStringLiteral("people.csv")),
                                      "Name , age,Nickname\r\nZed One,33,Z\r\nYan Two,44,Y\r\n");
        QVERIFY(!csv.isEmpty());

        frmImport window(contacts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *target = window.findChild<QComboBox *>(QStringLiteral("cmbTargetTable"));
        auto *start = window.findChild<QPushButton *>(QStringLiteral("cmdStartTransfer"));
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lvColumnList"));
        auto *csvGroup = window.findChild<QGroupBox *>(QStringLiteral("fraCSVsettings"));
        auto *task = window.findChild<QGroupBox *>(QStringLiteral("fraTask"));
        QCOMPARE(target->currentText(), contacts->localTitleName);
        // Before a source is chosen there is nothing to run, so the start button and the task
        // group are off and the separator group is hidden.
        QVERIFY(!start->isEnabled());
        QVERIFY(!task->isEnabled());
        QVERIFY(!csvGroup->isVisible());
        QCOMPARE(list->topLevelItemCount(), 0);
        QvTest::snap(&window, area, QStringLiteral("import-opened"));

        window.chooseSourceFile(csv);
        // The list has one row per source column: heading, sample value from the first record,
        // matched field. " age" appears trimmed and still finds the field "Age", so matching
        // ignores case.
        QCOMPARE(columnTexts(list, 0), QStringList({"Name", "age", "Nickname"}));
        QCOMPARE(columnTexts(list, 1), QStringList({"Zed One", "33", "Z"}));
        QCOMPARE(columnTexts(list, 2), QStringList({"Name", "Age", "No Match, Skip!"}));
        QVERIFY(start->isEnabled());
        QVERIFY(task->isEnabled());
        QVERIFY(csvGroup->isVisible());
        QVERIFY(!window.findChild<QLineEdit *>(QStringLiteral("txtSepChar"))->isVisible());
        // The key field is off because the task is still to create records, and the match button
        // is off because no row of the list is selected.
        QVERIFY(!window.findChild<QComboBox *>(QStringLiteral("cmbKeyField"))->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdMatch"))->isEnabled());
        QvTest::snap(&window, area, QStringLiteral("import-loaded-csv"));
        QCOMPARE(QvTest::cutCaptions(&window), QStringList());

        // IDs in relationship fields rule out creating related records.
        auto *ids = window.findChild<QCheckBox *>(QStringLiteral("chcUseIDforXreferences"));
        auto *autoCreate = window.findChild<QCheckBox *>(QStringLiteral("chcAutoCreateXrecordsOnDemand"));
        autoCreate->click();
        QVERIFY(autoCreate->isChecked());
        // One click has two effects: the tick set just before is removed, and the box is disabled.
        // Unticking the identifiers makes the box available again.
        ids->click();
        QVERIFY(!autoCreate->isChecked());
        QVERIFY(!autoCreate->isEnabled());
        ids->click();
        QVERIFY(autoCreate->isEnabled());

        // Without names the columns are "c1".."c3", matched by nothing, and listed as columns.
        window.findChild<QCheckBox *>(QStringLiteral("chcFirstLineIsHeaders"))->click();
        // With the headings gone the remaining columns move left: the sample is now column 0 and
        // the match column 1. The sample still comes from the second line of the file.
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(columnTexts(list, 0), QStringList({"Zed One", "33", "Z"}));
        QCOMPARE(columnTexts(list, 1), QStringList(3, QStringLiteral("No Match, Skip!")));
        QVERIFY(!start->isEnabled());
        // Turns the headings back on; the key field names checked below depend on them.
        window.findChild<QCheckBox *>(QStringLiteral("chcFirstLineIsHeaders"))->click();

        // Updates: the key field list names the columns; the catalog stays selected.
        window.findChild<QRadioButton *>(QStringLiteral("rdSelectTaskUpdate"))->click();
        // 6 is the value importTask() gives for the update task; it is checked again on the
        // reopened dialog.
        QCOMPARE(window.importTask(), 6);
        QCOMPARE(target->currentText(), contacts->localTitleName);
        auto *key = window.findChild<QComboBox *>(QStringLiteral("cmbKeyField"));
        QVERIFY(key->isEnabled());
        QCOMPARE(key->count(), 3);
        QCOMPARE(key->itemText(0), QStringLiteral("Name"));

        // "Custom" shows its box; a separator holding a quote reads nothing.
        auto *fieldSep = window.findChild<QComboBox *>(QStringLiteral("cmbFieldSep"));
        auto *custom = window.findChild<QLineEdit *>(QStringLiteral("txtSepChar"));
        // Filled in before "Custom" is chosen, so the switch reads the file with a comma again and
        // still finds three columns.
        custom->setText(QStringLiteral(","));
        fieldSep->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the
        // user, so the signal is sent by hand to stand for that choice.
        emit fieldSep->activated(3);
        QVERIFY(custom->isVisible());
        QCOMPARE(list->topLevelItemCount(), 3);
        // Changing the text is enough to make the dialog read the file again; no further click is
        // needed.
        custom->setText(QStringLiteral("\""));
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!start->isEnabled());
        // The file holds no semicolon, so the whole heading line becomes a single column. That
        // still counts as a successful read, which is why this separator is the one stored on
        // closing.
        custom->setText(QStringLiteral(";"));
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(columnTexts(list, 0), QStringList({"Name , age,Nickname"}));

        // Closing is what stores the preferences, so it must come before they are read back.
        window.close();
        dbUser &user = currentUser();
        // "0" because the update task was chosen. The separator option is stored as the index in
        // its list, and the custom text separately.
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportTaskNewRecords"), QString()), QStringLiteral("0"));
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharOption"), QString()), QStringLiteral("3"));
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharValue"), QString()), QStringLiteral(";"));
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportLastFilePath"), QString()), csv);

        // The next opening starts from them, on the update task, with an empty path.
        frmImport again(contacts);
        QCOMPARE(again.importTask(), 6);
        QVERIFY(again.findChild<QRadioButton *>(QStringLiteral("rdSelectTaskUpdate"))->isChecked());
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("cmbFieldSep"))->currentIndex(), 3);
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("cmbLineSep"))->currentIndex(), 0);
        QVERIFY(again.findChild<QLineEdit *>(QStringLiteral("txtFilePath"))->text().isEmpty());
        // Returns to the create task before closing, because closing stores the chosen task.
        again.findChild<QRadioButton *>(QStringLiteral("rdSelectTaskCreate"))->click();
        again.close();
    }

    // An empty custom separator reads nothing, yet the separator stays changeable for every
    // delimited file chosen, and it is never stored: the next opening starts from the last
    // separator that read the file.
    void customSeparatorNeverLocksTheImport()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        const QString csv = writeFile(m_root.filePath(QStringLiteral("sep.csv")), "Name;Age\r\nZed One;33\r\n");
        QVERIFY(!csv.isEmpty());
        dbUser &user = currentUser();
        // Starts from a known state: entry 1 of the separator list, which splits this file at its
        // semicolons, and an empty custom text.
        user.WriteUserPrefToDB(QStringLiteral("ImportCSVsepCharOption"), 1);
        user.WriteUserPrefToDB(QStringLiteral("ImportCSVsepCharValue"), QString());
        {
            // The inner block destroys this window before the second one is opened, so that the
            // second starts purely from the stored preferences.
            frmImport window(contacts);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.chooseSourceFile(csv);
            auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lvColumnList"));
            QCOMPARE(list->topLevelItemCount(), 2);
            auto *fieldSep = window.findChild<QComboBox *>(QStringLiteral("cmbFieldSep"));
            // Switches from a separator that read two columns to an empty custom one, which reads
            // none.
            fieldSep->setCurrentIndex(3);
            emit fieldSep->activated(3);
            QCOMPARE(list->topLevelItemCount(), 0);
            window.close();
        }
        // The option is still 1 and not the 3 shown in the window when it closed.
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharOption"), QString()), QStringLiteral("1"));

        // A custom separator stored empty (by an older version) still leaves it changeable.
        user.WriteUserPrefToDB(QStringLiteral("ImportCSVsepCharOption"), 3);
        frmImport window(contacts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *group = window.findChild<QGroupBox *>(QStringLiteral("fraCSVsettings"));
        auto *custom = window.findChild<QLineEdit *>(QStringLiteral("txtSepChar"));
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lvColumnList"));
        // The group stays hidden until a delimited file is chosen, whatever was stored.
        QVERIFY(!group->isVisible());
        window.chooseSourceFile(csv);
        // Nothing could be read, yet the group and the box must show: they depend on the kind of
        // file, not on a successful read. Otherwise the user could not enter a working separator.
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(group->isVisible());
        QVERIFY(custom->isVisible());
        QvTest::snap(&window, area, QStringLiteral("import-empty-custom-separator"));
        // Typing a separator that works brings both columns back, and so this time the custom
        // choice is stored.
        custom->setText(QStringLiteral(";"));
        QCOMPARE(list->topLevelItemCount(), 2);
        window.close();
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharOption"), QString()), QStringLiteral("3"));
        QCOMPARE(user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharValue"), QString()), QStringLiteral(";"));
    }

    // A run from the dialog: the bad-row question, the report, the change notice and the map.
    void importDialogRuns()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        QVERIFY(contacts);
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        const QString csv = writeFile(m_root.filePath(QStringLiteral("run.csv")),
                                      "Name,Age\r\nNew One,31\r\n\"New\r\nTwo\",lots\r\nNew Three,33\r\n");
        // The baseline for the row count, as the fixture already brings its own contacts.
        const int before = contacts->GetRowCount(-1);

        // Declared before the window, because the callback keeps a reference to it and must not
        // outlive it.
        QList<dbTable *> notified;
        frmImport window(contacts, [&notified](dbTable *t) { notified << t; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.chooseSourceFile(csv);
        QVERIFY(window.matcher());
        QCOMPARE(window.matcher()->CountMatchedColumns(), 2);

        QStringList log;
        auto done = std::make_shared<bool>(false);
        // Each entry maps a window title to the button to press and the name of the picture. Here
        // cmdCustom2 leaves the unreadable record out.
        answerModals({{QStringLiteral("Unreadable Value"), {QStringLiteral("cmdCustom2"), QStringLiteral("import-bad-row-question")}},
                      {QStringLiteral("Import Report"), {QStringLiteral("cmdCustom1"), QStringLiteral("import-report")}}},
                     &log, done);
        // Returns only after the report has been answered, so the log is complete on the next
        // line. The flag is set before the checks, because a failing check leaves the function at
        // once.
        window.findChild<QPushButton *>(QStringLiteral("cmdStartTransfer"))->click();
        *done = true;
        QCOMPARE(log.size(), 2);
        QVERIFY2(log.at(0).startsWith(QStringLiteral("Unreadable Value: ")) && log.at(0).contains(QStringLiteral("lots")),
                 qPrintable(log.join('|')));
        QVERIFY2(log.at(1).startsWith(QStringLiteral("Import Report: Import completed.")), qPrintable(log.join('|')));
        QVERIFY2(log.at(1).contains(QStringLiteral("Line 3")), qPrintable(log.join('|')));
        // Three records less the one left out. The record after the bad one must still arrive, so
        // the run goes on after the question.
        QCOMPARE(contacts->GetRowCount(-1), before + 2);
        // One notice for the whole run, not one per record.
        QCOMPARE(notified, QList<dbTable *>({contacts}));
        // The run saves the column matches under the local data folder and the catalog's database
        // name. The key is the heading in the file, the value the database name of the field.
        const QList<ImportColumnMatcher::MapEntry> map = ImportMapFile::Load(currentConnection().sLocalDataRootFolder,
                                                                             contacts->dbName);
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.at(0).key, QStringLiteral("Name"));
        QCOMPARE(map.at(0).value, f.field(QStringLiteral("KT_Contacts.KC_Name"))->colDBname);
        // The exit button must be usable again once the run is over.
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("cmdExit"))->isEnabled());
        window.close();
    }

    // A workbook run from the dialog: the sample shows a day number that names no day as the
    // file holds it, the run asks about it, and the report says which field of which line was
    // unreadable and which named several related records.
    void importDialogReportsUnreadableAndAmbiguousCells()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        // Gives a second company the name "Acme", so that a contact naming it cannot be tied to a
        // single record.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Companies SET KC_Name = 'Acme' WHERE KC_Name = 'Globex'")).ok);
        const QString path = m_root.filePath(QStringLiteral("days.xlsx"));
        {
            lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
            lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
            lxw_format *day = workbook_add_format(book);
            // A workbook stores a date as a plain day number; only the cell format marks it as a
            // date. Without it the birthdays would be ordinary numbers.
            format_set_num_format(day, "yyyy-mm-dd");
            const char *header[] = {"Name", "Birthday", "Company"};
            for (int c = 0; c < 3; ++c)
                worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
            // -1 names no day. 73110 is 1 March 2100: 73051 is 1 January, plus 31 days for January
            // and 28 for February, as 2100 is not a leap year.
            const std::tuple<const char *, double, const char *> rows[] = {
                {"Una", -1, "Initech"}, {"Dos", 73110, "Acme"}, {"Tres", 45356, "Wayne"}};
            for (int r = 0; r < 3; ++r) {
                worksheet_write_string(sheet, lxw_row_t(r + 1), 0, std::get<0>(rows[r]), nullptr);
                worksheet_write_number(sheet, lxw_row_t(r + 1), 1, std::get<1>(rows[r]), day);
                worksheet_write_string(sheet, lxw_row_t(r + 1), 2, std::get<2>(rows[r]), nullptr);
            }
            // The library writes the file only on closing, so this must succeed before the dialog
            // opens it.
            QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        }

        frmImport window(contacts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.chooseSourceFile(path);
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lvColumnList"));
        QCOMPARE(columnTexts(list, 1), QStringList({"Una", "-1", "Initech"}));
        QCOMPARE(columnTexts(list, 2), QStringList({"Name", "Birthday", "Company"}));
        QvTest::snap(&window, area, QStringLiteral("import-workbook-unreadable-day"));

        QStringList log;
        auto done = std::make_shared<bool>(false);
        // Here cmdCustom1 answers the question, which keeps the record and gives the unreadable
        // field its default.
        answerModals({{QStringLiteral("Unreadable Value"), {QStringLiteral("cmdCustom1"), QStringLiteral("import-unreadable-day-question")}},
                      {QStringLiteral("Import Report"), {QStringLiteral("cmdCustom1"), QStringLiteral("import-ambiguous-report")}}},
                     &log, done);
        window.findChild<QPushButton *>(QStringLiteral("cmdStartTransfer"))->click();
        *done = true;
        // One question and one report: the ambiguous company raises no question of its own and
        // appears only in the report.
        QCOMPARE(log.size(), 2);
        QVERIFY2(log.at(0).startsWith(QStringLiteral("Unreadable Value: Line 2: the value \"-1\" cannot be stored in the field "
                                                     "\"Birthday\".")),
                 qPrintable(log.join('|')));
        QVERIFY2(log.at(1).startsWith(QStringLiteral("Import Report: Import completed.")), qPrintable(log.join('|')));
        QVERIFY2(log.at(1).contains(QStringLiteral("Line 2: unreadable \"Birthday\", imported with the default")),
                 qPrintable(log.join('|')));
        QVERIFY2(log.at(1).contains(QStringLiteral("Line 3: ambiguous \"Company\", imported with the default")),
                 qPrintable(log.join('|')));
        // The record with the ambiguous company was still imported, and its day number is stored
        // as year, month and day digits.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Birthday FROM KT_Contacts WHERE KC_Name = 'Dos'")),
                 QStringLiteral("21000301"));
        window.close();
    }

    // Opened from a list: its columns included in order, its selection as scope; another
    // catalog fixes the whole catalog; EXPORT writes and closes.
    void exportDialogFromList()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // Both catalogs need the rights, as the test later switches the dialog to the second one.
        for (const QString &name : {QStringLiteral("KT_Contacts"), QStringLiteral("KT_Companies")}) {
            f.catalog(name)->authExportOwner = true;
            f.catalog(name)->authExportAnyUser = true;
        }
        sqlQuery statement;
        auto handed = std::make_shared<dataStore>();
        // Only the address is kept, so the statement must outlive the window; being declared
        // first, it is destroyed last.
        handed->dtQuery = &statement;
        // City comes before Name, and the dialog must keep this order. Scope 15 stands for the
        // three selected records, scope 16 below for the whole catalog.
        handed->dtDispColumnList = {f.field(QStringLiteral("KT_Contacts.KC_City")), f.field(QStringLiteral("KT_Contacts.KC_Name"))};
        handed->dtSelRecList = {3, 5, 9};
        handed->dtScope = 15;

        frmExport window(contacts, handed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *included = window.findChild<QListWidget *>(QStringLiteral("lstExportCols"));
        auto *available = window.findChild<QListWidget *>(QStringLiteral("lstDBCols"));
        auto *scope = window.findChild<QComboBox *>(QStringLiteral("cmbDataScope"));
        auto *start = window.findChild<QPushButton *>(QStringLiteral("cmdStartTransfer"));
        QCOMPARE(included->count(), 2);
        QCOMPARE(included->item(0)->text(), QStringLiteral("City"));
        QCOMPARE(included->item(1)->text(), QStringLiteral("Name"));
        // A field is in one list or the other: "Age" can still be added, while "Name" has already
        // moved.
        QVERIFY(available->findItems(QStringLiteral("Age"), Qt::MatchExactly).size() == 1);
        QVERIFY(available->findItems(QStringLiteral("Name"), Qt::MatchExactly).isEmpty());
        QCOMPARE(scope->currentData().toInt(), 15);
        QVERIFY(scope->isEnabled());
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("3 record(s) to export"));
        QVERIFY(start->isEnabled());
        QvTest::snap(&window, area, QStringLiteral("export-preset-from-list"));
        QCOMPARE(QvTest::cutCaptions(&window), QStringList());

        // Order and the moves between the lists.
        included->setCurrentRow(1);
        window.findChild<QPushButton *>(QStringLiteral("cmdMoveUp"))->click();
        QCOMPARE(included->item(0)->text(), QStringLiteral("Name"));
        window.findChild<QPushButton *>(QStringLiteral("cmdRemoveAll"))->click();
        QCOMPARE(included->count(), 0);
        // With no column left there is nothing to write, so the start button goes off.
        QVERIFY(!start->isEnabled());
        available->clearSelection();
        available->item(1)->setSelected(true);
        available->item(3)->setSelected(true);
        // The texts are read before the click, because adding moves the items out of this list and
        // shifts the positions of the rest.
        const QString second = available->item(1)->text(), fourth = available->item(3)->text();
        window.findChild<QPushButton *>(QStringLiteral("cmdAddCol"))->click();
        QCOMPARE(included->count(), 2);
        QCOMPARE(included->item(0)->text(), second);
        QCOMPARE(included->item(1)->text(), fourth);
        QCOMPARE(available->currentRow(), 0);

        // Another catalog: the whole catalog only.
        auto *catalog = window.findChild<QComboBox *>(QStringLiteral("cmbSourceTable"));
        catalog->setCurrentIndex(catalog->findText(f.catalog(QStringLiteral("KT_Companies"))->localTitleName));
        // The selection handed over belongs to the contacts, so it cannot apply here: the scope
        // switches by itself and is locked.
        QCOMPARE(scope->currentData().toInt(), 16);
        QVERIFY(!scope->isEnabled());
        QvTest::snap(&window, area, QStringLiteral("export-other-catalog"));
        catalog->setCurrentIndex(catalog->findText(contacts->localTitleName));
        QVERIFY(scope->isEnabled());

        // The selected records, with identifiers, as text; the dialog closes after it.
        window.findChild<QPushButton *>(QStringLiteral("cmdAddAll"))->click();
        window.findChild<QCheckBox *>(QStringLiteral("chcIncludeIDColumn"))->setChecked(true);
        // Chosen again explicitly, since the visit to the other catalog changed the scope. Looking
        // it up by its data keeps this independent of the order of entries.
        scope->setCurrentIndex(scope->findData(15));
        const QString path = m_root.filePath(QStringLiteral("selected.csv"));
        RecordingOpener opener;
        // The opener is a local object, so it is taken out again right after the export, before a
        // failing check could leave the function with it still installed.
        setShellOpener(&opener);
        const int exported = window.exportTo(path);
        setShellOpener(nullptr);
        QCOMPARE(exported, 1);
        // The export opens the folder that holds the file, not the file itself.
        QCOMPARE(opener.urls, QList<QUrl>({QUrl::fromLocalFile(QFileInfo(path).absolutePath())}));
        DelimitedRecordReader reader;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(reader.read(DelimitedRecordReader::DecodeSourceBytes(file.readAll()), QStringLiteral(","),
                             QStringLiteral("\r\n"), false), 1);
        // A heading line and three records. Rows and columns count from 1 and the identifier comes
        // first, so cell (2, 1) is the first record, 3, and cell (4, 1) the last, 9.
        QCOMPARE(reader.rowCount(), 4);
        QCOMPARE(reader.cellText(2, 1), QStringLiteral("3"));
        QCOMPARE(reader.cellText(4, 1), QStringLiteral("9"));
        window.close();
        // A path handed straight to exportTo is not remembered as the last export path, even after
        // closing.
        QCOMPARE(currentUser().ReadUserPrefFromDB(QStringLiteral("ExportLastFilePath"), QString()), QString());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file;
// without it the class's meta-object code would be missing at link time.
QV_TEST_MAIN(tst_exchange_dialogs)
#include "tst_exchange_dialogs.moc"
