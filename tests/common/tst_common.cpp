/*
 * Drives the shared helpers of the program through one Qt Test class, from error trace and bug
 * reports over texts, numbers and files to popup commands and message boxes. Qt Test runs init
 * before and cleanup after each test function and data row, so a row starts with a fresh manual
 * clock, a recording sender, both report switches off and an empty trace ring. A test calls a
 * helper and then checks its result or what a fake or hook recorded. Hooks, locale values and the
 * prompt interface are process-wide, so they are put back at the end of a test, by a scope object
 * or in the next init.
 */
#include "TestMain.h"

#include "common/LocaleValues.h"
#include "PromptResponder.h"
#include "common/AnsiCodec.h"
#include "common/BugReportSender.h"
#include "common/CollectionHelpers.h"
#include "common/CommandLine.h"
#include "common/ErrorReporter.h"
#include "common/ShutdownHook.h"
#include "common/FileHelpers.h"
#include "common/ManualClock.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/ObjectLookup.h"
#include "common/OneTimeTip.h"
#include "common/PathHelpers.h"
#include "common/PopupCommand.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "common/superCollection.h"
#include "system/Registry.h"

#include <QGuiApplication>
#include <QUrlQuery>

#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

// Keeps reports in memory instead of sending them. Both lists grow in the same call, so entry i of
// one belongs to entry i of the other, and the size of bodies is the number of reports that passed
// the switches, the gate and the limit.
class RecordingSender : public BugReportSender
{
public:
    void send(const QUrl &address, const QByteArray &body) override
    {
        addresses.append(address);
        bodies.append(body);
    }
    QList<QUrl> addresses;
    QList<QByteArray> bodies;
};

// Answers the first question by raising an error, as a failing dialog would; answers the rest.
class FailingOncePrompt : public PromptInterface
{
public:
    // Construction makes this object the process-wide prompt and destruction takes it out again,
    // so a local instance serves exactly as long as its block and no pointer to it outlives it.
    FailingOncePrompt() { setPromptInterface(this); }
    ~FailingOncePrompt() override { setPromptInterface(nullptr); }
    PromptAnswer ask(const PromptRequest &) override
    {
        // Counted before the raise, so the failing question is included: the test expects 1 after
        // the first error and 2 after the second.
        if (++asked == 1)
            throw std::runtime_error("the dialog could not be created");
        PromptAnswer answer;
        // The answer for "ignore and continue" in the error dialog, so the second error does not
        // ask for a shutdown.
        answer.result = ibrCustom1;
        return answer;
    }
    int asked = 0;
};

// Sets the local character set for one test and puts the old values back afterwards.
class CharsetScope
{
public:
    // The member is filled before the body runs, so it holds the values from before the change.
    // Just the character set is replaced; decimal and thousands characters stay as they were.
    explicit CharsetScope(int charset) : m_saved(localeValues())
    {
        LocaleValues values = m_saved;
        values.interfaceCharset = charset;
        setLocaleValues(values);
    }
    // A failing QCOMPARE returns from the test function at once. Restoring in the destructor
    // covers that path too, so one failure does not carry a foreign character set into later
    // tests.
    ~CharsetScope() { setLocaleValues(m_saved); }

private:
    LocaleValues m_saved;
};

// Model object with just what the collection and lookup templates need here: an ID to match, a
// name to tell a cached object from an empty one, and Kill for KillCollection.
struct FakeTable {
    qint64 ID = 0;
    QString tableName;
    // A counter rather than a flag, so a second Kill on the same object would show as 2.
    int killed = 0;
    void Kill() { ++killed; }
};

// CollectionHasColumn is tested against both members: a column is found by its exact name or by
// its ID.
struct FakeColumn {
    qint64 ID = 0;
    QString colDBname;
};

// Writes the loop out in full, for instance {1, 2, 3} twice as {1, 2, 3, 1, 2, 3}. With times at 0
// or below the result is empty.
std::vector<int> repeated(const std::vector<int> &loop, int times)
{
    std::vector<int> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), loop.begin(), loop.end());
    return out;
}

// Puts a slash after each number, the last one included: {12, -7} gives "12/-7/". The closing dot
// of a stack text is not added here, so callers append it.
QString joined(const std::vector<int> &numbers)
{
    QString text;
    for (int n : numbers)
        text += QString::number(n) + QLatin1Char('/');
    return text;
}

} // namespace

// Makes the vector type known to the Qt meta-type system, which carries the values of addColumn
// and QFETCH. The macro specialises a Qt template and therefore stands at global scope, after the
// unnamed namespace is closed.
Q_DECLARE_METATYPE(std::vector<int>)

class tst_common : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs slots by name: the one ending in _data fills a table, and the slot without the
    // ending then runs once for each row. Renaming one of a pair without the other leaves QFETCH
    // without its columns.
    void stackText_data();
    void stackText();
    void stackTextIsCutAfterALineBreak();
    void traceRingKeepsTheNewestNumbersAndErrorPaths();

    void reportGateLetsTheHundredthFastErrorThrough();
    void anonymousReportsStopAfterThree();
    void errorDialogAsksAndFollowsTheAnswer_data();
    void errorDialogAsksAndFollowsTheAnswer();
    void bugReportBodyIsEncodedWithLiteralsMasked();
    void bugReportGoesNowhereWithoutAnHttpsAddress_data();
    void bugReportGoesNowhereWithoutAnHttpsAddress();
    void traceHandsErrorsToTheInstalledReporterOnly();
    void aFailingErrorDialogDoesNotSilenceLaterErrors();
    void publicHelpersEnterTheTrace_data();
    void publicHelpersEnterTheTrace();

    void superCollectionPositionsAndKeys();
    void superCollectionSorts();

    void commandLine_data();
    void commandLine();

    void textEquals_data();
    void textEquals();
    void parseBoolean_data();
    void parseBoolean();
    void textHelpers();
    void turkishCasingAndFolding();
    void textMatchesCondition_data();
    void textMatchesCondition();
    void operatorCodesAndCaptionRewrite();
    void newUniqueCodeIsHexAndNeverRepeats();
    void tooltipMarkup();
    void numbersAndFormats();
    void formatFileSize_data();
    void formatFileSize();
    void collectionHelpers();
    void numbersBeyondTheirTypeReadAsZero_data();
    void numbersBeyondTheirTypeReadAsZero();

    void ansiCodecRoundTripsEveryByte_data();
    void ansiCodecRoundTripsEveryByte();

    void pathHelpers_data();
    void pathHelpers();
    void copyKeepsTheOldTargetWhenTheCopyFails();
    void renameRefusesAnExistingTarget();
    void backslashNamesStayInTheirFolder();
    void fileReadAndWrite();
    void dirFirstMatchListsWithoutRegardToCase();

    void lookupsFollowTheCheckRule();
    void popupCommandSlotIsEmptiedBeforeTheCommandRuns();
    void mousePointerStack();
    void messageBoxAndOneTimeTips();

private:
    // Created in init and deleted in cleanup. The helpers get the bare pointer through setClock,
    // so ownership stays with the test object. The sender below follows the same pattern.
    ManualClock *m_clock = nullptr;
    RecordingSender *m_sender = nullptr;
};

void tst_common::init()
{
    m_clock = new ManualClock;
    setClock(m_clock);
    m_sender = new RecordingSender;
    setBugReportSender(m_sender);
    // The error count and the number of anonymous reports live in the process. Tests count from
    // zero: one expects errcount=1 for its first error, another expects three more reports before
    // the limit applies.
    resetErrorReporter();
    // With both switches off an error neither asks nor sends, so each test turns on just the path
    // it wants to see.
    setDisplayBugReports(false);
    setSysSendBugReports(false);
    // errorDialogAsksAndFollowsTheAnswer leaves a hook that holds a reference to one of its local
    // variables. It has to go before another test can reach the terminate path.
    setShutdownHook(nullptr);
    // Reports need an https address, and without one nothing is sent. Tests that count reports
    // rely on this base; bugReportGoesNowhereWithoutAnHttpsAddress replaces it.
    SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example.test/ws"));
    // Comes last, so that any number traced by the calls above is gone too. Several tests compare
    // the whole ring with an exact list.
    clearTraceRing();
}

void tst_common::cleanup()
{
    // Clock and sender are each taken out before they are deleted; in the other order the helpers
    // would hold a pointer to a deleted object for a moment.
    setClock(nullptr);
    delete m_clock;
    setBugReportSender(nullptr);
    delete m_sender;
    SavePrefSetting(QStringLiteral("webServiceBase"), QString());
}

// ---------------------------------------------------------------- trace and stack text

