/*
 * Answers prompt requests with real dialogs. `ask` picks the dialog by the request's kind: error
 * reports, platform message boxes and the file, folder, colour and font choices return early, and
 * the remaining kinds share one `frmInputBox` that is initialised for the kind and then run with
 * `Fire`. Either way the outcome is put into a `PromptAnswer`, whose result code tells whether the
 * other fields count. `install` makes this class the program's prompt interface and supplies the
 * hooks the input box needs.
 */
#include "ui/GuiPrompt.h"

#include "ui/OptionListSource.h"
#include "ui/ShownText.h"
#include "ui/WindowsColour.h"
#include "ui/frmErrorReport.h"
#include "ui/frmInputBox.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace {

// The platform's own message box: its icon by msgType, its buttons by buttonSet 0 to 4,
// answered with the codes of the generic dialog.
int showPlatformBox(const PromptRequest &request)
{
    // Any other msgType, 0 included, gets the information icon.
    const QMessageBox::Icon icon = request.msgType == 1   ? QMessageBox::Warning
                                   : request.msgType == 2 ? QMessageBox::Critical
                                   : request.msgType == 3 ? QMessageBox::Question
                                                          : QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    switch (request.buttonSet) {
    case 1: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case 2: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case 3: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case 4: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: buttons = QMessageBox::Ok; break;
    }
    // Used in both directions: to turn the requested default code into a button, and the pressed
    // button back into a code.
    const QList<std::pair<QMessageBox::StandardButton, int>> codes = {
        {QMessageBox::Ok, ibrOk}, {QMessageBox::Cancel, ibrCancel}, {QMessageBox::Yes, ibrYes},
        {QMessageBox::No, ibrNo}, {QMessageBox::Retry, ibrRetry}};
    QMessageBox box(icon, ShownText::title(request.title), QString(), buttons, QApplication::activeWindow());
    // A message may quote names from data: it is shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.message);
    // A default that is not among the buttons shown is ignored and Qt picks its own: ibrYes has no
    // effect on a box with only OK and Cancel.
    for (const auto &[button, code] : codes) {
        if (code == request.defaultButton && (buttons & button))
            box.setDefaultButton(button);
    }
    const int pressed = box.exec();
    for (const auto &[button, code] : codes) {
        if (pressed == button)
            return code;
    }
    // A result that matches no button of the table counts as cancelled.
    return ibrCancel;
}

} // namespace

