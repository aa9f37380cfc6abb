#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class dbTable;

// Name kinds of MakeUniqueDBName.
enum UniqueNameKind : int {
    unkCatalogTable = 1,   // a catalog's table: prefix "KT_", unique among all tables
    unkFieldColumn = 2     // a field's column: prefix "KC_", unique among the columns of all catalogs
};

// The longest identifier MakeUniqueDBName gives, number included, so that the derived names
// "PK_<table>" and "IX_<table>_<column>" stay within the engines' identifier limits.
constexpr int maxUniqueDBNameLength = 28;

// The database identifier for a name typed by the user or read from a template: only ASCII
// letters, digits and "_" (Turkish letters folded to their plain forms under the Turkish
// character set, everything else dropped), the kind's prefix in front unless already there,
// and a number appended (2, 3, ...) while it equals, without regard to case, an existing
// identifier of its kind or sReservedName. Other kinds get no prefix and are numbered only
// against sReservedName. At most maxUniqueDBNameLength characters: a long name is cut to make
// room for the number. "" on an unexpected failure. sGivenNames holds names the caller has
// already handed out but not yet loaded into the model (a run that creates several objects
// before the next reload); they count as taken as well.
QString MakeUniqueDBName(const QString &sSourceText, int reqNameKind, const QString &sReservedName,
                         const QStringList &sGivenNames = QStringList());
// The same identifier, numbered while `taken` answers true for it, in place of the model, the
// reserved and the given names: for a run that hands out many names and keeps the taken ones
// in a set (see identifierKey).
QString MakeUniqueDBName(const QString &sSourceText, int reqNameKind, const std::function<bool(const QString &)> &taken);
// The form in which two identifiers that MakeUniqueDBName takes for the same one are equal.
QString identifierKey(const QString &identifier);

// The visible name made unique by appending " [2]", " [3]", ...: with a catalog, among its
// fields' names; without one, among the singular and plural names of every catalog. Names
// compare trimmed and without regard to case. "" when no free number is left. sGivenNames, as
// for MakeUniqueDBName, are names already handed out in the same place that the model does
// not hold yet.
QString MakeUniqueLocalName(const QString &sSourceText, const dbTable *targetTable,
                            const QStringList &sGivenNames = QStringList());
