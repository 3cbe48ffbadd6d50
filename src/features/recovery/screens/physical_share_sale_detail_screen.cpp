/*
 * Shows one deal as a page of sections and sends an approval or rejection of it or of its
 * documents. load() fills m_deal, and rebuild() throws the old body away and builds all sections
 * and the decision bar again from m_deal, m_loading, m_error, m_canAttach and m_deciding; code
 * that changes one of these calls rebuild() afterwards. decide() loops over note dialog and send
 * until the decision is saved, given up or left uncertain. The coroutines hold a guarded pointer
 * to the screen and test it after a wait, before they use a member.
 */
#include "features/recovery/screens/physical_share_sale_detail_screen.h"

#include "core/send/send_guard.h"
#include "features/recovery/services/recovery_send.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery/models/recovery_deal_view.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/shell/models/notification_routes.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using recovery_approval_widgets::integerId;
using recovery_approval_widgets::valueText;
using recovery_deal_view::DealView;
using recovery_deal_view::lines;
using recovery_deal_view::names;
using recovery_deal_view::textOf;
using recovery_table_widgets::recoveryMoney;
using recovery_table_widgets::recoveryPersonName;

namespace {

// The permission that checkAttachRight() asks for; without it the page offers no way into the
// attach screen.
const QString kAttachRight = QStringLiteral("attach_physical_share_documents");
const QString kDetailStamp = QStringLiteral("dd-MM-yy, hh:mm a");

QString detailMoney(const QJsonObject &o, const char *key)
{
    return recoveryMoney(o.value(QLatin1String(key)));
}

// A value such as "2.5" becomes "2.5%". An empty one stays empty, so a blank field does not show a
// lone percent sign.
QString detailPercent(const QJsonObject &o, const char *key)
{
    const QString t = textOf(o, QLatin1String(key));
    return t.isEmpty() ? QString() : t + QLatin1Char('%');
}

// Trimmed, so a name of spaces alone counts as no name. documentList() relies on that when it
// leaves out "by" or "To be prepared by".
QString detailPerson(const QJsonObject &o, const char *key)
{
    return recoveryPersonName(o.value(QLatin1String(key))).trimmed();
}

// Wrapping is on unless asked otherwise; the deal name and the total turn it off so they stay on
// one line.
QLabel *detailLabel(const QString &text, const char *role, QWidget *parent, bool wrap = true)
{
    QLabel *l = recovery_look::label(text, role, parent);
    l->setWordWrap(wrap);
    return l;
}

// Stacks widgets that were created without a parent; the column takes them over, so deleting the
// column deletes them too. The order of the list is the order on screen.
QWidget *detailColumn(const QList<QWidget *> &children, int spacing = 8)
{
    auto *w = new QWidget;
    auto *layout = recovery_look::columnLayout(w, spacing);
    for (QWidget *c : children)
        layout->addWidget(c);
    return w;
}

// The note asked before a decision; a rejection needs a reason. A typed note is not dropped
// without asking.
class DecisionNoteDialog : public recovery_sheet_dialogs::GuardedDialog
{
public:
    // Shown again after a failed send: typed holds the note typed before (asked about before it
    // goes) and failure says why it did not go.
    DecisionNoteDialog(const QString &title, const QString &summary, bool approve, QWidget *parent,
                       const QString &typed = {}, const QString &failure = {})
        : GuardedDialog(parent)
    {
        setObjectName(QStringLiteral("decisionNoteDialog"));
        recovery_look::setRole(this, "dialog");
        // A click beside the dialog closes it like Cancel would, which is why the leave guard has
        // to know about a typed note.
        DialogBackdrop::setOptions(this, DialogBackdropOptions{.dismissOnBackdrop = true});
        const recovery_dialogs::Frame frame =
            recovery_dialogs::buildFrame(this, title, nullptr, 420);
        if (!summary.isEmpty()) {
            QLabel *s = detailLabel(summary, "fieldHint", this);
            s->setObjectName(QStringLiteral("decisionSummary"));
            frame.content->addWidget(s);
        }
        // Filled when askNote() opens the dialog again after a send that did not go; on the first
        // round failure is empty and no label is added.
        if (!failure.trimmed().isEmpty()) {
            QLabel *why = detailLabel(failure, "fieldError", this);
            why->setObjectName(QStringLiteral("decisionFailure"));
            frame.content->addWidget(why);
        }
        m_note = new QPlainTextEdit(typed, this);
        m_note->setObjectName(QStringLiteral("decisionNote"));
        // Tab moves on to the buttons instead of putting a tab character into the note.
        m_note->setTabChangesFocus(true);
        // The box is between two and four text lines high, with 16 pixels added for its edges. At
        // a line spacing of 18 that is 52 to 88 pixels; a longer note scrolls.
        const QFontMetrics fm(m_note->font());
        m_note->setMinimumHeight(fm.lineSpacing() * 2 + 16);
        m_note->setMaximumHeight(fm.lineSpacing() * 4 + 16);
        recovery_form_widgets::recoveryInput(
            {.hint = approve ? QStringLiteral("Add remarks (optional)")
                             : QStringLiteral("Why is this deal being rejected?")})
            .apply(m_note);
        // The field is marked required for a rejection alone, matching the check in the confirm
        // handler.
        m_field = new RecoveryField(approve ? QStringLiteral("Remarks")
                                            : QStringLiteral("Reason for rejection"),
                                    m_note, RecoveryFieldOptions{.required = !approve}, this);
        frame.content->addWidget(m_field);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("decisionCancel"));
        cancel->setAutoDefault(false);
        recovery_look::setRole(cancel, "compactButton");
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto *confirm =
            new QPushButton(approve ? QStringLiteral("Approve") : QStringLiteral("Reject"), this);
        confirm->setObjectName(QStringLiteral("decisionConfirm"));
        if (!approve)
            recovery_look::setRole(confirm, "dangerButton");
        connect(confirm, &QPushButton::clicked, this, [this, approve] {
            // The trimmed text is tested and sent, so a rejection with nothing but spaces is
            // refused here and the dialog stays open. An approval may go without remarks.
            const QString note = m_note->toPlainText().trimmed();
            if (!approve && note.isEmpty()) {
                m_field->setErrorText(QStringLiteral("Give the reason for rejecting this deal."));
                return;
            }
            // Stored before accept(), because the caller reads note() as soon as the dialog has
            // finished.
            m_result = note;
            accept();
        });
        frame.actions->addWidget(cancel);
        frame.actions->addWidget(confirm);
        if (!typed.isEmpty())
            leaveGuard()->markDirty(); // typed before, not sent
        m_note->setFocus();
    }

    // note() is the trimmed text and stays empty until Confirm has passed its check; typed() is
    // the box as it stands. decide() sends the first and puts the second back into the box after a
    // failure, so the user's spacing and line breaks survive.
    QString note() const { return m_result; }
    QString typed() const { return m_note->toPlainText(); }

private:
    QPlainTextEdit *m_note = nullptr;
    RecoveryField *m_field = nullptr;
    QString m_result;
};

} // namespace

