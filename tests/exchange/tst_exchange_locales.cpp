#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "UserLocale.h"

#include "common/AppRunning.h"
#include "common/PromptInterface.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportSource.h"
#include "exchange/ImportTargetRules.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QTemporaryDir>

#include <freexl.h>
#include "ZipParts.h"

#include <zip.h>

using Rows = QList<QStringList>;

namespace {

const QString T = QStringLiteral("KT_People");
const QStringList peopleColumns = {QStringLiteral("KC_Name"),    QStringLiteral("KC_Code"),   QStringLiteral("KC_Birthday"),
                                   QStringLiteral("KC_Alarm"),   QStringLiteral("KC_Meeting"), QStringLiteral("KC_Amount"),
                                   QStringLiteral("KC_Count"),   QStringLiteral("KC_Notes"),  QStringLiteral("KC_Shown")};

QString fixturePath(const QString &name)
{
    QString fixtures = qEnvironmentVariable("QV_SOURCE_DIR");
    fixtures = fixtures.isEmpty() ? QFINDTESTDATA("../fixtures") : fixtures + QStringLiteral("/tests/fixtures");
    return fixtures + QStringLiteral("/exchange/") + name;
}

// A catalog "People" with a field for each column of people.csv (made with the workbooks by
// make_people_workbooks.py), on a new local database; Ann is the current user.
class PeopleCatalog
{
public:
    PeopleCatalog() { ann.ID = 7, ann.loginName = QStringLiteral("ann"), ann.realName = QStringLiteral("Ann Archer"); }
    ~PeopleCatalog()
    {
        if (allUsersByID().value(QString::number(ann.ID)) == &ann)
            allUsersByID().RemoveByKey(QString::number(ann.ID));
        if (&currentUser() == &ann)
            ResetCurrentUser();
    }

    bool build(const QString &dataRoot)
    {
        if (!EmptyDatabase::open(QStringLiteral("sqlite"), dataRoot, QStringLiteral("people")))
            return false;
        const QList<std::pair<const char *, int>> fields = {{"Name", 1},    {"Code", 1},   {"Birthday", 20},
                                                            {"Alarm", 21},  {"Meeting", 22}, {"Amount", 11},
                                                            {"Count", 10},  {"Notes", 2},  {"Shown", 20}};
        TransactionScope transaction;
        bool ok = builder.addCatalog(QStringLiteral("Person"), QStringLiteral("People"), T);
        for (int i = 0; ok && i < fields.size(); ++i)
            ok = builder.addField(T, QLatin1String(fields.at(i).first), peopleColumns.at(i), fields.at(i).second);
        if (!ok || !builder.createPhysicalTables() || transaction.commit() != 1)
            return false;
        allUsersByID().Add(&ann, QString::number(ann.ID));
        setCurrentUser(&ann);
        return builder.reloadModel({T});
    }

    dbTable *table() const { return builder.catalog(T); }

    // Imports the file as new records (the first line names the columns): the run's result.
    int import(const QString &path, const QStringList &sourceColumns)
    {
        ImportSource::Settings settings;
        settings.filePath = path;
        settings.fieldSeparator = QStringLiteral(",");
        ImportColumnMatcher matcher(table(), [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, sourceColumns, true);
        ImportSource source;
        ImportRun run(table(), source, matcher, ImportRun::Options{});
        return run.ImportAllRows(settings, nullptr);
    }

    // Every stored row, in the order written, of the given fields.
    static Rows storedRows(const QStringList &columns = peopleColumns)
    {
        const SqlResult result = currentConnection().Execute(
            QStringLiteral("SELECT %1 FROM KT_People ORDER BY ID").arg(columns.join(QLatin1Char(','))));
        Rows rows;
        for (int r = 0; result.ok && r < result.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < result.columnCount(); ++c)
                row << (result.value(c, r).typeId() == QMetaType::Double ? QLocale::c().toString(result.value(c, r).toDouble(), 'g', 15)
                                                                          : result.value(c, r).toString());
            rows << row;
        }
        return rows;
    }

