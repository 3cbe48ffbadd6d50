/*
 * Hands a leave screen's title, subtitle, body and header actions to the scaffold, which builds
 * the page, and makes a reload button that comes without parent or click handler, so the screen
 * asking for it connects it.
 */
#include "features/leave/widgets/leave_screen_kit.h"

#include <QToolButton>
#include <QVBoxLayout>

WorkforceScaffold *leave_kit::fillScreen(QWidget *screen, const QString &title,
                                         const QString &subtitle, QWidget *body,
                                         const QList<QWidget *> &actions)
{
    WorkforceScaffold::Options options;
    options.title = title;
    options.subtitle = subtitle;
    options.body = body;
    options.actions = actions;
    return WorkforceScaffold::fill(screen, options);
}

QToolButton *leave_kit::reloadButton()
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("reloadButton"));
    button->setText(QStringLiteral("⟳"));
    return button;
}
