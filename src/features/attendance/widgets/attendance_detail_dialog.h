#pragma once

// One employee-day in full: status, leave, times and how they were punched, lateness, taps,
// breaks, hours and the location evidence of both punches. Device and network address of the
// punches only with showTechnical (HR's screens).

#include <QJsonObject>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class AttendanceDetailView : public QWidget
{
    Q_OBJECT
public:
    AttendanceDetailView(const QJsonObject &record, bool showTechnical, QWidget *parent = nullptr);

    // Each row's value label is named "detailValue:" followed by the row's label.
    static QString valueName(const QString &rowLabel);

private:
    void addRow(QVBoxLayout *into, const QString &icon, const QString &label, const QString &value,
                const QColor &color = {}, bool emphasised = false);
};

// Opens the view in a dialog over context; completes when it closes.
QCoro::Task<> showAttendanceDetails(QWidget *context, QJsonObject record,
                                    bool showTechnical = false);
