#pragma once

#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportSource.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class dbTable;
class ucQuickTip;

// "Import Data": the destination catalog, the source file (delimited text or a workbook) and
// how its text is separated, the task (new records, or updates by a key field), the two options
// of relationship fields, and which field receives each source column. Thin over the exchange
// core (ImportSource, ImportColumnMatcher, ImportRun); stays open after an import.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    // changeNotice is called with the catalog after an import that found rows (the main
    // window refreshes every list and window of it).
    explicit frmImport(dbTable *presetTable, std::function<void(dbTable *)> changeNotice = {},
                       QWidget *parent = nullptr);
    ~frmImport() override;

    // The registry's factory: handed "targetTable" (dbTable *) presets the catalog; hands
    // nothing back.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);
    // How the registered factory tells the main window about changed catalogs.
    static void setChangeNotice(std::function<void(dbTable *)> notice);

    dbTable *targetTable = nullptr;
    int importTask() const { return m_importTask; }
    const ImportColumnMatcher *matcher() const { return m_matcher.get(); }
    // The user's choice of a file, as the open dialog would give it.
    void chooseSourceFile(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void buildWindow();
    void LoadImportPrefs();
    void SaveImportPrefs();
    // Keeps the chosen field separator as the good one when it can read a file.
    void rememberGoodSeparator();
    void FillTargetCatalogList();
    void RebuildMatchList();
    void FillKeyFieldList();
    void RefreshImportControls();
    bool IsSourceReady() const;
    void openFileClicked();
    void matchClicked();
    void startTransferClicked();
    void selectTask(int task);
    ImportSource::Settings sourceSettings() const;
    int targetColumnIndex() const;

    int m_importTask = 4;
    QString m_lastFilePath;
    bool m_loading = true;
    bool m_prefsSaved = false;
    // The field separator chosen last that can read a file: the one the preferences keep.
    int m_goodSeparatorPosition = 0;
    QString m_goodSeparatorText;
    bool m_headersInMatching = true;
    ImportSource m_source;
    std::unique_ptr<ImportColumnMatcher> m_matcher;
    std::function<void(dbTable *)> m_changeNotice;

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctQuickTips = nullptr;
    QComboBox *cmbTargetTable = nullptr;
    QLineEdit *txtFilePath = nullptr;
    QPushButton *cmdOpenFile = nullptr;
    QCheckBox *chcFirstLineIsHeaders = nullptr;
    QGroupBox *fraTask = nullptr;
    QRadioButton *rdSelectTaskCreate = nullptr;
    QRadioButton *rdSelectTaskUpdate = nullptr;
    QLabel *lblKeyField = nullptr;
    QComboBox *cmbKeyField = nullptr;
    QGroupBox *fraCSVsettings = nullptr;
    QComboBox *cmbFieldSep = nullptr;
    QLineEdit *txtSepChar = nullptr;
    QComboBox *cmbLineSep = nullptr;
    QGroupBox *fraXrefOptions = nullptr;
    QCheckBox *chcUseIDforXreferences = nullptr;
    QCheckBox *chcAutoCreateXrecordsOnDemand = nullptr;
    QLabel *lblColumnList = nullptr;
    QTreeWidget *lvColumnList = nullptr;
    QPushButton *cmdMatch = nullptr;
    QPushButton *cmdStartTransfer = nullptr;
    QPushButton *cmdExit = nullptr;
};