void tst_common::stackText_data()
{
    // Expected form: each number with a slash, then a dot. In the row with 3000 numbers, eight at
    // each edge are kept, which leaves 2984 in the middle. These are 994 whole loops of three and
    // two more numbers; the whole loops go, and 8 + 2 + 8 = 18 numbers stay, which is the loop
    // written six times.
    QTest::addColumn<std::vector<int>>("numbers");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty ring") << std::vector<int>{} << QStringLiteral(".");
    QTest::newRow("three numbers") << std::vector<int>{12, -7, 3} << QStringLiteral("12/-7/3/.");
    // A loop of three procedures collapses; the first and last eight numbers stay.
    QTest::newRow("loop of three x1000") << repeated({1, 2, 3}, 1000)
                                         << joined(repeated({1, 2, 3}, 6)) + QLatin1Char('.');
    // Ten equal numbers: every one lies within the first or last eight, none is left out.
    QTest::newRow("edges are kept") << std::vector<int>(10, 5) << joined(std::vector<int>(10, 5)) + QLatin1Char('.');
    // Twenty equal numbers: eight at each edge stay and the four between them are dropped, which
    // leaves sixteen.
    QTest::newRow("run of one repeated") << std::vector<int>(20, 5) << joined(std::vector<int>(16, 5)) + QLatin1Char('.');
    // Eight different numbers on each side fill the protected edges, so the loop lies wholly in
    // the part that may shrink. Of its five rounds one stays, and 56 numbers become 24. The loop
    // length of eight also checks repeats much longer than a single number.
    std::vector<int> mixed = {9, 8, 7, 6, 5, 4, 3, 2};
    const std::vector<int> loop = repeated({40, 41, 42, 43, 44, 45, 46, 47}, 5);
    mixed.insert(mixed.end(), loop.begin(), loop.end());
    mixed.insert(mixed.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<int> mixedExpected = {9, 8, 7, 6, 5, 4, 3, 2, 40, 41, 42, 43, 44, 45, 46, 47, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("run of eight repeated") << mixed << joined(mixedExpected) + QLatin1Char('.');
    // Numbers 1 to 150 are all different, so nothing collapses and just the line break is tested.
    // The break stands before the 100th number, so the first line holds 99 numbers and not 100.
    std::vector<int> hundredFifty(150);
    std::iota(hundredFifty.begin(), hundredFifty.end(), 1);
    std::vector<int> first99(hundredFifty.begin(), hundredFifty.begin() + 99);
    std::vector<int> rest(hundredFifty.begin() + 99, hundredFifty.end());
    QTest::newRow("line break before the 100th") << hundredFifty
                                                 << joined(first99) + QLatin1Char('\n') + joined(rest) + QLatin1Char('.');
}

void tst_common::stackText()
{
    QFETCH(std::vector<int>, numbers);
    QFETCH(QString, expected);
    QCOMPARE(BuildStackText(numbers), expected);
}

void tst_common::stackTextIsCutAfterALineBreak()
{
    // Different five-digit numbers: nothing collapses and each takes six characters with its
    // slash. The full text would have over 18000 characters, far beyond the limit of 10000. The
    // longest tail that starts at a line break and fits has 16 lines of 601 characters plus
    // "12999/.", together 9623 characters, and begins with 11399.
    std::vector<int> numbers(3000);
    std::iota(numbers.begin(), numbers.end(), 10000);
    const QString text = BuildStackText(numbers);
    QVERIFY(text.size() <= 10000);
    QVERIFY(text.size() > 9000);
    QVERIFY(text.endsWith(QLatin1String("12999/.")));
    // The text begins with the first number of a line: the 100th, 200th, ... number.
    const int firstNumber = text.section(QLatin1Char('/'), 0, 0).toInt();
    // The value 10000 is number 1, so a value v is number v - 10000 + 1. A tail that starts with
    // 11399 starts with number 1400, the first of its line.
    QCOMPARE((firstNumber - 10000 + 1) % 100, 0);
    // The left side counts lines, as breaks only separate them. The right side divides by 100 and
    // rounds up. With 1601 numbers there are 16 breaks, hence 17 lines, and (1601 + 99) / 100 is
    // 17 as well.
    QCOMPARE(text.count(QLatin1Char('\n')) + 1, (text.count(QLatin1Char('/')) + 99) / 100);
}

void tst_common::traceRingKeepsTheNewestNumbersAndErrorPaths()
{
    // Goes past the size of the ring, so the oldest numbers must be overwritten. With N as the
    // ring size, N + 5 calls here and the error below make N + 6 entries. The ring gives back the
    // newest N - 1 of them, so the oldest one left is entry 8.
    for (int i = 1; i <= traceRingSize + 5; ++i)
        TraceProcedure(i);
    TraceProcedure(-77, 5, 10, QStringLiteral("Invalid procedure call"));
    const std::vector<int> numbers = traceRingNumbers();
    QCOMPARE(int(numbers.size()), traceRingSize - 1);
    QCOMPARE(numbers.back(), -77);
    QCOMPARE(numbers[numbers.size() - 2], traceRingSize + 5);
    QCOMPARE(numbers.front(), 8);
    // Procedure number 0 adds no entry, even with an error number: the newest entry is still the
    // one before it.
    TraceProcedure(0, 5, 1, QStringLiteral("inside a transaction"));
    QCOMPARE(traceRingNumbers().back(), -77);
}

// ---------------------------------------------------------------- error reporter

void tst_common::reportGateLetsTheHundredthFastErrorThrough()
{
    // With the dialog switched off, an error that passes the gate is sent at once. The gate opens
    // for the first error, after a pause, and for the hundredth error in a fast series.
    setSysSendBugReports(true);
    TraceProcedure(-10, 5, 1, QStringLiteral("first"));
    QCOMPARE(m_sender->bodies.size(), 1);
    // In total 99 seconds pass here, yet nothing is sent. The pause is therefore measured from the
    // previous error and not from the last report; a steady stream of errors keeps the gate
    // closed.
    for (int i = 1; i <= 99; ++i) {
        m_clock->advance(1.0);
        TraceProcedure(-10, 5, 1, QStringLiteral("fast"));
    }
    QCOMPARE(m_sender->bodies.size(), 1);
    // This is the hundredth fast error. The one after it is held back again, so the count starts
    // anew once a report has gone out.
    m_clock->advance(1.0);
    TraceProcedure(-10, 5, 1, QStringLiteral("hundredth fast"));
    QCOMPARE(m_sender->bodies.size(), 2);
    m_clock->advance(1.0);
    TraceProcedure(-10, 5, 1, QStringLiteral("fast again"));
    QCOMPARE(m_sender->bodies.size(), 2);
    // Ten quiet seconds open the gate again.
    m_clock->advance(10.0);
    TraceProcedure(-10, 5, 1, QStringLiteral("after a pause"));
    // The third report also uses up the limit that anonymousReportsStopAfterThree checks, so no
    // further report can be expected in this test.
    QCOMPARE(m_sender->bodies.size(), 3);
    // The count in the report covers the errors that were held back as well: 1 + 99 + 1 + 1 + 1 =
    // 103.
    QCOMPARE(QUrlQuery(QString::fromLatin1(m_sender->bodies.last())).queryItemValue(QStringLiteral("errcount")),
             QStringLiteral("103"));
}

void tst_common::anonymousReportsStopAfterThree()
{
    setSysSendBugReports(false);
    TraceProcedure(-10, 5, 1, QStringLiteral("reports off"));
    QCOMPARE(m_sender->bodies.size(), 0);
    setSysSendBugReports(true);
    for (int i = 0; i < 6; ++i) {
        // Eleven seconds are longer than the pause the gate asks for, so each of the six errors
        // passes it. What stops the last three is the limit alone. The earlier error with reports
        // switched off does not count towards that limit.
        m_clock->advance(11.0);
        TraceProcedure(-10, 5, 1, QStringLiteral("slow"));
    }
    QCOMPARE(m_sender->bodies.size(), 3);
    QCOMPARE(anonymousReportsSent(), 3);
    // The base set in init has no final slash, so one is put between it and the file name.
    QCOMPARE(m_sender->addresses.first(), QUrl(QStringLiteral("https://service.example.test/ws/appbugreport.php")));
}

void tst_common::errorDialogAsksAndFollowsTheAnswer_data()
{
    // The check box decides about sending and the button about ending the program, independently
    // of each other. The first custom button continues and the second terminates; a closed dialog
    // does neither.
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("terminated");

    QTest::newRow("ignore, send") << int(ibrCustom1) << true << true << false;
    QTest::newRow("ignore, do not send") << int(ibrCustom1) << false << false << false;
    QTest::newRow("terminate, send") << int(ibrCustom2) << true << true << true;
    QTest::newRow("closed") << int(ibrCancel) << false << false << false;
}

void tst_common::errorDialogAsksAndFollowsTheAnswer()
{
    QFETCH(int, result);
    QFETCH(bool, checked);
    QFETCH(bool, sent);
    QFETCH(bool, terminated);

    setDisplayBugReports(true);
    setSysSendBugReports(true);
    bool shutdown = false;
    // The hook sets a flag in place of ending the process, which would take the test run with it.
    setShutdownHook([&shutdown] { shutdown = true; });
    PromptResponder responder;
    // The dialog is asked inside TraceProcedure, so its answer has to be ready before the error is
    // traced.
    responder.answer(result, QString(), checked);
    // Entering a procedure adds its number, and an error in it adds the negative number. That
    // gives the stack text "1234/-1234/." checked below.
    TraceProcedure(1234);
    TraceProcedure(-1234, 3021, 88, QStringLiteral("No current record"), QStringLiteral("SELECT * FROM t WHERE a = 'x'"));

    QCOMPARE(responder.asked().size(), 1);
    const PromptRequest &request = responder.asked().first();
    QCOMPARE(request.kind, PromptKind::ErrorReport);
    QCOMPARE(request.title, QStringLiteral("Error"));
    QCOMPARE(request.message, QStringLiteral("Application Error"));
    QCOMPARE(request.buttonSet, 5);
    QCOMPARE(request.customButtons,
             QStringList({QStringLiteral("Ignore Error && Continue"), QStringLiteral("Terminate Application")}));
    QCOMPARE(request.defaultButton, int(ibrCustom2));
    QCOMPARE(request.checkBoxText, QStringLiteral("Send anonymous bug report"));
    QVERIFY(request.checkBoxValue);
    const QVariantMap context = request.context.toMap();
    // A QVariantMap returns its keys sorted, so this list is alphabetical and says nothing about
    // the order in which they were put in. A new key must be inserted at its sorted place.
    QCOMPARE(context.keys(), QStringList({QStringLiteral("desc"), QStringLiteral("error"), QStringLiteral("line"),
                                          QStringLiteral("os"), QStringLiteral("proc"), QStringLiteral("stack"),
                                          QStringLiteral("version")}));
    QCOMPARE(context.value(QStringLiteral("stack")).toString(), QStringLiteral("1234/-1234/."));
    QCOMPARE(context.value(QStringLiteral("error")).toString(), QStringLiteral("3021"));
    QCOMPARE(context.value(QStringLiteral("line")).toString(), QStringLiteral("88"));
    // The version is written out here and again in bugReportBodyIsEncodedWithLiteralsMasked; both
    // have to follow the program version.
    QCOMPARE(context.value(QStringLiteral("version")).toString(), QStringLiteral("3.3.1"));
    // The statement passed in contains the literal 'x', which must not show up in the text offered
    // to the user.
    QVERIFY(!context.value(QStringLiteral("desc")).toString().contains(QLatin1String("'x'")));

    QCOMPARE(m_sender->bodies.size(), sent ? 1 : 0);
    QCOMPARE(shutdown, terminated);
    // Reports sent through the dialog do not count towards the limit of three: the counter stays 0
    // even in the rows that send one.
    QCOMPARE(anonymousReportsSent(), 0);
}

void tst_common::bugReportBodyIsEncodedWithLiteralsMasked()
{
    // Digits inside names such as t1 or KT_12 stay, while free-standing numbers become a question
    // mark. The minus sign is not part of the number, so -3.5 turns into -?. A doubled quote does
    // not end a literal, so 'ab''c:9F' is masked as one.
    QCOMPARE(MaskStatementLiterals(QStringLiteral(
                 "SELECT t1.KC_2 FROM KT_12 t1 WHERE pass = 'ab''c:9F' AND ID = 42 AND x >= -3.5")),
             QStringLiteral("SELECT t1.KC_2 FROM KT_12 t1 WHERE pass = '?' AND ID = ? AND x >= -?"));
    // Double quotes enclose a name, which is kept. A literal without an end reaches to the end of
    // the text and gets its closing quote in the result.
    QCOMPARE(MaskStatementLiterals(QStringLiteral("UPDATE \"KT_3\" SET a='unterminated")),
             QStringLiteral("UPDATE \"KT_3\" SET a='?'"));

    setSysSendBugReports(true);
    setActiveFormNameHook([] { return QStringLiteral("frmMain"); });
    TraceProcedure(55);
    TraceProcedure(-55, 94, 12, QStringLiteral("Invalid use of Null & more"),
                   QStringLiteral("SELECT * FROM KT_1 WHERE name = 'Ayşe Öz'"));
    // Taken out before the first comparison that follows, so a failure below cannot leave the form
    // name to later tests.
    setActiveFormNameHook(nullptr);
    QCOMPARE(m_sender->bodies.size(), 1);
    const QByteArray body = m_sender->bodies.first();
    QStringList names;
    // Splitting at the ampersand works because values are percent-encoded: the one in the error
    // description appears as %26. The names must come in exactly this order.
    for (const QByteArray &pair : body.split('&'))
        names << QString::fromLatin1(pair.left(pair.indexOf('=')));
    QCOMPARE(names, QStringList({"form", "errcode", "errdesc", "query", "proc", "line", "errcount", "stack", "os",
                                 "pname", "pver"}));
    // Blanks are written as %20 and not as a plus sign.
    QVERIFY(body.startsWith("form=frmMain&errcode=94&errdesc=Invalid%20use%20of%20Null%20%26%20more&"));
    // The statement is masked first and encoded afterwards, so the question mark of the masked
    // literal appears as %3F between two %27.
    QVERIFY(body.contains("&query=SELECT%20%2A%20FROM%20KT_1%20WHERE%20name%20%3D%20%27%3F%27&"));
    QVERIFY(body.contains("&proc=-55&line=12&errcount=1&stack=55%2F-55%2F.&"));
    QVERIFY(body.endsWith("&pname=Quorvel&pver=3.3.1"));
    QVERIFY(!body.contains("Ay"));

    BugReport report;
    // Text is encoded as UTF-8 bytes: the accented letter takes two bytes, C3 and A9, and so two
    // escapes.
    report.errDesc = QStringLiteral("é/?");
    QVERIFY(BuildBugReportBody(report).contains("errdesc=%C3%A9%2F%3F&"));
}

void tst_common::bugReportGoesNowhereWithoutAnHttpsAddress_data()
{
    // An empty expected address also means that no report may be sent. The last row has a final
    // slash in the base, which must not be doubled in front of the file name.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("address");
    QTest::newRow("not set") << QString() << QString();
    QTest::newRow("plain http") << QStringLiteral("http://service.example.test") << QString();
    QTest::newRow("https, final slash") << QStringLiteral("https://service.example.test/")
                                        << QStringLiteral("https://service.example.test/appbugreport.php");
}

void tst_common::bugReportGoesNowhereWithoutAnHttpsAddress()
{
    QFETCH(QString, base);
    QFETCH(QString, address);
    SavePrefSetting(QStringLiteral("webServiceBase"), base);
    QCOMPARE(BugReportAddress().toString(), address);
    setSysSendBugReports(true);
    TraceProcedure(-3, 1, 1, QStringLiteral("x"));
    QCOMPARE(m_sender->bodies.size(), address.isEmpty() ? 0 : 1);
}

void tst_common::traceHandsErrorsToTheInstalledReporterOnly()
{
    // The dialog is switched on so that a report by the standard reporter would show as a
    // question. The responder sees none, so the installed reporter replaces the standard one and
    // does not run beside it.
    setDisplayBugReports(true);
    PromptResponder responder;
    QList<int> reported;
    setTraceReporter([&reported](int procNo, int, int, const QString &, const QString &) {
        reported << procNo;
        throw std::runtime_error("a reporter that raises");
    });
    TraceProcedure(41);
    TraceProcedure(-41, 5, 10, QStringLiteral("x"));  // the raise stays inside the trace
    // With no reporter set, the next error still enters the ring but nobody is told: 41, -41 and
    // -42 are in the ring, while reported holds just -41.
    setTraceReporter(nullptr);
    TraceProcedure(-42, 5, 11, QStringLiteral("y"));
    // Brings back the standard reporter removed above. init does not do this, and the tests that
    // follow need their errors reported.
    InstallStartupHooks();
    QCOMPARE(reported, QList<int>({-41}));
    QCOMPARE(traceRingNumbers(), std::vector<int>({41, -41, -42}));
    QCOMPARE(responder.asked().size(), 0);
}

void tst_common::aFailingErrorDialogDoesNotSilenceLaterErrors()
{
    // The raise of the first dialog must stay inside TraceProcedure, and it must leave nothing
    // behind that blocks the next question.
    setDisplayBugReports(true);
    FailingOncePrompt prompt;
    TraceProcedure(-71, 5, 1, QStringLiteral("the dialog fails"));
    QCOMPARE(prompt.asked, 1);
    // Longer than the pause of the report gate. Without it the second error would count as fast
    // and be held back, whatever became of the failed dialog.
    m_clock->advance(11.0);
    TraceProcedure(-72, 5, 1, QStringLiteral("reported again"));
    QCOMPARE(prompt.asked, 2);
}

void tst_common::publicHelpersEnterTheTrace_data()
{
    // The first column selects a branch of the switch in the test function, so a new row needs a
    // new case there.
    QTest::addColumn<int>("helper");
    QTest::addColumn<int>("procNo");
    QTest::newRow("PushPopMousePointer") << 1 << 60101;
    QTest::newRow("superCollection::Add") << 2 << 60111;
    QTest::newRow("superCollection::getItemByKey") << 3 << 60110;
    QTest::newRow("IsInArray") << 4 << 60140;
}

void tst_common::publicHelpersEnterTheTrace()
{
    QFETCH(int, helper);
    QFETCH(int, procNo);
    // Built in each row, also where it is not used, so its constructor must not trace. The ring is
    // compared with a single number, which also rules out that a helper passes through another
    // traced one.
    superCollection items;
    switch (helper) {
    case 1: PushPopMousePointer(-1); break;
    case 2: items.Add(QStringLiteral("a")); break;
    case 3: items.getItemByKey(QStringLiteral("k"), QStringLiteral("none")); break;
    case 4: IsInArray(QVariant(1), QVariantList()); break;
    }
    QCOMPARE(traceRingNumbers(), std::vector<int>{procNo});
}

// ---------------------------------------------------------------- superCollection

void tst_common::superCollectionPositionsAndKeys()
{
    // Positions count from 1; 0 puts an item in front, and a position outside the collection
    // appends. Step by step: b, then a b, then a b c, then a x b c with x placed before position
    // 2, and at last "42 apples" at the end.
    superCollection c;
    c.Add(QStringLiteral("b"), QStringLiteral("kb"));
    c.Add(QStringLiteral("a"), QStringLiteral("ka"), 0);          // in front
    c.Add(QStringLiteral("c"), QStringLiteral("kc"), 99);         // outside: appends
    c.Add(QStringLiteral("x"), 12, 2);                            // before position 2
    c.Add(QStringLiteral("42 apples"), QStringLiteral("n"), -1);
    QCOMPARE(c.Count(), 5);
    QCOMPARE(c.GetCollection(), QVariantList({"a", "x", "b", "c", "42 apples"}));
    // Keys move with their items: b was added first but is now third, and its key is found there.
    QCOMPARE(c.Key(3).toString(), QStringLiteral("kb"));
    // Positions count from 1 to Count, so 0 and 6 lie just outside and give an invalid value
    // instead of an error.
    QCOMPARE(c.Item(0), QVariant());
    QCOMPARE(c.Item(6), QVariant());

    QCOMPARE(c.getItemByKey(QStringLiteral("kc"), QStringLiteral("none")), QStringLiteral("c"));
    QCOMPARE(c.getItemByKey(QStringLiteral("KC"), "none"), QStringLiteral("none"));  // case counts
    QCOMPARE(c.getItemByKey(12.0), QVariant(QStringLiteral("x")));                   // numbers numerically
    // The type of the default decides the type of the result: a text default gives text, a numeric
    // one gives the number the item begins with.
    QCOMPARE(c.getItemByKey(QStringLiteral("n"), 0), 42.0);                          // leading number
    // The default stands for a missing key alone. Here the key exists and its item "a" has no
    // number, so the result is 0 and not 7.
    QCOMPARE(c.getItemByKey(QStringLiteral("ka"), 7), 0.0);                          // no number: 0
    QCOMPARE(c.getItemByKey(QStringLiteral("missing"), 7), 7.0);

    // Gives item a a new key and removes it by that key. x then moves up to position 1 and goes
    // next, which leaves b, c and the apples.
    c.SetKey(1, QStringLiteral("first"));
    c.RemoveByKey(QStringLiteral("first"));
    c.RemoveByIndex(1);
    QCOMPARE(c.GetCollection(), QVariantList({"b", "c", "42 apples"}));
    c.Clear();
    QCOMPARE(c.Count(), 0);
}

void tst_common::superCollectionSorts()
{
    superCollection numeric;
    // Two pairs share a value, p and r with 3, q and t with 1, so the rows show what happens to
    // equal items as well as the order.
    const QList<std::pair<QString, double>> rows = {{"p", 3}, {"q", 1}, {"r", 3}, {"s", 2}, {"t", 1}};
    for (const auto &[item, value] : rows)
        numeric.Add(item, item, -1, value);
    numeric.SortNumeric(1);
    QCOMPARE(numeric.GetCollection(), QVariantList({"q", "t", "s", "p", "r"}));
    // Argument 1 sorts upwards and 0 downwards. Equal items keep their present order in both
    // directions: p stays before r and q before t, so the second result is not the first one
    // reversed.
    numeric.SortNumeric(0);
    QCOMPARE(numeric.GetCollection(), QVariantList({"p", "r", "s", "q", "t"}));
    QCOMPARE(numeric.Key(1).toString(), QStringLiteral("p"));

    superCollection alpha;
    // The words differ in case in two pairs. Sorting ignores case and leaves equal words as they
    // were added: Apple before apple, banana before Banana.
    for (const char *item : {"banana", "Apple", "cherry", "apple", "Banana"})
        alpha.Add(QString::fromLatin1(item), QString::fromLatin1(item).toUpper());
    alpha.SortAlpha();
    QCOMPARE(alpha.GetCollection(), QVariantList({"Apple", "apple", "banana", "Banana", "cherry"}));
    QCOMPARE(alpha.Key(2).toString(), QStringLiteral("APPLE"));
    // Position 5 is cherry after the sort above. Its new sort value "0" comes before the letters
    // and brings it to the front. Just the first item and the count are checked, which leaves the
    // order of the other items open.
    alpha.SetSortValue(5, QStringLiteral("0"));
    alpha.SortAlphaFast();
    QCOMPARE(alpha.Item(1).toString(), QStringLiteral("cherry"));
    QCOMPARE(alpha.Count(), 5);

    // Text sort values sort numerically by the number they begin with.
    superCollection texts;
    // As texts "10" would come before "9", so these two values tell a numeric order from an
    // alphabetical one.
    texts.Add(QStringLiteral("ten"), QString(), -1, QStringLiteral("10"));
    texts.Add(QStringLiteral("nine"), QString(), -1, QStringLiteral("9"));
    texts.SortNumeric(1);
    QCOMPARE(texts.Item(1).toString(), QStringLiteral("nine"));
}

// ---------------------------------------------------------------- command line

void tst_common::commandLine_data()
{
    // A switch counts just as a whole word and without regard to case; /recovery does not switch
    // on recover.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("recover");
    QTest::addColumn<QString>("db");

    QTest::newRow("tray") << "/tray" << true << false << "";
    QTest::newRow("recover later, upper case") << "/tray /RECOVER" << true << true << "";
    QTest::newRow("recovery is another word") << "/recovery" << false << false << "";
    // Quotes let a value contain a blank and are not part of the result. Without quotes the value
    // ends at the next blank, as the row below shows.
    QTest::newRow("quoted value") << "/db:\"a b.ksdb\"" << false << false << "a b.ksdb";
    QTest::newRow("value then switch") << "/db:x /tray" << true << false << "x";
    QTest::newRow("name without regard to case") << "/DB:  y.ksdb  /Recover" << false << true << "y.ksdb";
    QTest::newRow("nothing") << "" << false << false << "";
}

void tst_common::commandLine()
{
    QFETCH(QString, line);
    QFETCH(bool, tray);
    QFETCH(bool, recover);
    QFETCH(QString, db);
    // The text is process-wide and each row replaces it. It is not put back afterwards, but the
    // last row leaves it empty.
    setCommandLineText(line);
    QCOMPARE(HasCommandLineSwitch(QStringLiteral("tray")), tray);
    QCOMPARE(HasCommandLineSwitch(QStringLiteral("recover")), recover);
    QCOMPARE(GetCommandLineValue(QStringLiteral("db")), db);
}

// ---------------------------------------------------------------- texts

void tst_common::textEquals_data()
{
    // Blanks at both ends and case do not count, and the character set decides which letters are a
    // pair. Tabs and line breaks are ordinary characters: a tab equals neither an empty text nor a
    // line break.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("charset");
    QTest::addColumn<bool>("equal");

    QTest::newRow("case and blanks") << " Hello " << "hELLO" << 0 << true;
    QTest::newRow("different") << "Hello" << "Help" << 0 << false;
    QTest::newRow("empty and blanks") << "" << "   " << 0 << true;
    QTest::newRow("tab is no line break") << "\t" << "\r\n" << 0 << false;
    QTest::newRow("tab is no blank") << "\t" << "" << 0 << false;
    QTest::newRow("turkish dotless I") << "ILIK" << "ılık" << 162 << true;
    QTest::newRow("turkish dotted I") << "İSTANBUL" << "istanbul" << 162 << true;
    QTest::newRow("turkish: I is not i") << "I" << "i" << 162 << false;
    QTest::newRow("western: I is i") << "I" << "i" << 0 << true;
    QTest::newRow("identifier") << "KC_Name2" << " kc_name2" << 0 << true;
    // One letter inside the name differs by a single step, e against f, so a comparison that looks
    // at length or ends alone would fail here.
    QTest::newRow("identifier, one letter apart") << "KC_Name2" << "KC_Namf2" << 0 << false;
    QTest::newRow("plain letter is not accented") << "Emile" << "Émile" << 0 << false;
    QTest::newRow("accented, any case") << "ÉMILE" << "émile" << 0 << true;
    QTest::newRow("turkish identifier") << "KC_ILIK" << "kc_ılık" << 162 << true;
}

void tst_common::textEquals()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, charset);
    QFETCH(bool, equal);
    // Must be in force before the first call, since both the direct comparison and the folded key
    // depend on the character set. A key folded under one set cannot be relied on under another.
    CharsetScope scope(charset);
    QCOMPARE(TextEquals(a, b), equal);
    // A name matched against a folded key, as the model's lookups by name do.
    QCOMPARE(TextMatchesFoldKey(a, TextFoldKey(b)), equal);
    // The same pair with the roles exchanged: which side was folded beforehand must not matter.
    QCOMPARE(TextMatchesFoldKey(b, TextFoldKey(a)), equal);
}

