#include "support/kept_place.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace norvane::test {

QString typingFault(QLineEdit *edit, const QString &text)
{
    QPointer<QLineEdit> field(edit);
    QWidget *window = edit->window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
    edit->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([&] { return field && field->hasFocus(); }, 1000))
        return QStringLiteral("the field takes no focus");
    field->end(false);
    const QString expected = field->text() + text;
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : window, QString(c));
        QTest::qWait(40);
    }
    QTest::qWait(60);
    if (!field)
        return QStringLiteral("the field was rebuilt while typing \"%1\"").arg(text);
    if (field->text() != expected)
        return QStringLiteral("holds \"%1\" after typing \"%2\"").arg(field->text(), text);
    if (!field->hasFocus())
        return QStringLiteral("lost the focus while typing \"%1\"").arg(text);
    if (field->cursorPosition() != field->text().size())
        return QStringLiteral("the caret stands at %1 of %2").arg(field->cursorPosition()).arg(field->text().size());
    return {};
}

} // namespace norvane::test
