#pragma once

#include "ui/frmInputBox.h"

#include <QList>
#include <QVariant>

// The rows of the generic dialog's option-list choice for a field, given as its identifier: for a Small Text field one row per record of its catalog or system
// table, showing the field's value and carrying the record's identifier, by the field's value
// ascending; for an Option List field its option items in list order, each carrying the item's
// identifier; no rows for any other field or one not loaded.
QList<InputChoice> OptionListChoices(const QVariant &field);

// Installs OptionListChoices as the option-list rows of frmInputBox (GuiPrompt::install does).
void InstallOptionListSource();
