#pragma once

// Walks a screen's loaded-state block through its phases against the fake backend. The caller
// has held method + path and opened the screen; the held answer is the rows' answer:
//   loading while the answer is held, the rows once it comes; a failed reload shows the
//   failure with Retry and never the earlier rows (or, for a reload of the same view, keeps
//   them under the not-current notice with Try again); Retry brings the rows back.
// Failures are reported through QTest (check QTest::currentTestFailed() afterwards).

#include "core/widgets/loaded_state.h"
#include "support/fake_backend.h"
#include "support/widget_helpers.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <functional>

namespace norvane::test {

// What the reload's failure shows: the failure alone, or the rows kept, not current.
enum class FailedReload { ShowsFailure, KeepsRows };

// rowsAnswer: a FakeBackend::Response or a FakeBackend::Handler, put back before Retry.
template <typename Answer>
void walkLoadedStatePhases(FakeBackend &backend, const QByteArray &method, const QString &path,
                           LoadedStateView *state, QWidget *rows, const Answer &rowsAnswer,
                           const std::function<void()> &reload,
                           FailedReload failedReload = FailedReload::ShowsFailure)
{
    QVERIFY(state);
    QVERIFY(backend.waitForHeld(method, path, 1));
    QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
    QVERIFY(findChildWidget(state, QStringLiteral("loadedStateLoading"))->isVisible());
    QVERIFY(!rows->isVisible());
    backend.release(method, path);
    QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
    QVERIFY(waitUntil([&] { return rows->isVisible(); })); // a rebuilt page shows on the next pass

    backend.on(method, path, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
    reload();
    if (failedReload == FailedReload::KeepsRows) {
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitUntil([&] { return rows->isVisible(); })); // a rebuilt page shows on the next pass
        QWidget *notice = findChildWidget(state, QStringLiteral("loadedStateStale"));
        QVERIFY(notice);
        QVERIFY(waitUntil([&] { return notice->isVisible(); }));
        QVERIFY(!findChildWidget(state, QStringLiteral("loadedStateError"))->isVisible());
        QVERIFY(!state->message().isEmpty());
        backend.on(method, path, rowsAnswer);
        click(notice, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitUntil([&] { return rows->isVisible() && !notice->isVisible(); }));
        return;
    }
    QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
    QVERIFY(!rows->isVisible());
    QWidget *error = findChildWidget(state, QStringLiteral("loadedStateError"));
    QVERIFY(error);
    QVERIFY(waitUntil([&] { return error->isVisible(); }));
    QVERIFY(!state->message().isEmpty());

    backend.on(method, path, rowsAnswer);
    click(error, QStringLiteral("errorRetryButton"));
    QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
    QVERIFY(waitUntil([&] { return rows->isVisible(); })); // a rebuilt page shows on the next pass
}

// A reload of the view on show whose answer is held at the backend, over rows on show (rows()
// finds one of their widgets): while it runs the rows stay on show, no spinner over them; its
// failure (answered with failure) keeps the rows under the not-current notice with Try again,
// never the error block (whenStale checks the rest of the page then); Try again, answered with
// rowsAnswer, brings them back current.
template <typename Answer>
void heldReloadKeepsRows(FakeBackend &backend, const QByteArray &method, const QString &path,
                         LoadedStateView *state, const std::function<QWidget *()> &rows,
                         const FakeBackend::Response &failure, const Answer &rowsAnswer,
                         const std::function<void()> &reload,
                         const std::function<void()> &whenStale = {})
{
    QVERIFY(state);
    const auto rowsShown = [&] {
        QWidget *shown = rows();
        return shown && shown->isVisible();
    };
    QVERIFY2(rowsShown(), "no rows on show before the reload");
    const qsizetype asked = backend.requests(method, path).size();
    backend.on(method, path, failure);
    backend.hold(method, path);
    reload();
    QVERIFY(backend.waitForHeld(method, path, 1));
    QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
    // A list that lays its rows out lazily may draw them again on the next pass.
    QVERIFY2(waitUntil(rowsShown, 2000), "the reload took the rows on show away");
    QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
    QVERIFY(!findChildWidget(state, QStringLiteral("loadedStateLoading"))->isVisible());
    backend.release(method, path);
    QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
    QVERIFY(waitUntil(rowsShown));
    QWidget *notice = findChildWidget(state, QStringLiteral("loadedStateStale"));
    QVERIFY(notice);
    QVERIFY(waitUntil([&] { return notice->isVisible(); }));
    QVERIFY(!findChildWidget(state, QStringLiteral("loadedStateError"))->isVisible());
    QCOMPARE(findChildWidget<QLabel>(notice, QStringLiteral("loadedStateStaleTitle"))->text(),
             LoadedStateView::staleText());
    if (whenStale) {
        whenStale();
        if (QTest::currentTestFailed())
            return;
    }
    backend.on(method, path, rowsAnswer);
    click(notice, QStringLiteral("loadedStateStaleRetry"));
    QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
    QVERIFY(waitUntil([&] { return rowsShown() && !notice->isVisible(); }));
    QCOMPARE(backend.requests(method, path).size(), asked + 2);
}

} // namespace norvane::test
