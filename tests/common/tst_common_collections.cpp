#include "TestMain.h"

#include "common/KeyedCollection.h"

#include <QTest>

class tst_common_collections : public QObject
{
    Q_OBJECT

private slots:
    void keysCompareWithoutLetterCase_data();
    void keysCompareWithoutLetterCase();
    void removingAKeyKeepsTheOthersFound();
};

void tst_common_collections::keysCompareWithoutLetterCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("identifier") << QStringLiteral("1234") << QStringLiteral("1234") << true;
    QTest::newRow("capitals") << QStringLiteral("Contacts") << QStringLiteral("cONTACTS") << true;
    QTest::newRow("signs next to the capitals") << QStringLiteral("a[b]@_`{") << QStringLiteral("A[B]@_`{") << true;
    QTest::newRow("accented capital") << QStringLiteral("Ärzte") << QStringLiteral("ärzte") << true;
    QTest::newRow("greek") << QStringLiteral("ΣΟΦΙΑ") << QStringLiteral("σοφια") << true;
    QTest::newRow("other letter") << QStringLiteral("Contacts") << QStringLiteral("Contact") << false;
    QTest::newRow("sign is not a letter") << QStringLiteral("a[b") << QStringLiteral("a{b") << false;
}

void tst_common_collections::keysCompareWithoutLetterCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    KeyedCollection<int> collection;
    QVERIFY(collection.Add(7, stored));
    QCOMPARE(collection.contains(asked), found);
    QCOMPARE(collection.value(asked, -1), found ? 7 : -1);
    // A key already present in another case is refused and changes nothing.
    QCOMPARE(collection.Add(8, asked), !found);
    QCOMPARE(collection.keyAt(0), stored);
}

void tst_common_collections::removingAKeyKeepsTheOthersFound()
{
    KeyedCollection<int> collection;
    collection.Add(1, QStringLiteral("Alpha"));
    collection.Add(2, QStringLiteral("Ölfeld"));
    collection.Add(3, QStringLiteral("gamma"));
    QVERIFY(collection.RemoveByKey(QStringLiteral("ALPHA")));
    QVERIFY(!collection.RemoveByKey(QStringLiteral("alpha")));
    QCOMPARE(collection.value(QStringLiteral("ölfeld")), 2);
    QCOMPARE(collection.value(QStringLiteral("GAMMA")), 3);
    QCOMPARE(collection.Count(), 2);
}

QV_TEST_MAIN(tst_common_collections)
#include "tst_common_collections.moc"
