/*
 * Builds a catalog, its fields, options, placements and two users as plain objects and registers
 * them in the process-wide caches, where code that looks things up by identifier finds them. The
 * constructor drives it all: addField makes a column, addOption gives it list entries and place
 * puts it on the form. The vectors own the objects while caches and name maps hold raw pointers,
 * so the destructor unregisters before the members go. row and emptyResult turn the same columns
 * into data sets.
 */
#include "EditorFixture.h"

#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"

EditorFixture::EditorFixture()
{
    table.ID = tableID;
    table.localName = QStringLiteral("Thing");
    table.localTitleName = QStringLiteral("Things");
    table.dbName = QStringLiteral("KT_Things");
    table.tableType = 1;
    table.optAllowActivity = true;
    table.optAllowProtection = true;
    allTablesByID().Add(&table, QString::number(tableID));

    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    ann.isActive = true;
    ann.prefBackColorDataInput = dbUser::systemButtonFaceColour;
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    bob.isActive = false;
    allUsersByID().Add(&ann, QStringLiteral("7"));
    allUsersByID().Add(&bob, QStringLiteral("8"));
    setCurrentUser(&ann);

    table.IDColumn = addField(QStringLiteral("ID"), 10, 3);
    table.recStatusColumn = addField(QStringLiteral("sysStatus"), 50, 1);
    table.recOwnerColumn = addField(QStringLiteral("sysOwnerID"), 35, 1);
    // The owner column answers to two names, "sysOwnerID" from addField and "Owner" from here. It
    // is never placed, so placement("Owner") returns null.
    m_byName.insert(QStringLiteral("Owner"), table.recOwnerColumn);

    place(addField(QStringLiteral("Done"), 25));
    dbColumn *phase = addField(QStringLiteral("Phase"), 30);
    addOption(phase, 51, QStringLiteral("Design"));
    addOption(phase, 52, QStringLiteral("Build"));
    addOption(phase, 53, QStringLiteral("Build"));
    place(phase);
    place(addField(QStringLiteral("Lead"), 35));
    dbColumn *name = addField(QStringLiteral("Name"), 1);
    name->optAutoFixCase = 3;
    place(name);
    place(addField(QStringLiteral("Notes"), 2), 900);
    place(addField(QStringLiteral("Qty"), 10));
    dbDesObject *price = place(addField(QStringLiteral("Price"), 11));
    price->numUseThousandSep = true;
    price->numUseFixedDecimals = true;
    price->numDecimalCount = 2;
    price->numPreText = QStringLiteral("$ ");
    price->numAfterText = QStringLiteral(" USD");
    dbColumn *phone = addField(QStringLiteral("Phone"), 1);
    phone->textFilter = 4;
    dbDesObject *phonePlacement = place(phone);
    phonePlacement->maskIsActive = true;
    phonePlacement->maskString = QStringLiteral("(###) ###-####");
    addField(QStringLiteral("Mail"), 1)->textFilter = 5;
    place(m_byName.value(QStringLiteral("Mail")));
    addField(QStringLiteral("Site"), 1)->textFilter = 6;
    place(m_byName.value(QStringLiteral("Site")));
    const struct {
        const char *name;
        const char *formula;
    } computed[] = {{"Total", "nField(\"Qty\") * 2"}, {"Ratio", "1 / 0"}, {"Ghost", "nField(\"Nope\")"}};
    for (const auto &c : computed) {
        dbColumn *f = addField(QLatin1String(c.name), 16, 2);
        f->optMathTask = 0;
        f->optMathDataType = 11;
        place(f)->mathFormula = QLatin1String(c.formula);
    }
}

EditorFixture::~EditorFixture()
{
    // An entry is removed only while it still points at this fixture's own object, so one
    // registered by someone else under the same key stays.
    for (const auto &p : m_placements)
        if (allDesObjectsByID().value(QString::number(p->ID)) == p.get())
            allDesObjectsByID().RemoveByKey(QString::number(p->ID));
    for (const auto &f : m_fields)
        if (allColumnsByID().value(QString::number(f->ID)) == f.get())
            allColumnsByID().RemoveByKey(QString::number(f->ID));
    if (allTablesByID().value(QString::number(tableID)) == &table)
        allTablesByID().RemoveByKey(QString::number(tableID));
    if (allUsersByID().value(QStringLiteral("7")) == &ann)
        allUsersByID().RemoveByKey(QStringLiteral("7"));
    if (allUsersByID().value(QStringLiteral("8")) == &bob)
        allUsersByID().RemoveByKey(QStringLiteral("8"));
    // The current user is a member about to be destroyed; leaving it set would keep a reference to
    // a dead object.
    if (&currentUser() == &ann)
        ResetCurrentUser();
}

