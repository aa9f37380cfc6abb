/*
 * Keeps pictures in a hash by name, with a separate list that remembers the order the names came
 * in. The two accessors each hand out one process-wide store, created on its first call.
 */
#include "ui/ImageStore.h"

#include "common/Trace.h"

namespace {
constexpr int procImage = 3196;
}

void ImageStore::setImage(const QString &name, const QPixmap &picture)
{
    // Replacing a picture keeps its name's place and adds no second entry.
    if (!m_images.contains(name))
        m_names.append(name);
    m_images.insert(name, picture);
}

QPixmap ImageStore::image(const QString &name) const
{
    const auto found = m_images.constFind(name);
    if (found == m_images.constEnd()) {
        TraceProcedure(-procImage, 1, __LINE__, QStringLiteral("No picture named ") + name);
        return QPixmap();
    }
    return *found;
}

bool ImageStore::contains(const QString &name) const
{
    return m_images.contains(name);
}

void ImageStore::clear()
{
    m_images.clear();
    m_names.clear();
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
