#pragma once

// A surface that runs an action when it is tapped: a left press released inside it. Cards and
// rows that open something are built on it. Without an action it only draws.

#include <QFrame>
#include <functional>

class TapArea : public QFrame
{
public:
    explicit TapArea(std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool hasAction() const { return bool(m_onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};
