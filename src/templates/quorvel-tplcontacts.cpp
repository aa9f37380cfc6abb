// quorvel-tplcontacts: writes the ready-made "Contacts" application template.
//
//   quorvel-tplcontacts FILE
//
// Builds a contacts application in a new local database through the schema writers (people,
// companies, the relationship between them, an option list, a data menu, a view, record forms
// and a report) and writes it with the template export. The template in resources/dbtemplates
// is made with it; run it again after a change of the application and check the file in.

#include "common/AppRunning.h"
#include "common/ShutdownHook.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "reports/PaperCodes.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"
#include "templates/xmlService.h"
#include "users/CurrentUser.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The text goes through "%s" rather than being the format itself, so a percent sign in a database
// error text is printed as it stands.
void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Turns a status into a yes or no: 1 is the one success value, and for any other number the status
// and the last error text are printed. This lets callers chain steps with || and stop at the first
// failure with its message already given.
bool check(int status, const QString &what)
{
    if (status != 1)
        say(QStringLiteral("Could not create %1 (%2): %3").arg(what).arg(status).arg(lastErrorText()));
    return status == 1;
}

// Searches the objects loaded for the current database, not the tables themselves, so a catalog
// just created is found after a reload. Callers look a catalog up again after each reload instead
// of keeping the earlier pointer.
dbTable *catalogNamed(const QString &dbName)
{
    return currentDatabase().GetTableObjectFromDBName(dbName, 1);
}

// Null when either the catalog or the column is not found. The table has to be given because a
// column name can occur in both catalogs, as KC_Phone does.
dbColumn *fieldNamed(const QString &table, const QString &column)
{
    dbTable *catalog = catalogNamed(table);
    return catalog ? catalog->GetColumnObjectFromDBName(column) : nullptr;
}

// The local object only carries the values into CreateNewUserTable and is gone on return; later
// steps reach the catalog by dbName through catalogNamed.
bool newCatalog(const QString &item, const QString &title, const QString &dbName, int order)
{
    dbTable catalog;
    catalog.tableType = 1;
    catalog.localName = item;
    catalog.localTitleName = title;
    catalog.dbName = dbName;
    catalog.displayOrder = order;
    catalog.DecodeOptionSet(QStringLiteral("10011000000000000000"));
    return check(catalog.CreateNewUserTable(), title);
}

// Adds one column to a catalog that is already loaded. Data type 30 takes the option list path and
// is the only one that uses the options; for the other types they are ignored.
bool newField(const QString &table, const QString &name, const QString &dbName, int dataType,
              const QStringList &options = QStringList(), const QString &defaultOption = QString())
{
    dbTable *catalog = catalogNamed(table);
    if (!catalog)
        return false;
    dbColumn field;
    dbDesObject placement;
    field.parentTable = catalog;
    field.tableID = catalog->ID;
    field.colLocalName = name;
    field.colDBname = dbName;
    field.dataType = dataType;
    field.defaultValue = defaultOption;
    if (dataType != 30)
        return check(catalog->CreateUserColumnStandart(&field, &placement), name);
    // The list handed on holds plain pointers, while owned keeps the objects alive until the call
    // has returned and then frees them.
    std::vector<std::unique_ptr<dataStore>> owned;
    QList<dataStore *> items;
    for (const QString &text : options) {
        owned.push_back(std::make_unique<dataStore>());
        owned.back()->dataValue = text;
        // The default is matched by its text: with "Customer" only that one of the four roles is
        // marked, and with no default given none of the industries is, since none of them has an
        // empty text.
        owned.back()->dataIsDefault = text == defaultOption;
        items << owned.back().get();
    }
    return check(catalog->CreateUserColumnOptionList(&field, &placement, items), name);
}

