/*
 * Lists call recordings as cards that can be played and, for a recording without a lead, offers a
 * dialog that creates one. The screen starts the edit-right query and the list load together;
 * whichever finishes rebuilds the cards from the shared recordings and right, so their order does
 * not matter. In the dialog, a send guard runs the request and, if needed, a check against the
 * recordings list. An accepted dialog makes the screen reload. Coroutines that touch their widget
 * after waiting hold a QPointer, because the widget may be destroyed meanwhile.
 */
#include "features/lead_followups/screens/call_recordings_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/lms_access.h"
#include "core/utils/media_auth.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/lead_followups/screens/page_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

CreateLeadDialog::CreateLeadDialog(qint64 recordingId, QWidget *parent)
    : QDialog(parent), m_id(recordingId)
{
    setObjectName(QStringLiteral("createLeadDialog"));
    setWindowTitle(QStringLiteral("Create Lead"));
    setMinimumWidth(380);
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Create Lead"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    v->addWidget(title);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("leadNameField"));
    m_name->setPlaceholderText(QStringLiteral("Lead Name"));
    v->addWidget(m_name);
    m_error = wrappedLabel({}, QStringLiteral("color:#DC2626;"), QStringLiteral("createLeadError"), this);
    m_error->hide();
    v->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_create = new QPushButton(QStringLiteral("Create"), this);
    m_create->setObjectName(QStringLiteral("createLeadButton"));
    // A click handler cannot await, so the coroutine is detached; its outcome reaches the user
    // through the notifier below or by the dialog closing.
    connect(m_create, &QPushButton::clicked, this, [this] { detach(create()); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    v->addLayout(buttons);
    m_send = new send::SendGuard(this, {QStringLiteral("the lead"), QStringLiteral("created")});
    // The button must exist by now, which is why the guard is set up after the widgets.
    m_send->addControl(m_create);
    // Messages from the guard go to the label inside the dialog, next to the name the user can
    // still edit.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        m_error->setText(text);
        m_error->show();
    });
}

namespace {

// The arguments are taken by value because a coroutine can outlive the caller's variables. Every
// exception becomes an Outcome here, so create() only has to test the result.
QCoro::Task<send::Outcome> createLeadStep(qint64 id, QString name, QString key)
{
    try {
        auto creating = CallRecordingService::createLeadFromRecording(id, name, key);
        co_await std::move(creating);
    } catch (...) {
        send::Outcome failed = send::Outcome::fromError(std::current_exception());
        // A blank error would leave the dialog open with no explanation, so it gets a general
        // text.
        if (failed.message.trimmed().isEmpty())
            failed.message = QStringLiteral("Lead creation failed");
        co_return failed;
    }
    co_return send::Outcome::done();
}

// After a time-out: whether the recording is now linked to a lead.
QCoro::Task<send::CheckResult> findLead(qint64 id)
{
    try {
        auto fetching = CallRecordingService::fetchRecordings();
        const QList<CallRecording> recordings = co_await std::move(fetching);
        for (const CallRecording &r : recordings) {
            // The evidence is a lead name on this recording. A recording that is no longer listed
            // is reported as not found, like one without a lead.
            if (r.id == id)
                co_return r.leadName ? send::CheckResult::found() : send::CheckResult::notFound();
        }
        co_return send::CheckResult::notFound();
    } catch (const std::exception &e) {
        // A failed fetch says nothing about the lead, so it must be reported as unknown; notFound
        // would claim that none was created.
        co_return send::CheckResult::unknown(AppError::userText(QString::fromUtf8(e.what())));
    }
}

} // namespace

