#include "PrivateSessionBus.h"

#include <QStandardPaths>

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_bus.state() == QProcess::NotRunning)
        return;
    m_bus.terminate();
    if (!m_bus.waitForFinished(3000))
        m_bus.kill();
    m_bus.waitForFinished(3000);
}

QString PrivateSessionBus::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return QStringLiteral("No dbus-daemon on this machine");
    m_bus.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000))
        return QStringLiteral("dbus-daemon did not start");
    QByteArray address;
    for (int i = 0; i < 50 && !address.contains('\n'); ++i) {
        m_bus.waitForReadyRead(100);
        address += m_bus.readAllStandardOutput();
    }
    address = address.trimmed();
    if (address.isEmpty())
        return QStringLiteral("dbus-daemon gave no address");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return QString();
}
