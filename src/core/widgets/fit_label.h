#pragma once

// A one-line figure that shrinks to fit its place: drawn at its font's size when the text fits
// the width it is given, else at the size that fits (down to a floor), never cut. Its whole text
// is the tooltip when it had to shrink.

#include <QWidget>

class FitLabel : public QWidget
{
    Q_OBJECT
public:
    explicit FitLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    // The smallest point size it shrinks to (default 7).
    void setMinimumPointSize(qreal points);

    // The font the text is drawn in at the current width.
    QFont fittedFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();

    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    qreal m_minPoints = 7;
    QFont m_fitted;
};
