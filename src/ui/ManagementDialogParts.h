#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;
class ucQuickTip;

// What the user, group and access-right dialogs share: their coloured header, their help (the
// help button and the F1 key released anywhere in the window), a report list with keyed rows,
// and the window that closes itself for a user without the management right.

// The bold header of a management dialog, in the header colour (BGR 1065162).
QLabel *CreateFormHeader(QWidget *form, const QString &text, int pointSize = 0);

// Runs `help` on a click of the button and on the release of F1 anywhere in the form, also
// where the help button is hidden.
void ConnectHelp(QDialog *form, QAbstractButton *helpButton, std::function<void()> help);

// The help of a dialog with a help balloon: the button and F1 show the balloon, the mouse
// over the button passes its position, elsewhere on the form ends the balloon's hover.
void ConnectQuickTip(QDialog *form, QAbstractButton *helpButton, ucQuickTip *tip);

// A push button of a management dialog, at least minTwips wide and wide enough for its caption.
QPushButton *CreateCommandButton(const QString &caption, const QString &name, QWidget *parent, int minTwips);
// Sets a button's caption and widens the button when the caption needs more room.
void SetButtonCaption(QPushButton *button, const QString &caption);

// Closes the dialog as soon as it has been shown (a user without the management right).
void CloseWhenShown(QDialog *form);

// A report list (one row per object, no root decoration, whole-row selection) with the
// headers and column widths in twips (0: stretch).
void PrepareReportList(QTreeWidget *list, const QStringList &headers, const QList<int> &widthsInTwips);
// The row carrying the key (item data of column 0), -1 when none does.
int FindRowByKey(const QTreeWidget *list, const QString &key);
// The key of the selected row; empty when none is selected.
QString SelectedRowKey(const QTreeWidget *list);
// Selects the row (a negative index clears the selection) and makes it current.
void SelectRow(QTreeWidget *list, int row);
// The identifier of a key "ID17" (17); 0 for no key.
int IdentifierOfKey(const QString &key);
