#pragma once

#include "exchange/ImportColumnMatcher.h"

#include <QList>
#include <QString>

// "importmap.ini" in a connection's local data root: one section per catalog (its database
// table name), each key a source key and its value the database name of the field that
// received that column. Catalogs of the same table name opened from the same data folder
// share a section. A missing file or section is an empty map.
namespace ImportMapFile {

// The file in the data root folder (which ends with "/").
QString Path(const QString &dataRootFolder);
// The section's entries in file order, keys exactly as written.
QList<ImportColumnMatcher::MapEntry> Load(const QString &dataRootFolder, const QString &catalogDbName);
// Writes each entry into the section; an empty value removes its key. Keys the section holds
// that are not among the entries stay. False when a write failed.
bool Save(const QString &dataRootFolder, const QString &catalogDbName,
          const QList<ImportColumnMatcher::MapEntry> &entries);

} // namespace ImportMapFile
