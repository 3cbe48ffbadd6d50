/*
 * Opens the lead's e-mail and WhatsApp send sheets against a fake backend and checks the template
 * chips, the message a chip fills in, and the notices that appear when a request fails. Before
 * each test, init signs in the backend, registers default answers and opens a window at /home. A
 * test then replaces or holds an answer before it builds its sheet, so that the sheet's own first
 * request already meets it. The sheets are children of that window and are set to delete
 * themselves on close, and cleanup closes the window before it drops the backend.
 */
#include "followups_fixture.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/widgets/error_retry_block.h"
#include "features/lead_followups/widgets/email_send_sheet.h"
#include "features/lead_followups/widgets/mail_fields.h"
#include "features/lead_followups/widgets/whatsapp_send_sheet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::signedInBackend;

// The template row the lead's e-mail and WhatsApp sheets share, driven through its buttons:
// ⏳ while loading, "No template" first, a click merges the template, and Manage templates
// opens the templates screen and loads them again on return.
class TstLeadSendSheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after m_backend, so it is also destroyed before it if cleanup has not already
    // closed the window.
    norvane::test::WindowFixture m_fx;

    // The chip row's buttons by text, in order; "⏳" alone while loading.
    static QStringList chipTexts(const QWidget *row)
    {
        QStringList out;
        // isVisible() is false while any ancestor is hidden, so this gives an empty list until the
        // sheet has been shown. Hidden children are left out, so a chip or hourglass that merely
        // still exists does not count.
        for (QWidget *w : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            if (auto *b = qobject_cast<QPushButton *>(w))
                out << b->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                out << l->text();
        }
        return out;
    }

    static QPushButton *chip(const QWidget *row, const QString &text)
    {
        // Gives null when no visible chip has the text. The tests use the result without a check,
        // so they compare chipTexts first.
        for (QPushButton *b : row->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }

    // The widget that holds the "No template" chip.
    static QWidget *chipRow(const QWidget *sheet)
    {
        // Visibility is not looked at here: a null result means that the chip does not exist at
        // all. templateRow relies on this to show that no chip is built during the load.
        for (QPushButton *b : sheet->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("No template"))
                return b->parentWidget();
        return nullptr;
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // A 403 here is the plain answer that the extra WhatsApp sends are off, so the template
        // tests get no second failure block beside the one they look at.
        m_backend->on("GET", "/api/whatsapp/features/mine/", FakeBackend::json(403, QJsonObject{}));
        // Both template lists hold one template with id 4 and the name Intro, so templateRow can
        // expect the same chip and the same selected id from either sheet. Only the e-mail
        // template has a subject.
        m_backend->on(
            "GET", "/api/whatsapp-templates/",
            FakeBackend::json(200, QJsonArray{QJsonObject{
                                       {"id", 4}, {"name", "Intro"}, {"content", "Hi {{name}}"}}}));
        m_backend->on("GET", "/api/email-templates/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4},
                                                                    {"name", "Intro"},
                                                                    {"subject", "For {{name}}"},
                                                                    {"content", "Hi {{name}}"}}}));
        QVERIFY(m_fx.open(
            QSize(900, 700),
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                for (const char *route : {"/lms/email-templates", "/lms/whatsapp-templates"})
                    n.registerRoute(QString::fromLatin1(route), [route](const QVariantMap &) {
                        auto *w = new QWidget;
                        w->setObjectName(QString::fromLatin1(route));
                        return w;
                    });
            },
            QStringLiteral("/home")));
    }
    void cleanup()
    {
        // The window owns the sheets, so it goes first: a sheet still open must not outlive the
        // backend that answers it.
        m_fx.close();
        m_backend.reset();
    }

    void templateRow_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("greeting");
        // The greeting is what the message returns to without a template. The e-mail one ends in
        // an empty line, the WhatsApp one has no line break.
        QTest::newRow("e-mail") << true << "/api/email-templates/"
                                << "/lms/email-templates"
                                << "Hello Asha,\n\n";
        QTest::newRow("WhatsApp") << false << "/api/whatsapp-templates/"
                                  << "/lms/whatsapp-templates"
                                  << "Hello Asha";
    }

    void templateRow()
    {
        QFETCH(bool, email);
        QFETCH(QString, api);
        QFETCH(QString, route);
        QFETCH(QString, greeting);
        const QHash<QString, QString> values{{"name", "Asha"}};
        // Set before the sheet is built, so the request is caught whether the constructor or
        // show() sends it, and the loading state lasts until releaseAll.
        m_backend->hold("GET", api);
        // One of mail and chat stays null; the lambdas below test mail to pick the sheet. The
        // third pointer is the same object as a plain dialog.
        EmailSendSheet *mail = nullptr;
        WhatsAppSendSheet *chat = nullptr;
        QDialog *sheet = nullptr;
        if (email)
            sheet = mail =
                new EmailSendSheet(5, "Asha", "asha@example.in", values, m_fx.window.get());
        else
            sheet = chat = new WhatsAppSendSheet("Asha", "98450 12345", values, m_fx.window.get());
        // close() at the end then deletes the sheet, so none of the pointers into it may be used
        // after that.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        const auto message = [&] {
            return mail ? mail->messageField()->toPlainText() : chat->message();
        };
        const auto loading = [&] { return mail ? mail->isLoading() : chat->isLoading(); };
        const auto selected = [&] { return mail ? mail->selectedId() : chat->selectedId(); };
        QVERIFY(m_backend->waitForHeld("GET", api, 1));
        QVERIFY(loading());
        QVERIFY(!chipRow(sheet));
        QLabel *hourglass = nullptr;
        for (QLabel *l : sheet->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("⏳") && l->isVisible())
                hourglass = l;
        QVERIFY(hourglass);
        // The hourglass's parent is taken as the chip row. The check after the release that
        // chipRow gives this same widget shows that the row is refilled and not replaced, which is
        // why this pointer can be used to the end of the test.
        QWidget *row = hourglass->parentWidget();
        QCOMPARE(chipTexts(row), QStringList{"⏳"});

        m_backend->releaseAll();
        QTRY_VERIFY(!loading());
        QCOMPARE(chipRow(sheet), row);
        QCOMPARE(chipTexts(row), (QStringList{"No template", "Intro"}));
        // No template is the selected chip at this point, so its style sheet serves as the
        // reference for the selected look. The test compares styles with each other and does not
        // depend on the actual colours.
        const QString chosenLook = chip(row, "No template")->styleSheet();
        QVERIFY(chip(row, "Intro")->styleSheet() != chosenLook);

        chip(row, "Intro")->click();
        // The selected id is an optional: 4 after this click, empty again once No template is
        // clicked.
        QCOMPARE(selected(), std::optional<qint64>(4));
        // The template text "Hi {{name}}" is merged with the value Asha for name. The subject "For
        // {{name}}" goes the same way and becomes "For Asha".
        QCOMPARE(message(), QString("Hi Asha"));
        if (email)
            QCOMPARE(mail->subjectField()->text(), QString("For Asha"));
        QCOMPARE(chip(row, "Intro")->styleSheet(), chosenLook);
        QVERIFY(chip(row, "No template")->styleSheet() != chosenLook);

        chip(row, "No template")->click();
        QVERIFY(!selected());
        // Going back to No template restores the greeting; it does not leave the merged text or an
        // empty field.
        QCOMPARE(message(), greeting);
        QCOMPARE(chip(row, "No template")->styleSheet(), chosenLook);

        // Manage templates: the templates screen opens; back from it the list loads again, and
        // a failed reload keeps the chips.
        QPushButton *manage = nullptr;
        for (QPushButton *b : sheet->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("⚙ Manage templates"))
                manage = b;
        QVERIFY(manage);
        // Put in place before the click, so the reload after the return is the one that fails.
        m_backend->on("GET", api, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        manage->click();
        QVERIFY(m_fx.waitForRoute(route));
        // Still the first load alone: opening the templates screen asks for nothing, and the
        // second request comes only after the pop.
        QCOMPARE(m_backend->requests("GET", api).size(), 1);
        QVERIFY(m_fx.nav->pop());
        QTRY_COMPARE(m_backend->requests("GET", api).size(), 2);
        // The request count rises when the request is sent, not when it is answered, so the end of
        // the load has to be waited for separately.
        QTRY_VERIFY(!loading());
        QCOMPARE(chipTexts(row), (QStringList{"No template", "Intro"}));
        // Both sheet classes derive from LeadSendSheet, which makes this downcast from QDialog
        // valid for either row.
        auto *sheetBase = static_cast<LeadSendSheet *>(sheet);
        QVERIFY(sheetBase->failureBlock() && sheetBase->failureBlock()->isVisible());
        // The prefix tells a failed reload over a kept list from a failed first load;
        // failedFirstLoadSaysWhy checks that it is absent there.
        QVERIFY2(sheetBase->failureBlock()->message().startsWith("Not current"),
                 qPrintable(sheetBase->failureBlock()->message()));
        sheet->close();
    }

    // A failed first load says why with Retry under the chips, never a row of "No template"
    // alone that reads as no templates; the message stays typeable; Retry brings the chips.
    void failedFirstLoadSaysWhy_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("api");
        QTest::newRow("e-mail") << true << "/api/email-templates/";
        QTest::newRow("WhatsApp") << false << "/api/whatsapp-templates/";
    }
    void failedFirstLoadSaysWhy()
    {
        QFETCH(bool, email);
        QFETCH(QString, api);
        const QHash<QString, QString> values{{"name", "Asha"}};
        // Called on the spot, so answer is the finished response and not a function. It is
        // registered later, just before Retry.
        const auto answer = [&] {
            return email ? FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4},
                                                                         {"name", "Intro"},
                                                                         {"subject", "S"},
                                                                         {"content", "Hi"}}})
                         : FakeBackend::json(200,
                                             QJsonArray{QJsonObject{
                                                 {"id", 4}, {"name", "Intro"}, {"content", "Hi"}}});
        }();
        // Replaces the 200 answer from init before the sheet exists, so the very first load fails.
        m_backend->on("GET", api,
                      FakeBackend::json(500, QJsonObject{{"detail", "Templates are down"}}));
        LeadSendSheet *sheet = nullptr;
        QWidget *typed = nullptr;
        if (email) {
            auto *mail =
                new EmailSendSheet(5, "Asha", "asha@example.in", values, m_fx.window.get());
            typed = mail->messageField();
            sheet = mail;
        } else {
            auto *chat = new WhatsAppSendSheet("Asha", "98450 12345", values, m_fx.window.get());
            sheet = chat;
            // Found by object name, and null if no such field exists; the check below covers that
            // before the cast.
            typed = chat->findChild<QPlainTextEdit *>("whatsAppMessage");
        }
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        QTRY_VERIFY(!sheet->isLoading());
        QVERIFY(sheet->failureBlock() && sheet->failureBlock()->isVisible());
        QVERIFY2(sheet->failureBlock()->message().contains("Failed to load templates"),
                 qPrintable(sheet->failureBlock()->message()));
        QVERIFY(!sheet->failureBlock()->message().startsWith("Not current"));
        QVERIFY(typed && typed->isEnabled());
        // A read-only editor still counts as enabled, so both have to be checked to know that the
        // user can type.
        QVERIFY(!static_cast<QPlainTextEdit *>(typed)->isReadOnly());

        m_backend->on("GET", api, answer);
        norvane::test::click(sheet->failureBlock(), "errorRetryButton");
        // Waiting for both conditions together avoids passing on a moment when the load has ended
        // but the block has not been hidden yet.
        QTRY_VERIFY(!sheet->isLoading() && !sheet->failureBlock()->isVisible());
        QCOMPARE(chipTexts(chipRow(sheet)), (QStringList{"No template", "Intro"}));
        QCOMPARE(sheet->loadFailure(), QString());
        sheet->close();
    }

    // The WhatsApp sheet's check of the user's features: a failure says why with Retry and
    // never reads as the approved-template and file sends being off; Retry asks again and
    // brings the buttons. A 403 is the answer "off": no failure line.
    void featureCheckFailureSaysWhy()
    {
        const QString features = QStringLiteral("/api/whatsapp/features/mine/");
        // Replaces the 403 from init. A 500 is no answer about the features, so the sheet must
        // report it and not treat it as "off".
        m_backend->on("GET", features,
                      FakeBackend::json(500, QJsonObject{{"detail", "Made to fail on purpose."}}));
        auto *chat = new WhatsAppSendSheet("Asha", "98450 12345", {}, m_fx.window.get());
        chat->setAttribute(Qt::WA_DeleteOnClose);
        chat->show();
        // flagsFailure() can be null, as the refused case below shows, so the pointer is tested
        // before its visibility on every retry.
        QTRY_VERIFY(chat->flagsFailure() && chat->flagsFailure()->isVisible());
        QCOMPARE(chat->flagsFailure()->message(),
                 QStringLiteral("WhatsApp features could not be loaded: Made to fail on purpose."));
        // The buttons stay hidden while the answer is unknown; the notice is what tells this from
        // features that are off.
        QVERIFY(!chat->approvedButton()->isVisible() && !chat->fileButton()->isVisible());

        // With both keys in the answer, both buttons have to appear after Retry.
        m_backend->on("GET", features,
                      FakeBackend::json(200, QJsonObject{{"features",
                                                          QJsonArray{QJsonObject{
                                                                         {"key", "core_template_send"}},
                                                                     QJsonObject{{"key",
                                                                                  "core_media_send"}}}}}));
        norvane::test::click(chat->flagsFailure(), "errorRetryButton");
        QTRY_VERIFY(chat->approvedButton()->isVisible());
        QVERIFY(chat->fileButton()->isVisible());
        QVERIFY(!chat->flagsFailure()->isVisible());
        // One request from opening the sheet and one from Retry, so nothing asks again on its own.
        QCOMPARE(m_backend->requests("GET", features).size(), 2);
        chat->close();

        m_backend->on("GET", features, FakeBackend::json(403, QJsonObject{{"detail", "No"}}));
        auto *refused = new WhatsAppSendSheet("Asha", "98450 12345", {}, m_fx.window.get());
        // Attached before control returns to the event loop, so the signal raised by the reply
        // cannot be missed.
        QSignalSpy checked(refused, &WhatsAppSendSheet::flagsChecked);
        refused->setAttribute(Qt::WA_DeleteOnClose);
        refused->show();
        QVERIFY(checked.wait());
        // The pointer itself is null here: a 403 does not even create a notice, while the
        // successful Retry above left one hidden.
        QVERIFY(!refused->flagsFailure());
        QVERIFY(!refused->approvedButton()->isVisible() && !refused->fileButton()->isVisible());
        refused->close();
    }
};

NORVANE_TEST(TstLeadSendSheets)

#include "tst_lead_send_sheets.moc"
