#pragma once

// The LMS onboarding list as a model: every lead once, the shown ones filtered by type and
// search text without a request.

#include "features/lms_dashboards/services/dashboard_service.h"

#include <QAbstractListModel>
#include <QList>

class OnboardingListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { LeadRole = Qt::UserRole + 1 };
    explicit OnboardingListModel(QObject *parent = nullptr);

    void setLeads(QList<LMSLead> leads);
    // filter: "ALL" or a type code compared exactly; search: the name in any case, or the
    // phone as typed.
    void setFilter(const QString &filter, const QString &search);
    const QList<LMSLead> &allLeads() const { return m_all; }
    const LMSLead &shownAt(int row) const { return m_all.at(m_shown.at(row)); }
    int shownCount() const { return int(m_shown.size()); }

    static QList<int> filtered(const QList<LMSLead> &leads, const QString &filter, const QString &search);
    static QStringList filters();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void refilter();

    QList<LMSLead> m_all;
    QList<int> m_shown;
    QString m_filter = QStringLiteral("ALL");
    QString m_search;
};
