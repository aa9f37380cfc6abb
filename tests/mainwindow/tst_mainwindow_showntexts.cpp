// Texts from data that hold markup (an image, a link, bold type, a table of a megabyte) are shown
// as typed: in a separate record window (its title, the catalog and record titles, the field
// captions, the "New <item>" tool tip, the guide list of a relationship field) and in the body
// of a desktop notice, which a stand-in notification service on a private session bus receives.
// Screenshots under build/screenshots/records/.

#include "../records/DataWindowFixture.h"
#include "CatalogBuilder.h"
#include "PrivateSessionBus.h"
#include "ShownMainWindow.h"
#include "ShownTextCheck.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmDataWindow.h"
#include "mainwindow/frmMain.h"
#include "records/editors/ucTextGuided.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/DesktopNotices.h"
#include "ui/WindowHelpers.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QDBusConnection>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString P = QStringLiteral("KT_Projects");
const QString C = QStringLiteral("KT_Clients");

// The desktop's notification service as the program reaches it on the session bus: it keeps
// the bodies it was sent.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList bodies;

public slots:
    uint Notify(const QString &application, uint replaces, const QString &icon, const QString &title,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeOut)
    {
        Q_UNUSED(application)
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(title)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        Q_UNUSED(timeOut)
        bodies << body;
        return uint(bodies.size());
    }
};

frmDataWindow *lastWindow()
{
    const QList<dataWindowFormInterface *> &forms = openDataWindowForms();
    return forms.isEmpty() ? nullptr : dynamic_cast<frmDataWindow *>(forms.last());
}

QString literal(const QString &text)
{
    return QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
}

} // namespace

class tst_mainwindow_showntexts : public QObject
{
    Q_OBJECT

    PrivateSessionBus m_bus;
    NotificationService m_notifications;
    QString m_busMissing;
    QTemporaryDir m_root;
    QString m_picture;
    std::unique_ptr<frmHiddenTools> m_tools;

