#pragma once

// The org chart's built-in help "How teams work": how teams come about, the six steps of
// building one, what "team" means for approvals, the rules the chart enforces, levels against
// teams, and who may change the chart. Fixed text; no data, no service.

#include <QWidget>

#include <qcoro/qcorotask.h>

class AuroraBand;
class QVariantAnimation;

class OrgGuideSheet : public QWidget
{
    Q_OBJECT
public:
    explicit OrgGuideSheet(QWidget *parent = nullptr);

    // Opens the guide over context as a bottom sheet at 90 % of the height; completes when it
    // is closed.
    static QCoro::Task<> show(QWidget *context);

    qreal sheen() const;

private:
    AuroraBand *m_header = nullptr;
    QVariantAnimation *m_sheen = nullptr;
};
