/*
 * Shows one edit request in a dialog and lets an approver approve or reject it. The constructor
 * builds an empty frame and starts a load; the answer fills the title, the facts and the
 * before/after table, and decides whether the decision buttons appear. Both decisions go through
 * one send path, whose result either closes the dialog or is told as a failure, and a rejection
 * first asks for a reason in a second dialog. The loads and sends are coroutines, so after each
 * wait the code checks that the dialog still exists before it touches a member. Messages for the
 * user leave through the callback given at construction, where the second argument is true for a
 * failure.
 */
#include "features/approvals/widgets/edit_approval_detail_dialog.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/approvals/models/decision_send.h"
#include "features/approvals/models/edit_approval_rules.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/onboarding_approval_card.h"
#include "features/crm_client/services/crm_service.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = onboarding_look;
namespace rules = edit_approval;

namespace {

// Wraps by default so that long values grow downwards instead of widening the dialog; a caller
// that needs one line, such as the party name in the title, turns wrapping off again.
QLabel *editLabel(const QString &text, QRgb color, int size = 13, int weight = theme::weightRegular,
                  QWidget *parent = nullptr)
{
    auto *label =
        theme::plainLabel(text, look::color(color), theme::sansFont(size, weight), parent);
    label->setWordWrap(true);
    return label;
}

QLabel *editTag(const DeskTag &tag, QWidget *parent)
{
    auto *label =
        theme::plainLabel(tag.text, tag.color, theme::sansFont(11, theme::weightBold), parent);
    // The background is the tag's own colour at 12% opacity. It has to be written in HexArgb form,
    // since the default QColor::name() drops the alpha and would paint text and background in the
    // same solid colour.
    QColor tint = tag.color;
    tint.setAlphaF(0.12);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; padding: 3px 9px;")
                             .arg(tint.name(QColor::HexArgb)));
    return label;
}

// Expects a reason that is not blank; body() checks that before it calls this.
QLabel *editReasonBox(const QString &reason, QWidget *parent)
{
    auto *box = editLabel(QStringLiteral("Reason: ") + reason, look::darkRed, 13,
                          theme::weightRegular, parent);
    box->setObjectName(QStringLiteral("reasonBox"));
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 8px 10px;")
                           .arg(look::color(look::lightRed).name()));
    return box;
}

// The reason dialog: the trimmed text on "Reject", none on "Cancel".
class EditRejectReasonDialog : public GuardedDialog<QDialog>
{
public:
    // Shown again after a failed send: typed holds the reason typed before (asked about before
    // it goes) and failure says why it did not go.
    EditRejectReasonDialog(QWidget *parent, const QString &typed, const QString &failure)
        : GuardedDialog<QDialog>(parent)
    {
        setObjectName(QStringLiteral("editRejectReason"));
        setWindowTitle(QStringLiteral("Reject this edit"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(editLabel(QStringLiteral("Reject this edit"), palette::slate800, 16,
                                    theme::weightBold, this));
        layout->addWidget(editLabel(QStringLiteral("Why is it rejected?"), palette::grey600, 12,
                                    theme::weightRegular, this));
        // On the first opening failure is empty and this line is left out; it appears when
        // rejectEdit() opens the dialog again after a send that did not go through.
        if (!failure.trimmed().isEmpty()) {
            QLabel *why = editLabel(failure, look::red, 12, theme::weightSemiBold, this);
            why->setObjectName(QStringLiteral("rejectReasonFailure"));
            why->setWordWrap(true);
            layout->addWidget(why);
        }
        m_field = new QPlainTextEdit(typed, this);
        m_field->setObjectName(QStringLiteral("rejectReasonField"));
        // Room for two lines of text plus 16 pixels: with a line spacing of 17 the field is 50
        // pixels high. Longer reasons scroll inside it.
        m_field->setFixedHeight(QFontMetrics(m_field->font()).lineSpacing() * 2 + 16);
        layout->addWidget(m_field);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("rejectReasonCancel"));
        auto *confirm = new QPushButton(QStringLiteral("Reject"), this);
        confirm->setObjectName(QStringLiteral("rejectReasonConfirm"));
        confirm->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px;"
                                              " padding: 6px 14px;")
                                   .arg(look::color(look::red).name()));
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // Accepts whatever the field holds, even nothing; rejectEdit() is the one that turns an
        // empty reason away.
        connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
        // Text carried over from the last try entered the field through its constructor, before
        // this guard was set up, so it is marked as unsaved by hand. A blank carry-over leaves the
        // dialog clean.
        LeaveGuard *leave = guardInputs();
        if (!typed.trimmed().isEmpty())
            leave->markDirty(); // typed before, not sent
        setMinimumWidth(360);
        m_field->setFocus();
    }
    // What is sent: surrounding blanks are cut, so a field of spaces counts as no reason.
    QString reason() const { return m_field->toPlainText().trimmed(); }
    // What is put back into the field on the next try: the text exactly as typed, line breaks and
    // blanks included.
    QString typed() const { return m_field->toPlainText(); }

