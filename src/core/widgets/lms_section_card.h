#pragma once

// The titled card of the LMS screens: a white full-width card with rounded corners, a light
// border and a soft shadow; the title line holds the icon in white on a small square with the
// brand gradient, the title and an optional trailing control at the right; the content below.
// It has no behaviour of its own.

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class LmsSectionCard : public QWidget
{
    Q_OBJECT
public:
    // icon: a Material icon name. The card takes ownership of content and trailing.
    LmsSectionCard(const QString &title, const QString &icon, QWidget *content,
                   QWidget *trailing = nullptr, QWidget *parent = nullptr);
    QString title() const;
    QWidget *content() const { return m_content; }
    QWidget *trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_trailing = nullptr;
};
