#pragma once

// Shares one copy of each repeated text among many records (statuses, names, products), so
// that a large list holds each distinct value once instead of once per row.

#include <QSet>
#include <QString>
#include <optional>

namespace register_core {

class StringPool
{
public:
    // The pooled copy of text (text itself when it is the first of its value).
    QString intern(const QString &text);
    void share(QString &text) { text = intern(text); }
    void share(std::optional<QString> &text)
    {
        if (text)
            *text = intern(*text);
    }
    int size() const { return int(m_texts.size()); }

private:
    QSet<QString> m_texts;
};

} // namespace register_core
