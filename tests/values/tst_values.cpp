// Dates, times and locale numbers: stored digits, display and edit forms, typed text, calendar
// arithmetic; display texts of stored values; unique database and visible names; the start-up
// switches and the name tables.

#include "TestMain.h"

#include "app/InitGlobals.h"
#include "app/StartupSettings.h"
#include "common/CommandLine.h"
#include "common/DeveloperMode.h"
#include "common/GlobalConstants.h"
#include "common/GlobalTables.h"
#include "common/TextHelpers.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/FieldValueText.h"
#include "schema/ModelCaches.h"
#include "schema/UniqueNames.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"
#include "values/DateTimeText.h"
#include "values/DisplayText.h"
#include "values/DisplayedTexts.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Explicit locale settings: decimal and grouping symbols, date order and separator, clock.
void useLocale(const QString &decimal, const QString &grouping, const QString &order,
               const QString &dateSeparator, bool twelveHour,
               const QString &longDate = QStringLiteral("dddd, mmmm d, yyyy"))
{
    // Starts from a default-built LocaleValues, so a field not assigned here, such as
    // interfaceCharset, goes back to its default. That matters after the tests that set the
    // charset to 162 directly in the shared locale values.
    LocaleValues values;
    values.localeDecimal = decimal;
    values.localeThousands = grouping;
    values.localeDateOrder = order;
    values.localeDateSeparator = dateSeparator;
    values.locale12Hour = twelveHour;
    values.localeLongDate = longDate;
    setLocaleValues(values);
    // The date settings are derived from the same values and replaced as well. Tests change single
    // fields of dateSettings() in place (timeSeparator, numericDatePattern,
    // dateDisplayFormatLong); the next init() comes through here and puts them back.
    setDateSettings(DateSettings::fromLocale(values));
}

// Builds a value from stored digits for tests that go on to format or shift it. The result of
// SetDateTimeFromDB is dropped on purpose of the rows: refused digits such as 20230229 still give
// a value, one that writes back as "0", instead of ending the test here.
dateData storedValue(int type, const QString &digits)
{
    dateData value;
    value.SetDateTimeFromDB(digits, type);
    return value;
}

// Catalogs and fields entered in the model's caches for one test; the caches are emptied again
// when the fixture goes.
struct CatalogFixture {
    // The fixture owns the objects, while the caches, dbColsByID and parentTable hold plain
    // pointers to them. Holding each object through a unique_ptr keeps its address fixed when the
    // vector grows, so pointers handed out earlier stay good until the fixture goes.
    std::vector<std::unique_ptr<dbTable>> tables;
    std::vector<std::unique_ptr<dbColumn>> columns;

    // Adds a catalog to the global cache and returns a pointer that stays valid as long as the
    // fixture. The default type 1 is a user catalog; the tests pass 2 for a system catalog, which
    // is what switches on the special words for its fields.
    dbTable *addTable(const QString &dbName, int tableType = 1, const QString &localName = QString(),
                      const QString &titleName = QString())
    {
        auto table = std::make_unique<dbTable>();
        // Taken before the push_back below, so the first catalog gets ID 1, the second 2. The ID
        // written as text is also the key in the cache.
        table->ID = int(tables.size()) + 1;
        table->dbName = dbName;
        table->tableType = tableType;
        table->localName = localName;
        table->localTitleName = titleName;
        // The plain pointer has to be entered before the move below, because the local unique_ptr
        // is empty afterwards.
        allTablesByID().Add(table.get(), QString::number(table->ID));
        tables.push_back(std::move(table));
        return tables.back().get();
    }
    // Adds a field to a catalog that this fixture made. The table pointer is read without a check,
    // so it must not be null. The dataType numbers are the ones the data rows use: 1 and 2 text,
    // 10 integer, 11 decimal, 16 computed, 20 to 22 date and time, 25 check box, 50 activity
    // state.
    dbColumn *addColumn(dbTable *table, const QString &dbName, int dataType = 1,
                        const QString &localName = QString())
    {
        auto column = std::make_unique<dbColumn>();
        // Field IDs start at 100, away from the small catalog IDs, so a lookup with the wrong kind
        // of ID does not hit by accident. The first field is 100, the second 101; the ID 999 used
        // by a failure row is not reached there.
        column->ID = 100 + int(columns.size());
        column->parentTable = table;
        column->tableID = table->ID;
        column->colDBname = dbName;
        column->colLocalName = localName;
        column->dataType = dataType;
        // The field is entered twice: in its catalog's own collection and in the global one.
        // Unique field names are checked within one catalog, while a reminder finds its field by
        // ID alone, so leaving out either entry would make one of these tests look at an empty
        // collection.
        table->dbColsByID.Add(column.get(), QString::number(column->ID));
        allColumnsByID().Add(column.get(), QString::number(column->ID));
        columns.push_back(std::move(column));
        return columns.back().get();
    }
    // The destructor body runs before the members are destroyed, so the caches drop their plain
    // pointers while the objects still exist. Clearing empties the global caches completely, so
    // two fixtures must not be alive at the same time.
    ~CatalogFixture()
    {
        allTablesByID().Clear();
        allColumnsByID().Clear();
    }
};

// Tells whether a procedure reported a failure: the trace ring holds a failure as the negated
// procedure number, so 8331 is searched as -8331. The ring carries entries over from earlier
// calls, hence the clearTraceRing() before the call under test; without it an old failure would
// count for the current row.
bool failureReported(int procNo)
{
    const std::vector<int> numbers = traceRingNumbers();
    return std::find(numbers.begin(), numbers.end(), -procNo) != numbers.end();
}

} // namespace

// The tests share process-wide state: locale values, date settings, displayed words, clock,
// command line, catalog caches and start-up settings. init() and cleanup() reset the first five
// around each test function and data row, CatalogFixture empties the caches, and the start-up
// tests load their own flags. A new test that changes another global has to restore it itself.
class TestValues : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test. Fixing the default locale keeps results that
    // depend on QLocale's default the same on a machine set to another language; the expected
    // texts contain English names such as "Friday" and "May".
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Called before each test function and again before each data row. The baseline is point
    // decimal, comma grouping, day-month-year with dots and a 24-hour clock; tests without a
    // useLocale call of their own, such as parseStoredDateTime with its "03.05.2024 14:30:05",
    // rely on it.
    void init()
    {
        useLocale(QStringLiteral("."), QStringLiteral(","), QStringLiteral("DMY"), QStringLiteral("."), false);
        setDisplayedTexts(DisplayedTexts());
    }
    // Called after each row, also after a failed one, where QCOMPARE has returned early from the
    // test function. That is why the resets are here and not at the end of the tests.
    void cleanup()
    {
        // The ManualClock objects are locals of the test functions and are gone by now, so the
        // registered pointer has to be dropped before anything asks for the time again.
        setClock(nullptr);
        setCommandLineText(QString());
    }

    // Qt Test pairs a slot with its rows by name: the slot ending in _data fills the table for the
    // slot without that ending. Renaming one of the two alone leaves the test without rows, and
    // QFETCH then finds no data.
    void storedDigitsReadAndWrittenBack_data();
    void storedDigitsReadAndWrittenBack();
    void validityRules_data();
    void validityRules();
    void displayFormats_data();
    void displayFormats();
    void editPattern_data();
    void editPattern();
    void patternTokens();
    void numericPatternsAsTheGeneralForm();
    void extractionFromTypedText_data();
    void extractionFromTypedText();
    void shiftByTimeUnits_data();
    void shiftByTimeUnits();
    void fixDayOfMonth_data();
    void fixDayOfMonth();
    void nowAsStoredDigits();
    void storedDigitsAsText_data();
    void storedDigitsAsText();
    void parseStoredDateTime();
    void twelveHourTexts_data();
    void twelveHourTexts();
    void formatDatePartsKeepsSlash();
    void calendarValues();

    void numberParsing_data();
    void numberParsing();
    void numberForms_data();
    void numberForms();
    void writtenDecimalsReadAsAnyText_data();
    void writtenDecimalsReadAsAnyText();
    void doubleValue();
    void plainDecimalsReadAsTheGeneralReading_data();
    void plainDecimalsReadAsTheGeneralReading();
    void typingReformatsWithCaret_data();
    void typingReformatsWithCaret();
    void typingOnEnteringFocus();
    void numberTextsFromOutside_data();
    void numberTextsFromOutside();
    void longNumberTextsReadInOnePass();

    void systemCatalogWords_data();
    void systemCatalogWords();
    void systemCatalogFailures_data();
    void systemCatalogFailures();
    void reminderFieldShowsCatalogAndField();
    void displayTextByDataType_data();
    void displayTextByDataType();
    void standardTextByDataType_data();
    void standardTextByDataType();
    void checkBoxAndActivityWords_data();
    void checkBoxAndActivityWords();
    void configuredWordsAreShown();
    void digitMask_data();
    void digitMask();
    void uniqueDatabaseNames_data();
    void uniqueDatabaseNames();
    void uniqueLocalNames_data();
    void uniqueLocalNames();

    void startupIniFlags_data();
    void startupIniFlags();
    void commandLineSwitches_data();
    void commandLineSwitches();
    void nameTablesAndConstants();
    void turkishFoldingOnlyWithTurkishCharset();
};

// ---------------------------------------------------------------- stored digits

void TestValues::storedDigitsReadAndWrittenBack_data()
{
    // Type 20 is a date, 21 a time and 22 a date with time. "valid" and "undefined" are separate
    // answers: 20230229 is neither valid nor undefined, "0" as a date is undefined, and both write
    // back as "0".
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("undefined");
    QTest::addColumn<QString>("written");

    QTest::newRow("leap day") << 20 << "20240229" << true << false << "20240229";
    QTest::newRow("no leap day in 2023") << 20 << "20230229" << false << false << "0";
    QTest::newRow("31 April") << 20 << "20240431" << false << false << "0";
    QTest::newRow("date 0") << 20 << "0" << false << true << "0";
    QTest::newRow("date -1") << 20 << "-1" << false << true << "0";
    QTest::newRow("date empty") << 20 << "" << false << true << "0";
    QTest::newRow("date letters") << 20 << "abc" << false << true << "0";
    QTest::newRow("date-time 0") << 22 << "0" << false << true << "0";
    QTest::newRow("date-time empty") << 22 << "" << false << true << "0";
    // For a time, 0 is a real value, midnight, so having no time needs the separate mark -1. For
    // dates and date-times 0 itself means no value.
    QTest::newRow("time 0 is midnight") << 21 << "0" << true << false << "000";
    QTest::newRow("time empty is midnight") << 21 << "" << true << false << "000";
    QTest::newRow("time -1 has no value") << 21 << "-1" << false << true << "0";
    // A time is written as the hour without a leading zero followed by two digits of minutes: 9:30
    // gives 930 whether read from 930 or 0930, 0:05 gives 005 and midnight 000. Seconds have no
    // place in this form.
    QTest::newRow("time 930") << 21 << "930" << true << false << "930";
    QTest::newRow("time 0930") << 21 << "0930" << true << false << "930";
    QTest::newRow("time 0:05") << 21 << "005" << true << false << "005";
    QTest::newRow("time 14:05") << 21 << "1405" << true << false << "1405";
    QTest::newRow("time 25:00") << 21 << "2500" << false << false << "0";
    // Fourteen digits read as a date give their first eight. The next row shows that the reverse
    // is refused: eight digits are not completed with midnight when a date-time is asked for.
    QTest::newRow("date-time as date") << 20 << "20240503143000" << true << false << "20240503";
    QTest::newRow("date as date-time") << 22 << "20240503" << false << false << "0";
    QTest::newRow("date-time") << 22 << "20240503143000" << true << false << "20240503143000";
    QTest::newRow("year 999") << 20 << "09990101" << false << false << "0";
}

void TestValues::storedDigitsReadAndWrittenBack()
{
    QFETCH(int, type);
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(bool, undefined);
    QFETCH(QString, written);

    dateData value;
    // The return value reports validity alone. The type is stored even when the digits are
    // refused, which the next comparison checks for the refused rows too, and GetDBDateTime()
    // without an argument then writes by that type.
    QCOMPARE(value.SetDateTimeFromDB(stored, type), valid);
    QCOMPARE(value.dtDataType, type);
    QCOMPARE(value.isUndefined(), undefined);
    QCOMPARE(value.GetDBDateTime(), written);
}

void TestValues::validityRules_data()
{
    // The year must have four digits, from 1000 to 9999, so 24 is not taken as 2024. The two
    // February rows test the century rule: 2000 is divisible by 400 and has a 29th, 1900 is not
    // and has none.
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("valid");

    QTest::newRow("29 Feb 2000") << 29 << 2 << 2000 << true;
    QTest::newRow("29 Feb 1900") << 29 << 2 << 1900 << false;
    QTest::newRow("year 999") << 1 << 1 << 999 << false;
    QTest::newRow("year 10000") << 1 << 1 << 10000 << false;
    QTest::newRow("two-digit year") << 1 << 1 << 24 << false;
    QTest::newRow("month 13") << 1 << 13 << 2024 << false;
    QTest::newRow("day 0") << 0 << 1 << 2024 << false;
}

void TestValues::validityRules()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, valid);
    // The arguments go day, month, year, whereas ApplyDatePattern takes year, month, day. With
    // plain int parameters a swapped call compiles without a word.
    QCOMPARE(IsValidDate(day, month, year), valid);
    QVERIFY(IsValidTime(23, 59, 59));
    QVERIFY(!IsValidTime(24, 0, 0));
    QVERIFY(!IsValidTime(-1, 0, 0));
}

// ---------------------------------------------------------------- display and edit forms

