/*
 * Shows a manager the campaigns and, for a chosen month, the targets of the people under them,
 * with a dialog to give, change or remove a target. fullLoad() reads role, campaigns, assignees
 * and targets together; reloadTargets() then reads the targets alone after a month step or a
 * change. Both number their requests and drop superseded answers, and both report to m_state,
 * whose phase decides through syncEditable() whether targets may be edited. render() rebuilds the
 * panels from the members. The dialog tells its result by signals, upon which openDialog() reloads
 * the month.
 */
#include "features/lms_dashboards/screens/target_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/leads/services/campaign_service.h"
#include "features/lms_dashboards/widgets/lms_frame.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace target_ui {

// Reads a typed number in the C locale, whatever the system's locale: " 12.5 " gives 12.5. Empty
// and unreadable text both give nothing, so a caller that treats them differently has to look at
// the text as well, as save() does.
std::optional<double> parseFigure(const QString &raw)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The C locale can accept a comma as a group separator, so "1,000" is refused explicitly, and
    // so is "12,5", where the comma was meant as a decimal point. Text such as "inf" or "nan" can
    // convert successfully and is stopped by the finite test.
    if (!ok || !std::isfinite(v) || t.contains(QLatin1Char(',')))
        return std::nullopt;
    return v;
}

// The month name is English whatever the system's language: 2025 and 3 give "March 2025". Day 1 is
// used because it exists in every month.
QString monthTitle(int year, int month)
{
    return QLocale(QLocale::English).toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
}

QLabel *pill(const QString &text, QWidget *parent)
{
    auto *p = lm_look::label(text, lm_look::ui(11, 700), lm_look::brandBlue, parent);
    p->setStyleSheet(QStringLiteral("background:#E1EAF3;border-radius:9px;padding:1px 8px;"));
    return p;
}

// The inner widget's layout is a QVBoxLayout, and both panels static_cast it back to that type;
// changing the layout here means changing them too.
QScrollArea *scrollPanel(const QString &name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    inner->setStyleSheet(QStringLiteral("background:transparent;"));
    auto *col = new QVBoxLayout(inner);
    col->setSpacing(8);
    scroll->setWidget(inner);
    return scroll;
}

} // namespace target_ui

// Accepts an id sent as a whole number or as text: 7 and "7" both give 7. When neither reading
// works there is no id; the dialog then leaves the person out, and the panel shows the card with
// its edit button disabled and no targets.
std::optional<qint64> targetAssigneeId(const QJsonObject &assignee)
{
    const QJsonValue v = assignee.value(QStringLiteral("id"));
    if (v.isDouble() && std::floor(v.toDouble()) == v.toDouble())
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 id = json::text(v).trimmed().toLongLong(&ok);
    if (ok)
        return id;
    return std::nullopt;
}

