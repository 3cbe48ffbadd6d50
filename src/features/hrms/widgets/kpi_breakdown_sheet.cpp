/*
 * Shows the people counted by one dashboard figure and lets the user filter them locally. The
 * constructor builds the widgets and starts load(), which asks the server once and hands the
 * outcome to the LoadedStateView; that view's phase change then calls rebuild(), the only place
 * that fills the body. Typing in the search field also ends in rebuild(), but works on the stored
 * items without a new request. The free functions in kpi_breakdown turn one JSON item into the
 * texts and pills of its row, mostly chosen by the metric string. load() has to store its items
 * before it reports success, since the redraw reads them.
 */
#include "features/hrms/widgets/kpi_breakdown_sheet.h"

#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"

#include "core/widgets/pill.h"
#include "features/hrms/models/hrms_lists.h"

#include "core/session/live_state.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms/widgets/dashboard_card_kit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace kpi_breakdown {

namespace {

QString str(const QJsonObject &item, const char *key)
{
    return person_name::str(item.value(QLatin1String(key)));
}

// An empty result from the formatter becomes "--", so a person who has not clocked out reads "In
// 09:05 AM · Out --" instead of a line with a gap.
QString timeOf(const QJsonValue &value)
{
    const QString t = date_utils::formatIst(value, QStringLiteral("hh:mm a"));
    return t.isEmpty() ? QStringLiteral("--") : t;
}

QLabel *pillLabel(const Pill &pill, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("breakdownPill"));
    // The label comes partly from server values, so it is kept as plain text and markup in it
    // would show literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(pill.label);
    // The text takes the full colour and the background a 12% tint of it. QColor::name() gives
    // #RRGGBB without the alpha, which is why the tint goes through cssColor instead.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 8px; "
                       "padding: 2px 8px; font-size: 11px; font-weight: 700;")
            .arg(pill.color.name(), Dash::cssColor(theme::withAlpha(pill.color, 0.12))));
    return label;
}

} // namespace

// Rounds to whole minutes before splitting, so hours and rest always agree: 59.5 rounds to 60 and
// reads "1h late", never "60 min late". 0.4 rounds to 0 and, like a negative number or a string,
// gives an empty text.
QString lateLabel(const QJsonValue &minutes)
{
    const qint64 total = minutes.isDouble() ? std::llround(minutes.toDouble()) : 0;
    if (total < 1)
        return {};
    const qint64 hours = total / 60, rest = total % 60;
    if (hours == 0)
        return QString::number(rest) + QStringLiteral(" min late");
    if (rest == 0)
        return QString::number(hours) + QStringLiteral("h late");
    return QStringLiteral("%1h %2m late").arg(hours).arg(rest);
}

// Picks the facts by metric. Each special metric returns from its own branch; the rest, such as
// "on_work" and "clocked_in", fall through to the clock-in line at the end.
QString detailLine(const QString &metric, const QJsonObject &item)
{
    if (metric == QLatin1String("on_leave")) {
        const QString type = str(item, "leave_type");
        return (type.isEmpty() ? QStringLiteral("Leave") : type) + QStringLiteral(" · ") +
               str(item, "from_date") + QStringLiteral(" → ") + str(item, "to_date");
    }
    if (metric == QLatin1String("clocked_out")) {
        QString line = QStringLiteral("In ") + timeOf(item.value(QStringLiteral("check_in"))) +
                       QStringLiteral(" · Out ") + timeOf(item.value(QStringLiteral("check_out")));
        const QJsonValue hours = item.value(QStringLiteral("work_hours"));
        // The hours are added only when the server sent a number: 7.5 adds " · 7.50h", while null
        // leaves the line ending at the clock-out time.
        if (hours.isDouble())
            line += QStringLiteral(" · ") + QString::number(hours.toDouble(), 'f', 2) +
                    QLatin1Char('h');
        return line;
    }
    if (metric == QLatin1String("total_staff")) {
        QStringList parts;
        // Only the parts that are present are joined, so a person with a department but no
        // designation gets no stray separator.
        for (const char *key : {"designation", "department"})
            if (!str(item, key).isEmpty())
                parts << str(item, key);
        return parts.join(QStringLiteral(" · "));
    }
    if (metric == QLatin1String("not_marked"))
        return QStringLiteral("No clock-in · no leave applied");
    QString line = QStringLiteral("In ") + timeOf(item.value(QStringLiteral("check_in")));
    // A missing or non-boolean is_late counts as not late, and the minutes are then not looked at.
    if (item.value(QStringLiteral("is_late")).toBool(false))
        line += QStringLiteral(" · ") + lateLabel(item.value(QStringLiteral("late_by_minutes")));
    return line;
}

