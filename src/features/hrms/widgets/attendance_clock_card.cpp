/*
 * Shows one day's attendance record as a header, figures and action buttons, and turns clicks into
 * signals without changing the record itself. setState is the single way in: it stores its
 * arguments, rebuilds the figures and the actions from them, and then applies the layout for the
 * current width. Rebuilding replaces the labels and buttons, so pointers to them are valid only
 * until the next setState, and the members for parts not on show are null. The text getters read
 * the live labels and return an empty string for a part that is absent.
 */
#include "features/hrms/widgets/attendance_clock_card.h"

#include "core/theme/color_math.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "features/hrms/models/hrms_home_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>

namespace {

namespace look {
// Colours are written as 0xAARRGGBB with full alpha.
inline constexpr QRgb navy = 0xFF123B67;
inline constexpr QRgb primary = 0xFF1F6FDB;
inline constexpr QRgb green = 0xFF00B853;
inline constexpr QRgb amber = 0xFFB45309;
inline constexpr QRgb grey = 0xFF64748B;
// Card width in pixels from which buttons and figures stand next to each other instead of stacked.
inline constexpr int sideBySideFrom = 640;
} // namespace look

// Primary and Green are filled buttons, Secondary is white with a coloured outline.
enum class Style { Primary, Secondary, Green };

// The faded look is written into the style sheet once, here. Calling setEnabled later would not
// update the colours, which is why the card builds new buttons when its state changes.
QPushButton *actionButton(const QString &text, Style style, bool enabled, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setMinimumHeight(40);
    // A disabled button is drawn faded over white (no opacity effect: it would nest).
    const qreal shown = enabled ? 1.0 : (style == Style::Green ? 0.5 : 0.55);
    // Mixes the colour towards white and returns an opaque colour name. White text stays white, so
    // on a disabled filled button only the background gets paler.
    auto faded = [shown](QRgb c) { return theme::tintOver(QColor::fromRgba(c), shown).name(); };
    QString css;
    if (style == Style::Secondary)
        css = QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %1;"
                             "border-radius:10px;font-weight:600;padding:0 14px;}")
                  .arg(faded(look::primary));
    else
        css =
            QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:10px;"
                           "font-weight:600;padding:0 14px;}")
                .arg(faded(style == Style::Green ? look::green : look::primary), faded(0xFFFFFFFF));
    b->setStyleSheet(css);
    b->setEnabled(enabled);
    return b;
}

// An absent key, null, a number and an empty string all count as missing.
bool present(const QJsonValue &v)
{
    return v.isString() && !v.toString().isEmpty();
}

// Falls back to "--:--" both for a missing value and for one that the formatter turns into empty
// text.
QString timeText(const QJsonValue &v)
{
    const QString text =
        present(v) ? date_utils::formatIst(v, QStringLiteral("hh:mm a")) : QString();
    return text.isEmpty() ? QStringLiteral("--:--") : text;
}

} // namespace

// Builds the parts that last for the card's lifetime; the figures and buttons inside them come
// from setState, so the containers and their layouts must exist before it is called at the end.
AttendanceClockCard::AttendanceClockCard(QWidget *parent) : DashCard(nullptr, 0, parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("clockHead"));
    // The #clockHead selector limits the background and the rounded corners to the header itself;
    // without it the labels inside would take the style too.
    head->setStyleSheet(QStringLiteral("#clockHead{background:%1;border-top-left-radius:16px;"
                                       "border-top-right-radius:16px;}")
                            .arg(QColor(look::navy).name()));
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(14, 10, 14, 10);
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(QStringLiteral("access_time"), Qt::white, 18).pixmap(18, 18));
    headRow->addWidget(icon);
    m_head = new QLabel;
    m_head->setStyleSheet(QStringLiteral("color:white;font-weight:600;"));
    headRow->addWidget(m_head, 1);
    m_chipDot = new QLabel;
    // With the 4 px radius set in setState, this 8 px square becomes a round dot.
    m_chipDot->setFixedSize(8, 8);
    headRow->addWidget(m_chipDot);
    m_chip = new QLabel;
    m_chip->setStyleSheet(QStringLiteral("color:white;"));
    headRow->addWidget(m_chip);
    column->addWidget(head);

    auto *body = new QWidget;
    // A single box layout serves both arrangements; applyWidth only changes its direction and
    // stretch.
    m_row = new QBoxLayout(QBoxLayout::TopToBottom, body);
    m_row->setContentsMargins(14, 14, 14, 14);
    m_row->setSpacing(14);
    m_figures = new QWidget;
    // rebuildFigures casts this layout to QHBoxLayout, and rebuildActions casts the one below to
    // QVBoxLayout, both without a check, so the types must stay in step.
    new QHBoxLayout(m_figures);
    m_figures->layout()->setContentsMargins(0, 0, 0, 0);
    m_actions = new QWidget;
    new QVBoxLayout(m_actions);
    m_actions->layout()->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_figures);
    m_row->addWidget(m_actions);
    column->addWidget(body);

    setContent(content);
    // Starts as today with an empty record, so the card shows "--:--" and a Clock In button until
    // the first real state arrives.
    setState({}, QDate(), true, false);
}

