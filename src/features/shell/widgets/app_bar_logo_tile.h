#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QTimer;
class QVariantAnimation;

// The brand mark of the application bar on its small tile, with a thin green line along the
// bottom. On a dark bar a light band sweeps across it three times: at once, then twice more
// 4.6 s apart.
class AppBarLogoTile : public QWidget
{
public:
    AppBarLogoTile(bool onDark, const QColor &accent, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startPass();

    bool m_onDark = false;
    QColor m_accent;
    QPixmap m_logo;
    int m_passesLeft = 0;
    QVariantAnimation *m_sweep = nullptr;
    QTimer *m_interval = nullptr;
};
