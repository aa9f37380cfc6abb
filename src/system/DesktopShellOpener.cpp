#include "system/DesktopShellOpener.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int answerWaitMs = 3000;

// Whether the desktop names a program that shows files of the path's kind; true when xdg-mime
// is not installed or gives no answer in time (the desktop's own answer then stands).
bool desktopNamesAViewer(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return true;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(path).name()});
    if (!query.waitForFinished(answerWaitMs)) {
        query.kill();
        query.waitForFinished(answerWaitMs);
        return true;
    }
    return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
}

} // namespace

bool DesktopShellOpener::openUrl(const QUrl &url, QObject *owner)
{
    Q_UNUSED(owner);
    const bool viewer = !url.isLocalFile() || desktopNamesAViewer(url.toLocalFile());
    return QDesktopServices::openUrl(url) && viewer;
}