// Shows the fields on the record form, one under the other.
bool layOut(const QString &table, const QStringList &columns)
{
    // The first field starts at 900, below the heading, which runs from 300 to 750. A field of
    // height 375 moves the next one down by 375 + 90 = 465, so the tops are 900, 1365, 1830 and so
    // on; Notes, the seventh field of People, lands at 3690.
    int top = 900;
    for (const QString &column : columns) {
        dbColumn *field = fieldNamed(table, column);
        // The placement already exists and belongs to the field; it is changed and written back
        // here, not created. A missing field or a field without a placement ends the layout.
        dbDesObject *placement = field ? field->designObject() : nullptr;
        if (!placement)
            return false;
        placement->isVisible = true;
        placement->posX = 300;
        placement->posY = float(top);
        placement->totWidth = 6000;
        // A long text gets room for a few lines.
        placement->totHeight = field->dataType == 2 ? 1200 : 375;
        placement->controlWidth = 4500;
        placement->formTabOrder = 1;
        placement->formTabName = QStringLiteral("General");
        if (!check(placement->WriteToDatabase(), column + QStringLiteral(" on the form")))
            return false;
        top += int(placement->totHeight) + 90;
    }
    return true;
}

// Adds a free label above the fields of a record form. Both IDs are those of the catalog, since
// the label stands for no column. The catalog must exist: build calls this only after layOut has
// found the same table.
bool heading(const QString &table, const QString &text)
{
    dbTable *catalog = catalogNamed(table);
    dbDesObject label;
    label.desObjectType = dotLabel;
    label.displayLocation = dlRecordForm;
    label.parentTableID = catalog->ID;
    label.dataObjectID = catalog->ID;
    label.isVisible = true;
    label.posX = 300;
    label.posY = 300;
    label.totWidth = 6000;
    label.totHeight = 450;
    label.labelText = text;
    // The same tab number and name as in layOut, so that the heading stands on the tab that holds
    // the fields.
    label.formTabOrder = 1;
    label.formTabName = QStringLiteral("General");
    label.textFont = QStringLiteral("Arial");
    label.textSize = 12;
    label.textBold = true;
    label.foreColor = 0;
    label.backColor = -1;
    label.textColor = 1065162;
    return check(label.WriteToDatabase(), QStringLiteral("the heading of ") + table);
}

