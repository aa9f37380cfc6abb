// The command channel between the two programs: frames and their limit, acknowledgements,
// the sender's stop at the first failure, probes, listening over a stale name, the private
// runtime folder, the check of the peer's user, and the delivery that leaves its thread free
// while the receiver is busy.

#include "RecordingServer.h"
#include "TestMain.h"

#include "transfer/channel/ChannelDelivery.h"
#include "transfer/channel/ChannelFrame.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"
#include "transfer/channel/ddeServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A server that reads frames like the real one but acknowledges only the first `acks` of
// them; then it closes the connection (closeAfter) or keeps silent.
class StingyServerThread : public QThread
{
public:
    // acks counts frames over the server's whole life, not per connection: with 1, the first frame
    // is answered and each later one meets closeAfter or silence.
    StingyServerThread(const QString &path, int acks, bool closeAfter)
        : m_path(path), m_acks(acks), m_closeAfter(closeAfter)
    {
    }
    // The loop must have ended and the thread be joined before the members go, since the handlers
    // in run() use m_path, m_acks and frames through this.
    ~StingyServerThread() override
    {
        quit();
        wait();
    }
    // Blocks until run() has set up its server, so the caller can connect straight away. A failed
    // listen() is not reported here; it shows as a failed connect in the test.
    void startListening()
    {
        start();
        m_ready.acquire();
    }
    // Counted on the server's thread and read on the test's thread, hence atomic. It includes the
    // frames that got no acknowledgement.
    std::atomic<int> frames{0};

protected:
    void run() override
    {
        // Created inside run(), so the server belongs to this thread and its signals are served by
        // exec() below. The handlers hold references to these locals, which live until exec()
        // returns.
        QLocalServer server;
        QLocalServer::removeServer(m_path);
        server.listen(m_path);
        // One reader for the whole run: it keeps the bytes of an unfinished frame between two
        // readyRead signals, and it would mix the bytes of two clients sending at once.
        ChannelFrame reader;
        QObject::connect(&server, &QLocalServer::newConnection, [&] {
            QLocalSocket *socket = server.nextPendingConnection();
            // The socket pointer is captured by value because it is a local of the outer handler,
            // which has returned by the time data arrives; the rest refers to the frame of run().
            QObject::connect(socket, &QLocalSocket::readyRead, [&, socket] {
                reader.append(socket->readAll());
                QString text;
                // One readyRead may bring several frames, or only part of one, so whole frames are
                // taken until none is left.
                while (reader.take(&text) == 1) {
                    // The count goes up before it is compared: with m_acks = 1 the first frame
                    // gives 1 <= 1 and is answered, the second gives 2 and is not, and frames then
                    // reads 2.
                    if (++frames <= m_acks) {
                        socket->write(&ChannelFrame::ack, 1);
                        socket->flush();
                    } else if (m_closeAfter) {
                        // Ends the connection at once, and the return leaves any further frames in
                        // the reader uncounted.
                        socket->abort();
                        return;
                    }
                }
            });
        });
        // Released only after listen() and the connection handler are in place, which is what
        // startListening() waits for.
        m_ready.release();
        exec();
    }

private:
    QString m_path;
    int m_acks;
    bool m_closeAfter;
    QSemaphore m_ready;
};

// The length prefix of a frame alone, four bytes with the highest first, so that a test can
// announce a length it does not deliver: 65537 becomes 00 01 00 01.
QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, bytes.data());
    return bytes;
}

