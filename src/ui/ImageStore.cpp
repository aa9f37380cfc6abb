#include "ui/ImageStore.h"

void ImageStore::setImage(const QString &name, const QPixmap &picture)
{
    m_images.insert(name, picture);
}

QPixmap ImageStore::image(const QString &name) const
{
    return m_images.value(name);
}

bool ImageStore::contains(const QString &name) const
{
    return m_images.contains(name);
}

void ImageStore::clear()
{
    m_images.clear();
}

ImageStore &imgIconStore16px()
{
    static ImageStore store;
    return store;
}

ImageStore &imgIconStore32px()
{
    static ImageStore store;
    return store;
}
