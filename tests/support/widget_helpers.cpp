/*
 * Drives real widgets the way a user would and reads back what they show. Actions look a widget
 * up, check that it can be reached and then send it QTest events; a failed check goes through
 * failTest, which throws, so nothing after it runs. Reading walks the widget tree, takes the text
 * of each known widget type and feeds the text queries. The wait functions poll those same queries
 * while the event loop runs, and report a time-out through their result instead of failing the
 * test.
 */
#include "support/widget_helpers.h"

#include "core/widgets/pill.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace norvane::test {

namespace {

// "&Save" is shown as "Save"; "&&" as "&".
QString withoutMnemonic(const QString &text)
{
    // An ampersand is dropped and the character after it copied as it is, so "&&" leaves one. A
    // lone ampersand at the very end has nothing to mark and is kept.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

// Follows QLabel's own choice: with AutoText the content decides whether the text is markup, so
// "<b>Net</b>" reads as "Net" while a PlainText label keeps its tags.
QString labelText(const QLabel *label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Takes the text of this one widget; collect() supplies the children. The first cast that fits
// wins, so a subclass is read as the earliest listed base. Widgets of other types add nothing, and
// empty texts are dropped.
void appendTexts(const QWidget *w, QStringList &out)
{
    QStringList texts;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        texts << labelText(label);
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        texts << withoutMnemonic(button->text());
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        texts << edit->displayText();
    } else if (const auto *textEdit = qobject_cast<const QTextEdit *>(w)) {
        texts << textEdit->toPlainText();
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
        texts << plain->toPlainText();
    } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        // The line edit is a child widget and is read on its own, so adding it here would list the
        // text twice.
        if (!combo->isEditable()) // an editable one shows its line edit
            texts << combo->currentText();
    } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        texts << withoutMnemonic(group->title());
    } else if (const auto *pill = qobject_cast<const PillLabel *>(w)) {
        texts << pill->shownTexts();
    } else if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabVisible(i))
                texts << withoutMnemonic(tabs->tabText(i));
        }
    }
    for (const QString &t : std::as_const(texts)) {
        if (!t.isEmpty())
            out << t;
    }
}

// The root's own text is taken without a visibility check. isVisible() needs the whole chain of
// parents to be on screen, whereas isVisibleTo(root) asks whether the widget would show if root
// did, so a page can be read before its window is shown.
void collect(const QWidget *root, bool shownOnly, QStringList &out)
{
    appendTexts(root, out);
    const auto children = root->findChildren<QWidget *>();
    for (const QWidget *w : children) {
        const bool shown = shownOnly ? w->isVisible() : w->isVisibleTo(root);
        if (shown)
            appendTexts(w, out);
    }
}

// With Contains, an empty text matches as soon as there is one entry; an empty list never matches.
bool matches(const QStringList &texts, const QString &text, TextMatch match)
{
    for (const QString &t : texts) {
        if (match == TextMatch::Exact ? t == text : t.contains(text))
            return true;
    }
    return false;
}

QString className(const QObject *o)
{
    return QString::fromLatin1(o->metaObject()->className());
}

// QTest::keyClicks only knows Latin-1; other characters (₹, Devanagari, emoji) go as key
// events that carry their text.
void typeKeys(QWidget *target, const QString &text)
{
    // Steps by whole characters, not UTF-16 units: an emoji is a surrogate pair and must go in one
    // event, or the field would receive two broken halves. "A" plus an emoji has size 3 and is
    // sent as two keys, of length 1 and 2.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        const QChar c = text.at(i);
        if (length == 1 && c.unicode() > 0 && c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length),
                                Qt::NoModifier);
        i += length;
    }
}

// Whether a user could reach the widget: it and its parents up to its window are not hidden.
bool reachable(const QWidget *w)
{
    // isVisibleTo() does not look at the window itself, so a child of a window that was never
    // shown still counts as reachable.
    return w->isWindow() ? !w->isHidden() : w->isVisibleTo(w->window());
}

} // namespace

