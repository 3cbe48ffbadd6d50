/*
 * Lets the user pick an hour and then a minute on a painted clock face, and offers this as an
 * awaitable call. The dialog holds the time and the mode. The dial only draws what it is given and
 * reports the value under the pointer, which pickValue turns into a time. Changes of time or mode
 * end in refresh(), which writes the state back to the buttons and the dial. pickTime shows the
 * dialog through the navigator, or over a backdrop when there is none, and waits for its result.
 */
#include "core/widgets/time_picker_dialog.h"

#include "core/navigator.h"
#include "core/widgets/control_look.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_backdrop.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <qcoro/qcorosignal.h>

#include <cmath>
#include <functional>

const QString TimePickerDialog::kDefaultHelpText = QStringLiteral("Select time");

namespace {

constexpr int kOuterInset = 28; // from the dial's edge to the outer ring of labels

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The clock face. Reports the value under the pointer: 0..11 around the dial (hours, or minutes
// in fives in minute mode, with the exact minute in minuteMode) and whether the inner ring was
// hit.
class ClockDial : public QWidget
{
public:
    using Pick = std::function<void(int value, bool inner, bool released)>;

    ClockDial(Pick pick, QWidget *parent) : QWidget(parent), m_pick(std::move(pick))
    {
        setObjectName(QStringLiteral("timePickerDial"));
        // The fixed square lets painting and hit testing both take half the width as the radius.
        setFixedSize(controls::timeDialSize, controls::timeDialSize);
        setCursor(Qt::PointingHandCursor);
    }

    // Takes a copy of the dialog's state to draw. It never calls m_pick, so refresh() can call it
    // without starting a loop.
    void show(const QTime &time, TimePickerDialog::Mode mode, bool h24)
    {
        m_time = time;
        m_mode = mode;
        m_24h = h24;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { report(e->position(), false); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton)
            report(e->position(), false);
    }
    void mouseReleaseEvent(QMouseEvent *e) override { report(e->position(), true); }

    void paintEvent(QPaintEvent *) override
    {
        using namespace controls;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // report() measures from this same point, so the drawn hand and the picked angle agree.
        const QPointF c = rect().center() + QPointF(0.5, 0.5);
        const qreal r = width() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(color(timeDialFace));
        p.drawEllipse(c, r, r);

        // The selected value and where it sits.
        const bool minutes = m_mode == TimePickerDialog::Mode::Minute;
        const int value = minutes ? m_time.minute() : m_time.hour();
        // Hours 12 to 23 sit on the inner ring in the 24-hour form. 15:00 gives angle (15 % 12) *
        // 30 = 90° on that ring, and minute 37 gives 222° on the outer one.
        const bool inner = !minutes && m_24h && value >= 12;
        const qreal angle = minutes ? value * 6.0 : (value % 12) * 30.0;
        const qreal radius = inner ? timeDialInnerRing : r - kOuterInset;
        const QPointF at = c + polar(angle, radius);
        p.setBrush(color(theme::primary));
        p.drawEllipse(c, 4, 4);
        p.setPen(QPen(color(theme::primary), 2));
        p.drawLine(c, at);
        p.setPen(Qt::NoPen);
        // The selector disc is painted before the labels, so that the chosen label stays readable
        // on top of it.
        p.drawEllipse(at, timeDialSelector, timeDialSelector);

        p.setFont(textFont(timeDialLabelSize));
        auto label = [&](const QString &text, qreal deg, qreal dist, bool selected) {
            const QPointF pos = c + polar(deg, dist);
            const QRectF box(pos.x() - timeDialSelector, pos.y() - timeDialSelector,
                             2 * timeDialSelector, 2 * timeDialSelector);
            p.setPen(selected ? color(theme::onPrimary) : color(theme::textPrimary));
            p.drawText(box, Qt::AlignCenter, text);
        };
        for (int i = 0; i < 12; ++i) {
            if (minutes) {
                // Only multiples of five have a label. At minute 37 the disc sits between 35 and
                // 40 and no label takes the selected colour.
                label(two(i * 5), i * 30.0, r - kOuterInset, value == i * 5);
            } else if (m_24h) {
                label(two(i), i * 30.0, r - kOuterInset, value == i);
                label(two(i + 12), i * 30.0, timeDialInnerRing, value == i + 12);
            } else {
                // The top position stands for 0 and is labelled 12. Both 0:00 and 12:00 select it,
                // since value % 12 is 0 for each.
                label(QString::number(i == 0 ? 12 : i), i * 30.0, r - kOuterInset, value % 12 == i);
            }
        }
    }

private:
    // Angles start at the top and run clockwise: 0° gives (0, -dist) and 90° gives (dist, 0), as y
    // grows downwards.
    static QPointF polar(qreal degrees, qreal dist)
    {
        const qreal rad = qDegreesToRadians(degrees);
        return {dist * std::sin(rad), -dist * std::cos(rad)};
    }

    void report(const QPointF &pos, bool released)
    {
        const QPointF d = pos - (QPointF(rect().center()) + QPointF(0.5, 0.5));
        // The inverse of polar(). atan2 gives -180° to 180°, so the left half is shifted up: an
        // offset of (-50, 0) gives -90°, then 270°, which is hour position 9.
        qreal deg = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
        if (deg < 0)
            deg += 360;
        const qreal dist = std::hypot(d.x(), d.y());
        const qreal outer = width() / 2.0 - kOuterInset;
        // The border between the rings lies halfway between their radii, so a press counts for the
        // nearer ring.
        const bool inner = dist < (outer + controls::timeDialInnerRing) / 2;
        // Minute mode reports the exact minute, 0 to 59, not steps of five. The modulo closes the
        // circle: 358° rounds to 60 and becomes 0, and in hour mode 350° rounds to 12 and becomes
        // 0.
        if (m_mode == TimePickerDialog::Mode::Minute)
            m_pick(int(std::lround(deg / 6.0)) % 60, false, released);
        else
            m_pick(int(std::lround(deg / 30.0)) % 12, inner, released);
    }

    Pick m_pick;
    QTime m_time;
    TimePickerDialog::Mode m_mode = TimePickerDialog::Mode::Hour;
    bool m_24h = false;
};

QToolButton *displayButton(const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TimePickerDialog::TimePickerDialog(const QTime &initialTime, bool use24HourFormat,
                                   const QString &helpText, QWidget *parent)
    : QDialog(parent),
      m_time(initialTime.isValid() ? QTime(initialTime.hour(), initialTime.minute()) : QTime(0, 0)),
      m_24h(use24HourFormat)
{
    using namespace controls;
    setObjectName(QStringLiteral("timePickerDialog"));
    setWindowTitle(helpText.isEmpty() ? kDefaultHelpText : helpText);

    // The content scrolls when the window is too short for it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("timePickerScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(timePickerPadding, timePickerPadding, timePickerPadding,
                               timePickerPadding / 2);
    column->setSpacing(timePickerPadding / 2);
    // With the stretch at the end of the column this centres the content when the window is taller
    // than it needs.
    column->addStretch();

    m_heading = new QLabel(helpText.isEmpty() ? kDefaultHelpText : helpText, content);
    m_heading->setObjectName(QStringLiteral("timePickerHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(textFont(timeHeadingSize, theme::weightMedium));
    column->addWidget(m_heading);

    auto *display = new QHBoxLayout;
    const QFont big = textFont(timeDisplaySize);
    m_hour = displayButton(QStringLiteral("hourButton"), content);
    m_minute = displayButton(QStringLiteral("minuteButton"), content);
    m_hour->setFont(big);
    m_minute->setFont(big);
    auto *colon = new QLabel(QStringLiteral(":"), content);
    colon->setFont(big);
    display->addStretch();
    display->addWidget(m_hour);
    display->addWidget(colon);
    display->addWidget(m_minute);
    // A click toggles a checkable button, even the one already chosen. setMode refreshes without
    // comparing modes, which puts the check mark back.
    connect(m_hour, &QToolButton::clicked, this, [this] { setMode(Mode::Hour); });
    connect(m_minute, &QToolButton::clicked, this, [this] { setMode(Mode::Minute); });
    if (!m_24h) {
        auto *period = new QVBoxLayout;
        m_am = displayButton(QStringLiteral("amButton"), content);
        m_pm = displayButton(QStringLiteral("pmButton"), content);
        m_am->setText(QStringLiteral("AM"));
        m_pm->setText(QStringLiteral("PM"));
        period->addWidget(m_am);
        period->addWidget(m_pm);
        display->addSpacing(timePickerPadding / 2);
        display->addLayout(period);
        connect(m_am, &QToolButton::clicked, this, [this] {
            // The test keeps a second press on AM from moving the time again: 14:30 becomes 2:30
            // and then stays. refresh() still runs, as the click has just toggled the button.
            if (m_time.hour() >= 12)
                setTime(m_time.addSecs(-12 * 3600));
            refresh();
        });
        connect(m_pm, &QToolButton::clicked, this, [this] {
            if (m_time.hour() < 12)
                setTime(m_time.addSecs(12 * 3600));
            refresh();
        });
    }
    display->addStretch();
    column->addLayout(display);

    m_dial = new ClockDial(
        [this](int v, bool inner, bool released) { pickValue(v, inner, released); }, content);
    column->addWidget(m_dial, 0, Qt::AlignHCenter);

    // The date picker's buttons: "Cancel" then the default "OK", right-aligned.
    column->addLayout(date_pick::buttons(this));
    // The lookups go by the object names that date_pick::buttons gives its buttons, so a renaming
    // there must be followed here.
    findChild<QPushButton *>(QStringLiteral("datePickerCancel"))
        ->setObjectName(QStringLiteral("timePickerCancel"));
    findChild<QPushButton *>(QStringLiteral("datePickerOk"))
        ->setObjectName(QStringLiteral("timePickerOk"));
    column->addStretch();

    scroll->setWidget(content);
    // Comes last because refresh() writes to the hour and minute buttons and the dial, which must
    // all exist by now.
    refresh();
}

QString TimePickerDialog::helpText() const
{
    return m_heading->text();
}

void TimePickerDialog::setTime(const QTime &time)
{
    // An invalid or equal time returns early, without a signal. Otherwise the display is refreshed
    // before timeChanged goes out, so a listener finds the dialog up to date.
    if (!time.isValid() || time == m_time)
        return;
    m_time = QTime(time.hour(), time.minute());
    refresh();
    emit timeChanged(m_time);
}

void TimePickerDialog::setMode(Mode mode)
{
    m_mode = mode;
    refresh();
}

// Turns a dial position into a time, keeping the part that is not being picked. Dragging updates
// the time as it goes. Releasing in hour mode moves on to the minutes, while minute mode returns
// early and stays where it is.
void TimePickerDialog::pickValue(int value, bool innerRing, bool released)
{
    if (m_mode == Mode::Minute) {
        setTime(QTime(m_time.hour(), value));
        return;
    }
    int hour = value;
    // In the 24-hour form position 3 means 3 on the outer ring and 15 on the inner. In the 12-hour
    // form the ring is ignored and the current half of the day is kept: at 14:30, position 5 gives
    // 17:30 and the top position gives 12:30.
    if (m_24h)
        hour = innerRing ? value + 12 : value;
    else if (m_time.hour() >= 12)
        hour = value + 12;
    setTime(QTime(hour, m_time.minute()));
    if (released)
        setMode(Mode::Minute);
}

void TimePickerDialog::refresh()
{
    const int h = m_time.hour();
    // In the 12-hour form 0 and 12 both show as 12, and 13 shows as 1.
    const int shownHour = m_24h ? h : (h % 12 == 0 ? 12 : h % 12);
    m_hour->setText(m_24h ? two(shownHour) : QString::number(shownHour));
    m_minute->setText(two(m_time.minute()));
    // setChecked does not emit clicked, so the handlers that call refresh() are not run again from
    // here.
    m_hour->setChecked(m_mode == Mode::Hour);
    m_minute->setChecked(m_mode == Mode::Minute);
    // The AM and PM buttons are created together and only in the 12-hour form, so one null check
    // covers both.
    if (m_am) {
        m_am->setChecked(h < 12);
        m_pm->setChecked(h >= 12);
    }
    static_cast<ClockDial *>(m_dial)->show(m_time, m_mode, m_24h);
}

namespace time_picker {

bool uses24HourFormat(const QWidget *context)
{
    const QLocale locale = context ? context->locale() : QLocale();
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // Qt writes the AM/PM marker in a time format with an "a" or "A", as in "h:mm AP"; "HH:mm" has
    // none.
    return !format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initialTime, QString helpText,
                                           std::optional<bool> use24HourFormat)
{
    const bool h24 = use24HourFormat.value_or(uses24HourFormat(context));
    // The dialog can be destroyed while the coroutine is suspended, for instance along with its
    // parent. The QPointer then turns null and the result is none.
    QPointer<TimePickerDialog> dialog = new TimePickerDialog(initialTime, h24, helpText, context);
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    int result = QDialog::Rejected;
    if (nav) {
        // The navigator owns the dialog and deletes it after this resumes.
        result = co_await nav->showDialog(dialog);
    } else {
        DialogBackdrop::present(dialog, context);
        result = co_await qCoro(dialog.data(), &QDialog::finished);
        // deleteLater waits for the event loop, so the dialog is still there when its time is read
        // below.
        if (dialog)
            dialog->deleteLater();
    }
    if (!dialog || result != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->time();
}

} // namespace time_picker
