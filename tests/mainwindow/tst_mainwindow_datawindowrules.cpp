// The toolbar of a separate record window as a decision table: which buttons stand on the bar
// and are enabled, and the activity and protection buttons' looks, for every task, state, page
// and right; then the size classes and places of the buttons by the window's width.

#include "TestMain.h"

#include "mainwindow/DataWindowToolbarRules.h"

namespace {

using Rules = DataWindowToolbarRules;

// One character a button, in bar order: E on the bar and enabled, d on the bar and disabled,
// - off the bar.
QString outcome(const Rules::State &state)
{
    QString text;
    for (const Rules::Button &b : state.buttons)
        text += !b.onBar ? QLatin1Char('-') : b.enabled ? QLatin1Char('E') : QLatin1Char('d');
    return text;
}

QString look(const Rules::Button &b)
{
    return b.caption + QLatin1Char('|') + b.tooltip + QLatin1Char('|') + b.icon;
}

// An existing, unmodified, active record of a catalog with activity and protection, every right,
// in the middle of a list of three.
Rules::Facts base()
{
    Rules::Facts f;
    f.task = 6;
    f.authCreateAnyUser = f.authUpdateAnyUser = f.exportRight = true;
    f.optAllowActivity = f.optAllowProtection = true;
    f.actStatus = 1;
    f.rightUpdate = f.rightCreate = f.rightDelete = f.rightActivate = f.rightProtect = true;
    f.globalExport = true;
    f.listCount = 3;
    f.listPos = 2;
    return f;
}

} // namespace

Q_DECLARE_METATYPE(Rules::Facts)

class tst_mainwindow_datawindowrules : public QObject
{
    Q_OBJECT

private slots:
    void permissions_data()
    {
        QTest::addColumn<Rules::Facts>("facts");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("lock");

        const QString design = QStringLiteral("Freeze|Activate|freeze");
        const QString designLock = QStringLiteral("Protect!|Protect|lock");
        const QString deact = QStringLiteral("Deact.|Deactivate current record|freeze");
        const QString lockIt = QStringLiteral("Lock|Protect current record against accidental modifications|lock");
        //                                                  RSCNALPNCPCDC
        //                                                  elCeccrexrole
        //                                                  lvlwtkvtpino
        Rules::Facts f = base();
        QTest::newRow("existing, unmodified") << f << "EdddEEEEEEEEE" << deact << lockIt;
        f.modified = true;
        QTest::newRow("existing, modified: saves on, activity off, last looks kept")
            << f << "EEEEddEEEEEEE" << design << designLock;
        f.rightUpdate = false;
        QTest::newRow("modified without the update right") << f << "EdddddEEEEEEE" << design << designLock;
        f = base();
        f.task = 4;
        f.listPos = 0;
        QTest::newRow("new record") << f << "dEEEdddEEdEdE" << deact << lockIt;
        f.task = 5;
        f.authCreateAnyUser = false;
        QTest::newRow("new linked record, no create-any") << f << "dEEddddEEdEdE" << deact << lockIt;
        f.rightCreate = false;
        QTest::newRow("new record without the create right") << f << "dddddddEEdEdE" << deact << lockIt;

        f = base();
        f.actStatus = 0;
        QTest::newRow("deactivated") << f << "EdddEdEEEEEEE" << "Activate|Reactivate current record|fire"
                                     << "Lock!||lock";
        for (const bool hot : {true, false}) {
            f.hotLocked = hot;
            f.actStatus = 0;
            QTest::addRow("deactivated, hot %d", hot) << f << "EdddEdEEEEEEE"
                                                      << "Activate|Reactivate current record|fire" << "Lock!||lock";
            f.actStatus = 1;
            QTest::addRow("active, hot %d", hot) << f << "EdddEEEEEEEEE" << deact << lockIt;
        }
        f.actStatus = 2;
        f.hotLocked = true;
        QTest::newRow("protected here") << f << "EddddEEEEEEdE" << "Deact.||freeze" << "Undo|Remove protection|unlock";
        f.hotLocked = false;
        QTest::newRow("protected elsewhere") << f << "EddddEEEEEEdE" << "Deact.||freeze"
                                             << "Discard|Discard current record permanently (irreversible)|recycle";
        f.actStatus = 3;
        f.hotLocked = true;
        QTest::newRow("discarded here") << f << "EddddEEEEEEdE" << "Activate||freeze" << "Undo|Undo discard operation|fire";
        f.hotLocked = false;
        QTest::newRow("discarded elsewhere") << f << "EdddddEEEEEdE" << "Activate||freeze"
                                             << "Undo|Undo discard operation|fire";
        f = base();
        f.rightActivate = false;
        QTest::newRow("active, no activate right") << f << "EddddEEEEEEEE" << deact << lockIt;
        f = base();
        f.rightProtect = false;
        QTest::newRow("active, no protect right") << f << "EdddEdEEEEEEE" << deact << lockIt;
        f = base();
        f.optAllowActivity = false;
        QTest::newRow("protection without activity") << f << "Eddd-dEEEEEEE" << design << designLock;
        f = base();
        f.exportRight = false;
        f.rightDelete = false;
        QTest::newRow("no export or delete right") << f << "EdddEEEEEdEdE" << deact << lockIt;

        f = base();
        f.activeMenuIndex = 7;
        f.hasList = true;
        QTest::newRow("related list without export") << f << "EdddddEEddEdE" << design << designLock;
        f.listExportRight = true;
        QTest::newRow("related list with export") << f << "EdddddEEEEEdE" << design << designLock;
        f.hasList = false;
        QTest::newRow("menu page without a list") << f << "EdddddEEEEEdE" << design << designLock;

        f = base();
        f.globalExport = false;
        QTest::newRow("no global export") << f << "EdddEEEE--EEE" << deact << lockIt;
        f = base();
        f.listCount = 1;
        f.listPos = 1;
        QTest::newRow("list of one") << f << "EdddEE--EEEEE" << deact << lockIt;
        f.listCount = 0;
        f.listPos = 0;
        QTest::newRow("no list") << f << "EdddEE--EEEEE" << deact << lockIt;
        f = base();
        f.listPos = 1;
        QTest::newRow("first record") << f << "EdddEEdEEEEEE" << deact << lockIt;
        f.listPos = 3;
        QTest::newRow("last record") << f << "EdddEEEdEEEEE" << deact << lockIt;
        f.listPos = 0;
        QTest::newRow("record not in the list") << f << "EdddEEdEEEEEE" << deact << lockIt;
    }

