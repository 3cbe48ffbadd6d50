#pragma once

#include "support/norvane_test.h"

// Helpers for tests that drive real widgets: find children by objectName, click and type
// with QTest, and read the texts the user sees.

#include "support/test_failure.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>

class QDialog;
class QPoint;
class QWidget;

namespace norvane::test {

QString describeChildren(const QObject *root); // "Type 'name'" of every named child, for messages

// The child (any depth) of root with this objectName and type; nullptr when there is none.
template <typename T = QWidget> T *findChildWidget(const QObject *root, const QString &objectName)
{
    return root ? root->findChild<T *>(objectName) : nullptr;
}

// As findChildWidget, but a missing child fails the running test with the names that exist.
template <typename T = QWidget>
T *child(const QObject *root, const QString &objectName,
         const std::source_location &where = std::source_location::current())
{
    if (T *found = findChildWidget<T>(root, objectName))
        return found;
    failTest(QStringLiteral("No %1 named '%2' under %3; named children: %4")
                 .arg(QString::fromLatin1(T::staticMetaObject.className()), objectName,
                      root ? QString::fromLatin1(root->metaObject()->className())
                           : QStringLiteral("(null)"),
                      describeChildren(root)),
             where);
}

// Left click in the middle of the widget, as a user would: a disabled widget ignores it.
// A widget that has no room yet is clicked once the layouts give it some. Clicking a missing
// or hidden widget, or one that never gets room, fails the test.
void click(QWidget *widget, const std::source_location &where = std::source_location::current());
void click(const QObject *root, const QString &objectName,
           const std::source_location &where = std::source_location::current());

// Clears the field, then types text key by key. Works on QLineEdit, QTextEdit,
// QPlainTextEdit, editable QComboBox and spin boxes.
void typeText(QWidget *widget, const QString &text,
              const std::source_location &where = std::source_location::current());
void typeText(const QObject *root, const QString &objectName, const QString &text,
              const std::source_location &where = std::source_location::current());

// Texts shown by visible labels, buttons, line edits (as displayed, so passwords stay
// masked), text edits, combo boxes, group boxes and tab bars under root, in child order.
// Rich text is reduced to plain text. A null root means every visible top-level window.
QStringList visibleTexts(const QWidget *root = nullptr);

enum class TextMatch { Contains, Exact };

// Runs the event loop until some visible text under root shows text. On time-out logs what
// is shown and returns false.
bool waitForText(const QWidget *root, const QString &text, int timeoutMs = ::norvane::test::kWaitMs,
                 TextMatch match = TextMatch::Contains);
// Whether some visible text under root shows text right now.
bool showsText(const QWidget *root, const QString &text, TextMatch match = TextMatch::Contains);

// The open dialog with this objectName (any open dialog when empty), wherever it shows: inside
// a window over its backdrop, or as a window of its own. The topmost when several are open;
// null when none is.
QDialog *openDialog(const QString &objectName = {});
// Runs the event loop until openDialog(objectName) finds one; null on time-out.
QDialog *waitForDialog(const QString &objectName = {}, int timeoutMs = ::norvane::test::kWaitMs);

// A left click at pos (the widget's centre when null) delivered as the windowing system would:
// to whatever widget of the window lies on top there, which need not be widget.
void clickInWindow(QWidget *widget, QPoint pos,
                   const std::source_location &where = std::source_location::current());
void clickInWindow(QWidget *widget,
                   const std::source_location &where = std::source_location::current());

// Runs the event loop until condition holds; false on time-out.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = ::norvane::test::kWaitMs);

// Every widget shown under root, a line each, sorted: its class and name, where it stands in
// root, whether it is enabled, its own cursor, its tip and a label's text, with what more
// adds; two widgets that read the same show the same things in the same places.
QStringList widgetReading(const QWidget *root,
                          const std::function<QString(const QWidget *)> &more = {});

} // namespace norvane::test
