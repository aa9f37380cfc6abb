// Quorvel, the main program.

#include "app/TerminationSignal.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Brasquin"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION_TEXT));

    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::terminationRequested, &app,
                     [] { QApplication::quit(); });

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1020, 650);
    window.show();
    return app.exec();
}