private:
    QPlainTextEdit *m_field = nullptr;
};

} // namespace

// Builds all widgets and the send guard before it starts the first load, because the load and
// everything it leads to use them. Title, content and decision buttons stay provisional until
// showDetail() runs with an answer.
EditApprovalDetailDialog::EditApprovalDetailDialog(qint64 editRequestId, Snack onSnack,
                                                   QWidget *parent)
    : QDialog(parent), m_id(editRequestId), m_onSnack(std::move(onSnack)),
      m_live(new LiveState(this, this))
{
    // The style sheet below selects by this object name, so both must change together. The
    // selector also keeps the white background and rounded corners from spreading to the child
    // widgets.
    setObjectName(QStringLiteral("editDetailDialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#editDetailDialog { background: white; border-radius: 16px; }"));
    setMinimumWidth(320);
    setMaximumWidth(620);
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(this, backdrop);
    // Caps the height at 72% of the usable screen, cut to whole pixels: 1001 pixels give 720.
    // Longer edits scroll inside m_scroll, while the title and the buttons stay in view.
    if (const QScreen *screen = this->screen())
        setMaximumHeight(int(screen->availableGeometry().height() * 0.72));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);

    // Holds the plain word "Edit" until a load succeeds; showDetail() then empties this row and
    // fills it again. It has to keep a QHBoxLayout, which showDetail() casts to without a check.
    m_titleArea = new QWidget(this);
    auto *titleRow = new QHBoxLayout(m_titleArea);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(
        editLabel(QStringLiteral("Edit"), palette::slate800, 17, theme::weightBold, m_titleArea));
    layout->addWidget(m_titleArea);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Loading and a failed load (with Retry) are the loaded state's; the edit is its content.
    m_state = new LoadedStateView(m_scroll, this);
    m_state->setMinimumHeight(120);
    // A retry is a full new fetch() with its own number from begin(), so an answer still on its
    // way from an earlier try is dropped.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fetch()); });
    layout->addWidget(m_state, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("detailClose"));
    m_reject = new QPushButton(icons::icon(QStringLiteral("close"), look::color(look::red)),
                               QStringLiteral("Reject"), this);
    m_reject->setObjectName(QStringLiteral("detailReject"));
    m_reject->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px;"
                                           " padding: 6px 14px;")
                                .arg(look::color(look::red).name()));
    m_approve = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white),
                                QStringLiteral("Approve"), this);
    m_approve->setObjectName(QStringLiteral("detailApprove"));
    m_approve->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px;"
                                            " padding: 6px 14px;")
                                 .arg(look::color(look::green).name()));
    // Hidden until showDetail() has an answer to judge by. After a failed first load they stay
    // hidden, and Close is the one button left.
    m_reject->hide();
    m_approve->hide();
    actions->addWidget(m_close);
    actions->addWidget(m_reject);
    actions->addWidget(m_approve);
    layout->addLayout(actions);

    connect(m_close, &QPushButton::clicked, this, &EditApprovalDetailDialog::reject);
    connect(m_approve, &QPushButton::clicked, this, [this] { detach(approveEdit()); });
    connect(m_reject, &QPushButton::clicked, this, [this] { detach(rejectEdit()); });
    m_send =
        new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("recorded")});
    m_send->addControls({m_close, m_reject, m_approve});
    // decide() tells refused and failed sends itself through m_onSnack, as it also needs their
    // text for the reason dialog; with the guard showing errors too, the user would be told twice.
    m_send->setShowsErrors(false);
    const send::SendGuard::Notifier notify = [this](const QString &text,
                                                    send::SendGuard::Tone tone) {
        m_onSnack(text, send::toldAsFailure(tone));
    };
    m_send->setNotifier(notify);

    // Must stay last: the coroutine runs at once up to its first real wait, and it uses m_state
    // straight away and the title row, scroll area and buttons once an answer is there.
    detach(fetch());
}

