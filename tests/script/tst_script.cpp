// The expression engine (operators, conversions, built-ins, errors, robustness) and the
// evaluation context scriptMath on hand-built records, windows and data sets.

#include "TestMain.h"

#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "script/ScriptAggregates.h"
#include "script/ScriptCatalog.h"
#include "script/ScriptControl.h"
#include "script/ScriptConvert.h"
#include "script/ScriptDataSet.h"
#include "script/ScriptEngine.h"
#include "script/ScriptField.h"
#include "script/ScriptFormulaCache.h"
#include "script/ScriptLocaleText.h"
#include "script/ScriptParser.h"
#include "script/ScriptRecordList.h"
#include "script/ScriptRecordWindow.h"
#include "script/scriptMath.h"
#include "values/DateSettings.h"
#include "values/numericData.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

#include <stdexcept>

namespace {

// ---- hand-built catalog, fields, data sets and record window ----

struct TestField : ScriptField {
    // The field models the surface scriptMath reads from a real column. Defaults describe a plain
    // field with no formula and no options, so a test sets just the members its expression depends
    // on.
    int id = 0;
    QString name;
    int type = 0;
    // The fixture changes this to 4 for its Picture field alone, and the expectations for that
    // field are those of an unknown name although the catalog finds it.
    int display = 2;
    QString defaultText;
    int task = 0;
    QString formula;
    QHash<QString, double> optionValues;     // option text -> numeric value
    QHash<int, QString> optionNames;         // option identifier -> text
    // Back pointer without ownership: the catalog owns the field through its vector and enters
    // itself here in add().
    ScriptCatalog *catalog = nullptr;

    int ID() const override { return id; }
    QString colLocalName() const override { return name; }
    int dataType() const override { return type; }
    int displayType() const override { return display; }
    QString defaultValue() const override { return defaultText; }
    int optMathTask() const override { return task; }
    QString getMathExpression() const override { return formula; }
    // Accepts either form of an option. A string is looked up as option text directly; anything
    // else is taken as an identifier and goes through optionNames first, so 4 becomes "Medium" and
    // then 2 in newRecordTakesDefaults. An option missing from either table gives 0.
    double GetOptionNumericValue(const QVariant &info) const override
    {
        if (info.typeId() == QMetaType::QString)
            return optionValues.value(info.toString(), 0);
        return optionValues.value(optionNames.value(info.toInt()), 0);
    }
    QString GetOptionNameFromOptionID(int id) const override { return optionNames.value(id); }
    // The record number goes into the text so that a test can tell which record was asked for, as
    // in "related of 42".
    QString CalculateComputedFieldForRelatedData(int recordID) const override
    {
        return QStringLiteral("related of %1").arg(recordID);
    }
    ScriptCatalog *parentTable() const override { return catalog; }
};

struct TestCatalog : ScriptCatalog {
    // Held by pointer so that the TestField addresses returned by add() and computed() stay valid
    // while the vector grows. Tests keep those addresses and change formulas through them later.
    std::vector<std::unique_ptr<TestField>> fields;

    // Mutable because the lookup is a const method. It counts hits and misses alike, and
    // keptFieldLookupsSearchEachNameOnce resets it between its two phases.
    mutable int lookups = 0;  // names looked up

    int ID() const override { return 7; }
    // A linear search that ignores case and trims the asked name, though not the stored one: "
    // PRICE " finds "Price". With two fields of the same name the one added first wins, and an
    // unknown name gives null.
    ScriptField *GetColumnObjectFromLocalName(const QString &name) const override
    {
        ++lookups;
        for (const auto &f : fields) {
            if (f->name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return f.get();
        }
        return nullptr;
    }
    // An id of 0 asks for an automatic one. The returned pointer is borrowed from the catalog and
    // lives as long as it does.
    TestField *add(const QString &name, int type, int id = 0)
    {
        auto field = std::make_unique<TestField>();
        // The size is read before the push, so automatic ids run 100, 101, 102 in the order of the
        // calls. An id passed explicitly is not checked against those already given.
        field->id = id ? id : int(fields.size()) + 100;
        field->name = name;
        field->type = type;
        // The field now points at this very object, so a catalog must stay where it is once fields
        // have been added.
        field->catalog = this;
        fields.push_back(std::move(field));
        return fields.back().get();
    }
    // Type 16 together with a formula makes the field one whose value comes from evaluating an
    // expression. The formula is not checked here, which lets tests store broken or self-referring
    // texts and replace them between evaluations.
    TestField *computed(const QString &name, const QString &formula)
    {
        TestField *f = add(name, 16);
        f->formula = formula;
        return f;
    }
};

struct TestDataSet : ScriptDataSet {
    int rowID = 0;
    QHash<int, QString> values;
    int currentRowID() const override { return rowID; }
    bool fails = false;  // reading a value throws, as a broken cursor would
    // The failure switch comes before the lookup, so a broken cursor throws even for columns that
    // have no value. Otherwise a column missing from the table reads as an empty text, the same as
    // one stored empty.
    QString columnValueByID(int colID) const override
    {
        if (fails)
            throw std::runtime_error("cursor closed");
        return values.value(colID);
    }
};

// Stands in for an open record window. A field listed in shown has a value on screen; the others
// take the path scriptMath follows when the window has nothing for them.
struct TestWindow : ScriptRecordWindow {
    ScriptCatalog *catalog = nullptr;
    int rowID = 0;
    // The tests of existing records keep 6; newRecordTakesDefaults sets 4 and then expects default
    // values in place of stored ones.
    int task = 6;
    QHash<int, QPair<QString, QString>> shown;  // field id -> (stored form, display text)
    ScriptCatalog *targetTable() const override { return catalog; }
    int targetRowID() const override { return rowID; }
    int currentTask() const override { return task; }
    bool GetPanelItemValue(ScriptField *column, QString &db, QString &text) const override
    {
        // A field that is not on screen hands back its default as the stored form, leaves the
        // display text as the caller passed it and returns false. recordWindowValues relies on
        // that false to see "Hidden" read from the data set instead.
        if (!shown.contains(column->ID())) {
            db = column->defaultValue();
            return false;
        }
        db = shown.value(column->ID()).first;
        text = shown.value(column->ID()).second;
        return true;
    }
};

// Supplies a catalog and nothing else: no view, menu, column, filter or rows. That is enough to
// show in storedSetIdentifierWins that a list by itself lets field names be resolved.
struct TestList : ScriptRecordList {
    ScriptCatalog *catalog = nullptr;
    ScriptCatalog *targetTable() const override { return catalog; }
    dbView *selectedView() const override { return nullptr; }
    bool searchFilterIsActive() const override { return false; }
    QList<std::shared_ptr<dataStore>> GetSearchQueryData(QString &) const override { return {}; }
    dbMenu *targetMenu() const override { return nullptr; }
    dbColumn *targetColumn() const override { return nullptr; }
    int xFilterRecordID() const override { return 0; }
};

QString valueText(const ScriptValue &value)
{
    // Null is caught first because converting it to text is an error ("Invalid use of Null"). A
    // string holding the word Null would look the same here, which is why evaluatesExpressions
    // compares the type name as well.
    if (value.isNull())
        return QStringLiteral("Null");
    QString text, error;
    // A failed conversion is returned as its message in angle brackets, so a comparison that goes
    // wrong shows the reason and not an empty text.
    return scriptToText(value, text, error) ? text : QStringLiteral("<") + error + QLatin1Char('>');
}

ScriptEvalResult evaluate(const QString &expression)
{
    // A new engine and Math object per call, with no record bound: no kept tree, recorded error or
    // spent budget can pass from one expression to the next. Tests that need such carry-over use
    // RecordFixture or their own engine.
    ScriptEngine engine;
    scriptMath math;
    engine.AddObject(&math);
    math.Init(0);
    return engine.Eval(expression);
}

// ---- the texts and readings numbers passed through before they were taken as they are ----

// The locale number reader of the field functions.
double readAsFieldNumber(const QString &text)
{
    // The expected values of the two ...ReadAsTheirTexts tests come from this reader, so nField is
    // held to what the reader returns for a text and not to numbers written by hand.
    return numericData().GetSafeDoubleValue(text);
}

// A Double as Qt writes its 15 significant digits, in plain digits with the locale's decimal
// symbol.
QString plainTextAsBefore(double value)
{
    // The test for zero also takes -0.0, so the sign of a zero is lost here; NaN and the
    // infinities become "0" too. Reading the result back therefore gives a positive zero, which
    // sameBits can tell from a negative one.
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    // Only texts with an exponent need rewriting. The digits are joined and the decimal point is
    // moved by the exponent: 1e+20 has digits "1" and point 1 + 20 = 21, so twenty zeros are
    // appended.
    if (const int e = int(text.indexOf(QLatin1Char('e'))); e >= 0) {
        QString sign;
        // The minus is set aside so that the point is counted in digits alone, and put back once
        // the digits are laid out.
        if (text.startsWith(QLatin1Char('-'))) {
            sign = QStringLiteral("-");
            text.remove(0, 1);
        }
        // Searched again because removing the minus shifts the position of the exponent by one.
        const int at = int(text.indexOf(QLatin1Char('e')));
        const int exponent = text.mid(at + 1).toInt();
        QString digits = text.left(at);
        int point = int(digits.indexOf(QLatin1Char('.')));
        if (point < 0)
            point = int(digits.size());
        else
            digits.remove(point, 1);
        // For -1.5e-07 the digits are "15" and the point is 1 - 7 = -6. Being at or below zero,
        // that gives "0." followed by six zeros and the digits: 0.00000015, then the sign in
        // front.
        point += exponent;
        if (point <= 0)
            text = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
        else if (point >= digits.size())
            text = digits + QString(point - digits.size(), QLatin1Char('0'));
        else
            text = digits.left(point) + QLatin1Char('.') + digits.mid(point);
        text.prepend(sign);
    }
    // An empty decimal symbol falls back to the point. The replacement comes last because the
    // steps above look for a point in the text.
    const QString decimal = localeValues().localeDecimal.isEmpty() ? QStringLiteral(".") : localeValues().localeDecimal;
    text.replace(QLatin1Char('.'), decimal);
    return text;
}

// VBScript's text of a Double as Qt writes it.
QString numberTextAsBefore(double value)
{
    // The same rule as in plainTextAsBefore: either zero and every value that is not finite are
    // written as "0".
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    // Matches an exponent of a single digit at the end of the text, so that E-5 becomes E-05 while
    // E+15 stays as it is. Static, since the pattern is compiled once for several hundred thousand
    // calls.
    static const QRegularExpression shortExponent(QStringLiteral("E([+-])(\\d)$"));
    // The joined replacement holds \10, which Qt reads as group 1 followed by a literal 0 because
    // the pattern has just two groups.
    text.replace(shortExponent, QStringLiteral("E\\1" "0\\2"));
    const QString decimal = localeValues().localeDecimal.isEmpty() ? QStringLiteral(".") : localeValues().localeDecimal;
    text.replace(QLatin1Char('.'), decimal);
    return text;
}

// Compares representations, not values: == would call 0.0 and -0.0 equal, and QCOMPARE on doubles
// allows a tolerance that would hide a difference in the last bits.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Doubles of every kind: whole numbers, short and long decimals, bit patterns, powers of ten and
// their neighbours, halves at the 16th digit, products of field values.
QList<double> sampleDoubles(int count)
{
    // The fixed seed gives the same samples on every run, so a failing value can be met again.
    QRandomGenerator random(20250301);
    // Hand-picked values around the places where writing 15 digits changes its behaviour: the step
    // from plain to exponent form at 1e15 and below 1e-4, digits beyond the 15th, the smallest and
    // the largest double, and negative zero.
    QList<double> values = {0.1, 0.2, 0.30000000000000004, 1.0 / 3, 2.0 / 3, 0.5, 1e-5, 1e-4, 0.0001234,
                            1e14, 1e15, 999999999999999.0, 1e15 - 1, 123456789012345.5, 100000000000000.5,
                            1.0000000000000002, 9007199254740993.0, 2.5e-5, 5e-324, 1.7976931348623157e308,
                            -0.0, 2991.75, 1e21, 1e-16, 0.000000000000001};
    // Adds five values for each of 45 exponents, 225 in all. With the 25 above, the list holds 250
    // entries before any random one, so a smaller count still returns 250.
    for (int e = -22; e <= 22; ++e) {
        const double p = std::pow(10.0, e);
        // The direct neighbours of a power of ten round to it at 15 digits or fall just short, and
        // the run of nines tests the carry into a further digit.
        values << p << std::nextafter(p, 0.0) << std::nextafter(p, 1e300) << 5 * p << 9.99999999999999 * p;
    }
    while (values.size() < count) {
        double v = 0;
        switch (random.bounded(5)) {
        case 0: {
            quint64 bits = random.generate64();
            std::memcpy(&v, &bits, sizeof v);
            // Random bits can form an infinity or a NaN. The continue belongs to the while loop,
            // so such a pattern is dropped and another kind is drawn without adding an entry.
            if (!std::isfinite(v))
                continue;
            break;
        }
        case 1:
            // Whole numbers from -5e16 up to just under 5e16. Many have 16 or 17 digits and so
            // must be rounded to 15.
            v = double(qint64(random.generate64() % 100000000000000000ULL)) - 5e16;
            break;
        case 2: {
            // Up to nine digits with a point put anywhere, both ends included, and an exponent
            // from -20 to 19, since the upper bound of bounded() is exclusive.
            QString text = QString::number(random.bounded(1, 1000000000));
            text.insert(random.bounded(int(text.size()) + 1), QLatin1Char('.'));
            v = (text + QStringLiteral("e%1").arg(random.bounded(-20, 20))).toDouble();
            break;
        }
        case 3:
            // Quarters times whole numbers, which a double holds exactly: amounts such as a field
            // value times a quantity.
            v = (random.bounded(1000) * (random.bounded(997) + 0.25));
            break;
        default:
            // A full-length fraction scaled by 1e-18 to 1e17, so that long decimals occur at many
            // magnitudes.
            v = random.generateDouble() * std::pow(10.0, random.bounded(-18, 18));
            break;
        }
        values << (random.bounded(2) ? -v : v);
    }
    return values;
}

// A record of a small catalog, read from a display data set.
struct RecordFixture {
    // Members are destroyed in reverse order: math, which is bound to the data set and to a field
    // of the catalog, goes before either of them.
    TestCatalog catalog;
    TestDataSet display;
    ScriptEngine engine;
    scriptMath math;