// Creates the application in order of dependence: catalogs, fields, relationship, primary fields,
// menu, view, forms, report. Later steps refer to earlier ones by ID, so the order matters. The
// first failure returns false, and main then ends before any template is written.
bool build()
{
    dbDatabase &db = currentDatabase();
    if (!newCatalog(QStringLiteral("Company"), QStringLiteral("Companies"), QStringLiteral("KT_Companies"), 1)
        || !newCatalog(QStringLiteral("Person"), QStringLiteral("People"), QStringLiteral("KT_People"), 2))
        return false;
    // newField finds its catalog by name among the loaded objects, so the two new catalogs must be
    // loaded first.
    db.ReloadTableStructures();
    if (!newField(QStringLiteral("KT_Companies"), QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
        || !newField(QStringLiteral("KT_Companies"), QStringLiteral("City"), QStringLiteral("KC_City"), 1)
        || !newField(QStringLiteral("KT_Companies"), QStringLiteral("Phone"), QStringLiteral("KC_Phone"), 1)
        || !newField(QStringLiteral("KT_Companies"), QStringLiteral("Industry"), QStringLiteral("KC_Industry"), 30,
                     {QStringLiteral("Services"), QStringLiteral("Trade"), QStringLiteral("Manufacturing"),
                      QStringLiteral("Other")})
        || !newField(QStringLiteral("KT_People"), QStringLiteral("Full Name"), QStringLiteral("KC_FullName"), 1)
        || !newField(QStringLiteral("KT_People"), QStringLiteral("E-mail"), QStringLiteral("KC_Email"), 1)
        || !newField(QStringLiteral("KT_People"), QStringLiteral("Phone"), QStringLiteral("KC_Phone"), 1)
        || !newField(QStringLiteral("KT_People"), QStringLiteral("Role"), QStringLiteral("KC_Role"), 30,
                     {QStringLiteral("Customer"), QStringLiteral("Supplier"), QStringLiteral("Colleague"),
                      QStringLiteral("Friend")},
                     QStringLiteral("Customer"))
        || !newField(QStringLiteral("KT_People"), QStringLiteral("Birthday"), QStringLiteral("KC_Birthday"), 20)
        || !newField(QStringLiteral("KT_People"), QStringLiteral("Notes"), QStringLiteral("KC_Notes"), 2))
        return false;
    // Makes the new columns available to fieldNamed, which the relationship needs for its display
    // column.
    db.ReloadTableStructures();

    // People work for a company; a company lists its people.
    dbTable *companies = catalogNamed(QStringLiteral("KT_Companies"));
    dbTable *people = catalogNamed(QStringLiteral("KT_People"));
    // The two ends of one relationship, created by a single call. The company column sits on
    // People, points to Companies with type 4 and names KC_Name as its display column; the staff
    // column sits on Companies and points back to People with type 3. Each end's parent table is
    // the other's target, so the pairs must be changed together.
    dbColumn company, staff;
    dbDesObject placement;
    company.parentTable = people;
    company.xRefTable = companies;
    company.xRefType = 4;
    company.xRefDisplayColumn = fieldNamed(QStringLiteral("KT_Companies"), QStringLiteral("KC_Name"));
    company.colLocalName = QStringLiteral("Company");
    company.colDBname = QStringLiteral("KC_Company");
    company.dataType = 40;
    staff.parentTable = companies;
    staff.xRefTable = people;
    staff.xRefType = 3;
    staff.colLocalName = QStringLiteral("People");
    staff.colDBname = QStringLiteral("KC_People");
    staff.dataType = 40;
    if (!check(people->CreateUserColumnXReference(&company, &staff, &placement), QStringLiteral("the relationship")))
        return false;
    // The menu, the view and the forms below use the two relationship columns, so these must be
    // loaded first, and with them the placements that layOut changes. Both catalog pointers are
    // then taken anew.
    db.ReloadTableStructures();
    db.ReloadDesignObjects();

    companies = catalogNamed(QStringLiteral("KT_Companies"));
    people = catalogNamed(QStringLiteral("KT_People"));
    // A primary field can be named only once its column exists, which is why the catalogs are
    // updated here and not given one in newCatalog.
    companies->primaryColumn = fieldNamed(QStringLiteral("KT_Companies"), QStringLiteral("KC_Name"));
    people->primaryColumn = fieldNamed(QStringLiteral("KT_People"), QStringLiteral("KC_FullName"));
    if (!check(companies->UpdateUserTable(), QStringLiteral("the primary field of Companies"))
        || !check(people->UpdateUserTable(), QStringLiteral("the primary field of People")))
        return false;

    // The menu hangs under Companies and leads through the relationship column KC_People to the
    // records of People, so it depends on the relationship having been created and loaded.
    dbMenu menu;
    menu.menuName = QStringLiteral("People");
    menu.parentTableID = companies->ID;
    menu.xColumnID = fieldNamed(QStringLiteral("KT_Companies"), QStringLiteral("KC_People"))->ID;
    menu.dataTableID = people->ID;
    if (!check(menu.CreateNewMenu(), QStringLiteral("the menu")))
        return false;

    // The view takes its columns as ID numbers in text form. A column that is not found gives "0"
    // instead of a null pointer access.
    const auto id = [](const QString &table, const QString &column) {
        const dbColumn *field = fieldNamed(table, column);
        return field ? QString::number(field->ID) : QStringLiteral("0");
    };
    dbView view;
    view.vwName = QStringLiteral("All People");
    view.hostTableID = people->ID;
    view.vwOrder = 1;
    view.isDefault = true;
    // The || chain keeps the steps in order: the view is created, made the default and then given
    // its columns. The five widths go with the five columns by position, from 2400 for the full
    // name to 1800 for the phone, so a column added to the first list needs a width at the same
    // place.
    if (!check(view.CreateNewView(), QStringLiteral("the view")) || !check(view.SetDefaultState(true), QStringLiteral("the default view"))
        || !check(view.UpdateViewProperties(QStringList{id(QStringLiteral("KT_People"), QStringLiteral("KC_FullName")),
                                                        id(QStringLiteral("KT_People"), QStringLiteral("KC_Company")),
                                                        id(QStringLiteral("KT_People"), QStringLiteral("KC_Role")),
                                                        id(QStringLiteral("KT_People"), QStringLiteral("KC_Email")),
                                                        id(QStringLiteral("KT_People"), QStringLiteral("KC_Phone"))},
                                            QStringList{id(QStringLiteral("KT_People"), QStringLiteral("KC_FullName"))},
                                            QStringList{QStringLiteral("2400"), QStringLiteral("2400"), QStringLiteral("1500"),
                                                        QStringLiteral("2800"), QStringLiteral("1800")},
                                            QString()),
                  QStringLiteral("the view's columns")))
        return false;

    // The fields appear in the order listed here, since layOut places them one after another.
    // KC_People is not listed for Companies, so its placement stays as it was created.
    if (!layOut(QStringLiteral("KT_Companies"),
                {QStringLiteral("KC_Name"), QStringLiteral("KC_Industry"), QStringLiteral("KC_City"), QStringLiteral("KC_Phone")})
        || !layOut(QStringLiteral("KT_People"),
                   {QStringLiteral("KC_FullName"), QStringLiteral("KC_Company"), QStringLiteral("KC_Role"),
                    QStringLiteral("KC_Email"), QStringLiteral("KC_Phone"), QStringLiteral("KC_Birthday"),
                    QStringLiteral("KC_Notes")})
        || !heading(QStringLiteral("KT_Companies"), QStringLiteral("Company"))
        || !heading(QStringLiteral("KT_People"), QStringLiteral("Contact")))
        return false;

    // A phone list of the people: a header, and one line a person. Item positions count from the
    // paper's left edge, so every item is placed from the left margin, within the printable width
    // of the A4 page.
    dbReportTemplate report;
    report.sTemplateName = QStringLiteral("Phone List");
    report.lSourceTableID = people->ID;
    report.lPaperCode = 9;
    report.lPaperOrientation = 1;
    report.prefMarginLeft = report.prefMarginRight = report.prefMarginTop = report.prefMarginBottom = 2.0f;
    const float left = report.prefMarginLeft;
    // Report measures are in centimetres: A4 is 210 mm wide, which gives 21 - 2 - 2 = 17. The
    // width is taken from the paper code alone, so a change of the orientation would not alter it.
    const float printableWidth = float(PageSizeOfPaperCode(report.lPaperCode).size(QPageSize::Millimeter).width() / 10)
                                 - report.prefMarginLeft - report.prefMarginRight;
    // The report itself is written before its sections, which are tied to it through report.ID
    // further down.
    if (!check(report.WriteReportPropertiesToDB(), QStringLiteral("the report")))
        return false;
    dbPrintSection *header = report.CreateSection(rstReportHeader);
    header->secType = rstReportHeader;
    header->secHeight = 1.5f;
    dbDesObject *title = header->CreateItem();
    title->desObjectType = dotLabel;
    title->displayLocation = dlReportSection;
    title->isVisible = true;
    // The title runs from 2 to 12 cm across the page, and from 0.2 to 1.0 cm down within a header
    // 1.5 cm high.
    title->posX = left;
    title->posY = 0.2f;
    title->totWidth = 10;
    title->totHeight = 0.8f;
    title->labelText = QStringLiteral("Phone List");
    title->textFont = QStringLiteral("Arial");
    title->textSize = 16;
    title->textBold = true;
    title->backColor = -1;
    header->clItems.Add(title, QStringLiteral("t1"));
    report.clSections.Add(header, QStringLiteral("s1"));
    dbPrintSection *data = report.CreateSection(rstData);
    data->secType = rstData;
    // High enough for the items, which run from 0.1 to 0.6 cm; this is also the line spacing of
    // the list.
    data->secHeight = 0.7f;
    // Three columns across the printable width: the name, the phone and the e-mail address.
    const QStringList columns = {QStringLiteral("KC_FullName"), QStringLiteral("KC_Phone"), QStringLiteral("KC_Email")};
    const float offsets[] = {0.0f, 6.0f, 10.0f};
    // Each column ends 0.2 cm before the next begins: 0 + 5.8 against 6, and 6 + 3.8 against 10.
    // The last takes what is left, 17 - 10 = 7 cm, so with the left margin added it ends at 19 cm,
    // exactly at the right margin.
    const float widths[] = {5.8f, 3.8f, printableWidth - offsets[2]};
    // The loop is bounded by the column list alone, so offsets and widths must hold at least as
    // many entries.
    for (int i = 0; i < columns.size(); ++i) {
        const dbColumn *field = fieldNamed(QStringLiteral("KT_People"), columns.at(i));
        dbDesObject *item = data->CreateItem();
        item->desObjectType = dotReportField;
        item->displayLocation = dlReportSection;
        item->parentTableID = people->ID;
        item->dataObjectID = field->ID;
        // The report designer shows a field box by its text, as it names the fields it places.
        item->labelText = QStringLiteral("[") + field->colLocalName + QStringLiteral("]");
        item->isVisible = true;
        item->posX = left + offsets[i];
        item->posY = 0.1f;
        item->totWidth = widths[i];
        item->totHeight = 0.5f;
        item->textFont = QStringLiteral("Arial");
        item->textSize = 10;
        item->backColor = -1;
        data->clItems.Add(item, QStringLiteral("f%1").arg(i));
    }
    report.clSections.Add(data, QStringLiteral("s2"));
    // Each section must carry the report's ID before the sections are written, or they would not
    // refer to this report.
    for (dbPrintSection *section : report.clSections)
        section->parentReportID = report.ID;
    if (!check(report.WriteReportSectionsToDB(), QStringLiteral("the report sections")))
        return false;
    // Brings the loaded objects up to date with what was written above, before main looks up the
    // catalogs for the export.
    db.ReloadDatabaseObjects();
    return true;
}

} // namespace