EditApprovalDetailDialog::~EditApprovalDetailDialog() = default;

// QDialog sends Escape and the window's close button through here as well, so none of them can
// close the dialog during a send. The accept() in decide() does not pass through this check.
void EditApprovalDetailDialog::reject()
{
    if (!isBusy())
        QDialog::reject();
}

bool EditApprovalDetailDialog::isBusy() const
{
    return m_send->isBusy();
}

// Tells whether the decision buttons show and is asked again when a decision starts. It is false
// before the first successful load. can_decide must be a real JSON true: a missing value, null, 1
// or "true" all count as no. is_own blocks when it is a real true, so a missing is_own does not
// block.
bool EditApprovalDetailDialog::canDecide() const
{
    if (!m_detail)
        return false;
    const QJsonValue decide = m_detail->value(QStringLiteral("can_decide"));
    const QJsonValue own = m_detail->value(QStringLiteral("is_own"));
    // Nobody decides their own edit.
    return decide.isBool() && decide.toBool() && !(own.isBool() && own.toBool());
}

// Loads the edit and shows it, or shows why it could not be loaded. A failed load leaves m_detail
// as it was, so m_error is what tells the two results apart.
QCoro::Task<> EditApprovalDetailDialog::fetch()
{
    QPointer<EditApprovalDetailDialog> self(this);
    // The number of this load. If another fetch() calls begin() while this one waits, isCurrent()
    // lets the older answer be dropped.
    const int shown = m_state->begin();
    m_error.clear();
    const CrmObject answer = co_await CRMService::fetchEditRequest(m_id);
    // The order matters: self is tested first because m_live and m_state belong to the dialog and
    // cannot be read once it is gone.
    if (!self || !m_live->isLive() || !m_state->isCurrent(shown))
        co_return;
    if (answer.ok) {
        m_detail = answer.value;
    } else {
        // Recognised by the wording of the error, with upper and lower case told apart: "not
        // allowed" gives the short message, while "Not allowed" would be shown after "Could not
        // load this edit: ".
        m_error = answer.error.contains(QStringLiteral("not allowed"))
                      ? QStringLiteral("You are not allowed to decide this edit.")
                      : QStringLiteral("Could not load this edit: ") + answer.error;
    }
    // Fills the content before succeed() reveals it, so the scroll area is not shown empty. After
    // an error it returns at once and fail() shows the message.
    showDetail();
    if (m_error.isEmpty())
        m_state->succeed(shown, 1);
    else
        m_state->fail(shown, m_error);
    emit loaded();
}

