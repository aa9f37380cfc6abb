#include "../records/ContactsFixture.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/AppRunning.h"
#include "data/query/QueryResultCache.h"
#include "exchange/SourceValueRules.h"
#include "schema/dbColumn.h"

#include <QTemporaryDir>

// Import conversions and runs against real catalogs, on the local engine and the server.
class tst_exchange_run : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    void init() { QueryResultCache::clear(); }

    void convertsOptionItemsAndUsers_data() { TestPg::addEngineRows(); }

    // Option items by their text, trimmed and in any case; users by exact login or real name.
    void convertsOptionItemsAndUsers()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        const dbColumn *category = f.field(QStringLiteral("KT_Contacts.KC_Category"));
        QVERIFY(category);

        int customer = -1, again = -1, supplier = -1, none = -1;
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral("Customer"), customer), 1);
        QVERIFY(customer > 0);
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral(" customer "), again), 1);
        QCOMPARE(again, customer);
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral("Supplier"), supplier), 1);
        QVERIFY(supplier > 0 && supplier != customer);
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QStringLiteral("Nobody"), none), 0);
        QCOMPARE(SourceValueRules::ConvertOptionItem(category, QString(), none), 1);
        QCOMPARE(none, 0);

        int user = -1;
        QCOMPARE(SourceValueRules::ConvertSystemUser(QStringLiteral("bob"), user), 1);
        QCOMPARE(user, f.bob.ID);
        QCOMPARE(SourceValueRules::ConvertSystemUser(QStringLiteral("Ann Archer"), user), 1);
        QCOMPARE(user, f.ann.ID);
        QCOMPARE(SourceValueRules::ConvertSystemUser(QStringLiteral("BOB"), user), 0);
        QCOMPARE(SourceValueRules::ConvertSystemUser(QString(), user), 1);
        QCOMPARE(user, 0);
    }
};

QV_TEST_MAIN(tst_exchange_run)
#include "tst_exchange_run.moc"
