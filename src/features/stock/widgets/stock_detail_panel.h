#pragma once

// One stock batch in full: identity chips, availability and usage, rates, and a tile per user
// allocation with its figures and the Transfer and Return buttons; the foot holds "Assign
// Stock" and "Sell Shares". The panel only reports the user's choices.

#include "features/stock/models/stock_models.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class StockDetailPanel : public QWidget
{
    Q_OBJECT
public:
    StockDetailPanel(const StockBatch &batch, bool canManageAll, QWidget *parent = nullptr);

    const StockBatch &batch() const { return m_batch; }

signals:
    void closeRequested();
    void assignRequested();
    void sellRequested();
    void transferRequested(const StockUserAllocation &allocation);
    void returnRequested(const StockUserAllocation &allocation);

private:
    QWidget *chip(const QString &icon, const QString &label, const QString &value,
                  const QString &copyLabel = {});
    QWidget *metric(const QString &label, const QString &value, const QColor &color,
                    const char *name);
    QWidget *userTile(const StockUserAllocation &allocation);
    QWidget *smallInfo(const QString &label, const QString &value, QWidget *parent);

    StockBatch m_batch;
    bool m_canManageAll = false;
};

// A rounded bar filled to a fraction clamped to 0..1.
class StockProgressBar : public QWidget
{
    Q_OBJECT
public:
    StockProgressBar(double fraction, const QColor &color, QWidget *parent = nullptr);
    double fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fill = 0;
    QColor m_color;
};
