/*
 * Turns a lead into the rows of its status menu and carries a pick through to a saved status. A
 * click makes the menu emit picked, which starts pickStatus as a detached coroutine; runOnce puts
 * the work under the busy flag, pickSteps chooses between a log, the sub-status pick and a save,
 * and changeStatus sends the request. After a wait, code tests its QPointer first and then
 * compares the generation it read before the wait with m_leadGeneration. The busy state joins
 * m_running with the busy state of the StatusLogging object, so either one holds back the menu.
 */
#include "features/lead_list/widgets/lead_status_menu.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/lead_detail_header.h"
#include "features/lead_list/widgets/lead_detail_header_look.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/lead_list/widgets/sub_status_strip_look.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The values are the codes sent in the request and compared with Lead::status; the constants are
// named after the menu's words instead. So kAttempted is "NOT_CONNECTED" and kProspect is
// "FOLLOW_UP".
const QString kNew = QStringLiteral("NEW");
const QString kAttempted = QStringLiteral("NOT_CONNECTED");
const QString kEngaged = QStringLiteral("INTERESTED");
const QString kProspect = QStringLiteral("FOLLOW_UP");
const QString kLost = QStringLiteral("LOST");

// Objects and arrays are written out as compact JSON because a QVariant made from them has no
// string form and would give an empty text. Numbers and booleans go through QVariant, so 5 gives
// "5".
QString elementText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// The stage details of product for a move to code (an unknown product has none).
QList<LeadFieldOption> detailsFor(const QString &code, const QString &product)
{
    // The last return takes any other code as Lost, so callers must not come here with New or
    // Attempted; pickSteps keeps both out.
    if (code == kEngaged)
        return LeadFieldOptions::engagedDetails(product);
    if (code == kProspect)
        return LeadFieldOptions::prospectDetails(product);
    return LeadFieldOptions::lostDetails(product);
}

// One row of the menu: radio mark, label and, when disabled, the reason under it.
QPushButton *menuRow(const lead_status_menu::Row &row, QWidget *parent)
{
    using namespace lead_header_look;
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("statusRow_") + row.code);
    button->setFlat(true);
    button->setEnabled(row.enabled);
    button->setToolTip(row.reason);
    button->setCursor(row.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none;"
                                         " border-radius: 6px; background: transparent; }"
                                         " QPushButton:hover { background: %1; }")
                              .arg(sub_status_look::rgba(ledger::color(ledger::highlight))));
    const QColor ink = row.enabled ? ledger::color(ledger::ink) : ledger::color(rowDisabled);
    const QColor mark = row.enabled ? ledger::color(ledger::accent) : ledger::color(rowDisabled);

    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(10, 6, 12, 6);
    layout->setSpacing(10);
    auto *radio = new QLabel(button);
    radio->setObjectName(QStringLiteral("statusRowRadio"));
    radio->setProperty("checked", row.checked);
    radio->setPixmap(icons::icon(row.checked ? QStringLiteral("radio_button_checked")
                                             : QStringLiteral("radio_button_unchecked"),
                                 mark, 18)
                         .pixmap(18, 18));
    layout->addWidget(radio, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *label = new QLabel(row.label, button);
    label->setObjectName(QStringLiteral("statusRowLabel"));
    // Plain text keeps a label or reason that holds angle brackets from being drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ledger::uiFont(13.5, theme::weightMedium));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(sub_status_look::rgba(ink)));
    texts->addWidget(label);
    if (!row.reason.isEmpty()) {
        auto *reason = new QLabel(row.reason, button);
        reason->setObjectName(QStringLiteral("statusRowReason"));
        reason->setTextFormat(Qt::PlainText);
        reason->setFont(ledger::uiFont(11, theme::weightRegular));
        reason->setStyleSheet(QStringLiteral("color: %1;").arg(sub_status_look::rgba(ink)));
        texts->addWidget(reason);
    }
    layout->addLayout(texts, 1);
    // The labels lie over the button; made transparent to the mouse, they leave hover and clicks
    // to it.
    for (QLabel *l : button->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A QPushButton takes its size hint from its own text and icon, not from a layout inside it,
    // and this one has neither. The minimum gives the row its height: 36 for the label alone, 48
    // with a reason under it.
    button->setMinimumHeight(row.reason.isEmpty() ? 36 : 48);
    return button;
}

} // namespace

