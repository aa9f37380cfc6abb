/*
 * Holds the installed prompt and a fallback that answers requests without a user. Callers go
 * through promptInterface(), which picks between the two on each call, so a newly installed prompt
 * takes effect at the next request.
 */
#include "common/PromptInterface.h"

namespace {

class UnattendedPrompt : public PromptInterface
{
public:
    PromptAnswer ask(const PromptRequest &request) override
    {
        PromptAnswer answer;
        answer.checked = request.checkBoxValue;
        answer.choice = request.defaultChoice;
        answer.text = request.defaultText;
        // Input and choice kinds count as cancelled, though the default text and choice are still
        // handed back.
        if (request.kind != PromptKind::MessageBox && request.kind != PromptKind::PlatformMessageBox) {
            answer.result = ibrCancel;
            return answer;
        }
        // The first code above 0 wins; with neither given, the button set decides, so Yes/No gives
        // ibrYes.
        if (request.unattendedResult > 0)
            answer.result = request.unattendedResult;
        else if (request.defaultButton > 0)
            answer.result = request.defaultButton;
        else if (request.buttonSet == 0 || request.buttonSet == 1)
            answer.result = ibrOk;
        else if (request.buttonSet == 2 || request.buttonSet == 3)
            answer.result = ibrYes;
        else if (request.buttonSet == 4)
            answer.result = ibrRetry;
        else
            answer.result = ibrCustom1;
        return answer;
    }
};

UnattendedPrompt unattendedPrompt;
PromptInterface *installedPrompt = nullptr;

} // namespace

PromptInterface &promptInterface()
{
    return installedPrompt ? *installedPrompt : unattendedPrompt;
}

void setPromptInterface(PromptInterface *prompt)
{
    installedPrompt = prompt;
}