// Each call builds its dialog afresh and blocks until the user has answered, so nothing carries
// over from one prompt to the next.
PromptAnswer GuiPrompt::ask(const PromptRequest &request)
{
    PromptAnswer answer;
    if (request.kind == PromptKind::ErrorReport) {
        frmErrorReport dialog(request);
        return dialog.Fire();
    }
    if (request.kind == PromptKind::PlatformMessageBox) {
        answer.result = showPlatformBox(request);
        return answer;
    }
    if (request.kind == PromptKind::FolderChoice) {
        const QString folder =
            QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.defaultText);
        // The dialog reports cancelling only as an empty path, so the path decides the result
        // code.
        answer.result = folder.isEmpty() ? ibrCancel : ibrOkValue;
        answer.text = folder;
        return answer;
    }
    if (request.kind == PromptKind::FileChoice) {
        const QString filters = request.choices.join(QStringLiteral(";;"));
        // An index outside the list gives an empty string, so no filter is preselected.
        QString selected = request.choices.value(request.defaultChoice);
        // Context 2 asks for a file to save; any other context, or none, for one to open.
        const QString path = request.context.toInt() == 2
                                 ? QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                                                request.defaultText, filters, &selected)
                                 : QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                                                request.defaultText, filters, &selected);
        answer.result = path.isEmpty() ? ibrCancel : ibrOkValue;
        answer.text = path;
        // Turns the filter text back into its position: with the choices "Text (*.txt)" and "All
        // files (*)", picking the second gives 1. It is -1 when the text is not in the list, and
        // it is filled in even after a cancel.
        answer.choice = int(request.choices.indexOf(selected));
        return answer;
    }
    if (request.kind == PromptKind::ColourChoice) {
        // Cancelling gives an invalid colour; `value` is then left unset.
        const QColor chosen = QColorDialog::getColor(ColourFromNumber(request.context.toLongLong()),
                                                     QApplication::activeWindow(), request.title);
        answer.result = chosen.isValid() ? ibrOkValue : ibrCancel;
        if (chosen.isValid())
            answer.value = ColourNumber(chosen);
        return answer;
    }

    if (request.kind == PromptKind::FontChoice) {
        // Missing entries fall back quietly: no bold, no italic, and without a positive size the
        // font keeps its default one, since Qt refuses point sizes of 0 or less.
        const QVariantMap start = request.context.toMap();
        QFont initial(start.value(QStringLiteral("name")).toString());
        const double size = start.value(QStringLiteral("size")).toDouble();
        if (size > 0)
            initial.setPointSizeF(size);
        initial.setBold(start.value(QStringLiteral("bold")).toBool());
        initial.setItalic(start.value(QStringLiteral("italic")).toBool());
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), request.title);
        answer.result = ok ? ibrOkValue : ibrCancel;
        // The character set comes back just as it was handed in, because the Qt dialog has no such
        // choice.
        if (ok)
            answer.value = QVariantMap{{QStringLiteral("name"), chosen.family()},
                                       {QStringLiteral("size"), chosen.pointSizeF()},
                                       {QStringLiteral("bold"), chosen.bold()},
                                       {QStringLiteral("italic"), chosen.italic()},
                                       {QStringLiteral("charset"), start.value(QStringLiteral("charset"))}};
        return answer;
    }

    // From here on `Fire` returns the result code and puts what was entered or chosen into
    // `value`.
    frmInputBox box;
    QVariant value;
    switch (request.kind) {
    case PromptKind::MessageBox: {
        // Up to four captions are used; `value(i)` gives an empty string for those not supplied.
        const QStringList captions = request.customButtons;
        box.setCustomButtons(captions.value(0), captions.value(1), captions.value(2), captions.value(3));
        box.setConfirmChecked(request.checkBoxValue);
        box.setPlacedBesideActiveWindow(request.besideActiveWindow);
        box.initializeForMessageBox(request.message, request.title, request.msgType, request.buttonSet,
                                    request.defaultButton, request.checkBoxText);
        answer.result = box.Fire(value, request.centerScreen);
        // Without a check box the caller gets its own checkBoxValue back; otherwise `value`
        // carries the state of the box.
        answer.checked = request.checkBoxText.isEmpty() ? request.checkBoxValue : value.toBool();
        return answer;
    }
    case PromptKind::TextInput:
    case PromptKind::PasswordInput:
        // The context may carry the most characters the entry takes.
        box.setKeepBlanks(request.keepBlanks);
        // The limit is 0 when the context cannot be read as a number. A width of 0 or less falls
        // back to 2500, as in the choice lists below.
        box.initializeForTextInput(request.title, request.message, request.defaultText,
                                   request.context.canConvert<int>() ? request.context.toInt() : 0,
                                   request.inputBoxWidth > 0 ? request.inputBoxWidth : 2500, 1.4,
                                   request.kind == PromptKind::PasswordInput);
        answer.result = box.Fire(value, request.centerScreen);
        answer.text = value.toString();
        return answer;
    case PromptKind::SingleChoice: {
        // Each row carries its index as its value, so the answer stays clear even when two choices
        // have the same text.
        QList<InputChoice> rows;
        for (int i = 0; i < request.choices.size(); ++i)
            rows << InputChoice{request.choices.at(i), i};
        if (request.context.typeId() == QMetaType::QString)
            box.displayDescription(request.context.toString());
        // A negative defaultChoice is passed as an empty variant rather than as an index.
        box.initializeForSingleSelect(request.title, request.message, rows,
                                      request.defaultChoice >= 0 ? QVariant(request.defaultChoice) : QVariant(),
                                      request.inputBoxWidth > 0 ? request.inputBoxWidth : 2500,
                                      request.inputBoxWidth > 0 ? 1.4 : 1.0);
        answer.result = box.Fire(value, request.centerScreen);
        // After anything but OK the choice, text and value keep their defaults, so a cancelled
        // prompt cannot pass for a choice of row 0 if the caller checks the result first.
        if (answer.result == ibrOkValue) {
            answer.choice = value.toInt();
            answer.text = request.choices.value(answer.choice);
            answer.value = value;
        }
        return answer;
    }
    case PromptKind::OptionList:
        box.initializeForDBOptionList(request.title, request.message, request.context,
                                      request.inputBoxWidth > 0 ? request.inputBoxWidth : 2500,
                                      request.inputBoxWidth > 0 ? 1.4 : 1.0);
        // Unlike the single choice, `value` is passed on whatever the result, here and for the
        // record picker, so the result code has to be read first.
        answer.result = box.Fire(value, request.centerScreen);
        answer.value = value;
        return answer;
    case PromptKind::RecordPicker:
        // The width is fixed here; the request's inputBoxWidth has no effect.
        box.initializeForDBXrefList(request.title, request.message, request.context, 2500, 1.3);
        answer.result = box.Fire(value, request.centerScreen);
        answer.value = value;
        return answer;
    case PromptKind::DateFormat:
        box.initializeForDateFormatSelect(request.title, request.message);
        answer.result = box.Fire(value, request.centerScreen);
        answer.text = value.toString();
        return answer;
    // These kinds have returned above. Naming them instead of using a default lets the compiler
    // warn when a new kind is not handled.
    case PromptKind::ErrorReport:
    case PromptKind::PlatformMessageBox:
    case PromptKind::FolderChoice:
    case PromptKind::FileChoice:
    case PromptKind::ColourChoice:
    case PromptKind::FontChoice:
        break;
    }
    return answer;
}

// The prompt is static because its address is handed out and must stay valid after this function
// returns. Calling it again installs the same object.
void GuiPrompt::install()
{
    static GuiPrompt prompt;
    setPromptInterface(&prompt);
    InstallOptionListSource();
    // The date-format entry offers the current and the system's long date formats and shows
    // 1 April 2002 in the pattern typed.
    frmInputBox::setDateFormatHooks(
        [](const QVariant &) {
            // Read each time the hook runs, so a changed setting shows at the next prompt.
            const DateSettings &settings = dateSettings();
            QList<InputChoice> rows;
            // Empty patterns are skipped and a repeated one is listed once: if both are "d MMMM
            // yyyy", one row results.
            for (const QString &pattern : {settings.dateDisplayFormatLong, settings.systemLongDatePattern}) {
                if (!pattern.isEmpty() && (rows.isEmpty() || rows.first().text != pattern))
                    rows << InputChoice{pattern, pattern};
            }
            return rows;
        },
        [](const QVariant &value, const QVariant &pattern) {
            const QDate date = value.toDate();
            return ApplyDatePatternKeepingSlash(pattern.toString(), date.year(), date.month(), date.day());
        });
}

bool GuiPrompt::isInstalled()
{
    // False while another implementation, such as a test double, is set, since the cast then gives
    // null.
    return dynamic_cast<GuiPrompt *>(&promptInterface()) != nullptr;
}
