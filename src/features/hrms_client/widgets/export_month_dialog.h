#pragma once

// Asks which month an Excel download covers: a year bar and twelve month tiles; answers with
// the first day of the chosen month, or nothing when cancelled.

#include "core/utils/date_utils.h"
#include "features/hrms_client/models/export_month.h"

#include <QDialog>
#include <QList>

#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class ExportMonthDialog : public QDialog
{
    Q_OBJECT
public:
    ExportMonthDialog(const QDate &initialMonth, const QString &title,
                      const QDate &today = date_utils::todayIst(), QWidget *parent = nullptr);

    const ExportMonthChoice &choice() const { return m_choice; }

    // Shows the dialog over context and waits for the answer.
    static QCoro::Task<std::optional<QDate>> ask(QWidget *context, QDate initialMonth,
                                                 QString title);

private:
    void refresh();

    ExportMonthChoice m_choice;
    QLabel *m_year = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QList<QPushButton *> m_tiles;
    QPushButton *m_download = nullptr;
};
