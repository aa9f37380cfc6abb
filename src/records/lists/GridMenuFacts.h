#pragma once

#include <QList>
#include <QString>

// What a record grid tells the record-list menu about itself before the menu is shown: the
// names its captions carry and what the selection may be linked to. Names are upper-cased,
// each "&" doubled.
struct GridMenuFacts {
    QString itemName;           // the catalog's item name (ITEM)
    QString pluralName;         // the catalog's plural name (ITEMS)
    bool hasTargetColumn = false;   // a sub-list, or a data-menu list with a relationship field
    int placement = 0;          // 1 sub-list field, 2 data-menu list, 7 catalog list
    QString ownerTitle;         // title of the field, data menu or catalog of the placement

    bool hasRows = false;       // the grid shows data rows
    int selectedRows = 0;       // rows of the selection scope
    bool rowUpdateRight = false;    // one selected row: the user may update it
    bool rowDeleteRight = true;     // one selected row: the user may delete it
    bool catalogUpdateRight = false;    // update for any user or for owners

    // A relationship field of the listed catalog.
    struct Relation {
        int kind = 0;               // 4 many to one, 5 many to many
        int partnerFieldID = 0;     // the partner field in the related catalog
        bool partnerWritable = false;
        QString caption;            // "<partner> of <related title>..."
    };
    QList<Relation> relations;
};
