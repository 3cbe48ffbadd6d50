#pragma once

// One share sale in full, read-only: code and status, parties, rates, taxes, final amounts,
// statuses and notes, and its deal note documents. Loaded by id when it opens, on refresh and
// on "Retry"; a failed load shows the error view, never the figures of an earlier load.

#include "features/sales/models/share_sale.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LoadedStateView;
class LiveState;
class QPushButton;
class QScrollArea;
class QStackedWidget;

class SaleDetailScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SaleDetailScreen(qint64 saleId, QWidget *parent = nullptr);
    ~SaleDetailScreen() override;

    qint64 saleId() const { return m_saleId; }
    bool isLoading() const;
    const std::optional<ShareSale> &sale() const { return m_sale; }
    // The text of the last failed load; empty once a load succeeded.
    QString loadError() const { return m_loadError; }
    QString title() const;

    QCoro::Task<> load();

    // "Sale Detail", then "Sale Detail — " and the code of the last sale loaded.
    static QString titleFor(const std::optional<ShareSale> &sale);

signals:
    void loadFinished();

private:
    void rebuildCard();
    QWidget *statusChip(const QString &status, QWidget *parent) const;
    QWidget *documentRow(const QString &icon, const QString &label, const QString &address,
                         const QString &name, QWidget *parent);
    QCoro::Task<> openDocument(QPushButton *button, QString address);

    qint64 m_saleId = 0;
    std::optional<ShareSale> m_sale;
    QString m_loadError;
    LiveState *m_live = nullptr;

    CommonAppBar *m_bar = nullptr;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
};
