#pragma once

// The firm's own bank accounts, managed from the payment form: a sheet that lists them, an
// editor to add or change one and a confirmation to remove one. Every change goes to the
// server, then the form reloads its list (PaymentFormController::loadCompanyBanks).

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PaymentFormController;
class QJsonValue;
class QWidget;

namespace company_bank_manager {

// Opens the sheet over form; finishes when the sheet is closed.
QCoro::Task<> open(QWidget *form, PaymentFormController *controller);

// The editor's starting balance text: empty for 0, missing or unreadable, else two decimals.
QString openingText(const QJsonValue &stored);
// The editor's starting date: none for an empty or unreadable text.
std::optional<QDate> parseIsoDate(const QJsonValue &stored);

} // namespace company_bank_manager
