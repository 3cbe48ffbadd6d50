#include "core/widgets/app_input_decoration.h"

#include "core/theme/icons.h"
#include "core/widgets/control_look.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <optional>

namespace {

constexpr int kIconGap = 8;
constexpr int kLabelInset = 4; // the floating label's own padding over the outline

QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

int px(qreal width)
{
    return std::max(1, int(std::lround(width)));
}

// A colour as a field that is off shows it.
QColor offColor(QColor c)
{
    c.setAlphaF(c.alphaF() * theme::disabledTextOpacity);
    return c;
}

// Keeps the floating label, placeholder and icon of one decorated field in step with its
// focus and value.
class DecorationState : public QObject
{
public:
    DecorationState(QWidget *field, const AppInputDecoration &d)
        : QObject(field), m_field(field), m_d(d)
    {
        setObjectName(QStringLiteral("inputDecoration"));
        m_label = new QLabel(field);
        m_label->setObjectName(QStringLiteral("fieldLabel"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setText(d.label);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setContentsMargins(kLabelInset, 0, kLabelInset, 0);
        m_label->setFont(d.floatingLabelFont());
        paintLabel();
        m_label->adjustSize();
        m_label->setVisible(false);

        if (!d.prefixIcon.isEmpty()) {
            m_icon = new QLabel(field);
            m_icon->setObjectName(QStringLiteral("prefixIcon"));
            m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_icon->setStyleSheet(controls::transparentSheet());
            paintIcon();
            m_icon->resize(d.iconSize, d.iconSize);
            // A child made after its field was shown stays hidden unless shown.
            m_icon->show();
        }

        field->installEventFilter(this);
        if (auto *edit = editor())
            connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
        if (auto *box = qobject_cast<QComboBox *>(field))
            connect(box, &QComboBox::currentIndexChanged, this, [this] { update(); });
        if (auto *text = qobject_cast<QTextEdit *>(field))
            connect(text, &QTextEdit::textChanged, this, [this] { update(); });
        if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
            connect(plain, &QPlainTextEdit::textChanged, this, [this] { update(); });
        update();
    }

    ~DecorationState() override
    {
        delete m_label;
        delete m_icon;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::EnabledChange:
                update();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *editor() const
    {
        if (auto *edit = qobject_cast<QLineEdit *>(m_field.data()))
            return edit;
        if (auto *box = qobject_cast<QComboBox *>(m_field.data()))
            return box->lineEdit();
        return nullptr;
    }

    bool isEmpty() const
    {
        if (auto *edit = editor())
            return edit->text().isEmpty();
        if (auto *box = qobject_cast<QComboBox *>(m_field.data()))
            return box->currentIndex() < 0;
        if (auto *text = qobject_cast<QTextEdit *>(m_field.data()))
            return text->document()->isEmpty();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(m_field.data()))
            return plain->document()->isEmpty();
        return false; // spin boxes and others always hold a value
    }

    bool hasFocus() const { return m_field->hasFocus() || (editor() && editor()->hasFocus()); }

    // The floating label's ground hides the outline behind it: the field's fill, or the off
    // fill while the field is off. (Under a style sheet the palette's window fill is not
    // painted.)
    void paintLabel()
    {
        const bool on = m_field->isEnabled();
        const QColor ground = !on          ? theme::color(theme::disabledFieldFill)
                              : m_d.filled ? m_d.fillColor
                                           : QColor(Qt::white);
        const QColor ink = on ? m_d.floatingLabelColor : offColor(m_d.floatingLabelColor);
        if (ground == m_labelGround && ink == m_labelInk)
            return;
        m_labelGround = ground;
        m_labelInk = ink;
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::Window, ground);
        pal.setColor(QPalette::WindowText, ink);
        m_label->setPalette(pal);
        m_label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; %3 }")
                                   .arg(css(ground), css(ink), controls::unpaddedSheet()));
    }

    void paintIcon()
    {
        const bool on = m_field->isEnabled();
        if (m_iconOn && *m_iconOn == on)
            return;
        m_iconOn = on;
        const QColor ink = on ? m_d.prefixIconColor : offColor(m_d.prefixIconColor);
        m_icon->setPixmap(
            icons::icon(m_d.prefixIcon, ink, m_d.iconSize)
                .pixmap(QSize(m_d.iconSize, m_d.iconSize), m_field->devicePixelRatioF()));
    }

    void setPlaceholder(const QString &text, const QColor &color)
    {
        QPalette pal = m_field->palette();
        pal.setColor(QPalette::PlaceholderText, color);
        pal.setColor(QPalette::Disabled, QPalette::PlaceholderText, offColor(color));
        m_field->setPalette(pal);
        if (auto *edit = editor()) {
            QPalette ep = edit->palette();
            ep.setColor(QPalette::PlaceholderText, color);
            ep.setColor(QPalette::Disabled, QPalette::PlaceholderText, offColor(color));
            edit->setPalette(ep);
            edit->setPlaceholderText(text);
        }
        if (auto *box = qobject_cast<QComboBox *>(m_field.data()))
            box->setPlaceholderText(text);
        else if (auto *t = qobject_cast<QTextEdit *>(m_field.data()))
            t->setPlaceholderText(text);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(m_field.data()))
            p->setPlaceholderText(text);
    }

    void update()
    {
        if (!m_field)
            return;
        const bool floating = m_d.floatAlways || hasFocus() || !isEmpty();
        // Without a label (a search box) the hint is the placeholder, focused or not.
        if (floating || m_d.label.isEmpty())
            setPlaceholder(m_d.hint, m_d.hintColor);
        else
            setPlaceholder(m_d.label, m_d.labelColor);
        paintLabel();
        m_label->setVisible(floating && !m_d.label.isEmpty());
        m_label->adjustSize();
        m_label->move(m_d.padding - kLabelInset, 0);
        m_label->raise();
        if (m_icon) {
            paintIcon();
            const int top = m_label->height() / 2;
            m_icon->move(m_d.padding, top + (m_field->height() - top - m_icon->height()) / 2);
            m_icon->raise();
        }
    }

    QPointer<QWidget> m_field;
    AppInputDecoration m_d;
    QLabel *m_label = nullptr;
    QLabel *m_icon = nullptr;
    std::optional<bool> m_iconOn;
    QColor m_labelGround;
    QColor m_labelInk;
};

} // namespace

