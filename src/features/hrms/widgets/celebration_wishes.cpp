/*
 * Shows the wishes of a celebration card: a reaction row with an emoji picker, a comment thread
 * fetched on opening, and a field for writing a comment. The members hold the state, and refresh()
 * redraws the widget from them. Loads, comments and reactions run as coroutines that hand the
 * server's answer to absorb(), which updates the members and calls refresh(). Sending goes through
 * two guards whose failures end in fail(). After an await, a coroutine tests that the widget still
 * exists before it touches a member.
 */
#include "features/hrms/widgets/celebration_wishes.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms/widgets/dashboard_card_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <cmath>
#include <algorithm>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #EEF2F6;"));
    return line;
}

// The radius is half the fixed 28 px side, which makes the label a circle; fill and text are both
// derived from the one colour.
QLabel *dot(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedSize(28, 28);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 14px; "
                       "font-size: 10.5px; font-weight: 700;")
            .arg(Dash::cssColor(theme::withAlpha(color, 0.14)), Celebration::ink(color).name()));
    return label;
}

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

} // namespace

const QStringList &CelebrationWishes::pickerEmojis()
{
    static const QStringList list{QStringLiteral("🎉"), QStringLiteral("🎂"), QStringLiteral("👏"),
                                  QStringLiteral("💐"), QStringLiteral("🔥")};
    return list;
}

// Only 1 takes the singular: "0 Comments", "1 Comment", "2 Comments".
QString CelebrationWishes::commentLabel(int count)
{
    return QString::number(count) + QStringLiteral(" Comment") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

// Builds the rows and then the guards before the first refresh(), because refresh() uses the
// button, the layouts, the thread view and, through isSending(), m_commentGuard. An earlier call
// would reach pointers not yet set.
CelebrationWishes::CelebrationWishes(const Celebration &celebration, QWidget *parent)
    : QWidget(parent), m_celebration(celebration), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("celebrationWishes"));
    takeFrom(celebration);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 0, 12, 8);
    column->setSpacing(6);
    column->addWidget(divider(this));
    auto *row = new QHBoxLayout;
    m_reactRow = new QHBoxLayout;
    m_reactRow->setSpacing(6);
    row->addLayout(m_reactRow, 1);
    m_commentButton = new QPushButton(this);
    m_commentButton->setObjectName(QStringLiteral("wishCommentButton"));
    m_commentButton->setFlat(true);
    m_commentButton->setCursor(Qt::PointingHandCursor);
    connect(m_commentButton, &QPushButton::clicked, this, &CelebrationWishes::toggleThread);
    row->addWidget(m_commentButton);
    column->addLayout(row);
    m_thread = new QWidget;
    m_thread->setObjectName(QStringLiteral("wishThread"));
    m_threadLayout = new QVBoxLayout(m_thread);
    m_threadLayout->setContentsMargins(0, 0, 0, 0);
    // The thread's load: its spinner, or its failure with Retry (never "No wishes yet").
    m_threadState = new LoadedStateView(m_thread, this);
    m_threadState->setObjectName(QStringLiteral("wishThreadState"));
    m_threadState->hide();
    connect(m_threadState, &LoadedStateView::retryRequested, this, [this] { detach(loadComments()); });
    connect(m_threadState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // A load past the view's time limit has failed there.
        if (p == LoadedStateView::Phase::Failed && m_commentsLoading) {
            // loadComments() clears this flag before it reports a failure itself, so the branch
            // runs only when the view gives up first. Without the reset, rebuildThread() would
            // keep returning early as if still loading.
            m_commentsLoading = false;
            refresh();
        }
    });
    column->addWidget(m_threadState);
    column->addWidget(divider(this));
    auto *composer = new QHBoxLayout;
    m_initialDot = dot(QStringLiteral("·"), celebration.accent(), this);
    composer->addWidget(m_initialDot);
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("wishCommentField"));
    m_field->setPlaceholderText(QStringLiteral("Add a comment"));
    m_field->setFrameShape(QFrame::NoFrame);
    // One to three lines tall as the comment grows, with no scroll handle beside it.
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Follows wrapping as well as typed line breaks, since both change the document's size.
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            this, &CelebrationWishes::fitCommentField);
    fitCommentField();
    // Lets eventFilter() take the Enter key before the field turns it into a new line.
    m_field->installEventFilter(this);
    composer->addWidget(m_field, 1);
    m_send = new QToolButton(this);
    m_send->setObjectName(QStringLiteral("wishSendButton"));
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setIcon(icons::icon(QStringLiteral("send"), QColor(0xFF004B93), 18));
    m_send->setAutoRaise(true);
    connect(m_send, &QToolButton::clicked, this, &CelebrationWishes::send);
    composer->addWidget(m_send);
    column->addLayout(composer);
    const auto failed = [this](const QString &text, send::SendGuard::Tone) { fail(text); };
    // Comments and reactions have a guard each, so a reaction under way does not make isSending()
    // true and Send stays enabled.
    m_commentGuard =
        new send::SendGuard(this, {QStringLiteral("the comment"), QStringLiteral("posted")});
    m_commentGuard->setNotifier(failed);
    m_reactGuard =
        new send::SendGuard(this, {QStringLiteral("the reaction"), QStringLiteral("saved")});
    m_reactGuard->setNotifier(failed);
    for (send::SendGuard *guard : {m_commentGuard, m_reactGuard})
        connect(guard, &send::SendGuard::busyChanged, this, [this] {
            if (m_live->isLive())
                refresh();
        });
    refresh();
    loadInitial();
}