    RecordFixture()
    {
        // Price has to be added first: the binding below and numberTextFollowsLocaleDecimal both
        // fetch it as the front of the catalog.
        TestField *price = catalog.add(QStringLiteral("Price"), 11);
        TestField *name = catalog.add(QStringLiteral("Name"), 1);
        TestField *note = catalog.add(QStringLiteral("Note"), 1);
        TestField *due = catalog.add(QStringLiteral("Due"), 20);
        TestField *stamp = catalog.add(QStringLiteral("Stamp"), 22);
        TestField *size = catalog.add(QStringLiteral("Size"), 30);
        TestField *picture = catalog.add(QStringLiteral("Picture"), 60);
        picture->display = 4;
        // This field has an entry in the data set with no text in it, while Memo has no entry at
        // all. Together they cover both ways a value can be empty.
        TestField *empty = catalog.add(QStringLiteral("Empty number"), 10);
        TestField *letters = catalog.add(QStringLiteral("Letters"), 1);
        TestField *pairs = catalog.add(QStringLiteral("Pairs"), 1);
        TestField *blanks = catalog.add(QStringLiteral("Blanks"), 1);
        catalog.add(QStringLiteral("Memo"), 1);  // no value in the data set
        // Options are keyed by their text, and the data set stores the text "Large", so nField on
        // Size gives 3 while sField gives "Large".
        size->optionValues = {{QStringLiteral("Large"), 3}, {QStringLiteral("Small"), 1}};
        display.rowID = 42;
        display.values = {{price->id, QStringLiteral("12.5")}, {name->id, QStringLiteral("Ann Lee")},
                          {note->id, QStringLiteral("one, two; three")}, {due->id, QStringLiteral("20240305")},
                          {stamp->id, QStringLiteral("20240305143000")}, {size->id, QStringLiteral("Large")},
                          {empty->id, QString()}, {letters->id, QStringLiteral("aaa")},
                          {pairs->id, QStringLiteral("AA aa aA")}, {blanks->id, QStringLiteral("   ")}};
        engine.AddObject(&math);
        math.Init(0);
        // Only the display set is bound, with no stored set and no window, so values and the
        // record number 42 come from display.
        math.SetDataSourceInfo(&display, nullptr, catalog.fields.front().get());
    }
    // Clears the error recorded by the previous expression, so that sErrorDesc afterwards belongs
    // to this one. The binding and the engine's kept trees remain, which the parsing tests depend
    // on when they evaluate the same text twice.
    ScriptEvalResult eval(const QString &expression)
    {
        math.CleanError();
        return engine.Eval(expression);
    }
};

}  // namespace

// Data-driven rows cover what an expression yields by itself; the later tests bind records and
// look at two results at once, the value the engine returns and the error scriptMath records
// beside it. Engine errors make the result fail, while recorded ones leave it successful.
class tst_script : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole class. The one test that switches the default locale to German must
    // therefore put this one back itself.
    void initTestCase()
    {
        // Day and month names come from the default locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Qt Test calls this before each test function and each data row. Locale values, date settings
    // and clock are shared by the whole process, so resetting them here keeps a comma locale set
    // by one test out of the next.
    void init()
    {
        setLocaleValues(LocaleValues());
        setDateSettings(DateSettings::fromLocale(LocaleValues()));
        setClock(&m_clock);
    }
    // Withdraws the pointer to m_clock after each test, so that none is left behind when this
    // object is destroyed.
    void cleanup() { setClock(nullptr); }

    // Qt Test finds the rows of a test by name: the slot with the suffix _data runs first and the
    // test then runs once per row. Renaming one of a pair means renaming the other.
    void evaluatesExpressions_data();
    void evaluatesExpressions();
    void raisesErrors_data();
    void raisesErrors();
    void numberTextFollowsLocaleDecimal();
    void readsDateTexts_data();
    void readsDateTexts();
    void formatsDatePatterns_data();
    void formatsDatePatterns();
    void datePatternsFollowLocaleNamesAndSeparators();
    void scriptControlReachesMathWithoutPrefix();
    void malformedInputGivesError_data();
    void malformedInputGivesError();
    void randomInputNeverCrashes();
    void boundsNestingLengthAndSize();
    void formulasAreParsedOnceAndChargedPerEvaluation();
    void keptFormulasFollowTheDateSeparator();
    void keptFormulasStayBounded();
    void budgetBoundsNestedFormulas_data();
    void budgetBoundsNestedFormulas();
    void numberTextsAsQtWritesThem();
    void fieldNumbersReadAsTheirTexts_data();
    void fieldNumbersReadAsTheirTexts();
    void computedNumbersReadAsTheirTexts_data();
    void computedNumbersReadAsTheirTexts();

    void recordFunctionsOnDataSet_data();
    void recordFunctionsOnDataSet();
    void unexpectedReadFailureIsRecorded();
    void recordWindowValues();
    void newRecordTakesDefaults();
    void aggregatesRecordTheirMessage_data();
    void aggregatesRecordTheirMessage();
    void selfReferenceGivesDepthMessage();
    void chainOfElevenEvaluates();
    void nestedSyntaxErrorIsRecorded();
    void lastErrorWinsAndInitClears();
    void storedSetIdentifierWins();
    void relatedDataTasksBypassTheScript();
    void vocabularyVariablesAreReadOnly();
    void keptFieldLookupsSearchEachNameOnce();

private:
    // The moment that Date, Now and the date of a new record are expected to show: January 15,
    // 2024, 9:30. Changing it means changing those rows.
    ManualClock m_clock{QDateTime(QDate(2024, 1, 15), QTime(9, 30, 0))};
};

// Each row names the type besides the text because the text alone hides the difference: 3 is a
// Long from 3 * 4 - 9 but a Double from 1.5 * 2. The expression itself serves as the row name.
void tst_script::evaluatesExpressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    auto row = [](const char *e, const char *t, const char *v) {
        QTest::newRow(e) << QString::fromUtf8(e) << QString::fromUtf8(t) << QString::fromUtf8(v);
    };
    // precedence and associativity
    row("1 + 2 * 3", "Long", "7");
    // The power binds tighter than the minus sign, giving -(2 ^ 2). The next row shows powers
    // grouping from the left: (2 ^ 3) ^ 2 = 64, where grouping from the right would give 512.
    row("-2 ^ 2", "Double", "-4");
    row("2 ^ 3 ^ 2", "Double", "64");
    row("2 ^ -1", "Double", "0.5");
    row("(1 + 2) * 3", "Long", "9");
    row("10 - 4 - 3", "Long", "3");
    row("2 * 3 Mod 4", "Long", "2");
    row("7 \\ 2 * 2", "Long", "1");
    // Addition comes before joining: 3 & 3 gives "33".
    row("1 + 2 & 3", "String", "33");
    row("1 < 2 = True", "Boolean", "True");
    row("Not 1 = 2", "Boolean", "True");
    row("True Or False And False", "Boolean", "True");
    // Or is applied before Xor: True Xor (True Or True) is False, while working from left to right
    // would give True. The next row does the same for Eqv before Imp.
    row("True Xor True Or True", "Boolean", "False");
    row("False Imp False Eqv False", "Boolean", "True");
    // integer division and Mod round half to even, truncate toward zero
    row("7 \\ 2", "Long", "3");
    row("7.5 \\ 2", "Long", "4");
    row("-7 \\ 2", "Long", "-3");
    // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1.
    row("-7 Mod 3", "Long", "-1");
    row("6.5 Mod 4", "Long", "2");
    // arithmetic across subtypes
    row("\"1\" + 2", "Double", "3");
    row("\"1\" + \"2\"", "String", "12");
    row("\"a\" & 1", "String", "a1");
    // True counts as -1 in arithmetic, so the sum is 0 and True + True is -2.
    row("True + 1", "Long", "0");
    row("True + True", "Long", "-2");
    row("Empty + 1", "Long", "1");
    row("Empty + \"x\"", "String", "x");
    row("Empty + Empty", "Long", "0");
    // A Long result that leaves the 32-bit range moves on to Double and is not an error. Only the
    // explicit conversions CLng and CInt raise Overflow for this.
    row("2147483647 + 1", "Double", "2147483648");
    row("1.5 * 2", "Double", "3");
    row("3 * 4", "Long", "12");
    row("7 / 2", "Double", "3.5");
    row("#2024-01-30# + 2", "Date", "2/1/2024");
    // Date minus Date gives a number of days, 29 for February 2024, while Date minus a number
    // stays a Date.
    row("#2024-03-01# - #2024-02-01#", "Double", "29");
    row("#2024-03-01# - 1", "Date", "2/29/2024");
    row("-\"3\"", "Double", "-3");
    row("-True", "Long", "1");
    // Null and Empty
    row("Null + 1", "Null", "Null");
    row("Null * Empty", "Null", "Null");
    // Joining treats a Null as empty text unless both sides are Null, unlike the arithmetic
    // operators above, where one Null is enough.
    row("Null & \"x\"", "String", "x");
    row("Null & Null", "Null", "Null");
    row("Null = Null", "Null", "Null");
    // The known operand already settles the answer: False for And, True for Or. Where it does not,
    // the result is Null.
    row("Null And False", "Boolean", "False");
    row("Null Or True", "Boolean", "True");
    row("Not Null", "Null", "Null");
    row("IsNull(Null)", "Boolean", "True");
    row("IsEmpty(Empty)", "Boolean", "True");
    row("Len(Null)", "Null", "Null");
    row("Empty = 0", "Boolean", "True");
    row("Empty = \"\"", "Boolean", "True");
    // comparisons
    row("\"A\" = \"a\"", "Boolean", "False");
    // Texts compare by character code, so "a" (97) comes after "B" (66); upper and lower case
    // differ.
    row("\"a\" > \"B\"", "Boolean", "True");
    row("5 = \"5\"", "Boolean", "True");
    row("\"10\" > 9", "Boolean", "True");
    // A text that is no number ranks above every number, so this is no type mismatch, whereas "10"
    // > 9 compares as numbers.
    row("5 < \"abc\"", "Boolean", "True");
    row("\"abc\" > 5", "Boolean", "True");
    row("#2024-01-02# > #2024-01-01#", "Boolean", "True");
    row("True = -1", "Boolean", "True");
    row("1 <> 1", "Boolean", "False");
    row("2 >= 2", "Boolean", "True");
    row("Nothing Is Nothing", "Boolean", "True");
    // logical and bitwise
    row("Not 0", "Long", "-1");
    row("Not True", "Boolean", "False");
    row("6 And 3", "Long", "2");
    row("6 Or 3", "Long", "7");
    row("6 Xor 3", "Long", "5");
    row("True And 3", "Long", "3");
    row("False Imp Null", "Boolean", "True");
    // literals, escapes, case-insensitive names
    row("\"say \"\"hi\"\"\"", "String", "say \"hi\"");
    row("\"\"", "String", "");
    row("1.5E3", "Double", "1500");
    row("2e-4", "Double", "0.0002");
    row(".5", "Double", "0.5");
    row("&HFF", "Long", "255");
    row("&O17", "Long", "15");
    // The 32 bits are taken as a signed Long, so eight F digits are -1. A decimal literal beyond
    // the Long range becomes a Double instead, as the next row shows.
    row("&HFFFFFFFF", "Long", "-1");
    row("3000000000", "Double", "3000000000");
    row("#2024-02-29#", "Date", "2/29/2024");
    row("#1/15/2024 14:05#", "Date", "1/15/2024 2:05:00 PM");
    // A time of midnight is not written, so a date with 00:00 shows as the date alone.
    row("#2024/01/15 00:00#", "Date", "1/15/2024");
    row("TRUE", "Boolean", "True");
    row("nULL", "Null", "Null");
    row("lcase(\"AB\") & UCASE(\"cd\")", "String", "abCD");
    // Named by hand because the expression holds control characters. No record is bound, so nField
    // gives 0 and the result is 0 + 1 * 3 = 3.
    QTest::newRow("CR, LF and TAB are blanks") << QStringLiteral("nField(\"A\")\n+ 1\r\n\t* 3") << "Double" << "3";
    // number texts
    row("CStr(0.1 + 0.2)", "String", "0.3");
    row("CStr(True)", "String", "True");
    // Whole Doubles switch to the E form at 1E15, where 15 significant digits no longer reach the
    // units. At the small end 0.0001 is still plain and 1E-05 is not.
    row("1E15", "Double", "1E+15");
    row("1E14", "Double", "100000000000000");
    row("1E-05", "Double", "1E-05");
    row("0.0001", "Double", "0.0001");
    row("123456789012345678", "Double", "1.23456789012346E+17");
    row("1 / 3", "Double", "0.333333333333333");
    // conversions and built-ins
    row("CInt(2.5)", "Long", "2");
    row("CInt(3.5)", "Long", "4");
    row("CLng(-2.5)", "Long", "-2");
    row("CLng(\"1,234\")", "Long", "1234");
    row("CDbl(\"1.5E2\")", "Double", "150");
    row("CBool(\"true\")", "Boolean", "True");
    row("CBool(0)", "Boolean", "False");
    row("CDate(\"2024-02-29 10:15\")", "Date", "2/29/2024 10:15:00 AM");
    row("CDate(\"2/29/2024\")", "Date", "2/29/2024");
    row("IsDate(\"2024/13/01\")", "Boolean", "False");
    row("IsDate(\"2024/12/01\")", "Boolean", "True");
    row("IsNumeric(\"12.5\")", "Boolean", "True");
    row("IsNumeric(\"12x\")", "Boolean", "False");
    row("Int(-2.5)", "Double", "-3");
    row("Fix(-2.5)", "Double", "-2");
    row("Round(2.5)", "Double", "2");
    row("Round(3.5)", "Double", "4");
    // The double nearest to 1.005 lies slightly below it, so it rounds to 1.00. In the next row
    // 0.125 is exact, a true tie, and goes to the even 0.12.
    row("Round(1.005, 2)", "Double", "1");
    row("Round(0.125, 2)", "Double", "0.12");
    row("Abs(-3)", "Long", "3");
    row("Sgn(-0.5)", "Long", "-1");
    row("Sqr(16)", "Double", "4");
    row("Len(\"abc\")", "Long", "3");
    row("Left(\"abcdef\", 2) & Right(\"abcdef\", 2)", "String", "abef");
    row("Mid(\"abcdef\", 3)", "String", "cdef");
    row("Mid(\"abcdef\", 3, 2)", "String", "cd");
    row("InStr(\"hello\", \"l\")", "Long", "3");
    // The search starts at the fourth character, but the position returned still counts from the
    // start of the text. In the next row the last argument, 1, makes the search ignore case.
    row("InStr(4, \"hello\", \"l\")", "Long", "4");
    row("InStr(1, \"HELLO\", \"l\", 1)", "Long", "3");
    row("InStrRev(\"hello\", \"l\")", "Long", "4");
    row("Replace(\"a-b-c\", \"-\", \"+\")", "String", "a+b+c");
    row("Trim(\"  x  \") & \"|\"", "String", "x|");
    row("Space(2) & String(3, \"z\")", "String", "  zzz");
    row("StrComp(\"a\", \"A\", 1)", "Long", "0");
    row("StrReverse(\"abc\")", "String", "cba");
    row("Asc(\"A\") + Len(Chr(66))", "Long", "66");
    row("Hex(255) & Oct(8)", "String", "FF10");
    row("TypeName(1.5)", "String", "Double");
    row("VarType(\"x\")", "Long", "8");
    row("FormatNumber(1234.567)", "String", "1,234.57");
    // Formatting rounds a half away from zero, so -0.5 gives -1; Round sends ties to the even
    // neighbour.
    row("FormatNumber(-0.5, 0)", "String", "-1");
    row("FormatPercent(0.256, 1)", "String", "25.6%");
    row("Year(#2024-03-05#) * 100 + Month(#2024-03-05#)", "Long", "202403");
    row("Weekday(#2024-01-14#)", "Long", "1");
    // The day is cut to the length of the target month: January 31 plus one month is February 29
    // in a leap year.
    row("DateAdd(\"m\", 1, #2024-01-31#)", "Date", "2/29/2024");
    row("DateDiff(\"d\", #2024-01-01#, #2024-03-01#)", "Long", "60");
    // January 1, 2024 is a Monday in week 1, and weeks begin on Sunday, so Sunday the 7th opens
    // week 2.
    row("DatePart(\"ww\", #2024-01-07#)", "Long", "2");
    row("DateSerial(2024, 14, 1)", "Date", "2/1/2025");
    row("TimeSerial(13, 5, 0)", "Date", "1:05:00 PM");
    row("MonthName(3) & WeekdayName(2, True)", "String", "MarchMon");
    row("Date", "Date", "1/15/2024");
    row("Now", "Date", "1/15/2024 9:30:00 AM");
    row("vbCrLf = Chr(13) & Chr(10)", "Boolean", "True");
    row("vbSaturday", "Long", "7");
    // Math vocabulary seeds that need no record
    row("Limit(5, , 3)", "Long", "3");
    row("Limit(5, 10, 3)", "Long", "3");
    row("Limit(15, 0, 10)", "Long", "10");
    row("Limit(-3, 0)", "Long", "0");
    row("Math.Limit(1.5, 0, 10)", "Double", "1.5");
    row("RoundUp(1.231, 2)", "Double", "1.24");
    // RoundUp goes toward the larger number and not away from zero, so -1.239 becomes -1.23;
    // RoundDown mirrors it, taking -1.231 to -1.24. Negative places round to the left of the
    // point: 1234 at -2 gives 1300.
    row("RoundUp(-1.239, 2)", "Double", "-1.23");
    row("RoundUp(1234, -2)", "Double", "1300");
    row("RoundUp(1.5)", "Double", "2");
    row("RoundUp(-1.5)", "Double", "-1");
    // In doubles 0.29 * 100 is 28.999999999999996, and rounding that down gives 28, hence 0.28.
    row("RoundDown(0.29, 2)", "Double", "0.28");
    row("RoundDown(-1.231, 2)", "Double", "-1.24");
    row("RoundDown(1.239, 2)", "Double", "1.23");
    row("RoundDown(1.5) & RoundDown(-1.5)", "String", "1-2");
    row("xIf(1 > 2, \"a\", \"b\")", "String", "b");
    row("XIF(\"true\", 1, 2)", "Long", "1");
    // No field of this name can be found, so the text itself is hashed. On a bound record a field
    // name gives the hash of the field's value, as recordFunctionsOnDataSet checks.
    row("MD5(\"abc\")", "String", "900150983CD24FB0D6963F7D28E17F72");
    row("Math.MD5(\"\")", "String", "D41D8CD98F00B204E9800998ECF8427E");
}

