#pragma once

#include "records/editors/ucTextSimple.h"
#include "schema/dbDesObject.h"
#include "ui/TwipsConversion.h"

#include <QLabel>
#include <QWidget>

#include <memory>

// A statistics box of a record list as the list's panel makes one: the box a child of the
// list, its design object set, its width totWidth + 300, initialised with the read right at
// display location 7, its caption on the panel's background; placed at (left, top) twips.
inline std::unique_ptr<dbDesObject> statsBoxDesign(const QString &title, const QString &formula)
{
    auto design = std::make_unique<dbDesObject>();
    design->desObjectType = 33;
    design->displayLocation = 7;
    design->labelText = title;
    design->mathFormula = formula;
    design->totWidth = 3300;
    design->controlWidth = 2100;
    design->totHeight = 390;
    return design;
}

inline ucTextSimple *addStatsBox(QWidget *list, dbDesObject *design, double left, double top)
{
    auto *box = new ucTextSimple(list);
    box->designObject = design;
    box->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(design->totWidth + 300),
                     TwipsToPixels(design->totHeight));
    box->initializeItemView(1, 7);
    box->labelObject()->setAutoFillBackground(true);
    QPalette palette = box->labelObject()->palette();
    palette.setColor(QPalette::Window, list->palette().color(QPalette::Window));
    box->labelObject()->setPalette(palette);
    box->show();
    return box;
}
