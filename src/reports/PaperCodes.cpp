/*
 * Converts between Qt page sizes and stored paper codes, with both directions sharing the split
 * between Windows codes and the range from 1000 up.
 */
#include "reports/PaperCodes.h"

#include "reports/PageMetrics.h"

int PaperCodeOfPageSize(const QPageSize &pageSize)
{
    if (!pageSize.isValid() || pageSize.id() == QPageSize::Custom)
        return 0;
    const int windowsCode = pageSize.windowsId();
    // A Windows code equal to 256 or reaching 1000 would be read back as something else, so such a
    // size takes the 1000 form.
    if (windowsCode > 0 && windowsCode != customPaperCode && windowsCode < pageSizeIdPaperBase)
        return windowsCode;
    return pageSizeIdPaperBase + int(pageSize.id());
}

QPageSize PageSizeOfPaperCode(int paperCode)
{
    if (paperCode <= 0 || paperCode == customPaperCode)
        return QPageSize();
    if (paperCode >= pageSizeIdPaperBase) {
        const int id = paperCode - pageSizeIdPaperBase;
        // Checked before the cast to the enum: 1003 gives id 3, while a number past the last size
        // gives an invalid size.
        if (id < 0 || id > int(QPageSize::LastPageSize) || id == int(QPageSize::Custom))
            return QPageSize();
        return QPageSize(QPageSize::PageSizeId(id));
    }
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    if (id == QPageSize::Custom)
        return QPageSize();
    // A code Qt knows only as a near size (10 "A4 Small") gives that size.
    return QPageSize(id);
}
