#pragma once

#include <QList>

#include <functional>

class dataWindowFormInterface;
class dataWindowInterface;
class QWidget;

// The separate record windows that are loaded, in load order. Each window adds itself when it
// loads and removes itself when it unloads.
QList<dataWindowFormInterface *> &openDataWindowForms();
void addDataWindowForm(dataWindowFormInterface *form);
void removeDataWindowForm(dataWindowFormInterface *form);

// While every separate window closes at once (the exit), none that closes brings the next one
// forward to be raised and activated only to close in turn.
class ClosingAllDataWindowForms
{
public:
    ClosingAllDataWindowForms();
    ~ClosingAllDataWindowForms();
    ClosingAllDataWindowForms(const ClosingAllDataWindowForms &) = delete;
    ClosingAllDataWindowForms &operator=(const ClosingAllDataWindowForms &) = delete;
};
bool closingAllDataWindowForms();

// Makes a new separate record window; while none is installed a record opens in a tab.
using DataWindowFormFactory = std::function<dataWindowFormInterface *()>;
void setDataWindowFormFactory(DataWindowFormFactory factory);
const DataWindowFormFactory &dataWindowFormFactory();

// Makes the record window of a tab (parent: the tab's host area); while none is installed no
// record opens in a tab.
using DataWindowFactory = std::function<dataWindowInterface *(QWidget *parent)>;
void setDataWindowFactory(DataWindowFactory factory);
const DataWindowFactory &dataWindowFactory();
