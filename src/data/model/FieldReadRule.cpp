#include "data/model/FieldReadRule.h"

#include "common/NumberHelpers.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "script/ScriptConvert.h"
#include "script/ScriptParser.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

enum { typeComputed = 16, typeRelationship = 40, opEqual = 1, opNotEqual = 6 };
enum { messagesTableCode = 13, remindersTableCode = 17 };
constexpr int allUsers = 0;  // the user of a reminder for every user
enum { taskText = 1, taskDate = 2, taskCopy = 3, taskCount = 4, taskBottom = 7, taskTop = 8 };

// What a formula reads, as parsed from one text of it.
struct FormulaReads {
    QString formula;        // the text parsed
    int task = -1;
    bool understood = true; // false: a name was computed, or the text could not be parsed
    QStringList own;        // fields of the catalog, by local name
    QStringList related;    // "relationship or menu/field"
    QStringList counted;    // relationship or menu names counted; "" the catalog itself
};

// Parsed formulas by field identifier, parsed again when the text or the task changes.
QHash<int, FormulaReads> &parsedFormulas()
{
    static QHash<int, FormulaReads> cache;
    return cache;
}

bool isTextLiteral(const ScriptNode *node)
{
    return node && node->kind == ScriptNode::Kind::Literal && node->value.isString();
}

// True when the node may give a text at run time (which a function that takes a field or a
// number would then read as a field name).
bool mayGiveText(const ScriptNode *node)
{
    if (!node)
        return false;
    switch (node->kind) {
    case ScriptNode::Kind::Literal:
        return node->value.isString();
    case ScriptNode::Kind::Name:
        return true;
    case ScriptNode::Kind::Call: {
        static const QSet<QString> numeric = {
            QStringLiteral("nfield"),        QStringLiteral("charcount"),    QStringLiteral("wordcount"),
            QStringLiteral("roundup"),       QStringLiteral("rounddown"),    QStringLiteral("recordcount"),
            QStringLiteral("fieldsum"),      QStringLiteral("fieldavg"),     QStringLiteral("subrecordcount"),
            QStringLiteral("subrecordfieldsum"), QStringLiteral("subrecordfieldavg")};
        return !numeric.contains(node->name.toLower());
    }
    case ScriptNode::Kind::Unary:
        return false;
    case ScriptNode::Kind::Chain:
        if (std::find(node->ops.cbegin(), node->ops.cend(), ScriptOp::Concat) != node->ops.cend())
            return true;
        return std::any_of(node->children.cbegin(), node->children.cend(),
                           [](const auto &child) { return mayGiveText(child.get()); });
    case ScriptNode::Kind::Missing:
        return false;
    }
    return true;
}

void walk(const ScriptNode *node, FormulaReads &reads)
{
    if (!node)
        return;
    if (node->kind == ScriptNode::Kind::Call) {
        const QString name = node->name.toLower();
        const auto arg = [node](size_t i) -> const ScriptNode * {
            return i < node->children.size() ? node->children[i].get() : nullptr;
        };
        // A name argument: a text written in the expression, else the rule cannot tell.
        const auto nameOf = [&](size_t i, QString *out) {
            const ScriptNode *a = arg(i);
            if (isTextLiteral(a)) {
                *out = a->value.text();
                return true;
            }
            if (a && a->kind == ScriptNode::Kind::Literal) {
                // Any other value is taken as the name its text is ("5" for 5), as the call
                // converts it; Null names nothing.
                QString error;
                return scriptToText(a->value, *out, error);
            }
            reads.understood = false;
            return false;
        };
        QString first, second;
        if (name == QLatin1String("sfield") || name == QLatin1String("nfield") || name == QLatin1String("dfield")
            || name == QLatin1String("charcount") || name == QLatin1String("wordcount")
            || name == QLatin1String("md5")) {
            if (nameOf(0, &first))
                reads.own << first;
        } else if (name == QLatin1String("limit") || name == QLatin1String("roundup")
                   || name == QLatin1String("rounddown")) {
            // A text as the value is read as a field name.
            if (isTextLiteral(arg(0)))
                reads.own << arg(0)->value.text();
            else if (mayGiveText(arg(0)))
                reads.understood = false;
        } else if (name == QLatin1String("fieldsum") || name == QLatin1String("fieldavg")) {
            if (nameOf(0, &first))
                reads.own << first;
            if (name == QLatin1String("fieldavg"))
                reads.counted << QString();
        } else if (name == QLatin1String("recordcount")) {
            reads.counted << QString();
        } else if (name == QLatin1String("subrecordcount")) {
            if (nameOf(0, &first))
                reads.counted << first;
        } else if (name == QLatin1String("subrecordfieldsum") || name == QLatin1String("subrecordfieldavg")) {
            if (nameOf(0, &first) && nameOf(1, &second))
                reads.related << first + QLatin1Char('/') + second;
            if (name == QLatin1String("subrecordfieldavg") && !first.isEmpty())
                reads.counted << first;
        }
    }
    for (const auto &child : node->children)
        walk(child.get(), reads);
}