// The three ids stay as given for the life of the page and go into each fetch. A case id narrows
// the view to one case, and the optional attachment id goes along with the request.
PhysicalShareSaleDetailScreen::PhysicalShareSaleDetailScreen(qint64 dealId,
                                                             std::optional<qint64> caseId,
                                                             std::optional<qint64> attachmentId,
                                                             QWidget *parent)
    : QWidget(parent), m_dealId(dealId), m_caseId(caseId), m_attachmentId(attachmentId)
{
    setObjectName(QStringLiteral("physicalShareSaleDetailScreen"));
    recovery_look::apply(this);
    m_live = new LiveState(this, this);
    m_send = new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("saved")});
    // A send flips m_deciding at its start and its end, and both times the page is rebuilt with
    // its buttons disabled or enabled. A pointer to a widget inside the body must therefore not be
    // kept across a send.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        m_deciding = busy;
        rebuild();
    });
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    // The loaded state keeps this holder for good; rebuild() swaps the body inside it.
    auto *holder = new QWidget;
    m_pageHolder = recovery_look::columnLayout(holder, 0);
    m_state = new LoadedStateView(holder, this);
    m_state->setObjectName(QStringLiteral("detailState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    m_root->addWidget(m_state, 1);
    // Puts the app bar up before there is a deal, with the plain title.
    rebuild();
    // Both start from the event loop and run side by side. Either may finish first, and each
    // rebuilds the page itself, so neither needs the other's result.
    QTimer::singleShot(0, this, [this] {
        detach(load());
        detach(checkAttachRight());
    });
}

PhysicalShareSaleDetailScreen::~PhysicalShareSaleDetailScreen() = default;

// Made afresh from m_deal on each call, so a view taken after a load describes the new deal. Do
// not keep one across a load.
DealView PhysicalShareSaleDetailScreen::view() const
{
    return DealView(m_deal, m_caseId);
}

// Raises m_canAttach and has no path that lowers it. If the answer arrives during a load, the
// rebuild just refreshes the app bar, and the load's own rebuild then picks the flag up.
QCoro::Task<> PhysicalShareSaleDetailScreen::checkAttachRight()
{
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    const bool allowed = co_await TokenStorage::hasCrmPermission(kAttachRight);
    if (!allowed || !self)
        co_return;
    m_canAttach = true;
    rebuild();
}

// Needs both the permission and a registered attach route, so no button is shown that would lead
// nowhere.
bool PhysicalShareSaleDetailScreen::attachShown() const
{
    const Navigator *nav = Navigator::of(this);
    return m_canAttach && nav && nav->hasRoute(notification_routes::attachDocuments);
}

// Safe to start again while an earlier load is running: each takes a new number from the state,
// and an answer whose number is no longer m_load is dropped.
QCoro::Task<> PhysicalShareSaleDetailScreen::load()
{
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    const int load = m_state->begin();
    m_load = load;
    m_loading = true;
    m_error.reset();
    rebuild();
    // The ids are copied into the lambda, so the request does not depend on the screen still being
    // there.
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching = recovery_send::caught<QJsonObject>(
        [deal = m_dealId, attachment = m_attachmentId, caseId = m_caseId] {
            return PhysicalShareSaleService::fetchDeal(deal, attachment, caseId);
        });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    const std::optional<QJsonObject> &deal = got.value;
    const std::exception_ptr &failure = got.failure;
    // Check self before the members behind it. A superseded load returns without clearing
    // m_loading, which by then belongs to the newer one.
    if (!self || !m_live->isLive() || load != m_load)
        co_return;
    m_loading = false;
    if (failure) {
        // m_deal keeps the deal loaded earlier, so the title still carries its name; with m_error
        // set, rebuild() shows no body and decide() refuses to run.
        m_error = recoveryFailureText(failure);
        m_state->fail(load, *m_error);
    } else {
        m_deal = *deal;
        // One deal is one result, so the count given is 1.
        m_state->succeed(load, 1);
    }
    rebuild();
}

// The bar is replaced when the title changes and otherwise kept, so a normal rebuild merely
// switches its refresh button. Refresh is off during a load and during a decision, when a reload
// would swap the deal under the running send.
void PhysicalShareSaleDetailScreen::updateAppBar()
{
    // Before the first load there is no deal to take a name from.
    const QString name = m_deal.isEmpty() ? QString() : view().dealName();
    const QString title = name.isEmpty() ? QStringLiteral("Recovery of Shares Sale")
                                         : QStringLiteral("Recovery of Shares Sale - ") + name;
    if (!m_appBar || title != m_title) {
        if (m_appBar)
            recovery_look::retire(m_appBar);
        QPointer<PhysicalShareSaleDetailScreen> self(this);
        m_appBar = recovery_form_widgets::recoveryAppBar(
            title,
            [self]() -> QCoro::Task<> {
                if (self)
                    co_await self->load();
            },
            this);
        // Index 0 keeps the bar above the loaded state, which was added to the same layout
        // earlier.
        m_root->insertWidget(0, m_appBar);
        m_appBar->show();
        m_title = title;
    }
    recoveryShowRefresh(m_appBar, !m_loading && !m_deciding);
}

// Everything below the app bar is made new each time, so the section builders need no update code.
// They must read their data from m_deal or the view and leave no state in their widgets.
void PhysicalShareSaleDetailScreen::rebuild()
{
    updateAppBar();
    if (m_body)
        recovery_look::retire(m_body);
    // Cleared here because the next lines may return without making a new body; the following
    // rebuild would otherwise retire the same one again.
    m_body = nullptr;
    // Loading and a failed load are the loaded state's; the page is built for a loaded deal.
    if (m_loading || m_error)
        return;
    auto *body = new QWidget;
    auto *layout = recovery_look::columnLayout(body, 0);
    // The page takes the spare height and the decision bar sits under it as a separate widget, not
    // as part of the page.
    layout->addWidget(buildPage(), 1);
    const DealView v = view();
    // The bar appears when either the deal itself or its documents await a decision; for other
    // viewers and statuses the page has no bar at all.
    if (v.canDecide() || v.decidesDocuments())
        layout->addWidget(decisionBar(v));
    m_body = body;
    m_pageHolder->addWidget(body, 1);
    body->show();
}

// Collects the sections in reading order. History and remarks are left out when there is nothing
// to show, while the sections before them appear even if their fields are blank.
QWidget *PhysicalShareSaleDetailScreen::buildPage()
{
    const DealView v = view();
    using recovery_form_widgets::recoverySection;
    const QColor accent = recovery_look::color(recovery_look::brandBlue);
    QList<QWidget *> parts{
        summary(v),
        recoverySection(QStringLiteral("person"), QStringLiteral("Client Info"), accent,
                        clientInfo(v)),
        recoverySection(QStringLiteral("handshake"), QStringLiteral("Agreement Details"), accent,
                        agreementDetails()),
        recoverySection(QStringLiteral("group"), QStringLiteral("Nominee & Contact Person Details"),
                        accent, nomineeDetails()),
        recoverySection(QStringLiteral("work"), QStringLiteral("Case Brief Details"), accent,
                        caseBrief(v)),
        recoverySection(QStringLiteral("payments"), QStringLiteral("Payment Details"), accent,
                        paymentDetails(v)),
        recoverySection(QStringLiteral("folder"), QStringLiteral("Documents"), accent,
                        documentsSection(v))};
    // The same key and the same helper as in historySection(), so a heading is not added above an
    // empty list.
    if (!json::objects(m_deal.value(QStringLiteral("approval_history"))).isEmpty())
        parts.append(recoverySection(QStringLiteral("history"), QStringLiteral("Approval History"),
                                     accent, historySection()));
    const QString remarks = textOf(m_deal, QStringLiteral("remarks"));
    if (!remarks.isEmpty()) {
        QLabel *r = detailLabel(remarks, "infoValue", nullptr);
        r->setObjectName(QStringLiteral("dealRemarks"));
        // Remarks are free text, so they can be selected and copied with the mouse.
        r->setTextInteractionFlags(Qt::TextSelectableByMouse);
        parts.append(
            recoverySection(QStringLiteral("notes"), QStringLiteral("Remarks"), accent, r));
    }
    return recovery_form_widgets::recoveryPage(parts);
}

// ---- summary

QWidget *PhysicalShareSaleDetailScreen::summary(const DealView &v)
{
    auto *card = recovery_look::part("dealSummary", nullptr);
    auto *layout = recovery_look::columnLayout(card, 10);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    // No wrapping here: the name shares its row with the status chip, and the stretch after the
    // chip keeps the two together on the left.
    QLabel *name = detailLabel(v.dealName(), "pageTitle", card, false);
    name->setObjectName(QStringLiteral("summaryName"));
    titleRow->addWidget(name);
    auto *chip = new RecoveryStatusChip(v.status(), v.chipLabel(), card);
    chip->setObjectName(QStringLiteral("summaryChip"));
    titleRow->addWidget(chip);
    titleRow->addStretch(1);
    left->addLayout(titleRow);
    // Empty parts are dropped before joining, so a deal without a company shows the client alone,
    // with no separator hanging after it.
    QStringList second;
    for (const QString &part : {v.clientText(), v.summaryCompany()}) {
        if (!part.isEmpty())
            second.append(part);
    }
    QLabel *clientLine = detailLabel(second.join(QStringLiteral("  ·  ")), "pageSubtitle", card);
    clientLine->setObjectName(QStringLiteral("summaryClient"));
    left->addWidget(clientLine);
    top->addLayout(left, 1);
    auto *total = new QVBoxLayout;
    total->addWidget(detailLabel(QStringLiteral("Total Payment"), "infoLabel", card), 0,
                     Qt::AlignRight);
    // A dash stands for a total that is not known, so the heading above it is not left without a
    // value.
    const QString amount = v.summaryTotal();
    QLabel *totalValue =
        detailLabel(amount.isEmpty() ? QStringLiteral("-") : amount, "pageTitle", card, false);
    totalValue->setObjectName(QStringLiteral("summaryTotal"));
    total->addWidget(totalValue, 0, Qt::AlignRight);
    top->addLayout(total);
    layout->addLayout(top);

    const recovery_table_widgets::StatusColors colours =
        recovery_table_widgets::recoveryStatusColors(v.status());
    auto *band = new QFrame(card);
    band->setObjectName(QStringLiteral("statusBand"));
    // The rules name the band by its object name, so the background stays on the band and the text
    // colour reaches the labels inside it. HexArgb keeps the transparency of the status colours,
    // which the short form of name() would drop.
    band->setStyleSheet(
        QStringLiteral("#statusBand { background-color: %1; border-radius: 8px; }"
                       "#statusBand QLabel { color: %2; }")
            .arg(colours.background.name(QColor::HexArgb), colours.text.name(QColor::HexArgb)));
    auto *bandLayout = new QHBoxLayout(band);
    // Any status not named here, pending included, gets the hourglass.
    const QString s = v.status();
    const QString icon = s == QLatin1String("APPROVED")        ? QStringLiteral("verified")
                         : s == QLatin1String("REJECTED")      ? QStringLiteral("cancel")
                         : s == QLatin1String("AWAITING_CASE") ? QStringLiteral("note_alt")
                                                               : QStringLiteral("hourglass_empty");
    bandLayout->addWidget(recovery_look::iconLabel(icon, colours.text, 22, band), 0, Qt::AlignTop);
    auto *bandText = new QVBoxLayout;
    QLabel *headline = detailLabel(v.headline(), "headline", band);
    headline->setObjectName(QStringLiteral("statusHeadline"));
    bandText->addWidget(headline);
    QLabel *details = detailLabel(v.detailLines().join(QLatin1Char('\n')), "dialogText", band);
    details->setObjectName(QStringLiteral("statusDetails"));
    bandText->addWidget(details);
    bandLayout->addLayout(bandText, 1);
    layout->addWidget(band);
    layout->addSpacing(16);
    return card;
}

// ---- cells

QWidget *PhysicalShareSaleDetailScreen::field(const QString &label, const QString &value)
{
    return new RecoveryInfo(label, value);
}

// Anything that is not an object, or has no url, gives an empty address and nothing opens. The url
// is read at the click, from the copy of the file entry that the cell holds.
void PhysicalShareSaleDetailScreen::openFile(const QJsonValue &file)
{
    const QString url = valueText(file.toObject().value(QStringLiteral("url")));
    if (!url.isEmpty())
        detach(media_auth::openRemoteDocument(this, url));
}

QWidget *PhysicalShareSaleDetailScreen::fileField(const QString &label, const QJsonValue &file)
{
    // The name decides whether a file counts as uploaded. A null, a plain string or an object
    // without a name all end in "Not uploaded", with no click handler.
    const QString name =
        file.isObject() ? textOf(file.toObject(), QStringLiteral("name")) : QString();
    if (name.isEmpty())
        return new RecoveryInfo(label, QString(), {}, QStringLiteral("Not uploaded"));
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    return new RecoveryInfo(label, name, [self, file] {
        if (self)
            self->openFile(file);
    });
}

QList<QWidget *> PhysicalShareSaleDetailScreen::filesField(const QString &label,
                                                           const QJsonValue &files)
{
    // The result has at least one cell, so callers can add what they get without a test for empty.
    // Three files give three cells, the first with the label and the next two with a blank one,
    // which makes them read as one field.
    const QList<QJsonObject> items = json::objects(files);
    if (items.isEmpty())
        return {new RecoveryInfo(label, QString(), {}, QStringLiteral("Not uploaded"))};
    QList<QWidget *> out;
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    for (int i = 0; i < items.size(); ++i) {
        // Each click handler holds its own copy of the file entry, since the local list is gone
        // when it runs.
        const QJsonObject file = items[i];
        out.append(new RecoveryInfo(i == 0 ? label : QString(),
                                    textOf(file, QStringLiteral("name")), [self, file] {
                                        if (self)
                                            self->openFile(file);
                                    }));
    }
    return out;
}

// ---- client, agreement, nominees

QWidget *PhysicalShareSaleDetailScreen::clientInfo(const DealView &v)
{
    const QJsonObject &d = m_deal;
    auto *first = new RecoveryGrid;
    first->addCell(
        {field(QStringLiteral("First Party Name"), textOf(d, QStringLiteral("first_party"))), 6});
    first->addCell({field(QStringLiteral("Company Name"),
                          textOf(d, QStringLiteral("first_party_company_name"))),
                    6});
    first->addCell({field(QStringLiteral("Authorised Person"),
                          lines(d.value(QStringLiteral("first_party_authorised_persons")))),
                    6});
    first->addCell(
        {field(QStringLiteral("Address"), lines(d.value(QStringLiteral("first_party_addresses")))),
         6});
    first->addCell({field(QStringLiteral("ID Documents"),
                          lines(d.value(QStringLiteral("first_party_id_documents")))),
                    6});
    // One cell is added per file, so the number of cells in this grid varies with the deal.
    for (QWidget *w : filesField(QStringLiteral("ID Document Files"),
                                 d.value(QStringLiteral("first_party_id_files"))))
        first->addCell({w, 6});
    first->addCell({field(QStringLiteral("Verified Through"),
                          lines(d.value(QStringLiteral("first_party_verified_through")))),
                    6});

    // Used for the deal and again for each second party that has a client of its own; both objects
    // carry these keys at their top level.
    const auto clientRows = [this](RecoveryGrid *grid, const QJsonObject &o) {
        grid->addCell({field(QStringLiteral("PAN No."), textOf(o, QStringLiteral("pan_no"))), 3});
        grid->addCell(
            {field(QStringLiteral("Sales Manager"), detailPerson(o, "sales_manager")), 3});
        grid->addCell({field(QStringLiteral("RM Name"), detailPerson(o, "rm")), 3});
        grid->addCell(
            {field(QStringLiteral("Service Manager"), detailPerson(o, "service_manager")), 3});
        grid->addCell(
            {field(QStringLiteral("Account Manager"), detailPerson(o, "account_manager")), 3});
        grid->addCell(
            {field(QStringLiteral("Operation Executive"), detailPerson(o, "operation_executive")),
             3});
        grid->addCell(
            {field(QStringLiteral("Associate Status"), textOf(o, QStringLiteral("ba_status"))), 6});
        grid->addCell(
            {field(QStringLiteral("Client Email"), textOf(o, QStringLiteral("client_email"))), 3});
        grid->addCell(
            {field(QStringLiteral("Client Phone No."), textOf(o, QStringLiteral("client_phone"))),
             3});
    };
    auto *second = new RecoveryGrid;
    second->addCell({field(QStringLiteral("Client"), v.clientText()), 6});
    clientRows(second, d);
    // Without any second party a blank one is added, so the party fields still appear, empty,
    // instead of vanishing from the page.
    QList<QJsonObject> parties = json::objects(d.value(QStringLiteral("second_parties")));
    if (parties.isEmpty())
        parties.append(QJsonObject());
    for (int i = 0; i < parties.size(); ++i) {
        const QJsonObject &p = parties[i];
        // Numbered headings from "Party 1" appear when there are several parties; a single one
        // follows the client rows without a heading.
        if (parties.size() > 1)
            second->addCell({new RecoverySubheading(QStringLiteral("Party %1").arg(i + 1)), 12});
        // A party with its own client object gets a client line and contact rows. Name and code
        // come from that nested object, but the rows after it are read from the party, so
        // clientRows() is given p and not c.
        if (p.value(QStringLiteral("client")).isObject()) {
            const QJsonObject c = p.value(QStringLiteral("client")).toObject();
            QStringList parts;
            for (const QString &t :
                 {textOf(c, QStringLiteral("name")), textOf(c, QStringLiteral("client_code"))}) {
                if (!t.isEmpty())
                    parts.append(t);
            }
            second->addCell(
                {field(QStringLiteral("Client"), parts.join(QStringLiteral("  ·  "))), 6});
            clientRows(second, p);
        }
        second->addCell(
            {field(QStringLiteral("Second Party Name"), textOf(p, QStringLiteral("name"))), 6});
        second->addCell({field(QStringLiteral("Authorised Person"),
                               textOf(p, QStringLiteral("authorised_person"))),
                         6});
        second->addCell(
            {field(QStringLiteral("Address"), textOf(p, QStringLiteral("address"))), 6});
        second->addCell(
            {field(QStringLiteral("ID Document"), textOf(p, QStringLiteral("id_document"))), 6});
        for (QWidget *w :
             filesField(QStringLiteral("ID Document Files"), p.value(QStringLiteral("id_files"))))
            second->addCell({w, 6});
        second->addCell({field(QStringLiteral("Verified Through"),
                               textOf(p, QStringLiteral("verified_through"))),
                         6});
    }
    // The grids are placed here, after they are filled; the order of this list is what puts the
    // first party above the second.
    return detailColumn(
        {new RecoverySubheading(QStringLiteral("First Party Info")), first,
         new RecoverySubheading(QStringLiteral("Second Party Info"), std::nullopt, 12), second});
}

QWidget *PhysicalShareSaleDetailScreen::agreementDetails()
{
    const QJsonObject &d = m_deal;
    auto *grid = new RecoveryGrid;
    grid->addCell({field(QStringLiteral("Contract Date"),
                         date_utils::reportDate(d.value(QStringLiteral("contract_date")))),
                   3});
    grid->addCell(
        {field(QStringLiteral("Agreement Code"), textOf(d, QStringLiteral("agreement_code"))), 3});
    grid->addCell({field(QStringLiteral("Second Party (As per contract)"),
                         textOf(d, QStringLiteral("second_party"))),
                   6});
    grid->addCell({field(QStringLiteral("Agreement / Mail Confirmation"),
                         textOf(d, QStringLiteral("agreement_confirmation"))),
                   6});
    // Name and ID proof of the nominee go together: without a name neither cell is added. The
    // signed agreement below is handled the other way and says "Not uploaded" when it is missing.
    if (!textOf(d, QStringLiteral("nominee_name")).isEmpty()) {
        grid->addCell({field(QStringLiteral("Nominee Name (As per ID Proof)"),
                             textOf(d, QStringLiteral("nominee_name"))),
                       6});
        grid->addCell({fileField(QStringLiteral("Nominee ID Proof"),
                                 d.value(QStringLiteral("nominee_id_proof"))),
                       6});
    }
    grid->addCell(
        {fileField(QStringLiteral("Signed Agreement"), d.value(QStringLiteral("signed_agreement"))),
         6});
    grid->addCell(
        {field(QStringLiteral("Agreement Signed"), textOf(d, QStringLiteral("agreement_signed"))),
         6});
    // A missing or null value adds no cell. A value that is there but has no file name does add
    // one, and fileField() then says "Not uploaded".
    const QJsonValue audit = d.value(QStringLiteral("audit_trail"));
    if (!audit.isUndefined() && !audit.isNull())
        grid->addCell({fileField(QStringLiteral("Audit Trail"), audit), 6});
    grid->addCell({field(QStringLiteral("Demat Account With Brevanta Capital"),
                         textOf(d, QStringLiteral("demat_with_brevanta"))),
                   6});
    grid->addCell(
        {field(QStringLiteral("Timeline (In Months)"), textOf(d, QStringLiteral("timeline"))), 6});
    grid->addCell(
        {field(QStringLiteral("Witness"), lines(d.value(QStringLiteral("witnesses")))), 6});
    grid->addCell(
        {field(QStringLiteral("Payment Terms"), textOf(d, QStringLiteral("payment_terms"))), 12});
    return grid;
}

QWidget *PhysicalShareSaleDetailScreen::nomineeDetails()
{
    auto *grid = new RecoveryGrid;
    // One layout for nominees and the contact person, who share the same keys; just the heading
    // and the label of the name differ.
    const auto block = [this, grid](const QString &title, const QString &nameLabel,
                                    const QJsonObject &p) {
        grid->addCell({new RecoverySubheading(title), 12});
        grid->addCell({field(nameLabel, textOf(p, QStringLiteral("name"))), 6});
        grid->addCell(
            {field(QStringLiteral("Relation"), textOf(p, QStringLiteral("relation"))), 6});
        grid->addCell(
            {field(QStringLiteral("Contact Number"), textOf(p, QStringLiteral("contact_number"))),
             6});
        grid->addCell({field(QStringLiteral("Mail ID"), textOf(p, QStringLiteral("email"))), 6});
        grid->addCell({field(QStringLiteral("ID Type"), textOf(p, QStringLiteral("id_type"))), 6});
        for (QWidget *w :
             filesField(QStringLiteral("ID Proof"), p.value(QStringLiteral("id_files"))))
            grid->addCell({w, 6});
    };
    // As with the second parties, an empty list becomes one blank entry so that the fields stay
    // visible.
    QList<QJsonObject> nominees = json::objects(m_deal.value(QStringLiteral("nominees")));
    if (nominees.isEmpty())
        nominees.append(QJsonObject());
    // A single nominee is headed "Nominee"; two become "Nominee 1" and "Nominee 2".
    for (int i = 0; i < nominees.size(); ++i)
        block(nominees.size() > 1 ? QStringLiteral("Nominee %1").arg(i + 1)
                                  : QStringLiteral("Nominee"),
              QStringLiteral("Nominee Name"), nominees[i]);
    // Without a contact person toObject() gives an empty object and the block shows blank fields.
    block(QStringLiteral("Contact Person"), QStringLiteral("Contact Person Name"),
          m_deal.value(QStringLiteral("contact_person")).toObject());
    return grid;
}

// ---- cases and payments

QWidget *PhysicalShareSaleDetailScreen::caseBrief(const DealView &v)
{
    const QJsonObject &d = m_deal;
    // The cases come from the view and not straight from m_deal, so the page follows the case it
    // was opened for.
    const QList<QJsonObject> cases = v.cases();
    auto *head = new RecoveryGrid;
    // The AR code cell is left out when there is no code; the two old codes keep their cells even
    // when blank.
    if (!textOf(d, QStringLiteral("ar_code")).isEmpty())
        head->addCell({field(QStringLiteral("AR Code"), textOf(d, QStringLiteral("ar_code"))), 3});
    head->addCell(
        {field(QStringLiteral("Old AR Code"), textOf(d, QStringLiteral("old_ar_code"))), 3});
    head->addCell(
        {field(QStringLiteral("Old Deal Code"), textOf(d, QStringLiteral("old_deal_code"))), 3});
    // Count and total are worth showing for several cases; with one, the case's own value below
    // says the same.
    if (cases.size() > 1) {
        head->addCell({field(QStringLiteral("Cases"), QString::number(cases.size())), 3});
        head->addCell({field(QStringLiteral("Total Case Value"), detailMoney(d, "case_value")), 3});
    }
    // Draws one case, or the deal itself as if it were one. In deal mode type and company sit
    // under other keys, case_type instead of case_type_label and company instead of
    // current_company_name, and the expenses cell is left out.
    const auto caseCells = [this](const QJsonObject &c, bool dealMode) {
        auto *grid = new RecoveryGrid;
        grid->addCell({field(QStringLiteral("Case Type"),
                             textOf(c, dealMode ? QStringLiteral("case_type")
                                                : QStringLiteral("case_type_label"))),
                       6});
        grid->addCell({field(QStringLiteral("Current Company Name"),
                             textOf(c, dealMode ? QStringLiteral("company")
                                                : QStringLiteral("current_company_name"))),
                       6});
        grid->addCell({field(QStringLiteral("First Holder Name"),
                             textOf(c, QStringLiteral("first_holder_name"))),
                       4});
        grid->addCell({field(QStringLiteral("Second Holder Name"),
                             textOf(c, QStringLiteral("second_holder_name"))),
                       4});
        grid->addCell({field(QStringLiteral("Third Holder Name"),
                             textOf(c, QStringLiteral("third_holder_name"))),
                       4});
        grid->addCell({field(QStringLiteral("Old Company Name"),
                             textOf(c, QStringLiteral("old_company_name"))),
                       6});
        grid->addCell(
            {field(QStringLiteral("RTA Name"), textOf(c, QStringLiteral("rta_name"))), 6});
        if (!dealMode)
            grid->addCell({field(QStringLiteral("Expenses To Be Borne By"),
                                 textOf(c, QStringLiteral("expenses_borne_by_label"))),
                           6});
        grid->addCell({field(QStringLiteral("Registered Address With RTA"),
                             textOf(c, QStringLiteral("registered_address_rta"))),
                       12});
        grid->addCell(
            {field(QStringLiteral("Quantity"), textOf(c, QStringLiteral("quantity"))), 3});
        grid->addCell({field(QStringLiteral("Price"), detailMoney(c, "price")), 3});
        grid->addCell({field(QStringLiteral("Case Value"), detailMoney(c, "case_value")), 3});
        grid->addCell({field(QStringLiteral("Charges"), detailMoney(c, "charges")), 3});
        grid->addCell({field(QStringLiteral("Charges %"), detailPercent(c, "charges_percent")), 3});
        grid->addCell(
            {field(QStringLiteral("Charges Amount"), detailMoney(c, "charges_amount")), 3});
        return grid;
    };
    QList<QWidget *> parts{head};
    for (int i = 0; i < cases.size(); ++i) {
        // A single case without a deal code gets no heading, since there is nothing to tell it
        // apart from. With two or more, each is headed even if its code is missing.
        if (cases.size() > 1 || !textOf(cases[i], QStringLiteral("deal_code")).isEmpty())
            parts.append(new RecoverySubheading(v.caseTitle(i, cases[i]), std::nullopt, 12));
        parts.append(caseCells(cases[i], false));
    }
    // With no list of cases the case fields are read from the deal object, so the section is not
    // empty.
    if (cases.isEmpty())
        parts.append(caseCells(d, true));
    QWidget *w = detailColumn(parts);
    w->setObjectName(QStringLiteral("caseBrief"));
    return w;
}

QWidget *PhysicalShareSaleDetailScreen::paymentDetails(const DealView &v)
{
    const QJsonObject &d = m_deal;
    // These two flags decide the layout. Paid per case with one case in focus: no deal-wide
    // charges and no totals. Paid per case without focus: deal charges and totals over all cases,
    // then a grid per case. Not paid per case: deal charges and one grid for the whole deal.
    const bool perCase = v.paidPerCase();
    const bool focused = v.focusCase().has_value();
    auto *head = new RecoveryGrid;
    // This asks allCases() while the grids below use cases(), so the way of paying is shown for a
    // deal with several cases even when the view lists fewer.
    if (v.allCases().size() > 1)
        head->addCell({field(QStringLiteral("How The Client Pays"),
                             textOf(d, QStringLiteral("payment_mode_label"))),
                       6});
    if (!(perCase && focused))
        head->addCell({field(QStringLiteral("Charges"), detailMoney(d, "charges")), 3});
    // A commission of "10" reads "10% of Charges". The cell is skipped when there is none, as the
    // suffix alone would make no sense.
    const QString commission = textOf(d, QStringLiteral("ba_commission_percent"));
    if (!commission.isEmpty())
        head->addCell(
            {field(QStringLiteral("BA Commission"), commission + QStringLiteral("% of Charges")),
             3});
    head->addCell({field(QStringLiteral("Due To Associate"), detailMoney(d, "due_to_ba")), 3});
    // The labels say "all cases" because each case repeats the same two fields with its own
    // amounts further down.
    if (perCase && !focused) {
        head->addCell(
            {field(QStringLiteral("GST Amount (all cases)"), detailMoney(d, "gst_amount")), 3});
        head->addCell(
            {field(QStringLiteral("Total Payment (all cases)"), detailMoney(d, "total_payment")),
             3});
    }
    // Serves a case or the whole deal, whose payment keys have the same names. Charges is not part
    // of it, because the whole deal already shows that amount in the head grid.
    const auto paymentCells = [this](RecoveryGrid *grid, const QJsonObject &o) {
        grid->addCell({field(QStringLiteral("GST %"), detailPercent(o, "gst_percent")), 3});
        grid->addCell({field(QStringLiteral("GST Amount"), detailMoney(o, "gst_amount")), 3});
        grid->addCell({field(QStringLiteral("Total Payment (As on date of contract)"),
                             detailMoney(o, "total_payment")),
                       6});
        grid->addCell({field(QStringLiteral("Agreement Amount (As per signed contract)"),
                             detailMoney(o, "agreement_amount")),
                       6});
        grid->addCell({field(QStringLiteral("KYC Amount"), detailMoney(o, "kyc_amount")), 3});
        grid->addCell({field(QStringLiteral("EL/LOC"), detailMoney(o, "el_loc_amount")), 3});
        grid->addCell(
            {field(QStringLiteral("IEPF Approval"), detailMoney(o, "iepf_approval_amount")), 3});
        // Several other payments are put into one cell, separated by commas; with none the cell is
        // blank.
        QStringList others;
        for (const QJsonValue &p : o.value(QStringLiteral("other_payments")).toArray())
            others.append(valueText(p));
        grid->addCell(
            {field(QStringLiteral("Other Payment"), others.join(QStringLiteral(", "))), 3});
        grid->addCell({field(QStringLiteral("Final Payment"), detailMoney(o, "final_payment")), 3});
    };
    QList<QWidget *> parts{head};
    if (perCase) {
        const QList<QJsonObject> cases = v.cases();
        for (int i = 0; i < cases.size(); ++i) {
            parts.append(new RecoverySubheading(v.caseTitle(i, cases[i]), std::nullopt, 12));
            auto *grid = new RecoveryGrid;
            // Added before the shared cells so that each case opens with its own charges, as
            // opposed to the deal-wide amount above.
            grid->addCell({field(QStringLiteral("Charges"), detailMoney(cases[i], "charges")), 3});
            paymentCells(grid, cases[i]);
            parts.append(grid);
        }
    } else {
        auto *grid = new RecoveryGrid;
        paymentCells(grid, d);
        parts.append(grid);
    }
    QWidget *w = detailColumn(parts);
    w->setObjectName(QStringLiteral("paymentDetails"));
    return w;
}

// ---- documents and history

QWidget *PhysicalShareSaleDetailScreen::noDocuments(const QJsonObject &group, int shown)
{
    // With several groups on the page the message speaks of the Deal Code under whose heading it
    // stands; with one or none it speaks of the deal.
    QList<QWidget *> parts{detailLabel(
        shown <= 1 ? QStringLiteral("No documents have been attached to this deal yet.")
                   : QStringLiteral("No documents have been attached to this Deal Code yet."),
        "emptyMessage", nullptr)};
    // documentsSection() passes an empty group when the view has none to show. There would be
    // nothing to hand to the attach screen then, so the button is left out.
    if (attachShown() && !group.isEmpty()) {
        auto *button = new QPushButton(icons::icon(QStringLiteral("attach_file")),
                                       QStringLiteral("Attach Documents"));
        button->setObjectName(QStringLiteral("attachDocumentsButton"));
        recovery_form_widgets::recoveryCompactOutlined(button);
        // Disabled during a send, so the user is not taken to another screen while a decision is
        // on its way.
        button->setEnabled(!m_deciding);
        QPointer<PhysicalShareSaleDetailScreen> self(this);
        connect(button, &QPushButton::clicked, this, [self, group] {
            if (self)
                detach(self->openAttachDocuments(group));
        });
        parts.append(button);
    }
    return detailColumn(parts);
}

QWidget *PhysicalShareSaleDetailScreen::personCard(const QJsonObject &p)
{
    auto *card = recovery_look::part("personCard", nullptr);
    card->setStyleSheet(QStringLiteral("#personCard { border: 1px solid %1; border-radius: 8px; }")
                            .arg(recovery_look::color(recovery_look::quietBorder).name()));
    auto *layout = recovery_look::columnLayout(card, 8);
    layout->setContentsMargins(12, 12, 12, 12);
    // Number and name are joined when both exist, giving "No. 2" and the name with a dot between;
    // if one is missing, the other stands alone.
    QStringList title;
    const QString no = textOf(p, QStringLiteral("holder_no"));
    if (!no.isEmpty())
        title.append(QStringLiteral("No. ") + no);
    if (!textOf(p, QStringLiteral("name")).isEmpty())
        title.append(textOf(p, QStringLiteral("name")));
    layout->addWidget(detailLabel(title.join(QStringLiteral("  ·  ")), "sectionTitle", card));
    auto *grid = new RecoveryGrid(QList<RecoveryCell>(), card);
    grid->addCell(
        {field(QStringLiteral("Alive / Deceased"), textOf(p, QStringLiteral("life_status"))), 4});
    // Shown when a certificate file is attached, whatever the life status says; the other proofs
    // keep their cell and read "Not uploaded" when missing.
    if (p.value(QStringLiteral("death_certificate_file")).isObject())
        grid->addCell({fileField(QStringLiteral("Death Certificate"),
                                 p.value(QStringLiteral("death_certificate_file"))),
                       4});
    grid->addCell(
        {field(QStringLiteral("Citizenship"), textOf(p, QStringLiteral("citizenship"))), 4});
    const QString holding = textOf(p, QStringLiteral("holding_percent"));
    // The percent sign is added to a value that exists, so an unknown holding stays blank.
    grid->addCell({field(QStringLiteral("Holding %"),
                         holding.isEmpty() ? QString() : holding + QLatin1Char('%')),
                   4});
    // Puts the kind of proof into the label: "Bank Proof" with a kind of "Cheque" becomes "Bank
    // Proof (Cheque)". Without a kind the label stays plain. It captures p by reference, so it
    // must not be kept beyond this call.
    const auto withKind = [&p](const QString &label, const char *key) {
        const QString kind = textOf(p, QLatin1String(key));
        return kind.isEmpty() ? label : label + QStringLiteral(" (") + kind + QLatin1Char(')');
    };
    grid->addCell({fileField(withKind(QStringLiteral("Address Proof"), "address_proof"),
                             p.value(QStringLiteral("address_proof_file"))),
                   4});
    grid->addCell({fileField(withKind(QStringLiteral("Document"), "document_type"),
                             p.value(QStringLiteral("document_file"))),
                   4});
    grid->addCell({fileField(withKind(QStringLiteral("Bank Proof"), "bank_proof"),
                             p.value(QStringLiteral("bank_proof_file"))),
                   4});
    layout->addWidget(grid);
    return card;
}

QWidget *PhysicalShareSaleDetailScreen::documentList(const QJsonObject &documents,
                                                     const QJsonObject &group)
{
    QList<QWidget *> parts;
    // Built word by word so the sentence still reads well without a name: "Last updated by"
    // someone "on" a time, or simply "Last updated on" a time.
    QStringList updated{QStringLiteral("Last updated")};
    const QString by = detailPerson(documents, "updated_by");
    if (!by.isEmpty())
        updated.append(QStringLiteral("by ") + by);
    updated.append(
        QStringLiteral("on ") +
        date_utils::formatIst(documents.value(QStringLiteral("updated_at")), kDetailStamp));
    auto *header = new QWidget;
    auto *headerRow = recovery_look::rowLayout(header, 8);
    headerRow->addWidget(detailLabel(updated.join(QLatin1Char(' ')), "fieldHint", header), 1);
    // The group travels with the button because openAttachDocuments() takes the attachment id or
    // deal code from it, not from the documents object.
    if (attachShown()) {
        auto *edit = new QPushButton(icons::icon(QStringLiteral("edit")),
                                     QStringLiteral("Edit in Attach Documents"), header);
        edit->setObjectName(QStringLiteral("editAttachDocumentsButton"));
        recovery_form_widgets::recoveryCompactOutlined(edit);
        edit->setEnabled(!m_deciding);
        QPointer<PhysicalShareSaleDetailScreen> self(this);
        connect(edit, &QPushButton::clicked, this, [self, group] {
            if (self)
                detach(self->openAttachDocuments(group));
        });
        headerRow->addWidget(edit);
    }
    parts.append(header);

    // Draws one heading with a card per person, or a blank field when the list is empty. It
    // captures by reference and appends to parts, so the order of the calls below is the order on
    // screen.
    const auto people = [&](const QString &heading, const QString &emptyLabel, const char *key) {
        parts.append(new RecoverySubheading(heading, std::nullopt, 8));
        const QList<QJsonObject> list = json::objects(documents.value(QLatin1String(key)));
        if (list.isEmpty())
            parts.append(field(emptyLabel, QString()));
        for (const QJsonObject &p : list)
            parts.append(personCard(p));
    };
    people(QStringLiteral("Holder Detail"), QStringLiteral("Holders"), "holders");
    people(QStringLiteral("Claimant Details"), QStringLiteral("Claimants"), "claimants");

    // Two containers on purpose: QMap sorts by key, so the separate list remembers the order in
    // which sections first occur. If the documents come as B, A, B, the page shows B with two
    // entries and then A.
    QStringList sections;
    QMap<QString, QList<QJsonObject>> bySection;
    for (const QJsonObject &doc : json::objects(documents.value(QStringLiteral("documents")))) {
        const QString section = valueText(doc.value(QStringLiteral("section")));
        if (!sections.contains(section))
            sections.append(section);
        bySection[section].append(doc);
    }
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    for (const QString &section : sections) {
        parts.append(new RecoverySubheading(section, std::nullopt, 8));
        auto *grid = new RecoveryGrid;
        // The case types belong to this one section and lead its grid; the section name must match
        // exactly for the cell to appear.
        if (section == QLatin1String("Case Documents")) {
            QStringList types;
            for (const QJsonValue &t : documents.value(QStringLiteral("case_types")).toArray())
                types.append(valueText(t));
            grid->addCell(
                {field(QStringLiteral("Case Type"), types.join(QStringLiteral(", "))), 12});
        }
        for (const QJsonObject &doc : bySection.value(section)) {
            const QString label = valueText(doc.value(QStringLiteral("label")));
            const QString preparer = detailPerson(doc, "prepared_by");
            // The order of the three branches matters. A named preparer with no single file wins,
            // even if a list of files is present; next comes a list, and last a single file, which
            // also covers a document with nothing attached.
            if (!doc.value(QStringLiteral("file")).isObject() && !preparer.isEmpty()) {
                grid->addCell({new RecoveryInfo(label, QString(), {},
                                                QStringLiteral("To be prepared by ") + preparer),
                               6});
            } else if (doc.value(QStringLiteral("files")).isArray()) {
                // A list of files takes one cell per file.
                for (QWidget *w : filesField(label, doc.value(QStringLiteral("files"))))
                    grid->addCell({w, 6});
            } else {
                grid->addCell({fileField(label, doc.value(QStringLiteral("file"))), 6});
            }
        }
        parts.append(grid);
    }
    return detailColumn(parts);
}

QWidget *PhysicalShareSaleDetailScreen::documentsSection(const DealView &v)
{
    const QList<QJsonObject> groups = v.shownByCase();
    const int n = int(groups.size());
    // An empty group and a count of 0 give the plain message without a button.
    if (n == 0)
        return noDocuments(QJsonObject(), 0);
    QList<QWidget *> parts;
    for (const QJsonObject &g : groups) {
        // Headings and dividers separate several groups; a single group goes without, as the
        // section title already covers it.
        if (n > 1) {
            QString heading = valueText(g.value(QStringLiteral("deal_code")));
            const QString company = valueText(g.value(QStringLiteral("company")));
            if (!company.isEmpty())
                heading += QStringLiteral("  ·  ") + company;
            QLabel *h = detailLabel(heading, "sectionTitle", nullptr);
            h->setObjectName(QStringLiteral("documentsGroupHeading"));
            parts.append(h);
            parts.append(recovery_look::divider("divider", nullptr));
        }
        // A group counts as having documents when this value is an object; a missing or null one
        // gets the empty message with that group's own attach button.
        if (g.value(QStringLiteral("documents")).isObject())
            parts.append(documentList(g.value(QStringLiteral("documents")).toObject(), g));
        else
            parts.append(noDocuments(g, n));
    }
    QWidget *w = detailColumn(parts, 12);
    w->setObjectName(QStringLiteral("documentsSection"));
    return w;
}

// Takes the group by value, since the button that holds the original is deleted when the page is
// rebuilt during the wait. The route is tested again here, so a call with no attach screen ends
// quietly.
QCoro::Task<> PhysicalShareSaleDetailScreen::openAttachDocuments(QJsonObject group)
{
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(notification_routes::attachDocuments))
        co_return;
    QVariantMap args;
    // An existing attachment is opened by its id alone. Without one the deal id says where the
    // documents belong, and the deal code is added when it is a string, to name the case.
    if (const auto attachment = integerId(group.value(QStringLiteral("attachment_id")))) {
        args.insert(notification_routes::argAttachmentId, *attachment);
    } else {
        args.insert(notification_routes::argDealId, m_dealId);
        const QJsonValue code = group.value(QStringLiteral("deal_code"));
        if (code.isString())
            args.insert(notification_routes::argDealCode, code.toString());
    }
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    co_await nav->push(notification_routes::attachDocuments, args);
    // The result of the attach screen is not looked at, so the deal is read again even if nothing
    // was changed there. While a decision is being sent the reload is skipped.
    if (self && m_live->isLive() && !m_deciding)
        co_await load();
}

