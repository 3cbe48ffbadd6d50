#pragma once

// "Search Associate": a search field with its button over the results; picking a row closes
// the dialog with that associate.

#include <QDialog>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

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

private:
    QCoro::Task<> runSearch();
    void showResults();

    QLineEdit *m_query = nullptr;
    QStackedWidget *m_area = nullptr;
    QListWidget *m_list = nullptr;
    QList<QVariantMap> m_results;
    QVariantMap m_picked;
    bool m_searching = false;
    Look m_look = Look::AddLead;
};
