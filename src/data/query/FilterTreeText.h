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
// A condition whose operator has no text and a group left empty are left out; an item that
// cannot be written (a value that is no number, a missing field, a path that cannot be joined,
// a group without its joiner) fails the whole tree, which is then refused rather than widened.
// A stored number is read alike for every user (FilterConditionRules::ReadValue). Each item is
// visited once, however the items refer to each other.
class FilterTreeText
{
public:
    // The text of one condition; empty either for an operator without text or, with the reason
    // in failure, for a condition that cannot be written.
    using ConditionWriter =
        std::function<QString(const dataStore &condition, const QString &alias, QString *failure)>;
    using AliasMaker = std::function<QString(int kind)>;     // 3 joined catalog, 4 link table
    using JoinSink = std::function<void(const QString &joinText)>;

    // A condition's text held to the records where a field it reads may be read; the field's
    // catalog read under alias (empty: its own name).
    using ReadRule = std::function<QString(const QString &text, const dbColumn *field, const QString &alias)>;

    FilterTreeText(QList<FilterTreeItem> items, int xFilterObjectRowID, ConditionWriter condition,
                   AliasMaker newAlias, JoinSink appendJoin);

    // With a rule, each condition holds only where its compared field and the relationship
    // fields of its path may be read.
    void setReadRule(ReadRule rule) { m_readRule = std::move(rule); }

    // The text of the item at that position of the list and everything below it.
    QString BuildFilterSql(int position);
    // True once a condition added a join (the statement then asks for distinct rows).
    bool joined() const { return m_joined; }
    // True when an item could not be written; the text must not be used then.
    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    // How many items were written (each at most once).
    int visits() const { return m_visits; }

private:
    void fail(const QString &reason);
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
    ReadRule m_readRule;
    bool m_joined = false;
    QString m_failure;
    QList<bool> m_visited;
    int m_visits = 0;
};
