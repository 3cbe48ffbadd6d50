/*
 * Shows one submitted request and lets a user who may decide approve or reject it, or its raiser
 * withdraw it. The constructor builds the frame once; rebuild() fills the content and the action
 * bar from m_submission, m_decided, m_canDecide and m_isMine. A button starts decide() or
 * withdraw(), which ask first, send through the shared m_send and pass the outcome to settle();
 * after a success that calls rebuild() and then reload() for the fresh record. The screen can be
 * destroyed while a coroutine waits, so the coroutines that use it hold a QPointer and test it
 * before they touch a member again.
 */
#include "features/tasks/forms/submission_detail_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/forms_ui.h"
#include "features/tasks/forms/forms_widgets.h"
#include "features/tasks/tasks/task_models.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = tasks_look;

namespace {

// The suffix is added only to a time that could be formatted, so the callers can test for empty
// text and show a dash or leave the time out.
QString ist(const QString &when)
{
    const QString t = date_utils::formatIst(task_read::moment(when));
    return t.isEmpty() ? QString() : t + QStringLiteral(" IST");
}

QWidget *metaRow(const QString &icon, const QString &label, const QString &value, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto *i = new QLabel(w);
    i->setPixmap(icons::icon(icon, QColor::fromRgba(look::slateLight), 16).pixmap(16, 16));
    row->addWidget(i);
    auto *l = look::text(label, 12, false, look::slate, w);
    // One fixed label width lines up the values of all rows; the value takes the remaining width
    // and wraps.
    l->setFixedWidth(120);
    row->addWidget(l);
    auto *v = look::text(value, 13, true, look::ink, w);
    v->setWordWrap(true);
    row->addWidget(v, 1);
    return w;
}

} // namespace

SubmissionDetailScreen::SubmissionDetailScreen(FormSubmission submission, bool canDecide, QWidget *parent)
    : QWidget(parent), m_submission(std::move(submission)), m_canDecide(canDecide)
{
    // Taken once from the record the route brought. reload() replaces m_submission but leaves this
    // value as it is.
    m_isMine = m_submission.isMine;
    setObjectName(QStringLiteral("submissionDetailScreen"));
    // A plain QWidget subclass paints its style sheet background only with this attribute; the
    // action bar below sets it too.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#submissionDetailScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new TasksPageBar(m_submission.reference, this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *center = new QHBoxLayout(outer);
    m_content = new QWidget(outer);
    // In a wider window the content stops at 760 and the layout centres it in the space left.
    m_content->setMaximumWidth(760);
    center->addWidget(m_content);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(14, 14, 14, 24);
    m_contentLayout->setSpacing(12);
    scroll->setWidget(outer);
    // The request came with the route; a reload after an action that fails keeps it on show,
    // not current, with Try again.
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("submissionState"));
    // begin() returns the load number that succeed() has to quote. Calling both at once puts the
    // record on show without a fetch.
    m_state->succeed(m_state->begin(), 1);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(reload()); });
    col->addWidget(m_state, 1);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("submissionActions"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QStringLiteral("#submissionActions { background: white; border-top: 1px solid %1; }").arg(QColor::fromRgba(look::border).name()));
    m_barLayout = new QVBoxLayout(m_bar);
    m_barLayout->setContentsMargins(16, 10, 16, 10);
    col->addWidget(m_bar);
    m_send = new send::SendGuard(this, {QStringLiteral("the request"), QStringLiteral("updated")});
    // settle() shows the message of a refused or failed send itself.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        look::snack(this, text, send::toldAsFailure(tone));
    });
    Navigator::setBackHandler(this, [this] { return handleBack(); });
    // Has to come last: rebuild() fills m_contentLayout and m_barLayout, shows or hides m_bar and
    // registers the buttons with m_send, all of which are created above.
    rebuild();
}

// m_changed turns true in settle() as soon as a send went through, so the caller of the route
// hears of the change even if the reload after it failed. The result is true also when no
// navigator is found.
bool SubmissionDetailScreen::handleBack()
{
    // Every way out answers whether the request was changed.
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, m_changed);
    return true;
}

