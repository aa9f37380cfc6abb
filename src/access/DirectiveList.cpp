/*
 * Turns the stored access-right directives into display rows and handles the deletion of one. Fill
 * builds a query from the filter, counts the matches, then walks the result and puts each row at
 * the front, so the query order and the list order are opposite. Cells and colours are parallel
 * lists with one entry per column of headers(), and PermissionText supplies both for the
 * permission columns. The key stored in each row is what RowToSelect looks for, which lets a
 * selection survive a refill.
 */
#include "access/DirectiveList.h"

#include "access/AccessRightDirective.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <exception>

namespace {

// Numbers that identify the methods in the trace; a failure is traced under the negative number.
enum : int { procFill = 27601, procPermissionText = 27602, procDeleteDirective = 27603 };

constexpr int codeAccessRights = 12;

// The scope names by the owner flag.
QString scopeName(bool ownerOnly)
{
    return ownerOnly ? QStringLiteral("Rec.Owner") : QStringLiteral("Any");
}

} // namespace

const QStringList &DirectiveList::headers()
{
    // The order must match the order in which Fill appends cells, and "Read" must stay at index
    // firstPermissionColumn (5).
    static const QStringList names = {
        QStringLiteral("Pr."),      QStringLiteral("Authority"), QStringLiteral("Auth.Scope"),
        QStringLiteral("Catalog"),  QStringLiteral("Field"),     QStringLiteral("Read"),
        QStringLiteral("Update"),   QStringLiteral("Create"),    QStringLiteral("Delete"),
        QStringLiteral("Activity"), QStringLiteral("Protect"),   QStringLiteral("Import"),
        QStringLiteral("Export")};
    return names;
}

QString DirectiveList::PermissionText(const QString &stored, qint64 *colour)
{
    TraceProcedure(procPermissionText);
    const QString value = stored.trimmed();
    // Stays -1, the default colour, when none of the three known values matches; the text then
    // stays empty too.
    qint64 shown = -1;
    QString text;
    if (value == QLatin1String("0")) {
        text = QStringLiteral("Deny");
        shown = denyColour;
    } else if (value == QLatin1String("1")) {
        text = QStringLiteral("Grant");
        shown = grantColour;
    } else if (value == QLatin1String("n/a")) {
        text = value;
        shown = greyColour;
    }
    if (colour)
        *colour = shown;
    return text;
}

