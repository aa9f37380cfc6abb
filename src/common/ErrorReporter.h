#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// The error reporter behind TraceProcedure. An error less than 10 seconds after the previous
// one is dropped while fewer than 100 such errors came in a row (the 100th is reported).
// A reported error shows the error dialog when DisplayBugReports is on; otherwise, when
// automatic reports are on, an anonymous report is sent, at most 3 in a run.

// startup.ini [application] DisplayBugReports = "1": errors open the error dialog.
void setDisplayBugReports(bool on);
bool displayBugReports();
// The global preference sysSendBugReports (on until the configuration says otherwise).
void setSysSendBugReports(bool on);
bool sysSendBugReports();
// The name of the active window, sent as the report's "form" field.
void setActiveFormNameHook(std::function<QString()> hook);
// The web service base address, read for every report (the start-up code installs the
// setting's WebServiceBase; without a hook there is no address and nothing is sent).
void setWebServiceBaseHook(std::function<QString()> hook);

// Reports one error (the start-up code installs it as the reporter of TraceProcedure, which
// calls it for numbers of 0 or less).
void ReportError(int procNo, int errNo, int lineNo, const QString &description,
                 const QString &statementText);

// Anonymous reports sent in this run, and the gate's counters back to a fresh run (tests).
int anonymousReportsSent();
void resetErrorReporter();

// One report as it is sent.
struct BugReport {
    QString form;
    int errCode = 0;
    QString errDesc;   // the description, values already masked
    QString query;     // the statement text, literal values already masked
    int proc = 0;
    int line = 0;
    int errCount = 0;
    QString stack;
    QString os;
};

// The statement text with every text literal written '?' and every number literal ?, so that
// no value of the user's data (a password hash, a name) leaves the machine.
QString MaskStatementLiterals(const QString &statementText);
// The description with every quoted text written '?' (or "?") and every number ?, as the
// engines' messages quote the values they could not take.
QString MaskDescriptionValues(const QString &description);
// The POST body: form, errcode, errdesc, query, proc, line, errcount, stack, os, pname, pver,
// each value percent-encoded.
QByteArray BuildBugReportBody(const BugReport &report);
// The web service base (the hook above: Pref "webServiceBase") + "/appbugreport.php"; empty
// (nothing is sent) when the base is not set or is not an https address.
QUrl BugReportAddress();
// Sends the report through bugReportSender() when an address is set.
void SendBugReport(const BugReport &report);
