#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>

#include <array>

class FileFieldEditor;
class ProgressReporter;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class dbFile;
class ucQuickTip;

// "File Manager": stores one file, or every file of a folder, with a description, a storage
// method and the gallery choice, for one of three purposes: a new gallery file (task 4, bulk
// mode for a whole folder), a file attached to a file box's record (5) or a new content for an
// existing file row (6). The opener sets the public variables, shows it modally and reads
// uploadCount afterwards; each opening uses a fresh window. The storing is dbFile's.
class frmFileUploader : public QDialog
{
    Q_OBJECT

public:
    explicit frmFileUploader(QWidget *parent = nullptr);
    ~frmFileUploader() override;

    // ---- public variables (set before the window is shown) ---------------------------------
    FileFieldEditor *targetFileBox = nullptr;   // task 5: the box whose record gets the file
    dbFile *replaceFile = nullptr;              // task 6: the file whose row is stored again
    int currentTask = 0;                        // 4 gallery file, 5 attach to record, 6 replace
    bool bulkUploadMode = false;
    bool bNoAutoFileOpen = false;
    int uploadCount = 0;                        // files stored by the last "&Continue..."

    // The registry's factory: handed "currentTask", "bulkUploadMode", "bNoAutoFileOpen",
    // "targetFileBox" (FileFieldEditor *) and "replaceFile" (dbFile *); hands back "uploadCount".
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // Applies the presets of the public variables; showing the window does it when not done.
    void loadForm();
    // Opens the file dialog, or in bulk mode the folder picker, and takes the chosen path.
    void SelectFileFolder();
    // "&Continue...": stores, or reports a missing file or folder and stays open.
    void Continue();
    // The bulk run of the progress window: every ordinary file of the folder. Returns 0.
    int ProgressUploadAllFilesFromFolder(ProgressReporter &progress);
    void RefreshUploadControls();

    QLineEdit *pathBox() const { return txtUploadPath; }
    QLineEdit *descriptionBox() const { return txtDescription; }
    QCheckBox *galleryBox() const { return chcAddToGallery; }
    QCheckBox *lowResBox() const { return chcSaveLowRes; }
    QRadioButton *methodButton(int storeMode) const { return rdStorageMethod.at(storeMode - 1); }
    QPushButton *continueButton() const { return cmdUpload; }
    QLabel *pathLabel() const { return lblPath; }

protected:
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildWindow();
    int selectedMethod() const;
    int UploadSingleFile(const QString &path);
    int ReplaceStoredFile(const QString &path);

    bool bAutoPickDone = false;
    bool m_loaded = false;

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    std::array<ucQuickTip *, 4> uctQuickTips{};
    QLabel *lblPath = nullptr;
    QLineEdit *txtUploadPath = nullptr;
    QPushButton *cmdSelectFileFolder = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtDescription = nullptr;
    QCheckBox *chcAddToGallery = nullptr;
    QGroupBox *fraStorage = nullptr;
    std::array<QRadioButton *, 3> rdStorageMethod{};
    QCheckBox *chcSaveLowRes = nullptr;
    QPushButton *cmdUpload = nullptr;
    QPushButton *cmdExit = nullptr;
};
