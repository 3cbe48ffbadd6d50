/*
 * Shows one purchase as cards and lets the user approve it, reject it or change its charges. All
 * cards read the shared record, and rebuildBody() makes them anew whenever the layout, the
 * permission or the state of the charge form changes. approve() and doReject() both go through
 * decide(), which sends, tells the result and closes the screen with true. saveCharges() merges
 * the server's reply into the shared record and keeps the screen open. A decision cannot start
 * while the charge form is open or saving, and after each await the code tests that the screen
 * still exists.
 */
#include "features/deals/screens/purchase_approve_detail.h"

#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/effects.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_combo_box.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pa = purchase_arithmetic;

namespace {

// From 1200 px on the cards stand in three columns, from 700 to 1199 px in two, and below that in
// one.
constexpr int kDesktopWidth = 1200;
constexpr int kTabletWidth = 700;
constexpr int kActionHeight = 42;
constexpr int kFadeMs = 400;
constexpr int kReasonLines = 4;
constexpr int kSpinnerSize = 16;
constexpr int kCardActionSize = 28;
constexpr int kChargeButtonHeight = recovery_look::pellitonButtonHeight; // the filled Save's

// Everything but the company's own value reads "Vendor", a missing payer included.
// startEditCharges() falls back the same way, so the card and the form agree.
QString payerLabel(const QString &value)
{
    return value == QLatin1String(pa::kPaidBySelf) ? QStringLiteral("Company")
                                                   : QStringLiteral("Vendor");
}

// A mode that is neither of the first two reads as the automatic rule, the same fallback as in
// tdsMode().
QString modeLabel(const QString &mode)
{
    if (mode == QLatin1String(pa::kTdsApply))
        return QStringLiteral("Apply 0.1%");
    if (mode == QLatin1String(pa::kTdsNone))
        return QStringLiteral("Do not apply");
    return QStringLiteral("Auto (₹50 lakh rule)");
}

// A value of the record as text; empty when missing or null.
QString valueText(const QJsonObject &record, const QString &key)
{
    // Trimmed, so that a value of blanks only counts as missing and its row shows "-".
    return json::text(record, key).trimmed();
}

// Amounts are whole paise, hundredths of a rupee: 123456 stands for 1234.56 rupees.
QString amount(qint64 paise)
{
    return currency_format::formatPaiseSymbol(paise);
}

// An amount of the record as money; "-" when the record lacks it, text that is no amount as
// it is.
QString sentAmount(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("-");
    // Text that does not parse is shown unchanged rather than as a zero or a dash, so the user
    // sees what the record holds.
    const std::optional<qint64> paise = money::parsePaise(value);
    return paise ? amount(*paise) : value;
}

// Label (4 parts, small grey) and value (5 parts); "-" for a missing value. The value label
// is named "infoValue:<label>".
QWidget *infoRow(const QString &label, const QString &value, QWidget *valueWidget = nullptr)
{
    // Made without a parent: the row belongs to the card as soon as card() adds it to its layout.
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("infoRow:") + label);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    QLabel *name = recovery_look::label(label, "infoLabel", row);
    name->setWordWrap(true);
    // With the value's stretch of 5 the width is split 4 to 5, so 450 px give about 200 px to the
    // name and 250 px to the value.
    line->addWidget(name, 4);
    if (valueWidget) {
        // Aligned, so that a value of fixed width stands at the left of its column.
        line->addWidget(valueWidget, 5, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        QLabel *shown =
            recovery_look::label(value.isEmpty() ? QStringLiteral("-") : value, "infoValue", row);
        shown->setObjectName(QStringLiteral("infoValue:") + label);
        shown->setWordWrap(true);
        // Lets the user mark a value with the mouse and copy it.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(shown, 5);
    }
    return row;
}

// A titled white card: the title with an optional control at its right, a divider, then the
// rows, indented as far as the title.
QWidget *card(const QString &name, const QString &title, const QList<QWidget *> &rows,
              QWidget *action = nullptr)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    recovery_look::setRole(card, "panelCard");
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *head = new QWidget(card);
    head->setObjectName(QStringLiteral("cardHead"));
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(recovery_look::panelHeaderPadH, recovery_look::panelHeaderPadV,
                                recovery_look::panelHeaderPadH, recovery_look::panelHeaderPadV);
    headRow->setSpacing(recovery_look::wrapSpacing);
    QLabel *heading = recovery_look::label(title, "panelTitleText", head);
    heading->setObjectName(QStringLiteral("cardTitle"));
    headRow->addWidget(heading, 1);
    if (action) {
        // Kept from growing the head beyond the title's line.
        action->setFixedSize(kCardActionSize, kCardActionSize);
        headRow->addWidget(action, 0, Qt::AlignVCenter);
    } else {
        headRow->addSpacing(kCardActionSize); // every head has the same height
        // The height the other branch gets from its 28 px button and the padding above and below
        // it, so cards side by side have their dividers on one line.
        head->setMinimumHeight(kCardActionSize + 2 * recovery_look::panelHeaderPadV);
    }
    column->addWidget(head);
    column->addWidget(recovery_look::divider("divider", card));