    void permissions()
    {
        QFETCH(Rules::Facts, facts);
        QFETCH(QString, expected);
        QFETCH(QString, act);
        QFETCH(QString, lock);
        Rules::State state = Rules::initialState();
        Rules::refresh(facts, state);
        QCOMPARE(outcome(state), expected);
        QCOMPARE(look(state.buttons[dwActControl]), act);
        QCOMPARE(look(state.buttons[dwLockControl]), lock);
    }

    // The related list's own buttons follow the list catalog's create and update rights (the link
    // button only for a relationship list); the record's page leaves them alone.
    void relatedListButtons()
    {
        Rules::Facts f = base();
        f.activeMenuIndex = 3;
        f.hasList = true;
        f.listCreateAnyUser = true;
        f.listUpdateAnyUser = true;
        Rules::State state = Rules::initialState();
        Rules::refresh(f, state);
        QCOMPARE(state.listNewEnabled, std::optional<bool>(true));
        QVERIFY(!state.listLinkEnabled);
        f.listIsRelationship = true;
        f.authUpdateAnyUser = false;
        Rules::refresh(f, state);
        QCOMPARE(state.listLinkEnabled, std::optional<bool>(false));
        f.authUpdateAnyUser = true;
        Rules::refresh(f, state);
        QCOMPARE(state.listLinkEnabled, std::optional<bool>(true));
    }