void TestValues::displayFormats_data()
{
    // The format numbers in the rows: 1 is the numeric date with an aligned time, 2 the system's
    // long date, 4 the long date without its weekday, and 5 a fixed year-month-day form with
    // seconds that ignores the locale.
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("longDate");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    // The two long patterns differ in what follows the weekday, a comma and a blank or just a
    // blank. Format 4 has to remove that along with the weekday, or the text would begin with ",
    // May" or with a blank.
    const QString us = QStringLiteral("dddd, mmmm d, yyyy");
    const QString eu = QStringLiteral("dddd d mmmm yyyy");
    // In format 1 an hour of one digit is padded with two blanks. Together with the blank between
    // date and time this gives three before 9:05 and one before 22:05.
    QTest::newRow("1 aligned 24h") << "DMY" << "." << false << us << 22 << "20240503090500" << 1 << "03.05.2024   9:05";
    QTest::newRow("1 aligned 12h") << "DMY" << "." << true << us << 22 << "20240503090500" << 1 << "03.05.2024   9:05 am";
    QTest::newRow("1 evening 24h") << "DMY" << "." << false << us << 22 << "20240503220500" << 1 << "03.05.2024 22:05";
    QTest::newRow("1 evening 12h") << "DMY" << "." << true << us << 22 << "20240503220500" << 1 << "03.05.2024 10:05 pm";
    QTest::newRow("1 after midnight 24h") << "DMY" << "." << false << us << 22 << "20240503000500" << 1 << "03.05.2024   0:05";
    // The padding goes by the hour as shown, not as stored: hour 0 becomes 12 on the twelve-hour
    // clock, so no padding is added here, while the 24-hour row above shows 0:05 with it.
    QTest::newRow("1 after midnight 12h") << "DMY" << "." << true << us << 22 << "20240503000500" << 1 << "03.05.2024 12:05 am";
    // The padding also stays when there is no date before the time.
    QTest::newRow("1 time only") << "DMY" << "." << false << us << 21 << "905" << 1 << "  9:05";
    QTest::newRow("1 MDY slash") << "MDY" << "/" << false << us << 20 << "20240503" << 1 << "05/03/2024";
    QTest::newRow("1 YMD dash") << "YMD" << "-" << false << us << 20 << "20240503" << 1 << "2024-05-03";
    // Year 12 is below the lowest year IsValidDate takes, yet formatting still shows the digits,
    // with the year filled up to four places.
    QTest::newRow("1 early year four digits") << "MDY" << "/" << false << us << 20 << "00120503" << 1 << "05/03/0012";
    // A pattern with a slash shows every dash of its date as a slash.
    QTest::newRow("2 slash and dash") << "MDY" << "/" << false << QStringLiteral("d-mmm/yyyy") << 20 << "20240503" << 2
                                      << "3/May/2024";
    // Unlike format 1, the long forms put a single blank before a one-digit hour.
    QTest::newRow("2 system long 24h") << "MDY" << "/" << false << us << 22 << "20240503090500" << 2 << "Friday, May 3, 2024 9:05";
    QTest::newRow("2 system long 12h") << "MDY" << "/" << true << us << 22 << "20240503090500" << 2 << "Friday, May 3, 2024 9:05 am";
    // "dddd, mmmm d, yyyy" loses "dddd, " and leaves "May 3, 2024"; two rows further down "dddd d
    // mmmm yyyy" loses "dddd " and leaves "3 May 2024".
    QTest::newRow("4 weekday stripped") << "MDY" << "/" << false << us << 22 << "20240503090500" << 4 << "May 3, 2024 9:05";
    QTest::newRow("4 weekday stripped 12h") << "MDY" << "/" << true << us << 22 << "20240503090500" << 4 << "May 3, 2024 9:05 am";
    QTest::newRow("4 weekday first, no comma") << "DMY" << "." << false << eu << 20 << "20240503" << 4 << "3 May 2024";
    // The twelve-hour clock and the dots are set in this row and the next, but format 5 uses
    // neither. A stored time has no seconds, so 1405 is shown with :00.
    QTest::newRow("5 date-time") << "DMY" << "." << true << us << 22 << "20240503090500" << 5 << "2024-05-03 09:05:00";
    QTest::newRow("5 time") << "DMY" << "." << true << us << 21 << "1405" << 5 << "14:05:00";
    // A value without content gives an empty text in each of the formats tried, not a zero date.
    // For a time that takes -1, since "0" would be midnight.
    QTest::newRow("undefined 1") << "DMY" << "." << false << us << 20 << "0" << 1 << "";
    QTest::newRow("undefined 2") << "DMY" << "." << false << us << 22 << "" << 2 << "";
    QTest::newRow("undefined 5") << "DMY" << "." << false << us << 21 << "-1" << 5 << "";
}

void TestValues::displayFormats()
{
    QFETCH(QString, order);
    QFETCH(QString, separator);
    QFETCH(bool, twelveHour);
    QFETCH(QString, longDate);
    QFETCH(int, type);
    QFETCH(QString, stored);
    QFETCH(int, format);
    QFETCH(QString, expected);

    // Replaces the baseline that init() set just before this row; it has to come before the
    // formatting call, which reads the shared settings.
    useLocale(QStringLiteral("."), QStringLiteral(","), order, separator, twelveHour, longDate);
    QCOMPARE(storedValue(type, stored).GetFormattedDateTime(format), expected);
}

void TestValues::editPattern_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // In these patterns "nn" is minutes, because "mm" is already the month. The edit form has no
    // seconds, and a type that is neither date nor time gives an empty pattern.
    QTest::newRow("date") << "DMY" << "." << false << 20 << "dd.mm.yyyy";
    QTest::newRow("time 24h") << "DMY" << "." << false << 21 << "hh:nn";
    QTest::newRow("date-time 24h") << "DMY" << "." << false << 22 << "dd.mm.yyyy hh:nn";
    QTest::newRow("date-time 12h") << "MDY" << "/" << true << 22 << "mm/dd/yyyy hh:nn am/pm";
    QTest::newRow("no type") << "DMY" << "." << false << 0 << "";
}

void TestValues::editPattern()
{
    QFETCH(QString, order);
    QFETCH(QString, separator);
    QFETCH(bool, twelveHour);
    QFETCH(int, type);
    QFETCH(QString, expected);

    useLocale(QStringLiteral("."), QStringLiteral(","), order, separator, twelveHour);
    dateData value;
    // The value is freshly built and has no type, so the result comes from the type argument and
    // the shared settings, not from the value's content.
    QCOMPARE(value.GetEditFormattingString(type), expected);

    // A numeric pattern with one-letter day and month is widened for typing.
    dateSettings().numericDatePattern = QStringLiteral("d.m.yyyy");
    // "d.m.yyyy" becomes "dd.mm.yyyy": the single letters are doubled and the year stays as it is.
    // The type is given as 20 here, so this check is the same whatever type the row has.
    QCOMPARE(value.GetEditFormattingString(20), QStringLiteral("dd.mm.yyyy"));
}

// For the first check: "w" counts weekdays from Sunday as 1, so Friday is 6. 3 May is day 124 of
// 2024; week 1 holds the first 6 days, and the remaining 118 reach into the 17th week after it,
// which makes week 18.
void TestValues::patternTokens()
{
    // 3 May 2024 is a Friday; 1 January 2024 a Monday, so that week 1 runs to Saturday 6 January.
    QCOMPARE(ApplyDatePattern(QStringLiteral("ddd DD mmm yy w ww"), 2024, 5, 3),
             QStringLiteral("Fri 03 May 24 6 18"));
    // Tokens are read in either case. An am/pm token turns the hour to the twelve-hour clock: 0
    // shows as 12 with am, and in the next check 12 stays 12 with pm.
    QCOMPARE(ApplyDatePattern(QStringLiteral("HH:NN:SS AM/PM"), 2024, 5, 3, 0, 5, 7),
             QStringLiteral("12:05:07 am"));
    QCOMPARE(ApplyDatePattern(QStringLiteral("h:nn am/pm"), 2024, 5, 3, 12, 0, 0), QStringLiteral("12:00 pm"));
    // Text in single quotes is copied without the quotes. Unquoted, the "d" of "de" would be read
    // as the day.
    QCOMPARE(ApplyDatePattern(QStringLiteral("d 'de' mmmm"), 2024, 5, 3), QStringLiteral("3 de May"));
    // The time separator comes from the settings; "/" stays "/".
    dateSettings().timeSeparator = QStringLiteral(".");
    // The colon of a pattern is a placeholder for the configured time separator, so "hh:nn" gives
    // 14.30 here. Format 1, checked next, goes by the same setting.
    QCOMPARE(ApplyDatePattern(QStringLiteral("dd/mm hh:nn"), 2024, 5, 3, 14, 30), QStringLiteral("03/05 14.30"));
    QCOMPARE(storedValue(21, QStringLiteral("905")).GetFormattedDateTime(1), QStringLiteral("  9.05"));
}

// The day, month and year patterns of lists are written by a form of their own; it gives what
// the general form gives (with every dash shown as a slash where the pattern has a slash).
void TestValues::numericPatternsAsTheGeneralForm()
{
    // A dash as time separator is the awkward case: the colon of a pattern turns into a dash, and
    // in a pattern with a slash that dash then turns into a slash. "d:m/yy" for 3 May 2024 goes
    // through "3-5-24" to "3/5/24".
    dateSettings().timeSeparator = QStringLiteral("-");
    // The list mixes one- and two-letter tokens, two- and four-digit years, the three orders,
    // trailing and doubled separators, and literal characters outside ASCII, which have to pass
    // through unchanged.
    const QStringList patterns = {"d.m.yyyy", "dd.mm.yyyy", "mm/dd/yyyy", "m/d/yy", "yyyy-mm-dd", "yy-m-d",
                                  "dd. mm. yyyy.", "d:m:y", "d:m/yy", "d/m-yyyy", "yyyy\u5e74m\u6708d\u65e5"};
    struct Day {
        int year, month, day;
    };
    // Besides two real dates the list holds numbers that no calendar has: years of one and five
    // digits, zeros, negatives, month 99 and day 100. Neither form validates, so the two must
    // agree on these as well.
    const QList<Day> days = {{2024, 5, 3}, {1999, 12, 31}, {5, 1, 9}, {12345, 10, 10}, {0, 0, 0}, {-4, -1, -2}, {2000, 99, 100}};
    for (const QString &pattern : patterns) {
        for (const Day &d : days) {
            // Builds the expected text: slashes become dashes, the general form writes the
            // pattern, and the dashes are turned back below. Negative parts are raised to 0 for
            // the general form, so ApplyDatePatternKeepingSlash, which gets them as they are, has
            // to treat -4, -1, -2 like zeros.
            QString general = ApplyDatePattern(QString(pattern).replace(QLatin1Char('/'), QLatin1Char('-')),
                                               std::max(d.year, 0), std::max(d.month, 0), std::max(d.day, 0), 0, 0, 0);
            if (pattern.contains(QLatin1Char('/')))
                general.replace(QLatin1Char('-'), QLatin1Char('/'));
            QCOMPARE(ApplyDatePatternKeepingSlash(pattern, d.year, d.month, d.day), general);
        }
    }
}

// ---------------------------------------------------------------- typed text

void TestValues::extractionFromTypedText_data()
{
    // "result" is 1 when the text was taken and -1 when it was refused; a refused text leaves a
    // value that writes "0". The third result, 0, belongs to a value without a type and is checked
    // in the test itself.
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored");

    QTest::newRow("DMY dots") << "DMY" << 20 << "3.5.2024" << 1 << "20240503";
    // A year of two digits is refused and not completed to a century.
    QTest::newRow("two-digit year") << "DMY" << 20 << "3.5.24" << -1 << "0";
    // The parts are read in the order of the locale whatever separators were typed. In DMY the
    // 2024 of an ISO text lands in the day and the text is refused; in YMD the same text is taken.
    QTest::newRow("ISO text in DMY") << "DMY" << 20 << "2024-05-03" << -1 << "0";
    QTest::newRow("ISO text in YMD") << "YMD" << 20 << "2024-05-03" << 1 << "20240503";
    QTest::newRow("MDY slashes") << "MDY" << 20 << "5/3/2024" << 1 << "20240503";
    QTest::newRow("blanks") << "DMY" << 20 << "3 5 2024" << 1 << "20240503";
    QTest::newRow("dash before time") << "DMY" << 20 << "03.05.2024 - 14:30" << -1 << "0";
    QTest::newRow("no leap day") << "DMY" << 20 << "29.2.2023" << -1 << "0";
    QTest::newRow("leap day") << "DMY" << 20 << "29.2.2024" << 1 << "20240229";
    QTest::newRow("date-time") << "DMY" << 22 << "3.5.2024 14:30" << 1 << "20240503143000";
    // Typed text is treated more generously than stored digits: a date alone is accepted for a
    // date-time and gets midnight, whereas SetDateTimeFromDB refuses eight digits for type 22.
    QTest::newRow("date-time without time") << "DMY" << 22 << "3.5.2024" << 1 << "20240503000000";
    // 12 am is hour 0, so 12:15 am is stored as 015, while 12:15 pm two rows below stays 1215 and
    // 1:15 pm becomes 1315.
    QTest::newRow("12:15 am") << "DMY" << 21 << "12:15 am" << 1 << "015";
    QTest::newRow("1:15 pm") << "DMY" << 21 << "1:15 pm" << 1 << "1315";
    QTest::newRow("12:15 pm") << "DMY" << 21 << "12:15 pm" << 1 << "1215";
    // The seconds are read, and the test checks them in dtSec, but the stored form of a time has
    // room for hour and minutes alone.
    QTest::newRow("seconds") << "DMY" << 21 << "14:30:15" << 1 << "1430";
    QTest::newRow("25:00") << "DMY" << 21 << "25:00" << -1 << "0";
    // A typed time needs its colon; 1430 without one is the stored form and is refused here.
    QTest::newRow("no colon") << "DMY" << 21 << "1430" << -1 << "0";
}

void TestValues::extractionFromTypedText()
{
    QFETCH(QString, order);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, stored);

    // The separator is a dot in each row, so the rows with slashes, dashes and blanks also show
    // that typed separators need not match the setting.
    useLocale(QStringLiteral("."), QStringLiteral(","), order, QStringLiteral("."), false);
    dateData value;
    value.setDataType(type);
    QCOMPARE(value.ExtractDateTimeFromFreeText(text), result);
    QCOMPARE(value.GetDBDateTime(), stored);
    if (text == QLatin1String("14:30:15"))
        QCOMPARE(value.dtSec, 15);

    // A value with no data type cannot tell what to look for: it answers 0 instead of -1 and stays
    // undefined, even for a text that the typed value above has just taken.
    dateData untyped;
    QCOMPARE(untyped.ExtractDateTimeFromFreeText(text), 0);
    QVERIFY(untyped.isUndefined());
}

// ---------------------------------------------------------------- calendar arithmetic

