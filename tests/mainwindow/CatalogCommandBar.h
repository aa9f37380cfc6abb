#pragma once

// A command bar for the catalog, view and database command tests: it records the reloads the
// commands ask for and the change notices they send, and runs a model reload as the test
// says (the fixtures keep their users in memory, which a full reload of the database model
// would replace).

#include "CommandFixture.h"

#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "schema/dbTable.h"

#include <QStringList>

#include <functional>
#include <memory>

class CatalogCommandBar : public ucToolBar
{
public:
    using ucToolBar::ucToolBar;

    QStringList steps;
    // What "model" does; nothing when empty. The users, groups and rights reloads are only
    // recorded.
    std::function<void()> modelReloader;

    void reloadStep(const QString &step) override
    {
        steps << step;
        if (step == QLatin1String("model")) {
            if (modelReloader)
                modelReloader();
        } else if (step != QLatin1String("users") && step != QLatin1String("groups") && step != QLatin1String("rights")) {
            ucToolBar::reloadStep(step);
        }
    }
    void NotifyDataObjectsOnChange(dbTable *reqTable, int targetRecordID) override
    {
        steps << QStringLiteral("notice:%1:%2").arg(reqTable ? reqTable->dbName : QString()).arg(targetRecordID);
        ucToolBar::NotifyDataObjectsOnChange(reqTable, targetRecordID);
    }
};

// The main window shown with a recording bar.
struct CatalogCommandWindow {
    CatalogCommandBar *bar = nullptr;
    std::unique_ptr<frmMain> window;

    CatalogCommandWindow()
    {
        ucToolBar::setFactory([this](QWidget *parent) {
            bar = new CatalogCommandBar(parent);
            return bar;
        });
        window = CommandFixture::shownWindow();
        ucToolBar::setFactory({});
    }
};