QString CreateLeadDialog::errorText() const
{
    // isHidden reports only the label's own hidden flag, so the text is returned even while the
    // dialog itself is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Sends the trimmed name through the guard and closes the dialog only on success. On any other
// outcome the dialog stays open with the typed name for another try.
QCoro::Task<> CreateLeadDialog::create()
{
    // Keeps a second call from starting another send while the first is running.
    if (m_send->isBusy())
        co_return;
    QPointer<CreateLeadDialog> self(this);
    m_error->hide();
    // The id and name are copied so that the two steps below capture no pointer to the dialog and
    // still work if it is closed during the send.
    const qint64 id = m_id;
    const QString name = m_name->text().trimmed();
    send::SendStep step = [id, name](QString key) { return createLeadStep(id, name, key); };
    send::CheckStep check = [id]() { return findLead(id); };
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(QJsonObject{{QStringLiteral("name"), name}}), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // The pointer is tested first: accept() on a destroyed dialog would crash.
    if (!self || !outcome.ok())
        co_return;
    accept();
}

CallRecordingListScreen::CallRecordingListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("callRecordingListScreen"));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; the scroll area takes ownership through setWidget.
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(16, 12, 16, 12);
    m_listLayout->setSpacing(8);
    scroll->setWidget(m_list);
    m_state = new LoadedStateView(scroll);
    m_state->setObjectName(QStringLiteral("callRecordingsState"));
    m_state->setEmptyText(QStringLiteral("No recordings found"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load recordings"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(reload()); });
    page_frame::framed(this, QStringLiteral("Call Recordings"), m_state);
    // Both coroutines begin running at once, up to their first wait, and reload() uses m_state
    // straight away. They must therefore come after the layout and state view are built.
    detach(loadRight());
    detach(reload());
}

QCoro::Task<> CallRecordingListScreen::loadRight()
{
    QPointer<CallRecordingListScreen> self(this);
    auto asking = LmsAccess::canEditScreen(QStringLiteral("calls"));
    const bool may = co_await std::move(asking);
    if (!self)
        co_return;
    // The cards may already be on show by the time the right is known, so they are built again to
    // add or drop the create button.
    m_mayEdit = may;
    rebuild();
}

QCoro::Task<> CallRecordingListScreen::reload()
{
    QPointer<CallRecordingListScreen> self(this);
    m_loading = true;
    // The one list again: a failed reload keeps it on show, not current.
    const int load = m_state->beginReload();
    try {
        auto fetching = CallRecordingService::fetchRecordings();
        QList<CallRecording> list = co_await std::move(fetching);
        // If a newer reload has begun, this list is dropped without touching m_recordings or
        // m_loading, which now belong to the newer one.
        if (!self || !m_state->isCurrent(load))
            co_return;
        m_recordings = std::move(list);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_loading = false;
        m_state->fail(load, e);
        co_return;
    }
    m_loading = false;
    // The cards are built before success is reported, so they match the new list when the state
    // view is told its size.
    rebuild();
    m_state->succeed(load, m_recordings.size());
}

// Rebuilds every card from m_recordings and m_mayEdit instead of patching single ones. It can run
// again at any time, also with an empty list, which leaves only the stretch.
void CallRecordingListScreen::rebuild()
{
    clearLayout(m_listLayout, LayoutClear::HideAndDeleteLater);
    for (const CallRecording &r : std::as_const(m_recordings)) {
        auto *card = new QFrame(m_list);
        card->setObjectName(QStringLiteral("callRecordingCard"));
        // The selector names the card because QLabel derives from QFrame: a plain QFrame rule
        // would draw the border around each label too.
        card->setStyleSheet(QStringLiteral("QFrame#callRecordingCard{background:white;border:1px solid "
                                           "#E2E8F0;border-radius:10px;}"));
        auto *h = new QHBoxLayout(card);
        auto *v = new QVBoxLayout;
        auto *phone = new QLabel(r.phoneNumber, card);
        // Backend text is forced to plain; a label's default mode would render it as markup when
        // it looks like rich text.
        phone->setTextFormat(Qt::PlainText);
        phone->setStyleSheet(QStringLiteral("font-weight:700;"));
        v->addWidget(phone);
        for (const QString &line : {QStringLiteral("Type: ") + r.callType,
                                    QStringLiteral("Date: ") + r.dateText(),
                                    QStringLiteral("Duration: %1s").arg(r.durationSeconds)}) {
            auto *l = new QLabel(line, card);
            l->setTextFormat(Qt::PlainText);
            l->setStyleSheet(QStringLiteral("color:#475569;"));
            v->addWidget(l);
        }
        // Lead name and button exclude each other. A recording with no lead, seen by a user
        // without the edit right, shows neither.
        if (r.leadName) {
            auto *lead = new QLabel(QStringLiteral("Lead: ") + *r.leadName, card);
            lead->setTextFormat(Qt::PlainText);
            v->addWidget(lead);
        } else if (m_mayEdit) {
            auto *create = new QPushButton(QStringLiteral("Create Lead"), card);
            create->setObjectName(QStringLiteral("createLeadFromCall"));
            create->setFlat(true);
            // The recording is captured by value, since a reload can replace m_recordings while
            // this card or its dialog is still in use.
            connect(create, &QPushButton::clicked, this, [this, r] { detach(createLead(r)); });
            v->addWidget(create, 0, Qt::AlignLeft);
        }
        h->addLayout(v, 1);
        auto *play = new QToolButton(card);
        play->setObjectName(QStringLiteral("playRecording"));
        play->setText(QStringLiteral("▶"));
        play->setToolTip(QStringLiteral("Play"));
        // The explicit this is needed because the local button named play hides the method.
        connect(play, &QToolButton::clicked, this, [this, r] { detach(this->play(r)); });
        h->addWidget(play, 0, Qt::AlignVCenter);
        m_listLayout->addWidget(card);
        // A child created under an already visible parent starts out hidden, which is the case on
        // later rebuilds.
        card->show();
    }
    // Takes up the spare height so that a few cards stay at the top.
    m_listLayout->addStretch(1);
}

QCoro::Task<> CallRecordingListScreen::play(CallRecording recording)
{
    // Only audio files go to the opener; anything else is refused here.
    if (!CallRecordingService::isPlayableAudio(recording.audioUrl)) {
        SnackBar::show(this, QStringLiteral("This recording is not an audio file that can be played"),
                       SnackBar::Kind::Error, 3000);
        co_return;
    }
    auto opening = media_auth::openRemoteDocument(this, recording.audioUrl);
    co_await std::move(opening);
}

QCoro::Task<> CallRecordingListScreen::createLead(CallRecording recording)
{
    QPointer<CallRecordingListScreen> self(this);
    auto *dialog = new CreateLeadDialog(recording.id, window());
    // The dialog deletes itself on closing, so its pointer must not be used after the wait below;
    // the result comes from the awaited task.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto running = dialog_run::run(dialog, this);
    const int result = co_await std::move(running);
    // Only an accepted dialog has created a lead. The reload then shows the lead's name in place
    // of the button, while cancelling leaves the list as it is.
    if (self && result == QDialog::Accepted)
        co_await reload();
}

void registerCallRecordingRoutes(Navigator &navigator)
{
    navigator.registerRoute(call_recording_routes::calls, [](const QVariantMap &) -> QWidget * {
        // Each visit gets a new screen, which loads its own data on construction. It is returned
        // without a parent, so the receiver has to take it over.
        return new CallRecordingListScreen;
    });
}
