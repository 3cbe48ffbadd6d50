#pragma once

// The state and city fields of the lead case forms side by side, each half the width; the
// city suggestions follow the state typed.

#include <QWidget>

class GeoSuggestField;

class StateCityFields : public QWidget
{
    Q_OBJECT
public:
    explicit StateCityFields(QWidget *parent = nullptr);

    GeoSuggestField *stateField() const { return m_state; }
    GeoSuggestField *cityField() const { return m_city; }
    QString state() const;
    QString city() const;
    void setShowErrors(bool show);

private:
    GeoSuggestField *m_state = nullptr;
    GeoSuggestField *m_city = nullptr;
};
