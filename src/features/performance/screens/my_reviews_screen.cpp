/*
 * Shows an employee's performance reviews as cards and lets them acknowledge a submitted one. load
 * puts the server's list in m_reviews and sets the loading, error, stale and shown flags; render
 * then rebuilds the whole page from those fields, so they must be set before it is called.
 * acknowledge asks first, sends through m_send and then loads again, so a card takes its new
 * status only from the server's answer. m_acknowledging holds the id being sent and locks the
 * buttons of all cards. Both coroutines keep a QPointer to the screen, since it can be destroyed
 * while they wait.
 */
#include "features/performance/screens/my_reviews_screen.h"

#include "core/widgets/loaded_state.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/control_look.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/spinner.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/widgets/perf_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace pc = performance_common;

constexpr QRgb kMineGreen = 0xFF0E9F6E;
constexpr QRgb kMineAmber = 0xFFB45309;
constexpr QRgb kMineGrey = 0xFF94A3B8;
constexpr QRgb kMineBlue = 0xFF004B93;
constexpr QRgb kMineOrange = 0xFFEA580C;
constexpr QRgb kMineBody = 0xFF334155;
constexpr QRgb kMineHighlight = 0xFFFFD9A8;

QColor rgb(QRgb v)
{
    return QColor::fromRgba(v);
}

QString field(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

QLabel *line(const QString &t, QRgb color, qreal size, int weight)
{
    return pc::perfLabel(t, rgb(color), size, weight);
}

// A blank date gives an empty string, which lets callers leave out the whole phrase around it, as
// reviewCard does with "submitted".
QString istDay(const QJsonObject &o, const char *key)
{
    if (field(o, key).trimmed().isEmpty())
        return {};
    return date_utils::formatIst(field(o, key), QStringLiteral("d MMM y"));
}

} // namespace

MyReviewsScreen::MyReviewsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("myReviewsScreen"));
    // The Acknowledge buttons are locked by the screen while one runs.
    m_send = perf_page::sendGuard(this, nullptr, QStringLiteral("the review"),
                                  QStringLiteral("acknowledged"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    render();
    // The zero delay lets the constructor and its caller finish, by when the screen may have been
    // shown; one still hidden at that moment starts no load here. Until then the page shows the
    // skeleton, because m_loading starts out true.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive() && isVisible())
            detach(load());
    });
}