namespace lead_status_menu {

QList<Row> rowsFor(const Lead &lead)
{
    QList<Row> rows;
    // The order of this list is the order of the menu.
    for (const QString &code : {kNew, kAttempted, kEngaged, kProspect, kLost}) {
        Row row{code, LedgerColors::statusLabel(code), lead.status == code, true, {}};
        if (code == kAttempted) {
            if (!LeadFieldOptions::canBeAttempted(lead.status)) {
                row.enabled = false;
                row.checked = false;
                row.reason = QStringLiteral("Not once Engaged or a Prospect");
            } else if (lead.numberCheckPending) {
                row.enabled = false;
                // The mark is set here whatever code lead.status holds, while the row itself
                // cannot be picked.
                row.checked = true;
                row.reason = QStringLiteral("The number is with the TL to check");
            }
        }
        // The row of the present status stays enabled, since picking it moves nothing and only
        // closes an open sub-status pick.
        if ((code == kEngaged || code == kProspect) && lead.status != code) {
            // A move that needs a case form this build cannot open is not offered.
            const QStringList forms = LeadFieldOptions::caseFormsFor(lead, QString(), QString());
            // One form that cannot be opened is enough to disable the row; a move that needs no
            // form passes, as any_of is false for an empty list.
            if (std::any_of(forms.cbegin(), forms.cend(),
                            [](const QString &f) { return !case_forms::available(f); })) {
                row.enabled = false;
                row.reason = case_forms::unavailableReason();
            }
        }
        rows.append(row);
    }
    return rows;
}

// For example, the text Exception: {"status":["Not allowed"]} loses its prefix, parses as an
// object and gives "Not allowed". Text that is not JSON, or JSON that is not an object, comes back
// as it is without the prefix.
QString refusal(const QString &errorText)
{
    QString text = errorText;
    const QString prefix = QStringLiteral("Exception: ");
    if (const qsizetype at = text.indexOf(prefix); at >= 0)
        text.remove(at, prefix.size());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return text;
    const QJsonObject o = doc.object();
    // The keys are tried in this order. An empty list, an empty string or a value of another type
    // counts as unusable, and the next key gets its turn.
    for (const char *key : {"status", "error", "detail"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isArray() && !v.toArray().isEmpty())
            return elementText(v.toArray().first());
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return text;
}

} // namespace lead_status_menu

LeadStatusMenu::LeadStatusMenu(const Lead &lead, QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("leadStatusMenu"));
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("leadStatusMenuBody"));
    column->setMinimumWidth(lead_header_look::menuMinWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    for (const lead_status_menu::Row &row : lead_status_menu::rowsFor(lead)) {
        QPushButton *button = menuRow(row, column);
        // The code is copied because the row list lives only as long as the loop. A click on a
        // widget inside a QWidgetAction does not close the menu by itself, hence the close() after
        // the signal.
        connect(button, &QPushButton::clicked, this, [this, code = row.code] {
            emit picked(code);
            close();
        });
        layout->addWidget(button);
    }
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(column);
    addAction(action);
}

LeadStatusMover::LeadStatusMover(QWidget *pane, StatusLogging *logging, Actions actions,
                                 QObject *parent)
    : QObject(parent ? parent : pane), m_pane(pane), m_logging(logging),
      m_live(new LiveState(pane, this)),
      m_send(new send::SendGuard(this, {QStringLiteral("the status"), QStringLiteral("changed")})),
      m_actions(std::move(actions))
{
    m_send->setShowsErrors(false); // shown in the header's own look
    // The signal carries the joined state, not the logging's own, so it can repeat a value: true
    // again, say, when the logging turns busy during a move.
    connect(m_logging, &StatusLogging::busyChanged, this, [this] { emit busyChanged(isBusy()); });
}

void LeadStatusMover::setLead(const Lead &lead)
{
    // New data for the same lead leaves pending answers valid. A counter is compared rather than
    // the id, so going from one lead to another and back also drops the old answer: begun at 4, it
    // meets 6.
    if (lead.id != m_leadId)
        ++m_leadGeneration;
    m_leadId = lead.id;
}

