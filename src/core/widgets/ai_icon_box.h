#pragma once

#include <QWidget>

// The AI mark: a rounded square filled with a left-to-right blue gradient, holding a white
// sparkle. Display only.
class AiIconBox : public QWidget
{
    Q_OBJECT
public:
    explicit AiIconBox(int size, QWidget *parent = nullptr);

    int boxSize() const { return m_size; }

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
};
