/*
 * Checks two keyed containers: lookup, insertion and removal with keys that differ only in letter
 * case, and the alphabetical sort under different user locales. Two of the tests are table-driven:
 * Qt Test runs the function with the _data suffix first, then calls the test of the same name once
 * per row. The sort test also sets process-wide locale values, so its setup has to come before the
 * sort.
 */
#include "TestMain.h"

#include "UserLocale.h"

#include "common/KeyedCollection.h"
#include "common/superCollection.h"

#include <QTest>

// Because Q_OBJECT stands in a .cpp file, the generated .moc has to be included at the end, after
// this definition.
class tst_common_collections : public QObject
{
    Q_OBJECT

private slots:
    void keysCompareWithoutLetterCase_data();
    void keysCompareWithoutLetterCase();
    void removingAKeyKeepsTheOthersFound();
    void alphabeticalSortFollowsTheLanguage_data();
    void alphabeticalSortFollowsTheLanguage();
};

// Column names and types must match the QFETCH calls in the test, and the values in a row follow
// the column order.
void tst_common_collections::keysCompareWithoutLetterCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("identifier") << QStringLiteral("1234") << QStringLiteral("1234") << true;
    QTest::newRow("capitals") << QStringLiteral("Contacts") << QStringLiteral("cONTACTS") << true;
    // In ASCII these signs border the letter ranges: @ and [ enclose A to Z, ` and { enclose a to
    // z. Folding with a range wrong by one would alter them.
    QTest::newRow("signs next to the capitals") << QStringLiteral("a[b]@_`{") << QStringLiteral("A[B]@_`{") << true;
    QTest::newRow("accented capital") << QStringLiteral("Ärzte") << QStringLiteral("ärzte") << true;
    QTest::newRow("greek") << QStringLiteral("ΣΟΦΙΑ") << QStringLiteral("σοφια") << true;
    QTest::newRow("other letter") << QStringLiteral("Contacts") << QStringLiteral("Contact") << false;
    // [ is 0x5B and { is 0x7B, the same distance of 0x20 as between A and a, so folding by that
    // bit alone would wrongly match them.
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
    // -1 is the fallback for a missing key and cannot be confused with the stored 7.
    QCOMPARE(collection.value(asked, -1), found ? 7 : -1);
    // A key already present in another case is refused and changes nothing.
    QCOMPARE(collection.Add(8, asked), !found);
    // The first entry keeps its place and its original spelling, whether the second Add was
    // refused or appended another key.
    QCOMPARE(collection.keyAt(0), stored);
}

void tst_common_collections::removingAKeyKeepsTheOthersFound()
{
    KeyedCollection<int> collection;
    collection.Add(1, QStringLiteral("Alpha"));
    collection.Add(2, QStringLiteral("Ölfeld"));
    collection.Add(3, QStringLiteral("gamma"));
    // Removing the first entry is the telling case, since the two behind it move up and must still
    // be found under their own values.
    QVERIFY(collection.RemoveByKey(QStringLiteral("ALPHA")));
    QVERIFY(!collection.RemoveByKey(QStringLiteral("alpha")));
    QCOMPARE(collection.value(QStringLiteral("ölfeld")), 2);
    QCOMPARE(collection.value(QStringLiteral("GAMMA")), 3);
    QCOMPARE(collection.Count(), 2);
}

void tst_common_collections::alphabeticalSortFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("charset");   // -1: the locale's own
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("sorted");
    const QStringList animals = {QStringLiteral("Oiseau"), QStringLiteral("équidé"), QStringLiteral("zèbre"),
                                 QStringLiteral("Équidé"), QStringLiteral("Âne"), QStringLiteral("abeille")};
    // Accented letters beside their base letters; texts equal but for case keep their order.
    const QStringList french = {QStringLiteral("abeille"), QStringLiteral("Âne"), QStringLiteral("équidé"),
                                QStringLiteral("Équidé"), QStringLiteral("Oiseau"), QStringLiteral("zèbre")};
    QTest::newRow("fr") << QStringLiteral("fr_FR") << -1 << animals << french;
    QTest::newRow("de") << QStringLiteral("de_DE") << -1 << animals << french;
    const QStringList names = {QStringLiteral("inek"), QStringLiteral("Irmak"), QStringLiteral("Çelik"),
                               QStringLiteral("ılık"), QStringLiteral("Cem"), QStringLiteral("İnci")};
    // Turkish: ç a letter after c, ı (capital I) before i (capital İ).
    QTest::newRow("tr") << QStringLiteral("tr_TR") << -1 << names
                        << QStringList{QStringLiteral("Cem"), QStringLiteral("Çelik"), QStringLiteral("ılık"),
                                       QStringLiteral("Irmak"), QStringLiteral("İnci"), QStringLiteral("inek")};
    // The common order: ç beside c, the dotless ı a letter after i.
    const QStringList common = {QStringLiteral("Çelik"), QStringLiteral("Cem"), QStringLiteral("İnci"),
                                QStringLiteral("inek"), QStringLiteral("Irmak"), QStringLiteral("ılık")};
    // Same input as the row above, but Çelik now precedes Cem: with ç equal to c, the third letter
    // l sorts before m.
    QTest::newRow("fr, Turkish names") << QStringLiteral("fr_FR") << -1 << names << common;
    QTest::newRow("tr without the Turkish character set") << QStringLiteral("tr_TR") << 0 << names << common;
}

// The alphabetical sort of a collection orders its entries as the user's language does, case
// ignored, and moves items and keys together.
void tst_common_collections::alphabeticalSortFollowsTheLanguage()
{
    QFETCH(QString, locale);
    QFETCH(int, charset);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, sorted);
    const UserLocale user(locale);
    // Zero is a real override here; only a negative value leaves the locale's own character set in
    // place.
    if (charset >= 0)
        localeValues().interfaceCharset = charset;
    // Item and key both carry the index into texts, so the original text can be recovered after
    // sorting and a key parted from its item shows up.
    superCollection collection;
    for (int i = 0; i < texts.size(); ++i)
        collection.Add(i, QString::number(i), -1, texts.at(i));
    collection.SortAlphaFast();
    QStringList order;
    // Positions in this collection count from 1, unlike keyAt(0) above. For the "tr" row the
    // originals come out as 4, 2, 3, 1, 5, 0.
    for (int i = 1; i <= collection.Count(); ++i) {
        const int original = collection.Item(i).toInt();
        QCOMPARE(collection.Key(i).toInt(), original);
        order << texts.at(original);
    }
    QCOMPARE(order, sorted);
}

QV_TEST_MAIN(tst_common_collections)
#include "tst_common_collections.moc"
