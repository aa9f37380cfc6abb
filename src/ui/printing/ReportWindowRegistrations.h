#pragma once

#include "ui/DialogRegistry.h"

// The window-registry factories of the report template windows (DialogRegistry::Factory). Each
// builds a fresh window, shows it modally over the owner and returns its results.
// "frmDBReportList": handed "targetTableID" and "selectedReportID" (int); no results.
DialogRegistry::Values OpenReportListWindow(QWidget *owner, bool modal, const DialogRegistry::Values &handed);
// "frmDBReportProperties": handed "currentTask", "targetReportID" and "lNewReportSourceTableID"
// (int); no results.
DialogRegistry::Values OpenReportPropertiesWindow(QWidget *owner, bool modal, const DialogRegistry::Values &handed);
// "frmSectionProperties": handed "targetSection" (dbPrintSection*); result "returnValue" (int).
DialogRegistry::Values OpenSectionPropertiesWindow(QWidget *owner, bool modal, const DialogRegistry::Values &handed);
// "frmPrintSettings": handed "dsPrintData" (std::shared_ptr<dataStore>) and optionally
// "targetTable" (dbTable*; else the request window's catalog). Without a request, or when the
// request's window is gone, nothing is shown (traced); no results.
DialogRegistry::Values OpenPrintSettingsWindow(QWidget *owner, bool modal, const DialogRegistry::Values &handed);