// Redraws title, body and buttons from m_detail. It may run more than once, so each part replaces
// what was there. The early return also guards the dereference below: without an error, fetch()
// has just set m_detail.
void EditApprovalDetailDialog::showDetail()
{
    if (!m_error.isEmpty())
        return;
    const QJsonObject &detail = *m_detail;
    const QString status = json::text(detail, QStringLiteral("status"));

    // Title: party badge, name and status.
    auto *titleRow = static_cast<QHBoxLayout *>(m_titleArea->layout());
    // Removes the placeholder or the title of an earlier load; otherwise the new badges would be
    // added behind the old ones.
    clearLayout(titleRow, LayoutClear::Delete);
    titleRow->addWidget(editTag(
        rules::partyBadge(json::text(detail, QStringLiteral("party_type_label"))), m_titleArea));
    auto *name = editLabel(json::text(detail, QStringLiteral("party_name")), palette::slate800, 16,
                           theme::weightBold, m_titleArea);
    name->setObjectName(QStringLiteral("detailPartyName"));
    // The name stays on one line and its width is ignored by the layout, so it takes the space
    // left between the two tags. A long name is cut off instead of pushing the dialog wider.
    name->setWordWrap(false);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(name, 1);
    titleRow->addWidget(editTag({status, rules::statusColor(status), true}, m_titleArea));

    // QScrollArea takes ownership of the new page and deletes the one it held, so no pointer to a
    // widget of an earlier body() may be kept.
    m_scroll->setWidget(body(detail));
    const bool decide = canDecide();
    m_reject->setVisible(decide);
    m_approve->setVisible(decide);
}