// Takes the figures that came with the dashboard row. The comments themselves are not among them,
// so the count can be shown before the thread is loaded.
void CelebrationWishes::takeFrom(const Celebration &celebration)
{
    m_reactions = celebration.reactions();
    m_mine = celebration.myReaction();
    m_commentCount = celebration.commentCount();
}

// The card counts as the same when employee code and primary kind both match. Then only
// m_celebration is replaced, and the reactions, thread, picker and half-written comment stay as
// they are. For another person or kind these are all reset.
void CelebrationWishes::setCelebration(const Celebration &celebration)
{
    const bool other = celebration.employeeCode() != m_celebration.employeeCode() ||
                       celebration.kind() != m_celebration.kind();
    m_celebration = celebration;
    if (!other)
        return;
    takeFrom(celebration);
    m_comments.reset();
    // A thread still loading belongs to the earlier card: its answer is dropped.
    ++m_threadLoads;
    m_commentsLoading = false;
    m_threadState->succeed(m_threadState->begin(), 1);
    m_threadOpen = false;
    m_pickerOpen = false;
    m_field->clear();
    refresh();
}

// Shows the first character of the trimmed display name in upper case: " anna" gives "A". No name,
// or only spaces, gives "?".
QCoro::Task<> CelebrationWishes::loadInitial()
{
    QPointer<CelebrationWishes> self(this);
    const std::optional<QString> name = co_await TokenStorage::getDisplayName();
    if (!self || !m_live->isLive())
        co_return;
    const QString trimmed = name.value_or(QString()).trimmed();
    m_initial = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
    m_initialDot->setText(m_initial);
}

// Sets the height to the text lines plus the space around them. With a line spacing of 16, a
// document margin of 4 and 2 px of chrome, two lines give 16 * 2 + 4 * 2 + 2 = 42.
void CelebrationWishes::fitCommentField()
{
    // Applies the style sheet first, since the font and frame measured below depend on it.
    m_field->ensurePolished();
    // A QPlainTextEdit's document reports its height in lines, not pixels, so it can be clamped
    // directly: five lines count as 3.
    const int lines = std::clamp(int(m_field->document()->size().height()), 1, 3);
    // The field's own chrome (border and padding of the style sheet) as laid out; before its
    // first layout, its frame and margins.
    int chrome = m_field->frameWidth() * 2 + m_field->contentsMargins().top() +
                 m_field->contentsMargins().bottom();
    if (m_field->isVisible() && m_field->viewport()->height() > 0)
        chrome = m_field->height() - m_field->viewport()->height();
    const int text = m_field->fontMetrics().lineSpacing() * lines +
                     int(std::ceil(m_field->document()->documentMargin())) * 2;
    if (m_field->minimumHeight() != text + chrome || m_field->maximumHeight() != text + chrome)
        m_field->setFixedHeight(text + chrome);
}

