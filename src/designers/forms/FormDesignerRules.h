#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

class dbDesObject;
class dbTable;

// The record-form designer's window rules without the window: the rows of its field and
// drawing lists, the command captions per list page, the extent of the placed items and the
// least window size, and the close question.
class FormDesignerRules
{
public:
    // A row of the field list: the field placement's identifier, the field's name, the tab it
    // lies on ("-" off the form) and its data type (a relationship off the form by its kind).
    struct FieldRow
    {
        int key = 0;
        QString name;
        QString tab;
        QString dataType;
    };

    // The catalog's fields shown on a record form (display types 2 to 4, not of column kind 4),
    // in the language's alphabetical order of their names (ListCollation). A field whose placement is not loaded is left out
    // and its name added to `missing`.
    static QList<FieldRow> FieldRows(const dbTable &table, QStringList *missing = nullptr);
    // "1toN relationship" and the like for a relationship kind; "" for kind 0 or an unknown one.
    static QString RelationshipShortName(int xRefType);
    // The five drawing kinds offered: kind and name.
    static QList<QPair<int, QString>> DrawingRows();

    // "Insert" / "Add" and "Remove" / "Delete" for the fields page (0) and the drawings page.
    static QString AddCaption(int page) { return page == 0 ? QStringLiteral("Insert") : QStringLiteral("Add"); }
    static QString RemoveCaption(int page) { return page == 0 ? QStringLiteral("Remove") : QStringLiteral("Delete"); }

    // The right and bottom edges (twips) the visible record-form items reach, sizes scaled by
    // the screen scale factor; 0 without items.
    static QSize GetFormItemsExtent(const QList<dbDesObject *> &items, double scaleFactor);
    // The least window size (twips) for a right panel of that width and that extent, within
    // the work area.
    static QSize MinimumWindowSize(int panelWidth, const QSize &extent, const QSize &workArea);

    // The question asked when a modified design is closed, and its title.
    static QString CloseQuestion();
    static QString CloseQuestionTitle() { return QStringLiteral("Report Changed"); }
    // Whether closing asks: only a user's or the program's close of a modified design, never
    // in developer mode nor when the session ends.
    static bool AsksOnClose(bool modified, bool developerMode, bool sessionEnding)
    {
        return modified && !developerMode && !sessionEnding;
    }
};
