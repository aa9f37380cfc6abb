// A stand-in for Vespo in the tests of its start: takes the task switch, listens on the
// direction's server name and writes what it sees, one line each, to the file named by
// QV_RECEIVER_LOG: "pid <n>", "args <arguments>", "listening" and "frame <text>" for every
// command. QV_RECEIVER_DELAY_MS delays the listening; QV_RECEIVER_SILENT set never listens.
// Past the thirteen texts of its start, a command holds it for QV_RECEIVER_BUSY_MS before it is
// acknowledged (as Vespo busy with a task reads its commands only after it), and with
// QV_RECEIVER_END_ON_RUN set it closes instead, unacknowledged, and ends ("ended"), as Vespo
// that has just decided to end. It ends by itself after a minute, so that a test that failed
// leaves nothing running.

#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace {

constexpr int lifetimeMs = 60000;
constexpr int textsOfAStart = 13;

void writeLine(const QString &line)
{
    QFile log(qEnvironmentVariable("QV_RECEIVER_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(line.toUtf8() + '\n');
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    writeLine(QStringLiteral("pid ") + QString::number(QCoreApplication::applicationPid()));
    writeLine(QStringLiteral("args ") + args.join(QLatin1Char(' ')));
    const int task = args == QStringList{QStringLiteral("/task:upload")}     ? 1
                     : args == QStringList{QStringLiteral("/task:download")} ? 2
                                                                             : 0;
    if (task == 0)
        return 2;

    ddeServer server;
    const int busyMs = qEnvironmentVariableIntValue("QV_RECEIVER_BUSY_MS");
    const bool endOnRun = qEnvironmentVariableIsSet("QV_RECEIVER_END_ON_RUN");
    int frames = 0;
    QObject::connect(&server, &ddeServer::commandReceived, [&](const QString &text) {
        writeLine(QStringLiteral("frame ") + text);
        if (++frames <= textsOfAStart)
            return;
        if (endOnRun) {
            server.close();
            writeLine(QStringLiteral("ended"));
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        } else if (busyMs > 0) {
            QThread::msleep(busyMs);
        }
    });
    if (!qEnvironmentVariableIsSet("QV_RECEIVER_SILENT")) {
        QTimer::singleShot(qEnvironmentVariableIntValue("QV_RECEIVER_DELAY_MS"), &server, [&server, task] {
            if (server.listen(VespoServerPath(task)) == 1)
                writeLine(QStringLiteral("listening"));
        });
    }
    QTimer::singleShot(lifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
