#pragma once

#include <QImage>
#include <QList>
#include <QString>

class dbColumn;
class dbMenu;
class dbTable;

// One field of a record form as the basic report prints it.
struct PrintedFormField {
    dbColumn *column = nullptr;   // the field
    int tabIndex = 0;             // the editor's place in the form's tab order
    QString displayText;          // the value as the window shows it, unsaved edits included
    // Picture fields: the shown picture (null when there is none or it cannot be read) and
    // the size of the picture area on the form, in twips.
    QImage picture;
    int reservedWidthTwips = 0;
    int reservedHeightTwips = 0;
};

// What a basic report reads of the record window that asked to print (the request's
// dtTargetDW): its catalog, the record's short title, the data menu whose related list it
// shows, and its field editors in the window's order.
class PrintedRecordWindow
{
public:
    virtual ~PrintedRecordWindow() = default;
    virtual dbTable *targetTable() const = 0;
    virtual QString shortTitle() const = 0;
    // nullptr while the form page is shown.
    virtual dbMenu *ActiveMenu() const = 0;
    virtual QList<PrintedFormField> printedFields() const = 0;
};
