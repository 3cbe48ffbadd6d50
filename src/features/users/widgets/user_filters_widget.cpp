#include "features/users/widgets/user_filters_widget.h"

#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/smart_search_field.h"
#include "features/users/widgets/users_look.h"

#include <QPushButton>
#include <QVBoxLayout>

const QString UserFiltersWidget::kHistoryKey = QStringLiteral("user_access_usernames");

namespace {

SearchableDropdown *filterDropdown(const QString &label, const QString &icon,
                                   const QStringList &options, const QString &objectName)
{
    auto *d = new SearchableDropdown;
    d->setObjectName(objectName);
    QList<DropdownItem> items;
    for (const QString &o : options)
        items << DropdownItem{o, o, {}, icon};
    d->setItems(items);
    d->setCaption(label);
    d->setLabel(label);
    d->setValue(QStringLiteral("All"));
    d->setMinimumWidth(150);
    return d;
}

} // namespace

UserFiltersWidget::UserFiltersWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userFilters"));
    m_search = new SmartSearchField(kHistoryKey, QStringLiteral("Search name or username"));
    m_search->setObjectName(QStringLiteral("userSearch"));
    m_search->setDense(true);
    m_search->setMinimumWidth(240);
    connect(m_search, &SmartSearchField::changed, this, &UserFiltersWidget::searchChanged);

    m_portal = filterDropdown(QStringLiteral("Portal"), QStringLiteral("dashboard"),
                              {QStringLiteral("All"), QStringLiteral("LMS"), QStringLiteral("CRM"),
                               QStringLiteral("HRMS")},
                              QStringLiteral("userPortalFilter"));
    connect(m_portal, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        emit portalChanged(v.isValid() ? v.toString() : QStringLiteral("All"));
    });
    m_status = filterDropdown(
        QStringLiteral("Status"), QStringLiteral("toggle_on"),
        {QStringLiteral("All"), QStringLiteral("Active"), QStringLiteral("Inactive")},
        QStringLiteral("userStatusFilter"));
    connect(m_status, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        emit statusChanged(v.isValid() ? v.toString() : QStringLiteral("All"));
    });
    m_clear = hr_look::textButton(QStringLiteral("Clear"), QStringLiteral("userFiltersClear"),
                                  users_look::color(users_look::muted));
    connect(m_clear, &QPushButton::clicked, this, &UserFiltersWidget::clearRequested);
    m_clear->hide();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 10, 12, 10);
    setCompact(false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        hr_look::boxSheet(QStringLiteral("#userFilters"), users_look::color(hr_look::white),
                          users_look::color(users_look::rule), 1, users_look::filterCardRadius));
}

void UserFiltersWidget::setCompact(bool compact)
{
    if (m_bar && m_bar->isCompact() == compact)
        return;
    CompactFilterBar *old = m_bar;
    // The new bar takes the controls over; the old one goes empty.
    m_bar = new CompactFilterBar({m_search, m_portal, m_status, m_clear}, 10, 8, compact, this);
    m_layout->addWidget(m_bar);
    delete old;
}

bool UserFiltersWidget::isCompact() const
{
    return m_bar && m_bar->isCompact();
}

void UserFiltersWidget::setSuggestions(const QList<SearchSuggestion> &suggestions)
{
    m_search->setSuggestions(suggestions);
}

void UserFiltersWidget::showState(const QString &portal, const QString &status, bool active)
{
    m_portal->setValue(portal);
    m_status->setValue(status);
    m_clear->setVisible(active);
}

void UserFiltersWidget::clearSearch()
{
    m_search->controller()->clear();
}
