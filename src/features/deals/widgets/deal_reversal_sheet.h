#pragma once

// The deal reversal sheet: the server's preview of reversing one approved share sale or
// purchase (the deal, the stock movement, the contra vouchers, the warnings), a reason and,
// where the server asks for it, the user's acknowledgement of the warnings; then the
// reversal itself.

#include "features/deals/services/deal_reversal_service.h"
#include "features/deals/widgets/reversal_sheet_frame.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace deal_reversal_sheet {

// Opens the sheet over context's window for the deal (kind "SALE" for a sale, anything else a
// purchase). True when the deal was reversed, or when the reversal got no answer in time and
// may have been posted (the opener reloads either way); false when the sheet was closed
// otherwise.
QCoro::Task<bool> showDealReversalSheet(QWidget *context, QString dealCode, qint64 id,
                                        QString kind);

} // namespace deal_reversal_sheet

class DealReversalSheet : public ReversalSheetFrame
{
    Q_OBJECT
public:
    DealReversalSheet(const QString &dealCode, qint64 id, const QString &kind,
                      QWidget *parent = nullptr);
    ~DealReversalSheet() override;

    bool isSale() const { return m_kind == QLatin1String("SALE"); }
    const std::optional<DealReversalImpact> &impact() const { return m_impact; }

    QCoro::Task<> load() override;
    QCoro::Task<> submit() override;

protected:
    bool reversible() const override;
    void render() override;

private:
    QWidget *dealCard();
    QWidget *stockRow();
    QWidget *voucherCard(const ReversalBlock &leg);

    QString m_dealCode;
    qint64 m_id = 0;
    QString m_kind;
    std::optional<DealReversalImpact> m_impact;
};
