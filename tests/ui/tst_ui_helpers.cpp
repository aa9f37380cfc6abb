/*
 * Exercises the window helpers on widgets built in place and reads back the state or text a user
 * would meet. Questions to the user are answered in two ways: a PromptResponder is given its
 * answers before the call and records the requests, or GuiPrompt opens a real dialog that a
 * whenModal callback inspects and closes. That callback has to be registered before the call that
 * opens the dialog, because the call blocks until the dialog is closed. The last used folders are
 * state shared through environmentValues(), so a test that depends on them clears them first.
 */
#include "TestMain.h"

#include "PromptResponder.h"
#include "ShownTextCheck.h"
#include "common/PathHelpers.h"
#include "common/FileHelpers.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/GuiPrompt.h"
#include "ui/frmInputBox.h"
#include "WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

// The helpers windows share: selecting rows of pickers, lists and multi-column lists, fitting a
// window to the screen, centring a row of buttons,
// colour numbers, the folder and colour choices asked through the prompt interface, a message
// placed beside the window it is about, and texts from data shown as typed in tool tips, titles
// and message boxes.
class tst_ui_helpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listSelection_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QVariant>("wanted");
        QTest::addColumn<int>("row");
        // Text is matched without regard to case or surrounding blanks, so " tAB " finds "Tab".
        QTest::newRow("text, other case and blanks") << false << QVariant(QStringLiteral(" tAB ")) << 1;
        QTest::newRow("text missing") << false << QVariant(QStringLiteral("Colon")) << -1;
        // The stored key is the number 20; a number and a text with a leading blank both have to
        // reach it.
        QTest::newRow("key as number") << true << QVariant(20) << 2;
        QTest::newRow("key as text") << true << QVariant(QStringLiteral(" 20")) << 2;
        // Both this key and the line break consist of whitespace alone. Stripping all whitespace
        // before comparing would make them equal, and the search would stop at row 0 instead of 1.
        QTest::newRow("tab is not a line break") << true << QVariant(QStringLiteral("\t")) << 1;
        QTest::newRow("line break") << true << QVariant(QStringLiteral("\r\n")) << 0;
        // Row 3 carries an invalid QVariant, which also converts to an empty text; a search for an
        // empty key must not take it for a match.
        QTest::newRow("no row value never matches") << true << QVariant(QString()) << -1;
        QTest::newRow("key missing") << true << QVariant(21) << -1;
    }
    void listSelection()
    {
        QFETCH(bool, byKey);
        QFETCH(QVariant, wanted);
        QFETCH(int, row);
        QComboBox combo;
        QListWidget list;
        const QList<std::pair<QString, QVariant>> rows = {{QStringLiteral("New Line"), QStringLiteral("\r\n")},
                                                          {QStringLiteral("Tab"), QStringLiteral("\t")},
                                                          {QStringLiteral("Twenty"), 20},
                                                          {QStringLiteral("None"), QVariant()}};
        for (const auto &[text, value] : rows) {
            combo.addItem(text, value);
            auto *item = new QListWidgetItem(text, &list);
            // QComboBox::addItem stores its value under Qt::UserRole, so the list item uses the
            // same role and both widgets hold equal keys.
            item->setData(Qt::UserRole, value);
        }
        // No case expects row 3, so starting there makes each outcome, a hit or a miss, a real
        // change of the current row.
        combo.setCurrentIndex(3);
        list.setCurrentRow(3);
        if (byKey) {   // finding leaves the selection alone
            QCOMPARE(FindListIndexByKey(&combo, wanted), row);
            QCOMPARE(FindListIndexByKey(&list, wanted), row);
            QCOMPARE(combo.currentIndex(), 3);
        }
        // The spy is created after the starting row is set, so that first change is not counted.
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
        const bool comboFound = byKey ? SelectListItemsByKey(&combo, wanted)
                                      : SelectListItemByText(&combo, wanted.toString());
        const bool listFound = byKey ? SelectListItemsByKey(&list, wanted) : SelectListItemByText(&list, wanted.toString());
        QCOMPARE(comboFound, row >= 0);
        QCOMPARE(listFound, row >= 0);
        // A miss clears the selection: row is -1 then, and so is the current index, rather than
        // the starting 3.
        QCOMPARE(combo.currentIndex(), row);
        QCOMPARE(list.currentRow(), row);
        QCOMPARE(changed.count(), 1);     // as a user's choice would
        // With nothing selected the result is an invalid QVariant, not the data of the row
        // selected before.
        QCOMPARE(SelectedItemData(&combo), row >= 0 ? combo.itemData(row) : QVariant());
    }

    void buttonRowIsCentred()
    {
        QWidget form;
        form.resize(700, 400);
        QPushButton a(&form), b(&form), c(&form);
        a.resize(100, 25);
        b.resize(60, 25);
        c.resize(100, 25);
        // 10500 twips wide: gaps of 350, the first left edge (10500 - 3900 - 700) / 2 = 2950.
        CenterButtonRow(10500, 5700, {&a, &b, &c});
        // At 15 twips to the pixel, 2950 gives 196.67, rounded to 197. The next edges are 2950 +
        // 1500 + 350 = 4800, or 320, and 4800 + 900 + 350 = 6050, or 403.33. The top is 5700 / 15
        // = 380. Adding up rounded pixels instead could shift the later buttons.
        QCOMPARE(a.pos(), QPoint(197, 380));
        QCOMPARE(b.pos(), QPoint(320, 380));
        QCOMPARE(c.pos(), QPoint(403, 380));
    }

    void colourNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red is the low byte") << 0x0000FF << QColor(255, 0, 0);
        QTest::newRow("blue the high one") << 0xFF0000 << QColor(0, 0, 255);
        // 12310244 is 0xBBD6E4: red 0xE4 = 228 in the low byte, green 0xD6 = 214, blue 0xBB = 187.
        QTest::newRow("data panel") << 12310244 << QColor(228, 214, 187);
    }
    void colourNumbers()
    {
        QFETCH(int, number);
        QFETCH(QColor, colour);
        QCOMPARE(ColourFromNumber(number), colour);
        QCOMPARE(ColourNumber(colour), number);
    }

    void systemColourShowsAsButtonFace()
    {
        // A negative number holds no red, green and blue of its own here; the colour comes from
        // the palette, so the expected value is read there too.
        QCOMPARE(ColourFromNumber(-2147483633), QGuiApplication::palette().color(QPalette::Button));
    }

    void folderChoice()
    {
        QTemporaryDir start;
        PromptResponder prompts;
        PromptAnswer chosen;
        chosen.result = ibrOkValue;
        chosen.text = QStringLiteral("/srv/backups");
        prompts.answer(chosen);
        // The chosen folder comes back with a slash at its end, which lets callers append a file
        // name directly.
        QCOMPARE(BrowseForFolder(start.path(), QStringLiteral("Select backup directory")), QStringLiteral("/srv/backups/"));
        QCOMPARE(prompts.asked().first().kind, PromptKind::FolderChoice);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Select backup directory"));
        QCOMPARE(prompts.asked().first().defaultText, start.path() + QLatin1Char('/'));
        // The text given with a cancelled answer must not leak into the result, which stays empty.
        prompts.answer(ibrCancel, QStringLiteral("/ignored"));
        QCOMPARE(BrowseForFolder(QStringLiteral("/no/such/folder")), QString());
        // A start folder that does not exist is not offered; the prompt begins at the folder
        // PickExistingFolder gives, or in the documents when that is empty.
        const QString lastUsed = PickExistingFolder(1, QString());
        QCOMPARE(prompts.asked().last().defaultText, lastUsed.isEmpty() ? documentsFolder() : lastUsed);
    }

    void firstChoiceStartsInTheDocuments_data()
    {
        QTest::addColumn<int>("mode");  // 1 open, 2 save, 0 a folder
        QTest::addColumn<QString>("shot");
        QTest::newRow("open") << 1 << "file-open-first-folder";
        QTest::newRow("save") << 2 << "file-save-first-folder";
        QTest::newRow("folder") << 0 << "folder-first-folder";
    }
    // Before any folder was used, the platform's dialog starts in the user's documents, not in
    // the folder the program was started from; later in the folder last used.
    void firstChoiceStartsInTheDocuments()
    {
        QFETCH(int, mode);
        QFETCH(QString, shot);
        // This is a reference to shared values, so folders remembered by earlier tests would
        // decide the start folder unless both are cleared.
        EnvironmentValues &env = environmentValues();
        env.lastUsedOpenDir.clear();
        env.lastUsedSaveDir.clear();
        // The dialog can only open in a folder that exists, and the documents folder may not have
        // been created yet.
        QVERIFY(QDir().mkpath(documentsFolder()));
        QTemporaryDir workingFolder;
        const QString wasCurrent = QDir::currentPath();
        // The current directory is moved to an empty temporary folder, so a dialog that started
        // there could not be mistaken for one that started in the documents.
        QDir::setCurrent(workingFolder.path());
        GuiPrompt::install();
        QString shownFolder;
        auto choose = [&](const QString &shotName) {
            shownFolder.clear();
            // The callback runs while the dialog is open, notes its folder and rejects it; the
            // rejection lets the blocking call below return.
            QvTest::whenModal([&](QDialog *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                QVERIFY(files);
                shownFolder = files->directory().absolutePath();
                // A short wait lets the dialog fill and paint itself before the picture is taken.
                QTest::qWait(50);
                QvTest::snap(dialog, QStringLiteral("ui"), shotName);
                dialog->reject();
            });
            if (mode == 0)
                BrowseForFolder(QString(), QStringLiteral("Select folder"));
            else
                ShowFileDialog(mode, QStringLiteral("Text Files"), QStringLiteral("txt"), 1, QString(), QString());
        };
        choose(shot);
        QCOMPARE(shownFolder, QDir(documentsFolder()).absolutePath());
        // Saving and opening remember separate folders, so the one belonging to the mode is set.
        // The folder choice is left out of this second round.
        if (mode != 0) {
            // A folder used once is where the next choice starts.
            QTemporaryDir used;
            (mode == 2 ? env.lastUsedSaveDir : env.lastUsedOpenDir) = used.path() + QLatin1Char('/');
            choose(shot + QStringLiteral("-later"));
            QCOMPARE(shownFolder, QDir(used.path()).absolutePath());
        }
        setPromptInterface(nullptr);
        // The process has to leave the temporary folder before workingFolder is destroyed and
        // removes it.
        QDir::setCurrent(wasCurrent);
        env.lastUsedOpenDir.clear();
        env.lastUsedSaveDir.clear();
    }

    void fileChoice_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QStringList>("filters");
        // In both strings "&" parts the filters, and in the extensions ";" parts those of one
        // filter: "png;jpg&txt" gives "*.png *.jpg" for the first name and "*.txt" for the second.
        QTest::newRow("one filter") << "PDF Files" << "pdf" << QStringList{QStringLiteral("PDF Files (*.pdf)")};
        QTest::newRow("two filters") << "Pictures&Text" << "png;jpg&txt"
                                     << QStringList{QStringLiteral("Pictures (*.png *.jpg)"), QStringLiteral("Text (*.txt)")};
        // Without an extension the filter matches every file, and the bare " Files" is completed
        // to "All Files".
        QTest::newRow("no extension") << " Files" << "" << QStringList{QStringLiteral("All Files (*)")};
    }
    void fileChoice()
    {
        QFETCH(QString, names);
        QFETCH(QString, extensions);
        QFETCH(QStringList, filters);
        PromptResponder prompts;
        QTemporaryDir folder;
        prompts.answer(ibrOkValue, folder.path() + QStringLiteral("/report.pdf"));
        QCOMPARE(ShowFileDialog(2, names, extensions, 1, QString(), QStringLiteral("report")),
                 folder.path() + QStringLiteral("/report.pdf"));
        const PromptRequest &asked = prompts.asked().first();
        QCOMPARE(asked.kind, PromptKind::FileChoice);
        QCOMPARE(asked.context.toInt(), 2);
        QCOMPARE(asked.choices, filters);
        // The filter number passed to ShowFileDialog counts from 1, the prompt's defaultChoice
        // from 0.
        QCOMPARE(asked.defaultChoice, 0);
        // The next save starts where this one ended.
        prompts.answer(ibrCancel);
        // Cancelling gives an empty path. The request still shows the remembered folder joined
        // with the suggested name.
        QCOMPARE(ShowFileDialog(2, names, extensions, 1, QString(), QStringLiteral("report")), QString());
        QCOMPARE(prompts.asked().last().defaultText, folder.path() + QStringLiteral("/report"));
        // Nothing is saved into the program folder.
        prompts.answer(ibrOkValue, programFolder() + QStringLiteral("report.pdf"));
        QCOMPARE(ShowFileDialog(2, names, extensions, 1, QString(), QStringLiteral("report")), QString());
    }

    // A name saved without extension takes the chosen filter's first one; a typed extension,
    // the filter of every file and an opened file stay as they are.
    void savedNameTakesTheFilterExtension_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("choice");     // the filter the answer names; -1 none
        QTest::addColumn<QString>("saved");
        QTest::newRow("workbook export") << 2 << "MS Excel Files" << "xlsx" << "books-export" << 0 << "books-export.xlsx";
        QTest::newRow("delimited export") << 2 << "CSV Files" << "csv" << "books-export" << 0 << "books-export.csv";
        QTest::newRow("application template") << 2 << "Application Template" << "kstp" << "crm" << 0 << "crm.kstp";
        // An extension the user typed wins even where it differs from the filter's: "books.csv"
        // does not become "books.csv.xlsx".
        QTest::newRow("a typed extension stays") << 2 << "MS Excel Files" << "xlsx" << "books.csv" << 0 << "books.csv";
        // A trailing dot counts as no extension and is not doubled: "books." becomes "books.csv",
        // not "books..csv".
        QTest::newRow("a name ending in a dot") << 2 << "CSV Files" << "csv" << "books." << 0 << "books.csv";
        QTest::newRow("the second filter chosen") << 2 << "Pictures&Text" << "png;jpg&txt" << "notes" << 1 << "notes.txt";
        QTest::newRow("the first of a filter's extensions") << 2 << "Pictures&Text" << "png;jpg&txt" << "notes" << 0
                                                            << "notes.png";
        // With -1 the answer names no filter, so the one preselected by the call's filter number 1
        // decides: "png;jpg", whose first extension is png.
        QTest::newRow("no filter told: the preselected one") << 2 << "Pictures&Text" << "png;jpg&txt" << "notes" << -1
                                                             << "notes.png";
        QTest::newRow("every file") << 2 << "All Files" << "*" << "plain" << 0 << "plain";
        // When opening, an added extension would point to another file than the one picked.
        QTest::newRow("opening takes the name as chosen") << 1 << "CSV Files" << "csv" << "books" << 0 << "books";
    }
    void savedNameTakesTheFilterExtension()
    {
        QFETCH(int, mode);
        QFETCH(QString, names);
        QFETCH(QString, extensions);
        QFETCH(QString, typed);
        QFETCH(int, choice);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        PromptResponder prompts;
        PromptAnswer answer;
        answer.result = ibrOkValue;
        answer.text = folder.path() + u'/' + typed;
        answer.choice = choice;
        prompts.answer(answer);
        QCOMPARE(ShowFileDialog(mode, names, extensions, 1, QString(), QString()), folder.path() + u'/' + saved);
        // The folder is empty, so the extended name meets no existing file and no second question
        // follows.
        QCOMPARE(prompts.asked().size(), 1);
    }

    // The name with its extension names another file than the one typed: replacing it is asked.
    void extendedNameOfAnExistingFileAsks_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("saved");
        QTest::newRow("replace") << int(ibrYes) << true;
        QTest::newRow("keep") << int(ibrNo) << false;
    }
    void extendedNameOfAnExistingFileAsks()
    {
        QFETCH(int, reply);
        QFETCH(bool, saved);
        QTemporaryDir folder;
        // The file on disk has the extended name, while the answer below names "books-export"
        // alone. Only after the extension is added does the clash appear, so ShowFileDialog has to
        // ask about it itself.
        QFile existing(folder.filePath(QStringLiteral("books-export.xlsx")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        PromptResponder prompts;
        prompts.answer(ibrOkValue, folder.filePath(QStringLiteral("books-export")));
        // Answers are used in the order they were queued: the file name first, then the reply to
        // the question about replacing.
        prompts.answer(reply);
        QCOMPARE(ShowFileDialog(2, QStringLiteral("MS Excel Files"), QStringLiteral("xlsx"), 1, QString(), QString()),
                 saved ? existing.fileName() : QString());
        // A No ends the call with an empty path; the file choice is not opened again, which would
        // make a third request.
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Confirm Save As"));
        QCOMPARE(prompts.asked().last().message,
                 QStringLiteral("books-export.xlsx already exists.\r\nDo you want to replace it?"));
    }

    void colourChoice()
    {
        PromptResponder prompts;
        PromptAnswer chosen;
        chosen.result = ibrOkValue;
        chosen.value = 255;
        prompts.answer(chosen);
        // The variable is both input and output: its number goes to the prompt unchanged as the
        // starting colour and is overwritten only by an accepted choice.
        int colour = -2147483633;
        QVERIFY(ChooseColour(colour));
        QCOMPARE(colour, 255);
        QCOMPARE(prompts.asked().first().kind, PromptKind::ColourChoice);
        QCOMPARE(prompts.asked().first().context.toInt(), -2147483633);
        prompts.answer(ibrCancel);
        // After a cancelled choice the variable keeps 255, so a caller may go on using it without
        // checking.
        QVERIFY(!ChooseColour(colour));
        QCOMPARE(colour, 255);
    }

    // A message about a small window's fields goes beside it: below, else above, else right,
    // else left; it never leaves the screen.
    void placedBeside_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("placed");
        // A box of 300 by 100 pixels on a screen of 1280 by 1024, 8 pixels from the window.
        QTest::newRow("room below") << QRect(500, 300, 300, 200) << QPoint(499, 508);
        // Below would need 850 + 150 + 8 + 100 = 1108 of 1024 pixels; above gives 850 - 8 - 100 =
        // 742. Across, QRect::center() is 649, as the right edge is 799, and 649 - 150 = 499.
        QTest::newRow("room above only") << QRect(500, 850, 300, 150) << QPoint(499, 742);
        // Neither below nor above fits a window of full height, so the box goes to 300 + 300 + 8 =
        // 608, centred vertically at 511 - 50 = 461.
        QTest::newRow("right of a tall window") << QRect(300, 0, 300, 1024) << QPoint(608, 461);
        // The window ends at 1280, the screen's edge, which leaves the left side: 900 - 8 - 300 =
        // 592.
        QTest::newRow("left of a tall window at the right edge") << QRect(900, 0, 380, 1024) << QPoint(592, 461);
        // With all four sides full the box is centred over the window: 639 - 150 = 489 across and
        // 511 - 50 = 461 down.
        QTest::newRow("no room beside: over it, inside the screen") << QRect(0, 0, 1280, 1024) << QPoint(489, 461);
        // Centring under this window would put the left edge at -150; it is moved to 0 while the
        // top stays at 300 + 200 + 8 = 508.
        QTest::newRow("below, pushed inside at the left edge") << QRect(-100, 300, 200, 200) << QPoint(0, 508);
    }
    void placedBeside()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, placed);
        QCOMPARE(frmInputBox::placedBeside(window, QSize(300, 100), QRect(0, 0, 1280, 1024)), placed);
    }

    // The box asked for beside the active window stands clear of it.
    void messageBesideTheActiveWindow()
    {
        GuiPrompt::install();
        QWidget login;
        login.setGeometry(400, 300, 320, 200);
        login.show();
        QApplication::setActiveWindow(&login);
        // The box is placed by the active window, so the login window must really be active before
        // the prompt is asked.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QRect shown;
        QvTest::whenModal([&shown](QDialog *box) {
            // The frame is read while the box is open and includes the title bar, which must not
            // cover the window either.
            shown = box->frameGeometry();
            box->reject();
        });
        PromptRequest request;
        request.message = QStringLiteral("Invalid username or password!");
        request.title = QStringLiteral("Login failed");
        request.msgType = 2;
        request.defaultButton = ibrOk;
        request.besideActiveWindow = true;
        promptInterface().ask(request);
        setPromptInterface(nullptr);
        // If no box appeared the rectangle would still be null, and a null rectangle intersects
        // nothing, so the next check would pass without proof.
        QVERIFY(shown.isValid());
        QVERIFY2(!shown.intersects(login.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x())
                     .arg(shown.y()).arg(shown.width()).arg(shown.height())));
    }

    void dataTextsShowAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("image") << QvTest::imageMarkup(QStringLiteral("missing-picture.png"));
        QTest::newRow("link") << QvTest::linkMarkup();
        QTest::newRow("bold") << QvTest::boldMarkup();
        QTest::newRow("table") << QvTest::megabyteTable();
        // HTML display folds double blanks, line breaks and tabs into one blank, so keeping them
        // takes more than escaping the tags.
        QTest::newRow("lines and blanks") << QStringLiteral("<b>first</b>  line\nsecond\tline");
        QTest::newRow("plain") << QStringLiteral("Click to browse...");
        // The signs used by markup appear here in ordinary text and have to survive as well.
        QTest::newRow("comparison") << QStringLiteral("a < b & c > d");
    }

    // A tool tip made of a text from data shows it as typed, blanks and line breaks kept; one
    // that Qt takes for plain text is left as it is. The window-wide tool tip look keeps it too,
    // and a label made for data shows it as typed.
    void dataTextsShowAsTyped()
    {
        QFETCH(QString, typed);
        const QString tip = ShownText::toolTip(typed);
        QCOMPARE(QvTest::shownToolTip(tip), typed);
        if (!Qt::mightBeRichText(typed))
            QCOMPARE(tip, typed);
        QWidget form;
        auto *control = new QPushButton(&form);
        control->setToolTip(tip);
        // The tip is processed a second time here; escaping it again would show entities instead
        // of the typed signs.
        ApplyControlToolTips(&form);
        QCOMPARE(QvTest::shownToolTip(control->toolTip()), typed);
        QLabel *label = ShownText::newLabel(typed, &form);
        QCOMPARE(QvTest::shownText(label), typed);
        // The label has to treat later texts the same way, not just the one it was created with.
        label->setText(typed + QStringLiteral(" again"));
        QCOMPARE(QvTest::shownText(label), typed + QStringLiteral(" again"));
    }

    // A long tool tip of plain text is broken into lines that show it as typed.
    void longToolTipIsBrokenIntoLines()
    {
        // The text is 221 characters long, and its "&" and "<" must stay readable once the tip is
        // turned into markup with line breaks.
        const QString typed = QStringLiteral("Stock of A & B < 10: ") + QStringLiteral("word ").repeated(40);
        QWidget form;
        auto *control = new QPushButton(&form);
        control->setToolTip(ShownText::toolTip(typed));
        ApplyControlToolTips(&form);
        QVERIFY(control->toolTip().contains(QLatin1String("<br>")));
        // Breaks may fall at any blank, so they are turned back into blanks, and simplified()
        // evens out runs and the trailing blank on both sides.
        QCOMPARE(QvTest::shownToolTip(control->toolTip()).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified(),
                 typed.simplified());
    }

    // A window title shows "[*]" of a text as typed, also while the window is modified.
    void titleShowsThePlaceholderAsTyped()
    {
        QWidget window;
        // Qt replaces a single "[*]" in a title by the modified mark and shows a doubled one
        // literally, so the text has to be escaped before it is set.
        window.setWindowTitle(ShownText::title(QStringLiteral("Draft [*] copy [*][*]")));
        window.setWindowModified(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The native window's title is what the user sees; windowTitle() would return the escaped
        // form.
        QCOMPARE(window.windowHandle()->title(), QStringLiteral("Draft [*] copy [*][*]"));
    }

    // The platform's own message box shows a message that quotes data as typed.
    void platformMessageShowsDataAsTyped()
    {
        GuiPrompt::install();
        const QString typed = QvTest::imageMarkup(QStringLiteral("missing-picture.png"));
        QStringList taken;
        QString shown;
        QvTest::whenModal([&](QDialog *box) {
            taken = QvTest::labelsShowingMarkup(box);
            // A message box can hold other labels, such as its icon, so the message is recognised
            // by the "img" in its text. It is read before the box is rejected, while the labels
            // still exist.
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (label->text().contains(QLatin1String("img")))
                    shown = QvTest::shownText(label);
            box->reject();
        });
        PromptRequest request;
        request.kind = PromptKind::PlatformMessageBox;
        request.message = QStringLiteral("Could not open ") + typed;
        request.title = QStringLiteral("Error");
        request.msgType = 2;
        promptInterface().ask(request);
        setPromptInterface(nullptr);
        // An empty list means that no label of the box took its text for markup.
        QCOMPARE(taken, QStringList());
        QCOMPARE(shown, QStringLiteral("Could not open ") + typed);
    }

    // Multi-column lists: the key is the first column's row value of a top-level row.
    void treeListSelection()
    {
        QTreeWidget tree;
        tree.setColumnCount(2);
        for (int i = 0; i < 3; ++i) {
            auto *item = new QTreeWidgetItem(&tree, {QStringLiteral("Row %1").arg(i), QStringLiteral("-")});
            // Keys are 10, 20 and 30, stored in column 0, so a key never equals its row index and
            // a mix-up of the two would show.
            item->setData(0, Qt::UserRole, 10 * (i + 1));
        }
        QCOMPARE(FindListIndexByKey(&tree, QStringLiteral(" 20")), 1);
        QCOMPARE(FindListIndexByKey(&tree, 99), -1);
        QVERIFY(SelectListItemsByKey(&tree, 30));
        QCOMPARE(tree.indexOfTopLevelItem(tree.currentItem()), 2);
        QCOMPARE(tree.selectedItems().size(), 1);
        // Row 2 is still selected from the call before; a key that is not found has to clear it.
        QVERIFY(!SelectListItemsByKey(&tree, 99));
        QVERIFY(tree.selectedItems().isEmpty());
    }

    // A window larger than the work area is capped to it; every window ends centred in it.
    void fitFormToScreen()
    {
        QWidget small;
        small.resize(200, 100);
        // The window is shown first because its frame, with title bar and borders, is known only
        // once it is on the screen.
        small.show();
        FitFormToScreen(&small);
        const QRect area = small.screen()->availableGeometry();
        const QRect frame = small.frameGeometry();
        // One pixel is allowed because the centre of a rectangle with an even side is rounded to a
        // whole pixel.
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
        QWidget large;
        // Both sides exceed the work area. The checks below use the frame, so the contents have to
        // shrink enough to leave room for the borders too.
        large.resize(area.width() + 500, area.height() + 300);
        large.show();
        FitFormToScreen(&large);
        QVERIFY(large.frameGeometry().width() <= area.width());
        QVERIFY(large.frameGeometry().height() <= area.height());
        QVERIFY(large.frameGeometry().left() >= area.left());
        QVERIFY(large.frameGeometry().top() >= area.top());
    }
};

QV_TEST_MAIN(tst_ui_helpers)
#include "tst_ui_helpers.moc"