QFont AppInputDecoration::labelFont() const
{
    return controls::textFont(labelSize, labelWeight);
}

QFont AppInputDecoration::floatingLabelFont() const
{
    return controls::textFont(labelSize, floatingLabelWeight);
}

QFont AppInputDecoration::hintFont() const
{
    return controls::textFont(hintSize);
}

QFont AppInputDecoration::errorFont() const
{
    return controls::textFont(errorSize);
}

QString AppInputDecoration::styleSheet(const QString &selector) const
{
    // The label floats across the top outline: the outline starts half its height down.
    const int top = QFontMetrics(floatingLabelFont()).height() / 2;
    const int left = padding + (prefixIcon.isEmpty() ? 0 : iconSize + kIconGap);
    const int width = px(enabledBorderWidth);
    const int focus = px(focusedBorderWidthF);
    const int focusError = px(focusedErrorBorderWidth);
    auto box = [&](int border, const QColor &color) {
        const int inset = border - width; // the text stays put when the outline grows
        return QStringLiteral("border: %1px solid %2; padding: %3px %3px %3px %4px;")
            .arg(border)
            .arg(css(color))
            .arg(padding - inset)
            .arg(left - inset);
    };
    QString s;
    s += QStringLiteral("%1 { margin-top: %2px; background-color: %3; border-radius: %4px; %5 }\n")
             .arg(selector)
             .arg(top)
             .arg(filled ? css(fillColor) : QStringLiteral("transparent"))
             .arg(radius)
             .arg(box(width, enabledBorderColor));
    s += QStringLiteral("%1:focus { %2 }\n").arg(selector, box(focus, focusedBorderColor));
    s += QStringLiteral("%1[%2=\"true\"] { %3 }\n")
             .arg(selector, QLatin1String(theme::errorProperty), box(width, errorBorderColor));
    s += QStringLiteral("%1[%2=\"true\"]:focus { %3 }\n")
             .arg(selector, QLatin1String(theme::errorProperty), box(focusError, errorBorderColor));
    // Off: a quiet fill and outline, and the text greyed.
    s += QStringLiteral("%1:disabled { background-color: %2; color: %3; border-color: %4; }\n")
             .arg(selector, css(theme::color(theme::disabledFieldFill)),
                  css(offColor(theme::color(theme::textPrimary))),
                  css(theme::color(theme::disabledFieldBorder)));
    s += QStringLiteral("%1 QLineEdit { border: none; border-radius: 0; padding: 0; margin: 0; "
                        "background: transparent; }\n")
             .arg(selector);
    return s;
}

void AppInputDecoration::apply(QWidget *field) const
{
    if (!field)
        return;
    delete field->findChild<QObject *>(QStringLiteral("inputDecoration"),
                                       Qt::FindDirectChildrenOnly);
    QString selector;
    if (qobject_cast<QComboBox *>(field))
        selector = QStringLiteral("QComboBox");
    else if (qobject_cast<QLineEdit *>(field))
        selector = QStringLiteral("QLineEdit");
    else
        selector = QString::fromLatin1(field->metaObject()->className());
    field->setStyleSheet(styleSheet(selector));
    new DecorationState(field, *this);
}

namespace app_input_decoration {

AppInputDecoration appInputDecoration(const QString &label, const QString &hint,
                                      const QString &icon)
{
    using namespace controls;
    AppInputDecoration d;
    d.label = label;
    d.hint = hint.isEmpty() ? QStringLiteral("Enter ") + label : hint;
    d.labelColor = color(inputLabel);
    d.labelSize = inputLabelSize;
    d.labelWeight = theme::weightRegular;
    d.floatingLabelColor = color(inputFloatingLabel);
    d.floatingLabelWeight = theme::weightSemiBold;
    d.hintColor = color(inputHint);
    d.hintSize = inputHintSize;
    d.errorSize = inputErrorSize;
    d.prefixIcon = icon;
    d.prefixIconColor = color(inputIcon);
    d.iconSize = inputIconSize;
    d.filled = true;
    d.fillColor = color(theme::surface);
    d.padding = inputPadding;
    d.radius = inputRadius;
    d.enabledBorderWidth = theme::borderWidth;
    d.enabledBorderColor = color(inputBorder);
    d.focusedBorderWidthF = inputFocusBorderWidth;
    d.focusedBorderWidth = px(inputFocusBorderWidth);
    d.focusedBorderColor = color(inputFocusBorder);
    d.errorBorderColor = color(inputError);
    d.focusedErrorBorderWidth = inputFocusBorderWidth;
    return d;
}

} // namespace app_input_decoration
