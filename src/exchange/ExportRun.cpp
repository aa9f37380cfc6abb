/*
 * Carries an export from the query to the finished file. ExportRecords calls fetchRows, which
 * settles m_columns and m_rows, and then one of the two writers. Both writers pass a callback to
 * walkRows, which moves the current row of m_rows, drops the rows that may not go out and counts
 * the written ones. The callback gets its cells from columnValue, which reads whatever row is
 * current. Results travel as codes (1 done, -2 cancelled, -4 failed), and ShowExportOutcome turns
 * the final one into a message or opens what was written.
 */
#include "exchange/ExportRun.h"

#include "common/ClassicNumberNotation.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/ProgressReporter.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "exchange/DelimitedFileWriter.h"
#include "exchange/ExportRowRules.h"
#include "schema/FieldValueText.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"
#include "system/ShellServices.h"
#include "users/CurrentUser.h"
#include "values/numericData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <exception>

namespace {

enum { procExportRecords = 28106 };

constexpr int exportAction = 7;
constexpr int exportLocation = 22;
// Stays below the 32767 characters that a workbook cell can hold; writeWorkbook passes it to the
// formatter as the greatest length.
constexpr int sheetTextLimit = 32765;
constexpr int computedType = 16;
constexpr int smallTextType = 1;
constexpr int emailFilter = 5;
constexpr int webFilter = 6;
constexpr int alignRight = 3;

QString writeFailure(const QString &path)
{
    return QStringLiteral("Could not write to file") + QStringLiteral("\n") + path;
}

} // namespace

// What computed fields need, built when the first one is read and then kept for later rows. The
// destructor body runs before the members are destroyed, so Kill() still finds the engine alive;
// after it, math goes before engine because it is declared later.
struct ExportRun::Scripts {
    std::unique_ptr<ScriptEngine> engine;
    std::unique_ptr<scriptMath> math;
    ~Scripts()
    {
        if (math)
            math->Kill();
    }
};

ExportRun::ExportRun(const Settings &settings) : m_settings(settings)
{
}

// Defined here because the unique_ptr members can only delete Scripts and dbDataSet where both
// types are complete.
ExportRun::~ExportRun() = default;

// Settles the columns first and then runs the query. The list's own query serves unless the scope
// is 16 or no list with a query was handed over; in those cases a local query over the catalog is
// built.
int ExportRun::fetchRows()
{
    dbTable *table = m_settings.table;
    m_columns.clear();
    // The identifier is added here and skipped in the loop below, so it comes first and only once
    // even if the chosen fields contain it, and it stays out altogether when includeID is false.
    if (m_settings.includeID && table->IDColumn)
        m_columns << table->IDColumn;
    for (dbColumn *field : m_settings.fields)
        if (field && field != table->IDColumn)
            m_columns << field;

    const bool fromList = m_settings.scope != 16 && m_settings.handed && m_settings.handed->dtQuery;
    sqlQuery own;
    sqlQuery *query = fromList ? m_settings.handed->dtQuery : &own;
    query->AddAllSelectableColumns(table);
    int result = 0;
    if (fromList) {
        // Scope 15 repeats the skip and request counts of the list, and walkRows then keeps the
        // selected rows among those fetched. Scope 17 passes 0 for both.
        const bool page = m_settings.scope == 15;
        result = query->sqlSelect(table, page ? m_settings.handed->dtQuerySkipCount : 0,
                                  page ? m_settings.handed->dtQueryReqCount : 0);
    } else {
        own.selectNamedValues = true;
        // The whole catalog: the records the user may export, as printing all records takes them.
        table->LimitToExportableRecords(own);
        own.setSortParameter(table->IDColumn, 1);
        result = own.sqlSelect(table, 0, 0);
    }
    if (result != statusDone)
        return -4;
    m_rows = query->getFullDataSet(0, -1);
    return m_rows ? 1 : -4;
}