    // The texts of the rows, by their names.
    QString text(const QString &kind) const
    {
        if (kind == QLatin1String("image"))
            return QvTest::imageMarkup(m_picture);
        if (kind == QLatin1String("link"))
            return QvTest::linkMarkup();
        if (kind == QLatin1String("bold"))
            return QvTest::boldMarkup();
        return QvTest::megabyteTable();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_busMissing = m_bus.start(PrivateSessionBus::OnDemand::Nothing);
        if (m_busMissing.isEmpty()) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_notifications,
                                    QDBusConnection::ExportAllSlots)
                || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
                m_busMissing = QStringLiteral("The stand-in notification service could not register");
        }
        // A picture that an image in the markup would show.
        m_picture = m_root.filePath(QStringLiteral("dot.png"));
        QImage dot(16, 16, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(m_picture));
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("data/db"))));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        m_tools = std::make_unique<frmHiddenTools>();
        environmentValues().workAreaWidth = 1600 * 15;
        environmentValues().workAreaHeight = 1000 * 15;
    }

    void cleanupTestCase() { m_tools.reset(); }

    void cleanup()
    {
        const QList<dataWindowFormInterface *> forms = openDataWindowForms();
        for (dataWindowFormInterface *form : forms)
            form->CloseSelf();
        QApplication::processEvents();
        setDataWindowFormFactory({});
        setDataWindowFactory({});
        setKeyPressedHook({});
        DesktopNotices::setTrayAvailable(std::nullopt);
    }

    void recordWindow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"image", "link", "bold", "table"})
            QTest::addRow("sqlite, %s", kind) << QStringLiteral("sqlite") << QString::fromLatin1(kind);
        // The server's short text holds a few hundred characters.
        for (const char *kind : {"image", "link"})
            QTest::addRow("postgres, %s", kind) << QStringLiteral("postgres") << QString::fromLatin1(kind);
    }

    // The catalog's title and item name, the primary field's caption, a project's name and two
    // client names hold the text: the record window shows each as typed, no label of it is
    // taken for markup, and the guide list of the client field lists the names as typed.
    void recordWindow()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        const QString typed = text(kind);
        QueryResultCache::clear();
        DataWindowFixture fx;
        QVERIFY(fx.build(engine, m_root.filePath(QStringLiteral("data/"))));
        QVERIFY(CatalogBuilder::run(
            {QStringLiteral("UPDATE KT_Projects SET KC_Name = '%1' WHERE ID = 1").arg(literal(typed)),
             QStringLiteral("UPDATE KT_Clients SET KC_Name = '%1' WHERE ID = 1").arg(literal(typed)),
             QStringLiteral("UPDATE KT_Clients SET KC_Name = '%1' WHERE ID = 2").arg(literal(typed + QStringLiteral(" 2")))},
            nullptr));
        fx.catalog(P)->localTitleName = typed;
        fx.catalog(C)->localName = typed;
        fx.field(P + QStringLiteral(".KC_Name"))->colLocalName = typed;
        fx.ann.prefNewWinForNewDW = true;
        RecordTabHost::installFactory();
        frmDataWindow::installFactory();
        setKeyPressedHook([](int) { return false; });
        auto main = QvTest::shownWindow();
        bool modal = false;
        main->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        QApplication::processEvents();
        frmDataWindow *window = lastWindow();
        QVERIFY(window);
        ucDataWindow *record = window->uctDW();
        QVERIFY(record);

        QCOMPARE(QvTest::shownText(record->findChild<QLabel *>(QStringLiteral("lblTopHeader1"))), typed);
        // The record title is cut to its room, ending in dots.
        QString recordTitle = QvTest::shownText(record->findChild<QLabel *>(QStringLiteral("lblTopHeader2")));
        while (recordTitle.endsWith(QLatin1Char('.')))
            recordTitle.chop(1);
        QVERIFY2(!recordTitle.isEmpty() && typed.startsWith(recordTitle), qPrintable(recordTitle.left(200)));
        const int nameID = fx.fieldID(P + QStringLiteral(".KC_Name"));
        QCOMPARE(QvTest::shownText(record->findChild<QLabel *>(QStringLiteral("lblColumnName_%1").arg(nameID))),
                 typed + QLatin1Char(':'));
        auto *client = dynamic_cast<ucTextGuided *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Client"))));
        QVERIFY(client);
        QCOMPARE(QvTest::shownToolTip(client->newRecordButton()->toolTip()), QStringLiteral("New ") + typed);
        QString title = window->windowTitle();
        while (title.endsWith(QLatin1Char('.')))
            title.chop(1);
        QVERIFY2(!title.isEmpty() && typed.startsWith(title), qPrintable(title.left(200)));
        QCOMPARE(QvTest::labelsShowingMarkup(window), QStringList());
        QCOMPARE(QvTest::toolTipsNotShowing(window, typed), QStringList());
        QvTest::snap(window, QStringLiteral("records"), QStringLiteral("shown-texts-%1-%2").arg(engine, kind));

        // The guide list: both clients whose names begin as the typed letters do.
        client->textBox()->setFocus();
        QTest::keyClick(client->textBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(client->textBox(), typed.left(2));
        client->timerDelay_Timer();
        QListWidget *guide = client->guideList();
        QVERIFY(!guide->isHidden());
        QStringList listed;
        for (int row = 0; row < guide->count(); ++row) {
            listed << guide->item(row)->text();
            QVERIFY(guide->item(row)->toolTip().isEmpty());
        }
        listed.sort();
        QCOMPARE(listed, (QStringList{typed, typed + QStringLiteral(" 2")}));
        QCOMPARE(QvTest::labelsShowingMarkup(window), QStringList());
        QvTest::snap(window, QStringLiteral("records"), QStringLiteral("shown-texts-guide-%1-%2").arg(engine, kind));
    }

    void noticeBody_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"image", "link", "bold", "table"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Without a tray the notice goes to the desktop's notification service, which reads its body
    // as markup: it shows the text as typed.
    void noticeBody()
    {
        QFETCH(QString, kind);
        if (!m_busMissing.isEmpty())
            QSKIP(qPrintable(m_busMissing));
        const QString typed = text(kind);
        DesktopNotices::setTrayAvailable(false);
        m_notifications.bodies.clear();
        auto main = QvTest::shownWindow();
        main->ShowBalloon(5, QStringLiteral("Reminder"), typed, 1);
        QTRY_COMPARE(m_notifications.bodies.size(), 1);
        QCOMPARE(QvTest::markupText(m_notifications.bodies.constFirst()), typed);
    }
};

QV_TEST_MAIN(tst_mainwindow_showntexts)
#include "tst_mainwindow_showntexts.moc"