QString codeLine(const QString &metric, const QJsonObject &item)
{
    const QString code = str(item, "employee_code");
    // The designation is left out here because detailLine() already shows it for this metric;
    // adding it would print it twice in one row.
    if (metric == QLatin1String("total_staff"))
        return code;
    const QString designation = str(item, "designation");
    return designation.isEmpty() ? code : code + QStringLiteral(" · ") + designation;
}

// The label is built from the status itself, so a status without a colour below still reads well:
// "ON_LEAVE" gives "On Leave", and an unlisted "WEEK_OFF" gives "Week Off" in grey.
Pill statusPill(const QString &status)
{
    QStringList words;
    for (const QString &part : status.split(QLatin1Char('_'))) {
        // Skipping empty parts keeps doubled or trailing underscores from adding extra spaces to
        // the label.
        if (!part.isEmpty())
            words << part.left(1).toUpper() + part.mid(1).toLower();
    }
    // Grey is the fallback for a status that matches none of the names below. The comparison is
    // exact, including case.
    QRgb color = 0xFF9E9E9E;
    if (status == QLatin1String("PRESENT"))
        color = 0xFF00B853;
    else if (status == QLatin1String("ABSENT"))
        color = 0xFFFF5252;
    else if (status == QLatin1String("HALF_DAY"))
        color = 0xFFFF9800;
    else if (status == QLatin1String("ON_LEAVE"))
        color = 0xFF9C27B0;
    // fromRgba() reads the alpha byte too, so the leading FF in each colour above is needed;
    // without it the colour would be fully transparent.
    return {words.join(QLatin1Char(' ')), QColor::fromRgba(color), {}};
}

// Any non-empty source other than the two named ones is shown as "Direct", so a new server value
// still gets a pill. Only an empty text gives none.
std::optional<Pill> sourcePill(const QJsonValue &source)
{
    const QString s = person_name::str(source);
    if (s.isEmpty())
        return std::nullopt;
    if (s == QLatin1String("BIOMETRIC"))
        return Pill{QStringLiteral("Biometric"), QColor::fromRgba(0xFF00B853),
                    QStringLiteral("fingerprint")};
    if (s == QLatin1String("MANUAL"))
        return Pill{QStringLiteral("HR Entry"), QColor::fromRgba(0xFFFF9800),
                    QStringLiteral("touch_app")};
    return Pill{QStringLiteral("Direct"), QColor::fromRgba(0xFF004B93),
                QStringLiteral("touch_app")};
}

} // namespace kpi_breakdown

using namespace kpi_breakdown;

