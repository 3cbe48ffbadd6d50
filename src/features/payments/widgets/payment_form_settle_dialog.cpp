/*
 * Asks who bears a deal's stamp duty and for what amount, and keeps track of the settlements that
 * are running. The dialog sends nothing itself: once it has closed, decision() turns its box,
 * amount and payer into a request or into nothing. The report made from an outcome carries the
 * message and whether to reload, and restore() puts a sent request back into a dialog with its
 * failure. Running deals and send guards are kept by deal key in one object per controller, so
 * cells and forms that share a controller see the same state.
 */
#include "features/payments/widgets/payment_form_settle_dialog.h"

#include "core/send/send_guard.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/widgets/payment_form_settle_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// A purchase id wins over a sale id. With neither the key is sale 0, which a request from
// decision() can't give, as it always has one of the two.
PaymentDealKey StampSettleRequest::key() const
{
    return purchaseId ? PaymentDealKey::purchase(*purchaseId)
                      : PaymentDealKey::sale(saleId.value_or(0));
}

StampSettleReport StampSettleReport::of(const CrmOutcome &outcome)
{
    StampSettleReport report;
    report.success = outcome.ok;
    if (outcome.ok) {
        report.message = QStringLiteral("Stamp duty settled.");
        report.reload = true;
        return report;
    }
    report.message = outcome.message.trimmed();
    // Tested after trimming, so a message of blanks also gets the general text.
    if (report.message.isEmpty())
        report.message = QStringLiteral("Could not settle stamp duty.");
    // A failure asks for a reload only with status 0 and a kind other than Other. Status 400 gives
    // false whatever the kind.
    report.reload = outcome.status == 0 && outcome.kind != ErrorKind::Other;
    return report;
}

