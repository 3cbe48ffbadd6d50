/*
 * Places two suggestion fields side by side with equal stretch and joins them in one direction:
 * the city field asks for its options through a function that reads the state field.
 */
#include "features/leads/widgets/state_city_fields.h"

#include "features/leads/services/lead_geo.h"
#include "features/leads/widgets/geo_suggest_field.h"
#include "features/leads/widgets/ledger_look.h"

#include <QHBoxLayout>

StateCityFields::StateCityFields(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stateCityFields"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, ledger::placeRowBelow);
    row->setSpacing(ledger::placeFieldGap);
    m_state = new GeoSuggestField(QStringLiteral("State"), &LeadGeo::states, this);
    // The text is read each time the function runs, so later edits to the state count. m_state has
    // to be created first, since the function dereferences it.
    m_city = new GeoSuggestField(
        QStringLiteral("City"), [this] { return LeadGeo::citiesOf(m_state->text()); }, this);
    row->addWidget(m_state, 1, Qt::AlignTop);
    row->addWidget(m_city, 1, Qt::AlignTop);
}

QString StateCityFields::state() const
{
    return m_state->text();
}

QString StateCityFields::city() const
{
    return m_city->text();
}

void StateCityFields::setShowErrors(bool show)
{
    m_state->setShowErrors(show);
    m_city->setShowErrors(show);
}