    auto *body = new QWidget(card);
    body->setObjectName(QStringLiteral("cardBody"));
    auto *rowsColumn = new QVBoxLayout(body);
    rowsColumn->setContentsMargins(recovery_look::panelHeaderPadH, recovery_look::wrapSpacing,
                                   recovery_look::panelHeaderPadH, recovery_look::wrapSpacing);
    rowsColumn->setSpacing(0);
    for (QWidget *row : rows)
        rowsColumn->addWidget(row);
    column->addWidget(body);
    return card;
}

QString actionSheet(QRgb fill)
{
    return recovery_look::filledButtonSheet(QColor::fromRgba(fill));
}

} // namespace

// A null record is replaced by an empty object, so m_record is never null and the methods below
// dereference it without a test. A given object is shared and not copied: the caller sees the
// charges saved here.
PurchaseApproveDetail::PurchaseApproveDetail(std::shared_ptr<QJsonObject> record, QWidget *parent)
    : QWidget(parent), m_record(record ? std::move(record) : std::make_shared<QJsonObject>())
{
    build();
}

// Works on a copy, so the caller's object does not change. Such a caller learns of saved charges
// through recordChanged().
PurchaseApproveDetail::PurchaseApproveDetail(const QJsonObject &record, QWidget *parent)
    : PurchaseApproveDetail(std::make_shared<QJsonObject>(record), parent)
{}

PurchaseApproveDetail::~PurchaseApproveDetail() = default;

void PurchaseApproveDetail::build()
{
    setObjectName(QStringLiteral("purchaseApproveDetail"));
    recovery_look::apply(this);
    m_live = new LiveState(this, this);
    // Makes one guard for each kind of request, with the words it uses to tell how the request
    // ended.
    const auto guard = [this](const QString &done,
                              const QString &what = QStringLiteral("the purchase")) {
        auto *g = new send::SendGuard(this, {what, done});
        // Refusals and failures are told by saveCharges() and decide(). With the guard's own
        // errors on, the user would read them twice.
        g->setShowsErrors(false);
        g->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
            SnackBar::show(this, text,
                           send::toldAsFailure(tone) ? SnackBar::Kind::Error
                                                     : SnackBar::Kind::Success,
                           purchase_screens::kUnknownOutcomeMs);
        });
        // The buttons follow the guard, so they are locked for as long as a decision is being
        // sent.
        connect(g, &send::SendGuard::busyChanged, this, [this] { refreshActions(); });
        return g;
    };
    m_approveSend = guard(QStringLiteral("approved"));
    m_rejectSend = guard(QStringLiteral("rejected"));
    m_chargesSend = guard(QStringLiteral("saved"), QStringLiteral("the charge change"));
    // Start values only: startEditCharges() replaces both with those of the record before the form
    // is shown.
    m_payer = QLatin1String(pa::kPaidByVendor);
    m_mode = QLatin1String(pa::kTdsAuto);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // White bar: back, "Purchase Details" with the deal code under it, the bell; the
    // notification categories under the bar.
    PurchaseAppBarLook look;
    look.background = purchase_look::color(purchase_look::white);
    look.foreground = purchase_look::color(purchase_look::ink);
    look.bottomLine = true;
    auto *bar = new PurchaseAppBar(QStringLiteral("Purchase Details"), look, this);
    const QString code = valueText(*m_record, QStringLiteral("deal_code"));
    // A record without a code gets no subtitle, so there is never an empty text to copy.
    if (!code.isEmpty()) {
        auto *copy = new CopyableCode(code, QStringLiteral("Deal code"));
        copy->setObjectName(QStringLiteral("detailDealCode"));
        bar->setSubtitle(copy);
    }
    root->addWidget(bar);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("detailScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(m_scroll, 1);

    // Approve and Reject.
    auto *actions = new QWidget;
    actions->setObjectName(QStringLiteral("detailActions"));
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(recovery_look::pagePadH, recovery_look::wrapSpacing,
                                  recovery_look::pagePadH, recovery_look::wrapSpacing);
    // The spinner comes back through the reference, so each call fills the member of its own
    // button. It lies in a layout inside the button, at the left, and stays hidden until a
    // decision is being sent.
    const auto makeAction = [actions](const QString &name, const QString &text, QRgb fill,
                                      Spinner *&spinner) {
        auto *button = new QPushButton(text, actions);
        button->setObjectName(name);
        button->setFixedHeight(kActionHeight);
        button->setStyleSheet(actionSheet(fill));
        auto *inner = new QHBoxLayout(button);
        inner->setContentsMargins(recovery_look::wrapSpacing * 2, 0, 0, 0);
        spinner = new Spinner(kSpinnerSize, 2, QColor::fromRgba(recovery_look::white), button);
        spinner->hide();
        inner->addWidget(spinner, 0, Qt::AlignVCenter);
        inner->addStretch(1);
        return button;
    };
    m_approve = makeAction(QStringLiteral("approveButton"), QStringLiteral("Approve"),
                           recovery_look::statusGreen, m_approveSpinner);
    m_reject = makeAction(QStringLiteral("rejectButton"), QStringLiteral("Reject"),
                          recovery_look::errorRed, m_rejectSpinner);
    connect(m_approve, &QPushButton::clicked, this, [this] { detach(approve()); });
    connect(m_reject, &QPushButton::clicked, this, [this] { detach(showRejectDialog()); });
    actionRow->addWidget(m_approve, 1);
    actionRow->addWidget(m_reject, 1);
    root->addWidget(actions);

    // Runs after the buttons are made, since it ends in refreshActions(), which locks or opens
    // them.
    rebuildBody();
    refreshActions();

    // The body fades in.
    effects::fade(m_scroll, 0, 1, kFadeMs, QEasingCurve::OutCubic);

    // The permission is only known later. The body is shown without the edit button first and is
    // rebuilt when the answer comes.
    detach(loadEditChargesPermission());
}

