#include "support/norvane_test.h"

#include "features/reimbursement/models/claim_rules.h"

#include <QTest>

class TstReimbursementRules : public QObject
{
    Q_OBJECT
private slots:
    void payableFallsThrough()
    {
        QCOMPARE(reimb::payable({{"net_payable", ""}, {"approved_amount", "750"}, {"amount", 1000}}), 750.0);
        QCOMPARE(reimb::payable({{"net_payable", "x"}, {"approved_amount", QJsonValue()}, {"amount", "1000"}}), 1000.0);
        QCOMPARE(reimb::payable({}), 0.0);
    }
};

NORVANE_TEST(TstReimbursementRules)
#include "tst_reimbursement_rules.moc"
