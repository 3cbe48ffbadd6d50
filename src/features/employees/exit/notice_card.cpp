/*
 * Turns an employee's JSON record into a card about their exit: a coloured heading, the notice
 * period, a shortfall, the reason and earlier dates. Small text functions each read the record and
 * return a finished line, and build() arranges these and leaves out parts that have no data.
 * Whether the person is still serving notice decides the heading, the colour and the closing
 * explanation. The card keeps no link to the record, so a changed record needs a new card.
 */
#include "features/employees/exit/notice_card.h"

#include "core/widgets/flow_layout.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace employee_ui;
using person_name::text;

namespace notice_card {

namespace {

// Numbers sent as strings count as 0 too: "5" gives 0, not 5.
int intOr0(const QJsonValue &v)
{
    return v.isDouble() ? v.toInt() : 0;
}

QString dateOf(const QJsonObject &r, const char *key)
{
    return prettyIso(text(r.value(QLatin1String(key))));
}

// Only a JSON true counts; a missing field, null, 1 or the text "true" all mean not serving.
bool serving(const QJsonObject &r)
{
    return r.value(QStringLiteral("is_serving_notice")) == QJsonValue(true);
}

} // namespace

// Reformats a date with or without a time part: "2024-03-07T10:00:00" becomes "7 Mar 2024". The
// time is cut off without converting zones, so the day stays as written. Text of another shape, or
// an impossible day such as 2024-02-30, comes back unchanged, so the user still sees what the
// record holds.
QString prettyIso(const QString &t)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})([T ].*)?$"));
    const QRegularExpressionMatch m = iso.match(t.trimmed());
    if (!m.hasMatch())
        return t;
    const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("d MMM yyyy")) : t;
}

// One day left reads "1 day left", while 0 reads "0 days left"; a missing count also shows as 0.
// The count is ignored once notice is no longer being served.
QString title(const QJsonObject &r)
{
    if (!serving(r))
        return QStringLiteral("Offboarded");
    const int left = intOr0(r.value(QStringLiteral("notice_days_remaining")));
    return QStringLiteral("Serving notice - %1 day%2 left").arg(left).arg(left == 1 ? "" : "s");
}

QString period(const QJsonObject &r)
{
    const QJsonValue days = r.value(QStringLiteral("notice_period_days"));
    // An absent or null count prints as "-", keeping it distinct from a notice of 0 days.
    const QString n = days.isUndefined() || days.isNull() ? QStringLiteral("-") : text(days);
    return dateOf(r, "notice_start_date") + QStringLiteral("  to  ") + dateOf(r, "last_working_day") +
           QStringLiteral("   -   ") + n + QStringLiteral(" days");
}

// Empty when no notice was missed, which build() takes as the sign to leave the box out. With 5
// days and type WAIVED the line ends in "5 days of notice not served, waived". RECOVERED and
// ABSCONDED mention the final settlement instead; every other type, an empty one included, reads
// as waived.
QString shortfall(const QJsonObject &r)
{
    const int days = intOr0(r.value(QStringLiteral("notice_shortfall_days")));
    if (days <= 0)
        return {};
    const QString kind = text(r.value(QStringLiteral("exit_revision_type")));
    return QStringLiteral("Agreed to ") + dateOf(r, "agreed_last_working_day") +
           QStringLiteral(" - %1 day%2 of notice not served").arg(days).arg(days == 1 ? "" : "s") +
           (kind == u"RECOVERED" || kind == u"ABSCONDED" ? QStringLiteral(", recovered in the final settlement")
                                                          : QStringLiteral(", waived"));
}

