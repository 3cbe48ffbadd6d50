/*
 * Puts an input field on a page, lays a screen's look sheet over the app-wide look, and asks a
 * shared helper whether the field still looks off when it is off. A data row names the sheet and
 * the kind of field as two strings; the test body builds the widget from the kind first and then
 * picks the sheet, because some sheets are built from the widget's class name. The page goes into
 * the window that init opened and has to be on screen before it is judged. The helper answers with
 * a text: empty is a pass, anything else becomes the failure message.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "features/accounting/journal/journal_look.h"
#include "features/deals/purchase_list_look.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/payments/payment_register_look.h"
#include "features/tasks/common/tasks_look.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

// The screens' own look sheets over the app's look: a drop-down or text field they colour
// still looks off when it is off.
class TstScreenLookSheets : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

private slots:
    // Qt Test runs this before each data row, so a row starts with its own window; a failed check
    // here skips the row's test body.
    void init() { QVERIFY(m_fx.open(QSize(900, 700))); }
    void cleanup() { m_fx.close(); }

    void offFieldsLookOff_data()
    {
        // Both strings are matched by if chains that end in a plain else: a kind without a branch
        // becomes a QTextEdit and a look without a branch gets the journal sheet. A new name in
        // this table therefore needs a branch of its own.
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("kind");
        QTest::newRow("lead filters") << QStringLiteral("leadFilter") << QStringLiteral("combo");
        QTest::newRow("meetings drop-down")
            << QStringLiteral("meetings") << QStringLiteral("combo");
        QTest::newRow("meetings line edit") << QStringLiteral("meetings") << QStringLiteral("line");
        QTest::newRow("meetings plain text area")
            << QStringLiteral("meetings") << QStringLiteral("plain");
        QTest::newRow("meetings rich text area")
            << QStringLiteral("meetings") << QStringLiteral("rich");
        QTest::newRow("lead meetings text area")
            << QStringLiteral("leadMeetings") << QStringLiteral("plain");
        QTest::newRow("lead meetings search")
            << QStringLiteral("leadMeetings") << QStringLiteral("line");
        QTest::newRow("HR form text area") << QStringLiteral("hr") << QStringLiteral("plain");
        QTest::newRow("HR form line edit") << QStringLiteral("hr") << QStringLiteral("line");
        QTest::newRow("tasks text area") << QStringLiteral("tasks") << QStringLiteral("plain");
        QTest::newRow("tasks line edit") << QStringLiteral("tasks") << QStringLiteral("line");
        QTest::newRow("payment register chip")
            << QStringLiteral("paymentChip") << QStringLiteral("combo");
        QTest::newRow("purchase list filter")
            << QStringLiteral("purchaseFilter") << QStringLiteral("combo");
        QTest::newRow("journal bucket box")
            << QStringLiteral("journalBucket") << QStringLiteral("combo");
    }

    void offFieldsLookOff()
    {
        QFETCH(QString, look);
        QFETCH(QString, kind);
        // Kept as a named local so that it lives to the end of the function: the field is built,
        // styled and judged while it exists.
        const norvane::test::AppLookScope appLook;
        // Made without a parent; adding it to the fixture's stack further down reparents it, so
        // nothing here deletes it.
        auto *page = new QWidget;
        page->setLayout(new QVBoxLayout);
        QWidget *field = nullptr;
        // The class name that the fieldSheet functions put their rules on. The drop-down rows fill
        // it too, although none of their sheets takes it.
        QString selector;
        if (kind == QLatin1String("combo")) {
            auto *box = new QComboBox(page);
            box->addItems({QStringLiteral("All buckets"), QStringLiteral("Equity")});
            field = box;
            selector = QStringLiteral("QComboBox");
        } else if (kind == QLatin1String("line")) {
            field = new QLineEdit(QStringLiteral("Asha Rao"), page);
            selector = QStringLiteral("QLineEdit");
        } else if (kind == QLatin1String("plain")) {
            field = new QPlainTextEdit(QStringLiteral("Client wants the deck by Friday"), page);
            selector = QStringLiteral("QPlainTextEdit");
        } else {
            field = new QTextEdit(QStringLiteral("Client wants the deck by Friday"), page);
            selector = QStringLiteral("QTextEdit");
        }
        field->setMinimumWidth(220);
        page->layout()->addWidget(field);
        if (look == QLatin1String("leadFilter")) {
            // Set on the page and not on the field: Qt style sheets cascade to child widgets, so
            // the field gets its rules as it would inside a panel.
            page->setStyleSheet(leadfilter::panelFieldSheet());
        } else if (look == QLatin1String("meetings")) {
            // This one takes the widget and not a class name, so the same call serves the four
            // meetings rows, from drop-down to rich text area.
            crm_meetings_ui::mtgInputDecoration(field);
        } else if (look == QLatin1String("leadMeetings")) {
            field->setStyleSheet(
                lm_look::fieldSheet(selector, lm_look::line, 8, QStringLiteral("4px")));
        } else if (look == QLatin1String("hr")) {
            field->setStyleSheet(hr_look::fieldSheet(selector));
        } else if (look == QLatin1String("tasks")) {
            field->setStyleSheet(tasks_look::fieldSheet(selector));
        } else if (look == QLatin1String("paymentChip")) {
            // The property goes on before the sheet. Qt matches property selectors when it styles
            // the widget, and a property changed afterwards does not restyle it by itself.
            field->setProperty("paymentRole", QStringLiteral("chip"));
            page->setStyleSheet(payment_register_look::styleSheet());
        } else if (look == QLatin1String("purchaseFilter")) {
            field->setProperty("purchaseRole", QStringLiteral("filter"));
            page->setStyleSheet(purchase_look::styleSheet());
        } else {
            field->setStyleSheet(journal_look::bucketBoxSheet());
        }
        m_fx.stack->addWidget(page);
        m_fx.stack->setCurrentWidget(page);
        // Waits for the window system to show the window, so that the helper works on a field that
        // has its final size and style.
        QVERIFY(QTest::qWaitForWindowExposed(field->window()));
        const QString fault = norvane::test::offLookFault(field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

// A class with Q_OBJECT declared in a .cpp needs its moc output included at the end of that same
// file, or its meta-object is missing at link time.
NORVANE_TEST(TstScreenLookSheets)
#include "tst_screen_look_sheets.moc"
