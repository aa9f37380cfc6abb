#include "ui/CurrentPrinter.h"

namespace {
QPrinter *installedPrinter = nullptr;

std::function<QPrinter *()> &printerMaker()
{
    static std::function<QPrinter *()> maker;
    return maker;
}
} // namespace

QPrinter *currentPrinter()
{
    if (!installedPrinter && printerMaker()) {
        // The maker may install the printer itself; what it returns is the printer either way.
        const std::function<QPrinter *()> maker = printerMaker();
        installedPrinter = maker();
    }
    return installedPrinter;
}

void setCurrentPrinter(QPrinter *printer)
{
    installedPrinter = printer;
}

void setCurrentPrinterMaker(std::function<QPrinter *()> maker)
{
    printerMaker() = std::move(maker);
}
