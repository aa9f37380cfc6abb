#include "common/MessageBox.h"

#include "common/PromptInterface.h"

int ShowMessageBox(const QString &sMessage, int msgType, int buttonSet, const QString &sFormTitle,
                   int defaultButton, bool centerScreen, bool bReqFullSound,
                   const QStringList &customButtons)
{
    Q_UNUSED(bReqFullSound);
    PromptRequest request;
    request.kind = PromptKind::MessageBox;
    request.message = sMessage;
    request.title = sFormTitle;
    request.msgType = msgType;
    request.buttonSet = buttonSet;
    request.defaultButton = (defaultButton == 0 && buttonSet == 0) ? int(ibrOk) : defaultButton;
    request.centerScreen = centerScreen;
    request.customButtons = customButtons.mid(0, 4);
    return promptInterface().ask(request).result;
}
