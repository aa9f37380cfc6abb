/*
 * Drives the export dialog as a user would, by typing, clicking and reading its widgets, and
 * checks the rules behind it on their own. The rule tests call ApplicationExportRules directly;
 * the window tests build a ProjectsFixture on SQLite, take pictures and compare what is shown. A
 * ShotPrompt answers the save dialog and records each message, which lets one test go through
 * cancel, failure and success. The tests share one user object as the current user, and its design
 * right decides whether the dialog stays open.
 */
#include "TestMain.h"

#include "ProjectsFixture.h"
#include "TemplateTestSettings.h"
#include "TestPg.h"
#include "WindowShots.h"
#include "common/PromptInterface.h"
#include "templates/ApplicationExportRules.h"
#include "templates/xmlService.h"
#include "ui/DialogRegistry.h"
#include "ui/GuiPrompt.h"
#include "ui/frmApplicationExport.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Answers the save dialog with a path and shows every message in the real message box, which
// is photographed and closed.
class ShotPrompt : public PromptInterface
{
public:
    // Installs itself for as long as it lives. The destructor leaves no prompt installed instead
    // of bringing back an earlier one, so two of these must not overlap.
    ShotPrompt() { setPromptInterface(this); }
    ~ShotPrompt() override { setPromptInterface(nullptr); }

    PromptAnswer ask(const PromptRequest &request) override
    {
        // Recorded before any answer is given, so cancelled save dialogs are counted too.
        asked << request;
        if (request.kind == PromptKind::FileChoice) {
            PromptAnswer answer;
            answer.result = path.isEmpty() ? ibrCancel : ibrOkValue;
            answer.text = path;
            return answer;
        }
        // The name is copied into the handler, which runs later, while the box is open. The
        // handler must be set up before ask(), because ask() does not return until the box is
        // closed.
        const QString name = shotName;
        QvTest::whenModal([name](QDialog *box) {
            QvTest::snap(box, QStringLiteral("templates"), name);
            box->accept();
        });
        // The generic dialog shows itself only while the windowed prompt is the installed one.
        GuiPrompt windowed;
        setPromptInterface(&windowed);
        const PromptAnswer answer = windowed.ask(request);
        // Puts this object back in charge; otherwise the next message would go past the record in
        // asked.
        setPromptInterface(this);
        return answer;
    }

    // The file name given to the save dialog. Empty means that the user cancels.
    QString path;
    QString shotName;
    QList<PromptRequest> asked;
};

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

