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
#include "exchange/ImportReport.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportSource.h"
#include "exchange/ImportTargetRules.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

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

using FieldList = QList<std::tuple<const char *, const char *, int>>;   // name, column, data type

// The fields of the columns of people.csv (made with the workbooks by make_people_workbooks.py).
const FieldList peopleFields = {{"Name", "KC_Name", 1},         {"Code", "KC_Code", 1},   {"Birthday", "KC_Birthday", 20},
                                {"Alarm", "KC_Alarm", 21},      {"Meeting", "KC_Meeting", 22}, {"Amount", "KC_Amount", 11},
                                {"Count", "KC_Count", 10},      {"Notes", "KC_Notes", 2}, {"Shown", "KC_Shown", 20}};
// The fields of the columns of the day-number workbooks (made by make_date_workbooks.py).
const FieldList dateFields = {{"Label", "KC_Name", 1}, {"Date", "KC_Birthday", 20}, {"Stamp", "KC_Meeting", 22},
                              {"Alarm", "KC_Alarm", 21}, {"Amount", "KC_Amount", 11}};

// A catalog "People" with the given fields (those of people.csv unless told), on a new local
// database; Ann is the current user.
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

    bool build(const QString &dataRoot, const FieldList &fields = peopleFields)
    {
        if (!EmptyDatabase::open(QStringLiteral("sqlite"), dataRoot, QStringLiteral("people")))
            return false;
        TransactionScope transaction;
        bool ok = builder.addCatalog(QStringLiteral("Person"), QStringLiteral("People"), T);
        for (const auto &[name, column, type] : fields) {
            if (ok)
                ok = builder.addField(T, QLatin1String(name), QLatin1String(column), type);
        }
        if (!ok || !builder.createPhysicalTables() || transaction.commit() != 1)
            return false;
        allUsersByID().Add(&ann, QString::number(ann.ID));
        setCurrentUser(&ann);
        return builder.reloadModel({T});
    }

    dbTable *table() const { return builder.catalog(T); }

    // Imports the file as new records (the first line names the columns): the run's result,
    // and its report when asked for.
    int import(const QString &path, const QStringList &sourceColumns, ImportReport *report = nullptr)
    {
        ImportSource::Settings settings;
        settings.filePath = path;
        settings.fieldSeparator = QStringLiteral(",");
        ImportColumnMatcher matcher(table(), [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskInsert); });
        matcher.Rebuild({}, sourceColumns, true);
        ImportSource source;
        ImportRun run(table(), source, matcher, ImportRun::Options{});
        const int result = run.ImportAllRows(settings, nullptr);
        if (report)
            *report = run.report();
        return result;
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

// The marked amount of the day-number workbooks, in one cell of each.
constexpr double markedAmount = 2718.2818284590451;

