#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// A local database file made in code as the source of a copy to the server: the system tables
// of an empty database and two user catalogs written as catalog and field rows with their
// tables (as the catalog designer leaves them):
//   KT_Projects: every data type (Small Text, Long Text, Integer, Decimal, a computed field of
//     each storage kind, Date, Time, DateTime, Check Box, Option List, System User, File,
//     Binary Data, Activity through sysStatus), its related tasks (kind 3, shown as a list) and
//     tags (kind 5, N-to-N with KT_Tasks.KC_Projects).
//   KT_Tasks: a title, its project (kind 4, holding the project's ID) and KC_Projects (kind 5).
// Rows hold quotes, backslashes, non-ASCII text and empty values; one project row is deleted,
// so identifiers have a gap. KS_sysFiles holds files with and without a preview and a link
// without contents.
namespace MigrationFixture {

// Makes the database fileName in the data root's db/ folder and leaves it open as
// currentConnection() with its model loaded; false with a warning.
bool makeSource(const QString &dataRoot, const QString &fileName);

// Adds the catalog KT_Broken whose two fields have a data type without a column type (rows
// only, no columns): the structure copy fails on both fields and the record copy on the
// catalog's select. Reloads the model.
bool addBrokenCatalog();

// Writes a number into a project's Integer column that no Integer field holds: its row fails
// in the record copy. The identifier of that project.
int addOversizedNumber();

// The bytes of the stored file with a preview, and its preview.
QByteArray originalBytes();
QByteArray previewBytes();

// The identifiers of KS_sysFiles rows: with a preview, without a preview, a link.
struct FileRows {
    int withPreview = 0;
    int withoutPreview = 0;
    int link = 0;
};
FileRows fileRows();

// Every row of every loaded table as the statement builder reads it, keyed by table name, then
// by record identifier: the fields' texts by database name (Binary Data and lists of related
// records are not read).
using TableRows = QMap<QString, QMap<int, QMap<QString, QString>>>;
TableRows readAllRows();

// The loaded catalogs and fields: "table:id:type" and "table.field:id:dataType:kind" lines.
QStringList modelOutline();

} // namespace MigrationFixture
