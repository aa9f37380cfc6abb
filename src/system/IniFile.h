#pragma once

#include <QString>
#include <QStringList>

// Small INI files of the program (startup.ini, importmap.ini), read and written by the rules
// the files were made for: section and key names without regard to case, lines starting with
// ";" are comments, a value is the text after the first "=", trimmed, with one pair of
// surrounding double quotes removed. Only the first section of a name counts.
// A file name without any "/" or "\" is taken in the program folder.

// The key's value, at most 255 characters, up to the first NUL; "" when the file, the section
// or the key is missing.
QString ReadIniValue(const QString &section, const QString &key, const QString &file);

// Every "key=value" line of the section, in file order (comments and blank lines left out);
// none when the file or the section is missing. The section is read whole.
QStringList ReadIniSection(const QString &section, const QString &file);

// Writes key=value into the section, creating the file and the section when needed; an empty
// value removes the key. Other lines, comments and their order are kept; the file is replaced
// through a temporary file. False when the file cannot be written, or when a name or the value
// would break the line structure (line breaks, "=" or "[" in a key, "]" in a section).
bool WriteIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &file);

// The path an INI file name stands for.
QString ResolveIniPath(const QString &file);
