/*
 * Makes a fresh database for testing a record form: catalogs with placed fields on two tabs,
 * drawings, a few linked records and two data menus. build() can first move the identifier
 * counters up, then writes metadata, placements, drawings and records in one transaction, and
 * after the commit registers the user, loads the model and creates the menus. The counters have to
 * be moved before the rows that draw from them are written. The final reload() fills the caches
 * that the lookups read, using the identifiers build() kept. The user object is a member known to
 * process-wide state by its address, so the destructor takes it out there.
 */
#include "DataWindowFixture.h"

#include "EmptyDatabase.h"

#include "common/GlobalConfig.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"

#include <QCoreApplication>

namespace {

const QString P = QStringLiteral("KT_Projects");
const QString C = QStringLiteral("KT_Clients");
const QString T = QStringLiteral("KT_Tasks");

// Gives the qualified name, such as KT_Projects.KC_Name, by which the builder finds a field.
QString f(const QString &table, const char *column)
{
    return table + QLatin1Char('.') + QLatin1String(column);
}

// Tells updateRow which kind of row is meant; build pairs it with the identifier of a field.
enum { codeColumns = 2 };

} // namespace

DataWindowFixture::DataWindowFixture()
{
    // The records in build name owner 7 as a plain number, so the two must change together.
    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    ann.loginName = QStringLiteral("ann");
    ann.allowDBconfig = true;
    ann.prefBackColorDataPanel = 12310244;
    ann.prefBackColorDataInput = 15790320;
}

DataWindowFixture::~DataWindowFixture()
{
    // Removes the entry only if it is this object's own: build does not replace a user already
    // registered under the identifier, and that one must stay.
    if (allUsersByID().value(QString::number(ann.ID)) == &ann)
        allUsersByID().RemoveByKey(QString::number(ann.ID));
    // The current user is held by reference to the member, which ends right after this body.
    if (&currentUser() == &ann)
        ResetCurrentUser();
}

// A message in m_error is more exact than the caller's text and wins over it. The result is false
// in every case, so that callers can return the call itself.
bool DataWindowFixture::fail(const QString &what)
{
    qWarning("Record window fixture: %s", qPrintable(m_error.isEmpty() ? what : m_error));
    return false;
}

dbTable *DataWindowFixture::catalog(const QString &tableDBName) const
{
    return m_builder.catalog(tableDBName);
}

dbColumn *DataWindowFixture::field(const QString &qualifiedName) const
{
    return m_builder.field(qualifiedName);
}

// Goes through the identifier because a reload replaces the cached objects; a pointer kept across
// a reload should be fetched again.
dbMenu *DataWindowFixture::tasksMenu() const
{
    return allMenusByID().value(QString::number(m_tasksMenuID));
}

dbMenu *DataWindowFixture::teamMenu() const
{
    return allMenusByID().value(QString::number(m_teamMenuID));
}

void DataWindowFixture::grantAll()
{
    m_builder.grantAll({P, C, T});
}

// Prints the warning only when the load fails, and returns false in that case.
bool DataWindowFixture::reload()
{
    return m_builder.reloadModel({P, C, T}) || fail(QStringLiteral("the structure load failed"));
}

// Writes the position and options of a field to its placement row; the model sees them after the
// next load. Tab 1 is named "General" and any other number "Details", so a third tab would need a
// name of its own here.
bool DataWindowFixture::place(const QString &field, int tab, double x, double y, double w, double h, double control,
                              bool expandDown, bool expandRight, int navOrder)
{
    // Only a means to pack the three options into the one string kept in desOptionSet. The string
    // is written whole, so options not set here get the defaults of a new object.
    dbDesObject options;
    options.optExpandDown = expandDown;
    options.optExpandRight = expandRight;
    options.optTabNavOrder = navOrder;
    return m_builder.updatePlacement(field, {{QStringLiteral("isVisible"), 1},
                                             {QStringLiteral("formTabOrder"), tab},
                                             {QStringLiteral("formTabName"), tab == 1 ? QStringLiteral("General")
                                                                                      : QStringLiteral("Details")},
                                             {QStringLiteral("itemPosX"), x},
                                             {QStringLiteral("itemPosY"), y},
                                             {QStringLiteral("totWidth"), w},
                                             {QStringLiteral("totHeight"), h},
                                             {QStringLiteral("controlWidth"), control},
                                             {QStringLiteral("desOptionSet"), options.BuildOptionSet()}});
}

