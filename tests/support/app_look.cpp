#include "support/app_look.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleFactory>

namespace norvane::test {

QString buttonTextRoomFault(QPushButton *button)
{
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics = button->fontMetrics();
    if (room.height() < metrics.height() || room.width() < metrics.horizontalAdvance(button->text()))
        return QStringLiteral("room %1x%2 for text %3x%4")
            .arg(room.width())
            .arg(room.height())
            .arg(metrics.horizontalAdvance(button->text()))
            .arg(metrics.height());
    return {};
}

AppLookScope::AppLookScope()
    : m_style(QApplication::style()->name()), m_sheet(qApp->styleSheet()),
      m_palette(QApplication::palette()), m_font(QApplication::font())
{
    AppTheme::apply(*qApp);
}

AppLookScope::~AppLookScope()
{
    qApp->setStyleSheet(m_sheet);
    QApplication::setStyle(QStyleFactory::create(m_style));
    QApplication::setPalette(m_palette);
    QApplication::setFont(m_font);
}

} // namespace norvane::test
