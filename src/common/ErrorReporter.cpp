/*
 * Takes errors, thins them out and turns the remaining ones into a dialog or an anonymous report.
 * ReportError first turns away errors raised during a report, then asks the time gate, then checks
 * whether dialog or automatic sending is open to it. What passes is masked into a BugReport, which
 * SendBugReport encodes and hands to the sender if BugReportAddress gives an address. Settings,
 * hooks and counters share the one ReporterState behind state(), so the hooks must be installed
 * before the first error for its form name and address to be filled.
 */
#include "common/ErrorReporter.h"

#include "common/ShutdownHook.h"

#include "common/BugReportSender.h"
#include "common/Clock.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "common/qvApplication.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QVariantMap>

namespace {

constexpr double quietSeconds = 10.0;
constexpr int fastErrorsReported = 100;
constexpr int mostAnonymousReports = 3;
const QString programVersion = QStringLiteral("3.3.1");

struct ReporterState {
    bool displayBugReports = false;
    bool sendBugReports = true;
    // Tells the first error apart: a tick of 0.0 alone would make an error in the first ten
    // seconds of the clock look like a fast follower.
    bool seenError = false;
    double lastErrorTick = 0.0;
    int fastInRow = 0;
    int errorCount = 0;
    int anonymousSent = 0;
    // True while ReportError builds, shows or sends a report; it is what stops an error inside
    // that work from starting another report.
    bool reporting = false;
    std::function<QString()> activeFormName;
    std::function<QString()> webServiceBase;
};

ReporterState &state()
{
    // Built on first use, so a setter works however early it is called.
    static ReporterState s;
    return s;
}

// Decides whether this error passes the time gate, and counts it.
bool passesTimeGate()
{
    ReporterState &s = state();
    const double now = currentClock().tickSeconds();
    // Dropped errors count too, so the errcount field tells how many came before the one that is
    // sent.
    ++s.errorCount;
    bool report = true;
    // The distance is measured from the previous error, dropped or not. With one error every 5
    // seconds the first is reported, the next 99 are dropped, and the 100th fast one is reported
    // and starts the row again at 0. A single pause of 10 seconds or more also ends the row.
    if (s.seenError && now - s.lastErrorTick < quietSeconds) {
        ++s.fastInRow;
        if (s.fastInRow < fastErrorsReported)
            report = false;
        else
            s.fastInRow = 0;
    } else {
        s.fastInRow = 0;
    }
    s.seenError = true;
    // Moved on for dropped errors as well; if only reported ones set it, a steady stream would get
    // through every 10 seconds.
    s.lastErrorTick = now;
    return report;
}

QString osText()
{
    return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture();
}

bool isIdentifierChar(QChar ch)
{
    // Digits belong to this set, so the maskers must test for a number before they test for a
    // word.
    return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$')
           || ch == QLatin1Char('.') || ch == QLatin1Char('"') || ch == QLatin1Char('`');
}

} // namespace

void setDisplayBugReports(bool on)
{
    state().displayBugReports = on;
}

bool displayBugReports()
{
    return state().displayBugReports;
}

void setSysSendBugReports(bool on)
{
    state().sendBugReports = on;
}

bool sysSendBugReports()
{
    return state().sendBugReports;
}

void setActiveFormNameHook(std::function<QString()> hook)
{
    state().activeFormName = std::move(hook);
}

void setWebServiceBaseHook(std::function<QString()> hook)
{
    state().webServiceBase = std::move(hook);
}

int anonymousReportsSent()
{
    return state().anonymousSent;
}

void resetErrorReporter()
{
    // Only the gate, the counters and the reporting flag go back; the two preferences and the
    // installed hooks stay as they were set.
    ReporterState &s = state();
    s.seenError = false;
    s.lastErrorTick = 0.0;
    s.fastInRow = 0;
    s.errorCount = 0;
    s.anonymousSent = 0;
    s.reporting = false;
}

