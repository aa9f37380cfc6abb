/*
 * Reads and writes a catalog's remembered column matches in an INI file, leaving line parsing and
 * key rules to ImportColumnMatcher.
 */
#include "exchange/ImportMapFile.h"

#include "system/IniFile.h"

namespace ImportMapFile {

QString Path(const QString &dataRootFolder)
{
    QString folder = dataRootFolder;
    // An empty folder gets no slash, so the path stays a bare file name instead of pointing at the
    // root.
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("importmap.ini");
}

QList<ImportColumnMatcher::MapEntry> Load(const QString &dataRootFolder, const QString &catalogDbName)
{
    if (catalogDbName.isEmpty())
        return {};
    return ImportColumnMatcher::ParseImportMap(ReadIniSection(catalogDbName, Path(dataRootFolder)));
}

bool Save(const QString &dataRootFolder, const QString &catalogDbName,
          const QList<ImportColumnMatcher::MapEntry> &entries)
{
    if (catalogDbName.isEmpty())
        return false;
    const QString file = Path(dataRootFolder);
    bool allWritten = true;
    for (const ImportColumnMatcher::MapEntry &entry : entries) {
        if (!ImportColumnMatcher::CanBeMapKey(entry.key))
            continue;
        // A failed write does not stop the loop; the remaining entries are still tried.
        if (!WriteIniValue(catalogDbName, entry.key, entry.value, file))
            allWritten = false;
    }
    return allWritten;
}

} // namespace ImportMapFile
