/*
 * Builds the widgets that the bot screens share: cards, labels, buttons, switches, menus, chat
 * bubbles, toasts, a yes/no dialog and the page bar. The functions create a widget under the given
 * parent, which then owns it through Qt's object tree, and leave placing it in a layout to the
 * caller. Colours come in as QRgb and reach the style sheets as text through hex(). Larger pieces
 * are made from the smaller ones: the labels start from text(), and the dialog and page bar reuse
 * heading(), filledButton() and iconButton().
 */
#include "features/wa_bots/wa_bots_look.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/page_back.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"

#include <QDialog>
#include <QPointer>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace wa_bots_look {

namespace {
// The alpha part is dropped, so 0x80FF0000 becomes "#ff0000": a half-transparent colour turns
// opaque in a style sheet.
QString hex(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexRgb);
}
} // namespace

QFrame *card(QWidget *parent, const QString &objectName, QRgb fill, QRgb borderColor,
             qreal borderWidth)
{
    auto *f = new QFrame(parent);
    const QString name = objectName.isEmpty() ? QStringLiteral("botCard") : objectName;
    f->setObjectName(name);
    f->setAttribute(Qt::WA_StyledBackground);
    // The rule is bound to this one name because style sheets also reach child widgets, and QLabel
    // is a QFrame: a plain QFrame rule would draw the border around each label in the card.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3px solid %4; "
                                    "border-radius: 12px; }")
                         .arg(name, hex(fill), QString::number(borderWidth), hex(borderColor)));
    auto *v = new QVBoxLayout(f);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(8);
    return f;
}

// Gives the layout that card() installed. The result is null for a frame with no layout or with
// one that is not vertical, so use it on frames made by card().
QVBoxLayout *cardLayout(QFrame *card)
{
    return qobject_cast<QVBoxLayout *>(card->layout());
}

QLabel *text(const QString &value, QWidget *parent, const QString &objectName)
{
    return wrappedLabel(value, {}, objectName, parent);
}

QLabel *boldText(const QString &value, QWidget *parent, int pixelSize,
                 const QString &objectName)
{
    QLabel *l = text(value, parent, objectName);
    QFont f = l->font();
    f.setBold(true);
    // A size of 0 means keeping the label's own size; QFont accepts only pixel sizes above zero.
    if (pixelSize)
        f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

QLabel *greyText(const QString &value, QWidget *parent, const QString &objectName)
{
    QLabel *l = text(value, parent, objectName);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(hex(grey)));
    return l;
}

QLabel *heading(const QString &value, QWidget *parent, const QString &objectName)
{
    QLabel *l = text(value, parent, objectName);
    QFont f = l->font();
    f.setBold(true);
    // A font is sized either in pixels or in points, and the unit not in use reads as -1, so the
    // one in use is scaled. In pixels the result is rounded: 14 * 1.08 = 15.12 gives 15.
    if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * 1.08));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.08);
    l->setFont(f);
    return l;
}

QLabel *iconLabel(const QString &icon, QRgb color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, QColor::fromRgba(color), size).pixmap(size, size));
    // The fixed size stops a layout from stretching the label and shifting the icon away from the
    // text beside it.
    l->setFixedSize(size, size);
    return l;
}

// The colour is baked into the button's own style sheet, so a later change of colour needs a new
// sheet. The disabled look is the same grey for every colour.
QPushButton *filledButton(const QString &value, QWidget *parent, const QString &objectName,
                          QRgb color, const QString &icon)
{
    auto *b = new QPushButton(value, parent);
    b->setObjectName(objectName);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, Qt::white, 18));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                    "border-radius: 8px; padding: 7px 14px; font-weight: 600; }"
                                    "QPushButton:disabled { background: #B8C4C9; }")
                         .arg(hex(color)));
    return b;
}

// Adds a right-aligned row to the column and connects only Cancel. The submit button is returned
// unconnected, so the caller can check input or wait for a request before it accepts the dialog.
DialogButtons dialogButtons(QVBoxLayout *column, QDialog *dialog, const QString &cancelName,
                            const QString &submitText, const QString &submitName, QRgb color,
                            const QString &icon)
{
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    if (!cancelName.isEmpty())
        cancel->setObjectName(cancelName);
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    QPushButton *submit = filledButton(submitText, dialog, submitName, color, icon);
    h->addWidget(cancel);
    h->addWidget(submit);
    column->addLayout(h);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {cancel, submit};
}

QPushButton *outlinedButton(const QString &value, QWidget *parent, const QString &objectName,
                            const QString &icon, QRgb iconColor)
{
    auto *b = new QPushButton(value, parent);
    b->setObjectName(objectName);
    b->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
    // An iconColor of 0 stands for "not given" and selects darkGreen, so fully transparent black
    // cannot be asked for.
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, QColor::fromRgba(iconColor ? iconColor : darkGreen), 18));
    return b;
}