bool CelebrationWishes::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the field handles the event, so measuring waits for the next turn of
    // the event loop, when the new style or visibility is in force.
    if (watched == m_field && (event->type() == QEvent::Show ||
                               event->type() == QEvent::StyleChange ||
                               event->type() == QEvent::FontChange))
        QTimer::singleShot(0, this, &CelebrationWishes::fitCommentField);
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both Enter keys send, and returning true keeps the line break out of the field. With
        // Shift held the key goes on to the field and starts a new line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CelebrationWishes::toggleThread()
{
    if (m_threadOpen) {
        m_threadOpen = false;
        refresh();
        return;
    }
    m_threadOpen = true;
    refresh();
    // Comments already held are shown again without a fetch. After a failed first load none are
    // held, so opening the thread tries again.
    if (!m_comments)
        loadComments();
}

// Two numbers mark a load: "load" tells it from later ones and from a change of card, "run" ties
// it to the view's own state. An answer that fails either test is dropped.
QCoro::Task<> CelebrationWishes::loadComments()
{
    QPointer<CelebrationWishes> self(this);
    const int load = ++m_threadLoads;
    const int run = m_threadState->begin();
    m_commentsLoading = true;
    refresh();
    std::optional<QJsonObject> answer;
    QString failure;
    // Success and failure are only stored here, so that both pass the same test for an outdated
    // load before anything is shown.
    try {
        auto fetching = HrmsService::fetchCelebrationComments(
            m_celebration.employeeCode(), celebration_kind::wire(m_celebration.kind()));
        QJsonObject got = co_await std::move(fetching);
        answer = std::move(got);
    } catch (const std::exception &e) {
        failure = errorText(e);
        failure.remove(QStringLiteral("Exception: "));
    }
    // Only the newest load of this card's thread is shown.
    if (!self || !m_live->isLive() || load != m_threadLoads || !m_threadState->isCurrent(run))
        co_return;
    // Must come before absorb(): its refresh() calls rebuildThread(), which draws no comments
    // while this flag is set.
    m_commentsLoading = false;
    if (answer) {
        absorb(*answer);
        // The view is told 1 even for an empty thread, since rebuildThread() draws the "No wishes
        // yet" line as content.
        m_threadState->succeed(run, 1);
    } else {
        m_threadState->fail(run, failure);
    }
    refresh();
}

// Enter reaches this even while the Send button is disabled, so the busy test is needed here too.
// Text of only blanks is ignored.
void CelebrationWishes::send()
{
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty() || isSending())
        return;
    sendComment(text);
}

namespace {

// Parameters are taken by value so that the coroutine owns them while it is suspended. An
// exception from the service passes on to whoever awaits the task.
QCoro::Task<send::Outcome> postComment(QString code, QString kind, QString text, QString key)
{
    const QJsonObject answer = co_await HrmsService::addCelebrationComment(code, kind, text, key);
    co_return send::Outcome::done(answer);
}

QCoro::Task<send::Outcome> postReaction(QString code, QString kind, QString emoji)
{
    const QJsonObject answer = co_await HrmsService::reactToCelebration(code, kind, emoji);
    co_return send::Outcome::done(answer);
}

int countText(const QJsonArray &comments, const QString &text)
{
    int n = 0;
    for (const QJsonValue &v : comments)
        n += v.toObject().value(QStringLiteral("text")).toString() == text ? 1 : 0;
    return n;
}

// One more comment of that text than the thread held before the send.
QCoro::Task<send::CheckResult> findComment(QString code, QString kind, QString text, int before)
{
    QJsonObject answer;
    try {
        answer = co_await HrmsService::fetchCelebrationComments(code, kind);
    } catch (...) {
        // A failed lookup proves nothing either way, so it is reported as unknown and not as "not
        // found".
        co_return send::CheckResult::unknown(
            app_messages::describeApiError(std::current_exception()));
    }
    // With one "Congrats" before the send, two now give found and one gives notFound. The fetched
    // thread goes along with a find.
    if (countText(answer.value(QStringLiteral("comments")).toArray(), text) > before)
        co_return send::CheckResult::found(answer);
    co_return send::CheckResult::notFound();
}

} // namespace

bool CelebrationWishes::isSending() const
{
    return m_commentGuard->isBusy();
}

