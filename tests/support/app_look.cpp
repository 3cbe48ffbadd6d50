#include "support/app_look.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace norvane::test {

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
