/*
 * Checks the building blocks of the recovery forms from the outside: search matching, field
 * decorations, the drop-down suffix, read-only borders, the suggestion menu, the checklist and
 * discard dialogs, the page column, the app bar and field validation. The widget tests mostly
 * build a small window, drive it with clicks or keys and then read back properties, child widgets
 * found by object name, or drawn pixels. The dialog tests follow a fixed order: start the task,
 * find the open dialog, close it, and await the result last.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_recovery_support.h"

#include "core/api_config.h"
#include "core/theme/app_theme.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_checklist_dialog.h"
#include "features/sheet_kit/widgets/recovery_discard_dialog.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using namespace recovery_form_widgets;
using recovery_test::near;
using recovery_test::pixel;
namespace kit = recovery_test::kit;

// The class has no fields; widgets are built inside the tests, so no test hands state to the next
// through it.
class TstRecoveryForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with matches() by the _data suffix and runs matches() once for every row.
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("expected");
        // Three blanks count as no query at all, so the row matches although "x" contains no
        // blank.
        QTest::newRow("blank query matches all")
            << QStringLiteral("   ") << QVariantList{QStringLiteral("x")} << true;
        // The query is trimmed and compared without case: " AB " becomes "ab", which sits inside
        // "xab1".
        QTest::newRow("case and blanks ignored")
            << QStringLiteral(" AB ") << QVariantList{QStringLiteral("xab1")} << true;
        // One hit is enough: "Name" does not contain "c7", but "C7" does once case is ignored.
        QTest::newRow("any value")
            << QStringLiteral("c7") << QVariantList{QStringLiteral("Name"), QStringLiteral("C7")}
            << true;
        QTest::newRow("no value holds it")
            << QStringLiteral("zz") << QVariantList{QStringLiteral("abc")} << false;
        // This row and the next use the same two null values. Without a query they match; with the
        // query "a" they do not, since a null value holds no text to find.
        QTest::newRow("all nothing, empty query")
            << QString() << QVariantList{QVariant(), QVariant()} << true;
        QTest::newRow("all nothing, a query")
            << QStringLiteral("a") << QVariantList{QVariant(), QVariant()} << false;
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QVariantList, values);
        QFETCH(bool, expected);
        QCOMPARE(recoveryMatches(query, values), expected);
    }

    void decorationsMarkRequiredLabels()
    {
        RecoveryDecorationArgs args;
        args.label = QStringLiteral("Amount");
        args.required = true;
        // With no hint passed in, the hint is built from the label. The star goes on the label
        // only: "Amount *", but "Enter Amount".
        const RecoveryInputDecoration withLabel = recoveryDecoration(QString(), args);
        QCOMPARE(withLabel.label, QStringLiteral("Amount *"));
        QCOMPARE(withLabel.hint, QStringLiteral("Enter Amount"));
        RecoveryDecorationArgs noLabel;
        noLabel.required = true;
        // Without a label there is nothing to mark, so required adds no lone star and the given
        // hint stays as it is.
        const RecoveryInputDecoration plain = recoveryDecoration(QStringLiteral("Search"), noLabel);
        QCOMPARE(plain.label, QString());
        QCOMPARE(plain.hint, QStringLiteral("Search"));
        QCOMPARE(recoverySearchBox(QStringLiteral("Find client")).decoration.icon,
                 QStringLiteral("search"));
        QVERIFY(!recoverySuffix().clearable);
        QCOMPARE(recoverySuffix(true).clearTooltip, QStringLiteral("Clear"));
    }

    // The kit's pickers: its search hint, and its suffix on the shared drop-down.
    void pickerSuffixOnTheDropdown_data()
    {
        QTest::addColumn<bool>("clearable");
        QTest::newRow("with a clear button") << true;
        QTest::newRow("without") << false;
    }
    void pickerSuffixOnTheDropdown()
    {
        QFETCH(bool, clearable);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *picker = new SearchableDropdown;
        picker->setItems(
            {{1, QStringLiteral("Alpha"), {}, {}}, {2, QStringLiteral("Beta"), {}, {}}});
        // Picking Beta means there is a value to clear in both rows, which leaves the clearable
        // flag as the only difference between them.
        picker->setValue(2);
        layout->addWidget(picker);
        recoverySearchBox(QStringLiteral("Name or ISIN")).apply(picker);
        recoverySuffix(clearable).apply(picker);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Inside this function the local name hides the kit namespace alias, so the colours of
        // that namespace can't be reached by kit:: style lookups on this object.
        const RecoverySuffixSettings kit = recoverySuffix(clearable);
        QCOMPARE(picker->suffix().clearable, clearable);
        QCOMPARE(kit.clearIconSize, 18);
        QCOMPARE(kit.arrowIconSize, 24);
        // The button exists in both rows and is merely hidden when clearing is off, so its tooltip
        // and size can be checked either way.
        auto *clear = child<QToolButton>(picker, QStringLiteral("dropdownClear"));
        QCOMPARE(clear->isVisible(), clearable);
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear"));
        QCOMPARE(clear->size(), QSize(30, 30));
        auto *arrow = child<QLabel>(picker, QStringLiteral("dropdownArrow"));
        QCOMPARE(arrow->size(), QSize(30, 30));
        QCOMPARE(arrow->property("icon").toString(), kit.arrowIcon);
        // Guards the last check of this test: if both icons were the same, the arrow would seem to
        // flip without changing.
        QVERIFY(kit.arrowOpenIcon != kit.arrowIcon);

        // The list opens with the kit's search hint and flips the arrow.
        norvane::test::click(picker);
        QTRY_VERIFY(picker->isListOpen());
        QCOMPARE(child<QLineEdit>(&window, QStringLiteral("dropdownSearch"))->placeholderText(),
                 QStringLiteral("Name or ISIN"));
        QCOMPARE(arrow->property("icon").toString(), kit.arrowOpenIcon);
    }

    // The read-only look, then focus and error states as drawn.
    void readOnlyFieldBorders()
    {
        QWidget window;
        window.resize(320, 120);
        // A second field gives the focus somewhere to go, so that the first can be looked at both
        // with and without it.
        auto *edit = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 70);
        RecoveryInputArgs args;
        args.readOnly = true;
        args.hint = QStringLiteral("Auto");
        recoveryInput(args).apply(edit);
        edit->setGeometry(0, 0, 300, 46);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(edit->placeholderText(), QStringLiteral("Auto"));

        // The field is 300 by 46 px. Its top edge at mid-width samples the border, and (150, 23)
        // is its centre, clear of the short hint at the left.
        const QPoint border(150, 0);
        const QPoint inside(150, 23);
        QVERIFY(recovery_test::focus(other));
        QVERIFY(near(pixel(edit, inside), kit::readOnlyFill));
        QVERIFY(near(pixel(edit, border), kit::quietBorder));
        QVERIFY(near(pixel(edit, QPoint(150, 1)), kit::readOnlyFill)); // 1 px border

        QVERIFY(recovery_test::focus(edit));
        QVERIFY(near(pixel(edit, border), kit::brandBlue));
        QVERIFY(near(pixel(edit, QPoint(150, 1)), kit::brandBlue)); // the wider focus border

        // The field still has the focus here, so the red shows that an error outranks the blue
        // focus border. Once the focus leaves, red stays, but the row at y = 1 is fill again: the
        // border is back to 1 px.
        AppTheme::setFieldError(edit, true);
        QVERIFY(near(pixel(edit, border), kit::errorRed));
        QVERIFY(recovery_test::focus(other));
        QVERIFY(near(pixel(edit, border), kit::errorRed));
        QVERIFY(near(pixel(edit, QPoint(150, 1)), kit::readOnlyFill));
    }

    void suggestionMenuReplacesText()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        field->setText(QStringLiteral("old text"));
        QToolButton *button = recoverySuggestionMenu(
            field, {QStringLiteral("First & best"), QStringLiteral("Second")}, true, &window);
        window.show();
        QCOMPARE(button->toolTip(), QStringLiteral("Pick one"));
        click(button);
        auto *menu = button->findChild<QMenu *>(QStringLiteral("suggestionMenu"));
        QVERIFY(menu);
        QVERIFY(waitUntil([menu] { return menu->isVisible(); }));
        QCOMPARE(menu->actions().size(), 2);
        // Qt takes a single "&" in an action's text as a shortcut marker, so the menu entry
        // doubles it. The field must still receive the plain text, with one "&", in place of "old
        // text".
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("First && best"));
        menu->actions().at(0)->trigger();
        QCOMPARE(field->text(), QStringLiteral("First & best"));
        // An open popup menu grabs the mouse and keyboard, so it is closed before the next button
        // is tried.
        menu->close();

        // An empty list does not disable the button: the click still gives a menu, just one
        // without entries.
        QToolButton *empty = recoverySuggestionMenu(field, {}, true, &window);
        empty->show();
        click(empty);
        auto *emptyMenu = empty->findChild<QMenu *>(QStringLiteral("suggestionMenu"));
        QVERIFY(emptyMenu);
        QVERIFY(emptyMenu->actions().isEmpty());
        emptyMenu->close();

        QToolButton *off = recoverySuggestionMenu(field, {QStringLiteral("x")}, false, &window);
        off->show();
        QVERIFY(!off->isEnabled());
        // The click on a disabled button must leave no menu behind, not even an empty one.
        click(off);
        QVERIFY(!off->findChild<QMenu *>(QStringLiteral("suggestionMenu")));
    }

    void checklistSelectAllAndResult()
    {
        QWidget context;
        context.show();
        const RecoveryChecklistOptions options = {
            {QStringLiteral("a"), QStringLiteral("Aadhaar")},
            {QStringLiteral("b"), QStringLiteral("PAN & Form 16")},
            {QStringLiteral("c"), QStringLiteral("CML")}};
        // "c" is one of the three options and "zz" is none of them. The unknown key must neither
        // break the dialog nor turn up in the result.
        auto task =
            showRecoveryChecklist(&context, options, {QStringLiteral("c"), QStringLiteral("zz")},
                                  QStringLiteral("Documents"));
        auto *dialog = recovery_test::openDialog<RecoveryChecklistDialog>(&context);
        QVERIFY(dialog);
        auto *all = child<QCheckBox>(dialog, QStringLiteral("checklistSelectAll"));
        // One ticked option out of three gives the partial state.
        QCOMPARE(all->checkState(), Qt::PartiallyChecked);
        // "&" in a label is shown, not taken as a shortcut marker.
        QCOMPARE(child<QCheckBox>(dialog, QStringLiteral("checklistOption_b"))->text(),
                 QStringLiteral("PAN && Form 16"));
        // From the partial state a click ticks everything; the next click, from the full state,
        // clears everything.
        click(all);
        QCOMPARE(all->checkState(), Qt::Checked);
        QVERIFY(child<QCheckBox>(dialog, QStringLiteral("checklistOption_a"))->isChecked());
        click(all);
        QCOMPARE(all->checkState(), Qt::Unchecked);
        QVERIFY(!child<QCheckBox>(dialog, QStringLiteral("checklistOption_c"))->isChecked());
        // "c" is ticked before "a" on purpose: a result kept in click order would come out as c,
        // a.
        click(dialog, QStringLiteral("checklistOption_c"));
        click(dialog, QStringLiteral("checklistOption_a"));
        QCOMPARE(all->checkState(), Qt::PartiallyChecked);
        click(dialog, QStringLiteral("checklistDone"));
        // Awaited only now, because the clicks that end the dialog are made by this same function.
        const std::optional<QStringList> picked = await(std::move(task));
        QVERIFY(picked);
        QCOMPARE(*picked, QStringList({QStringLiteral("a"), QStringLiteral("c")})); // option order
    }

    void checklistEdgeCases()
    {
        QWidget context;
        context.show();
        // No options: only "Select All", ticked; Done gives an empty list.
        auto task = showRecoveryChecklist(&context, {}, {QStringLiteral("x")}, QStringLiteral("T"));
        auto *dialog = recovery_test::openDialog<RecoveryChecklistDialog>(&context);
        QVERIFY(dialog);
        // None of zero options is unticked, so the box counts as fully ticked. The preselected "x"
        // matches no option and does not make it partial.
        QCOMPARE(child<QCheckBox>(dialog, QStringLiteral("checklistSelectAll"))->checkState(),
                 Qt::Checked);
        QCOMPARE(dialog->findChildren<QCheckBox *>().size(), 1);
        click(dialog, QStringLiteral("checklistDone"));
        const auto none = await(std::move(task));
        // Done with nothing to pick gives a list that is present but empty, which callers can tell
        // from the missing value that Cancel gives.
        QVERIFY(none && none->isEmpty());

        // Cancel gives nothing, whatever was ticked.
        QWidget other;
        other.show();
        auto cancelled = showRecoveryChecklist(&other, {{QStringLiteral("a"), QStringLiteral("A")}},
                                               {QStringLiteral("a")}, QStringLiteral("T"));
        auto *second = recovery_test::openDialog<RecoveryChecklistDialog>(&other);
        QVERIFY(second);
        click(second, QStringLiteral("checklistCancel"));
        QVERIFY(!await(std::move(cancelled)).has_value());
    }

    void discardConfirmation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("discard") << QStringLiteral("discardConfirm") << true;
        QTest::newRow("keep editing") << QStringLiteral("discardKeep") << false;
        // An empty button name stands for no button: the test presses Escape instead, which must
        // count as keeping the edits.
        QTest::newRow("dismissed") << QString() << false;
    }
    void discardConfirmation()
    {
        QFETCH(QString, button);
        QFETCH(bool, expected);
        QWidget context;
        context.show();
        auto task = confirmRecoveryDiscard(&context);
        auto *dialog = recovery_test::openDialog<RecoveryDiscardDialog>(&context);
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, QStringLiteral("Discard changes?")));
        QVERIFY(showsText(
            dialog,
            QStringLiteral("What you have filled here is not saved yet and will be lost.")));
        if (button.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            click(dialog, button);
        QCOMPARE(await(std::move(task)), expected);
    }

    void discardDialogGoneWithItsScreen()
    {
        // Made on the heap, unlike the other contexts, because the test deletes it while the
        // dialog is open.
        auto *context = new QWidget;
        context->show();
        auto task = confirmRecoveryDiscard(context);
        QVERIFY(recovery_test::openDialog<RecoveryDiscardDialog>(context));
        delete context; // the screen closes under the dialog
        // The task must still finish after its screen is gone, and it answers false, the same as
        // keeping the edits.
        QCOMPARE(await(std::move(task)), false);
    }

    void pageCentresItsColumn()
    {
        auto *a = new QLabel(QStringLiteral("first"));
        auto *b = new QLabel(QStringLiteral("second"));
        std::unique_ptr<QScrollArea> page(recoveryPage({a, b}, 400));
        page->resize(1000, 500);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Polled, since the layout may settle only after the window is exposed.
        QTRY_COMPARE(a->width(), 400);
        QCOMPARE(b->width(), 400);
        QVERIFY(b->y() > a->y());
        // Compares the free space on both sides. With a viewport of 985 px, 585 px are left over
        // and split into 292 and 293, hence the tolerance of one pixel. The sum relies on the
        // page's widget being as wide as the viewport.
        const int left = a->mapTo(page->widget(), QPoint()).x();
        const int right = page->viewport()->width() - (left + a->width());
        QVERIFY(std::abs(left - right) <= 1);

        // Without a width the column follows the page: 600 less 20 of padding and 20 for the
        // scroll bar leaves at least 560 px for the label.
        std::unique_ptr<QScrollArea> full(recoveryPage({new QLabel(QStringLiteral("x"))}));
        full->resize(600, 300);
        full->show();
        // 10 px of padding either side, and room for a scroll bar.
        QTRY_VERIFY(full->widget()->findChild<QLabel *>()->width() >= 600 - 2 * 10 - 20);
    }

    void appBarIsTheSharedBarInBrandBlue()
    {
        FakeBackend backend;
        // Set before the bar is built, so that requests for notifications go to the fake backend,
        // which answers with an empty list.
        ApiConfig::setBaseUrl(backend.baseUrl());
        backend.on("GET", "/api/crm/notifications/", FakeBackend::json(200, QJsonArray()));
        // The refresh callback holds a reference to this counter. It is declared before the
        // window, so it outlives the bar that owns the callback.
        int refreshed = 0;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        QWidget *widget = recoveryAppBar(
            QStringLiteral("New Purchase Deal"),
            [&refreshed]() -> QCoro::Task<> {
                ++refreshed;
                co_return;
            },
            &window);
        column->addWidget(widget);
        window.resize(900, 200);
        window.show();
        auto *bar = qobject_cast<CommonAppBar *>(widget);
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("New Purchase Deal"));
        QCOMPARE(bar->barColor(), kit::brandBlue);
        QVERIFY(bar->notificationBell());
        QVERIFY(bar->categoryBar());
        QCOMPARE(bar->accountArea(), CommonAppBar::AccountArea::None); // no logout, no menu
        QVERIFY(bar->refreshButton());
        click(bar->refreshButton());
        QTRY_COMPARE(refreshed, 1);

        // Without a callback the bar has no refresh button. This bar has no parent either, so the
        // unique_ptr has to delete it.
        std::unique_ptr<QWidget> plain(recoveryAppBar(QStringLiteral("Deals")));
        QVERIFY(!qobject_cast<CommonAppBar *>(plain.get())->refreshButton());
    }

    void requiredFieldsValidate()
    {
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *amount = new QLineEdit;
        RecoveryFieldOptions required;
        required.required = true;
        auto *amountField = new RecoveryField(QStringLiteral("Amount"), amount, required);
        // An empty string means the field is valid. The text is trimmed first, so an amount of
        // blanks is refused like an empty one.
        amountField->setValidator([amount] {
            return amount->text().trimmed().isEmpty() ? QStringLiteral("Enter the amount")
                                                      : QString();
        });
        auto *hiddenEdit = new QLineEdit;
        auto *hidden = new RecoveryField(QStringLiteral("Hidden"), hiddenEdit);
        // This validator always fails. The second validateAll can therefore succeed only if hidden
        // fields are skipped.
        hidden->setValidator([] { return QStringLiteral("never shown"); });
        hidden->hide();
        column->addWidget(amountField);
        column->addWidget(hidden);
        // The form has to be shown, as isVisible() is false for any child of a hidden window. The
        // field hidden explicitly above stays hidden.
        form.show();

        QVERIFY(!RecoveryField::validateAll(&form));
        QCOMPARE(amountField->errorText(), QStringLiteral("Enter the amount"));
        QVERIFY(child<QLabel>(amountField, QStringLiteral("fieldErrorText"))->isVisible());
        QVERIFY(amount->property(theme::errorProperty).toBool());
        QCOMPARE(hidden->errorText(), QString());

        // Typing gives the validator a filled text, and the next validateAll takes away both the
        // message and the error property that draws the field as wrong.
        typeText(amount, QStringLiteral("1500"));
        QVERIFY(RecoveryField::validateAll(&form));
        QVERIFY(!child<QLabel>(amountField, QStringLiteral("fieldErrorText"))->isVisible());
        QVERIFY(!amount->property(theme::errorProperty).toBool());
    }
};

NORVANE_TEST(TstRecoveryForm)
#include "tst_recovery_form.moc"