// Gives the guard a step that posts the comment and a check that looks for it in the thread. Code
// and kind are read once at the start, so step, check and fingerprint name the same card even if
// setCelebration() changes m_celebration meanwhile.
QCoro::Task<> CelebrationWishes::sendComment(QString text)
{
    QPointer<CelebrationWishes> self(this);
    const QString code = m_celebration.employeeCode();
    const QString kind = celebration_kind::wire(m_celebration.kind());
    const int before = m_comments ? countText(*m_comments, text) : 0;
    const QJsonObject body{{QStringLiteral("employee_code"), code},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("text"), text}};
    send::SendStep step = [code, kind, text](QString key) {
        return postComment(code, kind, text, key);
    };
    send::CheckStep check = [code, kind, text, before]() {
        return findComment(code, kind, text, before);
    };
    // Made from person, kind and text but not from the key, so the same comment to the same card
    // gives the same print.
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_commentGuard->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    // On failure the text stays in the field, so the user can send it again.
    if (!self || !m_live->isLive() || !outcome.ok())
        co_return;
    m_field->clear();
    m_field->clearFocus();
    // Set before absorb(), so that the redraw it triggers already shows the thread.
    m_threadOpen = true;
    absorb(outcome.reply);
}

// The picker closes at once, but the pill keeps the earlier reaction until the server's answer
// reaches absorb().
void CelebrationWishes::react(const QString &emoji)
{
    m_pickerOpen = false;
    refresh();
    sendReaction(emoji);
}

// Runs like sendComment() but without a check step, and its step ignores the key it is given.
QCoro::Task<> CelebrationWishes::sendReaction(QString emoji)
{
    QPointer<CelebrationWishes> self(this);
    const QString code = m_celebration.employeeCode();
    const QString kind = celebration_kind::wire(m_celebration.kind());
    const QJsonObject body{{QStringLiteral("employee_code"), code},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("emoji"), emoji}};
    send::SendStep step = [code, kind, emoji](QString) { return postReaction(code, kind, emoji); };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_reactGuard->run(bodyPrint, step);
    const send::Outcome outcome = co_await running;
    if (self && outcome.ok() && !outcome.confirmedByCheck)
        absorb(outcome.reply);
}

void CelebrationWishes::setPickerOpen(bool open)
{
    m_pickerOpen = open;
    refresh();
}

// Reactions and the own reaction are replaced each time, so an answer without them clears them.
// Count and comments change only when the answer has them: a reply that carries no comments leaves
// the loaded thread in place.
void CelebrationWishes::absorb(const QJsonObject &answer)
{
    if (!m_live->isLive())
        return;
    m_reactions = answer.value(QStringLiteral("reactions")).toArray();
    const QJsonValue mine = answer.value(QStringLiteral("my_reaction"));
    m_mine = mine.isString() ? std::optional<QString>(mine.toString()) : std::nullopt;
    if (answer.contains(QStringLiteral("comment_count")))
        m_commentCount = answer.value(QStringLiteral("comment_count")).toInt();
    const QJsonValue comments = answer.value(QStringLiteral("comments"));
    if (comments.isArray())
        m_comments = comments.toArray();
    refresh();
}

void CelebrationWishes::fail(const QString &message)
{
    if (!m_live->isLive())
        return;
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Error;
    options.background = QColor(0xFFFF5252);
    QString text = message;
    // Cuts out the first "Exception: ", 11 characters long, wherever it stands: "Exception: No
    // network" is shown as "No network".
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    SnackBar::show(this, text, options);
}

// Redraws from the members alone, so change them first and call this afterwards. The reaction row
// and the thread are built anew, so keep no pointer to a widget inside them across a call.
void CelebrationWishes::refresh()
{
    m_commentButton->setText(commentLabel(m_commentCount));
    m_commentButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: 700;"
                       " background: transparent; border: none; }")
            .arg(m_commentCount > 0 ? QStringLiteral("#004B93") : QStringLiteral("#64748B")));
    rebuildReactRow();
    rebuildThread();
    m_send->setEnabled(!isSending());
}

