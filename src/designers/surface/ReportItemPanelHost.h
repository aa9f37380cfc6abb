#pragma once

#include "designers/surface/ItemPanelHost.h"

#include <QList>
#include <QStringList>

// What the custom report designer adds (currentTask 41): its zoomed conversions, its current
// section's grid, and the margin lines it draws on the canvas's background layer
// (ucItemPanel::getPicPanel).
class ReportItemPanelHost : public ItemPanelHost
{
public:
    // Centimetres to whole canvas twips at the current zoom (rounded): loading, RelocateItem.
    virtual int CMtoTWIPS(float centimetres) = 0;
    // Canvas twips to centimetres, without the zoom: the write-back.
    virtual float TWIPStoCM(int twips) = 0;
    // The zoom (canvas width in centimetres over the section's design width; 1 without a
    // section). Text sizes of labels, report fields and grids are multiplied by it.
    virtual double GetScaleFactor() const = 0;
    // The current section's grid fields (curSection.clGridFields), as the captions of the grid's
    // columns in column order; empty without grid fields.
    virtual QStringList GridFieldCaptions() const = 0;
    // The current section's grid column widths in centimetres (curSection.clGridWidths).
    virtual QList<double> GridWidths() const = 0;
    // Replaces the section's grid column widths; a report grid preview writes them whenever it
    // re-lays its columns (after a resize, a column drag, the write-back).
    virtual void SetGridWidths(const QList<double> &widths) = 0;
    // Draws the margin lines, section limits and page-column dividers again on the canvas's
    // background layer; called after the alignment guides were drawn or hidden. A resize step
    // clears that layer first.
    virtual void RedrawMarginLines() = 0;
};