// Works on the row that walkRows has made current, so it belongs inside a write callback. The
// access check comes first, then the raw value is computed or looked up, and then it is formatted.
// When access is refused the caller gets an empty value and alignment 2.
bool ExportRun::columnValue(int i, int owner, int maxLength, QString &value, int &alignment, bool numberOnly)
{
    dbColumn *field = m_columns.at(i);
    alignment = 2;
    value.clear();
    // The right depends on the record's owner, so the same column can be readable in one row and
    // refused in the next.
    if (currentDatabase().checkColumnAccessRight(field, owner) <= 0)
        return false;
    if (field->dataType == computedType) {
        // Set up once per ExportRun. If the setup leaves the engine or the math object empty,
        // computed values stay empty and the setup is not tried again.
        if (!m_scripts) {
            m_scripts = std::make_unique<Scripts>();
            InitScriptControl(m_scripts->engine, m_scripts->math);
        }
        if (m_scripts->engine && m_scripts->math)
            value = field->GetComputedFieldValue(*m_rows, *m_scripts->engine, *m_scripts->math, true);
    } else {
        value = m_rows->columnValueByID(field->ID);
    }
    if (m_settings.asDisplayed) {
        const dbDesObject *placement = field->designObject();
        // This is a local copy, so clearing its texts below leaves the placement's own settings
        // alone.
        NumberFormatSettings numbers = placement ? placement->numberFormat() : NumberFormatSettings();
        if (numberOnly) {
            // A currency sign before the number would stand before its minus, and digits in
            // these texts would join the number's.
            numbers.numPreText.clear();
            numbers.numAfterText.clear();
        }
        value = FormatValueForDisplay(field, value, exportLocation, maxLength, alignment, numbers,
                                      placement ? placement->optDateFormat : 0);
    } else {
        value = FormatValueStandard(field, value, exportLocation, maxLength, alignment);
    }
    return true;
}

// The one place where rows are chosen, so both file formats contain the same records. The right is
// read once before the loop and then applied to each row's owner. m_written goes up only after a
// successful write, so after a cancel or failure it still holds the number of records passed to
// the file until then.
template <typename Write>
int ExportRun::walkRows(ProgressReporter *progress, Write write)
{
    const int right = currentDatabase().GetImportExportRight(m_settings.table, exportAction);
    const int me = currentUserID();
    if (progress) {
        progress->topProgressValue(m_rows->recordCount);
        progress->curProgressInfo(QStringLiteral("Extracting Data..."));
    }
    // Starts at 1 for the heading line. Refused rows do not advance it, so the file has no gaps:
    // of three rows with the second refused, the others get 2 and 3.
    int n = 1;
    // Rows count from 1 up to and including recordCount. Setting currentRowIndex is what makes the
    // owner, the ID and the column values refer to this row, so it has to come before all of them.
    for (int row = 1; row <= m_rows->recordCount; ++row) {
        m_rows->currentRowIndex = row;
        const int owner = m_rows->currentRowOwnerID();
        if (!ExportRowRules::ExportRowPasses(right, owner, me))
            continue;
        if (m_settings.handed && m_settings.scope == 15 && !m_settings.handed->CheckRecordInSelection(m_rows->currentRowID()))
            continue;
        ++n;
        if (progress) {
            progress->curProgressValue(n);
            progress->curProgressInfo(QStringLiteral("Exporting row ") + QString::number(n));
            // Asked before the row is written, so the row just announced is not in the file after
            // a cancel. Without a progress reporter a run cannot be cancelled.
            if (progress->retIsCanceled())
                return -2;
        }
        if (!write(n, owner))
            return -4;
        ++m_written;
    }
    return 1;
}

int ExportRun::writeDelimitedText(ProgressReporter *progress)
{
    DelimitedFileWriter file(m_settings.filePath, m_settings.fieldSeparator);
    QStringList header;
    for (const dbColumn *field : m_columns)
        header << field->colLocalName;
    if (!file.open() || !file.writeLine(header)) {
        setLastErrorText(file.errorText());
        return -4;
    }
    QStringList line;
    // The callback reuses one list for all rows, which is why it is cleared first. It ignores the
    // row number, since lines simply follow one another.
    const int result = walkRows(progress, [&](int, int owner) {
        line.clear();
        for (int i = 0; i < m_columns.size(); ++i) {
            QString value;
            int alignment = 2;
            // The result is ignored on purpose: a refused field still adds an empty value,
            // otherwise the fields after it would slip under the wrong headings.
            columnValue(i, owner, 0, value, alignment);
            line << value;
        }
        return file.writeLine(line);
    });
    if (result != 1) {
        // walkRows returns -4 only when writeLine failed, so the file object knows the reason. A
        // cancel leaves the last error text untouched.
        if (result == -4)
            setLastErrorText(file.errorText());
        file.cancel();
        return result;
    }
    if (progress)
        progress->curProgressInfo(QStringLiteral("Export completed, saving document..."));
    if (file.commit() != 1) {
        setLastErrorText(file.errorText());
        return -4;
    }
    return 1;
}