// The workbook with its marked amount (the cell E4) changed to the text or, in a legacy
// workbook, to the number of that name; "an hour 25" makes its Stamp (C4) an ISO date-time
// with the hour 25. The file is written into the folder; "" when the change found no place.
QString changedWorkbook(const QString &workbook, const QString &change, const QTemporaryDir &folder)
{
    const QString path = folder.filePath(workbook);
    QFile::remove(path);
    if (!QFile::copy(fixturePath(workbook), path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return QString();
    if (workbook.endsWith(QLatin1String(".xls"))) {
        const double number = change == QLatin1String("NaN") ? qQNaN() : change == QLatin1String("INF") ? qInf() : -qInf();
        const auto bytesOf = [](double value) {
            QByteArray bytes(8, 0);
            qToLittleEndian(value, bytes.data());
            return bytes;
        };
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return QString();
        QByteArray content = file.readAll();
        if (content.count(bytesOf(markedAmount)) != 1)
            return QString();
        content.replace(bytesOf(markedAmount), bytesOf(number));
        file.seek(0);
        return file.write(content) == content.size() ? path : QString();
    }
    QByteArray sheet = QvTest::zipPart(path, "xl/worksheets/sheet1.xml");
    const QByteArray before = sheet;
    if (change == QLatin1String("an hour 25"))
        sheet.replace(QRegularExpression(QStringLiteral("<c r=\"C4\"[^>]*>.*?</c>")).match(QString::fromUtf8(sheet)).captured().toUtf8(),
                      "<c r=\"C4\" t=\"d\"><v>2024-01-01T25:00</v></c>");
    else
        sheet.replace(QRegularExpression(QStringLiteral("<c r=\"E4\"[^>]*>.*?</c>")).match(QString::fromUtf8(sheet)).captured().toUtf8(),
                      "<c r=\"E4\"><v>" + change.toUtf8() + "</v></c>");
    if (sheet == before)
        return QString();
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip)
        return QString();
    zip_source_t *source = zip_source_buffer(zip, sheet.constData(), zip_uint64_t(sheet.size()), 0);
    const zip_int64_t index = zip_name_locate(zip, "xl/worksheets/sheet1.xml", 0);
    if (!source || index < 0 || zip_file_replace(zip, zip_uint64_t(index), source, 0) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return QString();
    }
    return zip_close(zip) == 0 ? path : QString();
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

    void workbookDaysImportAsTheyMean_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("change");         // of the fourth line (changedWorkbook)
        QTest::addColumn<QString>("changedField");
        for (const char *locale : {"C", "de_DE", "fr_FR"})
            for (const char *workbook : {"dates.xls", "dates.xlsx", "dates1904.xls", "dates1904.xlsx"})
                QTest::addRow("%s, %s", locale, workbook) << QString::fromLatin1(locale) << QString::fromLatin1(workbook)
                                                          << QString() << QString();
        for (const char *workbook : {"dates.xls", "dates.xlsx", "dates1904.xls"})
            for (const char *change : {"NaN", "INF", "-INF"})
                QTest::addRow("fr_FR, %s, an amount %s", workbook, change)
                    << "fr_FR" << QString::fromLatin1(workbook) << QString::fromLatin1(change) << "Amount";
        QTest::newRow("de_DE, dates.xlsx, an hour 25") << "de_DE" << "dates.xlsx" << "an hour 25" << "Stamp";
    }

    // Each day number of a workbook Calc wrote, in either date system and from 1900 to 9999, is
    // stored as the day and time it names (as its row's label says, by Python's calendar),
    // whatever the locale. A number that names no day (negative, the 1900 system's day 0 and
    // its phantom 29 February, past 9999-12-31), a number that is not finite and an ISO time
    // that names none raise the unreadable-value question, which names the first such cell;
    // its row is left out, as answered, and listed by its line. Nothing stands in as 0.
    void workbookDaysImportAsTheyMean()
    {
        QFETCH(QString, locale);
        QFETCH(QString, workbook);
        QFETCH(QString, change);
        QFETCH(QString, changedField);
        UserLocale user(locale);
        QTemporaryDir folder;
        const QString path = change.isEmpty() ? fixturePath(workbook) : changedWorkbook(workbook, change, folder);
        QVERIFY(!path.isEmpty());

        // The labels of the lines, the header's first.
        ImportSource labels;
        ImportSource::Settings settings;
        settings.filePath = path;
        {
            PromptResponder quiet;
            QCOMPARE(labels.LoadSourceData(settings, nullptr), 1);
        }
        Rows expected;
        QStringList listed;
        QString firstLine;
        for (int line = 2; line <= labels.sourceRowCount(); ++line) {
            const QString label = labels.GetSourceCellText(line, 1);
            const QDateTime at = QDateTime::fromString(label, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (line == 4 && !change.isEmpty()) {
                listed << QStringLiteral("Line 4: unreadable \"%1\"").arg(changedField);
                firstLine = QStringLiteral("Line 4: the value \"%1\" cannot be stored in the field \"%2\".")
                                .arg(change == QLatin1String("an hour 25") ? QStringLiteral("2024-01-01T25:00") : change, changedField);
                continue;
            }
            if (!at.isValid()) {
                QVERIFY2(label.startsWith(QLatin1String("impossible: ")), qPrintable(label));
                listed << QStringLiteral("Line %1: unreadable \"Date\"").arg(line);
                // The first of them is the day number -1.
                if (firstLine.isEmpty())
                    firstLine = QStringLiteral("Line %1: the value \"-1\" cannot be stored in the field \"Date\".").arg(line);
                continue;
            }
            expected << QStringList{label, at.toString(QStringLiteral("yyyyMMdd")), at.toString(QStringLiteral("yyyyMMddHHmmss")),
                                    QString::number(at.time().hour() * 100 + at.time().minute()),
                                    line == 4 ? QLocale::c().toString(markedAmount, 'g', 15) : QStringLiteral("0.5")};
        }
        const bool from1904 = workbook.startsWith(QLatin1String("dates1904"));
        QCOMPARE(listed.size(), (from1904 ? 2 : 4) + (change.isEmpty() ? 0 : 1));
        QCOMPARE(labels.GetSourceCellText(2 + expected.size() + (change.isEmpty() ? 0 : 1), 1),
                 QStringLiteral("impossible: a negative day"));
        for (const char *day : {"2100-03-01 18:00:00", "2400-02-29 08:20:00", "9999-12-31 23:59:59", "1904-01-01 00:00:00"}) {
            const QString label = QString::fromLatin1(day);
            QVERIFY2(std::any_of(expected.cbegin(), expected.cend(), [&](const QStringList &row) { return row.first() == label; }),
                     day);
        }

        PeopleCatalog people;
        QVERIFY(people.build(m_dataRoot, dateFields));
        PromptResponder prompts;
        prompts.answer(ibrCustom2);   // "Skip Such Rows"
        ImportReport report;
        QCOMPARE(people.import(path, {QStringLiteral("Label"), QStringLiteral("Date"), QStringLiteral("Stamp"),
                                      QStringLiteral("Alarm"), QStringLiteral("Amount")},
                               &report),
                 1);
        QCOMPARE(PeopleCatalog::storedRows({QStringLiteral("KC_Name"), QStringLiteral("KC_Birthday"), QStringLiteral("KC_Meeting"),
                                            QStringLiteral("KC_Alarm"), QStringLiteral("KC_Amount")}),
                 expected);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Unreadable Value"));
        QVERIFY2(prompts.asked().at(0).message.startsWith(firstLine), qPrintable(prompts.asked().at(0).message));
        QCOMPARE(report.rowLines(), listed);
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
