#pragma once

#include <QWidget>

class QVariantAnimation;

// A thin indeterminate progress line: a bar sliding across a pale track. It runs only while
// shown.
class RecoveryProgressLine : public QWidget
{
    Q_OBJECT
public:
    explicit RecoveryProgressLine(QWidget *parent = nullptr);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_animation = nullptr;
    qreal m_phase = 0;
};