// Switches a white-on-colour button between its icon and a spinner. The state lives on the button
// itself, as a named child and a text prefix, so callers keep nothing. The icon has to be passed
// again when going idle, since it is removed while busy. Whether the button is enabled is not
// touched here.
void setButtonBusy(QPushButton *button, bool busy, const QString &icon)
{
    auto *spin = button->findChild<Spinner *>(QStringLiteral("buttonSpinner"));
    // The spinner is created on the first busy call and then kept hidden for reuse, so repeated
    // calls find the same child instead of adding more.
    if (!spin && busy) {
        spin = new Spinner(14, 2, Qt::white, button);
        spin->setObjectName(QStringLiteral("buttonSpinner"));
    }
    button->setIcon(busy ? QIcon() : icons::icon(icon, Qt::white, 18));
    if (!spin)
        return;
    if (busy) {
        const QString textNow = button->text();
        // The four spaces make room for the spinner at the left edge. Trimming first keeps
        // repeated busy calls from adding up: "Save" and "    Save" both end as "    Save".
        button->setText(QStringLiteral("    ") + textNow.trimmed());
        // Centres the 14 px spinner: a hint of 34 gives y = 10. The size hint is used because the
        // button may not have been laid out yet.
        spin->move(12, (button->sizeHint().height() - 14) / 2);
        spin->show();
        spin->raise();
    } else if (spin->isVisible() || button->text().startsWith(QStringLiteral("    "))) {
        // Reached also when the spinner is not visible but the text still has its prefix, as on a
        // page that is hidden at the moment, because isVisible() is false under a hidden parent.
        button->setText(button->text().trimmed());
        spin->hide();
    }
}

QToolButton *iconButton(const QString &icon, const QString &tip, QWidget *parent,
                        const QString &objectName)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(icons::icon(icon, QColor::fromRgba(grey), 20));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// The switch shows the state it was built with and does not follow the click. The caller gets the
// wanted value through onClick and shows a new state by building the row again. onClick must be
// set, since calling an empty std::function throws.
AppSwitch *rowSwitch(QWidget *parent, const QString &objectName, bool on, bool enabled,
                     std::function<void(bool)> onClick)
{
    auto *sw = new AppSwitch(parent);
    sw->setObjectName(objectName);
    sw->setChecked(on);
    sw->setEnabled(enabled);
    QObject::connect(sw, &AppSwitch::clicked, sw,
                     [sw, on, onClick = std::move(onClick)](bool asked) {
                         // Put back before the callback runs, because the callback may rebuild the
                         // row and with it remove this switch.
                         sw->setChecked(on);
                         onClick(asked);
                     });
    return sw;
}

// The prefix names all three parts: "flow" gives "flowMenu", "flowEdit" and "flowDelete". With
// canDelete false the Delete entry stays visible but greyed out.
QToolButton *editDeleteMenu(QWidget *parent, const QString &prefix, bool canDelete,
                            std::function<void()> onEdit, std::function<void()> onDelete)
{
    auto *more = iconButton(QStringLiteral("more_vert"), QStringLiteral("More"), parent,
                            prefix + QStringLiteral("Menu"));
    more->setPopupMode(QToolButton::InstantPopup);
    // The button is made the menu's parent because setMenu() does not take ownership; this way
    // both go together.
    auto *menu = new QMenu(more);
    QAction *edit = menu->addAction(QStringLiteral("Edit"));
    edit->setObjectName(prefix + QStringLiteral("Edit"));
    QAction *del = menu->addAction(QStringLiteral("Delete"));
    del->setObjectName(prefix + QStringLiteral("Delete"));
    del->setEnabled(canDelete);
    more->setMenu(menu);
    QObject::connect(edit, &QAction::triggered, edit, std::move(onEdit));
    QObject::connect(del, &QAction::triggered, del, std::move(onDelete));
    return more;
}

// Gives the scroll area back and the layout to fill through column, which is written without a
// check and so must not be null.
QScrollArea *centredColumn(QWidget *parent, int maxWidth, QVBoxLayout **column,
                           const QString &objectName)
{
    auto *scroll = new QScrollArea(parent);
    if (!objectName.isEmpty())
        scroll->setObjectName(objectName);
    // Lets the content follow the width of the viewport. With the horizontal bar switched off,
    // content that stayed wider would be cut off with no way to reach it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("botColumnOuter"));
    auto *h = new QHBoxLayout(outer);
    h->setContentsMargins(16, 16, 16, 16);
    auto *inner = new QWidget(outer);
    inner->setObjectName(QStringLiteral("botColumn"));
    inner->setMaximumWidth(maxWidth);
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    // The inner widget takes all the width until it hits its maximum, and only then do the two
    // side stretches share the rest. With maxWidth 720 in a 1000 px viewport, 968 remain inside
    // the margins and about 124 go to each side.
    h->addStretch(0);
    h->addWidget(inner, 1);
    h->addStretch(0);
    // Comes after the layout is in place, as QScrollArea requires for the content to show, and
    // hands ownership of the parentless outer widget to the scroll area.
    scroll->setWidget(outer);
    *column = v;
    return scroll;
}

