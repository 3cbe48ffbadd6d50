#pragma once

// The result list under the payment form's party search: one row per matching party with an
// avatar letter, the name in bold and a grey line of its code, phone, PAN, e-mail and type.
// The chosen party's row is tinted and ticked. 54 px a row up to four rows; from five on the
// list is 220 px high and scrolls.

#include "features/payments/models/payment_entry_types.h"

#include <QListView>
#include <optional>

class PaymentPartyResultsModel;

class PaymentPartyResults : public QListView
{
    Q_OBJECT
public:
    explicit PaymentPartyResults(QWidget *parent = nullptr);

    void setParties(const QList<PaymentParty> &parties, std::optional<qint64> chosenId);
    const QList<PaymentParty> &parties() const;
    // The list's height for count rows.
    static int heightFor(qsizetype count);

    // The grey line: code, phone, PAN, e-mail and type that are not blank, joined by " • ".
    static QString detailLine(const PaymentParty &party);
    // The first character of the name in capitals; "P" without a name.
    static QString avatarLetter(const PaymentParty &party);

signals:
    void partyChosen(const PaymentParty &party);

private:
    PaymentPartyResultsModel *m_model = nullptr;
};