void TestValues::shiftByTimeUnits_data()
{
    // Units as the rows use them: 2 seconds, 3 minutes, 4 hours, 5 days, 6 weeks, 7 months, 8
    // years. The recurrence words in systemCatalogWords_data use the codes 5 to 8 with the same
    // meaning.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");

    // A month shift keeps the day where the target month has it and otherwise takes that month's
    // last day: 31 January plus one month would be 31 February and becomes the 29th. The next row
    // does the same going backwards and keeps the time.
    QTest::newRow("31 Jan + 1 month") << 22 << "20240131000000" << 1 << 7 << "20240229000000";
    QTest::newRow("31 Mar - 1 month") << 22 << "20240331120000" << -1 << 7 << "20240229120000";
    // The same rule holds for years: 2025 has no 29 February, so the result is the 28th and not 1
    // March.
    QTest::newRow("29 Feb + 1 year") << 22 << "20240229000000" << 1 << 8 << "20250228000000";
    // 1:00 less one and a half hours is 23:30 of the day before, so the borrow has to carry into
    // the date.
    QTest::newRow("-90 minutes over midnight") << 22 << "20240503010000" << -90 << 3 << "20240502233000";
    QTest::newRow("1 second into the new year") << 22 << "20231231235959" << 1 << 2 << "20240101000000";
    QTest::newRow("1 week") << 22 << "20240226080000" << 1 << 6 << "20240304080000";
    // The span covers the night of 31 March 2024, when clocks went forward in many European zones.
    // The result is plain calendar arithmetic, 12:00 plus 25 hours is 13:00 the next day; counting
    // in such a local time would give 14:00.
    QTest::newRow("25 hours") << 22 << "20240330120000" << 25 << 4 << "20240331130000";
    // An amount of 0, an unknown unit and a result past year 9999 leave the value as it was. Shift
    // gives the test no result to look at, so an unchanged value is the sign of a refusal.
    QTest::newRow("amount 0") << 22 << "20240503010000" << 0 << 7 << "20240503010000";
    QTest::newRow("unit 0") << 22 << "20240503010000" << 5 << 0 << "20240503010000";
    QTest::newRow("unit 1 refused") << 22 << "20240503010000" << 5 << 1 << "20240503010000";
    QTest::newRow("beyond 9999 refused") << 22 << "99991231000000" << 1 << 5 << "99991231000000";
    QTest::newRow("date without time") << 20 << "20240131" << 1 << 7 << "20240229";
    QTest::newRow("invalid value unchanged") << 20 << "20230229" << 1 << 5 << "0";
}

void TestValues::shiftByTimeUnits()
{
    QFETCH(int, type);
    QFETCH(QString, start);
    QFETCH(int, amount);
    QFETCH(int, unit);
    QFETCH(QString, expected);

    dateData value = storedValue(type, start);
    value.Shift(amount, unit);
    QCOMPARE(value.GetDBDateTime(), expected);
    // An hour of -1 means that the value has no time. A shift of a plain date must leave it so; a
    // 0 would turn the date into one with midnight attached.
    if (type == 20)
        QCOMPARE(value.dtHour, -1);
}

void TestValues::fixDayOfMonth_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("fixedDay");

    // A day beyond the month is pulled back to its last day, by the year's own February: 28 in
    // 2023, 29 in 2024. Day 0 also becomes the last day. Month 13 has no length to go by, so the
    // day is left alone.
    QTest::newRow("31 Feb 2023") << 31 << 2 << 2023 << 28;
    QTest::newRow("30 Feb 2024") << 30 << 2 << 2024 << 29;
    QTest::newRow("31 Apr") << 31 << 4 << 2024 << 30;
    QTest::newRow("day 0") << 0 << 4 << 2024 << 30;
    QTest::newRow("15 Mar untouched") << 15 << 3 << 2024 << 15;
    QTest::newRow("month 13 untouched") << 31 << 13 << 2024 << 31;
}

void TestValues::fixDayOfMonth()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, fixedDay);

    dateData value;
    // The fields are set directly because SetDateTimeFromDB refuses dates such as 31 February, and
    // FixDayOfMonth is there for just such in-between states.
    value.dtDay = day;
    value.dtMonth = month;
    value.dtYear = year;
    value.FixDayOfMonth();
    QCOMPARE(value.dtDay, fixedDay);
}

// ---------------------------------------------------------------- date and time texts

void TestValues::nowAsStoredDigits()
{
    // A fixed time makes the expected digits exact. The first time is five minutes past midnight,
    // which shows that "now" is written as a time with three digits, 005.
    ManualClock clock(QDateTime(QDate(2024, 5, 3), QTime(0, 5, 12)));
    setClock(&clock);
    QCOMPARE(GetNowDBDateTime(21), QStringLiteral("005"));
    QCOMPARE(GetNowDBDateTime(20), QStringLiteral("20240503"));

    // The 450 milliseconds must not get through: the digits end at the seconds, and
    // GetNowDateValue is compared below with a time that has none.
    clock.setNow(QDateTime(QDate(2024, 5, 3), QTime(14, 5, 37, 450)));
    QCOMPARE(GetNowDBDateTime(21), QStringLiteral("1405"));
    QCOMPARE(GetNowDBDateTime(22), QStringLiteral("20240503140537"));
    // The second argument replaces the seconds of the clock, here 37 by 00.
    QCOMPARE(GetNowDBDateTime(22, 0), QStringLiteral("20240503140500"));
    QCOMPARE(GetNowDateValue(), QDateTime(QDate(2024, 5, 3), QTime(14, 5, 37)));
}

void TestValues::storedDigitsAsText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // DBDateTimeToText has no type argument and tells the kinds apart by the number of digits: 8
    // are a date, 14 a date-time, 4 a time.
    QTest::newRow("date with slashes") << "20240503" << "yyyy/mm/dd" << "2024/05/03";
    QTest::newRow("date-time") << "20240503143000" << "yyyy/mm/dd hh:nn" << "2024/05/03 14:30";
    // Four digits give hour and minutes although the pattern asks for a date, so the pattern is
    // not used for a time.
    QTest::newRow("four-digit time") << "0930" << "yyyy/mm/dd" << "09:30";
    // Three digits match none of the known lengths and give an empty text, although
    // SetDateTimeFromDB reads 930 as 9:30. Here a time needs its leading zero.
    QTest::newRow("three-digit time") << "930" << "hh:nn" << "";
    QTest::newRow("empty") << "" << "yyyy/mm/dd" << "";
}

void TestValues::storedDigitsAsText()
{
    QFETCH(QString, stored);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(DBDateTimeToText(stored, pattern), expected);
}

void TestValues::parseStoredDateTime()
{
    // The clock is set to a date far from the parsed ones, so a value that fell back to the
    // current time can be told from one that was read.
    ManualClock clock(QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0)));
    setClock(&clock);

    for (const QString &empty : {QStringLiteral("0"), QString()}) {
        dateData value;
        int type = 22;
        QString pattern;
        // An empty or zero text returns false but still fills the value with the current time, so
        // a caller has to go by the return value, not by whether the value has content.
        QVERIFY(!ParseDateTimeText(empty, value, type, pattern));
        QCOMPARE(value.GetDBDateTime(22), QStringLiteral("20240115090000"));
    }

    dateData value;
    int type = 22;
    QString pattern;
    QVERIFY(ParseDateTimeText(QStringLiteral("20240503143005"), value, type, pattern));
    // With an empty pattern a date-time takes the numeric date of the settings followed by the
    // time with seconds. The formatted text is left in dtCustomFormat.
    QCOMPARE(value.dtCustomFormat, QStringLiteral("03.05.2024 14:30:05"));

    // A pattern given by the caller is used as it stands: its three blanks are kept and the
    // seconds, which it does not ask for, are left out. The value is the one filled above, so
    // dtCustomFormat must be overwritten too.
    pattern = QStringLiteral("yyyy-mm-dd   hh:nn");
    QVERIFY(ParseDateTimeText(QStringLiteral("20240503143005"), value, type, pattern));
    QCOMPARE(value.dtCustomFormat, QStringLiteral("2024-05-03   14:30"));

    // Month 13 is refused, and the value then holds the current time and not the date of the call
    // before. A failed parse does not keep the old content.
    QVERIFY(!ParseDateTimeText(QStringLiteral("20241303143005"), value, type, pattern));
    QCOMPARE(value.GetDBDateTime(22), QStringLiteral("20240115090000"));

    // A date takes the numeric pattern, also into the caller's variable.
    int dateType = 20;
    QString datePattern;
    QVERIFY(ParseDateTimeText(QStringLiteral("20240229"), value, dateType, datePattern));
    QCOMPARE(datePattern, QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(value.dtCustomFormat, QStringLiteral("29.02.2024"));
}

void TestValues::twelveHourTexts_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("expected");

    // One-digit hours are preceded by the padding passed as the third argument, two blanks here.
    // Midnight and noon both show as 12 and differ in the marker alone.
    QTest::newRow("0:00") << 0 << 0 << "12:00 am";
    QTest::newRow("9:30") << 9 << 30 << "  9:30 am";
    QTest::newRow("12:00") << 12 << 0 << "12:00 pm";
    QTest::newRow("13:30") << 13 << 30 << "  1:30 pm";
    QTest::newRow("22:00") << 22 << 0 << "10:00 pm";
    QTest::newRow("23:30") << 23 << 30 << "11:30 pm";
    // Hour 24 lies outside the day and has no twelve-hour form; what remains is the marker without
    // a time.
    QTest::newRow("24:00") << 24 << 0 << " pm";
}

void TestValues::twelveHourTexts()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, expected);
    QCOMPARE(FormatTime12h(hour, minute, QStringLiteral("  ")), expected);
    // From 1 to 11 the morning hours are the same on both clocks, so the row's hour must come back
    // unchanged. The hour 12 is the exception and is checked separately: 0 with am, 12 with pm.
    if (hour >= 1 && hour <= 11)
        QCOMPARE(To24Hour(hour, false), hour);
    QCOMPARE(To24Hour(12, false), 0);
    QCOMPARE(To24Hour(12, true), 12);
    QCOMPARE(To24Hour(7, true), 19);
    // An hour out of range is handed back as it came. Adding 12 to the largest int would overflow,
    // which is undefined behaviour in C++, so the range has to be checked before the addition.
    QCOMPARE(To24Hour(std::numeric_limits<int>::max(), true), std::numeric_limits<int>::max());
    QCOMPARE(To24Hour(std::numeric_limits<int>::max(), false), std::numeric_limits<int>::max());
}

void TestValues::formatDatePartsKeepsSlash()
{
    // The locale separator is a dot in this test, yet the slashes of the pattern come out as
    // slashes.
    QString pattern = QStringLiteral("dd/mm/yyyy");
    QCOMPARE(FormatDateParts(1, 4, 2002, pattern), QStringLiteral("01/04/2002"));

    // An empty pattern stands for the long display format of the settings, and the pattern used is
    // written back into the caller's variable. The argument therefore has to be a variable, and
    // one used again for a second call is no longer empty.
    QString empty;
    dateSettings().dateDisplayFormatLong = QStringLiteral("d mmmm yyyy");
    QCOMPARE(FormatDateParts(1, 4, 2002, empty), QStringLiteral("1 April 2002"));
    QCOMPARE(empty, QStringLiteral("d mmmm yyyy"));

    // 31 April gives an empty text; the day is not corrected to the 30th as FixDayOfMonth would
    // do.
    QCOMPARE(FormatDateParts(31, 4, 2002, pattern), QString());

    dateData value;
    // Format 3 goes by the long display format set above. The call also stores the parts in the
    // value, as dtMonth shows, so it is not a pure formatting function.
    QCOMPARE(value.ConvertDateDMYtoCustomFormat(1, 4, 2002, 3), QStringLiteral("1 April 2002"));
    QCOMPARE(value.dtMonth, 4);
}

void TestValues::calendarValues()
{
    dateData value;
    value.SetDate(QDateTime(QDate(2024, 5, 3), QTime(14, 30, 5)));
    QCOMPARE(value.GetDBDateTime(22), QStringLiteral("20240503143005"));
    // Asked for a date, GetDate gives midnight of the day; asked for type 22 it keeps the time.
    // The value itself still holds both, as the call after it shows.
    QCOMPARE(value.GetDate(20), QDateTime(QDate(2024, 5, 3), QTime(0, 0)));
    QCOMPARE(value.GetDate(22), QDateTime(QDate(2024, 5, 3), QTime(14, 30, 5)));

    value.SetDate(QStringLiteral("2023-12-31 23:59:58"));
    QCOMPARE(value.GetDBDateTime(22), QStringLiteral("20231231235958"));
    // Input that is no date, an unreadable text here and a number below, leaves the value as it
    // was. The expected digits are therefore still those of the text read before.
    value.SetDate(QStringLiteral("no date"));
    QCOMPARE(value.GetDBDateTime(22), QStringLiteral("20231231235958"));
    value.SetDate(42);
    QCOMPARE(value.GetDBDateTime(22), QStringLiteral("20231231235958"));

    ManualClock clock(QDateTime(QDate(2024, 2, 29), QTime(8, 15, 40)));
    setClock(&clock);
    dateData now;
    // Marks the time so that the next check can tell that setDateToNow takes the day from the
    // clock and leaves the hour, 7, alone although the clock says 8.
    now.dtHour = 7;
    now.setDateToNow();
    QCOMPARE(now.dtDay, 29);
    QCOMPARE(now.dtHour, 7);
    // The argument gives the seconds as text and is rounded: 12.6 becomes 13 and replaces the
    // clock's 40. Hour and minutes come from the clock this time, so 08:15:13.
    now.setDateTimeToNow(QStringLiteral("12.6"));
    QCOMPARE(now.GetDBDateTime(22), QStringLiteral("20240229081513"));

    dateData undefined;
    // A value that was not filled gives a null QDateTime, not the current time or some first day
    // of the calendar.
    QCOMPARE(undefined.GetDate(22), QDateTime());
}

// ---------------------------------------------------------------- locale numbers

