#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// A small form: a name field, a masked password, a button that answers a moment later, and
// texts the user cannot see (a hidden label, the second page of a stack).
class Form : public QWidget
{
public:
    Form()
    {
        auto *layout = new QVBoxLayout(this);
        auto *caption = new QLabel(QStringLiteral("Name"), this);
        m_name = new QLineEdit(this);
        m_name->setObjectName(QStringLiteral("name"));
        auto *password = new QLineEdit(this);
        password->setObjectName(QStringLiteral("password"));
        password->setEchoMode(QLineEdit::Password);
        password->setText(QStringLiteral("hunter2"));
        m_notes = new QTextEdit(this);
        m_notes->setObjectName(QStringLiteral("notes"));
        auto *rich = new QLabel(QStringLiteral("<b>Total</b>: 1,50,000"), this);
        auto *hidden = new QLabel(QStringLiteral("Hidden hint"), this);
        hidden->hide();
        auto *stack = new QStackedWidget(this);
        stack->addWidget(new QLabel(QStringLiteral("First page")));
        stack->addWidget(new QLabel(QStringLiteral("Second page")));
        m_save = new QPushButton(QStringLiteral("&Save"), this);
        m_save->setObjectName(QStringLiteral("save"));
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("status"));
        const QList<QWidget *> rows{caption, m_name, password, m_notes, rich,
                                    hidden,  stack,  m_save,   m_status};
        for (QWidget *w : rows)
            layout->addWidget(w);
        connect(m_save, &QPushButton::clicked, this, [this] {
            ++clicks;
            QTimer::singleShot(
                50, this, [this] { m_status->setText(QStringLiteral("Saved ") + m_name->text()); });
        });
    }

    int clicks = 0;
    QLineEdit *m_name;
    QTextEdit *m_notes;
    QPushButton *m_save;
    QLabel *m_status;
};

} // namespace

class TstWidgetHelpers : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyWhatIsShown()
    {
        Form form;
        form.show();
        const QStringList texts = visibleTexts(&form);
        QVERIFY2(texts.contains(QStringLiteral("Name")), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("Save")));            // without the mnemonic marker
        QVERIFY(texts.contains(QStringLiteral("Total: 1,50,000"))); // rich text as plain text
        QVERIFY(texts.contains(QStringLiteral("First page")));
        QVERIFY(!texts.contains(QStringLiteral("Second page")));
        QVERIFY(!texts.contains(QStringLiteral("Hidden hint")));
        QVERIFY(!texts.join('|').contains(QStringLiteral("hunter2"))); // masked as displayed

        // The same without showing the window: what would be visible once shown.
        Form unshown;
        QCOMPARE(visibleTexts(&unshown), texts);
        // A null root reads every shown window.
        QVERIFY(visibleTexts().contains(QStringLiteral("First page")));
    }

    void typesClicksAndWaits()
    {
        Form form;
        form.show();
        form.m_name->setText(QStringLiteral("old"));
        typeText(&form, QStringLiteral("name"), QStringLiteral("Asha \u20b9"));
        QCOMPARE(form.m_name->text(), QStringLiteral("Asha \u20b9"));
        typeText(form.m_notes, QStringLiteral("line"));
        QCOMPARE(form.m_notes->toPlainText(), QStringLiteral("line"));

        QVERIFY(!showsText(&form, QStringLiteral("Saved")));
        click(&form, QStringLiteral("save"));
        QCOMPARE(form.clicks, 1);
        QVERIFY(waitForText(&form, QStringLiteral("Saved Asha"), 2000));
        QVERIFY(waitForText(&form, QStringLiteral("Saved Asha \u20b9"), 100, TextMatch::Exact));
        QVERIFY(!waitForText(&form, QStringLiteral("Saved Asha"), 50, TextMatch::Exact));
        QVERIFY(!waitForText(&form, QStringLiteral("Never shown"), 50));

        // A disabled control ignores the user, as it would on screen.
        form.m_save->setEnabled(false);
        click(form.m_save);
        QCOMPARE(form.clicks, 1);
        form.m_name->setEnabled(false);
        typeText(form.m_name, QStringLiteral("x"));
        QCOMPARE(form.m_name->text(), QStringLiteral("Asha \u20b9"));

        int polls = 0;
        QVERIFY(waitUntil([&] { return ++polls >= 3; }, 1000));
        QVERIFY(!waitUntil([] { return false; }, 20));
    }

    void findsTypedChildren()
    {
        Form form;
        QCOMPARE(child<QPushButton>(&form, QStringLiteral("save")), form.m_save);
        QVERIFY(!findChildWidget<QLabel>(&form, QStringLiteral("save"))); // wrong type
        QVERIFY(!findChildWidget<QLabel>(nullptr, QStringLiteral("save")));

        // A missing child fails the test, naming what exists. The recorded failure is the
        // expected one; the checks below must then hold on their own.
        QString message;
        QEXPECT_FAIL("", "a missing child is reported as a failure", Continue);
        try {
            child<QComboBox>(&form, QStringLiteral("city"));
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.contains(QStringLiteral("No QComboBox named 'city'")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("QPushButton 'save'")), qPrintable(message));
    }
};

NORVANE_TEST(TstWidgetHelpers)
#include "tst_widget_helpers.moc"
