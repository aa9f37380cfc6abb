#pragma once

#include <QtGlobal>

// Asks the system to back a large buffer that is about to be filled (a whole source file, its
// decoded text, the cells read from it) with large pages where it can. Fresh memory is otherwise
// mapped a small page at a time on its first touch, which on some machines costs as much as
// filling it. A hint only: small buffers, and systems without the support, are left as they are.
void AdviseLargePages(void *data, qsizetype bytes);
