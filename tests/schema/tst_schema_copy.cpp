// Copying records to the clipboard: the text built for the copy preferences, scopes and field
// rights, a failing select, and the clipboard itself.

#include "EmptyDatabase.h"
#include "SchemaProbe.h"
#include "TestMain.h"
#include "TraceReports.h"

#include "common/GlobalConfig.h"
#include "data/model/FieldReadRule.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace SchemaProbe;

namespace {

// Serves as the default record separator and, in the one-field-per-line rows, as the field
// separator too.
const QString crlf = QStringLiteral("\r\n");

// The copy preferences at their defaults.
void defaultPreferences()
{
    // The configuration is reached by reference and outlives a single test row, so a preference
    // changed by one row would leak into the next. Both tests therefore call this first.
    GlobalConfig &prefs = globalConfig();
    prefs.copyIncludeHeaders = true;
    prefs.copySkipEmptyFields = false;
    prefs.copyUseQuotes = true;
    prefs.copyFieldSeperator = QStringLiteral("\t");
    prefs.copyRecordSeperator = crlf;
    prefs.copyHeaderSeperator = QStringLiteral("\t");
    prefs.copyUseDisplayFormat = true;
}

} // namespace

// One catalog with three records is built once, then each row changes preferences, rights and
// request, builds the copy text and compares it byte for byte. Preferences and rights live in
// shared objects, so a test sets what it relies on before it asks for the text.
class tst_schema_copy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    dbUser m_user;
    // Taken from the model after the last reload in initTestCase. A test that reloads the model
    // would have to look it up again.
    dbTable *m_catalog = nullptr;

    // A request over the catalog's records in identifier order with the named fields.
    void request(dataStore &ds, sqlQuery &query, int scope, const QStringList &fields)
    {
        // The select names every selectable column, not just the displayed ones. The failed-select
        // test depends on this: it breaks KC_Note while showing only Name.
        query.AddAllSelectableColumns(m_catalog);
        query.setSortParameter(m_catalog->IDColumn, 1);
        // The request keeps the address of the query, so the caller's query must stay alive until
        // the text has been built.
        ds.dtQuery = &query;
        ds.dtScope = scope;
        for (const QString &name : fields)
            ds.dtDispColumnList << m_catalog->GetColumnObjectFromDBName(QStringLiteral("KC_") + name);
    }

    // Changes the loaded column object only and writes nothing to the database, so the rights last
    // until the next call or model reload. In these tests 2 lets the field be read and 0 does not.
    void setRights(const QString &field, int anyUser, int owner)
    {
        dbColumn *column = m_catalog->GetColumnObjectFromDBName(QStringLiteral("KC_") + field);
        column->authAnyUser = anyUser;
        column->authOwner = owner;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        QVERIFY(EmptyDatabase::openLoaded(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_copy")));
        QVERIFY(reloadModel());
        dbTable *catalog = newCatalog(QStringLiteral("Contacts"), QStringLiteral("KT_Contacts"));
        QVERIFY(catalog);
        // The catalog is looked up by this identifier after each reload, instead of keeping a
        // pointer into the model that the reload replaces.
        const int id = catalog->ID;
        for (const char *name : {"Name", "City", "Note"}) {
            auto field = newField(GetTableByID(id, false), QString::fromLatin1(name),
                                  QStringLiteral("KC_") + QLatin1String(name), 1);
            dbDesObject placement;
            QCOMPARE(GetTableByID(id, false)->CreateUserColumnStandart(field.get(), &placement), 1);
            QVERIFY(reloadModel());
        }
        {
            // A computed text whose stored value lags behind what its formula gives now.
            auto twice = newField(GetTableByID(id, false), QStringLiteral("Twice"), QStringLiteral("KC_Twice"), 16);
            twice->optMathTask = 1;
            twice->optMathDataType = 1;
            dbDesObject placement;
            // For Bob the formula gives "Bob!", while the record is later given the stored value
            // 'stale', so the two can be told apart in the copied text.
            placement.mathFormula = QStringLiteral("sField(\"Name\") & \"!\"");
            QCOMPARE(GetTableByID(id, false)->CreateUserColumnStandart(twice.get(), &placement), 1);
            QVERIFY(reloadModel());
        }
        m_catalog = GetTableByID(id, false);
        // The records get identifiers 1 to 3 in this order. Ann belongs to user 7, Bob and Cy to
        // user 8. Ann and Cy have an empty note, and only Bob has a stored value in KC_Twice.
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Note, sysOwnerID) "
                                    "VALUES ('Ann', 'Oslo', '', 7)"),
                     QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Note, sysOwnerID) "
                                    "VALUES ('Bob', 'Say \"hi\"', 'x', 8)"),
                     QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Note, sysOwnerID) "
                                    "VALUES ('Cy', 'Rome', '', 8)"),
                     QStringLiteral("UPDATE KT_Contacts SET KC_Twice = 'stale' WHERE KC_Name = 'Bob'")}));
        // Makes Ann's record the current user's own and the other two foreign.
        m_user.ID = 7;
        setCurrentUser(&m_user);
    }

    void cleanupTestCase()
    {
        // The current user points at a member of this object, so it is withdrawn before the object
        // goes away.
        setCurrentUser(nullptr);
        currentConnection().DisconnectDB();
    }

    void textFollowsThePreferences_data()
    {
        // Words that textFollowsThePreferences looks for with contains(), so one row can combine
        // several, as in "noHeaders noQuotes plain". An empty shape means the defaults with all
        // four fields readable.
        QTest::addColumn<QString>("shape");
        // Rows with scope 15 copy the records in the selection. Rows with 16 and 17 pass no
        // selection and a page size of 0, and still expect every readable record.
        QTest::addColumn<int>("scope");
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("expected");
        const QStringList nameCity{QStringLiteral("Name"), QStringLiteral("City")};
        // Quotes go around values but not around header names, and the last record ends with the
        // record separator as well.
        QTest::newRow("defaults, two selected") << QString() << 15 << QList<int>{1, 3} << 10 << nameCity
                                                << "Name\tCity\r\n\"Ann\"\t\"Oslo\"\r\n\"Cy\"\t\"Rome\"\r\n";
        // With a line break between fields there is no header line: each value gets its name and
        // the header separator in front, giving Name, ": " and "Ann" in quotes.
        QTest::newRow("one field per line") << QStringLiteral("perLine") << 15 << QList<int>{1} << 10 << nameCity
                                            << "Name: \"Ann\"\r\nCity: \"Oslo\"\r\n";
        // The value Say "hi" has each inner quote doubled and is then enclosed, so it ends in
        // three quotes.
        QTest::newRow("inner quote doubled") << QString() << 15 << QList<int>{2} << 10 << nameCity
                                             << "Name\tCity\r\n\"Bob\"\t\"Say \"\"hi\"\"\"\r\n";
        // Ann's empty note loses its quotes but not its separator. The line starts with a tab,
        // which keeps "Ann" under the Name header.
        QTest::newRow("skip empty, first field empty")
            << QStringLiteral("skipEmpty") << 15 << QList<int>{1} << 10
            << QStringList{QStringLiteral("Note"), QStringLiteral("Name")} << "Note\tName\r\n\t\"Ann\"\r\n";
        QTest::newRow("empty kept without skipping")
            << QString() << 15 << QList<int>{1} << 10 << QStringList{QStringLiteral("Note"), QStringLiteral("Name")}
            << "Note\tName\r\n\"\"\t\"Ann\"\r\n";
        // City has no right for other users' records, so the whole column goes, header included,
        // even for Ann's record, whose City the user may read.
        QTest::newRow("readable on own records only")
            << QStringLiteral("cityOwnOnly") << 16 << QList<int>{} << 0 << nameCity
            << "Name\r\n\"Ann\"\r\n\"Bob\"\r\n\"Cy\"\r\n";
        // The opposite case keeps the column and blanks only the user's own record: Ann is
        // followed by a tab and nothing. Without quoting, Bob's inner quotes are not doubled
        // either.
        QTest::newRow("readable on other users' records only")
            << QStringLiteral("cityOthersOnly noQuotes") << 17 << QList<int>{} << 0 << nameCity
            << "Name\tCity\r\nAnn\t\r\nBob\tSay \"hi\"\r\nCy\tRome\r\n";
        // City has the same rights here as in the own-records row above, yet the column stays,
        // because the catalog itself is limited to the user's own records.
        QTest::newRow("own-records-only user, his own record")
            << QStringLiteral("ownRecordsOnly") << 15 << QList<int>{1} << 10 << nameCity
            << "Name\tCity\r\n\"Ann\"\t\"Oslo\"\r\n";
        QTest::newRow("own-records-only user, every record he reads")
            << QStringLiteral("ownRecordsOnly perLine") << 16 << QList<int>{} << 0 << nameCity
            << "Name: \"Ann\"\r\nCity: \"Oslo\"\r\n";
        // Ann has no stored value, so the field counts as empty although its formula would give
        // "Ann!". Bob's 'stale' counts as filled, and what is copied is the fresh "Bob!".
        QTest::newRow("skip empty: a computed field by its stored value, copied as computed now")
            << QStringLiteral("skipEmpty") << 15 << QList<int>{1, 2} << 10
            << QStringList{QStringLiteral("Twice"), QStringLiteral("Name")}
            << "Twice\tName\r\n\t\"Ann\"\r\n\"Bob!\"\t\"Bob\"\r\n";
        // Nothing selected is not a failure: the header line is still built and ok must be true.
        QTest::newRow("empty selection") << QString() << 15 << QList<int>{} << 10 << nameCity << "Name\tCity\r\n";
        // A page of 2 holds Ann and Bob, so the selected record 3 is passed over without an error.
        QTest::newRow("selected outside the page") << QString() << 15 << QList<int>{1, 3} << 2 << nameCity
                                                   << "Name\tCity\r\n\"Ann\"\t\"Oslo\"\r\n";
        QTest::newRow("no header, no quotes, plain text")
            << QStringLiteral("noHeaders noQuotes plain") << 16 << QList<int>{} << 0 << nameCity
            << "Ann\tOslo\r\nBob\tSay \"hi\"\r\nCy\tRome\r\n";
    }
    void textFollowsThePreferences()
    {
        QFETCH(QString, shape);
        QFETCH(int, scope);
        QFETCH(QList<int>, selection);
        QFETCH(int, pageSize);
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        defaultPreferences();
        GlobalConfig &prefs = globalConfig();
        if (shape.contains(QLatin1String("perLine"))) {
            prefs.copyFieldSeperator = crlf;
            prefs.copyHeaderSeperator = QStringLiteral(": ");
        }
        prefs.copySkipEmptyFields = shape.contains(QLatin1String("skipEmpty"));
        prefs.copyUseQuotes = !shape.contains(QLatin1String("noQuotes"));
        prefs.copyIncludeHeaders = !shape.contains(QLatin1String("noHeaders"));
        prefs.copyUseDisplayFormat = !shape.contains(QLatin1String("plain"));
        // Rights set by an earlier row are still in the model, so every field is made readable
        // before the shape takes some away.
        for (const char *field : {"Name", "City", "Note", "Twice"})
            setRights(QString::fromLatin1(field), 2, 2);
        if (shape.contains(QLatin1String("ownRecordsOnly"))) {
            // The catalog lists the user only his own records: no field is readable in others'.
            for (const char *field : {"Name", "City", "Note", "Twice"})
                setRights(QString::fromLatin1(field), 0, 2);
        }
        if (shape.contains(QLatin1String("cityOwnOnly")))
            setRights(QStringLiteral("City"), 0, 2);
        if (shape.contains(QLatin1String("cityOthersOnly")))
            setRights(QStringLiteral("City"), 2, 0);

        dataStore ds;
        sqlQuery query;
        request(ds, query, scope, fields);
        // Remembered because the catalog object is shared by all rows and by the clipboard test.
        const bool anyUserSelect = m_catalog->authSelectAnyUser;
        const bool ownerSelect = m_catalog->authSelectOwner;
        if (shape.contains(QLatin1String("ownRecordsOnly"))) {
            // The list the request comes from holds the user's own records only.
            m_catalog->authSelectAnyUser = false;
            m_catalog->authSelectOwner = true;
            // The restriction goes onto the query once the catalog flags are changed, and the
            // flags stay changed until the text is built.
            QVERIFY(FieldReadRule::restrictToReadableRecords(query, m_catalog));
        }
        ds.dtSelRecList = selection;
        ds.dtQuerySkipCount = 0;
        ds.dtQueryReqCount = pageSize;
        // Starts false, so a true value can only come from the call.
        bool ok = false;
        const QString copied = m_catalog->BuildRecordsCopyText(ds, &ok);
        // Put back before the comparisons, because a failing QCOMPARE returns from the function at
        // once.
        m_catalog->authSelectAnyUser = anyUserSelect;
        m_catalog->authSelectOwner = ownerSelect;
        QCOMPARE(copied, expected);
        QVERIFY(ok);
    }

    void clipboardHoldsTheTextAndSurvivesAFailedSelect()
    {
        defaultPreferences();
        for (const char *field : {"Name", "City", "Note"})
            setRights(QString::fromLatin1(field), 2, 2);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text on the clipboard shows whether the copy replaced it.
        clipboard->setText(QStringLiteral("earlier"));
        {
            dataStore ds;
            sqlQuery query;
            request(ds, query, 16, {QStringLiteral("Name")});
            m_catalog->CopyRecordsToClipboard(ds);
        }
        QCOMPARE(clipboard->text(), QStringLiteral("Name\r\n\"Ann\"\r\n\"Bob\"\r\n\"Cy\"\r\n"));

        clipboard->setText(QStringLiteral("earlier"));
        // The column is renamed without reloading the model, which still asks for KC_Note. The
        // select fails on it although only Name is to be shown.
        QVERIFY(run({QStringLiteral("ALTER TABLE KT_Contacts RENAME COLUMN KC_Note TO KC_Gone")}));
        {
            TraceReports trace;
            dataStore ds;
            sqlQuery query;
            request(ds, query, 16, {QStringLiteral("Name")});
            // Starts true, so the check below proves that the failure itself cleared it.
            bool ok = true;
            QCOMPARE(m_catalog->BuildRecordsCopyText(ds, &ok), QString());
            QVERIFY(!ok);
            m_catalog->CopyRecordsToClipboard(ds);
        }
        QCOMPARE(clipboard->text(), QStringLiteral("earlier"));
        // Gives the table back the column name the loaded model expects.
        QVERIFY(run({QStringLiteral("ALTER TABLE KT_Contacts RENAME COLUMN KC_Gone TO KC_Note")}));
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included after it,
// as the next line does.
QV_TEST_MAIN(tst_schema_copy)
#include "tst_schema_copy.moc"
