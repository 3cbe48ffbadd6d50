#include "features/performance/screens/perf_page.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/hrms_client/models/performance_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

void PerfPage::renderKeepingField(QLineEdit *field, const QString &text)
{
    const bool typing = field && field->hasFocus();
    const int cursor = field ? field->cursorPosition() : 0;
    if (field && field->text() != text) {
        const QSignalBlocker quiet(field);
        field->setText(text);
    }
    renderRows();
    // A whole redraw moves the field to the new page: typing goes on where it was.
    if (typing && field) {
        field->setFocus();
        field->setCursorPosition(cursor);
    }
}

namespace perf_page {

send::SendGuard *sendGuard(QWidget *screen, QWidget *locked, const QString &what,
                           const QString &done)
{
    auto *guard = new send::SendGuard(screen, {what, done});
    QPointer<QWidget> where(screen);
    guard->setNotifier([where](const QString &text, send::SendGuard::Tone tone) {
        if (where)
            workforce_ui::wfSnack(where, text, send::toldAsFailure(tone));
    });
    guard->addControl(locked);
    return guard;
}

bool saveWent(const send::Outcome &sent, bool &saving, const std::function<void()> &render)
{
    if (sent.kind == send::Outcome::Kind::Ignored)
        return false;
    saving = false;
    if (!sent.ok()) {
        render();
        return false;
    }
    return true;
}

void showPage(QVBoxLayout *root, WorkforceScaffold *&shown, WorkforceScaffold *page)
{
    if (shown) {
        root->replaceWidget(shown, page);
        shown->hide();
        shown->deleteLater();
    } else {
        root->addWidget(page);
    }
    shown = page;
}

QString text(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

std::optional<qint64> id(const QJsonValue &value)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    return std::nullopt;
}

std::optional<qint64> chooseCycle(const QJsonArray &cycles, bool runningFirst)
{
    namespace pc = performance_common;
    if (runningFirst) {
        for (const QJsonValue &v : cycles) {
            const QJsonObject o = v.toObject();
            if (pc::perfWhen(text(o, "start_date"), text(o, "end_date")) == pc::PerfWhen::Running)
                return id(o.value(QStringLiteral("id")));
        }
    }
    for (const QJsonValue &v : cycles)
        if (text(v.toObject(), "status") == u"ACTIVE")
            return id(v.toObject().value(QStringLiteral("id")));
    if (!cycles.isEmpty())
        return id(cycles.first().toObject().value(QStringLiteral("id")));
    return std::nullopt;
}

} // namespace perf_page

PerfPage::PerfPage(const QString &objectName, const QString &title, const QString &subtitle,
                   QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_title(title), m_subtitle(subtitle)
{
    setObjectName(objectName);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The first drawing is the initial state; the load starts after it, only while shown.
    QTimer::singleShot(0, this, [this] {
        render();
        if (m_live->isLive() && isVisible())
            detach(load());
    });
}

QCoro::Task<> PerfPage::load(LoadedStateView::LoadKind kind)
{
    QPointer<PerfPage> self(this);
    const int run = ++m_run;
    if (kind == LoadedStateView::LoadKind::OtherView) {
        m_heldIsShown = false;
        m_heldAnswered = false;
        m_stale = false;
    }
    m_loading = true;
    // Content not current keeps its notice while it is read again.
    if (!m_stale)
        m_error.reset();
    render();
    std::optional<QString> failure;
    try {
        auto t = fetch();
        co_await std::move(t);
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    if (!self || run != m_run)
        co_return;
    m_error = failure;
    if (failure) {
        // An answer of the view on show stays, its empty view included.
        m_stale = m_heldAnswered;
    } else {
        m_heldIsShown = true;
        m_heldAnswered = true;
        m_stale = false;
    }
    if (!m_live->isLive())
        co_return;
    m_loading = false;
    render();
    emit loaded();
}

QList<WfStat> PerfPage::stats()
{
    return {};
}

bool PerfPage::rowsBare() const
{
    // Nothing of the content on show: a load of another view, or a failure that keeps none.
    const bool stale = m_error && m_stale;
    return m_error ? !stale : (m_loading && !(m_heldIsShown && (m_heldAnswered || hasContent())));
}

QWidget *PerfPage::buildRows()
{
    QPointer<PerfPage> self(this);
    const auto pullable = [self](QAbstractScrollArea *area) {
        pull_to_refresh::attach(area, [self] {
            if (self && !self->m_loading)
                detach(self->load());
        });
    };
    if (rowsBare())
        return new QWidget;
    if (hasContent() && contentScrolls()) {
        QWidget *rows = content();
        if (auto *area = rows->findChild<QAbstractScrollArea *>())
            pullable(area);
        return rows;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QWidget *inner = hasContent() ? content() : emptyView();
    if (hasContent())
        inner->setContentsMargins(16, 16, 16, 32);
    scroll->setWidget(inner);
    pullable(scroll);
    return scroll;
}

void PerfPage::renderRows()
{
    // Whatever else changed (the load's state) needs the whole page.
    if (!m_rowsSlot || m_rowsSlotBare || rowsBare()) {
        render();
        return;
    }
    QLayout *slot = m_rowsSlot->layout();
    clearLayout(slot, LayoutClear::HideAndDeleteLater);
    slot->addWidget(buildRows());
}

void PerfPage::render()
{
    QPointer<PerfPage> self(this);
    // The toolbar (pickers, tabs) stays above the loaded-state block, so a failed load of one
    // choice leaves the others within reach.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (QWidget *bar = toolbar()) {
        // A kept toolbar leaves the old page before that page goes.
        if (bar == m_bar)
            bar->setParent(nullptr);
        m_bar = bar;
        auto *barHolder = new QWidget;
        auto *bl = new QVBoxLayout(barHolder);
        bl->setContentsMargins(16, 12, 16, 0);
        bl->addWidget(bar);
        bar->show();
        column->addWidget(barHolder);
    }
    const bool stale = m_error && m_stale;
    const bool bare = rowsBare();
    // The rows sit in a slot of their own, drawn again alone when only they change.
    auto *rows = new QWidget;
    auto *slot = new QVBoxLayout(rows);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addWidget(buildRows());
    m_rowsSlot = rows;
    m_rowsSlotBare = bare;
    // Loading (the skeleton), the failure with Try again, or the content; a reload keeps it
    // on show, and a failed one keeps it under the notice that it is not current.
    auto *state = new LoadedStateView(rows);
    state->setObjectName(QStringLiteral("perfPageState"));
    state->setLoadingWidget(new WfSkeletonList(4, 96));
    state->setCloudFailureLook();
    connect(state, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });
    const int shown = state->begin();
    if (!bare) {
        state->succeed(shown, 1); // the screen words an empty answer itself
        if (stale)
            state->fail(state->beginReload(), *m_error);
        if (m_loading)
            state->beginReload();
    } else if (m_error) {
        state->fail(shown, *m_error);
    }
    column->addWidget(state, 1);
    // 1440 of content between 16-point gutters; wider windows centre it.
    holder->setMaximumWidth(1472);
    QWidget *body = new WfContent(holder, false);
    WorkforceScaffold::Options o;
    o.title = m_title;
    o.subtitle = m_subtitle;
    o.body = body;
    o.actions = actions();
    if (!bare)
        o.stats = stats();
    o.floatingAction = floatingAction();
    auto *page = new WorkforceScaffold(o, this);
    perf_page::showPage(m_root, m_page, page);
}
