#pragma once

#include <QString>

// Turns the open database of this version into the form an earlier version left it in, for the
// tests and benchmarks of what a first open at this version makes: on the local file the
// indexed text fields' indexes on the text under the program's collation of the language,
// without their sort keys, and no search index; on the server the text fields' indexes without
// the language's collation, and no search index. False with the failing statement in error.
namespace OlderFormDatabase {

bool make(QString *error);

} // namespace OlderFormDatabase