const FormulaReads &readsOf(const dbColumn *field)
{
    const dbDesObject *placement = field->designObject();
    const QString formula = placement ? placement->getMathExpression() : QString();
    FormulaReads &entry = parsedFormulas()[field->ID];
    if (entry.task == field->optMathTask && entry.formula == formula)
        return entry;
    entry = FormulaReads();
    entry.formula = formula;
    entry.task = field->optMathTask;
    if (field->optMathTask >= 0 && field->optMathTask <= taskDate && !formula.trimmed().isEmpty())
        entry.understood = FieldReadRule::expressionReads(formula, &entry.own, &entry.related, &entry.counted);
    return entry;
}

bool everyRecordReadable(const dbTable *catalog)
{
    return catalog && catalog->authSelectOwner && catalog->authSelectAnyUser;
}

FieldReadRule::Rows rowsOf(bool own, bool others)
{
    return FieldReadRule::Rows((own ? FieldReadRule::OwnRows : 0) | (others ? FieldReadRule::OtherRows : 0));
}

class LevelWalk
{
public:
    FieldReadRule::Levels of(const dbColumn *field)
    {
        FieldReadRule::Levels result;
        if (!field)
            return result;
        result.owner = field->authOwner;
        result.anyUser = field->authAnyUser;
        if (field->dataType != typeComputed)
            return result;
        // A formula that reads itself, round about: what the rest of the round reads narrows it
        // where that is walked.
        if (m_visiting.contains(field->ID))
            return result;
        m_visiting.insert(field->ID);
        narrowByFormula(field, result);
        m_visiting.remove(field->ID);
        return result;
    }

private:
    static void narrow(FieldReadRule::Levels &levels, const FieldReadRule::Levels &by)
    {
        levels.owner = std::min(levels.owner, by.owner);
        levels.anyUser = std::min(levels.anyUser, by.anyUser);
    }
    static void narrowTo(FieldReadRule::Levels &levels, int level)
    {
        narrow(levels, FieldReadRule::Levels{level, level});
    }
    // A field of the catalog that a formula reads: its own levels, and a relationship's value is
    // its related record's title.
    void narrowByRead(FieldReadRule::Levels &levels, const dbColumn *read)
    {
        narrow(levels, of(read));
        if (read->dataType == typeRelationship && read->xRefTable && read->xRefDisplayColumn)
            narrowTo(levels, across(read->xRefDisplayColumn));
    }
    // A field of another catalog: readable in every record of it, or not at all.
    int across(const dbColumn *field)
    {
        if (!field || !everyRecordReadable(field->parentTable))
            return 0;
        const FieldReadRule::Levels l = of(field);
        return std::min(l.owner, l.anyUser);
    }