// Accepts null because child() passes its root on unchecked when it builds the failure message.
// Names beginning with "qt_" belong to Qt's internal widgets and would only clutter the list.
QString describeChildren(const QObject *root)
{
    if (!root)
        return QStringLiteral("none");
    QStringList names;
    const auto children = root->findChildren<QWidget *>();
    for (const QWidget *w : children) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names << QStringLiteral("%1 '%2'").arg(className(w), w->objectName());
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "));
}

// The checks run from null to hidden to size, since each relies on the one before. The event goes
// straight to this widget, even if another lies over it; clickInWindow() is the one that respects
// stacking.
void click(QWidget *widget, const std::source_location &where)
{
    if (!widget)
        failTest(QStringLiteral("click: no widget"), where);
    if (!reachable(widget))
        failTest(
            QStringLiteral("click: %1 '%2' is hidden").arg(className(widget), widget->objectName()),
            where);
    // A widget shown in this turn may have no room until the layouts around it have run (a
    // failure's Retry in a block that grows for it); a user's click lands after them.
    if (widget->rect().isEmpty() &&
        !QTest::qWaitFor([widget] { return !widget->rect().isEmpty(); }, 5000))
        failTest(QStringLiteral("click: %1 '%2' has no room (%3x%4)")
                     .arg(className(widget), widget->objectName())
                     .arg(widget->width())
                     .arg(widget->height()),
                 where);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The caller's position is passed on twice, so both a missing child and a failed click are
// reported at the test's own line.
void click(const QObject *root, const QString &objectName, const std::source_location &where)
{
    click(child<QWidget>(root, objectName, where), where);
}

// First empties the field by its kind, then sends the keys one at a time so that validators,
// completers and change signals run as they do for typing. An unsupported widget type fails the
// test instead of quietly receiving keys.
void typeText(QWidget *widget, const QString &text, const std::source_location &where)
{
    if (!widget)
        failTest(QStringLiteral("typeText: no widget"), where);
    if (!reachable(widget))
        failTest(QStringLiteral("typeText: %1 '%2' is hidden")
                     .arg(className(widget), widget->objectName()),
                 where);
    // A disabled or read-only field keeps its text, as it would for a user; the keys are ignored.
    QWidget *target = widget;
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (edit->isEnabled() && !edit->isReadOnly())
            edit->clear();
    } else if (auto *textEdit = qobject_cast<QTextEdit *>(widget)) {
        if (textEdit->isEnabled() && !textEdit->isReadOnly())
            textEdit->clear();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        if (plain->isEnabled() && !plain->isReadOnly())
            plain->clear();
    } else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable()) {
        if (combo->isEnabled())
            combo->clearEditText();
        // The combo box's text is edited in its inner line edit, so the keys go there.
        target = combo->lineEdit();
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
        // Clearing a spin box keeps its prefix and suffix, so the typed digits land between them.
        if (spin->isEnabled() && !spin->isReadOnly())
            spin->clear();
    } else {
        failTest(QStringLiteral("typeText: cannot type into %1 '%2'")
                     .arg(className(widget), widget->objectName()),
                 where);
    }
    typeKeys(target, text);
}

void typeText(const QObject *root, const QString &objectName, const QString &text,
              const std::source_location &where)
{
    typeText(child<QWidget>(root, objectName, where), text, where);
}

// With a root, hidden state is judged relative to that root, which need not be on screen. Without
// one, the windows that are visible now are read in turn.
QStringList visibleTexts(const QWidget *root)
{
    QStringList texts;
    if (root) {
        collect(root, false, texts);
        return texts;
    }
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible())
            collect(window, true, texts);
    }
    return texts;
}

bool showsText(const QWidget *root, const QString &text, TextMatch match)
{
    return matches(visibleTexts(root), text, match);
}