// Returns one of the three known modes, whatever the record holds. The charge form relies on this,
// because it looks the mode up among exactly these three entries.
QString PurchaseApproveDetail::tdsMode() const
{
    const QString mode =
        json::text(*m_record, QStringLiteral("vendor_tds_mode"), QString::fromLatin1(pa::kTdsAuto));
    if (mode == QLatin1String(pa::kTdsAuto) || mode == QLatin1String(pa::kTdsApply) ||
        mode == QLatin1String(pa::kTdsNone))
        return mode;
    return QString::fromLatin1(pa::kTdsAuto);
}

// Worked out from the record at each call, so the figures already reflect charges that were saved
// on this screen.
pa::PurchaseFigures PurchaseApproveDetail::figures() const
{
    return pa::compute(pa::dealFromRecord(*m_record));
}

// Both limits belong to the wider layout: 1200 gives Desktop, 1199 and 700 give Tablet, 699 gives
// Mobile.
PurchaseApproveDetail::Layout PurchaseApproveDetail::layoutFor(int width) const
{
    if (width >= kDesktopWidth)
        return Layout::Desktop;
    if (width >= kTabletWidth)
        return Layout::Tablet;
    return Layout::Mobile;
}

void PurchaseApproveDetail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const Layout layout = layoutFor(event->size().width());
    // Only a change of layout rebuilds the body. Doing so at every resize would throw away all
    // cards, and the focus within them, at each step of dragging the window edge.
    if (layout != m_layout) {
        m_layout = layout;
        rebuildBody();
    }
}

// Replaces all cards at once. Nothing the user chose may live in the widgets alone: the payer and
// the mode are kept in m_payer and m_mode, so an open form comes back with the same choices.
void PurchaseApproveDetail::rebuildBody()
{
    // takeWidget() hands the old body over to this method, which then has to delete it.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater(); // may hold the button whose click brought us here
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("detailBody"));
    auto *outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(recovery_look::pagePadH, recovery_look::wrapSpacing * 2,
                              recovery_look::pagePadH, recovery_look::wrapSpacing * 2);
    outer->setSpacing(recovery_look::wrapSpacing * 2);

    const auto column = [](const QList<QWidget *> &cards) {
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(recovery_look::wrapSpacing * 2);
        for (QWidget *c : cards)
            col->addWidget(c);
        // Takes up the spare height, so a short column keeps its cards at the top instead of
        // spreading them.
        col->addStretch(1);
        return box;
    };

    switch (m_layout) {
    case Layout::Desktop: {
        auto *row = new QHBoxLayout;
        row->setSpacing(recovery_look::wrapSpacing * 2);
        // The stretches 4, 4 and 5 give the payment card the widest column: of 1300 px about 400,
        // 400 and 500.
        row->addWidget(column({dealCard(), productCard()}), 4);
        row->addWidget(column({vendorCard(), chargesCard()}), 4);
        row->addWidget(column({paymentCard()}), 5);
        outer->addLayout(row);
        break;
    }
    case Layout::Tablet: {
        auto *row = new QHBoxLayout;
        row->setSpacing(recovery_look::wrapSpacing * 2);
        row->addWidget(column({dealCard(), productCard()}), 1);
        row->addWidget(column({vendorCard(), chargesCard(), paymentCard()}), 1);
        outer->addLayout(row);
        break;
    }
    case Layout::Mobile:
        // In a single column the vendor comes before the product, unlike the column order of the
        // wider layouts.
        for (QWidget *c : {dealCard(), vendorCard(), productCard(), chargesCard(), paymentCard()})
            outer->addWidget(c);
        break;
    }
    outer->addStretch(1);
    // The scroll area owns the new body from here on, until the next rebuild takes it out again.
    m_scroll->setWidget(m_body);
    refreshActions(); // the charge form open or saving holds the decision
}

QWidget *PurchaseApproveDetail::dealCard()
{
    const QJsonObject &r = *m_record;
    const QString code = valueText(r, QStringLiteral("deal_code"));
    // Stays null without a code, and infoRow() then shows "-" instead of a control with nothing to
    // copy.
    QWidget *codeWidget = nullptr;
    if (!code.isEmpty()) {
        auto *copy = new CopyableCode(code, QStringLiteral("Deal code"));
        copy->setObjectName(QStringLiteral("infoValue:Deal Code"));
        codeWidget = copy;
    }
    return card(
        QStringLiteral("dealCard"), QStringLiteral("Deal Information"),
        {infoRow(QStringLiteral("Deal Code"), code, codeWidget),
         infoRow(QStringLiteral("Deal Date"), valueText(r, QStringLiteral("deal_date"))),
         infoRow(QStringLiteral("Entity"), valueText(r, QStringLiteral("entity_name"))),
         infoRow(QStringLiteral("Created By"), valueText(r, QStringLiteral("created_by_name"))),
         infoRow(QStringLiteral("Associate Name"), valueText(r, QStringLiteral("ba_name"))),
         infoRow(QStringLiteral("Delivery"), valueText(r, QStringLiteral("delivery_status")))});
}

