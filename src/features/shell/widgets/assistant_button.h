#pragma once

#include <QAbstractButton>
#include <functional>

// The extended floating "Ask AI" button of the wide page shells: the sparkle icon and the label
// in white on the brand blue. It runs its action when clicked; without one it shows disabled
// and keeps its tooltip.
class AssistantButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AssistantButton(std::function<void()> onOpen, QWidget *parent = nullptr);

    // Room around the pill for its shadow.
    static QMargins shadowMargins();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    std::function<void()> m_onOpen;
};