void TestValues::numberParsing_data()
{
    // A text is split into sign, integer digits and decimal digits, none with grouping symbols.
    // Type 10 is a whole number, 11 a decimal, 22 the digits of a date-time. A refused text leaves
    // both parts empty, whereas an empty text counts as 0.
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("integerPart");
    QTest::addColumn<QString>("decimalPart");
    QTest::addColumn<bool>("refused");

    QTest::newRow("empty") << "." << 11 << "" << false << "0" << "" << false;
    // A sign without digits is a negative zero, not a refusal, so that a user can begin typing
    // with the minus.
    QTest::newRow("minus alone") << "." << 11 << "-" << true << "0" << "" << false;
    QTest::newRow("grouped") << "." << 11 << "1,234.50" << false << "1234" << "50" << false;
    QTest::newRow("two decimal symbols refused") << "." << 11 << "1.2.3" << false << "" << "" << true;
    // A grouping symbol has to stand before a full group of three digits. 1,23 is refused and not
    // read as 123, which would be a different number from the 1.23 that may have been meant.
    QTest::newRow("a grouping symbol before two digits refused") << "." << 11 << "1,23" << false << "" << "" << true;
    // The foreign point in a comma locale is judged by what follows it. Before two digits it
    // cannot group and is taken as the decimal mark, 1500 and 25; in the next row it stands before
    // three digits and groups, so 12.345 is 12345.
    QTest::newRow("a point that cannot group is the decimal mark") << "," << 11 << "1500.25" << false << "1500" << "25" << false;
    QTest::newRow("a point before three digits groups") << "," << 11 << "12.345" << false << "12345" << "" << false;
    // The comma is the decimal symbol here, which puts the point among the decimals, where no
    // grouping is allowed.
    QTest::newRow("a point among the decimals refused") << "," << 11 << "1,234.567" << false << "" << "" << true;
    QTest::newRow("leading zeros") << "." << 10 << "007" << false << "7" << "" << false;
    QTest::newRow("blank before minus") << "." << 11 << " -5" << true << "5" << "" << false;
    // A minus after the first digit is dropped like other foreign characters and does not make the
    // number negative.
    QTest::newRow("minus inside") << "." << 11 << "5-3" << false << "53" << "" << false;
    QTest::newRow("currency and letters") << "." << 11 << "EUR 12.5" << false << "12" << "5" << false;
    // The exponent is worked out on the digits: 1.5 moved five places to the right of the decimal
    // symbol is 0.000015, hence "0" and "000015". 2.5E+3 moves the other way and gives 2500 with
    // no decimals left.
    QTest::newRow("exponent negative") << "." << 11 << "1.5E-05" << false << "0" << "000015" << false;
    QTest::newRow("exponent without decimals") << "." << 11 << "1E-05" << false << "0" << "00001" << false;
    QTest::newRow("exponent positive") << "." << 11 << "2.5E+3" << false << "2500" << "" << false;
    QTest::newRow("exponent without sign") << "." << 11 << "1E5" << false << "100000" << "" << false;
    QTest::newRow("exponent lower case") << "." << 11 << "2.5e-2" << false << "0" << "025" << false;
    // 1.5E+16 has 17 integer digits when written out. The limit of 15 is applied after the
    // exponent, not to the two digits that were typed.
    QTest::newRow("exponent too large") << "." << 11 << "1.5E+16" << false << "" << "" << true;
    QTest::newRow("comma decimal") << "," << 11 << "-1.234,5" << true << "1234" << "5" << false;
    QTest::newRow("comma decimal exponent") << "," << 11 << "1,5E-02" << false << "0" << "015" << false;
    QTest::newRow("15 integer digits") << "." << 11 << "123456789012345" << false << "123456789012345" << "" << false;
    // Fifteen integer digits are the limit for decimals; a double represents whole numbers of that
    // length exactly.
    QTest::newRow("16 integer digits refused") << "." << 11 << "1234567890123456" << false << "" << "" << true;
    QTest::newRow("integer max") << "." << 10 << "2147483647" << false << "2147483647" << "" << false;
    QTest::newRow("integer min") << "." << 10 << "-2147483648" << true << "2147483648" << "" << false;
    // Ten digits, but above 2147483647: whole numbers are checked against the 32-bit range as well
    // as by length. The lower end reaches one further, so -2147483648 is taken and -2147483649 is
    // not.
    QTest::newRow("integer three thousand million") << "." << 10 << "3000000000" << false << "" << "" << true;
    // The sign is cleared together with the digits, so a refused negative text does not report
    // IsNegative.
    QTest::newRow("integer below min") << "." << 10 << "-2147483649" << false << "" << "" << true;
    QTest::newRow("eleven digits refused") << "." << 10 << "12345678901" << false << "" << "" << true;
    // The type decides the limit: 14 digits, the length of a stored date-time, are the most for
    // type 22, although a decimal may have 15.
    QTest::newRow("date-time digits") << "." << 22 << "20240503143000" << false << "20240503143000" << "" << false;
    QTest::newRow("date-time 15 digits refused") << "." << 22 << "202405031430001" << false << "" << "" << true;
}

void TestValues::numberParsing()
{
    QFETCH(QString, decimal);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, negative);
    QFETCH(QString, integerPart);
    QFETCH(QString, decimalPart);
    QFETCH(bool, refused);

    // Grouping is set to the other one of the two symbols. With the same symbol in both roles the
    // rows could not be read in one way.
    useLocale(decimal, decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","),
              QStringLiteral("DMY"), QStringLiteral("."), false);
    numericData number;
    number.Init(type, text);
    QCOMPARE(number.IsNegative, negative);
    QCOMPARE(number.sIntegerPart, integerPart);
    QCOMPARE(number.sDecimalPart, decimalPart);
    QCOMPARE(number.isRefused(), refused);
    // A refused number gives empty texts in each of the three forms. It must not turn into 0,
    // which would look like a proper value on screen or in a statement.
    if (refused) {
        QCOMPARE(number.GetCurrentLocalValue(), QString());
        QCOMPARE(number.GetSQLSafeNumericString(), QString());
        QCOMPARE(number.GetDisplayFormatByValue(true, false, 0, QString(), QString(), QString()), QString());
    }
}

void TestValues::numberForms_data()
{
    // One text is written in three forms: "display" with grouping and fixed decimals as asked,
    // "local" with the locale's decimal symbol and no grouping, and "statement", which uses a
    // point in any locale.
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("statement");

    QTest::newRow("grouped, two fixed") << "." << 11 << "1,234.50" << true << true << 2 << "1,234.50" << "1234.5" << "1234.5";
    QTest::newRow("grouped, trailing zero dropped") << "." << 11 << "1,234.50" << true << false << 0 << "1,234.5" << "1234.5" << "1234.5";
    // Fixed decimals cut and do not round: 3.999 shows as 3.99. The other two forms keep 3.999, so
    // the cut concerns the display alone.
    QTest::newRow("fixed cuts, no rounding") << "." << 11 << "3.999" << false << true << 2 << "3.99" << "3.999" << "3.999";
    QTest::newRow("fixed pads") << "." << 11 << "3" << false << true << 2 << "3.00" << "3" << "3";
    // More than 15 decimals are cut for each of the three forms, without rounding the last digit
    // kept.
    QTest::newRow("20 decimals cut to 15") << "." << 11 << "0.12345678901234567890" << false << false << 0
                                           << "0.123456789012345" << "0.123456789012345" << "0.123456789012345";
    QTest::newRow("seven digits grouped") << "." << 10 << "1234567" << true << false << 0 << "1,234,567" << "1234567" << "1234567";
    QTest::newRow("three digits no group") << "." << 10 << "-123" << true << false << 0 << "-123" << "-123" << "-123";
    // A whole number loses its decimals on reading, again without rounding: 12.75 is 12 and not
    // 13.
    QTest::newRow("integer drops decimals") << "." << 10 << "12.75" << false << false << 0 << "12" << "12" << "12";
    QTest::newRow("comma locale") << "," << 11 << "-1234,5" << true << false << 0 << "-1.234,5" << "-1234,5" << "-1234.5";
    // The sign of a lone minus survives in the three forms as "-0".
    QTest::newRow("negative zero") << "." << 11 << "-" << false << false << 0 << "-0" << "-0" << "-0";
    QTest::newRow("computed") << "." << 16 << "1500.250" << true << false << 0 << "1,500.25" << "1500.25" << "1500.25";
    // Date-time digits have no display form as a number and give an empty text there, while the
    // other two forms keep the 14 digits and drop the fraction.
    QTest::newRow("date-time digits") << "." << 22 << "20240503143000.5" << true << false << 0 << "" << "20240503143000" << "20240503143000";
}

void TestValues::numberForms()
{
    QFETCH(QString, decimal);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, grouping);
    QFETCH(bool, fixed);
    QFETCH(int, decimals);
    QFETCH(QString, display);
    QFETCH(QString, local);
    QFETCH(QString, statement);

    useLocale(decimal, decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","),
              QStringLiteral("DMY"), QStringLiteral("."), false);
    numericData number;
    number.Init(type, text);
    QCOMPARE(number.GetDisplayFormatByValue(grouping, fixed, decimals, QString(), QString(), QString()), display);
    // The text is read again so that the local form does not depend on what the display call left
    // in the object.
    number.Init(type, text);
    QCOMPARE(number.GetCurrentLocalValue(), local);
    numericData other;
    // A separate object, which gets text and type in the call itself and so works without an Init
    // before it.
    QCOMPARE(other.GetSQLSafeNumericString(text, type), statement);
}

void TestValues::writtenDecimalsReadAsAnyText_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("type");
    // Two decimal symbols times the types 10, 11 and 16 make six rows. addRow builds each row's
    // name from a printf-style format.
    for (const QString &decimal : {QStringLiteral("."), QStringLiteral(",")}) {
        for (int type : {10, 11, 16})
            QTest::addRow("'%s', type %d", qPrintable(decimal), type) << decimal << type;
    }
}

// A decimal in the form the statement text writes is taken as it stands; every text, in that
// form or near it, gives what the general reading gives (a blank before it takes the general
// reading, which drops blanks first).
void TestValues::writtenDecimalsReadAsAnyText()
{
    QFETCH(QString, decimal);
    QFETCH(int, type);
    useLocale(decimal, decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","),
              QStringLiteral("DMY"), QStringLiteral("."), false);
    const QString d = decimal;
    // Chosen texts at the edges of the quick form: zeros in front and behind, a missing digit on
    // either side of the decimal symbol, 15 against 16 digits, values just outside the 32-bit
    // range, doubled or misplaced signs, exponents and the other locale's decimal symbol.
    QStringList texts = {"0", "-0", "-0" + d + "5", "0" + d + "25", "007", "10", "1" + d + "50", "1" + d, d + "5",
                         "123456789012345", "1234567890123456", "-999999999999999" + d + "999999999999999",
                         "1" + d + "1234567890123456", "1" + d + "000000000000001", "1,5", "1.5", "1e5", "1" + d + "5e2",
                         "- 1", "--1", "1-", "", "2147483648", "-2147483649", "9" + d + "0", "1" + d + "2" + d + "3"};
    // The seed is fixed, so a run tries the same texts as the one before and a failing text can be
    // reproduced.
    QRandomGenerator random(7);
    // The pieces are put together from one to eight at a time. "12345" makes long numbers likely:
    // three of them are exactly the 15 digits allowed, and one digit more goes over.
    const QStringList pieces = {"0", "1", "9", "5", d, "-", "00", "12345", " "};
    for (int i = 0; i < 2000; ++i) {
        QString text;
        const int length = 1 + int(random.bounded(8));
        for (int j = 0; j < length; ++j)
            text += pieces.at(int(random.bounded(pieces.size())));
        texts << text;
    }
    for (const QString &text : std::as_const(texts)) {
        numericData taken, read;
        // The blank in front sends the second object through the general reading, which then
        // serves as the expected result; no expected texts have to be written down for the random
        // input.
        QCOMPARE(taken.GetSQLSafeNumericString(text, type), read.GetSQLSafeNumericString(QLatin1Char(' ') + text, type));
        // Both objects still hold the number just read, so this compares the values behind the
        // equal texts. QCOMPARE allows doubles a small difference; the exact comparison is made in
        // plainDecimalsReadAsTheGeneralReading.
        QCOMPARE(taken.GetSafeDoubleValue(), read.GetSafeDoubleValue());
    }
}

void TestValues::doubleValue()
{
    numericData number;
    QCOMPARE(number.GetSafeDoubleValue(QStringLiteral("1.5E-05")), 1.5e-5);
    // The object has just read another number, so Init has to replace it completely. An empty text
    // becomes 0, and the texts placed before and after the number are still added, which gives "$
    // 0 net".
    number.Init(10, QStringLiteral(""));
    NumberFormatSettings placement;
    placement.numPreText = QStringLiteral("$ ");
    placement.numAfterText = QStringLiteral(" net");
    QCOMPARE(number.GetDisplayFormatByDesignObject(placement), QStringLiteral("$ 0 net"));

    useLocale(QStringLiteral(","), QStringLiteral("."), QStringLiteral("DMY"), QStringLiteral("."), false);
    numericData comma;
    QCOMPARE(comma.GetSafeDoubleValue(QStringLiteral("-1.234,5")), -1234.5);
    // Seventeen digits are refused and the double is 0.0, which is also a proper number.
    // bDigitLimitExceeded is what tells the two apart.
    QCOMPARE(comma.GetSafeDoubleValue(QStringLiteral("99999999999999999")), 0.0);
    QVERIFY(comma.bDigitLimitExceeded);
}

void TestValues::plainDecimalsReadAsTheGeneralReading_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::newRow("point") << QStringLiteral(".");
    QTest::newRow("comma") << QStringLiteral(",");
}

// The quick reading of plain decimal texts gives the double GetSafeDoubleValue gives, bit for
// bit (signs of zero included), under either decimal symbol; any other text is left to it.
void TestValues::plainDecimalsReadAsTheGeneralReading()
{
    QFETCH(QString, decimal);
    useLocale(decimal, decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral("."), QStringLiteral("DMY"),
              QStringLiteral("."), false);
    const QString d = decimal;
    // Texts the quick reading must take: an optional minus, up to 15 digits on each side of the
    // decimal symbol, leading and trailing zeros, and blanks around the whole.
    QStringList plain = {"0", "-0", "00", "0" + d + "0", "-0" + d + "000", "0" + d + "1", "2" + d + "675",
                         " 12" + d + "50 ", "123456789012345", "999999999999999", "0" + d + "123456789012345",
                         "123456789012345" + d + "0078125", "100000000000000" + d + "5", "000123" + d + "4500",
                         "-99999999" + d + "9999999", "0" + d + "000000000000001"};
    // Texts it must leave alone: nothing but blanks or a sign, a decimal symbol without digits on
    // both sides, a plus, an exponent, 16 digits before or after the decimal symbol, and letters
    // or blanks inside.
    const QStringList general = {"", " ", "-", d, "5" + d, d + "5", "1" + d + "2" + d + "3", "1e5", "+5",
                                 "1234567890123456", "0" + d + "0000000000000001", "12abc", "1 234"};
    // A fixed seed again, so that the 20000 random texts are the same in each run.
    QRandomGenerator random(20250303);
    for (int i = 0; i < 20000; ++i) {
        QString text = random.bounded(2) ? QStringLiteral("-") : QString();
        // The upper bound of bounded(1, 16) is excluded, so this writes 1 to 15 digits and stays
        // within what the quick reading takes. The decimals below use the same range.
        for (int k = random.bounded(1, 16); k > 0; --k)
            text += QChar(u'0' + random.bounded(10));
        // bounded(3) gives 0, 1 or 2, so about two thirds of the texts get decimals and the rest
        // are whole numbers.
        if (random.bounded(3)) {
            text += d;
            for (int k = random.bounded(1, 16); k > 0; --k)
                text += QChar(u'0' + random.bounded(10));
        }
        plain << text;
    }
    for (const QString &text : std::as_const(plain)) {
        // A starting value that shows whether the call wrote its result. Below, for the texts it
        // refuses, the 7 must still be there.
        double quick = 7;
        QVERIFY2(numericData::ReadPlainDecimal(text, quick), qPrintable(text));
        const double read = numericData().GetSafeDoubleValue(text);
        // Compares the bytes because == takes 0.0 and -0.0 as equal and QCOMPARE allows a small
        // difference. The message prints 17 significant digits, enough to tell two neighbouring
        // doubles apart.
        QVERIFY2(std::memcmp(&quick, &read, sizeof quick) == 0,
                 qPrintable(text + QStringLiteral(": ") + QString::number(quick, 'g', 17)));
    }
    for (const QString &text : general) {
        double quick = 7;
        QVERIFY2(!numericData::ReadPlainDecimal(text, quick), qPrintable(text));
        QCOMPARE(quick, 7.0);
    }
}

