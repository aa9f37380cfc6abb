/*
 * Drives the import code from single cell conversions and key lookups up to whole runs over CSV
 * files and one xlsx workbook. A test builds its catalog anew, adjusts rights or field properties
 * on the loaded model, writes a source file below one temporary folder, matches its columns and
 * calls ImportAllRows. Answers to the run's questions are queued beforehand, because the run asks
 * while it works. Results are then checked three ways: the return code, the report's counts and
 * line texts, and SQL read straight from the tables. Apart from the mouse pointer test, each test
 * is repeated for the engines its data rows name.
 */
#include "../records/ContactsFixture.h"
#include "EmptyDatabase.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportTargetRules.h"
#include "exchange/RecordKeyLookup.h"
#include "PromptResponder.h"
#include "ProgressRecorder.h"
#include "common/PromptInterface.h"
#include "exchange/SourceValueRules.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "schema/dbColumn.h"
#include "common/NumberHelpers.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"

#include <QTemporaryDir>

#include <limits>

#include <xlsxwriter.h>

// Import conversions and runs against real catalogs, on the local engine and the server.
class tst_exchange_run : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Set once in initTestCase and handed to every catalog build. It ends with a slash and lies
    // inside m_root, so whatever is created there goes when the temporary directory is destroyed.
    QString m_dataRoot;

