#include "features/sheet_kit/widgets/recovery_elided_label.h"

#include <QEvent>
#include <QFontMetrics>

RecoveryElidedLabel::RecoveryElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void RecoveryElidedLabel::setFullText(const QString &text)
{
    // One line: breaks from outside would otherwise start a second line.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (flat == m_full && !QLabel::text().isEmpty())
        return;
    m_full = flat;
    updateGeometry();
    refresh();
}

void RecoveryElidedLabel::setMaxTextWidth(int width)
{
    m_maxWidth = qMax(0, width);
    updateGeometry();
    refresh();
}

bool RecoveryElidedLabel::isElided() const
{
    return QLabel::text() != m_full;
}

int RecoveryElidedLabel::extraWidth() const
{
    return width() - contentsRect().width() + 2 * margin() + 1;
}

QSize RecoveryElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(m_full) + extraWidth();
    if (m_maxWidth > 0)
        w = qMin(w, m_maxWidth);
    const int h = QLabel::sizeHint().height();
    return {w, h};
}

QSize RecoveryElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void RecoveryElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void RecoveryElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        refresh();
    }
}

void RecoveryElidedLabel::refresh()
{
    int available = contentsRect().width() - 2 * margin();
    if (m_maxWidth > 0)
        available = qMin(available, m_maxWidth - extraWidth());
    const QFontMetrics fm(font());
    const QString shown = fm.horizontalAdvance(m_full) <= available
                              ? m_full
                              : fm.elidedText(m_full, Qt::ElideRight, available);
    if (shown != QLabel::text())
        QLabel::setText(shown);
}