void LeadStatusMover::attach(LeadDetailHeader *header, std::function<Lead()> currentLead)
{
    // The signals below tell only of changes, so the present busy state and pick are handed over
    // first.
    header->setStatusBusy(isBusy());
    header->setOpenPick(m_logging->openPick());
    connect(this, &LeadStatusMover::busyChanged, header, &LeadDetailHeader::setStatusBusy);
    // The header is the context object here, so the connection ends with it and the captured
    // pointer is not used afterwards.
    connect(m_logging, &StatusLogging::pickChanged, header,
            [header, logging = m_logging] { header->setOpenPick(logging->openPick()); });
    // currentLead is asked at each request, so the menu is built from the lead as it is then, not
    // as it was at attach.
    connect(header, &LeadDetailHeader::statusMenuRequested, this,
            [this, currentLead = std::move(currentLead)](const QPoint &globalPos) {
                openStatusMenu(currentLead(), globalPos);
            });
}

LeadStatusMenu *LeadStatusMover::openStatusMenu(const Lead &lead, const QPoint &globalPos)
{
    if (isBusy())
        return nullptr;
    auto *menu = new LeadStatusMenu(lead, m_pane);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The lead is copied into the handler, so the pick applies to the lead the rows were built
    // from. pickStatus takes its arguments by value and can go on after the menu is deleted.
    connect(menu, &LeadStatusMenu::picked, this,
            [this, lead](const QString &code) { detach(pickStatus(lead, code)); });
    menu->popup(globalPos);
    return menu;
}

bool LeadStatusMover::isBusy() const
{
    return m_running || m_logging->isBusy();
}

// Callers test their QPointer before calling this, since it reads members.
bool LeadStatusMover::stillShown(int generation) const
{
    return m_pane && m_live->isLive() && generation == m_leadGeneration;
}

void LeadStatusMover::setRunning(bool running)
{
    // Only a change of the joined state is signalled. If the logging is still busy when a move
    // ends, isBusy() stays true and nothing is sent; the logging's own signal reports the end
    // later.
    const bool was = isBusy();
    m_running = running;
    if (isBusy() != was)
        emit busyChanged(isBusy());
}

QCoro::Task<> LeadStatusMover::pickStatus(Lead lead, QString code)
{
    // The lambda is not a coroutine itself: pickSteps copies the lead and the code into its own
    // frame, so the captures need to live only until the call.
    std::function<QCoro::Task<>()> steps = [this, lead, code] { return pickSteps(lead, code); };
    auto run = runOnce(std::move(steps));
    co_await run;
}

QCoro::Task<> LeadStatusMover::saveStatusNow(Lead lead, QString code)
{
    std::function<QCoro::Task<>()> steps = [this, lead, code] { return saveSteps(lead, code); };
    auto run = runOnce(std::move(steps));
    co_await run;
}

QCoro::Task<> LeadStatusMover::runOnce(std::function<QCoro::Task<>()> steps)
{
    // Nothing suspends between this test and setRunning(true), so two picks in a row cannot both
    // get through.
    if (isBusy())
        co_return;
    QPointer<LeadStatusMover> self(this);
    setRunning(true);
    // Swallowing the exception lets the code below lower the flag; otherwise the mover would stay
    // busy and the menu would not open again.
    try {
        auto run = steps();
        co_await run;
    } catch (...) {
        // Every step reports its own failure.
    }
    if (self)
        self->setRunning(false);
}

// Decides what a pick does; it runs only under the busy flag that runOnce holds.
QCoro::Task<> LeadStatusMover::pickSteps(Lead lead, QString code)
{
    if (code == lead.status) {
        m_logging->clearSubStatusPick();
        co_return;
    }
    if (code == kAttempted || code == kEngaged || code == kProspect || code == kLost) {
        if (code != kAttempted) {
            const QStringList products = LeadFieldOptions::engagedProductsFor(
                lead.products, code == kLost ? QString() : lead.clientType);
            // One product without stage details leaves nothing to choose, so the move is logged
            // with that product. With two products, or one that has details, Lost opens its pick,
            // while Engaged and Prospect go on to saveSteps.
            if (products.size() == 1 && detailsFor(code, products.first()).isEmpty()) {
                auto log = m_logging->logWithProduct(lead, code, products.first(), QString());
                co_await log;
                co_return;
            }
            if (code == kLost) {
                m_logging->openSubStatusPick(kLost);
                co_return;
            }
        }
        auto save = saveSteps(std::move(lead), std::move(code));
        co_await save;
        co_return;
    }
    // New ends up here: it needs neither a product nor the case-form gate.
    m_logging->clearSubStatusPick();
    auto change = changeStatus(std::move(lead), std::move(code));
    co_await change;
}

