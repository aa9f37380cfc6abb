/*
 * Turns a flat list of filter items into the text of one SQL condition. BuildFilterSql starts
 * groupText at a position; groupText finds a group's children by comparing their parentIndex with
 * its own itemIndex and calls itself for each, and leafText has the condition writer put a single
 * comparison into words. Joins are not part of the returned text: AddFilterJoin hands them to the
 * join sink while leafText follows a path, so they stay handed over even when the tree fails
 * later. The first failure ends the walk and empties the result, so callers must ask failed() to
 * tell a refused tree from an empty one.
 */
#include "data/query/FilterTreeText.h"

#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/query/FilterConditionRules.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum ProcNo { procBuildFilterSql = 5190, procAddFilterJoin = 5191 };

// Deeper nesting than any filter editor builds; a guard against items that hold each other.
constexpr int maxDepth = 64;

} // namespace

FilterTreeText::FilterTreeText(QList<FilterTreeItem> items, int xFilterObjectRowID, ConditionWriter condition,
                               AliasMaker newAlias, JoinSink appendJoin)
    : m_items(std::move(items)), m_rowID(xFilterObjectRowID), m_condition(std::move(condition)),
      m_newAlias(std::move(newAlias)), m_appendJoin(std::move(appendJoin))
{
}

QString FilterTreeText::BuildFilterSql(int position)
{
    QList<int> open;
    // Failure, visit count and visited marks start afresh with each call, while joined() stays
    // true once any call has added a join.
    m_failure.clear();
    m_visits = 0;
    m_visited = QList<bool>(m_items.size(), false);
    const QString text = groupText(position, open);
    return failed() ? QString() : text;
}

void FilterTreeText::fail(const QString &reason)
{
    // The first reason is the one kept; a later one does not replace it.
    if (m_failure.isEmpty())
        m_failure = reason;
}

QString FilterTreeText::groupText(int position, QList<int> &open)
{
    TraceProcedure(procBuildFilterSql);
    // A position outside the list gives empty text without recording a failure.
    if (position < 0 || position >= m_items.size() || failed())
        return QString();
    if (m_visited.at(position)) {
        // Items that share an item number list each other as children: each is written once.
        TraceProcedure(-procBuildFilterSql, 28, __LINE__, QStringLiteral("A filter item reached twice"));
        fail(QStringLiteral("A filter item is reached twice"));
        return QString();
    }
    m_visited[position] = true;
    ++m_visits;
    const FilterTreeItem &item = m_items.at(position);
    if (!item.isLogicOperator)
        return leafText(item);
    // open holds the groups from the start down to the parent, so its size is the nesting depth:
    // with 64 groups open, a further one is refused.
    if (open.contains(position) || open.size() >= maxDepth) {
        TraceProcedure(-procBuildFilterSql, 28, __LINE__, QStringLiteral("A filter group that holds itself"));
        fail(QStringLiteral("A filter group holds itself"));
        return QString();
    }
    // Logic 0 and 3 leave the joiner empty, which is accepted as long as no more than one child
    // yields text.
    QString joiner;
    if (item.logicType == 1)
        joiner = QStringLiteral(" AND ");
    else if (item.logicType == 2)
        joiner = QStringLiteral(" OR ");
    else if (item.logicType != 0 && item.logicType != 3) {
        TraceProcedure(-procBuildFilterSql, 9, __LINE__,
                       QStringLiteral("Unknown filter group joiner ") + QString::number(item.logicType));
        fail(QStringLiteral("Unknown filter group joiner ") + QString::number(item.logicType));
        return QString();
    }
    open.append(position);
    QStringList texts;
    // Children are written in list order, not by item index. An item that names itself as its
    // parent is skipped here, so a root with both numbers 0 does not become its own child.
    for (int i = 0; i < m_items.size() && !failed(); ++i) {
        if (i == position || m_items.at(i).parentIndex != item.itemIndex)
            continue;
        const QString text = groupText(i, open);
        // A blank child must not leave a dangling joiner: with logic 1, the texts "a = 1", "" and
        // "b = 2" give " (a = 1 AND b = 2) ".
        if (!text.trimmed().isEmpty())
            texts << text;
    }
    open.removeLast();
    // Returning nothing instead of empty parentheses lets the parent group drop this one in the
    // same way.
    if (texts.isEmpty())
        return QString();
    if (texts.size() > 1 && joiner.isEmpty()) {
        // Two conditions without AND or OR between them are no condition.
        TraceProcedure(-procBuildFilterSql, 9, __LINE__, QStringLiteral("A filter group without a joiner"));
        fail(QStringLiteral("A filter group without a joiner"));
        return QString();
    }
    return QStringLiteral(" (") + texts.join(joiner) + QStringLiteral(") ");
}

