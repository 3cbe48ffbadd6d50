#pragma once

// The state of the Case and Payment Details sheet without its drawing: the deal's cases, how
// the client pays, every figure worked out from them, the record read into the form, the body
// sent back, and the details taken from the signed agreement.
//
// Money is worked out in paise (whole numbers) and rounded half-up, as the server does; a spread
// whose shares add up to 100 % gives its last instalment the remainder, so the instalments
// always add up to the total.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

namespace case_money {

// A trimmed plain decimal ("250.5", "18"); none for blank or unreadable text.
std::optional<double> number(const QString &text);
// The amount in paise, rounded half-up; blank or unreadable text counts as 0.
qint64 paise(const QString &text);
// percent % of amount (paise), rounded half-up to paise; an unreadable percent counts as 0.
qint64 percentOf(qint64 amount, const QString &percent);
// Two decimals, point, no grouping, no currency sign (123450 gives "1234.50").
QString money(qint64 paise);
// 18 for 18.0, 2.5 for 2.5.
QString percentText(double value);
// The text as a whole number; 0 when it is not one.
qint64 wholeNumber(const QString &text);

} // namespace case_money

// The five instalments, in their fixed order, and their labels.
const QStringList &caseInstalmentKeys();
QString caseInstalmentLabel(const QString &key);

// Instalment key to percent of the total payment (each above 0), in instalment order.
using CaseShareSchedule = QList<QPair<QString, double>>;

// One case of the deal: its certificates, company, registrar, figures and instalments.
struct CaseForm
{
    explicit CaseForm(const QString &gst = QStringLiteral("18"));

    int uid = 0; // identity of the case for the sheet's inputs
    std::optional<QString> dealCode{};
    QString firstHolder{}, secondHolder{}, thirdHolder{};
    std::optional<QString> caseType{};
    std::optional<QString> storedCaseType{};
    QString oldCompany{};
    QString currentCompanyName{};
    std::optional<QJsonObject> company{};
    QString registeredAddress{};
    std::optional<QString> rtaName{};
    std::optional<QString> expensesBorneBy{};
    QString quantity = QStringLiteral("1");
    QString price{}, chargesPercent{}, chargesAmount{};
    QString gstPercent;
    QString totalPayment = QStringLiteral("0.00");
    QMap<QString, QString> payments; // instalment key to text
    QStringList otherPayments{};
    CaseShareSchedule shares{};
    std::optional<QString> pickedName{};

    qint64 caseValue() const; // paise
    qint64 charges() const;
    qint64 gstAmount() const;
    // Company, registered address, a whole quantity of at least 1 and a price.
    bool ready() const;
    // A company chosen from the company list.
    void pick(const QJsonObject &record);

    static QString nameOf(const std::optional<QJsonObject> &record);
    static QString detailsOf(const QJsonObject &record);
};

class CasePaymentSheet
{
public:
    CasePaymentSheet();

    // Options of the sheet.
    QList<QJsonObject> deals;
    QList<QJsonObject> caseTypes;
    QStringList rtaNames;
    QStringList otherPaymentOptions;
    QList<QJsonObject> expensesOptions;
    QStringList gstRates;
    QString defaultGst = QStringLiteral("18");

    // The open deal and its stored sheet.
    std::optional<QJsonObject> deal;
    std::optional<QJsonObject> caseSavedBy;
    std::optional<QString> caseSavedAt;
    QString oldArCode, oldDealCode;
    QList<std::shared_ptr<CaseForm>> cases;
    int savedCaseCount = 0;
    QString paymentMode = QStringLiteral("COMBINED");
    QString gst = QStringLiteral("18");
    QString totalPayment = QStringLiteral("0.00");
    QMap<QString, QString> payments; // deal-level instalments
    QStringList otherPayments;
    QString dueToBa = QStringLiteral("0");
    QString baCommissionPercent;
    CaseShareSchedule dealShares;
    // Raised whenever values are replaced from outside the inputs.
    int generation = 0;

    // The case-payment options answer; gst and every case take the default rate.
    void takeOptions(const QJsonObject &options);

    bool perCaseMode() const;
    bool dealHasAssociate() const;
    std::optional<double> baPctValue() const;
    qint64 caseValue() const;
    qint64 charges() const;
    qint64 gstAmount() const;
    qint64 grandTotal() const;
    qint64 baCommissionAt(const QString &percent) const;
    CaseShareSchedule sharesFor(const CaseForm &form) const;

    void spreadCase(CaseForm &form);
    void spreadDeal();
    void spreadAll();
    // After an edit of a figure: the total of the case (per case) or of the deal, its spread,
    // then the associate's commission.
    void recalculate(CaseForm *form = nullptr);
    void applyBaCommission();
    void addCase();
    void removeCase(int index);
    void setPaymentMode(const QString &mode);

    // The offered rate with the same number; none when the value is not one.
    std::optional<QString> gstOf(const QString &value) const;
    bool gstOffered(const QString &value) const { return gstRates.contains(value); }
    bool rtaOffered(const std::optional<QString> &name) const;
    bool expensesOffered(const std::optional<QString> &value) const;
    // Names of list that the options no longer offer.
    QStringList notOffered(const QStringList &names) const;

    // The stored case-payment record into the form (an empty record clears it).
    void fill(const QJsonObject &record);
    // The body of the save; the approval keys only with a pick.
    QJsonObject payload(const std::optional<RecoveryApprovalPick> &pick = std::nullopt) const;
    QString snapshot() const;

    // Details of the signed agreement into what is still empty; the number of details filled.
    int fillFromAgreement(const QJsonObject &proposal);
    // Only the agreement's percentages, merged into the share schedules.
    void mergeSchedule(const QJsonObject &proposal);

    std::optional<qint64> dealId() const;
    bool correcting() const;
    bool toSubmit() const;
    bool caseBriefReady() const;
    bool paymentReady() const;
    // Shares that do not add up to 100 % and instalments that do not add up to their total.
    QStringList warnings() const;

    static CaseShareSchedule sharesOf(const QJsonObject &source);

private:
    std::shared_ptr<CaseForm> newCase(const QString &gst);
    std::shared_ptr<CaseForm> caseFrom(const QJsonObject &stored);
    void takePaymentFrom(const CaseForm &form);

    int m_nextUid = 1;
};