StampSettleDialog::StampSettleDialog(const StampSettleTarget &target, QWidget *parent)
    : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("stampSettleDialog"));
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        this, QStringLiteral("Settle with ") + target.dealCode, nullptr, settle_look::dialogWidth);
    // Over the frame's own sheet.
    setStyleSheet(styleSheet() + settle_look::styleSheet());

    auto *note =
        settle_look::label(QStringLiteral("Pick who bears the stamp duty and tap Settle — it "
                                          "closes instantly. No payment, UTR or approval "
                                          "needed."),
                           settle_look::muted, settle_look::smallText, theme::weightRegular, this);
    note->setObjectName(QStringLiteral("settleNote"));
    note->setWordWrap(true);
    frame.content->addWidget(note);
    // Stays hidden in a fresh dialog; restore() fills and shows it.
    m_failure = settle_look::label(QString(), settle_look::failure, settle_look::smallText,
                                   theme::weightSemiBold, this);
    m_failure->setObjectName(QStringLiteral("settleFailure"));
    m_failure->setWordWrap(true);
    m_failure->hide();
    frame.content->addWidget(m_failure);
    frame.content->addSpacing(settle_look::gap);

    m_box = new QCheckBox(QStringLiteral("Pay Stamp Duty  ·  ") +
                              currency_format::formatPaiseSymbol(target.pendingPaise) +
                              QStringLiteral(" due"),
                          this);
    m_box->setObjectName(QStringLiteral("payStampBox"));
    frame.content->addWidget(m_box);

    // Shown while the box is ticked, indented under it.
    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("stampDetails"));
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(settle_look::indent, settle_look::gap, 0, 0);
    details->setSpacing(settle_look::gap);

    auto *amountCaption =
        settle_look::label(QStringLiteral("Stamp duty amount"), settle_look::muted,
                           settle_look::smallText, theme::weightMedium, m_details);
    details->addWidget(amountCaption);
    // Starts with the whole pending amount, 125050 paise as "1250.50", and can be edited.
    m_amount = new QLineEdit(money::toFixed(money::fromPaise(target.pendingPaise), 2), m_details);
    m_amount->setObjectName(QStringLiteral("stampAmountField"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount_field::install(m_amount); // at most two decimals typed
    details->addWidget(m_amount);

    const QString baName = target.baName.trimmed();
    if (!baName.isEmpty()) {
        auto *associate = settle_look::label(QStringLiteral("Associate on this deal: ") + baName,
                                             settle_look::ink, settle_look::smallText,
                                             theme::weightRegular, m_details, true);
        associate->setObjectName(QStringLiteral("associateLine"));
        associate->setWordWrap(true);
        details->addWidget(associate);
    }

    auto *payerCaption =
        settle_look::label(QStringLiteral("Stamp duty paid by"), settle_look::muted,
                           settle_look::smallText, theme::weightMedium, m_details);
    payerCaption->setObjectName(QStringLiteral("payerCaption"));
    details->addWidget(payerCaption);

    auto *chipRow = new QHBoxLayout;
    chipRow->setSpacing(settle_look::chipGap);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    for (int i = 0; i < target.payers.size(); ++i) {
        const StampPayerChoice &payer = target.payers.at(i);
        auto *chip = new QPushButton(payer.label, m_details);
        chip->setObjectName(QStringLiteral("payerChip_") + payer.code);
        chip->setProperty("stampRole", QStringLiteral("payerChip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // The chip's id is its index in target.payers, and m_chipButtons is filled in the same
        // order. The click handler and choosePayer() both rely on this.
        m_chips->addButton(chip, i);
        m_chipButtons.append(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    details->addLayout(chipRow);
    // idClicked comes from clicks and not from setChecked(), so choosePayer() has to set m_payer
    // itself.
    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        if (id >= 0 && id < m_target.payers.size())
            m_payer = m_target.payers.at(id).code;
    });
    // Needs the chips to exist already. If the default is not among the offered payers, no chip is
    // checked and settle() will ask for a choice.
    choosePayer(target.defaultPayer);

    frame.content->addWidget(m_details);
    // The box starts unticked, so the details start hidden; from here on they follow its toggled
    // signal.
    showDetails(false);
    connect(m_box, &QCheckBox::toggled, this, &StampSettleDialog::showDetails);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    connect(cancel, &QPushButton::clicked, this, [this] { dialog_leave::cancel(this); });
    auto *settleButton = new QPushButton(QStringLiteral("Settle"), this);
    settleButton->setObjectName(QStringLiteral("settleButton"));
    settleButton->setProperty("stampRole", QStringLiteral("settle"));
    // Enter presses Settle.
    settleButton->setDefault(true);
    connect(settleButton, &QPushButton::clicked, this, &StampSettleDialog::settle);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(settleButton);
    dialog_leave::guard(this);
}

bool StampSettleDialog::isTicked() const
{
    return m_box->isChecked();
}

// Goes through the box, so its toggled signal shows or hides the details as a click would.
void StampSettleDialog::setTicked(bool ticked)
{
    m_box->setChecked(ticked);
}

QString StampSettleDialog::amountText() const
{
    return m_amount->text();
}

void StampSettleDialog::setAmountText(const QString &text)
{
    m_amount->setText(text);
}

// Checks the chip and stores the code together. A code that is not offered changes nothing, so an
// earlier choice stays.
void StampSettleDialog::choosePayer(const QString &code)
{
    for (int i = 0; i < m_target.payers.size(); ++i) {
        if (m_target.payers.at(i).code == code) {
            m_payer = code;
            m_chipButtons.at(i)->setChecked(true);
            return;
        }
    }
}

QStringList StampSettleDialog::offeredPayers() const
{
    QStringList codes;
    for (const StampPayerChoice &payer : m_target.payers)
        codes.append(payer.code);
    return codes;
}

// Fills a new dialog from a request that was sent before. The amount comes as its own text because
// the request holds only paise, and the user should find what was typed.
void StampSettleDialog::restore(const StampSettleRequest &sent, const QString &amountText,
                                const QString &failure)
{
    setTicked(true);
    setAmountText(amountText);
    choosePayer(sent.paidBy);
    m_failure->setText(failure);
    m_failure->setVisible(!failure.isEmpty());
    // The fields were filled by code and not by the user, so the leave guard has to be told that
    // there is input to lose.
    dialog_leave::guard(this)->markDirty(); // typed before, not sent
}

// isVisible() is true only while the dialog itself is on screen, so this returns an empty text
// before it is shown, even after restore() with a failure.
QString StampSettleDialog::failureText() const
{
    return m_failure->isVisible() ? m_failure->text() : QString();
}

QString StampSettleDialog::payerMissingMessage()
{
    return QStringLiteral("Choose who bears the stamp duty.");
}

// Only a ticked box without a payer keeps the dialog open. An unticked box is accepted as well,
// and decision() then returns nothing.
void StampSettleDialog::settle()
{
    if (isTicked() && m_payer.isEmpty()) {
        SnackBar::show(this, payerMissingMessage(), SnackBar::Kind::Error, tokens::snackDefaultMs);
        return;
    }
    accept();
}

std::optional<StampSettleRequest> StampSettleDialog::decision() const
{
    // Until the dialog is accepted result() is not Accepted, so asking early, or after Cancel,
    // gives nothing.
    if (result() != QDialog::Accepted || !isTicked() || m_payer.isEmpty())
        return std::nullopt;
    // "1250.50" becomes 125050. Text that can't be read counts as 0 and, like zero itself, gives
    // no request.
    const qint64 paise = money::parsePaise(m_amount->text().trimmed()).value_or(0);
    if (paise <= 0)
        return std::nullopt;
    StampSettleRequest request;
    request.paidBy = m_payer;
    request.paise = paise;
    // The sale id is filled in only when there is no purchase id, so a request names exactly one
    // deal; a target with neither gives none.
    request.purchaseId = m_target.purchaseId;
    if (!request.purchaseId)
        request.saleId = m_target.saleId;
    if (!request.purchaseId && !request.saleId)
        return std::nullopt;
    return request;
}

void StampSettleDialog::showDetails(bool shown)
{
    m_details->setVisible(shown);
    // Lets the dialog grow for the details and shrink back once they are hidden.
    adjustSize();
}

// ---- Running settlements

StampSettleFlights::StampSettleFlights(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("stampSettleFlights"));
}

// Finds the controller's one flights object or makes it on first use. As a child of the controller
// it is deleted with it, and callers must be ready for null when there is no controller.
StampSettleFlights *StampSettleFlights::of(PaymentFormController *controller)
{
    if (!controller)
        return nullptr;
    // The empty name matches any object name, so the search goes by type, among direct children
    // only.
    auto *flights =
        controller->findChild<StampSettleFlights *>(QString(), Qt::FindDirectChildrenOnly);
    return flights ? flights : new StampSettleFlights(controller);
}

// Returns true only to the caller that may go on. A second begin() for the same deal gets false
// until end() is called, so whoever got true must call end() on success and failure alike, or the
// deal stays marked as running.
bool StampSettleFlights::begin(PaymentDealKey key)
{
    if (m_running.contains(key))
        return false;
    m_running.insert(key);
    emit changed();
    return true;
}

// Ending a deal that is not running is harmless and emits nothing.
void StampSettleFlights::end(PaymentDealKey key)
{
    if (m_running.remove(key))
        emit changed();
}

// One guard per deal, made on first use and kept as a child of this object, so later calls for the
// same deal get the same guard even from another form.
send::SendGuard *StampSettleFlights::guard(PaymentDealKey key, QWidget *form)
{
    send::SendGuard *g = m_guards.value(key);
    if (!g) {
        g = new send::SendGuard(this,
                                {QStringLiteral("the stamp duty"), QStringLiteral("settled")});
        g->setShowsErrors(false); // the form tells refusals
        m_guards.insert(key, g);
    }
    // Set again on every call, so messages go to the form that asked last. The weak pointer drops
    // a message whose form has since been closed and deleted.
    g->setNotifier([form = QPointer<QWidget>(form)](const QString &text, send::SendGuard::Tone) {
        if (form)
            SnackBar::show(form, text, SnackBar::Kind::Warning, tokens::snackDefaultMs);
    });
    return g;
}