void TestValues::typingReformatsWithCaret_data()
{
    // "typed" and "caret" are the state of the field after a keystroke, "shown" and "shownCaret"
    // what the reformatting makes of it. The caret counts characters from the start, and it should
    // stay behind the digit it was behind.
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shownCaret");
    QTest::addColumn<QString>("before");   // the text the reformatting wrote before the edit

    // A zero is put before a leading decimal symbol, which moves the caret from 1 to 2. With a
    // minus in front the zero goes between the two, and the caret moves from 2 to 3.
    QTest::newRow("comma alone") << "," << 11 << false << false << 0 << "," << 1 << "0," << 2 << "";
    QTest::newRow("minus comma") << "," << 11 << false << false << 0 << "-," << 2 << "-0," << 3 << "";
    QTest::newRow("minus alone") << "," << 11 << false << false << 0 << "-" << 1 << "-" << 1 << "";
    // A minus typed behind a lone zero is taken as the start of a negative number, so the zero
    // goes and the caret stands behind the sign.
    QTest::newRow("zero minus") << "," << 11 << false << false << 0 << "0-" << 2 << "-" << 1 << "";
    // An emptied field shows 0 with the caret behind it, so a digit typed next gives a text like
    // "05", which the leading-zero row below turns into "5".
    QTest::newRow("emptied") << "," << 11 << false << false << 0 << "" << 0 << "0" << 1 << "";
    // Five digits stand before the caret in "1,2345"; in "12,345" the fifth digit ends at position
    // 6 again. The row after it has three digits before the caret, 1, 2 and 9, and in "12,934" the
    // third ends at 4.
    QTest::newRow("fifth digit at the end") << "." << 10 << true << false << 0 << "1,2345" << 6 << "12,345" << 6 << "1,234";
    QTest::newRow("digit between two others") << "." << 10 << true << false << 0 << "1,2934" << 4 << "12,934" << 4 << "1,234";
    // The user deleted the 2 of "1,234". The symbol left behind no longer groups anything and
    // goes, and the caret moves from 3 to 2 because two digits still stand before it.
    QTest::newRow("group symbol removed") << "." << 11 << true << false << 0 << "1,34" << 3 << "134" << 2 << "1,234";
    // A decimal symbol with nothing behind it yet has to stay, or decimals could not be typed.
    // With a fixed count of 0, two rows below, there will be none and the symbol is removed.
    QTest::newRow("decimal just typed stays") << "." << 11 << true << false << 0 << "1234." << 5 << "1,234." << 6 << "";
    QTest::newRow("decimals grouped") << "." << 11 << true << false << 0 << "1234.5" << 6 << "1,234.5" << 7 << "";
    QTest::newRow("fixed count 0 drops decimal") << "." << 11 << false << true << 0 << "12." << 3 << "12" << 2 << "";
    QTest::newRow("fixed count 2 cuts") << "." << 11 << false << true << 2 << "1.234" << 5 << "1.23" << 4 << "";
    // Digits beyond the tenth are dropped for a whole number. The caret stood at the end, so it
    // ends behind the last digit kept, at 13 with three grouping symbols.
    QTest::newRow("integer keeps ten digits") << "." << 10 << true << false << 0 << "123456789012" << 12 << "1,234,567,890" << 13 << "";
    QTest::newRow("leading zero removed") << "." << 10 << false << false << 0 << "05" << 2 << "5" << 1 << "";
    // After 1.23 it is still open whether the point is a decimal mark or the start of a group, so
    // the text is left alone. A third digit settles it in the next row.
    QTest::newRow("German point that may still group stays as typed") << "," << 11 << true << false << 0 << "1.23" << 4 << "1.23" << 4 << "";
    QTest::newRow("German point before three digits groups") << "," << 11 << true << false << 0 << "1.234" << 5 << "1.234" << 5 << "";
    // The point was written by the reformatting of "1.234" and not by the user, so it is known to
    // be grouping and moves to "12.345". That is what the "before" column is for.
    QTest::newRow("German own grouping after a fifth digit") << "," << 10 << true << false << 0 << "1.2345" << 6 << "12.345" << 6 << "1.234";
    QTest::newRow("German own grouping, then a point") << "," << 11 << true << false << 0 << "1.234." << 6 << "1.234." << 6 << "1.234";
    // Rewriting 1e5 as 100,000 in the middle of typing would take the exponent away from the user;
    // a refused text likewise stays, so that it can be corrected.
    QTest::newRow("exponent stays as typed") << "." << 11 << true << false << 0 << "1e5" << 3 << "1e5" << 3 << "";
    QTest::newRow("refused stays as typed") << "," << 11 << true << false << 0 << "1,2,3" << 5 << "1,2,3" << 5 << "";
}

void TestValues::typingReformatsWithCaret()
{
    QFETCH(QString, decimal);
    QFETCH(int, type);
    QFETCH(bool, grouping);
    QFETCH(bool, fixed);
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QString, shown);
    QFETCH(int, shownCaret);
    QFETCH(QString, before);

    useLocale(decimal, decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","),
              QStringLiteral("DMY"), QStringLiteral("."), false);
    numericData number;
    // The type is set without Init, so the object starts with no number and no memory of a text it
    // has written.
    number.dataType = type;
    if (!before.isEmpty()) {
        // The reformatting wrote the text before the edit: its grouping symbols are its own.
        QString written = QString(before).remove(decimal == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(','));
        // The caret is put at the end, as after typing. The same object does this first call and
        // the real one below, because it remembers the text it wrote.
        int at = int(written.size());
        number.RealTimeFormatByValue(written, at, grouping, false, fixed, decimals);
        // Checks the row itself: if "before" were not what the reformatting writes, the object
        // would not recognise its own grouping below.
        QCOMPARE(written, before);
    }
    QString text = typed;
    int selStart = caret;
    number.RealTimeFormatByValue(text, selStart, grouping, false, fixed, decimals);
    QCOMPARE(text, shown);
    QCOMPARE(selStart, shownCaret);
}

void TestValues::typingOnEnteringFocus()
{
    numericData number;
    number.Init(11, QStringLiteral("1234.5"));
    QString text = QStringLiteral("1,234.50 kg");
    int selStart = 0;
    // The fourth argument, false in the typing rows, is true for a field that receives the focus.
    // The unit and the trailing zero go, the grouping stays, and the caret remains at 0.
    number.RealTimeFormatByValue(text, selStart, true, true, false, 0);
    QCOMPARE(text, QStringLiteral("1,234.5"));
    QCOMPARE(selStart, 0);

    // A decimal symbol typed before the digits leaves the text alone; the caret goes to the start
    // unless the text already held a decimal symbol.
    text = QStringLiteral(".5");
    // The caret stands behind the decimal symbol just typed, at 1. A fresh object is used because
    // the other one already remembers a text with a decimal symbol.
    selStart = 1;
    numericData fresh;
    fresh.dataType = 11;
    fresh.RealTimeFormatByValue(text, selStart, true, false, false, 0);
    QCOMPARE(text, QStringLiteral(".5"));
    QCOMPARE(selStart, 0);
}

void TestValues::numberTextsFromOutside_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    // IsNumberText checks the form and not the size, so 1E400 passes although no double holds it.
    // It is stricter than Init, which skips the letters of "EUR 12.5". The emoji literal is split
    // in two because a hex escape would otherwise take the following 2 as another of its digits.
    const QList<std::tuple<const char *, const char *, const char *, bool>> rows = {
        {"whole", ".", "42", true},
        {"blanks and sign", ".", "  -42.5 ", true},
        {"plus sign", ".", "+7", true},
        {"grouped", ".", "1,234,567.25", true},
        {"exponent", ".", "1.5E-05", true},
        {"exponent beyond any number", ".", "1E400", true},
        {"decimal only", ".", ".5", true},
        {"comma locale", ",", "1.234,5", true},
        {"point in comma locale", ",", "1.5", true},
        {"empty", ".", "", false},
        {"blanks", ".", "   ", false},
        {"letters", ".", "abc", false},
        {"NaN", ".", "NaN", false},
        {"inf", ".", "inf", false},
        {"letters between digits", ".", "12abc34", false},
        {"emoji between digits", ".", "4\xF0\x9F\x98\x80" "2", false},
        {"two decimal symbols", ".", "1.2.3", false},
        {"sign alone", ".", "-", false},
        {"exponent without digits", ".", "1E", false},
        {"exponent alone", ".", "E5", false},
        {"currency", ".", "$12", false},
        {"unit", ".", "12 kg", false},
    };
    // The text goes through fromUtf8 so that the four bytes of the emoji become one character, a
    // surrogate pair in the QString.
    for (const auto &r : rows)
        QTest::newRow(std::get<0>(r)) << QString::fromLatin1(std::get<1>(r)) << QString::fromUtf8(std::get<2>(r))
                                      << std::get<3>(r);
}

void TestValues::numberTextsFromOutside()
{
    QFETCH(QString, decimal);
    QFETCH(QString, text);
    QFETCH(bool, number);
    useLocale(decimal, decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","),
              QStringLiteral("DMY"), QStringLiteral("."), false);
    QCOMPARE(numericData::IsNumberText(text), number);
}

// A stored value may hold a text of any length: it is read in one pass over the text (a reader
// that copies the rest of the text at every character takes minutes for this one).
void TestValues::longNumberTextsReadInOnePass()
{
    // Two million sevens behind a zero. The number is far over the limit, but the reader finds
    // that out only by going through the text, so its cost must grow with the length and not with
    // its square.
    const QString digits = QStringLiteral("0") + QString(2000000, QLatin1Char('7'));
    numericData number;
    number.dataType = 11;
    number.LoadLocalNumericData(digits + QStringLiteral(".5"));
    QVERIFY(number.bDigitLimitExceeded);
    number.dataType = 2;
    // Two million leading zeros do not count as digits of the number: 12 and 5 are left. The
    // object still carries the refusal of the call before, which must not show in the parts.
    number.LoadLocalNumericData(QString(2000000, QLatin1Char('0')) + QStringLiteral("12.5"));
    QCOMPARE(number.sIntegerPart, QStringLiteral("12"));
    QCOMPARE(number.sDecimalPart, QStringLiteral("5"));
}

// ---------------------------------------------------------------- start-up switches and tables

// ---- Display texts of stored values ----

void TestValues::systemCatalogWords_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // msgStatus is compared as text: "1" is read, while "01" is the same number but shows Unread,
    // as 0 and the empty text do.
    QTest::newRow("read") << "msgStatus" << "1" << "Read";
    QTest::newRow("unread 0") << "msgStatus" << "0" << "Unread";
    QTest::newRow("unread empty") << "msgStatus" << "" << "Unread";
    QTest::newRow("unread 01 (text)") << "msgStatus" << "01" << "Unread";
    QTest::newRow("high") << "msgPriority" << "1" << "High";
    QTest::newRow("normal") << "msgPriority" << "2" << "Normal";
    QTest::newRow("expire 0") << "msgExpireTime" << "0" << "0 mins";
    QTest::newRow("expire 45") << "msgExpireTime" << "45" << "45 mins";
    QTest::newRow("expire 59") << "msgExpireTime" << "59" << "59 mins";
    // The life time in minutes falls into ranges: 0 to 59 shows minutes, 60 to 1439 hours, from
    // 1440 days. 59.5 and 1439.5 lie between two ranges and show nothing.
    QTest::newRow("expire 59.5") << "msgExpireTime" << "59.5" << "";
    QTest::newRow("expire 60") << "msgExpireTime" << "60" << "1 hour";
    // Hours and days are whole divisions without rounding: 90 / 60 is 1 hour, 1439 / 60 is 23,
    // 4320 / 1440 is 3 days. The singular is used for exactly one.
    QTest::newRow("expire 90") << "msgExpireTime" << "90" << "1 hour";
    QTest::newRow("expire 120") << "msgExpireTime" << "120" << "2 hours";
    QTest::newRow("expire 150") << "msgExpireTime" << "150" << "2 hours";
    QTest::newRow("expire 1439") << "msgExpireTime" << "1439" << "23 hours";
    QTest::newRow("expire 1439.5") << "msgExpireTime" << "1439.5" << "";
    QTest::newRow("expire 1440") << "msgExpireTime" << "1440" << "1 day";
    QTest::newRow("expire 4320") << "msgExpireTime" << "4320" << "3 days";
    QTest::newRow("expire -5") << "msgExpireTime" << "-5" << "";
    QTest::newRow("inbox empty") << "msgBox" << "" << "Inbox";
    QTest::newRow("inbox 0") << "msgBox" << "0" << "Inbox";
    QTest::newRow("sent") << "msgBox" << "1" << "Sent";
    QTest::newRow("box 2") << "msgBox" << "2" << "";
    QTest::newRow("type") << "msgType" << "3" << "";
    QTest::newRow("link") << "fStoreMode" << "1" << "Link";
    QTest::newRow("local") << "fStoreMode" << "2" << "Local Database";
    QTest::newRow("remote") << "fStoreMode" << "3" << "Remote Database";
    QTest::newRow("store 4") << "fStoreMode" << "4" << "";
    QTest::newRow("upload queue") << "fUploadStatus" << "1" << "In Queue";
    QTest::newRow("upload progress") << "fUploadStatus" << "2" << "In Progress";
    QTest::newRow("upload ready") << "fUploadStatus" << "3" << "Ready";
    QTest::newRow("upload failed") << "fUploadStatus" << "8" << "Failed";
    QTest::newRow("upload canceled") << "fUploadStatus" << "9" << "Canceled";
    QTest::newRow("upload 4") << "fUploadStatus" << "4" << "";
    QTest::newRow("task 0") << "taskStatus" << "0" << "Unknown";
    QTest::newRow("task 1") << "taskStatus" << "1" << "In Queue";
    QTest::newRow("task 2") << "taskStatus" << "2" << "In Progress";
    QTest::newRow("task 3") << "taskStatus" << "3" << "Completed";
    QTest::newRow("task 5") << "taskStatus" << "5" << "";
    QTest::newRow("task 8") << "taskStatus" << "8" << "Failed";
    QTest::newRow("task 9") << "taskStatus" << "9" << "Canceled";
    // A task status is rounded before the lookup: 2.6 becomes 3, Completed. 9.7 becomes 10, a
    // number without a word and therefore empty, while 12 and -1 lie outside and show Unknown.
    QTest::newRow("task 2.6 rounds") << "taskStatus" << "2.6" << "Completed";
    QTest::newRow("task 9.7 rounds to 10") << "taskStatus" << "9.7" << "";
    QTest::newRow("task 12") << "taskStatus" << "12" << "Unknown";
    QTest::newRow("task -1") << "taskStatus" << "-1" << "Unknown";
    QTest::newRow("upload") << "taskType" << "1" << "Upload";
    QTest::newRow("download") << "taskType" << "2" << "Download";
    QTest::newRow("task type 3") << "taskType" << "3" << "";
    QTest::newRow("reminder field 0") << "alrColumnID" << "0" << "";
    QTest::newRow("reminder 0") << "alrStatus" << "0" << "";
    QTest::newRow("reminder active") << "alrStatus" << "1" << "Active";
    QTest::newRow("reminder 3") << "alrStatus" << "3" << "";
    QTest::newRow("reminder disabled") << "alrStatus" << "4" << "Disabled";
    QTest::newRow("reminder dismissed") << "alrStatus" << "5" << "Dismissed";
    QTest::newRow("recur none") << "alrRecurPeriod" << "0" << "None";
    // 0 and 5 to 8 have words. 3 is known as a number without one and shows an empty text; 9, in
    // the failure rows of the next test, is reported as an error.
    QTest::newRow("recur 3") << "alrRecurPeriod" << "3" << "";
    QTest::newRow("recur daily") << "alrRecurPeriod" << "5" << "Daily";
    QTest::newRow("recur weekly") << "alrRecurPeriod" << "6" << "Weekly";
    QTest::newRow("recur monthly") << "alrRecurPeriod" << "7" << "Monthly";
    QTest::newRow("recur yearly") << "alrRecurPeriod" << "8" << "Yearly";
}

