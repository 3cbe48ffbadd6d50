#include "core/utils/date_utils.h"
#include "features/leave/screens/holiday_bulk_edit_screen.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "features/hr/services/hrms_service.h"
#include "features/hr/widgets/hr_look.h"
#include "features/hr/widgets/workforce_controls.h"
#include "features/hr/widgets/workforce_dialogs.h"
#include "features/hr/widgets/workforce_ui.h"
#include "features/leave/models/leave_calendar.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kBulkCellHeight = 32;
const QLocale kBulkLocale(QLocale::English);

} // namespace

QString HolidayBulkEditScreen::route()
{
    return QStringLiteral("/hrms/holidays/edit-year");
}

HolidayBulkEditScreen::HolidayBulkEditScreen(int year, const QList<QJsonObject> &holidays,
                                             QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)),
      m_plan(year, holidays, date_utils::todayIst())
{
    setObjectName(QStringLiteral("holidayBulkEditScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto *list = new QWidget;
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    QLabel *intro = hr_look::label(
        QStringLiteral("Open a month and tap every holiday date -- tap again to remove it. Naming "
                       "is optional; unnamed dates save as \"Holiday\". Save the whole year in "
                       "one go."),
        13, hr_look::color(hr_look::slate));
    intro->setWordWrap(true);
    col->addWidget(intro);
    m_months = new QVBoxLayout;
    m_months->setSpacing(10);
    col->addLayout(m_months);
    col->addStretch();
    for (int month = 1; month <= 12; ++month) {
        m_sections << monthSection(month);
        m_months->addWidget(m_sections.last());
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("bulkBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 16, 10);
    m_count = hr_look::label({}, 13.5, hr_look::color(hr_look::ink), theme::weightSemiBold);
    m_count->setObjectName(QStringLiteral("selectedCount"));
    barRow->addWidget(m_count, 1);
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("saveYear"));
    workforce_ui::wfPrimaryButton(m_save, hr_look::color(hr_look::success));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    barRow->addWidget(m_save);
    renderBar();

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Edit ") + QString::number(year) + QStringLiteral(" Holidays");
    options.body = new WfContent(scroll, false);
    options.bottomBar = bar;
    root->addWidget(new WorkforceScaffold(options));

    QPointer<HolidayBulkEditScreen> self(this);
    Navigator::setBackHandler(this, [self] {
        if (!self || !self->m_plan.isChanged() || self->m_saving)
            return false;
        self->leaveIfAllowed();
        return true;
    });
}

void HolidayBulkEditScreen::toggleDay(const QDate &date)
{
    if (m_saving)
        return;
    m_plan.toggleDay(date);
    renderMonth(date.month());
}

void HolidayBulkEditScreen::removeRow(int month, int index)
{
    if (m_saving)
        return;
    m_plan.removeRow(month, index);
    renderMonth(month);
}

void HolidayBulkEditScreen::clearMonth(int month)
{
    if (m_saving)
        return;
    m_plan.clearMonth(month);
    renderMonth(month);
}

void HolidayBulkEditScreen::setMonthOpen(int month, bool open)
{
    m_plan.setOpen(month, open);
    renderMonth(month);
}

QCoro::Task<> HolidayBulkEditScreen::save()
{
    if (m_saving)
        co_return;
    QPointer<HolidayBulkEditScreen> self(this);
    const QJsonArray holidays = m_plan.payload();
    const QList<qint64> deleteIds = m_plan.deletedIds();
    const int year = m_plan.year();
    m_saving = true;
    renderAll();
    QJsonObject answer;
    try {
        answer = co_await HrmsService::bulkSaveHolidays(year, holidays, deleteIds);
    } catch (const AppError &e) {
        if (!self)
            co_return;
        if (m_live->isLive()) {
            m_saving = false;
            renderAll();
            workforce_ui::wfSnack(this, e.message(), true);
        }
        emit saveFinished();
        co_return;
    }
    if (!self || !m_live->isLive())
        co_return;
    workforce_ui::wfSnack(this, HolidayBulkPlan::outcome(year, answer));
    emit saveFinished();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

QCoro::Task<bool> HolidayBulkEditScreen::confirmDiscard()
{
    if (!m_plan.isChanged() || m_saving)
        co_return true;
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("discardDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(24, 22, 24, 16);
    col->setSpacing(12);
    col->addWidget(hr_look::label(QStringLiteral("Discard changes?"), 16,
                                  hr_look::color(hr_look::ink), theme::weightBold));
    col->addWidget(
        hr_look::label(QStringLiteral("The holidays you edited have not been saved yet."), 13,
                       hr_look::color(hr_look::slate)));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *keep = new QPushButton(QStringLiteral("Keep editing"));
    keep->setObjectName(QStringLiteral("keepEditing"));
    workforce_ui::wfSecondaryButton(keep);
    connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *discard = new QPushButton(QStringLiteral("Discard"));
    discard->setObjectName(QStringLiteral("discardChanges"));
    workforce_ui::wfPrimaryButton(discard, hr_look::color(hr_look::danger));
    connect(discard, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(keep);
    buttons->addWidget(discard);
    col->addLayout(buttons);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    if (dialog)
        dialog->deleteLater();
    co_return answer == QDialog::Accepted;
}

QCoro::Task<> HolidayBulkEditScreen::leaveIfAllowed()
{
    QPointer<HolidayBulkEditScreen> self(this);
    const bool leave = co_await confirmDiscard();
    if (!self || !leave || !m_live->isLive())
        co_return;
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this);
}

void HolidayBulkEditScreen::renderMonth(int month)
{
    QWidget *old = m_sections.at(month - 1);
    QWidget *fresh = monthSection(month);
    m_months->replaceWidget(old, fresh);
    m_sections[month - 1] = fresh;
    fresh->show();
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    renderBar();
}

void HolidayBulkEditScreen::renderAll()
{
    for (int month = 1; month <= 12; ++month)
        renderMonth(month);
}

void HolidayBulkEditScreen::renderBar()
{
    m_count->setText(HolidayBulkPlan::selectedText(m_plan.rowCount()));
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Year"));
    m_save->setIcon(m_saving ? QIcon() : icons::icon(QStringLiteral("save"), Qt::white, 18));
    m_save->setEnabled(!m_saving);
}

QWidget *HolidayBulkEditScreen::monthSection(int month)
{
    const bool open = m_plan.openMonths().contains(month);
    const QList<HolidayBulkPlan::Row> &rows = m_plan.rows(month);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *title = new QPushButton(
        kBulkLocale.toString(QDate(m_plan.year(), month, 1), QStringLiteral("MMMM")));
    title->setObjectName(QStringLiteral("monthHeader"));
    title->setFlat(true);
    title->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::ink), true));
    connect(title, &QPushButton::clicked, this,
            [this, month, open] { setMonthOpen(month, !open); });
    head->addWidget(title);
    if (!rows.isEmpty()) {
        auto *count =
            new WfPill(QString::number(rows.size()), hr_look::color(hr_look::success), {}, true);
        count->setObjectName(QStringLiteral("monthCount"));
        head->addWidget(count);
    }
    head->addStretch();
    if (open && !rows.isEmpty()) {
        QPushButton *clear = hr_look::textButton(QStringLiteral("Clear"), QStringLiteral("clearMonth"),
                                            hr_look::color(hr_look::danger));
        clear->setEnabled(!m_saving);
        connect(clear, &QPushButton::clicked, this, [this, month] { clearMonth(month); });
        head->addWidget(clear);
    }
    auto *arrow = new QPushButton(
        icons::icon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                    hr_look::color(hr_look::slate), 20),
        QString());
    arrow->setFlat(true);
    connect(arrow, &QPushButton::clicked, this,
            [this, month, open] { setMonthOpen(month, !open); });
    head->addWidget(arrow);
    col->addLayout(head);

    if (open) {
        col->addWidget(monthGrid(month));
        if (rows.isEmpty()) {
            col->addWidget(hr_look::label(QStringLiteral("Tap the dates that are holidays."), 12.5,
                                          hr_look::color(hr_look::slate)));
        } else {
            auto *rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            col->addWidget(rule);
            for (int i = 0; i < rows.size(); ++i)
                col->addWidget(namedRow(month, i));
        }
    }

    WfCard::Options o;
    o.padding = QMargins(14, 10, 14, 12);
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("month-%1").arg(month));
    return card;
}

