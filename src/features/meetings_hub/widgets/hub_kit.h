#pragma once

// Pieces the hub's screens and sheets share: the bar's back and close buttons, a sheet header
// that closes its sheet, the keep/delete row of a delete question, a frame that reports a tap,
// a fetch whose failure is kept as text and one fetch of a load shown on the loaded-state block.

#include "core/widgets/loaded_state.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class MtgSheetHeader;
class QMouseEvent;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace hub_kit {

// A frame that runs onTap on a left button's release over it.
class TapFrame : public QFrame
{
public:
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A flat close cross named objectName under parent; a click runs onClick.
QToolButton *closeButton(const QString &objectName, QWidget *parent, QObject *context,
                         std::function<void()> onClick);

// The app bar's back arrow of page: tooltip "Back", the page's back keys, pops page's navigator.
QToolButton *backButton(QWidget *page);

// A header of sheet (its parent) whose close button ends the sheet with no answer.
MtgSheetHeader *closingSheetHeader(const QString &icon, const QString &title,
                                   const QString &subtitle, QWidget *sheet);

struct KeepDelete
{
    QPushButton *keep = nullptr;
    QPushButton *del = nullptr;
};

// A right-aligned "Keep it" / red "Delete" row under parent, added to col.
KeepDelete addKeepDeleteRow(QVBoxLayout *col, QWidget *parent, const QString &keepName,
                            const QString &deleteName);

QString fetchErrorText(const std::exception &error);

// What a fetch gave: its value, or the user text of its failure.
template <typename T> struct Fetched
{
    std::optional<T> value;
    QString failure;

    explicit operator bool() const { return value.has_value(); }
    const T &operator*() const { return *value; }
    const T *operator->() const { return &*value; }
};

// Awaits the task that fetch makes; a failure is caught and kept as its text.
template <typename Fetch>
auto tryFetch(Fetch fetch) -> QCoro::Task<Fetched<typename decltype(fetch())::value_type>>
{
    using T = typename decltype(fetch())::value_type;
    Fetched<T> out;
    try {
        auto task = fetch();
        T value = co_await std::move(task);
        out.value = std::move(value);
    } catch (const std::exception &e) {
        out.failure = fetchErrorText(e);
    }
    co_return out;
}

// Awaits the task that fetch makes for load of state, guarded by owner. The value when the fetch
// answered and load is still current; nothing when owner went or a newer load began, and nothing
// after showing the failure on state when the fetch failed.
template <typename Fetch>
auto fetchForLoad(QObject *owner, LoadedStateView *state, int load, Fetch fetch)
    -> QCoro::Task<std::optional<typename decltype(fetch())::value_type>>
{
    using T = typename decltype(fetch())::value_type;
    const QPointer<QObject> alive(owner);
    QCoro::Task<Fetched<T>> fetching = tryFetch(std::move(fetch));
    Fetched<T> got = co_await std::move(fetching);
    if (!alive || !state->isCurrent(load))
        co_return std::nullopt;
    if (!got)
        state->fail(load, got.failure);
    co_return std::move(got.value);
}

} // namespace hub_kit
