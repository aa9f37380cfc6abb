/*
 * Checks how the current user's rights are resolved from group settings and access directives.
 * prepare opens the engine's database, inserts groups, user and directives, loads groups and users
 * and sets the current user; a test then calls ReloadAccessRights and reads the outcome as short
 * strings through actual. Directives are one-line texts that addDirective turns into rows. The
 * identifiers of groups and user live in members that prepare refills, so it has to run before the
 * helpers that use them. Further tests cover a failed directive query, unusable directives, lost
 * memberships and the hook that follows a resolution.
 */
#include "CatalogFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "data/connection/dbConnection.h"
#include "data/model/AccessRightsChangedHook.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

namespace {

// Reports of the resolution are filed under the negative of this number, which is why the tests
// ask for countOf(-procReloadAccessRights).
constexpr int procReloadAccessRights = 6175;

// The rights strings of the test groups: A monitors users, configures the database and reads,
// creates and updates records; B modifies users and system settings and reads records; C (not
// active) could do everything; D may remove protection and has no record right.
const QHash<QString, QString> groupRights = {
    {QStringLiteral("A"), QStringLiteral("1100000000111")},
    {QStringLiteral("B"), QStringLiteral("2010000000100")},
    {QStringLiteral("C"), QStringLiteral("211111000011111111")},
    {QStringLiteral("D"), QStringLiteral("0000010000")},
};

// Writes one digit per value in list order. The expected strings depend on the order of the
// callers' lists, so reordering a list changes what they mean.
QString flags(const QList<bool> &values)
{
    QString text;
    for (bool value : values)
        text += value ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// A catalog's record rights: the eight any-user flags, "/", the seven owner flags.
QString catalogRights(const dbTable *t)
{
    // There is no owner flag for create, so positions shift by one after the slash:
    // "01100000/0100000" is create and update on records of anyone, and update on own ones.
    return flags({t->authSelectAnyUser, t->authCreateAnyUser, t->authUpdateAnyUser, t->authDeleteAnyUser,
                  t->authActivateAnyUser, t->authProtectAnyUser, t->authImportAnyUser, t->authExportAnyUser})
           + QLatin1Char('/')
           + flags({t->authSelectOwner, t->authUpdateOwner, t->authDeleteOwner, t->authActivateOwner,
                    t->authProtectOwner, t->authImportOwner, t->authExportOwner});
}

// The user's global rights: allowAuthControl, "/", the five allow flags.
QString userRights(const dbUser &u)
{
    // allowAuthControl is a level and is written as a number; the other five are yes or no. Group
    // A alone gives "1/10000". With B added, the larger level and the union of the flags make
    // "2/11000".
    return QString::number(u.allowAuthControl) + QLatin1Char('/')
           + flags({u.allowDBconfig, u.allowSysSettings, u.allowRemoveProtection, u.allowPublicViews,
                    u.allowPrivateViews});
}

} // namespace

// Tests name catalogs and groups by letter because the database assigns the identifiers. The const
// helpers turn letters into the identifiers of the database opened last.
class tst_model_rights : public QObject
{
    Q_OBJECT

    CatalogFixture m_db;
    QHash<QString, int> m_groups;   // letter -> group identifier
    // Set by prepare for the database it opened. m_user + 1 and m_user + 1000 serve as identifiers
    // of other users.
    int m_user = 0;

    // The catalogs by letter: C customers, O orders, G the deleted catalog, F the system files
    // catalog, T the catalog table.
    int catalogOf(const QString &letter) const
    {
        // A letter other than C, O, G and F ends at the last return, the catalog table, so a
        // mistyped letter doesn't fail here.
        if (letter == QLatin1String("C"))
            return m_db.catalog(QStringLiteral("KT_Customers"));
        if (letter == QLatin1String("O"))
            return m_db.catalog(QStringLiteral("KT_Orders"));
        if (letter == QLatin1String("G"))
            return m_db.deletedCatalog();
        if (letter == QLatin1String("F"))
            return m_db.catalog(QStringLiteral("KS_sysFiles"));
        return m_db.catalog(QStringLiteral("KS_sysTables"));
    }
    QString tableName(const QString &letter) const
    {
        // Knows just the two catalogs whose fields are tested; a letter other than C gives orders.
        return letter == QLatin1String("C") ? QStringLiteral("KT_Customers") : QStringLiteral("KT_Orders");
    }
    // "C.KC_Name" -> the field's identifier.
    int fieldOf(const QString &target) const
    {
        // Splits at the dot and swaps the letter for the table name: "O.KC_Number" becomes
        // "KT_Orders.KC_Number".
        return m_db.field(tableName(target.section(QLatin1Char('.'), 0, 0)) + QLatin1Char('.')
                          + target.section(QLatin1Char('.'), 1));
    }

