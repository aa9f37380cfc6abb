/*
 * Keeps the one installed window maker in a function-local static, which is constructed empty on
 * first use.
 */
#include "ui/printing/ReportPreviewWindow.h"

namespace {
CustomReportWindowMaker &maker()
{
    static CustomReportWindowMaker installed;
    return installed;
}
} // namespace

void setCustomReportWindowMaker(CustomReportWindowMaker newMaker)
{
    maker() = std::move(newMaker);
}

const CustomReportWindowMaker &customReportWindowMaker()
{
    return maker();
}
