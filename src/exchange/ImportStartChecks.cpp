/*
 * Tests a snapshot of the dialog's matching state before an import run and stops at the first
 * obstacle that applies. Refusals about the key column share one helper, which shows the message
 * and asks for the focus to move to the key list; the other exits return the default decision,
 * with both flags false. Nothing is kept between calls.
 */
#include "exchange/ImportStartChecks.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "exchange/ImportTargetRules.h"

#include <QString>

namespace {

constexpr int warningKind = 1;
constexpr int criticalKind = 2;

// SourceValueRules converts types 1 and 2 as text and 10 and 11 as numbers; dates, check boxes,
// options and users are refused as keys.
bool isKeyDataType(int dataType)
{
    return dataType == 1 || dataType == 2 || dataType == 10 || dataType == 11;
}

ImportStartDecision refuseKey(const QString &message)
{
    ShowMessageBox(message, criticalKind, 0, QStringLiteral("Warning"));
    return {false, true};
}

} // namespace

ImportStartDecision CheckImportStart(const ImportStartState &state)
{
    // Comes before the question below, since consent to import only the matched fields has no
    // meaning when none is matched.
    if (state.matchedColumns == 0) {
        ShowMessageBox(QStringLiteral("There are no matching fields found for selected catalog!\r\n"
                                      "Please make sure that the field headers used in the source file \r\n"
                                      "exactly match with the field names on target catalog."),
                       criticalKind, 0, QStringLiteral("No Data"));
        return {};
    }
    if (state.unmatchedColumns > 0) {
        const int answer = ShowMessageBox(QStringLiteral("There are %1 unmatched field(s) found.\r\n"
                                                         "Proceed with transfer data for matched fields only?")
                                              .arg(state.unmatchedColumns),
                                          warningKind, 1, QStringLiteral("Warning"), ibrCancel);
        // Only OK goes on; any other answer ends the start without moving the focus.
        if (answer != ibrOk)
            return {};
    }
    if (state.importTask == importTaskUpdate) {
        // Tested first, because the two checks after it describe the chosen column.
        if (state.keyColumn <= 0)
            return refuseKey(QStringLiteral(
                "Please select the key field!\r\n"
                "The data saved on the key field will be used to find the correct record to update.\r\n"
                "Quorvel cannot determine which record to update if key field is unknown or \r\n"
                "does not carry unique data. "));
        if (!state.keyColumnMatched)
            return refuseKey(QStringLiteral("The key field you selected is not matched to a field on your database!\r\n"
                                            "Please match the key field or select another key field. "));
        if (!isKeyDataType(state.keyFieldDataType))
            return refuseKey(QStringLiteral("Only fields of type text or numeric can be selected as the key field! \r\n"
                                            "Please select another key field. "));
    }
    return {true, false};
}
