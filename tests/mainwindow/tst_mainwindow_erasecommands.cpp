// Deleting every record of a catalog and erasing a catalog from the catalog tree, on each
// engine: the questions word for word, the result messages, the change notice and the model
// reload, and a system catalog that is refused.

#include "../records/ContactsFixture.h"
#include "CatalogCommandBar.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "ui/GuiPrompt.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"

#include <QDialog>
#include <QTemporaryDir>

namespace {

// The contacts on the engine, with Ann allowed to configure the database.
bool buildContacts(ContactsFixture &contacts, const QString &engine, const QTemporaryDir &root)
{
    // mkpath also succeeds when the folder is already there, so the rows that share one data root
    // can each run this again.
    if (!QDir().mkpath(root.path() + QStringLiteral("/data/db")))
        return false;
    if (!contacts.build(engine, root.path() + QStringLiteral("/data/")))
        return false;
    contacts.ann.allowDBconfig = true;
    contacts.ann.prefNewWinForNewDW = false;
    setCurrentUser(&contacts.ann);
    return true;
}

// The name goes into the statement as it stands, so callers pass a plain table name. Text that is
// no number reads as 0, which is why the tests compare with a row count known from the fixture.
int count(const QString &table)
{
    return CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace

class tst_mainwindow_erasecommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmHiddenTools> m_tools;
    // One data root for the run: the empty database every fixture starts from is kept there.
    QTemporaryDir m_root;

    // Builds the window with the node already selected in the tree, so a command called without an
    // argument acts on it. The reload hook keeps a reference to the contacts, so they must be
    // declared before the window in a test and outlive it.
    static std::unique_ptr<CatalogCommandWindow> window(ContactsFixture &contacts, dbTable *node)
    {
        auto made = std::make_unique<CatalogCommandWindow>();
        made->bar->setTreeSelection(1, node->ID);
        // QVERIFY inside the lambda leaves just the lambda: a failed reload marks the test as
        // failed, but the command that asked for it runs on.
        made->bar->modelReloader = [&contacts] { QVERIFY(contacts.reload()); };
        // Emptied last, so that a test finds in steps what its own commands did and nothing from
        // this setup.
        made->bar->steps.clear();
        return made;
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
    }

    // Runs after each data row, even one that stopped at a failed check, so the character set 162
    // of the delete test does not change the upper-casing in later tests.
    void cleanup() { localeValues().interfaceCharset = 0; }

    // The title upper-cased (Turkish casing under character set 162) with "&" as it stands (a
    // message is no caption), two blanks after the quote; the result messages name the plain
    // title; the lists are told.
    void deleteAllRecords_data() { TestPg::addEngineRows(); }
    void deleteAllRecords()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture contacts;
        QVERIFY(buildContacts(contacts, engine, m_root));
        dbTable *companies = contacts.catalog(QStringLiteral("KT_Companies"));
        companies->localTitleName = QStringLiteral("Firms & cities");
        // With 162 a small i becomes the dotted capital U+0130 instead of a plain I: "Firms &
        // cities" must come out with three of them, which ordinary upper-casing would not give.
        localeValues().interfaceCharset = 162;
        auto w = window(contacts, companies);
        PromptResponder user;

        user.answer(ibrNo);
        // Without an argument the command takes the catalog selected in the tree; the confirmed
        // run below passes the table itself, so both ways in are covered.
        w->bar->PopUpMenu_mnuTvCatDeleteRecords();
        QCOMPARE(user.asked().size(), 1);
        // This refers into the responder's own list, so it has to be read before user.clear().
        const PromptRequest &question = user.asked()[0];
        QCOMPARE(question.title, QStringLiteral("Delete Catalog Content"));
        QCOMPARE(question.message,
                 QStringLiteral("WARNING!\r\n\r\nAll records in the catalog \"F\u0130RMS & C\u0130T\u0130ES\"  will be "
                                "deleted!\r\nAll data stored on 5 record(s) in this catalog will permanently be lost.\r\n"
                                "(The structural data like field definitions, views, filters etc. will NOT be affected)"
                                "\r\n\r\nThis action cannot be undone. Are you sure?"));
        QCOMPARE(question.msgType, 1);
        QCOMPARE(question.buttonSet, 2);
        QCOMPARE(question.defaultButton, int(ibrNo));
        QCOMPARE(count(QStringLiteral("KT_Companies")), 5);
        QVERIFY(w->bar->steps.isEmpty());

        user.clear();
        // Answers are queued in the order the prompts come: Yes for the warning, then Ok for the
        // result message.
        user.answer(ibrYes);
        user.answer(ibrOk);
        w->bar->PopUpMenu_mnuTvCatDeleteRecords(companies);
        QCOMPARE(count(QStringLiteral("KT_Companies")), 0);
        QCOMPARE(user.asked().size(), 2);
        QCOMPARE(user.asked()[1].message,
                 QStringLiteral("All records of the catalog \"Firms & cities\" has been deleted successfuly"));
        QCOMPARE(user.asked()[1].title, QStringLiteral("Delete Content"));
        // One notice and nothing else: steps was still empty after the refused run, and emptying a
        // catalog reloads no model.
        QCOMPARE(w->bar->steps, QStringList{QStringLiteral("notice:KT_Companies:0")});

        // An empty catalog states 0 records and still asks.
        user.clear();
        user.answer(ibrNo);
        w->bar->PopUpMenu_mnuTvCatDeleteRecords();
        QCOMPARE(user.asked().size(), 1);
        QVERIFY(user.asked()[0].message.contains(QStringLiteral("stored on 0 record(s)")));

        // A failure names the plain title under "SQL Error".
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TABLE KT_Companies")}, nullptr));
        user.clear();
        user.answer(ibrYes);
        // Spare answers for messages that may come before the final one; the checks look at the
        // last prompt and leave the number open.
        for (int i = 0; i < 4; ++i)
            user.answer(ibrOk);
        w->bar->steps.clear();
        w->bar->PopUpMenu_mnuTvCatDeleteRecords();
        QCOMPARE(user.asked().last().title, QStringLiteral("SQL Error"));
        QCOMPARE(user.asked().last().message,
                 QStringLiteral("Database error\r\nRecords of the catalog \"Firms & cities\" could not be deleted!"));
        QCOMPARE(user.asked().last().msgType, 2);
        // The notice goes out even though the deletion failed. The list was emptied just before,
        // so this entry belongs to the failed run.
        QCOMPARE(w->bar->steps, QStringList{QStringLiteral("notice:KT_Companies:0")});
    }

