#pragma once

// A KPI card of the HRMS home: an icon square, an optional hint pill, a counting number and a
// label. It lifts under the mouse whether or not it is tappable; only a tappable one shows a
// hand pointer and emits tapped().

#include "features/hrms/widgets/dashboard_card_kit.h"

class AnimatedCountText;
class ElidedLabel;
class PillLabel;

class DashboardKpiCard : public DashCard
{
    Q_OBJECT
public:
    DashboardKpiCard(const QString &icon, const QString &label, double value, const QColor &accent,
                     const QString &hint = {}, bool tappable = false, QWidget *parent = nullptr);

    void setValue(double value);
    void setHint(const QString &hint);
    AnimatedCountText *countText() const { return m_count; }
    QString label() const;
    QString hint() const;

private:
    QWidget *m_iconBox = nullptr;
    PillLabel *m_hint = nullptr;
    ElidedLabel *m_label = nullptr;
    AnimatedCountText *m_count = nullptr;
};
