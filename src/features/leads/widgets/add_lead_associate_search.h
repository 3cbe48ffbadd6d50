#pragma once

// "Search Associate": a search field with its button over the results; picking a row closes
// the dialog with that associate. A failed search shows its failure with Retry, never the
// results of an earlier search or "No associates found".

#include <QDialog>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class QLineEdit;
class QListWidget;
class QStackedWidget;

class AddLeadAssociateSearch : public QDialog
{
    Q_OBJECT
public:
    // AddLead: hint "Search by name or Associate code...", one text per row with
    // "Associate Code: ", "No associates found" while empty. Edit (the lead edit form): hint
    // "Search...", the name over the associate code in each row.
    enum class Look { AddLead, Edit };
    explicit AddLeadAssociateSearch(QWidget *parent = nullptr, Look look = Look::AddLead);

    // The row picked ("id", "name", "ba_code"); empty until one is.
    QVariantMap picked() const { return m_picked; }
    // The failure of the last search; empty after an answer.
    QString failure() const { return m_failure; }

private:
    QCoro::Task<> runSearch();
    void showResults();

    QLineEdit *m_query = nullptr;
    QStackedWidget *m_area = nullptr;
    QListWidget *m_list = nullptr;
    ErrorRetryBlock *m_failed = nullptr;
    QString m_failure;
    QList<QVariantMap> m_results;
    QVariantMap m_picked;
    bool m_searching = false;
    Look m_look = Look::AddLead;
};
