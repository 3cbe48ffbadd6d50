#pragma once

// Lays its parts out one way from a width on and another below it.

#include <QList>
#include <QWidget>
#include <functional>

class WidthSwitch : public QWidget
{
public:
    using Build = std::function<void(bool wide, QWidget *host)>;
    WidthSwitch(int threshold, Build build, const QList<QWidget *> &parts);
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply(bool wide);
    int m_threshold;
    Build m_build;
    bool m_wide = true;
};
