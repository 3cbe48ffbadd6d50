/*
 * Builds the sheets that edit one lead's facts and carries their saves. The builder functions fill
 * a LeadTextEdit with the wording, JSON key and rules of one field; editText opens a
 * LeadTextEditSheet on it, waits for it to close and applies the returned text to the lead. The
 * text and products sheets save along the same path: check, lock, send through a SendGuard, then
 * finish with the value, or unlock and show the error. The remarks sheet sends nothing and hands
 * its text back. A sheet can be destroyed while its save is awaited, so members are touched
 * afterwards only once a QPointer shows it still exists.
 */
#include "features/lead_list/widgets/lead_inline_edit.h"

#include "core/theme/palette.h"
#include "core/widgets/leave_guard.h"
#include "features/lead_list/services/lead_edit_save.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/recovery_service.h"
#include "features/leads/widgets/ledger_product_chip.h"
#include "features/leads/widgets/product_chip_groups.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

// Edits without their own clean, such as city and state, are only trimmed. The sheet validates,
// compares and sends this form, never the raw text.
QString LeadTextEdit::cleaned(const QString &text) const
{
    return clean ? clean(text) : text.trimmed();
}

bool LeadTextEdit::isValid(const QString &text) const
{
    return !valid || valid(cleaned(text));
}

namespace lead_inline_edit {

namespace {

QString lower(const QString &text)
{
    return text.trimmed().toLower();
}

bool plainEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

// Compares with '0' to '9' because QChar::isDigit would also accept the digits of other scripts.
// "560 001" becomes "560001".
QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

} // namespace

// Two choices are kept apart here: cell decides the title and icon, while editsAlternateSlot
// decides which stored number is read, checked, sent and changed. The wording can therefore say
// "Mobile" while the key is "alternate_phone", so do not derive one from the other.
LeadTextEdit phoneEdit(const Lead &lead, LeadFact cell)
{
    const bool alternate = lead_fact_cells::editsAlternateSlot(lead, cell);
    const QString other = alternate ? lead.phone : lead.alternatePhone;
    LeadTextEdit e;
    if (cell == LeadFact::Mobile) {
        e.title = QStringLiteral("Mobile");
        e.icon = QStringLiteral("phone");
    } else {
        e.title = QStringLiteral("Alternate mobile");
        e.icon = QStringLiteral("phone_forwarded");
    }
    e.key = alternate ? QStringLiteral("alternate_phone") : QStringLiteral("phone");
    e.hint = QStringLiteral("10-digit mobile number");
    e.current = alternate ? lead.alternatePhone : lead.phone;
    e.keyboard = LeadTextEdit::Keyboard::Phone;
    e.saveLabel = QStringLiteral("Save number");
    e.clean = [](const QString &text) { return lead_model::phoneDigits(text); };
    // Only the alternate slot may be emptied; the primary number must keep its 10 digits.
    e.valid = [alternate](const QString &digits) {
        return digits.size() == 10 || (alternate && digits.isEmpty());
    };
    const QString otherDigits = lead_model::phoneDigits(other);
    // Stops both slots from holding the same number. Empty digits are let through first, since
    // clearing the alternate would otherwise match an empty other number. The other number is
    // cleaned once, outside the lambda, so both sides compare as digits.
    e.refuse = [otherDigits, alternate](const QString &digits) -> std::optional<QString> {
        if (digits.isEmpty() || digits != otherDigits)
            return std::nullopt;
        return QStringLiteral("This is already the ") +
               (alternate ? QStringLiteral("primary") : QStringLiteral("alternate")) +
               QStringLiteral(" number");
    };
    if (alternate)
        e.helper = lead.alternatePhone.isEmpty()
                       ? QStringLiteral("Mark it primary from the lead details once it is saved.")
                       : QStringLiteral("Clear it to remove the number.");
    else if (!lead.alternatePhone.isEmpty())
        e.helper = QStringLiteral("The primary number: calls and WhatsApp go to it.");
    // Mirrors the save on a copy of the lead. Removing the alternate number also drops its primary
    // mark, or the copy would point to a number that is no longer there.
    e.apply = [alternate](const Lead &l, const QString &digits) {
        Lead::Changes changes;
        if (alternate) {
            changes.alternatePhone = digits;
            if (digits.isEmpty())
                changes.alternateIsPrimary = false;
        } else {
            changes.phone = digits;
        }
        return l.copyWith(changes);
    };
    return e;
}

// plainEmail rejects the empty text, so this edit can replace an address but not remove it.
LeadTextEdit emailEdit(const Lead &lead)
{
    LeadTextEdit e;
    e.title = QStringLiteral("Email");
    e.icon = QStringLiteral("alternate_email");
    e.key = QStringLiteral("email");
    e.hint = QStringLiteral("name@example.com");
    e.current = lead.email.value_or(QString());
    e.keyboard = LeadTextEdit::Keyboard::Email;
    e.saveLabel = QStringLiteral("Save email");
    e.clean = lower;
    e.valid = plainEmail;
    e.apply = [](const Lead &l, const QString &text) {
        Lead::Changes changes;
        changes.email = text;
        return l.copyWith(changes);
    };
    return e;
}

// Any key other than "pincode" and "state" gets the city's wording and changes the city, while the
// key itself is sent as given; callers must pass one of the three names. City and state have no
// valid rule, so an empty text can be saved and clears them.
LeadTextEdit placeEdit(const Lead &lead, const QString &key)
{
    LeadTextEdit e;
    e.key = key;
    Lead::Changes sample;
    if (key == QLatin1String("pincode")) {
        e.title = QStringLiteral("PIN code");
        e.icon = QStringLiteral("markunread_mailbox");
        e.hint = QStringLiteral("6-digit PIN code");
        e.current = lead.pincode.value_or(QString());
        e.keyboard = LeadTextEdit::Keyboard::Number;
        e.maxLength = 6;
        e.clean = digitsOnly;
        // Either a full PIN code or none: "" and "560001" pass, "5600" keeps the save button off.
        e.valid = [](const QString &digits) { return digits.isEmpty() || digits.size() == 6; };
    } else if (key == QLatin1String("state")) {
        e.title = QStringLiteral("State");
        e.icon = QStringLiteral("map");
        e.hint = QStringLiteral("State");
        e.current = lead.state.value_or(QString());
        e.capitalizeWords = true;
    } else {
        e.title = QStringLiteral("City");
        e.icon = QStringLiteral("location_city");
        e.hint = QStringLiteral("City");
        e.current = lead.city.value_or(QString());
        e.capitalizeWords = true;
    }
    // Captures key by value because the function outlives this call: it runs only after the sheet
    // has closed.
    e.apply = [key](const Lead &l, const QString &text) {
        Lead::Changes changes;
        if (key == QLatin1String("pincode"))
            changes.pincode = text;
        else if (key == QLatin1String("state"))
            changes.state = text;
        else
            changes.city = text;
        return l.copyWith(changes);
    };
    return e;
}

// lead and edit are taken by value so that the coroutine owns them while the sheet is open;
// references could dangle by the time the await returns.
QCoro::Task<std::optional<Lead>> editText(QWidget *context, Lead lead, LeadTextEdit edit)
{
    auto *sheet = new LeadTextEditSheet(lead, edit);
    const QVariant result = co_await lead_sheet::showLeadSheet(context, sheet);
    // An invalid QVariant means the sheet closed with nothing saved. An empty string is still a
    // valid one, so a cleared field does reach apply.
    if (!result.isValid() || !edit.apply)
        co_return std::nullopt;
    co_return edit.apply(lead, result.toString());
}

} // namespace lead_inline_edit

