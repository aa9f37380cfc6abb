#pragma once

#include <QPageSize>

// The paper code of a page size (PageMetrics.h): its Windows paper code, else 1000 + its
// PageSizeId; 0 for an invalid size and for a size of no standard name (QPageSize::Custom).
// Never 256.
int PaperCodeOfPageSize(const QPageSize &pageSize);

// The page size of a paper code, the reverse of PaperCodeOfPageSize (a Windows code Qt knows
// only as a near size gives that size); an invalid size for 256, 0 and every code no size has.
QPageSize PageSizeOfPaperCode(int paperCode);
