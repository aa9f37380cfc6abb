#pragma once

#include <QString>

// The key of this installation, made once and kept in "installkey.dat" in the key folder
// (commonAppDataFolder() unless another is given). The whole content of the file is the key:
// an empty or missing file, or one that cannot be read, gets a new key of 32 upper-case
// hexadecimal characters, written readable by the owner only; content of any other form is
// returned unchanged. When no key can be written the platform's message box says so and the
// result is "".
QString GetInstallKey(const QString &keyFolder = QString());