// The condition is tried before any waiting, so text already shown returns at once. A time-out is
// logged but does not fail the test; the caller has to check the result.
bool waitForText(const QWidget *root, const QString &text, int timeoutMs, TextMatch match)
{
    if (QTest::qWaitFor([&] { return showsText(root, text, match); }, timeoutMs))
        return true;
    qInfo().noquote() << QStringLiteral(
                                "waitForText: \"%1\" not shown within %2 ms; shown: [%3]")
                                .arg(text)
                                .arg(timeoutMs)
                                .arg(visibleTexts(root).join(QLatin1String(" | ")));
    return false;
}

// Dialogs that are windows come from the top-level list, and embedded ones from a search inside
// each visible window.
QDialog *openDialog(const QString &objectName)
{
    QDialog *found = nullptr;
    const auto consider = [&](QDialog *d) {
        if (d && d->isVisible() && (objectName.isEmpty() || d->objectName() == objectName))
            found = d; // later ones lie over earlier ones
    };
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        consider(qobject_cast<QDialog *>(window));
        const auto dialogs = window->findChildren<QDialog *>();
        for (QDialog *d : dialogs) {
            // A dialog with its own window is in the top-level list already; considering it again
            // under its parent could put it ahead of one that lies above it.
            if (!d->isWindow())
                consider(d);
        }
    }
    return found;
}

QDialog *waitForDialog(const QString &objectName, int timeoutMs)
{
    QDialog *found = nullptr;
    // The condition stores the dialog it found, so the result is the one seen by the successful
    // poll and no second search is needed.
    if (QTest::qWaitFor([&] { return (found = openDialog(objectName)) != nullptr; }, timeoutMs))
        return found;
    qInfo().noquote() << QStringLiteral("waitForDialog: no dialog '%1' within %2 ms")
                                .arg(objectName)
                                .arg(timeoutMs);
    return nullptr;
}

// Sends the event to the native window and lets Qt choose the widget under the point, so an
// overlay or backdrop catches the click. The native window has to exist, hence the check on the
// handle.
void clickInWindow(QWidget *widget, QPoint pos, const std::source_location &where)
{
    if (!widget)
        failTest(QStringLiteral("clickInWindow: no widget"), where);
    QWindow *window = widget->window()->windowHandle();
    if (!window || !widget->isVisible())
        failTest(QStringLiteral("clickInWindow: %1 '%2' is not shown")
                     .arg(className(widget), widget->objectName()),
                 where);
    // QPoint(0, 0) is the null point, so the exact top left corner cannot be asked for. A 100x40
    // widget is clicked at (49, 19).
    if (pos.isNull())
        pos = widget->rect().center();
    // The window expects its own coordinates, while pos is relative to the widget.
    const QPoint inWindow = widget->mapTo(widget->window(), pos);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
}

void clickInWindow(QWidget *widget, const std::source_location &where)
{
    clickInWindow(widget, QPoint(), where);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Root must not be null, and is itself left out of the list. Label text is taken raw here, with
// any markup, unlike in visibleTexts().
QStringList widgetReading(const QWidget *root,
                          const std::function<QString(const QWidget *)> &more)
{
    QStringList out;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        // Positions are relative to root, so moving the window does not change the reading.
        const QRect at(w->mapTo(root, QPoint()), w->size());
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 enabled=%7 cursor=%8 tip=%9")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height())
                           .arg(w->isEnabled())
                           .arg(w->testAttribute(Qt::WA_SetCursor) ? int(w->cursor().shape()) : -1)
                           .arg(w->toolTip());
        if (const auto *l = qobject_cast<const QLabel *>(w))
            line += QStringLiteral(" text=") + l->text();
        if (more)
            line += more(w);
        out << line;
    }
    // Sorting removes the effect of the order in which children were created, so two trees built
    // differently can be compared.
    out.sort();
    return out;
}

} // namespace norvane::test
