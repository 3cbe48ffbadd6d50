#pragma once

// The titled card of forms: a white rounded card with soft shadows, a header strip tinted with
// the accent colour holding an icon tile and the title, and the content below.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class SectionCard : public QWidget
{
    Q_OBJECT
public:
    // icon: a Material icon name; color: the accent.
    SectionCard(const QString &icon, const QString &title, const QColor &color,
                QWidget *child = nullptr, QWidget *parent = nullptr);

    QString title() const;
    QColor accent() const { return m_color; }
    QWidget *child() const { return m_child; }
    // Replaces the content; the card takes ownership.
    void setChild(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF cardRect() const;

    QColor m_color;
    QLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_child = nullptr;
};
