#pragma once

#include <functional>

class QWidget;

// How the template list opens a template in the custom report designer: the designer installs
// an opener that loads the template of that identifier itself (reporting "Could not load
// report template" when it cannot) and shows the designer modally over the owner. While no
// opener is installed the list's "Design..." button stays disabled. An empty function removes it.
using ReportDesignerOpener = std::function<void(int templateID, QWidget *owner)>;
void setReportDesignerOpener(ReportDesignerOpener opener);
// The installed opener; empty when none is.
const ReportDesignerOpener &reportDesignerOpener();
