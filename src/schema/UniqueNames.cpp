/*
 * Makes database identifiers and visible names that do not clash with names in use. Both follow
 * the same loop: try the plain name, ask a predicate whether it is taken, and raise a counter
 * until a name is free or a limit is reached, which gives an empty text. The list form of
 * MakeUniqueDBName only builds that predicate and passes it to the form that cleans, prefixes and
 * numbers. The model caches are read but not changed, so a name handed out is not reserved by the
 * call.
 */
#include "schema/UniqueNames.h"

#include "common/GlobalConstants.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"

#include <algorithm>


namespace {

enum { procMakeUniqueDBName = 8340, procMakeUniqueLocalName = 8341 };

// More like names than this are not numbered further.
constexpr int maxLocalNameCounter = 32766;

// Identifiers are ASCII after cleaning; both engines treat them alike in any letter case, so
// the comparison ignores case with the plain (not the Turkish) rules.
bool sameIdentifier(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Scans a whole cache for each candidate. A kind other than the two tested here finds nothing.
bool identifierExists(const QString &candidate, int kind)
{
    if (kind == unkCatalogTable) {
        for (const dbTable *table : allTablesByID())
            if (table && sameIdentifier(table->dbName, candidate))
                return true;
    } else if (kind == unkFieldColumn) {
        for (const dbColumn *column : allColumnsByID())
            if (column && sameIdentifier(column->colDBname, candidate))
                return true;
    }
    return false;
}

// A prefix from the global constants wins; the built-in one serves only while that is empty.
QString kindPrefix(int kind)
{
    const GlobalConstants &g = globalConstants();
    if (kind == unkCatalogTable)
        return g.catalogTablePrefix.isEmpty() ? QStringLiteral("KT_") : g.catalogTablePrefix;
    if (kind == unkFieldColumn)
        return g.catalogColumnPrefix.isEmpty() ? QStringLiteral("KC_") : g.catalogColumnPrefix;
    return QString();
}

// The base with the counter appended (none for 1), the base cut so that the whole stays
// within the identifier limit.
QString numbered(const QString &base, int counter)
{
    // With the limit of 28, a base of 30 characters keeps 28 for counter 1, 27 in front of "2" and
    // 26 in front of "10".
    const QString number = counter > 1 ? QString::number(counter) : QString();
    return base.left(maxUniqueDBNameLength - number.size()) + number;
}

} // namespace

QString MakeUniqueDBName(const QString &sSourceText, int reqNameKind, const QString &sReservedName,
                         const QStringList &sGivenNames)
{
    const bool searchExisting = reqNameKind == unkCatalogTable || reqNameKind == unkFieldColumn;
    return MakeUniqueDBName(sSourceText, reqNameKind, [&](const QString &candidate) {
        if (!sReservedName.isEmpty() && sameIdentifier(candidate, sReservedName))
            return true;
        const bool given = std::any_of(sGivenNames.cbegin(), sGivenNames.cend(),
                                       [&candidate](const QString &name) { return sameIdentifier(name, candidate); });
        return given || (searchExisting && identifierExists(candidate, reqNameKind));
    });
}

QString MakeUniqueDBName(const QString &sSourceText, int reqNameKind, const std::function<bool(const QString &)> &taken)
{
    TraceProcedure(procMakeUniqueDBName);
    QString base = CleanText(sSourceText, QStringLiteral("_"));
    const QString prefix = kindPrefix(reqNameKind);
    // The prefix goes on before the cut, so it counts towards the length limit and survives it,
    // because numbered() trims from the right. The test for an existing prefix is case-sensitive.
    if (!prefix.isEmpty() && !base.startsWith(prefix))
        base.prepend(prefix);

    int counter = 1;
    QString candidate = numbered(base, counter);
    // Each round either returns or moves the counter on; the taken names are finite.
    while (taken(candidate)) {
        candidate = numbered(base, ++counter);
        if (counter > 1000000) {
            TraceProcedure(-procMakeUniqueDBName, 6, __LINE__,
                           QStringLiteral("No free database name for ") + base);
            return QString();
        }
    }
    return candidate;
}

QString identifierKey(const QString &identifier)
{
    // Trims and folds case to match sameIdentifier, so a set of these keys finds names that differ
    // only in letter case.
    return identifier.trimmed().toCaseFolded();
}

QString MakeUniqueLocalName(const QString &sSourceText, const dbTable *targetTable, const QStringList &sGivenNames)
{
    TraceProcedure(procMakeUniqueLocalName);
    const auto taken = [targetTable, &sGivenNames](const QString &candidate) {
        for (const QString &name : sGivenNames)
            if (TextEquals(name, candidate))
                return true;
        // With a catalog given, the search ends at its own fields; the same name may exist in
        // another catalog.
        if (targetTable) {
            for (const dbColumn *column : targetTable->dbColsByID)
                if (column && TextEquals(column->colLocalName, candidate))
                    return true;
            return false;
        }
        for (const dbTable *table : allTablesByID())
            if (table && (TextEquals(table->localName, candidate) || TextEquals(table->localTitleName, candidate)))
                return true;
        return false;
    };

    int counter = 1;
    QString candidate = sSourceText;
    while (taken(candidate)) {
        // Tested before the counter moves on, so the last name tried ends in " [32766]".
        if (counter >= maxLocalNameCounter) {
            TraceProcedure(-procMakeUniqueLocalName, 6, __LINE__,
                           QStringLiteral("Too many names like ") + sSourceText);
            return QString();
        }
        ++counter;
        // The number goes on the source text, not on the previous candidate: "Orders" leads to
        // "Orders [2]" and then "Orders [3]".
        candidate = sSourceText + QStringLiteral(" [") + QString::number(counter) + QLatin1Char(']');
    }
    return candidate;
}
