#pragma once

// The chips of the notification screens: a type chip with its count in an inner pill, and a
// plain selectable pill (filters such as "Unread only").

#include <QAbstractButton>
#include <QColor>
#include <QPushButton>

// A pill with a label and, in a small inner pill, a count. Selected (checked): filled with its
// colour, white text; otherwise tinted with its colour (10 %), text in its colour.
class CountChip : public QAbstractButton
{
    Q_OBJECT
public:
    CountChip(const QString &label, int count, const QColor &color, QWidget *parent = nullptr);

    int count() const { return m_count; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    QColor m_color;
};

// A checkable pill button; selected: filled, otherwise pale. Texts are plain.
class FilterChip : public QPushButton
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor selectedFill, selectedText, fill, text, border;
    };
    FilterChip(const QString &text, const Colors &colors, QWidget *parent = nullptr);
};