void tst_common::parseBoolean_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("result");

    // These words pass through Latin-1, which has no ğ. That is why the two Turkish words have
    // rows of their own.
    for (const char *word : {"true", "Yes", "JA", "wahr", "evet", "1"})
        QTest::newRow(word) << QVariant(QString::fromLatin1(word)) << true;
    QTest::newRow("doğru") << QVariant(QStringLiteral("doğru")) << true;
    QTest::newRow("DOĞRU") << QVariant(QStringLiteral("DOĞRU")) << true;
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
    // Negative values are false both as text and as number, while the number 2 is true. A plain
    // test for "not zero" would get -1 wrong.
    QTest::newRow("-1 text") << QVariant(QStringLiteral("-1")) << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("y") << QVariant(QStringLiteral("y")) << false;
    QTest::newRow("I") << QVariant(QStringLiteral("I")) << false;
    QTest::newRow("flag") << QVariant(true) << true;
    QTest::newRow("number 2") << QVariant(2) << true;
    QTest::newRow("number -1") << QVariant(-1) << false;
    QTest::newRow("null") << QVariant() << false;
}

void tst_common::parseBoolean()
{
    QFETCH(QVariant, value);
    QFETCH(bool, result);
    QCOMPARE(ParseBoolean(value), result);
}

