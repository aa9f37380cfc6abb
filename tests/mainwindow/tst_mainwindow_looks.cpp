// The windows under the desktop's palette and font. With a dark palette (Fusion) every text of
// the main window (tree, tabs, the desktop page, a record list, a record form), the field
// properties with their tip, the generic dialog and the logon window reads against what lies
// under it; with a large application font no caption is cut. Contrast is measured on the
// pixels each window paints (tests/support/TextContrast), because style sheets, item colours
// and custom painting decide what the user sees, not the palette alone. Screenshots of every
// window in each look under build/screenshots/looks/.

#include "../records/DataWindowFixture.h"
#include "CommandFixture.h"
#include "DesktopLooks.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TextContrast.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "app/frmLogin.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "common/PromptInterface.h"
#include "data/query/QueryResultCache.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridAppearance.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/GuiPrompt.h"
#include "ui/WindowHelpers.h"
#include "ui/frmInputBox.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <memory>

using namespace CommandFixture;

namespace {

const QString P = QStringLiteral("KT_Projects");

using Look = QvTest::DesktopLook;

} // namespace

class tst_mainwindow_looks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    std::unique_ptr<frmHiddenTools> m_tools;
    QPalette m_palette;
    QFont m_font;
    QString m_style;

    // Each window of the walk, as it is shown: screenshot, then what the look asks of it.
    QStringList m_faults;
    QStringList m_checked;
    Look m_look = Look::Light;
    QString m_lookName;

    void check(QWidget *window, const QString &name)
    {
        m_checked << name;
        QvTest::snap(window, QStringLiteral("looks"), m_lookName + QLatin1Char('-') + name);
        if (qEnvironmentVariableIsSet("QV_LOOKS_READINGS")) {
            for (const QvTest::TextReading &r : QvTest::textReadings(window))
                qInfo("%s %s \"%s\" %.1f", qPrintable(name), qPrintable(r.where), qPrintable(r.text.left(30)), r.contrast);
        }
        if (m_look == Look::Dark) {
            for (const QString &poor : QvTest::unreadableTexts(window))
                m_faults << name + QStringLiteral(": ") + poor;
        } else if (m_look == Look::LargeFont) {
            for (const QString &cut : QvTest::cutCaptions(window))
                m_faults << name + QStringLiteral(": cut ") + cut;
        }
    }

    void setLook(Look look, const QString &name)
    {
        m_look = look;
        m_lookName = name;
        m_faults.clear();
        m_checked.clear();
        QvTest::useLook(look);
    }

    // The main window with the desktop page, a record list and a record form; the field
    // properties with their first tip; a message of the generic dialog; the logon window.
    void walk(DataWindowFixture &fx)
    {
        dbTable *projects = fx.catalog(P);
        RecordTabHost::installFactory();
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        QApplication::setActiveWindow(window.get());
        window->setActivated(true);
        window->openDesktopPage();
        QVERIFY(window->fraDesktopPage()->isVisible());
        check(window.get(), QStringLiteral("desktop"));

        window->OpenNewDataTable(projects, 0);
        auto *list = qobject_cast<ucDataTable *>(window->tbDataBrowser()->GetTabDataObject(0));
        QVERIFY(list);
        check(window.get(), QStringLiteral("list"));

        // A stale computed value keeps its yellow on every palette, its text readable on it (the
        // cell is marked as the grid marks a stale result).
        FlexGrid *grid = list->gridControl();
        QVERIFY(grid->Rows() > 2);
        grid->setCellBackColor(2, 0, GridAppearance::staleComputedBackground());
        const QRect stale = grid->visualRect(grid->model()->index(1, 0)).translated(grid->viewport()->mapTo(window.get(), QPoint()));
        QVERIFY(QvTest::holdsColour(window->grab().toImage(), stale.adjusted(2, 2, -2, -2), QColor(250, 250, 200), 2));
        check(window.get(), QStringLiteral("list-stale-value"));

        bool modal = false;
        window->OpenNewDataWindow(projects, 1, 6, nullptr, 0, nullptr, modal);
        auto *record = qobject_cast<ucDataWindow *>(window->tbDataBrowser()->GetTabDataObject(0));
        QVERIFY(record);
        check(window.get(), QStringLiteral("record"));

        // A number too long for its field is refused in red, readable on the box.
        auto *budget = dynamic_cast<FieldEditor *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Budget"))));
        QVERIFY(budget);
        auto *line = budget->findChild<QLineEdit *>();
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("99999999999"));
        QVERIFY(budget->valueRefused());
        check(window.get(), QStringLiteral("record-refused-number"));

        {
            frmDBColumnProperties properties;
            properties.currentTask = 6;
            properties.setTargetTable(projects);
            properties.setTargetColumn(fx.field(P + QStringLiteral(".KC_Name")));
            properties.show();
            QVERIFY(QTest::qWaitForWindowExposed(&properties));
            auto *tip = properties.control<ucQuickTip>(QStringLiteral("uctQuickTips1"));
            QVERIFY(tip && tip->isVisible());
            tip->ShowTipWindow();
            check(&properties, QStringLiteral("field-properties"));
        }

        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmInputBox *>(w) != nullptr; },
                               [this](QWidget *dialog) {
                                   check(dialog, QStringLiteral("message"));
                                   static_cast<QDialog *>(dialog)->reject();
                               });
        frmInputBox message;
        message.setCustomButtons(QStringLiteral("Save Changes"), QStringLiteral("Discard"), QStringLiteral("Cancel"));
        message.initializeForMessageBox(QStringLiteral("The record was changed. Save the changes?"),
                                        QStringLiteral("Save Record"), 3, 5, 7,
                                        QStringLiteral("Do not ask again"));
        QVariant answer;
        GuiPrompt::install();
        message.Fire(answer);
        setPromptInterface(nullptr);
        QCOMPARE(m_checked.count(QStringLiteral("message")), 1);

        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});

        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        check(&login, QStringLiteral("logon"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
        m_palette = QApplication::palette();
        m_font = QApplication::font();
        m_style = QApplication::style()->name();
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        setActiveFormHook({});
    }

    void cleanup()
    {
        setDataWindowFactory({});
        setActiveFormHook({});
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    // Under a dark palette every text reads (4.5:1 at least), with the colours a new user has
    // and with colours a user chose (a dark record panel, a light input colour).
    void darkPaletteReads_data()
    {
        QTest::addColumn<int>("panelColour");
        QTest::addColumn<int>("inputColour");
        QTest::newRow("new user") << int(dbUser::defaultDataPanelColour) << dbUser::systemButtonFaceColour;
        QTest::newRow("chosen colours") << 0x503010 << 0xC0FFFF;
    }

    void darkPaletteReads()
    {
        QFETCH(int, panelColour);
        QFETCH(int, inputColour);
        setLook(Look::Dark, QStringLiteral("dark-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        fx.ann.prefBackColorDataPanel = panelColour;
        fx.ann.prefBackColorDataInput = inputColour;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        walk(fx);
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
    }

    // Under a large application font every button, check box and one-line label shows its
    // caption whole.
    void largeFontFits()
    {
        setLook(Look::LargeFont, QStringLiteral("large-font"));
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        fx.ann.prefBackColorDataInput = dbUser::systemButtonFaceColour;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        walk(fx);
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
    }

    // The default light look, for comparison with earlier screenshots.
    void lightLook()
    {
        setLook(Look::Light, QStringLiteral("light"));
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        fx.ann.prefBackColorDataInput = dbUser::systemButtonFaceColour;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        walk(fx);
    }
};

QV_TEST_MAIN(tst_mainwindow_looks)
#include "tst_mainwindow_looks.moc"