// Builds the sheet from top to bottom: handle, header with count pill, search field, then the
// scrolling body inside the state view. The signals are connected before the closing load(), so
// that the first load already reaches rebuild().
KpiBreakdownSheet::KpiBreakdownSheet(const QString &metric, const QString &title,
                                     const QString &date, const QColor &accent, const QString &icon,
                                     QWidget *parent)
    : QWidget(parent), m_metric(metric), m_title(title), m_date(date), m_icon(icon),
      m_accent(accent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("kpiBreakdownSheet"));
    setStyleSheet(QStringLiteral("#kpiBreakdownSheet { background: #F7F9FC; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(10);
    auto *handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #CBD5E1; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *header = new QHBoxLayout;
    auto *badge = new QLabel(this);
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(icons::icon(icon, accent, 18).pixmap(18, 18));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                             .arg(Dash::cssColor(theme::withAlpha(accent, 0.12))));
    header->addWidget(badge);
    auto *heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    header->addWidget(heading, 1);
    pill::Style countStyle;
    countStyle.background = theme::withAlpha(accent, 0.12);
    countStyle.foreground = accent;
    countStyle.height = 22;
    countStyle.padding = 10;
    m_count = new PillLabel(QString(), countStyle, this);
    m_count->setObjectName(QStringLiteral("breakdownCount"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    header->addWidget(m_count);
    column->addLayout(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    column->addWidget(line);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("breakdownSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search by name or employee code"));
    m_search->addAction(icons::icon(QStringLiteral("search"), QColor(0xFF94A3B8), 18),
                        QLineEdit::LeadingPosition);
    // The cross shows only while the trimmed query is not empty.
    m_clear = m_search->addAction(icons::icon(QStringLiteral("close"), QColor(0xFF94A3B8), 16),
                                  QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("breakdownClear"));
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The query is stored trimmed and in lower case: "  Ann " becomes "ann".
        // QString::contains() is case-sensitive by default, so filteredItems() relies on this form
        // matching that of the haystack. A query of blanks only counts as no query.
        m_query = text.trimmed().toLower();
        m_clear->setVisible(!m_query.isEmpty());
        rebuild();
    });
    column->addWidget(m_search);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("breakdownBody"));
    // Giving the layout its widget here is what lets rebuild() find the parent for new rows
    // through m_body->parentWidget().
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    scroll->setWidget(inner);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("breakdownState"));
    // The queued connection runs reload() from the event loop, after the view has finished
    // emitting its signal, so the view does not change phase in the middle of its own handler.
    connect(m_state, &LoadedStateView::retryRequested, this, &KpiBreakdownSheet::reload,
            Qt::QueuedConnection);
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // A failed load drops the people of an earlier one, so items() and filteredItems() do not
        // go on reporting rows that are no longer shown.
        if (phase == LoadedStateView::Phase::Failed) {
            m_items = {};
            m_skipped = 0;
        }
        rebuild();
    });
    column->addWidget(m_state, 1);
    // Brings the count pill and the search field into their hidden state before the first answer.
    // It reads m_state, m_count, m_search and m_body, so it can't run before they exist.
    rebuild();
    load();
}

// Does nothing while a load is running, so repeated presses of Retry do not send a second request.
void KpiBreakdownSheet::reload()
{
    if (isLoading())
        return;
    load();
}

bool KpiBreakdownSheet::isLoading() const
{
    return state_holder::loading(m_state);
}

// Empty means that the view holds no failure; it does not mean that the people have been loaded.
QString KpiBreakdownSheet::errorText() const
{
    return state_holder::failure(m_state).value_or(QString());
}

