// A stand-in for Vespo in the tests of its start: takes the task switch, listens on the
// direction's server name and writes what it sees, one line each, to the file named by
// QV_RECEIVER_LOG: "pid <n>", "args <arguments>", "listening" and "frame <text>" for every
// command. QV_RECEIVER_DELAY_MS delays the listening; QV_RECEIVER_SILENT set never listens.
// It ends by itself after a minute, so that a test that failed leaves nothing running.

#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

constexpr int lifetimeMs = 60000;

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
    QObject::connect(&server, &ddeServer::commandReceived,
                     [](const QString &text) { writeLine(QStringLiteral("frame ") + text); });
    if (!qEnvironmentVariableIsSet("QV_RECEIVER_SILENT")) {
        QTimer::singleShot(qEnvironmentVariableIntValue("QV_RECEIVER_DELAY_MS"), &server, [&server, task] {
            if (server.listen(VespoServerPath(task)) == 1)
                writeLine(QStringLiteral("listening"));
        });
    }
    QTimer::singleShot(lifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