QWidget *PurchaseApproveDetail::vendorCard()
{
    const QJsonObject &r = *m_record;
    QString vendorCode;
    const QStringList codeKeys{QStringLiteral("vendor_code"), QStringLiteral("supplier_code"),
                               QStringLiteral("code")};
    // The first key that is present and not null wins. With vendor_code null and supplier_code
    // "S7" the row shows S7. An empty text also ends the search, and the row then reads "-".
    for (const QString &key : codeKeys) {
        const QJsonValue v = r.value(key);
        if (!v.isUndefined() && !v.isNull()) {
            vendorCode = json::text(v).trimmed();
            break;
        }
    }
    const QString landing = valueText(r, QStringLiteral("landing_rate"));
    return card(
        QStringLiteral("vendorCard"), QStringLiteral("Vendor Information"),
        {infoRow(QStringLiteral("Vendor"), valueText(r, QStringLiteral("supplier_name"))),
         infoRow(QStringLiteral("Vendor Code"), vendorCode),
         infoRow(QStringLiteral("Contact Person"), valueText(r, QStringLiteral("contact_person"))),
         infoRow(QStringLiteral("ISIN"), valueText(r, QStringLiteral("isin"))),
         infoRow(QStringLiteral("Quantity"), valueText(r, QStringLiteral("quantity"))),
         infoRow(QStringLiteral("Landing Rate"), sentAmount(landing))});
}

QWidget *PurchaseApproveDetail::productCard()
{
    const QJsonObject &r = *m_record;
    return card(
        QStringLiteral("productCard"), QStringLiteral("Product Information"),
        {infoRow(QStringLiteral("Product Name"), valueText(r, QStringLiteral("product_name"))),
         infoRow(QStringLiteral("Short Name"), valueText(r, QStringLiteral("product_short_name"))),
         infoRow(QStringLiteral("Product Code"), valueText(r, QStringLiteral("product_code"))),
         infoRow(QStringLiteral("ISIN"), valueText(r, QStringLiteral("isin"))),
         infoRow(QStringLiteral("Product ID"), valueText(r, QStringLiteral("product"))),
         infoRow(QStringLiteral("Status"), valueText(r, QStringLiteral("status")))});
}

QWidget *PurchaseApproveDetail::chargesCard()
{
    QToolButton *edit = nullptr;
    const bool pending =
        json::text(*m_record, QStringLiteral("status")) == QLatin1String("PENDING");
    // The edit button needs the permission, a purchase that is still pending and a closed form.
    // After a decision the charges can only be read.
    if (m_canEdit && pending && !m_editing) {
        edit = new QToolButton;
        edit->setObjectName(QStringLiteral("editChargesButton"));
        edit->setToolTip(QStringLiteral("Edit TDS / Stamp Duty"));
        edit->setAutoRaise(true);
        edit->setIcon(icons::icon(QStringLiteral("edit"), QColor::fromRgba(recovery_look::slate)));
        connect(edit, &QToolButton::clicked, this, [this] { startEditCharges(); });
    }
    // Form and read-only rows take the same place in the card. Without the button, card() keeps
    // its space free, so the head does not jump when the form opens.
    return card(QStringLiteral("chargesCard"), QStringLiteral("Charges"),
                {m_editing ? chargesEditForm() : chargesReadOnly()}, edit);
}