// Returns the full-width row, the coloured box and the box's empty layout: the caller places the
// row and fills the column. The name goes into the style selector with no fallback, so unlike in
// card() it must not be empty.
ChatBubble chatBubble(QWidget *parent, const QString &objectName, int maxWidth, bool fromBot)
{
    ChatBubble b;
    b.row = new QWidget(parent);
    auto *h = new QHBoxLayout(b.row);
    h->setContentsMargins(0, 0, 0, 0);
    b.box = new QFrame(b.row);
    b.box->setObjectName(objectName);
    b.box->setMaximumWidth(maxWidth);
    b.box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
            .arg(objectName, fromBot ? QStringLiteral("white") : QStringLiteral("#D9FDD3")));
    b.column = new QVBoxLayout(b.box);
    b.column->setContentsMargins(8, 6, 8, 6);
    // The side comes from where the stretch stands: after the box it pushes the bot's bubble left,
    // before the box it pushes the other one right.
    if (fromBot) {
        h->addWidget(b.box);
        h->addStretch(1);
    } else {
        h->addStretch(1);
        h->addWidget(b.box);
    }
    return b;
}

void toast(QWidget *anchor, const QString &value, QRgb background)
{
    SnackBar::Options o;
    // The kind is derived from the exact colour, alpha included. Only these two reds count as an
    // error; any other colour, an amber one for example, is shown as a success.
    o.kind = background == red || background == 0xFFC0392B ? SnackBar::Kind::Error
                                                           : SnackBar::Kind::Success;
    o.background = QColor::fromRgba(background);
    o.foreground = Qt::white;
    SnackBar::show(anchor, value, o);
}

// Asks a yes/no question and gives true only for Yes while the context still exists. The texts are
// taken by value because they must last until the coroutine is done.
QCoro::Task<bool> ask(QWidget *context, QString title, QString textValue, QString noLabel,
                      QString yesLabel, QString objectName, QRgb yesColor)
{
    // The context may be destroyed while the dialog is open, for instance when its page is closed,
    // so its life is tracked and not assumed.
    QPointer<QWidget> guard(context);
    auto *dialog = new QDialog(context);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    auto *v = new QVBoxLayout(dialog);
    v->setSpacing(12);
    v->addWidget(heading(title, dialog));
    QLabel *body = text(textValue, dialog);
    // A word-wrapping label can shrink to a very narrow column; the minimum keeps the question
    // readable.
    body->setMinimumWidth(320);
    v->addWidget(body);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    auto *no = new QPushButton(noLabel, dialog);
    no->setObjectName(objectName + QStringLiteral("No"));
    no->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    QPushButton *yes = filledButton(yesLabel, dialog, objectName + QStringLiteral("Yes"), yesColor);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    h->addWidget(no);
    h->addWidget(yes);
    v->addLayout(h);
    // The dialog is a child of the context and is destroyed with it, so after the wait the raw
    // pointer may be stale. Only this guarded one is used from then on.
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, context);
    const int code = co_await std::move(running);
    if (alive)
        alive->deleteLater();
    // A Yes is worth nothing once the context is gone. Because of the guard, a caller that gets
    // true may go on using the widget it passed in; a null context always gives false.
    co_return code == QDialog::Accepted &&guard;
}

} // namespace wa_bots_look

BotPageBar::BotPageBar(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("botPageBar"));
    // A plain QWidget subclass does not paint the background and border of its style sheet unless
    // this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#botPageBar { background: white; border-bottom: 1px solid "
                                 "#E9EDEF; }"));
    setMinimumHeight(52);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 12, 4);
    auto *back = wa_bots_look::iconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"),
                                          this, QStringLiteral("botBack"));
    connect(back, &QToolButton::clicked, this, [this] {
        // The navigator is looked up at the click and not in the constructor, so the bar can be
        // built before it is placed in a page. Without a navigator the click does nothing.
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    page_back::attach(back);
    h->addWidget(back);
    m_title = wa_bots_look::heading(title, this, QStringLiteral("botPageTitle"));
    // heading() builds on a wrapping label; the bar needs a title on a single line.
    m_title->setWordWrap(false);
    // The stretch of 1 gives the title all spare width, which keeps the actions at the right edge.
    h->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(6);
    h->addLayout(m_actions);
}

// Actions line up from left to right in the order they are added, and the layout makes the bar
// their parent. This name hides QWidget::addAction, so on a BotPageBar it takes widgets and not
// QAction objects.
void BotPageBar::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

void BotPageBar::setTitle(const QString &title)
{
    // Replaces the text alone; the bold, enlarged font set by heading() stays.
    m_title->setText(title);
}
