#pragma once

// The application's own style, style sheet, palette and font for one test, put back as they
// were when the scope ends.

#include <QFont>
#include <QPalette>
#include <QString>

namespace norvane::test {

class AppLookScope
{
public:
    AppLookScope();
    ~AppLookScope();
    AppLookScope(const AppLookScope &) = delete;
    AppLookScope &operator=(const AppLookScope &) = delete;

private:
    QString m_style;
    QString m_sheet;
    QPalette m_palette;
    QFont m_font;
};

} // namespace norvane::test
