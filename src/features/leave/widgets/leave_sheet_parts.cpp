/*
 * Builds the widgets and the shared logic of the leave request sheets. frame() installs the
 * sheet's column, and the other builders return parentless widgets that the layout adopts once the
 * caller adds them. Failures to load the profile or the holidays become display text instead of
 * exceptions, so a sheet can show them and keep its form working. open() puts a sheet on its host,
 * starts its load alongside and reduces the host's result to a bool. LeaveHolidayYears gathers day
 * keys and loaded years across calls, so a later call skips a year that has already loaded.
 */
#include "features/leave/widgets/leave_sheet_parts.h"

#include "core/app_error.h"
#include "core/widgets/control_look.h"

#include "core/net/record_path.h"

#include "core/async.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/sheet_host.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/leave/models/leave_calendar.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace leave_sheet {

// A standard exception ends up in failure, so the caller reads the result instead of catching.
// When day and failure are both empty, the profile loaded but gave no weekly off.
QCoro::Task<WeekOff> fetchWeekOffDay()
{
    WeekOff out;
    try {
        const QJsonObject profile = co_await HrmsService::fetchMyProfile();
        out.day = leave_calendar::weekOffDayFrom(profile.value(QLatin1String("week_off_day")));
    } catch (const std::exception &e) {
        // The cast gives null for an exception that is not an AppError; its what() text is used
        // then.
        const auto *app = dynamic_cast<const AppError *>(&e);
        out.failure = AppError::userText(app ? app->message() : QString::fromUtf8(e.what()));
    }
    co_return out;
}

namespace {
constexpr QRgb kAmberInk = 0xFFB26A00;
constexpr QRgb kAmberFill = 0xFFFFF7E6;
constexpr QRgb kAmberBorder = 0xFFFFD591;
} // namespace

// Call it once, on a sheet that has no layout yet, because the column becomes the sheet's own
// layout.
QVBoxLayout *frame(QWidget *sheet, const QString &title, QWidget *trailing)
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute; the
    // handle below needs it for the same reason.
    sheet->setAttribute(Qt::WA_StyledBackground);
    // Appended, so that a style the sheet already carries is kept.
    sheet->setStyleSheet(sheet->styleSheet() + hr_look::boxSheet(controls::selfSelector(sheet),
                                                                 hr_look::color(hr_look::white),
                                                                 Qt::transparent, 0, 20));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(12);
    auto *handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(theme::css(hr_look::color(hr_look::line))));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *head = new QHBoxLayout;
    auto *heading = hr_look::label(title, 18, hr_look::ink, theme::weightBold);
    heading->setObjectName(QStringLiteral("sheetTitle"));
    // The stretch gives the heading the spare width, which pushes trailing to the right edge.
    head->addWidget(heading, 1);
    if (trailing)
        head->addWidget(trailing);
    column->addLayout(head);
    return column;
}

QLabel *note(const QString &objectName, Tone tone)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    // Notes can carry server messages; as plain text, any markup in them is shown literally rather
    // than rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(
        hr_look::font(12.5, tone == Tone::Plain ? theme::weightRegular : theme::weightMedium));
    switch (tone) {
    case Tone::Plain:
        label->setStyleSheet(
            QStringLiteral("color: %1;").arg(theme::css(hr_look::color(hr_look::slate))));
        break;
    case Tone::Amber:
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid"
                                            " %3; border-radius: 10px; padding: 8px 10px; }")
                                 .arg(theme::css(QColor::fromRgba(kAmberInk)),
                                      theme::css(QColor::fromRgba(kAmberFill)),
                                      theme::css(QColor::fromRgba(kAmberBorder))));
        break;
    case Tone::Red:
        label->setStyleSheet(
            QStringLiteral("color: %1;").arg(theme::css(hr_look::color(hr_look::danger))));
        break;
    }
    // An explicit hide outlasts the showing of the parent, so a note stays out of sight until its
    // owner calls show() or setVisible(true).
    label->hide();
    return label;
}

QLabel *caption(const QString &text)
{
    return hr_look::label(text, 12, hr_look::slate, theme::weightSemiBold);
}

// Checkable by itself, but not exclusive: the caller puts the buttons of one choice into a
// QButtonGroup for that.
QPushButton *choiceButton(const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 7px 12px; border-radius: 10px;"
                                    " border: 1px solid %1; background: %2; color: %3; }"
                                    "QPushButton:checked { background: %4; color: white;"
                                    " border-color: %4; }")
                         .arg(theme::css(hr_look::color(hr_look::line)),
                              theme::css(hr_look::color(hr_look::white)),
                              theme::css(hr_look::color(hr_look::ink)),
                              theme::css(hr_look::color(hr_look::brandBlue))));
    return b;
}

QPushButton *dateField(const QString &objectName)
{
    auto *field = new QPushButton(QStringLiteral("Select"));
    field->setObjectName(objectName);
    field->setCursor(Qt::PointingHandCursor);
    field->setMinimumHeight(42);
    field->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px;"
                                        " background: %1; border: 1px solid %2;"
                                        " border-radius: 12px; color: %3; }")
                             .arg(theme::css(hr_look::color(hr_look::page)),
                                  theme::css(hr_look::color(hr_look::line)),
                                  theme::css(hr_look::color(hr_look::ink))));
    return field;
}