QWidget *PurchaseApproveDetail::chargesReadOnly()
{
    const QJsonObject &r = *m_record;
    const QString percent = valueText(r, QStringLiteral("stamp_duty_percent"));
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("chargesReadOnly"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty percentage is passed on as empty, so the row reads "-" and not a lone "%".
    column->addWidget(infoRow(QStringLiteral("Stamp Duty %"),
                              percent.isEmpty() ? QString() : percent + QStringLiteral(" %")));
    column->addWidget(infoRow(QStringLiteral("Stamp Duty Paid By"),
                              payerLabel(json::text(r, QStringLiteral("stamp_duty_paid_by")))));
    // This value and the TDS amount below are shown as the record has them; nothing is worked out
    // here.
    column->addWidget(infoRow(QStringLiteral("Stamp Duty Value"),
                              sentAmount(valueText(r, QStringLiteral("stamp_duty_value")))));
    column->addWidget(infoRow(QStringLiteral("Vendor TDS"), modeLabel(tdsMode())));
    column->addWidget(infoRow(QStringLiteral("Vendor TDS Amount"),
                              sentAmount(valueText(r, QStringLiteral("vendor_tds_amount")))));
    return box;
}

// Built anew at each rebuild, from m_payer, m_mode and m_saving. While m_saving is set its
// controls are locked, so the choices on show are the ones being sent.
QWidget *PurchaseApproveDetail::chargesEditForm()
{
    const QJsonObject &r = *m_record;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("chargesEditForm"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(recovery_look::wrapSpacing);
    const QString percent = valueText(r, QStringLiteral("stamp_duty_percent"));
    column->addWidget(infoRow(QStringLiteral("Stamp Duty %"),
                              percent.isEmpty() ? QString() : percent + QStringLiteral(" %")));

    const auto look = recovery_form_widgets::recoveryInput({.dropdown = true});
    auto *payer = new PurchaseComboBox;
    payer->setObjectName(QStringLiteral("chargePayer"));
    payer->addItem(QStringLiteral("Vendor"), QString::fromLatin1(pa::kPaidByVendor));
    payer->addItem(QStringLiteral("Company"), QString::fromLatin1(pa::kPaidBySelf));
    // Set before the signal is connected, so that filling the box does not count as a choice.
    // startEditCharges() allows only the two values listed here, so an entry is found.
    payer->setCurrentIndex(payer->findData(m_payer));
    look.apply(payer);
    payer->setEnabled(!m_saving);
    // The choice goes straight into the member, because the next rebuild deletes this box.
    connect(payer, &QComboBox::currentIndexChanged, this,
            [this, payer] { m_payer = payer->currentData().toString(); });
    column->addWidget(
        recovery_look::label(QStringLiteral("Stamp Duty Paid By"), "fieldLabel", box));
    column->addWidget(payer);

    auto *mode = new PurchaseComboBox;
    mode->setObjectName(QStringLiteral("chargeMode"));
    const QStringList modes{QString::fromLatin1(pa::kTdsAuto), QString::fromLatin1(pa::kTdsApply),
                            QString::fromLatin1(pa::kTdsNone)};
    for (const QString &m : modes)
        mode->addItem(modeLabel(m), m);
    // Found for the same reason: m_mode comes from tdsMode() or from one of these entries.
    mode->setCurrentIndex(mode->findData(m_mode));
    look.apply(mode);
    mode->setEnabled(!m_saving);
    connect(mode, &QComboBox::currentIndexChanged, this,
            [this, mode] { m_mode = mode->currentData().toString(); });
    column->addWidget(recovery_look::label(QStringLiteral("Vendor TDS"), "fieldLabel", box));
    column->addWidget(mode);

    const QString tds = valueText(r, QStringLiteral("vendor_tds_amount"));
    // Shown as plain text, since the user chooses only the mode. The amount is the record's
    // present one and does not follow the choice until the saved record comes back.
    column->addWidget(infoRow(QStringLiteral("Vendor TDS Amount"),
                              sentAmount(tds) + QStringLiteral(" (set by system)")));

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("chargesCancel"));
    recovery_form_widgets::recoveryCompactOutlined(cancel);
    cancel->setFixedHeight(kChargeButtonHeight); // the two buttons stand equal
    cancel->setEnabled(!m_saving);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelEditCharges(); });
    // While saving, the text gives way to the spinner placed in the button below.
    auto *save = new QPushButton(m_saving ? QString() : QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("chargesSave"));
    save->setStyleSheet(actionSheet(recovery_look::ink));
    save->setFixedHeight(kChargeButtonHeight);
    save->setEnabled(!m_saving);
    if (m_saving) {
        auto *inner = new QHBoxLayout(save);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(new Spinner(kSpinnerSize, 2, QColor::fromRgba(recovery_look::white)), 0,
                         Qt::AlignCenter);
    }
    connect(save, &QPushButton::clicked, this, [this] { detach(saveCharges()); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 1);
    column->addLayout(buttons);
    return box;
}

QWidget *PurchaseApproveDetail::paymentCard()
{
    const QJsonObject &r = *m_record;
    const pa::PurchaseDeal deal = pa::dealFromRecord(r);
    // Totals and dues are worked out from the record's inputs, so after a charge change they
    // follow the merged record.
    const pa::PurchaseFigures f = pa::compute(deal);
    const QString refused = pa::refusal(deal);
    // An associate rate above the landing rate leaves no meaningful share for the associate. With
    // a landing rate of 100 and an associate rate of 105, the TDS and due rows of the associate
    // are left out and the refusal text stands below the figures. Without an associate rate this
    // is false.
    const bool associateAboveLanding =
        deal.rateToAssociate && *deal.rateToAssociate > deal.landingRate;

    // Figures of a purchase only: opened without one (no id), each row reads "-", never 0.
    const bool purchase = json::integer(r, QStringLiteral("id")) > 0;
    // An empty text becomes "-" in infoRow(), which keeps an unknown figure apart from a real
    // zero.
    const auto figure = [purchase](qint64 paise) { return purchase ? amount(paise) : QString(); };

    QList<QWidget *> rows;
    // For a real purchase, a cost the record lacks counts as 0. The introducer's due further down
    // is treated the same way.
    rows.append(infoRow(
        QStringLiteral("Cost To Brevanta"),
        figure(money::paiseFromJson(r.value(QStringLiteral("cost_to_brevanta"))).value_or(0))));
    if (f.viaAssociate) {
        // The rate is dereferenced without a test, so viaAssociate must only be set when the deal
        // has an associate rate. It is held in micros and not in paise, hence the other
        // conversion.
        rows.append(
            infoRow(QStringLiteral("Rate To Associate"),
                    currency_format::formatInrSymbol(pa::fromMicros(*deal.rateToAssociate))));
        if (!associateAboveLanding)
            rows.append(infoRow(QStringLiteral("Associate TDS"), figure(f.associateTdsPaise)));
    }
    rows.append(infoRow(QStringLiteral("Total Purchase"), figure(f.totalPaise)));
    rows.append(infoRow(QStringLiteral("Net Due Vendor"), figure(f.dueVendorPaise)));
    if (f.viaAssociate && !associateAboveLanding)
        rows.append(infoRow(QStringLiteral("Net Due Associate"), figure(f.dueAssociatePaise)));
    rows.append(infoRow(
        QStringLiteral("Due Introducer"),
        figure(
            money::paiseFromJson(r.value(QStringLiteral("due_payment_introducer"))).value_or(0))));
    // Only this refusal is shown on the card; a refusal for another reason does not appear here.
    if (associateAboveLanding) {
        QLabel *note = recovery_look::label(refused, "fieldError");
        note->setObjectName(QStringLiteral("paymentRefusal"));
        note->setWordWrap(true);
        rows.append(note);
    }
    return card(QStringLiteral("paymentCard"), QStringLiteral("Net Payments"), rows);
}