void tst_common::textHelpers()
{
    QCOMPARE(NullToEmpty(QVariant()), QString());
    QCOMPARE(NullToEmpty(12), QStringLiteral("12"));

    // Just the first character of the filling text is used: "0x" fills with zeros. A text that is
    // already long enough is not cut, and an empty filling text adds nothing.
    QCOMPARE(PadLeft(7, QStringLiteral("0x"), 3), QStringLiteral("007"));
    QCOMPARE(PadLeft(QStringLiteral("1234"), QStringLiteral("0"), 3), QStringLiteral("1234"));
    QCOMPARE(PadLeft(5, QString(), 3), QStringLiteral("5"));
    QCOMPARE(PadRight(QStringLiteral("ab"), QStringLiteral("-+"), 5), QStringLiteral("ab---"));
    QCOMPARE(PadRight(QStringLiteral("ab"), QStringLiteral("-"), 0), QStringLiteral("ab"));

    // Doubles the single quotes inside the text but does not put quotes around it, so the caller
    // has to supply those.
    QCOMPARE(SqlQuote(QStringLiteral("O'Brien's")), QStringLiteral("O''Brien''s"));
    QCOMPARE(SqlQuote(QStringLiteral("plain")), QStringLiteral("plain"));
    // Half a surrogate pair becomes the replacement character; a whole pair stays.
    const QChar fffd(QChar::ReplacementCharacter);
    QCOMPARE(SqlQuote(QStringLiteral("ann") + QChar(0xD800)), QStringLiteral("ann") + fffd);
    // The low half stands alone in front of a quote. It is replaced by one character, and the
    // quote behind it is still doubled.
    QCOMPARE(SqlQuote(QChar(0xDC00) + QStringLiteral("'x")), fffd + QStringLiteral("''x"));
    QCOMPARE(SqlQuote(QStringLiteral("a\U0001F600b")), QStringLiteral("a\U0001F600b"));
    // Two halves in the wrong order do not form a pair, so each is replaced on its own.
    QCOMPARE(SqlQuote(QString(QChar(0xDE00)) + QChar(0xD83D)), QString(fffd) + fffd);
    // A high half followed by a whole pair: the first half must not take the next one as its
    // partner, so the pair after it survives.
    QCOMPARE(ReplaceUnpairedSurrogates(QStringLiteral("\U0001F600").left(1) + QStringLiteral("\U0001F600")),
             fffd + QStringLiteral("\U0001F600"));
    // The percent sign, the underscore and the backslash itself get a backslash in front. Square
    // brackets stay as they are.
    QCOMPARE(EscapeLikePattern(QStringLiteral("50%_a\\b[c]")), QStringLiteral("50\\%\\_a\\\\b[c]"));

    // An ampersand is doubled and a line break becomes one blank. A text that already contains a
    // doubled ampersand counts as escaped and comes back unchanged, single ampersands included.
    QCOMPARE(EscapeAmpersands(QStringLiteral("R&D\r\nTeam")), QStringLiteral("R&&D Team"));
    QCOMPARE(EscapeAmpersands(QStringLiteral("A&&B & C")), QStringLiteral("A&&B & C"));

    // The literal really ends in a null character, which is trimmed like tabs, line breaks and
    // blanks. A given set is used in addition to the blanks: in the next line they go together
    // with the dashes and semicolons, while the dash inside "a-b" stays.
    QCOMPARE(TrimWhitespace(QStringLiteral("\t\r\n x y \0"), QString()), QStringLiteral("x y"));
    QCOMPARE(TrimWhitespace(QStringLiteral("--; a-b ;--"), QStringLiteral("-;")), QStringLiteral("a-b"));
    QCOMPARE(TrimWhitespace(QStringLiteral("   "), QString()), QString());

    // Matches do not overlap and case is ignored: "aaaa" holds "AA" twice, not three times. An
    // empty search text gives 0 instead of matching everywhere.
    QCOMPARE(CountTextOccurrences(QStringLiteral("aaaa"), QStringLiteral("AA")), 2);
    QCOMPARE(CountTextOccurrences(QStringLiteral("abc"), QString()), 0);

    // A new word starts after a blank, a dot or an underscore; the other letters become small.
    QCOMPARE(CapitalizeWords(QStringLiteral("hELLO wORLD.fOO_bar")), QStringLiteral("Hello World.Foo_Bar"));

    // The ending decides, after the blanks at both ends are removed: x and ch take "es", y after a
    // consonant becomes "ies", y after a vowel just takes "s", f becomes "ves". A word in capitals
    // gets a capital S.
    QCOMPARE(PluralizeEnglish(QStringLiteral(" box ")), QStringLiteral("boxes"));
    QCOMPARE(PluralizeEnglish(QStringLiteral("Church")), QStringLiteral("Churches"));
    QCOMPARE(PluralizeEnglish(QStringLiteral("city")), QStringLiteral("cities"));
    QCOMPARE(PluralizeEnglish(QStringLiteral("day")), QStringLiteral("days"));
    QCOMPARE(PluralizeEnglish(QStringLiteral("leaf")), QStringLiteral("leaves"));
    QCOMPARE(PluralizeEnglish(QStringLiteral("TASK")), QStringLiteral("TASKS"));
    QCOMPARE(PluralizeEnglish(QString()), QString());
    {
        // The braces limit the changed character set to one check. Under 161 no plural is formed
        // and the result is empty, whereas turkishCasingAndFolding gets one under 162.
        CharsetScope greek(161);
        QCOMPARE(PluralizeEnglish(QStringLiteral("task")), QString());
    }

    // Keeps letters, digits and the extra characters passed in; blank, dash and exclamation mark
    // fall away.
    QCOMPARE(CleanText(QStringLiteral("My Field-1_x!"), QStringLiteral("_")), QStringLiteral("MyField1_x"));
    QVERIFY(IsAllowedText(QStringLiteral("abc_9"), false, QStringLiteral("_")));
    // An empty text is refused even with the wider rule. The flag admits accented letters, but
    // only those of the current code page.
    QVERIFY(!IsAllowedText(QString(), true));
    QVERIFY(!IsAllowedText(QStringLiteral("café"), false));
    QVERIFY(IsAllowedText(QStringLiteral("café"), true));
    QVERIFY(!IsAllowedText(QStringLiteral("日本"), true));  // outside the code page

    // Positions count from 1, and 7 is the blank after 123. Mode 2 looks backwards and leaves the
    // position on the last digit of 123, at 6. Mode 3 looks forwards and leaves it on the first
    // digit of 45, at 11.
    int pos = 7;
    QCOMPARE(ReadNumberAt(QStringLiteral("ab 123 cd 45"), pos, 2), 123.0);
    QCOMPARE(pos, 6);
    pos = 7;
    QCOMPARE(ReadNumberAt(QStringLiteral("ab 123 cd 45"), pos, 3), 45.0);
    QCOMPARE(pos, 11);
    pos = 1;
    QCOMPARE(ReadNumberAt(QStringLiteral("abc"), pos, 3), 0.0);

    // Works in both directions. A filled full name is split at the last blank, so two given names
    // stay together. An empty one is built from the parts, without a trailing blank when the last
    // name is missing.
    QString full = QStringLiteral("  Mary Ann  Smith "), first, last;
    SplitFullName(full, first, last);
    QCOMPARE(first, QStringLiteral("Mary Ann"));
    QCOMPARE(last, QStringLiteral("Smith"));
    full.clear();
    first = QStringLiteral(" Jo ");
    last = QString();
    SplitFullName(full, first, last);
    QCOMPARE(full, QStringLiteral("Jo"));

    // The filter goes in and out: 0 lets the function find the kind of target and store it, 5 for
    // mail and 6 for web. A given 6 is taken as it is, and a missing scheme is added. An existing
    // scheme counts in any case.
    int filter = 0;
    QCOMPARE(MakeLinkTarget(QStringLiteral(" a@b.test "), filter), QStringLiteral("mailto:a@b.test"));
    QCOMPARE(filter, 5);
    filter = 0;
    QCOMPARE(MakeLinkTarget(QStringLiteral("HTTPS://x.test"), filter), QStringLiteral("HTTPS://x.test"));
    QCOMPARE(filter, 6);
    filter = 6;
    QCOMPARE(MakeLinkTarget(QStringLiteral("x.test"), filter), QStringLiteral("http://x.test"));
    filter = 0;
    QCOMPARE(MakeLinkTarget(QStringLiteral("  "), filter), QString());
}