QCoro::Task<> LeadStatusMover::saveSteps(Lead lead, QString code)
{
    QPointer<LeadStatusMover> self(this);
    // Read before the first wait, so that a change of lead during the gate or the save shows up as
    // a different number.
    const int generation = m_leadGeneration;
    if (code != kAttempted) {
        auto gate = m_logging->caseFormsReady(lead, QString(), LedgerColors::statusLabel(code));
        const bool passed = co_await gate;
        if (!self || !self->stillShown(generation))
            co_return;
        if (!passed) {
            // With the gate not passed nothing is saved; the sub-status pick for the wanted code
            // is opened instead.
            m_logging->openSubStatusPick(code);
            co_return;
        }
    }
    // The pick closes before the request goes out, so it stays closed even if the save is refused.
    m_logging->clearSubStatusPick();
    auto change = changeStatus(std::move(lead), std::move(code));
    const bool saved = co_await change;
    if (saved && self && self->stillShown(generation)) {
        // The reveal runs on a later turn of the event loop, once this coroutine has returned.
        // Having this as its context drops the call if the mover is gone by then.
        QTimer::singleShot(0, this, [this] {
            if (m_actions.revealSubStatus)
                m_actions.revealSubStatus();
        });
    }
}

// Gives true only if the save succeeded and the same lead is still shown. An answer that comes too
// late gives false and leaves the list alone, even though the request itself succeeded.
QCoro::Task<bool> LeadStatusMover::changeStatus(Lead lead, QString code)
{
    if (code == lead.status)
        co_return false;
    QPointer<LeadStatusMover> self(this);
    const int generation = m_leadGeneration;
    const qint64 id = lead.id;
    QJsonObject body;
    body.insert(QStringLiteral("status"), code);
    // The request is handed over as a callable with its own copies of the id and the body, so it
    // does not depend on this frame's locals.
    send::SendStep step =
        lead_send::step([id, body] { return LeadsService::updateLead(body, id); });
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(id, body), std::move(step));
    const send::Outcome sent = co_await sending;
    // The guard's own error display is switched off in the constructor, so a refusal is told here,
    // and only while the lead is still shown. An ignored send ends without a message.
    if (!sent.ok()) {
        // A time-out is told by the guard.
        if (self && self->stillShown(generation) && !sent.timedOut &&
            sent.kind != send::Outcome::Kind::Ignored) {
            SnackBar::Options options;
            options.kind = SnackBar::Kind::Error;
            options.background = ledger::color(lead_header_look::failure);
            SnackBar::show(m_pane,
                           QStringLiteral("Failed to update status: ") +
                               lead_status_menu::refusal(sent.message),
                           options);
        }
        co_return false;
    }
    if (!self || !self->stillShown(generation))
        co_return false;
    // The list gets the changed copy first, so the new status shows before the reload answers.
    // Each action is optional, and calling an empty std::function would throw.
    if (m_actions.patch)
        m_actions.patch(movedCopy(lead, code));
    if (m_actions.refreshAfterActivity)
        m_actions.refreshAfterActivity();
    co_return true;
}

Lead LeadStatusMover::movedCopy(const Lead &lead, const QString &code)
{
    Lead::Changes c;
    c.status = code;
    // The request carries the status alone, with no product or detail, so the copy drops those of
    // the earlier stage.
    c.engagedProduct = QString();
    c.engagedDetail = QString();
    c.prospectProduct = QString();
    c.prospectDetail = QString();
    // The contact fields belong to the Attempted stage. A lead with 3 attempts that moves to
    // Engaged gets 0 and loses its nurture and number-check flags; a move to Attempted keeps what
    // the lead had.
    if (code != kAttempted) {
        c.contactOutcome = QString();
        c.contactAttempts = 0;
        c.isNurture = false;
        c.numberCheckPending = false;
        c.clearNextAttemptAt = true;
    }
    return lead.copyWith(c);
}
