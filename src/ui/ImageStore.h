#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

// A named set of pictures shared by the windows ("info", "hand", "question-left", ...).
// Start-up fills the two stores; tests add what they need.
class ImageStore
{
public:
    void setImage(const QString &name, const QPixmap &picture);
    // The picture of that name; a null pixmap when the store has none.
    QPixmap image(const QString &name) const;
    bool contains(const QString &name) const;
    void clear();

private:
    QHash<QString, QPixmap> m_images;
};

ImageStore &imgIconStore16px();
ImageStore &imgIconStore32px();
