#pragma once

#include <QList>
#include <QString>

#include <functional>

class dataStore;
class dbColumn;

// One item of a filter tree as the filter writer reads it.
struct FilterTreeItem {
    int itemIndex = 0;
    int parentIndex = 0;
    bool isLogicOperator = false;
    int logicType = 0;                              // of a group: 1 AND, 2 OR
    const dbColumn *targetColumn[4] = {nullptr, nullptr, nullptr, nullptr};  // the path
    int compType = 0;
    QString compValue;
};

// The condition text of a view's filter tree: groups join their children's texts with AND or
// OR in parentheses; a condition reached through relationship fields (up to three steps) joins
// each related catalog with a LEFT OUTER JOIN and compares the field under that join's alias.
// A path that ends on a relationship field selects the records linked to xFilterObjectRowID.
// Empty texts (an operator without text, a failed item) and empty groups are left out.
class FilterTreeText
{
public:
    using ConditionWriter = std::function<QString(const dataStore &condition, const QString &alias)>;
    using AliasMaker = std::function<QString(int kind)>;     // 3 joined catalog, 4 link table
    using JoinSink = std::function<void(const QString &joinText)>;

    FilterTreeText(QList<FilterTreeItem> items, int xFilterObjectRowID, ConditionWriter condition,
                   AliasMaker newAlias, JoinSink appendJoin);

    // The text of the item at that position of the list and everything below it.
    QString BuildFilterSql(int position);
    // True once a condition added a join (the statement then asks for distinct rows).
    bool joined() const { return m_joined; }

private:
    QString groupText(int position, QList<int> &open);
    QString leafText(const FilterTreeItem &item);
    // Joins the catalog that the relationship field links to; alias is the alias of the
    // previous step (empty: the field's own catalog) and becomes the alias joined now. False
    // when the field cannot be joined.
    bool AddFilterJoin(const dbColumn *field, QString &alias);

    QList<FilterTreeItem> m_items;
    int m_rowID = 0;
    ConditionWriter m_condition;
    AliasMaker m_newAlias;
    JoinSink m_appendJoin;
    bool m_joined = false;
};