private slots:
    // Qt Test calls this once before the first test. A check failing here keeps all the tests from
    // running, so the later ones may rely on the folders being there.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // mkpath also creates the missing parent, so this one call makes both the data folder and
        // db inside it.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    // Qt Test calls this before each test and again before each of its data rows. The rows rebuild
    // tables of the same names on another engine, so a result cached for the previous row must not
    // answer a query of the next.
    void init() { QueryResultCache::clear(); }

    // Qt Test runs this before the test of the same name to fill its data table. The rows must
    // supply the "engine" column that the test reads with QFETCH.
    void convertsOptionItemsAndUsers_data() { TestPg::addEngineRows(); }

    // Option items by their text, trimmed and in any case; users by exact login or real name.
    void convertsOptionItemsAndUsers()
    {
        QFETCH(QString, engine);
        // The server row asks for the server before anything is built, so the fixture is not
        // started on an engine that may not be there.
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        const dbColumn *category = f.field(QStringLiteral("KT_Contacts.KC_Category"));
        QVERIFY(category);

        // The results start at -1 because 0 is a real answer, the one for an empty cell. A call
        // that left its result untouched would therefore show up in the comparisons below.
        int customer = -1, again = -1, supplier = -1, none = -1;
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral("Customer"), customer), 1);
        QVERIFY(customer > 0);
        // Blanks around the text and lower case must lead to the same item ID, so the second
        // result is compared with the first and not just tested for being positive.
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral(" customer "), again), 1);
        QCOMPARE(again, customer);
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral("Supplier"), supplier), 1);
        QVERIFY(supplier > 0 && supplier != customer);
        // The two zeros mean different things. Unknown text returns 0, which is unreadable; an
        // empty cell returns 1 with the ID 0, which is readable and stands for no choice.
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral("Nobody"), none), 0);
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QString(), none), 1);
        QCOMPARE(none, 0);

        int user = -1;
        QCOMPARE(SourceValueRules::ConvertSystemUser(QStringLiteral("bob"), user), 1);
        QCOMPARE(user, f.bob.ID);
        QCOMPARE(SourceValueRules::ConvertSystemUser(QStringLiteral("Ann Archer"), user), 1);
        QCOMPARE(user, f.ann.ID);
        // Case counts for logins: "bob" is found above and "BOB" is not. As with option items, an
        // empty text is readable and yields user 0, while an unknown one returns 0.
        QCOMPARE(SourceValueRules::ConvertSystemUser(QStringLiteral("BOB"), user), 0);
        QCOMPARE(SourceValueRules::ConvertSystemUser(QString(), user), 1);
        QCOMPARE(user, 0);
    }

    void convertsCellsByFieldType_data()
    {
        // The text column is the cell as read from a file, result the expected return code, and
        // value the text form of the converted value. For rows with result 0 the value stays empty
        // and is not compared.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("value");
        // Dates are kept as digits, so 1990-04-30 becomes 19900430, and a date with time has
        // fourteen digits. An empty age returns 0, unlike an empty option item or user, which is
        // readable. "Protected" is refused because the fixture's catalog has no protection, and
        // "bob" turns into the owner's ID 8.
        const QList<std::tuple<const char *, const char *, QString, int, QString>> rows{
            {"name, line breaks dropped", "KC_Name", "Ann\r\nArcher", 1, "AnnArcher"},
            {"age", "KC_Age", "42", 1, "42"},
            {"age, empty", "KC_Age", "", 0, ""},
            {"age, words", "KC_Age", "forty", 0, ""},
            {"salary", "KC_Salary", "1250.5", 1, "1250.5"},
            {"birthday", "KC_Birthday", "1990-04-30", 1, "19900430"},
            {"birthday, unreadable", "KC_Birthday", "someday", 0, ""},
            {"met", "KC_Met", "20240131130509", 1, "20240131130509"},
            {"VIP", "KC_VIP", "evet", 1, "1"},
            {"category, unknown", "KC_Category", "Rival", 0, ""},
            {"status, active", "sysStatus", "Active", 1, "1"},
            {"status, protected without protection", "sysStatus", "Protected", 0, ""},
            {"owner by login", "sysOwnerID", "bob", 1, "8"},
        };
        // The 13 cases are repeated for both engines, which gives 26 rows. The engine stands first
        // in the row's name, so the two sets stay apart and one engine's row can be run by name.
        for (const char *engine : {"sqlite", "postgres"})
            for (const auto &[name, field, text, result, value] : rows)
                QTest::addRow("%s: %s", engine, name) << QString::fromLatin1(engine) << QString::fromLatin1(field)
                                                      << text << result << value;
    }

    // The conversion of one cell follows the field's data type.
    void convertsCellsByFieldType()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, value);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        const dbColumn *column = f.field(QStringLiteral("KT_Contacts.") + field);
        QVERIFY(column);
        QVariant converted;
        QCOMPARE(SourceValueRules::ConvertSourceValue(column, text, converted), result);
        // Comparing the text form lets one data column hold the expectations for numbers, dates,
        // check boxes and strings alike. After a failed conversion nothing is said about the
        // variant, so it is not looked at.
        if (result == 1)
            QCOMPARE(converted.toString(), value);
    }

    void findsRecordsByKey_data() { TestPg::addEngineRows(); }

    // A key names one record, none or several; the identifier key reads a whole number.
    void findsRecordsByKey()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        dbColumn *name = f.field(QStringLiteral("KT_Contacts.KC_Name"));
        QVERIFY(contacts && name && contacts->IDColumn);
        const QString fifth = ContactsFixture::contactName(5);
        // The name goes into an SQL literal, so each apostrophe in it is doubled: O'Neil would
        // become O''Neil. If no record were found, toInt would give 0 and the check below would
        // stop the test.
        const int fifthID = CatalogBuilder::value(
            QStringLiteral("SELECT ID FROM KT_Contacts WHERE KC_Name = '%1'").arg(QString(fifth).replace(u'\'', QStringLiteral("''")))).toInt();
        QVERIFY(fifthID > 0);

        // The lookup answers in two parts, the record's ID as return value and the number of
        // matching records in matches. The start value -1 shows that the call really set the
        // count.
        int matches = -1;
        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, name, fifth, matches), fifthID);
        QCOMPARE(matches, 1);
        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, name, QStringLiteral("Nobody At All"), matches), 0);
        QCOMPARE(matches, 0);
        // Two records are given the same name by plain SQL. The lookup then returns ID 0 just as
        // for no match, and only the count of 2 tells a caller that the key was ambiguous and not
        // unknown.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Contacts SET KC_Name = 'Twin' WHERE ID IN (3, 4)")).ok);
        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, name, QStringLiteral("Twin"), matches), 0);
        QCOMPARE(matches, 2);

        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, contacts->IDColumn, QStringLiteral("12"), matches), 12);
        QCOMPARE(matches, 1);
        // "11.5" finds record 12, so a fraction is rounded and not cut off. A text that is no
        // number, such as "x" below, gives ID 0 with no matches, the same as an identifier nobody
        // has.
        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, contacts->IDColumn, QStringLiteral("11.5"), matches), 12);
        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, contacts->IDColumn, QStringLiteral("9999"), matches), 0);
        QCOMPARE(matches, 0);
        QCOMPARE(RecordKeyLookup::FindRecordIDByKey(contacts, contacts->IDColumn, QStringLiteral("x"), matches), 0);
        QCOMPARE(matches, 0);
    }

    void findsRelatedRecords_data() { TestPg::addEngineRows(); }

    // A relationship cell names exactly one related record, creates it once on demand (then
    // finds it), or names none; identifiers must exist.
    void findsRelatedRecords()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbColumn *company = f.field(QStringLiteral("KT_Contacts.KC_Company"));
        dbTable *companies = f.catalog(QStringLiteral("KT_Companies"));
        QVERIFY(company && companies);
        // Counts by SQL, independent of what the lookup reports, so a company created by mistake
        // is noticed even when the return value is right.
        auto companyCount = [] { return CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Companies")).toInt(); };
        const int acme = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'Acme'")).toInt();
        QVERIFY(acme > 0);

        int id = -1;
        // The first flag makes the text an identifier instead of a name, the second allows a
        // missing record to be created. The return value tells whether the cell could be resolved,
        // and the ID arrives in the last argument.
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Acme"), false, false, id), 1);
        QCOMPARE(id, acme);
        // An empty cell is resolved as no company even though creation is allowed, and it must not
        // produce a company with a blank name. The count of 5 two checks further down covers this
        // call as well.
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QString(), false, true, id), 1);
        QCOMPARE(id, 0);
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Hooli"), false, false, id), 0);
        QCOMPARE(companyCount(), 5);

        // Created once, found the next time; without the create right nothing is made.
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Hooli"), false, true, id), 1);
        const int hooli = id;
        QVERIFY(hooli > 0);
        QCOMPARE(companyCount(), 6);
        // The record made on demand belongs to the user who runs the import, as if that user had
        // entered it.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT sysOwnerID FROM KT_Companies WHERE ID = %1").arg(hooli)),
                 QString::number(currentUserID()));
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Hooli"), false, true, id), 1);
        QCOMPARE(id, hooli);
        QCOMPARE(companyCount(), 6);
        // The right is taken away on the related catalog, not on the contacts, since the new
        // record would be a company. With the create flag still set, the unknown name is now
        // unresolved and the count stays at 6.
        companies->authCreateAnyUser = false;
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Pied Piper"), false, true, id), 0);
        QCOMPARE(companyCount(), 6);

        // Two records of that name: none is chosen.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Companies SET KC_Name = 'Acme' WHERE ID = %1").arg(hooli)).ok);
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Acme"), false, true, id), 0);

        // Identifiers.
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QString::number(acme), true, false, id), 1);
        QCOMPARE(id, acme);
        // With the identifier flag set, 999 names no company and "Acme" is no number, so both give
        // 0 although the create flag is set. The text is not tried as a name instead.
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("999"), true, true, id), 0);
        QCOMPARE(RecordKeyLookup::FindRelatedRecordID(company, QStringLiteral("Acme"), true, true, id), 0);
    }

    // Writes the text as the source file and returns its settings.
    ImportSource::Settings sourceFile(const QString &name, const QByteArray &content)
    {
        // The comma is set explicitly because the contents in this class use it. What is not set
        // here keeps the defaults of the settings.
        ImportSource::Settings settings;
        settings.filePath = m_root.path() + u'/' + name;
        settings.fieldSeparator = QStringLiteral(",");
        // WriteOnly truncates, so a second data row using the same name starts with an empty file.
        // The file object is destroyed when the function returns, which closes and flushes it
        // before the caller hands the settings to a run.
        QFile file(settings.filePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return settings;
    }

    // The database refuses every new contact named "Refused".
    static bool refuseNamedContacts(const QString &engine)
    {
        // PostgreSQL needs a function and a trigger that calls it, while SQLite holds the
        // condition in the trigger itself. The failures differ too: an exception in PostgreSQL
        // makes the open transaction unusable until a rollback, to a savepoint at least, whereas
        // RAISE(ABORT) in SQLite undoes the statement alone. Runs with a refused row have to cope
        // with both.
        const QStringList trigger =
            engine == QLatin1String("postgres")
                ? QStringList{QStringLiteral("CREATE FUNCTION refuse_name() RETURNS trigger AS $$ BEGIN IF NEW.KC_Name = "
                                             "'Refused' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                                             "LANGUAGE plpgsql"),
                              QStringLiteral("CREATE TRIGGER refuse_name BEFORE INSERT ON KT_Contacts FOR EACH ROW "
                                             "EXECUTE FUNCTION refuse_name()")}
                : QStringList{QStringLiteral("CREATE TRIGGER refuse_name BEFORE INSERT ON KT_Contacts WHEN "
                                             "NEW.KC_Name = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused'); END")};
        // The order matters on the server, since the trigger names the function created before it.
        // The first statement that fails ends the loop and makes the caller's check fail.
        for (const QString &sql : trigger) {
            if (!currentConnection().Execute(sql).ok)
                return false;
        }
        return true;
    }

    // Stands among the slots but is not run as a test: Qt Test calls only private slots that
    // return void and take no parameters. It counts by SQL, whereas ContactsFixture::contactCount
    // is the number the fixture starts with.
    static int contactCount()
    {
        return CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")).toInt();
    }

    void createsRecords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");      // to the unreadable-cell question
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QStringList>("listed");
        // The file holds four records, one with an unreadable age. Skipping such rows leaves 3
        // imported, taking the default imports all 4, and both answers let the run finish with 1.
        // The listed line differs only in its ending.
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: skip such rows", engine) << e << int(ibrCustom2) << 1 << 3
                                                        << QStringList{"Line 5: unreadable \"Age\""};
            QTest::addRow("%s: import with defaults", engine)
                << e << int(ibrCustom1) << 1 << 4
                << QStringList{"Line 5: unreadable \"Age\", imported with the default"};
        }
    }

    // New records from a file whose second record spans two lines; the unreadable age on line
    // 5 is listed by its line under either answer.
    void createsRecords()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(int, imported);
        QFETCH(QStringList, listed);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        const ImportSource::Settings settings = sourceFile(
            QStringLiteral("new.csv"), "Name,Age,Birthday\r\nAlpha,30,2000-01-02\r\n\"Beta\r\nmulti\",31,2001-02-03\r\n"
                                       "Gamma,old,2002-03-04\r\nDelta,33,2003-04-05\r\n");
        // The function limits the fields the matcher may assign to those an import of new records
        // can fill. Update runs in this class pass the update task here instead, which also admits
        // the identifier as a target.
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        // The matcher does not read the file: the column names are given here and must have the
        // order of the file's header. The last argument turns matching by name on; tests whose
        // files have no header pass false and set each match themselves.
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Age"), QStringLiteral("Birthday")}, true);
        QCOMPARE(matcher.CountMatchedColumns(), 3);

        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        // The responder is never handed to the run; existing while the run works is enough for it
        // to receive the questions. Its answers are used up in the order they were queued, so they
        // must be in place before ImportAllRows.
        PromptResponder prompts;
        prompts.answer(answer);
        ProgressRecorder progress;
        QCOMPARE(run.ImportAllRows(settings, &progress), result);
        QVERIFY(progress.infos.contains(QStringLiteral("Importing Data...")));
        // The progress counts records, four here, and not the six lines of the file including
        // header and line break.
        QVERIFY(progress.infos.contains(QStringLiteral("Importing row 4 of 4")));
        // Then the computed fields of the contacts written, one by one.
        QCOMPARE(progress.infos.last(), QStringLiteral("Calculating record# %1").arg(imported));
        // One question for one unreadable cell; the other three rows pass without any.
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(run.report().foundCount(), 4);
        QCOMPARE(run.report().importedCount(), imported);
        QCOMPARE(run.report().rowLines(), listed);
        QCOMPARE(contactCount(), ContactsFixture::contactCount + imported);
        // The date is stored as digits, 2003-04-05 as 20030405. Delta follows the unreadable row,
        // so finding it also proves that the run went on after the question.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Birthday FROM KT_Contacts WHERE KC_Name = 'Delta'")),
                 QStringLiteral("20030405"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT sysOwnerID FROM KT_Contacts WHERE KC_Name = 'Delta'")),
                 QString::number(currentUserID()));
    }

    void undoesAllChanges_data() { TestPg::addEngineRows(); }

    // Stopping at the unreadable cell and choosing "Undo All Changes" leaves the catalog as it was.
    void undoesAllChanges()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        const ImportSource::Settings settings =
            sourceFile(QStringLiteral("stop.csv"), "Name,Age\r\nAlpha,30\r\nGamma,old\r\nDelta,33\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Age")}, true);
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        PromptResponder prompts;
        // The first answer goes to the question about the age "old", the second to the one that
        // follows a stop. Swapping them would answer the cell question with "skip such rows" and
        // the run would not be canceled.
        prompts.answer(ibrCustom3);     // stop
        prompts.answer(ibrCustom2);     // undo all changes
        // An undone run returns -2. Alpha was read and accepted before the stop, so the unchanged
        // number of contacts below shows that accepted rows are taken back too.
        QCOMPARE(run.ImportAllRows(settings, nullptr), -2);
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Import Canceled"));
        QCOMPARE(contactCount(), ContactsFixture::contactCount);

        // The same file is run again, which works because the first run left nothing behind.
        // Stopping at Gamma and keeping what was imported returns 1 and adds only Alpha; Delta,
        // after the stop, is not read into the catalog.
        ImportSource again;
        ImportRun keep(contacts, again, matcher, ImportRun::Options{});
        prompts.answer(ibrCustom3);
        prompts.answer(ibrCustom1);     // write to database
        QCOMPARE(keep.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 1);
    }

    void reportsAmbiguousNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");      // to the question of the first such row
        QTest::addColumn<int>("rowsPerStatement");
        QTest::addColumn<QStringList>("listed");
        const QStringList skipped{"Line 2: ambiguous \"Company\"", "Line 4: ambiguous \"Company\"",
                                  "Line 5: unreadable \"Company\""};
        const QStringList defaulted{"Line 2: ambiguous \"Company\", imported with the default",
                                    "Line 4: ambiguous \"Company\", imported with the default",
                                    "Line 5: unreadable \"Company\", imported with the default"};
        for (const char *engine : {"sqlite", "postgres"}) {
            // One name for each lookup statement and a size that takes the whole file at once must
            // give the same report. With two answers and two engines this makes eight rows.
            for (const int rows : {1, 100}) {
                QTest::addRow("%s, %d a statement: skip such rows", engine, rows)
                    << QString::fromLatin1(engine) << int(ibrCustom2) << rows << skipped;
                QTest::addRow("%s, %d a statement: import with defaults", engine, rows)
                    << QString::fromLatin1(engine) << int(ibrCustom1) << rows << defaulted;
            }
        }
    }

    // A company name that two companies share is readable and ambiguous: the report says so
    // (a name no company has stays unreadable), the contact is linked to none, and the progress
    // counts the file's data rows, not its header line.
    void reportsAmbiguousNames()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        QFETCH(int, rowsPerStatement);
        QFETCH(QStringList, listed);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // Renaming Globex makes a second Acme. The file writes the name once as "Acme" and once as
        // "acme", and both count as ambiguous, so the comparison ignores case.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Companies SET KC_Name = 'Acme' WHERE KC_Name = 'Globex'")).ok);
        const ImportSource::Settings settings = sourceFile(
            QStringLiteral("ambiguous.csv"), "Name,Company\r\nAlpha,Acme\r\nBeta,Initech\r\nGamma,acme\r\nDelta,Hooli\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Company")}, true);
        QCOMPARE(matcher.CountMatchedColumns(), 2);
        ImportRun::Options options;
        // Changes how many rows share a lookup statement and nothing else, so the expected lines
        // below do not depend on it.
        options.lookupRowsPerStatement = rowsPerStatement;
        ImportSource source;
        ImportRun run(contacts, source, matcher, options);
        PromptResponder prompts;
        prompts.answer(answer);
        ProgressRecorder progress;
        QCOMPARE(run.ImportAllRows(settings, &progress), 1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(run.report().foundCount(), 4);
        QCOMPARE(run.report().rowLines(), listed);
        QVERIFY2(run.report().ReportText().contains(listed.first()), qPrintable(run.report().ReportText()));
        // Four data rows and a header make five lines. The maximum must be 4, otherwise the
        // progress would never reach its end.
        QVERIFY(progress.maxima.contains(4.0) && !progress.maxima.contains(5.0));
        // In so short a run just the last row is announced, so the filter leaves exactly one text.
        QCOMPARE(progress.infos.filter(QStringLiteral("Importing row ")), QStringList{QStringLiteral("Importing row 4 of 4")});
        const QString initech = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'Initech'"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Company FROM KT_Contacts WHERE KC_Name = 'Beta'")), initech);
        // Alpha exists only if faulty rows were imported. toInt turns both an empty value and a
        // stored 0 into 0, so either form of "no company" passes.
        if (answer == ibrCustom1) {
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Company FROM KT_Contacts WHERE KC_Name = 'Alpha'")).toInt(), 0);
        }
        // With defaults all four rows are written; when faulty ones are skipped, only Beta is.
        QCOMPARE(contactCount(), ContactsFixture::contactCount + (answer == ibrCustom1 ? 4 : 1));
    }

    // The rows are written under the arrow with the hourglass, the question of a row that cannot
    // be read included; the question after a cancel and what follows the run show the pointer
    // as it was before.
    void runShowsTheBusyPointer()
    {
        // This test has no data function and runs once, on the local engine.
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        const ImportSource::Settings settings =
            sourceFile(QStringLiteral("busy.csv"), "Name,Age\r\nAlpha,30\r\nGamma,old\r\nDelta,33\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Age")}, true);
        struct PointerAtQuestions : PromptResponder {
            QList<int> pointers;
            // Notes the pointer at the moment of the question, then passes the request on. Without
            // the call to the base, the queued answers would not be used and asked() would stay
            // empty.
            PromptAnswer ask(const PromptRequest &request) override
            {
                pointers << currentMousePointer();
                return PromptResponder::ask(request);
            }
        } prompts;
        // The pointer at each line the run itself shows ("Importing ..."), after the file's read.
        struct PointerAtProgress : ProgressRecorder {
            QList<int> pointers;
            // Passes each text on to the base as well, since the check for "Importing Data..."
            // below reads the list kept there.
            void curProgressInfo(const QString &info) override
            {
                if (info.startsWith(QLatin1String("Importing")))
                    pointers << currentMousePointer();
                ProgressRecorder::curProgressInfo(info);
            }
        } progress;
        // The switch is shared by the whole program. It is saved here, turned on for the run and
        // put back before the first check after it, because a failing QCOMPARE leaves the function
        // at once and later tests would inherit the changed switch.
        const bool pointerSwitch = mousePointerSwitch();
        setMousePointerSwitch(true);
        const int depth = mousePointerDepth();
        prompts.answer(ibrCustom3);     // stop at the unreadable age
        prompts.answer(ibrCustom1);     // write to database
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        const int result = run.ImportAllRows(settings, &progress);
        // Pointer and depth are read into locals before the switch is restored, so that they
        // describe the state the run itself left behind.
        const int pointerAfter = currentMousePointer();
        const int depthAfter = mousePointerDepth();
        setMousePointerSwitch(pointerSwitch);
        QCOMPARE(result, 1);
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Import Canceled"));
        // The question about the age comes up with pointer 13, while rows are being written. The
        // question after the stop comes up with 0, so the run must give the pointer back before
        // asking it.
        QCOMPARE(prompts.pointers, QList<int>({13, 0}));
        QVERIFY(progress.infos.contains(QStringLiteral("Importing Data...")));
        QVERIFY(!progress.pointers.isEmpty());
        // The expected list has the length of the recorded one and holds 13 throughout. An empty
        // list would match trivially, which is why it is ruled out one line earlier.
        QCOMPARE(progress.pointers, QList<int>(progress.pointers.size(), 13));
        QCOMPARE(pointerAfter, 0);
        // The depth must be back at its value from before the run. A busy state opened once too
        // often would not necessarily show in the pointer, but it would in the depth.
        QCOMPARE(depthAfter, depth);
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 1);
    }

    void skippedRowLeavesNoRelatedRecord_data() { TestPg::addEngineRows(); }

    // A row skipped after its company was created on demand takes the new company with it; a
    // written row keeps its own.
    void skippedRowLeavesNoRelatedRecord()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // Company stands left of Age on purpose: Hooli can then be created before the same row
        // fails at "old". With the columns the other way round the test could pass without
        // anything having to be taken back.
        const ImportSource::Settings settings = sourceFile(
            QStringLiteral("related.csv"), "Company,Age,Name\r\nHooli,old,Alpha\r\nGlobo,40,Beta\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Company"), QStringLiteral("Age"), QStringLiteral("Name")}, true);
        QCOMPARE(matcher.CountMatchedColumns(), 3);
        ImportRun::Options options;
        // Without this option an unknown company name would be unreadable, and both rows would be
        // faulty instead of the first alone.
        options.autoCreateRelated = true;
        ImportSource source;
        ImportRun run(contacts, source, matcher, options);
        PromptResponder prompts;
        prompts.answer(ibrCustom2);     // skip such rows
        QCOMPARE(run.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(run.report().importedCount(), 1);
        // Skipping the row must undo more than the contact: the company made for it goes too.
        // Globo below, made the same way for a row that was written, has to stay and be the one
        // Beta is linked to.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Companies WHERE KC_Name = 'Hooli'")),
                 QStringLiteral("0"));
        const QString globo = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'Globo'"));
        QVERIFY(globo.toInt() > 0);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Company FROM KT_Contacts WHERE KC_Name = 'Beta'")), globo);
    }

    void updatesByImportRight_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("others");
        QTest::addColumn<QString>("age12");
        QTest::addColumn<QString>("age13");
        QTest::addColumn<QStringList>("listed");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: own records", engine) << e << true << false << "77" << "" << QStringList{"Line 2: another user's record"};
            QTest::addRow("%s: other users' records", engine) << e << false << true << "" << "78"
                                                               << QStringList{"Line 1: another user's record"};
        }
    }

    // Record 12 is the current user's (Ann), 13 Bob's: the import right decides which is updated.
    void updatesByImportRight()
    {
        QFETCH(QString, engine);
        QFETCH(bool, own);
        QFETCH(bool, others);
        QFETCH(QString, age12);
        QFETCH(QString, age13);
        QFETCH(QStringList, listed);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // The ages are read before the run, since the expectation for the record that must not
        // change is its present value, whatever the fixture put there.
        const QString before12 = CatalogBuilder::value(QStringLiteral("SELECT KC_Age FROM KT_Contacts WHERE ID = 12"));
        const QString before13 = CatalogBuilder::value(QStringLiteral("SELECT KC_Age FROM KT_Contacts WHERE ID = 13"));
        // Import and update rights are set alike, so the two rows of the test differ only in whose
        // records they open. The rights live on the loaded catalog and take effect for the run
        // that follows.
        contacts->authImportOwner = contacts->authUpdateOwner = own;
        contacts->authImportAnyUser = contacts->authUpdateAnyUser = others;
        const ImportSource::Settings settings = sourceFile(QStringLiteral("rights.csv"), "12,77\r\n13,78\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskUpdate); });
        // A file without header has no names to match, so placeholders are passed and matching by
        // name is off. The matches are then set by column number, counted from 1.
        matcher.Rebuild({}, {QStringLiteral("c1"), QStringLiteral("c2")}, false);
        matcher.SetColumnMatch(1, contacts->IDColumn);
        matcher.SetColumnMatch(2, f.field(QStringLiteral("KT_Contacts.KC_Age")));
        ImportRun::Options options;
        options.importTask = importTaskUpdate;
        options.headersInFirstLine = false;
        // Names the file column that identifies the record, counted from 1 as in SetColumnMatch.
        // The other matched column supplies the new value.
        options.keyColumn = 1;
        ImportSource source;
        ImportRun run(contacts, source, matcher, options);
        // A row of another user's record does not make the run fail: it returns 1, counts one
        // record as imported and lists the other.
        QCOMPARE(run.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(run.report().importedCount(), 1);
        QCOMPARE(run.report().rowLines(), listed);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Age FROM KT_Contacts WHERE ID = 12")),
                 age12.isEmpty() ? before12 : age12);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Age FROM KT_Contacts WHERE ID = 13")),
                 age13.isEmpty() ? before13 : age13);
    }

    void skipsDuplicates_data() { TestPg::addEngineRows(); }

    // A field that refuses duplicates: a value another record holds skips the row; updating a
    // record with its own value is no duplicate.
    void skipsDuplicates()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        dbColumn *name = f.field(QStringLiteral("KT_Contacts.KC_Name"));
        // Makes the name a field that refuses duplicates. It is set on the loaded column, the same
        // object the matchers and runs below work with.
        name->dupAction = 2;
        const QString taken = ContactsFixture::contactName(5);
        const ImportSource::Settings created = sourceFile(
            QStringLiteral("dup.csv"), QByteArray("Name\r\n\"") + taken.toUtf8() + "\"\r\nBrand New\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name")}, true);
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        QCOMPARE(run.ImportAllRows(created, nullptr), 1);
        QCOMPARE(run.report().importedCount(), 1);
        QCOMPARE(run.report().rowLines(), QStringList{"Line 2: duplicate in \"Name\""});
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 1);

        // Still finds exactly one record, because the duplicate was not written. Its ID and its
        // unchanged name form the single row of the second file.
        const QString fifthID = CatalogBuilder::value(
            QStringLiteral("SELECT ID FROM KT_Contacts WHERE KC_Name = '%1'").arg(QString(taken).replace(u'\'', QStringLiteral("''"))));
        const ImportSource::Settings same = sourceFile(QStringLiteral("same.csv"),
                                                       fifthID.toUtf8() + ",\"" + taken.toUtf8() + "\"\r\n");
        ImportColumnMatcher byID(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskUpdate); });
        byID.Rebuild({}, {QStringLiteral("c1"), QStringLiteral("c2")}, false);
        byID.SetColumnMatch(1, contacts->IDColumn);
        byID.SetColumnMatch(2, name);
        ImportRun::Options options;
        options.importTask = importTaskUpdate;
        options.headersInFirstLine = false;
        options.keyColumn = 1;
        // Both rights are given, so it does not matter whose contact this is and only the
        // duplicate check can hold the row back.
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        ImportSource again;
        ImportRun update(contacts, again, byID, options);
        QCOMPARE(update.ImportAllRows(same, nullptr), 1);
        // The name is found in the catalog, but in the very record being updated, so the row
        // counts as imported and nothing is listed. A check that did not leave out the record
        // itself would list it.
        QCOMPARE(update.report().importedCount(), 1);
        QVERIFY(update.report().rowLines().isEmpty());
    }

    void listsRefusedRows_data() { TestPg::addEngineRows(); }

    // The database refuses the record beginning on line 8 (after a value spanning two lines):
    // it is listed by that line, the company made for it is gone, the other rows are written.
    void listsRefusedRows()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        // The trigger needs the contacts table, so it can only be set up after the fixture has
        // built it.
        QVERIFY(refuseNamedContacts(engine));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        const ImportSource::Settings settings = sourceFile(
            QStringLiteral("refused.csv"),
            "Name,Company\r\nA,\r\n\"B\r\nB\",\r\nC,\r\nD,\r\nE,\r\nRefused,NewCo\r\nF,Acme\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Company")}, true);
        ImportRun::Options options;
        options.autoCreateRelated = true;
        ImportSource source;
        ImportRun run(contacts, source, matcher, options);
        PromptResponder prompts;
        // Used by the plain run below, which goes first although this run was constructed earlier.
        prompts.answer(ibrCustom1);     // skip this record and continue

        // Without related records to make, the refused row leaves the run's transaction usable.
        ImportColumnMatcher namesOnly(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        namesOnly.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Company")}, true);
        // Taking the match away leaves Company out of this run, so NewCo is neither looked up nor
        // created. The file stays the same, and the refusal is then the only thing that can go
        // wrong.
        namesOnly.SetColumnMatch(2, nullptr);
        ImportSource plainSource;
        ImportRun plain(contacts, plainSource, namesOnly, ImportRun::Options{});
        QCOMPARE(plain.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(plain.report().importedCount(), 6);
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 6);
        // Drops the questions asked so far along with the answers, so the count of 1 after the
        // second run concerns that run alone.
        prompts.clear();
        prompts.answer(ibrCustom1);
        QCOMPARE(run.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Transfer Error"));
        QCOMPARE(run.report().foundCount(), 7);
        QCOMPARE(run.report().importedCount(), 6);
        QCOMPARE(run.report().rowLines().size(), 1);
        // Only the start of the line is compared, which fixes the line number and the reason and
        // leaves open what follows.
        QVERIFY2(run.report().rowLines().at(0).startsWith(QStringLiteral("Line 8: refused by the database")),
                 qPrintable(run.report().rowLines().at(0)));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Companies WHERE KC_Name = 'NewCo'")),
                 QStringLiteral("0"));
        // Both runs wrote the same six contacts, since nothing here refuses equal names: 6 + 6 =
        // 12.
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 12);
    }

    void writesNewRecordsInBatches_data() { TestPg::addEngineRows(); }

    // New records of a long file are written many to a statement: a refused record in a full
    // batch or in the last rows is still the only one left out and listed by its own line, in
    // line order; stopping at the second refusal keeps exactly the rows before it.
    void writesNewRecordsInBatches()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        QVERIFY(refuseNamedContacts(engine));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // Builds a header and 130 rows, so row n is on line n + 1. Rows 30, 75 and 120 carry the
        // refused name; the others are the prefix with their number, which lets the second run's
        // contacts be told from the first's. The age is row % 90, so row 74 has 74 and row 120 has
        // 30.
        const auto file = [](const QString &prefix) {
            QByteArray text = "Name,Age\r\n";
            for (int row = 1; row <= 130; ++row) {
                const bool refused = row == 30 || row == 75 || row == 120;
                text += (refused ? QByteArray("Refused") : (prefix + QString::number(row)).toUtf8()) + ","
                        + QByteArray::number(row % 90) + "\r\n";
            }
            return text;
        };
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Age")}, true);
        PromptResponder prompts;
        // Unlike the answer for unreadable cells, this one covers a single record, so three
        // refusals need three answers.
        prompts.answer(ibrCustom1);     // skip each refused record
        prompts.answer(ibrCustom1);
        prompts.answer(ibrCustom1);
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        QCOMPARE(run.ImportAllRows(sourceFile(QStringLiteral("long.csv"), file(QStringLiteral("N"))), nullptr), 1);
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(run.report().importedCount(), 127);
        QStringList lines;
        for (const QString &line : run.report().rowLines())
            lines << line.section(u':', 0, 0);
        QCOMPARE(lines, QStringList({QStringLiteral("Line 31"), QStringLiteral("Line 76"), QStringLiteral("Line 121")}));
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 127);
        // Row 74 stands directly before a refused one. Its age shows that the good neighbours of a
        // refused row are written with their own values, not shifted by one.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Age FROM KT_Contacts WHERE KC_Name = 'N74'")),
                 QStringLiteral("74"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_Name = 'Refused'")),
                 QStringLiteral("0"));

        prompts.clear();
        prompts.answer(ibrCustom1);     // skip the first refused record
        prompts.answer(ibrCustom2);     // stop at the second
        prompts.answer(ibrCustom1);     // write what was imported
        ImportSource again;
        ImportRun stopped(contacts, again, matcher, ImportRun::Options{});
        // Stopping at row 75 leaves rows 1 to 74 without row 30, which makes 73. The third answer
        // is for the question after the stop and keeps those rows.
        QCOMPARE(stopped.ImportAllRows(sourceFile(QStringLiteral("stop.csv"), file(QStringLiteral("M"))), nullptr), 1);
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked().at(2).title, QStringLiteral("Import Canceled"));
        QCOMPARE(stopped.report().importedCount(), 73);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_Name LIKE 'M%'")),
                 QStringLiteral("73"));
        // Row 76 follows the refused row and may have been waiting in the same batch. It must not
        // slip in when the run stops before it.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_Name = 'M76'")),
                 QStringLiteral("0"));
    }

    void protectedStateNeedsProtection_data() { TestPg::addEngineRows(); }

    // "Protected" in a catalog without protection is an unreadable state: with defaults the new
    // record takes the field's default state and the row is listed.
    void protectedStateNeedsProtection()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // With protection off, "Protected" is not a state this catalog knows. "pasif" remains
        // readable and is stored as 0.
        contacts->optAllowProtection = false;
        const ImportSource::Settings settings =
            sourceFile(QStringLiteral("state.csv"), "Name,State\r\nLocked One,Protected\r\nIdle One,pasif\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("State")}, true);
        // The header says "State" while the field is called "Record Status", so the match is set
        // by hand. The report below uses the field's name and not the header's.
        matcher.SetColumnMatch(2, f.field(QStringLiteral("KT_Contacts.sysStatus")));
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        PromptResponder prompts;
        prompts.answer(ibrCustom1);     // import with defaults
        QCOMPARE(run.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(run.report().importedCount(), 2);
        QCOMPARE(run.report().rowLines(), QStringList{"Line 2: unreadable \"Record Status\", imported with the default"});
        // 1 is the default state and also what "Active" converts to, so the record that asked for
        // protection ends up as an ordinary active one.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT sysStatus FROM KT_Contacts WHERE KC_Name = 'Locked One'")),
                 QStringLiteral("1"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT sysStatus FROM KT_Contacts WHERE KC_Name = 'Idle One'")),
                 QStringLiteral("0"));
    }

    void updatesByIdentifier_data() { TestPg::addEngineRows(); }

    // Updating by the identifier: the named record changes, a key naming none is listed.
    void updatesByIdentifier()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        contacts->authImportOwner = true;
        contacts->authImportAnyUser = true;
        const ImportSource::Settings settings = sourceFile(QStringLiteral("update.csv"), "12,77\r\n9999,5\r\n");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskUpdate); });
        matcher.Rebuild({}, {QStringLiteral("c1"), QStringLiteral("c2")}, false);
        matcher.SetColumnMatch(1, contacts->IDColumn);
        matcher.SetColumnMatch(2, f.field(QStringLiteral("KT_Contacts.KC_Age")));
        ImportRun::Options options;
        options.importTask = importTaskUpdate;
        options.headersInFirstLine = false;
        options.keyColumn = 1;
        ImportSource source;
        ImportRun run(contacts, source, matcher, options);
        // No answer is queued on purpose: a key that matches nothing is listed without a question,
        // which the last check confirms.
        PromptResponder prompts;
        QCOMPARE(run.ImportAllRows(settings, nullptr), 1);
        QCOMPARE(run.report().importedCount(), 1);
        QCOMPARE(run.report().rowLines(), QStringList{"Line 2: the key matches no record"});
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Age FROM KT_Contacts WHERE ID = 12")), QStringLiteral("77"));
        // An update run does not turn the unknown key 9999 into a new record.
        QCOMPARE(contactCount(), ContactsFixture::contactCount);
        QVERIFY(prompts.asked().isEmpty());
    }

    void namePartsFillUnmatchedNameFields_data() { TestPg::addEngineRows(); }

    // A new record's unmatched first, last and full name fields take the parts of the matched
    // ones: a full name is split at its last blank, else first and last name make the full name;
    // another unmatched field takes its default value.
    void namePartsFillUnmatchedNameFields()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        const QString name = engine == QLatin1String("postgres") ? QStringLiteral("qv_people_tst_exchange_run")
                                                                 : QStringLiteral("people");
        QVERIFY(EmptyDatabase::open(engine, m_dataRoot, name));
        QString error;
        // The builder writes its failures to the error text given here, which the checks below
        // print.
        CatalogBuilder b(&error);
        {
            // The catalog is defined in one transaction. The steps are joined by &&, so the first
            // failure skips the rest including the commit, and the block ends the transaction
            // before the model is read again.
            TransactionScope transaction;
            QVERIFY2(b.addCatalog(QStringLiteral("Person"), QStringLiteral("People"), QStringLiteral("KT_People"))
                         && b.addField(QStringLiteral("KT_People"), QStringLiteral("First"), QStringLiteral("KC_First"), 1)
                         && b.addField(QStringLiteral("KT_People"), QStringLiteral("Last"), QStringLiteral("KC_Last"), 1)
                         && b.addField(QStringLiteral("KT_People"), QStringLiteral("Full"), QStringLiteral("KC_Full"), 1)
                         && b.addField(QStringLiteral("KT_People"), QStringLiteral("Note"), QStringLiteral("KC_Note"), 1)
                         && b.createPhysicalTables() && transaction.commit() == 1,
                     qPrintable(error));
        }
        QVERIFY(b.reloadModel({QStringLiteral("KT_People")}));
        dbTable *people = b.catalog(QStringLiteral("KT_People"));
        QVERIFY(people);
        // These three values mark the fields as first, last and full name; without them the run
        // would have no way to tell which text holds which part. They are set on the loaded
        // columns, so the reload has to come first.
        b.field(QStringLiteral("KT_People.KC_First"))->textFilter = 1;
        b.field(QStringLiteral("KT_People.KC_Last"))->textFilter = 2;
        b.field(QStringLiteral("KT_People.KC_Full"))->textFilter = 3;
        b.field(QStringLiteral("KT_People.KC_Note"))->defaultValue = QStringLiteral("n/a");
        // Returns the number of imported records, or -1 if the run did not finish with 1, so one
        // comparison covers both. Each call matches its own headers, which is what leaves other
        // name fields unmatched in the two files.
        auto importFile = [&](const QString &file, const QByteArray &content, const QStringList &headers) {
            ImportColumnMatcher matcher(people, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
            matcher.Rebuild({}, headers, true);
            ImportSource source;
            ImportRun run(people, source, matcher, ImportRun::Options{});
            return run.ImportAllRows(sourceFile(file, content), nullptr) == 1 ? run.report().importedCount() : -1;
        };
        // The file covers a name with one blank, one without, one with two, and an empty one. The
        // notes are matched, so the default value must not appear in these rows.
        QCOMPARE(importFile(QStringLiteral("full.csv"), "Full,Note\r\nAda Lovelace,x\r\nCher,y\r\nMary Ann Evans,z\r\n,w\r\n",
                            {QStringLiteral("Full"), QStringLiteral("Note")}),
                 4);
        // Here the full name has to be composed, also with one part empty: the result must not
        // keep a stray blank at its end or start.
        QCOMPARE(importFile(QStringLiteral("parts.csv"), "First,Last\r\nGrace,Hopper\r\nAlan,\r\n,Turing\r\n",
                            {QStringLiteral("First"), QStringLiteral("Last")}),
                 3);
        // Sorting by ID gives the order of writing, the four rows of the first file and then the
        // three of the second.
        const QString sql = QStringLiteral("SELECT KC_First, KC_Last, KC_Full, KC_Note FROM KT_People ORDER BY ID");
        const SqlResult stored = currentConnection().Execute(sql);
        QVERIFY(stored.ok);
        QList<QStringList> rows;
        for (int r = 0; r < stored.rowCount(); ++r)
            rows.append({stored.value(0, r).toString(), stored.value(1, r).toString(), stored.value(2, r).toString(),
                         stored.value(3, r).toString()});
        // "Mary Ann Evans" is split at its last blank into "Mary Ann" and "Evans", while "Cher"
        // has none and becomes a first name alone. An empty full name leaves all three fields
        // empty. "n/a" stands only in the rows whose file had no Note column.
        QCOMPARE(rows, QList<QStringList>({{"Ada", "Lovelace", "Ada Lovelace", "x"},
                                           {"Cher", "", "Cher", "y"},
                                           {"Mary Ann", "Evans", "Mary Ann Evans", "z"},
                                           {"", "", "", "w"},
                                           {"Grace", "Hopper", "Grace Hopper", "n/a"},
                                           {"Alan", "", "Alan", "n/a"},
                                           {"", "Turing", "Turing", "n/a"}}));
    }

    void importsAWorkbook_data() { TestPg::addEngineRows(); }

    // A workbook written by the export's library imports through the run like a text file: texts,
    // numbers, dates and check boxes converted, an unreadable cell listed by its sheet row, the
    // data ending at the first empty row.
    void importsAWorkbook()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        ImportSource::Settings settings;
        settings.filePath = m_root.path() + QStringLiteral("/people.xlsx");
        {
            // workbook_close further down writes the file and frees the book with its sheet and
            // format. The block keeps these pointers from being used after that.
            lxw_workbook *book = workbook_new(QFile::encodeName(settings.filePath).constData());
            lxw_worksheet *sheet = workbook_add_worksheet(book, "Contacts");
            lxw_format *dateFormat = workbook_add_format(book);
            // A workbook stores a date as a plain number and marks it as a date by the cell's
            // format alone. Without this format the birthdays could not be told from numbers.
            format_set_num_format(dateFormat, "yyyy-mm-dd");
            const char *headers[] = {"Name", "Age", "Birthday", "Salary", "VIP"};
            for (int c = 0; c < 5; ++c)
                worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
            // The names test letters outside ASCII, quotes and a comma inside one cell, and outer
            // blanks, which the import removes: the third is stored as "Third".
            const QStringList names = {QStringLiteral("Çağ \"q\", x"), QStringLiteral("Old One"), QStringLiteral("  Third  ")};
            for (int r = 1; r <= 3; ++r) {
                worksheet_write_string(sheet, lxw_row_t(r), 0, names.at(r - 1).toUtf8().constData(), nullptr);
                if (r == 2)
                    worksheet_write_string(sheet, lxw_row_t(r), 1, "old", nullptr);
                else
                    worksheet_write_number(sheet, lxw_row_t(r), 1, 40 + r, nullptr);
                // Day 4 + r gives January 5, 6 and 7, so the two rows that are written store
                // 20200105 and 20200107.
                lxw_datetime when = {2020, 1, 4 + r, 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), 2, &when, dateFormat);
                worksheet_write_number(sheet, lxw_row_t(r), 3, 1250.5 * r, nullptr);
                worksheet_write_string(sheet, lxw_row_t(r), 4, r == 1 ? "evet" : "no", nullptr);
            }
            // After the empty row 5: not data.
            worksheet_write_string(sheet, 5, 0, "After the gap", nullptr);
            QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        }
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name"), QStringLiteral("Age"), QStringLiteral("Birthday"),
                             QStringLiteral("Salary"), QStringLiteral("VIP")},
                        true);
        QCOMPARE(matcher.CountMatchedColumns(), 5);
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        PromptResponder prompts;
        prompts.answer(ibrCustom2);     // skip such rows
        QCOMPARE(run.ImportAllRows(settings, nullptr), 1);
        // Three rows are found, not four: the text after the empty row is neither counted nor
        // listed.
        QCOMPARE(run.report().foundCount(), 3);
        QCOMPARE(run.report().importedCount(), 2);
        QCOMPARE(run.report().rowLines(), QStringList{"Line 3: unreadable \"Age\""});
        // Picks the new contacts by their ID, which relies on the fixture's contacts having the
        // IDs up to their number.
        const SqlResult stored = currentConnection().Execute(QStringLiteral(
            "SELECT KC_Name, KC_Age, KC_Birthday, KC_Salary, KC_VIP FROM KT_Contacts WHERE ID > %1 ORDER BY ID")
                                                                 .arg(ContactsFixture::contactCount));
        QVERIFY(stored.ok);
        QCOMPARE(stored.rowCount(), 2);
        const QStringList expected[2] = {{"Çağ \"q\", x", "41", "20200105", "1"}, {"Third", "43", "20200107", "0"}};
        // The salary is compared as a number, apart from the rest, so its text form does not
        // matter. The second stored row is the third of the sheet, as the one between was skipped,
        // hence the factor 3: 1250.5 * 3 = 3751.5.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(QStringList({stored.value(0, r).toString(), stored.value(1, r).toString(),
                                  stored.value(2, r).toString(), stored.value(4, r).toString()}),
                     expected[r]);
            QCOMPARE(stored.value(3, r).toDouble(), 1250.5 * (r == 0 ? 1 : 3));
        }
        QCOMPARE(contactCount(), ContactsFixture::contactCount + 2);
    }

    void storesComputedFields_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("existing");   // books before the run
        QTest::addColumn<int>("rows");       // rows of the file
        // The file is larger than, much smaller than, or as large as the catalog it goes into. The
        // run may treat these cases differently inside, but the stored values must be the same.
        // Task 4 writes new books, task 6 updates existing ones.
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: new books into an empty catalog", engine) << e << 4 << 0 << 120;
            QTest::addRow("%s: a few new books among many", engine) << e << 4 << 60 << 5;
            QTest::addRow("%s: as many new books as there were", engine) << e << 4 << 60 << 60;
            QTest::addRow("%s: updates of a few books", engine) << e << 6 << 60 << 5;
            QTest::addRow("%s: updates of every book", engine) << e << 6 << 60 << 60;
        }
    }

    // Every row the run writes stores its computed text and number as a record save would (the
    // columns read back), and no other record is written: their modification stamps stay as
    // they were, however many rows the file has; the catalog is not left marked for
    // recalculation. The list sorted by the computed number and searched in the computed text
    // agrees with the values it shows.
    void storesComputedFields()
    {
        QFETCH(QString, engine);
        QFETCH(int, task);
        QFETCH(int, existing);
        QFETCH(int, rows);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        const QString B = QStringLiteral("KT_Books");
        QString error;
        CatalogBuilder b(&error);
        QVERIFY(EmptyDatabase::open(engine, m_dataRoot, QStringLiteral("qv_import_computed")));
        // Two computed fields are stored with each book: a text that adds " book" to the title and
        // a number ten times the price. A price of 101.125 must therefore store 1011.25.
        QVERIFY2(b.addCatalog(QStringLiteral("Book"), QStringLiteral("Books"), B)
                     && b.addField(B, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
                     && b.addField(B, QStringLiteral("Price"), QStringLiteral("KC_Price"), 11)
                     && b.computed(B, QStringLiteral("Label"), QStringLiteral("KC_Label"), 1, 1,
                                   {QStringLiteral("sField(\"Title\") & \" book\"")})
                     && b.computed(B, QStringLiteral("Worth"), QStringLiteral("KC_Worth"), 0, 11,
                                   {QStringLiteral("nField(\"Price\") * 10")})
                     && b.createPhysicalTables() && b.reloadModel({B}),
                 qPrintable(error));
        // Books typed before, saved with their computed values.
        QStringList typed;
        // These rows bypass the import, so the SQL itself has to supply the computed columns. Book
        // 9, for example, gets price 9 % 7 = 2 and worth 20. The prices stay between 0 and 6, well
        // below those in the file.
        for (int i = 1; i <= existing; ++i)
            typed << QStringLiteral("INSERT INTO KT_Books (KC_Title, KC_Price, KC_Label, KC_Worth, sysOwnerID) "
                                    "VALUES ('Typed %1', %2, 'Typed %1 book', %3, %4)")
                         .arg(i).arg(i % 7).arg(i % 7 * 10).arg(currentUserID());
        // Gives all books typed before the same old stamp, so a later write to one of them can be
        // recognized by its changed stamp. It runs last, after the inserts it has to cover.
        typed << QStringLiteral("UPDATE KT_Books SET sysModifiedOn = 20200101000000");
        QVERIFY2(CatalogBuilder::run(typed, &error), qPrintable(error));
        dbTable *books = b.catalog(B);
        books->authImportOwner = books->authImportAnyUser = true;
        // The file: new books (odd ones named Beta), or new prices of typed books by title.
        QByteArray text = "Title,Price\r\n";
        for (int i = 1; i <= rows; ++i) {
            const QString title = task == importTaskInsert ? QStringLiteral("%1 %2").arg(i % 2 ? "Beta" : "Alpha").arg(i)
                                                           : QStringLiteral("Typed %1").arg(i);
            // Prices whose tenfold has decimals, or is no exact double (0.3 * 10).
            static const char *const decimals[] = {"5", "125", "3", "07", "999"};
            // The price is 100 + i with one of five endings: row 3 gives 103.07, row 4 104.999,
            // row 5 105.5. All lie above 100, which is how the updated books are told from the
            // typed ones below.
            text += title.toUtf8() + "," + QByteArray::number(100 + i) + "." + decimals[i % 5] + "\r\n";
        }
        ImportColumnMatcher matcher(books, [task](const dbColumn *c) { return IsImportTargetColumn(c, task); });
        matcher.Rebuild({}, {QStringLiteral("Title"), QStringLiteral("Price")}, true);
        ImportRun::Options options;
        options.importTask = task;
        // Updates find their book by the title in column 1. New books need no key, which is
        // written as 0.
        options.keyColumn = task == importTaskUpdate ? 1 : 0;
        ImportSource source;
        ImportRun run(books, source, matcher, options);
        ProgressRecorder progress;
        QCOMPARE(run.ImportAllRows(sourceFile(QStringLiteral("books.csv"), text), &progress), 1);
        QVERIFY2(run.report().importedCount() == rows, qPrintable(run.report().rowLines().join(u'|')));

        // The stored columns of every written row.
        const QString written = task == importTaskInsert ? QStringLiteral("KC_Title NOT LIKE 'Typed%'")
                                                         : QStringLiteral("KC_Price > 100");
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Books WHERE ") + written).toInt(), rows);
        // New books leave all old stamps in place. Updates use up one for each row, so 5 rows
        // against 60 books leave 55 and 60 rows leave none; fewer would mean that unrelated
        // records were written.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Books WHERE sysModifiedOn = 20200101000000"))
                     .toInt(),
                 task == importTaskInsert ? existing : existing - rows);
        QVERIFY(!books->optRecalcRequired());
        // Counts the written books whose stored columns disagree with their title or price. The
        // number is compared with a tolerance, since a product such as a price times ten need not
        // be exact in floating point.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Books WHERE ") + written
                                       + QStringLiteral(" AND (KC_Label <> KC_Title || ' book' OR "
                                                        "abs(KC_Worth - KC_Price * 10) > 0.001)")),
                 QStringLiteral("0"));

        // The list: sorted by the stored number, searched in the stored text, against the values
        // computed for display.
        dbColumn *label = b.field(B + QStringLiteral(".KC_Label"));
        dbColumn *worth = b.field(B + QStringLiteral(".KC_Worth"));
        std::unique_ptr<ScriptEngine> engineOfList;
        std::unique_ptr<scriptMath> math;
        // Sets up the script engine and its math object, which the list needs to compute the
        // displayed values afresh instead of reading the stored columns.
        QCOMPARE(InitScriptControl(engineOfList, math), 1);
        sqlQuery sorted;
        sorted.selectNamedValues = true;
        sorted.AddAllSelectableColumns(books);
        // -1 sorts downwards, so the loop below expects each value to be at most the one before
        // it.
        sorted.setSortParameter(worth, -1);
        QCOMPARE(sorted.sqlSelect(books, 0, 0), 1);
        const std::unique_ptr<dbDataSet> listed = sorted.getFullDataSet(0, -1);
        QVERIFY(listed && listed->recordCount == existing + (task == importTaskInsert ? rows : 0));
        // Starts at the largest double, so the first record passes whatever its value is.
        double previous = std::numeric_limits<double>::max();
        int betas = 0;
        for (listed->moveFirst(); !listed->eofStatus; listed->moveNext()) {
            // The order comes from the stored column, but the value compared is computed from the
            // record's price. A stale or wrongly stored number would put a record out of order
            // here.
            const double shown = ValDot(worth->GetComputedFieldValue(*listed, *engineOfList, *math, true));
            QVERIFY2(shown <= previous + 0.001, qPrintable(QStringLiteral("%1 after %2").arg(shown).arg(previous)));
            previous = shown;
            if (label->GetComputedFieldValue(*listed, *engineOfList, *math, true).contains(QLatin1String("beta"), Qt::CaseInsensitive))
                ++betas;
        }
        sqlQuery search;
        // The search works on the stored text and must find as many books as the computed labels
        // contain the word. With 5 new books the odd rows 1, 3 and 5 give 3; in the update cases
        // no title has it and both sides are 0.
        search.setWhereCondition(label, 9, QStringLiteral("beta"));
        QCOMPARE(search.sqlGetRowCount(books), betas);

        // The stored values are those a recalculation of the whole catalog stores.
        const QString stored = engine == QLatin1String("postgres")
                                   ? QStringLiteral("SELECT string_agg(ID || '|' || KC_Label || '|' || KC_Worth, ';' ORDER BY ID) "
                                                    "FROM KT_Books")
                                   : QStringLiteral("SELECT group_concat(v, ';') FROM (SELECT ID || '|' || KC_Label || '|' "
                                                    "|| KC_Worth AS v FROM KT_Books ORDER BY ID)");
        // One string with ID, label and worth of all books in ID order, so a single comparison
        // covers the whole table. It must not be empty, or two failed queries would count as
        // equal.
        const QString imported = CatalogBuilder::value(stored);
        QVERIFY(!imported.isEmpty());
        // Recalculates all the books, including those the run left alone. If the string stays the
        // same, the import stored exactly what a full recalculation does, down to the digits of
        // the numbers.
        QCOMPARE(books->ProgressRecalcComputedFieldsForAllRecords(nullptr), 0);
        QCOMPARE(CatalogBuilder::value(stored), imported);
    }
};

// Supplies the program's entry point for this class. Because a class with Q_OBJECT is defined in a
// .cpp here, the moc output has to be included after it, or its meta-object would be missing at
// link time.
QV_TEST_MAIN(tst_exchange_run)
#include "tst_exchange_run.moc"