QWidget *HolidayBulkEditScreen::monthGrid(int month)
{
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("monthGrid"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QStringList heads{"S", "M", "T", "W", "T", "F", "S"};
    for (int c = 0; c < 7; ++c) {
        QLabel *h = hr_look::label(heads.at(c), 11.5, hr_look::color(hr_look::slate),
                                   theme::weightSemiBold);
        h->setAlignment(Qt::AlignCenter);
        layout->addWidget(h, 0, c);
    }
    const QDate first(m_plan.year(), month, 1);
    const int lead = first.dayOfWeek() % 7; // Sunday 0 .. Saturday 6
    const int days = first.daysInMonth();
    const int cells = ((lead + days + 6) / 7) * 7;
    for (int i = 0; i < cells; ++i) {
        const int day = i - lead + 1;
        const int row = 1 + i / 7;
        const int column = i % 7;
        if (day < 1 || day > days) {
            auto *blank = new QWidget;
            blank->setObjectName(QStringLiteral("blankCell"));
            blank->setFixedHeight(kBulkCellHeight);
            layout->addWidget(blank, row, column);
            continue;
        }
        const QDate date(m_plan.year(), month, day);
        const bool selected = m_plan.indexOn(date) >= 0;
        auto *cell = new QPushButton(QString::number(day));
        cell->setObjectName(QStringLiteral("day-%1").arg(day));
        cell->setProperty("selected", selected);
        cell->setProperty("weekOff", leave_calendar::isWeekOff(date));
        cell->setFixedHeight(kBulkCellHeight);
        cell->setEnabled(!m_saving);
        const QColor text = selected                          ? hr_look::color(hr_look::white)
                            : leave_calendar::isWeekOff(date) ? hr_look::color(hr_look::muted)
                                                              : hr_look::color(hr_look::ink);
        cell->setStyleSheet(
            hr_look::boxSheet(
                QStringLiteral("QPushButton"),
                selected ? hr_look::color(hr_look::success) : QColor(Qt::transparent),
                selected ? hr_look::color(hr_look::success) : hr_look::color(hr_look::line), 1, 8) +
            QStringLiteral("QPushButton{color:%1;font-weight:%2;}")
                .arg(text.name())
                .arg(selected ? 700 : 400));
        connect(cell, &QPushButton::clicked, this, [this, date] { toggleDay(date); });
        layout->addWidget(cell, row, column);
    }
    return grid;
}

QWidget *HolidayBulkEditScreen::namedRow(int month, int index)
{
    const HolidayBulkPlan::Row &row = m_plan.rows(month).at(index);
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("namedRow"));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);

    auto *badge = new QVBoxLayout;
    badge->setSpacing(0);
    QLabel *day = hr_look::label(QString::number(row.date.day()), 16,
                                 hr_look::color(hr_look::success), theme::weightBold);
    day->setAlignment(Qt::AlignCenter);
    QLabel *weekday =
        hr_look::label(kBulkLocale.toString(row.date, QStringLiteral("ddd")).toUpper(), 10.5,
                       hr_look::color(hr_look::slate), theme::weightSemiBold);
    weekday->setAlignment(Qt::AlignCenter);
    badge->addWidget(day);
    badge->addWidget(weekday);
    h->addLayout(badge);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(2);
    auto *name = new QLineEdit(row.name);
    name->setObjectName(QStringLiteral("rowName"));
    name->setPlaceholderText(QStringLiteral("Holiday name (optional)"));
    name->setFrame(false);
    auto *note = new QLineEdit(row.note);
    note->setObjectName(QStringLiteral("rowNote"));
    note->setPlaceholderText(QStringLiteral("Note (optional)"));
    note->setFrame(false);
    const QDate date = row.date;
    // The row is found again by its day: indexes move when rows come and go.
    connect(name, &QLineEdit::textEdited, this, [this, date](const QString &text) {
        m_plan.setName(date.month(), m_plan.indexOn(date), text);
    });
    connect(note, &QLineEdit::textEdited, this, [this, date](const QString &text) {
        m_plan.setNote(date.month(), m_plan.indexOn(date), text);
    });
    fields->addWidget(name);
    fields->addWidget(note);
    h->addLayout(fields, 1);

    QPushButton *remove = hr_look::textButton(QStringLiteral("Remove"), QStringLiteral("removeRow"),
                                         hr_look::color(hr_look::danger));
    remove->setIcon(icons::icon(QStringLiteral("close"), hr_look::color(hr_look::danger), 16));
    remove->setEnabled(!m_saving);
    connect(remove, &QPushButton::clicked, this,
            [this, date] { removeRow(date.month(), m_plan.indexOn(date)); });
    h->addWidget(remove);
    return line;
}