// Builds the page anew from the given detail. The page has no parent here; the caller hands it to
// the scroll area, which then owns it.
QWidget *EditApprovalDetailDialog::body(const QJsonObject &detail)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(8);
    const QString status = json::text(detail, QStringLiteral("status"));

    // Collects the parts that have text, so that no separator stands next to a gap: label
    // "Client", no code and PAN "X1" give "Client  ·  PAN X1". With all three empty the line is
    // blank.
    QStringList facts;
    for (const QString &part : {json::text(detail, QStringLiteral("onboard_as_label")),
                                json::text(detail, QStringLiteral("party_code"))}) {
        if (!part.isEmpty())
            facts << part;
    }
    if (const QString pan = json::text(detail, QStringLiteral("pan_no")); !pan.isEmpty())
        facts << QStringLiteral("PAN ") + pan;
    auto *factsLine = editLabel(facts.join(QStringLiteral("  ·  ")), palette::grey600, 12,
                                theme::weightRegular, page);
    factsLine->setObjectName(QStringLiteral("detailFacts"));
    column->addWidget(factsLine);

    auto *edited = editLabel(
        QStringLiteral("Edited by ") + rules::shown(detail, QStringLiteral("requested_by")) +
            QStringLiteral("  ·  ") +
            date_utils::formatIst(detail.value(QStringLiteral("requested_at"))),
        palette::gray700, 13, theme::weightRegular, page);
    edited->setObjectName(QStringLiteral("detailEdited"));
    column->addWidget(edited);

    if (status != QLatin1String("PENDING")) {
        // PENDING is already ruled out here, so APPROVED gives "Approved" and whatever else
        // arrives gives "Rejected".
        const QString verb = status == QLatin1String("APPROVED") ? QStringLiteral("Approved")
                                                                 : QStringLiteral("Rejected");
        auto *decision = theme::plainLabel(
            verb + QStringLiteral(" by ") + rules::shown(detail, QStringLiteral("decided_by")) +
                QStringLiteral("  ·  ") + rules::shownTime(detail, QStringLiteral("decided_at")),
            rules::statusColor(status), theme::sansFont(13, theme::weightMedium), page);
        decision->setObjectName(QStringLiteral("detailDecision"));
        column->addWidget(decision);
    }
    // Trimmed first, so a reason of blanks alone draws no empty red box.
    const QString reason = json::text(detail, QStringLiteral("reason")).trimmed();
    if (status == QLatin1String("REJECTED") && !reason.isEmpty())
        column->addWidget(editReasonBox(reason, page));
    // Tells the user why the buttons are missing: the same strict test of is_own makes canDecide()
    // false. Change the two together.
    const QJsonValue own = detail.value(QStringLiteral("is_own"));
    if (status == QLatin1String("PENDING") && own.isBool() && own.toBool()) {
        auto *note =
            editLabel(QStringLiteral("This is your own edit -- another approver has to decide it."),
                      palette::amber700, 13, theme::weightMedium, page);
        note->setObjectName(QStringLiteral("ownEditNote"));
        column->addWidget(note);
    }

    // A missing or wrongly typed value becomes an empty array, which gives "CHANGES (0)" and a
    // table with its header row alone.
    const QJsonArray changes = detail.value(QStringLiteral("changes")).toArray();
    auto *heading = editLabel(QStringLiteral("CHANGES (%1)").arg(changes.size()), palette::grey600,
                              12, theme::weightBold, page);
    heading->setObjectName(QStringLiteral("changesHeading"));
    column->addWidget(heading);

    auto *table = new QWidget(page);
    table->setObjectName(QStringLiteral("changesTable"));
    table->setAttribute(Qt::WA_StyledBackground, true);
    table->setStyleSheet(
        QStringLiteral("#changesTable { border: 1px solid %1; border-radius: 8px; }")
            .arg(look::color(palette::mist).name()));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    // Puts a widget into the grid with its row's background. It replaces any style sheet the
    // content had, and as the rule has no selector it also reaches child widgets, such as the text
    // inside the "After" cell. A plain QWidget needs the styled-background attribute to paint it.
    const auto cell = [&](int row, int col, QWidget *content, QRgb background) {
        content->setAttribute(Qt::WA_StyledBackground, true);
        content->setStyleSheet(QStringLiteral("background: %1; padding: 6px 8px;")
                                   .arg(look::color(background).name()));
        grid->addWidget(content, row, col);
    };
    const QStringList headers{QStringLiteral("Field"), QStringLiteral("Before"),
                              QStringLiteral("After")};
    for (int col = 0; col < headers.size(); ++col)
        cell(0, col, editLabel(headers.at(col), palette::gray700, 12, theme::weightBold, table),
             palette::slate100);
    for (int i = 0; i < changes.size(); ++i) {
        const QJsonObject change = changes.at(i).toObject();
        // The change index sets the shade and the object names, while the grid row is one higher
        // because row 0 is the header: change 0 is white in row 1, change 1 is shaded in row 2.
        const QRgb background = i % 2 == 0 ? palette::white : look::shade;
        const int row = i + 1;
        auto *field = editLabel(rules::shown(change, QStringLiteral("label")), palette::slate800,
                                12, theme::weightMedium, table);
        field->setObjectName(QStringLiteral("changeLabel:%1").arg(i));
        cell(row, 0, field, background);
        auto *before = editLabel(rules::shown(change, QStringLiteral("before")), look::red, 12,
                                 theme::weightRegular, table);
        before->setObjectName(QStringLiteral("changeBefore:%1").arg(i));
        cell(row, 1, before, background);

        // A container rather than a bare label, because a change with a file_url gets a button
        // under its new value.
        auto *after = new QWidget(table);
        auto *afterColumn = new QVBoxLayout(after);
        afterColumn->setContentsMargins(0, 0, 0, 0);
        auto *afterText = editLabel(rules::shown(change, QStringLiteral("after")), look::green, 12,
                                    theme::weightRegular, after);
        afterText->setObjectName(QStringLiteral("changeAfter:%1").arg(i));
        afterColumn->addWidget(afterText);
        const QString file = json::text(change, QStringLiteral("file_url"));
        if (!file.isEmpty()) {
            auto *view = new QPushButton(QStringLiteral("View document"), after);
            view->setObjectName(QStringLiteral("viewDocument:%1").arg(i));
            view->setFlat(true);
            view->setCursor(Qt::PointingHandCursor);
            view->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;"
                                               " text-align: left; border: none;")
                                    .arg(look::color(look::brand).name()));
            // The URL is captured by value, as the local string is gone long before a click.
            connect(view, &QPushButton::clicked, this,
                    [this, file] { detach(media_auth::openRemoteDocument(this, file)); });
            afterColumn->addWidget(view, 0, Qt::AlignLeft);
        }
        cell(row, 2, after, background);
    }
    column->addWidget(table);
    column->addStretch(1);
    return page;
}

// Asks again whether a decision is allowed, since it can be called without the button. The text
// decide() returns is not needed: a failure has already been told, and the dialog stays open for
// another try.
QCoro::Task<> EditApprovalDetailDialog::approveEdit()
{
    if (isBusy() || !canDecide())
        co_return;
    co_await decide(true, QString());
}