QString FilterTreeText::leafText(const FilterTreeItem &item)
{
    QString alias;
    dataStore condition;
    const dbColumn *field = item.targetColumn[0];
    // The relationship fields the path reads, each under the alias of its catalog.
    QList<std::pair<const dbColumn *, QString>> steps;
    // Each round either joins one relationship and moves on, or settles what is compared and
    // leaves the loop. A path of two relationship fields and a plain one joins in steps 0 and 1
    // and compares in step 2 under the second alias.
    for (int step = 0;; ++step) {
        if (!field) {
            TraceProcedure(-procBuildFilterSql, 91, __LINE__, QStringLiteral("A filter condition without its field"));
            fail(QStringLiteral("A filter condition without its field"));
            return QString();
        }
        // The fourth entry is the last of targetColumn, so it is compared whatever its type; this
        // also keeps step + 1 below within the array.
        if (step == 3 || field->dataType != 40) {
            condition.condColumn = const_cast<dbColumn *>(field);
            condition.condCompType = item.compType;
            condition.condCompValue = FilterConditionRules::ReadValue(field, item.compValue);
            break;
        }
        // Recorded before AddFilterJoin changes alias: the field itself is read under the previous
        // alias, which is empty for the first step.
        steps.append({field, alias});
        if (!AddFilterJoin(field, alias)) {
            fail(QStringLiteral("A relationship that cannot be joined: ") + field->colDBname);
            return QString();
        }
        const dbColumn *next = item.targetColumn[step + 1];
        if (!next) {
            // The path ends on the relationship: the records linked to the record shown.
            dbColumn *id = field->xRefTable->GetColumnObjectFromDBName(QStringLiteral("ID"));
            if (!id) {
                TraceProcedure(-procBuildFilterSql, 91, __LINE__,
                               QStringLiteral("No ID field in ") + field->xRefTable->dbName);
                fail(QStringLiteral("No ID field in ") + field->xRefTable->dbName);
                return QString();
            }
            // The item's own compType and compValue are not used here. The alias already names the
            // catalog just joined, so its ID is what gets compared.
            condition.condColumn = id;
            condition.condCompType = 1;
            condition.condCompValue = m_rowID;
            break;
        }
        field = next;
    }
    QString failure;
    QString text = m_condition(condition, alias, &failure);
    if (!failure.isEmpty())
        fail(failure);
    // Empty text stays empty, so a left-out condition does not come back as a bare read rule.
    // Otherwise the rule is applied to the compared field first and then around that result for
    // each step: two relationship fields and a plain one make three calls.
    if (m_readRule && !text.isEmpty()) {
        text = m_readRule(text, condition.condColumn, alias);
        for (const auto &[stepField, stepAlias] : std::as_const(steps))
            text = m_readRule(text, stepField, stepAlias);
    }
    return text;
}

bool FilterTreeText::AddFilterJoin(const dbColumn *field, QString &alias)
{
    TraceProcedure(procAddFilterJoin);
    if (!field->xRefTable || !field->parentTable) {
        TraceProcedure(-procAddFilterJoin, 91, __LINE__,
                       QStringLiteral("A relationship without its catalogs: ") + field->colDBname);
        return false;
    }
    const QString base = alias.isEmpty() ? field->parentTable->dbName : alias;
    const QString X = field->xRefTable->dbName;
    QString join;
    QString a;
    switch (field->xRefType) {
    // The field itself holds the ID of the related row.
    case 1:
    case 2:
    case 4:
        a = m_newAlias(3);
        join = QStringLiteral(" LEFT OUTER JOIN ") + X + QStringLiteral(" AS ") + a + QStringLiteral(" ON ") + base
               + QLatin1Char('.') + field->colDBname + QStringLiteral(" = ") + a + QStringLiteral(".ID");
        break;
    // Here the related catalog's counter column holds this row's ID. Without that column join
    // stays empty and the check after the switch refuses the field.
    case 3:
        if (!field->xRefCounterColumn)
            break;
        a = m_newAlias(3);
        join = QStringLiteral(" LEFT OUTER JOIN ") + X + QStringLiteral(" AS ") + a + QStringLiteral(" ON ") + base
               + QStringLiteral(".ID = ") + a + QLatin1Char('.') + field->xRefCounterColumn->colDBname;
        break;
    case 5: {
        if (!field->xRefCounterColumn)
            break;
        // The link rows are stored once per pair, the field with the lower identifier on the
        // primary side. The link field's identifier is tested in the join itself, so that a
        // record without links compares as an empty value, as through any other relationship.
        const bool primary = field->ID < field->xRefCounterColumn->ID;
        const int linkField = primary ? field->ID : field->xRefCounterColumn->ID;
        const QString n = m_newAlias(4);
        a = m_newAlias(3);
        join = QStringLiteral(" LEFT OUTER JOIN KS_sysNtoN AS ") + n + QStringLiteral(" ON ") + base
               + QStringLiteral(".ID = ") + n
               + (primary ? QStringLiteral(".primaryTableRowID") : QStringLiteral(".secondaryTableRowID"))
               + QStringLiteral(" AND ") + n + QStringLiteral(".xNtoNColumnID = ") + QString::number(linkField);
        // The link table has to be joined first, because the second join names its alias in the ON
        // clause.
        m_appendJoin(join);
        join = QStringLiteral(" LEFT OUTER JOIN ") + X + QStringLiteral(" AS ") + a + QStringLiteral(" ON ") + a
               + QStringLiteral(".ID = ") + n
               + (primary ? QStringLiteral(".secondaryTableRowID") : QStringLiteral(".primaryTableRowID"));
        break;
    }
    default:
        break;
    }
    if (join.isEmpty() || a.isEmpty()) {
        TraceProcedure(-procAddFilterJoin, 91, __LINE__,
                       QStringLiteral("A relationship that cannot be joined: ") + field->colDBname);
        return false;
    }
    m_appendJoin(join);
    m_joined = true;
    // alias changes on success alone, and the next step of the path uses it as its base.
    alias = a;
    return true;
}
