/*
 * Shows a code with a copy button and puts codes on the clipboard with a confirmation message.
 * CopyableCode lays out an elided label and, when there is a code, a CopyCodeButton beside it. A
 * click on the button ends in copyCodeToClipboard(), a free function that needs neither widget, so
 * other code can copy in the same way.
 */
#include "core/widgets/copyable_code.h"

#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/snack_bar.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>

CopyCodeButton::CopyCodeButton(const QString &value, const QString &copyLabel, int iconSize,
                               const QColor &iconColor, QWidget *parent)
    : QToolButton(parent), m_value(value.trimmed()), m_label(copyLabel)
{
    using namespace controls;
    setObjectName(QStringLiteral("copyCodeButton"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIcon(icons::icon(QStringLiteral("content_copy"),
                        iconColor.isValid() ? iconColor : color(copyIcon), iconSize));
    setIconSize(QSize(iconSize, iconSize));
    setToolTip(QStringLiteral("Copy ") + copyLabel);
    setStyleSheet(copyButtonSheet());
    setVisible(!m_value.isEmpty());
    // The lambda reads m_value at the time of the click, so a later setValue() takes effect
    // without connecting again.
    connect(this, &QToolButton::clicked, this,
            [this] { copyable_code::copyCodeToClipboard(this, m_value, m_label); });
}

void CopyCodeButton::setValue(const QString &value)
{
    m_value = value.trimmed();
    // isHidden() tells whether this button itself was hidden, whereas isVisible() is also false
    // while a parent is not shown yet. Comparing with it calls setVisible() only when the state
    // has to change.
    if (isHidden() != m_value.isEmpty())
        setVisible(!m_value.isEmpty());
}

CopyableCode::CopyableCode(const QString &value, const QString &copyLabel, const TextStyle &style,
                           const QString &placeholder, int iconSize, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("copyableCode"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(controls::copyGap);

    const QString trimmed = value.trimmed();
    m_text = new ElidedLabel(trimmed.isEmpty() ? placeholder : trimmed, this);
    m_text->setObjectName(QStringLiteral("copyableCodeText"));
    // A default-constructed font stands for "none given" and leaves the label's own font in place.
    if (style.font != QFont())
        m_text->setFont(style.font);
    // Squeezed, it still shows the ellipsis.
    m_text->setMinimumWidth(QFontMetrics(m_text->font()).horizontalAdvance(QChar(0x2026)));
    if (style.color.isValid()) {
        QPalette pal = m_text->palette();
        pal.setColor(QPalette::WindowText, style.color);
        m_text->setPalette(pal);
    }
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_text, 0);
    // A placeholder is nothing to copy, so no button is made and m_button stays null, which
    // hasCopyButton() reports.
    if (!trimmed.isEmpty()) {
        m_button = new CopyCodeButton(trimmed, copyLabel, iconSize, {}, this);
        row->addWidget(m_button, 0);
    }
    // As narrow as the content.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QString CopyableCode::shownText() const
{
    // The full text, even while the label shows it shortened.
    return m_text->fullText();
}

namespace copyable_code {

// Trims again because it can be called with any string: " AB12 " with the label "Sale code" copies
// "AB12" and shows "Sale code copied: AB12".
void copyCodeToClipboard(QWidget *context, const QString &value, const QString &label)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(v);
    // Checked after the clipboard is set: without a context the copy still happens, only the
    // message is left out.
    if (!context)
        return;
    // The message on screen goes first, so the new confirmation takes its place.
    SnackBar::hideCurrent(context);
    SnackBar::show(context, label + QStringLiteral(" copied: ") + v, controls::copyConfirmMs);
}

} // namespace copyable_code