// Returns null for a record without a last working day, so the caller must test the result before
// placing it. The card is made without a parent, so it belongs to the caller until it is put into
// a layout or given one.
QWidget *build(const QJsonObject &r, bool canRevise, std::function<void()> onRevise)
{
    if (text(r.value(QStringLiteral("last_working_day"))).isEmpty())
        return nullptr;
    const bool on = serving(r);
    // Orange while notice is being served, slate afterwards; the border, heading, button and type
    // chip take this same colour.
    const QColor color = QColor::fromRgba(on ? kOrange : kSlate);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("noticeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The #noticeCard selector limits the border and background to the card itself; without it the
    // labels and boxes inside would inherit them.
    card->setStyleSheet(QStringLiteral("#noticeCard{background:white;border:1px solid %1;border-radius:12px;}").arg(color.name()));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(8);
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("noticeStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    // The strip lies flush with the card's top and sides, so its upper corners repeat the card's
    // 12px radius; square ones would stick out past the rounded border.
    strip->setStyleSheet(QStringLiteral("#noticeStrip{background:rgba(%1,%2,%3,0.10);border-top-left-radius:12px;border-top-right-radius:12px;}")
                             .arg(color.red()).arg(color.green()).arg(color.blue()));
    auto *head = new QHBoxLayout(strip);
    head->setContentsMargins(12, 6, 6, 6);
    head->addWidget(iconLabel(on ? QStringLiteral("timer") : QStringLiteral("logout"), 18, color));
    auto *t = label(title(r), 13.5, color, 700);
    t->setObjectName(QStringLiteral("noticeTitle"));
    head->addWidget(t, 1);
    auto *revise = linkButton(QStringLiteral("Revise"), QStringLiteral("edit_calendar"), color, QStringLiteral("noticeRevise"));
    // Without the right to revise, the button stays visible but cannot be pressed.
    revise->setEnabled(canRevise);
    QObject::connect(revise, &QPushButton::clicked, card, [onRevise] {
        // Calling an empty std::function throws, so a card built without a handler simply ignores
        // the press.
        if (onRevise)
            onRevise();
    });
    head->addWidget(revise);
    col->addWidget(strip);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(12, 0, 12, 0);
    inner->setSpacing(8);
    auto *p = label(period(r), 12.5, QColor(0, 0, 0, 222), 700, true);
    p->setObjectName(QStringLiteral("noticePeriod"));
    inner->addWidget(p);
    if (const QString s = shortfall(r); !s.isEmpty()) {
        auto *box = label(s, 12, QColor::fromRgba(kAmber), 600, true);
        box->setObjectName(QStringLiteral("noticeShortfall"));
        box->setStyleSheet(QStringLiteral("background:#FEF3C7;border-radius:8px;padding:6px 8px;"));
        inner->addWidget(box);
    }
    const QString kind = text(r.value(QStringLiteral("exit_revision_type_display")));
    const QString reason = text(r.value(QStringLiteral("exit_reason")));
    // The wrapper is made only when there is a chip to hold, as an empty one would still take up
    // spacing in the column.
    if (!kind.isEmpty() || !reason.isEmpty()) {
        auto *wrap = new QWidget;
        auto *flow = new FlowLayout(wrap, 8, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        // Captures the flow layout by reference, which is fine only because the lambda is called
        // within this block and never stored.
        auto chip = [&](const QString &c, const QString &icon, const QColor &ink) {
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("noticeChip"));
            auto *row = new QHBoxLayout(w);
            row->setContentsMargins(8, 3, 8, 3);
            row->setSpacing(4);
            row->addWidget(iconLabel(icon, 13, ink));
            row->addWidget(label(c, 11.5, ink, 600, true));
            w->setStyleSheet(QStringLiteral("#noticeChip{background:rgba(%1,%2,%3,0.10);border-radius:9px;}")
                                 .arg(ink.red()).arg(ink.green()).arg(ink.blue()));
            flow->addWidget(w);
        };
        if (!kind.isEmpty())
            chip(kind, QStringLiteral("history"), color);
        if (!reason.isEmpty())
            chip(reason, QStringLiteral("notes"), QColor::fromRgba(kSlate));
        inner->addWidget(wrap);
    }
    if (const QString by = text(r.value(QStringLiteral("exit_recorded_by_name"))); !by.isEmpty())
        inner->addWidget(label(QStringLiteral("Recorded by ") + by, 11, QColor::fromRgba(kSlate)));
    // The wording has to follow the same flag as the heading, or the card would call the account
    // closed while notice is still running.
    inner->addWidget(label(on ? QStringLiteral("Attendance, leave and salary carry on until the last working day. The "
                                               "account is deactivated the morning after.")
                              : QStringLiteral("The account is closed. Set the status back to Active to reopen it, or "
                                               "revise the date to give it back until then."),
                           11.5, QColor::fromRgba(kSlate), 400, true));
    // A missing or non-array field gives an empty array, and then the "Earlier dates" heading is
    // left out as well.
    const QJsonArray revisions = r.value(QStringLiteral("exit_revisions")).toArray();
    if (!revisions.isEmpty()) {
        inner->addWidget(new WfSectionLabel(QStringLiteral("Earlier dates")));
        for (const QJsonValue &v : revisions) {
            const QJsonObject e = v.toObject();
            // Each entry shows the move from old to new date, such as "30 Apr 2024 -> 7 Mar 2024",
            // then the type and, when known, who made it. Entries keep the order they have in the
            // record.
            QString line = dateOf(e, "previous_last_working_day") + QStringLiteral(" -> ") +
                           dateOf(e, "new_last_working_day") + QStringLiteral("  -  ") +
                           text(e.value(QStringLiteral("revision_type_display")));
            if (const QString by = text(e.value(QStringLiteral("revised_by"))); !by.isEmpty())
                line += QStringLiteral("  -  ") + by;
            auto *l = label(line, 11, QColor::fromRgba(kSlate), 400, true);
            l->setObjectName(QStringLiteral("noticeRevision"));
            inner->addWidget(l);
        }
    }
    col->addLayout(inner);
    return card;
}

} // namespace notice_card