void tst_script::evaluatesExpressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, type);
    QFETCH(QString, text);
    const ScriptEvalResult result = evaluate(expression);
    QVERIFY2(result.ok, qPrintable(result.description));
    QCOMPARE(result.value.typeName(), type);
    QCOMPARE(valueText(result.value), text);
}

void tst_script::raisesErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("description");
    auto row = [](const char *e, const char *d) { QTest::newRow(e) << QString::fromUtf8(e) << QString::fromUtf8(d); };
    row("1 / 0", "Division by zero");
    row("5 \\ 0", "Division by zero");
    // The divisor is rounded to a whole number first, and 0.4 becomes 0.
    row("5 Mod 0.4", "Division by zero");
    row("0 / 0", "Overflow");
    row("\"a\" + 2", "Type mismatch");
    row("\"a\" * 1", "Type mismatch");
    row("-\"x\"", "Type mismatch");
    row("CLng(\"abc\")", "Type mismatch");
    row("CLng(3000000000)", "Overflow");
    // CInt keeps a 16-bit range, so 40000 is refused even though its result is reported as a Long
    // and CLng would take it.
    row("CInt(40000)", "Overflow");
    row("CStr(Null)", "Invalid use of Null");
    row("CBool(#2024-01-01#)", "Type mismatch");
    row("CBool(\"maybe\")", "Type mismatch");
    row("CDate(\"2024/02/30\")", "Type mismatch");
    row("(-8) ^ 0.5", "Invalid procedure call or argument");
    row("10 ^ 400", "Overflow");
    row("Sqr(-1)", "Invalid procedure call or argument");
    row("Mid(\"abc\", 0)", "Invalid procedure call or argument");
    row("RoundUp()", "Wrong number of arguments or invalid property assignment: 'RoundUp'");
    row("xIf(True, 1)", "Wrong number of arguments or invalid property assignment: 'xIf'");
    row("sField(\"a\", \"b\")", "Wrong number of arguments or invalid property assignment: 'sField'");
    // An omitted argument is not accepted by each function: Left refuses it, while Limit reads it
    // as a missing bound.
    row("Left(\"abc\", )", "Wrong number of arguments or invalid property assignment: 'Left'");
    row("Left(\"abc\")", "Wrong number of arguments or invalid property assignment: 'Left'");
    row("nField", "Wrong number of arguments or invalid property assignment: 'nField'");
    row("nField(Null)", "Invalid use of Null");
    row("RoundUp(1, \"x\")", "Type mismatch");
    row("foo", "Variable is undefined: 'foo'");
    row("foo(1)", "Variable is undefined: 'foo'");
    // This and the next three rows pin that functions creating objects or running further script
    // text do not exist here. They are reported like any unknown name.
    row("CreateObject(\"x\")", "Variable is undefined: 'CreateObject'");
    row("Eval(\"1\")", "Variable is undefined: 'Eval'");
    row("Execute(\"x\")", "Variable is undefined: 'Execute'");
    row("GetRef(\"x\")", "Variable is undefined: 'GetRef'");
    // The methods by which the host sets up the Math object cannot be reached from an expression,
    // either with the prefix or, in the rows below, without it.
    row("Math.Init(0)", "Object doesn't support this property or method: 'Math.Init'");
    row("Init(0)", "Variable is undefined: 'Init'");
    row("Kill", "Variable is undefined: 'Kill'");
    row("CleanError", "Variable is undefined: 'CleanError'");
    row("SetDataSourceInfo", "Variable is undefined: 'SetDataSourceInfo'");
    row("Math.Len(\"x\")", "Object doesn't support this property or method: 'Math.Len'");
    row("1 Is 1", "Object required");
    row("Nothing + 1", "Object variable not set");
    // A lone Nothing parses, but an object cannot be the result of an expression.
    row("Nothing", "Type mismatch");
    row("vbCrLf(1)", "Type mismatch: 'vbCrLf'");
}

