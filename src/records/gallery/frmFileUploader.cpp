/*
 * Builds the upload dialog, presets it for its task and hands the chosen file or folder to dbFile
 * for storing. The constructor creates the widgets, but loadForm has to wait until the public
 * variables are set, because captions, tips and presets depend on them. After that the controls
 * hold the state: Continue reads the path, and the store methods read description and method
 * straight from the widgets. A bulk run goes through the progress task registered in the
 * constructor and comes back to UploadSingleFile for each file. uploadCount gathers the successes
 * and is handed back to the opener.
 */
#include "records/gallery/frmFileUploader.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/ProgressTaskRunner.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "files/dbFile.h"
#include "records/editors/FileFieldEditor.h"
#include "records/gallery/FileUploaderPresets.h"
#include "schema/dbColumn.h"
#include "system/CommonDialogs.h"
#include "ui/ImageStore.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/ucQuickTip.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Ids for TraceProcedure, counted up from 16171, so procRefresh is 16178. An entry inserted in the
// middle shifts the ids of those after it.
enum : int {
    procLoad = 16171,
    procActivate,
    procSelectPath,
    procContinue,
    procUploadSingle,
    procReplace,
    procBulk,
    procRefresh
};

const QString crlf = QStringLiteral("\r\n");

// Takes the rectangle in twips (1440 to the inch), relative to the control's parent, while
// setGeometry works in pixels.
void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
}

// A control that keeps its natural size at a place.
void placeAuto(QWidget *control, int left, int top)
{
    // The size is taken from the caption of this moment. A caption changed later needs its own
    // adjustSize, as loadForm does for lblPath.
    control->adjustSize();
    control->move(TwipsToPixels(left), TwipsToPixels(top));
}

} // namespace

frmFileUploader::frmFileUploader(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileUploader"));
    buildWindow();
    // The lambda captures this and reads the window's controls when it runs, so the registration
    // must not outlive the window.
    RegisterProgressTask(ptUploadFolder, [this](ProgressReporter &progress, const ProgressTaskContext &) {
        return ProgressUploadAllFilesFromFolder(progress);
    });
}

frmFileUploader::~frmFileUploader()
{
    // Registers an empty callable under the same task id, because the one from the constructor
    // would point to a destroyed window.
    RegisterProgressTask(ptUploadFolder, {});
}