LeadTextEditSheet::LeadTextEditSheet(const Lead &lead, const LeadTextEdit &edit, QWidget *parent)
    : LeadSheet(
          {edit.icon, QColor::fromRgba(palette::brandBlue), edit.title, lead.name, edit.saveLabel},
          parent),
      m_leadId(lead.id), m_edit(edit),
      m_send(new send::SendGuard(this, {edit.title.toLower(), QStringLiteral("saved")}))
{
    m_send->setShowsErrors(false);
    // Messages of the guard go to the sheet's own error line, next to the field they concern.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) { setError(text); });
    m_field = new QLineEdit(edit.current, this);
    m_field->setObjectName(QStringLiteral("inlineEditField"));
    lead_sheet::leadSheetInput(m_field, edit.hint, edit.icon);
    if (edit.maxLength > 0) {
        // The limit counts the cleaned characters: "560 001" fits a 6-digit PIN code.
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_edit.cleaned(text).size() > m_edit.maxLength) {
                // Puts back the last accepted text, so a paste that is too long is refused whole
                // instead of being cut. With a limit of 6, "560 001" stays, but "560 0012" cleans
                // to 7 digits and is undone. Signals are blocked so that the undo does not run the
                // textChanged handler.
                const QSignalBlocker block(m_field);
                m_field->setText(m_lastText);
            }
            m_lastText = m_field->text();
        });
        m_lastText = m_field->text();
    }
    switch (edit.keyboard) {
    case LeadTextEdit::Keyboard::Phone:
        m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    case LeadTextEdit::Keyboard::Email:
        m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        break;
    case LeadTextEdit::Keyboard::Number:
        m_field->setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case LeadTextEdit::Keyboard::Text:
        break;
    }
    addBody(m_field);
    if (!edit.helper.isEmpty()) {
        auto *helper = lead_activity_look::label(edit.helper, lead_activity_look::muted, 11,
                                                 theme::weightRegular, this);
        helper->setObjectName(QStringLiteral("inlineEditHelper"));
        helper->setWordWrap(true);
        helper->setMaximumHeight(helper->fontMetrics().lineSpacing() * 2 + 2);
        addBody(helper);
    }
    // Typing removes the last refusal or server message, which spoke of the earlier text, and
    // checks again whether the new text may be saved.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        setError({});
        refreshPrimary();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { save(); });
    connect(this, &LeadSheet::primaryTriggered, this, [this] { save(); });
    refreshPrimary();
    setLeaveGuard(new LeaveGuard(this));
    // Focus is asked for from the event loop, after the constructor and its caller have returned.
    // With the field as context, the call is dropped if the field is deleted first.
    QTimer::singleShot(0, m_field, qOverload<>(&QWidget::setFocus));
}