int DirectiveList::Fill(const Filter &filter, QList<DirectiveListRow> *rows)
{
    TraceProcedure(procFill);
    // Emptied before the first check, so the early failure returns leave no rows of a previous
    // fill behind.
    rows->clear();
    dbTable *table = systemTableByCode(codeAccessRights);
    if (!table) {
        TraceProcedure(-procFill, 91, __LINE__, QStringLiteral("The access rights table is not loaded."));
        return statusDatabaseError;
    }
    try {
        sqlQuery q;
        q.AddAllSelectableColumns(table);
        const std::pair<const char *, int> conditions[] = {{"authUserGroupID", filter.userGroupID},
                                                            {"authUserID", filter.userID},
                                                            {"authObjectType", filter.objectType},
                                                            {"authTableID", filter.tableID}};
        // Each value above 0 adds one condition. With objectType 1 and the rest 0, only the level
        // restricts the result.
        for (const auto &[column, value] : conditions) {
            if (value > 0)
                q.setWhereConditionByName(table, QLatin1String(column), 1, value, 1);
        }
        // Descending puts groups (8) before users (7) in the query. As rows are prepended, user
        // directives end up above group directives.
        q.setSortParameterByName(table, QStringLiteral("authAuthority"), -1);
        // The sequence of these keys decides the precedence shown, so changing it would make the
        // priorities disagree with the rights resolution. The owner flag comes last: of two
        // otherwise equal directives the owner-only one is read later and stands above the other.
        for (const char *key : {"authUserGroupID", "authUserID", "authTableID", "authObjectType", "authColumnID",
                                "authApplyToRecOwner"})
            q.setSortParameterByName(table, QLatin1String(key), 1);
        bool countFailed = false;
        // The total is needed before the first row is read, because the priorities count down from
        // it. The same query object is used, so the count and the select share the filter
        // conditions.
        const int count = q.sqlGetRowCount(table, &countFailed);
        if (countFailed || q.sqlSelect(table, 0, 0) != 1)
            return statusDatabaseError;

        int read = 0;
        while (!q.eofStatus) {
            const std::unique_ptr<dbRecord> record = q.sqlGetNextRow();
            if (!record)
                break;
            ++read;
            // A NULL column reads as an empty text, so the conversions below need no null test of
            // their own.
            const auto text = [&](const QString &column) {
                return NullToEmpty(record->columnValuesByName.value(column));
            };
            const auto number = [&](const char *column) { return LeadingWholeNumber(text(QLatin1String(column))); };

            DirectiveListRow row;
            row.ID = record->ID;
            row.key = QStringLiteral("ID") + QString::number(record->ID);
            // With 5 rows counted, the first row read gets 5 and ends at the bottom, the fifth
            // gets 1 and ends at the top. read has already been raised for this row, so it starts
            // at 1.
            row.priority = count - read + 1;
            row.active = ParseBoolean(text(QStringLiteral("authIsActive")));
            const bool ownerOnly = ParseBoolean(text(QStringLiteral("authApplyToRecOwner")));
            const int authority = number("authAuthority");
            const int objectType = number("authObjectType");

            QString authorityName;
            // The tag combines the authority code with the identifier, for example "7:12" for user
            // 12, because a user and a group may share a number. Any other authority leaves the
            // name and the tag empty.
            if (authority == 7) {
                const int userID = number("authUserID");
                authorityName = GetUserByID(userID, true)->realName;
                row.tag = QStringLiteral("7:") + QString::number(userID);
            } else if (authority == 8) {
                const int groupID = number("authUserGroupID");
                authorityName = GetUserGroupByID(groupID, true)->groupName;
                row.tag = QStringLiteral("8:") + QString::number(groupID);
            }
            row.cells << QString::number(row.priority) << authorityName << scopeName(ownerOnly);
            row.colours << -1 << -1 << -1;

            // A directive of another level gets no cells here; the padding loop below fills its
            // remaining columns.
            if (objectType == 1 || objectType == 2) {
                // A catalog or field no longer loaded (damaged data) shows "?"; the list goes on.
                const dbTable *catalog = allTablesByID().value(QString::number(number("authTableID")));
                // Loaded names are put in quotes, which keeps them apart from the plain "?" and
                // "Any": a field that is really called Any shows as 'Any'.
                row.cells << (catalog ? QLatin1Char('\'') + catalog->localTitleName + QLatin1Char('\'')
                                      : QStringLiteral("?"));
                if (objectType == 1) {
                    row.cells << QStringLiteral("Any");
                } else {
                    const dbColumn *field = allColumnsByID().value(QString::number(number("authColumnID")));
                    row.cells << (field ? QLatin1Char('\'') + field->colLocalName + QLatin1Char('\'')
                                        : QStringLiteral("?"));
                }
                row.colours << -1 << -1;
                // Must be spelled exactly as PermissionText expects it, or the cell turns out
                // empty. A field directive has stored values for Read and Update only and shows
                // this marker in the other six; an owner-only catalog directive shows it just for
                // Create.
                const QString notApplicable = QStringLiteral("n/a");
                // Read, Update, Create, Delete, Activity, Protect, Import, Export.
                const QList<QString> stored = {
                    text(QStringLiteral("authPermSelect")),
                    text(QStringLiteral("authPermUpdate")),
                    objectType == 2 || ownerOnly ? notApplicable : text(QStringLiteral("authPermCreate")),
                    objectType == 2 ? notApplicable : text(QStringLiteral("authPermDelete")),
                    objectType == 2 ? notApplicable : text(QStringLiteral("authPermActivate")),
                    objectType == 2 ? notApplicable : text(QStringLiteral("authPermProtect")),
                    objectType == 2 ? notApplicable : text(QStringLiteral("authPermImport")),
                    objectType == 2 ? notApplicable : text(QStringLiteral("authPermExport"))};
                for (const QString &value : stored) {
                    qint64 colour = -1;
                    row.cells << PermissionText(value, &colour);
                    row.colours << colour;
                }
            }
            // A complete row already has 3 + 2 + 8 = 13 cells and gets nothing here. A row of an
            // unknown level has 3 and gets 10 empty ones, so each column index stays valid.
            while (row.cells.size() < headers().size()) {
                row.cells << QString();
                row.colours << -1;
            }
            // Has to come after all colours are appended, since it replaces the red and green of
            // the permissions as well.
            if (!row.active) {
                for (qint64 &colour : row.colours)
                    colour = greyColour;
            }
            rows->prepend(row);
        }
        return statusDone;
    } catch (const std::exception &e) {
        TraceProcedure(-procFill, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return statusUnexpected;
    }
}

// A key that is empty or no longer in the list, for instance after its directive was deleted,
// leads to the top row.
int DirectiveList::RowToSelect(const QList<DirectiveListRow> &rows, const QString &rememberedKey)
{
    if (rows.isEmpty())
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rememberedKey.isEmpty() && rows.at(i).key == rememberedKey)
            return i;
    }
    return 0;
}

int DirectiveList::DeleteDirective(int directiveID)
{
    TraceProcedure(procDeleteDirective);
    const int answer = ShowMessageBox(QStringLiteral("Selected access right directive will be deleted.\r\n"
                                                     "Any access permissions gained or lost due to this directive "
                                                     "will no longer be effective.\r\nProceed with delete?"),
                                      1, 1, QStringLiteral("Delete Access Right"));
    // Only the answer 2 goes on; any other leaves before the database is touched.
    if (answer != 2)
        return statusCancelled;
    const int deleted = AccessRightDirective::Delete(directiveID);
    // A refusal gets no database message here and goes back to the caller as its own status.
    if (deleted != statusDone && deleted != statusRefused)
        ShowMessageBox(QStringLiteral("Database error, unable to delete selected access right"), 2, 0,
                       QStringLiteral("SQL Error"));
    return deleted;
}