// Returns 0 once the template is written, 2 for a wrong call and 1 for any other failure. The
// database is only a means to the template: it lives in a temporary folder and goes with it.
int main(int argc, char *argv[])
{
    // Field placements are measured in a font: a screen is needed, none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin while this object is constructed, so the environment variable
    // has to be set before it.
    QGuiApplication app(argc, argv);
    // std::_Exit runs no destructors or exit handlers and need not flush open streams, hence the
    // explicit flush after the message.
    setShutdownHook([] {
        say(QStringLiteral("Ended after a database error: ") + lastErrorText());
        std::fflush(stderr);
        std::_Exit(1);
    });
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so two means exactly one file name.
    if (args.size() != 2) {
        say(QStringLiteral("Usage: quorvel-tplcontacts FILE"));
        return 2;
    }
    const QString target = QFileInfo(args.at(1)).absoluteFilePath();
    // The folder is deleted with its contents when this object is destroyed, so it has to live
    // until main returns.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // The connection is shared: the schema creator, the catalogs and the error texts work on it
    // without being handed it. Provider, folder and file name must therefore be set before the
    // path is asked for and the connection opened.
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(work.path() + QLatin1Char('/'));
    QDir().mkpath(conn.sLocalDBFolder);
    conn.sLocalDBName = QStringLiteral("contacts.ksdb");
    // The connection opens only existing files, and an empty file counts as an empty database, so
    // one is made here and closed again before connecting.
    QFile blank(conn.getLocalDBfullPath());
    if (!blank.open(QIODevice::WriteOnly))
        return 1;
    blank.close();
    if (conn.ConnectDB(false) != 1) {
        say(QStringLiteral("The database could not be opened: ") + lastErrorText());
        return 1;
    }
    SchemaCreator creator;
    if (creator.CreateEmptyDatabase(QString()) != 1) {
        say(QStringLiteral("The database could not be created: ") + creator.lastError());
        return 1;
    }
    // Sets up the state build works in, once the schema exists: the reload fills the object lists
    // from the new database, and the current user is set before the first catalog is created.
    setAppRunning(true);
    currentDatabase().ReloadDatabaseObjects();
    setCurrentUserID(1);
    if (!build())
        return 1;
    // Looked up here and not passed out of build, because build ends with a reload.
    QList<dbTable *> catalogs = {catalogNamed(QStringLiteral("KT_Companies")), catalogNamed(QStringLiteral("KT_People"))};
    xmlService service;
    // Both calls must go to the same service object: the first prepares the document in memory,
    // and the second returns 0 if there is none. Saving also reads the written text back through
    // the parser before it touches the target, and replaces the file in one step, so a failure
    // leaves an existing template as it was.
    if (service.PrepareExportApplicationTemplate(
            catalogs, QStringLiteral("Contacts"),
            QStringLiteral("Keep the people and companies you work with: names, phone numbers, e-mail "
                           "addresses and roles, each person linked to a company, with a phone list to print."))
            != 1
        || service.SaveApplicationTemplate(target) != 1) {
        say(QStringLiteral("The template could not be written to ") + target);
        return 1;
    }
    // Closed after the export and before the temporary folder is removed on return, so that the
    // database file is no longer in use by then.
    conn.DisconnectDB();
    return 0;
}