    // A directive: "<who> <cat|fld> <target> <any|own> <permissions> [off]". who is a group
    // letter, "me" or "other" (another user); the permissions of a catalog directive are select,
    // create, update, delete, activate, protect, import and export, of a field directive select
    // and update.
    bool addDirective(const QString &line)
    {
        // The first five words are read by index without a check and must be present. The sixth,
        // "off", is optional and stores the directive as inactive.
        const QStringList p = line.split(QLatin1Char(' '));
        const bool user = p.at(0) == QLatin1String("me") || p.at(0) == QLatin1String("other");
        const bool field = p.at(1) == QLatin1String("fld");
        // Spreads the two field digits over the eight permission columns, select first and update
        // third: "01" becomes "0" + "0" + "1" + "00000", that is "00100000".
        const QString perms = field ? p.at(4).left(1) + QStringLiteral("0") + p.at(4).mid(1, 1) + QStringLiteral("00000")
                                    : p.at(4);
        // The columns take select, create, update ... in the order of the statement below.
        return CatalogFixture::exec(
            QStringLiteral("INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, "
                           "authApplyToRecOwner, authObjectType, authTableID, authColumnID, authIsActive, "
                           "authPermSelect, authPermCreate, authPermUpdate, authPermDelete, authPermActivate, "
                           "authPermProtect, authPermImport, authPermExport) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, "
                           "%9)")
                .arg(user ? 7 : 8)
                // Another user's directive that names a group of ours by mistake still is not ours.
                .arg(p.at(0) == QLatin1String("me") ? 0 : m_groups.value(user ? QStringLiteral("A") : p.at(0)))
                .arg(!user ? 0 : p.at(0) == QLatin1String("me") ? m_user : m_user + 1000)
                .arg(p.at(3) == QLatin1String("own") ? 1 : 0)
                .arg(field ? 2 : 1)
                .arg(catalogOf(p.at(2).section(QLatin1Char('.'), 0, 0)))
                .arg(field ? fieldOf(p.at(2)) : 0)
                .arg(p.size() > 5 && p.at(5) == QLatin1String("off") ? 0 : 1)
                .arg(perms.split(QString(), Qt::SkipEmptyParts).join(QStringLiteral(", "))));
    }

