#pragma once

// The application's own style, style sheet, palette and font for one test, put back as they
// were when the scope ends.

#include <QFont>
#include <QPalette>
#include <QString>

class QPushButton;

namespace norvane::test {

// Why button's text has too little room under the look that applies (its padding, the style
// sheet's included, leaving less than the font's height or the text's width); empty when it fits.
QString buttonTextRoomFault(QPushButton *button);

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
