#pragma once

// The payments recorded against one deal of a share-list report, read-only: a purchase of the
// buy-received list or a sale of the sale-transfer list. Loads when it opens; a row without a
// whole id above 0 opens nothing (no request goes out).

#include <QDialog>
#include <QJsonObject>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class ReportRowsModel;

class DealPaymentsDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Purchase, Sale };

    DealPaymentsDialog(const QJsonObject &row, Kind kind, QWidget *parent = nullptr);

    // The row's deal id, or 0 when it has no whole id above 0.
    static qint64 dealId(const QJsonObject &row);
    // Shows the dialog over context for row and completes when it has closed.
    static QCoro::Task<> open(QWidget *context, QJsonObject row, Kind kind);

    LoadedStateView *state() const { return m_state; }
    ReportRowsModel *model() const { return m_model; }
    QCoro::Task<> load();
    void detachLoad();

private:
    QJsonObject m_row;
    Kind m_kind;
    LoadedStateView *m_state = nullptr;
    ReportRowsModel *m_model = nullptr;
};