namespace {

// The arguments are taken by value, because the coroutine keeps its own copies while it waits and
// the caller's may be gone by then.
QCoro::Task<send::Outcome> sendCharges(qint64 id, QString payer, QString mode)
{
    QCoro::Task<CrmObject> task = CRMService::updatePendingBuyCharges(id, payer, mode);
    const CrmObject reply = co_await std::move(task);
    co_return crm_send::outcome(reply, QStringLiteral("Failed to update charges"));
}

// After a time-out: saved when the purchase reads the chosen payer and mode.
QCoro::Task<send::CheckResult> findCharges(qint64 id, QString payer, QString mode)
{
    QCoro::Task<CrmList> task = CRMService::fetchSharePurchases();
    const CrmList records = co_await std::move(task);
    // A failed fetch proves nothing either way, so the result is unknown and not "not found".
    if (!records.ok)
        co_return send::CheckResult::unknown(records.error);
    for (const QJsonObject &record : records.value) {
        if (json::integer(record, QStringLiteral("id")) != id)
            continue;
        // Both values must match. If the payer is the chosen one but the mode is still the old
        // one, the change does not count as saved.
        if (json::text(record, QStringLiteral("stamp_duty_paid_by")) == payer &&
            json::text(record, QStringLiteral("vendor_tds_mode")) == mode)
            co_return send::CheckResult::found(record);
        // The purchase was found with other charges. No later record needs a look, and the change
        // is reported as not found.
        break;
    }
    co_return send::CheckResult::notFound();
}

// Approve and reject differ only in the request, the failure text and the typed setting, so both
// are sent from here. The request function is taken by value and lives as long as the coroutine.
QCoro::Task<send::Outcome> sendDecision(std::function<QCoro::Task<CrmOutcome>(qint64)> request,
                                        qint64 id, QString failure, net::Typed typed)
{
    QCoro::Task<CrmOutcome> task = request(id);
    const CrmOutcome result = co_await std::move(task);
    co_return crm_send::outcome(result, typed, failure);
}

} // namespace

// Covers the two decisions only. The sending of a charge change is tracked by m_saving.
bool PurchaseApproveDetail::isBusy() const
{
    return (m_approveSend && m_approveSend->isBusy()) || (m_rejectSend && m_rejectSend->isBusy());
}

// The one rule for starting a decision, used by the buttons, by decide() and by each round of the
// reject dialog. A charge form that is open holds the decision back, so nobody approves charges
// that are still being changed.
bool PurchaseApproveDetail::canDecide() const
{
    return !isBusy() && !m_editing && !m_saving;
}

void PurchaseApproveDetail::refreshActions()
{
    if (!m_approve)
        return;
    const bool open = canDecide();
    m_approve->setEnabled(open);
    m_reject->setEnabled(open);
    // Only the charge form gives a tip; a running decision is already visible by its spinners.
    const QString tip = m_editing || m_saving
                            ? QStringLiteral("Save or cancel the charge change first")
                            : QString();
    m_approve->setToolTip(tip);
    m_reject->setToolTip(tip);
    // Both buttons show the spinner whichever decision runs, and the icons are taken away
    // meanwhile to make room for it.
    const bool busy = isBusy();
    m_approveSpinner->setVisible(busy);
    m_rejectSpinner->setVisible(busy);
    m_approve->setIcon(
        busy ? QIcon()
             : icons::icon(QStringLiteral("check"), QColor::fromRgba(recovery_look::white)));
    m_reject->setIcon(
        busy ? QIcon()
             : icons::icon(QStringLiteral("close"), QColor::fromRgba(recovery_look::white)));
}

void PurchaseApproveDetail::showMessage(const QString &text, bool error)
{
    // An error has its own display time, separate from that of a success message.
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Success,
                   error ? purchase_screens::kRefusalMs : purchase_screens::kMessageMs);
}