void CelebrationWishes::rebuildReactRow()
{
    clearLayout(m_reactRow, LayoutClear::Delete);
    const QColor accent = m_celebration.accent();
    if (m_pickerOpen) {
        for (const QString &emoji : pickerEmojis()) {
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("wishPickerEmoji"));
            button->setText(emoji);
            button->setAutoRaise(true);
            if (m_mine == emoji)
                button->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                          .arg(Dash::cssColor(theme::withAlpha(accent, 0.18))));
            // Queued, because the handler ends in refresh(), which clears this very button out of
            // the row; a direct call would do so while it is still emitting clicked. The close
            // button and the pill need the same.
            connect(
                button, &QToolButton::clicked, this, [this, emoji] { react(emoji); },
                Qt::QueuedConnection);
            m_reactRow->addWidget(button);
        }
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("wishPickerClose"));
        close->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF64748B), 16));
        close->setAutoRaise(true);
        connect(
            close, &QToolButton::clicked, this, [this] { setPickerOpen(false); },
            Qt::QueuedConnection);
        m_reactRow->addWidget(close);
        m_reactRow->addStretch(1);
        return;
    }
    auto *pill = new QPushButton(this);
    pill->setObjectName(QStringLiteral("wishReactPill"));
    pill->setCursor(Qt::PointingHandCursor);
    if (m_mine) {
        pill->setText(*m_mine + QStringLiteral(" Reacted"));
        pill->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                           "border-radius: 12px; padding: 4px 10px; }")
                                .arg(Dash::cssColor(theme::withAlpha(accent, 0.14)),
                                     Celebration::ink(accent).name()));
    } else {
        pill->setText(QStringLiteral("🙂 React"));
        pill->setStyleSheet(
            QStringLiteral("QPushButton { background: #F1F5F9; color: #64748B; "
                           "border: none; border-radius: 12px; padding: 4px 10px; }"));
    }
    connect(
        pill, &QPushButton::clicked, this, [this] { setPickerOpen(true); }, Qt::QueuedConnection);
    m_reactRow->addWidget(pill);
    if (!m_reactions.isEmpty()) {
        QStringList counts;
        // Counts are read as doubles, and small whole ones print without decimals: two entries
        // become "🎉 3   👏 1".
        for (const QJsonValue &r : m_reactions) {
            const QJsonObject o = r.toObject();
            counts << o.value(QStringLiteral("emoji")).toString() + QLatin1Char(' ') +
                          QString::number(o.value(QStringLiteral("count")).toDouble());
        }
        auto *label = new QLabel(counts.join(QStringLiteral("   ")), this);
        label->setObjectName(QStringLiteral("wishReactionCounts"));
        // A long list of counts scrolls sideways in the space left beside the pill instead of
        // widening the card.
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(label);
        scroll->setFixedHeight(label->sizeHint().height() + 4);
        m_reactRow->addWidget(scroll, 1);
    } else {
        m_reactRow->addStretch(1);
    }
}

// Empties the thread and fills it again from m_comments. While it is closed or loading nothing is
// added, as m_threadState is then hidden or shows the load.
void CelebrationWishes::rebuildThread()
{
    clearLayout(m_threadLayout, LayoutClear::Delete);
    m_threadState->setVisible(m_threadOpen);
    if (!m_threadOpen || m_commentsLoading)
        return;
    if (!m_comments || m_comments->isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No wishes yet. Be the first."), m_thread);
        none->setObjectName(QStringLiteral("wishThreadEmpty"));
        none->setStyleSheet(QStringLiteral("color: #64748B;"));
        m_threadLayout->addWidget(none);
        return;
    }
    const QColor blue(0xFF004B93);
    for (const QJsonValue &value : *m_comments) {
        const QJsonObject comment = value.toObject();
        auto *tile = new QWidget(m_thread);
        tile->setObjectName(QStringLiteral("wishCommentTile"));
        auto *line = new QHBoxLayout(tile);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(dot(person_name::personInitials(comment), blue, tile), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *head = new QHBoxLayout;
        const QString name = person_name::personName(comment);
        auto *who = new QLabel(name.isEmpty() ? QStringLiteral("—") : name, tile);
        // Without this, QLabel's automatic format could read a name that contains tags as markup.
        who->setTextFormat(Qt::PlainText);
        who->setStyleSheet(QStringLiteral("font-weight: 700;"));
        head->addWidget(who);
        auto *when = new QLabel(date_utils::formatIst(comment.value(QStringLiteral("created_at")),
                                                      QStringLiteral("d MMM, h:mm a")),
                                tile);
        when->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
        head->addWidget(when);
        head->addStretch(1);
        texts->addLayout(head);
        auto *body = wrappedLabel(comment.value(QStringLiteral("text")).toString(), {}, QStringLiteral("wishCommentText"), tile);
        texts->addWidget(body);
        line->addLayout(texts, 1);
        m_threadLayout->addWidget(tile);
    }
}
