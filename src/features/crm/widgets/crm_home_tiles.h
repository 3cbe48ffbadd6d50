#pragma once

// The tappable tiles of the CRM home and the grid that lays them out: a tile grows slightly
// while hovered (with a soft shadow) and shrinks while pressed; a click runs its action.

#include <QAbstractButton>
#include <QColor>
#include <QList>

class QVariantAnimation;

// The hover and press scale of a home tile; subclasses paint the tile itself.
class HoverScaleTile : public QAbstractButton
{
    Q_OBJECT
public:
    explicit HoverScaleTile(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // The scale the tile is heading for: 0.98 pressed, else 1.015 hovered, else 1.
    qreal targetScale() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Paints the tile into rect (the painter already holds the scale).
    virtual void paintTile(QPainter &painter, const QRectF &rect) = 0;

private:
    void animateTo(qreal scale);

    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_scale = 1.0;
    QVariantAnimation *m_animation = nullptr;
};

// A quick action: its icon over a one-line label on a two-colour gradient.
class QuickActionTile : public HoverScaleTile
{
    Q_OBJECT
public:
    QuickActionTile(const QString &icon, const QString &label, const QColor &from, const QColor &to,
                    QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintTile(QPainter &painter, const QRectF &rect) override;

private:
    QString m_icon;
    QString m_label;
    QColor m_from;
    QColor m_to;
};

// A mini summary card: an icon chip in its tone, the value over the title, a chevron.
class MiniStatCard : public HoverScaleTile
{
    Q_OBJECT
public:
    MiniStatCard(const QString &icon, const QString &title, const QString &value,
                 const QColor &tone, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintTile(QPainter &painter, const QRectF &rect) override;

private:
    QString m_icon;
    QString m_title;
    QString m_value;
    QColor m_tone;
};

// Lays its tiles out in columns of equal width: floor((width + gap) / step) columns, kept
// within 1..tiles, rows gap apart.
class TileGrid : public QWidget
{
    Q_OBJECT
public:
    TileGrid(int step, int tileHeight, QWidget *parent = nullptr);

    void addTile(QWidget *tile);
    int columns() const;
    double tileWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    int m_step;
    int m_tileHeight;
    QList<QWidget *> m_tiles;
};
