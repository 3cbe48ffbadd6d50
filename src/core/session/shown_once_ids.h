#pragma once

// The ids of notices already put in front of the signed-in user (pop-ups shown once): kept in
// the preferences under a user-scoped key, newest last, at most a set number. What an
// administrator sees while working as another person is kept for this run only, never stored
// as that person's.

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ShownOnceIds
{
public:
    explicit ShownOnceIds(QString baseKey, int maxIds = 300);

    QString baseKey() const { return m_baseKey; }
    // The ids shown to the signed-in user; read from the preferences once per user key.
    QCoro::Task<QList<qint64>> load();
    // Adds ids after those held, dropping the oldest beyond the limit.
    QCoro::Task<> add(QList<qint64> ids);
    // Forgets what was read, so the next load reads the preferences again (a restart).
    void forget();

private:
    QString m_baseKey;
    int m_maxIds;
    std::optional<QList<qint64>> m_ids;
    std::optional<QString> m_key;
};
