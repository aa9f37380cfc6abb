#pragma once

#include "ui/SysOptionsControls.h"

#include <QDialog>

class PreferenceStore;
struct PreferenceValues;
class QTreeWidgetItem;

// The preferences dialog: the system-wide settings (for a user who may change system settings)
// and the logged-on user's own settings, page by page, chosen in a tree. Opening builds the
// tree, the pickers' rows and every shown value from the stores; edits stay in the controls
// (except a long date format entered through "Customize..." and the reset of the tip history,
// which act at once); "Save & Exit" writes them (PreferencesSave); whatever closes the dialog
// reads the stored settings back into memory. Its rules live in the core (users/Preference*).
class frmSysOptionsGlobal : public QDialog
{
    Q_OBJECT

public:
    // Loads the dialog: lays it out, fills the tree, the pickers and the values.
    explicit frmSysOptionsGlobal(QWidget *parent = nullptr);
    ~frmSysOptionsGlobal() override;

    // Rebuilds the page tree for the current user and shows its first page.
    void ReloadTreeView();

    // Where the save writes (not owned); nullptr: the program's stores.
    void setPreferenceStore(PreferenceStore *store);

    // True while the opening fills the controls.
    bool isLoading() const { return bIsLoading; }
    // The key of the page shown (the bold node); -1 before any.
    int shownPage() const { return m_shownPage; }
    const SysOptionsControls &controls() const { return c; }

    // Closes the dialog; every close reads the stored settings back into memory.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openDialog();
    void fillPickerRows();
    void fillCatalogPickers();
    void LoadSystemPrefs();
    void LoadUserPrefs();
    void DisableFixedOptions();
    void connectHandlers();

    int GetSelectedBackupMode() const;
    void RefreshDependentControls();
    void SetBackupFolderLabel(const QString &path);
    void FillDateFormatList();

    void pageSelected(QTreeWidgetItem *node);
    void dataFontNameChanged();
    void dateFormatChanged();
    void barcodeTableChanged();
    void backupModeChanged();
    void backupFolderTypeChanged();
    void selectBackupFolder();
    void recalcClicked(int procNo, bool checked, bool storedFlag, const QString &middleLines);
    void loginRemUnameClicked(bool checked);
    void chooseColour(int procNo, QPushButton *button);
    void resetColours();
    void resetTipHistory();
    void openHelp();
    void saveAndExit();

    SysOptionsControls c;
    bool bIsLoading = false;
    bool m_unloaded = false;
    int m_shownPage = -1;
    PreferenceStore *m_store = nullptr;
};