// Replaces the whole state; nothing from the previous call is kept, and leaving out hold clears an
// earlier note.
void AttendanceClockCard::setState(const QJsonObject &attendance, const QDate &day, bool today,
                                   bool busy, const QString &hold)
{
    m_attendance = attendance;
    m_day = day;
    m_today = today;
    m_hold = hold;
    // A hold note blocks the buttons just as a running request does, even when busy is false.
    m_busy = busy || !hold.isEmpty();
    // The day appears in the heading only when it is not today; the C locale keeps the names in
    // English.
    const QString when = today ? QStringLiteral("Today's record")
                               : QLocale::c().toString(day, QStringLiteral("ddd, d MMM yyyy"));
    m_head->setText(QStringLiteral("Attendance  ") + when);
    const auto chip = hrms_home::statusChip(attendance, today);
    m_chip->setText(chip.text);
    m_chipDot->setStyleSheet(
        QStringLiteral("background:%1;border-radius:4px;").arg(QColor(QRgb(chip.dot)).name()));
    rebuildFigures();
    rebuildActions();
    applyWidth();
}

void AttendanceClockCard::rebuildFigures()
{
    auto *row = static_cast<QHBoxLayout *>(m_figures->layout());
    clearLayout(row, LayoutClear::DeleteLater);
    // The lateness, hours and note labels are optional, so they are cleared first; otherwise they
    // would still point at labels waiting for deletion. m_in and m_out are set again on each
    // rebuild.
    m_late = m_hours = m_hoursNote = nullptr;
    // Adds one column with title, value and optional note. valueOut must not be null; noteOut may
    // be, and it is left untouched when the note is empty, so it relies on the reset above.
    auto figure = [&](const QString &title, const QString &value, QLabel **valueOut,
                      QLabel **noteOut, const QString &note, QRgb noteColor) {
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        auto *t = new QLabel(title.toUpper());
        t->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(QColor(look::grey).name()));
        col->addWidget(t);
        auto *v = new QLabel(value);
        v->setStyleSheet(QStringLiteral("font-size:18px;font-weight:700;"));
        col->addWidget(v);
        *valueOut = v;
        if (noteOut && !note.isEmpty()) {
            auto *n = new QLabel(note);
            n->setStyleSheet(
                QStringLiteral("color:%1;font-size:11px;").arg(QColor(noteColor).name()));
            col->addWidget(n);
            *noteOut = n;
        }
        // The stretch keeps the texts at the top, so the values line up even when only one column
        // has a note.
        col->addStretch();
        row->addWidget(box, 1);
    };
    // A missing flag reads as false, and the empty note then leaves the lateness label out.
    const bool late = m_attendance.value(QStringLiteral("is_late")).toBool();
    figure(QStringLiteral("Clock In"), timeText(m_attendance.value(QStringLiteral("check_in"))),
           &m_in, &m_late,
           late ? hrms_home::lateLabel(m_attendance.value(QStringLiteral("late_by_minutes")))
                : QString(),
           look::amber);
    figure(QStringLiteral("Clock Out"), timeText(m_attendance.value(QStringLiteral("check_out"))),
           &m_out, nullptr, {}, 0);
    const QJsonValue worked = m_attendance.value(QStringLiteral("work_hours"));
    // Tests for a number, not for a positive value: 0 hours still shows the figure, while null or
    // an absent key hides it.
    if (worked.isDouble())
        figure(QStringLiteral("Hours"), hrms_home::workedLabel(worked.toDouble()), &m_hours,
               &m_hoursNote,
               hrms_home::hoursNote(worked,
                                    m_attendance.value(QStringLiteral("standard_work_hours")),
                                    m_attendance.value(QStringLiteral("overtime_hours"))),
               look::grey);
}