// Adds a drawing to the first tab of the projects form and notes its identifier. Positions are
// absolute: the frame in build at 5250, 150 with 2700 by 2100 leaves 150 on each side of the
// photo, which lies at 5400, 300 with 2400 by 1800.
bool DataWindowFixture::addDrawing(int type, double x, double y, double w, double h, int border, int fore, int back,
                                   const QString &text, int rotation, int alignment)
{
    dbDesObject d;
    d.desObjectType = type;
    // Parent and data object are both the projects catalog, so the drawing hangs on the form
    // itself and not on one of its fields.
    d.parentTableID = m_builder.catalogID(P);
    d.dataObjectID = m_builder.catalogID(P);
    d.displayLocation = 1;
    d.isVisible = true;
    d.formTabOrder = 1;
    d.formTabName = QStringLiteral("General");
    d.posX = float(x);
    d.posY = float(y);
    d.totWidth = float(w);
    d.totHeight = float(h);
    d.borderWidth = border;
    d.foreColor = fore;
    d.backColor = back;
    d.labelText = text;
    d.optRotation = rotation;
    d.optAlignment = alignment;
    d.textFont = QStringLiteral("Arial");
    d.textSize = 10;
    d.textBold = true;
    d.textColor = 8388608;
    // On failure nothing is added to m_drawingIDs, and the type in the message tells which drawing
    // it was.
    if (d.WriteToDatabase() != 1)
        return fail(QStringLiteral("drawing of type %1").arg(type));
    // The write does not hand back the new identifier; the fixture is the only writer.
    m_drawingIDs << CatalogBuilder::value(QStringLiteral("SELECT MAX(ID) FROM KS_sysDesignObjects")).toInt();
    return true;
}

// Sets the counter of a table so that the next new row gets last + 1: after 40000 comes 40001.
// Rows already there keep their identifiers.
bool DataWindowFixture::raiseIdentifiers(const QString &table, int last)
{
    QStringList statements;
    if (currentConnection().dbProvider == 2) {
        // With two arguments setval marks the value as used, so the next one drawn is one higher.
        statements << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), %2)").arg(table.toLower()).arg(last);
    } else {
        // SQLite keeps the counter as a row of sqlite_sequence, which is missing until the table
        // has had its first insert, so an update could hit nothing. Deleting first also avoids two
        // rows for the same table, as the name is not unique there.
        statements << QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table)
                   << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)").arg(table).arg(last);
    }
    return CatalogBuilder::run(statements, &m_error);
}

