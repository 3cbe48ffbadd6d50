#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "features/accounting/journal/journal_look.h"
#include "features/deals/purchase_list_look.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/payments/payment_register_look.h"

#include <QComboBox>
#include <QVBoxLayout>

// The screens' own look sheets over the app's look: a drop-down they colour still looks off
// when it is off.
class TstScreenLookSheets : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

private slots:
    void init() { QVERIFY(m_fx.open(QSize(900, 700))); }
    void cleanup() { m_fx.close(); }

    void offDropDownsLookOff_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("lead filters") << QStringLiteral("leadFilter");
        QTest::newRow("meetings") << QStringLiteral("meetings");
        QTest::newRow("payment register chip") << QStringLiteral("paymentChip");
        QTest::newRow("purchase list filter") << QStringLiteral("purchaseFilter");
        QTest::newRow("journal bucket box") << QStringLiteral("journalBucket");
    }

    void offDropDownsLookOff()
    {
        QFETCH(QString, look);
        const norvane::test::AppLookScope appLook;
        auto *page = new QWidget;
        page->setLayout(new QVBoxLayout);
        auto *box = new QComboBox(page);
        box->addItems({QStringLiteral("All buckets"), QStringLiteral("Equity")});
        box->setMinimumWidth(220);
        page->layout()->addWidget(box);
        if (look == QLatin1String("leadFilter")) {
            page->setStyleSheet(leadfilter::panelFieldSheet());
        } else if (look == QLatin1String("meetings")) {
            crm_meetings_ui::mtgInputDecoration(box);
        } else if (look == QLatin1String("paymentChip")) {
            box->setProperty("paymentRole", QStringLiteral("chip"));
            page->setStyleSheet(payment_register_look::styleSheet());
        } else if (look == QLatin1String("purchaseFilter")) {
            box->setProperty("purchaseRole", QStringLiteral("filter"));
            page->setStyleSheet(purchase_look::styleSheet());
        } else {
            box->setStyleSheet(journal_look::bucketBoxSheet());
        }
        m_fx.stack->addWidget(page);
        m_fx.stack->setCurrentWidget(page);
        QVERIFY(QTest::qWaitForWindowExposed(box->window()));
        const QString fault = norvane::test::offLookFault(box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

NORVANE_TEST(TstScreenLookSheets)
#include "tst_screen_look_sheets.moc"