// Picks one of four views: another day (a note, no buttons), on a break, clocked in, or ready to
// clock in. The break flag is tested before the times, so it wins over them.
void AttendanceClockCard::rebuildActions()
{
    auto *col = static_cast<QVBoxLayout *>(m_actions->layout());
    // Deletion is deferred because a click on one of these buttons can lead back to setState;
    // deleting the button at once would destroy it while its signal is still being delivered.
    clearLayout(col, LayoutClear::DeleteLater);
    m_clockIn = m_clockOut = m_break = m_resume = nullptr;
    m_note = nullptr;
    // Together with the stretch added last, this centres the content vertically.
    col->addStretch();
    // Returns before the button row is created, so the button pointers stay null and a hold note
    // is not shown for another day.
    if (!m_today) {
        m_note = new QLabel(
            QStringLiteral("Viewing a past day — clock in/out is available for today only."));
        m_note->setWordWrap(true);
        m_note->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(look::grey).name()));
        col->addWidget(m_note);
        col->addStretch();
        return;
    }
    const bool onBreak = m_attendance.value(QStringLiteral("on_break")).toBool();
    const bool in = present(m_attendance.value(QStringLiteral("check_in")));
    const bool out = present(m_attendance.value(QStringLiteral("check_out")));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The hold note comes above the buttons in each of today's views.
    if (!m_hold.isEmpty()) {
        m_note = new QLabel(m_hold);
        m_note->setObjectName(QStringLiteral("punchHold"));
        m_note->setWordWrap(true);
        m_note->setStyleSheet(QStringLiteral("background:#FFF7D6;color:%1;border-radius:8px;"
                                             "padding:8px;")
                                  .arg(QColor(look::amber).name()));
        col->addWidget(m_note);
    }
    if (onBreak) {
        // m_note tracks a single label, so a hold note takes the place of the break banner.
        if (m_hold.isEmpty()) {
            m_note = new QLabel(hrms_home::resumeBanner(m_attendance));
            m_note->setWordWrap(true);
            m_note->setStyleSheet(QStringLiteral("background:#FFF7D6;color:%1;border-radius:8px;"
                                                 "padding:8px;")
                                      .arg(QColor(look::amber).name()));
            col->addWidget(m_note);
        }
        m_resume = actionButton(QStringLiteral("Resume Work"), Style::Green, !m_busy, m_actions);
        connect(m_resume, &QPushButton::clicked, this, &AttendanceClockCard::resumeRequested);
        // Shown disabled and without a connection: during a break the user has to resume before
        // clocking out.
        m_clockOut = actionButton(QStringLiteral("Clock Out"), Style::Secondary, false, m_actions);
        buttons->addWidget(m_resume, 1);
        buttons->addWidget(m_clockOut, 1);
    } else if (in && !out) {
        m_break =
            actionButton(QStringLiteral("Take a Break ▾"), Style::Secondary, !m_busy, m_actions);
        // The button is the menu's parent because setMenu does not take ownership; the menu is
        // then deleted with the button at the next rebuild.
        auto *menu = new QMenu(m_break);
        const bool lunchUsed = hrms_home::lunchTaken(m_attendance);
        for (const auto &kind : hrms_home::kBreakKinds) {
            const QString code = QString::fromLatin1(kind.code);
            QString text = QString::fromLatin1(kind.label);
            // Lunch can be used up, the other kinds cannot: unused lunch keeps its plain label,
            // used lunch gets "(already taken)" and is disabled, and the rest get "(unpaid)".
            const bool lunch = code == u"LUNCH";
            if (lunch && lunchUsed)
                text += QStringLiteral(" (already taken)");
            else if (!lunch)
                text += QStringLiteral(" (unpaid)");
            QAction *a = menu->addAction(icons::icon(QStringLiteral("free_breakfast")), text);
            // The code doubles as the object name, so a menu item can be found without relying on
            // its visible text.
            a->setObjectName(code);
            a->setEnabled(!(lunch && lunchUsed));
            // The code is captured by value, as the loop variable is gone by the time the item is
            // chosen.
            connect(a, &QAction::triggered, this, [this, code] { emit breakRequested(code); });
        }
        // With a menu set, a click opens it instead of acting directly. A busy card disables the
        // button, which keeps the menu closed too.
        m_break->setMenu(menu);
        // The label carries its own arrow.
        m_break->setStyleSheet(
            m_break->styleSheet() +
            QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
        m_clockOut = actionButton(QStringLiteral("Clock Out"), Style::Primary, !m_busy, m_actions);
        connect(m_clockOut, &QPushButton::clicked, this, &AttendanceClockCard::clockOutRequested);
        buttons->addWidget(m_break, 1);
        buttons->addWidget(m_clockOut, 1);
    } else {
        // Reached with no check-in, or once a check-out exists; the check-out alone decides
        // between "Clock In Again" and "Clock In".
        m_clockIn =
            actionButton(out ? QStringLiteral("Clock In Again") : QStringLiteral("Clock In"),
                         Style::Primary, !m_busy, m_actions);
        connect(m_clockIn, &QPushButton::clicked, this, &AttendanceClockCard::clockInRequested);
        m_clockOut = actionButton(QStringLiteral("Clock Out"), Style::Secondary, false, m_actions);
        buttons->addWidget(m_clockIn, 1);
        buttons->addWidget(m_clockOut, 1);
    }
    col->addLayout(buttons);
    col->addStretch();
}