int ExportRun::writeWorkbook(ProgressReporter *progress)
{
    // The workbook is written beside the target under a temporary name and renamed over it only
    // once it is complete.
    const QFileInfo target(m_settings.filePath);
    QString temporaryPath;
    {
        // Reserves a unique name in the target's folder, which keeps the later rename within one
        // folder. For "list.xlsx" it is ".list-", six generated characters and ".xlsx".
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                               + QStringLiteral("-XXXXXX.xlsx"));
        // The file has to outlast this block, whose end closes it so that the library can open it
        // by name. From here on each failing return must delete it.
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            setLastErrorText(writeFailure(m_settings.filePath));
            return -4;
        }
        temporaryPath = reserve.fileName();
    }
    // The library writes numbers, widths and margins with the C library's formatting, which
    // would otherwise follow the user's locale ("1234,5" under a comma locale).
    const ClassicNumberNotation notation;
    const QByteArray temporaryName = QFile::encodeName(temporaryPath);
    lxw_workbook *book = workbook_new(temporaryName.constData());
    if (!book) {
        QFile::remove(temporaryPath);
        setLastErrorText(writeFailure(m_settings.filePath));
        return -4;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_align(bold, LXW_ALIGN_LEFT);
    lxw_format *left = workbook_add_format(book);
    format_set_align(left, LXW_ALIGN_LEFT);
    lxw_format *right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);
    lxw_format *leftLink = workbook_add_format(book);
    format_set_align(leftLink, LXW_ALIGN_LEFT);
    format_set_underline(leftLink, LXW_UNDERLINE_SINGLE);
    format_set_font_color(leftLink, LXW_COLOR_BLUE);

    const int columns = int(m_columns.size());
    // Widths are counted in characters, starting with the heading and raised by the longest line
    // found in any cell of the column.
    QList<int> widths(columns, 0);
    ExportColumnAlignment alignments(columns);
    for (int i = 0; i < columns; ++i) {
        const QByteArray name = m_columns.at(i)->colLocalName.toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(i), name.constData(), bold);
        widths[i] = int(m_columns.at(i)->colLocalName.size());
    }
    numericData numbers;
    const int result = walkRows(progress, [&](int n, int owner) {
        // Sheet rows count from 0 and n from 1: the first record has n = 2 and lands in row 1,
        // right below the headings.
        const lxw_row_t row = lxw_row_t(n - 1);
        for (int i = 0; i < columns; ++i) {
            QString value;
            int alignment = 2;
            const dbColumn *field = m_columns.at(i);
            // A number cell holds the number alone: its sign and digits, as shown.
            if (!columnValue(i, owner, sheetTextLimit, value, alignment, field->isNumeric()))
                continue;
            // Reached only for readable fields but ahead of the test for empty text, so an empty
            // readable value can also settle the column's alignment.
            alignments.noteReadable(i, alignment);
            // Leaves a bare LF as the line break, on which the width count below splits:
            // "a\r\nbcd" becomes two lines of 1 and 3 characters.
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const lxw_col_t col = lxw_col_t(i);
            lxw_error error = LXW_NO_ERROR;
            // The cell stays blank. Without this an empty numeric field would go through the
            // conversion and be written as a number.
            if (value.isEmpty())
                continue;
            if (field->dataType == smallTextType && (field->textFilter == emailFilter || field->textFilter == webFilter)) {
                int filter = field->textFilter;
                const QByteArray url = MakeLinkTarget(value, filter).toUtf8();
                const QByteArray text = value.toUtf8();
                // A link the library refuses (too long, or not a link it knows) is written as plain text.
                error = worksheet_write_url_opt(sheet, row, col, url.constData(), leftLink, text.constData(), nullptr);
                // The second call overwrites the error, so a refused link alone does not end the
                // export; it fails only if the plain text is refused as well.
                if (error != LXW_NO_ERROR)
                    error = worksheet_write_string(sheet, row, col, text.constData(), nullptr);
            } else if (field->isNumeric()) {
                error = worksheet_write_number(sheet, row, col, numbers.GetSafeDoubleValue(value), nullptr);
            } else {
                const QByteArray text = value.toUtf8();
                error = worksheet_write_string(sheet, row, col, text.constData(), nullptr);
            }
            // Returning false makes walkRows stop with -4, so the reason has to be stored here.
            if (error != LXW_NO_ERROR) {
                setLastErrorText(QString::fromUtf8(lxw_strerror(error)));
                return false;
            }
            int longest = 0;
            for (const QString &part : value.split(QLatin1Char('\n')))
                longest = std::max(longest, int(part.size()));
            widths[i] = std::max(widths[i], longest);
        }
        return true;
    });
    if (result == 1) {
        if (progress)
            progress->curProgressInfo(QStringLiteral("Export completed, saving document..."));
        // Done after the walk because widths and alignments are only known then. The text and
        // number cells were written without a format of their own, so they take the column's. Two
        // characters of margin are added, up to the limit of 255: a longest line of 10 gives 12,
        // one of 300 gives 255.
        for (int i = 0; i < columns; ++i)
            worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::min(255.0, widths.at(i) + 2.0),
                                 alignments.alignment(i) == alignRight ? right : left);
        worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, bold);
        worksheet_activate(sheet);
    }
    // Closing is what writes the file and frees the book with its sheet and formats, so it is also
    // needed after a cancel or failure, and the number notation set above must still be in force
    // here.
    const lxw_error closed = workbook_close(book);
    if (result != 1 || closed != LXW_NO_ERROR) {
        QFile::remove(temporaryPath);
        // A failed cell has already stored its own reason, which this must not overwrite; only a
        // failed close needs a text here.
        if (result == 1)
            setLastErrorText(writeFailure(m_settings.filePath));
        return result == 1 ? -4 : result;
    }
    // Replaces the target only now that the workbook is complete.
    if (QFile::exists(m_settings.filePath) && !QFile::remove(m_settings.filePath)) {
        QFile::remove(temporaryPath);
        setLastErrorText(writeFailure(m_settings.filePath));
        return -4;
    }
    // QFile::rename() does not overwrite an existing file, which is why the old target is removed
    // before it.
    if (!QFile::rename(temporaryPath, m_settings.filePath)) {
        QFile::remove(temporaryPath);
        setLastErrorText(writeFailure(m_settings.filePath));
        return -4;
    }
    return 1;
}