    // Opens the engine's database with the four groups, the test user in the listed groups
    // ("A,B": letters) and the directives, loads groups and users and makes the test user the
    // current one.
    bool prepare(const QString &engine, const QString &memberships, const QStringList &directives)
    {
        if (!m_db.use(engine, QStringLiteral("qv_tst_model_rights")))
            return false;
        // Identifiers from the previously opened database mean nothing in this one.
        m_groups.clear();
        // Groups come before the user, whose membership list holds their identifiers. In the
        // rights string the eight record rights start at index 10: A's "1100000000111" has select,
        // create and update at 10 to 12, while D's string ends earlier and grants none. QHash has
        // no fixed order, so the identifiers needn't follow the letters.
        for (auto it = groupRights.cbegin(); it != groupRights.cend(); ++it) {
            const int id = CatalogFixture::insert(
                QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) "
                               "VALUES ('%1', %2, '%3')")
                    .arg(it.key())
                    .arg(it.key() == QLatin1String("C") ? 0 : 1)
                    .arg(it.value()));
            m_groups.insert(it.key(), id);
        }
        QStringList ids;
        // Repeated letters are kept: "B,A,B" stores B's identifier twice, which the cases with
        // doubled groups rely on. An empty text leaves the user without a group.
        for (const QString &letter : memberships.split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids << QString::number(m_groups.value(letter));
        m_user = CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUsers (loginName, realName, isActive, "
                                                       "userGroupMemberships) VALUES ('rights', 'Rita Rights', 1, "
                                                       "'%1')")
                                            .arg(ids.join(QLatin1Char(','))));
        // Stops before directives are written for user 0, the value that group directives carry in
        // that column.
        if (m_user == 0)
            return false;
        for (const QString &directive : directives) {
            if (!addDirective(directive))
                return false;
        }
        // Groups are loaded ahead of the users that refer to them. The current user is cleared
        // during the user reload and then looked up again, so the tests work with the newly loaded
        // object. Resolving the rights is left to the tests, which can start recording reports
        // first.
        currentDatabase().ReloadAllUserGroups();
        setCurrentUser(nullptr);
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(m_user, false));
        return currentUser().ID == m_user;
    }

    // The actual value an expectation names (see rightsResolveAsExpected).
    QString actual(const QString &what) const
    {
        // The prefixed forms are tested before the dot, because "col:C.KC_Name:own" contains one
        // too and would otherwise be taken for a plain field level.
        const QStringList p = what.split(QLatin1Char(':'));
        if (what == QLatin1String("user"))
            return userRights(currentUser());
        if (p.at(0) == QLatin1String("row")) {
            // The check takes the owner of the record, so one action can have two answers: under
            // an owner-only directive "row:C:0:own" gives 1 and "row:C:0:other" gives 0.
            const int owner = p.at(3) == QLatin1String("own") ? m_user : m_user + 1;
            return QString::number(
                currentDatabase().checkRowAccessRight(GetTableByID(catalogOf(p.at(1)), false), p.at(2).toInt(), owner));
        }
        if (p.at(0) == QLatin1String("col")) {
            const int owner = p.at(2) == QLatin1String("own") ? m_user : m_user + 1;
            return QString::number(currentDatabase().checkColumnAccessRight(GetColumnByID(fieldOf(p.at(1)), false), owner));
        }
        if (p.at(0) == QLatin1String("ie"))
            return QString::number(
                currentDatabase().GetImportExportRight(GetTableByID(catalogOf(p.at(1)), false), p.at(2).toInt()));
        if (what.contains(QLatin1Char('.'))) {
            const dbColumn *field = GetColumnByID(fieldOf(what), false);
            // The level for records of anyone comes first, the one for own records second. A field
            // directive "00" leads to level 0, "10" to 1 (read) and "11" to 2 (read and change),
            // so "21" means that own records are the more restricted ones.
            return QStringLiteral("%1%2").arg(field->authAnyUser).arg(field->authOwner);
        }
        return catalogRights(GetTableByID(catalogOf(what), false));
    }