class tst_templates_exportdialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    // setCurrentUser() is given the address of this member, so noRight() can take the right away
    // by changing the flag in place.
    dbUser m_designer;

    // Gives null when the window has no child of that name and type. The callers use the result at
    // once, so the names must match the object names in the dialog.
    template <typename T>
    static T *child(QWidget *window, const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        TemplateTestSettings::apply();
        m_designer.ID = 1;
        m_designer.realName = QStringLiteral("Designer");
        m_designer.allowDBconfig = true;
        setCurrentUser(&m_designer);
    }

    // Each blank becomes an underscore and signs such as & are dropped. In "Sales & Orders" the
    // blanks on both sides of the & remain, which makes two underscores. Outer blanks are not
    // trimmed, and a title of signs alone leaves nothing.
    void proposedFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks and an ampersand") << "Sales & Orders 2024" << "Sales__Orders_2024";
        QTest::newRow("blanks around") << " Sales " << "_Sales_";
        QTest::newRow("nothing kept") << "&%$" << "";
    }
    void proposedFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(ApplicationExportRules::proposedFileName(title), name);
    }

    void rules()
    {
        // The arguments are the title, whether all catalogs are included, and the number chosen. A
        // blank title blocks the export in any case; with a title, either all catalogs or at least
        // one chosen is enough.
        QVERIFY(!ApplicationExportRules::exportEnabled(QStringLiteral("   "), true, 0));
        QVERIFY(ApplicationExportRules::exportEnabled(QStringLiteral("T"), true, 0));
        QVERIFY(!ApplicationExportRules::exportEnabled(QStringLiteral("T"), false, 0));
        QVERIFY(ApplicationExportRules::exportEnabled(QStringLiteral("T"), false, 1));
        // Takes the removed row and the number of entries left. The selection stays on the same
        // row if there still is one, otherwise it moves to the last: row 2 removed with 2 left
        // gives row 1. An empty list gives -1.
        QCOMPARE(ApplicationExportRules::selectionAfterRemoval(1, 3), 1);
        QCOMPARE(ApplicationExportRules::selectionAfterRemoval(2, 2), 1);
        QCOMPARE(ApplicationExportRules::selectionAfterRemoval(0, 0), -1);
    }

    // Both layouts, the lists and their moves, the title's limit and the export button.
    void layouts()
    {
        ProjectsFixture fixture;
        QV_BUILD_PROJECTS(fixture, QStringLiteral("sqlite"), m_dataRoot);
        frmApplicationExport window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *all = child<QCheckBox>(&window, "chcIncludeAllCatalogs");
        auto *lists = child<QWidget>(&window, "fraSelectCatalogs");
        auto *source = child<QListWidget>(&window, "lstSource");
        auto *target = child<QListWidget>(&window, "lstTarget");
        auto *title = child<QLineEdit>(&window, "txtTitle");
        auto *exportButton = child<QPushButton>(&window, "cmdExportTemplate");
        QVERIFY(all->isChecked());
        QVERIFY(!lists->isVisible());
        QVERIFY(!exportButton->isEnabled());
        QvTest::snap(&window, QStringLiteral("templates"), QStringLiteral("export-compact"));
        // Joined into one text so that a failure names the captions that do not fit.
        QCOMPARE(QvTest::cutCaptions(&window).join(QLatin1Char(',')), QString());
        // Kept to measure that the window grows when the lists appear and returns to exactly this
        // height at the end.
        const int compactHeight = window.height();

        title->setFocus();
        // Fifty characters are typed and 40 must remain.
        QTest::keyClicks(title, QString(50, QLatin1Char('x')));
        QCOMPARE(title->text().size(), 40);
        QVERIFY(exportButton->isEnabled());
        title->clear();
        QTest::keyClicks(title, QStringLiteral("   "));
        QVERIFY(!exportButton->isEnabled());
        title->clear();

        all->click();
        QVERIFY(lists->isVisible());
        QVERIFY(window.height() > compactHeight + 100);
        // The list is sorted by name, which is not the order in which the catalogs are exported;
        // compare the end of exportOutcomes().
        QCOMPARE(listTexts(source), (QStringList{QStringLiteral("Projects"), QStringLiteral("Tags"), QStringLiteral("Tasks")}));
        // Row 2 is Tasks. The title is empty, so it takes over the name of the catalog, and with
        // two entries left the selection moves up to row 1.
        source->setCurrentRow(2);
        child<QPushButton>(&window, "cmdAdd")->click();
        QCOMPARE(title->text(), QStringLiteral("Tasks"));
        QCOMPARE(source->currentRow(), 1);
        QVERIFY(exportButton->isEnabled());
        source->setCurrentRow(0);
        child<QPushButton>(&window, "cmdAdd")->click();
        // The title is no longer empty, so a second catalog does not change it. The target list is
        // sorted too: Projects was added last but stands first.
        QCOMPARE(title->text(), QStringLiteral("Tasks"));
        QCOMPARE(listTexts(target), (QStringList{QStringLiteral("Projects"), QStringLiteral("Tasks")}));
        QvTest::snap(&window, QStringLiteral("templates"), QStringLiteral("export-choosing"));
        QCOMPARE(QvTest::cutCaptions(&window).join(QLatin1Char(',')), QString());

        // The last entry: the list is left with no selection, and a further add does nothing.
        child<QPushButton>(&window, "cmdAdd")->click();
        QCOMPARE(source->count(), 0);
        QVERIFY(source->selectedItems().isEmpty());
        child<QPushButton>(&window, "cmdAdd")->click();
        QCOMPARE(target->count(), 3);
        target->setCurrentRow(0);
        child<QPushButton>(&window, "cmdRemove")->click();
        QCOMPARE(listTexts(source), (QStringList{QStringLiteral("Projects")}));
        QCOMPARE(target->currentRow(), 0);
        // Once the target is empty the export is blocked although the title still reads "Tasks".
        // Including all catalogs again is enough to allow it.
        while (target->count() > 0) {
            target->setCurrentRow(0);
            child<QPushButton>(&window, "cmdRemove")->click();
        }
        QVERIFY(!exportButton->isEnabled());
        all->click();
        QCOMPARE(window.height(), compactHeight);
        QVERIFY(exportButton->isEnabled());
    }

    // The three outcomes of an export, each with its message.
    void exportOutcomes()
    {
        ProjectsFixture fixture;
        QV_BUILD_PROJECTS(fixture, QStringLiteral("sqlite"), m_dataRoot);
        // Declared before the window, so it is destroyed after it and is still there for any
        // message while the window closes.
        ShotPrompt prompts;
        frmApplicationExport window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *title = child<QLineEdit>(&window, "txtTitle");
        auto *exportButton = child<QPushButton>(&window, "cmdExportTemplate");
        QTest::keyClicks(title, QStringLiteral("Sales & Orders 2024"));
        child<QPlainTextEdit>(&window, "txtDesc")->setPlainText(QStringLiteral("Two\nlines"));

        // Cancelled save dialog: nothing happens.
        exportButton->click();
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().kind, PromptKind::FileChoice);
        QVERIFY(prompts.asked.first().defaultText.endsWith(QStringLiteral("Sales__Orders_2024")));
        QCOMPARE(prompts.asked.first().choices, QStringList{QStringLiteral("Application Template (*.kstp)")});
        QVERIFY(window.isVisible());

        // A folder that does not exist: the save fails, the dialog stays.
        prompts.path = m_dataRoot + QStringLiteral("no/such/folder/sales.kstp");
        prompts.shotName = QStringLiteral("export-save-failed");
        exportButton->click();
        QCOMPARE(prompts.asked.last().message, QStringLiteral("Could not save application template!\r\nFile system error"));
        QCOMPARE(prompts.asked.last().msgType, 2);
        QCOMPARE(prompts.asked.last().title, QStringLiteral("Error"));
        QVERIFY(window.isVisible());

        // The report templates cannot be read: the build fails, the dialog stays.
        QString error;
        // With its table renamed, reading the report templates fails. The path is a valid one this
        // time, so the failure cannot come from saving.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("ALTER TABLE KS_sysReportDesigns RENAME TO KS_gone")}, &error), qPrintable(error));
        prompts.path = m_dataRoot + QStringLiteral("sales.kstp");
        prompts.shotName = QStringLiteral("export-build-failed");
        exportButton->click();
        // The table gets its name back before the results are compared, as a failed comparison
        // would leave the test at once.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("ALTER TABLE KS_gone RENAME TO KS_sysReportDesigns")}, &error), qPrintable(error));
        QCOMPARE(prompts.asked.last().message, QStringLiteral("Export failed!\r\nXML error"));
        QVERIFY(window.isVisible());
        // The build comes before the save, so a failed build must not leave a file behind.
        QVERIFY(!QFile::exists(prompts.path));

        // Success: the file is written and the dialog closes.
        prompts.shotName = QStringLiteral("export-succeeded");
        exportButton->click();
        QCOMPARE(prompts.asked.last().message, QStringLiteral("Export completed successfully."));
        QCOMPARE(prompts.asked.last().title, QStringLiteral("Export"));
        QCOMPARE(prompts.asked.last().msgType, 0);
        QVERIFY(!window.isVisible());
        // A fresh service reads the file back. The LF typed into the description returns as CR LF,
        // and with all catalogs included they come in the order Projects, Tasks, Tags.
        xmlService written;
        QCOMPARE(written.LoadApplicationTemplate(prompts.path, true), 1);
        QCOMPARE(written.sTitle, QStringLiteral("Sales & Orders 2024"));
        QCOMPARE(written.sDescription, QStringLiteral("Two\r\nlines"));
        QCOMPARE(written.GetCatalogNames(), (QStringList{QStringLiteral("Projects"), QStringLiteral("Tasks"), QStringLiteral("Tags")}));
    }

    // Without the right to modify the design nothing opens, also when the window is made.
    void noRight()
    {
        m_designer.allowDBconfig = false;
        QVERIFY(DialogRegistry::isRegistered(QStringLiteral("frmApplicationExport")));
        // The registry reports the dialog as opened even without the right. What counts is that no
        // such window is visible once the waiting events have been handled.
        QVERIFY(DialogRegistry::open(QStringLiteral("frmApplicationExport"), nullptr).opened);
        QCoreApplication::processEvents();
        for (QWidget *shown : QApplication::topLevelWidgets())
            QVERIFY(!(shown->objectName() == QLatin1String("frmApplicationExport") && shown->isVisible()));
        frmApplicationExport window;
        window.show();
        // The window may close itself only after show() has returned, so the check is repeated for
        // a while instead of being made once.
        QTRY_VERIFY(!window.isVisible());
        // The user object is shared by the whole class, so the right is given back.
        m_designer.allowDBconfig = true;
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp file.
QV_TEST_MAIN(tst_templates_exportdialog)
#include "tst_templates_exportdialog.moc"
