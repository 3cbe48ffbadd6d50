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
    explicit AddLeadAssociateSearch(QWidget *parent = nullptr);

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
};