// The callers drop the returned task, so errors derived from std::exception are caught here and
// turned into a text for the view rather than left to a caller.
QCoro::Task<> KpiBreakdownSheet::load()
{
    // The sheet can be closed while the request is under way. The guarded pointer lives in the
    // coroutine's own frame, so it can still be asked after the sheet is gone.
    QPointer<KpiBreakdownSheet> self(this);
    // begin() gives this load its number, which is handed back with the result so that an answer
    // can be matched to the load that asked for it.
    const int load = m_state->begin();
    QJsonArray items;
    QString error;
    try {
        const QJsonObject answer = co_await HrmsService::fetchDashboardBreakdown(m_date, m_metric);
        // A missing or null "items" leaves both the array and the error empty, so it counts as an
        // answer with no people. A text or an object under that key becomes an error.
        const QJsonValue list = answer.value(QStringLiteral("items"));
        // An answer of the wrong shape is a failure, never "no one".
        if (list.isArray())
            items = list.toArray();
        else if (!list.isUndefined() && !list.isNull())
            error = QStringLiteral("Unexpected answer from the server: no list of people");
    } catch (const std::exception &e) {
        // The error is only kept here; reporting it waits for the checks below, which both
        // outcomes have to pass before a member is touched.
        error = app_messages::describeApiError(e);
    }
    // The pointer has to be tested first, since the other two checks read members. The last one
    // drops an answer whose load is no longer the current one.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    if (!error.isEmpty()) {
        m_state->fail(load, error);
        co_return;
    }
    const hrms_lists::Records read = hrms_lists::records(items, false);
    // Both fields are set before succeed(), because the phase change it causes runs rebuild(),
    // which would otherwise draw the previous people.
    m_items = read.items;
    m_skipped = read.skipped;
    // The body holds its own empty note; the view counts the unreadable rows aloud.
    m_state->succeed(load, 1, read.skipped);
}

// Keeps the order of m_items, and an empty query lets everyone through. The list is worked out
// anew at each call, so it can't fall out of step with the query.
QList<QJsonObject> KpiBreakdownSheet::filteredItems() const
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : m_items) {
        const QJsonObject item = v.toObject();
        if (m_query.isEmpty() || person_name::personHaystack(item).contains(m_query))
            out << item;
    }
    return out;
}

// The number is that of all loaded people, not of the search matches. isHidden() looks at the
// label's own flag, so the text can be read even before the sheet itself is on screen, where
// isVisible() would be false.
QString KpiBreakdownSheet::countText() const
{
    return m_count->isHidden() ? QString() : m_count->text();
}

QString KpiBreakdownSheet::bodyMessage() const
{
    return m_message ? m_message->text() : QString();
}

// Empties the body and fills it again from m_items, m_skipped, m_query and the view's state. It
// keeps nothing from the previous pass, so it can be called at any time once the widgets exist.
void KpiBreakdownSheet::rebuild()
{
    clearLayout(m_body, LayoutClear::Delete);
    // The label it pointed to was in the layout just cleared; bodyMessage() would otherwise read a
    // deleted widget.
    m_message = nullptr;
    const bool loaded = state_holder::answered(m_state);
    m_count->setVisible(loaded);
    m_count->setText(QString::number(m_items.size()));
    // Hiding the field leaves its text and m_query alone, so a filter typed before a reload still
    // applies to the new rows.
    m_search->setVisible(loaded && !m_items.isEmpty());
    QWidget *host = m_body->parentWidget();
    auto message = [&](const QString &text, const QString &color) {
        m_message = new QLabel(text, host);
        m_message->setObjectName(QStringLiteral("breakdownMessage"));
        m_message->setTextFormat(Qt::PlainText);
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setStyleSheet(QStringLiteral("color: %1;").arg(color));
        m_body->addWidget(m_message);
    };
    if (!loaded) {
        // The state block shows the spinner or the failure with Retry.
    } else if (m_items.isEmpty() && m_skipped == 0) {
        // Shown only when nothing was skipped. If every row was unreadable, saying that there is
        // no one would be false, so the body stays blank and the view's count of skipped rows
        // speaks for it.
        message(QStringLiteral("No one to show for this day."), QStringLiteral("#64748B"));
    } else {
        const QList<QJsonObject> rows = filteredItems();
        // The second condition separates a search without matches from an answer that held only
        // unreadable rows.
        if (rows.isEmpty() && !m_items.isEmpty())
            message(QStringLiteral("No matches for your search."), QStringLiteral("#64748B"));
        for (const QJsonObject &item : rows)
            m_body->addWidget(personRow(item, host));
    }
    // The stretch takes up the spare height, so that a few rows stay at the top at their natural
    // size.
    m_body->addStretch(1);
}

