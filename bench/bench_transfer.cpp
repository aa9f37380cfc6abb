// Moving a large attachment between a cache file and the database.
//
// For each engine, stores one file of N MB (300 by default) through the program vespo (an upload
// task, the commands Quorvel sends, the run, the process's end) and fetches it back into a fresh
// cache folder (a download task); then does the same with the best hand-written statement in
// this process, each with its file read or written: on the server an UPDATE with the file as a
// binary parameter of the client library and a SELECT of it as a binary result, on the local
// file a bound UPDATE and SELECT through QtSql. Prints the times and the ratio vespo / plain of
// each direction; the target is a ratio within 2.
//
//   bench_transfer [--size MB] [--sqlite] [--postgres]
//
// Without an engine named, both are measured when the server is given. The server is the one
// of the PG* environment values (PGHOST, PGPORT, PGUSER, PGPASSWORD; PGDATABASE the database
// to connect to first, "postgres" by default), on which the database "qv_bench_transfer" is
// dropped and made again. The exit status is 0 whatever the ratios; 1 when a database cannot
// be built or a transfer fails.

#include "BenchSupport.h"

#include "data/connection/dbConnection.h"
#include "transfer/TransferCommands.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <libpq-fe.h>


namespace {

const QString machine = QStringLiteral("BENCH-MACHINE");
const QString subFolder = QStringLiteral("001");
const QString benchDatabase = QStringLiteral("qv_bench_transfer");

using BenchSupport::say;

QString cacheName(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

// Bytes that do not compress, as those of most files people attach (pictures, archives).
QByteArray content(qint64 bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ULL;
    for (qint64 i = 0; i < bytes; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        data[i] = char(state >> 24);
    }
    return data;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one statement on the program's connection with its values bound; the first column of
// the first row, or an invalid value.
QVariant run(const QString &sql, const QVariantList &values, bool *ok = nullptr)
{
    QSqlQuery q(currentConnection().database());
    bool done = q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    done = done && q.exec();
    if (!done)
        say(QStringLiteral("  statement failed: ") + q.lastError().text());
    if (ok)
        *ok = done;
    return done && q.next() ? q.value(0) : QVariant();
}

int addFile(int n, int status)
{
    return run(QStringLiteral("INSERT INTO KS_sysFiles (fOrigFileName, fDataSubFolder, fDataFileName, fStoreMode,"
                              " fUploadStatus) VALUES ('bench.bin', ?, ?, 3, ?) RETURNING ID"),
               {subFolder, cacheName(n), status})
        .toInt();
}

bool addTask(int type, int file)
{
    bool ok = false;
    run(QStringLiteral("INSERT INTO KS_sysTasks (sysCreatedOn, taskType, taskMachineID, taskObjectID, taskStatus)"
                       " VALUES (20240101120000, ?, ?, ?, 1)"),
        {type, machine, file}, &ok);
    return ok;
}

// Starts vespo for the direction, tells it what Quorvel would and waits for its end; the
// seconds it took, or -1.
double viaVespo(int direction, const QString &cacheRoot)
{
    QElapsedTimer clock;
    clock.start();
    QProcess vespo;
    vespo.setProcessChannelMode(QProcess::ForwardedChannels);
    vespo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vespo"),
                {direction == 1 ? QStringLiteral("/task:upload") : QStringLiteral("/task:download")});
    if (!vespo.waitForStarted(10000))
        return -1;
    ddeSender sender;
    if (sender.connectTo(VespoServerPath(direction), ddeSender::startRetryLimitMs) != 1
        || sender.sendAll(TransferCommandTexts(currentConnection(), machine, cacheRoot)) != 1) {
        vespo.kill();
        vespo.waitForFinished(5000);
        return -1;
    }
    sender.disconnectFrom();
    if (!vespo.waitForFinished(600000) || vespo.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

constexpr double targetRatio = 2.0;

void report(const QString &engine, const QString &direction, double vespo, double plain)
{
    const double ratio = plain > 0 ? vespo / plain : 0.0;
    say(QStringLiteral("%1 %2: vespo %3 s, plain %4 s, ratio %5 %6")
            .arg(engine, -8)
            .arg(direction, -8)
            .arg(vespo, 0, 'f', 3)
            .arg(plain, 0, 'f', 3)
            .arg(ratio, 0, 'f', 2)
            .arg((ratio <= targetRatio ? QStringLiteral("yes (%1)") : QStringLiteral("NO (%1)")).arg(targetRatio)));
}

// The plain way on the server: the client library's own session, the file a binary parameter
// of one UPDATE and a binary result of one SELECT. The seconds of each, or -1.
bool plainOnServer(int fileID, const QString &source, const QString &target, qint64 bytes, double *up, double *down)
{
    const QByteArray options = QByteArrayLiteral("dbname=") + benchDatabase.toUtf8();
    PGconn *session = PQconnectdb(options.constData());
    const auto finish = qScopeGuard([session] { PQfinish(session); });
    if (PQstatus(session) != CONNECTION_OK) {
        say(QStringLiteral("  no session of the client library: ") + QString::fromUtf8(PQerrorMessage(session)));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const QByteArray read = readFile(source);
    const QByteArray id = QByteArray::number(fileID);
    const char *values[] = {read.constData(), id.constData()};
    const int lengths[] = {int(read.size()), int(id.size())};
    const int formats[] = {1, 0};
    PGresult *written = PQexecParams(session, "UPDATE KS_sysFiles SET fBinOriginal=$1 WHERE ID=$2", 2, nullptr, values,
                                     lengths, formats, 0);
    const bool wrote = PQresultStatus(written) == PGRES_COMMAND_OK;
    PQclear(written);
    *up = clock.nsecsElapsed() / 1e9;
    if (!wrote)
        return false;
    clock.restart();
    const char *key[] = {id.constData()};
    PGresult *fetched = PQexecParams(session, "SELECT fBinOriginal FROM KS_sysFiles WHERE ID=$1", 1, nullptr, key, nullptr,
                                     nullptr, 1);
    const bool ok = PQresultStatus(fetched) == PGRES_TUPLES_OK && PQntuples(fetched) == 1
                    && PQgetlength(fetched, 0, 0) == bytes
                    && writeFile(target, QByteArray::fromRawData(PQgetvalue(fetched, 0, 0), PQgetlength(fetched, 0, 0)));
    PQclear(fetched);
    *down = clock.nsecsElapsed() / 1e9;
    return ok;
}

// One engine, its database open as the program's connection: both directions both ways.
bool measure(const QString &engine, qint64 bytes, const QString &workRoot)
{
    const QByteArray data = content(bytes);
    const QString cacheUp = workRoot + QStringLiteral("/%1-up/").arg(engine);
    const QString cacheDown = workRoot + QStringLiteral("/%1-down/").arg(engine);
    const QString cachePlain = workRoot + QStringLiteral("/%1-plain/").arg(engine);
    if (!writeFile(cacheUp + subFolder + QLatin1Char('/') + cacheName(1) + QStringLiteral(".ccb"), data))
        return false;
    QDir().mkpath(cacheDown);

    // Upload and download through vespo.
    const int viaFile = addFile(1, 1);
    if (!viaFile || !addTask(1, viaFile))
        return false;
    const double vespoUp = viaVespo(1, cacheUp);
    if (vespoUp < 0 || run(QStringLiteral("SELECT fUploadStatus FROM KS_sysFiles WHERE ID=?"), {viaFile}).toInt() != 3) {
        say(QStringLiteral("  the upload through vespo failed"));
        return false;
    }
    if (!addTask(2, viaFile))
        return false;
    const double vespoDown = viaVespo(2, cacheDown);
    const QString downPath = cacheDown + subFolder + QLatin1Char('/') + cacheName(1) + QStringLiteral(".ccb");
    if (vespoDown < 0 || QFileInfo(downPath).size() != bytes) {
        say(QStringLiteral("  the download through vespo failed"));
        return false;
    }

    // The same blob the plain way.
    const int plainFile = addFile(2, 1);
    const QString plainSource = cacheUp + subFolder + QLatin1Char('/') + cacheName(1) + QStringLiteral(".ccb");
    const QString plainTarget = cachePlain + subFolder + QLatin1Char('/') + cacheName(2) + QStringLiteral(".ccb");
    if (engine == QLatin1String("postgres")) {
        double plainUp = 0;
        double plainDown = 0;
        if (!plainOnServer(plainFile, plainSource, plainTarget, bytes, &plainUp, &plainDown))
            return false;
        report(engine, QStringLiteral("upload"), vespoUp, plainUp);
        report(engine, QStringLiteral("download"), vespoDown, plainDown);
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    const QByteArray read = readFile(cacheUp + subFolder + QLatin1Char('/') + cacheName(1) + QStringLiteral(".ccb"));
    run(QStringLiteral("UPDATE KS_sysFiles SET fBinOriginal=? WHERE ID=?"), {read, plainFile}, &ok);
    const double plainUp = clock.nsecsElapsed() / 1e9;
    if (!ok)
        return false;
    clock.restart();
    const QByteArray fetched = run(QStringLiteral("SELECT fBinOriginal FROM KS_sysFiles WHERE ID=?"), {plainFile}).toByteArray();
    ok = writeFile(cachePlain + subFolder + QLatin1Char('/') + cacheName(2) + QStringLiteral(".ccb"), fetched);
    const double plainDown = clock.nsecsElapsed() / 1e9;
    if (!ok || fetched.size() != bytes)
        return false;

    report(engine, QStringLiteral("upload"), vespoUp, plainUp);
    report(engine, QStringLiteral("download"), vespoDown, plainDown);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The programs meet in a runtime folder of this run, away from a Quorvel in use.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QDir(work.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(work.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(work.path() + QStringLiteral("/run")));

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--size"));
    const qint64 megabytes = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toLongLong() : 300;
    bool sqlite = args.contains(QStringLiteral("--sqlite"));
    bool postgres = args.contains(QStringLiteral("--postgres"));
    if (!sqlite && !postgres) {
        sqlite = true;
        postgres = BenchSupport::serverGiven();
    }
    const qint64 bytes = megabytes * 1024 * 1024;
    say(QStringLiteral("A file of %1 MB through vespo and through the best hand-written statement:").arg(megabytes));
    int status = 0;
    if (sqlite && !(BenchSupport::openLocal(work.path(), QStringLiteral("bench.ksdb")) && measure(QStringLiteral("sqlite"), bytes, work.path())))
        status = 1;
    if (postgres && !(BenchSupport::openServer(benchDatabase) && measure(QStringLiteral("postgres"), bytes, work.path())))
        status = 1;
    currentConnection().DisconnectDB();
    return status;
}
