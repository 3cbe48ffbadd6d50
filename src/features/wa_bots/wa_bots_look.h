#pragma once

// The look the bot and automation pages share: their top bar, cards, grey and heading texts,
// the dialogs' Cancel/submit foot, the centred scrolling column and the green and red snack
// bars.

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class AppSwitch;
class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace wa_bots_look {
inline constexpr QRgb green = 0xFF00A884;
inline constexpr QRgb darkGreen = 0xFF008069;
inline constexpr QRgb blue = 0xFF027EB5;
inline constexpr QRgb red = 0xFFEA0038;
inline constexpr QRgb amberFill = 0xFFFFF3C4;
inline constexpr QRgb border = 0xFFE9EDEF;
inline constexpr QRgb grey = 0xFF667781;
inline constexpr QRgb chatBackground = 0xFFEFEAE2;
inline constexpr QRgb outBubble = 0xFFD9FDD3;
inline constexpr QRgb paleRed = 0xFFFDECEA;
inline constexpr QRgb darkRed = 0xFF922B21;
inline constexpr QRgb paleBlue = 0xFFE7F3FB;

// A white card with rounded corners and a light border; its layout is a QVBoxLayout.
QFrame *card(QWidget *parent, const QString &objectName = {}, QRgb fill = 0xFFFFFFFF,
             QRgb borderColor = border, qreal borderWidth = 1);
QVBoxLayout *cardLayout(QFrame *card);
QLabel *text(const QString &text, QWidget *parent, const QString &objectName = {});
QLabel *greyText(const QString &text, QWidget *parent, const QString &objectName = {});
// text in bold, at pixelSize when given.
QLabel *boldText(const QString &text, QWidget *parent, int pixelSize = 0,
                 const QString &objectName = {});
QLabel *heading(const QString &text, QWidget *parent, const QString &objectName = {});
QLabel *iconLabel(const QString &icon, QRgb color, int size, QWidget *parent);
QPushButton *filledButton(const QString &text, QWidget *parent, const QString &objectName,
                          QRgb color = green, const QString &icon = {});
QPushButton *outlinedButton(const QString &text, QWidget *parent, const QString &objectName,
                            const QString &icon = {}, QRgb iconColor = 0);
// The right-aligned foot of dialog, added to column: a text "Cancel" (named cancelName when
// given) that rejects dialog, then the filled submit button filledButton makes.
struct DialogButtons
{
    QPushButton *cancel = nullptr;
    QPushButton *submit = nullptr;
};
DialogButtons dialogButtons(QVBoxLayout *column, QDialog *dialog, const QString &cancelName,
                            const QString &submitText, const QString &submitName,
                            QRgb color = green, const QString &icon = {});
// A filled button's busy look: a small white spinner in place of its icon while busy.
void setButtonBusy(QPushButton *button, bool busy, const QString &icon);
QToolButton *iconButton(const QString &icon, const QString &tip, QWidget *parent,
                        const QString &objectName);

// A list row's switch named objectName, showing on. A click puts it back at once (it moves when
// the reload brings the new state) and hands the asked state to onClick.
AppSwitch *rowSwitch(QWidget *parent, const QString &objectName, bool on, bool enabled,
                     std::function<void(bool)> onClick);
// A list row's "More" button (named prefix + "Menu") whose pop-up menu holds Edit and Delete
// (named prefix + "Edit" and prefix + "Delete"); Delete is enabled only with canDelete.
QToolButton *editDeleteMenu(QWidget *parent, const QString &prefix, bool canDelete,
                            std::function<void()> onEdit, std::function<void()> onDelete);

// A vertical scroll area whose column is at most maxWidth wide and centred; content goes into
// the returned column layout.
QScrollArea *centredColumn(QWidget *parent, int maxWidth, QVBoxLayout **column,
                           const QString &objectName = {});

// A chat bubble in a row of its own under parent: the bot's white at the row's left, the
// person's green at its right, at most maxWidth wide; its content goes into column.
struct ChatBubble
{
    QWidget *row = nullptr;
    QFrame *box = nullptr;
    QVBoxLayout *column = nullptr;
};
ChatBubble chatBubble(QWidget *parent, const QString &objectName, int maxWidth, bool fromBot);

// A snack bar on the given background over anchor's window.
void toast(QWidget *anchor, const QString &text, QRgb background);

// A question with two buttons; true only for yesLabel. The dialog is named objectName, its
// buttons objectName + "No" and objectName + "Yes".
QCoro::Task<bool> ask(QWidget *context, QString title, QString text, QString noLabel,
                      QString yesLabel, QString objectName, QRgb yesColor = green);

} // namespace wa_bots_look

// The top bar of a bot or automation page: a back arrow (the navigator's back), the title and
// actions at the right.
class BotPageBar : public QWidget
{
    Q_OBJECT
public:
    BotPageBar(const QString &title, QWidget *parent);
    void addAction(QWidget *action);
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_title; }

private:
    QLabel *m_title = nullptr;
    QHBoxLayout *m_actions = nullptr;
};
