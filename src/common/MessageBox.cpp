/*
 * Packs the arguments into a PromptRequest and hands it to the installed prompt interface, whose
 * result is returned. An exception on the way is traced and becomes ibrBoxFailed, so none reaches
 * the caller.
 */
#include "common/MessageBox.h"

#include "common/PromptInterface.h"
#include "common/Trace.h"

namespace {
constexpr int procShowMessageBox = 60102;
std::function<void(int)> soundHook;
}

void setMessageSoundHook(std::function<void(int kind)> hook)
{
    soundHook = std::move(hook);
}

int ShowMessageBox(const QString &sMessage, int msgType, int buttonSet, const QString &sFormTitle,
                   int defaultButton, bool centerScreen, bool bReqFullSound,
                   const QStringList &customButtons)
{
    TraceProcedure(procShowMessageBox);
    try {
        // The double modulo keeps the kind in 0 to 3 for negative types too: -1 gives 3.
        if (bReqFullSound && soundHook)
            soundHook(((msgType % 4) + 4) % 4);
        PromptRequest request;
        request.kind = PromptKind::MessageBox;
        request.message = sMessage;
        request.title = sFormTitle;
        request.msgType = msgType;
        request.buttonSet = buttonSet;
        // A lone OK button becomes the default when the caller names none.
        request.defaultButton = (defaultButton == 0 && buttonSet == 0) ? int(ibrOk) : defaultButton;
        request.centerScreen = centerScreen;
        request.customButtons = customButtons.mid(0, 4);
        return promptInterface().ask(request).result;
    } catch (...) {
        TraceProcedure(-procShowMessageBox, -1, __LINE__, QStringLiteral("The message box failed"));
        return ibrBoxFailed;
    }
}
