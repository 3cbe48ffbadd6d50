#pragma once

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"

#include "core/services/assistant_service.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace assistant_test {

// One event line of a streamed answer.
inline QByteArray line(const QJsonObject &event)
{
    return QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n";
}

inline QByteArray delta(const QString &text)
{
    return line({{"type", "delta"}, {"text", text}});
}

inline QByteArray done(const QJsonObject &answer)
{
    QJsonObject e = answer;
    e.insert("type", "done");
    return line(e);
}

// A streamed answer: each piece after its pause.
inline FakeBackend::Response stream(const QList<QPair<int, QByteArray>> &pieces, bool cut = false,
                                    int status = 200)
{
    FakeBackend::Response r = FakeBackend::bytes(status, {}, "application/x-ndjson");
    for (const auto &[pause, data] : pieces)
        r.withChunk(pause, data);
    if (cut)
        r.cutShort();
    return r;
}

// Short client limits, so no test waits out a real one.
inline void shortLimits(int headMs = 3000, int lineMs = 3000)
{
    AssistantService::Limits l;
    l.headMs = headMs;
    l.lineMs = lineMs;
    l.askMs = 3000;
    l.writeMs = 3000;
    l.readMs = 3000;
    AssistantService::setLimits(l);
}

inline const QString kStream = QStringLiteral("/api/ai/assistant/stream/");
inline const QString kPlain = QStringLiteral("/api/ai/assistant/");

} // namespace assistant_test
