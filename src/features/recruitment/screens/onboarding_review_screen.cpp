/*
 * Lists the submitted onboarding forms as cards and lets HR approve one or send it back with a
 * note. fetch() puts the readable submissions into m_items, and content() builds a card for each
 * from that list. Both buttons lead to decideThenReload(), which holds the submission's id in
 * m_busy while decide() sends the choice and the list is read again. The ids in m_busy outlive a
 * redraw, which the card widgets do not. Coroutines that touch the screen after a wait keep it in
 * a QPointer and stop if it has been destroyed.
 */
#include "features/recruitment/screens/onboarding_review_screen.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::str;

QString nameOf(const QJsonObject &s)
{
    return person_name::personName(s);
}

// Makes the one server call for a decision and turns a thrown error into an Outcome, so a failure
// reaches the caller as a value. The note goes out with a rejection; an approval drops it.
QCoro::Task<send::Outcome> decideStep(qint64 id, bool approve, QString note)
{
    try {
        if (approve) {
            auto t = HrmsService::approveOnboarding(id);
            co_await std::move(t);
        } else {
            auto t = HrmsService::rejectOnboarding(id, note);
            co_await std::move(t);
        }
    } catch (...) {
        co_return send::Outcome::fromError(std::current_exception());
    }
    co_return send::Outcome::done();
}

// Puts the upper-cased label over the value in a bordered box. The #valueWell selector keeps the
// border and background off the two labels inside, which a rule without a selector would style as
// well.
QWidget *valueWell(const QString &l, const QString &v)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("valueWell"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#valueWell{background:#F4F7FC;border:1px solid #E3E9F2;border-radius:10px;}"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(10, 8, 10, 8);
    col->addWidget(label(l.toUpper(), 10, 700, QColor(0xFF64748B)));
    col->addWidget(label(v, 13, 600, QColor(0xFF0F172A), true));
    return w;
}

} // namespace

// The order here is the order of the boxes on a card and of the names in its "Left blank" line.
// Keys and labels must stay Latin-1, because filled() and blank() decode them that way.
const QList<OnboardingReviewScreen::Field> &OnboardingReviewScreen::fields()
{
    static const QList<Field> list{{"date_of_birth", "Date of birth"}, {"gender", "Gender"}, {"phone", "Phone"},
                                   {"address", "Address"}, {"emergency_contact_name", "Emergency contact"},
                                   {"emergency_contact_phone", "Emergency phone"}, {"bank_name", "Bank name"},
                                   {"bank_account_number", "Bank account"}, {"bank_ifsc", "Bank IFSC"},
                                   {"pan_number", "PAN"}, {"uan_number", "UAN (PF)"}};
    return list;
}

// Picks the fields that hold something, in fields() order. Whitespace alone counts as blank, but a
// kept value is not trimmed: " Asha " is returned with its spaces, while "   " is dropped. When
// pending_profile_data is absent or not an object, toObject() gives an empty object to look in.
QList<QPair<QString, QString>> OnboardingReviewScreen::filled(const QJsonObject &submission)
{
    const QJsonObject data = submission.value(QStringLiteral("pending_profile_data")).toObject();
    QList<QPair<QString, QString>> out;
    for (const Field &f : fields()) {
        const QString v = recruitment_ui::textOf(data.value(QLatin1String(f.key)));
        if (!v.trimmed().isEmpty())
            out.append({QString::fromLatin1(f.label), v});
    }
    return out;
}

// The counterpart of filled(): the same trimmed test decides, so a field lands in exactly one of
// the two lists. Change both tests together, or a card could show a value and name it as blank
// too.
QStringList OnboardingReviewScreen::blank(const QJsonObject &submission)
{
    const QJsonObject data = submission.value(QStringLiteral("pending_profile_data")).toObject();
    QStringList out;
    for (const Field &f : fields())
        if (recruitment_ui::textOf(data.value(QLatin1String(f.key))).trimmed().isEmpty())
            out << QString::fromLatin1(f.label);
    return out;
}

OnboardingReviewScreen::OnboardingReviewScreen(QWidget *parent)
    : RecruitPage(QStringLiteral("onboardingReviewScreen"), QStringLiteral("Onboarding Reviews"),
                  QStringLiteral("Details new joiners have filled in, waiting on HR"), QStringLiteral("onboarding"),
                  parent)
{
    // The opener acts on the first submission in the list and does nothing when the list is empty.
    screen_openers::declare(this, QStringLiteral("send back"), [this] {
        if (!m_items.isEmpty())
            detach(reject(m_items.first().toObject()));
    });
}

