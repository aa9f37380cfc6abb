#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>
#include <QStringList>

class dbDesObject;

// The tabs of a catalog's record form as the form designer shows them, and the transfer of one
// tab between the canvas and the design objects in memory. A tab exists only through the items
// that lie on it: each visible record-form item names its tab (formTabName) and gives its
// 1-based number (formTabOrder). The last tab is normally the empty extra tab "New Tab (n)",
// which becomes a real tab the first time items on it are written into memory.
// Captions are tab names with their ampersands escaped for the tab strip; names are captions
// with every "&&" turned back into "&".
class FormTabSet
{
public:
    // Derives the tabs from the visible record-form items in collection order: a tab for
    // every number up to the highest used one (uncaptioned where no item names it, the last
    // item deciding a caption), tab 1 captioned "General" unless an item names it, then the
    // extra tab. An item whose number is below 1 counts as lying on tab 1 but names no tab.
    void Load(const KeyedCollection<dbDesObject *> &items);
    // Replaces the tabs by the captions given, then appends the extra tab.
    void SetTabs(const QStringList &captions);

    int Count() const { return int(m_captions.size()); }
    // Caption of the tab numbered from 1; empty outside the strip.
    QString Caption(int tab) const;
    // The stored name of the tab numbered from 1.
    QString Name(int tab) const { return NameFromCaption(Caption(tab)); }
    const QStringList &Captions() const { return m_captions; }
    // Appends the extra tab "New Tab (n)", n its own number.
    void AppendExtraTab();

    // The tab an item is shown on: its formTabOrder, 1 when that is below 1, 0 when the item
    // is not a visible record-form item.
    static int ItemTab(const dbDesObject &item);
    // The items of a tab in the order the canvas loads them, back to front: the lines and
    // shapes, then the field placements and labels, each in collection order (the stacking
    // order RefreshFormItemZorder leaves), so a label can lie in front of a field or under it.
    static QList<dbDesObject *> ItemsOfTab(const KeyedCollection<dbDesObject *> &items, int tab);
    // Writes a tab's canvas into memory: every item of the tab is taken off the form, then
    // every item on the canvas is put on the tab under its name. Positions and sizes are the
    // canvas's to write. True when the tab was the extra tab and now holds items, so that a new
    // extra tab has been appended.
    bool WriteTabToMemory(const KeyedCollection<dbDesObject *> &items, int tab,
                          const QList<dbDesObject *> &canvasItems);

    static QString ExtraTabCaption(int number);
    static QString CaptionFromName(const QString &name);
    static QString NameFromCaption(const QString &caption);

private:
    QStringList m_captions;
};
