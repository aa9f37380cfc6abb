// The guided editor over real catalogs: the guide's candidates and their restrictions on both
// engines, inline completion, the list and its keys, link states and clicks, duplicates, the
// new-record button, the text guide and the record picker of the generic dialog. Screenshots
// under build/screenshots/editors/.

#include "EditorTestHost.h"
#include "GuideFixture.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "data/model/dbDataSet.h"
#include "records/editors/RecordPickerInstall.h"
#include "records/editors/ucTextGuided.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/frmInputBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr qint64 blue = 14499599, orange = 1073407, red = 255;

ucTextGuided *guided(FieldEditor *editor)
{
    return qobject_cast<ucTextGuided *>(editor);
}

// The pointer moves over the widget with no button held.
void hover(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QStringList entries(const ucTextGuided *editor)
{
    QStringList texts;
    for (int i = 0; i < editor->guideList()->count(); ++i)
        texts << editor->guideList()->item(i)->text();
    return texts;
}

void engineRows()
{
    TestPg::addEngineRows();
}

} // namespace

class tst_editors_guided : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmHiddenTools> m_tools;
    QTemporaryDir m_root;
    ManualClock m_clock;

    // Builds the fixture of the engine (a PostgreSQL row needs the test server).
    bool build(GuideFixture &fx, const QString &engine)
    {
        if (engine == QLatin1String("postgres") && !TestPg::configured())
            return false;
        return fx.build(engine, m_root.path() + QStringLiteral("/"));
    }

    // The editor of the deal's firm on a shown form, a new record loaded, past the half second
    // after its creation.
    ucTextGuided *firmEditor(GuideFixture &fx, EditorTestHost &host, const QStringList &others = {})
    {
        for (const QString &name : others)
            host.addEditor(fx.field(name), fx.placement(name), 2);
        auto *editor = guided(host.addEditor(fx.field(QStringLiteral("Firm")), fx.placement(QStringLiteral("Firm")), 2));
        if (!editor)
            return nullptr;
        host.loadNew();
        m_clock.advance(1);
        show(host);
        return editor;
    }

    static void show(EditorTestHost &host)
    {
        if (host.isVisible())
            return;
        host.placeAll();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
    }

    static void focus(ucTextGuided *editor)
    {
        // The window's first field may hold the focus since the window came up: it is entered anew.
        if (editor->textBox()->hasFocus())
            leave(editor);
        editor->textBox()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->textBox()->hasFocus());
    }

    static void leave(ucTextGuided *editor)
    {
        editor->textBox()->clearFocus();
        QTRY_VERIFY(!editor->textBox()->hasFocus());
    }

    // Replaces the text by typing it, as the user would.
    static void type(ucTextGuided *editor, const QString &text)
    {
        QTest::keyClick(editor->textBox(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor->textBox(), Qt::Key_Delete);
        else
            QTest::keyClicks(editor->textBox(), text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_tools = std::make_unique<frmHiddenTools>();
        setAppRunning(true);
        controlEnvironment().shownInTaskList = true;
        setClock(&m_clock);
        InstallRecordPicker();
    }

    void init()
    {
        globalConfig().maxGuideItemCount = 200;
        // No key is held unless a test's event says so.
        setKeyPressedHook([](int) { return false; });
    }

    void cleanupTestCase()
    {
        setKeyPressedHook({});
        setClock(nullptr);
        setAppRunning(false);
        m_tools.reset();
    }

    // ---- candidates -----------------------------------------------------------------------------

    void uniquePrefixCompletesThenChooses_data() { engineRows(); }

    // The first letters of a unique display text, in any case, complete it with the added part
    // selected; the next tick chooses the record. "%" typed matches only itself.
    void uniquePrefixCompletesThenChooses()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        GuideFixture fx;
        QVERIFY(build(fx, engine));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        QCOMPARE(firm->guideMode(), int(ucTextGuided::guideRecords));
        focus(firm);

        struct Case {
            QString typed, completed, added;
            int id;
        };
        for (const Case &c : {Case{QStringLiteral("Init"), QStringLiteral("Initech"), QStringLiteral("ech"), 4},
                              Case{QStringLiteral("hoo"), QStringLiteral("Hooli"), QStringLiteral("li"), 11},
                              Case{QStringLiteral("100%"), QStringLiteral("100% Pure"), QStringLiteral(" Pure"), 9}}) {
            type(firm, c.typed);
            QVERIFY(firm->delayTimer()->isActive());
            QCOMPARE(firm->textBox()->text(), c.typed);
            firm->timerDelay_Timer();
            QCOMPARE(firm->textBox()->text(), c.completed);
            QCOMPARE(firm->textBox()->selectedText(), c.added);
            QCOMPARE(firm->linkState(), 2);
            QCOMPARE(firm->currentValue(), QStringLiteral("0"));
            QVERIFY(firm->guideList()->isHidden());
            // The completion is a change of its own: the next tick resolves it.
            QVERIFY(firm->delayTimer()->isActive());
            firm->timerDelay_Timer();
            QCOMPARE(firm->linkState(), 3);
            QCOMPARE(firm->textColour(), blue);
            QVERIFY(firm->textUnderlined());
            QCOMPARE(firm->currentValue(), QString::number(c.id));
            QVERIFY(firm->isModified);
        }
    }

    void containedTextListsItsRecords_data() { engineRows(); }

    // A text that only lies inside display texts lists them without completing; records that
    // are deactivated or discarded are found only that way; with identifiers listed a typed
    // identifier finds its record, and taking the entry puts only the display text in.
    void containedTextListsItsRecords()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        GuideFixture fx;
        QVERIFY(build(fx, engine));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        focus(firm);

        for (const auto &[typed, listed] : QList<std::pair<QString, QString>>{{QStringLiteral("TECH"), QStringLiteral("Initech")},
                                                                             {QStringLiteral("Umb"), QStringLiteral("Umbrella")},
                                                                             {QStringLiteral("Way"), QStringLiteral("Wayne")}}) {
            type(firm, typed);
            firm->timerDelay_Timer();
            QCOMPARE(firm->textBox()->text(), typed);
            QCOMPARE(entries(firm), QStringList{listed});
            QVERIFY(!firm->guideList()->isHidden());
            QCOMPARE(firm->linkState(), 2);
            QCOMPARE(firm->currentValue(), QStringLiteral("0"));
        }

        firm->targetColumn->optXListWithID = true;
        type(firm, QStringLiteral("4"));
        firm->timerDelay_Timer();
        QCOMPARE(entries(firm), QStringList{QStringLiteral("[4] Initech")});
        QTest::keyClick(firm->textBox(), Qt::Key_Down);
        QTest::keyClick(firm->textBox(), Qt::Key_Return);
        QCOMPARE(firm->textBox()->text(), QStringLiteral("Initech"));
        QCOMPARE(firm->currentValue(), QStringLiteral("4"));
        QCOMPARE(firm->linkState(), 3);
        QVERIFY(firm->guideList()->isHidden());
    }

    void restrictionsAndLimits_data() { engineRows(); }

    // An empty text lists every record with a display text that the user may list: active or
    // write-protected, by the catalog's select rights and the display field's owner right. More
    // candidates than the maximum give no list but a hint. Among equal display texts the record
    // chosen before stays chosen, else the later one.
    void restrictionsAndLimits()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        GuideFixture fx;
        QVERIFY(build(fx, engine));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        focus(firm);
        const QStringList everyone = {QStringLiteral("Acme"), QStringLiteral("Globex"), QStringLiteral("Globex"),
                                      QStringLiteral("Initech"), QStringLiteral("Stark"), QStringLiteral("100% Pure"),
                                      QStringLiteral("1000 Ideas"), QStringLiteral("Hooli")};
        QCOMPARE(entries(firm), everyone);

        dbTable *firms = fx.firms();
        // Only own records may be listed: Bob's Stark is never offered.
        firms->authSelectAnyUser = false;
        type(firm, QStringLiteral("Sta"));
        firm->timerDelay_Timer();
        QVERIFY(firm->guideList()->isHidden());
        QCOMPARE(firm->linkState(), 1);
        QCOMPARE(firm->textColour(), red);
        // Only other users' records: Stark alone.
        firms->authSelectAnyUser = true;
        firms->authSelectOwner = false;
        type(firm, QString());
        firm->timerDelay_Timer();
        QCOMPARE(entries(firm), QStringList{QStringLiteral("Stark")});
        // Neither: nothing.
        firms->authSelectAnyUser = false;
        type(firm, QStringLiteral("A"));
        firm->timerDelay_Timer();
        QVERIFY(firm->guideList()->isHidden());
        QCOMPARE(firm->linkState(), 1);
        // The display field shown only on own records.
        firms->authSelectAnyUser = firms->authSelectOwner = true;
        dbColumn *name = fx.field(QStringLiteral("Firms.Name"));
        name->authAnyUser = 0;
        type(firm, QString());
        firm->timerDelay_Timer();
        QVERIFY(!entries(firm).contains(QStringLiteral("Stark")));
        QCOMPARE(entries(firm).size(), everyone.size() - 1);
        // Shown only on the others' records: Stark alone.
        name->authAnyUser = 2;
        name->authOwner = 0;
        type(firm, QString());
        firm->timerDelay_Timer();
        QCOMPARE(entries(firm), QStringList{QStringLiteral("Stark")});
        name->authOwner = 2;

        globalConfig().maxGuideItemCount = 3;
        type(firm, QStringLiteral("Globex"));
        firm->timerDelay_Timer();
        firm->timerDelay_Timer();
        QCOMPARE(firm->currentValue(), QStringLiteral("3"));
        type(firm, QString());
        firm->timerDelay_Timer();
        QVERIFY(firm->guideList()->isHidden());
        QCOMPARE(firm->linkState(), 2);
        QCOMPARE(firm->textColour(), orange);
        QCOMPARE(firm->currentValue(), QStringLiteral("0"));
        QCOMPARE(firm->textBox()->toolTip(), QStringLiteral("Type the initials to see available options"));
        globalConfig().maxGuideItemCount = 200;

        // Equal display texts: none chosen before gives the later record; a record chosen
        // before (loaded with deal 1) stays chosen.
        type(firm, QStringLiteral("Globex"));
        firm->timerDelay_Timer();
        QCOMPARE(firm->currentValue(), QStringLiteral("3"));
        QCOMPARE(firm->linkState(), 3);
        leave(firm);
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        host.loadExisting(*disp, *orig);
        QCOMPARE(firm->currentValue(), QStringLiteral("2"));
        focus(firm);
        QCOMPARE(entries(firm), (QStringList{QStringLiteral("Globex"), QStringLiteral("Globex")}));
        QCOMPARE(firm->currentValue(), QStringLiteral("2"));
        QVERIFY(!firm->isModified);
    }

    void wholeNameTakenBeyondTheGuideMaximum_data() { engineRows(); }

    // More firms than the guide lists begin with the text: no list, but a text that is a firm's
    // whole name, in any case, takes that firm on leaving the field, the later of two equal
    // names unless the one chosen before is among them. Initials that name no firm take none.
    void wholeNameTakenBeyondTheGuideMaximum()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        GuideFixture fx;
        QVERIFY(build(fx, engine));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        globalConfig().maxGuideItemCount = 1;
        for (const auto &[typed, chosen] : QList<std::pair<QString, int>>{{QStringLiteral("Globex"), 3},
                                                                         {QStringLiteral("globex "), 3},
                                                                         {QStringLiteral("Glob"), 0}}) {
            focus(firm);
            type(firm, typed);
            leave(firm);
            QVERIFY(firm->guideList()->isHidden());
            QCOMPARE(firm->textBox()->toolTip(), QStringLiteral("Type the initials to see available options"));
            QCOMPARE(firm->currentValue(), QString::number(chosen));
            QCOMPARE(firm->linkState(), chosen > 0 ? 3 : 2);
            QCOMPARE(firm->textColour(), chosen > 0 ? blue : orange);
            QCOMPARE(firm->valueRefused(), chosen == 0);
        }
        QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("guided-too-many-initials-%1").arg(engine));

        // Deal 1's Globex (2), chosen before, stays chosen.
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        host.loadExisting(*disp, *orig);
        focus(firm);
        type(firm, QStringLiteral("GLOBEX"));
        leave(firm);
        QVERIFY(firm->guideList()->isHidden());
        QCOMPARE(firm->currentValue(), QStringLiteral("2"));
        QCOMPARE(firm->linkState(), 3);
        QVERIFY(!firm->isModified);
        QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("guided-too-many-named-%1").arg(engine));
    }

    void typedOnWhileListedIsTakenOnLeaving_data() { engineRows(); }

    // Typed on while the list shows, and left before the guide looked again: the list closes
    // and the text as it stands is taken.
    void typedOnWhileListedIsTakenOnLeaving()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        GuideFixture fx;
        QVERIFY(build(fx, engine));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        focus(firm);
        type(firm, QStringLiteral("Glob"));
        firm->timerDelay_Timer();
        QCOMPARE(entries(firm), (QStringList{QStringLiteral("Globex"), QStringLiteral("Globex")}));
        QCOMPARE(firm->currentValue(), QStringLiteral("0"));
        QTest::keyClicks(firm->textBox(), QStringLiteral("ex"));
        QVERIFY(firm->delayTimer()->isActive());
        leave(firm);
        QVERIFY(firm->guideList()->isHidden());
        QCOMPARE(firm->currentValue(), QStringLiteral("3"));
        QCOMPARE(firm->linkState(), 3);
        QVERIFY(firm->isModified);
    }

    void textGuideOffersTheFieldsValues_data() { engineRows(); }

    // A guided small text offers the values of the same field after the last separator ("," or
    // "@" for e-mail fields), only from records whose field the user may read.
    void textGuideOffersTheFieldsValues()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        GuideFixture fx;
        QVERIFY(build(fx, engine));
        EditorTestHost host(fx.deals());
        auto *tags = guided(host.addEditor(fx.field(QStringLiteral("Tags")), fx.placement(QStringLiteral("Tags")), 2));
        auto *mail = guided(host.addEditor(fx.field(QStringLiteral("Mail")), fx.placement(QStringLiteral("Mail")), 2));
        QVERIFY(tags && mail);
        QCOMPARE(tags->guideMode(), int(ucTextGuided::guideValues));
        host.loadNew();
        m_clock.advance(1);
        show(host);
        focus(tags);
        QTest::keyClicks(tags->textBox(), QStringLiteral("red, gr"));
        tags->timerDelay_Timer();
        QCOMPARE(entries(tags), (QStringList{QStringLiteral("green"), QStringLiteral("Green Tea")}));
        // Taking an entry keeps the text before the separator.
        QTest::keyClick(tags->textBox(), Qt::Key_PageDown);
        QTest::keyClick(tags->textBox(), Qt::Key_Return);
        QCOMPARE(tags->textBox()->text(), QStringLiteral("red, Green Tea"));
        QCOMPARE(tags->currentValue(), QStringLiteral("red, Green Tea"));

        // Bob's values are not offered when the field shows only on own records.
        tags->targetColumn->authAnyUser = 0;
        type(tags, QStringLiteral("red, gr"));
        tags->timerDelay_Timer();
        QCOMPARE(tags->textBox()->text(), QStringLiteral("red, green"));
        QCOMPARE(tags->textBox()->selectedText(), QStringLiteral("een"));
        // A comma takes the completion and is typed after it.
        QTest::keyClick(tags->textBox(), Qt::Key_Comma);
        QCOMPARE(tags->textBox()->text(), QStringLiteral("red, green,"));
        // A text guide's text keeps its plain look.
        QCOMPARE(tags->textColour(), qint64(0));
        QVERIFY(!tags->textUnderlined());
        QVERIFY(tags->isModified);

        // The part after "@" of an e-mail field.
        focus(mail);
        QTest::keyClicks(mail->textBox(), QStringLiteral("eve@GLO"));
        mail->timerDelay_Timer();
        QCOMPARE(mail->textBox()->text(), QStringLiteral("eve@globex.com"));
        QCOMPARE(mail->textBox()->selectedText(), QStringLiteral("bex.com"));
    }

    // A paste longer than a guided Small Text takes is cut to fit, with the simple editor's notice;
    // a relationship's typed text is no stored value and is not cut.
    void longPasteIntoAGuidedTextGetsANotice()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        EditorTestHost host(fx.deals());
        auto *tags = guided(host.addEditor(fx.field(QStringLiteral("Tags")), fx.placement(QStringLiteral("Tags")), 2));
        QVERIFY(tags);
        host.loadNew();
        m_clock.advance(1);
        show(host);
        focus(tags);
        QTest::keyClicks(tags->textBox(), QStringLiteral("red, "));
        PromptResponder prompts;
        QGuiApplication::clipboard()->setText(QString(100000, QLatin1Char('p')));
        QTest::keyClick(tags->textBox(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().at(0).message,
                 QStringLiteral("The field \"Tags\" takes at most 255 characters: the pasted text was cut to fit."));
        QCOMPARE(tags->textBox()->text().size(), 255);
        QVERIFY(tags->textBox()->text().startsWith(QLatin1String("red, ppp")));
        QCOMPARE(tags->currentValue().size(), 255);
        QvTest::snap(&host, QStringLiteral("records"), QStringLiteral("guided-long-paste"));
    }

    // ---- keys, focus and mouse ------------------------------------------------------------------

    // Down opens a closed list filled at once, Page Down and Page Up move by six, Enter takes the
    // entry, Escape closes only the list, Ctrl+A selects the whole text.
    void guideListKeys()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        focus(firm);
        QVERIFY(!firm->guideList()->isHidden());
        QTest::keyClick(firm->textBox(), Qt::Key_Escape);
        QVERIFY(firm->guideList()->isHidden());
        QVERIFY(firm->isVisible());

        QTest::keyClick(firm->textBox(), Qt::Key_Down);
        QVERIFY(!firm->guideList()->isHidden());
        QCOMPARE(firm->guideList()->count(), 8);
        QCOMPARE(firm->guideList()->currentRow(), -1);
        QTest::keyClick(firm->textBox(), Qt::Key_PageDown);
        QCOMPARE(firm->guideList()->currentRow(), 5);
        QTest::keyClick(firm->textBox(), Qt::Key_PageDown);
        QCOMPARE(firm->guideList()->currentRow(), 7);
        QTest::keyClick(firm->textBox(), Qt::Key_PageUp);
        QCOMPARE(firm->guideList()->currentRow(), 1);
        QTest::keyClick(firm->textBox(), Qt::Key_Down);
        QTest::keyClick(firm->textBox(), Qt::Key_Up);
        QTest::keyClick(firm->textBox(), Qt::Key_Down);
        QCOMPARE(firm->guideList()->currentRow(), 2);
        // Moving in the list leaves the text alone.
        QCOMPARE(firm->textBox()->text(), QString());
        QTest::keyClick(firm->textBox(), Qt::Key_Return);
        QCOMPARE(firm->textBox()->text(), QStringLiteral("Globex"));
        QCOMPARE(firm->currentValue(), QStringLiteral("3"));
        QVERIFY(firm->guideList()->isHidden());

        QTest::keyClick(firm->textBox(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(firm->textBox()->selectedText(), QStringLiteral("Globex"));

        // A double click takes an entry and resolves it at once.
        type(firm, QStringLiteral("Ac"));
        QTest::keyClick(firm->textBox(), Qt::Key_Backspace);
        firm->timerDelay_Timer();
        QCOMPARE(entries(firm), (QStringList{QStringLiteral("Acme")}));
        QListWidgetItem *acme = firm->guideList()->item(0);
        const QRect cell = firm->guideList()->visualItemRect(acme);
        QTest::mouseClick(firm->guideList()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(firm->guideList()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(firm->textBox()->text(), QStringLiteral("Acme"));
        QCOMPARE(firm->currentValue(), QStringLiteral("1"));
        QCOMPARE(firm->linkState(), 3);
        QVERIFY(firm->textBox()->hasFocus());
    }

    // Entering the field within half a second of the editor's creation opens no guide.
    void noGuideRightAfterCreation()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        EditorTestHost host(fx.deals());
        auto *firm = guided(host.addEditor(fx.field(QStringLiteral("Firm")), fx.placement(QStringLiteral("Firm")), 2));
        QVERIFY(firm);
        host.loadNew();
        m_clock.advance(0.4);
        show(host);
        focus(firm);
        QVERIFY(firm->guideList()->isHidden());
        leave(firm);
        m_clock.advance(0.2);
        focus(firm);
        QVERIFY(!firm->guideList()->isHidden());
    }

    // A plain click on the linked text opens the referenced record; with Ctrl or Shift, or
    // beyond the text, the click opens the guide instead.
    void clicksOnLinkedText()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        ListControllerDouble controller;
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        host.loadExisting(*disp, *orig);
        QCOMPARE(firm->textBox()->text(), QStringLiteral("Globex"));
        focus(firm);
        QTest::keyClick(firm->textBox(), Qt::Key_Escape);
        const QPoint onText(6, firm->textBox()->height() / 2);
        const QPoint beyond(firm->textBox()->width() - 6, firm->textBox()->height() / 2);

        hover(firm->textBox(), onText);
        QVERIFY(firm->pointerOnLink());
        QTest::mouseClick(firm->textBox(), Qt::LeftButton, {}, onText);
        QCOMPARE(controller.opened.size(), 1);
        QCOMPARE(controller.opened[0].table, fx.firms());
        QCOMPARE(controller.opened[0].rowID, 2);
        QCOMPARE(controller.opened[0].task, 6);
        QVERIFY(!controller.opened[0].modal);
        QVERIFY(firm->guideList()->isHidden());

        hover(firm->textBox(), onText);
        QTest::mouseClick(firm->textBox(), Qt::LeftButton, Qt::ControlModifier, onText);
        QCOMPARE(controller.opened.size(), 1);
        QVERIFY(!firm->guideList()->isHidden());
        QCOMPARE(firm->currentValue(), QStringLiteral("2"));
        QTest::keyClick(firm->textBox(), Qt::Key_Escape);

        hover(firm->textBox(), beyond);
        QVERIFY(!firm->pointerOnLink());
        QTest::mouseClick(firm->textBox(), Qt::LeftButton, {}, beyond);
        QCOMPARE(controller.opened.size(), 1);
        QVERIFY(!firm->guideList()->isHidden());
        QCOMPARE(firm->textBox()->selectedText(), QStringLiteral("Globex"));
    }

    void duplicatesColourTheText_data()
    {
        QTest::addColumn<int>("dupAction");
        QTest::newRow("notified") << 1;
        QTest::newRow("refused") << 2;
    }

    // A firm another deal holds turns the text orange (notified) or red (refused) with the sign
    // and its text; another firm restores the link colour and hides the sign.
    void duplicatesColourTheText()
    {
        QFETCH(int, dupAction);
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        fx.field(QStringLiteral("Firm"))->dupAction = dupAction;
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        host.loadExisting(*disp, *orig);
        focus(firm);
        QTest::keyClick(firm->textBox(), Qt::Key_Escape);
        leave(firm);
        QCOMPARE(firm->currentValue(), QStringLiteral("2"));
        QCOMPARE(firm->linkState(), dupAction == 2 ? 5 : 4);
        QCOMPARE(firm->textColour(), dupAction == 2 ? red : orange);
        QVERIFY(!firm->warningPicture()->isHidden());
        QCOMPARE(firm->warningPicture()->toolTip(),
                 dupAction == 2 ? QStringLiteral("WARNING! This value already exists on another record! Duplicate "
                                                 "entries are not allowed for this field")
                                : QStringLiteral("This value already exists on another record"));
        const QRectF sign = firm->twipsGeometry(firm->warningPicture());
        QCOMPARE(firm->FieldMenuButtonPosX(), sign.left() + sign.width());
        // The sign takes the new-record button's place.
        QVERIFY(firm->newRecordButton()->isHidden());

        focus(firm);
        type(firm, QStringLiteral("Hool"));
        firm->timerDelay_Timer();
        firm->timerDelay_Timer();
        leave(firm);
        QCOMPARE(firm->currentValue(), QStringLiteral("11"));
        QCOMPARE(firm->linkState(), 3);
        QCOMPARE(firm->textColour(), blue);
        QVERIFY(firm->warningPicture()->isHidden());
        QVERIFY(!firm->newRecordButton()->isHidden());
    }

    // The field-menu point lies 30 twips left of the new-record button's right edge; the button
    // is missing for a system catalog and without the right to create its records.
    void newRecordButton()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        QVERIFY(!firm->newRecordButton()->isHidden());
        QCOMPARE(firm->newRecordButton()->toolTip(), QStringLiteral("New Firm"));
        const QRectF button = firm->twipsGeometry(firm->newRecordButton());
        QCOMPARE(button.width(), 300.0);
        QCOMPARE(firm->FieldMenuButtonPosX(), button.left() + button.width() - 30);
        QCOMPARE(firm->FieldMenuButtonPosY(), 45.0);

        for (int variant = 0; variant < 2; ++variant) {
            fx.firms()->authCreateAnyUser = variant != 0;
            fx.firms()->tableType = variant == 0 ? 1 : 2;
            EditorTestHost other(fx.deals());
            auto *editor = guided(other.addEditor(fx.field(QStringLiteral("Firm")), fx.placement(QStringLiteral("Firm")), 2));
            QVERIFY(editor);
            QVERIFY(editor->newRecordButton()->isHidden());
            const QRectF box = editor->twipsGeometry(editor->textBox());
            QCOMPARE(editor->FieldMenuButtonPosX(), box.left() + box.width());
        }
        fx.firms()->tableType = 1;
        fx.firms()->authCreateAnyUser = true;

        // The click opens a new firm in a modal record window and waits for it.
        ListControllerDouble controller;
        QTest::mouseClick(firm->newRecordButton(), Qt::LeftButton);
        QCOMPARE(controller.opened.size(), 1);
        QCOMPARE(controller.opened[0].table, fx.firms());
        QCOMPARE(controller.opened[0].rowID, 0);
        QCOMPARE(controller.opened[0].task, 4);
        QVERIFY(controller.opened[0].modal);
        QVERIFY(!firm->bWaitingForXData);
        // A record handed in meanwhile is shown and chosen; one without a name is not.
        firm->bWaitingForXData = true;
        firm->LoadRequestedXrefData(8);
        QCOMPARE(firm->currentValue(), QStringLiteral("0"));
        firm->LoadRequestedXrefData(10);
        QCOMPARE(firm->textBox()->text(), QStringLiteral("1000 Ideas"));
        QCOMPARE(firm->currentValue(), QStringLiteral("10"));
        QVERIFY(firm->isModified);
    }

    // Loads: a referenced record without a display text is none; a default record whose title
    // the user may not read shows no text and is dropped; a stored link whose title he may not
    // read shows none either and stays as it is while he types no text of his own.
    void loadsResolveTheirRecord()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        EditorTestHost host(fx.deals());
        ucTextGuided *firm = firmEditor(fx, host);
        QVERIFY(firm);
        auto disp = fx.dealRow(2, true);
        auto orig = fx.dealRow(2, false);
        QSignalSpy states(firm, &FieldEditor::stateChange);
        QSignalSpy changes(firm, &FieldEditor::dataChange);
        host.loadExisting(*disp, *orig);
        QCOMPARE(firm->currentValue(), QStringLiteral("0"));
        QCOMPARE(firm->currentValue(true), QString());
        QVERIFY(!firm->isModified);
        QCOMPARE(states.size(), 0);
        QCOMPARE(changes.size(), 0);

        // A parent record passed as the default, shown as found.
        firm->LoadDefaultValue(4);
        QCOMPARE(firm->textBox()->text(), QStringLiteral("Initech"));
        QCOMPARE(firm->currentValue(), QStringLiteral("4"));
        QCOMPARE(firm->linkState(), 3);
        QVERIFY(!firm->isModified);

        fx.field(QStringLiteral("Firms.Name"))->authAnyUser = 0;
        firm->LoadDefaultValue(7);
        QCOMPARE(firm->textBox()->text(), QString());
        QCOMPARE(firm->currentValue(), QStringLiteral("0"));
        QCOMPARE(firm->currentValue(true), QString());
        QVERIFY(!firm->isModified);
        QCOMPARE(states.size(), 0);
        QCOMPARE(changes.size(), 0);

        // Deal 1 linked to Stark: no text, the link kept; a text typed and taken away keeps it,
        // a firm chosen replaces it.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Deals SET KC_Firm = 7 WHERE ID = 1")}, nullptr));
        auto starkDisp = fx.dealRow(1, true);
        auto starkOrig = fx.dealRow(1, false);
        host.loadExisting(*starkDisp, *starkOrig);
        QCOMPARE(firm->textBox()->text(), QString());
        QCOMPARE(firm->currentValue(), QStringLiteral("7"));
        QCOMPARE(firm->linkState(), 0);
        QVERIFY(!firm->isModified);
        m_clock.advance(1);
        show(host);
        focus(firm);
        type(firm, QStringLiteral("Ac"));
        firm->timerDelay_Timer();
        type(firm, QString());
        firm->timerDelay_Timer();
        leave(firm);
        QCOMPARE(firm->textBox()->text(), QString());
        QCOMPARE(firm->currentValue(), QStringLiteral("7"));
        QVERIFY(!firm->isModified);
        focus(firm);
        type(firm, QStringLiteral("Initech"));
        firm->timerDelay_Timer();
        leave(firm);
        QCOMPARE(firm->currentValue(), QStringLiteral("4"));
        QVERIFY(firm->isModified);
    }

    // A read-only picker keeps its record: no guide, typing undone.
    void readOnlyPickerKeepsItsRecord()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        EditorTestHost host(fx.deals());
        auto *firm = guided(host.addEditor(fx.field(QStringLiteral("Firm")), fx.placement(QStringLiteral("Firm")), 1));
        QVERIFY(firm);
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        host.loadExisting(*disp, *orig);
        m_clock.advance(1);
        show(host);
        QVERIFY(!firm->isWritable());
        focus(firm);
        QVERIFY(firm->guideList()->isHidden());
        QTest::keyClicks(firm->textBox(), QStringLiteral("Ac"));
        QTest::keyClick(firm->textBox(), Qt::Key_Down);
        leave(firm);
        QCOMPARE(firm->textBox()->text(), QStringLiteral("Globex"));
        QCOMPARE(firm->currentValue(), QStringLiteral("2"));
        QVERIFY(!firm->isModified);
    }

    // ---- the record picker ----------------------------------------------------------------------

    // The dialog shown as a window embeds the guided editor over the catalog's primary field:
    // OK does nothing before a record is chosen, then returns its identifier.
    void recordPickerDialog()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        fx.firms()->primaryColumn = fx.field(QStringLiteral("Firms.Name"));
        GuiPrompt::install();
        frmInputBox picker;
        picker.initializeForDBXrefList(QStringLiteral("Select Record"), QStringLiteral("Select Record:"),
                                       QVariant::fromValue(fx.firms()), 2500, 1.3);
        QStringList cut;
        QvTest::whenModal([&](QDialog *dialog) {
            // A failed check leaves no dialog waiting.
            struct Closer {
                QDialog *dialog;
                ~Closer()
                {
                    if (dialog->isVisible())
                        dialog->reject();
                }
            } closer{dialog};
            auto *editor = dialog->findChild<ucTextGuided *>(QStringLiteral("uctXrefItemList"));
            QVERIFY(editor);
            QCOMPARE(editor->twipsGeometry(editor->textBox()).left(), 0.0);
            QApplication::setActiveWindow(dialog);
            QTRY_VERIFY(editor->textBox()->hasFocus());
            // Right after the dialog opened: no guide yet.
            QVERIFY(editor->guideList()->isHidden());
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            ok->click();
            QVERIFY(dialog->isVisible());
            QTest::keyClicks(editor->textBox(), QStringLiteral("G"));
            editor->timerDelay_Timer();
            QCOMPARE(entries(editor), (QStringList{QStringLiteral("Globex"), QStringLiteral("Globex")}));
            QVERIFY(!editor->guideList()->isHidden());
            QTest::keyClick(editor->textBox(), Qt::Key_Down);
            QvTest::snap(dialog, QStringLiteral("editors"), QStringLiteral("picker-dialog"));
            cut = QvTest::cutCaptions(dialog);
            // Enter takes the entry and does not close the dialog.
            QTest::keyClick(editor->textBox(), Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            QCOMPARE(editor->currentValue(), QStringLiteral("2"));
            ok->click();
        });
        QVariant value;
        QCOMPARE(picker.Fire(value), 1);
        QCOMPARE(value.toInt(), 2);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(','))));
        setPromptInterface(nullptr);
    }

    // Answered without the window, the picker offers the records the guide would list for an
    // empty text, at most the maximum.
    void recordPickerPrompt()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        fx.firms()->primaryColumn = fx.field(QStringLiteral("Firms.Name"));
        globalConfig().maxGuideItemCount = 5;
        PromptResponder prompts;
        PromptAnswer answer;
        answer.result = ibrOkValue;
        answer.choice = 1;
        prompts.answer(answer);
        frmInputBox picker;
        picker.initializeForDBXrefList(QStringLiteral("Select Record"), QStringLiteral("Select Record:"),
                                       QVariant::fromValue(fx.field(QStringLiteral("Firms.Name"))));
        QVariant value;
        QCOMPARE(picker.Fire(value), 1);
        QCOMPARE(value.toInt(), 2);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().choices,
                 (QStringList{QStringLiteral("Acme"), QStringLiteral("Globex"), QStringLiteral("Globex"),
                              QStringLiteral("Initech"), QStringLiteral("Stark")}));
    }

    // ---- pictures -------------------------------------------------------------------------------

    // The guide open under a relationship field, over the fields below it; and the link states
    // 1 to 5 side by side.
    void pictures()
    {
        GuideFixture fx;
        QVERIFY(build(fx, QStringLiteral("sqlite")));
        {
            EditorTestHost host(fx.deals());
            ucTextGuided *firm = firmEditor(fx, host, {QStringLiteral("Title"), QStringLiteral("Hour"),
                                                       QStringLiteral("Tags"), QStringLiteral("Mail")});
            QVERIFY(firm);
            focus(firm);
            type(firm, QStringLiteral("g"));
            firm->timerDelay_Timer();
            QTest::keyClick(firm->textBox(), Qt::Key_Down);
            QVERIFY(!firm->guideList()->isHidden());
            // The list lies under the text box and over the next field.
            const QRectF box = firm->twipsGeometry(firm->textBox());
            QCOMPARE(firm->twipsGeometry(firm->guideList()).top(), box.top() + box.height());
            QVERIFY(firm->mask().contains(firm->guideList()->geometry().center()));
            QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("guided-list"));
            QTest::keyClick(firm->textBox(), Qt::Key_Escape);
            // With the guide closed its room lets clicks through.
            QVERIFY(!firm->mask().contains(firm->guideList()->geometry().center()));
        }

        EditorTestHost host(fx.deals());
        std::vector<std::unique_ptr<dbDesObject>> placements;
        QList<ucTextGuided *> editors;
        for (int i = 0; i < 5; ++i) {
            auto placement = std::make_unique<dbDesObject>(*fx.placement(QStringLiteral("Firm")));
            placement->posY = float(120 + i * 600);
            editors << guided(host.addEditor(fx.field(QStringLiteral("Firm")), placement.get(), 2));
            placements.push_back(std::move(placement));
        }
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        host.loadExisting(*disp, *orig);
        m_clock.advance(1);
        show(host);
        const QStringList captions = {QStringLiteral("1 no record"), QStringLiteral("2 not chosen"),
                                      QStringLiteral("3 chosen"), QStringLiteral("4 duplicate, notified"),
                                      QStringLiteral("5 duplicate, refused")};
        for (int i = 0; i < 5; ++i) {
            auto *caption = new QLabel(captions[i], &host);
            caption->move(editors[i]->x() + editors[i]->width() + 8, editors[i]->y() + TwipsToPixels(60));
            caption->show();
        }
        host.resize(host.width() + 160, host.height());
        const QStringList typed = {QStringLiteral("Zenith"), QStringLiteral("Glo"), QStringLiteral("Initech")};
        for (int i = 0; i < 3; ++i) {
            focus(editors[i]);
            type(editors[i], typed[i]);
            editors[i]->timerDelay_Timer();
            QTest::keyClick(editors[i]->textBox(), Qt::Key_Escape);
            editors[i]->delayTimer()->stop();
            editors[i]->textBox()->clearFocus();
            QCOMPARE(editors[i]->linkState(), i + 1);
        }
        // Deal 4 holds Globex too.
        for (int i : {3, 4}) {
            fx.field(QStringLiteral("Firm"))->dupAction = i == 3 ? 1 : 2;
            focus(editors[i]);
            QTest::keyClick(editors[i]->textBox(), Qt::Key_Escape);
            leave(editors[i]);
        }
        QCOMPARE(editors[3]->linkState(), 4);
        QCOMPARE(editors[4]->linkState(), 5);
        QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("guided-states"));
    }
};

QV_TEST_MAIN(tst_editors_guided)
#include "tst_editors_guided.moc"