QStringList SubmissionDetailScreen::actionTexts() const
{
    QStringList out;
    // isHidden() reads the bar's own flag. isVisible() would also be false while the screen itself
    // is not on show, and the texts would be missing then.
    if (m_bar->isHidden())
        return out;
    for (QPushButton *b : m_bar->findChildren<QPushButton *>())
        out << b->text();
    return out;
}

// Clears both layouts and fills them again from the current members, so it can be called any
// number of times. No pointer to a row or button may be kept across a call. The old widgets are
// deleted later, not at once, so one that is still delivering a signal is not destroyed in the
// middle of it.
void SubmissionDetailScreen::rebuild()
{
    clearLayout(m_contentLayout, LayoutClear::DeleteLater);
    const FormSubmission &s = m_submission;
    // The category colour is shared by the header icon, the section titles and the attachment
    // icons.
    const QRgb accent = forms_ui::formCategoryColor(s.templateCategory);
    auto *header = new FormsCard(14, {}, m_content);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(header);
    icon->setFixedSize(38, 38);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(icons::icon(forms_ui::formIcon(s.templateIcon), QColor::fromRgba(accent), 20).pixmap(20, 20));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(look::css(look::tint(accent, 0.1))));
    top->addWidget(icon);
    auto *names = new QVBoxLayout;
    names->addWidget(look::text(s.templateName, 15, true, look::ink, header));
    if (!s.templateCategoryDisplay.isEmpty())
        names->addWidget(look::text(s.templateCategoryDisplay, 12, false, look::slate, header));
    top->addLayout(names, 1);
    top->addWidget(forms_ui::formStatusChip(s.status, s.statusDisplay, header), 0, Qt::AlignTop);
    header->body()->addLayout(top);
    header->body()->addWidget(metaRow(QStringLiteral("person_outline"), QStringLiteral("Raised by"), s.submittedByName, header));
    if (!s.employeeCode.isEmpty())
        header->body()->addWidget(metaRow(QStringLiteral("badge"), QStringLiteral("Employee code"), s.employeeCode, header));
    if (!s.departmentName.isEmpty())
        header->body()->addWidget(metaRow(QStringLiteral("apartment"), QStringLiteral("Department"), s.departmentName, header));
    const QString submitted = ist(s.submittedOn);
    header->body()->addWidget(metaRow(QStringLiteral("schedule"), QStringLiteral("Submitted"),
                                      submitted.isEmpty() ? QStringLiteral("-") : submitted, header));
    m_contentLayout->addWidget(header);

    // Between a successful send and the reloaded record the status still reads PENDING, so for
    // that time neither this card nor the action buttons are shown.
    if (s.status != u"PENDING") {
        const QRgb sc = forms_ui::formStatusColor(s.status);
        auto *box = new QFrame(m_content);
        box->setObjectName(QStringLiteral("decisionCard"));
        box->setStyleSheet(QStringLiteral("#decisionCard { background: %1; border-radius: 10px; }").arg(look::css(look::tint(sc, 0.1))));
        auto *bcol = new QVBoxLayout(box);
        auto *row = new QHBoxLayout;
        auto *si = new QLabel(box);
        si->setPixmap(icons::icon(forms_ui::formStatusIcon(s.status), QColor::fromRgba(sc), 18).pixmap(18, 18));
        row->addWidget(si);
        row->addWidget(look::text(s.statusDisplay.isEmpty() ? s.status : s.statusDisplay, 14, true, sc, box), 1);
        const QString decided = ist(s.decidedOn);
        if (!decided.isEmpty())
            row->addWidget(look::text(decided, 11, false, look::slate, box));
        bcol->addLayout(row);
        if (!s.approverName.isEmpty())
            bcol->addWidget(look::text(QStringLiteral("By ") + s.approverName, 12, false, look::ink, box));
        if (!s.approverRemarks.isEmpty()) {
            auto *r = look::text(s.approverRemarks, 12, false, look::ink, box);
            r->setWordWrap(true);
            bcol->addWidget(r);
        }
        m_contentLayout->addWidget(box);
    }

    // Answers, by section.
    QString section;
    // Question widgets wait here without a parent until flush() moves them into a card. Each one
    // appended must reach a flush(), or no layout and no parent would ever own it.
    QList<QWidget *> pending;
    int cards = 0;
    // Closes the current section. A section without any answer gets no card and no title. With
    // section A answered and section B left blank, the flush at B's heading makes the card for A
    // (cards is 1), and the last flush finds nothing waiting and returns.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        auto *card = new FormsCard(14, {}, m_content);
        if (!section.isEmpty())
            card->body()->addWidget(look::text(section.toUpper(), 12, true, accent, card));
        for (QWidget *w : pending) {
            w->setParent(card);
            card->body()->addWidget(w);
        }
        pending.clear();
        m_contentLayout->addWidget(card);
        ++cards;
    };
    for (const FormFieldDef &q : s.schema) {
        if (q.isSection()) {
            // Must run before section changes, or the questions gathered so far would appear under
            // the next title. Questions ahead of the first section get a card without a title.
            flush();
            section = q.label;
            continue;
        }
        if (q.fieldType == u"FILE") {
            // Attachments are looked up by the question's key in the file list, not in s.data. A
            // question without files is left out altogether.
            const QList<FormSubmissionFileRef> files = s.filesFor(q.key);
            if (files.isEmpty())
                continue;
            auto *w = new QWidget;
            auto *wc = new QVBoxLayout(w);
            wc->setContentsMargins(0, 0, 0, 0);
            wc->addWidget(look::text(q.label, 11, false, look::slate, w));
            auto *chips = new QWidget(w);
            auto *flow = new FlowLayout(chips, 6, 6);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const FormSubmissionFileRef &f : files) {
                auto *chip = new QPushButton(icons::icon(QStringLiteral("attach_file"), QColor::fromRgba(accent)),
                                             look::buttonText(f.originalName.isEmpty() ? QStringLiteral("Attachment") : f.originalName), chips);
                chip->setObjectName(QStringLiteral("fileChip"));
                chip->setCursor(Qt::PointingHandCursor);
                // A copy for the click handler, which runs long after the loop variable is gone
                // and perhaps after reload() has replaced the record.
                const QString url = f.url;
                connect(chip, &QPushButton::clicked, this, [this, url] {
                    detach(media_auth::openRemoteDocument(this, FormsService::mediaUrl(url)));
                });
                flow->addWidget(chip);
            }
            wc->addWidget(chips);
            pending.append(w);
            continue;
        }
        // Empty text covers unanswered questions and values that have no display form; both are
        // skipped. An unticked checkbox stored as false is still listed, as "No".
        const QString answer = forms_ui::formatAnswer(q, s.data.value(q.key));
        if (answer.isEmpty())
            continue;
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("answer_") + q.key);
        auto *wc = new QVBoxLayout(w);
        wc->setContentsMargins(0, 0, 0, 0);
        wc->setSpacing(2);
        wc->addWidget(look::text(q.label, 11, false, look::slate, w));
        auto *a = look::text(answer, 13, true, look::ink, w);
        a->setObjectName(QStringLiteral("answerText"));
        a->setWordWrap(true);
        wc->addWidget(a);
        pending.append(w);
    }
    // The last section has no heading after it to close it.
    flush();
    if (cards == 0)
        m_contentLayout->addWidget(new FormsEmptyState(QStringLiteral("inbox"), QStringLiteral("Nothing filled in"),
                                                       QStringLiteral("This request was submitted without any answers."),
                                                       look::primary, nullptr, m_content));
    m_contentLayout->addStretch(1);

    // Action bar.
    clearLayout(m_barLayout, LayoutClear::DeleteLater);
    // m_decided removes the buttons as soon as a send succeeded, while the record may still say
    // PENDING. It is not cleared by reload(), so they stay away when the fetch fails as well.
    const bool pendingStatus = s.status == u"PENDING" && !m_decided;
    auto *row = new QHBoxLayout;
    // Nobody decides their own request: its raiser may only withdraw it.
    if (pendingStatus && m_canDecide && !m_isMine) {
        auto *reject = look::outlinedButton(QStringLiteral("Reject"), look::redAccent, QStringLiteral("close"), m_bar);
        reject->setObjectName(QStringLiteral("rejectRequest"));
        connect(reject, &QPushButton::clicked, this, [this] { detach(decide(false)); });
        auto *approve = look::filledButton(QStringLiteral("Approve"), look::formsGreen, QStringLiteral("check"), m_bar);
        approve->setObjectName(QStringLiteral("approveRequest"));
        connect(approve, &QPushButton::clicked, this, [this] { detach(decide(true)); });
        row->addWidget(reject, 1);
        row->addWidget(approve, 1);
        // The buttons are new after each rebuild(), so they have to be handed to m_send again each
        // time.
        m_send->addControls({reject, approve});
    } else if (pendingStatus && m_isMine) {
        auto *withdrawButton = look::outlinedButton(QStringLiteral("Withdraw request"), look::redAccent, QStringLiteral("undo"), m_bar);
        withdrawButton->setObjectName(QStringLiteral("withdrawRequest"));
        connect(withdrawButton, &QPushButton::clicked, this, [this] { detach(withdraw()); });
        row->addWidget(withdrawButton, 1);
        m_send->addControl(withdrawButton);
    }
    m_barLayout->addLayout(row);
    // Covers exactly the two branches above: the raiser always has the withdraw button, and anyone
    // else needs m_canDecide. A user who is neither sees no bar instead of an empty one.
    m_bar->setVisible(pendingStatus && (m_isMine || m_canDecide));
}

