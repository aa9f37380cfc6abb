#include "../records/ContactsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/AppRunning.h"
#include "common/PromptInterface.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportTargetRules.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QRegularExpression>
#include <QTemporaryDir>

// The import's lookups under access rights that directive rows give: Ann and Bob are members of
// the group "staff" (read, create, update, delete, import and export records), the import runs
// as Ann, and Bob's contacts (the odd ones) hold what the case's directives hide from her:
//   "salary owner-only"  Salary readable and writable in one's own records only
//   "name owner-only"    Name likewise
//   "own records"        the contacts readable, changeable and importable for their owner only
//                        (anyone may still create and import new ones)
//   "every right"        the group's rights alone
// Each file has a row that names what Ann may read, one that names what is hidden from her and
// one that names what does not exist: the hidden row writes and links nothing, and its report
// line is the one of the row that names nothing.
namespace {

const QString C = QStringLiteral("KT_Contacts");

// A report line without its line number ("Line 3: the key ..." -> "the key ...").
QString reason(const QString &line)
{
    return line.section(QStringLiteral(": "), 1);
}

// The report's lines by their line numbers.
QMap<int, QString> reasonsByLine(const ImportReport &report)
{
    static const QRegularExpression number(QStringLiteral("^Line (\\d+): "));
    QMap<int, QString> reasons;
    for (const QString &line : report.rowLines())
        reasons.insert(number.match(line).captured(1).toInt(), reason(line));
    return reasons;
}

} // namespace