// Builds one card: avatar at the left, and at the right the name with an optional pill, followed
// by the text lines in the order in which they are added. The finished card is wrapped in a
// HoverLift, and that wrapper is what goes into the list.
QWidget *KpiBreakdownSheet::personRow(const QJsonObject &item, QWidget *parent) const
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("breakdownRow"));
    card->setStyleSheet(
        QStringLiteral("#breakdownRow { background: white; border: 1px solid #E9EEF5; "
                       "border-radius: 12px; }"));
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(12, 10, 12, 10);
    // A person without a name gets "?" as avatar and a dash as name. Otherwise just the first
    // letter is raised: "asha rao" gives the avatar "A" and the name "Asha rao".
    const QString name = person_name::personName(item);
    auto *avatar = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), card);
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 16px; "
                       "font-weight: 700; border: none;")
            .arg(Dash::cssColor(theme::withAlpha(m_accent, 0.14)), m_accent.name()));
    line->addWidget(avatar, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *who = new QLabel(
        name.isEmpty() ? QStringLiteral("—") : name.left(1).toUpper() + name.mid(1), card);
    who->setObjectName(QStringLiteral("breakdownName"));
    who->setTextFormat(Qt::PlainText);
    who->setStyleSheet(QStringLiteral("font-weight: 700; border: none;"));
    top->addWidget(who, 1);
    // The pill depends on the metric: the day's status for all staff, the check-in source for
    // people who clocked in. Other metrics, such as "on_leave", get none.
    if (m_metric == QLatin1String("total_staff")) {
        const QString status = person_name::str(item.value(QStringLiteral("attendance_status")));
        if (!status.isEmpty())
            top->addWidget(pillLabel(statusPill(status), card));
    } else if (m_metric == QLatin1String("on_work") || m_metric == QLatin1String("clocked_in") ||
               m_metric == QLatin1String("clocked_out")) {
        if (const auto pill = sourcePill(item.value(QStringLiteral("check_in_source"))))
            top->addWidget(pillLabel(*pill, card));
    }
    texts->addLayout(top);
    // Its name parameter is the object name of the label and hides the person's name declared
    // above. The captures are references, so the lambda must not outlive this call.
    auto addLine = [&](const QString &text, const QString &style, const char *name) {
        auto *label = new QLabel(text, card);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setStyleSheet(style + QStringLiteral(" border: none;"));
        texts->addWidget(label);
    };
    const QString email = person_name::personEmail(item);
    if (!email.isEmpty())
        addLine(email, QStringLiteral("color: #64748B; font-size: 12px;"), "breakdownEmail");
    addLine(codeLine(m_metric, item), QStringLiteral("color: #64748B; font-size: 12px;"),
            "breakdownCode");
    addLine(detailLine(m_metric, item),
            QStringLiteral("color: %1; font-weight: 600;").arg(m_accent.name()), "breakdownDetail");
    const QString reason = person_name::str(item.value(QStringLiteral("reason")));
    if (m_metric == QLatin1String("on_leave") && !reason.isEmpty())
        addLine(reason, QStringLiteral("color: #475569;"), "breakdownReason");
    line->addLayout(texts, 1);
    return new HoverLift(card, theme::withAlpha(m_accent, 0.18), 12, 3, parent);
}

// The arguments are taken by value because a coroutine's frame keeps its own copies across the
// wait; references could dangle by then. The raw context pointer is used only before the co_await.
QCoro::Task<> showKpiBreakdownSheet(QWidget *context, QColor accent, QString date, QString icon,
                                    QString metric, QString title)
{
    if (!context)
        co_return;
    auto *sheet = new KpiBreakdownSheet(metric, title, date, accent, icon);
    SheetHost::Options options;
    options.maxHeightFactor = 0.7;
    SheetHost *host = SheetHost::open(context->window(), sheet, options);
    co_await host->result();
}