bool LeadTextEditSheet::isSaving() const
{
    return m_send->isBusy();
}

void LeadTextEditSheet::refreshPrimary()
{
    setPrimaryEnabled(!m_send->isBusy() && m_edit.isValid(m_field->text()));
}

// Return calls this directly, past the disabled button, so the busy and validity checks are
// repeated here.
QCoro::Task<> LeadTextEditSheet::save()
{
    if (m_send->isBusy() || !m_edit.isValid(m_field->text()))
        co_return;
    const QString text = m_edit.cleaned(m_field->text());
    // Both sides are cleaned, so a difference in spacing or, for an e-mail, in capitals is no
    // change: "Pune " over "Pune" closes the sheet without a request and without a result.
    if (text == m_edit.cleaned(m_edit.current)) {
        finish();
        co_return;
    }
    if (m_edit.refuse) {
        if (const std::optional<QString> refusal = m_edit.refuse(text)) {
            setError(*refusal);
            co_return;
        }
    }
    setBusy(true);
    setError({});
    // The request may outlive the sheet. The step therefore holds copies of the id and body, and
    // self tells after the await whether the members still exist.
    QPointer<LeadTextEditSheet> self(this);
    const qint64 id = m_leadId;
    QJsonObject body;
    body.insert(m_edit.key, text);
    send::SendStep step =
        lead_send::step([id, body] { return LeadsService::updateLead(body, id); });
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(id, body), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self)
        co_return;
    if (sent.ok()) {
        finish(text);
        co_return;
    }
    // The typed text stays in the field for another try. refreshPrimary then sets the button from
    // the guard's state and the present text.
    setBusy(false);
    refreshPrimary();
    // A time-out shows the guard's text.
    if (!sent.timedOut)
        setError(lead_edit_save::serverMessage(sent.message));
}