void tst_common::turkishCasingAndFolding()
{
    CharsetScope scope(162);
    QCOMPARE(UpperCaseTR(QStringLiteral("istanbul ılık")), QStringLiteral("İSTANBUL ILIK"));
    QCOMPARE(LowerCaseTR(QStringLiteral("İSTANBUL ILIK")), QStringLiteral("istanbul ılık"));
    QCOMPARE(CapitalizeWords(QStringLiteral("izmir ılgaz")), QStringLiteral("İzmir Ilgaz"));
    // Turkish letters are replaced by their plain counterparts instead of being dropped: Ç becomes
    // C, ı becomes i, ş becomes s and ğ becomes g.
    QCOMPARE(CleanText(QStringLiteral("Çalışma Şekli_ğ"), QStringLiteral("_")), QStringLiteral("CalismaSekli_g"));
    QCOMPARE(PluralizeEnglish(QStringLiteral("task")), QStringLiteral("tasks"));
    QVERIFY(IsAllowedText(QStringLiteral("ğş"), true));
}

void tst_common::textMatchesCondition_data()
{
    // Code 9 asks for a part of the text, 10 for a whole word and 11 for its absence.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("compType");
    QTest::addColumn<bool>("result");

    QTest::newRow("contains") << "Hello World" << "wor" << 9 << true;
    QTest::newRow("whole word at end") << "Hello World" << "world" << 10 << true;
    QTest::newRow("part of a word") << "Hello World" << "wor" << 10 << false;
    // The first hit is the start of "cats" and no whole word. The search has to go on to the
    // second one before it may answer.
    QTest::newRow("second occurrence is whole") << "cats cat" << "cat" << 10 << true;
    QTest::newRow("punctuation bounds") << "(cat)" << "cat" << 10 << true;
    QTest::newRow("not contains") << "abc" << "x" << 11 << true;
    // The text does contain the value, so the false comes from the code, which stands for no
    // comparison.
    QTest::newRow("unknown code") << "abc" << "a" << 12 << false;
}

void tst_common::textMatchesCondition()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(int, compType);
    QFETCH(bool, result);
    QCOMPARE(TextMatchesCondition(text, value, compType), result);
}

void tst_common::operatorCodesAndCaptionRewrite()
{
    // The index is the operator code, up to 80. Codes 0, 12 to 20 and 58 to 80 keep an empty
    // caption.
    QStringList captions(81);
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        captions[code] = QStringLiteral("c%1").arg(code);
    for (int code = 21; code <= 57; ++code)
        captions[code] = QStringLiteral("c%1").arg(code);
    // The helper gets a pointer to this local list and writes to it, so the list must stay alive
    // until the table is taken out again further down.
    setOperatorCaptionsTable(&captions);

    QVERIFY(!IsOperatorAllowed(0, 1, 0));
    QVERIFY(!IsOperatorAllowed(15, 20, 0));
    QVERIFY(IsOperatorAllowed(11, 1, 0));
    QVERIFY(IsOperatorAllowed(11, 10, 0));
    QVERIFY(!IsOperatorAllowed(10, 10, 0));
    QVERIFY(IsOperatorAllowed(28, 20, 0));
    QVERIFY(!IsOperatorAllowed(29, 20, 0));
    QVERIFY(IsOperatorAllowed(29, 22, 0));
    QVERIFY(IsOperatorAllowed(42, 22, 0));
    QVERIFY(!IsOperatorAllowed(7, 20, 0));
    QVERIFY(IsOperatorAllowed(6, 99, 0));
    QVERIFY(!IsOperatorAllowed(2, 99, 0));
    QVERIFY(!IsOperatorAllowed(3, 20, 28));
    QVERIFY(IsOperatorAllowed(56, 22, 28));
    QVERIFY(IsOperatorAllowed(5, 1, 28));

    // Called for its side effect: asking about an operator rewrites some captions to suit the
    // second argument. With 20 they speak of days, with 22 of the present moment. The captions
    // therefore reflect the latest call, and each check has to follow its own call.
    IsOperatorAllowed(1, 20, 0);
    QCOMPARE(captions[28], QStringLiteral("is yesterday"));
    QCOMPARE(captions[47], QStringLiteral("is tomorrow"));
    IsOperatorAllowed(1, 22, 0);
    QCOMPARE(captions[35], QStringLiteral("before now"));
    QCOMPARE(captions[46], QStringLiteral("within today"));
    setOperatorCaptionsTable(nullptr);
    // With the table gone the answer has to be false, without any access to the captions.
    QVERIFY(!IsOperatorAllowed(1, 1, 0));
}

void tst_common::newUniqueCodeIsHexAndNeverRepeats()
{
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> codes;
    for (int i = 0; i < 200; ++i) {
        const QString code = NewUniqueCode(32);
        QVERIFY(hex.match(code).hasMatch());
        codes.insert(code);
    }
    QCOMPARE(codes.size(), 200);
    // Short codes stay unique too, until none is left.
    QSet<QString> shortCodes;
    // One hexadecimal digit allows exactly 16 codes, and all of them are drawn here. A purely
    // random choice would almost surely repeat one, so codes already given out must be remembered.
    // Drawing one-digit codes elsewhere in the same process would leave too few for this loop.
    for (int i = 0; i < 16; ++i)
        shortCodes.insert(NewUniqueCode(1));
    QCOMPARE(shortCodes.size(), 16);
    QCOMPARE(NewUniqueCode(0), QString());
    QCOMPARE(NewUniqueCode(16).size(), 16);
}

void tst_common::tooltipMarkup()
{
    // Colours are numbers with red in the lowest byte: 12648447 is hexadecimal C0FFFF and is
    // written as #FFFFC0. Blanks and special characters of the text become entities.
    QCOMPARE(BuildTooltipMarkup(QStringLiteral("a<b & c"), 1, 8421504, 12648447, 0, 9),
             QStringLiteral("<Border Padding='0' BorderThickness='1' BorderBrush='#808080'  Background='#FFFFC0'>"
                            "<TextBlock Foreground='#000000' HorizontalAlignment='center' VerticalAlignment='center'>"
                            "a&lt;b&#32;&amp;&#32;c</TextBlock></Border>"));
    // A background of -1 leaves the attribute out. 255 gives pure red and 0xFF0000 pure blue,
    // which shows the exchanged byte order. The last argument sets the alignment: 7 is left and
    // bottom, 9 above is centred both ways.
    QCOMPARE(BuildTooltipMarkup(QStringLiteral("x"), 2, 255, -1, 0xFF0000, 7),
             QStringLiteral("<Border Padding='0' BorderThickness='2' BorderBrush='#FF0000' >"
                            "<TextBlock Foreground='#0000FF' HorizontalAlignment='left' VerticalAlignment='bottom'>"
                            "x</TextBlock></Border>"));
}

void tst_common::numbersAndFormats()
{
    // Reads as far as the text still forms a number and ignores the rest: -12.5e2 is -1250, and
    // "xyz" is left over.
    QCOMPARE(LeadingNumber(QStringLiteral("  -12.5e2xyz")), -1250.0);
    QCOMPARE(LeadingNumber(QStringLiteral("1E-05")), 1e-05);
    QCOMPARE(LeadingNumber(QStringLiteral("abc")), 0.0);
    QCOMPARE(LeadingNumber(QStringLiteral(".5")), 0.5);
    // Whole numbers read directly and through the text conversion agree at every edge.
    QCOMPARE(LeadingNumber(QStringLiteral("\t+42 apples")), 42.0);
    QCOMPARE(LeadingNumber(QStringLiteral("-7")), -7.0);
    QCOMPARE(LeadingNumber(QStringLiteral("12.")), 12.0);
    QCOMPARE(LeadingNumber(QStringLiteral("12e2")), 1200.0);
    // An e without digits behind it is no exponent, so the number ends before it.
    QCOMPARE(LeadingNumber(QStringLiteral("12ex")), 12.0);
    QCOMPARE(LeadingNumber(QStringLiteral("999999999999999")), 999999999999999.0);
    // Longer than a double can hold exactly. QCOMPARE allows doubles a small relative difference,
    // so this checks the size of the result and not its last digit.
    QCOMPARE(LeadingNumber(QStringLiteral("12345678901234567")), 12345678901234567.0);
    QCOMPARE(LeadingNumber(QStringLiteral("-")), 0.0);
    // One more than the largest 32-bit number, so it reads as 0 instead of wrapping around to a
    // negative value.
    QCOMPARE(LeadingWholeNumber(QStringLiteral("2147483648")), 0);
    // Option strings: digits read in place, anything else as LeadingWholeNumber reads it.
    QCOMPARE(OptionNumberAt(QStringLiteral("10012"), 3, 3), 12);
    // Arguments are the text, a start counted from 1 and a length. The three characters "1a3" are
    // read up to the letter. Further down, a length that reaches past the end uses what is there:
    // from position 2 of "12" just the 2 is left.
    QCOMPARE(OptionNumberAt(QStringLiteral("1a3"), 1, 3), 1);
    QCOMPARE(OptionNumberAt(QStringLiteral("9 7"), 2, 2), 7);
    QCOMPARE(OptionNumberAt(QStringLiteral("12"), 2, 3), 2);
    QCOMPARE(OptionFlagAt(QStringLiteral("010"), 2), true);
    // A flag is set by the digit 1; a letter does not set it, and neither does a position past the
    // end.
    QCOMPARE(OptionFlagAt(QStringLiteral("0T0"), 2), false);
    QCOMPARE(OptionFlagAt(QStringLiteral("01"), 3), false);
    QCOMPARE(ValDot(QStringLiteral("1,234.5")), 1234.5);
    {
        // Comma and dot exchange their roles, so "1.234,5" must give the same number as "1,234.5"
        // before. Output follows the locale as well: 1536 bytes are 1.5 K, written with a comma.
        const LocaleValues saved = localeValues();
        LocaleValues comma = saved;
        comma.localeDecimal = QStringLiteral(",");
        comma.localeThousands = QStringLiteral(".");
        setLocaleValues(comma);
        QCOMPARE(ValDot(QStringLiteral("1.234,5")), 1234.5);
        QCOMPARE(ToTrimmedString(1.5), QStringLiteral("1,5"));
        QCOMPARE(FormatFileSize(1536), QStringLiteral("1,50 K"));
        setLocaleValues(saved);
    }
    QCOMPARE(RoundUpToStep(7, 5), 10.0);
    QCOMPARE(RoundUpToStep(10, 5), 10.0);
    // Up means towards larger numbers and not away from zero: -7 goes to -5. Down is the reverse,
    // so -10 with a step of 75 goes to -75. A step of 0 gives 0 instead of a division by zero.
    QCOMPARE(RoundUpToStep(-7, 5), -5.0);
    QCOMPARE(RoundDownToStep(-10, 75), -75.0);
    QCOMPARE(RoundDownToStep(149, 75), 75.0);
    QCOMPARE(RoundDownToStep(5, 0), 0.0);
    QCOMPARE(Distance(0, 0, 3, 4), 5);
    QCOMPARE(Distance(0, 0, 2.5, 0), 2);  // halves to even
    QCOMPARE(Distance(0, 0, 3.5, 0), 4);
    const int farthest = std::numeric_limits<int>::max();
    // Results that do not fit an int are held at its maximum, here 2.56e9 against 2147483647.
    // Infinite and undefined coordinates give the same value, so they count as farthest and not as
    // near.
    QCOMPARE(Distance(0, 0, 2.56e9, 0), farthest);
    QCOMPARE(Distance(0, 0, std::numeric_limits<double>::infinity(), 0), farthest);
    QCOMPARE(Distance(0, std::numeric_limits<double>::quiet_NaN(), 0, 0), farthest);
    QCOMPARE(RecordCountText(0), QStringLiteral("No records"));
    QCOMPARE(RecordCountText(1), QStringLiteral("1 record"));
    QCOMPARE(RecordCountText(25), QStringLiteral("25 records"));
    QCOMPARE(OrdinalSuffix(1), QStringLiteral("st"));
    QCOMPARE(OrdinalSuffix(12), QStringLiteral("th"));
    QCOMPARE(OrdinalSuffix(22), QStringLiteral("nd"));
    // The last two digits matter for 11 to 13: 113 takes "th" although it ends in 3. For negative
    // numbers the sign is ignored.
    QCOMPARE(OrdinalSuffix(113), QStringLiteral("th"));
    QCOMPARE(OrdinalSuffix(-3), QStringLiteral("rd"));
    // The smallest 64-bit number has no positive counterpart, so its digits cannot be had by
    // simply negating it.
    QCOMPARE(OrdinalSuffix(std::numeric_limits<qint64>::min()), QStringLiteral("th"));  // ...808
    QCOMPARE(GetCurrentDateTime(), m_clock->now());
}