    static bool clear() { return CatalogBuilder::run({QStringLiteral("DELETE FROM KT_People")}, nullptr); }

    CatalogBuilder builder;
    dbUser ann;
};

QStringList peopleHeader()
{
    return {QStringLiteral("Name"),    QStringLiteral("Code"),   QStringLiteral("Birthday"),
            QStringLiteral("Alarm"),   QStringLiteral("Meeting"), QStringLiteral("Amount"),
            QStringLiteral("Count"),   QStringLiteral("Notes"),  QStringLiteral("Shown")};
}

// What people.csv stores under any locale.
Rows peopleStored()
{
    return {
        {QStringLiteral("Zoë Ärger"), QStringLiteral("007"), QStringLiteral("19500101"), QStringLiteral("930"),
         QStringLiteral("20240305143000"), QStringLiteral("1500.25"), QStringLiteral("12"),
         QStringLiteral("Line one\r\nLine two"), QStringLiteral("19500101")},
        {QStringLiteral("Émile Çelik"), QStringLiteral("0042"), QStringLiteral("19830701"), QStringLiteral("2305"),
         QStringLiteral("19991231235900"), QStringLiteral("-3.5"), QStringLiteral("-7"),
         QStringLiteral("Comma, and a quote \"x\""), QStringLiteral("19830701")},
        {QStringLiteral("İnci Öztürk"), QStringLiteral("00100"), QStringLiteral("20000229"), QStringLiteral("15"),
         QStringLiteral("20000101000000"), QStringLiteral("0.0625"), QStringLiteral("0"),
         QStringLiteral("Ünïcödé – ✓"), QStringLiteral("20000229")},
        {QStringLiteral("ılık Şahin"), QStringLiteral("0"), QStringLiteral("20241231"), QStringLiteral("1200"),
         QStringLiteral("20240714080530"), QStringLiteral("1234567.89"), QStringLiteral("2147483647"),
         QStringLiteral("first\r\nsecond\r\nthird"), QStringLiteral("20241231")},
    };
}

// A source file of the given bytes in the folder.
QString sourceFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A zip of one part.
bool writeZip(const QString &path, const char *partName, const QByteArray &content)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    zip_source_t *source = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
    if (!source || zip_file_add(zip, partName, source, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

} // namespace

// Workbooks written by LibreOffice Calc and delimited texts, imported under the locales of the
// users that write them.
class tst_exchange_locales : public QObject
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

    // The 1904 fixtures really count their days from 1904 (Calc's null date option).
    void fixturesKeepTheirDateSystems()
    {
        QVERIFY(QvTest::zipPart(fixturePath(QStringLiteral("people1904.xlsx")), "xl/workbook.xml").contains("date1904=\"true\""));
        QVERIFY(!QvTest::zipPart(fixturePath(QStringLiteral("people.xlsx")), "xl/workbook.xml").contains("date1904=\"true\""));
        for (const auto &[name, mode] : {std::pair{"people.xls", FREEXL_BIFF_DATEMODE_1900},
                                          std::pair{"people1904.xls", FREEXL_BIFF_DATEMODE_1904}}) {
            const void *book = nullptr;
            QCOMPARE(freexl_open(QFile::encodeName(fixturePath(QLatin1String(name))).constData(), &book), FREEXL_OK);
            unsigned int dateMode = 0;
            QCOMPARE(freexl_get_info(book, FREEXL_BIFF_DATEMODE, &dateMode), FREEXL_OK);
            freexl_close(book);
            QCOMPARE(dateMode, unsigned(mode));
        }
    }

    void workbooksImportAsTheirCsv_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("workbook");
        for (const char *locale : {"C", "de_DE", "fr_FR"})
            for (const char *workbook : {"people.xlsx", "people.xls", "people1904.xlsx", "people1904.xls"})
                QTest::addRow("%s, %s", locale, workbook) << QString::fromLatin1(locale) << QString::fromLatin1(workbook);
    }