void tst_script::raisesErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, description);
    const ScriptEvalResult result = evaluate(expression);
    QVERIFY(!result.ok);
    QCOMPARE(result.description, description);
}

void tst_script::numberTextFollowsLocaleDecimal()
{
    LocaleValues locale;
    locale.localeDecimal = QStringLiteral(",");
    locale.localeThousands = QStringLiteral(".");
    setLocaleValues(locale);
    // Literals in an expression keep the point whatever the locale, while texts that are
    // converted, and results that are written, follow it. So 1.5 shows as 1,5, and the text
    // "1.000,25" is 1000.25, which doubled gives 2000,5.
    const struct { const char *expression; const char *text; } cases[] = {
        {"CStr(0.1 + 0.2)", "0,3"},
        {"1.5", "1,5"},
        {"\"1,5\" + 1", "2,5"},
        {"\"1.000,25\" * 2", "2000,5"},
        {"1E-05", "1E-05"},
        {"2.5E20", "2,5E+20"},
        {"FormatNumber(1234.5)", "1.234,50"},
    };
    for (const auto &c : cases) {
        const ScriptEvalResult result = evaluate(QString::fromUtf8(c.expression));
        QVERIFY2(result.ok, c.expression);
        QCOMPARE(valueText(result.value), QString::fromUtf8(c.text));
    }
    // Texts handed to the locale number reader never carry E-notation.
    QCOMPARE(scriptNumberPlainText(1e20), QStringLiteral("100000000000000000000"));
    QCOMPARE(scriptNumberPlainText(-1.5e-7), QStringLiteral("-0,00000015"));
    // Field texts are read by the locale number reader: an exponent applied, no number gives 0.
    RecordFixture record;
    TestField *price = record.catalog.fields.front().get();
    record.display.values[price->id] = QStringLiteral("1E-05");
    QCOMPARE(record.eval(QStringLiteral("nField(\"Price\")")).value.number(), 1e-05);
    record.display.values[price->id] = QStringLiteral("abc");
    QCOMPARE(record.eval(QStringLiteral("nField(\"Price\")")).value.number(), 0.0);
}

void tst_script::readsDateTexts_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // yyyy-MM-dd hh:mm:ss, or "" when not a date
    QTest::newRow("fixed date") << "MDY" << "2024/03/05" << "2024-03-05 00:00:00";
    QTest::newRow("fixed date-time") << "MDY" << "2024/03/05 14:30" << "2024-03-05 14:30:00";
    // A text that begins with a four-digit year is read as year, month, day even when the locale's
    // order is day first.
    QTest::newRow("iso with seconds") << "DMY" << "2024-03-05 14:30:15" << "2024-03-05 14:30:15";
    QTest::newRow("locale MDY") << "MDY" << "3/5/2024" << "2024-03-05 00:00:00";
    QTest::newRow("locale DMY with time") << "DMY" << "5/3/2024 2:30 PM" << "2024-03-05 14:30:00";
    // A time alone falls on serial day zero, December 30, 1899.
    QTest::newRow("time only") << "MDY" << "10:15" << "1899-12-30 10:15:00";
    QTest::newRow("no 31 April") << "MDY" << "2024/04/31" << "";
    QTest::newRow("two-digit year") << "MDY" << "3/5/24" << "";
    QTest::newRow("bad hour") << "MDY" << "2024/03/05 25:00" << "";
    QTest::newRow("words") << "MDY" << "tomorrow" << "";
}

void tst_script::readsDateTexts()
{
    QFETCH(QString, order);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    LocaleValues locale;
    locale.localeDateOrder = order;
    setLocaleValues(locale);
    double serial = 0;
    const bool ok = scriptReadDate(text, serial);
    // The serial is meaningful only after a successful read, so it is converted back to a date
    // inside the branch alone.
    QCOMPARE(ok, !expected.isEmpty());
    if (ok) {
        QDate date;
        QTime time;
        QVERIFY(scriptDateFromSerial(serial, date, time));
        QCOMPARE(QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), expected);
    }
}

void tst_script::formatsDatePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dd.mm.yyyy") << "dd.mm.yyyy" << "05.03.2024";
    // The slash stands for the locale's date separator, which the test sets to "-", while the dots
    // of the row above are copied as they are. Single letters write no leading zero, and n is the
    // minute.
    QTest::newRow("separators") << "yyyy/m/d h:nn" << "2024-3-5 14:07";
    QTest::newRow("names") << "ddd dddd mmm mmmm yy" << "Tue Tuesday Mar March 24";
    // March 5, 2024 is a Tuesday, day 3 of a week that begins on Sunday. Week 2 starts on January
    // 7, so March 3, eight weeks later, starts week 10.
    QTest::newRow("weekday and week") << "w ww" << "3 10";
    // After an hour, mm means minutes: 07, where the month would give 03.
    QTest::newRow("minutes after hour") << "hh:mm" << "14:07";
    QTest::newRow("am/pm") << "h:nn:ss AM/PM" << "2:07:09 PM";
    QTest::newRow("a/p") << "hh a/p" << "02 p";
    QTest::newRow("quoted") << "\"Day\" d" << "Day 5";
    // Day 65 of the year is 31 + 29 + 5, counting the leap day.
    QTest::newRow("quarter and day of year") << "q y yyy" << "1 65 2024";
}

