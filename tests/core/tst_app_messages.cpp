/*
 * Checks how failures are turned into text for the user, and how messages and form errors are
 * brought into view. The text tests compare three wordings: describeApiError flattens JSON and
 * cuts long text, userErrorText keeps a failure's own words, and failureText chooses between those
 * two ways by the failure's type. The message tests go through the navigator and read back the
 * snack bar of the fixture's window, which is opened before and closed after each test or data
 * row. The form tests build their own widgets and mark errors through AppTheme, the state that the
 * search for the first invalid field reads.
 */
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/form_validation_utils.h"
#include "core/widgets/snack_bar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

namespace {
// Expected from describeApiError when nothing readable is left. userErrorText has a shorter
// default of its own, so the two must not be swapped in expectations.
const QString kFallback = QStringLiteral("Something went wrong. Please try again.");
}

class TstAppMessages : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

    // Gives an empty string when no bar is up, so a missing bar shows as a failed comparison
    // instead of a null dereference.
    QString shownText() const
    {
        SnackBar *bar = SnackBar::current(m_fx.window.get());
        return bar ? bar->text() : QString();
    }

private slots:
    // A failed QVERIFY here makes Qt Test skip the test function, so the tests can rely on
    // m_fx.window being open.
    void init() { QVERIFY(m_fx.open(QSize(800, 600))); }

    void cleanup() { m_fx.close(); }

    // The rows fix the order of the rules: drop the first "Exception: ", read JSON that runs to
    // the end of the text, flatten it to lines, and otherwise keep the text itself, cut at 300
    // characters or replaced by the fallback when blank.
    void describeApiError_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        const QString long300 = QString(300, QLatin1Char('a'));
        QTest::newRow("detail alone") << QStringLiteral(R"(Exception: {"detail": "Not found."})")
                                      << QStringLiteral("Not found.");
        QTest::newRow("field errors after words")
            << QStringLiteral(
                   R"(Request failed: {"email": ["Enter a valid email."], "phone_number": ["Already used."]})")
            << QStringLiteral("Email: Enter a valid email.\nPhone Number: Already used.");
        // QJsonObject sorts its keys, so reading the fields back from one would put Alpha first.
        // The order has to come from the raw text.
        QTest::newRow("server order kept")
            << QStringLiteral(R"({"zeta": "last letter", "alpha": "first letter"})")
            << QStringLiteral("Zeta: last letter\nAlpha: first letter");
        QTest::newRow("non field errors")
            << QStringLiteral(R"({"non_field_errors": ["Bad pair."]})")
            << QStringLiteral("Non Field Errors: Bad pair.");
        // Only underscores split a key into words: phone_number becomes "Phone Number", while
        // panNumber just gets a capital first letter.
        QTest::newRow("camel case key") << QStringLiteral(R"({"panNumber": "Invalid"})")
                                        << QStringLiteral("PanNumber: Invalid");
        QTest::newRow("error holds an object")
            << QStringLiteral(R"({"error": {"code": "E42"}})") << QStringLiteral("Code: E42");
        // The choice goes by key, not by position: error wins although it stands last in the text.
        QTest::newRow("error before detail and message")
            << QStringLiteral(R"({"message": "m", "detail": "d", "error": "e"})")
            << QStringLiteral("e");
        // A null detail still counts as present, so the email field is not used in its place and
        // the whole raw text comes back.
        QTest::newRow("null detail falls back")
            << QStringLiteral(R"({"detail": null, "email": "x"})")
            << QStringLiteral(R"({"detail": null, "email": "x"})");
        // A bare number or boolean is shown without its key, unlike a text field, which gets a
        // label.
        QTest::newRow("number without label")
            << QStringLiteral(R"({"count": 3})") << QStringLiteral("3");
        QTest::newRow("boolean without label")
            << QStringLiteral(R"({"ok": false})") << QStringLiteral("false");
        QTest::newRow("empty object") << QStringLiteral("Oops {}") << QStringLiteral("Oops {}");
        // Empty entries are dropped before joining, so no blank line appears between "one" and
        // "two".
        QTest::newRow("list of texts")
            << QStringLiteral(R"(["one", "", "two"])") << QStringLiteral("one\ntwo");
        QTest::newRow("empty list") << QStringLiteral("[]") << QStringLiteral("[]");
        QTest::newRow("trailing text breaks json")
            << QStringLiteral(R"(Failed {"detail": "x"} later)")
            << QStringLiteral(R"(Failed {"detail": "x"} later)");
        QTest::newRow("plain text")
            << QStringLiteral("Network unreachable") << QStringLiteral("Network unreachable");
        QTest::newRow("300 kept") << long300 << long300;
        // The limit applies to the text before the dots are added: 301 characters become 300 plus
        // "...", 303 in all.
        QTest::newRow("301 cut") << long300 + QLatin1Char('b') << long300 + QStringLiteral("...");
        QTest::newRow("only first Exception removed")
            << QStringLiteral("Exception: Exception: boom") << QStringLiteral("Exception: boom");
        // The prefix is removed wherever it first occurs, not just at the start.
        QTest::newRow("Exception inside")
            << QStringLiteral("Upload Exception: too big") << QStringLiteral("Upload too big");
        QTest::newRow("blank") << QStringLiteral("   ") << kFallback;
        QTest::newRow("empty") << QString() << kFallback;
        QTest::newRow("only the prefix") << QStringLiteral("Exception: ") << kFallback;
        QTest::newRow("escaped texts") << QStringLiteral("{\"detail\": \"a \\\"b\\\" \\u00e9\"}")
                                       << QStringLiteral("a \"b\" \u00e9");
    }

    void describeApiError()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(app_messages::describeApiError(raw), expected);
    }

    void describesEveryKindOfFailure()
    {
        QCOMPARE(
            app_messages::describeApiError(AppError(QStringLiteral(R"({"detail":"Denied"})"), 403)),
            QStringLiteral("Denied"));
        QCOMPARE(app_messages::describeApiError(std::runtime_error("disk full")),
                 QStringLiteral("disk full"));
        QCOMPARE(app_messages::describeApiError(
                     std::make_exception_ptr(AppError(QStringLiteral("Exception: Timed out")))),
                 QStringLiteral("Timed out"));
        // An int is not a std::exception and has no text to read, and a null exception_ptr holds
        // nothing to rethrow; both must end in the fallback rather than let something escape.
        QCOMPARE(app_messages::describeApiError(std::make_exception_ptr(42)), kFallback);
        QCOMPARE(app_messages::describeApiError(std::exception_ptr()), kFallback);
        const QJsonObject decoded{
            {QStringLiteral("amount"), QJsonArray{QStringLiteral("Too large.")}}};
        // JSON that is already decoded follows the same labelling and joining rules as JSON found
        // in a text.
        QCOMPARE(app_messages::describeApiError(decoded), QStringLiteral("Amount: Too large."));
        QCOMPARE(
            app_messages::describeApiError(QJsonArray{QStringLiteral("a"), QStringLiteral("b")}),
            QStringLiteral("a\nb"));
        QCOMPARE(app_messages::describeApiError(QJsonValue()), kFallback);
        QCOMPARE(app_messages::describeApiError("Exception: plain"), QStringLiteral("plain"));
    }

    // Only the outer blanks and the "Exception: " prefix are removed. The fallback is an optional
    // second argument, used when the thrown object carries no text at all.
    void userErrorTextKeepsTheFailuresOwnWords()
    {
        const QString plain = QStringLiteral("Something went wrong");
        const QString body = QStringLiteral(R"({"detail": "Denied"})");
        // Neither flattened nor cut, unlike describeApiError.
        QCOMPARE(app_messages::userErrorText(std::make_exception_ptr(AppError(body, 403))), body);
        const QString long400(400, QLatin1Char('x'));
        QCOMPARE(app_messages::userErrorText(std::make_exception_ptr(AppError(long400))), long400);
        QCOMPARE(app_messages::userErrorText(
                     std::make_exception_ptr(AppError(QStringLiteral(" Exception: Timed out ")))),
                 QStringLiteral("Timed out"));
        QCOMPARE(app_messages::userErrorText(
                     std::make_exception_ptr(std::runtime_error("Exception: disk full"))),
                 QStringLiteral("disk full"));
        // A failure with an empty text stays empty; only a failure without one falls back.
        QCOMPARE(app_messages::userErrorText(std::make_exception_ptr(AppError(QString()))),
                 QString());
        QCOMPARE(app_messages::userErrorText(std::make_exception_ptr(42)), plain);
        QCOMPARE(app_messages::userErrorText(std::exception_ptr()), plain);
        QCOMPARE(app_messages::userErrorText(std::make_exception_ptr(42), kFallback), kFallback);
        QCOMPARE(app_messages::userErrorText(std::exception_ptr(), QStringLiteral("Failed")),
                 QStringLiteral("Failed"));
        // A failure already caught reads the same way.
        QCOMPARE(app_messages::userErrorText(AppError(body, 403)), body);
        QCOMPARE(app_messages::userErrorText(AppError(QStringLiteral(" Exception: Timed out "))),
                 QStringLiteral("Timed out"));
        QCOMPARE(app_messages::userErrorText(std::runtime_error("Exception: disk full")),
                 QStringLiteral("disk full"));
    }

    void failureTextKeepsAnAppErrorWholeAndDescribesTheRest()
    {
        const QString body = QStringLiteral(R"({"detail": "Denied"})");
        QCOMPARE(app_messages::failureText(AppError(body, 403)), body);
        const QString long400(400, QLatin1Char('x'));
        QCOMPARE(app_messages::failureText(AppError(long400)), long400);
        QCOMPARE(app_messages::failureText(AppError(QStringLiteral(" Exception: Timed out "))),
                 QStringLiteral("Timed out"));
        // Any other failure is flattened and cut as describeApiError words it.
        QCOMPARE(
            app_messages::failureText(std::runtime_error(R"(Exception: {"detail": "Denied"})")),
            QStringLiteral("Denied"));
        // 400 characters would come back as 303 after the cut, so a result below 400 proves that
        // the text was shortened, without fixing the exact limit here.
        QVERIFY(app_messages::failureText(std::runtime_error(std::string(400, 'x'))).size() < 400);
    }

    void messagesShowOverTheNavigatorForThreeSeconds()
    {
        // The markup inside detail stands for text from a server: it must appear as typed, which
        // is why the label's format is checked as well as its text.
        app_messages::showErrorMessage(AppError(QStringLiteral(R"({"detail":"<b>Denied</b>"})")));
        SnackBar *bar = SnackBar::current(m_fx.window.get());
        QVERIFY(bar);
        QCOMPARE(bar->kind(), SnackBar::Kind::Error);
        QCOMPARE(bar->text(), QStringLiteral("<b>Denied</b>"));
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("snackBarText"))->textFormat(),
                 Qt::PlainText);
        QVERIFY(bar->findChild<QLabel *>(QStringLiteral("snackBarIcon")));

        app_messages::showSuccessMessage(QStringLiteral("Saved"));
        QCOMPARE(shownText(), QStringLiteral("Saved"));
        // The bar is looked up again, not read through the earlier pointer, because a new message
        // may have replaced that widget.
        QCOMPARE(SnackBar::current(m_fx.window.get())->kind(), SnackBar::Kind::Success);

        // A blank success leaves the current message in place.
        app_messages::showSuccessMessage(QStringLiteral("  "));
        QCOMPARE(shownText(), QStringLiteral("Saved"));

        // The shared messages show for 3 s (the snack bar closes itself when its time is up).
        auto *timer = SnackBar::current(m_fx.window.get())->findChild<QTimer *>();
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), 3000);
    }

    // The fixture's window is still open here, so it is the missing navigator alone that keeps
    // both messages from showing.
    void withoutANavigatorNothingShows()
    {
        Navigator::setInstance(nullptr);
        app_messages::showErrorMessage(QStringLiteral("boom"));
        app_messages::showSuccessMessage(QStringLiteral("done"));
        QVERIFY(!SnackBar::current(m_fx.window.get()));
    }

    // The search goes depth first: the group's fields come before phone, which is a later child of
    // the form itself.
    void firstInvalidFieldIsFoundInTreeOrder()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *group = new QWidget(&form);
        auto *inner = new QVBoxLayout(group);
        auto *name = new QLineEdit(group);
        auto *hidden = new QLineEdit(group);
        auto *email = new QLineEdit(group);
        inner->addWidget(name);
        inner->addWidget(hidden);
        inner->addWidget(email);
        auto *phone = new QLineEdit(&form);
        layout->addWidget(group);
        layout->addWidget(phone);
        // The form is never shown, so isVisible() is false for every field. The search must tell a
        // field hidden on its own from one whose window is merely not open yet.
        hidden->hide();

        QCOMPARE(form_validation_utils::findFirstInvalidField(&form), nullptr);
        QCOMPARE(form_validation_utils::findFirstInvalidField(nullptr), nullptr);
        AppTheme::setFieldError(phone, true);
        AppTheme::setFieldError(hidden, true);
        // The hidden field comes earlier in the tree and is marked too, yet phone is the answer,
        // since a user could not be sent to a hidden field.
        QCOMPARE(form_validation_utils::findFirstInvalidField(&form), phone);
        AppTheme::setFieldError(email, true); // inside the earlier child: comes first
        QCOMPARE(form_validation_utils::findFirstInvalidField(&form), email);
    }

    // Forty fields in an area 200 pixels high make the content far taller than the viewport, so
    // the field at index 30 starts out of sight.
    void scrollsTheFirstInvalidFieldIntoView()
    {
        QScrollArea area;
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        QList<QLineEdit *> fields;
        for (int i = 0; i < 40; ++i) {
            fields << new QLineEdit(form);
            layout->addWidget(fields.last());
        }
        area.setWidget(form);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        area.show();
        // Positions and the scroll range depend on a finished layout, so the window must be
        // exposed before anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCOMPARE(area.verticalScrollBar()->value(), 0);

        // The error is marked after the call, as a validation run right before would.
        form_validation_utils::scrollToFirstInvalidField(form);
        AppTheme::setFieldError(fields.at(30), true);
        QLineEdit *target = fields.at(30);
        // This can only pass if the search runs later from the event loop, since no field was
        // marked when the call was made. The QTRY macros keep that loop running while they wait.
        QTRY_VERIFY(area.verticalScrollBar()->value() > 0);
        // The field should rest a fifth of the way down the free height, unless the scroll range
        // ends first. With a viewport of 200, a field 20 high and y at 900, that is 900 - 0.2 *
        // 180 = 864.
        QTRY_COMPARE_WITH_TIMEOUT(
            area.verticalScrollBar()->value(),
            std::min(area.verticalScrollBar()->maximum(),
                     qRound(target->y() - 0.2 * (area.viewport()->height() - target->height()))),
            2000);
        // target->y() is measured within the form and does not change with scrolling, so the
        // position is mapped to the viewport to check that both edges of the field are really in
        // view.
        const int top = target->mapTo(area.viewport(), QPoint()).y();
        QVERIFY(top >= 0 && top + target->height() <= area.viewport()->height());
    }
};

NORVANE_TEST(TstAppMessages)
#include "tst_app_messages.moc"
