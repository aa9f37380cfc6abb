#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class dbDesObject;
class dbTable;

// Stores a catalog's record-list tool box in one transaction: every listed box is written (a box
// made in the designer always inserted, a loaded one updated), every loaded tool box item that is
// no longer listed is deleted, and the catalog's search box and view selector flags are written
// with its row. Only identifiers loaded from the database are ever updated or deleted.
class ToolboxStore
{
public:
    struct Writers
    {
        std::function<int(dbDesObject &)> write;   // WriteToDatabase
        std::function<int(dbDesObject &)> remove;  // DeleteFromDatabase
        std::function<int(dbTable &)> writeTable;  // UpdateUserTable
    };

    // items: every tool box item of the designer, loaded ones and new ones; listed: the
    // identifiers of the list rows; created: the identifiers of the boxes made in the designer.
    // 1 when everything was stored; otherwise nothing is (rolled back) and message says why.
    static int SaveToolboxItems(dbTable &table, const QList<dbDesObject *> &items,
                                const QSet<int> &listed, const QSet<int> &created,
                                bool showSearchBox, bool showViewBox, QString *message,
                                const Writers &writers = Writers());
};