QCoro::Task<> PurchaseApproveDetail::loadEditChargesPermission()
{
    QPointer<PurchaseApproveDetail> self(this);
    const QString code = QString::fromLatin1(kEditPermission);
    const bool allowed = co_await TokenStorage::hasPermission(code);
    // The answer can come after the screen was destroyed or has stopped being live, and then
    // nothing may be touched. The order matters: m_live is a member and may only be read once self
    // is known to exist.
    if (!self || !m_live->isLive())
        co_return;
    // The edit button is made in chargesCard(), so the permission shows only after a rebuild.
    m_canEdit = allowed;
    rebuildBody();
}

void PurchaseApproveDetail::startEditCharges()
{
    m_editing = true;
    // The payer is brought to one of the two values the box offers, with the vendor for all
    // others. Otherwise the form could open with no entry selected.
    m_payer = json::text(*m_record, QStringLiteral("stamp_duty_paid_by")) ==
                      QLatin1String(pa::kPaidBySelf)
                  ? QString::fromLatin1(pa::kPaidBySelf)
                  : QString::fromLatin1(pa::kPaidByVendor);
    m_mode = tdsMode();
    rebuildBody();
}

// The choices need no reset, since the next startEditCharges() reads them from the record again.
void PurchaseApproveDetail::cancelEditCharges()
{
    m_editing = false;
    rebuildBody();
}

QCoro::Task<> PurchaseApproveDetail::saveCharges()
{
    // A second click while the first save runs ends here, before any state changes.
    if (m_saving || m_chargesSend->isBusy())
        co_return;
    QPointer<PurchaseApproveDetail> self(this);
    // Id, payer and mode are copied once, so the request, the check after a time-out and the
    // fingerprint all speak of the same values.
    const qint64 id = json::integer(*m_record, QStringLiteral("id"));
    const QString payer = m_payer;
    const QString mode = m_mode;
    // Set before the rebuild, which draws the locked form with the spinner and also locks Approve
    // and Reject.
    m_saving = true;
    rebuildBody();
    send::SendStep step = [id, payer, mode](QString) { return sendCharges(id, payer, mode); };
    send::CheckStep check = [id, payer, mode]() { return findCharges(id, payer, mode); };
    // This object is not sent: it only feeds the fingerprint. The same purchase with the same two
    // choices gives the same fingerprint, and another payer or mode gives a different one.
    const QJsonObject body{{QStringLiteral("id"), id},
                           {QStringLiteral("stamp_duty_paid_by"), payer},
                           {QStringLiteral("vendor_tds_mode"), mode}};
    QCoro::Task<send::Outcome> sending = m_chargesSend->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    // Cleared for every outcome and before either rebuild below, or the form would stay locked.
    m_saving = false;
    // The reply goes into the shared object itself, so the queue that opened this screen holds the
    // new charges too.
    if (outcome.ok()) {
        // Adding and overwriting, never removing.
        for (auto it = outcome.reply.constBegin(); it != outcome.reply.constEnd(); ++it)
            m_record->insert(it.key(), it.value());
        // The form closes only on success. After a refusal, a failure or a time-out m_editing
        // stays set, and the form returns with the user's choices.
        m_editing = false;
        rebuildBody();
        showMessage(QStringLiteral("Charges updated"), false);
        // Sent after the merge, so listeners receive the complete updated record and not just the
        // reply's fields.
        emit recordChanged(*m_record);
        co_return;
    }
    rebuildBody();
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        showMessage(outcome.message.trimmed().isEmpty() ? QStringLiteral("Failed to update charges")
                                                        : outcome.message.trimmed(),
                    true);
    // A time-out: the guard has told it and its check.
}

// The result has a value only when the request was refused or failed, and then holds the reason.
// Success, a time-out, a closed screen and a decision that may not start all give no value.
// showRejectDialog() relies on this: a value means ask again, none means stop.
QCoro::Task<std::optional<QString>>
PurchaseApproveDetail::decide(std::function<QCoro::Task<CrmOutcome>(qint64 id)> request,
                              Decision decision)
{
    // Tested here as well as on the buttons, because the state may have changed between the click
    // or the dialog and this call.
    if (!canDecide())
        co_return std::nullopt;
    QPointer<PurchaseApproveDetail> self(this);
    const qint64 id = json::integer(*m_record, QStringLiteral("id"));
    const QString failure = decision.failure;
    const net::Typed typed = decision.typed;
    // Everything is captured by value, so the step does not depend on this screen still being
    // there.
    send::SendStep step = [request, id, failure, typed](QString) {
        return sendDecision(request, id, failure, typed);
    };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    send::SendGuard *guard =
        decision.done == QLatin1String("rejected") ? m_rejectSend : m_approveSend;
    // The purchase id alone makes the fingerprint, since a purchase takes one decision of each
    // kind. No check step is passed, unlike for the charges, so a time-out is not looked up here.
    QCoro::Task<send::Outcome> sending =
        guard->run(send::fingerprint(QByteArray::number(id)), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return std::nullopt;
    // The message and the signal come before the closing, while the screen is still up. The true
    // passed on is what the queue's openRow() receives, and it makes the queue fetch its rows
    // again.
    if (outcome.ok()) {
        // A rejection that went through is shown in the error look on purpose: successInRed is set
        // for it and not for an approval.
        showMessage(decision.success, decision.successInRed);
        emit decided();
        purchase_screens::closeScreen(this, true);
        co_return std::nullopt;
    }
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        // Shown here for both decisions; the returned text additionally lets the reject dialog
        // show it again.
        showMessage(outcome.message, true);
        co_return outcome.message;
    }
    // A time-out: the guard has told the user the decision may or may not have been made.
    co_return std::nullopt;
}