// Asks for the remarks that go with a decision. No value means the user backed out; an empty
// string means approval without remarks, so callers must test the optional and not the text. The
// strings are taken by value because the coroutine outlives the call that started it.
QCoro::Task<std::optional<QString>> SubmissionDetailScreen::askRemarks(QWidget *context, bool approve,
                                                                       QString reference, QString formName)
{
    // The dialog is a child of context and goes with it, possibly during the wait below. The
    // QPointer is then null, which is why it is tested before the text field, a child of the
    // dialog, is read.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("remarksDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->addWidget(look::text(approve ? QStringLiteral("Approve request?") : QStringLiteral("Reject request?"), 17, true, look::ink, dialog));
    col->addWidget(look::text(reference + QStringLiteral(" - ") + formName, 12, false, look::slate, dialog));
    col->addWidget(look::text(approve ? QStringLiteral("Remarks (optional)") : QStringLiteral("Reason for rejection *"), 12, true, look::slate, dialog));
    auto *text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("remarksField"));
    text->setFixedHeight(70);
    col->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = look::flatButton(QStringLiteral("Cancel"), look::slate, dialog);
    cancel->setObjectName(QStringLiteral("remarksCancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *ok = look::filledButton(approve ? QStringLiteral("Approve") : QStringLiteral("Reject"),
                                  approve ? look::formsGreen : look::redAccent, {}, dialog);
    ok->setObjectName(QStringLiteral("remarksConfirm"));
    // textChanged is not sent for the empty field at the start, so the first state is set by hand:
    // Approve is enabled, Reject is not.
    ok->setEnabled(approve);
    QObject::connect(text, &QPlainTextEdit::textChanged, ok, [ok, text, approve] {
        // A rejection needs more than blanks: "   " trims to nothing and keeps the button
        // disabled, "no budget" enables it.
        ok->setEnabled(approve || !text->toPlainText().trimmed().isEmpty());
    });
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(ok);
    col->addLayout(row);
    text->setFocus();
    auto run = dialog_run::run(dialog, context);
    const int answer = co_await std::move(run);
    std::optional<QString> out;
    if (dialog && answer == QDialog::Accepted)
        out = text->toPlainText().trimmed();
    if (dialog)
        dialog->deleteLater();
    co_return out;
}

