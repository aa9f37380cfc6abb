#pragma once

#include <QString>

// Local database files made directly with the engine for the fault tests: one table t (id,
// v) of rows that each hold a text of a kilobyte.
namespace LocalFileFixture {

// Makes the file with rows 1 to `rows`, then deletes every other one, so that half the file is
// free space; false when that failed.
bool createRowsFile(const QString &path, int rows);

// The rows of table t; -1 when the file does not open or fails its integrity check.
int checkedRowCount(const QString &path);

} // namespace LocalFileFixture
