#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class dataStore;
class dbTable;
class ucQuickTip;

// "Export": the source catalog, the fields to write and their order, the identifier column, the
// file format and separator, the value format and the records (the list's selection, its query,
// or the whole catalog). Thin over ExportRun; closes itself after a written file.
class frmExport : public QDialog
{
    Q_OBJECT

public:
    frmExport(dbTable *presetTable, std::shared_ptr<dataStore> handed, QWidget *parent = nullptr);
    ~frmExport() override;

    // The registry's factory: handed "targetTable" (dbTable *) and "dsExportData"
    // (std::shared_ptr<dataStore>) preset the catalog, fields and scope; hands nothing back.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    dbTable *targetTable = nullptr;
    std::shared_ptr<dataStore> dsExportData;
    // The export as the EXPORT button starts it, to the given path ("" as if the file dialog
    // was cancelled): the run's result.
    int exportTo(const QString &path);

protected:
    void done(int result) override;

private:
    void buildWindow();
    void LoadExportPreferences();
    void SaveExportPreferences();
    void FillSourceCatalogList();
    void FillAvailableFieldList();
    void PreselectFromRecordList();
    void RefreshStartButton();
    void moveRows(QListWidget *from, QListWidget *to);
    void moveAll(QListWidget *from, QListWidget *to);
    void moveCurrent(int step);
    void scopeChanged();
    void formatChanged();
    QString ChooseExportFile();
    void startTransferClicked();
    int GetChosenScope() const;
    int GetChosenFileFormat() const;

    QString m_lastExportPath;
    int m_handedCatalogID = 0;      // the catalog of the handed-over list
    bool m_prefsSaved = false;

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctQuickTips = nullptr;
    QComboBox *cmbSourceTable = nullptr;
    QListWidget *lstDBCols = nullptr;
    QListWidget *lstExportCols = nullptr;
    QPushButton *cmdAddCol = nullptr;
    QPushButton *cmdRemoveCol = nullptr;
    QPushButton *cmdAddAll = nullptr;
    QPushButton *cmdRemoveAll = nullptr;
    QPushButton *cmdMoveUp = nullptr;
    QPushButton *cmdMoveDown = nullptr;
    QCheckBox *chcIncludeIDColumn = nullptr;
    QRadioButton *rdFileFormatCSV = nullptr;
    QRadioButton *rdFileFormatXLS = nullptr;
    QLabel *lblCSVSepChar = nullptr;
    QComboBox *cmbCSVSepChar = nullptr;
    QComboBox *cmbFormatting = nullptr;
    QComboBox *cmbDataScope = nullptr;
    QLabel *lblRecordCount = nullptr;
    QPushButton *cmdStartTransfer = nullptr;
    QPushButton *cmdExit = nullptr;
};
