/*
 * Runs dbus-daemon as a child process, reads the address it prints and puts that into the
 * environment for clients that connect later. start() uses either the standard session
 * configuration or one written to a temporary folder, which then holds the socket too. The
 * destructor stops the daemon before that folder is removed.
 */
#include "PrivateSessionBus.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_bus.state() == QProcess::NotRunning)
        return;
    m_bus.terminate();
    if (!m_bus.waitForFinished(3000))
        m_bus.kill();
    m_bus.waitForFinished(3000);
}

QString PrivateSessionBus::start(OnDemand onDemand)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return QStringLiteral("No dbus-daemon on this machine");
    QStringList arguments{QStringLiteral("--session")};
    if (onDemand == OnDemand::Nothing) {
        // The session bus's own rules without its folders of services.
        const QString config = m_config.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!m_config.isValid() || !file.open(QIODevice::WriteOnly))
            return QStringLiteral("The bus configuration could not be written");
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:tmpdir=" + QFile::encodeName(m_config.path()) + "</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
        // Flushes the text to disk before the daemon reads it.
        file.close();
        arguments = {QStringLiteral("--config-file=") + config};
    }
    // A test that crashes leaves no bus behind.
    m_bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Without forking, the daemon stays the direct child that terminate() and the death signal
    // reach. The address goes to descriptor 1, its standard output.
    m_bus.start(program, arguments + QStringList{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000))
        return QStringLiteral("dbus-daemon did not start");
    QByteArray address;
    // The address can arrive in pieces, so reading goes on until its newline, for at most 50 waits
    // of 100 ms, about five seconds.
    for (int i = 0; i < 50 && !address.contains('\n'); ++i) {
        m_bus.waitForReadyRead(100);
        address += m_bus.readAllStandardOutput();
    }
    address = address.trimmed();
    if (address.isEmpty())
        return QStringLiteral("dbus-daemon gave no address");
    // Seen by this process and by children started from now on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return QString();
}