// With editing set the dialog changes that target; otherwise it gives a new one, with preset as
// the person already picked. The month is fixed when the dialog opens. saveTarget() receives no
// target id, just person, month and metric, so the first and last of these are locked while
// editing: another choice would address a different target.
TargetDialog::TargetDialog(QList<QJsonObject> assignees, int year, int month,
                           std::optional<LmsTarget> editing, std::optional<qint64> preset,
                           QWidget *parent)
    : GuardedDialog<QDialog>(parent), m_assignees(std::move(assignees)), m_year(year), m_month(month),
      m_editing(std::move(editing))
{
    setObjectName(QStringLiteral("targetDialog"));
    setWindowTitle(m_editing ? QStringLiteral("Edit target")
                             : QStringLiteral("Give target — ") + target_ui::monthTitle(year, month));
    setFixedWidth(360);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 16);
    col->setSpacing(8);
    col->addWidget(lm_look::label(windowTitle(), lm_look::display(16), lm_look::ink, this,
                                  QStringLiteral("targetDialogTitle")));
    col->addWidget(lm_look::label(QStringLiteral("Team member"), lm_look::ui(12, 600), lm_look::ink, this));
    m_person = new QComboBox(this);
    m_person->setObjectName(QStringLiteral("targetPerson"));
    // The blank first entry carries an invalid QVariant, which save() takes to mean that nobody
    // has been picked. The combo box starts on it, so a person is never chosen by accident.
    m_person->addItem(QString(), QVariant());
    for (const QJsonObject &a : m_assignees) {
        const std::optional<qint64> id = targetAssigneeId(a);
        if (id)
            m_person->addItem(json::text(a, QStringLiteral("username")), *id);
    }
    const std::optional<qint64> chosen = m_editing ? std::optional<qint64>(m_editing->assignee) : preset;
    if (chosen) {
        const int at = m_person->findData(*chosen);
        // findData() gives -1 for a person who is not in the list; the blank entry then stays
        // selected.
        if (at >= 0)
            m_person->setCurrentIndex(at);
    }
    m_person->setEnabled(!m_editing);
    col->addWidget(m_person);
    col->addWidget(lm_look::label(QStringLiteral("Target type"), lm_look::ui(12, 600), lm_look::ink, this));
    m_metric = new QComboBox(this);
    m_metric->setObjectName(QStringLiteral("targetMetric"));
    for (TargetMetric m : {TargetMetric::Amount, TargetMetric::Converted, TargetMetric::Connected})
        m_metric->addItem(targetMetricLabel(m), int(m));
    // The item data is the enum's integer value, so the lookup does not depend on the order in
    // which the metrics were added.
    if (m_editing)
        m_metric->setCurrentIndex(m_metric->findData(int(m_editing->metric)));
    m_metric->setEnabled(!m_editing);
    col->addWidget(m_metric);
    m_targetLabel = lm_look::label(QString(), lm_look::ui(12, 600), lm_look::ink, this);
    col->addWidget(m_targetLabel);
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("targetValue"));
    m_target->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(m_target);
    m_achievedLabel = lm_look::label(QStringLiteral("Achieved (₹)"), lm_look::ui(12, 600), lm_look::ink, this);
    col->addWidget(m_achievedLabel);
    m_achieved = new QLineEdit(this);
    m_achieved->setObjectName(QStringLiteral("targetAchieved"));
    m_achieved->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(m_achieved);
    m_note = lm_look::label(QString(), lm_look::ui(12, 500), lm_look::muted, this, QStringLiteral("targetNote"));
    m_note->setWordWrap(true);
    col->addWidget(m_note);
    if (m_editing) {
        m_target->setText(plainFigure(m_editing->targetValue));
        m_achieved->setText(plainFigure(m_editing->achievedValue));
    }
    auto *actions = new QHBoxLayout;
    if (m_editing) {
        m_delete = lm_look::textButton(QStringLiteral("Delete"), lm_look::red, this,
                                       QStringLiteral("targetDelete"));
        connect(m_delete, &QPushButton::clicked, this, [this] { detach(remove()); });
        actions->addWidget(m_delete);
    }
    actions->addStretch(1);
    auto *cancel = lm_look::textButton(QStringLiteral("Cancel"), lm_look::muted, this,
                                       QStringLiteral("targetCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    m_save = lm_look::button(QStringLiteral("Save"), QString(), lm_look::brandBlue, true, this,
                             QStringLiteral("targetSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    actions->addWidget(m_save);
    col->addLayout(actions);
    // Save and Delete are handed to the same guard, as they act on the same target and should not
    // run side by side.
    m_guard = new send::SendGuard(this, {QStringLiteral("the target"), QStringLiteral("saved")});
    m_guard->addControl(m_save);
    if (m_delete)
        m_guard->addControl(m_delete);
    // save() and remove() show the outcome's message themselves, so the guard is told not to show
    // it as well.
    m_guard->setShowsErrors(false);
    // Connected after the starting metric is set, so that selection does not trigger it; the
    // direct call below brings labels and visibility into line once.
    connect(m_metric, &QComboBox::currentIndexChanged, this, [this] { updateMetric(); });
    updateMetric();
    // Comes after the fields have been built and filled with their starting values; a new input
    // field belongs above this call.
    guardInputs();
}

TargetMetric TargetDialog::metric() const
{
    return TargetMetric(m_metric->currentData().toInt());
}

// Writes a figure so that parseFigure() can read it back, without group separators. Whole numbers
// below 1e15 are printed in full, 5000.0 as "5000"; others get up to 15 significant digits, 2.5 as
// "2.5".
QString TargetDialog::plainFigure(double value)
{
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// Only revenue has an achieved figure to type. For the two counts that field and its label give
// way to the note; for revenue the note's text is still set but stays hidden. Text left in the
// hidden field does no harm, since save() reads it for revenue alone.
void TargetDialog::updateMetric()
{
    const TargetMetric m = metric();
    const bool revenue = m == TargetMetric::Amount;
    m_targetLabel->setText(revenue ? QStringLiteral("Target amount (₹)") : QStringLiteral("Target count"));
    m_achievedLabel->setVisible(revenue);
    m_achieved->setVisible(revenue);
    m_note->setVisible(!revenue);
    m_note->setText(m == TargetMetric::Converted
                        ? QStringLiteral("✦ Achieved is auto-counted from LMS onboardings")
                        : QStringLiteral("✦ Achieved is auto-counted from lead follow-ups"));
}

// Checks the input first, with no request made if a check fails, then sends through the guard and
// closes on success. On a failure the dialog stays open with what was typed.
QCoro::Task<> TargetDialog::save()
{
    QPointer<TargetDialog> self(this);
    if (!m_person->currentData().isValid()) {
        SnackBar::show(this, QStringLiteral("Pick a team member"), SnackBar::Kind::Error);
        co_return;
    }
    const QString targetText = m_target->text().trimmed();
    const std::optional<double> target = target_ui::parseFigure(targetText);
    // An empty target is allowed and goes out as no value; text that is there but cannot be read
    // is refused. Both give an empty optional, so the text itself tells them apart.
    if (!targetText.isEmpty() && !target) {
        SnackBar::show(this, QStringLiteral("Enter a valid target number"), SnackBar::Kind::Error);
        co_return;
    }
    const TargetMetric m = metric();
    // The counts' achieved figures are the server's own: only revenue sends one.
    std::optional<double> achieved;
    if (m == TargetMetric::Amount) {
        const QString achievedText = m_achieved->text().trimmed();
        achieved = target_ui::parseFigure(achievedText);
        if (!achievedText.isEmpty() && !achieved) {
            SnackBar::show(this, QStringLiteral("Enter a valid achieved number"), SnackBar::Kind::Error);
            co_return;
        }
    }
    const qint64 person = m_person->currentData().toLongLong();
    const int year = m_year;
    const int month = m_month;
    // Describes what is about to be sent, for the guard. An empty field is written as null, so it
    // differs from a typed 0: a blank target gives "t": null, a zero gives "t": 0.
    QJsonObject fp{{QStringLiteral("p"), person}, {QStringLiteral("m"), int(m)},
                   {QStringLiteral("t"), target ? QJsonValue(*target) : QJsonValue()},
                   {QStringLiteral("a"), achieved ? QJsonValue(*achieved) : QJsonValue()}};
    // Captures plain values and not the dialog, so the request can finish even if the dialog is
    // destroyed meanwhile. A thrown failure is turned into an Outcome, and the code after the wait
    // then handles success and failure alike.
    send::SendStep step = [person, year, month, m, target, achieved](QString) -> QCoro::Task<send::Outcome> {
        std::exception_ptr error;
        try {
            QCoro::Task<LmsTarget> saving = TargetService::saveTarget(person, year, month, m, target, achieved);
            co_await std::move(saving);
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            co_return send::Outcome::fromError(error);
        co_return send::Outcome::done();
    };
    QCoro::Task<send::Outcome> sending = m_guard->run(send::fingerprint(fp), step);
    const send::Outcome outcome = co_await std::move(sending);
    // The dialog may be gone after the wait; from here on members are used, so this test has to
    // come first.
    if (!self)
        co_return;
    if (outcome.ok()) {
        // saved() is emitted before the dialog closes, so openDialog() has its flag set by the
        // time the dialog's run returns.
        emit saved();
        accept();
        co_return;
    }
    // An ignored attempt was not sent and has no failure to tell, so it passes without a message.
    if (outcome.kind != send::Outcome::Kind::Ignored)
        SnackBar::show(this, AppError::userText(outcome.message), SnackBar::Kind::Error);
}

// Asks first, then deletes through the same guard as save(). Both waits can outlast the dialog, so
// self is tested after each; the target's id is copied out before sending so that the step does
// not need the dialog.
QCoro::Task<> TargetDialog::remove()
{
    if (!m_editing)
        co_return;
    QPointer<TargetDialog> self(this);
    QCoro::Task<bool> asking = confirm_dialog::ask(
        this, QStringLiteral("Remove this target?"),
        targetMetricLabel(m_editing->metric) + QStringLiteral(" target of ") +
            (m_editing->assigneeName.isEmpty() ? QStringLiteral("this person") : m_editing->assigneeName) +
            QStringLiteral(" for ") + target_ui::monthTitle(m_year, m_month) +
            QStringLiteral(" will be removed."),
        QStringLiteral("Remove"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    const qint64 id = m_editing->id;
    send::SendStep step = [id](QString) {
        return send::outcomeOf(TargetService::deleteTarget(id));
    };
    QCoro::Task<send::Outcome> sending =
        m_guard->run(send::fingerprint(QJsonObject{{QStringLiteral("delete"), id}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (outcome.ok()) {
        emit removed();
        // The result 2 is neither Rejected (0) nor Accepted (1). openDialog() does not look at it
        // and goes by the removed() signal, emitted just before.
        done(2); // closed after the removal: nothing typed is lost
        co_return;
    }
    if (outcome.kind != send::Outcome::Kind::Ignored)
        SnackBar::show(this, AppError::userText(outcome.message), SnackBar::Kind::Error);
}

// The month bar and the state view are built first and then moved into the frame's holder by the
// builder, so they survive the frame asking for its body again. The full load and the question
// about the edit right start last, side by side, and may finish in either order.
TargetScreen::TargetScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("targetScreen"));
    m_live = new LiveState(this, this);
    const QDate today = date_utils::todayIst();
    m_year = today.year();
    m_month = today.month();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("targetContent"));
    m_content->setStyleSheet(QStringLiteral("QWidget#targetContent{background:#F8F9FA;}"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(16, 12, 16, 16);
    m_state = new LoadedStateView(m_content, this);
    m_state->setObjectName(QStringLiteral("targetState"));
    m_state->setFailureTitle(QStringLiteral("Could not load targets"));
    // Another month loads under the campaigns with its own spinner; a failure still hides them.
    m_state->setKeepsRowsWhileLoading(true);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fullLoad()); });
    // A phase change alone does not rebuild the panels, so the buttons already on show are enabled
    // or disabled here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { syncEditable(); });
    // The month stays above the state block, so a failed month can be stepped away from.
    m_monthBar = new QWidget(this);
    m_monthBar->setObjectName(QStringLiteral("targetMonthBar"));
    m_monthBar->setStyleSheet(QStringLiteral("QWidget#targetMonthBar{background:#F8F9FA;}"));
    {
        auto *bar = new QHBoxLayout(m_monthBar);
        bar->setContentsMargins(16, 12, 16, 0);
        const auto stepButton = [this](const QString &name, const QString &glyph,
                                       const QString &tip, int step) {
            auto *b = new QToolButton(m_monthBar);
            b->setObjectName(name);
            b->setText(glyph);
            b->setToolTip(tip);
            b->setStyleSheet(QStringLiteral("QToolButton{border:1px solid "
                                            "#E2E8F0;border-radius:8px;background:white;color:#"
                                            "1E293B;padding:2px 10px;font-size:15px;}"));
            connect(b, &QToolButton::clicked, this, [this, step] { stepMonth(step); });
            return b;
        };
        QToolButton *prev = stepButton(QStringLiteral("previousMonth"), QStringLiteral("‹"),
                                       QStringLiteral("Previous month"), -1);
        QToolButton *next = stepButton(QStringLiteral("nextMonth"), QStringLiteral("›"),
                                       QStringLiteral("Next month"), 1);
        m_monthLabel = lm_look::label(QString(), lm_look::display(16), lm_look::ink, m_monthBar,
                                      QStringLiteral("targetMonth"));
        bar->addStretch(1);
        bar->addWidget(prev);
        bar->addWidget(m_monthLabel);
        bar->addWidget(next);
        bar->addStretch(1);
    }
    lms_frame::Options o;
    o.title = QStringLiteral("Targets");
    o.builder = [this](bool) {
        auto *holder = new QWidget;
        auto *l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        m_monthBar->setParent(holder);
        l->addWidget(m_monthBar);
        m_state->setParent(holder);
        l->addWidget(m_state, 1);
        // Moving the view to a new parent hides it, so it is shown again. The month bar's
        // visibility is set in render().
        m_state->show();
        return holder;
    };
    QPointer<TargetScreen> self(this);
    o.onReturn = [self] {
        if (self)
            detach(self->fullLoad());
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    render();
    // Does nothing until a full load has brought a managing role and at least one assignee, as the
    // dialog would have nobody to offer.
    screen_openers::declare(this, QStringLiteral("give target"), [this] {
        if (isManager() && !m_assignees.isEmpty())
            detach(openDialog(std::nullopt, std::nullopt));
    });
    detach(fullLoad());
    // self is passed as a parameter, not captured: a parameter is stored in the coroutine's frame,
    // while a capture would live in this temporary lambda and be gone after the first suspension.
    detach([](QPointer<TargetScreen> self) -> QCoro::Task<> {
        QCoro::Task<bool> asking = LmsAccess::canEditScreen(QStringLiteral("targets"));
        const bool may = co_await std::move(asking);
        if (!self || !self->m_live->isLive())
            co_return;
        self->m_mayEdit = may;
        // The right to edit decides whether the buttons are created at all, so the panels are
        // rebuilt. If the first load is still running this shows nothing new, and the render()
        // after that load uses the stored value.
        self->render();
    }(self));
}

QString TargetScreen::monthTitle() const
{
    return target_ui::monthTitle(m_year, m_month);
}

// False until a full load has stored a role, so a screen that has not been answered yet counts as
// not managing.
bool TargetScreen::isManager() const
{
    return m_role && (*m_role == u"ADMIN" || *m_role == u"TL");
}

// Puts the no-campaign bucket first whatever its size, then the most leads first; ties keep the
// order they came in. A with 3, the bucket with 1, B with 5 and C with 3 become bucket, B, A, C.
QList<Campaign> TargetScreen::sortCampaigns(QList<Campaign> campaigns)
{
    std::stable_sort(campaigns.begin(), campaigns.end(), [](const Campaign &a, const Campaign &b) {
        if (a.isNoCampaignBucket != b.isNoCampaignBucket)
            return a.isNoCampaignBucket;
        return a.leadCount > b.leadCount;
    });
    return campaigns;
}

// Identifies a month for m_state and m_shownMonth, without zero padding: March 2025 is "2025-3".
// fullLoad() builds m_shownMonth in the same form, and the two must stay alike, or a reload of the
// month on show would look like another month.
QString TargetScreen::monthKey() const
{
    return QStringLiteral("%1-%2").arg(m_year).arg(m_month);
}

// Collects the answers in locals and stores them only when the whole chain has succeeded, so a
// failure halfway leaves no mixture of old and new data. Year and month are copied at the start
// because m_year and m_month can change during the waits.
QCoro::Task<> TargetScreen::fullLoad()
{
    QPointer<TargetScreen> self(this);
    const quint64 request = ++m_fullRequest;
    // Also outdates a running reloadTargets(), whose answer would otherwise overwrite the targets
    // this load brings.
    ++m_targetsRequest;
    const int year = m_year;
    const int month = m_month;
    m_loading = true;
    m_loadError.clear();
    // The month on show again (coming back, Try again) keeps it, not current if this fails.
    const int load = m_state->beginView(monthKey());
    std::optional<QString> role;
    QList<Campaign> campaigns;
    QList<QJsonObject> assignees;
    QList<LmsTarget> targets;
    QString failure;
    try {
        QCoro::Task<std::optional<QString>> reading = TokenStorage::getLMSRole();
        std::optional<QString> r = co_await std::move(reading);
        role = r;
        QCoro::Task<json::ListResult<Campaign>> fetching = CampaignService::fetchCampaigns();
        json::ListResult<Campaign> c = co_await std::move(fetching);
        campaigns = c.items;
        // The assignees are asked for with the role just read, since m_role may still be empty or
        // old. For other roles the list stays empty.
        if (role && (*role == u"ADMIN" || *role == u"TL")) {
            QCoro::Task<QList<QJsonObject>> asking = TargetService::fetchAssignees();
            QList<QJsonObject> a = co_await std::move(asking);
            assignees = a;
        }
        QCoro::Task<QList<LmsTarget>> loading = TargetService::fetchTargets(year, month);
        QList<LmsTarget> t = co_await std::move(loading);
        targets = t;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // self is tested first because the rest reads members. A newer full load has its own number,
    // so the older one leaves here without touching m_loading, which now belongs to the newer.
    if (!self || !m_live->isLive() || request != m_fullRequest)
        co_return;
    m_loading = false;
    // A load can also end here without an exception, when the state view no longer counts it as
    // current; the view's own message is then used in place of the failure's.
    if (!failure.isEmpty() || !m_state->isCurrent(load)) {
        m_loadError = m_state->isCurrent(load)
                          ? QStringLiteral("Failed to load targets: ") + AppError::userText(failure)
                          : m_state->message();
        m_state->fail(load, m_loadError);
        // In the Stale phase the earlier figures stay on show, marked as not current, so the
        // targets are kept. In other phases they are dropped.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_targets.clear();
        emit loaded();
        co_return;
    }
    m_state->succeed(load, 1);
    m_answered = true;
    m_shownMonth = QStringLiteral("%1-%2").arg(year).arg(month);
    m_role = role;
    m_campaigns = sortCampaigns(campaigns);
    m_assignees = assignees;
    m_targets = targets;
    m_targetsError.clear();
    // A targets reload that this load outdated returns without resetting its spinner flag, so the
    // flag is cleared here.
    m_targetsLoading = false;
    render();
    emit loaded();
}

// Reads the shown month's targets and leaves role, campaigns and assignees as they are. The number
// is taken before the hand-over to fullLoad() too, so an earlier reload is outdated in either
// case.
QCoro::Task<> TargetScreen::reloadTargets()
{
    QPointer<TargetScreen> self(this);
    const quint64 request = ++m_targetsRequest;
    const int year = m_year;
    const int month = m_month;
    // Before any answer, or over a running full load, the whole screen loads.
    if (!m_answered || m_loading) {
        co_await fullLoad();
        co_return;
    }
    // The month on show again (after a save) keeps its targets; another month shows its own.
    const int load = m_state->beginView(monthKey());
    // The spinner is wanted only for a month whose targets are not held: with "2025-3" shown, a
    // reload after a save keeps the rows, while a step to "2025-4" replaces them with the loader.
    m_targetsLoading = monthKey() != m_shownMonth;
    render();
    // An optional keeps a month without targets, which is a valid empty list, apart from a failed
    // load, which leaves it unset.
    std::optional<QList<LmsTarget>> got;
    QString failure;
    try {
        QCoro::Task<QList<LmsTarget>> loading = TargetService::fetchTargets(year, month);
        QList<LmsTarget> t = co_await std::move(loading);
        got = t;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // An answer for a month no longer shown (or superseded) is dropped.
    if (!self || !m_live->isLive() || request != m_targetsRequest || year != m_year || month != m_month)
        co_return;
    m_targetsLoading = false;
    if (got && m_state->isCurrent(load)) {
        m_state->succeed(load, 1);
        m_shownMonth = monthKey();
        m_targets = *got;
        m_targetsError.clear();
        render();
    } else {
        m_targetsError = m_state->isCurrent(load) ? QStringLiteral("Failed to load targets: ") +
                                                        AppError::userText(failure)
                                                  : m_state->message();
        m_state->fail(load, m_targetsError);
        if (m_state->phase() != LoadedStateView::Phase::Stale) {
            m_targets.clear();
            render();
        }
    }
    emit targetsLoaded();
}

// Counting from day 1 lets QDate carry the year: December 2025 plus 1 is January 2026, and January
// 2026 minus 1 is December 2025.
void TargetScreen::stepMonth(int delta)
{
    const QDate d = QDate(m_year, m_month, 1).addMonths(delta);
    showMonth(d.year(), d.month());
}

void TargetScreen::showMonth(int year, int month)
{
    // Clears the old month's figures before the title changes, so they cannot appear under the new
    // one. Asking for the month already on show keeps them during the reload.
    if (year != m_year || month != m_month)
        m_targets.clear();
    m_year = year;
    m_month = month;
    detach(reloadTargets());
}

// With editing the dialog opens on that target, with person on a new one for that person, with
// neither on a blank form. It gets copies of the assignees and the month, so a later change on the
// screen does not alter what it saves.
QCoro::Task<> TargetScreen::openDialog(std::optional<LmsTarget> editing, std::optional<qint64> person)
{
    QPointer<TargetScreen> self(this);
    auto *dialog = new TargetDialog(m_assignees, m_year, m_month, std::move(editing), person, this);
    bool saved = false;
    bool removed = false;
    // The flags are locals of this coroutine, whose frame lasts while the dialog is awaited, so
    // the references stay good for signals sent before it closes.
    connect(dialog, &TargetDialog::saved, this, [&saved] { saved = true; });
    connect(dialog, &TargetDialog::removed, this, [&removed] { removed = true; });
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    co_await std::move(running);
    if (!self || !m_live->isLive())
        co_return;
    if (saved || removed) {
        SnackBar::show(this, saved ? QStringLiteral("Target saved") : QStringLiteral("Target removed"),
                       SnackBar::Kind::Success);
        co_await reloadTargets();
    }
}

// Rebuilds the panels from the members and may be called at any point, also before the first
// answer, when it sets the title and leaves the column empty. The month bar appears once an answer
// has come and the role manages targets.
void TargetScreen::render()
{
    m_monthLabel->setText(QStringLiteral("📅 ") + monthTitle());
    m_monthBar->setVisible(m_answered && isManager());
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    // Before the first answer the state block shows the load or its failure.
    if (!m_answered)
        return;
    if (!isManager()) {
        m_column->addStretch(1);
        m_column->addWidget(lm_look::label(QStringLiteral("Only a root or team leader can set targets"),
                                           lm_look::ui(14, 600), lm_look::muted, m_content,
                                           QStringLiteral("targetsNotManager")),
                            0, Qt::AlignCenter);
        m_column->addStretch(1);
        return;
    }
    m_column->addWidget(campaignsPanel(m_content), 1);
    auto *rule = new QFrame(m_content);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    m_column->addWidget(rule);
    m_column->addWidget(targetPanel(m_content), 1);
    // The panels have just been made, so their buttons do not yet reflect whether the targets are
    // current.
    syncEditable();
}

// Handles just the widgets that carry a "targetEditable" property, which states whether the widget
// would be usable with current data. Being enabled needs both: Give Target stays disabled without
// assignees even when the figures are current.
void TargetScreen::syncEditable()
{
    // Targets not current are not edited: the dialog would start from figures that may be gone.
    const bool current = m_state->phase() != LoadedStateView::Phase::Stale;
    for (QWidget *w : m_content->findChildren<QWidget *>()) {
        const QVariant editable = w->property("targetEditable");
        if (!editable.isValid())
            continue;
        w->setEnabled(editable.toBool() && current);
        // The widget's normal tooltip is kept in "targetTip" because this line overwrites the
        // shown one; a widget without that property gets an empty tooltip back.
        w->setToolTip(current ? w->property("targetTip").toString()
                              : QStringLiteral("Not current: try again before changing targets"));
    }
}

// Lists m_campaigns in the order sortCampaigns() gave them, the no-campaign bucket with its own
// icon and colour. The campaigns do not depend on the month, so they stay while another month's
// targets load.
QWidget *TargetScreen::campaignsPanel(QWidget *parent)
{
    auto *scroll = target_ui::scrollPanel(QStringLiteral("campaignsPanel"), parent);
    QWidget *inner = scroll->widget();
    auto *col = static_cast<QVBoxLayout *>(inner->layout());
    col->addWidget(lm_look::label(QStringLiteral("📣 Campaigns"), lm_look::display(15.5), lm_look::ink, inner));
    if (m_campaigns.isEmpty())
        col->addWidget(lm_look::label(QStringLiteral("No campaigns yet"), lm_look::ui(13), lm_look::muted,
                                      inner, QStringLiteral("noCampaigns")));
    for (const Campaign &c : m_campaigns) {
        auto *tile = new QFrame(inner);
        tile->setObjectName(QStringLiteral("campaignTile"));
        tile->setStyleSheet(QStringLiteral("QFrame#campaignTile{background:white;border:1px solid #E2E8F0;"
                                           "border-radius:12px;}"));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 8, 12, 8);
        auto *avatar = lm_look::label(c.isNoCampaignBucket ? QStringLiteral("📥") : QStringLiteral("📣"),
                                      lm_look::ui(14), lm_look::ink, tile);
        avatar->setFixedSize(32, 32);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;border:none;")
                                  .arg(c.isNoCampaignBucket ? QStringLiteral("#E2E8F0") : QStringLiteral("#E1EAF3")));
        row->addWidget(avatar);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(lm_look::label(c.name, lm_look::ui(13, 700), lm_look::ink, tile));
        texts->addWidget(lm_look::label(QString::number(c.leadCount) +
                                            (c.leadCount == 1 ? QStringLiteral(" lead") : QStringLiteral(" leads")),
                                        lm_look::ui(12), lm_look::muted, tile, QStringLiteral("campaignLeads")));
        row->addLayout(texts, 1);
        row->addWidget(target_ui::pill(QString::number(c.leadCount), tile));
        col->addWidget(tile);
    }
    col->addStretch(1);
    return scroll;
}

// Below the heading it shows one of three things: the loader while another month is read, a notice
// when there are no assignees, or a card for each person. Without the edit right the buttons for
// giving targets are not created, and the rows are shown disabled.
QWidget *TargetScreen::targetPanel(QWidget *parent)
{
    auto *scroll = target_ui::scrollPanel(QStringLiteral("targetPanel"), parent);
    QWidget *inner = scroll->widget();
    auto *col = static_cast<QVBoxLayout *>(inner->layout());
    auto *head = new QHBoxLayout;
    head->addWidget(lm_look::label(QStringLiteral("⚑ Target Info"), lm_look::display(15.5), lm_look::ink, inner), 1);
    if (m_mayEdit) {
        auto *give = lm_look::button(QStringLiteral("Give Target"), QStringLiteral("add"), lm_look::brandBlue,
                                     true, inner, QStringLiteral("giveTarget"));
        give->setProperty("targetEditable", !m_assignees.isEmpty());
        connect(give, &QPushButton::clicked, this, [this] { detach(openDialog(std::nullopt, std::nullopt)); });
        head->addWidget(give);
    }
    col->addLayout(head);
    if (m_targetsLoading) {
        col->addWidget(new AppLoader(28, {}, inner), 0, Qt::AlignHCenter);
    } else if (m_assignees.isEmpty()) {
        // m_role can be dereferenced because render() builds this panel only when isManager()
        // holds, which requires a role.
        col->addWidget(lm_look::label(*m_role == u"ADMIN" ? QStringLiteral("No team leaders under you yet")
                                                          : QStringLiteral("No team members under you yet"),
                                      lm_look::ui(13), lm_look::muted, inner, QStringLiteral("noAssignees")));
    } else {
        for (const QJsonObject &a : m_assignees) {
            const std::optional<qint64> id = targetAssigneeId(a);
            const QString username = json::text(a, QStringLiteral("username"));
            auto *card = new QFrame(inner);
            card->setObjectName(QStringLiteral("assigneeCard"));
            card->setStyleSheet(QStringLiteral("QFrame#assigneeCard{background:white;border:1px solid #E2E8F0;"
                                               "border-radius:14px;}"));
            auto *cc = new QVBoxLayout(card);
            cc->setContentsMargins(14, 10, 14, 12);
            auto *top = new QHBoxLayout;
            auto *avatar = lm_look::label(username.isEmpty() ? QStringLiteral("?") : username.left(1).toUpper(),
                                          lm_look::ui(13, 700), 0xFFFFFFFF, card);
            avatar->setFixedSize(30, 30);
            avatar->setAlignment(Qt::AlignCenter);
            avatar->setStyleSheet(QStringLiteral("background:#004B93;border-radius:15px;border:none;"));
            top->addWidget(avatar);
            top->addWidget(lm_look::label(username, lm_look::ui(13.5, 700), lm_look::ink, card), 1);
            top->addWidget(target_ui::pill(json::text(a, QStringLiteral("lms_role")), card));
            if (m_mayEdit) {
                auto *edit = new QToolButton(card);
                edit->setObjectName(QStringLiteral("giveEditTarget"));
                edit->setText(QStringLiteral("Give / edit"));
                edit->setToolTip(QStringLiteral("Give / edit target"));
                edit->setStyleSheet(QStringLiteral("QToolButton{border:1px solid #E2E8F0;border-radius:8px;background:white;color:#004B93;"
                                                   "padding:2px 8px;font-size:14px;}QToolButton:disabled{color:#94A3B8;}"));
                edit->setProperty("targetEditable", id.has_value());
                edit->setProperty("targetTip", edit->toolTip());
                // Opens the form for a new target with this person picked; an existing target is
                // changed by clicking its row below.
                connect(edit, &QToolButton::clicked, this, [this, id] { detach(openDialog(std::nullopt, id)); });
                top->addWidget(edit);
            }
            cc->addLayout(top);
            // Keyed by metric, so a person has at most one row per target type, in the order of
            // the enum's values. If m_targets holds two for the same person and metric, the later
            // one replaces the earlier. A person without a readable id matches none.
            QMap<int, LmsTarget> byMetric;
            for (const LmsTarget &t : m_targets)
                if (id && t.assignee == *id)
                    byMetric.insert(int(t.metric), t);
            if (byMetric.isEmpty())
                cc->addWidget(lm_look::label(QStringLiteral("No target set for this month"), lm_look::ui(12.5),
                                             lm_look::muted, card, QStringLiteral("noTarget")));
            for (const LmsTarget &t : byMetric) {
                auto *rowBox = new QPushButton(card);
                rowBox->setObjectName(QStringLiteral("targetRow"));
                rowBox->setFlat(true);
                rowBox->setProperty("targetEditable", m_mayEdit);
                // A push button takes its size from its own text and icon, not from a layout
                // placed inside it, so the height for the text line and the bar is set here.
                rowBox->setMinimumHeight(44);
                rowBox->setStyleSheet(QStringLiteral("QPushButton#targetRow{border:none;text-align:left;}"));
                auto *rc = new QVBoxLayout(rowBox);
                rc->setContentsMargins(0, 4, 0, 4);
                auto *line = new QHBoxLayout;
                // Decides the colours of the remaining figure and the bar: a remaining of 1 still
                // counts as open, while 0 or less counts as reached and turns both green.
                const bool left = t.remaining > 0;
                auto *label = lm_look::label(targetMetricLabel(t.metric), lm_look::ui(12.5, 700), lm_look::ink, rowBox);
                auto *fig = lm_look::label(formatTargetValue(t.metric, t.achievedValue) + QStringLiteral(" / ") +
                                               formatTargetValue(t.metric, t.targetValue),
                                           lm_look::ui(12.5, 600), lm_look::ink, rowBox, QStringLiteral("targetFigures"));
                auto *rem = lm_look::label(QStringLiteral("Left ") + formatTargetValue(t.metric, t.remaining),
                                           lm_look::ui(12, 700), left ? 0xFFB45309 : 0xFF00B853, rowBox,
                                           QStringLiteral("targetLeft"));
                rem->setStyleSheet(QStringLiteral("color:%1;").arg(left ? QStringLiteral("#B45309") : QStringLiteral("#00B853")));
                // The labels cover the button, so they must let the mouse through for a click on
                // the text to reach it; the progress bar below is treated the same way.
                for (QLabel *l : {label, fig, rem})
                    l->setAttribute(Qt::WA_TransparentForMouseEvents);
                line->addWidget(label);
                line->addStretch(1);
                line->addWidget(fig);
                line->addSpacing(10);
                line->addWidget(rem);
                rc->addLayout(line);
                auto *bar = new QProgressBar(rowBox);
                bar->setRange(0, 1000);
                // The range of 1000 gives steps of a tenth of a percent: a progress of 0.375
                // becomes 375, and the cast drops what lies below a step.
                bar->setValue(int(t.progress() * 1000));
                bar->setTextVisible(false);
                bar->setFixedHeight(6);
                bar->setAttribute(Qt::WA_TransparentForMouseEvents);
                bar->setStyleSheet(QStringLiteral("QProgressBar{background:#E2E8F0;border:none;border-radius:3px;}"
                                                  "QProgressBar::chunk{background:%1;border-radius:3px;}")
                                       .arg(left ? QStringLiteral("#004B93") : QStringLiteral("#00B853")));
                rc->addWidget(bar);
                // The click comes long after byMetric has gone, so the handler holds its own copy
                // of the target and not the loop's reference.
                const LmsTarget target = t;
                connect(rowBox, &QPushButton::clicked, this, [this, target] { detach(openDialog(target, std::nullopt)); });
                cc->addWidget(rowBox);
            }
            col->addWidget(card);
        }
    }
    col->addStretch(1);
    return scroll;
}
