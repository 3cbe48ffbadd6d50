/*
 * Message objects from waMsg go into the array that waThreadJson wraps, and ChatPaneFixture::open
 * serves the result to a new pane. A test calls start before open, because open registers its
 * answer on the backend that start creates, and stop at the end. The pane is a raw pointer since
 * it is built with host as its parent.
 */
#pragma once

// Thread answers for the chat pane tests, and a shown pane against the fake backend.

#include "json_text.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/widgets/snack_bar.h"
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

inline const QString kThread = QStringLiteral("/api/whatsapp/thread/");
inline const QString kT1 = QStringLiteral("2026-03-05T10:00:00+05:30");
inline const QString kT2 = QStringLiteral("2026-03-05T10:05:00+05:30");
inline const QString kChatPhone = QStringLiteral("919876543210");

inline QJsonObject waMsg(qint64 id, const QString &direction, const QString &text,
                         const QString &ts = {}, const QString &status = {})
{
    // One ts fills both time and ts, and its first ten characters make the date: kT1 gives
    // "2026-03-05", an empty ts gives an empty date.
    QJsonObject m{
        {"id", id}, {"direction", direction}, {"message", text}, {"status", status}, {"time", ts},
        {"ts", ts}, {"date", ts.left(10)}};
    return m;
}

inline QJsonObject waThreadJson(const QJsonArray &messages, QJsonObject extra = {})
{
    // Replaces a "messages" entry that extra already holds.
    extra.insert(QStringLiteral("messages"), messages);
    return extra;
}

inline QString snackText(const QWidget *anchor)
{
    SnackBar *snack = SnackBar::current(anchor);
    return snack ? snack->text() : QString();
}

struct ChatPaneFixture
{
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<QWidget> host;
    WhatsAppChatPane *pane = nullptr;

    void start() { backend = norvane::test::signedInBackend(); }

    // Opens a pane whose first load gets thread; the poll timer is stopped so a test drives
    // the refreshes itself.
    WhatsAppChatPane *open(const QJsonObject &thread, bool isLead = false, int width = 900)
    {
        // Registered before the pane is built, so its first load finds the answer.
        backend->on("GET", kThread, FakeBackend::json(200, thread));
        host = std::make_unique<QWidget>();
        host->resize(width, 700);
        pane = new WhatsAppChatPane(kChatPhone, QStringLiteral("Asha Rao"), isLead, host.get());
        pane->pollTimer()->stop();
        pane->resize(width, 700);
        host->show();
        if (!norvane::test::waitUntil([this] { return !pane->isLoading(); }))
            throw std::runtime_error("the first load did not end");
        return pane;
    }

    void stop()
    {
        SnackBar::hideAll();
        // Deleting the host deletes the pane too, so the pointer is cleared next; the backend goes
        // last, after the widgets that call it.
        host.reset();
        pane = nullptr;
        backend.reset();
    }

    QList<RecordedRequest> threadRequests() const { return backend->requests("GET", kThread); }
};
