#include "AccessFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "access/DirectiveEditor.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <array>

// Every kind of directive written through the editor's writer, resolved for a user, compared
// with an oracle of the precedence the directive list states:
//   a user's directive precedes every group directive; within one authority a field directive
//   precedes a catalog directive, and an owner directive precedes the directive for any record;
//   a right no directive speaks of keeps the group's default; the groups' results combine, a
//   right granted by any group being granted; inactive directives count for nothing.
namespace {

// The record actions as the checks number them, and the permission each reads.
constexpr int actionCount = 8;
// select, update, create, delete, activate, protect, import, export -> the directive's order
// select, create, update, delete, activate, protect, import, export.
constexpr int permissionOfAction[actionCount] = {0, 2, 1, 3, 4, 5, 6, 7};
constexpr int createAction = 2;
constexpr int protectAction = 5;

struct Directive {
    bool field = false;
    bool owner = false;
    bool active = true;
    std::array<int, 8> perms{};   // catalog level, directive order
    int access = 0;               // field level 0 deny, 1 read, 2 write
};

// What a user may do on one catalog and one of its fields.
struct Rights {
    std::array<bool, actionCount> any{};
    std::array<bool, actionCount> own{};
    int fieldAny = 0;
    int fieldOwn = 0;
};

// A field is written where records are written: with update, or with create for new records
// (which are nobody else's); an owner directive's create carries no meaning.
int catalogFieldLevel(const std::array<int, 8> &perms, bool ownerDirective)
{
    if (!perms[0])
        return 0;
    return (perms[2] || (!ownerDirective && perms[1])) ? 2 : 1;
}

// The rights a group's defaults give (its record flags read, create, update).
Rights groupDefaults(bool read, bool create, bool update)
{
    Rights r;
    const bool flags[actionCount] = {read, update, create, false, false, false, false, false};
    for (int a = 0; a < actionCount; ++a)
        r.any[size_t(a)] = r.own[size_t(a)] = flags[a];
    r.fieldAny = r.fieldOwn = read ? ((create || update) ? 2 : 1) : 0;
    return r;
}

// The directives of one authority decide the rights they speak of: for each right the directive
// of the highest precedence among those that speak of it.
Rights decide(Rights r, const QList<Directive> &directives)
{
    const auto first = [&](auto &&speaks) -> const Directive * {
        // Precedence within one authority: field owner, field any, catalog owner, catalog any.
        for (const auto &[field, owner] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true},
                                           std::pair{false, false}}) {
            for (const Directive &d : directives) {
                if (d.active && d.field == field && d.owner == owner && speaks(d))
                    return &d;
            }
        }
        return nullptr;
    };
    for (int a = 0; a < actionCount; ++a) {
        const int p = permissionOfAction[a];
        if (const Directive *d = first([](const Directive &d) { return !d.field && !d.owner; }))
            r.any[size_t(a)] = d->perms[size_t(p)] != 0;
        if (a == createAction)
            continue;   // create has no right on own records of its own
        if (const Directive *d = first([](const Directive &d) { return !d.field; }))
            r.own[size_t(a)] = d->perms[size_t(p)] != 0;
    }
    if (const Directive *d = first([](const Directive &d) { return !d.owner; }))
        r.fieldAny = d->field ? d->access : catalogFieldLevel(d->perms, false);
    if (const Directive *d = first([](const Directive &) { return true; }))
        r.fieldOwn = d->field ? d->access : catalogFieldLevel(d->perms, d->owner);
    return r;
}

Rights combine(const Rights &a, const Rights &b)
{
    Rights r;
    for (size_t i = 0; i < actionCount; ++i) {
        r.any[i] = a.any[i] || b.any[i];
        r.own[i] = a.own[i] || b.own[i];
    }
    r.fieldAny = std::max(a.fieldAny, b.fieldAny);
    r.fieldOwn = std::max(a.fieldOwn, b.fieldOwn);
    return r;
}