void frmFileUploader::buildWindow()
{
    setWindowTitle(QStringLiteral("File Manager"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    setFont(font);
    // Without tracking, Qt delivers mouse moves only while a button is pressed, and mouseMoveEvent
    // would not see plain hovering.
    setMouseTracking(true);

    lblFormHeader = CreateFormHeader(this, QStringLiteral("File Manager"));
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSizeF(11.25);
    headerFont.setBold(true);
    lblFormHeader->setFont(headerFont);
    placeAuto(lblFormHeader, 210, 240);

    lblPath = ShownText::newLabel(QStringLiteral("File Path:"), this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    placeAuto(lblPath, 180, 990);
    txtUploadPath = new QLineEdit(this);
    txtUploadPath->setObjectName(QStringLiteral("txtUploadPath"));
    place(txtUploadPath, 150, 1230, 4830, 330);
    cmdSelectFileFolder = new QPushButton(this);
    cmdSelectFileFolder->setObjectName(QStringLiteral("cmdSelectFileFolder"));
    place(cmdSelectFileFolder, 5040, 1230, 405, 375);

    Label1 = ShownText::newLabel(QStringLiteral("Description / Key Words:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeAuto(Label1, 180, 1800);
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    place(txtDescription, 150, 2040, 4830, 330);

    chcAddToGallery = new QCheckBox(QStringLiteral("Add to File Gallery"), this);
    chcAddToGallery->setObjectName(QStringLiteral("chcAddToGallery"));
    place(chcAddToGallery, 210, 2610, 1905, 255);
    // The width of 1905 twips is a minimum: where the font needs more room, the size hint wins and
    // the caption is not cut off.
    chcAddToGallery->resize(qMax(chcAddToGallery->width(), chcAddToGallery->sizeHint().width()), chcAddToGallery->height());

    fraStorage = new QGroupBox(QStringLiteral("Save Method"), this);
    fraStorage->setObjectName(QStringLiteral("fraStorage"));
    place(fraStorage, 180, 3180, 3495, 1815);
    const QStringList methods = {QStringLiteral("Save as link of current file location"),
                                 QStringLiteral("Copy file to local database"),
                                 QStringLiteral("Copy file to remote database")};
    // Button i stands for store method i + 1. Positions are relative to the group box, so the rows
    // lie at 420, 750 and 1080 twips.
    for (int i = 0; i < 3; ++i) {
        rdStorageMethod[i] = new QRadioButton(methods.at(i), fraStorage);
        rdStorageMethod[i]->setObjectName(QStringLiteral("rdStorageMethod%1").arg(i + 1));
        placeAuto(rdStorageMethod[i], 240, 420 + 330 * i);
        // clicked comes from the user's action and not from setChecked, so code that checks a
        // button must call RefreshUploadControls itself, as loadForm does at its end.
        connect(rdStorageMethod[i], &QRadioButton::clicked, this, &frmFileUploader::RefreshUploadControls);
    }
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // selectedMethod finds a method.
    rdStorageMethod[0]->setChecked(true);
    chcSaveLowRes = new QCheckBox(QStringLiteral("Save low-resolution copy"), fraStorage);
    chcSaveLowRes->setObjectName(QStringLiteral("chcSaveLowRes"));
    placeAuto(chcSaveLowRes, 540, 1380);

    cmdUpload = new QPushButton(QStringLiteral("&Continue..."), this);
    cmdUpload->setObjectName(QStringLiteral("cmdUpload"));
    place(cmdUpload, 4170, 4050, 1455, 375);
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    place(cmdExit, 4170, 4590, 1455, 375);
    // A first size only; loadForm replaces it with a smaller fixed one.
    resize(TwipsToPixels(5790), TwipsToPixels(5700));

    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, true);
    place(cmdHelp, 5160, 30, 615, 555);
    // The tips get their places here but their texts in loadForm, since the text of tip 0 depends
    // on bulkUploadMode, which is not yet set during construction.
    for (int i = 0; i < 4; ++i) {
        uctQuickTips[i] = new ucQuickTip(this);
        uctQuickTips[i]->setObjectName(QStringLiteral("uctQuickTips%1").arg(i));
    }
    uctQuickTips[0]->move(TwipsToPixels(4770), TwipsToPixels(60));
    uctQuickTips[1]->move(TwipsToPixels(5340), TwipsToPixels(2070));
    uctQuickTips[2]->move(TwipsToPixels(5340), TwipsToPixels(2580));
    uctQuickTips[3]->move(TwipsToPixels(5340), TwipsToPixels(3150));
    ConnectQuickTip(this, cmdHelp, uctQuickTips[0]);

    connect(txtUploadPath, &QLineEdit::textChanged, this, &frmFileUploader::RefreshUploadControls);
    connect(cmdSelectFileFolder, &QPushButton::clicked, this, &frmFileUploader::SelectFileFolder);
    connect(cmdUpload, &QPushButton::clicked, this, &frmFileUploader::Continue);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs the public variables in their final state, because it reads them once and does not follow
// later changes. The method and the low-resolution tick are set first and RefreshUploadControls
// runs last, so that the enabled states match the presets.
void frmFileUploader::loadForm()
{
    TraceProcedure(procLoad);
    // Tells showEvent that the presets are applied, so showing the window does not run them again
    // over the user's input.
    m_loaded = true;
    if (bulkUploadMode)
        uctQuickTips[0]->setTipData(QStringLiteral("Bulk File Uploader"),
                                    QStringLiteral("Saves ALL files in the selected folder to file gallery.") + crlf
                                        + QStringLiteral("Allows you to transfer multiple files which are put in a single folder to your database ")
                                        + QStringLiteral("in a single step."),
                                    250, 5, 0, false, QStringLiteral("fileuploader"), cmdHelp);
    else
        uctQuickTips[0]->setTipData(QStringLiteral("File Uploader"),
                                    QStringLiteral("Saves the selected file to file gallery and/or attaches to a record.") + crlf
                                        + QStringLiteral("You may also use bulk import available in File Gallery window to quickly transfer ")
                                        + QStringLiteral("multiple files."),
                                    250, 5, 0, false, QStringLiteral("fileuploader"), cmdHelp);
    uctQuickTips[1]->setTipData(
        QStringLiteral("Description"),
        QStringLiteral("This field is optional but entering some description or key words about the file ")
            + QStringLiteral("will help you later greatly to find it out quickly from a large collection files.") + crlf
            + QStringLiteral("Note that, when using bulk import, all files will be marked with the same description."),
        270, 6);
    uctQuickTips[2]->setTipData(
        QStringLiteral("Add to File Gallery"),
        QStringLiteral("Check this box to maintain the selected file in File Gallery. ")
            + QStringLiteral("Files in Gallery can easily be browsed, searched and attached to one or more records.") + crlf
            + QStringLiteral("If unchecked, file will be attached to the record but will not show up in File Gallery.") + crlf
            + QStringLiteral("This option is disabled if you opened this window from File Gallery."),
        270, 7);
    uctQuickTips[3]->setTipData(
        QStringLiteral("Save Method"),
        QStringLiteral("Save as Link: Only the location information of the file in your computer is saved to the database. ")
            + QStringLiteral("Linked files will no longer be accessible, if the actual file is moved, deleted or its folder is renamed.")
            + crlf + crlf + QStringLiteral("Copy to Local DB: The file is copied into your data folder. ")
            + QStringLiteral("Original file is no longer needed.") + crlf + crlf
            + QStringLiteral("Copy to Remote DB: Copies the file to the remote database (if applicable)."),
        270, 11);

    // The column is null when no file box was handed over, so the presets then rest on the task,
    // the file to replace and the database provider.
    const FileUploaderPresets presets = FileUploaderPresets::forTask(
        currentTask, targetFileBox ? targetFileBox->targetColumn() : nullptr, replaceFile,
        currentConnection().dbProvider);
    chcAddToGallery->setChecked(presets.addToGallery);
    chcAddToGallery->setEnabled(presets.galleryEnabled);
    // Store methods count from 1 and the array from 0: method 2 checks rdStorageMethod[1]. A
    // preset outside 1 to 3 would index past the array.
    rdStorageMethod[presets.storeMethod - 1]->setChecked(true);
    chcSaveLowRes->setChecked(presets.saveLowRes);
    // An empty preset leaves the description box as it is instead of clearing it.
    if (!presets.description.isEmpty())
        txtDescription->setText(presets.description);

    lblPath->setText(bulkUploadMode ? QStringLiteral("Select Folder") : QStringLiteral("Select File"));
    lblPath->adjustSize();
    const QPixmap picture = imgIconStore16px().image(bulkUploadMode ? QStringLiteral("browse") : QStringLiteral("folderon"));
    if (!picture.isNull())
        cmdSelectFileFolder->setIcon(picture);
    else
        cmdSelectFileFolder->setText(QStringLiteral("..."));
    rdStorageMethod[2]->setEnabled(presets.serverMethodEnabled);

    // The server method is used only when a preset chose it; it is never offered.
    rdStorageMethod[2]->hide();
    // Hidden controls keep their checked state, so a preset server method and its low-resolution
    // tick still reach UploadSingleFile and ReplaceStoredFile.
    chcSaveLowRes->hide();
    // With the third method and the low-resolution box hidden, only the rows at 420 and 750
    // remain. The frame therefore shrinks from 1815 to 1450 twips, and the buttons move up with
    // it.
    place(fraStorage, 180, 3180, 3495, 1450);
    place(cmdUpload, 4170, 3750, 1455, 375);
    place(cmdExit, 4170, 4250, 1455, 375);
    setFixedSize(TwipsToPixels(5790), TwipsToPixels(5300) - TwipsToPixels(450));
    RefreshUploadControls();
}

void frmFileUploader::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TraceProcedure(procActivate);
    // openFromRegistry has already called loadForm; this covers a window that is shown directly.
    if (!m_loaded)
        loadForm();
    // Show events can come more than once, for example after minimizing. The flag is set before
    // the picker opens, so a show event arriving while it is open does not start a second one.
    if (!bAutoPickDone && !bNoAutoFileOpen) {
        bAutoPickDone = true;
        SelectFileFolder();
    }
}

void frmFileUploader::mouseMoveEvent(QMouseEvent *event)
{
    PropagateMouseMoveOutside(this);
    QDialog::mouseMoveEvent(event);
}

void frmFileUploader::SelectFileFolder()
{
    TraceProcedure(procSelectPath);
    if (bulkUploadMode) {
        // The text in the path box is the starting point, so browsing again begins from the
        // earlier choice.
        const QString start = PickExistingFolder(1, txtUploadPath->text());
        const QString chosen = BrowseForFolder(start);
        // A cancelled picker leaves the path as it was.
        if (!chosen.isEmpty() && chosen != txtUploadPath->text())
            txtUploadPath->setText(AddTrailingBackslash(chosen));
        return;
    }
    // Both the box and its column may be missing, so each is tested before displayType is read.
    // Type 4 gets the picture filters.
    const bool pictures = targetFileBox && targetFileBox->targetColumn()
                          && targetFileBox->targetColumn()->displayType == 4;
    // Labels and patterns are two lists split by "&" and matched by position: "JPEG" goes with
    // "jpg", "All Files" with "*". Both need the same number of entries.
    const QString chosen = ShowFileDialog(1, pictures ? QStringLiteral("JPEG&PNG&GIF&BMP&All Files") : QString(),
                                          pictures ? QStringLiteral("jpg&png&gif&bmp&*") : QString(), 1,
                                          txtUploadPath->text(), QString());
    if (!chosen.isEmpty())
        txtUploadPath->setText(chosen);
}

void frmFileUploader::Continue()
{
    TraceProcedure(procContinue);
    // Reset before the checks, so that a missing file or folder leaves 0 and not the count of an
    // earlier attempt.
    uploadCount = 0;
    const QString path = txtUploadPath->text();
    if (bulkUploadMode) {
        if (!FolderExists(path)) {
            ShowMessageBox(QStringLiteral("Could not read from selected folder!"), 2, 0, QStringLiteral("File Access Error"));
            return;
        }
        // Runs the callable registered in the constructor, which reads the folder from
        // txtUploadPath again; the path is therefore not passed along.
        RunProgressTask(ptUploadFolder, QVariant(), this);
        accept();
        return;
    }
    // The isDir test turns down a folder typed into the box, whatever FileExists answers for it.
    if (!FileExists(path) || QFileInfo(path).isDir()) {
        ShowMessageBox(QStringLiteral("File not found!"), 2, 0, QStringLiteral("File Access Error"));
        return;
    }
    // Only task 6 stores into an existing dbFile; other task numbers create a new one.
    if (currentTask == 6)
        ReplaceStoredFile(path);
    else
        UploadSingleFile(path);
    accept();
}

// Returns the checked button's position plus 1, or 0 when none is checked, which both store
// methods answer by returning 0 without storing.
int frmFileUploader::selectedMethod() const
{
    for (int i = 0; i < 3; ++i)
        if (rdStorageMethod[i]->isChecked())
            return i + 1;
    return 0;
}

// Builds a new dbFile from the controls and stores it by the selected method. Returns the status
// of the store call, 0 without a method, or -1 when FitsDatabase refuses the file. Called once by
// Continue, or once per file in a bulk run.
int frmFileUploader::UploadSingleFile(const QString &path)
{
    TraceProcedure(procUploadSingle);
    auto file = std::make_shared<dbFile>();
    file->dataSubFolder = currentDatabase().GetCurrentDataSubFolderName();
    // The stored data gets a new 32-character code as its name, so two files both called
    // "scan.jpg" do not depend on that name to be told apart; the original name is kept
    // separately.
    file->dataFileName = NewUniqueCode(32);
    file->originalFullPath = path;
    file->originalFileName = GetPathLastPart(path);
    file->isShared = chcAddToGallery->isChecked();
    file->sDescription = txtDescription->text().trimmed();
    // Only an attachment (task 5) passes the box to the store call; for other tasks it gets null
    // even if a box was handed over.
    FileBoxTarget *box = currentTask == 5 ? targetFileBox : nullptr;
    int status = 0;
    switch (selectedMethod()) {
    case 1:
        file->storeMode = 1;
        status = file->storeAsLink(currentTask, box);
        break;
    case 2:
        file->storeMode = 2;
        status = file->storeOnLocalStorage(currentTask, box, false);
        break;
    case 3:
        // Tested before the store call, so a refused file is neither stored nor counted.
        if (!dbFile::FitsDatabase(path))
            return -1;
        file->storeMode = 3;
        status = file->storeOnDB(currentTask, box, chcSaveLowRes->isChecked());
        break;
    default:
        return 0;
    }
    // Success takes both a row ID and status 1. Only then does the box reload, since it reads the
    // file by that ID, and only then does the count rise.
    if (file->ID > 0 && status == 1) {
        if (targetFileBox)
            targetFileBox->ReloadFileDataFromDB(file->ID);
        ++uploadCount;
    }
    return status;
}

// Works on the opener's dbFile in place. Only path, name, description and store mode are set here;
// the gallery tick is not read. Return values follow UploadSingleFile.
int frmFileUploader::ReplaceStoredFile(const QString &path)
{
    TraceProcedure(procReplace);
    if (!replaceFile)
        return 0;
    replaceFile->originalFullPath = path;
    replaceFile->originalFileName = GetPathLastPart(path);
    replaceFile->sDescription = txtDescription->text().trimmed();
    int status = 0;
    switch (selectedMethod()) {
    case 1:
        replaceFile->storeMode = 1;
        status = replaceFile->storeAsLink(6, nullptr);
        break;
    case 2:
        replaceFile->storeMode = 2;
        status = replaceFile->storeOnLocalStorage(6, nullptr, false);
        break;
    case 3:
        if (!dbFile::FitsDatabase(path))
            return -1;
        replaceFile->storeMode = 3;
        status = replaceFile->storeOnDB(6, targetFileBox, chcSaveLowRes->isChecked());
        break;
    default:
        return 0;
    }
    // One file is replaced per call, so the count is set to 1 and not added up.
    if (status == 1)
        uploadCount = 1;
    return status;
}

int frmFileUploader::ProgressUploadAllFilesFromFolder(ProgressReporter &progress)
{
    TraceProcedure(procBulk);
    // Paths are joined by plain concatenation below: "D:\Scans" becomes "D:\Scans\", and with
    // "a.pdf" gives "D:\Scans\a.pdf".
    const QString folder = AddTrailingBackslash(txtUploadPath->text());
    // Ordinary files only: links and special files are left out, so that a link cannot pull a
    // file from elsewhere into the database.
    QStringList names;
    // Lists this folder only, without descending into subfolders. Hidden files are left out too,
    // as QDir::Hidden is not among the filters.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries)
        if (entry.isFile() && !entry.isSymLink())
            names << entry.fileName();
    if (names.isEmpty()) {
        ShowMessageBox(QStringLiteral("File not found!"), 2, 0, QStringLiteral("File Access Error"));
        return 0;
    }
    // The names were collected beforehand, so the total stays fixed even if the folder changes
    // during the run.
    progress.topProgressValue(names.size());
    uploadCount = 0;
    for (const QString &name : names) {
        progress.curProgressInfo(QStringLiteral("Uploading ") + name);
        // The status is not needed here because UploadSingleFile counts its own successes. A
        // failed file does not stop the run: 2 failures among 10 files give "8 of 10".
        UploadSingleFile(folder + name);
        progress.IncrementProgressByOne();
        // Asked after the file is finished, so cancelling never breaks off a store call. The
        // report still appears: a stop after the third of 10 stored files reads "3 of 10".
        if (progress.retIsCanceled())
            break;
    }
    const QString tail = rdStorageMethod[2]->isChecked() ? QStringLiteral(" files sent to upload queue.")
                                                         : QStringLiteral(" files uploaded successfully.");
    ShowMessageBox(QStringLiteral("%1 of %2").arg(uploadCount).arg(names.size()) + tail, 0, 0,
                   QStringLiteral("Upload Report"));
    return 0;
}

// Runs on each change of the path, on a click on a method and at the end of loadForm.
void frmFileUploader::RefreshUploadControls()
{
    TraceProcedure(procRefresh);
    const bool server = rdStorageMethod[2]->isChecked();
    // The low-resolution copy applies to method 3 only. The tick is also removed for the others,
    // so it does not return when the user switches back.
    chcSaveLowRes->setEnabled(server);
    if (!server)
        chcSaveLowRes->setChecked(false);
    cmdUpload->setEnabled(!txtUploadPath->text().isEmpty());
}

DialogRegistry::Values frmFileUploader::openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal)   // always modal
    frmFileUploader window(owner);
    // A value that was not handed over takes its default. The two pointers are borrowed, so their
    // objects must live until exec returns.
    window.currentTask = DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), 0);
    window.bulkUploadMode = DialogRegistry::value<bool>(handed, QStringLiteral("bulkUploadMode"), false);
    window.bNoAutoFileOpen = DialogRegistry::value<bool>(handed, QStringLiteral("bNoAutoFileOpen"), false);
    window.targetFileBox = DialogRegistry::value<FileFieldEditor *>(handed, QStringLiteral("targetFileBox"), nullptr);
    window.replaceFile = DialogRegistry::value<dbFile *>(handed, QStringLiteral("replaceFile"), nullptr);
    // Comes after the assignments and before exec, so the window is complete when it appears and
    // its file picker may open.
    window.loadForm();
    window.exec();
    // Leaving by Exit without storing hands back 0.
    return {{QStringLiteral("uploadCount"), window.uploadCount}};
}