void tst_script::formatsDatePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    LocaleValues locale;
    locale.localeDateSeparator = QStringLiteral("-");
    setLocaleValues(locale);
    const double serial = scriptDateSerial(QDate(2024, 3, 5), QTime(14, 7, 9));
    QCOMPARE(scriptFormatDate(serial, pattern), expected);
}

void tst_script::datePatternsFollowLocaleNamesAndSeparators()
{
    // Only the time separator of the date settings changes, while the names follow the default
    // QLocale switched below. The expected text "14.07" and the German names thus come from two
    // different sources.
    DateSettings settings = DateSettings::fromLocale(LocaleValues());
    settings.timeSeparator = QStringLiteral(".");
    setDateSettings(settings);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double serial = scriptDateSerial(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString text = scriptFormatDate(serial, QStringLiteral("dddd d mmmm hh:nn"));
    const ScriptEvalResult weekday = evaluate(QStringLiteral("WeekdayName(3)"));
    // Restored before the comparisons, because a failing QCOMPARE returns from the function at
    // once and would leave German names to the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(text, QStringLiteral("Dienstag 5 M\u00e4rz 14.07"));
    QCOMPARE(weekday.value.text(), QStringLiteral("Dienstag"));
}

void tst_script::scriptControlReachesMathWithoutPrefix()
{
    std::unique_ptr<ScriptEngine> engine;
    std::unique_ptr<scriptMath> math;
    QCOMPARE(InitScriptControl(engine, math), 1);
    QVERIFY(engine && math);
    QCOMPARE(math->iStackDepth, qint16(1));
    QVERIFY(!math->bErrorFlag);
    // Reaches RoundUp without the prefix and Limit with it in one expression: 1.24 + 3 = 4.24.
    ScriptEvalResult result = engine->Eval(QStringLiteral("RoundUp(1.231, 2) + Math.Limit(5, , 3)"));
    QVERIFY2(result.ok, qPrintable(result.description));
    QCOMPARE(valueText(result.value), QStringLiteral("4.24"));

    // A second call gives a fresh pair; the Math object may go before its engine.
    QCOMPARE(InitScriptControl(engine, math), 1);
    QVERIFY(engine->Eval(QStringLiteral("xIf(True, 1, 2)")).ok);
    // With the Math object gone, its functions must end in an error and not in a call on a
    // destroyed object; expressions that do not need it go on working.
    math.reset();
    result = engine->Eval(QStringLiteral("xIf(True, 1, 2)"));
    QVERIFY(!result.ok);
    QVERIFY(engine->Eval(QStringLiteral("1 + 1")).ok);
}

void tst_script::malformedInputGivesError_data()
{
    QTest::addColumn<QString>("expression");
    const char *cases[] = {
        "", "   ", "(", ")", "(1", "1)", "((1)", "1 +", "* 2", "1 * * 2", "1 2", "\"abc", "\"a\"\"",
        "#2024-01-01", "#not a date#", "1..2", "1.5.3", "1e", "1e+", "&H", "&HZZ", "&H123456789",
        "Math.", "Math.(1)", "f(1,", "f(,", "Left(\"a\" 1)", "Not", "And 1", "1 And", "1 Mod", "Mod 1",
        "=", "1 =", "<> 2", "a b c", "1 ; 2", "x = 1 : y = 2", "' comment", "Rem x", "[x]", "@", "$",
        "1 ^", "^ 1", "- ", "+", "True False", "Null(1)", "1E400", "99999999999999999999999999999999999999999e999",
        "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((",
    };
    // The empty text needs a row name of its own. The two rows after the loop build their text
    // from a QChar because neither a NUL nor a lone surrogate can be passed through a UTF-8
    // literal.
    for (const char *c : cases)
        QTest::newRow(c[0] ? c : "empty") << QString::fromUtf8(c);
    QTest::newRow("nul character") << QString(QChar(0));
    QTest::newRow("lone surrogate") << QString(QChar(0xD800));
}

void tst_script::malformedInputGivesError()
{
    QFETCH(QString, expression);
    const ScriptEvalResult result = evaluate(expression);
    // The wording is left open here; what counts is that the evaluation fails with some message
    // and does not hang or crash. Exact messages are pinned in raisesErrors.
    QVERIFY(!result.ok);
    QVERIFY(!result.description.isEmpty());
}

void tst_script::randomInputNeverCrashes()
{
    // Fixed seed: the same soup of tokens every run.
    QRandomGenerator random(20240115);
    // Whole tokens mixed with broken ones: a lone quote, a lone #, &H without digits. They are
    // joined without blanks, so "1" and "2.5" run together into 12.5 and the scanner meets
    // unplanned texts as well.
    const QStringList pieces = {
        QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("\"a\""), QStringLiteral("#2024-01-01#"),
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("+"), QStringLiteral("-"),
        QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("^"), QStringLiteral("&"),
        QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("Mod"), QStringLiteral("Not"), QStringLiteral("And"),
        QStringLiteral("Or"), QStringLiteral("Null"), QStringLiteral("Empty"), QStringLiteral("True"),
        QStringLiteral("Math."), QStringLiteral("nField"), QStringLiteral("Limit"), QStringLiteral("Len"),
        QStringLiteral("Mid"), QStringLiteral("String"), QStringLiteral("DateAdd"), QStringLiteral("xIf"),
        QStringLiteral("RoundUp"), QStringLiteral("\""), QStringLiteral("#"), QStringLiteral("&H"), QStringLiteral("E"),
        QStringLiteral("."), QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("1E308")};
    // One engine serves all 5000 texts, so anything it keeps from a failed expression is carried
    // into the next.
    ScriptEngine engine;
    scriptMath math;
    engine.AddObject(&math);
    int evaluated = 0;
    for (int i = 0; i < 5000; ++i) {
        QString expression;
        const int length = 1 + int(random.bounded(20));
        for (int j = 0; j < length; ++j)
            expression += pieces.at(int(random.bounded(pieces.size())));
        math.Init(0);
        const ScriptEvalResult result = engine.Eval(expression);
        QVERIFY(result.ok || !result.description.isEmpty());
        evaluated += result.ok ? 1 : 0;
    }
    // Guards the test itself: if nothing in the mix ever evaluated, the loop would have exercised
    // the error paths alone.
    QVERIFY(evaluated > 0);
}

// A formula is parsed once for the engine, however often and in however many evaluations it
// is referred to; every evaluation is still charged for it as for its parse, so that a kept
// tree changes no outcome. A changed formula is parsed anew.
void tst_script::formulasAreParsedOnceAndChargedPerEvaluation()
{
    RecordFixture record;
    // A sum of 1000 ones. Outer adds it up 50 times and the expression reads Outer twice: 2 * 50 *
    // 1000 = 100000.
    TestField *inner = record.catalog.computed(QStringLiteral("Inner"), QStringLiteral("1").append(QStringLiteral("+1").repeated(999)));
    record.catalog.computed(QStringLiteral("Outer"), QStringLiteral("nField(\"Inner\")+").repeated(50) + QStringLiteral("0"));
    const QString expression = QStringLiteral("nField(\"Outer\") + nField(\"Outer\")");
    ScriptEvalResult result = record.eval(expression);
    QVERIFY2(result.ok, qPrintable(result.description));
    QCOMPARE(valueText(result.value), QStringLiteral("100000"));
    // The expression itself, Outer and Inner: three parses for 102 references.
    QCOMPARE(record.engine.budget()->parses, 3);
    const qint64 stepsLeft = record.engine.budget()->stepsLeft;
    // The next evaluation starts afresh: charged as the first, without a parse.
    result = record.eval(expression);
    QVERIFY2(result.ok, qPrintable(result.description));
    QCOMPARE(record.engine.budget()->parses, 0);
    // An exact match, not a bound: if kept trees were charged less, a formula set could fail on
    // its first evaluation and pass on its second.
    QCOMPARE(record.engine.budget()->stepsLeft, stepsLeft);
    // Only the changed text is parsed; the trees of the expression and of Outer are still used.
    // The new result is 2 * 50 * 2 = 200.
    inner->formula = QStringLiteral("2");
    result = record.eval(expression);
    QCOMPARE(valueText(result.value), QStringLiteral("200"));
    QCOMPARE(record.engine.budget()->parses, 1);
}

// A date literal reads by the date separator: a kept tree is not used once the separator changed.
void tst_script::keptFormulasFollowTheDateSeparator()
{
    RecordFixture record;
    LocaleValues dotted;
    dotted.localeDateSeparator = QStringLiteral(".");
    setLocaleValues(dotted);
    const QString expression = QStringLiteral("Month(#05.03.2024#)");
    ScriptEvalResult result = record.eval(expression);
    QVERIFY2(result.ok, qPrintable(result.description));
    // Month first is the default order, so 05.03.2024 is May 3.
    QCOMPARE(valueText(result.value), QStringLiteral("5"));
    setLocaleValues(LocaleValues());
    result = record.eval(expression);
    // The same text is no date under the default separator. Success here would mean that the tree
    // from the first evaluation had been used again.
    QVERIFY(!result.ok);
    QCOMPARE(result.description, QStringLiteral("Syntax error"));
    setLocaleValues(dotted);
    QVERIFY(record.eval(expression).ok);
    QCOMPARE(record.engine.budget()->parses, 1);
}

// An engine that evaluates ever new formulas (typed ones, texts built by a formula) keeps a
// bounded number of trees.
void tst_script::keptFormulasStayBounded()
{
    RecordFixture record;
    // Three times as many distinct texts as may be kept, so trees have to be dropped along the
    // way. The result i + 1 differs each time, which would expose a tree served for the wrong
    // text.
    for (int i = 0; i < 3 * ScriptFormulaCache::kMaxFormulas; ++i) {
        const ScriptEvalResult result = record.eval(QStringLiteral("%1 + 1").arg(i));
        QVERIFY(result.ok);
        QCOMPARE(valueText(result.value), QString::number(i + 1));
        QVERIFY(record.engine.budget()->parsed.count() <= ScriptFormulaCache::kMaxFormulas);
    }
    // A single formula of just under the greatest length allowed, since a tree may be large by
    // itself: 1 plus kMaxLength / 2 - 1 times "+1".
    QVERIFY(record.eval(QStringLiteral("1").append(QStringLiteral("+1").repeated(ScriptParser::kMaxLength / 2 - 1))).ok);
    QVERIFY(record.engine.budget()->parsed.count() <= ScriptFormulaCache::kMaxFormulas);
}

// Numbers are written from their shortest digits where those are Qt's 15: the texts are those
// Qt's own writing gives, under both decimal symbols.
void tst_script::numberTextsAsQtWritesThem()
{
    // Drawn once and used under both decimal symbols, so a difference between the two passes comes
    // from the symbol alone.
    const QList<double> values = sampleDoubles(200000);
    for (const QString &decimal : {QStringLiteral("."), QStringLiteral(",")}) {
        LocaleValues locale;
        locale.localeDecimal = decimal;
        // The thousands symbol is switched along with the decimal one, so that the two never
        // coincide.
        locale.localeThousands = decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
        setLocaleValues(locale);
        for (const double v : values) {
            QCOMPARE(scriptNumberText(v), numberTextAsBefore(v));
            QCOMPARE(scriptNumberPlainText(v), plainTextAsBefore(v));
        }
    }
}

void tst_script::fieldNumbersReadAsTheirTexts_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("type");
    for (const QString &decimal : {QStringLiteral("."), QStringLiteral(",")}) {
        // Four field types under two decimal symbols make eight runs. The test treats 10 and 11 as
        // stored numbers; 1 and 20 are judged by the text that sField shows.
        for (const int type : {10, 11, 1, 20})
            QTest::addRow("decimal symbol %s, field type %d", qPrintable(decimal), type) << decimal << type;
    }
}

