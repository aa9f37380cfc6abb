#include "common/ClassicNumberNotation.h"

ClassicNumberNotation::ClassicNumberNotation()
{
    m_before = uselocale(locale_t(nullptr));
    // The thread's own categories, with the numeric one of the C locale.
    const locale_t copy = duplocale(m_before);
    if (!copy)
        return;
    m_classic = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (!m_classic) {
        freelocale(copy);
        return;
    }
    uselocale(m_classic);
}

ClassicNumberNotation::~ClassicNumberNotation()
{
    if (!m_classic)
        return;
    uselocale(m_before);
    freelocale(m_classic);
}
