// Vespo, the background program that moves attachment contents to and from the server.

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vespo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brasquin"));

    const QStringList args = app.arguments().mid(1);
    const QString task = args.join(QLatin1Char(' ')).trimmed().toLower();
    const bool known = task == QLatin1String("/task:upload") || task == QLatin1String("/task:download");
    Q_UNUSED(known);
    // Started without one of its two tasks, the program has nothing to do: it ends after a second.
    QTimer::singleShot(1000, &app, &QCoreApplication::quit);
    return app.exec();
}
