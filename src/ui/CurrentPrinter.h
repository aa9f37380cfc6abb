#pragma once

#include <functional>

class QPrinter;

// The printer that printing and the printer measurements use. When none is set, the maker the
// printing services install makes one on first use; without a maker there is none. Not owned:
// whoever sets it keeps it alive or sets nullptr first.
QPrinter *currentPrinter();
void setCurrentPrinter(QPrinter *printer);
// The printer currentPrinter() gives when none is set yet, or nullptr; empty to remove it.
void setCurrentPrinterMaker(std::function<QPrinter *()> maker);
