#pragma once

// Adding or editing one holiday: its name, the day (picked within two years either side of the
// shown year) and an optional note. The fields are checked before anything is sent, so a
// refused entry keeps what was typed; the dialog stays open while the save runs and closes
// only once it succeeded.

#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "core/widgets/guarded_dialog.h"

#include <QDate>
#include <QJsonObject>

#include <optional>

class QLineEdit;
class QPushButton;

class HolidayEditDialog : public GuardedDialog<WfFormDialog>
{
    Q_OBJECT
public:
    // existing: the holiday to edit, none to add one.
    HolidayEditDialog(const std::optional<QJsonObject> &existing, int shownYear,
                      QWidget *parent = nullptr);

    bool isEdit() const { return m_edit; }
    QString name() const;        // trimmed
    QString description() const; // trimmed
    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    // The date picker's bounds: 1 January of shownYear - 2 to 31 December of shownYear + 2.
    QDate firstDate() const;
    QDate lastDate() const;
    // Disables the buttons and shows "Saving…" while a save runs.
    void setSaving(bool saving);

signals:
    // The fields passed the check; the owner saves and calls accept() when that succeeded.
    void submitted();

private:
    void submit();
    QCoro::Task<> pickDate();

    bool m_edit = false;
    int m_year = 0;
    QDate m_date;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_description = nullptr;
    QPushButton *m_dateButton = nullptr;
};