// Safe to repeat: it derives everything from the current width and records the result in
// m_sideBySide for resizeEvent.
void AttendanceClockCard::applyWidth()
{
    const bool side = width() >= look::sideBySideFrom;
    m_sideBySide = side;
    // The figures were added first, so RightToLeft puts them on the right and the actions on the
    // left, while TopToBottom puts the figures above.
    m_row->setDirection(side ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    // Side by side: actions two fifths at the left, figures three fifths.
    m_row->setStretchFactor(m_actions, side ? 2 : 0);
    // With 500 px to share, the stretches of 2 and 3 give about 200 to the actions and 300 to the
    // figures. Stacked, both go back to 0 so that no ratio is forced on the heights.
    m_row->setStretchFactor(m_figures, side ? 3 : 0);
}

void AttendanceClockCard::resizeEvent(QResizeEvent *event)
{
    DashCard::resizeEvent(event);
    // Rearranges only when the width crosses the limit: 600 to 639 changes nothing, 639 to 640
    // switches to side by side.
    if ((event->size().width() >= look::sideBySideFrom) != m_sideBySide)
        applyWidth();
}

QString AttendanceClockCard::statusText() const
{
    return m_chip->text();
}
QString AttendanceClockCard::headText() const
{
    return m_head->text();
}
QString AttendanceClockCard::clockInText() const
{
    return m_in ? m_in->text() : QString();
}
QString AttendanceClockCard::clockOutText() const
{
    return m_out ? m_out->text() : QString();
}
// Empty when the record is not marked late, since the label is then not created.
QString AttendanceClockCard::lateText() const
{
    return m_late ? m_late->text() : QString();
}
QString AttendanceClockCard::hoursText() const
{
    return m_hours ? m_hours->text() : QString();
}
QString AttendanceClockCard::hoursNoteText() const
{
    return m_hoursNote ? m_hoursNote->text() : QString();
}
// Returns whichever note is on show: the one for another day, the hold note or the break banner.
// Empty when there is none.
QString AttendanceClockCard::actionNote() const
{
    return m_note ? m_note->text() : QString();
}