void TestValues::systemCatalogWords()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Fills the name tables here so that the words do not depend on another test having run first;
    // nameTablesAndConstants comes much later.
    FillGlobalTables();
    CatalogFixture model;
    // Type 2 makes this a system catalog, and that together with the field's name selects the
    // words. The field is declared as a whole number, so without them it would be shown as one.
    dbTable *messages = model.addTable(QStringLiteral("KS_sysMessages"), 2);
    const dbColumn *field = model.addColumn(messages, column, 10);
    int alignment = 0;
    // The ring may still hold a failure of an earlier row, so it is emptied before the call that
    // is checked for one.
    clearTraceRing();
    QCOMPARE(FormatValueForDisplay(field, value, 39, 300, alignment), expected);
    // The words are aligned as text, 2, although the field's data type is a whole number, which
    // displayTextByDataType expects with 3.
    QCOMPARE(alignment, 2);
    QVERIFY(!failureReported(8331));

    // The words belong to the system catalogs: a user catalog's field of the same name shows
    // its stored text by its data type.
    dbTable *userCatalog = model.addTable(QStringLiteral("KT_Notes"), 1);
    // The same column name and value in a type 1 catalog, this time as a text field, so the stored
    // text has to come out unchanged.
    const dbColumn *plain = model.addColumn(userCatalog, column, 1);
    QCOMPARE(FormatValueForDisplay(plain, value, 39, 300, alignment), value);
    // The standard text never uses the words.
    QCOMPARE(FormatValueStandard(plain, value, 22, 0, alignment), value);
}

void TestValues::systemCatalogFailures_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("failure");

    // The expected text comes from FormatFileSize itself, so this row checks that the column uses
    // that function and is aligned like a number, not how the function words it.
    QTest::newRow("file size") << "fOrigFileSize" << "2048" << FormatFileSize(2048) << 3 << false;
    QTest::newRow("file size rounded") << "fOrigFileSize" << "1023.4" << "1023 Bytes" << 3 << false;
    // 3000000000 does not fit a signed 32-bit number. The text stays empty, the alignment remains
    // 2, and the failure goes to the trace ring, which is how the other failure rows end as well.
    QTest::newRow("file size beyond 32 bits") << "fOrigFileSize" << "3000000000" << "" << 2 << true;
    QTest::newRow("reminder state 7") << "alrStatus" << "7" << "" << 2 << true;
    QTest::newRow("reminder state -1") << "alrStatus" << "-1" << "" << 2 << true;
    QTest::newRow("recurrence 9") << "alrRecurPeriod" << "9" << "" << 2 << true;
    // No field has the ID 999 in the fixture, where the single field is 100. An ID of 0 is
    // different: it means that no field was chosen and shows an empty text without a report.
    QTest::newRow("missing reminder field") << "alrColumnID" << "999" << "" << 2 << true;
    QTest::newRow("life time beyond 64 bits") << "msgExpireTime" << "1e30" << "" << 2 << true;
}

void TestValues::systemCatalogFailures()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(int, alignment);
    QFETCH(bool, failure);
    CatalogFixture model;
    // The inner call adds the catalog and hands it on as the field's parent. Type 2 is needed for
    // the special columns to be recognised.
    const dbColumn *field = model.addColumn(model.addTable(QStringLiteral("KS_sysFiles"), 2), column, 10);
    clearTraceRing();
    int align = 0;
    QCOMPARE(FormatValueForDisplay(field, value, 25, 0, align), expected);
    QCOMPARE(align, alignment);
    // A failure must not reach the caller as an exception: the text and alignment above are
    // compared first, and the trace ring is the place where the failure can be seen.
    QCOMPARE(failureReported(8331), failure);
}

void TestValues::reminderFieldShowsCatalogAndField()
{
    CatalogFixture model;
    dbTable *contacts = model.addTable(QStringLiteral("KT_Contacts"), 1, QStringLiteral("Contact"),
                                       QStringLiteral("Contacts"));
    // The value shown is this field's ID, 100, not its name. The display looks the field up by
    // that ID and goes from it to its catalog.
    const dbColumn *birthday = model.addColumn(contacts, QStringLiteral("KC_Birthday"), 20, QStringLiteral("Birthday"));
    const dbColumn *reminderField = model.addColumn(model.addTable(QStringLiteral("KS_sysReminders"), 2),
                                                    QStringLiteral("alrColumnID"), 10);
    int alignment = 0;
    // The singular name "Contact" is used, not the title "Contacts"; the fixture gives the two
    // different texts so that a mix-up would show.
    QCOMPARE(FormatValueForDisplay(reminderField, QString::number(birthday->ID), 39, 300, alignment),
             QStringLiteral("Contact > Birthday"));
}

void TestValues::displayTextByDataType_data()
{
    // Location 39 is the grid and 25 the report, as the row names tell; a maxLength of 0 sets no
    // limit. The columns mathTask and mathType matter for the computed type 16 alone. An alignment
    // of 3 goes with numbers, 2 with the rest.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("textFilter");
    QTest::addColumn<int>("mathTask");
    QTest::addColumn<int>("mathType");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("alignment");

    const QString a300 = QString(300, QLatin1Char('a'));
    // 298 letters, two blanks and 100 more letters make 400. Cut at 300 the text ends in the two
    // blanks; these are trimmed before the two dots are added, so the result is 298 letters and
    // "..".
    const QString cut400 = QString(298, QLatin1Char('a')) + QStringLiteral("  ") + QString(100, QLatin1Char('b'));
    QTest::newRow("small text") << 1 << 0 << 0 << 0 << 39 << 300 << 0 << "abc" << "abc" << 2;
    // Text filter 4 pushes the digits through the placement's mask "### ####". Missing places are
    // filled with zeros, so 55512 gives 555 1200, further digits are dropped, and a text without
    // digits stays empty and does not become 000 0000.
    QTest::newRow("phone 7 digits") << 1 << 4 << 0 << 0 << 39 << 300 << 0 << "555-1234" << "555 1234" << 2;
    QTest::newRow("phone 5 digits") << 1 << 4 << 0 << 0 << 39 << 300 << 0 << "55512" << "555 1200" << 2;
    QTest::newRow("phone extra digits") << 1 << 4 << 0 << 0 << 39 << 300 << 0 << "555123499" << "555 1234" << 2;
    QTest::newRow("phone no digits") << 1 << 4 << 0 << 0 << 39 << 300 << 0 << "none" << "" << 2;
    QTest::newRow("long 300 not cut") << 2 << 0 << 0 << 0 << 39 << 300 << 0 << a300 << a300 << 2;
    QTest::newRow("long 400 cut and trimmed") << 2 << 0 << 0 << 0 << 39 << 300 << 0 << cut400
                                              << QString(298, QLatin1Char('a')) + ".." << 2;
    QTest::newRow("long no limit") << 2 << 0 << 0 << 0 << 25 << 0 << 0 << cut400 << cut400 << 2;
    QTest::newRow("long trimmed") << 2 << 0 << 0 << 0 << 25 << 0 << 0 << " \tx y\r\n" << "x y" << 2;
    // The grid turns each line break into one blank, counting \r\n as a single break, so that the
    // value stays on one line. The report keeps the breaks.
    QTest::newRow("long lines in grid") << 2 << 0 << 0 << 0 << 39 << 300 << 0 << "a\r\nb\nc" << "a b c" << 2;
    QTest::newRow("long lines in report") << 2 << 0 << 0 << 0 << 25 << 0 << 0 << "a\r\nb" << "a\r\nb" << 2;
    QTest::newRow("integer") << 10 << 0 << 0 << 0 << 39 << 300 << 0 << "1234" << "1,234 kg" << 3;
    QTest::newRow("integer empty") << 10 << 0 << 0 << 0 << 39 << 300 << 0 << "" << "0 kg" << 3;
    QTest::newRow("integer negative") << 10 << 0 << 0 << 0 << 39 << 300 << 0 << "-1234567" << "-1,234,567 kg" << 3;
    QTest::newRow("integer zero") << 10 << 0 << 0 << 0 << 39 << 300 << 0 << "0" << "0 kg" << 3;
    QTest::newRow("integer lowest") << 10 << 0 << 0 << 0 << 39 << 300 << 0 << "-2147483648" << "-2,147,483,648 kg" << 3;
    // One above the 32-bit maximum gives an empty text without the " kg", but the field keeps the
    // alignment of numbers.
    QTest::newRow("integer too large") << 10 << 0 << 0 << 0 << 39 << 300 << 0 << "2147483648" << "" << 3;
    QTest::newRow("decimal") << 11 << 0 << 0 << 0 << 25 << 0 << 0 << "-1234.5" << "-1,234.5 kg" << 3;
    QTest::newRow("computed number") << 16 << 0 << 0 << 0 << 39 << 300 << 0 << "12345" << "12,345 kg" << 3;
    QTest::newRow("computed number empty") << 16 << 0 << 0 << 0 << 39 << 300 << 0 << "" << "0 kg" << 3;
    // The task decides how a computed value is read: 0 is a number, 1 a text, 2 a date or time by
    // mathType, and the copying and summing tasks 3, 5 and 8 follow the type of their source. An
    // unknown task such as 9 shows nothing.
    QTest::newRow("computed text") << 16 << 0 << 1 << 0 << 39 << 300 << 0 << "abc" << "abc" << 2;
    // A computed date arrives as text with dashes, a copied one further down as stored digits.
    // Both have to end in the same display.
    QTest::newRow("computed date") << 16 << 0 << 2 << 20 << 39 << 300 << 0 << "2024-05-03" << "03.05.2024" << 2;
    QTest::newRow("computed date-time") << 16 << 0 << 2 << 22 << 39 << 300 << 0 << "2024-05-03 09:05:00"
                                        << "03.05.2024   9:05" << 2;
    QTest::newRow("copied text") << 16 << 0 << 3 << 1 << 39 << 300 << 0 << "abc" << "abc" << 2;
    QTest::newRow("copied option") << 16 << 0 << 8 << 30 << 39 << 300 << 0 << "Red" << "Red" << 2;
    QTest::newRow("summed decimal") << 16 << 0 << 5 << 11 << 39 << 300 << 0 << "1500.25" << "1,500.25 kg" << 3;
    QTest::newRow("copied date format 5") << 16 << 0 << 3 << 20 << 25 << 0 << 5 << "20240503" << "2024-05-03" << 2;
    QTest::newRow("copied date no value") << 16 << 0 << 3 << 20 << 25 << 0 << 5 << "0" << "" << 2;
    QTest::newRow("copied check box") << 16 << 0 << 3 << 25 << 39 << 300 << 0 << "1" << "Yes" << 2;
    QTest::newRow("copied activity") << 16 << 0 << 3 << 50 << 39 << 300 << 0 << "2" << "Protected" << 2;
    QTest::newRow("copied relationship") << 16 << 0 << 3 << 40 << 39 << 300 << 0 << "7" << "" << 2;
    QTest::newRow("unknown task") << 16 << 0 << 9 << 1 << 39 << 300 << 0 << "abc" << "" << 2;
    // The grid uses format 1 whatever format is asked for, while the report in the next row
    // follows the 5. With 0, no format chosen, the report takes format 1 too.
    QTest::newRow("date in grid") << 20 << 0 << 0 << 0 << 39 << 300 << 5 << "20240503" << "03.05.2024" << 2;
    QTest::newRow("date in report") << 20 << 0 << 0 << 0 << 25 << 0 << 5 << "20240503" << "2024-05-03" << 2;
    QTest::newRow("date not chosen") << 20 << 0 << 0 << 0 << 25 << 0 << 0 << "20240503" << "03.05.2024" << 2;
    QTest::newRow("date invalid") << 20 << 0 << 0 << 0 << 39 << 300 << 0 << "20240230" << "" << 2;
    QTest::newRow("date no value") << 20 << 0 << 0 << 0 << 39 << 300 << 0 << "0" << "" << 2;
    QTest::newRow("date of seven digits") << 20 << 0 << 0 << 0 << 39 << 300 << 0 << "9990503" << "" << 2;
    // Nine digits are read by their first eight, whereas seven digits in the row above are
    // refused; a sign or a lone 5 is refused as well.
    QTest::newRow("date of nine digits") << 20 << 0 << 0 << 0 << 39 << 300 << 0 << "202405031" << "03.05.2024" << 2;
    QTest::newRow("date negative") << 20 << 0 << 0 << 0 << 39 << 300 << 0 << "-20240503" << "" << 2;
    QTest::newRow("date day alone") << 20 << 0 << 0 << 0 << 39 << 300 << 0 << "5" << "" << 2;
    QTest::newRow("time 930") << 21 << 0 << 0 << 0 << 25 << 0 << 5 << "930" << "09:30:00" << 2;
    QTest::newRow("time 0 is midnight") << 21 << 0 << 0 << 0 << 25 << 0 << 5 << "0" << "00:00:00" << 2;
    QTest::newRow("time -1 no value") << 21 << 0 << 0 << 0 << 25 << 0 << 5 << "-1" << "" << 2;
    QTest::newRow("date-time in grid") << 22 << 0 << 0 << 0 << 39 << 300 << 5 << "20240503090500"
                                       << "03.05.2024   9:05" << 2;
    QTest::newRow("check box") << 25 << 0 << 0 << 0 << 39 << 300 << 0 << "1" << "Yes" << 2;
    QTest::newRow("activity") << 50 << 0 << 0 << 0 << 39 << 300 << 0 << "0" << "Inactive" << 2;
    QTest::newRow("option list") << 30 << 0 << 0 << 0 << 39 << 300 << 0 << "Red" << "Red" << 2;
    QTest::newRow("user") << 35 << 0 << 0 << 0 << 39 << 300 << 0 << "Ann Lee" << "Ann Lee" << 2;
    QTest::newRow("relationship") << 40 << 0 << 0 << 0 << 39 << 300 << 0 << "Acme" << "Acme" << 2;
    QTest::newRow("file") << 60 << 0 << 0 << 0 << 39 << 300 << 0 << "a.pdf" << "a.pdf" << 2;
}