dbColumn *EditorFixture::addField(const QString &name, int dataType, int columnType)
{
    auto field = std::make_unique<dbColumn>();
    field->ID = m_nextID++;
    field->parentTable = &table;
    field->tableID = tableID;
    field->colLocalName = name;
    // Built-in names stay as they are and user fields get the prefix: "sysStatus" stays
    // "sysStatus", "Done" becomes "KC_Done".
    field->colDBname = name.startsWith(QLatin1String("sys")) || name == QLatin1String("ID") ? name
                                                                                        : QStringLiteral("KC_") + name;
    field->dataType = dataType;
    field->columnType = columnType;
    field->displayType = 2;
    dbColumn *raw = field.get();
    table.dbColsByID.Add(raw, QString::number(raw->ID));
    table.dbColsByName.Add(raw, raw->colDBname);
    allColumnsByID().Add(raw, QString::number(raw->ID));
    m_byName.insert(name, raw);
    // Moving the owner leaves the column at its address, also when the vector grows, so the raw
    // pointers handed out above stay valid.
    m_fields.push_back(std::move(field));
    return raw;
}

dbDesObject *EditorFixture::place(dbColumn *field, double height)
{
    auto placement = std::make_unique<dbDesObject>();
    // Derived from the field's identifier, so Done (904, the fourth field made) gets placement
    // 1904; a second placement of the same field would collide with the first.
    placement->ID = 1000 + field->ID;
    placement->desObjectType = dotFieldPlacement;
    placement->displayLocation = dlRecordForm;
    placement->parentTableID = tableID;
    placement->dataObjectID = field->ID;
    placement->isVisible = true;
    placement->labelText = field->colLocalName;
    placement->posX = 120;
    placement->posY = float(m_nextTop);
    placement->totWidth = 4800;
    placement->controlWidth = 3000;
    placement->totHeight = float(height);
    // Leaves a gap of 45 below each placement: Done at 120 with height 390 puts Phase at 555, and
    // Notes, 900 high at 1860, pushes Qty to 2805.
    m_nextTop += height + 45;
    dbDesObject *raw = placement.get();
    allDesObjectsByID().Add(raw, QString::number(raw->ID));
    table.dbDesignItemsByID.Add(raw, QString::number(raw->ID));
    field->setDesignObject(raw);
    m_placementByName.insert(field->colLocalName, raw);
    m_placed << field->colLocalName;
    m_placements.push_back(std::move(placement));
    return raw;
}

void EditorFixture::addOption(dbColumn *field, int id, const QString &text)
{
    auto option = std::make_unique<dataStore>();
    option->dataID = id;
    option->dataValue = text;
    field->clOptionList.Add(option.get(), QString::number(id));
    m_options.push_back(std::move(option));
}

// Restarts at 120 with each placement's own height and the same gap as place, without touching
// m_nextTop. The names must be placed ones, since p is used unchecked; placements not named keep
// their position.
void EditorFixture::stack(const QStringList &names)
{
    double top = 120;
    for (const QString &name : names) {
        dbDesObject *p = placement(name);
        p->posY = float(top);
        top += p->totHeight + 45;
    }
}

dbColumn *EditorFixture::field(const QString &name) const
{
    return m_byName.value(name);
}

dbDesObject *EditorFixture::placement(const QString &name) const
{
    return m_placementByName.value(name);
}

// Counts matches in the order of the Phase list, starting at 1: "Build" gives 52, its second
// occurrence 53, and a third, which does not exist, 0.
int EditorFixture::optionID(const QString &text, int occurrence) const
{
    int seen = 0;
    for (const dataStore *option : field(QStringLiteral("Phase"))->clOptionList)
        if (option->dataValue == text && ++seen == occurrence)
            return option->dataID;
    return 0;
}

// The matrix holds one list per column, here with a single value each, so columns and matrix must
// grow in step. Values other than identifier and state are found by local name, the owner under
// "Owner" rather than "sysOwnerID". A name missing from the hash gives a null string.
std::unique_ptr<dbDataSet> EditorFixture::row(int id, int state, const QHash<QString, QString> &values, bool named)
{
    QList<dbColumn *> columns;
    QList<QVariantList> matrix;
    for (const auto &f : m_fields) {
        columns << f.get();
        QString value;
        if (f.get() == table.IDColumn)
            value = QString::number(id);
        else if (f.get() == table.recStatusColumn)
            value = QString::number(state);
        else
            value = values.value(f->colLocalName == QLatin1String("sysOwnerID") ? QStringLiteral("Owner") : f->colLocalName);
        matrix << QVariantList{value};
    }
    auto set = std::make_unique<dbDataSet>();
    set->LoadDataMatrix(&table, matrix, columns, named);
    return set;
}

std::unique_ptr<dbDataSet> EditorFixture::emptyResult()
{
    QList<dbColumn *> columns;
    QList<QVariantList> matrix;
    for (const auto &f : m_fields) {
        columns << f.get();
        // Every column is present but holds no value, which makes zero rows rather than a set
        // without columns.
        matrix << QVariantList{};
    }
    auto set = std::make_unique<dbDataSet>();
    set->LoadDataMatrix(&table, matrix, columns, false);
    return set;
}
