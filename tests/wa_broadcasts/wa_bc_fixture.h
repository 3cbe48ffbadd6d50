/*
 * Builds the JSON that a fake backend replies with, and small helpers for tests that run against
 * it. The record builders nest: a broadcast carries a whole template, and one set of figures
 * serves as both its summary and its report. The helpers turn an awaited task's failure into text,
 * flatten JSON for comparison, and set the stored rights of the user.
 */
#pragma once

// A signed-in fake backend for the broadcast and template tests, and sample records.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"

#include "support/fake_secure_store.h"

#include "core/app_error.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

inline const QString kWa = QStringLiteral("/api/whatsapp/");
inline const QString kBc = QStringLiteral("/api/whatsapp/broadcasts/");

// The body argument changes only the count under needs; the body text keeps its two placeholders
// whatever is passed. Without a text header, the format, the text and the needed count change
// together.
inline QJsonObject tplJson(int id = 7, int body = 2, bool textHeader = true)
{
    return QJsonObject{{"id", id},
                       {"name", "diwali_offer"},
                       {"language", "en"},
                       {"language_label", "English"},
                       {"status", "APPROVED"},
                       {"header_format", textHeader ? "TEXT" : "NONE"},
                       {"header_text", textHeader ? "Hello {{1}}" : ""},
                       {"body", "Dear {{1}}, our offer {{2}} ends soon."},
                       {"buttons", QJsonArray{QJsonObject{{"type", "URL"},
                                                          {"text", "Open"},
                                                          {"url", "https://x.example/{{1}}"}}}},
                       {"needs", QJsonObject{{"header_text", textHeader ? 1 : 0},
                                             {"body", body},
                                             {"url_buttons", QJsonArray{}}}}};
}

inline QJsonObject broadcastJson(const QString &status, int id = 5, QJsonObject report = {})
{
    // An empty report means the default figures, so a caller can't ask for an empty one. In the
    // defaults, progress 75 is 150 sent of 200.
    if (report.isEmpty())
        report = QJsonObject{{"total", 200}, {"queued", 50}, {"sent", 150}, {"delivered", 120},
                             {"read", 90},   {"replied", 3}, {"failed", 0}, {"progress", 75}};
    return QJsonObject{{"id", id},
                       {"name", "Diwali offer 2025!"},
                       {"status", status},
                       {"template_name", "diwali_offer"},
                       {"rate_per_minute", 60},
                       {"summary", report},
                       {"report", report},
                       {"template", tplJson()},
                       {"params", QJsonObject{{"body", QJsonArray{QJsonObject{{"source", "name"},
                                                                             {"text", "Customer"}}}}}},
                       {"can_edit", true}};
}

// Total is independent of count, so one page of a longer list can be described. With count 2 and
// from 50 the ids are 51 and 52, the phones end in 00050 and 00051, and only the first has a name.
inline QJsonObject recipientsJson(int count, int total, int from = 0)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", from + i + 1},
                                {"phone", QStringLiteral("9198765%1").arg(from + i, 5, 10, QChar('0'))},
                                {"name", i % 2 ? QString() : QStringLiteral("Person %1").arg(from + i)},
                                {"status", "SENT"},
                                {"delivery", "DELIVERED"}});
    return QJsonObject{{"recipients", rows}, {"total", total}};
}

template <typename T> QString failureOf(QCoro::Task<T> task)
{
    // Only AppError becomes text; another exception passes through to the caller.
    try {
        norvane::test::await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// A value that is neither object nor array comes out as an empty array.
inline QByteArray compact(const QJsonValue &v)
{
    return v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                        : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
}

// The LMS rights of the signed-in user (stored codes, as after a sign-in).
inline void grantLms(const QStringList &codes)
{
    // Replaces the stored list, so codes granted earlier are gone unless passed again.
    norvane::test::fakeSecureStore().values[TokenStorage::kPermissions] =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
    LmsAccess::resetForTesting();
}