// Reads the list and returns a function that stores it, so m_items keeps its old content while the
// request runs. The number of entries readableItems() left out travels along for
// setSkippedItems().
QCoro::Task<std::function<void()>> OnboardingReviewScreen::fetch()
{
    QPointer<OnboardingReviewScreen> self(this);
    auto t = HrmsService::fetchPendingOnboarding();
    const QJsonArray items = co_await std::move(t);
    int skipped = 0;
    const QJsonArray readable = readableItems(items, &skipped);
    co_return [self, readable, skipped] {
        // This runs after the coroutine has handed the function back, and the screen may be gone
        // by then.
        if (!self)
            return;
        self->m_items = readable;
        self->setSkippedItems(skipped);
    };
}

// An empty list gives no figure at all rather than a count of 0.
QList<WfStat> OnboardingReviewScreen::stats() const
{
    if (m_items.isEmpty())
        return {};
    return {{QString::number(m_items.size()), QStringLiteral("waiting on you"), QColor(0xFFFFC38A)}};
}

QWidget *OnboardingReviewScreen::content()
{
    if (m_items.isEmpty())
        return pullList(
            {new WfEmpty(QStringLiteral("inbox"), QStringLiteral("Nothing waiting on you"),
                         QStringLiteral("Submitted onboarding details land here. Approving one copies the "
                                        "values onto the employee's record."))},
            QMargins(16, 16, 16, 24));
    QList<QWidget *> cards;
    for (const QJsonValue &v : m_items)
        cards << reviewCard(v.toObject());
    return pullList(cards, QMargins(16, 12, 16, 24), 14);
}

// Builds one card: the person, the filled values, the names of the blank fields and the two
// buttons. The buttons read m_busy while the card is built, so a change in m_busy shows only after
// a redraw.
QWidget *OnboardingReviewScreen::reviewCard(const QJsonObject &s)
{
    const qint64 id = intOf(s.value(QStringLiteral("id")));
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(new WfAvatar(s, 42));
    head->addWidget(new WfIdentity(s, 14, QStringLiteral("Employee")), 1);
    if (!str(s, "employee_code").trimmed().isEmpty())
        head->addWidget(new WfMetaChip(str(s, "employee_code"), QStringLiteral("badge")));
    col->addLayout(head);
    const auto values = filled(s);
    if (values.isEmpty()) {
        auto *note = label(QStringLiteral("Submitted without a single value filled in. Sending it back is almost "
                                          "certainly the right answer."),
                           12, 600, QColor(0xFFB45309), true);
        note->setObjectName(QStringLiteral("emptySubmission"));
        col->addWidget(note);
    } else {
        QList<QWidget *> wells;
        for (const auto &[l, v] : values)
            wells << valueWell(l, v);
        // Two columns need a screen at least 652 pixels wide; at 651 the boxes stack in one. The
        // width is read once, when the card is built.
        col->addWidget(recruit_widgets::cardLines(wells, width() >= 652 ? 2 : 1, 8));
    }
    const QStringList missing = blank(s);
    if (!missing.isEmpty())
        col->addWidget(label(QStringLiteral("Left blank: ") + missing.join(QStringLiteral(", ")), 12, 400,
                             QColor(0xFF64748B), true));
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(icons::icon(QStringLiteral("undo"), QColor(0xFFEA580C)), QStringLiteral("Send back"));
    back->setObjectName(QStringLiteral("sendBack"));
    workforce_ui::wfSecondaryButton(back, QColor(0xFFEA580C));
    auto *approve = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white),
                                    isBusy(id) ? QStringLiteral("Approving…") : QStringLiteral("Approve"));
    approve->setObjectName(QStringLiteral("approve"));
    workforce_ui::wfPrimaryButton(approve, QColor(0xFF0E9F6E));
    back->setEnabled(!isBusy(id));
    approve->setEnabled(!isBusy(id));
    // The submission is captured by value, since s is a reference that need not outlive this call.
    connect(back, &QPushButton::clicked, this, [this, s] { detach(reject(s)); });
    // The this-> is needed: the local button named approve hides the method.
    connect(approve, &QPushButton::clicked, this, [this, s] { detach(this->approve(s)); });
    buttons->addWidget(back, 1);
    buttons->addWidget(approve, 1);
    col->addLayout(buttons);
    auto *card = new WfCard(inner, WfCard::Options{});
    card->setObjectName(QStringLiteral("reviewCard"));
    card->setProperty("employeeId", id);
    return card;
}

// A second click on an id whose decision is still running is dropped before anything is sent.
QCoro::Task<> OnboardingReviewScreen::approve(QJsonObject submission)
{
    const qint64 id = intOf(submission.value(QStringLiteral("id")));
    if (m_busy.contains(id))
        co_return;
    auto deciding = decideThenReload(
        id, true, {}, QStringLiteral("Onboarding approved for ") + nameOf(submission));
    co_await std::move(deciding);
}

