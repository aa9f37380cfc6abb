/*
 * Holds a single opener for the whole program in a function-local static, which exists before its
 * first use.
 */
#include "ui/printing/ReportDesignerOpener.h"

namespace {
ReportDesignerOpener &installedOpener()
{
    static ReportDesignerOpener opener;
    return opener;
}
}

void setReportDesignerOpener(ReportDesignerOpener opener)
{
    installedOpener() = std::move(opener);
}

const ReportDesignerOpener &reportDesignerOpener()
{
    return installedOpener();
}
