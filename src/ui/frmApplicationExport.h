#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Export Application": writes an application template file of all user catalogs or of the
// chosen ones, with a title and a description. Compact while "Include all catalogs" is checked,
// with the two catalog lists otherwise; the lists keep their entries across the switch. Only a
// user who may modify the database design sees it: for anyone else it closes as it is shown.
// The rules live in ApplicationExportRules, the document in xmlService.
class frmApplicationExport : public QDialog
{
    Q_OBJECT

public:
    explicit frmApplicationExport(QWidget *owner = nullptr);

    // The registry's factory: hands nothing over or back; shows nothing to a user without the
    // right to modify the database design.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void ArrangeCatalogSelection();
    void UpdateExportButton();
    // Moves the selected entry of one list into the other (sorted), moving the selection on.
    void moveSelected(QListWidget *from, QListWidget *to, bool fillTitle);
    void insertSorted(QListWidget *list, const QString &title, int id);
    void exportTemplate();

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    QCheckBox *chcIncludeAllCatalogs = nullptr;
    QWidget *fraSelectCatalogs = nullptr;
    QListWidget *lstSource = nullptr;
    QListWidget *lstTarget = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdRemove = nullptr;
    QWidget *fraProperties = nullptr;
    QLineEdit *txtTitle = nullptr;
    QPlainTextEdit *txtDesc = nullptr;
    QPushButton *cmdExportTemplate = nullptr;
    QPushButton *cmdCancelAndExit = nullptr;
};
