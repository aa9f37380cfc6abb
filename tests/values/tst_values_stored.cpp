// Numbers kept in stored text (a view's filter value, a field's default): the form they are
// written in under each locale, and how a stored text, new or from an older version, is read
// under the real locales of the machine.

#include "TestMain.h"
#include "UserLocale.h"

#include "values/StoredNumberText.h"

#include <QTest>

class tst_values_stored : public QObject
{
    Q_OBJECT

private slots:
    void writtenAlikeInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const struct {
            const char *locale, *typed, *stored;
        } rows[] = {
            {"de_DE", "1,5", "1.5"},        {"de_DE", "3.5", "3.5"},          {"de_DE", "1.000", "1000"},
            {"de_DE", "1.234,5", "1234.5"}, {"de_DE", "1,125", "1.1250"},     {"de_DE", "-0,25", "-0.25"},
            {"de_DE", "007", "7"},          {"de_DE", "1e3", "1000"},         {"en_US", "1,234.5", "1234.5"},
            {"en_US", "1.125", "1.1250"},   {"en_US", "2.50", "2.5"},         {"fr_FR", "2,5", "2.5"},
            {"fr_FR", "1 234,5", "1234.5"}, {"fr_FR", "1.125", "1.1250"},     {"de_DE", "abc", "abc"},
            {"en_US", "1,5", "1,5"},        {"de_DE", " 12 ", "12"},
        };
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.locale, row.typed)
                << QString::fromLatin1(row.locale) << QString::fromUtf8(row.typed) << QString::fromLatin1(row.stored);
    }
    // A typed number is written with "." before its decimals and no grouping, and three
    // decimals get a "0" so that the text never looks like a thousand grouped; a text that is
    // no number there stays as typed for the reader to refuse.
    void writtenAlikeInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const UserLocale user(locale);
        QCOMPARE(StoredNumberText::Write(typed), stored);
        QVERIFY(StoredNumberText::ReadsAlike(StoredNumberText::Write(typed)) || stored == typed.trimmed());
    }

    void readUnderEachLocale_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("de");   // the number shown under de_DE, en_US and fr_FR
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("fr");
        QTest::addColumn<bool>("alike");
        // Written now: the same number for every user.
        QTest::newRow("decimal") << "1.5" << "1,5" << "1.5" << "1,5" << true;
        QTest::newRow("three decimals") << "1.1250" << "1,125" << "1.125" << "1,125" << true;
        QTest::newRow("negative") << "-0.25" << "-0,25" << "-0.25" << "-0,25" << true;
        QTest::newRow("whole") << "1000" << "1000" << "1000" << "1000" << true;
        // Stored as typed by an older version: a single mark that cannot group is the decimal mark.
        QTest::newRow("older German decimal") << "1,5" << "1,5" << "1.5" << "1,5" << true;
        QTest::newRow("older four decimals") << "2,1250" << "2,125" << "2.125" << "2,125" << true;
        QTest::newRow("older mark first") << ",5" << "0,5" << "0.5" << "0,5" << true;
        // Only the writer's locale could tell: read under the reader's, as before.
        QTest::newRow("older German thousand") << "1.000" << "1000" << "1" << "1" << false;
        QTest::newRow("older English thousand") << "1,500" << "1,5" << "1500" << "1,5" << false;
        QTest::newRow("older grouped decimal") << "1.234,5" << "1234,5" << "1.234,5" << "1.234,5" << false;
        QTest::newRow("no number") << "abc" << "abc" << "abc" << "abc" << true;
    }
    void readUnderEachLocale()
    {
        QFETCH(QString, stored);
        QFETCH(QString, de);
        QFETCH(QString, en);
        QFETCH(QString, fr);
        QFETCH(bool, alike);
        QCOMPARE(StoredNumberText::ReadsAlike(stored), alike);
        const std::pair<const char *, QString> readers[] = {{"de_DE", de}, {"en_US", en}, {"fr_FR", fr}};
        for (const auto &[locale, shown] : readers) {
            const UserLocale user(QString::fromLatin1(locale));
            QVERIFY2(StoredNumberText::Shown(stored) == shown,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(locale), StoredNumberText::Shown(stored))));
        }
    }

    void piecesOfNumberTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("en");   // the piece shown under en_US and de_DE
        QTest::addColumn<QString>("de");
        QTest::newRow("German decimal") << "de_DE" << "0,5" << "0.5" << "0.5" << "0,5";
        QTest::newRow("German three decimals") << "de_DE" << "1,125" << "1.125" << "1.125" << "1,125";
        QTest::newRow("German point") << "de_DE" << ".2" << ".2" << ".2" << ",2";
        QTest::newRow("English grouping") << "en_US" << "1,000" << "1000" << "1000" << "1000";
        QTest::newRow("French decimal") << "fr_FR" << "7,25" << "7.25" << "7.25" << "7,25";
        QTest::newRow("digits as typed") << "de_DE" << "007" << "007" << "007" << "007";
    }
    // What "begins with", "contains" ... look for in a number's text keeps its digits as typed;
    // only the decimal symbol is written as ".", and a "." in a piece stands for it.
    void piecesOfNumberTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, en);
        QFETCH(QString, de);
        {
            const UserLocale writer(locale);
            QCOMPARE(StoredNumberText::WritePiece(typed), stored);
        }
        {
            const UserLocale reader(QStringLiteral("en_US"));
            QCOMPARE(StoredNumberText::ShownPiece(stored), en);
        }
        const UserLocale reader(QStringLiteral("de_DE"));
        QCOMPARE(StoredNumberText::ShownPiece(stored), de);
        // Typed again as shown, the piece is stored as it was.
        QCOMPARE(StoredNumberText::WritePiece(de), stored);
    }
};

QV_TEST_MAIN(tst_values_stored)
#include "tst_values_stored.moc"
