// dbTable: copying records to the clipboard as text.

#include "schema/dbTable.h"

#include "common/GlobalConfig.h"
#include "common/MousePointer.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/FieldValueText.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QClipboard>
#include <QGuiApplication>

#include <exception>
#include <memory>

namespace {

enum { procCopyRecordsToClipboard = 7165, procBuildRecordsCopyText = 7166 };

enum { scopeSelected = 15 };
enum { typeComputed = 16 };
constexpr int locationClipboard = 27;
constexpr int pointerHourglass = 11;

// Keeps the hourglass on the pointer while a copy runs.
class BusyPointer
{
public:
    BusyPointer() { PushPopMousePointer(pointerHourglass); }
    ~BusyPointer() { PushPopMousePointer(-1); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

QString quoted(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A value as the copy writes it: its display text or its plain text, by the preference.
QString copiedText(dbColumn *field, const QString &value, bool displayFormat)
{
    int alignment = 2;
    if (!displayFormat)
        return FormatValueStandard(field, value, locationClipboard, 0, alignment);
    const dbDesObject *placement = field->designObject();
    return FormatValueForDisplay(field, value, locationClipboard, 0, alignment,
                                 placement ? placement->numberFormat() : NumberFormatSettings(),
                                 placement ? placement->optDateFormat : 0);
}

} // namespace

QString dbTable::BuildRecordsCopyText(dataStore &dsData, bool *ok)
{
    TraceProcedure(procBuildRecordsCopyText);
    if (ok)
        *ok = false;
    try {
        sqlQuery *query = dsData.dtQuery;
        if (!query)
            return QString();
        const bool page = dsData.dtScope == scopeSelected;
        if (query->sqlSelect(this, page ? dsData.dtQuerySkipCount : 0, page ? dsData.dtQueryReqCount : 0) != statusDone)
            return QString();
        const std::unique_ptr<dbDataSet> rows = query->getFullDataSet(0, -1);
        if (!rows)
            return QString();

        std::unique_ptr<ScriptEngine> engine;
        std::unique_ptr<scriptMath> math;
        InitScriptControl(engine, math);

        const GlobalConfig &prefs = globalConfig();
        const QString lineBreak = QStringLiteral("\r\n");
        const bool fieldPerLine = prefs.copyFieldSeperator == lineBreak;
        const QList<dbColumn *> &fields = dsData.dtDispColumnList;
        dataStore text;
        const int me = currentUser().ID;
        // The records copied: whose they are decides which fields have a column.
        QList<int> copiedRows;
        bool ownRows = false;
        bool othersRows = false;
        for (int row = 1; row <= rows->recordCount; ++row) {
            rows->currentRowIndex = row;
            if (!dsData.CheckRecordInSelection(rows->currentRowID()))
                continue;
            copiedRows << row;
            (rows->currentRowOwnerID() == me ? ownRows : othersRows) = true;
        }
        // What the user may read of each field, in his own records and in the others'. A field
        // has its column, header and all, in every record copied, so that the columns are the
        // same whoever owns the records: when they are all the user's own, the fields he may read
        // in his own records; otherwise those he may read in other users' records.
        QList<FieldReadRule::Levels> readLevels;
        for (const dbColumn *field : fields)
            readLevels << FieldReadRule::levels(field);
        const bool onlyOwnRows = ownRows && !othersRows;
        const auto copied = [&](int i) { return readLevels.at(i).forOwner(onlyOwnRows) > 0; };

        if (prefs.copyIncludeHeaders && !fieldPerLine) {
            for (int i = 0; i < fields.size(); ++i) {
                if (!copied(i))
                    continue;
                if (i > 0)
                    text.AddData(prefs.copyHeaderSeperator);
                text.AddData(fields.at(i)->colLocalName);
            }
            text.AddData(prefs.copyRecordSeperator);
        }

        for (const int row : std::as_const(copiedRows)) {
            rows->currentRowIndex = row;
            const int owner = rows->currentRowOwnerID();
            for (int i = 0; i < fields.size(); ++i) {
                dbColumn *field = fields.at(i);
                if (!copied(i))
                    continue;
                // The right is decided first: a value the user may not read in this record is
                // empty, whether or not it holds anything.
                const bool readable = readLevels.at(i).forOwner(owner == me) > 0;
                // A relationship shown as a list has no column in the row: it copies empty.
                QString value;
                if (readable)
                    value = rows->columnValueByID(field->ID);
                // A computed field counts as empty by its stored value, and is copied with the
                // value it has now.
                if (value.isEmpty() && prefs.copySkipEmptyFields)
                    continue;
                if (readable && field->dataType == typeComputed && engine && math)
                    value = field->GetComputedFieldValue(*rows, *engine, *math, true);
                if (i > 0)
                    text.AddData(prefs.copyFieldSeperator);
                if (fieldPerLine && prefs.copyIncludeHeaders)
                    text.AddData(field->colLocalName + prefs.copyHeaderSeperator);
                if (!readable)
                    continue;
                value = copiedText(field, value, prefs.copyUseDisplayFormat);
                text.AddData(prefs.copyUseQuotes ? quoted(value) : value);
            }
            text.AddData(prefs.copyRecordSeperator);
        }
        if (math)
            math->Kill();
        if (ok)
            *ok = true;
        return text.GetData();
    } catch (const std::exception &ex) {
        TraceProcedure(-procBuildRecordsCopyText, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return QString();
    }
}

void dbTable::CopyRecordsToClipboard(dataStore &dsData)
{
    TraceProcedure(procCopyRecordsToClipboard);
    BusyPointer busy;
    bool ok = false;
    const QString text = BuildRecordsCopyText(dsData, &ok);
    if (!ok)
        return;
    // Only a graphical application has a clipboard.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
