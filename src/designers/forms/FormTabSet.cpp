/*
 * Keeps the list of tab captions and puts items on tabs or takes them off. Load builds the
 * captions from the items and SetTabs takes them from a list; both finish by appending the extra
 * tab, so Count includes it. ItemTab decides for Load, ItemsOfTab and WriteTabToMemory which tab
 * an item lies on. Captions are stored from index 0, while callers count tabs from 1.
 */
#include "FormTabSet.h"

#include "common/TextHelpers.h"
#include "schema/dbDesObject.h"

void FormTabSet::Load(const KeyedCollection<dbDesObject *> &items)
{
    m_captions = QStringList{QStringLiteral("General")};
    for (dbDesObject *item : items.items()) {
        const int tab = ItemTab(*item);
        if (tab == 0)
            continue;
        // Numbers may have gaps: if the first item lies on tab 4, tabs 2 to 4 get empty captions
        // here.
        while (m_captions.size() < tab)
            m_captions.append(QString());
        if (item->formTabOrder >= 1)
            m_captions[tab - 1] = CaptionFromName(item->formTabName);
    }
    AppendExtraTab();
}

void FormTabSet::SetTabs(const QStringList &captions)
{
    m_captions = captions;
    AppendExtraTab();
}

QString FormTabSet::Caption(int tab) const
{
    return tab >= 1 && tab <= m_captions.size() ? m_captions.at(tab - 1) : QString();
}

void FormTabSet::AppendExtraTab()
{
    // The size is read before the append, so after two captions the new one is "New Tab (3)".
    m_captions.append(ExtraTabCaption(int(m_captions.size()) + 1));
}

int FormTabSet::ItemTab(const dbDesObject &item)
{
    if (item.displayLocation != dlRecordForm || !item.isVisible)
        return 0;
    return item.formTabOrder < 1 ? 1 : item.formTabOrder;
}

QList<dbDesObject *> FormTabSet::ItemsOfTab(const KeyedCollection<dbDesObject *> &items, int tab)
{
    QList<dbDesObject *> shapes;
    QList<dbDesObject *> textLayer;
    for (dbDesObject *item : items.items()) {
        if (ItemTab(*item) != tab)
            continue;
        const bool text = item->desObjectType == dotFieldPlacement || item->desObjectType == dotLabel;
        (text ? textLayer : shapes).append(item);
    }
    return shapes + textLayer;
}

bool FormTabSet::WriteTabToMemory(const KeyedCollection<dbDesObject *> &items, int tab,
                                  const QList<dbDesObject *> &canvasItems)
{
    // Clearing comes first, so an item taken off the canvas stays hidden, while one still on it is
    // put back by the second loop.
    for (dbDesObject *item : items.items()) {
        if (ItemTab(*item) != tab)
            continue;
        item->isVisible = false;
        item->formTabName.clear();
        item->formTabOrder = 0;
    }
    const QString name = Name(tab);
    for (dbDesObject *item : canvasItems) {
        item->displayLocation = dlRecordForm;
        item->isVisible = true;
        item->formTabName = name;
        item->formTabOrder = tab;
    }
    // The last tab is taken to be the extra one, and while it is empty no further tab is added.
    if (tab != Count() || canvasItems.isEmpty())
        return false;
    AppendExtraTab();
    return true;
}

QString FormTabSet::ExtraTabCaption(int number)
{
    return QStringLiteral("New Tab (%1)").arg(number);
}

QString FormTabSet::CaptionFromName(const QString &name)
{
    return EscapeAmpersands(name);
}

QString FormTabSet::NameFromCaption(const QString &caption)
{
    QString name = caption;
    // Pairs are replaced from left to right, so "A&&&&B" becomes "A&&B".
    return name.replace(QStringLiteral("&&"), QStringLiteral("&"));
}
