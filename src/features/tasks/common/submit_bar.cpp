/*
 * Puts a submit button in a styled bar and ties it to a send guard. A click runs the caller's
 * submit, the guard's busyChanged swaps the button's text, and its notifier turns outcomes into
 * snacks over screen. Qt's parent links make screen the owner of both bar and guard.
 */
#include "features/tasks/common/submit_bar.h"
#include "core/send/told.h"

#include "features/tasks/common/tasks_look.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace look = tasks_look;

namespace submit_bar {

Parts make(QWidget *screen, const Options &o, std::function<void()> submit)
{
    Parts parts;
    parts.bar = new QWidget(screen);
    parts.bar->setObjectName(o.barName);
    parts.bar->setAttribute(Qt::WA_StyledBackground);
    parts.bar->setStyleSheet(QStringLiteral("#%1 { background: white; border-top: 1px solid %2; }")
                                 .arg(o.barName, QColor::fromRgba(look::border).name()));
    auto *row = new QHBoxLayout(parts.bar);
    row->setContentsMargins(16, 10, 16, 10);
    QPushButton *button = look::filledButton(o.text, o.accent, QStringLiteral("send"), parts.bar);
    parts.button = button;
    button->setObjectName(o.buttonName);
    button->setMinimumHeight(o.minHeight);
    // submit must hold a function, since calling an empty std::function throws.
    QObject::connect(button, &QPushButton::clicked, screen, [submit] { submit(); });
    row->addWidget(button);

    parts.guard = new send::SendGuard(screen, o.texts);
    parts.guard->setShowsErrors(false);
    parts.guard->setNotifier([screen](const QString &text, send::SendGuard::Tone tone) {
        look::snack(screen, text, send::toldAsFailure(tone));
    });
    parts.guard->addControl(button);
    // The texts are captured by value because o is only a reference and may be gone when
    // busyChanged fires.
    QObject::connect(parts.guard, &send::SendGuard::busyChanged, screen,
                     [button, text = o.text, busyText = o.busyText](bool busy) {
                         button->setText(busy ? busyText : text);
                     });
    return parts;
}

} // namespace submit_bar