QWidget *PhysicalShareSaleDetailScreen::historySection()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("approvalHistory"));
    auto *layout = recovery_look::columnLayout(w, 12);
    for (const QJsonObject &entry :
         json::objects(m_deal.value(QStringLiteral("approval_history")))) {
        const QString action = valueText(entry.value(QStringLiteral("action")));
        // Any other action, such as a submission, gets the send icon. The icon colour comes from
        // the same status colours as the summary band.
        const QString icon = action == QLatin1String("APPROVED")   ? QStringLiteral("verified")
                             : action == QLatin1String("REJECTED") ? QStringLiteral("cancel")
                                                                   : QStringLiteral("send");
        auto *row = new QHBoxLayout;
        row->addWidget(recovery_look::iconLabel(
                           icon, recovery_table_widgets::recoveryStatusColors(action).text, 20, w),
                       0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        QLabel *first = detailLabel(recovery_deal_view::historyFirstLine(entry), "sectionTitle", w);
        first->setObjectName(QStringLiteral("historyLine"));
        text->addWidget(first);
        text->addWidget(detailLabel(recovery_deal_view::historySecondLine(entry), "fieldHint", w));
        row->addLayout(text, 1);
        layout->addLayout(row);
    }
    return w;
}

// ---- decisions

QWidget *PhysicalShareSaleDetailScreen::decisionBar(const DealView &v)
{
    auto *bar = recovery_look::part("decisionBar", nullptr);
    bar->setStyleSheet(
        QStringLiteral("#decisionBar { background-color: white; border-top: 1px solid %1; }")
            .arg(recovery_look::color(recovery_look::quietBorder).name()));
    auto *row = recovery_look::rowLayout(bar, 12);
    row->setContentsMargins(16, 12, 16, 12);
    auto *reject = new QPushButton(icons::icon(QStringLiteral("close")), v.buttonLabel(false), bar);
    reject->setObjectName(QStringLiteral("rejectButton"));
    // Outlined on white: the app's filled button look would put red on blue.
    reject->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; "
                                         "border: 1px solid %1; border-radius: 8px; }")
                              .arg(recovery_look::color(recovery_look::errorRed).name()));
    // While a decision is being sent the tick becomes an hourglass. Nothing here changes it back:
    // the rebuild at the end of the send makes a new bar.
    auto *approve = new QPushButton(
        icons::icon(m_deciding ? QStringLiteral("hourglass_empty") : QStringLiteral("check")),
        v.buttonLabel(true), bar);
    approve->setObjectName(QStringLiteral("approveButton"));
    // Both buttons are locked together, so an approval cannot be followed by a rejection before
    // the first has finished.
    for (QPushButton *b : {reject, approve}) {
        b->setMinimumHeight(48);
        b->setEnabled(!m_deciding);
    }
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    connect(reject, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->decide(false));
    });
    connect(approve, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->decide(true));
    });
    // Stretch factors 1 and 2 share out the width, which makes the approve button the larger one.
    row->addWidget(reject, 1);
    row->addWidget(approve, 2);
    return bar;
}

