#pragma once

#include "templates/TemplateGallery.h"
#include "ui/DialogRegistry.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "Install Application Template": the gallery of ready-made application templates. Three ways
// to give a database its first applications: install a template of the program's templates
// folder, install a template file the user picks, or start from scratch with a first catalog.
// The rules (listing, description, installation with backup and messages) are
// TemplateGallery's; the main window's part comes as callbacks from the opener.
class frmDBDesigner : public QDialog
{
    Q_OBJECT

public:
    struct Callbacks {
        // The catalog tree, the open tabs and the command bar after an installation.
        std::function<void()> refreshMainWindow;
        // The catalog tree's "Import Application Template..." command: 1 when a template file
        // was loaded and imported (with or without errors).
        std::function<int()> installFromFile;
    };

    explicit frmDBDesigner(Callbacks callbacks, QWidget *owner = nullptr,
                           const QString &templatesFolder = TemplateGallery::templatesFolder());

    // The registry's factory (callbacks come from the program's registration).
    static DialogRegistry::Values open(const Callbacks &callbacks, QWidget *owner);

    // The window's controls, for the tests that drive it.
    QTreeWidget *templateList() const { return lvAllTemplates; }
    QPlainTextEdit *descriptionBox() const { return txtDesc; }
    QPushButton *installButton() const { return cmdInstallFromGallery; }
    QPushButton *fileButton() const { return cmdInstallFromFile; }
    QPushButton *scratchButton() const { return cmdStartFromScratch; }

public slots:
    void cmdHelp_Click();

private:
    void buildWindow();
    void ListAvailableTemplates();
    void ShowTemplateDescription();
    void installFromGallery();
    void installFromFile();
    void startFromScratch();

    Callbacks m_callbacks;
    QString m_folder;
    QList<TemplateGallery::Entry> m_entries;

    QLabel *imgHeader = nullptr;
    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    QTreeWidget *lvAllTemplates = nullptr;
    QPlainTextEdit *txtDesc = nullptr;
    QPushButton *cmdInstallFromGallery = nullptr;
    QPushButton *cmdInstallFromFile = nullptr;
    QPushButton *cmdStartFromScratch = nullptr;
};
