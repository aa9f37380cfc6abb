/*
 * Puts the folder, colour, font and file choices to the user through the installed prompt
 * interface. Each function fills a PromptRequest with the current value as the starting point,
 * asks, and checks the answer before handing it on. A cancelled or unusable answer gives an empty
 * string or false and leaves the caller's value as it was. The file choice also reads and updates
 * the last used open and save folders in the shared environment values.
 */
#include "system/CommonDialogs.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "system/Environment.h"

#include <QDir>
#include <QFileInfo>

namespace {
enum : int { procBrowseForFolder = 9491, procChooseColour = 9492, procShowFileDialog = 9493, procChooseFont = 9494 };

// A saved name without extension takes the first extension of the chosen filter, as the
// platform's own save dialog does; a filter of every file ("*") adds none.
QString withFilterExtension(const QString &path, const QStringList &filterExtensions)
{
    // Only the first extension counts: "report" with "txt" becomes "report.txt", and "report."
    // gets no second dot. A name like "report.v2" already has a suffix and stays unchanged.
    const QString extension = filterExtensions.value(0).trimmed();
    if (extension.isEmpty() || extension == QLatin1String("*") || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extension;
}
} // namespace

QString BrowseForFolder(const QString &startFolder, const QString &title)
{
    TraceProcedure(procBrowseForFolder);
    PromptRequest request;
    request.kind = PromptKind::FolderChoice;
    request.title = title;
    request.defaultText = PickExistingFolder(1, startFolder);
    if (request.defaultText.isEmpty())
        request.defaultText = documentsFolder();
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
    // The ok flag tells a chosen colour 0 from an answer that holds no number, which also converts
    // to 0.
    const int chosen = answer.value.toInt(&ok);
    if (answer.result != ibrOkValue || !ok)
        return false;
    colourNumber = chosen;
    return true;
}

bool ChooseFont(ChosenFont &font, const QString &title)
{
    TraceProcedure(procChooseFont);
    PromptRequest request;
    request.kind = PromptKind::FontChoice;
    request.title = title;
    request.context = QVariantMap{{QStringLiteral("name"), font.name},
                                  {QStringLiteral("size"), font.size},
                                  {QStringLiteral("bold"), font.bold},
                                  {QStringLiteral("italic"), font.italic},
                                  {QStringLiteral("charset"), font.charset}};
    const PromptAnswer answer = promptInterface().ask(request);
    if (answer.result != ibrOkValue)
        return false;
    const QVariantMap chosen = answer.value.toMap();
    // Collected apart from `font`, so a rejected answer cannot leave the caller with a
    // half-changed font.
    ChosenFont result;
    result.name = chosen.value(QStringLiteral("name")).toString().trimmed();
    result.size = chosen.value(QStringLiteral("size")).toDouble();
    result.bold = chosen.value(QStringLiteral("bold")).toBool();
    result.italic = chosen.value(QStringLiteral("italic")).toBool();
    // A missing charset keeps the current one, while a missing bold or italic reads as false.
    result.charset = chosen.value(QStringLiteral("charset"), font.charset).toInt();
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (result.name.isEmpty() || !(result.size > 0))
        return false;
    font = result;
    return true;
}

QString ShowFileDialog(int mode, const QString &filterNames, const QString &filterExtensions, int filterIndex,
                       const QString &startPath, const QString &fileName)
{
    TraceProcedure(procShowFileDialog);
    // Names and extensions pair up by position, with ";" between the extensions of one filter:
    // "Text&All" with "txt;log&*" gives the choices "Text (*.txt *.log)" and "All (*)". Empty
    // parts are dropped before the pairing, so they hold no position.
    QStringList names = filterNames.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    QStringList extensions = filterExtensions.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    if (names.isEmpty() || extensions.isEmpty()) {
        names = {QStringLiteral("All Files")};
        extensions = {QStringLiteral("*")};
    }
    PromptRequest request;
    request.kind = PromptKind::FileChoice;
    request.context = mode == 2 ? 2 : 1;
    for (int i = 0; i < names.size(); ++i) {
        QStringList patterns;
        for (const QString &extension : extensions.value(i, QStringLiteral("*")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (extension == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("*.") + extension.trimmed());
        request.choices << QStringLiteral("%1 (%2)").arg(names.at(i), patterns.join(QLatin1Char(' ')));
    }
    // filterIndex counts from 1 while choices count from 0. Values out of range go to the nearest
    // end: with three filters, 0 selects the first and 9 the last.
    request.defaultChoice = qBound(0, filterIndex - 1, int(request.choices.size()) - 1);
    EnvironmentValues &env = environmentValues();
    // The last part of startPath is taken as a file name and dropped, so a folder has to end in a
    // separator to be used itself.
    QString folder = startPath.isEmpty() ? QString() : QFileInfo(startPath).path();
    if (folder.isEmpty() || !FolderExists(folder))
        folder = mode == 2 ? env.lastUsedSaveDir : env.lastUsedOpenDir;
    // Before any folder was used the choice starts in the documents, not where the program runs.
    if (folder.isEmpty() || !FolderExists(folder))
        folder = documentsFolder();
    // filePath returns an absolute fileName unchanged, in which case the folder worked out above
    // has no effect.
    request.defaultText = QDir(folder).filePath(fileName);
    const PromptAnswer answer = promptInterface().ask(request);
    QString chosen = answer.result == ibrOkValue ? answer.text.trimmed() : QString();
    if (chosen.isEmpty())
        return QString();
    if (mode == 2) {
        // An answer without a valid filter index falls back to the filter that was preselected.
        const int filter = answer.choice >= 0 && answer.choice < names.size() ? answer.choice : request.defaultChoice;
        const QString extended = withFilterExtension(
            chosen, extensions.value(filter, QStringLiteral("*")).split(QLatin1Char(';'), Qt::SkipEmptyParts));
        // The dialog asked about replacing the name as typed; the name with its extension is
        // another file, so the question comes here.
        if (extended != chosen && QFileInfo::exists(extended)
            && ShowMessageBox(GetPathLastPart(extended) + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                              1, 2, QStringLiteral("Confirm Save As"), ibrNo)
                   != ibrYes)
            return QString();
        chosen = extended;
    }
    // The absolute path is needed because a bare file name would otherwise be remembered without a
    // usable folder.
    const QString chosenFolder = QFileInfo(chosen).absolutePath();
    // Saving directly into the program or program data folder is refused, and the caller sees the
    // same empty result as for a cancel. The comparison covers those two folders themselves, not
    // their subfolders. Returning here also keeps them from becoming the last used save folder.
    if (mode == 2 && (QDir(chosenFolder) == QDir(programFolder()) || QDir(chosenFolder) == QDir(programDataFolder())))
        return QString();
    (mode == 2 ? env.lastUsedSaveDir : env.lastUsedOpenDir) = AddTrailingBackslash(chosenFolder);
    return chosen;
}
