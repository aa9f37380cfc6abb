#include "system/CommonDialogs.h"

#include "common/FileHelpers.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"

namespace {
enum : int { procBrowseForFolder = 9491, procChooseColour = 9492 };
}

QString BrowseForFolder(const QString &startFolder, const QString &title)
{
    TraceProcedure(procBrowseForFolder);
    PromptRequest request;
    request.kind = PromptKind::FolderChoice;
    request.title = title;
    request.defaultText = PickExistingFolder(1, startFolder);
    const PromptAnswer answer = promptInterface().ask(request);
    if (answer.result != ibrOkValue || answer.text.trimmed().isEmpty())
        return QString();
    return AddTrailingBackslash(answer.text.trimmed());
}

bool ChooseColour(int &colourNumber, const QString &title)
{
    TraceProcedure(procChooseColour);
    PromptRequest request;
    request.kind = PromptKind::ColourChoice;
    request.title = title;
    request.context = colourNumber;
    const PromptAnswer answer = promptInterface().ask(request);
    bool ok = false;
    const int chosen = answer.value.toInt(&ok);
    if (answer.result != ibrOkValue || !ok)
        return false;
    colourNumber = chosen;
    return true;
}
