/*
 * Takes a quantity and a date, sends them through the Config's send function and closes according
 * to the answer. The constructor builds the form and wires its buttons to the pickDate and save
 * coroutines. save validates, runs the send through m_guard, copies the result into m_outcome,
 * emits saveFinished and then accepts, ends with UnknownOutcome or stays open with an error. Both
 * coroutines can outlive the dialog, so each holds a QPointer and tests it after waiting, before
 * touching a member.
 */
#include "features/deals/widgets/deal_quantity_dialog.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/spinner.h"
#include "features/deals/purchase_list_look.h"
#include "features/crm_client/services/crm_send.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_screen_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QDate kFirstQuantityDate(2015, 1, 1);

} // namespace

DealQuantityDialog::DealQuantityDialog(Config config, qint64 remaining, QWidget *parent)
    : QDialog(parent), m_config(std::move(config)), m_remaining(remaining),
      m_date(date_utils::todayIst())
{
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.title);

    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(m_config.icon, theme::color(theme::primary), 22).pixmap(22, 22));
    auto *title = purchase_look::label(m_config.title, purchase_look::ink, purchase_look::titleText,
                                       theme::weightBold, this);
    title->setObjectName(QStringLiteral("quantityDialogTitle"));
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title, 1);

    auto *remainingLabel = purchase_look::label(
        QStringLiteral("Remaining quantity: ") + QString::number(remaining), purchase_look::ink,
        purchase_look::bodyText, theme::weightMedium, this);
    remainingLabel->setObjectName(QStringLiteral("remainingQuantity"));

    auto *fieldLabel = purchase_look::label(m_config.quantityLabel, purchase_look::slate,
                                            purchase_look::smallText, theme::weightRegular, this);
    // Starts at the whole remaining quantity, so saving at once records it in full; a smaller
    // number records a part.
    m_quantity = new QLineEdit(QString::number(remaining), this);
    m_quantity->setObjectName(QStringLiteral("dealQuantity"));
    m_quantity->setPlaceholderText(QStringLiteral("Enter quantity (partial allowed)"));
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);

    m_dateLabel = purchase_look::label(QString(), purchase_look::ink, purchase_look::bodyText,
                                       theme::weightRegular, this);
    m_dateLabel->setObjectName(QStringLiteral("quantityDate"));
    auto *pick = new QPushButton(QStringLiteral("Pick date"), this);
    pick->setObjectName(QStringLiteral("pickQuantityDate"));
    pick->setProperty(theme::variantProperty, theme::variantText);
    pick->setIcon(icons::icon(QStringLiteral("calendar_today"), theme::color(theme::primary), 16));
    connect(pick, &QPushButton::clicked, this, [this] { detach(pickDate()); });
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dateLabel, 1);
    dateRow->addWidget(pick);

    m_error = purchase_look::label(QString(), purchase_look::red, purchase_look::smallText + 1,
                                   theme::weightRegular, this);
    m_error->setObjectName(QStringLiteral("quantityError"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("quantityCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    // While a save runs Cancel closes at once: the save's answer still decides.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_saving)
            reject();
        else
            dialog_leave::cancel(this);
    });
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("quantitySave"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    m_spinner = new Spinner(16, 2, purchase_look::color(purchase_look::white), m_save);
    m_spinner->setObjectName(QStringLiteral("quantitySpinner"));
    m_spinner->hide();
    // The screen tells a time-out that no check settled; refusals show in the dialog.
    m_guard =
        new send::SendGuard(this, {QStringLiteral("the quantity"), QStringLiteral("recorded")});
    m_guard->setShowsErrors(false);
    m_guard->setNotifier([](const QString &, send::SendGuard::Tone) {});
    m_guard->addControl(m_save);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(head);
    layout->addWidget(remainingLabel);
    layout->addWidget(fieldLabel);
    layout->addWidget(m_quantity);
    layout->addLayout(dateRow);
    layout->addWidget(m_error);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // Fills the date label, which was created empty, so it has to come after m_dateLabel is set.
    setChosenDate(m_date);
    m_leave = dialog_leave::guard(this);
}

// Does not check the range and does not mark the dialog as changed; pickDate does the marking
// itself, so a date set from code is not treated as the user's edit.
void DealQuantityDialog::setChosenDate(const QDate &date)
{
    m_date = date;
    m_dateLabel->setText(m_config.datePrefix + date.toString(m_config.dateFormat));
}

QString DealQuantityDialog::errorText() const
{
    return m_error->text();
}

void DealQuantityDialog::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void DealQuantityDialog::setSaving(bool saving)
{
    m_saving = saving;
    // The button is left as it is while the guard is still busy. Nothing here disables it; a
    // second save is stopped by m_saving.
    if (!saving && !m_guard->isBusy())
        m_save->setEnabled(true);
    m_save->setText(saving ? QString() : QStringLiteral("Save"));
    m_spinner->setVisible(saving);
    // Centres the spinner over the emptied button: a 16 by 16 spinner on an 80 by 32 button goes
    // to (32, 8).
    if (saving)
        m_spinner->move((m_save->width() - m_spinner->width()) / 2,
                        (m_save->height() - m_spinner->height()) / 2);
}

QCoro::Task<> DealQuantityDialog::pickDate()
{
    QPointer<DealQuantityDialog> self(this);
    const QDate today = date_utils::todayIst();
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, m_date, kFirstQuantityDate, today);
    // The dialog may be gone once the picker closes, so self is tested first. Picking the date
    // already shown changes nothing and leaves the dialog unmarked.
    if (self && picked && *picked != m_date) {
        setChosenDate(*picked);
        m_leave->markDirty();
    }
}

