/*
 * Returns the stored copy of an equal text, storing first-seen values; empty text bypasses the
 * set.
 */
#include "core/register/string_pool.h"

namespace register_core {

QString StringPool::intern(const QString &text)
{
    if (text.isEmpty())
        return text;
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        return *it;
    m_texts.insert(text);
    return text;
}

} // namespace register_core