    void narrowByFormula(const dbColumn *field, FieldReadRule::Levels &result)
    {
        const dbTable *catalog = field->parentTable;
        if (!catalog) {
            result = {};
            return;
        }
        if (field->optMathTask > taskDate) {
            // A data path: the relationship steps, the catalogs they reach, the data and
            // reference fields.
            const QList<dbColumn *> path = field->GetMathXrefDataPathCols();
            for (int i = 0; i < path.size(); ++i) {
                const dbColumn *step = path.at(i);
                if (!step) {
                    result = {};
                    return;
                }
                if (i == 0)
                    narrow(result, of(step));
                else
                    narrowTo(result, across(step));
                narrowTo(result, everyRecordReadable(step->xRefTable) ? 2 : 0);
            }
            if (field->optMathTask != taskCount)
                narrowTo(result, across(field->GetMathXrefDataColumn()));
            if (field->optMathTask == taskBottom || field->optMathTask == taskTop)
                narrowTo(result, across(field->GetMathXrefReferenceColumn()));
            return;
        }
        const FormulaReads reads = readsOf(field);  // a copy: the walk below parses more
        if (!reads.understood) {
            // Any field of the catalog may be read.
            for (const dbColumn *other : catalog->dbColsByID) {
                if (other && other != field && (other->columnType == 0 || other->columnType == 2))
                    narrowByRead(result, other);
            }
        }
        for (const QString &name : reads.own) {
            if (const dbColumn *other = catalog->GetColumnObjectFromLocalName(name))
                narrowByRead(result, other);
        }
        for (const QString &name : reads.counted) {
            if (name.isEmpty()) {
                narrowTo(result, everyRecordReadable(catalog) ? 2 : 0);
                continue;
            }
            const dbColumn *link = nullptr;
            narrowTo(result, everyRecordReadable(relatedCatalog(catalog, name, &link)) ? 2 : 0);
            if (link && link->parentTable == catalog)
                narrow(result, of(link));
        }
        for (const QString &pair : reads.related) {
            const dbColumn *link = nullptr;
            const dbTable *related = relatedCatalog(catalog, pair.section(QLatin1Char('/'), 0, 0), &link);
            if (link && link->parentTable == catalog)
                narrow(result, of(link));
            if (related)
                narrowTo(result, across(related->GetColumnObjectFromLocalName(pair.section(QLatin1Char('/'), 1))));
        }
    }

    // The catalog a relationship field or data menu of that name reaches, as the aggregates
    // find it; nullptr when the name is neither.
    static const dbTable *relatedCatalog(const dbTable *catalog, const QString &name, const dbColumn **link)
    {
        if (const dbColumn *field = catalog->GetColumnObjectFromLocalName(name)) {
            *link = field;
            return field->xRefTable;
        }
        const dbMenu *menu = catalog->GetMenuObjectFromMenuName(name);
        if (!menu)
            return nullptr;
        if (menu->xColumnID > 0)
            *link = GetColumnByID(menu->xColumnID, false);
        return menu->SourceTable();
    }

    QSet<int> m_visiting;
};

} // namespace

FieldReadRule::Levels FieldReadRule::levels(const dbColumn *field)
{
    LevelWalk walk;
    return walk.of(field);
}

int FieldReadRule::level(const dbColumn *field, int rowOwnerID)
{
    return levels(field).forOwner(rowOwnerID == currentUser().ID);
}

FieldReadRule::Rows FieldReadRule::readableRecords(const dbTable *catalog)
{
    if (!catalog)
        return NoRows;
    const bool any = catalog->authSelectOwner || catalog->authSelectAnyUser;
    if (!catalog->recOwnerColumn)
        return any ? AllRows : NoRows;
    return rowsOf(catalog->authSelectOwner, catalog->authSelectAnyUser);
}

bool FieldReadRule::restrictToReadableRecords(sqlQuery &q, dbTable *catalog)
{
    const Rows rows = readableRecords(catalog);
    if (rows == NoRows)
        return false;
    if (rows != AllRows)
        q.setWhereCondition(catalog->recOwnerColumn, rows == OwnRows ? opEqual : opNotEqual, currentUserID(), 1);
    restrictToUsersOwnRows(q, catalog);
    return true;
}

void FieldReadRule::restrictToUsersOwnRows(sqlQuery &q, const dbTable *catalog)
{
    if (!catalog)
        return;
    if (catalog == systemTableByCode(messagesTableCode)) {
        // A message is stored once for its sender and once for its recipient: each copy is its
        // owner's. A catalog without the owner field lists nothing.
        if (dbColumn *owner = catalog->GetColumnObjectFromDBName(QStringLiteral("msgOwnerID")))
            q.setWhereCondition(owner, opEqual, currentUserID(), 1);
        else if (catalog->IDColumn)
            q.setWhereCondition(catalog->IDColumn, opEqual, 0, 1);
    } else if (catalog == systemTableByCode(remindersTableCode)) {
        if (dbColumn *user = catalog->GetColumnObjectFromDBName(QStringLiteral("alrUserID")))
            q.setWhereConditionOneOf(user, {currentUserID(), allUsers}, 1);
        else if (catalog->IDColumn)
            q.setWhereCondition(catalog->IDColumn, opEqual, 0, 1);
    }
}