QString directiveLine(const QString &who, const Directive &d, const QString &catalog, const QString &field)
{
    QString perms;
    for (int p : d.perms)
        perms += QString::number(p);
    return who + (d.field ? QStringLiteral(" fld ") + catalog + QLatin1Char('.') + field : QStringLiteral(" cat ") + catalog)
           + (d.owner ? QStringLiteral(" own ") : QStringLiteral(" any "))
           + (d.field ? QString::number(d.access) : perms) + (d.active ? QString() : QStringLiteral(" off"));
}

Directive opposite(Directive d)
{
    for (int &p : d.perms)
        p = p ? 0 : 1;
    d.access = d.access == 0 ? 2 : 0;
    return d;
}

QString describe(const Directive &d)
{
    QString perms;
    for (int p : d.perms)
        perms += QString::number(p);
    return (d.field ? QStringLiteral("field ") + QStringList{"Deny", "Read", "Write"}.at(d.access)
                    : QStringLiteral("catalog ") + perms)
           + (d.owner ? QStringLiteral(" owner") : QStringLiteral(" any")) + (d.active ? QString() : QStringLiteral(" inactive"));
}

} // namespace

class tst_access_matrix : public QObject
{
    Q_OBJECT

    AccessFixture m_fx;

    // The resolved rights of the current user on the catalog and field, for his own records and
    // another user's (a catalog without an owner field: its records belong to nobody).
    Rights actual(const dbTable *catalog, const dbColumn *field, int me, int other) const
    {
        Rights r;
        for (int a = 0; a < actionCount; ++a) {
            r.any[size_t(a)] = currentDatabase().checkRowAccessRight(catalog, a, other);
            r.own[size_t(a)] = currentDatabase().checkRowAccessRight(catalog, a, me);
        }
        r.fieldAny = currentDatabase().checkColumnAccessRight(field, other);
        r.fieldOwn = currentDatabase().checkColumnAccessRight(field, me);
        return r;
    }

    // The differences, each named; a right granted that the oracle denies is marked "GRANTED".
    static QStringList differences(const Rights &expected, const Rights &got, bool withOwnRecords, bool protectable)
    {
        static const char *names[actionCount] = {"select", "update", "create", "delete", "activate", "protect",
                                                 "import", "export"};
        QStringList list;
        const auto check = [&list](const QString &what, int want, int have) {
            if (want != have)
                list << QStringLiteral("%1 %2 (expected %3)").arg(what, have > want ? "GRANTED" : "denied").arg(want);
        };
        for (int a = 0; a < actionCount; ++a) {
            const bool counts = a != protectAction || protectable;
            check(QStringLiteral("%1 other's").arg(QLatin1String(names[a])), counts && expected.any[size_t(a)],
                  got.any[size_t(a)]);
            if (withOwnRecords) {
                // Create asks the any-user right for every record.
                const bool want = a == createAction ? expected.any[size_t(a)] : expected.own[size_t(a)];
                check(QStringLiteral("%1 own").arg(QLatin1String(names[a])), counts && want, got.own[size_t(a)]);
            }
        }
        check(QStringLiteral("field other's"), expected.fieldAny, got.fieldAny);
        if (withOwnRecords)
            check(QStringLiteral("field own"), expected.fieldOwn, got.fieldOwn);
        return list;
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        ResetCurrentUser();
        currentConnection().DisconnectDB();
    }

    void everyDirectiveKind_data()
    {
        TestPg::addEngineRows();
    }

    void everyDirectiveKind()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(m_fx.use(engine));
        const int deniers = CatalogFixture::insert(QStringLiteral(
            "INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) VALUES ('Deniers', 1, '0')"));
        QVERIFY(deniers > 0);

        QList<Directive> kinds;
        for (bool active : {true, false}) {
            for (bool owner : {false, true}) {
                for (int p = 0; p < 8; ++p) {
                    for (bool grant : {true, false}) {
                        Directive d;
                        d.owner = owner;
                        d.active = active;
                        d.perms.fill(grant ? 0 : 1);
                        d.perms[size_t(p)] = grant ? 1 : 0;
                        kinds << d;
                    }
                }
                for (int access = 0; access <= 2; ++access) {
                    Directive d;
                    d.field = true;
                    d.owner = owner;
                    d.active = active;
                    d.access = access;
                    kinds << d;
                }
            }
        }
        QCOMPARE(kinds.size(), 76);