class tst_exchange_rights : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    static QString sql(const QString &text) { return CatalogBuilder::value(text); }

    // The fixture on the engine with the group, both users' rows and the case's directives,
    // resolved for Ann.
    bool build(ContactsFixture &f, const QString &engine, const QString &kind)
    {
        if (!f.build(engine, m_dataRoot))
            return false;
        QString error;
        if (!CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) "
                                                 "VALUES ('staff', 1, '000000000011110011')")},
                                 &error))
            return false;
        const int group = sql(QStringLiteral("SELECT ID FROM KS_sysUserGroups WHERE groupName = 'staff'")).toInt();
        const dbTable *contacts = f.catalog(C);
        const auto directive = [&](int objectType, int columnID, bool ownerOnly, const QString &perms) {
            // perms: select, create, update, delete, import, export
            return QStringLiteral("INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, "
                                  "authApplyToRecOwner, authObjectType, authTableID, authColumnID, authIsActive, "
                                  "authPermSelect, authPermCreate, authPermUpdate, authPermDelete, authPermActivate, "
                                  "authPermProtect, authPermImport, authPermExport) VALUES (8, %1, 0, %2, %3, %4, %5, 1, "
                                  "%6, %7, %8, %9, 0, 0, %10, %11)")
                .arg(group)
                .arg(ownerOnly ? 1 : 0)
                .arg(objectType)
                .arg(contacts->ID)
                .arg(columnID)
                .arg(perms.at(0))
                .arg(perms.at(1))
                .arg(perms.at(2))
                .arg(perms.at(3))
                .arg(perms.at(4))
                .arg(perms.at(5));
        };
        QStringList rows;
        for (const dbUser *user : {&f.ann, &f.bob})
            rows << QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, userGroupMemberships) "
                                   "VALUES (%1, '%2', '%3', 1, '%4')")
                        .arg(user->ID)
                        .arg(user->loginName, user->realName)
                        .arg(group);
        if (kind == QLatin1String("own records")) {
            rows << directive(1, 0, false, QStringLiteral("010010")) << directive(1, 0, true, QStringLiteral("101111"));
        } else if (kind == QLatin1String("every right")) {
            // The group's rights alone.
        } else {
            const int field = f.fieldID(C + (kind == QLatin1String("salary owner-only") ? QStringLiteral(".KC_Salary")
                                                                                        : QStringLiteral(".KC_Name")));
            rows << directive(2, field, false, QStringLiteral("000000")) << directive(2, field, true, QStringLiteral("101000"));
        }
        if (!CatalogBuilder::run(rows, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        for (dbUser *user : {&f.ann, &f.bob})
            user->userGroupMemberships = QString::number(group);
        dbDatabase &db = currentDatabase();
        db.ReloadAllUserGroups();
        db.ReloadAccessRights();
        QueryResultCache::clear();
        return true;
    }

    ImportSource::Settings sourceFile(const QString &name, const QString &content)
    {
        ImportSource::Settings settings;
        settings.filePath = m_root.filePath(name);
        settings.fieldSeparator = QStringLiteral(",");
        QFile file(settings.filePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(content.toUtf8());
        return settings;
    }

    static QString contactValue(int id, const char *column)
    {
        return sql(QStringLiteral("SELECT %1 FROM KT_Contacts WHERE ID = %2").arg(QLatin1String(column)).arg(id));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    void init() { QueryResultCache::clear(); }

    void updatesByReadableKeys_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s: key owner-only", engine) << QString::fromLatin1(engine) << "salary owner-only" << "KC_Salary";
            QTest::addRow("%s: key identifier, own records", engine) << QString::fromLatin1(engine) << "own records" << "ID";
            QTest::addRow("%s: key name, own records", engine) << QString::fromLatin1(engine) << "own records" << "KC_Name";
        }
    }

    // An update keyed by a value Ann may not read (Bob's salary, Bob's record by its identifier
    // or its name) changes nothing and is reported as a key that matches no record; a name Ann
    // shares with a record of Bob's names her record alone.
    void updatesByReadableKeys()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(build(f, engine, kind));
        dbTable *contacts = f.catalog(C);
        dbColumn *keyField = key == QLatin1String("ID") ? contacts->IDColumn : f.field(C + u'.' + key);
        QVERIFY(keyField);
        const QByteArray column = key.toLatin1();
        // Contact 2 is Ann's, 3 Bob's; 24 (Ann's) and 25 (Bob's) share a name.
        const QString mine = contactValue(2, column), hidden = contactValue(3, column);
        const QString missing = key == QLatin1String("KC_Salary") ? QStringLiteral("1.25")
                                : key == QLatin1String("ID")      ? QStringLiteral("9999")
                                                                  : QStringLiteral("Nobody Here");
        const bool shared = key == QLatin1String("KC_Name");
        QString content = QStringLiteral("%1,77\r\n%2,78\r\n%3,79\r\n").arg(mine, hidden, missing);
        if (shared) {
            QCOMPARE(contactValue(24, "KC_Name"), contactValue(25, "KC_Name"));
            content += contactValue(24, "KC_Name") + QStringLiteral(",80\r\n");
        }
        const QString hiddenAge = contactValue(3, "KC_Age"), sharedAge = contactValue(25, "KC_Age");

        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskUpdate); });
        matcher.Rebuild({}, {QStringLiteral("c1"), QStringLiteral("c2")}, false);
        matcher.SetColumnMatch(1, keyField);
        matcher.SetColumnMatch(2, f.field(C + QStringLiteral(".KC_Age")));
        QCOMPARE(matcher.CountMatchedColumns(), 2);
        ImportRun::Options options;
        options.importTask = importTaskUpdate;
        options.headersInFirstLine = false;
        options.keyColumn = 1;
        ImportSource source;
        ImportRun run(contacts, source, matcher, options);
        PromptResponder prompts;
        QCOMPARE(run.ImportAllRows(sourceFile(QStringLiteral("update.csv"), content), nullptr), 1);
        QVERIFY(prompts.asked().isEmpty());

        QCOMPARE(contactValue(2, "KC_Age"), QStringLiteral("77"));
        QCOMPARE(contactValue(3, "KC_Age"), hiddenAge);
        const QMap<int, QString> reasons = reasonsByLine(run.report());
        QCOMPARE(reasons.value(3), QStringLiteral("the key matches no record"));
        QCOMPARE(reasons.value(2), reasons.value(3));
        if (shared) {
            QCOMPARE(contactValue(24, "KC_Age"), QStringLiteral("80"));
            QCOMPARE(contactValue(25, "KC_Age"), sharedAge);
            QVERIFY(!reasons.contains(4));
        }
        QCOMPARE(run.report().importedCount(), shared ? 2 : 1);
    }

    void checksDuplicatesAmongAllValues_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        for (const char *engine : {"sqlite", "postgres"})
            for (const char *kind : {"name owner-only", "own records"})
                QTest::addRow("%s: %s", engine, kind) << QString::fromLatin1(engine) << QString::fromLatin1(kind);
    }

    // A field that refuses duplicates refuses every value another record holds, as the record
    // form does: a value Ann may read elsewhere and one that only Bob's hidden record holds skip
    // their rows alike, each reported by the field alone.
    void checksDuplicatesAmongAllValues()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(build(f, engine, kind));
        dbTable *contacts = f.catalog(C);
        f.field(C + QStringLiteral(".KC_Name"))->dupAction = 2;
        const QString hidden = ContactsFixture::contactName(3);
        const QString content = QStringLiteral("Name\r\n%1\r\n%2\r\nBrand New\r\n").arg(ContactsFixture::contactName(2), hidden);
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Name")}, true);
        QCOMPARE(matcher.CountMatchedColumns(), 1);
        ImportSource source;
        ImportRun run(contacts, source, matcher, ImportRun::Options{});
        PromptResponder prompts;
        QCOMPARE(run.ImportAllRows(sourceFile(QStringLiteral("new.csv"), content), nullptr), 1);
        QCOMPARE(run.report().rowLines(), (QStringList{QStringLiteral("Line 2: duplicate in \"Name\""),
                                                       QStringLiteral("Line 3: duplicate in \"Name\"")}));
        QCOMPARE(run.report().importedCount(), 1);
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE ID > %1 AND sysOwnerID = 7")
                         .arg(ContactsFixture::contactCount)),
                 QStringLiteral("1"));
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_Name = '%1'").arg(hidden)), QStringLiteral("1"));
    }

    void linksOnlyReadableRecords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("identifiers");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: by identifier, own records", engine) << e << "own records" << true;
            QTest::addRow("%s: by name, own records", engine) << e << "own records" << false;
            QTest::addRow("%s: by name, name owner-only", engine) << e << "name owner-only" << false;
        }
    }

    // A call's contact by its identifier or its name: Bob's contact, which Ann may not read (or
    // whose name she may not read), is not linked, and its row is reported as the row of a
    // contact that does not exist.
    void linksOnlyReadableRecords()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(bool, identifiers);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(build(f, engine, kind));
        dbTable *calls = f.catalog(QStringLiteral("KT_Calls"));
        const auto named = [&](int id) { return identifiers ? QString::number(id) : ContactsFixture::contactName(id); };
        const QString missing = identifiers ? QStringLiteral("9999") : QStringLiteral("Nobody Here");
        const QString content = QStringLiteral("Subject,Contact\r\nmine,%1\r\nhidden,%2\r\nmissing,%3\r\n")
                                    .arg(named(2), named(3), missing);
        ImportColumnMatcher matcher(calls, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, {QStringLiteral("Subject"), QStringLiteral("Contact")}, true);
        QCOMPARE(matcher.CountMatchedColumns(), 2);
        ImportRun::Options options;
        options.relationsAsIdentifiers = identifiers;
        ImportSource source;
        ImportRun run(calls, source, matcher, options);
        PromptResponder prompts;
        prompts.answer(ibrCustom1);     // import such rows with defaults
        QCOMPARE(run.ImportAllRows(sourceFile(QStringLiteral("calls.csv"), content), nullptr), 1);
        QCOMPARE(run.report().importedCount(), 3);
        const auto linked = [](const char *subject) {
            return sql(QStringLiteral("SELECT KC_Contact FROM KT_Calls WHERE KC_Subject = '%1'").arg(QLatin1String(subject)));
        };
        QCOMPARE(linked("mine"), QStringLiteral("2"));
        QCOMPARE(linked("hidden"), QStringLiteral("0"));
        QCOMPARE(linked("missing"), QStringLiteral("0"));
        const QMap<int, QString> reasons = reasonsByLine(run.report());
        QCOMPARE(reasons.value(3), QStringLiteral("unreadable \"Contact\", imported with the default"));
        QCOMPARE(reasons.value(4), reasons.value(3));
        QVERIFY(!reasons.contains(2));
        // The question names the file's first such row, whichever it is.
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(prompts.asked().at(0).message.startsWith(QStringLiteral("Line 3: ")));
    }

    // Every case the lookups of a run meet, looked up row by row (one statement a row) and a
    // page of rows at a time, in pages of two rows and of a hundred: the same report, the same
    // records written and linked, the same related records made. Each run is undone after its
    // outcome is read.
    //   contacts  new contacts whose names refuse duplicates, with a company each, companies
    //             made for names that find none: a name twice in the file (the second time in
    //             other letter case), a name only a record hidden from Ann holds, a name of her
    //             own records; a company made and then named again (exactly, in other letter
    //             case, after a page ends), a company made by a row that is then left out (an
    //             unreadable age), so that the next row naming it makes it again;
    //   updates   contacts updated by their names, their cities refusing duplicates: her own,
    //             Bob's hidden one, none, a name both hold, a key written in other letter case,
    //             a city taken by the file's earlier row, one a hidden record holds, and one set
    //             free by an earlier row;
    //   calls     calls with their contacts by name, contacts made for names that find none:
    //             Ann's contact, Bob's one (twice: hidden from Ann, or not), one that does not
    //             exist (twice, the second time in other letter case).
    void batchedLookupsGiveTheRowByRowReport_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *file : {"contacts", "updates", "calls"}) {
                const bool calls = QLatin1String(file) == QLatin1String("calls");
                for (const char *kind : {"own records", calls ? "every right" : "name owner-only"})
                    QTest::addRow("%s: %s, %s", engine, file, kind)
                        << QString::fromLatin1(engine) << QString::fromLatin1(file) << QString::fromLatin1(kind);
            }
        }
    }
    void batchedLookupsGiveTheRowByRowReport()
    {
        QFETCH(QString, engine);
        QFETCH(QString, file);
        QFETCH(QString, kind);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(build(f, engine, kind));
        dbTable *contacts = f.catalog(C);
        const bool updates = file == QLatin1String("updates");
        dbTable *target = file == QLatin1String("calls") ? f.catalog(QStringLiteral("KT_Calls")) : contacts;
        f.field(C + QStringLiteral(".KC_Name"))->dupAction = file == QLatin1String("contacts") ? 2 : 0;
        f.field(C + QStringLiteral(".KC_City"))->dupAction = updates ? 2 : 0;
        const QString mine = ContactsFixture::contactName(2), hidden = ContactsFixture::contactName(3);
        const QString hiddenCity = contactValue(3, "KC_City");
        QString content;
        QStringList headers;
        if (file == QLatin1String("contacts")) {
            headers = {QStringLiteral("Name"), QStringLiteral("Company"), QStringLiteral("Age")};
            content = QStringLiteral("Zed One,Acme,30\r\nZed Two,Newco,31\r\nZed Three,NEWCO,32\r\nzed one,Globex,33\r\n"
                                     "%1,Initech,34\r\n%2,,35\r\nZed Four,Newco,36\r\nZed Five,Other Co,forty\r\n"
                                     "Zed Six,Other Co,37\r\nZed Two,Acme,38\r\nZED SEVEN,newco,39\r\nZed Seven,Globex,40\r\n")
                          .arg(hidden, mine);
        } else if (updates) {
            headers = {QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Age")};
            content = QStringLiteral("%1,Zcity One,70\r\n%2,Zcity Two,71\r\nNobody Here,Zcity Three,72\r\n%3,Zcity Four,73\r\n"
                                     "%4,zcity one,74\r\n%5,%6,75\r\n%7,Zcity Five,76\r\n%8,Zcity One,77\r\n%9,Zcity Six,78\r\n")
                          .arg(mine, hidden, ContactsFixture::contactName(24), mine.toUpper(), ContactsFixture::contactName(6),
                               hiddenCity, mine, ContactsFixture::contactName(8), mine);
        } else {
            headers = {QStringLiteral("Subject"), QStringLiteral("Contact")};
            content = QStringLiteral("mine,%1\r\nhidden,%2\r\nmissing,Nobody Here\r\nhidden again,%2\r\n"
                                     "missing again,NOBODY HERE\r\n")
                          .arg(mine, hidden);
        }
        content = headers.join(QLatin1Char(',')) + QStringLiteral("\r\n") + content;
        const ImportSource::Settings settings = sourceFile(file + QStringLiteral(".csv"), content);

        // One run with that many rows a statement: its report, its records and what they link.
        const auto outcome = [&](int rowsPerStatement) -> QString {
            TransactionScope undone;
            ImportColumnMatcher matcher(target, [&](const dbColumn *c) {
                return IsImportTargetColumn(c, updates ? importTaskUpdate : importTaskInsert);
            });
            matcher.Rebuild({}, headers, true);
            ImportRun::Options options;
            options.importTask = updates ? importTaskUpdate : importTaskInsert;
            options.keyColumn = updates ? 1 : 0;
            options.autoCreateRelated = true;
            options.lookupRowsPerStatement = rowsPerStatement;
            ImportSource source;
            ImportRun run(target, source, matcher, options);
            PromptResponder prompts;
            prompts.answer(ibrCustom2);     // rows with an unreadable value are left out
            const int result = run.ImportAllRows(settings, nullptr);
            QStringList lines{QStringLiteral("result %1, %2 of %3 imported").arg(result).arg(run.report().importedCount())
                                  .arg(run.report().foundCount())};
            lines += run.report().rowLines();
            const QString rows = file == QLatin1String("calls")
                                     ? QStringLiteral("SELECT t.KC_Subject, c.KC_Name, c.sysOwnerID FROM KT_Calls t LEFT JOIN "
                                                      "KT_Contacts c ON c.ID = t.KC_Contact WHERE t.KC_Subject IS NOT NULL "
                                                      "AND t.ID > 4 ORDER BY t.ID")
                                     : QStringLiteral("SELECT t.ID, t.KC_Name, t.KC_City, t.KC_Age, c.KC_Name FROM KT_Contacts t "
                                                      "LEFT JOIN KT_Companies c ON c.ID = t.KC_Company WHERE t.ID > %1 "
                                                      "OR t.KC_Age >= 70 ORDER BY t.ID")
                                           .arg(updates ? 0 : ContactsFixture::contactCount);
            const SqlResult written = currentConnection().Execute(rows, false);
            for (int row = 0; row < written.rowCount(); ++row) {
                QStringList cells;
                for (int column = updates || file == QLatin1String("calls") ? 0 : 1; column < written.columnCount(); ++column)
                    cells << written.value(column, row).toString();
                lines << cells.join(QLatin1Char('|'));
            }
            const SqlResult made = currentConnection().Execute(
                file == QLatin1String("calls")
                    ? QStringLiteral("SELECT KC_Name, sysOwnerID FROM KT_Contacts WHERE ID > %1 ORDER BY ID").arg(ContactsFixture::contactCount)
                    : QStringLiteral("SELECT KC_Name, sysOwnerID FROM KT_Companies ORDER BY ID"),
                false);
            for (int row = 0; row < made.rowCount(); ++row)
                lines << QStringLiteral("made %1 (%2)").arg(made.value(0, row).toString(), made.value(1, row).toString());
            undone.rollback();
            QueryResultCache::clear();
            return lines.join(QLatin1Char('\n'));
        };
        const QString rowByRow = outcome(1);
        // The cases happen: rows are left out for their duplicates, records are made and linked.
        if (file == QLatin1String("contacts")) {
            QVERIFY2(rowByRow.contains(QStringLiteral("Line 5: duplicate in \"Name\"")), qPrintable(rowByRow));
            QVERIFY2(rowByRow.contains(QStringLiteral("Line 6: duplicate in \"Name\"")), qPrintable(rowByRow));
            QVERIFY2(rowByRow.contains(QStringLiteral("Zed Three||32|Newco")), qPrintable(rowByRow));
            QCOMPARE(rowByRow.count(QStringLiteral("made Other Co")), 1);
        } else if (updates) {
            QVERIFY2(rowByRow.contains(QStringLiteral("duplicate in \"City\"")), qPrintable(rowByRow));
            QVERIFY2(rowByRow.contains(QStringLiteral("the key matches no record")), qPrintable(rowByRow));
        } else if (kind == QLatin1String("every right")) {
            QVERIFY2(rowByRow.contains(QStringLiteral("missing again|Nobody Here|7")), qPrintable(rowByRow));
            QCOMPARE(rowByRow.count(QStringLiteral("made Nobody Here")), 1);
        } else {
            QVERIFY2(rowByRow.contains(QStringLiteral("Line 4: unreadable \"Contact\"")), qPrintable(rowByRow));
        }
        for (const int rows : {2, 100})
            QCOMPARE(outcome(rows), rowByRow);
    }
};

QV_TEST_MAIN(tst_exchange_rights)
#include "tst_exchange_rights.moc"