void tst_common::formatFileSize_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0 K";
    QTest::newRow("bytes") << 1023 << "1023 Bytes";
    QTest::newRow("1 K") << 1024 << "1.00 K";
    // Three significant digits are shown. 10234 / 1024 is 9.994 and rounds to 9.99, while one byte
    // more gives 9.9951, which would round to 10.00 and so moves to one decimal.
    QTest::newRow("9.99 K") << 10234 << "9.99 K";
    QTest::newRow("10.0 K") << 10235 << "10.0 K";
    // 1023487 / 1024 is 999.499, the last byte count that still rounds down to 999.
    QTest::newRow("whole K") << 1023487 << "999 K";
    QTest::newRow("M two decimals") << 1048576 << "1.00 M";
    // The same edge for M: 9.995 times 1048576 is 10480517.12, so this is the first whole number
    // of bytes above it.
    QTest::newRow("M one decimal") << 10480518 << "10.0 M";
    QTest::newRow("whole M") << 209715200 << "200 M";
    // A negative size is scaled by its amount but shown without decimals: -5 M, where the positive
    // 1048576 gives 1.00 M.
    QTest::newRow("negative") << -5242880 << "-5 M";
}

void tst_common::formatFileSize()
{
    QFETCH(int, bytes);
    QFETCH(QString, text);
    QCOMPARE(FormatFileSize(bytes), text);
}

void tst_common::collectionHelpers()
{
    // An empty text gives an empty list and not one empty entry, yet a delimiter at the end does
    // add an empty last entry. The delimiter is matched with regard to case, and an empty one
    // leaves the text whole.
    QCOMPARE(SplitToCollection(QString(), QStringLiteral(",")), QStringList());
    QCOMPARE(SplitToCollection(QStringLiteral("a,,b,"), QStringLiteral(",")), QStringList({"a", "", "b", ""}));
    QCOMPARE(SplitToCollection(QStringLiteral("aXbxc"), QStringLiteral("X")), QStringList({"a", "bxc"}));
    QCOMPARE(SplitToCollection(QStringLiteral("abc"), QString()), QStringList({"abc"}));

    // Text and number are compared by value, so "12" finds 12; two texts must agree in case.
    // Indexes count from 1, the first match wins and 0 means not found.
    QVERIFY(IsInArray(QVariant(QStringLiteral("12")), QVariantList({1, 12})));
    QVERIFY(!IsInArray(QVariant(QStringLiteral("abc")), QVariantList({QStringLiteral("ABC")})));
    QCOMPARE(CollectionIndexOf(QVariantList({"a", "b", "b"}), QVariant(QStringLiteral("b"))), 2);
    QCOMPARE(CollectionIndexOf(QVariantList({"a"}), QVariant(QStringLiteral("z"))), 0);

    QCOMPARE(JoinValues(QStringLiteral(";"), QVariantList({1, true, QStringLiteral("x"), false})),
             QStringLiteral("1;1;x;0"));
    // Done before the object goes into a QVariant. JoinItems then writes its ID, 17, where plain
    // items give their text.
    registerModelObjectType<FakeTable>();
    auto table = std::make_shared<FakeTable>();
    table->ID = 17;
    superCollection items;
    items.Add(QStringLiteral("a"));
    items.Add(QVariant::fromValue(table));
    items.Add(3);
    QCOMPARE(JoinItems(items, QStringLiteral(",")), QStringLiteral("a,17,3"));
    // Comparing shared pointers compares addresses: the collection must give back the very object
    // and not a copy.
    QCOMPARE(items.Item(2).value<std::shared_ptr<FakeTable>>(), table);

    QList<std::shared_ptr<FakeTable>> tables;
    QVERIFY(AddUniqueToCollection(tables, table));
    QVERIFY(!AddUniqueToCollection(tables, table));
    QVERIFY(CollectionHasID(tables, QStringLiteral("17")));
    QVERIFY(!CollectionHasID(tables, 18));
    QCOMPARE(CollectionIndexOf(tables, table), 1);
    // Calls Kill once and empties the list. The local pointer keeps the object alive, so its
    // counter can still be read.
    KillCollection(tables);
    QCOMPARE(table->killed, 1);
    QVERIFY(tables.isEmpty());

    auto column = std::make_shared<FakeColumn>(FakeColumn{31, QStringLiteral("KC_Name")});
    const QList<std::shared_ptr<FakeColumn>> columns = {column};
    QVERIFY(CollectionHasColumn(columns, QStringLiteral("KC_Name")));
    QVERIFY(!CollectionHasColumn(columns, QStringLiteral("kc_name")));  // case counts
    QVERIFY(CollectionHasColumn(columns, QStringLiteral("31")));
    // A different object with the same ID counts as the same column, even without a name.
    QVERIFY(CollectionHasColumn(columns, std::make_shared<FakeColumn>(FakeColumn{31, QString()})));
    QVERIFY(!CollectionHasColumn(QList<std::shared_ptr<FakeColumn>>(), QStringLiteral("31")));

    // Each target starts with a value other than its reset value. The list has two entries for
    // four targets, so the flag and the real number must be set to false and 0 rather than left
    // alone.
    int number = 9;
    QString text = QStringLiteral("old");
    bool flag = true;
    double real = 1;
    ParseValueList(QStringLiteral("42x;hello"), QStringLiteral(";"), {&number, &text, &flag, &real});
    QCOMPARE(number, 42);
    QCOMPARE(text, QStringLiteral("hello"));
    QCOMPARE(flag, false);
    QCOMPARE(real, 0.0);
    // An empty delimiter means a comma.
    ParseValueList(QStringLiteral("1,yes"), QString(), {&number, &flag});
    QVERIFY(flag);

    QStringList names = {"d", "b", "C", "a"};
    // Sorts by character code, so the capital C comes before the small letters.
    QuickSortStrings(names);
    QCOMPARE(names, QStringList({"C", "a", "b", "d"}));
    names = {"d", "c", "b", "a"};
    // Bounds count from 0, and -1 sorts downwards. Positions 1 and 2 hold c and b, already in that
    // order, so nothing moves; an upward sort would have exchanged them.
    QuickSortStrings(names, 1, 2, -1);
    QCOMPARE(names, QStringList({"d", "c", "b", "a"}));
    // An upper bound of -1 stands for the last entry, and order 0 sorts upwards.
    QuickSortStrings(names, 0, -1, 0);
    QCOMPARE(names, QStringList({"a", "b", "c", "d"}));

    QCOMPARE(MaxOf(3, 9, 2), 9);
    QCOMPARE(MinOf(QStringLiteral("b"), QStringLiteral("a")), QStringLiteral("a"));
    QCOMPARE(MaxOf(QVariantList({2, 10, 3})), QVariant(10));
    QCOMPARE(MaxOf(QVariantList({"2", "10"})), QVariant("2"));  // texts compare as texts
    QCOMPARE(MaxOf(QVariantList({5, 5.0})).typeId(), int(QMetaType::Int));  // first of equals
    // The bounds follow the value, lower one first. An absent bound leaves its side open.
    QCOMPARE(LimitValue(15, 1, 10), 10);
    QCOMPARE(LimitValue(-3, 1, std::nullopt), 1);
    QCOMPARE(LimitValue(5, 8, 6), 6);  // the upper bound wins when they cross
    QCOMPARE(LimitValue(QVariant(2.5), QVariant(3), std::nullopt), QVariant(3));
}

void tst_common::numbersBeyondTheirTypeReadAsZero_data()
{
    // An identifier, and whole numbers of 32 and 64 bits read from a value list: a number that
    // does not fit reads as 0 (no object, the reset value), never as a wrapped-around value.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("identifier");
    QTest::addColumn<int>("whole32");
    QTest::addColumn<qint64>("whole64");
    QTest::newRow("plain") << "42abc" << qint64(42) << 42 << qint64(42);
    // Three thousand million exceeds the 32-bit limit of 2147483647 but fits easily into 64 bits,
    // so just the middle result is 0.
    QTest::newRow("beyond 32 bits") << "3000000000" << qint64(3000000000) << 0 << qint64(3000000000);
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(0) << 0 << qint64(0);
    // A reader that stopped at the e would return 1. The expected 0 shows that the exponent is
    // read and that the number is then found too large.
    QTest::newRow("exponent") << "1e30" << qint64(0) << 0 << qint64(0);
    QTest::newRow("negative exponent") << "-1e30" << qint64(0) << 0 << qint64(0);
}

void tst_common::numbersBeyondTheirTypeReadAsZero()
{
    QFETCH(QString, text);
    QFETCH(qint64, identifier);
    QFETCH(int, whole32);
    QFETCH(qint64, whole64);
    QCOMPARE(LookupIdentifier(text), identifier);
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    // Checks the way through a QVariant that holds a double as well. "42abc" does not convert as a
    // whole, so that row skips this step.
    if (isNumber)
        QCOMPARE(LookupIdentifier(QVariant(number)), identifier);
    // Starts at 7, so a target that was left untouched cannot pass for one that was reset to 0.
    int number32 = 7;
    qint64 number64 = 7;
    // The same text is given twice, once for the 32-bit and once for the 64-bit target; the empty
    // delimiter stands for the comma.
    ParseValueList(text + QLatin1Char(',') + text, QString(), {&number32, &number64});
    QCOMPARE(number32, whole32);
    QCOMPARE(number64, whole64);
}

// ---------------------------------------------------------------- ANSI code page

void tst_common::ansiCodecRoundTripsEveryByte_data()
{
    QTest::addColumn<int>("charset");
    QTest::newRow("western") << 0;
    QTest::newRow("turkish") << 162;
}