        const int me = m_fx.eddie();
        const int other = m_fx.nora();
        const Rights editorsDefaults = groupDefaults(true, true, true);
        const Rights noDefaults = groupDefaults(false, false, false);
        QStringList failures;
        int cells = 0;
        PromptResponder prompt;
        for (const QString &pass : {QStringLiteral("group"), QStringLiteral("user"), QStringLiteral("both"),
                                    QStringLiteral("two groups")}) {
            const QString memberships = pass == QLatin1String("two groups")
                                            ? QStringLiteral("%1,%2").arg(m_fx.editors()).arg(deniers)
                                            : QString::number(m_fx.editors());
            QVERIFY(CatalogFixture::exec(QStringLiteral("UPDATE KS_sysUsers SET userGroupMemberships='%1' WHERE ID=%2")
                                             .arg(memberships)
                                             .arg(me)));
            m_fx.logOn(me);
            for (const QString &letter : {QStringLiteral("C"), QStringLiteral("M")}) {
                const bool ownerField = letter == QLatin1String("C");
                const QString table = ownerField ? QStringLiteral("KT_Customers") : QStringLiteral("KT_Memos");
                const QString fieldName = ownerField ? QStringLiteral("KC_Name") : QStringLiteral("KC_Title");
                const dbTable *catalog = GetTableByID(m_fx.catalog(table), false);
                const dbColumn *field = GetColumnByID(m_fx.field(table + QLatin1Char('.') + fieldName), false);
                QVERIFY(catalog && field);
                for (const Directive &kind : std::as_const(kinds)) {
                    ++cells;
                    QVERIFY(CatalogFixture::exec(QStringLiteral("DELETE FROM KS_sysAccessRights")));
                    // The writer checks the level of whoever is logged on: let the user write.
                    currentUser().allowAuthControl = 2;
                    // What the writer stores: no owner flag without an owner field.
                    Directive stored = kind;
                    if (!ownerField)
                        stored.owner = false;
                    Rights expected;
                    bool written = true;
                    if (pass == QLatin1String("group")) {
                        written = m_fx.addDirective(directiveLine(QStringLiteral("Editors"), kind, letter, fieldName)) > 0;
                        expected = decide(editorsDefaults, {stored});
                    } else if (pass == QLatin1String("user")) {
                        written = m_fx.addDirective(directiveLine(QStringLiteral("@eddie"), kind, letter, fieldName)) > 0;
                        expected = decide(editorsDefaults, {stored});
                    } else if (pass == QLatin1String("both")) {
                        written = m_fx.addDirective(directiveLine(QStringLiteral("Editors"), kind, letter, fieldName)) > 0
                                  && m_fx.addDirective(directiveLine(QStringLiteral("@eddie"), opposite(kind), letter, fieldName)) > 0;
                        expected = decide(decide(editorsDefaults, {stored}), {opposite(stored)});
                    } else {
                        Directive denyAll = kind;
                        denyAll.active = true;
                        denyAll.perms.fill(0);
                        denyAll.access = 0;
                        Directive storedDeny = denyAll;
                        if (!ownerField)
                            storedDeny.owner = false;
                        written = m_fx.addDirective(directiveLine(QStringLiteral("Editors"), kind, letter, fieldName)) > 0;
                        // The second group's directive: the test writes it by the group's identifier.
                        DirectiveEditor editor;
                        m_fx.describe(directiveLine(QStringLiteral("Editors"), denyAll, letter, fieldName), editor);
                        editor.userGroupID = deniers;
                        int duplicate = 0;
                        written = written && editor.SaveDirective(&duplicate) == 1;
                        expected = combine(decide(editorsDefaults, {stored}), decide(noDefaults, {storedDeny}));
                    }
                    const QString cell = pass + QLatin1Char('/') + table + QLatin1Char('/') + describe(kind);
                    if (!written) {
                        failures << cell + QStringLiteral(": not written");
                        continue;
                    }
                    currentDatabase().ReloadAccessRights();
                    const QStringList diff = differences(expected, actual(catalog, field, me, other), ownerField,
                                                         catalog->optAllowProtection);
                    if (!diff.isEmpty())
                        failures << cell + QStringLiteral(": ") + diff.join(QStringLiteral(", "));
                }
            }
        }
        QCOMPARE(cells, 76 * 4 * 2);
        QCOMPARE(prompt.asked().size(), 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 12).join(QLatin1Char('\n'))));
    }

    void unusableDirectivesGrantNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("cell");
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *cell : {"deleted catalog by the user", "deleted catalog by a group",
                                     "deleted field by the user", "deleted field by a group", "failed query"})
                QTest::addRow("%s %s", engine, cell) << QString::fromLatin1(engine) << QString::fromLatin1(cell);
        }
    }

    // A directive of a catalog or field that is gone, or directives that cannot be read, give
    // no right at all to a user whom no group grants anything.
    void unusableDirectivesGrantNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, cell);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(m_fx.use(engine));
        const int nora = m_fx.nora();
        const bool byGroup = cell.endsWith(QLatin1String("group"));
        if (byGroup) {
            QVERIFY(CatalogFixture::exec(
                QStringLiteral("UPDATE KS_sysUserGroups SET authSettings='0' WHERE ID=%1").arg(m_fx.monitors())));
            QVERIFY(CatalogFixture::exec(QStringLiteral("UPDATE KS_sysUsers SET userGroupMemberships='%1' WHERE ID=%2")
                                             .arg(m_fx.monitors())
                                             .arg(nora)));
        }
        const QString who = byGroup ? QStringLiteral("8, %1, 0").arg(m_fx.monitors()) : QStringLiteral("7, 0, %1").arg(nora);
        const QString target = cell.contains(QLatin1String("catalog"))
                                   ? QStringLiteral("1, %1, 0").arg(m_fx.deletedCatalog())
                                   : QStringLiteral("2, %1, 99999").arg(m_fx.catalog(QStringLiteral("KT_Customers")));
        // Rows as a damaged database holds them (the writer refuses objects that do not exist).
        QVERIFY(CatalogFixture::exec(
            QStringLiteral("INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, "
                           "authApplyToRecOwner, authObjectType, authTableID, authColumnID, authIsActive, "
                           "authPermSelect, authPermCreate, authPermUpdate, authPermDelete, authPermActivate, "
                           "authPermProtect, authPermImport, authPermExport) VALUES (%1, 0, %2, 1, 1, 1, 1, 1, 1, 1, 1, 1)")
                .arg(who, target)));
        if (cell == QLatin1String("failed query")) {
            QVERIFY(CatalogFixture::exec(QStringLiteral("DELETE FROM KS_sysAccessRights")));
            m_fx.addDirective(QStringLiteral("@nora cat C any 11111111"));
            m_fx.logOn(m_fx.eddie());   // Editors grant read, create and update by default
            QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRights RENAME TO KS_sysAccessRightsOff")));
        }
        {
            TraceReports reports;
            m_fx.logOn(cell == QLatin1String("failed query") ? m_fx.eddie() : nora);
            QVERIFY(reports.count() >= 1);
        }
        if (cell == QLatin1String("failed query"))
            QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRightsOff RENAME TO KS_sysAccessRights")));
        const int me = currentUser().ID;
        QStringList granted;
        for (const dbTable *catalog : allTablesByID()) {
            if (catalog->tableType != 1)
                continue;
            for (int a = 0; a < actionCount; ++a) {
                for (int owner : {me, me + 1000}) {
                    if (currentDatabase().checkRowAccessRight(catalog, a, owner))
                        granted << QStringLiteral("%1 action %2").arg(catalog->dbName).arg(a);
                }
            }
            for (const dbColumn *field : catalog->dbColsByID) {
                if (field->columnType != 0)
                    continue;
                for (int owner : {me, me + 1000}) {
                    if (currentDatabase().checkColumnAccessRight(field, owner) > 0)
                        granted << field->colDBname;
                }
            }
        }
        QVERIFY2(granted.isEmpty(), qPrintable(granted.join(QLatin1Char(' '))));
    }
};

QV_TEST_MAIN(tst_access_matrix)
#include "tst_access_matrix.moc"