    // Every cell of a workbook Calc wrote (dates, times, date-times, decimals, whole numbers,
    // leading-zero codes, accents, line breaks) is stored as the delimited text of the same
    // sheet stores it, whatever the locale and the date system; no question is asked.
    void workbooksImportAsTheirCsv()
    {
        QFETCH(QString, locale);
        QFETCH(QString, workbook);
        UserLocale user(locale);
        PeopleCatalog people;
        QVERIFY(people.build(m_dataRoot));
        PromptResponder prompts;
        QCOMPARE(people.import(fixturePath(QStringLiteral("people.csv")), peopleHeader()), 1);
        QCOMPARE(PeopleCatalog::storedRows(), peopleStored());
        QVERIFY(PeopleCatalog::clear());
        QCOMPARE(people.import(fixturePath(workbook), peopleHeader()), 1);
        QCOMPARE(PeopleCatalog::storedRows(), peopleStored());
        QCOMPARE(prompts.asked().size(), 0);
    }

    void sampleShowsWhatIsStored_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("sample");   // Birthday (and Shown), Alarm, Meeting of row 2
        QTest::newRow("C") << "C" << QStringList{"01 01 1950", "09:30:00", "05 03 2024 14:30:00"};
        QTest::newRow("de_DE") << "de_DE" << QStringList{"01.01.1950", "09:30:00", "05.03.2024 14:30:00"};
        QTest::newRow("fr_FR") << "fr_FR" << QStringList{"01/01/1950", "09:30:00", "05/03/2024 14:30:00"};
    }

    // The import dialog's sample shows a date in the user's numeric date form with its four
    // digits of year (never "1 Jan 1950" or "01.01.50"), and a number as the program shows a
    // stored one.
    void sampleShowsWhatIsStored()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, sample);
        UserLocale user(locale);
        const QString decimal = locale == QLatin1String("C") ? QStringLiteral(".") : QStringLiteral(",");
        for (const char *workbook : {"people.xlsx", "people.xls", "people1904.xlsx"}) {
            ImportSource::Settings settings;
            settings.filePath = fixturePath(QLatin1String(workbook));
            ImportSource source;
            PromptResponder prompts;
            QCOMPARE(source.LoadSourceSample(settings), 1);
            QCOMPARE(source.GetSourceCellText(2, 3), sample.at(0));
            QCOMPARE(source.GetSourceCellText(2, 4), sample.at(1));
            QCOMPARE(source.GetSourceCellText(2, 5), sample.at(2));
            QCOMPARE(source.GetSourceCellText(2, 6), QStringLiteral("1500") + decimal + QStringLiteral("25"));
            QCOMPARE(source.GetSourceCellText(2, 9), sample.at(0));
            QCOMPARE(source.GetSourceCellText(2, 2), QStringLiteral("007"));
        }
    }

    void numbersByLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");   // "": refused through the unreadable-value question
        const QList<std::tuple<const char *, const char *, const char *>> rows{
            {"de_DE", "1500.25", "1500.25"}, {"fr_FR", "1500.25", "1500.25"},
            {"de_DE", "3.5", "3.5"},         {"fr_FR", "3.5", "3.5"},
            {"de_DE", "1.234,5", "1234.5"},  {"fr_FR", "1.234,5", ""},
            {"de_DE", "1 234,5", ""},        {"fr_FR", "1 234,5", "1234.5"},
            {"de_DE", "12.345", "12345"},    {"fr_FR", "12.345", "12.345"},
            {"de_DE", "1e5", "100000"},      {"fr_FR", "1e5", "100000"},
            {"de_DE", "1,2,3", ""},          {"fr_FR", "1,2,3", ""},
            {"C", "1,2,3", ""},              {"C", "1,234.5", "1234.5"},
            {"de_DE", "1.500,00", "1500"}, {"fr_FR", "1\u202f500,5", "1500.5"},
        };
        for (const auto &[locale, text, stored] : rows)
            QTest::addRow("%s: %s", locale, text) << QString::fromLatin1(locale) << QString::fromUtf8(text)
                                                  << QString::fromLatin1(stored);
    }

    // A number text of a delimited file is read in the user's locale, a "." that cannot group
    // there as the decimal mark; a text whose marks do not read as one number is refused
    // through the unreadable-value question, which names the field, and so is a blank where
    // the locale groups with another symbol (as before). No value changes by a factor.
    void numbersByLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        UserLocale user(locale);
        PeopleCatalog people;
        QVERIFY(people.build(m_dataRoot));
        QTemporaryDir folder;
        const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
        const QString path = sourceFile(folder, QStringLiteral("amounts.csv"),
                                        "\xEF\xBB\xBF" + (QStringLiteral("Name,Amount\r\nA,") + quoted + QStringLiteral("\r\nB,2\r\n")).toUtf8());
        PromptResponder prompts;
        prompts.answer(ibrCustom2);   // "Skip Such Rows"
        QCOMPARE(people.import(path, {QStringLiteral("Name"), QStringLiteral("Amount")}), 1);
        const Rows rows = PeopleCatalog::storedRows({QStringLiteral("KC_Name"), QStringLiteral("KC_Amount")});
        if (stored.isEmpty()) {
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Unreadable Value"));
            QVERIFY2(prompts.asked().at(0).message.startsWith(
                         QStringLiteral("Line 2: the value \"%1\" cannot be stored in the field \"Amount\".").arg(text)),
                     qPrintable(prompts.asked().at(0).message));
            QCOMPARE(rows, Rows({{QStringLiteral("B"), QStringLiteral("2")}}));
        } else {
            QCOMPARE(prompts.asked().size(), 0);
            QCOMPARE(rows, Rows({{QStringLiteral("A"), stored}, {QStringLiteral("B"), QStringLiteral("2")}}));
        }
    }

    void refusesFilesOfOtherKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("an OpenDocument sheet") << "people.ods";
        QTest::newRow("a zip of a text, named .csv") << "notes.csv";
        QTest::newRow("a zip of a text") << "notes.zip";
        QTest::newRow("binary data") << "picture.raw";
        QTest::newRow("a legacy workbook named .txt") << "people.txt";
    }

    // A file whose content is no delimited text (a zip archive, a compound document, binary
    // data) is refused, whatever its name, with a message that names the kinds the import reads;
    // nothing is loaded.
    void refusesFilesOfOtherKinds()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        if (name.endsWith(QLatin1String(".ods")))
            QVERIFY(writeZip(path, "content.xml", "<office:document-content/>"));
        else if (name.startsWith(QLatin1String("notes")))
            QVERIFY(writeZip(path, "notes.txt", "Name,Amount\r\nA,1\r\n"));
        else if (name.endsWith(QLatin1String(".txt")))
            QVERIFY(QFile::copy(fixturePath(QStringLiteral("people.xls")), path));
        else
            QVERIFY(!sourceFile(folder, name, QByteArray("Name,\0\x01\x02", 8)).isEmpty());
        for (const bool sample : {true, false}) {
            ImportSource::Settings settings;
            settings.filePath = path;
            settings.fieldSeparator = QStringLiteral(",");
            ImportSource source;
            PromptResponder prompts;
            QCOMPARE(sample ? source.LoadSourceSample(settings) : source.LoadSourceData(settings, nullptr), -1);
            QCOMPARE(source.sourceColumnCount(), 0);
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().at(0).message, ImportSource::unreadableKindText());
            QVERIFY(prompts.asked().at(0).message.contains(QLatin1String(".csv")));
            QVERIFY(prompts.asked().at(0).message.contains(QLatin1String(".xlsx")));
        }
    }
};

QV_TEST_MAIN(tst_exchange_locales)
#include "tst_exchange_locales.moc"
