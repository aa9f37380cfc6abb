#pragma once

#include <QList>
#include <QString>

// The export dialog's rules that need no window: the record scopes it offers, which of them a
// catalog choice leaves usable, the file format a remembered path chooses, and the count text.
class dbColumn;

namespace ExportScopeRules {

enum Scope : int {
    scopeSelectedRecords = 15,
    scopeWholeCatalog = 16,
    scopeCurrentView = 17
};

struct ScopeEntry {
    QString caption;
    int scope;
};

// "Selected record(s)" (15), "All records in current view!" (17), "All records in catalog!" (16).
QList<ScopeEntry> ScopeEntries();

// What the scope list allows after the catalog choice: the list's own scopes (15, 17) only
// for the catalog of the handed-over list; any other catalog, or no list, fixes scope 16.
struct ScopeState {
    int scope = scopeWholeCatalog;
    bool listScopesEnabled = false;
};
ScopeState ScopeForCatalog(int handedCatalogID, int chosenCatalogID, int currentScope);

// "XLS" for a remembered path ending in .xls or .xlsx (any case), else "CSV".
QString FormatFromPath(const QString &path);
// The save dialog's filter name and extension of a format; a chosen workbook is written as xlsx.
QString SaveFilterName(const QString &format);
QString SaveExtension(const QString &format);
// "n record(s) to export".
QString RecordCountText(int count);

// Whether the field is offered among the available fields: not the identifier (that goes
// through "Include ID information"), not a field of a system table, shown as record status or
// by value, and readable on own or other users' records.
bool IsAvailableField(const dbColumn *field);

} // namespace ExportScopeRules