bool DataWindowFixture::build(const QString &engine, const QString &dataRoot, bool highIdentifiers)
{
    m_error.clear();
    // Otherwise a second build would put its drawings behind identifiers from the database before.
    m_drawingIDs.clear();
    // The builder reports through the address of m_error, which was emptied above so that no old
    // message is printed for a new failure.
    m_builder = CatalogBuilder(&m_error);
    CatalogBuilder &b = m_builder;
    // The server keeps its databases side by side, so the name carries the program's name there;
    // for the other engine the plain name is enough.
    const QString name = engine == QLatin1String("postgres")
                             ? QStringLiteral("qv_projects_") + QCoreApplication::applicationName().toLower()
                             : QStringLiteral("projects");
    if (!EmptyDatabase::open(engine, dataRoot, name, QStringLiteral("fixture-secret")))
        return fail(QStringLiteral("cannot open a new ") + engine + QStringLiteral(" database"));
    // The lists page by 100 records.
    globalConfig().maxRecordsPerPage = 100;
    globalConfig().maxGuideItemCount = 200;
    // Must come before the first catalog, because fields, placements and drawings take their
    // identifiers from these two tables as they are written. The tables of the records are left
    // alone, so projects, clients and tasks still count from 1.
    if (highIdentifiers
        && !(raiseIdentifiers(QStringLiteral("KS_sysColumns"), 40000)
             && raiseIdentifiers(QStringLiteral("KS_sysDesignObjects"), 40000)))
        return fail(QStringLiteral("the identifiers could not be raised"));

    {
        // The braces end the scope right after the commit, so the model load and the creation of
        // the menus run outside it.
        TransactionScope transaction;
        // Never stored: it only supplies the option string for the Photo field, whose type 60 it
        // shares.
        dbColumn photo;
        photo.dataType = 60;
        photo.optDisplayAsImage = true;
        // Stops at the first failure. Fields need their catalog, a relation needs the fields at
        // both ends, and placements and defaults need the rows that addField wrote. The kinds of
        // relation are 4 for many to one, 3 for one to many and 5 for many to many, each entered
        // from both sides.
        bool ok = b.addCatalog(QStringLiteral("Project"), QStringLiteral("Projects"), P)
                  && b.addCatalog(QStringLiteral("Client"), QStringLiteral("Clients"), C)
                  && b.addCatalog(QStringLiteral("Task"), QStringLiteral("Tasks"), T)
                  && b.addField(P, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(P, QStringLiteral("Start"), QStringLiteral("KC_Start"), 20)
                  && b.addField(P, QStringLiteral("Status"), QStringLiteral("KC_Status"), 30)
                  && b.addField(P, QStringLiteral("Budget"), QStringLiteral("KC_Budget"), 10)
                  && b.addField(P, QStringLiteral("Client"), QStringLiteral("KC_Client"), 40)
                  && b.addField(P, QStringLiteral("Photo"), QStringLiteral("KC_Photo"), 60)
                  && b.addField(P, QStringLiteral("Notes"), QStringLiteral("KC_Notes"), 2)
                  && b.addField(P, QStringLiteral("Tasks"), QStringLiteral("KC_Tasks"), 40)
                  && b.addField(P, QStringLiteral("Members"), QStringLiteral("KC_Members"), 40)
                  && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(C, QStringLiteral("Projects"), QStringLiteral("KC_Projects"), 40)
                  && b.addField(C, QStringLiteral("Member Of"), QStringLiteral("KC_MemberOf"), 40)
                  && b.addField(T, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
                  && b.addField(T, QStringLiteral("Project"), QStringLiteral("KC_Project"), 40)
                  && b.relate(f(P, "KC_Client"), 4, C, f(C, "KC_Projects"), f(C, "KC_Name"))
                  && b.relate(f(C, "KC_Projects"), 3, P, f(P, "KC_Client"), f(P, "KC_Name"))
                  && b.relate(f(P, "KC_Tasks"), 3, T, f(T, "KC_Project"), f(T, "KC_Title"))
                  && b.relate(f(T, "KC_Project"), 4, P, f(P, "KC_Tasks"), f(P, "KC_Name"))
                  && b.relate(f(P, "KC_Members"), 5, C, f(C, "KC_MemberOf"), f(C, "KC_Name"))
                  && b.relate(f(C, "KC_MemberOf"), 5, P, f(P, "KC_Members"), f(P, "KC_Name"))
                  && b.option(f(P, "KC_Status"), 1, QStringLiteral("Planned"), 1)
                  && b.option(f(P, "KC_Status"), 2, QStringLiteral("Running"), 2)
                  && b.option(f(P, "KC_Status"), 3, QStringLiteral("Done"), 3)
                  && b.updateRow(codeColumns, b.fieldID(f(P, "KC_Budget")), {{QStringLiteral("defaultValue"), 100}})
                  && b.updateRow(codeColumns, b.fieldID(f(P, "KC_Photo")),
                                 {{QStringLiteral("defaultValue"), QStringLiteral("42")},
                                  {QStringLiteral("optionSet"), photo.BuildOptionSet()}})
                  && place(f(P, "KC_Name"), 1, 300, 300, 4500, 315, 3000)
                  && place(f(P, "KC_Start"), 1, 300, 750, 3000, 315, 1500)
                  && place(f(P, "KC_Status"), 1, 300, 1200, 3900, 315, 2400)
                  && place(f(P, "KC_Budget"), 1, 300, 1650, 3000, 315, 1500)
                  && place(f(P, "KC_Client"), 1, 300, 2100, 4500, 315, 3000)
                  && place(f(P, "KC_Photo"), 1, 5400, 300, 2400, 1800, 2400)
                  && place(f(P, "KC_Notes"), 2, 300, 300, 4500, 900, 3000, true, true)
                  && place(f(C, "KC_Name"), 1, 300, 300, 4500, 315, 3000)
                  && place(f(T, "KC_Title"), 1, 300, 300, 4500, 315, 3000)
                  && b.createPhysicalTables();
        // The sub-lists lie below the notes on the second tab, the tasks taking the width.
        ok = ok && place(f(P, "KC_Tasks"), 2, 300, 1500, 7500, 2400, 7500)
             && place(f(P, "KC_Members"), 2, 300, 4200, 7500, 2400, 7500);
        if (!ok)
            return fail(QStringLiteral("the catalogs could not be made"));

        // Drawings of the first tab: a frame around the picture, a line under the fields, an
        // oval and a rounded box, and a caption label.
        ok = addDrawing(22, 5250, 150, 2700, 2100, 2, 8421504, -1)
             && addDrawing(21, 300, 2625, 7650, 0, 2, 12632256, 0)
             && addDrawing(24, 5400, 2850, 900, 600, 1, 32768, 13434828)
             && addDrawing(23, 6450, 2850, 1500, 600, 1, 8388608, 16777164)
             && addDrawing(26, 300, 2850, 4500, 600, 1, 8421504, 15794175,
                           QStringLiteral("Projects & clients: keep the start date current"), 0, 2);
        if (!ok)
            return fail(QStringLiteral("the drawings could not be made"));

        // The order gives the numbers that the rows use among themselves: Acme is client 1 and
        // Apollo project 1, which the three tasks point to. The status needs the identifier of the
        // option, which exists only after the chain above. Both projects write 0 for the photo, so
        // the field's default of "42" does not appear in them. Borealis leaves out start, status
        // and notes to give a record with empty fields.
        const QStringList records = {
            QStringLiteral("INSERT INTO KT_Clients (KC_Name, sysStatus, sysOwnerID) VALUES ('Acme', 1, 7)"),
            QStringLiteral("INSERT INTO KT_Clients (KC_Name, sysStatus, sysOwnerID) VALUES ('Globex', 1, 7)"),
            QStringLiteral("INSERT INTO KT_Projects (KC_Name, KC_Start, KC_Status, KC_Budget, KC_Client, KC_Notes, "
                           "KC_Photo, sysStatus, sysOwnerID) VALUES ('Apollo', 20240301, %1, 250, 1, "
                           "'Launch in spring', 0, 1, 7)")
                .arg(b.optionID(f(P, "KC_Status") + QStringLiteral("/Running"))),
            QStringLiteral("INSERT INTO KT_Projects (KC_Name, KC_Budget, KC_Client, KC_Photo, sysStatus, sysOwnerID) "
                           "VALUES ('Borealis', 80, 0, 0, 1, 7)"),
            QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Project, sysStatus, sysOwnerID) VALUES ('Design', 1, 1, 7)"),
            QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Project, sysStatus, sysOwnerID) VALUES ('Build', 1, 1, 7)"),
            QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Project, sysStatus, sysOwnerID) VALUES ('Test', 1, 1, 7)"),
        };
        if (!CatalogBuilder::run(records, &m_error))
            return fail(QStringLiteral("the records could not be written"));
        // The pair goes under the lower of the two field identifiers, and the record on that
        // field's side comes first. Were Members 9 and Member Of 12, client 2 would give the row
        // 9, 1, 2; the other way round it would be 9, 2, 1, with project 1 second.
        const int members = b.fieldID(f(P, "KC_Members")), memberOf = b.fieldID(f(C, "KC_MemberOf"));
        QStringList links;
        for (int client : {1, 2}) {
            const bool projectsFirst = members < memberOf;
            links << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) "
                                    "VALUES (%1, %2, %3)")
                         .arg(std::min(members, memberOf))
                         .arg(projectsFirst ? 1 : client)
                         .arg(projectsFirst ? client : 1);
        }
        if (!CatalogBuilder::run(links, &m_error))
            return fail(QStringLiteral("the links could not be written"));
        // The load below reads the database, so the rows are committed before it; a result other
        // than 1 counts as failure.
        if (transaction.commit() != 1)
            return fail(QStringLiteral("the fixture could not be committed"));
    }

    // The key may be there already from an earlier build of the same fixture. The map stores the
    // address, so the fixture must outlive the use of the model.
    if (!allUsersByID().contains(QString::number(ann.ID)))
        allUsersByID().Add(&ann, QString::number(ann.ID));
    setCurrentUser(&ann);
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return fail(QStringLiteral("the structure load failed"));
    db.ReloadOptionLists();
    db.ReloadDesignObjects();

    // Gives the first menu the identifier of the Tasks field less 20000. If that field were 40008,
    // the counter would be set to 20007 and the menu would get 20008. This works only once the
    // field exists and before any menu is created.
    if (highIdentifiers && !raiseIdentifiers(QStringLiteral("KS_sysDataMenus"), b.fieldID(f(P, "KC_Tasks")) - 20000 - 1))
        return fail(QStringLiteral("the menu identifiers could not be raised"));
    // Has to be the first menu made, since it takes the identifier prepared above; "Team" gets a
    // later one.
    dbMenu tasks;
    tasks.menuName = QStringLiteral("Open tasks");
    tasks.parentTableID = b.catalogID(P);
    tasks.xColumnID = b.fieldID(f(P, "KC_Tasks"));
    tasks.dataTableID = b.catalogID(T);
    if (tasks.CreateNewMenu() != 1)
        return fail(QStringLiteral("the data menu could not be made"));
    // Kept because the object is local; tasksMenu finds the cached menu by this number.
    m_tasksMenuID = tasks.ID;
    dbMenu team;
    team.menuName = QStringLiteral("Team");
    team.parentTableID = b.catalogID(P);
    // The many to many field, so this menu reaches the clients through the link rows, while the
    // one above follows a one to many field to the tasks.
    team.xColumnID = b.fieldID(f(P, "KC_Members"));
    team.dataTableID = b.catalogID(C);
    if (team.CreateNewMenu() != 1)
        return fail(QStringLiteral("the second data menu could not be made"));
    m_teamMenuID = team.ID;
    // The earlier load knew neither menu; this one reads them from the database and grants the
    // rights.
    return reload();
}
