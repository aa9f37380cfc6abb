#pragma once

#include "common/PromptInterface.h"

// The windowed answer to every core request: messages and inputs open the generic dialog
// frmInputBox, error reports the application error dialog, folder and colour choices the
// platform's dialogs. The windowed program installs one at start-up.
class GuiPrompt : public PromptInterface
{
public:
    PromptAnswer ask(const PromptRequest &request) override;

    // Installs the process-wide instance (setPromptInterface) and the date-format entry's rows
    // and sample of the generic dialog.
    static void install();
    // True when the installed prompt interface is a GuiPrompt.
    static bool isInstalled();
};