// Runs one round of the note dialog and returns nothing when the user cancels or the dialog
// disappears. On the first round typed and failure are empty; later rounds bring back what the
// user wrote and why it did not go.
QCoro::Task<std::optional<PhysicalShareSaleDetailScreen::Note>>
PhysicalShareSaleDetailScreen::askNote(bool approve, QString typed, QString failure)
{
    const DealView v = view();
    // The dialog is a child of the screen and is deleted with it, possibly during the wait; the
    // guarded pointer turns null in that case.
    QPointer<DecisionNoteDialog> dialog = new DecisionNoteDialog(
        v.noteTitle(approve), v.noteSummary(), approve, this, typed, failure);
    const int code = co_await recovery_dialogs::run(dialog);
    if (!dialog)
        co_return std::nullopt;
    // Both texts are copied out before the dialog is let go. The sent text and the raw text are
    // kept apart, as decide() needs each for a different purpose.
    const Note note{dialog->note(), dialog->typed()};
    dialog->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return note;
}

namespace {

// Picks one of four service calls from the two flags. The decisions on documents take no case id,
// so it is used for the deal itself alone.
QCoro::Task<send::Outcome> sendDecision(qint64 id, std::optional<qint64> caseId, bool documents,
                                        bool approve, QString remarks)
{
    // The values are captured by copy, so the request needs neither the screen nor the dialog it
    // came from. Failures come back as an outcome with a message, which decide() can show in the
    // dialog.
    return recovery_send::savedOutcome(
        [id, caseId, documents, approve, remarks] {
            if (documents && approve)
                return PhysicalShareSaleService::approveDocuments(id, remarks);
            if (documents)
                return PhysicalShareSaleService::rejectDocuments(id, remarks);
            if (approve)
                return PhysicalShareSaleService::approve(id, caseId, remarks);
            // Mind the argument order: reject() takes the remarks before the case id, approve()
            // the other way round.
            return PhysicalShareSaleService::reject(id, remarks, caseId);
        },
        [](std::exception_ptr error) { return recoverySaveFailureText(error, net::Typed::Kept); });
}

// After a decision timed out: the deal read again differs from the one shown when it was
// decided (its status and history move with a decision).
QCoro::Task<send::CheckResult> reloadDecidedDeal(qint64 dealId, std::optional<qint64> attachmentId,
                                                 std::optional<qint64> caseId, QJsonObject shown)
{
    // Asks with the same three ids as load(), because a different choice of case or attachment
    // could return a different object and look like a change.
    const QJsonObject now =
        co_await PhysicalShareSaleService::fetchDeal(dealId, attachmentId, caseId);
    // The whole objects are compared, so a difference in any field counts as found; an identical
    // answer means the decision did not arrive.
    if (now != shown)
        co_return send::CheckResult::found(now);
    co_return send::CheckResult::notFound();
}

} // namespace