// Returns 0 before anything is touched when there is no table or no path. Otherwise the writer
// runs only if fetchRows returned 1, and any other code is passed on as it is.
int ExportRun::ExportRecords(ProgressReporter *progress)
{
    TraceProcedure(procExportRecords);
    m_written = 0;
    if (!m_settings.table || m_settings.filePath.isEmpty())
        return 0;
    // Paired with the call with -1 below, which stands after the catch block so that it is also
    // reached when a std::exception was thrown.
    PushPopMousePointer(13);
    int result = -4;
    try {
        result = fetchRows();
        // Any format value other than Workbook is written as delimited text.
        if (result == 1)
            result = m_settings.format == Workbook ? writeWorkbook(progress) : writeDelimitedText(progress);
    } catch (const std::exception &e) {
        setLastErrorText(QString::fromLocal8Bit(e.what()));
        TraceProcedure(-procExportRecords, 0, __LINE__, lastErrorText());
        result = -4;
    }
    PushPopMousePointer(-1);
    return result;
}

// The failure message reads the last error text, so nothing that sets that text should run between
// ExportRecords and this call.
void ShowExportOutcome(int result, int format, const QString &filePath, QObject *owner)
{
    if (result == 0)
        return;
    if (result == 1) {
        if (format == ExportRun::Workbook)
            OpenDocument(owner, filePath, QString(), 4, 0);
        else
            ExploreFolder(QFileInfo(filePath).absolutePath(), owner);
        return;
    }
    if (result == -2) {
        ShowMessageBox(QStringLiteral("You have canceled export process!"), 1, 0, QStringLiteral("Export Canceled by User"));
        return;
    }
    ShowMessageBox(QStringLiteral("Export failed!\r\n\r\n") + lastErrorText(), 2, 0, QStringLiteral("Error"));
}