void TestValues::displayTextByDataType()
{
    QFETCH(int, dataType);
    QFETCH(int, textFilter);
    QFETCH(int, mathTask);
    QFETCH(int, mathType);
    QFETCH(int, location);
    QFETCH(int, maxLength);
    QFETCH(int, dateFormat);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(int, alignment);
    CatalogFixture model;
    dbColumn *field = model.addColumn(model.addTable(QStringLiteral("KT_Items")), QStringLiteral("KC_Value"), dataType);
    field->textFilter = textFilter;
    field->optMathTask = mathTask;
    field->optMathDataType = mathType;
    NumberFormatSettings placement;
    placement.numUseThousandSep = true;
    placement.numAfterText = QStringLiteral(" kg");
    // The same placement is passed for each row, so the rows of texts, dates and check boxes also
    // show that " kg" and the grouping do not spill over to types that are not numbers.
    placement.maskString = QStringLiteral("### ####");

    int align = 0;
    QCOMPARE(FormatValueForDisplay(field, value, location, maxLength, align, placement, dateFormat), expected);
    QCOMPARE(align, alignment);
    // A whole number as the engine gives it shows as its digits do, with or without the
    // placement's grouping and after-text.
    bool whole = false;
    // toLongLong alone is not enough: it would also take a text such as "007". Writing the number
    // back and comparing leaves just those values whose text is exactly what the number writes.
    const qint64 stored = value.toLongLong(&whole);
    if (whole && QString::number(stored) == value) {
        for (const NumberFormatSettings &settings : {placement, NumberFormatSettings()}) {
            int fromText = 0, fromNumber = 0;
            const QString shown = FormatValueForDisplay(field, value, location, maxLength, fromText, settings, dateFormat);
            // This overload takes the number itself and must give the same text and alignment as
            // the text version. It is checked for dates, times and check boxes too, since their
            // stored values are whole numbers as well.
            QCOMPARE(FormatValueForDisplay(field, stored, location, maxLength, fromNumber, settings, dateFormat), shown);
            QCOMPARE(fromNumber, fromText);
        }
    }
}

void TestValues::standardTextByDataType_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("mathTask");
    QTest::addColumn<int>("mathType");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("alignment");

    QTest::newRow("small text") << 1 << 0 << 0 << 0 << " abc " << " abc " << 2;
    // The limit of 4 counts the line break as two characters: "a", "\r", "\n" and "b" are kept,
    // then come the dots. Unlike the grid display, the break itself stays.
    QTest::newRow("long cut, lines kept") << 2 << 0 << 0 << 4 << "a\r\nbcdef" << "a\r\nb.." << 2;
    QTest::newRow("long not cut") << 2 << 0 << 0 << 0 << " a\r\nb " << "a\r\nb" << 2;
    // The standard text does not invent a value: an empty number stays empty, where the display
    // form shows 0. It also leaves out grouping and units.
    QTest::newRow("integer empty stays empty") << 10 << 0 << 0 << 0 << "" << "" << 3;
    QTest::newRow("decimal as stored") << 11 << 0 << 0 << 0 << "1234.5" << "1234.5" << 3;
    QTest::newRow("computed number") << 16 << 0 << 0 << 0 << "12" << "12" << 3;
    QTest::newRow("computed text") << 16 << 1 << 0 << 0 << "abc" << "abc" << 2;
    QTest::newRow("computed date-time") << 16 << 2 << 22 << 0 << "2024-05-03 09:05:07" << "2024-05-03 09:05:07" << 2;
    // Dates come out as year-month-day whatever the locale says, and an invalid one as an empty
    // text.
    QTest::newRow("copied date") << 16 << 3 << 20 << 0 << "20240503" << "2024-05-03" << 2;
    QTest::newRow("copied invalid date") << 16 << 3 << 20 << 0 << "20240230" << "" << 2;
    QTest::newRow("copied check box") << 16 << 3 << 25 << 0 << "1" << "1" << 2;
    QTest::newRow("copied activity") << 16 << 3 << 50 << 0 << "1" << "1" << 2;
    QTest::newRow("summed integer") << 16 << 5 << 10 << 0 << "7" << "7" << 3;
    QTest::newRow("copied relationship") << 16 << 3 << 40 << 0 << "7" << "" << 2;
    QTest::newRow("unknown task") << 16 << 12 << 1 << 0 << "abc" << "" << 2;
    QTest::newRow("date") << 20 << 0 << 0 << 0 << "20240503" << "2024-05-03" << 2;
    QTest::newRow("date invalid") << 20 << 0 << 0 << 0 << "20241303" << "" << 2;
    QTest::newRow("time") << 21 << 0 << 0 << 0 << "930" << "09:30:00" << 2;
    QTest::newRow("date-time") << 22 << 0 << 0 << 0 << "20240503090507" << "2024-05-03 09:05:07" << 2;
    QTest::newRow("date-time no value") << 22 << 0 << 0 << 0 << "0" << "" << 2;
    // A check box keeps its stored 1, while an activity state is given as its word. A copied
    // activity state, further up, does stay a number.
    QTest::newRow("check box as stored") << 25 << 0 << 0 << 0 << "1" << "1" << 2;
    QTest::newRow("activity word") << 50 << 0 << 0 << 0 << "3" << "Discarded" << 2;
    QTest::newRow("option list") << 30 << 0 << 0 << 0 << "Red" << "Red" << 2;
}

void TestValues::standardTextByDataType()
{
    QFETCH(int, dataType);
    QFETCH(int, mathTask);
    QFETCH(int, mathType);
    QFETCH(int, maxLength);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(int, alignment);
    CatalogFixture model;
    dbColumn *field = model.addColumn(model.addTable(QStringLiteral("KT_Items")), QStringLiteral("KC_Value"), dataType);
    field->optMathTask = mathTask;
    field->optMathDataType = mathType;
    int align = 0;
    // No placement or date format is passed: the standard text depends on the field and the value
    // alone.
    QCOMPARE(FormatValueStandard(field, value, 22, maxLength, align), expected);
    QCOMPARE(align, alignment);
}

void TestValues::checkBoxAndActivityWords_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("failure");

    QTest::newRow("true") << "1" << 25 << "Yes" << false;
    QTest::newRow("false") << "0" << 25 << "No" << false;
    // Empty counts as false for a check box. A number without a word, such as 2 here or 4 as an
    // activity, gives an empty text and is not reported.
    QTest::newRow("empty is false") << "" << 25 << "No" << false;
    QTest::newRow("check box 2") << "2" << 25 << "" << false;
    QTest::newRow("inactive") << "0" << 50 << "Inactive" << false;
    QTest::newRow("active") << "1" << 50 << "Active" << false;
    QTest::newRow("protected") << "2" << 50 << "Protected" << false;
    QTest::newRow("discarded") << "3" << 50 << "Discarded" << false;
    QTest::newRow("activity 4") << "4" << 50 << "" << false;
    // A text that is no number is an error for an activity state: the result is empty as well, but
    // procedure 8333 records a failure.
    QTest::newRow("activity not a number") << "x" << 50 << "" << true;
    QTest::newRow("other type") << "1" << 10 << "" << false;
}

void TestValues::checkBoxAndActivityWords()
{
    QFETCH(QString, value);
    QFETCH(int, dataType);
    QFETCH(QString, expected);
    QFETCH(bool, failure);
    clearTraceRing();
    QCOMPARE(FormatSpecialValue(value, dataType), expected);
    QCOMPARE(failureReported(8333), failure);
}

void TestValues::configuredWordsAreShown()
{
    DisplayedTexts texts;
    texts.displayedTextForTrue = QStringLiteral("Ja");
    texts.displayedTextForFalse = QStringLiteral("Nein");
    texts.displayedTextForDiscarded = QStringLiteral("Verworfen");
    // Starts from the default words and changes three of them; init() puts the defaults back
    // before the next test. The words are read when a value is shown, so they have to be set
    // before the calls below.
    setDisplayedTexts(texts);
    CatalogFixture model;
    const dbColumn *flag = model.addColumn(model.addTable(QStringLiteral("KT_Items")), QStringLiteral("KC_Done"), 25);
    int alignment = 0;
    QCOMPARE(FormatValueForDisplay(flag, QStringLiteral("1"), 39, 300, alignment), QStringLiteral("Ja"));
    // The report location goes through the same words as the grid, and the activity word below is
    // configured in the same way.
    QCOMPARE(FormatValueForDisplay(flag, QStringLiteral("0"), 25, 0, alignment), QStringLiteral("Nein"));
    QCOMPARE(FormatSpecialValue(QStringLiteral("3"), 50), QStringLiteral("Verworfen"));
}

void TestValues::digitMask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("blankWhenNoDigits");
    QTest::addColumn<QString>("expected");

    // Each # takes one digit from the left, and places left over become zeros. The other mask
    // characters are copied.
    QTest::newRow("empty, zeros") << "" << "##" << false << "00";
    QTest::newRow("empty, blank") << "" << "##" << true << "";
    QTest::newRow("digits beyond the mask dropped") << "12345" << "##" << false << "12";
    // The letters of the text are skipped, so "12" is left for three places: 1 and 2 fill the
    // brackets, and the last place becomes 0.
    QTest::newRow("other characters skipped") << "a1b2" << "(##) #" << false << "(12) 0";
    // With blankWhenNoDigits, a text of zeros counts as having no digits and gives an empty
    // result, not "000".
    QTest::newRow("only zeros count as none") << "000" << "###" << true << "";
    QTest::newRow("partly filled") << "98" << "#-##" << true << "9-80";
    QTest::newRow("no mask") << "12" << "" << false << "";
}

void TestValues::digitMask()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, blankWhenNoDigits);
    QFETCH(QString, expected);
    QCOMPARE(ApplyDigitMask(text, mask, blankWhenNoDigits), expected);
    QCOMPARE(DigitsOnly(QStringLiteral("(0)12-3 4a")), QStringLiteral("01234"));
    QCOMPARE(DigitsOnly(QStringLiteral("none")), QString());
}

// ---- Unique names ----

void TestValues::uniqueDatabaseNames_data()
{
    // Kind 1 makes a catalog name with KT_, kind 2 a field name with KC_, and another kind gets no
    // prefix. "reserved" is a name that is promised but not yet in the caches, such as the first
    // field of a relationship being created.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reserved");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    QTest::newRow("catalog") << "Customer Orders" << 1 << "" << none << none << false << "KT_CustomerOrders";
    // The second name gets the number 2, there is no "1". Names are compared without regard to
    // case, so in the next row kt_CUSTOMERORDERS2 blocks the 2 and the result ends in 3.
    QTest::newRow("catalog taken") << "Customer Orders" << 1 << "" << QStringList{"KT_CustomerOrders"} << none
                                   << false << "KT_CustomerOrders2";
    QTest::newRow("catalog 2 taken in other case")
        << "Customer Orders" << 1 << "" << QStringList{"KT_CustomerOrders", "kt_CUSTOMERORDERS2"} << none << false
        << "KT_CustomerOrders3";
    QTest::newRow("system tables count") << "KS sysUsers" << 1 << "" << QStringList{"KT_KSsysUsers"} << none
                                         << false << "KT_KSsysUsers2";
    QTest::newRow("column names of catalogs do not count") << "Orders" << 1 << "" << none
                                                           << QStringList{"KT_Orders"} << false << "KT_Orders";
    QTest::newRow("field") << "e-mail address" << 2 << "" << none << none << false << "KC_emailaddress";
    QTest::newRow("field taken in any case") << "e-mail address" << 2 << "" << none
                                             << QStringList{"KC_Phone", "KC_EmailAddress"} << false
                                             << "KC_emailaddress2";
    // A source that already starts with the exact prefix is not given a second one. In lower case
    // it does not count as the prefix and stays as part of the name; the underscore is among the
    // characters kept.
    QTest::newRow("prefix kept") << "KT_Orders" << 1 << "" << none << none << false << "KT_Orders";
    QTest::newRow("prefix in lower case") << "kt_Orders" << 1 << "" << none << none << false << "KT_kt_Orders";
    QTest::newRow("only dropped characters") << "!!!" << 1 << "" << none << none << false << "KT_";
    QTest::newRow("bare prefix taken") << "---" << 1 << "" << QStringList{"KT_"} << none << false << "KT_2";
    // The number is appended to the whole name and not counted up from its last digit: KT_Part1
    // becomes KT_Part12, not KT_Part2.
    QTest::newRow("base ending in 1") << "Part 1" << 1 << "" << QStringList{"KT_Part1"} << none << false
                                      << "KT_Part12";
    QTest::newRow("Turkish folded") << QString::fromUtf8("Şehir Adı Ünvan") << 2 << "" << none << none << true
                                    << "KC_SehirAdiUnvan";
    // The same source without the Turkish charset: Ş, ı and Ü are dropped and not folded, so
    // "Şehir Adı Ünvan" leaves ehirAdnvan.
    QTest::newRow("Turkish letters dropped otherwise") << QString::fromUtf8("Şehir Adı Ünvan") << 2 << "" << none
                                                       << none << false << "KC_ehirAdnvan";
    QTest::newRow("Turkish dotted capital I") << QString::fromUtf8("İl") << 2 << "" << none << QStringList{"KC_il"}
                                              << true << "KC_Il2";
    QTest::newRow("relationship second field") << "Owner" << 2 << "KC_Owner" << none << none << false << "KC_Owner2";
    QTest::newRow("reserved in other case") << "Owner" << 2 << "kc_owner" << none << none << false << "KC_Owner2";
    QTest::newRow("reserved after existing") << "Owner" << 2 << "KC_Owner2" << none << QStringList{"KC_Owner"}
                                             << false << "KC_Owner3";
    // The prefix counts towards the limit of 28: 3 characters for KT_ and 25 from the name. In the
    // next row one letter more gives way to the 2, so the numbered name is again 28 long.
    QTest::newRow("cut to 28") << "Quarterly Sales Figures By Region" << 1 << "" << none << none << false
                               << "KT_QuarterlySalesFiguresByRe";
    QTest::newRow("cut to make room for the number")
        << "Quarterly Sales Figures By Region" << 1 << "" << QStringList{"KT_QuarterlySalesFiguresByRe"} << none
        << false << "KT_QuarterlySalesFiguresByR2";
    QTest::newRow("other kind") << "My Name" << 0 << "" << QStringList{"MyName"} << QStringList{"MyName"} << false
                                << "MyName";
    QTest::newRow("other kind reserved") << "My Name" << 0 << "MYNAME" << none << none << false << "MyName2";
    // Quotes, blanks, semicolons and dashes are dropped, which leaves letters that cannot end a
    // name inside a statement.
    QTest::newRow("no SQL characters pass") << "x'; DROP TABLE y;--" << 1 << "" << none << none << false
                                            << "KT_xDROPTABLEy";
}

