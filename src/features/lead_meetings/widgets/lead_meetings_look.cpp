/*
 * Builds the fonts, labels, buttons, style sheets and choice dialogs that the lead meeting screens
 * put together. Colours come in as QRgb and reach widgets either through a palette (labels) or as
 * rgba text in a style sheet (fields and buttons), with css() making that text. choiceDialog
 * assembles label, button and textButton into a dialog whose result is the code of the pressed
 * choice. runDialog then shows it through the Navigator and hands that code back, so a caller
 * builds first and awaits second.
 */
#include "features/lead_meetings/widgets/lead_meetings_look.h"

#include "core/widgets/lms_type.h"

#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/dialog_leave.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lm_look {

QFont ui(qreal size, int weight)
{
    return LmsType::ui({.size = size, .weight = weight}).font;
}

QFont display(qreal size, int weight)
{
    return LmsType::display(size, {.weight = weight}).font;
}

// Plain text is forced because QLabel otherwise guesses the format: a meeting title such as
// "<b>Review</b>" would lose its tags and turn bold. fromRgba keeps the alpha of color, which the
// QColor(QRgb) constructor drops.
QLabel *label(const QString &text, const QFont &font, QRgb color, QWidget *parent,
              const QString &objectName)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(color));
    l->setPalette(p);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

// The alpha inside color is ignored; only opacity counts, held to 0..1 and written with three
// decimals. brandBlue (0xFF004B93) at 0.45 gives "rgba(0,75,147,0.450)".
QString css(QRgb color, qreal opacity)
{
    const QColor c = QColor::fromRgba(color);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(qBound(0.0, opacity, 1.0), 0, 'f', 3);
}

// The rule for the switched-off state comes after the base rule and uses the same selector, so
// both apply to the same widgets.
QString fieldSheet(const QString &selector, QRgb border, int radius, const QString &padding)
{
    return QStringLiteral("%1{border:1px solid %2;border-radius:%3px;padding:%4;background:white;}")
               .arg(selector, css(border))
               .arg(radius)
               .arg(padding) +
           theme::offFieldRule(selector);
}

QPushButton *button(const QString &text, const QString &icon, QRgb color, bool filled,
                    QWidget *parent, const QString &objectName)
{
    auto *b = new QPushButton(text, parent);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    b->setAutoDefault(false);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, filled ? QColor(Qt::white) : QColor::fromRgba(color), 16));
    // The outlined form pads 6px where the filled one pads 7px: its 1px border makes up the
    // difference, so both kinds are equally tall in one row.
    const QString c = css(color);
    if (filled)
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                        "border-radius:8px;padding:7px 14px;font-weight:600;}"
                                        "QPushButton:disabled{background:%2;}")
                             .arg(c, css(color, 0.45)));
    else
        b->setStyleSheet(QStringLiteral("QPushButton{background:white;color:%1;border:1px solid "
                                        "%1;border-radius:8px;padding:6px 14px;font-weight:600;}"
                                        "QPushButton:disabled{color:%2;border-color:%2;}")
                             .arg(c, css(color, 0.45)));
    return b;
}

QPushButton *textButton(const QString &text, QRgb color, QWidget *parent, const QString &objectName)
{
    auto *b = new QPushButton(text, parent);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;padding:4px 8px;"
                                    "font-weight:600;background:transparent;}")
                         .arg(css(color)));
    return b;
}

QDialog *choiceDialog(const QString &objectName, const QString &title, const QString &text,
                      const QList<Choice> &choices, QWidget *body)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(label(title, display(17), ink, dialog, QStringLiteral("dialogTitle")));
    if (!text.isEmpty()) {
        auto *message = label(text, ui(13, 400), muted, dialog, QStringLiteral("dialogText"));
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    // Once reparented, body belongs to the dialog and is destroyed with it; callers must not
    // delete it themselves.
    if (body) {
        body->setParent(dialog);
        layout->addWidget(body);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    for (const Choice &choice : choices) {
        QPushButton *b =
            choice.raised ? button(choice.label, {}, choice.color, true, dialog, choice.objectName)
                          : textButton(choice.label, choice.color, dialog, choice.objectName);
        // Copied out because the lambda outlives this loop and may not hold a reference to choice.
        const int code = choice.code;
        // Closing without a choice asks first while something typed in the body would go.
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, code] {
            if (code == QDialog::Rejected)
                dialog_leave::cancel(dialog);
            else
                dialog->done(code);
        });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    return dialog;
}

QCoro::Task<int> runDialog(QWidget *context, QDialog *dialog)
{
    // With no context the application-wide navigator is used. When none is found the dialog is
    // deleted here, body included, and the caller sees the same 0 as for a closed dialog.
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (!nav) {
        delete dialog;
        co_return int(QDialog::Rejected);
    }
    const int code = co_await nav->showDialog(dialog);
    co_return code;
}

} // namespace lm_look
