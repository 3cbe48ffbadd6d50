/*
 * Drives the form widgets as a user would, by typing, clicking and moving focus, and then reads
 * back their state, signals or pixels. Before a test, init() opens a fixture window with an empty
 * page, and cleanup() closes it afterwards; most widgets are put on that page. The tests that
 * await a picked time queue their clicks with a zero timer first, because the test body is held in
 * await() until the dialog is answered. Layout tests compare positions with sums of sizes and
 * gaps.
 */
#include "support/app_look.h"
#include "support/await.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/navigator.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_intl_phone_field.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/country_list_model.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/time_picker_dialog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using norvane::test::await;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// Used from the queued lambdas, which check the result before they touch the dialog.
QWidget *shownDialog(const QString &name)
{
    return norvane::test::openDialog(name);
}

// A point on the clock dial: degrees clockwise from 12 o'clock, at dist from the centre.
QPoint onDial(QWidget *dial, qreal degrees, qreal dist)
{
    // The angle starts at the top and runs clockwise, so x takes the sine and y, which grows
    // downwards, the negated cosine. 90 degrees at 100 is 100 right of the centre; 180 degrees is
    // 100 below it.
    const qreal rad = qDegreesToRadians(degrees);
    return QPoint(dial->width() / 2 + qRound(dist * std::sin(rad)),
                  dial->height() / 2 - qRound(dist * std::cos(rad)));
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of a data
// table, so no row sees the page of the row before.
class TstFormControls : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;
    // Page of the running test, replaced by init(). It is handed to the fixture's stack, so tests
    // do not delete it themselves.
    QWidget *m_page = nullptr;

private slots:
    void init()
    {
        // If this fails, init() returns here and Qt Test skips the test function, so no test goes
        // on with an old m_page.
        QVERIFY(m_fx.open(QSize(900, 700)));
        m_page = new QWidget;
        // The tests add their widgets through m_page->layout(), which would be null without this.
        m_page->setLayout(new QVBoxLayout);
        m_fx.stack->addWidget(m_page);
    }

    void cleanup() { m_fx.close(); }

    void inputDecorationFloatsItsLabel()
    {
        // With no hint given, one is made from the label: "PAN" gives "Enter PAN".
        const AppInputDecoration pan =
            app_input_decoration::appInputDecoration(QStringLiteral("PAN"));
        QCOMPARE(pan.hint, QStringLiteral("Enter PAN"));
        const AppInputDecoration given = app_input_decoration::appInputDecoration(
            QStringLiteral("Email"), QStringLiteral("name@example.com"), QStringLiteral("mail"));
        QCOMPARE(given.hint, QStringLiteral("name@example.com"));
        QCOMPARE(given.prefixIcon, QStringLiteral("mail"));

        auto *edit = new QLineEdit(m_page);
        m_page->layout()->addWidget(edit);
        given.apply(edit);
        given.apply(edit); // again: still one decoration
        QCOMPARE(edit->findChildren<QLabel *>(QStringLiteral("fieldLabel")).size(), 1);
        auto *label = edit->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        QVERIFY(edit->findChild<QLabel *>(QStringLiteral("prefixIcon")));

        // Empty and unfocused: the label sits inside as the placeholder.
        QCOMPARE(edit->placeholderText(), QStringLiteral("Email"));
        // isVisibleTo() tells whether the label would show if the field did, so the check does not
        // depend on the page being on screen.
        QVERIFY(!label->isVisibleTo(edit));
        // With a value: the label floats on the outline and the hint takes its place.
        edit->setText(QStringLiteral("a@b.c"));
        QVERIFY(label->isVisibleTo(edit));
        QCOMPARE(label->text(), QStringLiteral("Email"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("name@example.com"));
        // Back to empty: the label has to follow later changes of the text, not just the first
        // one.
        edit->clear();
        QVERIFY(!label->isVisibleTo(edit));

        // The error outline comes from the field's own style sheet.
        QVERIFY(edit->styleSheet().contains(QStringLiteral("[fieldError=\"true\"]")));
        QVERIFY(edit->styleSheet().contains(QStringLiteral("border-radius: 10px")));

        auto *box = new QComboBox(m_page);
        // For a combo box the current choice plays the part of the text: with none the placeholder
        // is the label, and with index 0 it becomes the hint.
        pan.apply(box);
        QCOMPARE(box->placeholderText(), QStringLiteral("PAN"));
        box->addItem(QStringLiteral("ABCDE1234F"));
        box->setCurrentIndex(0);
        QCOMPARE(box->placeholderText(), QStringLiteral("Enter PAN"));

        // A search box has no label: its hint shows while it is empty, focused or not.
        AppInputDecoration search;
        search.hint = QStringLiteral("Search in list");
        search.prefixIcon = QStringLiteral("search");
        auto *find = new QLineEdit(m_page);
        m_page->layout()->addWidget(find);
        search.apply(find);
        QCOMPARE(find->placeholderText(), QStringLiteral("Search in list"));
        // Three states are compared: at rest, focused, and after the focus has gone to the other
        // field. Focus can arrive with later events, so each move is waited for before the
        // placeholder is read.
        find->setFocus();
        QTRY_VERIFY(find->hasFocus());
        QCOMPARE(find->placeholderText(), QStringLiteral("Search in list"));
        edit->setFocus();
        QTRY_VERIFY(!find->hasFocus());
        QCOMPARE(find->placeholderText(), QStringLiteral("Search in list"));
    }

    // A drop-down or field that is off looks off under the app's look: its text greyed and
    // its fill quiet, whether it shows a choice, a hint or nothing.
    void offFieldsLookOff_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("combo box with a choice") << QStringLiteral("combo");
        QTest::newRow("line edit with its placeholder") << QStringLiteral("edit");
        QTest::newRow("drop-down with a choice") << QStringLiteral("dropdown");
        QTest::newRow("decorated field with its hint") << QStringLiteral("decoratedEmpty");
        QTest::newRow("decorated field with a value") << QStringLiteral("decoratedValue");
        QTest::newRow("plain text area with text") << QStringLiteral("plainText");
        QTest::newRow("rich text area with text") << QStringLiteral("richText");
        QTest::newRow("spin box") << QStringLiteral("spin");
        QTest::newRow("decimal spin box") << QStringLiteral("doubleSpin");
        QTest::newRow("date edit") << QStringLiteral("date");
        QTest::newRow("time edit") << QStringLiteral("time");
    }

    void offFieldsLookOff()
    {
        QFETCH(QString, kind);
        // A named local, so that it lives until the test returns; a temporary would be gone before
        // the field is even made.
        const norvane::test::AppLookScope look;
        QWidget *field = nullptr;
        if (kind == QLatin1String("combo")) {
            auto *box = new QComboBox(m_page);
            box->addItems({QStringLiteral("All"), QStringLiteral("Equity")});
            field = box;
        } else if (kind == QLatin1String("edit")) {
            auto *edit = new QLineEdit(m_page);
            // No text is set, so the placeholder is what the field has to show.
            edit->setPlaceholderText(QStringLiteral("Page"));
            field = edit;
        } else if (kind == QLatin1String("dropdown")) {
            auto *drop = new SearchableDropdown(m_page);
            drop->setItems({{QStringLiteral("all"), QStringLiteral("All"), {}, {}}});
            drop->setValue(QStringLiteral("all"));
            field = drop;
        } else if (kind == QLatin1String("plainText")) {
            field = new QPlainTextEdit(QStringLiteral("Met the client at noon"), m_page);
        } else if (kind == QLatin1String("richText")) {
            field = new QTextEdit(QStringLiteral("Met the client at noon"), m_page);
        } else if (kind == QLatin1String("spin")) {
            auto *spin = new QSpinBox(m_page);
            spin->setValue(42);
            field = spin;
        } else if (kind == QLatin1String("doubleSpin")) {
            auto *spin = new QDoubleSpinBox(m_page);
            spin->setValue(12.5);
            field = spin;
        } else if (kind == QLatin1String("date")) {
            field = new QDateEdit(QDate(2026, 3, 14), m_page);
        } else if (kind == QLatin1String("time")) {
            field = new QTimeEdit(QTime(9, 30), m_page);
        } else {
            // A new kind needs its own branch above: an unknown one ends up here and is tested as
            // the empty decorated field.
            auto *edit = new QLineEdit(m_page);
            app_input_decoration::appInputDecoration(QStringLiteral("Employee"),
                                                     QStringLiteral("Everyone"),
                                                     QStringLiteral("person_search"))
                .apply(edit);
            if (kind == QLatin1String("decoratedValue"))
                edit->setText(QStringLiteral("Asha Rao"));
            field = edit;
        }
        field->setMinimumWidth(220);
        m_page->layout()->addWidget(field);
        m_fx.stack->setCurrentWidget(m_page);
        // The look is judged on a window that is on screen, so wait for it before asking.
        QVERIFY(QTest::qWaitForWindowExposed(field->window()));
        // An empty string means a pass; otherwise the text says what is wrong and becomes the
        // failure message.
        const QString fault = norvane::test::offLookFault(field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The floating label sits in a gap of the outline: along the outline's row, the label's
    // width shows the fill between its letters and in its padding, never the outline.
    void inputDecorationLabelBreaksTheOutline()
    {
        AppInputDecoration d = app_input_decoration::appInputDecoration(
            QStringLiteral("Given to"), QStringLiteral("Search a person"), QStringLiteral("person"));
        // The field stays empty, and an empty field without focus would hide its label and leave
        // no gap to look at.
        d.floatAlways = true;
        auto *edit = new QLineEdit(m_page);
        m_page->layout()->addWidget(edit);
        edit->setMinimumWidth(320);
        d.apply(edit);
        m_fx.stack->setCurrentWidget(m_page);
        QTRY_VERIFY(edit->isVisible());
        auto *label = edit->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        QVERIFY(label && label->isVisible());

        const QImage shot = edit->grab().toImage();
        // The image counts device pixels while widget positions are logical, so each coordinate is
        // scaled: at a ratio of 2, x = 40 is read at pixel 80.
        const qreal dpr = shot.devicePixelRatio();
        // The outline passes behind the middle of the floating label, so its row is half the label
        // font's height: a height of 14 gives row 7.
        const int outlineRow = QFontMetrics(d.floatingLabelFont()).height() / 2;
        // The outline's own row, well right of the label: the outline colour is there.
        const QColor outline = shot.pixelColor(int((edit->width() - 40) * dpr), int(outlineRow * dpr));
        // Proves that the row really lies on the outline. Without this the loop below could pass
        // on a row where no outline is drawn.
        QCOMPARE(outline.rgb(), d.enabledBorderColor.rgb());
        int fill = 0;
        // Stays inside the label: QRect::right() is the last column within, so a label at 12 with
        // a width of 50 is read from 13 to 60.
        for (int x = label->x() + 1; x < label->geometry().right(); ++x) {
            const QColor c = shot.pixelColor(int(x * dpr), int(outlineRow * dpr));
            QVERIFY2(c.rgb() != outline.rgb(), qPrintable(QStringLiteral("outline at x=%1").arg(x)));
            // Letters and their smoothed edges match neither colour, so just the exact fill pixels
            // are counted, and one is enough.
            if (c.rgb() == d.fillColor.rgb())
                ++fill;
        }
        QVERIFY(fill > 0);
    }

    void inputDecorationAppliedAgainOnAShownFieldKeepsItsIcon()
    {
        auto *edit = new QLineEdit(m_page);
        m_page->layout()->addWidget(edit);
        m_fx.stack->setCurrentWidget(m_page);
        app_input_decoration::appInputDecoration(QStringLiteral("Search Client"), {},
                                                 QStringLiteral("search"))
            .apply(edit);
        // The field must be on screen before the second apply(): a child made under a visible
        // parent stays hidden until it is shown explicitly, and that is the case tested here.
        QTRY_VERIFY(edit->isVisible());
        // A new label on the field already shown: a new icon that shows.
        app_input_decoration::appInputDecoration(QStringLiteral("Search Party"), {},
                                                 QStringLiteral("search"))
            .apply(edit);
        const auto icons = edit->findChildren<QLabel *>(QStringLiteral("prefixIcon"));
        // An old icon that merely waits for deferred deletion would still be found here as a
        // second one.
        QCOMPARE(icons.size(), 1);
        QVERIFY(icons.first()->isVisible());
        QCOMPARE(edit->placeholderText(), QStringLiteral("Search Party"));
    }

    // The digits are national numbers without the dial code. India is tried below, at and above
    // its length with 5, 10 and 11 digits, the United States with 10 and 9.
    void phoneNumberLengths_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("India, ten digits") << "IN"
                                           << "9876543210" << true;
        QTest::newRow("India, five digits") << "IN"
                                            << "98765" << false;
        QTest::newRow("India, eleven digits") << "IN"
                                              << "98765432101" << false;
        QTest::newRow("empty") << "IN"
                               << "" << false;
        QTest::newRow("United States") << "US"
                                       << "4155552671" << true;
        QTest::newRow("United States, short") << "US"
                                              << "415555267" << false;
        QTest::newRow("United Kingdom mobile") << "GB"
                                               << "7400123456" << true;
        // Ten characters, the right length for India, so a mere count of characters would accept
        // it.
        QTest::newRow("letters") << "IN"
                                 << "98765abcde" << false;
        QTest::newRow("far too long") << "IN"
                                      << "123456789012345678901" << false;
        // The digits would be valid for India, so the country alone makes this false. The static
        // check has no fallback country, while the field's constructor does.
        QTest::newRow("unknown country") << "XX"
                                         << "9876543210" << false;
    }

    void phoneNumberLengths()
    {
        QFETCH(QString, country);
        QFETCH(QString, digits);
        QFETCH(bool, valid);
        QCOMPARE(AppIntlPhoneField::isValidLength(country, digits), valid);
    }

    void phoneFieldReportsAndChecksTheNumber()
    {
        auto *field = new AppIntlPhoneField(QStringLiteral("Mobile Number"), QStringLiteral("IN"),
                                            {}, m_page);
        m_page->layout()->addWidget(field);
        QTRY_VERIFY(field->isVisible());
        // Both spies are attached before the first key is typed, so no signal of the typing is
        // missed.
        QSignalSpy changed(field, &AppIntlPhoneField::changed);
        QSignalSpy saved(field, &AppIntlPhoneField::saved);
        auto *country =
            norvane::test::child<QToolButton>(field, QStringLiteral("phoneCountryButton"));
        QCOMPARE(country->text(),
                 CountryListModel::flagOf(QStringLiteral("IN")) + QStringLiteral(" +91"));
        QCOMPARE(field->errorText(), QString()); // nothing shown before the user types

        // The letter and the dash are dropped, which leaves 98765: five digits, too few for India,
        // so the error appears.
        typeText(field, QStringLiteral("phoneNumberEdit"), QStringLiteral("98a76-5"));
        QCOMPARE(field->value().number, QStringLiteral("98765")); // digits only
        QCOMPARE(field->errorText(), AppIntlPhoneField::kInvalidNumberText);
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Enter a valid mobile number")));

        typeText(field, QStringLiteral("phoneNumberEdit"), QStringLiteral("9876543210"));
        QCOMPARE(field->errorText(), QString());
        QVERIFY(field->validate());
        // changed carries the dial code and the digits joined. Typing may send it several times,
        // so the last one counts.
        QCOMPARE(changed.last().first().toString(), QStringLiteral("+919876543210"));

        field->save();
        QCOMPARE(saved.size(), 1);
        // saved carries the parts separately in one value, unlike the joined string of changed.
        const auto value = saved.first().first().value<PhoneNumberValue>();
        QCOMPARE(value.countryISOCode, QStringLiteral("IN"));
        QCOMPARE(value.countryCode, QStringLiteral("+91"));
        QCOMPARE(value.number, QStringLiteral("9876543210"));

        // A number that fits India is too long for Singapore.
        field->setCountry(QStringLiteral("sg"));
        // The typed digits stay and the dial code is replaced, so changed is sent again and the
        // same ten digits are checked by the new country's rule. The code may be given in lower
        // case.
        QCOMPARE(changed.last().first().toString(), QStringLiteral("+659876543210"));
        QCOMPARE(field->errorText(), AppIntlPhoneField::kInvalidNumberText);
    }

    void phoneFieldTakesTheCountryOfAFullInitialNumber()
    {
        // The number's own +1 overrides the IN passed as the start country, and spaces and dashes
        // are dropped from the rest.
        AppIntlPhoneField us(QStringLiteral("Phone"), QStringLiteral("IN"),
                             QStringLiteral("+1 415-555-2671"));
        QCOMPARE(us.value(), (PhoneNumberValue{QStringLiteral("US"), QStringLiteral("+1"),
                                               QStringLiteral("4155552671")}));
        // Without a leading plus the digits are taken as national: the given country stays and the
        // space is removed.
        AppIntlPhoneField national(QStringLiteral("Phone"), QStringLiteral("IN"),
                                   QStringLiteral("98765 43210"));
        QCOMPARE(national.completeNumber(), QStringLiteral("+919876543210"));
        // An unknown start country becomes India, so the field still has a dial code to show.
        AppIntlPhoneField unknown(QStringLiteral("Phone"), QStringLiteral("ZZ"));
        QCOMPARE(unknown.value().countryISOCode, QStringLiteral("IN"));
    }

    void countryPickerSearchesAndChooses()
    {
        auto *field =
            new AppIntlPhoneField(QStringLiteral("Phone"), QStringLiteral("IN"), {}, m_page);
        m_page->layout()->addWidget(field);
        QTRY_VERIFY(field->isVisible());
        // No queued lambda is needed here: the click returns while the picker is open, so the test
        // can wait for the dialog and use it directly.
        click(field, QStringLiteral("phoneCountryButton"));
        QWidget *dialog = norvane::test::waitForDialog(QStringLiteral("countryPickerDialog"));
        QVERIFY(dialog);
        auto *search = norvane::test::child<QLineEdit>(dialog, QStringLiteral("countrySearch"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Search country"));
        // Lower-case typing must match as well, and the full name has to leave a single row.
        typeText(search, QStringLiteral("united kingdom"));
        auto *list = norvane::test::child<QListView>(dialog, QStringLiteral("countryList"));
        QCOMPARE(list->model()->rowCount(), 1);
        const QModelIndex first = list->model()->index(0, 0);
        // In a QListView the viewport receives the mouse, and visualRect() is given in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        QCOMPARE(field->value().countryISOCode, QStringLiteral("GB"));
        QCOMPARE(field->value().countryCode, QStringLiteral("+44"));
        // The choice is in the field at once, but the dialog may need a few more events to
        // disappear.
        QTRY_VERIFY(!dialog->isVisible());
    }

    void countryListModel()
    {
        CountryListModel model;
        // Watches the model for as long as it lives and reports a breach of the item model rules
        // as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.rowCount() > 200);
        // The lookup ignores case. An unknown code gives -1, as checked further down, so the row
        // is tested before it is used.
        const int india = model.rowOf(QStringLiteral("in"));
        QVERIFY(india >= 0);
        const QModelIndex i = model.index(india, 0);
        QCOMPARE(i.data().toString(),
                 CountryListModel::flagOf(QStringLiteral("IN")) + QStringLiteral(" India (+91)"));
        QCOMPARE(i.data(CountryListModel::DialCodeRole).toString(), QStringLiteral("+91"));
        QCOMPARE(CountryListModel::flagOf(QStringLiteral("IN")),
                 QStringLiteral("\U0001F1EE\U0001F1F3"));
        QCOMPARE(model.rowOf(QStringLiteral("XX")), -1);
        // Sorted by name.
        for (int r = 1; r < model.rowCount(); ++r)
            QVERIFY(QString::localeAwareCompare(
                        model.index(r - 1, 0).data(CountryListModel::NameRole).toString(),
                        model.index(r, 0).data(CountryListModel::NameRole).toString()) <= 0);
    }

    void timePickerReturnsTheDialedTime()
    {
        m_page->setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); // 12-hour clock
        // Queued before pickTime() is awaited, so it runs from the event loop while the test
        // waits. A QVERIFY that fails in here leaves the lambda, not the test function.
        QTimer::singleShot(0, this, [] {
            auto *dialog =
                qobject_cast<TimePickerDialog *>(shownDialog(QStringLiteral("timePickerDialog")));
            QVERIFY(dialog);
            QVERIFY(!dialog->is24Hour());
            QCOMPARE(dialog->helpText(), QStringLiteral("Start time"));
            QVERIFY(dialog->findChild<QToolButton *>(QStringLiteral("pmButton")));
            QWidget *dial = dialog->findChild<QWidget *>(QStringLiteral("timePickerDial"));
            // Twelve hours share 360 degrees, 30 for each, so 90 degrees is 3. Choosing the hour
            // also moves the dial on to the minutes.
            QTest::mouseClick(dial, Qt::LeftButton, {}, onDial(dial, 90, 100)); // 3 o'clock
            QCOMPARE(dialog->mode(), TimePickerDialog::Mode::Minute);
            // Now the dial counts minutes at 6 degrees each, so 180 degrees is 30.
            QTest::mouseClick(dial, Qt::LeftButton, {}, onDial(dial, 180, 100)); // half past
            // The start time of 9:05 is in the morning, so without this the result would be 3:30
            // and not 15:30.
            click(dialog, QStringLiteral("pmButton"));
            click(dialog, QStringLiteral("timePickerOk"));
        });
        const std::optional<QTime> picked =
            await(time_picker::pickTime(m_page, QTime(9, 5), QStringLiteral("Start time")));
        QCOMPARE(picked, std::optional<QTime>(QTime(15, 30)));
    }

    // The time picker ends as the date picker does: "Cancel" left of the default "OK" on one
    // row, each button with the date picker's look.
    void timePickerButtonsMatchTheDatePicker()
    {
        // Both dialogs are built directly and shown without waiting for an answer, so their
        // buttons can be compared side by side.
        DatePickDialog date(QDate(2026, 1, 5), QDate(2026, 1, 1), QDate(2026, 2, 1));
        TimePickerDialog time(QTime(9, 0), false);
        date.show();
        time.show();
        QVERIFY(QTest::qWaitForWindowExposed(&date) && QTest::qWaitForWindowExposed(&time));
        auto *dateCancel = norvane::test::child<QPushButton>(&date, "datePickerCancel");
        auto *dateOk = norvane::test::child<QPushButton>(&date, "datePickerOk");
        auto *timeCancel = norvane::test::child<QPushButton>(&time, "timePickerCancel");
        auto *timeOk = norvane::test::child<QPushButton>(&time, "timePickerOk");
        for (auto [cancel, ok] : {std::pair{dateCancel, dateOk}, std::pair{timeCancel, timeOk}}) {
            // mapTo() brings both buttons into the coordinates of their window, so the comparison
            // holds even if their parents differ.
            const QRect c(cancel->mapTo(cancel->window(), QPoint()), cancel->size());
            const QRect o(ok->mapTo(ok->window(), QPoint()), ok->size());
            QVERIFY2(c.right() < o.left(), qPrintable(cancel->window()->objectName()));
            QCOMPARE(c.center().y(), o.center().y());
            QVERIFY(ok->isDefault());
            QVERIFY(!cancel->isDefault());
        }
        // The looks are compared through the variant property and the flat flag, not through
        // pixels.
        QCOMPARE(timeCancel->property(theme::variantProperty),
                 dateCancel->property(theme::variantProperty));
        QCOMPARE(timeOk->property(theme::variantProperty),
                 dateOk->property(theme::variantProperty));
        QCOMPARE(timeOk->isFlat(), dateOk->isFlat());
    }

    void timePickerFollowsTheWindowUnlessTold_data()
    {
        // An empty use24 leaves the choice to the locale. The last two rows pair each locale with
        // the opposite clock, so a told value must win.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<std::optional<bool>>("use24");
        QTest::addColumn<bool>("expected24");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("12-hour window") << us << std::optional<bool>() << false;
        QTest::newRow("24-hour window") << de << std::optional<bool>() << true;
        QTest::newRow("told 24 hours") << us << std::optional<bool>(true) << true;
        QTest::newRow("told 12 hours") << de << std::optional<bool>(false) << false;
    }

    void timePickerFollowsTheWindowUnlessTold()
    {
        QFETCH(QLocale, locale);
        QFETCH(std::optional<bool>, use24);
        QFETCH(bool, expected24);
        m_page->setLocale(locale);
        // Starts as the wrong answer, so the test also fails if the lambda does not get as far as
        // setting it.
        bool shown24 = !expected24;
        QTimer::singleShot(0, this, [&shown24] {
            auto *dialog =
                qobject_cast<TimePickerDialog *>(shownDialog(QStringLiteral("timePickerDialog")));
            QVERIFY(dialog);
            shown24 = dialog->is24Hour();
            QCOMPARE(dialog->helpText(), TimePickerDialog::kDefaultHelpText);
            if (dialog->is24Hour()) {
                // The distance picks the ring: 90 degrees at 100 gave 3 in the 12-hour test, while
                // 68 falls on the inner ring and gives 15.
                QWidget *dial = dialog->findChild<QWidget *>(QStringLiteral("timePickerDial"));
                QTest::mouseClick(dial, Qt::LeftButton, {}, onDial(dial, 90, 68)); // inner ring: 15
                QCOMPARE(dialog->time().hour(), 15);
            }
            // Cancelled even after an hour was picked on the dial, so the result must be empty and
            // not that hour.
            click(dialog, QStringLiteral("timePickerCancel"));
        });
        const auto picked = await(time_picker::pickTime(m_page, QTime(8, 0), {}, use24));
        QCOMPARE(shown24, expected24);
        QCOMPARE(picked, std::optional<QTime>()); // dismissed
    }

    void timePickerWorksWithoutANavigator()
    {
        // Takes the navigator away, so the dialog has to open from nothing but the widget passed
        // in.
        Navigator::setInstance(nullptr);
        // Has no parent and is not shown, so it has no link to the fixture's window either.
        QWidget lone;
        QTimer::singleShot(0, this, [] {
            QWidget *dialog = shownDialog(QStringLiteral("timePickerDialog"));
            QVERIFY(dialog);
            click(dialog, QStringLiteral("timePickerOk"));
        });
        // "OK" without a touch of the dial must return the start time unchanged, minutes included.
        const auto picked = await(time_picker::pickTime(&lone, QTime(7, 45), {}, true));
        QCOMPARE(picked, std::optional<QTime>(QTime(7, 45)));
    }

    void filterBarLaysOutItsControls()
    {
        auto *only = new QPushButton(QStringLiteral("Only"));
        // The bars here are locals with a parent: they are destroyed when the test returns and
        // then leave m_page's children, so the page does not delete them again.
        CompactFilterBar single({only}, 12, 12, false, m_page);
        single.resize(600, 100);
        single.show();
        QTRY_VERIFY(only->isVisible());
        QCOMPARE(only->x(), 0); // one child: no spacing
        QCOMPARE(single.sizeHint().width(), only->sizeHint().width());

        QList<QWidget *> many;
        for (int i = 0; i < 6; ++i)
            many << new QPushButton(QStringLiteral("Filter number %1").arg(i));
        // 8 is the gap within a line and 10 the gap between lines; they differ so that mixing them
        // up would show in the positions below.
        CompactFilterBar wrapping(many, 8, 10, false, m_page);
        // For a button of width w, two need 2w + 8 and fit into 2w + 40. A third would need 3w +
        // 16, which is too much once w is above 24.
        wrapping.resize(many.first()->sizeHint().width() * 2 + 40, 400);
        wrapping.show();
        QTRY_VERIFY(many.last()->isVisible());
        QCOMPARE(many.at(1)->x(), many.at(0)->x() + many.at(0)->width() + 8);
        QCOMPARE(many.at(2)->y(), many.at(0)->y() + many.at(0)->height() + 10); // next line
        QCOMPARE(many.at(2)->x(), 0);

        QList<QWidget *> row;
        for (int i = 0; i < 6; ++i)
            row << new QLineEdit;
        // The true asks for the compact form, which keeps the controls on one row inside a scroll
        // area.
        CompactFilterBar compact(row, 8, 8, true, m_page);
        compact.resize(200, 100);
        compact.show();
        QVERIFY(compact.isCompact());
        QVERIFY(compact.findChild<QScrollArea *>(QStringLiteral("filterBarScroll")));
        QTRY_VERIFY(row.last()->isVisible());
        QCOMPARE(row.at(5)->y(), row.at(0)->y()); // one row, scrolling sideways
        // Beyond the bar's own 200 pixels: the last field is reached by scrolling and not squeezed
        // into view.
        QVERIFY(row.at(5)->x() > 200);

        // In a layout the row grows by the sideways bar: the bar never covers the controls.
        QWidget holder(m_page);
        auto *column = new QVBoxLayout(&holder);
        QList<QWidget *> fields;
        for (int i = 0; i < 6; ++i)
            fields << new QLineEdit;
        auto *bar = new CompactFilterBar(fields, 8, 8, true);
        column->addWidget(bar);
        // Takes up the spare height of the holder, which could otherwise hide a bar that asks for
        // too little.
        column->addStretch(1);
        holder.resize(240, 300);
        holder.show();
        auto *scroll = bar->findChild<QScrollArea *>(QStringLiteral("filterBarScroll"));
        // Wait for the scroll bar first: until it shows, the viewport still has its full height
        // and the next check would prove nothing.
        QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(scroll->viewport()->height() >= fields.first()->height());
    }

    void copyableCodeShowsAndCopiesTrimmedValues()
    {
        // Blanks count as no value, so the "-" stands in and there is no button, as there is
        // nothing to copy.
        auto *blank = new CopyableCode(QStringLiteral("   "), QStringLiteral("Deal code"), {},
                                       QStringLiteral("-"), 14, m_page);
        QCOMPARE(blank->shownText(), QStringLiteral("-"));
        QVERIFY(!blank->hasCopyButton());

        auto *code = new CopyableCode(QStringLiteral("  D-42 "), QStringLiteral("Deal code"), {},
                                      {}, 14, m_page);
        m_page->layout()->addWidget(code);
        QTRY_VERIFY(code->isVisible());
        QCOMPARE(code->shownText(), QStringLiteral("D-42"));
        auto *button = norvane::test::child<CopyCodeButton>(code, QStringLiteral("copyCodeButton"));
        QCOMPARE(button->toolTip(), QStringLiteral("Copy Deal code"));
        // The clipboard and the message must both get the trimmed code, not the text passed in.
        click(button);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("D-42"));
        SnackBar *first = SnackBar::current(m_page);
        QVERIFY(first);
        QCOMPARE(first->text(), QStringLiteral("Deal code copied: D-42"));

        // A second copy replaces the first confirmation at once.
        copyable_code::copyCodeToClipboard(m_page, QStringLiteral(" C-7 "),
                                           QStringLiteral("Client code"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("C-7"));
        // The first bar must already be gone from the window: one that is still on its way out
        // would be counted too.
        QCOMPARE(m_fx.window->findChildren<SnackBar *>(QStringLiteral("snackBar")).size(), 1);
        QCOMPARE(SnackBar::current(m_page)->text(), QStringLiteral("Client code copied: C-7"));

        // Blank: nothing copied, nothing shown.
        copyable_code::copyCodeToClipboard(m_page, QStringLiteral("  "), QStringLiteral("X"));
        // A blank must neither empty the clipboard nor replace the message of the copy before it.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("C-7"));
        QCOMPARE(SnackBar::current(m_page)->text(), QStringLiteral("Client code copied: C-7"));
    }

    void sectionCardAndLoader()
    {
        // Made without a parent: the card places it under its body widget and so, by Qt's parent
        // rule, owns it.
        auto *content = new QLabel(QStringLiteral("Body"));
        auto *card = new SectionCard(QStringLiteral("person"), QStringLiteral("Personal details"),
                                     theme::color(theme::primary), content, m_page);
        m_page->layout()->addWidget(card);
        QCOMPARE(card->title(), QStringLiteral("Personal details"));
        QCOMPARE(card->child(), content);
        QVERIFY(
            card->findChild<QWidget *>(QStringLiteral("sectionCardBody"))->isAncestorOf(content));
        QTRY_VERIFY(content->isVisible());
        QVERIFY(norvane::test::showsText(card, QStringLiteral("Personal details")));

        // No colour is given, so the loader takes the theme's primary one. The 20 is both its
        // width and its height.
        auto *loader = new AppLoader(20, {}, m_page);
        QCOMPARE(loader->color(), theme::color(theme::primary));
        QCOMPARE(loader->sizeHint(), QSize(20, 20));
        m_page->layout()->addWidget(loader);
        QTRY_VERIFY(loader->isAnimating());
        // The animation has to stop within hide() itself, as the check that follows does not wait.
        loader->hide();
        QVERIFY(!loader->isAnimating());
    }
    void switchTogglesFromAnywhereOnItsRowUnlessDisabled()
    {
        auto *toggle = new AppSwitch(QStringLiteral("Collect it"), m_page);
        m_page->layout()->addWidget(toggle);
        QTRY_VERIFY(toggle->isVisible());
        // Counted as well as read: a click handled twice would leave the state as it was, and the
        // count would show it.
        QSignalSpy toggled(toggle, &QCheckBox::toggled);
        // On the text, far from the track.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(4, toggle->height() / 2));
        QVERIFY(toggle->isChecked());
        // The other end of the row, six pixels from the right edge, has to switch it back.
        QTest::mouseClick(toggle, Qt::LeftButton, {},
                          QPoint(toggle->width() - 6, toggle->height() / 2));
        QVERIFY(!toggle->isChecked());
        QCOMPARE(toggled.count(), 2);
        // The switch is unchecked at this point, so a click that still got through would show as
        // checked.
        toggle->setEnabled(false);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(4, toggle->height() / 2));
        QVERIFY(!toggle->isChecked());
        // The hint must leave room for the track beside the text, so it is wider than the text
        // alone.
        QVERIFY(toggle->sizeHint().width() >
                QFontMetrics(toggle->font()).horizontalAdvance(QStringLiteral("Collect it")));
    }
};

NORVANE_TEST(TstFormControls)
#include "tst_form_controls.moc"