// nField takes a stored number as it is where its plain text would read back as the same
// number: every result is the one the text reading gives, bit for bit (signs of zero included),
// for stored numbers, texts and dates, empty values among them.
void tst_script::fieldNumbersReadAsTheirTexts()
{
    QFETCH(QString, decimal);
    QFETCH(int, type);
    LocaleValues locale;
    locale.localeDecimal = decimal;
    locale.localeThousands = decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    setLocaleValues(locale);
    // Both decimal symbols appear under both locales, so in each run some texts use the other
    // symbol. The rest covers zeros with a sign, 15 and 16 digits, exponents, dates, blanks and
    // texts that are no number.
    QStringList texts = {"", "0", "-0", "00", "12.5", "12,5", " 12.50 ", "1,234.5", "1.234,5", "-0.000", "0.1", "3",
                         "-17", "2147483648", "999999999999999", "1000000000000000", "123456789012345.0078125",
                         "0.000000000000001", "0.0000000000000001", "1e5", "1.5E-05", "2E+16", "12abc3", "abc",
                         "-", ".", ",", "5.", ".5", "0.30000000000000004", "9.99999999999999", "100000000000000.5",
                         "-99999999.9999999", "12.34567890123456789", "20240305", "20240305143000", "2024-03-05",
                         "   ", "+5", "--5", "5-"};
    QRandomGenerator random(20250302);
    for (int i = 0; i < 3000; ++i) {
        QString text = random.bounded(2) ? QStringLiteral("-") : QString();
        // One to 18 digits, on both sides of the 15 that a number text keeps.
        const int digits = random.bounded(1, 19);
        for (int d = 0; d < digits; ++d)
            text += QChar(u'0' + random.bounded(10));
        // Two in three texts get a decimal symbol, at any position including in front of the minus
        // sign. One in four of those uses the point even when the locale has the comma.
        if (random.bounded(3))
            text.insert(random.bounded(int(text.size()) + 1), random.bounded(4) ? decimal : QStringLiteral("."));
        texts << text;
    }
    TestCatalog catalog;
    TestField *field = catalog.add(QStringLiteral("X"), type);
    TestDataSet row;
    row.rowID = 5;
    ScriptEngine engine;
    scriptMath math;
    engine.AddObject(&math);
    // The catalog does not change during the loop, so the name needs no new search for each of the
    // several thousand texts; just the stored value is replaced.
    math.keepFieldLookups(true);
    for (const QString &text : std::as_const(texts)) {
        row.values = {{field->id, text}};
        math.Init(0);
        math.SetDataSourceInfo(&row, nullptr, field);
        const ScriptEvalResult number = engine.Eval(QStringLiteral("nField(\"X\")"));
        const ScriptEvalResult shown = engine.Eval(QStringLiteral("sField(\"X\")"));
        QVERIFY2(number.ok && shown.ok, qPrintable(text));
        double expected = 0;
        if (type == 10 || type == 11) {
            // The stored text read as a number, written in plain digits and read again.
            const QString plain = plainTextAsBefore(readAsFieldNumber(text));
            QCOMPARE(shown.value.text(), plain);
            expected = readAsFieldNumber(plain);
        } else {
            // For the other types the expected number is what the reader makes of the shown text,
            // so a date counts as its written form and not as its stored digits.
            expected = readAsFieldNumber(shown.value.text());
        }
        // Prints 17 digits on failure, enough to tell any two doubles apart; with 15 the two sides
        // could look equal.
        QVERIFY2(sameBits(number.value.number(), expected),
                 qPrintable(text + QStringLiteral(": ") + QString::number(number.value.number(), 'g', 17)
                            + QStringLiteral(" against ") + QString::number(expected, 'g', 17)));
    }
}

void tst_script::computedNumbersReadAsTheirTexts_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::newRow("point") << QStringLiteral(".");
    QTest::newRow("comma") << QStringLiteral(",");
}

// The same for the result of a computed field read by nField: Doubles of every kind, whole
// numbers (Long), truth values and texts.
void tst_script::computedNumbersReadAsTheirTexts()
{
    QFETCH(QString, decimal);
    LocaleValues locale;
    locale.localeDecimal = decimal;
    locale.localeThousands = decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    setLocaleValues(locale);
    RecordFixture record;
    // Starts without a formula; each pass of the loop below writes one into it and reads the field
    // again.
    TestField *computed = record.catalog.computed(QStringLiteral("C"), QString());
    QStringList formulas = {"3 * 4", "-7", "2147483647", "1 = 1", "1 = 2", "\"12.5\"", "\"abc\"", "Empty", "Null",
                            "nField(\"Price\") / 3", "1 / 3", "2 ^ 60", "1E15 - 1", "1E15", "0.1 + 0.2", "-1E-20 * 3",
                            "123456789012345 + 0.5", "1 / 0.0000001", "0.000001 / 7"};
    for (const double v : sampleDoubles(3000)) {
        // v == v is false only for NaN. The limit keeps very large values out, and 17 digits make
        // the literal read back as the same double.
        if (std::fabs(v) < 1e300 && v == v)
            formulas << QString::number(v, 'g', 17) + QStringLiteral(" * 1");
    }
    for (const QString &formula : std::as_const(formulas)) {
        computed->formula = formula;
        // The formula is evaluated by itself first, and its value is the basis for the expected
        // number; the second evaluation reaches the same formula through the field.
        const ScriptEvalResult direct = record.eval(formula);
        const ScriptEvalResult number = record.eval(QStringLiteral("nField(\"C\")"));
        QVERIFY2(number.ok, qPrintable(formula));
        QString text;
        if (direct.ok) {
            QString error;
            // A Double is written in plain digits because its script text may carry an exponent,
            // such as 1E+15. A value without a text, Null for one, counts as empty.
            text = direct.value.type() == ScriptValue::Type::Double ? plainTextAsBefore(direct.value.number())
                   : scriptToText(direct.value, text, error)       ? text
                                                                    : QString();
        }
        const double expected = readAsFieldNumber(text);
        QVERIFY2(sameBits(number.value.number(), expected),
                 qPrintable(formula + QStringLiteral(": ") + QString::number(number.value.number(), 'g', 17)
                            + QStringLiteral(" against ") + QString::number(expected, 'g', 17)));
    }
}

// Formula sets that would run for hours or minutes end with "Expression too complex".
void tst_script::budgetBoundsNestedFormulas_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("outer");
    // Three references to a field of 2,000 references to a formula of 32,000 characters.
    QTest::newRow("long formulas") << QStringLiteral("1").append(QStringLiteral("+1").repeated(15999))
                                   << QStringLiteral("nField(\"I\")+").repeated(2000) + QStringLiteral("0")
                                   << QStringLiteral("nField(\"M\")+nField(\"M\")+nField(\"M\")");
    // Texts of a million characters built over and over.
    QTest::newRow("long texts") << QStringLiteral("String(1000000, \"x\")")
                                << QStringLiteral("Len(sField(\"I\"))+").repeated(1500) + QStringLiteral("0")
                                << QStringLiteral("nField(\"M\")+nField(\"M\")+nField(\"M\")");
}

void tst_script::budgetBoundsNestedFormulas()
{
    QFETCH(QString, inner);
    QFETCH(QString, middle);
    QFETCH(QString, outer);
    RecordFixture record;
    record.catalog.computed(QStringLiteral("I"), inner);
    record.catalog.computed(QStringLiteral("M"), middle);
    // Again with the trees kept from the first evaluation: the bound holds as before.
    for (int run = 0; run < 2; ++run) {
        const ScriptEvalResult result = record.eval(outer);
        // The failure reaches the outer result, whereas an ordinary error inside a computed field
        // is recorded and leaves the outer expression successful. If this one were only recorded,
        // the remaining references would go on running.
        QVERIFY(!result.ok);
        QCOMPARE(result.description, QStringLiteral("Expression too complex"));
        QVERIFY(record.engine.budget()->parses <= 3);
        QVERIFY(record.engine.budget()->stepsLeft < 0);
    }
}

void tst_script::boundsNestingLengthAndSize()
{
    auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("1") + QString(depth, QLatin1Char(')'));
    };
    // The accepted depth lies somewhere between 150 and 250 parentheses. The next checks show that
    // chains of minus signs and nested calls are bounded too, not parentheses alone.
    QVERIFY(evaluate(nested(150)).ok);
    QCOMPARE(evaluate(nested(250)).description, QStringLiteral("Expression too complex"));
    QCOMPARE(evaluate(QString(300, QLatin1Char('-')) + QStringLiteral("1")).description,
             QStringLiteral("Expression too complex"));
    QCOMPARE(evaluate(QStringLiteral("Abs(").repeated(300) + QStringLiteral("1") + QString(300, QLatin1Char(')'))).description,
             QStringLiteral("Expression too complex"));
    // A long flat sum is fine; an over-long text is refused.
    const ScriptEvalResult sum = evaluate(QStringLiteral("1").append(QStringLiteral("+1").repeated(5000)));
    QVERIFY(sum.ok);
    QCOMPARE(valueText(sum.value), QStringLiteral("5001"));
    // This text has 40,001 characters and is refused for its length, with a message of its own;
    // the sum above has 10,001.
    QCOMPARE(evaluate(QStringLiteral("1").append(QStringLiteral("+1").repeated(20000))).description,
             QStringLiteral("Expression too long"));
    // Texts are capped.
    QCOMPARE(evaluate(QStringLiteral("String(1000000, \"x\") & String(1000000, \"x\")")).description,
             QStringLiteral("Out of string space"));
    QCOMPARE(evaluate(QStringLiteral("Space(2000000000)")).description, QStringLiteral("Out of string space"));
    QCOMPARE(evaluate(QStringLiteral("Replace(String(1000000, \"a\"), \"a\", \"aa\")")).description,
             QStringLiteral("Out of string space"));
}