QCoro::Task<> MyReviewsScreen::load()
{
    QPointer<MyReviewsScreen> self(this);
    // Taken before the wait and compared after it: if load 2 starts while load 1 waits, m_run is 2
    // and load 1 returns without touching any field. m_loading is then left for load 2 to clear.
    const int run = ++m_run;
    // m_error is not cleared here, so after a failed reload its notice stays during the next
    // attempt. Before any answer has been shown, render ignores the error while m_loading is true.
    m_loading = true;
    render();
    std::optional<QString> failure;
    QJsonArray answer;
    try {
        auto t = HrmsService::fetchMyReviews();
        const QJsonArray a = co_await std::move(t);
        answer = a;
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // A newer load took over: its answer, not this one, is shown.
    if (!self || run != m_run)
        co_return;
    if (failure) {
        // The reviews on show stay, not current; a failed first load shows none.
        m_error = failure;
        // With three reviews on show m_shown is true, so they stay and count as stale. If the very
        // first load fails, m_shown is false, nothing is stale and the list is emptied.
        m_stale = m_shown;
        if (!m_stale)
            m_reviews = {};
    } else {
        m_reviews = answer;
        m_error.reset();
        m_stale = false;
        m_shown = true; // an empty answer too: its empty view stays on a failed reload
    }
    if (!m_live->isLive())
        co_return;
    m_loading = false;
    render();
    emit loaded();
}

// Takes the review by value because the coroutine outlives the card that started it: render
// replaces the cards while the request runs. acknowledgeFinished is emitted after a failed send as
// well as a good one, but not when the dialog is declined or the call is refused at the start.
QCoro::Task<> MyReviewsScreen::acknowledge(QJsonObject review)
{
    QPointer<MyReviewsScreen> self(this);
    if (m_acknowledging || !review.value(QStringLiteral("id")).isDouble())
        co_return;
    const qint64 id = review.value(QStringLiteral("id")).toInteger();
    const QString cycleName = field(review, "cycle_name");
    workforce_ui::ConfirmOptions o{
        QStringLiteral("Acknowledge this review?"),
        QStringLiteral("This records that you have read the review for %1. It does not mean you "
                       "agree with every line of it — talk to your manager or HR about anything "
                       "you don't.")
            .arg(cycleName.isEmpty() ? QStringLiteral("this cycle") : cycleName),
        QStringLiteral("Acknowledge"), QStringLiteral("task_alt"), rgb(kMineGreen)};
    auto ask = workforce_ui::wfConfirm(this, o);
    const bool yes = co_await std::move(ask);
    // m_acknowledging is tested again because it is set only after the dialog: another review
    // could have been confirmed while this one was being asked about.
    if (!self || !yes || m_acknowledging)
        co_return;
    m_acknowledging = id;
    render();
    // The step captures the id alone, so it does not depend on the screen or the card still being
    // there.
    send::SendStep step = [id](QString) { return send::outcomeOf(HrmsService::acknowledgeReview(id)); };
    auto sending = m_send->run(send::fingerprint(QByteArray::number(id)), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    if (sent.ok() && m_live->isLive())
        workforce_ui::wfSnack(this, QStringLiteral("Review acknowledged"));
    // A time-out is told as not confirmed; the reviews read again show whether it went in.
    if (sent.ok() || sent.timedOut) {
        // The lock is held across the reload, so the old card, still SUBMITTED, does not get a
        // working button back before the new status has come. A failure other than a time-out
        // skips the reload and only unlocks.
        co_await load();
        if (!self)
            co_return;
    }
    if (m_live->isLive()) {
        m_acknowledging.reset();
        render();
    }
    emit acknowledgeFinished();
}

// Picks the body for the current state, wraps it in a state view and puts that in a new scaffold.
// No widget but the page is remembered, so it can be called after any change of the fields.
void MyReviewsScreen::render()
{
    QPointer<MyReviewsScreen> self(this);
    int waiting = 0;
    for (const QJsonValue &v : m_reviews)
        waiting += field(v.toObject(), "status") == u"SUBMITTED" ? 1 : 0;

    QWidget *body = nullptr;
    // Nothing has been answered yet, so a blank widget stands in behind the skeleton or the
    // failure. Without this case the view below would say there are no reviews before that is
    // known.
    if (!m_shown && (m_loading || m_error)) {
        body = new QWidget;
    } else if (m_reviews.isEmpty()) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new WfEmpty(QStringLiteral("rate_review"), QStringLiteral("No reviews yet"),
                                      QStringLiteral("Your manager writes one at the end of each performance "
                                                     "cycle. It appears here once they submit it.")));
        body = scroll;
    } else {
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(16, 16, 16, 32);
        column->setSpacing(12);
        if (waiting > 0)
            column->addWidget(new WfNote(
                waiting == 1
                    ? QStringLiteral("One review is waiting for you to read and acknowledge.")
                    : QStringLiteral("%1 reviews are waiting for you to read and acknowledge.")
                          .arg(waiting),
                WfTone::Warn, QStringLiteral("mark_email_unread")));
        // Caps the width at 1440 and takes off the two 16-pixel side margins set above: a screen
        // 1000 wide passes 968, one 2000 wide passes 1408.
        const int columns = WfCardGrid::columnsFor(std::min(width(), 1440) - 32, 520);
        const int n = int(m_reviews.size());
        for (int i = 0; i < n; i += columns) {
            QList<QWidget *> cells;
            // A short last line is filled up with nulls, so each WfLine gets the same number of
            // cells: five reviews in two columns end with one card and one null.
            for (int j = i; j < i + columns; ++j)
                cells << (j < n ? reviewCard(m_reviews.at(j).toObject()) : nullptr);
            column->addWidget(new WfLine(cells, 12));
        }
        column->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(list);
        body = scroll;
    }
    // Pulling the list (or the empty view) down past its top reloads it.
    if (auto *scroll = qobject_cast<QScrollArea *>(body)) {
        scroll->setObjectName(QStringLiteral("myReviewsScroll"));
        // A pull is ignored during a load, and during an acknowledgement too, which reloads by
        // itself once it succeeds. The blank placeholder is no scroll area and gets no pull at
        // all.
        pull_to_refresh::attach(scroll, [self] {
            if (self && !self->m_loading && !self->m_acknowledging)
                detach(self->load());
        });
    }

    // Loading (the skeleton), the failure with Try again, or the reviews; a reload keeps them
    // on show, and a failed one keeps them under the notice that they are not current.
    auto *state = new LoadedStateView(body);
    state->setObjectName(QStringLiteral("myReviewsState"));
    state->setLoadingWidget(new WfSkeletonList(3, 150));
    state->setCloudFailureLook();
    connect(state, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });
    const int shown = state->begin();
    // The state view is new on each render, so its state is replayed in order: content, then the
    // failure notice, then the running reload. Retrying after a failed reload goes through all
    // three; a first load still running goes through none and stays as begin left it.
    if (m_shown) {
        state->succeed(shown, 1);
        if (m_stale && m_error)
            state->fail(state->beginReload(), *m_error);
        if (m_loading)
            state->beginReload();
    } else if (!m_loading) {
        if (m_error)
            state->fail(shown, *m_error);
        else
            state->succeed(shown, 1); // the body words an empty list itself
    }

    WorkforceScaffold::Options o;
    o.title = QStringLiteral("My Reviews");
    o.subtitle = QStringLiteral("What each performance cycle concluded");
    auto *reload = WorkforceScaffold::reloadButton(QStringLiteral("myReviewsReload"), this, [self] {
        if (self)
            detach(self->load());
    });
    reload->setEnabled(!m_loading);
    o.actions << reload;
    if (m_shown && !m_reviews.isEmpty()) {
        const int n = int(m_reviews.size());
        o.stats << WfStat{QString::number(n), n == 1 ? QStringLiteral("review") : QStringLiteral("reviews"), {}};
        if (waiting > 0)
            o.stats << WfStat{QString::number(waiting), QStringLiteral("to acknowledge"),
                              rgb(kMineHighlight)};
    }
    o.body = state;
    auto *page = new WorkforceScaffold(o, this);
    // The old page is removed with deleteLater, which matters because render can be running from a
    // click on one of that page's own buttons.
    perf_page::showPage(m_root, m_page, page);
}

