#include "core/session/shown_once_ids.h"

#include "core/preferences.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"

#include <QStringList>

ShownOnceIds::ShownOnceIds(QString baseKey, int maxIds)
    : m_baseKey(std::move(baseKey)), m_maxIds(maxIds)
{}

QCoro::Task<QList<qint64>> ShownOnceIds::load()
{
    const QString key = co_await TokenStorage::userScopedKey(m_baseKey);
    if (m_ids && m_key == key)
        co_return std::as_const(*m_ids); // a non-const lvalue would be moved from
    m_key = key;
    QList<qint64> ids;
    const QStringList texts = Preferences::instance().getStringList(key);
    for (const QString &text : texts) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    m_ids = ids;
    co_return ids;
}

QCoro::Task<> ShownOnceIds::add(QList<qint64> ids)
{
    QList<qint64> held = co_await load();
    held.append(ids);
    while (held.size() > m_maxIds)
        held.removeFirst();
    m_ids = held;
    if (Impersonation::active())
        co_return;
    QStringList texts;
    for (qint64 id : std::as_const(held))
        texts.append(QString::number(id));
    Preferences::instance().setStringList(m_key.value_or(m_baseKey), texts);
}

void ShownOnceIds::forget()
{
    m_ids.reset();
    m_key.reset();
}
