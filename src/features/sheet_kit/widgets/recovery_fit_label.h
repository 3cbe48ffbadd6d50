#pragma once

// A one-line label whose text takes a smaller size when it does not fit its room, never cut and
// never larger than its designed size.

#include <QLabel>

class RecoveryFitLabel : public QLabel
{
public:
    // Bold at the pixel size of nominal, fitted to its own width at any size down to 1 px.
    RecoveryFitLabel(const QString &text, qreal nominal, QWidget *parent);
    // In the font its style role gives it, fitted by its owner (fitTo) down to three quarters
    // of that size.
    RecoveryFitLabel(const QString &text, const char *role, QWidget *parent);

    // Draws the text at the largest size, from the designed one down to the floor, at which it
    // is no wider than room; at the designed size when room is not known yet (0 or less).
    void fitTo(int room);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setFitSheet(const QString &sheet);

    bool m_fitsOwnWidth = false;
    qreal m_floor = 0; // the smallest size as a share of the designed one
    QFont m_designed;  // the font with no fitted size over it, once read
    bool m_designedKnown = false;
    bool m_restyling = false; // our own fitted size being set
};