QWidget *MyReviewsScreen::reviewCard(const QJsonObject &review)
{
    // A status other than ACKNOWLEDGED or SUBMITTED, an empty one included, gets the grey Draft
    // look.
    const QString status = field(review, "status");
    const QColor stateColor = status == u"ACKNOWLEDGED" ? rgb(kMineGreen)
                              : status == u"SUBMITTED"  ? rgb(kMineAmber)
                                                        : rgb(kMineGrey);
    const QString stateText = status == u"ACKNOWLEDGED" ? QStringLiteral("Acknowledged")
                              : status == u"SUBMITTED"  ? QStringLiteral("Awaiting you")
                                                        : QStringLiteral("Draft");
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("myReviewCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto *head = new QHBoxLayout;
    auto *square = new QLabel;
    square->setFixedSize(42, 42);
    square->setAlignment(Qt::AlignCenter);
    square->setPixmap(icons::icon(QStringLiteral("rate_review"), rgb(kMineBlue), 20).pixmap(20));
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                              .arg(theme::css(palette::withOpacity(kMineBlue, 0.10))));
    head->addWidget(square, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    const QString cycleName = field(review, "cycle_name");
    titles->addWidget(line(cycleName.isEmpty() ? QStringLiteral("Performance review") : cycleName,
                           0xFF0F172A, 15, 800));
    // A blank name falls back to the username, and with both blank the "By" part is dropped. The
    // dot comes from the join, so it appears only between two parts that exist.
    QString reviewer = field(review, "reviewer_name").trimmed();
    if (reviewer.isEmpty())
        reviewer = field(review, "reviewer_username").trimmed();
    QStringList parts;
    if (!reviewer.isEmpty())
        parts << QStringLiteral("By ") + reviewer;
    const QString submitted = istDay(review, "submitted_on");
    if (!submitted.isEmpty())
        parts << QStringLiteral("submitted ") + submitted;
    auto *by = line(parts.join(QStringLiteral(" · ")), 0xFF64748B, 12, theme::weightRegular);
    by->setObjectName(QStringLiteral("myReviewBy"));
    titles->addWidget(by);
    head->addLayout(titles, 1);
    head->addWidget(new WfPill(stateText, stateColor, {}, true), 0, Qt::AlignTop);
    col->addLayout(head);

    const QJsonValue rating = review.value(QStringLiteral("overall_rating"));
    const QColor tint = pc::perfRatingTint(rating);
    auto *overall = new QWidget;
    overall->setObjectName(QStringLiteral("myReviewOverall"));
    overall->setAttribute(Qt::WA_StyledBackground);
    overall->setStyleSheet(QStringLiteral("#myReviewOverall { background: %1; border: 1px solid %2;"
                                          " border-radius: 12px; }")
                               .arg(theme::css(palette::withOpacity(tint.rgba(), 0.07)),
                                    theme::css(palette::withOpacity(tint.rgba(), 0.20))));
    auto *ol = new QVBoxLayout(overall);
    ol->setContentsMargins(14, 10, 14, 10);
    ol->addWidget(new RatingBadge(rating, QStringLiteral("Overall rating"), true));
    col->addWidget(overall);

    // Adds a heading row and its text to col. Capturing by reference works because the lambda is
    // called only while this function runs. Blank text becomes a grey "Nothing written." so that
    // no heading stands alone.
    const auto passage = [&](const QString &caption, QRgb tintColor, const QString &icon,
                             const QString &text) {
        auto *h = new QHBoxLayout;
        auto *i = new QLabel;
        i->setPixmap(icons::icon(icon, rgb(tintColor), 15).pixmap(15));
        h->addWidget(i);
        h->addWidget(line(caption.toUpper(), tintColor, 11, theme::weightBold), 1);
        col->addLayout(h);
        const QString t = text.trimmed();
        col->addWidget(t.isEmpty() ? line(QStringLiteral("Nothing written."), kMineGrey, 12.5,
                                          theme::weightRegular)
                                   : line(t, kMineBody, 12.5, theme::weightRegular));
    };
    passage(QStringLiteral("Strengths"), kMineGreen, QStringLiteral("thumb_up"),
            field(review, "strengths"));
    passage(QStringLiteral("Areas to improve"), kMineOrange, QStringLiteral("trending_up"),
            field(review, "improvement_areas"));

    if (status == u"SUBMITTED") {
        auto *ack = new QPushButton(QStringLiteral("I have read this review"));
        ack->setObjectName(QStringLiteral("acknowledgeReview"));
        // Only the card whose id is being sent shows the spinner; the others keep their icon but
        // are disabled as well.
        const bool running = m_acknowledging && review.value(QStringLiteral("id")).toInteger() == *m_acknowledging;
        workforce_ui::wfPrimaryButton(ack, rgb(kMineGreen));
        if (!running) {
            ack->setIcon(icons::icon(QStringLiteral("task_alt"), Qt::white, 18));
        } else {
            // The spinner stands where the icon was, just before the centred text.
            auto *inside = new QHBoxLayout(ack);
            inside->setContentsMargins(0, 0, 0, 0);
            inside->addStretch(1);
            auto *spinner = new Spinner(16, 2, Qt::white, ack);
            spinner->setObjectName(QStringLiteral("acknowledgeSpinner"));
            inside->addWidget(spinner, 0, Qt::AlignVCenter);
            inside->addSpacing(ack->fontMetrics().horizontalAdvance(ack->text()) + 8);
            inside->addStretch(1);
        }
        ack->setEnabled(!m_acknowledging);
        QPointer<MyReviewsScreen> self(this);
        // The handler needs its own copy of the review: render passes reviewCard a temporary
        // object that is gone once the card is built.
        connect(ack, &QPushButton::clicked, this, [self, review] {
            if (self)
                detach(self->acknowledge(review));
        });
        col->addWidget(ack);
    } else {
        // Reached for every status but SUBMITTED; without a date, as a draft may be, the card ends
        // after the passages.
        const QString on = istDay(review, "acknowledged_on");
        if (!on.isEmpty())
            col->addWidget(new WfNote(QStringLiteral("You acknowledged this on %1.").arg(on), WfTone::Ok));
    }
    WfCard::Options opts;
    opts.accent = stateColor;
    return new WfCard(inner, opts);
}
