#include "features/campaigns/widgets/campaign_search_bar.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGridLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStringListModel>

CampaignSearchBar::CampaignSearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("campaignSearchBar"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("campaignNameSearch"));
    m_name->setPlaceholderText(QStringLiteral("Search campaign"));
    m_name->setClearButtonEnabled(true);
    m_owner = new QLineEdit(this);
    m_owner->setObjectName(QStringLiteral("campaignOwnerSearch"));
    m_owner->setPlaceholderText(QStringLiteral("Search user"));
    m_owner->setClearButtonEnabled(true);
    m_owners = new QStringListModel(this);
    m_completer = new QCompleter(m_owners, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setMaxVisibleItems(8);
    m_owner->setCompleter(m_completer);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    place();
    connect(m_name, &QLineEdit::textChanged, this, &CampaignSearchBar::report);
    connect(m_owner, &QLineEdit::textEdited, this, [this] {
        m_exactOwner = false;
        report();
    });
    // The clear button sets the text without an edit.
    connect(m_owner, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty() && m_exactOwner) {
            m_exactOwner = false;
            report();
        }
    });
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &name) { pickOwner(name); });
}

void CampaignSearchBar::setCampaigns(const QList<Campaign> &campaigns)
{
    m_owners->setStringList(CampaignListFilter::owners(campaigns));
}

CampaignListFilter CampaignSearchBar::filter() const
{
    return {m_name->text(), m_owner->text(), m_exactOwner};
}

void CampaignSearchBar::pickOwner(const QString &name)
{
    m_exactOwner = true;
    m_owner->setText(name);
    m_owner->clearFocus();
    report();
}

void CampaignSearchBar::report()
{
    emit filterChanged(filter());
}

void CampaignSearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= 560;
    if (wide != m_sideBySide) {
        m_sideBySide = wide;
        place();
    }
}

void CampaignSearchBar::place()
{
    m_grid->removeWidget(m_name);
    m_grid->removeWidget(m_owner);
    m_grid->addWidget(m_name, 0, 0);
    if (m_sideBySide) {
        m_grid->addWidget(m_owner, 0, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->addWidget(m_owner, 1, 0);
        m_grid->setColumnStretch(1, 0);
    }
}
