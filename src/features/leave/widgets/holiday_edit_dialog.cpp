/*
 * Builds the form for adding or editing one holiday and hands a checked entry to its owner through
 * submitted(); it saves nothing itself. Free functions assemble the widgets, and the constructor
 * then finds them by object name and fills them from an existing record. The typed texts live in
 * the line edits and are read back trimmed, while the day lives in m_date, with setDate() keeping
 * the date button in step. setSaving() takes the submit action away while the owner's save runs
 * and puts it back afterwards.
 */
#include "features/leave/widgets/holiday_edit_dialog.h"

#include "core/json.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/holiday_record.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *holidayCaption(const QString &text)
{
    return hr_look::label(text, 12.5, hr_look::color(hr_look::slate), theme::weightSemiBold);
}

QLineEdit *holidayField(const QString &objectName, const QString &hint)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    edit->setMinimumHeight(40);
    return edit;
}

// The form under the dialog's head: name, day and note.
QWidget *holidayEditorContent()
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(holidayCaption(QStringLiteral("Holiday name")));
    col->addWidget(holidayField(QStringLiteral("holidayName"), QStringLiteral("e.g. Diwali")));
    col->addSpacing(4);
    // Gets neither text nor style here; the constructor's setDate() call supplies both.
    auto *date = new QPushButton;
    date->setObjectName(QStringLiteral("holidayDate"));
    date->setMinimumHeight(40);
    col->addWidget(date);
    col->addSpacing(4);
    col->addWidget(holidayCaption(QStringLiteral("Description")));
    col->addWidget(holidayField(QStringLiteral("holidayDescription"), QStringLiteral("Optional")));
    return content;
}

// Runs while the base class is being constructed, before the dialog's own members exist. It
// therefore cannot fill m_name and the others, and the object names are the only link to the
// widgets made here.
WfFormDialog::Options holidayDialogOptions(bool edit)
{
    WfFormDialog::Options o;
    o.title = edit ? QStringLiteral("Edit holiday") : QStringLiteral("Add holiday");
    o.icon = QStringLiteral("celebration");
    o.content = holidayEditorContent();
    o.submitLabel = edit ? QStringLiteral("Save changes") : QStringLiteral("Add holiday");
    return o;
}

} // namespace

HolidayEditDialog::HolidayEditDialog(const std::optional<QJsonObject> &existing, int shownYear,
                                     QWidget *parent)
    : GuardedDialog<WfFormDialog>(holidayDialogOptions(existing.has_value()), parent),
      m_edit(existing.has_value()), m_year(shownYear)
{
    setObjectName(QStringLiteral("holidayEditDialog"));
    m_name = findChild<QLineEdit *>(QStringLiteral("holidayName"));
    m_description = findChild<QLineEdit *>(QStringLiteral("holidayDescription"));
    m_dateButton = findChild<QPushButton *>(QStringLiteral("holidayDate"));
    if (existing) {
        m_name->setText(json::text(*existing, QStringLiteral("name")));
        m_description->setText(json::text(*existing, QStringLiteral("description")));
        m_date = holiday_record::dateOf(*existing);
    }
    // Needed when adding too: the date is then invalid, and this call gives the button its "Pick a
    // date" text.
    setDate(m_date);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    setSubmit(m_edit ? QStringLiteral("Save changes") : QStringLiteral("Add holiday"),
              [this] { submit(); });
    m_name->setFocus();
    guardInputs();
}

QString HolidayEditDialog::name() const
{
    return m_name->text().trimmed();
}

QString HolidayEditDialog::description() const
{
    return m_description->text().trimmed();
}

// With 2025 as the shown year the picker runs from 1 January 2023 to 31 December 2027. Only the
// picker applies these bounds; setDate() accepts a day outside them.
QDate HolidayEditDialog::firstDate() const
{
    return QDate(m_year - 2, 1, 1);
}

QDate HolidayEditDialog::lastDate() const
{
    return QDate(m_year + 2, 12, 31);
}

// An invalid date is allowed and means that no day is chosen. 15 August 2025 reads "Friday, 15 Aug
// 2025"; the locale is fixed to English so that the text does not follow the system language.
void HolidayEditDialog::setDate(const QDate &date)
{
    m_date = date;
    const bool chosen = date.isValid();
    m_dateButton->setText(
        chosen ? QLocale(QLocale::English).toString(date, QStringLiteral("dddd, d MMM yyyy"))
               : QStringLiteral("Pick a date"));
    m_dateButton->setStyleSheet(
        hr_look::boxSheet(QStringLiteral("QPushButton"), hr_look::color(hr_look::page),
                          hr_look::color(hr_look::line), 1, 12) +
        QStringLiteral("QPushButton{text-align:left;padding:0 12px;color:%1;font-weight:%2;}")
            .arg(hr_look::color(chosen ? hr_look::ink : hr_look::muted).name())
            .arg(chosen ? 700 : 400));
}

void HolidayEditDialog::setSaving(bool saving)
{
    // The label and its action change together: an empty action during the save, submit() again
    // after it.
    if (saving)
        setSubmit(QStringLiteral("Saving…"), {});
    else
        setSubmit(m_edit ? QStringLiteral("Save changes") : QStringLiteral("Add holiday"),
                  [this] { submit(); });
    m_dateButton->setEnabled(!saving);
}

void HolidayEditDialog::submit()
{
    // name() is trimmed, so a name of spaces alone is refused as well.
    if (name().isEmpty() || !m_date.isValid()) {
        workforce_ui::wfSnack(this, QStringLiteral("Name and date are required"), true);
        return;
    }
    emit submitted();
}

QCoro::Task<> HolidayEditDialog::pickDate()
{
    // The dialog can be destroyed while the picker is open, so it is checked again before
    // setDate() touches it. A cancelled pick leaves the earlier date in place.
    QPointer<HolidayEditDialog> self(this);
    const QDate start = m_date.isValid() ? m_date : QDate(m_year, 1, 1);
    auto picking = date_pick::pickDate(this, start, firstDate(), lastDate(),
                                       {QStringLiteral("Holiday date"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked && picked->isValid())
        setDate(*picked);
}
