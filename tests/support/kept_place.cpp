/*
 * Drives real widgets with synthetic keys and clicks and reports whether they kept their state.
 * Both typing checks activate the window, give the field the focus in their own way and then share
 * typeInto. Any event loop pass may delete a widget, so those needed after one are held in a
 * QPointer and tested before use.
 */
#include "support/kept_place.h"

#include "core/async.h"
#include "core/widgets/search_popup.h"
#include "core/widgets/searchable_dropdown.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QTest>

namespace norvane::test {

namespace {

QString typeInto(QPointer<QLineEdit> field, const QString &text)
{
    // Name and window are read now because the field may be gone after the first key.
    const QString name = field->objectName();
    QWidget *window = field->window();
    // Moves the caret to the end and drops any selection, so the keys append: "ab" with "c" typed
    // must give "abc".
    field->end(false);
    const QString expected = field->text() + text;
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        // With no focus widget the key goes to the window, so a lost focus shows up as missing
        // text.
        QTest::keyClicks(target ? target : window, QString(c));
        QTest::qWait(40);
    }
    // Gives a rebuild set off by the last key time to happen before the checks.
    QTest::qWait(60);
    // A field drawn again in its place counts when it took the focus over with the text.
    if (!field)
        if (auto *again = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            again && !name.isEmpty() && again->objectName() == name)
            field = again;
    if (!field)
        return QStringLiteral("the field was rebuilt while typing \"%1\"").arg(text);
    // A field may write what is typed its own way (a name's first capital): the letters count.
    if (field->text().compare(expected, Qt::CaseInsensitive) != 0)
        return QStringLiteral("holds \"%1\" after typing \"%2\"").arg(field->text(), text);
    if (!field->hasFocus())
        return QStringLiteral("lost the focus while typing \"%1\"").arg(text);
    // The text can be right while the caret has jumped: after "abc" it must stand at 3.
    if (field->cursorPosition() != field->text().size())
        return QStringLiteral("the caret stands at %1 of %2").arg(field->cursorPosition()).arg(field->text().size());
    return {};
}

} // namespace

QString typingFault(QLineEdit *edit, const QString &text)
{
    QPointer<QLineEdit> field(edit);
    QWidget *window = edit->window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
    edit->setFocus(Qt::MouseFocusReason);
    // A field deleted while it waits for the focus counts as not focused.
    if (!QTest::qWaitFor([&] { return field && field->hasFocus(); }, 1000))
        return QStringLiteral("the field takes no focus");
    return typeInto(field, text);
}

QString clickTypingFault(QLineEdit *edit, const QString &text)
{
    QPointer<QLineEdit> field(edit);
    QWidget *window = edit->window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    if (!QTest::qWaitFor([&] { return field && field->hasFocus(); }, 1000)) {
        QWidget *holder = QApplication::focusWidget();
        return QStringLiteral("the field takes no focus (%1 holds it)")
            .arg(holder ? holder->objectName() : QStringLiteral("nothing"));
    }
    return typeInto(field, text);
}

bool chooseAnother(QWidget *dropdown)
{
    if (auto *box = qobject_cast<QComboBox *>(dropdown)) {
        if (box->count() < 2)
            return false;
        box->window()->activateWindow();
        box->setFocus(Qt::TabFocusReason);
        const int before = box->currentIndex();
        // With 3 items, index 1 goes Down to 2, while index 2 is the last and goes Up to 1.
        QTest::keyClick(box, before + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        return box->currentIndex() != before;
    }
    auto *dd = qobject_cast<SearchableDropdown *>(dropdown);
    if (!dd || !dd->isEnabled())
        return false;
    const int current = dd->selectedIndex();
    // With an item chosen, a second one is needed; with none chosen (a negative index), one item
    // is enough.
    if (dd->items().size() < (current >= 0 ? 2 : 1))
        return false;
    QPointer<SearchableDropdown> field(dd);
    QWidget *window = dd->window();
    detach(dd->open());
    QListView *list = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            // Hidden or still empty lists of that name are passed over, so the wait goes on until
            // there is a row to click.
            for (QListView *v : window->findChildren<QListView *>(QStringLiteral("dropdownList")))
                if (v->isVisible() && v->model() && v->model()->rowCount() > 0)
                    list = v;
            return list != nullptr;
        },
        3000);
    if (!opened)
        return false;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // Compares the row's SourceRole value and not its row number, so the rows need not stand
        // in the order of items().
        if (index.data(SearchPopupModel::SourceRole).toInt() == current)
            continue;
        // Scrolled to first, since the rectangle of a row out of view lies outside the viewport
        // and the click would miss it.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        // The choice may delete the dropdown along with its page, which counts as closed too.
        return QTest::qWaitFor([&] { return !field || !field->isListOpen(); }, 3000);
    }
    return false;
}

QScrollArea *pageScrollArea(QWidget *widget)
{
    QScrollArea *outer = nullptr;
    // The walk goes on to the topmost parent, so the last match is the outermost one. It starts at
    // the parent, so widget itself is not considered.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->verticalScrollBar()->maximum() > 0)
            outer = area;
    return outer;
}

} // namespace norvane::test
