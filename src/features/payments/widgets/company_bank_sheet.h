#pragma once

// The content of the company bank accounts sheet: a grab handle that resizes the sheet, the
// header (title, "Add", close) and one row per account of the form's list, following it as it
// changes. Rows offer the editor and the removal.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class PaymentFormController;
class QVBoxLayout;
class SheetHost;
namespace purchase_list_ui {
class RowSendGuards;
}

class CompanyBankSheet : public QWidget
{
    Q_OBJECT
public:
    explicit CompanyBankSheet(PaymentFormController *controller, QWidget *parent = nullptr);

    // The sheet that shows this content: the grab handle resizes its panel.
    void attach(SheetHost *host);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the controller's bank list load: loading, failed with Retry, empty or the rows.
    void showBanks();
    void clearRows();
    QWidget *row(const QJsonObject &bank);
    QCoro::Task<> confirmDelete(QJsonObject bank);
    // Gives the panel share of the window's height (within the sheet's bounds).
    void resizePanel(qreal share);

    QPointer<PaymentFormController> m_controller;
    QPointer<SheetHost> m_host;
    QPointer<QWidget> m_panel; // the host's panel
    QWidget *m_handle = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    int m_shownLoad = 0;
    bool m_shownLoading = false;
    bool m_shownOnce = false;
    QSet<qint64> m_removing; // accounts whose removal is on its way
    purchase_list_ui::RowSendGuards *m_sends = nullptr;
    qreal m_share; // of the window's height
    bool m_resizing = false;
    int m_dragStartY = 0;
    qreal m_dragStartShare = 0;
};
