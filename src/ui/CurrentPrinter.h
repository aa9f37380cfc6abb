#pragma once

class QPrinter;

// The printer that printing and the printer measurements use; none until the printing
// services choose one. Not owned: whoever sets it keeps it alive or sets nullptr first.
QPrinter *currentPrinter();
void setCurrentPrinter(QPrinter *printer);