// Asks for a reason and sends the rejection, going round again while the send is refused or fails.
// Cancel, an empty reason, a success or the loss of the dialog ends it.
QCoro::Task<> EditApprovalDetailDialog::rejectEdit()
{
    if (isBusy() || !canDecide())
        co_return;
    QPointer<EditApprovalDetailDialog> self(this);
    QString typed;
    QString failure;
    // A refused or failed send brings the reason dialog back with the reason typed and why.
    for (;;) {
        Navigator *nav = Navigator::of(this);
        if (!nav)
            co_return;
        auto *ask = new EditRejectReasonDialog(this, typed, failure);
        // The reason dialog may be deleted while this coroutine waits, so it is watched, and its
        // texts are copied out before the next wait.
        QPointer<EditRejectReasonDialog> asked(ask);
        const int answer = co_await nav->showDialog(ask);
        if (!self || answer != QDialog::Accepted || !asked)
            co_return;
        // Both forms are kept: typing " Wrong name " sends "Wrong name", but a failed send brings
        // the field back with the blanks in place.
        const QString reason = asked->reason();
        typed = asked->typed();
        // Ends the whole attempt instead of asking again; the user has to press Reject once more.
        if (reason.isEmpty()) {
            m_onSnack(QStringLiteral("Give a reason for rejecting."), true);
            co_return;
        }
        QCoro::Task<std::optional<QString>> deciding = decide(false, reason);
        const std::optional<QString> refused = co_await std::move(deciding);
        // No text means there is nothing to ask again about: the rejection went through, or the
        // send ended in a way decide() does not report.
        if (!self || !refused)
            co_return;
        failure = *refused;
    }
}

// Sends one decision and closes the dialog on success. It returns the failure text if the send was
// refused or failed, and nothing for every other end. The reason is taken by value, because a
// reference could dangle once the coroutine is suspended.
QCoro::Task<std::optional<QString>> EditApprovalDetailDialog::decide(bool approve, QString reason)
{
    QPointer<EditApprovalDetailDialog> self(this);
    const qint64 id = m_id;
    // Used here for the fingerprint alone; the requests are built in the steps below. As it holds
    // the id, the choice and the reason, a reworded reason or the opposite decision makes a
    // different body.
    const QJsonObject body{{QStringLiteral("id"), double(id)},
                           {QStringLiteral("approve"), approve},
                           {QStringLiteral("reason"), reason}};
    // Captures copies and not the dialog, so the step does not depend on the dialog still being
    // there when the guard calls it.
    const send::SendStep step = [id, approve, reason](QString key) {
        if (approve)
            return decision_send::approveEdit(id, key);
        return decision_send::rejectEdit(id, reason, key);
    };
    // Asks by id whether the edit has been decided, without saying which decision is being sent.
    const send::CheckStep check = [id]() { return decision_send::editDecided(id); };
    const QByteArray fingerprint = send::fingerprint(body);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // The send may outlast the dialog. Its result is then dropped without a message, since
    // m_onSnack is a member too.
    if (!self || !m_live->isLive())
        co_return std::nullopt;
    // The server's own message is preferred; the fixed text steps in when the reply has none or it
    // is not a string. The message goes out before accept(), which ends the dialog.
    if (outcome.ok()) {
        const QString message = outcome.reply.value(QStringLiteral("message")).toString();
        const QString done =
            approve ? QStringLiteral("Edit approved") : QStringLiteral("Edit rejected");
        m_onSnack(message.isEmpty() ? done : message, false);
        accept();
    } else if (outcome.kind == send::Outcome::Kind::Refused ||
               outcome.kind == send::Outcome::Kind::Failed) {
        m_onSnack(outcome.message, true);
        co_return outcome.message;
    }
    // Reached after a success and after any outcome that is neither refused nor failed; in the
    // second case the dialog stays open and nothing is told from here.
    co_return std::nullopt;
}
