#include "common/ListCollation.h"

#include "common/LocaleValues.h"

#include <QLocale>

#include <unicode/ucol.h>

namespace {

constexpr int turkishCharset = 162;

// The collator of the rules that apply now, at the secondary strength: letters and their accents
// count, the case of letters does not. Opened again only when the user's collation locale or
// character set changes (a thread of its own).
class CachedCollator
{
public:
    ~CachedCollator() { close(); }

    UCollator *current()
    {
        const LocaleValues &values = localeValues();
        if (m_opened && values.localeCollation == m_shownLocale && values.interfaceCharset == m_shownCharset)
            return m_collator;
        close();
        m_opened = true;
        m_shownLocale = values.localeCollation;
        m_shownCharset = values.interfaceCharset;
        UErrorCode status = U_ZERO_ERROR;
        // An empty name opens the common order ("root").
        m_collator = ucol_open(ListCollation::rulesLocale().toLatin1().constData(), &status);
        if (U_FAILURE(status)) {
            close();
            return nullptr;
        }
        ucol_setStrength(m_collator, UCOL_SECONDARY);
        return m_collator;
    }

private:
    void close()
    {
        if (m_collator)
            ucol_close(m_collator);
        m_collator = nullptr;
    }

    bool m_opened = false;
    QString m_shownLocale;
    int m_shownCharset = 0;
    UCollator *m_collator = nullptr;
};

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

QString ListCollation::rulesLocale()
{
    const LocaleValues &values = localeValues();
    if (values.interfaceCharset == turkishCharset)
        return QStringLiteral("tr");
    const QLocale::Language spoken = QLocale(values.localeCollation).language();
    if (spoken == QLocale::Turkish || spoken == QLocale::Azerbaijani)
        return QString();
    return values.localeCollation;
}

int ListCollation::compare(const QString &a, const QString &b)
{
    thread_local CachedCollator cached;
    UCollator *collator = cached.current();
    if (!collator)
        return sign(QString::compare(a, b, Qt::CaseInsensitive));
    const UCollationResult order = ucol_strcoll(collator, reinterpret_cast<const UChar *>(a.utf16()),
                                                int32_t(a.size()), reinterpret_cast<const UChar *>(b.utf16()),
                                                int32_t(b.size()));
    return order == UCOL_LESS ? -1 : (order == UCOL_GREATER ? 1 : 0);
}
