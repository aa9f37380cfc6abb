#pragma once

#include "records/lists/RecordListForm.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <vector>

class dbTable;
class ucDataGrid;
class ucDataTable;
struct pg_conn;
struct sqlite3;
class QSqlDatabase;

// The catalog of items that record_page, restricted_walk and team_load measure on: items (a Small Text name
// with its index, an Integer quantity, a Date, an Option List kind and a many-to-one
// relationship to 1,000 groups shown by the group's name, with its index as the schema writers
// make it), built with the program's empty schema, its catalog and field rows and its statement
// builder, the records written in bulk, the groups and items owned by two members of a team;
// a view of those fields sorted by the name.
namespace ItemsCatalog {

constexpr int pageSize = 100;
constexpr int groupCount = 1000;
extern const QString items;
extern const QString groups;
// The two members of the team who own the records: the groups in turn, the items two in three
// the first one's.
constexpr int memberID = 7;
constexpr int otherMemberID = 8;
int groupOwner(int group);
int itemOwner(int index);

// The server named by QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE.
struct ServerParams {
    QString host, port, user, password, database;
    bool given() const { return !host.isEmpty() && !user.isEmpty() && !database.isEmpty(); }
    // The libpq connection text for the database db.
    QByteArray libpqConnection(const QString &db) const;
};
ServerParams serverParams();

// A local database file `name` in the data folder under workRoot (workRoot + "/data/") with
// `records` items, opened as the program's connection.
bool buildLocal(const QString &workRoot, const QString &name, int records, QString *error);
// The server database `database` made anew with `records` items (filled with COPY), opened as
// the program's connection.
bool buildServer(const ServerParams &p, const QString &database, int records, QString *error);
// Opens the server database `database` as the program's connection.
bool connectServer(const ServerParams &p, const QString &database);

// The model loaded, every right on the items and groups granted, the preferences a list reads
// (pages of 100, stored computed values); the items' catalog.
dbTable *loadModel();

// The member of the team (memberID, login memberName) in the group "Team", which reads, creates
// and updates records, as rows of the open database; the group's directives read the groups'
// records for their owners only and the items' date for nobody.
extern const QString memberName;
bool addTeam(QString *error);
// After loadModel: the member's account loaded and bound as the current user, his rights
// resolved from the directive rows; false when the account is not there.
bool bindMember();

// The handle of the program's local connection (nullptr on the server).
sqlite3 *sqliteHandle(const QSqlDatabase &db);
// The handle of the program's server connection (nullptr on the local file).
pg_conn *postgresHandle(const QSqlDatabase &db);

// The status texts of a list, for its count.
class StatusForm : public QWidget, public RecordListForm
{
public:
    void SetStatusPanelText(const QString &text) override { status = text; }
    void RefreshToolbarPermissions() override {}
    RecordListWindow *DataWindowHolding(const QWidget *) override { return nullptr; }
    bool isMainWindow() const override { return true; }
    qint64 count() const { return status.section(QLatin1Char(' '), 0, 0).toLongLong(); }
    QString status;
};

// One page as read: its identifiers in order, and the count of the list.
struct PageRead {
    std::vector<int> ids;
    qint64 count = -1;
};

// The locale, the running flag and the task-list state under which lists lay themselves out.
void prepareListProcess();

// The identifiers of the rows a grid shows, in order, and the count its status text gives.
PageRead readPage(const ucDataGrid *grid, const StatusForm &form);

// A catalog list page of the items in their view, as the main window opens it, on a form that
// is never shown.
struct GridPage {
    StatusForm form;
    ucDataTable *table = nullptr;
    ucDataGrid *grid = nullptr;

    bool open(dbTable *catalog);
    // Goes to a page as the user does: the first page button, or the page box.
    void goTo(int page);
    // The next or previous page button.
    void turn(bool next);
    // Clicks the header of the field as the user does (the form must be shown).
    void sortBy(const QString &column);
    // Searches the name for the text as the user does (the text and Enter), or clears the
    // search with the text empty.
    void search(const QString &text);
    PageRead read() const;
    // The name shown in a row of the page (from 1).
    QString nameOf(int row) const;
};

} // namespace ItemsCatalog
