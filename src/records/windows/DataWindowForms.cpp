/*
 * Keeps the process-wide state of the data windows: the list of open forms without duplicates, a
 * count that tells whether all are being closed, and two replaceable factories.
 */
#include "records/windows/DataWindowForms.h"

namespace {

DataWindowFormFactory &formFactory()
{
    // Created on first use, so a factory can be set even during static initialisation elsewhere.
    static DataWindowFormFactory factory;
    return factory;
}

DataWindowFactory &windowFactory()
{
    static DataWindowFactory factory;
    return factory;
}

} // namespace

QList<dataWindowFormInterface *> &openDataWindowForms()
{
    static QList<dataWindowFormInterface *> forms;
    return forms;
}

void addDataWindowForm(dataWindowFormInterface *form)
{
    if (form && !openDataWindowForms().contains(form))
        openDataWindowForms().append(form);
}

void removeDataWindowForm(dataWindowFormInterface *form)
{
    openDataWindowForms().removeAll(form);
}

namespace {
// A count instead of a flag, so nested guards keep closingAllDataWindowForms true until the last
// one is destroyed.
int closingAll = 0;
} // namespace

ClosingAllDataWindowForms::ClosingAllDataWindowForms()
{
    ++closingAll;
}

ClosingAllDataWindowForms::~ClosingAllDataWindowForms()
{
    --closingAll;
}

bool closingAllDataWindowForms()
{
    return closingAll > 0;
}

void setDataWindowFormFactory(DataWindowFormFactory factory)
{
    formFactory() = std::move(factory);
}

const DataWindowFormFactory &dataWindowFormFactory()
{
    return formFactory();
}

void setDataWindowFactory(DataWindowFactory factory)
{
    windowFactory() = std::move(factory);
}

const DataWindowFactory &dataWindowFactory()
{
    return windowFactory();
}
