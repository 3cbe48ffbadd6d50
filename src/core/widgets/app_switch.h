#pragma once

#include <QCheckBox>

// An on/off switch: a rounded track with a round knob, on the right of the row when it has a
// text. It is a check box underneath (checked, toggled, click, keyboard), drawn as a switch.
class AppSwitch : public QCheckBox
{
    Q_OBJECT
public:
    explicit AppSwitch(QWidget *parent = nullptr);
    explicit AppSwitch(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