// Asks for remarks, sends the decision and leaves the rest to settle(). Nothing on the screen
// changes before the outcome is known.
QCoro::Task<> SubmissionDetailScreen::decide(bool approve)
{
    // Repeats the rule of the action bar, so a raiser cannot decide even if this is called by
    // another way, and stops a second decision while a send is running.
    if (m_send->isBusy() || m_isMine)
        co_return;
    QPointer<SubmissionDetailScreen> self(this);
    auto ask = askRemarks(this, approve, m_submission.reference, m_submission.templateName);
    const std::optional<QString> remarks = co_await std::move(ask);
    // self is tested first, since the screen may have closed together with the dialog. Missing
    // remarks mean the user cancelled, and nothing is sent.
    if (!self || !remarks)
        co_return;
    // The step captures copies and not the screen, so it stays valid if the screen goes away while
    // the request is under way.
    const qint64 id = m_submission.id;
    const QString text = *remarks;
    send::SendStep step = [id, approve, text](QString) {
        return send::outcomeOf(FormsService::decide(id, approve, text));
    };
    // The fingerprint is made of the same three values the step sends. A further value sent by the
    // step belongs in here too, or two different sends would look alike.
    auto running = m_send->run(send::fingerprint(QJsonObject{{"id", id}, {"approve", approve}, {"remarks", text}}), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    co_await settle(outcome,
                    approve ? QStringLiteral("Request approved") : QStringLiteral("Request rejected"));
}

// The raiser's counterpart of decide(): the same order of asking, sending and settling, with a
// plain confirmation and no remarks.
QCoro::Task<> SubmissionDetailScreen::withdraw()
{
    // The test on m_isMine is the reverse of the one in decide(), so for a given screen only one
    // of the two can ever send.
    if (m_send->isBusy() || !m_isMine)
        co_return;
    QPointer<SubmissionDetailScreen> self(this);
    auto ask = confirm_dialog::ask(this, QStringLiteral("Withdraw request?"),
                                   m_submission.reference + QStringLiteral(" will be cancelled and will no longer be waiting for approval."),
                                   QStringLiteral("Withdraw"));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 id = m_submission.id;
    send::SendStep step = [id](QString) {
        return send::outcomeOf(FormsService::cancel(id));
    };
    // The key "cancel" keeps this fingerprint apart from that of a decision on the same id.
    auto running = m_send->run(send::fingerprint(QJsonObject{{"cancel", id}}), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    co_await settle(outcome, QStringLiteral("Request withdrawn"));
}

// Brings the screen in line with the outcome of a send. The arguments are taken by value because
// they are still needed after the wait for the reload.
QCoro::Task<> SubmissionDetailScreen::settle(send::Outcome outcome, QString done)
{
    QPointer<SubmissionDetailScreen> self(this);
    if (outcome.ok()) {
        m_changed = true;
        // Both flags are set before rebuild(), which reads m_decided, so the buttons are gone
        // before the fetch starts and cannot be pressed during it.
        m_decided = true;
        rebuild();
        co_await reload();
        // reload() handles a failed fetch itself and returns normally, so the success message
        // appears either way: the send went through even if the fresh record did not arrive.
        if (self)
            look::snack(this, done, false);
        co_return;
    }
    // Other outcomes that are not ok show nothing here. In all of these cases the flags stay as
    // they were and the buttons remain for another try.
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        look::snack(this, AppError::userText(outcome.message), true);
}

// Fetches the record again, after a successful send or on Try again. The old content stays in
// place until the new record is here.
QCoro::Task<> SubmissionDetailScreen::reload()
{
    QPointer<SubmissionDetailScreen> self(this);
    // Marks this fetch. If Try again starts a newer one in the meantime, isCurrent() no longer
    // accepts this number and the late answer, good or bad, is dropped.
    const int load = m_state->beginReload();
    std::optional<FormSubmission> fresh;
    try {
        auto call = FormsService::fetchSubmission(m_submission.id);
        FormSubmission got = co_await std::move(call);
        fresh = std::move(got);
    } catch (const std::exception &e) {
        // The record shown stays, not current; the action bar stays gone.
        if (self && m_state->isCurrent(load))
            m_state->fail(load, e);
        co_return;
    }
    if (!self || !fresh || !m_state->isCurrent(load))
        co_return;
    m_submission = *fresh;
    rebuild();
    // Reported only after rebuild(), so the view is not called current while it still holds the
    // old rows.
    m_state->succeed(load, 1);
}
