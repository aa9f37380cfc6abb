/*
 * Returns the installation key stored in installkey.dat, or makes and stores a new one when the
 * read yields nothing. A new key is handed out only after it has been written, so no unsaved key
 * reaches the caller. When storing fails, the user is told through the prompt interface and the
 * result is an empty string.
 */
#include "app/GetInstallKey.h"

#include "common/FileHelpers.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "system/Environment.h"

namespace {

constexpr int procGetInstallKey = 2135;
constexpr int installKeyLength = 32;

void showKeyWriteFailure()
{
    PromptRequest request;
    request.kind = PromptKind::PlatformMessageBox;
    request.message = QStringLiteral("Error while updating system files, cannot complete installation!\n"
                                     "Make sure you are running the software with administrative rights "
                                     "(required for the first time only)  ");
    request.title = currentApplication().sDisplayName();
    request.msgType = 2;
    request.buttonSet = 0;
    promptInterface().ask(request);
}

} // namespace

QString GetInstallKey(const QString &keyFolder)
{
    TraceProcedure(procGetInstallKey);
    QString folder = keyFolder.isEmpty() ? commonAppDataFolder() : keyFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + QStringLiteral("installkey.dat");

    QString key;
    if (ReadFileText(path, key) == 1 && !key.isEmpty())
        return key;

    key = NewUniqueCode(installKeyLength);
    // The order of the tests matters: the folder is created only when it is missing, and the write
    // is skipped when that creation fails.
    const bool written = (FolderExists(folder) || CreateOwnerFolder(folder))
                         && WriteFileText(path, key, false, QFileDevice::ReadOwner | QFileDevice::WriteOwner) == 1;
    if (written)
        return key;
    showKeyWriteFailure();
    return QString();
}
