// The record list menu's commands on the contacts' list tab of the real main window: adding
// the selection to a picked record, select all, copy, export and print, with the user's
// answers scripted.

#include "CommandContacts.h"
#include "CommandFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "ui/WindowHelpers.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace CommandFixture;

class tst_mainwindow_listcommands : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;

    ContactsFixture &contacts() { return m_contacts.get(false); }
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

    // The main window with the contacts' list in a tab: the active record list.
    struct Listed {
        std::unique_ptr<frmMain> window;
        ucToolBar *bar = nullptr;
        ucDataTable *list = nullptr;
        FlexGrid *g = nullptr;

        explicit Listed(dbTable *people)
        {
            window = shownWindow();
            setActiveFormHook([w = window.get()] { return w; });
            window->OpenNewDataTable(people, 0);
            bar = window->uctToolBar();
            list = bar->GetActiveDataTable();
            g = list ? list->gridControl() : nullptr;
        }
        ~Listed()
        {
            if (window)
                window->CloseAllDataTabs(true, 0);
            setActiveFormHook({});
        }
        void select(int first, int last)
        {
            g->setRow(first);
            g->setRowSel(last);
        }
    };

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
    }

    void init()
    {
        contacts();
        QueryResultCache::clear();
    }

    // The picker on the field's catalog, then the count linked and the field's name in upper
    // case (Turkish casing under character set 162); a cancelled picker links nothing.
    void addSelectionToAPickedRecord_data()
    {
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("latin") << 0 << QStringLiteral("2 record(s) has been added to \"INVITED\"   ");
        QTest::newRow("turkish") << 162 << QStringLiteral("2 record(s) has been added to \"\u0130NV\u0130TED\"   ");
    }

    void addSelectionToAPickedRecord()
    {
        QFETCH(int, charset);
        QFETCH(QString, expected);
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() > 3);
        const int saved = localeValues().interfaceCharset;
        localeValues().interfaceCharset = charset;
        dbColumn *attendees = contacts().field(QStringLiteral("KT_Calls.KC_Attendees"));
        const QString savedName = attendees->colLocalName;
        attendees->colLocalName = QStringLiteral("invited");
        l.select(1, 2);

        PromptResponder user;
        user.answer(ibrCancel);
        l.bar->PopUpMenu_mnuDTAddtoXcontent(attendees->ID);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &picker = user.asked().first();
        QCOMPARE(int(picker.kind), int(PromptKind::RecordPicker));
        QCOMPARE(picker.title, QStringLiteral("Select Record"));
        QCOMPARE(picker.message, QStringLiteral("Select Record:"));
        QCOMPARE(picker.context.toInt(), contacts().catalog(QStringLiteral("KT_Calls"))->ID);

        PromptAnswer pick;
        pick.result = ibrOkValue;
        pick.value = 4;   // call 4
        user.answer(pick);
        user.answer(ibrOk);
        l.bar->PopUpMenu_mnuDTAddtoXcontent(attendees->ID);
        localeValues().interfaceCharset = saved;
        attendees->colLocalName = savedName;
        QCOMPARE(user.asked().size(), 3);
        QCOMPARE(user.asked().at(2).message, expected);
        QCOMPARE(user.asked().at(2).title, QStringLiteral("Info"));
        QCOMPARE(user.unexpected(), 0);
    }

    // Copy of the whole query versus the selection; nothing without the export right.
    void copyAllAndSelected()
    {
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() > 3);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Records counted by their names on the clipboard.
        QSet<QString> names;
        for (int i = 1; i <= ContactsFixture::contactCount; ++i)
            names.insert(ContactsFixture::contactName(i));
        const auto copiedNames = [clipboard, &names] {
            const QString text = clipboard->text();
            int count = 0;
            for (const QString &name : names)
                count += text.contains(name) ? 1 : 0;
            return count;
        };
        l.select(1, 2);
        clipboard->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTCopySelected();
        QCOMPARE(copiedNames(), 2);
        clipboard->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTCopyAll();
        QCOMPARE(copiedNames(), int(names.size()));
        QVERIFY(names.size() > 200);

        dbTable *table = people();
        table->authExportAnyUser = table->authExportOwner = false;
        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        clipboard->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTCopySelected();
        l.bar->PopUpMenu_mnuDTCopyAll();
        l.bar->PopUpMenu_mnuDTPrint();
        l.bar->PopUpMenu_mnuDTExport();
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        QVERIFY(doubles.openings.isEmpty());
        table->authExportAnyUser = true;
        l.bar->PopUpMenu_mnuDTPrint();
        l.bar->PopUpMenu_mnuDTExport();
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[0].form, QStringLiteral("frmPrintSettings"));
        QVERIFY(doubles.openings[0].handed.contains(QStringLiteral("dsPrintData")));
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmExport"));
        QVERIFY(doubles.openings[1].handed.contains(QStringLiteral("dsExportData")));
    }

    // A list that shows no rows: export and print warn, select all and copy do nothing.
    void emptyListWarns()
    {
        Listed l(people());
        QVERIFY(l.g);
        l.g->setRows(1);
        PromptResponder user;
        user.answer(ibrOk);
        user.answer(ibrOk);
        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTExport();
        l.bar->PopUpMenu_mnuDTPrint();
        l.bar->PopUpMenu_mnuDTSelectAll();
        l.bar->PopUpMenu_mnuDTCopyAll();
        QCOMPARE(user.asked().size(), 2);
        QCOMPARE(user.asked().at(0).message, QStringLiteral("No data to export"));
        QCOMPARE(user.asked().at(1).message, QStringLiteral("No data to print"));
        for (const PromptRequest &asked : user.asked()) {
            QCOMPARE(asked.title, QStringLiteral("Warning"));
            QCOMPARE(asked.msgType, 2);
        }
        QVERIFY(doubles.openings.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Select All selects every row of the page.
    void selectAll()
    {
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() > 3);
        l.select(2, 2);
        l.bar->PopUpMenu_mnuDTSelectAll();
        QCOMPARE(l.list->ucGridObject()->rowCount(15), l.g->Rows() - 1);
    }
};

QV_TEST_MAIN(tst_mainwindow_listcommands)
#include "tst_mainwindow_listcommands.moc"
