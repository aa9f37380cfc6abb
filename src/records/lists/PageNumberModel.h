#pragma once

#include <QAbstractListModel>

// The items of a pager's page box: one per page, "1" to the number of pages, made when asked
// for instead of held, so that a list of thousands of pages sets its box at once.
class PageNumberModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int pages() const { return m_pages; }
    // The box lists pages 1 to pages (none below 1).
    void setPages(int pages);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int m_pages = 0;
};
