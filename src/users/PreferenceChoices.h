#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The fixed rows of the pickers of the preferences dialog: each row's text and the row value
// that is saved (a row without one carries an invalid value), and the row each picker falls
// back to when the stored value matches none of its rows. Pickers are named as the dialog's
// controls ("cmbMaxRecsPerPage"). The catalog, field, font and date-format pickers are filled
// from the program's state, not from here.

struct PreferenceRow {
    QString text;
    QVariant value;
};

namespace PreferenceChoices {

// The pickers whose rows are added when the dialog opens, in the order they are filled.
QStringList FixedPickers();

// The rows of a fixed picker or of cmbSystemSounds; none for any other name.
QList<PreferenceRow> RowsOf(const QString &picker);

// The pickers that get a fallback row, in the order the fallbacks are applied, each with the
// index it falls back to (-1: the last row).
QList<std::pair<QString, int>> Fallbacks();

// The three separator pickers take typed text besides their rows.
QStringList SeparatorPickers();

} // namespace PreferenceChoices
