#include "ui/GuiPrompt.h"

#include "ui/frmErrorReport.h"
#include "ui/frmInputBox.h"

PromptAnswer GuiPrompt::ask(const PromptRequest &request)
{
    PromptAnswer answer;
    if (request.kind == PromptKind::ErrorReport) {
        frmErrorReport dialog(request);
        return dialog.Fire();
    }

    frmInputBox box;
    QVariant value;
    switch (request.kind) {
    case PromptKind::MessageBox: {
        const QStringList captions = request.customButtons;
        box.setCustomButtons(captions.value(0), captions.value(1), captions.value(2), captions.value(3));
        box.setConfirmChecked(request.checkBoxValue);
        box.initializeForMessageBox(request.message, request.title, request.msgType, request.buttonSet,
                                    request.defaultButton, request.checkBoxText);
        answer.result = box.Fire(value, request.centerScreen);
        answer.checked = request.checkBoxText.isEmpty() ? request.checkBoxValue : value.toBool();
        return answer;
    }
    case PromptKind::TextInput:
    case PromptKind::PasswordInput:
        // The context may carry the most characters the entry takes.
        box.initializeForTextInput(request.title, request.message, request.defaultText,
                                   request.context.canConvert<int>() ? request.context.toInt() : 0,
                                   request.inputBoxWidth > 0 ? request.inputBoxWidth : 2500, 1.4,
                                   request.kind == PromptKind::PasswordInput);
        answer.result = box.Fire(value, request.centerScreen);
        answer.text = value.toString();
        return answer;
    case PromptKind::SingleChoice: {
        QList<InputChoice> rows;
        for (int i = 0; i < request.choices.size(); ++i)
            rows << InputChoice{request.choices.at(i), i};
        box.initializeForSingleSelect(request.title, request.message, rows,
                                      request.defaultChoice >= 0 ? QVariant(request.defaultChoice) : QVariant());
        answer.result = box.Fire(value, request.centerScreen);
        if (answer.result == ibrOkValue) {
            answer.choice = value.toInt();
            answer.text = request.choices.value(answer.choice);
            answer.value = value;
        }
        return answer;
    }
    case PromptKind::OptionList:
        box.initializeForDBOptionList(request.title, request.message, request.context);
        answer.result = box.Fire(value, request.centerScreen);
        answer.value = value;
        return answer;
    case PromptKind::RecordPicker:
        box.initializeForDBXrefList(request.title, request.message, request.context, 2500, 1.3);
        answer.result = box.Fire(value, request.centerScreen);
        answer.value = value;
        return answer;
    case PromptKind::DateFormat:
        box.initializeForDateFormatSelect(request.title, request.message);
        answer.result = box.Fire(value, request.centerScreen);
        answer.text = value.toString();
        return answer;
    case PromptKind::ErrorReport:
        break;
    }
    return answer;
}

void GuiPrompt::install()
{
    static GuiPrompt prompt;
    setPromptInterface(&prompt);
}

bool GuiPrompt::isInstalled()
{
    return dynamic_cast<GuiPrompt *>(&promptInterface()) != nullptr;
}
