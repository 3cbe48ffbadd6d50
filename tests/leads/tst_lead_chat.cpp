/*
 * Checks the WhatsApp chat entry points of a lead: the dock, which opens from a narrow rail into a
 * column, and the button, which opens a thread page through the Navigator. Both turn the lead's
 * primary phone into a WhatsApp number first, and without a valid number they draw nothing. The
 * pane factory, the dock's open flag and the Navigator instance are shared by the whole process,
 * so the tests set and reset them with care. A logging factory replaces the real pane and shows
 * when one is built.
 */
#include "support/norvane_test.h"

#include "core/navigator.h"
#include "features/leads/leads_routes.h"
#include "features/leads/models/lead.h"
#include "features/leads/widgets/lead_chat_dock.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// The id is the same for every lead, so what tells two leads apart in these tests is their number,
// not their id.
Lead leadWith(const QString &name, const QString &phone)
{
    Lead lead;
    lead.id = 7;
    lead.name = name;
    lead.phone = phone;
    return lead;
}

// Stands in for the WhatsApp area's pane; records what it was built for.
struct PaneLog
{
    QStringList built; // "phone|title|lead"
};

} // namespace

class TstLeadChat : public QObject
{
    Q_OBJECT

    PaneLog m_log;

private slots:
    void init()
    {
        m_log = {};
        // The factory is global and captures this test object, which is why cleanup must take it
        // away again.
        lead_chat::setPaneFactory([this](const QString &phone, const QString &title, bool isLead,
                                         QWidget *parent) -> QWidget * {
            m_log.built << phone + '|' + title + '|' + (isLead ? "lead" : "other");
            // Created with the given parent, so the pane is owned from there and not by the test.
            return new QLabel(phone, parent);
        });
        // The open flag belongs to no single dock and outlives them all. A test that ends with the
        // dock open leaves it set, so a temporary dock toggles it back here.
        if (LeadChatDock::isOpen()) {
            LeadChatDock closer;
            closer.toggle();
        }
    }

    void cleanup() { lead_chat::setPaneFactory({}); }