void tst_common::ansiCodecRoundTripsEveryByte()
{
    QFETCH(int, charset);
    const AnsiCodec codec = AnsiCodec::forCharset(charset);
    // Holds each possible byte once, in order.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = codec.fromBytes(all);
    QCOMPARE(text.size(), 256);
    // 256 different characters mean that no two bytes share one. Without that, toBytes could not
    // restore the original bytes.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    QCOMPARE(codec.toBytes(text), all);
    // Byte 0x81 has no character in either code page and is passed on as the control character of
    // the same number. That is what keeps the round trip complete; a replacement character would
    // lose the byte.
    QCOMPARE(codec.fromBytes("\x80\x81\xE9"), QString(QChar(0x20AC)) + QChar(0x81) + QChar(0xE9));
    QCOMPARE(codec.toBytes(QStringLiteral("日")), QByteArray("?"));
    // The same letters tell the two pages apart: ğ exists just in 1254 and Ž just in 1252.
    // Whatever a page lacks becomes a question mark.
    if (charset == 162) {
        QCOMPARE(codec.codePage(), 1254);
        QCOMPARE(codec.toBytes(QStringLiteral("ğİş")), QByteArray("\xF0\xDD\xFE"));
        QCOMPARE(codec.toBytes(QStringLiteral("Ž")), QByteArray("?"));
    } else {
        QCOMPARE(codec.codePage(), 1252);
        QCOMPARE(codec.toBytes(QStringLiteral("ğ")), QByteArray("?"));
        QCOMPARE(codec.toBytes(QStringLiteral("Ž")), QByteArray("\x8E"));
    }
}

// ---------------------------------------------------------------- paths and files

void tst_common::pathHelpers_data()
{
    // Each row lists the results of four helpers for one path. Only the forward slash separates,
    // and it is also what AddTrailingBackslash appends, in spite of its name. A path without any
    // slash is taken as a folder of that name: "name" gives "name/".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("lastPart");
    QTest::addColumn<QString>("folder");

    QTest::newRow("file") << "/a/b/c.txt" << "/a/b/c.txt/" << "/a/b/c.txt" << "c.txt" << "/a/b/";
    QTest::newRow("folder") << "/a/b/" << "/a/b/" << "/a/b" << "b" << "/a/b/";
    // "\\" is a character of a name, no separator.
    QTest::newRow("backslash in a name") << "/a/b\\c.txt" << "/a/b\\c.txt/" << "/a/b\\c.txt" << "b\\c.txt" << "/a/";
    QTest::newRow("windows path") << "C:\\x\\y" << "C:\\x\\y/" << "C:\\x\\y" << "C:\\x\\y" << "C:\\x\\y/";
    QTest::newRow("final backslash") << "x\\" << "x\\/" << "x\\" << "x\\" << "x\\/";
    QTest::newRow("bare name") << "name" << "name/" << "name" << "name" << "name/";
    // An empty path gets a slash from AddTrailingBackslash, while GetFolderOfPath keeps it empty
    // and so does not turn it into the root folder.
    QTest::newRow("empty") << "" << "/" << "" << "" << "";
}

void tst_common::pathHelpers()
{
    QFETCH(QString, path);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    QFETCH(QString, lastPart);
    QFETCH(QString, folder);
    QCOMPARE(AddTrailingBackslash(path), added);
    QCOMPARE(RemoveTrailingBackslash(path), removed);
    QCOMPARE(GetPathLastPart(path), lastPart);
    QCOMPARE(GetFolderOfPath(path), folder);
    QCOMPARE(NormalizePath(path), path);
    // Unlike the helpers above, this one separates at the backslash too. The checks from here on
    // do not use the row and simply repeat with each one.
    QCOMPARE(WindowsPathLastPart(QStringLiteral("C:\\docs\\plan.doc")), QStringLiteral("plan.doc"));
    QCOMPARE(WindowsPathLastPart(QStringLiteral("/home/ann/a\\b.txt")), QStringLiteral("b.txt"));
    QCOMPARE(WindowsPathLastPart(QStringLiteral("plain.txt")), QStringLiteral("plain.txt"));
    QCOMPARE(RemoveExtension(QStringLiteral("db.v2.ksdb")), QStringLiteral("db.v2"));
    QCOMPARE(RemoveExtension(QStringLiteral("noext")), QStringLiteral("noext"));
    // The kind follows from the extension in any case; an extension that is not listed gives 0.
    QCOMPARE(GetFileKind(QStringLiteral("/p/photo.JpEg")), 3);
    QCOMPARE(GetFileKind(QStringLiteral("list.csv")), 2);
    QCOMPARE(GetFileKind(QStringLiteral("x.doc")), 0);
}

void tst_common::copyKeepsTheOldTargetWhenTheCopyFails()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.ksdb"));
    const QString source = dir.filePath(QStringLiteral("source.ksdb"));
    QFile t(target);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("old contents");
    t.close();
    QString message;

    QCOMPARE(CopyFileChecked(dir.filePath(QStringLiteral("missing")), target, message), -1);
    QCOMPARE(message, QStringLiteral("File not found: ") + dir.filePath(QStringLiteral("missing")));

    // A source that opens but cannot be read: the copy fails half-way.
    message.clear();
    // Found on Linux, where it can be opened but reading from offset 0 fails because nothing is
    // mapped there. The failure thus comes after the open.
    QCOMPARE(CopyFileChecked(QStringLiteral("/proc/self/mem"), target, message), -1);
    QVERIFY(!message.isEmpty());
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("old contents"));
    t.close();
    // The source is not written yet, so the folder must hold the target alone. A half-written copy
    // left by the failed attempt would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"target.ksdb"}));

    QFile s(source);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("new");
    s.close();
    QCOMPARE(CopyFileChecked(source, target, message), 1);
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("new"));
}

// "..\\x" in a chosen folder is a file of that folder: copying to it, reading, renaming and
// deleting it never reach the file "x" one folder up.
void tst_common::backslashNamesStayInTheirFolder()
{
    QTemporaryDir dir;
    QCOMPARE(CreateFolderPath(dir.filePath(QStringLiteral("chosen"))), 1);
    const QString outside = dir.filePath(QStringLiteral("x"));
    // If the backslash were taken as a separator, this path would lead out of the chosen folder
    // and name the same file as outside. The different contents of the two files would reveal
    // that.
    const QString inside = dir.filePath(QStringLiteral("chosen/..\\x"));
    const QString source = dir.filePath(QStringLiteral("chosen/source.txt"));
    QCOMPARE(WriteFileBytes(outside, "outside"), 1);
    QCOMPARE(WriteFileBytes(source, "inside"), 1);
    QString message;
    QCOMPARE(CopyFileChecked(source, inside, message), 1);
    QVERIFY(FileExists(inside));
    QByteArray bytes;
    QCOMPARE(ReadFileBytes(inside, bytes), 1);
    QCOMPARE(bytes, QByteArray("inside"));
    // Renames to another name with a backslash and back again, so such names are tested both as
    // source and as target.
    QCOMPARE(RenamePath(inside, dir.filePath(QStringLiteral("chosen/a\\b"))), 1);
    QCOMPARE(RenamePath(dir.filePath(QStringLiteral("chosen/a\\b")), inside), 1);
    QCOMPARE(DeleteFile(inside), 1);
    QVERIFY(!FileExists(inside));
    QCOMPARE(ReadFileBytes(outside, bytes), 1);
    QCOMPARE(bytes, QByteArray("outside"));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("chosen"))).entryList(QDir::Files), QStringList{QStringLiteral("source.txt")});
}

void tst_common::renameRefusesAnExistingTarget()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    QCOMPARE(WriteFileBytes(a, "A"), 1);
    QCOMPARE(WriteFileBytes(b, "B"), 1);
    // The target exists, so nothing is moved: b keeps its contents, and a is still there for the
    // rename further down.
    QCOMPARE(RenamePath(a, b), -1);
    QByteArray bytes;
    QCOMPARE(ReadFileBytes(b, bytes), 1);
    QCOMPARE(bytes, QByteArray("B"));
    QCOMPARE(RenamePath(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("c"))), -1);
    QCOMPARE(RenamePath(a, dir.filePath(QStringLiteral("c.txt"))), 1);
    QVERIFY(FileExists(dir.filePath(QStringLiteral("c.txt"))));
    QVERIFY(!FileExists(a));
    QCOMPARE(CreateFolderPath(dir.filePath(QStringLiteral("sub/"))), 1);
    QVERIFY(FolderExists(dir.filePath(QStringLiteral("sub"))));
    // A folder is not a file for FileExists, just as a final slash does not matter to the folder
    // helpers.
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("sub"))));
    QCOMPARE(RenamePath(dir.filePath(QStringLiteral("sub/")), dir.filePath(QStringLiteral("moved"))), 1);
    QVERIFY(FolderExists(dir.filePath(QStringLiteral("moved/"))));
    QCOMPARE(CreateFolderPath(dir.filePath(QStringLiteral("x/y"))), -1);  // one level only
    QCOMPARE(CreateFolderPath(QString()), -1);
    QCOMPARE(DeleteFile(dir.filePath(QStringLiteral("c.txt"))), 1);
    // The file is already gone by now, and that also counts as success.
    QCOMPARE(DeleteFile(dir.filePath(QStringLiteral("c.txt"))), 1);
    // Attribute 1 takes the owner's write permission away, and 0 gives it back.
    QCOMPARE(SetFileAttributes(b, 1, 0), 1);
    QVERIFY(!(QFile::permissions(b) & QFileDevice::WriteOwner));
    QCOMPARE(SetFileAttributes(b, 0, 0), 1);
    QVERIFY(QFile::permissions(b) & QFileDevice::WriteOwner);
    QCOMPARE(PickExistingFolder(1, dir.path()), dir.path() + QLatin1Char('/'));
    // Both the folder asked for and the one returned for opening are missing, so the choice has to
    // fall on the other remembered folder. The hook refers to a local object and is removed before
    // the function ends.
    setLastUsedFoldersHook([&dir](bool open) { return open ? QStringLiteral("/nonexistent") : dir.path(); });
    QCOMPARE(PickExistingFolder(1, QStringLiteral("/nonexistent/2")), dir.path() + QLatin1Char('/'));
    setLastUsedFoldersHook(nullptr);
}

void tst_common::fileReadAndWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    QString text = QStringLiteral("unchanged");
    // A missing file gives 0 and leaves the output as it was, so callers can keep a default in it.
    // An actual failure is -1.
    QCOMPARE(ReadFileText(path, text), 0);
    QCOMPARE(text, QStringLiteral("unchanged"));
    QByteArray bytes("kept");
    QCOMPARE(ReadFileBytes(path, bytes), 0);
    QCOMPARE(bytes, QByteArray("kept"));
    QCOMPARE(ReadFileBytes(dir.path(), bytes), 0);  // a folder is no file

    // Each line ends in a carriage return and a line feed, an empty one too. The accented letter
    // is written as the single byte E9 of the code page.
    QCOMPARE(WriteLines(path, {QStringLiteral("café"), QString()}), 1);
    QCOMPARE(ReadFileBytes(path, bytes), 1);
    QCOMPARE(bytes, QByteArray("caf\xE9\r\n\r\n"));
    QCOMPARE(ReadFileText(path, text), 1);
    QCOMPARE(text, QStringLiteral("café\r\n\r\n"));

    // The flag switches to UTF-8 with a byte-order mark: three bytes for the mark and two for the
    // letter, five in all.
    QCOMPARE(WriteFileText(path, QStringLiteral("é"), true), 1);
    QCOMPARE(ReadFileBytes(path, bytes), 1);
    QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF\xC3\xA9"));
    QCOMPARE(ReadFileText(path, text), 1);
    QCOMPARE(text.size(), 5);  // the byte-order mark stays, one character a byte

    QCOMPARE(WriteFileBytes(path, QByteArray()), 1);
    QCOMPARE(ReadFileBytes(path, bytes), -1);  // an empty file is a failure
    // With the last argument true, writing to a file that already exists is refused.
    QCOMPARE(WriteFileBytes(path, "x", true), -1);
}

