#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

// A named set of pictures shared by the windows ("info", "hand", "question-left", ...).
// Start-up fills the two stores; tests add what they need.
class ImageStore
{
public:
    void setImage(const QString &name, const QPixmap &picture);
    // The picture of that name; a null pixmap and one trace entry when the store has none.
    QPixmap image(const QString &name) const;
    bool contains(const QString &name) const;
    // The names in the order they were first set.
    QStringList names() const { return m_names; }
    void clear();

private:
    QHash<QString, QPixmap> m_images;
    QStringList m_names;
};

ImageStore &imgIconStore16px();
ImageStore &imgIconStore32px();