QString MaskStatementLiterals(const QString &statementText)
{
    QString out;
    out.reserve(statementText.size());
    const qsizetype n = statementText.size();
    qsizetype i = 0;
    // One pass from left to right, where each branch consumes a whole token and moves i behind it.
    // For example, id = 12 AND n = 'O''B' becomes id = ? AND n = '?'.
    while (i < n) {
        const QChar ch = statementText.at(i);
        if (ch == QLatin1Char('\'')) {
            // A text literal runs to the next single quote that is not doubled.
            qsizetype j = i + 1;
            while (j < n) {
                if (statementText.at(j) == QLatin1Char('\'')) {
                    // A doubled quote is part of the literal: in 'O''B' the scan jumps over both
                    // middle quotes and stops at the last one. Stopping early would let the rest
                    // of the value out as plain words.
                    if (j + 1 < n && statementText.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringLiteral("'?'");
            // Without a closing quote j is n here, so i passes the end and the whole remainder is
            // covered by the one '?'.
            i = j + 1;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            // A quoted identifier stays as it is.
            const qsizetype end = statementText.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += statementText.mid(i, stop - i);
            i = stop;
            continue;
        }
        // A digit starts a number only when no name character stands before it. Letters and dots
        // that follow are taken along, so 1.5e3 and 0xFF each give a single ?.
        if (ch.isDigit() && (i == 0 || !isIdentifierChar(statementText.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && (statementText.at(j).isLetterOrNumber() || statementText.at(j) == QLatin1Char('.')))
                ++j;
            out += QLatin1Char('?');
            i = j;
            continue;
        }
        if (isIdentifierChar(ch)) {
            // Copy a whole word, so that digits inside names (KT_12, t1) stay.
            qsizetype j = i;
            // Stops before a double quote, so that a quoted identifier directly after a word is
            // still handled by its own branch.
            while (j < n && isIdentifierChar(statementText.at(j)) && statementText.at(j) != QLatin1Char('"'))
                ++j;
            out += statementText.mid(i, j - i);
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

QString MaskDescriptionValues(const QString &description)
{
    // Values in a message stand in single or double quotes (the engines quote both ways) or are
    // numbers; the words around them stay.
    QString out;
    out.reserve(description.size());
    const qsizetype n = description.size();
    qsizetype i = 0;
    // Works like the scan in MaskStatementLiterals, except that double quotes also enclose a value
    // here: Duplicate entry 'bob' for key 2 becomes Duplicate entry '?' for key ?.
    while (i < n) {
        const QChar ch = description.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                // Only the kind of quote that opened the text can close it, so an apostrophe
                // inside double quotes does not end the value.
                if (description.at(j) == ch) {
                    if (j + 1 < n && description.at(j + 1) == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += ch + QStringLiteral("?") + ch;
            i = j + 1;
            continue;
        }
        if (ch.isDigit() && (i == 0 || !isIdentifierChar(description.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && (description.at(j).isLetterOrNumber() || description.at(j) == QLatin1Char('.')))
                ++j;
            out += QLatin1Char('?');
            i = j;
            continue;
        }
        if (isIdentifierChar(ch)) {
            qsizetype j = i;
            while (j < n && isIdentifierChar(description.at(j)))
                ++j;
            out += description.mid(i, j - i);
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

QByteArray BuildBugReportBody(const BugReport &report)
{
    const std::pair<const char *, QString> fields[] = {
        {"form", report.form},
        {"errcode", QString::number(report.errCode)},
        {"errdesc", report.errDesc},
        {"query", report.query},
        {"proc", QString::number(report.proc)},
        {"line", QString::number(report.line)},
        {"errcount", QString::number(report.errCount)},
        {"stack", report.stack},
        {"os", report.os},
        {"pname", currentApplication().sDisplayName()},
        {"pver", programVersion},
    };
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += name;
        body += '=';
        // Encoding turns & and = inside a value into %26 and %3D, so the separators added here
        // stay unambiguous.
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}

QUrl BugReportAddress()
{
    const QString base = state().webServiceBase ? state().webServiceBase() : QString();
    if (base.isEmpty())
        return QUrl();
    // The path brings its own slash, so the base is expected without one at its end.
    const QUrl url(base + QStringLiteral("/appbugreport.php"));
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return QUrl();
    return url;
}

void SendBugReport(const BugReport &report)
{
    const QUrl address = BugReportAddress();
    if (address.isEmpty())
        return;
    bugReportSender().send(address, BuildBugReportBody(report));
}

void ReportError(int procNo, int errNo, int lineNo, const QString &description,
                 const QString &statementText)
{
    ReporterState &s = state();
    // Tested before the gate, so a nested error neither raises the error count nor moves the time
    // of the last error.
    if (s.reporting)
        return;  // an error while a report is under way is not reported again
    if (!passesTimeGate())
        return;
    // Comes after the gate, so errors are counted even while both ways of reporting are closed.
    if (!s.displayBugReports && !(s.sendBugReports && s.anonymousSent < mostAnonymousReports))
        return;

    // Cleared on every way out, a raised error included: a flag left set would silence every
    // later error of the run.
    struct ReportingScope {
        bool &flag;
        explicit ReportingScope(bool &f) : flag(f) { flag = true; }
        ~ReportingScope() { flag = false; }
    } reportingScope(s.reporting);
    BugReport report;
    report.form = s.activeFormName ? s.activeFormName() : QString();
    report.errCode = errNo;
    report.errDesc = MaskDescriptionValues(description);
    report.query = MaskStatementLiterals(statementText);
    report.proc = procNo;
    report.line = lineNo;
    report.errCount = s.errorCount;
    report.stack = BuildStackText();
    report.os = osText();

    if (!s.displayBugReports) {
        // Counted before the send, so a send that raises an error still uses up one of the three.
        ++s.anonymousSent;
        SendBugReport(report);
        return;
    }

    PromptRequest request;
    request.kind = PromptKind::ErrorReport;
    request.title = QStringLiteral("Error");
    request.message = QStringLiteral("Application Error");
    request.msgType = 2;
    request.buttonSet = 5;
    request.customButtons = {QStringLiteral("Ignore Error && Continue"),
                             QStringLiteral("Terminate Application")};
    // The second custom button is Terminate Application, the answer that leads to the shutdown
    // below.
    request.defaultButton = ibrCustom2;
    request.checkBoxText = QStringLiteral("Send anonymous bug report");
    request.checkBoxValue = s.sendBugReports;
    // The dialog shows the description unmasked, while the report that may be sent holds the
    // masked one; the statement is masked in both.
    QString desc = description;
    if (!report.query.isEmpty())
        desc += QLatin1Char('\n') + report.query;
    request.context = QVariantMap{{QStringLiteral("stack"), report.stack},
                                  {QStringLiteral("error"), QString::number(errNo)},
                                  {QStringLiteral("proc"), QString::number(procNo)},
                                  {QStringLiteral("line"), QString::number(lineNo)},
                                  {QStringLiteral("desc"), desc},
                                  {QStringLiteral("version"), programVersion},
                                  {QStringLiteral("os"), report.os}};
    const PromptAnswer answer = promptInterface().ask(request);
    // The box alone decides about sending, whichever button was pressed. These reports do not
    // count towards the anonymous limit, and the choice is not stored back in the preference.
    if (answer.checked)
        SendBugReport(report);
    if (answer.result == ibrCustom2) {
        s.reporting = false;  // errors of the orderly shutdown are reported as any other
        RunShutdownHook();
    }
}
