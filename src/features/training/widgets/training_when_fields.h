#pragma once

// The input of a programme's schedule: first and last day, one time for all days or a time per
// day. Edits a TrainingWhen owned by the caller; onChange runs after every change.

#include "features/training/models/training_when.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class TrainingSegments;

class TrainingWhenFields : public QWidget
{
    Q_OBJECT
public:
    TrainingWhenFields(TrainingWhen *when, std::function<void()> onChange, QWidget *parent = nullptr);
    // Redraws from the schedule.
    void refresh();

private:
    QWidget *box(const QString &label, const QString &icon, const QString &value,
                 std::function<QCoro::Task<bool>()> pick, const QString &name, bool warn = false);
    QCoro::Task<bool> pickDay(TrainingWhen::Edge edge);
    QCoro::Task<bool> pickTime(TrainingWhen::Edge edge);
    QCoro::Task<bool> pickSlot(int index, TrainingWhen::Edge edge);

    TrainingWhen *m_when;
    std::function<void()> m_onChange;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QPointer<TrainingSegments> m_segments;
};

namespace training_ui {
struct DialogResult;
// The reschedule dialog: sends the new schedule and reason; the server's record on success.
QCoro::Task<DialogResult> showRescheduleDialog(QWidget *context, QJsonObject programme);
} // namespace training_ui
