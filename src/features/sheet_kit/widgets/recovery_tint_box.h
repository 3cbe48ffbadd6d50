#pragma once

#include <QColor>
#include <QWidget>

// A rounded square filled with a colour at some opacity, holding a Material icon in the full
// colour (or no icon: a plain dot or swatch).
class RecoveryTintBox : public QWidget
{
    Q_OBJECT
public:
    RecoveryTintBox(const QString &icon, const QColor &color, qreal tint, int boxSize, int iconSize,
                    int radius, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QColor color() const { return m_color; }
    void setIcon(const QString &icon);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    qreal m_tint;
    int m_iconSize;
    int m_radius;
};