// An invalid date gives the same "Select" that dateField() starts with, so a refresh before any
// pick leaves the field unchanged.
QString dateFieldText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("d MMM yyyy")) : QStringLiteral("Select");
}

QPlainTextEdit *reasonField(const QString &objectName, const QString &hint)
{
    auto *field = new QPlainTextEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    // Tab moves on to the next control instead of typing a tab into the reason.
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    // Two text lines plus 22 pixels for what surrounds them: a line spacing of 17 gives a height
    // of 56.
    field->setFixedHeight(2 * line + 22);
    field->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    return field;
}

QPushButton *submitButton()
{
    auto *button = new QPushButton(QStringLiteral("Submit request"));
    button->setObjectName(QStringLiteral("submitRequest"));
    workforce_ui::wfPrimaryButton(button);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The idle text has to stay the same as the one in submitButton(), or the label would change after
// the first refresh.
void setSubmitting(QPushButton *button, bool submitting)
{
    button->setEnabled(!submitting);
    button->setText(submitting ? QStringLiteral("Submitting…") : QStringLiteral("Submit request"));
}

// From 30 Dec 2025 to 2 Jan 2026 gives 2025 and 2026. An end that is unset or in an earlier year
// counts as the start's year, and an invalid start gives an empty list.
QList<int> yearsOf(const QDate &from, const QDate &to)
{
    QList<int> years;
    if (!from.isValid())
        return years;
    const int last = to.isValid() && to.year() > from.year() ? to.year() : from.year();
    for (int y = from.year(); y <= last; ++y)
        years.append(y);
    return years;
}

// The date follows India's clock, not the computer's: at 20:00 UTC on 4 March it is already 5
// March.
QDate today()
{
    return date_utils::todayIst();
}

namespace {
// The comparison ignores case, and a record without a status counts as standing.
bool stillStands(const QJsonObject &o)
{
    const QString status = o.value(QStringLiteral("status")).toString().toUpper();
    return status != QLatin1String("CANCELLED") && status != QLatin1String("REJECTED");
}

// Takes the leave type either as a nested object with an id or as the bare id; 0 means no id could
// be read.
qint64 typeIdOf(const QJsonValue &v)
{
    if (v.isObject())
        return net::readRecordId(v.toObject().value(QStringLiteral("id"))).value_or(0);
    return net::readRecordId(v).value_or(0);
}
} // namespace

// The strings are captured by value because the matcher runs later, after the caller's own have
// gone. Cutting to ten characters lets a timestamp such as 2025-03-05T00:00:00 match the day
// 2025-03-05, so from and to must be given in that form.
std::function<bool(const QJsonObject &)> isOwnRequest(qint64 type, QString from, QString to)
{
    return [type, from, to](const QJsonObject &o) {
        return typeIdOf(o.value(QStringLiteral("leave_type"))) == type &&
               o.value(QStringLiteral("from_date")).toString().left(10) == from &&
               o.value(QStringLiteral("to_date")).toString().left(10) == to && stillStands(o);
    };
}

// Length and reason take no part in the match; date and kind alone identify a short leave that
// still stands.
std::function<bool(const QJsonObject &)> isOwnShortLeave(QString date, QString kind)
{
    return [date, kind](const QJsonObject &o) {
        return o.value(QStringLiteral("date")).toString().left(10) == date &&
               o.value(QStringLiteral("kind")).toString() == kind && stillStands(o);
    };
}

// Takes charge of sheet in either case: without a context it is deleted and load never runs,
// otherwise it goes to the host.
QCoro::Task<bool> open(QWidget *context, QWidget *sheet, std::function<QCoro::Task<>()> load)
{
    if (!context) {
        delete sheet;
        co_return false;
    }
    SheetHost::Options options;
    options.maxHeightFactor = 1.0;
    QPointer<SheetHost> host = SheetHost::open(context->window(), sheet, options);
    // Started only once the sheet is on its host, and detached so that a slow load does not hold
    // up the wait for the result.
    detach(load());
    const QVariant result = co_await host->result();
    // An empty result converts to false, so closing without a value reads as dismissed.
    co_return result.toBool();
}

} // namespace leave_sheet

// One failing year does not stop the ones after it. With several failures the last message is
// kept, and a run without failures clears the earlier one.
QCoro::Task<> LeaveHolidayYears::ensure(QList<int> years)
{
    // The object can be destroyed during a fetch, so self is tested after each resumption, in the
    // catch branch too, before a member is touched.
    QPointer<LeaveHolidayYears> self(this);
    QString failure;
    for (int year : std::as_const(years)) {
        if (m_years.contains(year))
            continue;
        try {
            const std::optional<int> which = year;
            const QJsonArray list = co_await HrmsService::fetchHolidays(which);
            if (!self)
                co_return;
            m_keys.unite(leave_calendar::holidayKeysFrom(list));
            // Recorded only after the fetch succeeded; a failed year stays out of the set and is
            // therefore tried again by the next call.
            m_years.insert(year);
            emit loaded();
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            // Never read as a year without holidays: the sheet tells it with Retry.
            const auto *app = dynamic_cast<const AppError *>(&e);
            failure = AppError::userText(app ? app->message() : QString::fromUtf8(e.what()));
        }
    }
    // Compared first, so that a repeat of the same failure does not signal again.
    if (failure != m_failure) {
        m_failure = failure;
        emit loaded();
    }
}