namespace {

// The products PATCH and, when RECOVERY was added, the recovery case; patched tells whether
// the PATCH went through.
QCoro::Task<send::Outcome> saveProducts(qint64 leadId, QStringList products, bool addsRecovery,
                                        std::shared_ptr<bool> patched)
{
    // A failure of either call is caught and turned into an Outcome at the end, so the awaiting
    // guard receives a result instead of an exception.
    std::exception_ptr failure;
    try {
        QJsonObject body;
        body.insert(QStringLiteral("products"), QJsonArray::fromStringList(products));
        QCoro::Task<> patching = LeadsService::updateLead(body, leadId);
        co_await patching;
        *patched = true;
        // patched is already true here. If opening the case fails, the outcome is a failure, yet
        // the caller can still tell that the server has the new products.
        if (addsRecovery) {
            QCoro::Task<RecoveryCase> opening =
                RecoveryService::saveCase(leadId, QStringLiteral("INITIAL_DISCUSSION"), false);
            co_await opening;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return lead_send::outcomeOf(failure);
    co_return send::Outcome::done();
}

constexpr int kRemarksMinLines = 4;
constexpr int kRemarksMaxLines = 8;

} // namespace

LeadRemarksSheet::LeadRemarksSheet(const Lead &lead, QWidget *parent)
    : LeadSheet({QStringLiteral("sticky_note_2"), QColor::fromRgba(palette::brandBlue),
                 QStringLiteral("Remarks"), lead.name, QStringLiteral("Save remarks")},
                parent)
{
    setObjectName(QStringLiteral("remarksSheet"));
    m_text = new QPlainTextEdit(lead.remarks.value_or(QString()), this);
    m_text->setObjectName(QStringLiteral("remarksField"));
    // Tab moves to the next control instead of typing a tab into the remarks.
    m_text->setTabChangesFocus(true);
    m_text->setInputMethodHints(Qt::ImhNone);
    lead_sheet::leadSheetInput(m_text, QStringLiteral("Type the remarks..."));
    // Turns line counts into pixels. With a line of 20, a frame of 1 and a document margin of 4,
    // the extra is 2 + 8 = 10, so the field grows from 90 to at most 170 pixels.
    const int line = QFontMetrics(m_text->font()).lineSpacing();
    const int frame = m_text->frameWidth() * 2 + int(m_text->document()->documentMargin() * 2);
    m_text->setMinimumHeight(line * kRemarksMinLines + frame);
    m_text->setMaximumHeight(line * kRemarksMaxLines + frame);
    addBody(m_text);
    setLeaveGuard(new LeaveGuard(this));
    // Finishes even when nothing was changed. An emptied field returns an empty string, which
    // differs from a dismissed sheet's missing result.
    connect(this, &LeadSheet::primaryTriggered, this,
            [this] { finish(m_text->toPlainText().trimmed()); });
    QTimer::singleShot(0, m_text, [text = m_text] { text->setFocus(); });
}

LeadProductsSheet::LeadProductsSheet(const Lead &lead, QWidget *parent)
    : LeadSheet({QStringLiteral("inventory_2"), QColor::fromRgba(palette::brandBlue),
                 QStringLiteral("Product"), lead.name, QStringLiteral("Save products")},
                parent),
      m_leadId(lead.id), m_start(ProductOptions::canonicalList(lead.products)), m_working(m_start),
      m_send(new send::SendGuard(this, {QStringLiteral("the products"), QStringLiteral("saved")}))
{
    setObjectName(QStringLiteral("productsSheet"));
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) { setError(text); });
    m_chips = new ProductChipGroups(m_working, {}, &ledgerProductChip, this);
    m_chips->setObjectName(QStringLiteral("productsSheetChips"));
    addBody(m_chips);
    connect(m_chips, &ProductChipGroups::toggled, this, &LeadProductsSheet::toggle);
    connect(this, &LeadSheet::primaryTriggered, this, [this] { save(); });
}

// The working list is the source of truth and the chips are redrawn from it. A code is appended
// only when absent, so toggling never creates a duplicate, but it can change the order.
void LeadProductsSheet::toggle(const QString &code)
{
    setError({});
    if (m_working.contains(code))
        m_working.removeAll(code);
    else
        m_working.append(code);
    m_chips->setProducts(m_working);
}

bool LeadProductsSheet::isSaving() const
{
    return m_send->isBusy();
}

QCoro::Task<> LeadProductsSheet::save()
{
    if (m_send->isBusy())
        co_return;
    // Compares as sets, since order carries no change: from [A, B], tapping A twice gives [B, A],
    // which has the same size and only known codes, so the sheet closes without a request.
    if (m_working.size() == m_start.size() &&
        std::all_of(m_working.cbegin(), m_working.cend(),
                    [this](const QString &code) { return m_start.contains(code); })) {
        finish();
        co_return;
    }
    const QStringList products = m_working;
    // A lead that already had RECOVERY when the sheet opened gets no new case, whatever else
    // changes.
    const bool addsRecovery = products.contains(lead_edit_save::kRecovery) &&
                              !m_start.contains(lead_edit_save::kRecovery);
    setBusy(true);
    setError({});
    QPointer<LeadProductsSheet> self(this);
    const qint64 leadId = m_leadId;
    // Shared with the step rather than kept in the sheet, so the running request can still write
    // it after the sheet is gone.
    auto patched = std::make_shared<bool>(false);
    send::SendStep step = [leadId, products, addsRecovery, patched](QString) {
        return saveProducts(leadId, products, addsRecovery, patched);
    };
    QJsonObject body;
    body.insert(QStringLiteral("products"), QJsonArray::fromStringList(products));
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(leadId, body), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self)
        co_return;
    if (sent.ok()) {
        finish(products);
        co_return;
    }
    setBusy(false);
    // A time-out shows the guard's text.
    if (!sent.timedOut)
        setError(lead_edit_save::serverMessage(sent.message));
    // The sheet stays open, but its owner must learn that the products were stored. m_start is
    // left as it was, so another save still counts RECOVERY as added and tries the case again.
    if (*patched)
        emit productsPatched(products);
}
