#include "features/lms_dashboards/models/onboarding_list_model.h"

OnboardingListModel::OnboardingListModel(QObject *parent) : QAbstractListModel(parent) {}

QStringList OnboardingListModel::filters()
{
    return {QStringLiteral("ALL"), QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT"),
            QStringLiteral("ASSOCIATE"), QStringLiteral("INTRODUCER")};
}

QList<int> OnboardingListModel::filtered(const QList<LMSLead> &leads, const QString &filter,
                                         const QString &search)
{
    const QString lower = search.toLower();
    const bool all = filter == u"ALL";
    QList<int> out;
    out.reserve(leads.size());
    for (int i = 0; i < leads.size(); ++i) {
        const LMSLead &l = leads.at(i);
        if (!all && l.clientType != filter)
            continue;
        if (!search.isEmpty() && !l.name.toLower().contains(lower) && !l.phone.contains(search))
            continue;
        out.append(i);
    }
    return out;
}

void OnboardingListModel::setLeads(QList<LMSLead> leads)
{
    beginResetModel();
    m_all = std::move(leads);
    m_shown = filtered(m_all, m_filter, m_search);
    endResetModel();
}

void OnboardingListModel::setFilter(const QString &filter, const QString &search)
{
    m_filter = filter;
    m_search = search;
    refilter();
}

void OnboardingListModel::refilter()
{
    beginResetModel();
    m_shown = filtered(m_all, m_filter, m_search);
    endResetModel();
}

int OnboardingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant OnboardingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const LMSLead &l = shownAt(index.row());
    if (role == Qt::DisplayRole)
        return l.name;
    if (role == LeadRole)
        return QVariant::fromValue(l.id);
    return {};
}