void tst_script::recordFunctionsOnDataSet_data()
{
    // The third column holds the error scriptMath is expected to have recorded, empty for none.
    // The expression succeeds in either case, so a wrong field name shows there and not in the
    // result.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("recorded");
    auto row = [](const char *e, const char *t, const char *r) {
        QTest::newRow(e) << QString::fromUtf8(e) << QString::fromUtf8(t) << QString::fromUtf8(r);
    };
    row("nField(\"Price\") * 2", "25", "");
    row("nfield(\"price\") = Math.nField(\" PRICE \")", "True", "");
    row("sField(\"Name\")", "Ann Lee", "");
    row("sField(\"Due\")", "2024/03/05", "");
    row("dField(\"Due\")", "2024/03/05", "");
    row("dField(\"Due\", \"dd.mm.yyyy\")", "05.03.2024", "");
    row("dField(\"Stamp\")", "2024/03/05 14:30", "");
    row("dField(\"Stamp\", \"yyyy-mm-dd hh:nn\")", "2024-03-05 14:30", "");
    row("nField(\"Size\")", "3", "");
    row("sField(\"Size\")", "Large", "");
    row("nField(\"Empty number\")", "0", "");
    row("CharCount(\"Name\")", "7", "");
    // "one, two; three" has three words with no separator given. With a second argument the
    // occurrences of that text are counted instead: two n in "Ann Lee".
    row("WordCount(\"Note\")", "3", "");
    row("WordCount(\"Name\", \"n\")", "2", "");
    // Blanks alone and a missing value both count as one word, and so does the unknown field
    // below.
    row("WordCount(\"Blanks\")", "1", "");
    row("WordCount(\"Memo\")", "1", "");
    // Matches do not overlap, so "aaa" holds "aa" once. The next row shows that case is ignored:
    // "AA aa aA" has three.
    row("WordCount(\"Letters\", \"aa\")", "1", "");
    row("WordCount(\"Pairs\", \"aa\")", "3", "");
    row("MD5(\"Name\") = MD5(\"Ann Lee\")", "True", "");
    row("Limit(\"Price\", 0, 10)", "10", "");
    row("RoundUp(\"Price\")", "13", "");
    row("sField(\"NoSuch\") & \"|\"", "|", "Field[NoSuch] unknown");
    row("nField(\"NoSuch\")", "0", "Field[NoSuch] unknown");
    row("CharCount(\"NoSuch\")", "0", "Field[NoSuch] unknown");
    row("WordCount(\"NoSuch\")", "1", "Field[NoSuch] unknown");
    row("RoundUp(\"NoSuch\", 2)", "0", "Field[NoSuch] unknown");
    // A text argument is taken as a field name even when it looks like a number, so "5" is
    // reported as unknown and counts as 0.
    row("Limit(\"5\", 0, 10)", "0", "Field[5] unknown");
    row("sField(\"Picture\") & \"|\"", "|", "Field[Picture] unknown");
    row("MD5(\"Picture\")", "D41D8CD98F00B204E9800998ECF8427E", "Field[Picture] unknown");
    // Both branches are evaluated before xIf chooses, so the field in the branch not taken still
    // leaves its error.
    row("xIf(1 > 2, nField(\"NoSuch\"), 5)", "5", "Field[NoSuch] unknown");
    // Arguments the function cannot work with give Empty and a recorded message, not a raised
    // error; the brackets show the first argument.
    row("IsEmpty(RoundUp(Null))", "True", "Evaluation Error on fn: RoundUp[Null]");
    row("IsEmpty(RoundDown(1, 400))", "True", "Evaluation Error on fn: RoundDown[1]");
    row("IsEmpty(RoundUp(2.5, 2147483647))", "True", "Evaluation Error on fn: RoundUp[2.5]");
    row("IsEmpty(Limit(Nothing, 1))", "True", "Evaluation Error on fn: Limit[]");
}

void tst_script::recordFunctionsOnDataSet()
{
    QFETCH(QString, expression);
    QFETCH(QString, text);
    QFETCH(QString, recorded);
    RecordFixture record;
    const ScriptEvalResult result = record.eval(expression);
    QVERIFY2(result.ok, qPrintable(result.description));
    QCOMPARE(valueText(result.value), text);
    // Flag and message are compared separately, so one cannot be set without the other going
    // unnoticed.
    QCOMPARE(record.math.bErrorFlag, !recorded.isEmpty());
    QCOMPARE(record.math.sErrorDesc, recorded);
}

void tst_script::unexpectedReadFailureIsRecorded()
{
    RecordFixture record;
    record.display.fails = true;
    const ScriptEvalResult result = record.eval(QStringLiteral("nField(\"Price\") + Len(sField(\"Name\")) + 1"));
    QVERIFY2(result.ok, qPrintable(result.description));
    // Both reads throw and count as empty: 0 + 0 + 1. The recorded message names the second field
    // because a later error replaces an earlier one.
    QCOMPARE(valueText(result.value), QStringLiteral("1"));
    QCOMPARE(record.math.sErrorDesc, QStringLiteral("Evaluation Error on fn: Field[Name]"));
}

void tst_script::recordWindowValues()
{
    TestCatalog catalog;
    TestField *due = catalog.add(QStringLiteral("Due"), 20);
    TestField *check = catalog.add(QStringLiteral("Done"), 25);
    TestField *size = catalog.add(QStringLiteral("Size"), 30);
    TestField *qty = catalog.add(QStringLiteral("Qty"), 10);
    TestField *hidden = catalog.add(QStringLiteral("Hidden"), 1);
    size->optionValues = {{QStringLiteral("Small"), 1}};
    TestWindow window;
    window.catalog = &catalog;
    window.rowID = 9;
    // Stored and shown forms differ on purpose. sField must give the shown text, dField formats
    // the stored one, nField takes "1" and not "Yes" for Done, and Size is looked up by its text
    // "Small", giving 1 and not the stored 2.
    window.shown = {{due->id, {QStringLiteral("20240305"), QStringLiteral("Tuesday, March 5")}},
                    {check->id, {QStringLiteral("1"), QStringLiteral("Yes")}},
                    {size->id, {QStringLiteral("2"), QStringLiteral("Small")}},
                    {qty->id, {QStringLiteral("1,234.5"), QStringLiteral("1,234.50")}}};
    TestDataSet display;
    display.rowID = 9;
    // Hidden has no entry in the window, so its value has to come from here.
    display.values = {{hidden->id, QStringLiteral("from the data set")}};

    ScriptEngine engine;
    scriptMath math;
    engine.AddObject(&math);
    math.Init(0);
    math.SetDataSourceInfo(&display, nullptr, &window, due);
    const struct { const char *expression; const char *text; } cases[] = {
        {"sField(\"Due\")", "Tuesday, March 5"},
        {"dField(\"Due\")", "2024/03/05"},
        {"dField(\"Due\", \"dd.mm.yyyy\")", "05.03.2024"},
        {"nField(\"Done\")", "1"},
        {"sField(\"Done\")", "Yes"},
        {"nField(\"Size\")", "1"},
        {"nField(\"Qty\")", "1234.5"},
        {"sField(\"Hidden\")", "from the data set"},
    };
    for (const auto &c : cases) {
        const ScriptEvalResult result = engine.Eval(QString::fromUtf8(c.expression));
        QVERIFY2(result.ok, c.expression);
        QCOMPARE(valueText(result.value), QString::fromUtf8(c.text));
    }
    QVERIFY(!math.bErrorFlag);
}

void tst_script::newRecordTakesDefaults()
{
    TestCatalog catalog;
    TestField *due = catalog.add(QStringLiteral("Due"), 20);
    TestField *qty = catalog.add(QStringLiteral("Qty"), 10);
    TestField *size = catalog.add(QStringLiteral("Size"), 30);
    TestField *name = catalog.add(QStringLiteral("Name"), 1);
    due->defaultText = QStringLiteral("19991231");
    qty->defaultText = QStringLiteral("2.5");
    // The default of an option field is an identifier: 4 stands for "Medium", whose numeric value
    // is 2. sField and nField are expected to give the one and the other.
    size->defaultText = QStringLiteral("4");
    size->optionNames = {{4, QStringLiteral("Medium")}};
    size->optionValues = {{QStringLiteral("Medium"), 2}};
    name->defaultText = QStringLiteral("(new)");
    TestWindow window;
    window.catalog = &catalog;
    window.task = 4;

    ScriptEngine engine;
    scriptMath math;
    engine.AddObject(&math);
    math.Init(0);
    // No data set is bound and the window shows nothing, so the values can only come from the
    // field defaults and, for Due, from the clock.
    math.SetDataSourceInfo(nullptr, nullptr, &window, due);
    const struct { const char *expression; const char *text; } cases[] = {
        {"sField(\"Due\")", "1/15/2024"},   // today, whatever the default
        {"nField(\"Qty\")", "2.5"},
        {"nField(\"Size\")", "2"},
        {"sField(\"Size\")", "Medium"},
        {"sField(\"Name\")", "(new)"},
    };
    for (const auto &c : cases) {
        const ScriptEvalResult result = engine.Eval(QString::fromUtf8(c.expression));
        QVERIFY2(result.ok, c.expression);
        QCOMPARE(valueText(result.value), QString::fromUtf8(c.text));
    }
}

void tst_script::aggregatesRecordTheirMessage_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("recorded");
    // The messages are compared letter for letter, so the differences in case and wording between
    // the functions are part of what is checked.
    QTest::newRow("recordCount bare") << "recordCount" << "Evaluation Error on RecordCount[]";
    QTest::newRow("recordCount view") << "recordCount(\"Open\")" << "Evaluation Error on RecordCount[Open]";
    // The field name is checked before the sum is attempted, so an unknown field gets the ordinary
    // field message.
    QTest::newRow("FieldSum unknown") << "FieldSum(\"NoSuch\")" << "Field[NoSuch] unknown";
    QTest::newRow("FieldSum") << "FieldSum(\"Price\", \"Open\")" << "Evaluation error on FieldSum[Price,Open]";
    QTest::newRow("FieldAvg") << "FieldAvg(\"Price\")" << "Evaluation Error on FieldAVG[Price] Check field data type";
    QTest::newRow("subRecordCount") << "subRecordCount(\"Items\")" << "Evaluation Error on RecordCount[]";
    QTest::newRow("subRecordFieldSum") << "subRecordFieldSum(\"Items\", \"Qty\", \"\")"
                                       << "Evaluation eror on FieldSum[Items,Qty]";
    QTest::newRow("subRecordFieldAvg") << "Math.subRecordFieldAvg(\"Items\", \"Qty\", \"All\")"
                                       << "Evaluation Error on subRecordFieldAvg[Items,Qty,All] Check field data type";
}

