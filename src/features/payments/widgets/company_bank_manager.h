#pragma once

// The firm's own bank accounts, managed from the payment form: a sheet that lists them, an
// editor to add or change one and a confirmation to remove one. Every change goes to the
// server, then the form reloads its list (PaymentFormController::loadCompanyBanks).

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PaymentFormController;
class QJsonObject;
class QJsonValue;
class QWidget;
struct CompanyBankDraft;

namespace company_bank_manager {

// Opens the sheet over form; finishes when the sheet is closed.
QCoro::Task<> open(QWidget *form, PaymentFormController *controller);

// The editor's starting balance text: empty for 0, missing or unreadable, else two decimals.
QString openingText(const QJsonValue &stored);
// The editor's starting date: none for an empty or unreadable text.
std::optional<QDate> parseIsoDate(const QJsonValue &stored);

// A row's subtitle: the account number, IFSC and branch that are not blank, joined by "  ·  ".
QString subtitle(const QJsonObject &bank);
// The name the removal confirmation shows: "display_name", else "bank_name", else empty.
QString displayName(const QJsonObject &bank);
// A failure's text as shown: the first "Exception: " removed.
QString failureText(const QString &text);
// The opening balance as sent: "" for an empty text, a readable amount (grouping allowed) as
// rupees with two decimals, anything else as typed so that the server can refuse it.
void setOpeningBalance(CompanyBankDraft &draft, const QString &typed);

} // namespace company_bank_manager
