#include "features/payments/widgets/company_bank_manager.h"

// Placeholder until the bank manager lands.

#include <QJsonValue>

namespace company_bank_manager {

QCoro::Task<> open(QWidget *, PaymentFormController *)
{
    co_return;
}

QString openingText(const QJsonValue &)
{
    return {};
}

std::optional<QDate> parseIsoDate(const QJsonValue &)
{
    return std::nullopt;
}

} // namespace company_bank_manager