    // A modified record keeps the activity looks of the last state until it is saved or reverted.
    void looksKeptWhileModified()
    {
        Rules::Facts f = base();
        f.actStatus = 2;
        f.hotLocked = true;
        Rules::State state = Rules::initialState();
        Rules::refresh(f, state);
        f.modified = true;
        Rules::refresh(f, state);
        QCOMPARE(state.buttons[dwLockControl].caption, QStringLiteral("Undo"));
        QVERIFY(!state.buttons[dwLockControl].enabled);
        QVERIFY(!state.buttons[dwActControl].enabled);
    }

    void sizes_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("13 large") << 13 << 13 * 1018 + 880.0 << int(Rules::large);
        QTest::newRow("13 one twip below large") << 13 << 13 * 1018 + 879.0 << int(Rules::medium);
        QTest::newRow("13 medium") << 13 << 13 * 678 + 480.0 << int(Rules::medium);
        QTest::newRow("13 one twip below medium") << 13 << 13 * 678 + 479.0 << int(Rules::small);
        QTest::newRow("11 large") << 11 << 11 * 1018 + 880.0 << int(Rules::large);
        QTest::newRow("11 below large") << 11 << 11 * 1018 + 879.0 << int(Rules::medium);
        QTest::newRow("11 medium") << 11 << 11 * 678 + 480.0 << int(Rules::medium);
        QTest::newRow("11 below medium") << 11 << 11 * 678 + 479.0 << int(Rules::small);
    }

    void sizes()
    {
        QFETCH(int, n);
        QFETCH(double, width);
        QFETCH(int, size);
        QCOMPARE(int(Rules::sizeFor(n, width)), size);
    }

    // Buttons go from the left with 18-twip gaps, the close button to the right end, the fill
    // space between; buttons off the bar get no place and the rest move left.
    void placement()
    {
        Rules::State state = Rules::initialState();
        Rules::Facts f = base();
        f.optAllowActivity = false;
        f.globalExport = false;
        Rules::refresh(f, state);
        const Rules::Placement place = Rules::layout(state, 20000);
        QCOMPARE(place.size, Rules::large);
        QCOMPARE(*place.left[dwSaveAndNew], 2 * 1018.0 + 1368);
        // Protection without activity comes right after Save & New.
        QCOMPARE(*place.left[dwLockControl], 2 * 1018.0 + 2 * 1368);
        QVERIFY(!place.left[dwActControl]);
        QCOMPARE(*place.left[dwPrevious], 2 * 1018.0 + 2 * 1368 + 1018);
        QVERIFY(!place.left[dwCopy] && !place.left[dwPrint]);
        QCOMPARE(*place.left[dwConfig], *place.left[dwNext] + 1018);
        QCOMPARE(*place.left[dwClose], 20000.0 - 1020 - 120);
        QCOMPARE(place.fillLeft, *place.left[dwDelete] + 1018);
        QCOMPARE(place.fillWidth, 20000.0 - 1020 - 120 - 15 - place.fillLeft);
        QCOMPARE(Rules::buttonWidth(dwSaveAndClose, Rules::large), 1350);
        QCOMPARE(Rules::buttonWidth(dwSaveAndClose, Rules::medium), 660);
        QCOMPARE(Rules::buttonWidth(dwReload, Rules::small), 500);
        QCOMPARE(Rules::buttonWidth(dwClose, Rules::small), 1020);
        // A narrow window leaves the fill space at least one twip.
        QCOMPARE(Rules::layout(state, 3000).fillWidth, 1.0);

        // A caption wider than its button widens it in the large size; when the widened row no
        // longer reaches before the close button, the bar is medium.
        std::array<int, dwButtonCount> captions{};
        captions[dwSaveAndClose] = 1500;
        const Rules::Placement widened = Rules::layout(state, 20000, captions);
        QCOMPARE(widened.size, Rules::large);
        QCOMPARE(widened.width[dwSaveAndClose], 1500);
        QCOMPARE(*widened.left[dwSaveAndNew], 2 * 1018.0 + 1518);
        QCOMPARE(Rules::layout(state, 10 * 1018 + 880, captions).size, Rules::medium);
        QCOMPARE(Rules::layout(state, 10 * 1018 + 880).size, Rules::large);
    }
};

QV_TEST_MAIN(tst_mainwindow_datawindowrules)
#include "tst_mainwindow_datawindowrules.moc"
