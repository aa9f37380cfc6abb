#include "ui/CurrentPrinter.h"

namespace {
QPrinter *installedPrinter = nullptr;
}

QPrinter *currentPrinter()
{
    return installedPrinter;
}

void setCurrentPrinter(QPrinter *printer)
{
    installedPrinter = printer;
}