QCoro::Task<> PurchaseApproveDetail::approve()
{
    const auto request = [](qint64 id) { return CRMService::approvePurchase(id); };
    // The word "approved" is more than text: decide() compares it to choose the guard.
    const Decision decision{QStringLiteral("Purchase Approved"), false, QStringLiteral("approved"),
                            QStringLiteral("Could not approve the purchase")};
    // The returned reason is not needed, because decide() has already shown it and there is no
    // dialog to bring back.
    co_await decide(request, decision);
}

QCoro::Task<> PurchaseApproveDetail::showRejectDialog()
{
    // The loop waits twice in each round, for the dialog and for the request, and this pointer is
    // tested after both.
    QPointer<PurchaseApproveDetail> self(this);
    QString typed;
    QString failure;
    // A refused or failed send brings the dialog back with the reason typed and why.
    for (;;) {
        // Asked at the start of each round, since another decision or a charge change may have
        // begun since the last one.
        if (!canDecide())
            co_return;
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("rejectPurchaseDialog"));
        const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Reject Purchase"));
        if (!failure.trimmed().isEmpty()) {
            QLabel *why = recovery_look::label(failure, "fieldError", dialog);
            why->setObjectName(QStringLiteral("rejectFailure"));
            why->setWordWrap(true);
            frame.content->addWidget(why);
            frame.content->addSpacing(6);
        }
        // Empty in the first round. After a failed send it holds the reason as typed, so nothing
        // has to be written again.
        auto *reason = new QPlainTextEdit(typed, dialog);
        reason->setObjectName(QStringLiteral("rejectReason"));
        reason->setPlaceholderText(QStringLiteral("Enter reason"));
        // Tab moves on to the buttons instead of putting a tab character into the reason.
        reason->setTabChangesFocus(true);
        const QFontMetrics metrics(reason->font());
        // Room for four lines plus a margin above and below: at a line spacing of 16 px that is 64
        // px and the two margins. Longer reasons scroll.
        reason->setMaximumHeight(metrics.lineSpacing() * kReasonLines +
                                 2 * recovery_look::wrapSpacing);
        frame.content->addWidget(reason);
        // Cancel is a quiet text button; Reject, the decision, is the emphasised red one.
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
        cancel->setObjectName(QStringLiteral("rejectCancel"));
        cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        // Neither button is an automatic default, so Enter does not set off a rejection by
        // accident.
        cancel->setAutoDefault(false);
        auto *confirm = new QPushButton(QStringLiteral("Reject"), dialog);
        confirm->setObjectName(QStringLiteral("rejectConfirm"));
        recovery_look::setRole(confirm, "dangerButton");
        confirm->setAutoDefault(false);
        frame.actions->addWidget(cancel);
        frame.actions->addWidget(confirm);
        connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog_leave::cancel(dialog); });
        LeaveGuard *leave = dialog_leave::guard(dialog);
        if (!typed.trimmed().isEmpty())
            leave->markDirty(); // typed before, not sent
        // A blank reason cannot be sent: the dialog stays open.
        connect(confirm, &QPushButton::clicked, dialog, [dialog, reason] {
            if (!reason->toPlainText().trimmed().isEmpty())
                dialog->accept();
        });

        const int result = co_await recovery_dialogs::run(dialog);
        // The dialog is a child of this screen. If the screen is gone, the dialog and its text
        // field are gone too, so this test has to come before the text is read.
        if (!self)
            co_return;
        // Read before the dialog is handed over for deletion. The untrimmed text is kept for the
        // next round, and the trimmed one is sent.
        typed = reason->toPlainText();
        const QString text = typed.trimmed();
        dialog->deleteLater();
        // Cancel and closing the dialog end here, and no request is sent.
        if (result != QDialog::Accepted || text.isEmpty())
            co_return;
        QCoro::Task<std::optional<QString>> rejecting = doReject(text);
        const std::optional<QString> refused = co_await std::move(rejecting);
        // No value means the rejection went through, timed out or could not start, so the dialog
        // does not come back.
        if (!self || !refused)
            co_return;
        failure = *refused;
    }
}

// Takes the reason by value and captures it in the request, which needs it for as long as the
// sending lasts.
QCoro::Task<std::optional<QString>> PurchaseApproveDetail::doReject(QString reason)
{
    const auto request = [reason](qint64 id) { return CRMService::rejectPurchase(id, reason); };
    Decision decision{QStringLiteral("Purchase Rejected"), true, QStringLiteral("rejected"),
                      QStringLiteral("Could not reject the purchase")};
    // Only a rejection carries text typed by the user, and showRejectDialog() keeps that text for
    // another try.
    decision.typed = net::Typed::Kept;
    QCoro::Task<std::optional<QString>> deciding = decide(request, decision);
    const std::optional<QString> refused = co_await std::move(deciding);
    co_return refused;
}
