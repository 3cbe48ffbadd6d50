#pragma once

// The campaigns list's search: a campaign name field and an owner field with suggestions.

#include "features/campaigns/models/campaign_list_filter.h"

#include <QWidget>

class QCompleter;
class QGridLayout;
class QLineEdit;
class QStandardItemModel;

class CampaignSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit CampaignSearchBar(QWidget *parent = nullptr);

    // The owner suggestions come from every campaign given here.
    void setCampaigns(const QList<Campaign> &campaigns);
    CampaignListFilter filter() const;
    // Picks an owner as a suggestion would (exact match).
    void pickOwner(const QString &name);

signals:
    void filterChanged(const CampaignListFilter &filter);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();
    void place();
    void showAllOwners();

    QLineEdit *m_name = nullptr;
    QLineEdit *m_owner = nullptr;
    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_owners = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_exactOwner = false;
    bool m_sideBySide = true;
};
