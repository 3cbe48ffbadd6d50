#pragma once

// One button of the lead detail pane's action bars: a rounded box with an icon and a label
// (or the icon alone, square). Filled with its colour when primary, else white with the icon
// in its colour. A button without an action is disabled and drawn grey.

#include <QAbstractButton>
#include <QColor>
#include <QString>

class LeadActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Style
    {
        QColor color{};
        QString icon{}; // Material icon name
        QString label{};
        int height = 36;
        bool iconOnly = false;
        bool primary = false;
        QString tooltip{};
    };

    explicit LeadActionButton(const Style &style, QWidget *parent = nullptr);

    const Style &style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label as painted at the present width (cut with an ellipsis only when too narrow).
    QString shownLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Style m_style;
    bool m_hovered = false;
};
