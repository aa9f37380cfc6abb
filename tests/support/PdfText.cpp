/*
 * Runs pdftotext as a child process and returns what it writes to standard output.
 */
#include "PdfText.h"

#include <QProcess>

QString QvTest::pdfText(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