// A macro because QVERIFY returns from the function it stands in: expanded in the test, a failed
// preparation ends the test itself. The do/while wrapper makes it a single statement.
#define PREPARE(engine, memberships, directives)                                                   \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(prepare(engine, memberships, directives));                                         \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        setAppRunning(true);
    }

    void cleanupTestCase()
    {
        ResetCurrentUser();
        currentConnection().DisconnectDB();
    }

    void rightsResolveAsExpected_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("memberships");
        QTest::addColumn<QStringList>("directives");
        // "C=<any>/<owner>" record flags; "C.KC_Name=<any><owner>" field levels; "user=<auth>/<flags>"
        // global rights; "row:C:<action>:<own|other>", "col:C.KC_Name:<own|other>",
        // "ie:C:<action>" the answers of the checks.
        QTest::addColumn<QStringList>("expected");
        // Both engines run the same cases, so the resolution has to give the same answers
        // whichever database stores the directives.
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            // B's directive grants select alone, yet create and update remain, because A still
            // contributes them: rights of several groups add up.
            QTest::addRow("%s two groups combine", engine)
                << e << "A,B" << QStringList{"B cat C any 10000000"}
                << QStringList{"C=11100000/1100000", "O=11100000/1100000", "C.KC_Name=22", "C.KC_Score=11",
                               "user=2/11000", "row:C:1:other=1"};
            // The user's own directive replaces what the groups gave instead of adding to it, and
            // its zeros also take the field levels of C down to 0. Orders, which it doesn't name,
            // keep the group's rights.
            QTest::addRow("%s user deny over the groups", engine)
                << e << "A" << QStringList{"me cat C any 00000000"}
                << QStringList{"C=00000000/0000000", "C.KC_Name=00", "C.KC_Score=00", "C.sysOwnerID=00",
                               "O=11100000/1100000", "O.KC_Number=22", "row:C:0:own=0"};
            // Select without update gives field level 1. Without a group the user has no global
            // right, and C, named by no directive, has no record right; its KC_Score still stays
            // at 11.
            QTest::addRow("%s user grant without a group", engine)
                << e << "" << QStringList{"me cat O any 10000000"}
                << QStringList{"O=10000000/1000000", "O.KC_Number=11", "C=00000000/0000000", "C.KC_Name=00",
                               "C.KC_Score=11", "user=0/00000"};
            // The catalog flags stand as granted, but the field levels fall to 0, since a field
            // can't be changed where the record can't be read.
            QTest::addRow("%s update without select", engine)
                << e << "D" << QStringList{"D cat C any 01100000"}
                << QStringList{"C=01100000/0100000", "C.KC_Name=00", "C.KC_Score=00", "C.sysStatus=00",
                               "user=0/00100"};
            // Select and update on own records set the owner part and the second field digit,
            // while the any-user part stays 0. Actions 0, 1 and 2 of the row check answer to
            // select, update and delete, hence 1, 1 and 0 for an own record.
            QTest::addRow("%s owner-only catalog directive", engine)
                << e << "D" << QStringList{"D cat C own 10100000"}
                << QStringList{"C=00000000/1100000", "C.KC_Name=02", "row:C:0:own=1", "row:C:0:other=0",
                               "row:C:1:own=1", "row:C:2:own=0", "col:C.KC_Name:own=2", "col:C.KC_Name:other=0"};
            // Update without select leaves level 1, neither the full 2 nor the 0 that "00" gives.
            QTest::addRow("%s field update without select", engine)
                << e << "A" << QStringList{"A fld C.KC_Name any 01"} << QStringList{"C.KC_Name=11", "C.KC_Notes=22"};
            // The directive for own records comes first in the list and still holds after the
            // wider one, so the two scopes are kept apart.
            QTest::addRow("%s two user field directives", engine)
                << e << "A" << QStringList{"me fld C.KC_Notes own 10", "me fld C.KC_Notes any 11"}
                << QStringList{"C.KC_Notes=21", "col:C.KC_Notes:own=1", "col:C.KC_Notes:other=2"};
            // Both catalogs get the full set of permissions, but action 5 is refused for O even on
            // own records. Action 9 is not a known one and is refused as well.
            QTest::addRow("%s protect needs the catalog's option", engine)
                << e << "" << QStringList{"me cat O any 11111111", "me cat C any 11111111"}
                << QStringList{"row:O:5:own=0", "row:O:5:other=0", "row:C:5:own=1", "row:C:5:other=1",
                               "row:O:2:other=1", "row:O:9:own=0"};
            // Answer 1 means own records and 3 every record. In C, select and export meet in the
            // owner scope, which gives 1. In O, export is granted without select for anyone and
            // select without export for own records, so no scope has both. Action 3 is neither
            // import (6) nor export (7) and gives 0.
            QTest::addRow("%s import and export scopes", engine)
                << e << ""
                << QStringList{"me cat C any 10000000", "me cat C own 10000001", "me cat O any 00000001",
                               "me cat O own 10000000"}
                << QStringList{"ie:C:7=1", "ie:O:7=0", "ie:C:6=0", "ie:C:3=0"};
            QTest::addRow("%s import and export of every record", engine)
                << e << "" << QStringList{"me cat C any 11100011"} << QStringList{"ie:C:7=3", "ie:C:6=3"};
            // Group C is stored as inactive and D's directive is switched off, so all that remains
            // is D's global right to remove protection.
            QTest::addRow("%s inactive directive and group", engine)
                << e << "C,D" << QStringList{"D cat C any 11111111 off", "C cat O any 11111111"}
                << QStringList{"C=00000000/0000000", "O=00000000/0000000", "user=0/00100"};
            QTest::addRow("%s group listed twice", engine)
                << e << "B,A,B" << QStringList{}
                << QStringList{"C=11100000/1100000", "C.KC_Name=22", "user=2/11000"};
            QTest::addRow("%s one group twice", engine)
                << e << "A,A" << QStringList{} << QStringList{"C=11100000/1100000", "user=1/10000"};
            // The user's catalog directive sets the field levels of C afresh, which lifts KC_Name
            // from the group's 0 to 1. The user's field directive is applied after that and raises
            // KC_Notes to 2.
            QTest::addRow("%s user catalog directive resets field levels", engine)
                << e << "A"
                << QStringList{"A fld C.KC_Name any 00", "me cat C any 10000000", "me fld C.KC_Notes any 11"}
                << QStringList{"C=10000000/1000000", "C.KC_Name=11", "C.KC_Notes=22", "C.KC_Score=11"};
            QTest::addRow("%s group field directive", engine)
                << e << "A" << QStringList{"A fld C.KC_Name any 00"} << QStringList{"C.KC_Name=00", "C.KC_Notes=22"};
            // KC_Customer in orders and KC_Orders in customers are the two ends of one
            // relationship. A user's directive for one end sets the other as well.
            QTest::addRow("%s counter field in the user pass", engine)
                << e << "A" << QStringList{"A fld O.KC_Customer any 00", "me fld O.KC_Customer any 10"}
                << QStringList{"O.KC_Customer=11", "C.KC_Orders=11"};
            // A group's directive stays with the field it names, so the other end keeps level 2.
            QTest::addRow("%s counter field not in a group pass", engine)
                << e << "A" << QStringList{"A fld O.KC_Customer any 00"}
                << QStringList{"O.KC_Customer=00", "C.KC_Orders=22"};
            // The row carries group A's identifier too, see addDirective, but its authority marks
            // it as a user's directive, so it must not count for A's members.
            QTest::addRow("%s another user's directive", engine)
                << e << "A" << QStringList{"other cat C any 00000000"} << QStringList{"C=11100000/1100000"};
            // The files catalog follows the group's record rights like a user catalog, while the
            // catalog table grants none.
            QTest::addRow("%s system catalogs", engine)
                << e << "A" << QStringList{} << QStringList{"F=11100000/1100000", "T=00000000/0000000"};
            QTest::addRow("%s largest user control", engine)
                << e << "A,B" << QStringList{} << QStringList{"user=2/11000"};
        }
    }

    void rightsResolveAsExpected()
    {
        QFETCH(QString, engine);
        QFETCH(QString, memberships);
        QFETCH(QStringList, directives);
        QFETCH(QStringList, expected);
        PREPARE(engine, memberships, directives);
        TraceReports reports;
        currentDatabase().ReloadAccessRights();
        QCOMPARE(reports.count(), 0);
        for (const QString &expectation : std::as_const(expected)) {
            const QString what = expectation.section(QLatin1Char('='), 0, 0);
            // Both sides carry the name of the expectation, so a failure message shows which one
            // was missed.
            QCOMPARE(what + QLatin1Char('=') + actual(what), expectation);
        }
    }

    void failedDirectiveQueryDeniesRecords_data()
    {
        TestPg::addEngineRows();
    }

    // Without its directives nothing is known of the denies among them: no catalog keeps a
    // record right, the groups' global rights stay, and the failure is reported.
    void failedDirectiveQueryDeniesRecords()
    {
        QFETCH(QString, engine);
        PREPARE(engine, QStringLiteral("A"), QStringList{"me cat C any 00000000"});
        currentDatabase().ReloadAccessRights();
        // Shows that the right exists before the failure, so that the zeros below can be put down
        // to the failed query.
        QCOMPARE(actual(QStringLiteral("F")), QStringLiteral("11100000/1100000"));
        QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRights RENAME TO KS_sysAccessRightsOff")));
        TraceReports reports;
        currentDatabase().ReloadAccessRights();
        // Renamed back ahead of the comparisons, because a failing QCOMPARE leaves the function
        // and would skip this step.
        QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRightsOff RENAME TO KS_sysAccessRights")));
        QCOMPARE(reports.countOf(-procReloadAccessRights), 1);
        for (const char *catalog : {"C", "O", "F"})
            QCOMPARE(actual(QLatin1String(catalog)), QStringLiteral("00000000/0000000"));
        QCOMPARE(actual(QStringLiteral("C.KC_Name")), QStringLiteral("00"));
        // The stored deny would have taken this field to 00; 11 shows that the directive wasn't
        // applied.
        QCOMPARE(actual(QStringLiteral("C.KC_Score")), QStringLiteral("11"));
        QCOMPARE(actual(QStringLiteral("user")), QStringLiteral("1/10000"));
    }

    void unusableDirectiveIsSkipped_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("pass");
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s user pass", engine) << QString::fromLatin1(engine) << "me";
            QTest::addRow("%s group pass", engine) << QString::fromLatin1(engine) << "A";
        }
    }

    // A directive for a deleted catalog is left out and reported; the deny after it applies.
    void unusableDirectiveIsSkipped()
    {
        QFETCH(QString, engine);
        QFETCH(QString, pass);
        // The list stands in parentheses because the preprocessor doesn't treat braces as grouping
        // and would split the macro argument at its commas.
        PREPARE(engine, QStringLiteral("A"),
                (QStringList{pass + QStringLiteral(" cat G any 11111111"), pass + QStringLiteral(" cat O any 00000000"),
                             pass + QStringLiteral(" fld O.KC_Number any 11")}));
        // Pins the deleted catalog's identifier between the two live ones. The unusable directive
        // then precedes those for orders both in insertion order and by catalog identifier, so the
        // test really sees the load go on after it.
        QVERIFY(m_db.deletedCatalog() > m_db.catalog(QStringLiteral("KT_Customers")));
        QVERIFY(m_db.deletedCatalog() < m_db.catalog(QStringLiteral("KT_Orders")));
        TraceReports reports;
        currentDatabase().ReloadAccessRights();
        QCOMPARE(reports.countOf(-procReloadAccessRights), 1);
        QCOMPARE(reports.count(), 1);
        QCOMPARE(actual(QStringLiteral("O")), QStringLiteral("00000000/0000000"));
        // The field directive is applied after the catalog deny, so the field reaches level 2 in a
        // catalog without record rights.
        QCOMPARE(actual(QStringLiteral("O.KC_Number")), QStringLiteral("22"));
        QCOMPARE(actual(QStringLiteral("C")), QStringLiteral("11100000/1100000"));
    }

    void systemCatalogLosesRightsWithTheGroups_data()
    {
        TestPg::addEngineRows();
    }

    void systemCatalogLosesRightsWithTheGroups()
    {
        QFETCH(QString, engine);
        PREPARE(engine, QStringLiteral("A"), QStringList{});
        currentDatabase().ReloadAccessRights();
        QCOMPARE(actual(QStringLiteral("F")), QStringLiteral("11100000/1100000"));
        // Changes just the loaded user. The next resolution has to start from nothing, as rights
        // left from the first one would show up here.
        currentUser().userGroupMemberships.clear();
        currentDatabase().ReloadAccessRights();
        QCOMPARE(actual(QStringLiteral("F")), QStringLiteral("00000000/0000000"));
        QCOMPARE(actual(QStringLiteral("user")), QStringLiteral("0/00000"));
    }

    void eachResolutionTellsTheCommandBar_data()
    {
        TestPg::addEngineRows();
    }

    // The hook runs once per resolution, also after a failed one, and the mouse pointer is back
    // where it was in both cases.
    void eachResolutionTellsTheCommandBar()
    {
        QFETCH(QString, engine);
        PREPARE(engine, QStringLiteral("A"), QStringList{});
        int calls = 0;
        // The lambda refers to the local calls, so the hook has to be removed before this function
        // ends.
        setAccessRightsChangedHook([&calls] { ++calls; });
        const bool wasSwitchedOn = mousePointerSwitch();
        // The pointer depth is compared with switching turned on, and the former setting is
        // restored at the end.
        setMousePointerSwitch(true);
        const int depth = mousePointerDepth();
        currentDatabase().ReloadAccessRights();
        QCOMPARE(calls, 1);
        QCOMPARE(mousePointerDepth(), depth);
        QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRights RENAME TO KS_sysAccessRightsOff")));
        {
            // Takes in the report that the failed query causes, in a block of its own.
            TraceReports reports;
            currentDatabase().ReloadAccessRights();
        }
        QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRightsOff RENAME TO KS_sysAccessRights")));
        QCOMPARE(calls, 2);
        QCOMPARE(mousePointerDepth(), depth);
        setMousePointerSwitch(wasSwitchedOn);
        setAccessRightsChangedHook(nullptr);
        // Runs without a hook: the resolution has to cope with an empty one, and the count stays
        // at 2.
        currentDatabase().ReloadAccessRights();
        QCOMPARE(calls, 2);
    }
};

QV_TEST_MAIN(tst_model_rights)
#include "tst_model_rights.moc"