void TestValues::uniqueDatabaseNames()
{
    QFETCH(QString, source);
    QFETCH(int, kind);
    QFETCH(QString, reserved);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, columns);
    QFETCH(bool, turkish);
    QFETCH(QString, expected);
    // Supplies the constants with the KT_ and KC_ prefixes. The reader answers each key with an
    // empty text, as if the ini file had none of them.
    InitGlobals([](const QString &) { return QString(); });
    // 162 is the Windows number of the Turkish charset, and it switches the folding on. The field
    // is set in place; useLocale in the next init() starts from fresh values and so clears it.
    localeValues().interfaceCharset = turkish ? 162 : 0;
    CatalogFixture model;
    for (const QString &name : tables)
        model.addTable(name);
    // Two more catalogs hold the fields of the row. The fields are spread over both in turn, so a
    // name taken in one catalog must also count for the other: database names of fields are unique
    // across the whole database.
    dbTable *first = model.addTable(QStringLiteral("KT_First"));
    dbTable *second = model.addTable(QStringLiteral("KT_Second"));
    for (int i = 0; i < columns.size(); ++i)
        model.addColumn(i % 2 ? second : first, columns.at(i));

    const QString name = MakeUniqueDBName(source, kind, reserved);
    QCOMPARE(name, expected);
    // The limit is checked for each name, including those with a number appended, which is where
    // it would most easily be passed.
    QVERIFY(name.size() <= maxUniqueDBNameLength);
}

void TestValues::uniqueLocalNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("inCatalog");
    QTest::addColumn<QStringList>("existing");   // field names, or "singular|plural" of catalogs
    QTest::addColumn<QString>("expected");

    QTest::newRow("free field name") << "Phone" << true << QStringList{"Name"} << "Phone";
    // The suffix is a number in brackets and begins with 2, so with "Name" and "Name [2]" taken
    // the next one is 3.
    QTest::newRow("third field name") << "Name" << true << QStringList{"Name", "Name [2]"} << "Name [3]";
    // Case and blanks at the ends do not make a name different: "name " already blocks "Name". The
    // name that comes out keeps the spelling that was asked for.
    QTest::newRow("other case and trailing blank") << "Name" << true << QStringList{"name "} << "Name [2]";
    QTest::newRow("not cleaned") << "e-mail" << true << QStringList{"Phone"} << "e-mail";
    QTest::newRow("field names of other catalogs do not count") << "Name" << true << QStringList{} << "Name";
    // A catalog name is compared with both the singular and the plural of the existing catalogs;
    // "Contacts" meets the plural, and "contact" below meets the singular in another case.
    QTest::newRow("catalog like a plural") << "Contacts" << false << QStringList{"Contact|Contacts"}
                                           << "Contacts [2]";
    QTest::newRow("catalog like a singular") << "contact" << false << QStringList{"Contact|Contacts"}
                                             << "contact [2]";
    QTest::newRow("free catalog name") << "Orders" << false << QStringList{"Contact|Contacts"} << "Orders";
}

void TestValues::uniqueLocalNames()
{
    QFETCH(QString, source);
    QFETCH(bool, inCatalog);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    CatalogFixture model;
    dbTable *target = model.addTable(QStringLiteral("KT_Target"), 1, QStringLiteral("Target"), QStringLiteral("Targets"));
    dbTable *other = model.addTable(QStringLiteral("KT_Other"), 1, QStringLiteral("Other"), QStringLiteral("Others"));
    // Gives the other catalog a field called "Name". Without it the row about other catalogs would
    // pass even if the search covered the whole database.
    model.addColumn(other, QStringLiteral("KC_Name"), 1, QStringLiteral("Name"));
    for (const QString &name : existing) {
        // For a field, the entry is a field name of the target catalog. For a catalog it is
        // "singular|plural", split at the bar. The running number keeps the database names in the
        // fixture apart.
        if (inCatalog)
            model.addColumn(target, QStringLiteral("KC_") + QString::number(model.columns.size()), 1, name);
        else
            model.addTable(QStringLiteral("KT_") + QString::number(model.tables.size()), 1,
                           name.section(QLatin1Char('|'), 0, 0), name.section(QLatin1Char('|'), 1, 1));
    }
    // A null catalog asks for a catalog name; with a catalog the name has to be unique among that
    // catalog's fields.
    QCOMPARE(MakeUniqueLocalName(source, inCatalog ? target : nullptr), expected);
}

void TestValues::startupIniFlags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");

    // The flags are compared as text. The ones that are off by default need exactly "1", so
    // "true", "yes" and "01" leave them off. EnableScheduledTasks is on by default and needs
    // exactly "0" to go off, so "00" and "false" leave it on.
    QTest::newRow("LogSQLerrors 1") << "LogSQLerrors" << "1" << true;
    QTest::newRow("LogSQLerrors true") << "LogSQLerrors" << "true" << false;
    QTest::newRow("LogSQLerrors missing") << "LogSQLerrors" << "" << false;
    QTest::newRow("developerExceptions 1") << "developerExceptions" << "1" << true;
    QTest::newRow("developerExceptions yes") << "developerExceptions" << "yes" << false;
    QTest::newRow("disableSubClassing 1") << "disableSubClassing" << "1" << true;
    QTest::newRow("DisplayBugReports 1") << "DisplayBugReports" << "1" << true;
    QTest::newRow("DisplayBugReports 01") << "DisplayBugReports" << "01" << false;
    QTest::newRow("EnableScheduledTasks 0") << "EnableScheduledTasks" << "0" << false;
    QTest::newRow("EnableScheduledTasks 00") << "EnableScheduledTasks" << "00" << true;
    QTest::newRow("EnableScheduledTasks false") << "EnableScheduledTasks" << "false" << true;
    QTest::newRow("EnableScheduledTasks missing") << "EnableScheduledTasks" << "" << true;
}

void TestValues::startupIniFlags()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, on);

    // The reader answers the key of this row and gives an empty text for the others, the same as a
    // missing key. One load thus checks the flag under test and the defaults of the rest.
    LoadStartupFlags([&](const QString &asked) { return asked == key ? value : QString(); });
    const StartupSettings &s = startupSettings();
    const QHash<QString, bool> flags = {
        {QStringLiteral("LogSQLerrors"), s.LogSQLerrors},
        {QStringLiteral("developerExceptions"), s.developerExceptions},
        {QStringLiteral("disableSubClassing"), s.disableSubClassing},
        {QStringLiteral("DisplayBugReports"), s.DisplayBugReports},
        {QStringLiteral("EnableScheduledTasks"), s.EnableScheduledTasks}};
    QCOMPARE(flags.value(key), on);
    // Developer mode reaches the lower floors as it was read.
    QCOMPARE(developerMode(), s.developerExceptions);
    // The other flags keep the state of a missing key.
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        // With a missing key the scheduled tasks are on and the other four flags off, so the
        // comparison itself gives the expected state.
        if (it.key() != key)
            QCOMPARE(it.value(), it.key() == QLatin1String("EnableScheduledTasks"));
    }

    // Without startup.ini: everything off but the scheduled tasks.
    LoadStartupFlags(StartupIniReader());
    // An empty reader stands for no ini file. It also overwrites what the load above set, so flags
    // from the row do not stay behind.
    QVERIFY(!startupSettings().LogSQLerrors && !startupSettings().DisplayBugReports);
    QVERIFY(startupSettings().EnableScheduledTasks);
}

void TestValues::commandLineSwitches_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("recover");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("database");

    // A switch is matched in any case but as a whole word: "/recovery" and "x/recover" do not
    // count.
    QTest::newRow("capitals") << "/RECOVER" << true << false << "";
    QTest::newRow("lower case") << "/recover" << true << false << "";
    QTest::newRow("longer word") << "/recovery" << false << false << "";
    QTest::newRow("among others") << "/tray /Recover" << true << true << "";
    QTest::newRow("word inside another") << "x/recover" << false << false << "";
    // Quotes allow a blank in the database name and are not part of the result. Without quotes the
    // name ends before the next switch, as the row below shows.
    QTest::newRow("quoted database name") << "/db:\"a b.ksdb\" /tray" << false << true << "a b.ksdb";
    QTest::newRow("database name to next switch") << "/db:shop.ksdb /recover" << true << false << "shop.ksdb";
}

void TestValues::commandLineSwitches()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, recover);
    QFETCH(bool, tray);
    QFETCH(QString, database);

    setCommandLineText(commandLine);
    // Has to run after the text is set, since it reads the shared command line. It must also
    // switch bRecoverMode off again: "/recovery" comes after two rows that turned it on.
    ReadCommandLineSwitches();
    QCOMPARE(startupSettings().bRecoverMode, recover);
    QCOMPARE(StartInTray(), tray);
    QCOMPARE(CommandLineDatabaseName(), database);
}

void TestValues::nameTablesAndConstants()
{
    // Set before InitGlobals, which reads the switches itself; bRecoverMode is checked below
    // without a call to ReadCommandLineSwitches here.
    setCommandLineText(QStringLiteral("/recover"));
    // This reader turns off the one flag that is on by default, which shows that InitGlobals
    // passes it on to the start-up flags.
    InitGlobals([](const QString &key) {
        return key == QLatin1String("EnableScheduledTasks") ? QStringLiteral("0") : QString();
    });
    const GlobalConstants &g = globalConstants();
    QCOMPARE(g.programVersion, QStringLiteral("3.3.1"));
    QCOMPARE(g.catalogTablePrefix, QStringLiteral("KT_"));
    QCOMPARE(g.catalogColumnPrefix, QStringLiteral("KC_"));
    QCOMPARE(g.maxFilesPerSubFolder, 1000);
    QCOMPARE(g.twipsPerPixelX, 15);
    QCOMPARE(g.utf8ByteOrderMark, QByteArray("\xEF\xBB\xBF"));
    QVERIFY(!startupSettings().EnableScheduledTasks);
    QVERIFY(startupSettings().bRecoverMode);

    // The tables are indexed by code, from 0 to 80, and a code that is not in use holds an empty
    // text. Inserting an entry in the middle would shift the meaning of the codes after it.
    QCOMPARE(OperatorCaptions().size(), 81);
    QCOMPARE(OperatorCaptions().at(1), QStringLiteral("is exactly"));
    QCOMPARE(OperatorCaptions().at(12), QString());
    QCOMPARE(OperatorCaptions().at(21), QStringLiteral("within last X years"));
    QCOMPARE(OperatorCaptions().at(36), QStringLiteral("now"));
    QCOMPARE(OperatorCaptions().at(57), QStringLiteral("within next X years"));
    QCOMPARE(OperatorCaptions().at(58), QString());
    QCOMPARE(NumericOperatorCaptions().at(5), QStringLiteral("is equal or greater than"));
    QCOMPARE(NumericOperatorCaptions().at(10), QString());
    // The comparison checks read the filled table and word the relative dates for the type.
    QVERIFY(IsOperatorAllowed(9, 1, 28));
    QVERIFY(!IsOperatorAllowed(10, 10, 28));
    // IsOperatorAllowed also rewrites the shared caption table: after the call for a date, caption
    // 46 reads "is today", and after the call for a date-time "within today". The order of the
    // calls matters here, and a caption should be read right after the call for its type.
    QVERIFY(IsOperatorAllowed(46, 20, 28));
    QCOMPARE(OperatorCaptions().at(46), QStringLiteral("is today"));
    QVERIFY(IsOperatorAllowed(46, 22, 28));
    QCOMPARE(OperatorCaptions().at(46), QStringLiteral("within today"));
    QVERIFY(!IsOperatorAllowed(3, 20, 28));
    QCOMPARE(DataTypeNames().size(), 81);
    QCOMPARE(DataTypeNames().at(60), QStringLiteral("File / Image"));
    QCOMPARE(DataTypeNames().at(3), QString());
    QCOMPARE(DataTypesOffered().size(), 15);
    QCOMPARE(RelationshipKindCodes().at(5), QStringLiteral("NtoN"));
    QCOMPARE(ActivityStateNames().at(5), QStringLiteral("Dismissed"));
    QCOMPARE(DuplicateActionNames().at(3), QString());
    QCOMPARE(ObjectKindNames().at(27), QStringLiteral("Image"));
    // The blanks around OR belong to the text, so that conditions can be joined by plain
    // concatenation.
    QCOMPARE(FilterJoinTexts().at(2), QStringLiteral(" OR "));
    QCOMPARE(OnlineStateNames().at(9), QStringLiteral("Unknown"));
    QCOMPARE(TransferTaskStatusNames().at(9), QStringLiteral("Canceled"));
    QCOMPARE(TransferTaskStatusNames().at(5), QString());
}

void TestValues::turkishFoldingOnlyWithTurkishCharset()
{
    const QString turkish = QString::fromUtf8("ÇçĞğıİÖöŞşÜü");
    // Folds the twelve letters one by one with the settings in force at the time of the call, so
    // the same lambda serves before and after the charset changes.
    auto folded = [&turkish] {
        QString out;
        for (const QChar c : turkish)
            out += FoldLocalCharacter(c);
        return out;
    };
    // The table is filled whatever the charset is; the next check shows that its twelve entries
    // are not applied until the charset is Turkish.
    QCOMPARE(CharacterFoldingTable().size(), 12);
    QCOMPARE(folded(), turkish);

    localeValues().interfaceCharset = 162;
    // Six pairs of letters, with the case kept. The dotless small ı becomes i and the dotted
    // capital İ becomes I, which general upper and lower casing would not give in this way.
    QCOMPARE(folded(), QStringLiteral("CcGgiIOoSsUu"));
    // An é is not in the table and stays as it is, even with the Turkish charset.
    QCOMPARE(FoldLocalCharacter(QChar(0x00E9)), QChar(0x00E9));
}

// The class with Q_OBJECT is declared in a source file and not in a header, so the generated moc
// code has to be included after it, as the last line does. Without it the slots are not known to
// Qt Test and the program does not link.
QV_TEST_MAIN(TestValues)
#include "tst_values.moc"
