#pragma once

// The application's own style, style sheet, palette and font for one test, put back as they
// were when the scope ends.

#include <QFont>
#include <QPalette>
#include <QString>

class QPushButton;
class QWidget;

namespace norvane::test {

// Why button's text has too little room under the look that applies (its padding, the style
// sheet's included, leaving less than the font's height or the text's width); empty when it fits.
QString buttonTextRoomFault(QPushButton *button);

// Why field, once turned off, still looks as it does on: its text and icons not greyed (its
// darkest pixel not clearly lighter) or its fill (the most common colour inside its box)
// unchanged; empty when it looks off. The picture taken is of box (the field when null); the
// field is left on or off as it was.
QString offLookFault(QWidget *field, QWidget *box = nullptr);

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