void tst_common::dirFirstMatchListsWithoutRegardToCase()
{
    QTemporaryDir dir;
    // b.BAK is written before a.bak, so the expected order below comes from sorting by name and
    // not from the order of creation.
    for (const char *name : {"b.BAK", "a.bak", "c.txt", "short.bak"})
        QCOMPARE(WriteFileBytes(dir.filePath(QString::fromLatin1(name)), "x"), 1);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.bak")));
    // A call with a pattern starts a new listing, and calls without arguments continue it until an
    // empty result marks the end. The position is kept between calls, so two listings cannot be
    // interleaved. The folder with a matching name is left out.
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("*.bak"))), QStringLiteral("a.bak"));
    QCOMPARE(DirFirstMatch(), QStringLiteral("b.BAK"));
    QCOMPARE(DirFirstMatch(), QStringLiteral("short.bak"));
    QCOMPARE(DirFirstMatch(), QString());
    // The value 16 admits folders to the result.
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("FOLDER.*")), 16), QStringLiteral("folder.bak"));
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("*.xyz"))), QString());
    // "\\" is a character of a name, no separator.
    QCOMPARE(DirFirstMatch(dir.path() + QStringLiteral("\\*.TXT")), QString());
    QCOMPARE(WriteFileBytes(dir.filePath(QStringLiteral("old\\c.txt")), "x"), 1);
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("OLD\\*.TXT"))), QStringLiteral("old\\c.txt"));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("old\\c.txt"))));
    // Only "*" and "?" are wildcards: brackets in a name match themselves.
    QCOMPARE(WriteFileBytes(dir.filePath(QStringLiteral("Data [old].bak")), "x"), 1);
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("data [OLD]*"))), QStringLiteral("Data [old].bak"));
    // Read as a set of characters, the brackets would match a.bak. As plain characters they match
    // nothing here.
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("[ab].bak"))), QString());
    QCOMPARE(DirFirstMatch(dir.filePath(QStringLiteral("?.bak"))), QStringLiteral("a.bak"));
}

// ---------------------------------------------------------------- lookups, commands, pointer, messages

void tst_common::lookupsFollowTheCheckRule()
{
    ObjectCache<FakeTable> cache;
    auto t5 = std::make_shared<FakeTable>();
    t5->ID = 5;
    t5->tableName = QStringLiteral("Contacts");
    cache.add(t5);

    QCOMPARE(LookupObjectByID(cache, 5, false, 60900), t5);
    // A text is accepted as well; the number it begins with is the ID.
    QCOMPARE(LookupObjectByID(cache, QStringLiteral("5 Contacts"), false, 60900), t5);
    // With the check flag set, a missing object comes back as a new empty one with ID 0, so the
    // caller need not test for null.
    auto empty = LookupObjectByID(cache, 7, true, 60900);
    QVERIFY(empty);
    QCOMPARE(empty->ID, 0);
    QVERIFY(empty->tableName.isEmpty());
    QCOMPARE(traceRingNumbers().size(), size_t(0));  // no report with bCheck
    QVERIFY(!LookupObjectByID(cache, 0, false, 60900));
    // Without the flag the result is null and the miss is traced as an error, under the negative
    // of the procedure number passed in.
    QCOMPARE(traceRingNumbers().back(), -60900);

    // A copy with the same ID stands for a reference that has become outdated. Refreshing replaces
    // it by the cached object itself, which the pointer comparison checks.
    auto held = std::make_shared<FakeTable>(*t5);
    QCOMPARE(RefreshObjectReference(held, cache), 1);
    QCOMPARE(held, t5);
    auto gone = std::make_shared<FakeTable>();
    gone->ID = 9;
    auto keep = gone;
    // ID 9 is not in the cache: the call reports -1 and leaves the reference alone instead of
    // clearing it. An unset reference, tested next, counts as success.
    QCOMPARE(RefreshObjectReference(gone, cache), -1);
    QCOMPARE(gone, keep);
    std::shared_ptr<FakeTable> unset;
    QCOMPARE(RefreshObjectReference(unset, cache), 1);
    QVERIFY(!IsObjectSet(unset));
    QVERIFY(IsObjectSet(t5));
}

void tst_common::popupCommandSlotIsEmptiedBeforeTheCommandRuns()
{
    // A positive code is a request that starts the timer, and 0 is the timer tick that runs the
    // waiting command. Negative codes are ignored: -2 neither replaces the 5 nor adds an interval.
    QList<int> intervals, executed;
    int stops = 0;
    PopupCommandHooks hooks;
    hooks.startTimer = [&](int ms) { intervals << ms; };
    hooks.stopTimer = [&] { ++stops; };
    hooks.execute = [&](int code) {
        executed << code;
        // The slot must already be empty when the command starts. If it were emptied afterwards,
        // the 7 requested from inside command 5 would be lost.
        QCOMPARE(pendingPopupCommand(), 0);
        if (code == 5)
            SchedulePopupCommand(7);  // asked for while the command runs: kept
    };
    setPopupCommandHooks(hooks);

    SchedulePopupCommand(3);
    SchedulePopupCommand(5);  // the last request wins
    SchedulePopupCommand(-2);
    QCOMPARE(pendingPopupCommand(), 5);
    SchedulePopupCommand(0);
    QCOMPARE(executed, QList<int>({5}));
    QCOMPARE(pendingPopupCommand(), 7);
    SchedulePopupCommand(0);
    SchedulePopupCommand(0);  // an empty tick runs nothing
    QCOMPARE(executed, QList<int>({5, 7}));
    SchedulePopupCommand(50);
    // One interval for each accepted request: 3, 5, the inner 7 and 50. Code 50 waits ten times
    // longer than the others.
    QCOMPARE(intervals, QList<int>({50, 50, 50, 500}));
    // Each of the three ticks stops the timer, also the one that finds nothing to run.
    QCOMPARE(stops, 3);
    // The hooks refer to local variables and must go before the function ends. The tick after that
    // takes the waiting 50 out of the slot without running anything.
    setPopupCommandHooks(PopupCommandHooks());
    SchedulePopupCommand(0);
}

void tst_common::mousePointerStack()
{
    setMousePointerSwitch(false);
    // While the switch is off a push is not kept either. Otherwise the pointer would still be
    // overridden after the two pops further down.
    PushPopMousePointer(11);
    QVERIFY(!QGuiApplication::overrideCursor());
    setMousePointerSwitch(true);
    PushPopMousePointer(11);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    PushPopMousePointer(3);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    PushPopMousePointer(-1);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    PushPopMousePointer(-1);
    QVERIFY(!QGuiApplication::overrideCursor());
    PushPopMousePointer(-1);  // empty stack: the default
    QVERIFY(!QGuiApplication::overrideCursor());
    // Two pushes more than the stack takes: the depth stops at 10.
    for (int i = 0; i < 12; ++i)
        PushPopMousePointer(11);
    QCOMPARE(mousePointerDepth(), 10);
    // An error clears the whole stack at once, because a procedure that fails may not reach its
    // own pop.
    TraceProcedure(-1, 5, 1, QStringLiteral("error path resets the pointer"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(mousePointerDepth(), 0);
    setMousePointerSwitch(false);
}

void tst_common::messageBoxAndOneTimeTips()
{
    PromptResponder responder;
    QList<int> sounds;
    setMessageSoundHook([&sounds](int kind) { sounds << kind; });
    responder.answer(ibrYes);
    // The last argument asks for the sound, which is played with the message type 3. The short
    // call below plays none and takes the OK button as default.
    QCOMPARE(ShowMessageBox(QStringLiteral("Save?"), 3, 2, QStringLiteral("Q"), ibrNo, false, true), int(ibrYes));
    QCOMPARE(sounds, QList<int>({3}));
    QCOMPARE(responder.asked().last().defaultButton, int(ibrNo));
    responder.answer(ibrOk);
    ShowMessageBox(QStringLiteral("Done"));
    QCOMPARE(responder.asked().last().defaultButton, int(ibrOk));
    QCOMPARE(sounds.size(), 1);
    setMessageSoundHook(nullptr);
    // Empties the list of questions, so the tips below are counted from zero.
    responder.clear();

    double sinceStart = 2.0;
    int marker = 0;
    bool hidden = false;
    // The three hooks refer to local variables, so conditions can be changed between calls. They
    // are removed at the end, before those variables go.
    setSecondsSinceStartHook([&] { return sinceStart; });
    setModelRefreshMarkerHook([&] { return marker; });
    setMainWindowHiddenHook([&] { return hidden; });
    resetOneTimeTipState();

    ShowOneTimeTip(5, false, false);  // too soon after the start
    QCOMPARE(responder.asked().size(), 0);
    sinceStart = 10.0;
    // Late enough now, but a marker other than 0 still holds the tip back. The next call clears it
    // and hides the main window instead, so each condition is tested on its own.
    marker = 42;
    ShowOneTimeTip(5, false, false);
    hidden = true;
    marker = 0;
    ShowOneTimeTip(5, false, false);
    QCOMPARE(responder.asked().size(), 0);
    hidden = false;

    // Answered without the check mark, so the tip is not recorded and may come again once the
    // pause is over.
    responder.answer(ibrOk, QString(), false);
    ShowOneTimeTip(5, false, false);
    QCOMPARE(responder.asked().size(), 1);
    QCOMPARE(responder.asked().last().title, QStringLiteral("Tip"));
    QCOMPARE(responder.asked().last().checkBoxText, QStringLiteral("Do not show this again"));
    QVERIFY(responder.asked().last().message.startsWith(QLatin1String("You have closed the catalog explorer.\n")));
    ShowOneTimeTip(5, false, false);  // shown less than 3 seconds ago
    QCOMPARE(responder.asked().size(), 1);
    m_clock->advance(4.0);
    responder.answer(ibrOk, QString(), true);
    // Same tip number as a warning: the second argument changes title and message type. This time
    // the box is checked, which records the tip for good.
    ShowOneTimeTip(5, true, false);
    QCOMPARE(responder.asked().size(), 2);
    QCOMPARE(responder.asked().last().title, QStringLiteral("Warning"));
    QCOMPARE(responder.asked().last().msgType, 1);
    // The history has one character for each tip, counted from 1: tip 5 sets the fifth. The
    // comparison covers the whole text, so no other tip may be recorded at this point.
    QCOMPARE(GetPrefSetting(QStringLiteral("OneTimeTipHistory")), QStringLiteral("0000100000000000000000000000000000000000"));
    m_clock->advance(4.0);
    ShowOneTimeTip(5, false, false);  // recorded: not shown again
    QCOMPARE(responder.asked().size(), 2);

    // The third argument records the tip without showing it; the number of questions stays at 2.
    // Tip 11 is found at index 10.
    ShowOneTimeTip(11, false, true);
    QCOMPARE(GetPrefSetting(QStringLiteral("OneTimeTipHistory")).at(10), QLatin1Char('1'));
    SavePrefSetting(QStringLiteral("ShowOneTimeTips"), QStringLiteral("0"));
    // Tip 2 has not been recorded, so it is the preference that keeps it from being shown.
    ShowOneTimeTip(2, false, false);
    QCOMPARE(responder.asked().size(), 2);
    QCOMPARE(responder.unexpected(), 0);
    SavePrefSetting(QStringLiteral("ShowOneTimeTips"), QStringLiteral("1"));
    setSecondsSinceStartHook(nullptr);
    setModelRefreshMarkerHook(nullptr);
    setMainWindowHiddenHook(nullptr);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the code moc
// generates for it is included at the end, where the class is already complete.
QV_TEST_MAIN(tst_common)
#include "tst_common.moc"