bool FieldReadRule::restrictToRowsReading(sqlQuery &q, const dbColumn *field)
{
    const Rows rows = readableRows(field);
    if (rows == AllRows)
        return true;
    dbColumn *owner = field && field->parentTable ? field->parentTable->recOwnerColumn : nullptr;
    if (rows == NoRows || !owner)
        return false;
    q.setWhereCondition(owner, rows == OwnRows ? opEqual : opNotEqual, currentUserID(), 1);
    return true;
}

FieldReadRule::Rows FieldReadRule::readableTitles(const dbColumn *relationship)
{
    if (!relationship || !relationship->xRefTable || !relationship->xRefDisplayColumn)
        return NoRows;
    return Rows(readableRecords(relationship->xRefTable) & readableRows(relationship->xRefDisplayColumn));
}

bool FieldReadRule::titleHidden(const dbColumn *relationship, int recordID)
{
    const Rows rows = readableTitles(relationship);
    if (recordID <= 0 || rows == AllRows || !relationship || !relationship->xRefTable)
        return false;
    dbTable *related = relationship->xRefTable;
    if (!related->recOwnerColumn)
        return related->rowExistsByID(recordID);
    sqlQuery q;
    q.selectNamedValues = false;
    q.bShowHourGlassOnQuery = false;
    int status = 0;
    const QString owner = q.sqlSelectSingleColumnByID(related, related->recOwnerColumn, recordID, &status);
    if (status != 1)
        return false;
    const bool own = LeadingWholeNumber(owner) == currentUserID();
    return !(rows & (own ? OwnRows : OtherRows));
}

bool FieldReadRule::storedFieldsRead(const QList<dbColumn *> &computed, QList<dbColumn *> *read)
{
    read->clear();
    // The computed fields recalculated give their values from their formulas (or from related
    // records); a field a formula refers to gives its stored value, a computed one of a formula
    // its formula's, a copy from a parent record its stored copy.
    QList<QPair<const dbColumn *, bool>> pending;  // the field, true for one referred to
    for (const dbColumn *field : computed)
        pending.append({field, false});
    QSet<QPair<const dbColumn *, bool>> seen;
    while (!pending.isEmpty()) {
        const QPair<const dbColumn *, bool> next = pending.takeLast();
        const auto [field, referred] = next;
        if (!field || seen.contains(next))
            continue;
        seen.insert(next);
        if (field->dataType != typeComputed || (referred && field->optMathTask == taskCopy)) {
            dbColumn *stored = const_cast<dbColumn *>(field);
            if (referred && !read->contains(stored))
                read->append(stored);
            continue;
        }
        // Every other task is a formula.
        if (field->optMathTask >= taskCopy && field->optMathTask <= taskTop)
            continue;
        const dbDesObject *placement = field->designObject();
        const QString formula = placement ? placement->getMathExpression() : QString();
        if (formula.trimmed().isEmpty())
            continue;
        QStringList own;
        if (!field->parentTable || !expressionReads(formula, &own, nullptr, nullptr))
            return false;
        for (const QString &name : std::as_const(own)) {
            if (const dbColumn *other = field->parentTable->GetColumnObjectFromLocalName(name))
                pending.append({other, true});
        }
    }
    return true;
}

bool FieldReadRule::expressionReads(const QString &expression, QStringList *own, QStringList *related,
                                    QStringList *counted)
{
    QString error;
    const std::unique_ptr<ScriptNode> tree = ScriptParser::parse(expression, error);
    if (!tree)
        return false;
    FormulaReads reads;
    walk(tree.get(), reads);
    if (own)
        *own = reads.own;
    if (related)
        *related = reads.related;
    if (counted)
        *counted = reads.counted;
    return reads.understood;
}