QCoro::Task<> DealQuantityDialog::save()
{
    if (m_saving)
        co_return;
    bool ok = false;
    // Empty text, letters and numbers too large for 64 bits all leave ok false. With 50 remaining,
    // "1" to "50" pass while "0" and "51" are refused; with 0 remaining nothing passes.
    const qint64 quantity = m_quantity->text().trimmed().toLongLong(&ok);
    if (!ok || quantity < 1 || quantity > m_remaining) {
        setError(QStringLiteral("Enter a quantity between 1 and ") + QString::number(m_remaining));
        co_return;
    }
    // Set before the first wait, so another click on Save meanwhile returns at the top.
    setSaving(true);
    setError(QString());
    QPointer<DealQuantityDialog> self(this);
    const QString date = date_utils::apiDate(m_date);
    // The step holds copies of the function, quantity and date, so edits made in the form during
    // the wait do not change what is sent.
    send::SendStep step = [send = m_config.send, quantity, date](QString) {
        return crm_send::outcomeOf(send(quantity, date), net::Typed::Kept);
    };
    send::CheckStep check;
    if (m_config.check)
        check = [find = m_config.check, quantity]() { return find(quantity); };
    // The fingerprint is made from date and quantity, for example "2024-05-10 25", so the same
    // entry saved again has the same fingerprint and a changed one differs.
    QCoro::Task<send::Outcome> sending = m_guard->run(
        send::fingerprint(date.toUtf8() + ' ' + QByteArray::number(quantity)), step, check);
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    // An ignored run has no answer of its own: m_outcome stays as it was and saveFinished is not
    // emitted. The saving look stays on for as long as the guard is busy.
    if (sent.kind == send::Outcome::Kind::Ignored) {
        setSaving(m_guard->isBusy());
        co_return;
    }
    CrmOutcome outcome;
    outcome.ok = sent.ok();
    outcome.status = sent.status;
    outcome.message = sent.message;
    outcome.reply = sent.reply;
    // Marked as a time-out only when the result is not ok; a timed-out send that still ended as ok
    // counts as recorded.
    if (sent.timedOut && !sent.ok())
        outcome.kind = ErrorKind::Timeout;
    m_outcome = outcome;
    if (outcome.ok)
        m_savedQuantity = quantity;
    setSaving(false);
    // A check that found the quantity not recorded leaves the dialog open to save again.
    const bool notDone = sent.kind == send::Outcome::Kind::NotDone;
    const bool unknown = outcome.timedOut() && !notDone;
    // Emitted while the dialog still exists and before it closes. A connected slot may delete the
    // dialog, which is why self is tested again straight after.
    emit saveFinished(outcome.ok, unknown);
    if (!self)
        co_return;
    if (outcome.ok) {
        // Cancel may have closed the dialog during the save; accepting it then would emit its
        // finished signal a second time.
        if (isVisible())
            accept();
        co_return;
    }
    if (unknown) {
        if (isVisible())
            done(UnknownOutcome);
        co_return;
    }
    if (notDone) {
        setError(sent.message);
        co_return;
    }
    setError(purchase_list_ui::failureText(outcome, m_config.fallbackError));
}