void tst_script::aggregatesRecordTheirMessage()
{
    QFETCH(QString, expression);
    QFETCH(QString, recorded);
    // Without the model's aggregates installed, each records its failure.
    const struct Uninstalled {
        Uninstalled() { setScriptAggregates(nullptr); }
        ~Uninstalled() { InstallStartupHooks(); }
    } uninstalled;
    RecordFixture record;
    const ScriptEvalResult result = record.eval(expression);
    QVERIFY2(result.ok, qPrintable(result.description));
    QCOMPARE(result.value.number(), 0.0);
    QCOMPARE(record.math.sErrorDesc, recorded);
}

void tst_script::selfReferenceGivesDepthMessage()
{
    const QString depthMessage = QStringLiteral("A field reference results in an infinite loop! Review math expressions");
    RecordFixture record;
    record.catalog.computed(QStringLiteral("Loop"), QStringLiteral("nField(\"Loop\") + 1"));
    // A loop over two fields, which a check for a field naming itself would miss; counting the
    // depth catches both forms.
    record.catalog.computed(QStringLiteral("Ping"), QStringLiteral("nField(\"Pong\") + 1"));
    record.catalog.computed(QStringLiteral("Pong"), QStringLiteral("nField(\"Ping\") + 1"));
    for (const char *expression : {"nField(\"Loop\")", "nField(\"Ping\")"}) {
        const ScriptEvalResult result = record.eval(QString::fromUtf8(expression));
        // The loop is cut off and recorded but does not fail the evaluation, so the formulas
        // already entered still finish.
        QVERIFY(result.ok);
        QCOMPARE(record.math.sErrorDesc, depthMessage);
        QCOMPARE(valueText(result.value), QStringLiteral("10"));  // ten nested "+ 1" over an empty reference
    }
}

void tst_script::chainOfElevenEvaluates()
{
    // The caller's field reads F1, F1 reads F2, ...: F10 is evaluated at depth 11.
    for (const int length : {10, 11}) {
        RecordFixture record;
        for (int i = 1; i <= length; ++i) {
            // The last field reads Price and the others add 1 to the next. With ten fields that is
            // 12.5 + 9 = 21.5; the eleventh would need one level more than is allowed.
            const QString next = i < length ? QStringLiteral("nField(\"F%1\") + 1").arg(i + 1) : QStringLiteral("nField(\"Price\")");
            record.catalog.computed(QStringLiteral("F%1").arg(i), next);
        }
        const ScriptEvalResult result = record.eval(QStringLiteral("nField(\"F1\")"));
        QVERIFY(result.ok);
        if (length == 10) {
            QVERIFY2(!record.math.bErrorFlag, qPrintable(record.math.sErrorDesc));
            QCOMPARE(valueText(result.value), QStringLiteral("21.5"));
        } else {
            QCOMPARE(record.math.sErrorDesc,
                     QStringLiteral("A field reference results in an infinite loop! Review math expressions"));
        }
    }
}

void tst_script::nestedSyntaxErrorIsRecorded()
{
    RecordFixture record;
    record.catalog.computed(QStringLiteral("Broken"), QStringLiteral("1 +"));
    record.catalog.computed(QStringLiteral("Divides"), QStringLiteral("1 / 0"));
    record.catalog.computed(QStringLiteral("Records"), QStringLiteral("nField(\"Gone\") + 4"));
    ScriptEvalResult result = record.eval(QStringLiteral("nField(\"Broken\") + 5"));
    QVERIFY(result.ok);
    // The broken field counts as empty, so 0 + 5 remains. The engine's message is kept in
    // sErrorDesc behind the prefix "Math Error!".
    QCOMPARE(valueText(result.value), QStringLiteral("5"));
    QCOMPARE(record.math.sErrorDesc, QStringLiteral("Math Error! Expected expression"));
    result = record.eval(QStringLiteral("sField(\"Divides\") & \"!\""));
    QVERIFY(result.ok);
    QCOMPARE(valueText(result.value), QStringLiteral("!"));
    QCOMPARE(record.math.sErrorDesc, QStringLiteral("Math Error! Division by zero"));
    // A recorded error of the inner formula is copied unchanged, with the inner value.
    result = record.eval(QStringLiteral("nField(\"Records\")"));
    QVERIFY(result.ok);
    QCOMPARE(valueText(result.value), QStringLiteral("4"));
    QCOMPARE(record.math.sErrorDesc, QStringLiteral("Field[Gone] unknown"));
}

void tst_script::lastErrorWinsAndInitClears()
{
    RecordFixture record;
    // Operands are evaluated from left to right, so B2 fails last and its message is the one that
    // stays.
    QVERIFY(record.eval(QStringLiteral("nField(\"A1\") + nField(\"B2\")")).ok);
    QCOMPARE(record.math.sErrorDesc, QStringLiteral("Field[B2] unknown"));
    record.math.Init(0);
    QVERIFY(!record.math.bErrorFlag);
    QVERIFY(record.math.sErrorDesc.isEmpty());
    QCOMPARE(record.math.iStackDepth, qint16(1));
    QVERIFY(record.eval(QStringLiteral("nField(\"A1\")")).ok);
    record.math.CleanError();
    QVERIFY(!record.math.bErrorFlag);
    // A raised error is not recorded: it is the engine's result.
    const ScriptEvalResult raised = record.eval(QStringLiteral("nField(\"Price\") / 0"));
    QVERIFY(!raised.ok);
    QVERIFY(!record.math.bErrorFlag);
}

void tst_script::storedSetIdentifierWins()
{
    TestCatalog catalog;
    TestField *field = catalog.add(QStringLiteral("A"), 1);
    TestWindow window;
    window.catalog = &catalog;
    // The three sources carry the numbers 1, 2 and 3, so the returned number tells which one was
    // used. The stored set goes before the display set, and that before the window.
    window.rowID = 1;
    TestDataSet display, stored;
    display.rowID = 2;
    stored.rowID = 3;
    scriptMath math;
    math.Init(0);
    math.SetDataSourceInfo(nullptr, nullptr, &window, field);
    QCOMPARE(math.currentRecordID(), 1);
    math.SetDataSourceInfo(&display, nullptr, &window, field);
    QCOMPARE(math.currentRecordID(), 2);
    math.SetDataSourceInfo(&display, &stored, &window, field);
    QCOMPARE(math.currentRecordID(), 3);
    // A later binding keeps what it does not bind.
    math.SetDataSourceInfo(nullptr, nullptr, field);
    QCOMPARE(math.currentRecordID(), 3);
    QCOMPARE(math.parentDW, &window);
    math.Kill();
    QVERIFY(!math.parentDW);
    // A record list binds the catalog for a statistics box.
    TestList list;
    list.catalog = &catalog;
    math.SetDataSourceInfo(nullptr, nullptr, &list, nullptr);
    QCOMPARE(math.parentDT, &list);
    ScriptEngine engine;
    engine.AddObject(&math);
    // The field has no value, but its name is found through the list's catalog, so no error is
    // recorded.
    QVERIFY(engine.Eval(QStringLiteral("sField(\"a\")")).ok);
    QVERIFY(!math.bErrorFlag);
}

void tst_script::relatedDataTasksBypassTheScript()
{
    RecordFixture record;
    // The formula is broken on purpose: if scriptMath evaluated it, an error would be recorded.
    // With task 3 the value comes from the data set, and with task 5 below from the field's own
    // calculation for record 42.
    TestField *copy = record.catalog.computed(QStringLiteral("Copied"), QStringLiteral("1 +"));
    copy->task = 3;
    record.display.values.insert(copy->id, QStringLiteral("from parent"));
    TestField *sum = record.catalog.computed(QStringLiteral("Total"), QStringLiteral("1 +"));
    sum->task = 5;
    ScriptEvalResult result = record.eval(QStringLiteral("sField(\"Copied\") & \"/\" & sField(\"Total\")"));
    QVERIFY(result.ok);
    QCOMPARE(valueText(result.value), QStringLiteral("from parent/related of 42"));
    QVERIFY(!record.math.bErrorFlag);
}

void tst_script::vocabularyVariablesAreReadOnly()
{
    RecordFixture record;
    // The parts are evaluated from left to right, so the message and the flag already show the
    // failure of the first reference. The depth of 1 is that of the outermost expression.
    ScriptEvalResult result = record.eval(QStringLiteral("nField(\"Gone\") & sErrorDesc & Math.bErrorFlag & iStackDepth"));
    QVERIFY(result.ok);
    QCOMPARE(valueText(result.value), QStringLiteral("0Field[Gone] unknownTrue1"));
    result = record.eval(QStringLiteral("bErrorFlag = True"));
    QVERIFY(result.ok);  // "=" compares; nothing is assigned
    QVERIFY(!record.math.bErrorFlag);
}

// While a run keeps its lookups, each field name is searched in its catalog once, nested
// evaluations included, unknown names too; without, every reference searches again.
void tst_script::keptFieldLookupsSearchEachNameOnce()
{
    RecordFixture record;
    record.catalog.computed(QStringLiteral("Twice"), QStringLiteral("nField(\"Price\") * 2"));
    const QString expression = QStringLiteral("sField(\"Name\") & nField(\"Twice\") & nField(\"price\") & sField(\"Nope\")");
    record.math.keepFieldLookups(true);
    // Counting starts after the fixture is built and the keeping of lookups is switched on.
    record.catalog.lookups = 0;
    for (int i = 0; i < 3; ++i) {
        const ScriptEvalResult result = record.eval(expression);
        QVERIFY2(result.ok, qPrintable(result.description));
        QCOMPARE(valueText(result.value), QStringLiteral("Ann Lee2512.5"));
        QCOMPARE(record.math.sErrorDesc, QStringLiteral("Field[Nope] unknown"));
    }
    // Five searches for three evaluations: Name, Twice, Price inside Twice, price and Nope. The
    // two spellings of Price count separately.
    QCOMPARE(record.catalog.lookups, 5);
    record.math.keepFieldLookups(false);
    record.catalog.lookups = 0;
    QCOMPARE(valueText(record.eval(expression).value), QStringLiteral("Ann Lee2512.5"));
    QCOMPARE(valueText(record.eval(expression).value), QStringLiteral("Ann Lee2512.5"));
    // Two evaluations of five references each, with each reference searched anew.
    QCOMPARE(record.catalog.lookups, 10);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QV_TEST_MAIN(tst_script)
#include "tst_script.moc"