    // Pins the number rules: keep the digits only, put 91 before ten digits, replace a trunk zero
    // with 91, and accept 10 to 15 digits in the end. Anything else gives an empty string.
    void whatsAppNumbers_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("number");
        QTest::newRow("plus, code, spaces") << "+91 98765 43210"
                                            << "919876543210";
        QTest::newRow("ten digits") << "9876543210"
                                    << "919876543210";
        QTest::newRow("trunk zero") << "09876543210"
                                    << "919876543210";
        // Eleven digits that do not begin with zero are taken to hold a country code already and
        // stay as they are.
        QTest::newRow("eleven, no zero") << "19876543210"
                                         << "19876543210";
        QTest::newRow("fifteen") << "123456789012345"
                                 << "123456789012345";
        QTest::newRow("nine") << "987654321"
                              << "";
        QTest::newRow("sixteen") << "1234567890123456"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letters only") << "call me"
                                      << "";
    }
    void whatsAppNumbers()
    {
        QFETCH(QString, phone);
        QFETCH(QString, number);
        QCOMPARE(lead_chat::waPhoneOf(phone), number);
    }

    // A lead with the five digits 12345 has no usable number.
    void noNumberDrawsNothing()
    {
        QWidget list;
        auto *dock = new LeadChatDock(&list);
        dock->setLead(leadWith("Asha", "12345"));
        list.show();
        QVERIFY(!dock->isVisible());
        // A maximum size of zero makes sure the hidden dock takes up no room in a layout either.
        QCOMPARE(dock->maximumSize(), QSize(0, 0));
        dock->toggle(); // opening changes nothing for a lead without a number
        QVERIFY(!dock->pane());
        QVERIFY(!dock->isVisible());
        // Toggles the shared flag back, since the first toggle counts even for a dock that shows
        // nothing.
        dock->toggle();

        auto *button = new LeadChatButton(&list);
        button->setLead(leadWith("Asha", "12345"));
        QVERIFY(!button->isVisible());
        QCOMPARE(button->maximumSize(), QSize(0, 0));
        // The same button comes back as soon as it gets a lead with a number; nothing has to be
        // built anew.
        button->setLead(leadWith("Asha", "9876543210"));
        QVERIFY(button->isVisible());
        QCOMPARE(button->size(), QSize(48, 48));
        QCOMPARE(button->toolTip(), QStringLiteral("WhatsApp chat"));
    }

    // Calls and chats go to the alternate number when it is marked primary.
    void chatsUseThePrimaryNumber_data()
    {
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<bool>("alternatePrimary");
        QTest::addColumn<QString>("number");
        QTest::newRow("phone primary") << "9123456789" << false << "919876543210";
        QTest::newRow("alternate primary") << "9123456789" << true << "919123456789";
        // The mark alone is not enough: with an empty alternate number the main phone is used.
        QTest::newRow("alternate primary, none held") << "" << true << "919876543210";
    }
    void chatsUseThePrimaryNumber()
    {
        QFETCH(QString, alternate);
        QFETCH(bool, alternatePrimary);
        QFETCH(QString, number);
        Lead lead = leadWith("Asha Rao", "9876543210");
        lead.alternatePhone = alternate;
        lead.alternateIsPrimary = alternatePrimary;
        QCOMPARE(lead_chat::waPhoneOf(lead.primaryPhone()), number);
        LeadChatDock dock;
        dock.setLead(lead);
        dock.show();
        QTest::mouseClick(dock.findChild<QToolButton *>("leadChatOpen"), Qt::LeftButton);
        // The pane's key is made from the WhatsApp number, so it shows which of the two phones was
        // picked.
        QCOMPARE(dock.paneKey(), "lead_chat_" + number);
        dock.findChild<QToolButton *>("leadChatClose")->click();

        // Declared before the navigator that points to it, so it is destroyed after it.
        QStackedWidget host;
        Navigator navigator(&host);
        QVariantMap opened;
        navigator.registerRoute(leads_routes::whatsAppThread, [&](const QVariantMap &args) {
            opened = args;
            return new QWidget;
        });
        Navigator::setInstance(&navigator);
        LeadChatButton button;
        button.setLead(lead);
        QTest::mouseClick(&button, Qt::LeftButton);
        // The page may open a little after the click, so the arguments are polled.
        QTRY_COMPARE(opened.value(leads_routes::argWaPhone).toString(), number);
        // The navigator is a local object, so the global pointer must be reset before it goes out
        // of scope.
        Navigator::setInstance(nullptr);
    }

    void railOpensIntoTheColumn()
    {
        LeadChatDock dock;
        dock.setLead(leadWith("Asha Rao", "9876543210"));
        dock.show();
        QCOMPARE(dock.width(), LeadChatDock::kRailWidth);
        QVERIFY(!dock.pane());
        auto *open = dock.findChild<QToolButton *>("leadChatOpen");
        QCOMPARE(open->toolTip(), QStringLiteral("Open WhatsApp chat"));
        QTest::mouseClick(open, Qt::LeftButton);

        QVERIFY(LeadChatDock::isOpen());
        QCOMPARE(dock.width(), LeadChatDock::kColumnWidth);
        QVERIFY(dock.pane());
        QVERIFY(dock.pane()->isVisible());
        QCOMPARE(dock.paneKey(), QStringLiteral("lead_chat_919876543210"));
        // A single entry proves that the pane was built once, on opening, and not while the dock
        // was a rail.
        QCOMPARE(m_log.built, QStringList{"919876543210|Asha Rao|lead"});

        auto *close = dock.findChild<QToolButton *>("leadChatClose");
        QCOMPARE(close->toolTip(), QStringLiteral("Close chat"));
        // A QPointer turns null when its widget is destroyed, which makes the pane's end visible
        // below.
        QPointer<QWidget> pane = dock.pane();
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!LeadChatDock::isOpen());
        QCOMPARE(dock.width(), LeadChatDock::kRailWidth);
        QVERIFY(!pane); // the pane goes when the dock closes
    }

    // Follows the open flag through a change of lead, a destroyed dock and a new one.
    void openFlagOutlivesTheLeadAndTheDock()
    {
        {
            LeadChatDock dock;
            dock.setLead(leadWith("Asha", "9876543210"));
            dock.toggle();
            QPointer<QWidget> first = dock.pane();
            // The number becomes 919123456789, which differs from the first lead's, so the old
            // pane is destroyed and another is built.
            dock.setLead(leadWith("Bina", "+91 91234 56789"));
            QVERIFY(LeadChatDock::isOpen());
            QVERIFY(!first); // another number, a fresh pane
            QVERIFY(dock.pane());
            QCOMPARE(dock.paneKey(), QStringLiteral("lead_chat_919123456789"));
            // The same number again keeps its pane.
            QPointer<QWidget> second = dock.pane();
            // Written without the country code, this is still 919123456789. The pane stays
            // although the lead's name has changed.
            dock.setLead(leadWith("Bina R", "9123456789"));
            QCOMPARE(dock.pane(), second.data());
        }
        LeadChatDock later; // leaving the list and coming back
        later.setLead(leadWith("Chitra", "9000000001"));
        // The new dock was never toggled; it opens from the shared flag and builds its pane once
        // it has a lead.
        QVERIFY(LeadChatDock::isOpen());
        QCOMPARE(later.width(), LeadChatDock::kColumnWidth);
        // One pane each for Asha, Bina and Chitra; the renamed Bina R adds none.
        QCOMPARE(m_log.built.size(), 3);
    }

    void withoutThePaneTheColumnSaysSo()
    {
        // Takes away the factory that init has just set, so the dock opens with nothing to build a
        // pane from.
        lead_chat::setPaneFactory({});
        LeadChatDock dock;
        dock.setLead(leadWith("Asha", "9876543210"));
        dock.toggle();
        QVERIFY(!dock.pane());
        auto *line = dock.findChild<QLabel *>("leadChatUnavailable");
        QVERIFY(line);
        QVERIFY(line->text().contains("not available"));
    }

    // The button hands over three arguments: the number in WhatsApp form, the lead's name, and a
    // flag saying that it is a lead.
    void buttonOpensTheThreadPage()
    {
        QStackedWidget host;
        Navigator navigator(&host);
        QVariantMap opened;
        navigator.registerRoute(leads_routes::whatsAppThread, [&](const QVariantMap &args) {
            opened = args;
            return new QWidget;
        });
        Navigator::setInstance(&navigator);
        LeadChatButton button;
        button.setLead(leadWith("Asha Rao", "098765 43210"));
        QTest::mouseClick(&button, Qt::LeftButton);
        // 098765 43210 loses its zero and gains 91. Once this argument has arrived the other two
        // are there as well, because the route stores the whole map at once.
        QTRY_COMPARE(opened.value(leads_routes::argWaPhone).toString(),
                     QStringLiteral("919876543210"));
        QCOMPARE(opened.value(leads_routes::argLeadName).toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(opened.value(leads_routes::argIsLead).toBool(), true);
        Navigator::setInstance(nullptr);
    }
};

NORVANE_TEST(TstLeadChat)
#include "tst_lead_chat.moc"