// Locks the card, sends, reloads and unlocks, in that order. The id stays in m_busy through the
// reload, so a submission that has just been decided can't be clicked again while the old list
// still shows it. After a refusal or a failure there is no reload, and the unlocked card can be
// tried again.
QCoro::Task<> OnboardingReviewScreen::decideThenReload(qint64 id, bool approve, QString note,
                                                       QString done)
{
    QPointer<OnboardingReviewScreen> self(this);
    m_busy.insert(id);
    // Must follow the insert, as the rebuilt buttons take their state from m_busy.
    refresh();
    auto sending = decide(id, approve, note);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (outcome.ok())
        workforce_ui::wfSnack(this, done);
    // After a time-out the server may still have taken the decision, so the list is read again to
    // show what it holds now.
    if (outcome.ok() || outcome.timedOut) {
        auto reload = load();
        co_await std::move(reload);
        if (!self)
            co_return;
    }
    // Reached on success and failure alike. The returns above leave the id in place only because
    // the screen that owns m_busy is gone.
    m_busy.remove(id);
    refresh();
}

// Asks for a note in a dialog, then sends the rejection. The note may be left empty; any result
// other than Accepted sends nothing. The busy check comes first, so no dialog opens for a card
// that is already being decided.
QCoro::Task<> OnboardingReviewScreen::reject(QJsonObject submission)
{
    const qint64 id = intOf(submission.value(QStringLiteral("id")));
    if (m_busy.contains(id))
        co_return;
    QPointer<OnboardingReviewScreen> self(this);
    auto *note = new QPlainTextEdit;
    note->setObjectName(QStringLiteral("sendBackNote"));
    note->setPlaceholderText(QStringLiteral("What should they fix? (optional)"));
    note->setFixedHeight(84);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(label(nameOf(submission) + QStringLiteral(" gets their form back with nothing saved to their "
                                                           "record. The note is what they see."),
                         13, 400, QColor(0xFF334155), true));
    col->addWidget(label(QStringLiteral("Note"), 12, 600));
    col->addWidget(note);
    WfFormDialog::Options o;
    o.title = QStringLiteral("Send back for correction");
    o.icon = QStringLiteral("undo");
    o.content = content;
    o.submitLabel = QStringLiteral("Send back");
    o.tint = QColor(0xFFEA580C);
    auto *dialog = new WfFormDialog(o, this);
    dialog->setObjectName(QStringLiteral("sendBackDialog"));
    // There is no input to check, so submitting just closes the dialog as accepted. The request
    // starts afterwards, from this coroutine.
    dialog->setSubmit(o.submitLabel, [dialog] { dialog->accept(); });
    note->setFocus();
    QPointer<WfFormDialog> dlg(dialog);
    auto shown = workforce_ui::wfShowDialog(dialog, this);
    const int result = co_await std::move(shown);
    // The note field sits in the dialog's content, so its text is read while the dialog still
    // exists and before deleteLater() is asked for.
    const QString text = dlg ? note->toPlainText().trimmed() : QString();
    if (dlg)
        dlg->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    auto deciding =
        decideThenReload(id, false, text, QStringLiteral("Sent back to ") + nameOf(submission));
    co_await std::move(deciding);
}

// The card's buttons are rebuilt while a decision runs, so they are locked through m_busy; the
// guard sends it and tells a failure or a time-out.
QCoro::Task<send::Outcome> OnboardingReviewScreen::decide(qint64 id, bool approve, QString note)
{
    // A guard is made per decision, so two cards can be sending at once and each message carries
    // its own verb, "approved" or "sent back".
    auto *guard = new send::SendGuard(this, {QStringLiteral("the onboarding"),
                                             approve ? QStringLiteral("approved") : QStringLiteral("sent back")});
    QPointer<send::SendGuard> alive(guard);
    QPointer<OnboardingReviewScreen> self(this);
    guard->setNotifier([self](const QString &text, send::SendGuard::Tone tone) {
        if (self)
            workforce_ui::wfSnack(self, text, send::toldAsFailure(tone));
    });
    // decideStep() has no use for the text the guard hands to a step, so it is dropped here. The
    // other values are copied in, which lets the step outlast this call's arguments.
    send::SendStep step = [id, approve, note](QString) { return decideStep(id, approve, note); };
    QCoro::Task<send::Outcome> sending = guard->run(
        send::fingerprint(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("note"), note}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    // The guard may have been destroyed during the wait; alive tells whether there is still one to
    // delete.
    if (alive)
        alive->deleteLater();
    co_return outcome;
}
