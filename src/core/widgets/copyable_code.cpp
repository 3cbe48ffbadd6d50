#include "core/widgets/copyable_code.h"

#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

// A one-line label that ends in an ellipsis when it is given less room than its text needs.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(foregroundRole()));
        p.setFont(font());
        p.drawText(r, int(alignment()) | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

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
    connect(this, &QToolButton::clicked, this,
            [this] { copyable_code::copyCodeToClipboard(this, m_value, m_label); });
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
    m_text = new ElidedLabel(this);
    m_text->setObjectName(QStringLiteral("copyableCodeText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(trimmed.isEmpty() ? placeholder : trimmed);
    if (style.font != QFont())
        m_text->setFont(style.font);
    if (style.color.isValid()) {
        QPalette pal = m_text->palette();
        pal.setColor(QPalette::WindowText, style.color);
        m_text->setPalette(pal);
    }
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_text, 0);
    if (!trimmed.isEmpty()) {
        m_button = new CopyCodeButton(trimmed, copyLabel, iconSize, {}, this);
        row->addWidget(m_button, 0);
    }
    // As narrow as the content.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QString CopyableCode::shownText() const
{
    return m_text->text();
}

namespace copyable_code {

void copyCodeToClipboard(QWidget *context, const QString &value, const QString &label)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(v);
    if (!context)
        return;
    SnackBar::hideCurrent(context);
    SnackBar::show(context, label + QStringLiteral(" copied: ") + v, controls::copyConfirmMs);
}

} // namespace copyable_code