// A socket name left behind by a server that died: bound, never listened on, closed.
bool leaveStaleName(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed, so that the path stays terminated after a copy of at most one byte less than the
    // field holds.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, encoded.constData(), sizeof address.sun_path - 1);
    // bind() creates the name in the file system and close() does not remove it, so the file
    // remains with nobody behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// Reads the first report only. The spy must already hold one, so callers wait for finished first;
// later reports are read by their own index.
ChannelDelivery::Outcome outcomeOf(const QSignalSpy &finished)
{
    return finished.at(0).at(0).value<ChannelDelivery::Outcome>();
}

// The permission bits of the path itself: lstat() does not follow a link. When the call fails the
// zeroed structure yields 0, which matches none of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

// The cases run in the order of their declaration and share one runtime folder. Those that change
// its mode, its owner or the folder itself put it back before they compare results, because a
// failed comparison leaves the function at once and the later cases need a usable folder.
class tst_channel : public QObject
{
    Q_OBJECT

    QString m_folder;
    // Never reset, so that no two cases or data rows share a socket name.
    int m_count = 0;

    // Held by pointer, because listeningServer() hands out raw pointers that must stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<RecordingServer>> m_servers;

    // A fresh server path in the runtime folder for each case.
    QString freshPath() { return m_folder + QStringLiteral("/test-topic%1").arg(++m_count); }

    // A server listening on a fresh path on its own thread (stopped after the case); nullptr
    // when it could not listen. Its handler takes handlerMs; a modal one turns an event loop
    // of its own meanwhile, as a modal window does, instead of blocking the thread.
    RecordingServer *listeningServer(ddeServer::AckMode mode = ddeServer::AckMode::AfterHandler,
                                     int handlerMs = 0, bool modal = false)
    {
        // Stays empty when handlerMs is 0, and the server then only records.
        RecordingServer::Handler handler;
        if (handlerMs > 0) {
            handler = [handlerMs, modal](const QString &) {
                if (modal) {
                    // The nested loop keeps the server's thread handling events, so further frames
                    // can be read while this handler has not yet returned.
                    QEventLoop loop;
                    QTimer::singleShot(handlerMs, &loop, &QEventLoop::quit);
                    loop.exec();
                } else {
                    // Holds the server's thread completely: nothing else is read or answered on it
                    // until the time is over.
                    QThread::msleep(handlerMs);
                }
            };
        }
        // Stored before it is started, so cleanup() also disposes of a server that failed to
        // listen.
        m_servers.push_back(std::make_unique<RecordingServer>(freshPath(), mode, handler));
        return m_servers.back()->startListening() == 1 ? m_servers.back().get() : nullptr;
    }

    // A listening server and a plain socket connected to it, to write bytes by hand.
    RecordingServer *listeningServerWithRawClient(QLocalSocket &raw)
    {
        // The plain socket goes around ddeSender, which would refuse or tidy up what these tests
        // want to write: frames too long or cut into single bytes.
        RecordingServer *server = listeningServer();
        if (!server)
            return nullptr;
        raw.connectToServer(server->path());
        return raw.waitForConnected(2000) ? server : nullptr;
    }

private Q_SLOTS:
    // Runs after each case and each data row, also after a failed one, so no server outlives the
    // case that made it. Pointers from listeningServer() are invalid from here on.
    void cleanup() { m_servers.clear(); }

    // Runs once before all cases; when it fails, Qt Test runs none of them, as they all build on
    // m_folder.
    void initTestCase()
    {
        QString error;
        m_folder = ChannelRuntimeFolder(&error);
        QVERIFY2(!m_folder.isEmpty(), qPrintable(error));
    }

    // ---- the runtime folder ------------------------------------------------------------

    void runtimeFolderIsPrivateToTheUser()
    {
        const QString base = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
        QCOMPARE(m_folder, base + QStringLiteral("/quorvel"));
        QCOMPARE(modeOf(m_folder) & 0777, mode_t(0700));
        QCOMPARE(ChannelServerPath(QStringLiteral("vespohost"), QStringLiteral("bgUploadTask")),
                 m_folder + QStringLiteral("/vespohost-bgUploadTask"));
        QCOMPARE(VespoServerPath(1), m_folder + QStringLiteral("/vespohost-bgUploadTask"));
        QCOMPARE(VespoServerPath(2), m_folder + QStringLiteral("/vespohost-bgDownloadTask"));
        // Only 1 and 2 have a server path here; another number gives an empty path, which
        // connecting and listening must then refuse.
        QCOMPARE(VespoServerPath(3), QString());
        QCOMPARE(QuorvelNotifyServerPath(), m_folder + QStringLiteral("/Quorvel-QuorvelNotify"));
    }

    void runtimeFolderIsCreatedWhenMissing()
    {
        // Removes the folder that initTestCase() obtained, so that the next call has to create it
        // again, with the private mode and not whatever the umask would leave.
        QVERIFY(QDir(m_folder).removeRecursively());
        QCOMPARE(ChannelRuntimeFolder(), m_folder);
        QCOMPARE(modeOf(m_folder) & 0777, mode_t(0700));
    }

    // Each row opens the folder to someone besides its owner in a different way: the group only,
    // everyone, and others with the read bit alone.
    void runtimeFolderOfWiderModeIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("group may enter") << 0750;
        QTest::newRow("everyone may write") << 0777;
        QTest::newRow("others may read") << 0704;
    }

    // All results are collected while the folder has the wide mode and compared only after 0700 is
    // back; a comparison in between could return early and spoil every later case.
    void runtimeFolderOfWiderModeIsRefused()
    {
        QFETCH(int, mode);
        const QByteArray folder = QFile::encodeName(m_folder);
        QCOMPARE(::chmod(folder.constData(), mode_t(mode)), 0);
        QString error;
        const QString refused = ChannelRuntimeFolder(&error);
        // With the folder refused there is no path either, so the server and the sender below are
        // given an empty one. Both must answer -1, which differs from the 0 of a name that is
        // already served.
        const QString path = VespoServerPath(1);
        ddeServer server;
        const int listened = server.listen(path);
        // Read before the mode is restored, or it would show 0700 in any case.
        const mode_t modeAfter = modeOf(m_folder) & 0777;
        ::chmod(folder.constData(), 0700);
        QCOMPARE(refused, QString());
        QVERIFY(error.contains(QLatin1String("open to other users")));
        QCOMPARE(modeAfter, mode_t(mode));  // checked, never changed behind the back
        QCOMPARE(path, QString());
        QCOMPARE(listened, -1);
        ddeSender sender;
        QCOMPARE(sender.connectTo(path), -1);
    }

    void runtimeFolderOfAnotherUserIsRefused()
    {
        // Only root may give a folder away, so without it the case is skipped and not failed.
        if (::geteuid() != 0)
            QSKIP("Needs to run as root to hand the folder to another user");
        const QByteArray folder = QFile::encodeName(m_folder);
        QCOMPARE(::chown(folder.constData(), 65534, 65534), 0);
        QString error;
        // The mode is still 0700 here; only the owner differs, so the refusal must come from the
        // owner check, as the error text confirms.
        const QString refused = ChannelRuntimeFolder(&error);
        QCOMPARE(::chown(folder.constData(), 0, 0), 0);
        QCOMPARE(refused, QString());
        QVERIFY(error.contains(QLatin1String("another user")));
    }

    void runtimeFolderThatIsALinkIsRefused()
    {
        // The target is made private to the user on purpose: its owner and mode would pass, so
        // only the link itself can be the reason for the refusal.
        const QString elsewhere = QvTest::homeFolder() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The real folder has to go first, since the link takes its name.
        QVERIFY(QDir(m_folder).removeRecursively());
        QVERIFY(QFile::link(elsewhere, m_folder));
        const QString refused = ChannelRuntimeFolder();
        // Removes the link and not its target. The name is then free, and the last call makes a
        // proper folder again for the cases that follow.
        QFile::remove(m_folder);
        QCOMPARE(refused, QString());
        QCOMPARE(ChannelRuntimeFolder(), m_folder);
    }

    // ---- frames ------------------------------------------------------------------------

    void framesUpToTheLimitArriveWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("3 bytes") << QStringLiteral("run");
        QTest::newRow("empty") << QString();
        // The limit counts bytes of UTF-8 and not characters: these 65536 letters take one byte
        // each, while the next row reaches the same size with 21846 characters.
        QTest::newRow("64 KiB") << QString(ChannelFrame::maxBytes, QLatin1Char('x'));
        // 21845 three-byte letters and one byte: exactly the limit in UTF-8.
        QTest::newRow("64 KiB of wide letters") << QString(21845, QChar(0x20AC)) + QLatin1Char('y');
    }

    void framesUpToTheLimitArriveWhole()
    {
        QFETCH(QString, text);
        RecordingServer *server = listeningServer(ddeServer::AckMode::AfterHandler);
        QVERIFY(server);
        ddeSender sender;
        QCOMPARE(sender.connectTo(server->path()), 1);
        QCOMPARE(sender.send(text), 1);
        // No waiting is needed: in this mode the acknowledgement follows the handler, so once
        // send() has returned the text is on the list. The empty row must leave one empty entry,
        // not an empty list.
        QCOMPARE(server->received(), QStringList{text});
    }

    void frameOverTheLimitIsNeverSent()
    {
        RecordingServer *server = listeningServer(ddeServer::AckMode::AfterHandler);
        QVERIFY(server);
        ddeSender sender;
        QCOMPARE(sender.connectTo(server->path()), 1);
        // One byte more than the limit. It is refused before anything is written, which is why the
        // server's list below holds only the later text.
        QCOMPARE(sender.send(QString(ChannelFrame::maxBytes + 1, QLatin1Char('x'))), -1);
        QVERIFY(sender.lastError().contains(QLatin1String("longer")));
        QCOMPARE(sender.send(QStringLiteral("run")), 1);  // the connection is still good
        QCOMPARE(server->received(), QStringList{QStringLiteral("run")});
    }

    void frameOverTheLimitClosesTheConnection()
    {
        QLocalSocket raw;
        RecordingServer *server = listeningServerWithRawClient(raw);
        QVERIFY(server);
        // Announces 65537 bytes but sends 100, so the server has to act on the length alone; one
        // that waited for the whole body would never close.
        raw.write(header(ChannelFrame::maxBytes + 1) + QByteArray(100, 'x'));
        raw.flush();
        // The close may have been noticed already, in which case waitForDisconnected() returns
        // false; the state check covers that.
        QVERIFY(raw.waitForDisconnected(5000) || raw.state() == QLocalSocket::UnconnectedState);
        // Not even an acknowledgement came back for the refused frame.
        QCOMPARE(raw.bytesAvailable(), qint64(0));
        QCOMPARE(server->received(), QStringList());
    }

    void frameSplitIntoPiecesIsPutTogether()
    {
        QLocalSocket raw;
        RecordingServer *server = listeningServerWithRawClient(raw);
        QVERIFY(server);
        // Both frames are joined into one run of bytes, so the boundary between them is visible
        // only through the length prefixes.
        const QByteArray frames = ChannelFrame::encode(QStringLiteral("init@machid=A"))
                                  + ChannelFrame::encode(QStringLiteral("run"));
        for (char byte : frames) {
            raw.write(&byte, 1);
            raw.flush();
            // The pause makes it likely that the server reads the bytes in many small pieces,
            // splitting the length prefix as well as the text.
            QThread::msleep(2);
        }
        // The two acknowledgements may come separately. This waits for both, for at most 100 turns
        // of 50 ms, about 5 seconds.
        for (int tries = 0; raw.bytesAvailable() < 2 && tries < 100; ++tries)
            raw.waitForReadyRead(50);
        // One byte of value 1 for each frame, however many pieces it came in.
        QCOMPARE(raw.readAll(), QByteArray("\x01\x01"));
        QCOMPARE(server->received(), (QStringList{QStringLiteral("init@machid=A"), QStringLiteral("run")}));
    }

    void textsArriveByteForByte()
    {
        // Separators inside values, line breaks, quotes, letters outside ASCII and one beyond 16
        // bits: the channel must not split, trim or normalise any of them.
        const QStringList texts{
            QStringLiteral("init@dbRemotePass=p=w@x;y"),
            QStringLiteral("init@cacheRoot=/home/\u00e9l\u00e8ve/Quorvel/data/cache/"),
            QStringLiteral("line one\nline two\r\nthree"),
            QStringLiteral("\u0391\u03b2\u03b3 \u65e5\u672c\u8a9e \U0001F600 \u0130stanbul"),
            QStringLiteral("@;=\t'\"\\"),
            QStringLiteral("run"),
        };
        RecordingServer *server = listeningServer(ddeServer::AckMode::AfterHandler);
        QVERIFY(server);
        ddeSender sender;
        QCOMPARE(sender.connectTo(server->path()), 1);
        QCOMPARE(sender.sendAll(texts), 1);
        // -1 means that no text failed; otherwise it is the zero-based index of the text that did.
        QCOMPARE(sender.failedIndex(), -1);
        const QStringList got = server->received();
        QCOMPARE(got, texts);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(got.at(i).toUtf8(), texts.at(i).toUtf8());
    }

    // ---- acknowledgements --------------------------------------------------------------

    void frameIsAcknowledgedAfterItsHandlerReturned()
    {
        RecordingServer *server = listeningServer(ddeServer::AckMode::AfterHandler, 300);
        QVERIFY(server);
        ddeSender sender;
        QCOMPARE(sender.connectTo(server->path()), 1);
        QElapsedTimer clock;
        clock.start();
        // The second text goes out only after the first is acknowledged, so two handlers of 300 ms
        // add up to 600 ms. The check for 550 leaves room for coarse timers.
        QCOMPARE(sender.sendAll({QStringLiteral("one"), QStringLiteral("two")}), 1);
        QCOMPARE(server->handled.load(), 2);
        QVERIFY(clock.elapsed() >= 550);
    }

    void frameIsAcknowledgedAtOnceInTheAckFirstMode()
    {
        // The handler is a modal one because a blocking one would hold the server's thread and
        // delay the reading of the second frame.
        RecordingServer *server = listeningServer(ddeServer::AckMode::AtOnce, 1500, true);
        QVERIFY(server);
        ddeSender sender;
        QCOMPARE(sender.connectTo(server->path()), 1);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sender.sendAll({QStringLiteral("UploadNotify@1"), QStringLiteral("UploadNotify@2")}), 1);
        // Less than a single handler of 1500 ms, so neither acknowledgement can have waited for
        // its handler to return.
        QVERIFY(clock.elapsed() < 1000);
        // At least one handler is still at work although both texts are acknowledged; the wait
        // below lets both finish.
        QVERIFY(server->handled.load() < 2);
        QTRY_COMPARE_WITH_TIMEOUT(server->handled.load(), 2, 5000);
        QCOMPARE(server->received(), (QStringList{QStringLiteral("UploadNotify@1"), QStringLiteral("UploadNotify@2")}));
    }

    void senderStopsAtTheFirstMissingAcknowledgement_data()
    {
        QTest::addColumn<bool>("serverCloses");
        QTest::newRow("server closes") << true;
        QTest::newRow("server keeps silent") << false;
    }

    void senderStopsAtTheFirstMissingAcknowledgement()
    {
        QFETCH(bool, serverCloses);
        const QString path = freshPath();
        StingyServerThread server(path, 1, serverCloses);
        server.startListening();
        ddeSender sender;
        // Bounds the row in which the server stays silent; without it that row would depend on the
        // sender's default limit.
        sender.setFrameTimeoutMs(400);
        QCOMPARE(sender.connectTo(path), 1);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sender.sendAll({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}), -1);
        // The first text was answered and the second, index 1, was written but not acknowledged.
        QCOMPARE(sender.failedIndex(), 1);
        QVERIFY(sender.lastError().contains(QLatin1String("acknowledge")));
        // The message must not quote the text that failed, since texts on this channel can carry a
        // password, as init@dbRemotePass does.
        QVERIFY(!sender.lastError().contains(QLatin1String("second")));
        // The connection is given up after the failure, so a late acknowledgement cannot be taken
        // for that of a later text.
        QVERIFY(!sender.isConnected());
        QVERIFY(clock.elapsed() < 3000);
        // Gives a wrongly sent third frame time to arrive before the count is read.
        QThread::msleep(100);
        QCOMPARE(server.frames.load(), 2);  // the third text was never sent
    }

    // ---- connecting --------------------------------------------------------------------

    void probeSendsNoFrame()
    {
        RecordingServer *server = listeningServer();
        QVERIFY(server);
        const QString path = server->path();
        QVERIFY(ddeSender::probe(path));
        // Asked twice, to show that a probe which connects and leaves does not disturb the server
        // for the next client.
        QVERIFY(ddeSender::probe(path));
        QVERIFY(!ddeSender::probe(path + QStringLiteral("-nobody")));
        QVERIFY(!ddeSender::probe(QString()));
        QThread::msleep(100);
        QCOMPARE(server->received(), QStringList());
        QCOMPARE(ddeSender::execute(path, {QStringLiteral("run")}), 1);  // still serving
        QCOMPARE(server->received(), QStringList{QStringLiteral("run")});
    }

    void secondServerOnALiveNameIsTurnedAway()
    {
        const QString path = freshPath();
        RecordingServer first(path, ddeServer::AckMode::AfterHandler);
        QCOMPARE(first.startListening(), 1);
        ddeServer second;
        // 0 tells that a live server holds the name, as opposed to 1 for listening and -1 for an
        // error. The first server must keep the name and go on receiving.
        QCOMPARE(second.listen(path), 0);
        QVERIFY(!second.isListening());
        QCOMPARE(ddeSender::execute(path, {QStringLiteral("run")}), 1);
        QCOMPARE(first.received(), QStringList{QStringLiteral("run")});
    }

    void staleNameIsTakenOver()
    {
        const QString path = freshPath();
        QVERIFY(leaveStaleName(path));
        // The file exists but a connection to it is refused, which is what sets a stale name apart
        // from a live one.
        QVERIFY(!ddeSender::probe(path));
        RecordingServer server(path, ddeServer::AckMode::AfterHandler);
        QCOMPARE(server.startListening(), 1);
        QCOMPARE(ddeSender::execute(path, {QStringLiteral("run")}), 1);
        QCOMPARE(server.received(), QStringList{QStringLiteral("run")});
        server.stop();
        QVERIFY(!QFileInfo::exists(path));  // a server that ends removes its name
    }

    void missingServerCostsNoWait()
    {
        ddeSender sender;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sender.connectTo(freshPath()), -1);
        QCOMPARE(ddeSender::execute(freshPath(), {QStringLiteral("UploadNotify@1")}), -1);
        // Covers both attempts together: without a retry limit a missing server is reported at
        // once, not waited for.
        QVERIFY(clock.elapsed() < 200);
        QVERIFY(!sender.lastError().isEmpty());
    }

    void connectWaitsForAServerThatStartsLate()
    {
        const QString path = freshPath();
        RecordingServer server(path, ddeServer::AckMode::AfterHandler);
        ddeSender sender;
        QElapsedTimer clock;
        clock.start();
        // The sender blocks this thread: the server is started from another one.
        QThread *starter = QThread::create([&] {
            QThread::msleep(300);
            server.startListening();
        });
        starter->start();
        // The second argument is how long to keep trying, in milliseconds; the server appears
        // after about 300 of them, well inside 5000.
        QCOMPARE(sender.connectTo(path, 5000), 1);
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(sender.send(QStringLiteral("run")), 1);
        // The starter uses the local server, so it is joined before that goes out of scope.
        starter->wait();
        delete starter;
        ddeSender late;
        clock.restart();
        // Nobody ever listens on this path, so the attempt must last for roughly its 350 ms and
        // then fail, neither giving up at once nor going on.
        QCOMPARE(late.connectTo(freshPath(), 350), -1);
        QVERIFY(clock.elapsed() >= 250 && clock.elapsed() < 2000);
    }

    // ---- delivery that leaves the thread free --------------------------------------------

    // A receiver busy with each command does not hold the sending thread: the call returns at
    // once, the thread's timers go on firing, and the texts arrive in order, each after the
    // previous acknowledgement, with one report at the end.
    void deliveryLeavesTheThreadFreeWhileTheReceiverIsBusy()
    {
        RecordingServer *server = listeningServer(ddeServer::AckMode::AfterHandler, 400);
        QVERIFY(server);
        ChannelDelivery delivery;
        QSignalSpy finished(&delivery, &ChannelDelivery::finished);
        const QStringList texts{QStringLiteral("init@machid=1"), QStringLiteral("run")};
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(50);
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start();
        QElapsedTimer clock;
        clock.start();
        delivery.start(server->path(), texts);
        // start() must return before even one handler of 400 ms could have run.
        QVERIFY(clock.elapsed() < 100);
        QVERIFY(delivery.isActive());
        // The waiting macro turns this thread's event loop, on which both the delivery and the
        // ticker depend.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        // Two handlers of 400 ms, one after the other, take 800 ms; a shorter time would mean that
        // the second text did not wait for the first acknowledgement.
        QVERIFY(clock.elapsed() >= 750);
        // About 16 ticks of 50 ms fit into 800 ms. Asking for 5 tolerates a loaded machine, yet a
        // blocked thread would not reach it.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QCOMPARE(outcomeOf(finished), ChannelDelivery::Outcome::Delivered);
        QCOMPARE(delivery.acknowledged(), 2);
        QCOMPARE(server->received(), texts);
        QVERIFY(!delivery.isActive());
        // Leaves time for a second report, which must not come.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);
    }

    void deliveryToAMissingServerReportsAtOnce()
    {
        ChannelDelivery delivery;
        QSignalSpy finished(&delivery, &ChannelDelivery::finished);
        QElapsedTimer clock;
        clock.start();
        // The same delivery object is started three times in this case, each time after the
        // previous report; the spy keeps them all, so the reports are read at 0, 1 and 2.
        delivery.start(freshPath(), {QStringLiteral("run")});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        QVERIFY(clock.elapsed() < 500);
        QCOMPARE(outcomeOf(finished), ChannelDelivery::Outcome::NoServer);
        QCOMPARE(delivery.written(), 0);

        // With a retry limit the server is tried again until it listens, or the limit is over.
        const QString path = freshPath();
        RecordingServer server(path, ddeServer::AckMode::AfterHandler);
        // Fires on this thread while the macro below turns the event loop, so the server can start
        // only because the delivery does not block.
        QTimer::singleShot(300, this, [&server] { server.startListening(); });
        clock.restart();
        delivery.start(path, {QStringLiteral("run")}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(finished.at(1).at(0).value<ChannelDelivery::Outcome>(), ChannelDelivery::Outcome::Delivered);
        QCOMPARE(server.received(), QStringList{QStringLiteral("run")});
        clock.restart();
        delivery.start(freshPath(), {QStringLiteral("run")}, 350);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 3000);
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(finished.at(2).at(0).value<ChannelDelivery::Outcome>(), ChannelDelivery::Outcome::NoServer);
    }

    // A receiver that closes before it acknowledged ends the delivery there; one that keeps
    // silent is waited for as long as the frame limit says, and without a limit until it
    // answers or goes.
    void deliveryStopsAtTheFirstMissingAcknowledgement_data()
    {
        QTest::addColumn<bool>("serverCloses");
        QTest::addColumn<int>("frameTimeoutMs");
        QTest::newRow("server closes, no limit") << true << 0;
        QTest::newRow("server keeps silent, limit") << false << 400;
        QTest::newRow("server keeps silent, no limit") << false << 0;
    }

    // The server answers one frame, so in each row the delivery has written two texts and holds
    // one acknowledgement when it stops or waits.
    void deliveryStopsAtTheFirstMissingAcknowledgement()
    {
        QFETCH(bool, serverCloses);
        QFETCH(int, frameTimeoutMs);
        const QString path = freshPath();
        StingyServerThread server(path, 1, serverCloses);
        server.startListening();
        ChannelDelivery delivery;
        QSignalSpy finished(&delivery, &ChannelDelivery::finished);
        delivery.start(path, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}, 0,
                       frameTimeoutMs);
        // With no limit, silence is no failure: after 800 ms, twice the limit of the other silent
        // row, the delivery must still be waiting.
        if (!serverCloses && frameTimeoutMs == 0) {
            QTest::qWait(800);
            QVERIFY(finished.isEmpty());
            QVERIFY(delivery.isActive());
            QCOMPARE(delivery.written(), 2);
            QCOMPARE(delivery.acknowledged(), 1);
            delivery.drop();
            QVERIFY(!delivery.isActive());
            QTest::qWait(100);
            QVERIFY(finished.isEmpty());   // a dropped delivery reports nothing
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 3000);
            // Broken and not NoServer, because the server was reached and had acknowledged a text
            // before it failed.
            QCOMPARE(outcomeOf(finished), ChannelDelivery::Outcome::Broken);
            QCOMPARE(delivery.acknowledged(), 1);
        }
        QThread::msleep(100);
        QCOMPARE(server.frames.load(), 2);  // the third text was never sent
    }

    // A server whose queue of new connections is full takes none for a while: it is busy, not
    // gone. Neither the probe, nor a second server on the name, nor a delivery takes it for
    // gone (that would let a second program of the direction work beside it).
    void serverThatTakesNoConnectionIsNotTakenForGone()
    {
        const QString path = freshPath();
        const QByteArray encoded = QFile::encodeName(path);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, encoded.constData(), sizeof address.sun_path - 1);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        // The smallest queue the system grants. It still admits a little, so the loop below fills
        // it and does not count on a fixed number.
        QVERIFY(::listen(listener, 0) == 0);
        // Connections that nobody accepts, until the queue is full.
        std::vector<int> waiting;
        for (int i = 0; i < 64; ++i) {
            // Non-blocking, so that connecting to a full queue fails at once; a blocking connect
            // would hang here, as nobody accepts.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                ::close(fd);
                break;
            }
            waiting.push_back(fd);
        }
        // At least one connection was queued and the loop ended before its bound of 64, so it
        // stopped at a refusal: the queue is full.
        QVERIFY(!waiting.empty() && waiting.size() < 64);
        bool busy = false;
        // A probe that finds the server busy returns false like one that finds nobody; only the
        // second argument tells the two apart.
        const bool answered = ddeSender::probe(path, &busy);
        ddeServer second;
        const int listened = second.listen(path);
        ChannelDelivery delivery;
        QSignalSpy finished(&delivery, &ChannelDelivery::finished);
        delivery.start(path, {QStringLiteral("run")});
        // The long limit allows for a delivery that goes on trying the busy server for a while
        // before it reports.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        const ChannelDelivery::Outcome outcome = outcomeOf(finished);
        // The sockets and the name are cleared away before the results are compared, so a failed
        // check leaves none of them behind.
        for (int fd : waiting)
            ::close(fd);
        ::close(listener);
        ::unlink(encoded.constData());
        QVERIFY(!answered);
        QVERIFY(busy);
        QCOMPARE(listened, 0);   // the name is not taken over
        // NoServer would tell the caller that the name is free, which it is not.
        QCOMPARE(outcome, ChannelDelivery::Outcome::Broken);
    }

    // A delivery dropped after its frame was written: the receiver still takes the command.
    void droppedDeliveryLeavesAWrittenFrameWithTheReceiver()
    {
        RecordingServer *server = listeningServer(ddeServer::AckMode::AfterHandler, 600);
        QVERIFY(server);
        ChannelDelivery delivery;
        QSignalSpy finished(&delivery, &ChannelDelivery::finished);
        delivery.start(server->path(), {QStringLiteral("run")});
        // Waits for the written frame only. The handler takes 600 ms, so the drop normally falls
        // between the writing and the acknowledgement.
        QTRY_COMPARE_WITH_TIMEOUT(delivery.written(), 1, 2000);
        delivery.drop();
        QTRY_COMPARE_WITH_TIMEOUT(server->handled.load(), 1, 3000);
        QCOMPARE(server->received(), QStringList{QStringLiteral("run")});
        QVERIFY(finished.isEmpty());
    }

    // ---- the peer's user ---------------------------------------------------------------

    // A server of another user (a child that dropped to uid 65534 and listens with plain
    // system calls) is refused before the first frame: it reads nothing from the sender, the
    // blocking one or the event-driven one.
    void senderRefusesAServerOfAnotherUser_data()
    {
        QTest::addColumn<bool>("eventDriven");
        QTest::newRow("blocking") << false;
        QTest::newRow("event-driven") << true;
    }

    // The child reports over two pipes: ready says whether it listens, report says whether a byte
    // reached it. The parent gathers everything, reaps the child and restores the home folder
    // before it compares.
    void senderRefusesAServerOfAnotherUser()
    {
        QFETCH(bool, eventDriven);
        if (::geteuid() != 0)
            QSKIP("Needs to run as root to act as a second user");
        const QString folder = QvTest::homeFolder() + QStringLiteral("/other-run");
        QVERIFY(QDir().mkpath(folder));
        // Search permission for others lets the child, once it is uid 65534, pass through the home
        // folder to its own folder below, where it has to create the socket.
        QCOMPARE(::chmod(QFile::encodeName(QvTest::homeFolder()).constData(), 0711), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QString path = folder + QStringLiteral("/vespohost-bgUploadTask");
        QFile::remove(path);   // the name an earlier row's server left
        // Encoded before the fork, so that the child can do with system calls and the finished
        // bytes.
        const QByteArray encoded = QFile::encodeName(path);

        int ready[2], report[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(report) == 0);
        const pid_t child = ::fork();
        // The child never leaves this block: it ends with _exit(), which skips the exit handlers
        // and keeps it from running the rest of the tests a second time.
        if (child == 0) {
            char state = 0;
            // The group goes first, because once the user is no longer root the process may not
            // change its group.
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                ::strncpy(address.sun_path, encoded.constData(), sizeof address.sun_path - 1);
                if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0)
                    state = 1;
                (void)!::write(ready[1], &state, 1);
                if (state == 1) {
                    const int peer = ::accept(fd, nullptr, nullptr);
                    char received = 0;
                    pollfd wait {peer, POLLIN, 0};
                    // poll() also wakes when the sender hangs up. read() then returns 0 and
                    // received stays 0; only a real byte sets it to 1.
                    if (::poll(&wait, 1, 3000) > 0) {
                        char byte;
                        received = ::read(peer, &byte, 1) > 0 ? 1 : 0;
                    }
                    (void)!::write(report[1], &received, 1);
                }
            } else {
                (void)!::write(ready[1], &state, 1);
            }
            ::_exit(0);
        }
        char listening = 0;
        // Waits for the child's word, so the sender does not try the name before it is bound and
        // listened on.
        QCOMPARE(::read(ready[0], &listening, 1), ssize_t(1));
        ddeSender sender;
        int connected = -1;
        // Prefilled because the event-driven row has only an outcome and no error text to check;
        // the blocking row overwrites it with the sender's message.
        QString why = QStringLiteral("another user");
        int sent = -1;
        if (eventDriven) {
            ChannelDelivery delivery;
            QSignalSpy finished(&delivery, &ChannelDelivery::finished);
            if (listening)
                delivery.start(path, {QStringLiteral("init@dbRemotePass=secret")});
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), listening ? 1 : 0, 5000);
            // The refusal has to be reported as NoServer; any other outcome turns sent to 1 and
            // fails the comparison below.
            if (listening && outcomeOf(finished) != ChannelDelivery::Outcome::NoServer)
                sent = 1;
        } else {
            // If the child is not listening, 0 is used, so that this row cannot pass for lack of a
            // server.
            connected = listening ? sender.connectTo(path) : 0;
            why = sender.lastError();
            // Tried although the connection was refused: send() must fail by itself and let
            // nothing through.
            sent = sender.send(QStringLiteral("init@dbRemotePass=secret"));
        }
        // Starts as 1, the failing value, so that a report that could not be read does not count
        // as nothing received.
        char received = 1;
        if (listening)
            (void)!::read(report[0], &received, 1);
        ::waitpid(child, nullptr, 0);
        for (int fd : {ready[0], ready[1], report[0], report[1]})
            ::close(fd);
        ::chmod(QFile::encodeName(QvTest::homeFolder()).constData(), 0700);
        QCOMPARE(listening, char(1));
        QCOMPARE(connected, -1);
        QVERIFY2(why.contains(QLatin1String("another user")), qPrintable(why));
        QCOMPARE(sent, -1);
        QCOMPARE(received, char(0));
    }
};

QV_TEST_MAIN(tst_channel)
#include "tst_channel.moc"