    // Erasing: the question, the catalog dropped, the message, the model reloaded; a system
    // catalog is refused with nothing dropped.
    void eraseCatalog_data() { TestPg::addEngineRows(); }
    void eraseCatalog()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture contacts;
        QVERIFY(buildContacts(contacts, engine, m_root));
        dbTable *calls = contacts.catalog(QStringLiteral("KT_Calls"));
        calls->localTitleName = QStringLiteral("Calls & notes");
        // Kept as a number because the reload after an erase reads the model again, and the table
        // has to be looked up anew by its ID.
        const int callsID = calls->ID;
        auto w = window(contacts, calls);
        PromptResponder user;

        user.answer(ibrNo);
        w->bar->PopUpMenu_mnuTvCatDeleteCatalog();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked()[0].title, QStringLiteral("Erase Catalog"));
        QCOMPARE(user.asked()[0].message,
                 QStringLiteral("WARNING!\r\nYou are about to delete the catalog \"CALLS & NOTES\"\r\nAll existing (4) records, "
                                "fields, views, filters and other associated properties of this catalog\r\nwill also be "
                                "lost permanently. This action cannot be undone.\r\nAre you sure?"));
        QCOMPARE(user.asked()[0].defaultButton, int(ibrNo));
        QVERIFY(w->bar->steps.isEmpty());

        // A system catalog: refused by the model, reported, nothing dropped.
        dbTable *system = nullptr;
        // Takes the first catalog whose type is not 1; which one that is does not matter, as the
        // checks below use its name and row count.
        for (dbTable *table : allTablesByID()) {
            if (table->tableType != 1) {
                system = table;
                break;
            }
        }
        QVERIFY(system);
        // Name and row count are taken before the command, since the model is reloaded even after
        // a refusal and the table object should not be relied on afterwards.
        const QString systemName = system->dbName;
        const int systemRows = count(systemName);
        user.clear();
        user.answer(ibrYes);
        for (int i = 0; i < 4; ++i)
            user.answer(ibrOk);
        w->bar->PopUpMenu_mnuTvCatDeleteCatalog(system->ID);
        QCOMPARE(user.asked().last().title, QStringLiteral("Database Error"));
        // Just the start is compared, because the rest depends on which catalog the loop found.
        QVERIFY(user.asked().last().message.startsWith(QStringLiteral("Could not erase catalog \"")));
        QCOMPARE(count(systemName), systemRows);
        // The refused erase still runs the whole refresh, in this order: model, tree, tabs, bar.
        QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar"}));

        // The calls erased (the refused drop withdrew the rights the fixture had set).
        contacts.ann.allowDBconfig = true;
        setCurrentUser(&contacts.ann);
        // The title was set in memory and not in the database, so the reload lost it and it must
        // be put on the newly loaded table.
        GetTableByID(callsID, false)->localTitleName = QStringLiteral("Calls & notes");
        user.clear();
        user.answer(ibrYes);
        user.answer(ibrOk);
        w->bar->steps.clear();
        w->bar->PopUpMenu_mnuTvCatDeleteCatalog(callsID);
        // This message shows the upper-cased title, unlike the one after deleting records, which
        // keeps the plain title.
        QCOMPARE(user.asked().last().message, QStringLiteral("Catalog \"CALLS & NOTES\" erased successfuly"));
        QCOMPARE(user.asked().last().title, QStringLiteral("Erase Catalog"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables WHERE ID = %1").arg(callsID)),
                 QStringLiteral("0"));
        QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar"}));
        // The model's map is keyed by the ID as text, hence the conversion.
        QVERIFY(!allTablesByID().contains(QString::number(callsID)));
    }

    // The erase question as the user sees it.
    void eraseQuestionPicture()
    {
        ContactsFixture contacts;
        QVERIFY(buildContacts(contacts, QStringLiteral("sqlite"), m_root));
        dbTable *calls = contacts.catalog(QStringLiteral("KT_Calls"));
        auto w = window(contacts, calls);
        QString cut;
        bool seen = false;
        GuiPrompt::install();
        // Must be set up before the command starts, because the command does not return until the
        // box is closed; the handler closes it with reject.
        QvTest::whenModal([&](QDialog *box) {
            seen = true;
            cut = QvTest::cutCaptions(box).join(QLatin1Char(','));
            QvTest::snap(box, QStringLiteral("mainwindow"), QStringLiteral("erase_catalog_question"));
            box->reject();
        });
        w->bar->PopUpMenu_mnuTvCatDeleteCatalog();
        setPromptInterface(nullptr);
        // Without this check a box that did not appear would pass, since the list of cut captions
        // would be empty too.
        QVERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // Rejecting the box counts as a refusal: the catalog is still in the model and nothing was
        // reloaded, so calls can still be used here.
        QVERIFY(allTablesByID().contains(QString::number(calls->ID)));
    }
};

QV_TEST_MAIN(tst_mainwindow_erasecommands)
#include "tst_mainwindow_erasecommands.moc"