// Moves through note, send and outcome, and leaves the loop by one of its returns: saved,
// cancelled, ignored, uncertain, or the screen gone. Only a send known to have failed goes round
// again.
QCoro::Task<> PhysicalShareSaleDetailScreen::decide(bool approve)
{
    // Refuses to run while a send or a load is under way or after a failed load, since m_deal
    // would then not be a settled basis for a decision.
    if (m_deciding || m_loading || m_error)
        co_return;
    QPointer<PhysicalShareSaleDetailScreen> self(this);
    const DealView v = view();
    const bool documents = v.decidesDocuments();
    // Worked out once, before the first dialog, so each retry is about the same deal, case and
    // kind of decision.
    const recovery_deal_view::DecisionPlan plan = recovery_deal_view::planDecision(v, m_dealId);
    // A plan with a problem ends here, before the user is asked to write anything.
    if (!plan.problem.isEmpty()) {
        app_messages::showErrorMessage(plan.problem);
        co_return;
    }
    QString typed;
    QString failure;
    bool failed = false;
    // A send that did not go brings the dialog back with the note typed and why.
    for (;;) {
        const std::optional<Note> note = co_await askNote(approve, typed, failure);
        // The screen may have closed while the dialog was open; nothing below may touch a member
        // before this test.
        if (!self || !m_live->isLive())
            co_return;
        if (!note) {
            // Cancelling the first dialog leaves the page as it is, since nothing was sent. After
            // a failed attempt the deal may have moved on, so it is read again.
            if (failed)
                co_await load(); // given up after a failure: the deal as it stands now
            co_return;
        }
        // The values are copied into locals that the two steps below capture, so the steps hold no
        // reference to the screen, the plan or the note.
        const qint64 id = plan.id;
        const std::optional<qint64> caseId = plan.caseId;
        const bool onDocuments = plan.documents;
        const QString remarks = note->note;
        send::SendStep step = [id, caseId, onDocuments, approve, remarks](QString) {
            return sendDecision(id, caseId, onDocuments, approve, remarks);
        };
        // A snapshot of the deal as the user saw it when deciding. The check compares against this
        // copy and not against m_deal, which a later load could replace.
        const QJsonObject shown = m_deal;
        const qint64 dealId = m_dealId;
        const std::optional<qint64> attachmentId = m_attachmentId;
        const std::optional<qint64> shownCase = m_caseId;
        // Meant for a send whose fate is unknown: it reads the deal again to find out whether the
        // decision arrived, instead of sending it a second time.
        send::CheckStep check = [dealId, attachmentId, shownCase, shown] {
            return reloadDecidedDeal(dealId, attachmentId, shownCase, shown);
        };
        const QJsonObject body{{QStringLiteral("id"), double(id)},
                               {QStringLiteral("approve"), approve},
                               {QStringLiteral("documents"), onDocuments},
                               {QStringLiteral("remarks"), remarks}};
        const QByteArray fingerprint = send::fingerprint(body);
        // A named task: the copies of step and check never stand inside the co_await.
        QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
        const send::Outcome outcome = co_await sending;
        if (!self || !m_live->isLive())
            co_return;
        // On success the route closes with true, which the approval queue takes as its sign to
        // reload. Nothing is rebuilt here, as the page is going away.
        if (outcome.ok()) {
            app_messages::showSuccessMessage(
                recovery_deal_view::decisionMessage(outcome.reply, approve, documents));
            if (Navigator *nav = Navigator::of(this))
                nav->closeRoute(this, true);
            co_return;
        }
        // An ignored run gets no message and no reload.
        if (outcome.kind == send::Outcome::Kind::Ignored)
            co_return;
        // In these three cases the decision is taken as not saved, so it may be sent again. Any
        // other outcome leaves that open, and reading the deal is the way to show what happened
        // without risking a second decision.
        const bool again = outcome.kind == send::Outcome::Kind::Refused ||
                           outcome.kind == send::Outcome::Kind::Failed ||
                           outcome.kind == send::Outcome::Kind::NotDone;
        if (!again) {
            co_await load(); // it may have gone: the deal is read again
            co_return;
        }
        // The raw text goes back into the dialog, not the trimmed one that was sent, so the user
        // finds the note exactly as typed.
        typed = note->typed;
        failure = outcome.message;
        failed = true;
    }
}
