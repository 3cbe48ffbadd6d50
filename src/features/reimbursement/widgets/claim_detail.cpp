/*
 * Renders one reimbursement claim, held as a JSON object, both as plain text lines and as the
 * widgets of an expanded claim card. The text functions and the widget builders walk the same
 * fields in the same order, so wording or grouping changed on one side needs the same change on
 * the other. ClaimDetailPane stacks the sections from top to bottom, first asking breakdownShows,
 * timelineShows and decisionShows whether a section has anything to say. ClaimTimeline takes its
 * captions from timelineCaptions, works out colours and icons once in its constructor and then
 * paints from those stored steps. Decision notes come from noteLines, which feeds both the text
 * and the widget form.
 */
#include "features/reimbursement/widgets/claim_detail.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/flow_layout.h"
#include "core/utils/link_helper.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/reimbursement/models/claim_rules.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using reimb::str;

namespace {

// Walks the whole array instead of stopping at the first match, so an action that occurs twice
// yields the entry standing later in the array. Without a match the result is an empty object,
// which callers either test with isEmpty() or read through, getting empty values.
QJsonObject lastEvent(const QJsonObject &claim, const QString &action)
{
    QJsonObject found;
    for (const QJsonValue &v : claim.value(QStringLiteral("events")).toArray())
        if (v.toObject().value(QStringLiteral("action")).toString() == action)
            found = v.toObject();
    return found;
}

// A key counts as present unless it is missing or JSON null. A zero or an empty string still
// counts, so use str(...).isEmpty() where blank text should be treated as absent.
bool has(const QJsonObject &c, const char *key)
{
    const QJsonValue v = c.value(QLatin1String(key));
    return !v.isNull() && !v.isUndefined();
}

// A text's colour, pixel size (0: the default), weight and slant. Set through the palette and
// the font: a style sheet per label costs more than the rest of the card together.
struct Ink
{
    QColor color;
    int px = 0;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
};

// Sets both WindowText and Text, so widgets that draw with either role take the colour. The font
// is only touched for what the ink asks: the widget's current font is copied, changed and set
// back, so family and unlisted properties survive.
void inkWith(QWidget *w, const Ink &ink)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ink.color);
    pal.setColor(QPalette::Text, ink.color);
    w->setPalette(pal);
    // A colour-only ink stops here, leaving the widget's font inherited rather than pinned by
    // setFont.
    if (ink.px <= 0 && ink.weight == QFont::Normal && !ink.italic)
        return;
    QFont f = w->font();
    if (ink.px > 0)
        f.setPixelSize(ink.px);
    if (ink.weight != QFont::Normal)
        f.setWeight(ink.weight);
    if (ink.italic)
        f.setItalic(true);
    w->setFont(f);
}

// The two empty arguments leave styling to inkWith. Callers that need a single line, such as pills
// and amounts, turn word wrap off on the returned label.
QLabel *label(const QString &text, const Ink &ink, QWidget *parent = nullptr)
{
    auto *l = wrappedLabel(text, {}, {}, parent);
    inkWith(l, ink);
    return l;
}

// Gives an empty string when the value doesn't read as an amount, so callers check amountOf first
// where surrounding text would otherwise stand alone.
QString trimNumber(const QJsonValue &v)
{
    const auto n = reimb::amountOf(v);
    return n ? reimb::plain(*n) : QString();
}

// Text form of a meeting: party and title, then source and time, then the optional location and
// GPS lines, joined by newlines into one string. meetingBlockWidget builds the same wording as
// separate labels.
QString meetingBlock(const QJsonObject &m)
{
    QStringList head;
    for (const char *k : {"party", "title"})
        if (!str(m.value(QLatin1String(k))).isEmpty())
            head << str(m.value(QLatin1String(k)));
    QString text = head.join(QStringLiteral(" -- "));
    QString second = str(m.value(QStringLiteral("source"))) + QStringLiteral(" meeting");
    const QString when = date_utils::formatIst(m.value(QStringLiteral("when")));
    if (!when.isEmpty())
        second += QStringLiteral(" · ") + when + QStringLiteral(" IST");
    text += u'\n' + second;
    if (!str(m.value(QStringLiteral("location"))).isEmpty())
        text += u'\n' + str(m.value(QStringLiteral("location")));
    // The whole GPS line hangs on straight_km. max_km goes through QVariant because it may be a
    // number or a string in the JSON, and toString() accepts both.
    if (reimb::amountOf(m.value(QStringLiteral("straight_km"))))
        text += QStringLiteral("\nGPS: ~") + trimNumber(m.value(QStringLiteral("straight_km"))) +
                QStringLiteral(" km from the day's check-in (round trip up to ~") +
                m.value(QStringLiteral("max_km")).toVariant().toString() + QStringLiteral(" km)");
    return text;
}

// Builds the title line ending in the amount, then one detail line, then one line per flag.
// lineRowWidget takes this string apart again at the first newline and by the length of the
// amount, so the order of the parts and the newline are a contract between the two.
QString lineRow(const QJsonObject &item, bool showFlags)
{
    QString title = str(item.value(QStringLiteral("category_display")));
    if (title.isEmpty())
        title = reimb::categoryLabel(item.value(QStringLiteral("category")));
    const QString description = str(item.value(QStringLiteral("description")));
    if (!description.isEmpty())
        title += QStringLiteral(" · ") + description;
    QStringList detail;
    const QString spent = reimb::spentOn(item.value(QStringLiteral("expense_date")));
    if (!spent.isEmpty())
        detail << spent;
    // Rate and vehicle are only looked at once a distance is present. With all three, the entry
    // reads as distance in km, then × ₹ and the rate, then the vehicle in brackets.
    if (reimb::amountOf(item.value(QStringLiteral("distance_km")))) {
        QString km = trimNumber(item.value(QStringLiteral("distance_km"))) + QStringLiteral(" km");
        if (reimb::amountOf(item.value(QStringLiteral("rate_per_km"))))
            km += QStringLiteral(" × ₹") + trimNumber(item.value(QStringLiteral("rate_per_km")));
        const QString vehicle = str(item.value(QStringLiteral("vehicle")));
        if (!vehicle.isEmpty())
            km += QStringLiteral(" (") + reimb::vehicleLabel(vehicle) + u')';
        detail << km;
    }
    QStringList bill;
    if (!str(item.value(QStringLiteral("vendor_name"))).isEmpty())
        bill << str(item.value(QStringLiteral("vendor_name")));
    if (!str(item.value(QStringLiteral("invoice_number"))).isEmpty())
        bill << QStringLiteral("Inv ") + str(item.value(QStringLiteral("invoice_number")));
    if (!str(item.value(QStringLiteral("gstin"))).isEmpty())
        bill << QStringLiteral("GSTIN ") + str(item.value(QStringLiteral("gstin")));
    // Tested with has() rather than for blank text, so a GST amount of 0 is still printed.
    if (has(item, "gst_amount"))
        bill << QStringLiteral("GST ") + reimb::moneyOf(item.value(QStringLiteral("gst_amount")));
    // The bill parts are joined first and added as one entry, so an expense without vendor,
    // invoice, GSTIN or GST adds no stray separator to the detail line.
    if (!bill.isEmpty())
        detail << bill.join(QStringLiteral(" · "));
    QString text = title + QStringLiteral("   ") + reimb::moneyOf(item.value(QStringLiteral("amount")));
    if (!detail.isEmpty())
        text += u'\n' + detail.join(QStringLiteral(" · "));
    if (showFlags)
        for (const QJsonValue &f : item.value(QStringLiteral("flags")).toArray())
            if (f.isObject())
                text += QStringLiteral("\n⚑ ") + reimb::flagText(f.toObject());
    return text;
}

} // namespace

namespace claim_detail {

// Text form of the breakdown. A meeting or an expense is one list entry, though the entry itself
// may hold several lines split by newlines. breakdownWidget follows the same sequence with
// widgets.
QStringList breakdownLines(const QJsonObject &claim, bool showFlags)
{
    QStringList out;
    if (claim.value(QStringLiteral("meeting")).isObject())
        out << meetingBlock(claim.value(QStringLiteral("meeting")).toObject());
    QJsonValue previous;
    bool first = true;
    const QJsonValue items = claim.value(QStringLiteral("items"));
    for (const QJsonValue &v : items.toArray()) {
        // Entries that aren't objects are passed over before previous and first change, so they
        // don't break up a run of expenses under one meeting.
        if (!v.isObject())
            continue;
        const QJsonObject item = v.toObject();
        const QJsonValue meeting = item.value(QStringLiteral("meeting"));
        // Expenses are grouped by comparing with the item directly before, not with all earlier
        // ones. Items at meetings A, A, B, A therefore give headings A, B and A again. The first
        // flag prints the opening heading without a comparison, as previous holds no meeting yet.
        if (meeting.isObject() && (first || !reimb::sameMeeting(meeting, previous)))
            out << meetingBlock(meeting.toObject());
        // Stored even when this item has no meeting, so the next item is compared with its true
        // neighbour.
        previous = meeting;
        first = false;
        out << lineRow(item, showFlags);
    }
    const double advance = reimb::amount(claim.value(QStringLiteral("advance_amount")));
    if (advance > 0)
        out << QStringLiteral("Advance ") + reimb::money(advance) + QStringLiteral(" taken · ") +
                   reimb::money(reimb::payable(claim)) + QStringLiteral(" still owed");
    if (showFlags)
        for (const QJsonValue &f : claim.value(QStringLiteral("flags")).toArray())
            if (f.toObject().value(QStringLiteral("kind")).toString() == u"LATE")
                out << QStringLiteral("⚑ ") + reimb::flagText(f.toObject());
    return out;
}

// Statuses outside this list, such as DRAFT and CANCELLED, get no timeline.
bool timelineShows(const QJsonObject &claim)
{
    static const QStringList shown{"PENDING", "RETURNED", "APPROVED", "PAID", "REJECTED"};
    return shown.contains(claim.value(QStringLiteral("status")).toString());
}

// Returns exactly five captions, one per step, with an empty string for a step not reached yet, so
// that the index in this list matches the step index ClaimTimeline uses.
QStringList timelineCaptions(const QJsonObject &claim)
{
    const reimb::RoadPosition pos = reimb::roadPosition(claim);
    const QString status = claim.value(QStringLiteral("status")).toString();
    const QString stage = claim.value(QStringLiteral("stage")).toString();
    QStringList out;
    for (int i = 0; i < 5; ++i) {
        // Step 0 is done whatever the position, and position 5 means the road is finished with no
        // current step. For example, position 3 without a stop makes steps 0 to 2 done, step 3
        // current and step 4 blank. ClaimTimeline repeats these two conditions for its colours, so
        // change them together.
        const bool done = i < pos.position || pos.position == 5 || i == 0;
        const bool current = i == pos.position && pos.position < 5 && i != 0;
        if (i == 0) {
            QString at;
            // A resubmission replaces the first submission date. If neither event is recorded,
            // submitted_on is used, and applied_on after that.
            QJsonObject e = lastEvent(claim, QStringLiteral("RESUBMITTED"));
            if (e.isEmpty())
                e = lastEvent(claim, QStringLiteral("SUBMITTED"));
            const QJsonValue when = !e.isEmpty()            ? e.value(QStringLiteral("at"))
                                    : has(claim, "submitted_on") ? claim.value(QStringLiteral("submitted_on"))
                                                                 : claim.value(QStringLiteral("applied_on"));
            at = date_utils::formatIst(when);
            // Keeps the part of the formatted time before the first comma, because the narrow
            // column has no room for more.
            out << at.section(u',', 0, 0);
            continue;
        }
        // Must come before the plain current case: a stopped claim is still at its current step,
        // and would otherwise be captioned as waiting or paying.
        if (current && pos.stopped) {
            out << (status == u"REJECTED" ? QStringLiteral("Rejected") : QStringLiteral("Sent back"));
        } else if (current) {
            // Step 3 reads as Paying whatever the stage says, and a FINANCE stage gives the same
            // caption at another current step.
            out << (stage == u"FINANCE" || i == 3 ? QStringLiteral("Paying") : QStringLiteral("Waiting"));
        } else if (!done) {
            out << QString();
        } else if (i == 1) {
            const QJsonObject e = lastEvent(claim, QStringLiteral("MANAGER_APPROVED"));
            // The manager step tells two gaps apart: no approval event at all means the step was
            // skipped, while an event without a name still counts as approved.
            out << (e.isEmpty() ? QStringLiteral("Skipped")
                                : (str(e.value(QStringLiteral("actor_name"))).isEmpty()
                                       ? QStringLiteral("Approved")
                                       : str(e.value(QStringLiteral("actor_name")))));
        } else if (i == 2) {
            const QString who = str(lastEvent(claim, QStringLiteral("ADMIN_APPROVED")).value(QStringLiteral("actor_name")));
            out << (who.isEmpty() ? QStringLiteral("Approved") : who);
        } else {
            // Steps 3 and 4 share this branch, so once both are done they carry the same caption,
            // taken from the PAID event.
            const QString who = str(lastEvent(claim, QStringLiteral("PAID")).value(QStringLiteral("actor_name")));
            out << (who.isEmpty() ? QStringLiteral("Paid") : who);
        }
    }
    return out;
}

static QString approver(const QJsonObject &c)
{
    return person_name::personName(c, QStringLiteral("approver_name"),
                                   QStringLiteral("approver_username"));
}

// Decides whether the note box is worth building. A recorded first approver is enough, even while
// the claim is PENDING, unless it is a draft or cancelled. Otherwise the status must be a decided
// one and there must be an approver or a remark to show; PAID needs neither, since the payment
// itself gives a line.
bool decisionShows(const QJsonObject &claim)
{
    const QString status = claim.value(QStringLiteral("status")).toString();
    if (status == u"DRAFT")
        return false;
    if (has(claim, "first_approver") && status != u"CANCELLED")
        return true;
    static const QStringList decided{"APPROVED", "PAID", "REJECTED", "RETURNED"};
    return decided.contains(status) &&
           (status == u"PAID" || !approver(claim).isEmpty() ||
            !str(claim.value(QStringLiteral("approver_remarks"))).isEmpty());
}

// Collects the notes in time order: first approval, final decision, payment, with a remark placed
// right after the approval it belongs to. It expects a claim that passed decisionShows, which the
// pane checks; the status isn't filtered again here.
QList<NoteLine> noteLines(const QJsonObject &claim)
{
    QList<NoteLine> out;
    const QString status = claim.value(QStringLiteral("status")).toString();
    // The two lambdas fix the meaning of the NoteLine fields: a step has an icon, a text and a
    // time, while a remark has text alone and the last field set to true.
    const auto line = [](QString icon, QString text, const QJsonValue &at) {
        return NoteLine{std::move(icon), std::move(text), date_utils::formatIst(at), false};
    };
    const auto remark = [](QString text) { return NoteLine{{}, std::move(text), {}, true}; };
    const bool first = has(claim, "first_approver");
    if (first) {
        // While the claim is PENDING this is the only approval so far and is simply called
        // Approved. Once a final decision follows, it becomes the First approval to keep the two
        // apart.
        QString t = status == u"PENDING" ? QStringLiteral("Approved") : QStringLiteral("First approval");
        const QString who = person_name::personName(claim, QStringLiteral("first_approver_name"),
                                                    QStringLiteral("first_approver_username"));
        if (!who.isEmpty())
            t += QStringLiteral(" by ") + who;
        // The amount is named only when it differs from the claimed one. A claim of 1000 first
        // approved at 800 gains the words for 800, while one approved at 1000 stays without a sum.
        if (has(claim, "first_approved_amount") &&
            reimb::amount(claim.value(QStringLiteral("first_approved_amount"))) !=
                reimb::amount(claim.value(QStringLiteral("amount"))))
            t += QStringLiteral(" for ") + reimb::moneyOf(claim.value(QStringLiteral("first_approved_amount")));
        out << line(QStringLiteral("how_to_reg"), t, claim.value(QStringLiteral("first_approved_on")));
        const QString r = str(claim.value(QStringLiteral("first_approver_remarks")));
        if (!r.isEmpty())
            out << remark(r);
        // Stands in for the final decision, which is skipped below for a PENDING claim.
        if (status == u"PENDING")
            out << NoteLine{QStringLiteral("hourglass_empty"), QStringLiteral("Awaiting final approval"), {}, false};
    }
    const QString who = approver(claim);
    // A PAID claim with neither an approver nor a decision time has no approval worth reporting,
    // so it goes straight to the payment line. Either of the two is enough to bring the decision
    // line back.
    const bool noDecision = status == u"PENDING" ||
                            (status == u"PAID" && who.isEmpty() &&
                             date_utils::formatIst(claim.value(QStringLiteral("decided_on"))).isEmpty());
    if (!noDecision) {
        QString t = status == u"REJECTED"   ? QStringLiteral("Rejected")
                    : status == u"RETURNED" ? QStringLiteral("Sent back")
                    : first                 ? QStringLiteral("Final approval")
                                            : QStringLiteral("Approved");
        if (!who.isEmpty())
            t += QStringLiteral(" by ") + who;
        const QString icon = status == u"REJECTED"   ? QStringLiteral("block")
                             : status == u"RETURNED" ? QStringLiteral("reply")
                                                     : QStringLiteral("how_to_reg");
        out << line(icon, t, claim.value(QStringLiteral("decided_on")));
        const QString r = str(claim.value(QStringLiteral("approver_remarks")));
        if (!r.isEmpty())
            out << remark(r);
    }
    if (status == u"PAID") {
        QString t = QStringLiteral("Paid ") + reimb::money(reimb::payable(claim));
        const QString payer = person_name::personName(claim, QStringLiteral("paid_by_name"),
                                                      QStringLiteral("paid_by_username"));
        if (!payer.isEmpty())
            t += QStringLiteral(" by ") + payer;
        const QString ref = str(claim.value(QStringLiteral("payment_reference")));
        if (!ref.isEmpty())
            t += QStringLiteral(" · ref ") + ref;
        out << line(QStringLiteral("payments"), t, claim.value(QStringLiteral("paid_on")));
    }
    return out;
}

// Flattens the notes to text. Remarks are put in curly quotes, and the IST suffix is added here
// because NoteLine keeps the bare time.
QStringList decisionLines(const QJsonObject &claim)
{
    QStringList out;
    for (const NoteLine &l : noteLines(claim)) {
        if (l.remark)
            out << QStringLiteral("“") + l.text + QStringLiteral("”");
        else
            out << (l.time.isEmpty() ? l.text : l.text + QStringLiteral(" · ") + l.time + QStringLiteral(" IST"));
    }
    return out;
}

QString monthLine(const QJsonObject &claim)
{
    const double total = reimb::amount(claim.value(QStringLiteral("month_total")));
    // The first ten characters are the date part of an ISO value, so 2024-03-15T09:30:00 is cut to
    // 2024-03-15 and later shown as Mar 2024. A date that can't be parsed, or a total that isn't
    // above zero, gives an empty line, which the pane leaves out.
    const QDate d = QDate::fromString(str(claim.value(QStringLiteral("expense_date"))).left(10), Qt::ISODate);
    if (total <= 0 || !d.isValid())
        return {};
    // The English locale is named outright so that the month doesn't follow the system language
    // while the rest of the sentence stays English.
    return reimb::claimant(claim, QStringLiteral("They")) + QStringLiteral(" claimed ") +
           reimb::money(total) + QStringLiteral(" in ") +
           QLocale(QLocale::English).toString(d, QStringLiteral("MMM yyyy")) + QStringLiteral(" in all");
}

} // namespace claim_detail

namespace {

// The icon is a glyph of the icon font drawn as text. The fixed width of size + 4, 20 pixels by
// default, lines up the texts of successive rows; the remark indent in decisionWidget is worked
// out from it.
QLabel *iconLabel(const QString &name, const QColor &color, int size = 16)
{
    auto *l = new QLabel(icons::glyph(name));
    l->setFont(icons::font(size));
    inkWith(l, Ink{color});
    l->setFixedWidth(size + 4);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

// A flag: red with a copy mark for a duplicate bill, amber with a warning mark otherwise.
QWidget *flagPill(const QString &text, bool duplicate)
{
    const QColor color = duplicate ? QColor(0xFFDC2626) : QColor(0xFFB45309);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("flagPill"));
    box->setAttribute(Qt::WA_StyledBackground);
    QColor bg = color;
    bg.setAlphaF(0.09);
    // The selector names the object so that the background and rounded corners don't spread to the
    // labels inside. HexArgb keeps the alpha set above, which a plain colour name would drop.
    box->setStyleSheet(QStringLiteral("#flagPill{background:%1;border-radius:10px;}").arg(bg.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(7, 2, 9, 2);
    row->setSpacing(4);
    auto *mark = new QLabel(icons::glyph(duplicate ? QStringLiteral("content_copy") : QStringLiteral("warning_amber")));
    mark->setFont(icons::font(12));
    inkWith(mark, Ink{color});
    row->addWidget(mark);
    auto *t = label(text, Ink{color, 11, QFont::DemiBold});
    t->setWordWrap(false);
    row->addWidget(t);
    // Maximum stops a layout from stretching the pill beyond the width of its text.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}

// Pills one after another, wrapping onto as many lines as they need.
QWidget *pillRows(const QList<QWidget *> &pills)
{
    auto *box = new QWidget;
    auto *flow = new FlowLayout(box, 6, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *p : pills)
        flow->addWidget(p);
    return box;
}

// Widget form of meetingBlock with the same wording, plus a map button when the meeting carries a
// map link. The heading label is left out when both party and title are blank.
QWidget *meetingBlockWidget(const QJsonObject &m)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("meetingBlock"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 2);
    row->setSpacing(8);
    row->addWidget(iconLabel(QStringLiteral("place"), QColor(0xFF004B93)), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    QStringList head;
    for (const char *k : {"party", "title"})
        if (!str(m.value(QLatin1String(k))).isEmpty())
            head << str(m.value(QLatin1String(k)));
    if (!head.isEmpty())
        col->addWidget(label(head.join(QStringLiteral(" -- ")), Ink{QColor(0xFF0F172A), 0, QFont::Bold}));
    QString second = str(m.value(QStringLiteral("source"))) + QStringLiteral(" meeting");
    const QString when = date_utils::formatIst(m.value(QStringLiteral("when")));
    if (!when.isEmpty())
        second += QStringLiteral(" · ") + when + QStringLiteral(" IST");
    col->addWidget(label(second, Ink{QColor(0xFF64748B), 12}));
    if (!str(m.value(QStringLiteral("location"))).isEmpty())
        col->addWidget(label(str(m.value(QStringLiteral("location"))), Ink{QColor(0xFF64748B), 12}));
    if (reimb::amountOf(m.value(QStringLiteral("straight_km"))))
        col->addWidget(label(QStringLiteral("GPS: ~") + trimNumber(m.value(QStringLiteral("straight_km"))) +
                                 QStringLiteral(" km from the day's check-in (round trip up to ~") +
                                 m.value(QStringLiteral("max_km")).toVariant().toString() + QStringLiteral(" km)"),
                             Ink{QColor(0xFF64748B), 12}));
    row->addLayout(col, 1);
    const QString url = str(m.value(QStringLiteral("map_url")));
    if (!url.isEmpty()) {
        auto *map = new QToolButton;
        map->setObjectName(QStringLiteral("meetingMap"));
        map->setIcon(icons::icon(QStringLiteral("map"), QColor(0xFF004B93)));
        map->setToolTip(QStringLiteral("Open on the map"));
        map->setAutoRaise(true);
        map->setCursor(Qt::PointingHandCursor);
        // The link is captured by value because the JSON object is gone by the time of a click.
        // With the button as context, the connection ends when the button is destroyed.
        QObject::connect(map, &QToolButton::clicked, map, [url] { link_helper::openWebLink(url); });
        row->addWidget(map, 0, Qt::AlignTop);
    }
    return box;
}

// Takes its text from lineRow and splits it, so the wording lives in one place, and sets the
// amount apart in a column of its own at the right.
QWidget *lineRowWidget(const QJsonObject &item, bool showFlags)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("lineRow"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    row->addWidget(iconLabel(reimb::categoryIcon(item.value(QStringLiteral("category"))), QColor(0xFF004B93)),
                   0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    // Flags are switched off in the text because they are drawn as pills below; with them on they
    // would turn up in the detail label too.
    const QString text = lineRow(item, false);
    const QString first = text.section(u'\n', 0, 0);
    const QString money = reimb::moneyOf(item.value(QStringLiteral("amount")));
    // The amount is cut off the end of the title line by its length, and trimmed() removes the
    // three spaces before it. If the money text is ₹450, four characters go and "Taxi · Airport
    // ₹450" leaves "Taxi · Airport". Both strings must come from the same moneyOf call on the same
    // field.
    col->addWidget(label(first.left(first.size() - money.size()).trimmed(),
                         Ink{QColor(0xFF0F172A), 0, QFont::DemiBold}));
    const QString detail = text.section(u'\n', 1);
    if (!detail.isEmpty())
        col->addWidget(label(detail, Ink{QColor(0xFF64748B), 12}));
    if (showFlags) {
        QList<QWidget *> pills;
        for (const QJsonValue &f : item.value(QStringLiteral("flags")).toArray())
            if (f.isObject())
                pills << flagPill(reimb::flagText(f.toObject()),
                                  f.toObject().value(QStringLiteral("kind")).toString() == u"DUPLICATE");
        if (!pills.isEmpty())
            col->addWidget(pillRows(pills));
    }
    row->addLayout(col, 1);
    auto *amount = label(money, Ink{QColor(0xFF0F172A), 0, QFont::Bold});
    amount->setWordWrap(false);
    row->addWidget(amount, 0, Qt::AlignTop);
    return box;
}

// Follows breakdownLines step by step, including the rule that a meeting heading appears when the
// meeting differs from that of the item before.
QWidget *breakdownWidget(const QJsonObject &claim, bool showFlags)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("breakdown"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#breakdown{background:#F8FAFC;border-radius:8px;}"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(4);
    if (claim.value(QStringLiteral("meeting")).isObject())
        col->addWidget(meetingBlockWidget(claim.value(QStringLiteral("meeting")).toObject()));
    QJsonValue previous;
    bool first = true;
    for (const QJsonValue &v : claim.value(QStringLiteral("items")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject item = v.toObject();
        const QJsonValue meeting = item.value(QStringLiteral("meeting"));
        if (meeting.isObject() && (first || !reimb::sameMeeting(meeting, previous)))
            col->addWidget(meetingBlockWidget(meeting.toObject()));
        previous = meeting;
        first = false;
        col->addWidget(lineRowWidget(item, showFlags));
    }
    const double advance = reimb::amount(claim.value(QStringLiteral("advance_amount")));
    if (advance > 0)
        col->addWidget(label(QStringLiteral("Advance ") + reimb::money(advance) + QStringLiteral(" taken · ") +
                                 reimb::money(reimb::payable(claim)) + QStringLiteral(" still owed"),
                             Ink{QColor(0xFF64748B)}));
    if (showFlags) {
        QList<QWidget *> late;
        for (const QJsonValue &f : claim.value(QStringLiteral("flags")).toArray())
            if (f.toObject().value(QStringLiteral("kind")).toString() == u"LATE")
                late << flagPill(reimb::flagText(f.toObject()), false);
        // Checked first so that a claim without LATE flags doesn't get an empty row and its
        // spacing.
        if (!late.isEmpty())
            col->addWidget(pillRows(late));
    }
    return box;
}

// The details panel: a head counting meetings, expenses and flags that opens the breakdown.
QWidget *detailsPanel(const QJsonObject &claim, bool showFlags)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("claimDetails"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *head = new QPushButton;
    head->setObjectName(QStringLiteral("detailsToggle"));
    head->setCursor(Qt::PointingHandCursor);
    head->setFlat(true);
    head->setStyleSheet(QStringLiteral("QPushButton#detailsToggle{border:1px solid #E3E9F2;border-radius:8px;background:white;text-align:left;}"
                                       "QPushButton#detailsToggle:hover{background:#F8FAFC;}"));
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    // The icon follows the wording of the summary: a handshake if it mentions a meeting, a receipt
    // otherwise. Rewording detailsSummary can thus change the icon.
    const bool meetings = reimb::detailsSummary(claim).contains(QStringLiteral("meeting"));
    row->addWidget(iconLabel(meetings ? QStringLiteral("handshake") : QStringLiteral("receipt_long"), QColor(0xFF004B93)));
    auto *summary = label(reimb::detailsSummary(claim), Ink{QColor(0xFF334155), 0, QFont::DemiBold});
    summary->setWordWrap(false);
    row->addWidget(summary);
    const int flagged = reimb::flaggedCount(claim);
    if (showFlags && flagged > 0)
        row->addWidget(flagPill(QString::number(flagged) + QStringLiteral(" flagged"), false));
    row->addStretch(1);
    auto *toggleText = label(QStringLiteral("View details"), Ink{QColor(0xFF004B93), 0, QFont::DemiBold});
    toggleText->setObjectName(QStringLiteral("detailsToggleText"));
    toggleText->setWordWrap(false);
    row->addWidget(toggleText);
    auto *chevron = iconLabel(QStringLiteral("expand_more"), QColor(0xFF004B93), 18);
    row->addWidget(chevron);
    // The labels lie on top of the button and would take the hover and the clicks. Letting mouse
    // events through sends them to the button. The search is recursive, so it reaches into the
    // flag pill, but it must run after the last child has been added.
    for (QWidget *w : head->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button sizes itself by its own text and icon, not by a layout placed inside it. This
    // button has no text of its own, so the height has to come from the row.
    head->setMinimumHeight(row->sizeHint().height());
    col->addWidget(head);
    auto *body = breakdownWidget(claim, showFlags);
    // Hidden explicitly before it joins the layout, so the panel starts closed.
    body->hide();
    col->addWidget(body);
    QObject::connect(head, &QPushButton::clicked, body, [body, toggleText, chevron] {
        // isHidden() reports the body's own state, whereas isVisible() would also be false
        // whenever a parent is not on screen. The first click finds it hidden and opens it, then
        // text and chevron follow the same flag.
        const bool opening = body->isHidden();
        body->setVisible(opening);
        toggleText->setText(opening ? QStringLiteral("Hide details") : QStringLiteral("View details"));
        chevron->setText(icons::glyph(opening ? QStringLiteral("expand_less") : QStringLiteral("expand_more")));
    });
    return panel;
}

// Draws noteLines in the status colour, with a faint fill and a slightly stronger edge of that
// same tint.
QWidget *decisionWidget(const QJsonObject &claim, const QColor &tint)
{
    auto *note = new QWidget;
    note->setObjectName(QStringLiteral("decisionNote"));
    note->setAttribute(Qt::WA_StyledBackground);
    QColor bg = tint;
    bg.setAlphaF(0.05);
    QColor edge = tint;
    edge.setAlphaF(0.18);
    note->setStyleSheet(QStringLiteral("#decisionNote{background:%1;border:1px solid %2;border-radius:8px;}")
                            .arg(bg.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    auto *col = new QVBoxLayout(note);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(4);
    for (const claim_detail::NoteLine &l : claim_detail::noteLines(claim)) {
        if (l.remark) {
            auto *r = label(QStringLiteral("“") + l.text + QStringLiteral("”"), Ink{QColor(0xFF64748B), 0, QFont::Normal, true});
            // The 26 pixels are the 20 of the icon label plus the row spacing of 6, which puts a
            // remark under the text of the line above it rather than under its icon.
            r->setContentsMargins(26, 0, 0, 0);
            col->addWidget(r);
            continue;
        }
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(iconLabel(l.icon, tint), 0, Qt::AlignTop);
        // The label is rich text, so names, references and times from the claim are escaped; a <
        // or & in them would otherwise be read as markup.
        QString html = QStringLiteral("<b>") + l.text.toHtmlEscaped() + QStringLiteral("</b>");
        if (!l.time.isEmpty())
            html += QStringLiteral("<span style=\"color:#94A3B8;\"> · ") + l.time.toHtmlEscaped() +
                    QStringLiteral(" IST</span>");
        auto *t = new QLabel(html);
        t->setTextFormat(Qt::RichText);
        t->setWordWrap(true);
        inkWith(t, Ink{tint});
        row->addWidget(t, 1);
        col->addLayout(row);
    }
    return note;
}

} // namespace

// The button comes back without a parent, so it belongs to the caller until a layout or parent
// takes it. The hover fill is the same colour at alpha 20 of 255.
QPushButton *claim_detail::cardAction(const QString &icon, const QString &text, const QColor &color)
{
    auto *b = new QPushButton(text);
    b->setIcon(icons::icon(icon, color));
    b->setIconSize(QSize(16, 16));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;font-weight:700;border:none;padding:4px 8px;border-radius:6px;}"
                                    "QPushButton:hover{background:%2;}")
                         .arg(color.name(), QColor(color.red(), color.green(), color.blue(), 20).name(QColor::HexArgb)));
    return b;
}

// Builds the whole pane once from the claim given; the claim isn't stored here, so showing changed
// data means building a new pane. approverCard adds what an approver needs: designation,
// department, flags and the month total.
ClaimDetailPane::ClaimDetailPane(const QJsonObject &claim, const claim_detail::Options &options,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("claimDetail"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 10, 0, 0);
    col->setSpacing(10);
    const QString status = claim.value(QStringLiteral("status")).toString();
    const QColor tint = reimb::statusColor(status);

    QStringList grey;
    if (options.approverCard) {
        for (const char *k : {"employee_designation", "employee_department"})
            if (!str(claim.value(QLatin1String(k))).isEmpty())
                grey << str(claim.value(QLatin1String(k)));
        grey << reimb::submittedLabel(claim);
    } else {
        // Drafts are told apart only on the claimant's card; the approver branch always ends with
        // the submitted label.
        grey << (status == u"DRAFT" ? QStringLiteral("Draft -- not submitted")
                                    : reimb::submittedLabel(claim));
    }
    auto *submitted = label(grey.join(QStringLiteral(" · ")), Ink{QColor(0xFF64748B), 12});
    submitted->setObjectName(QStringLiteral("submittedLine"));
    col->addWidget(submitted);
    const QString description = str(claim.value(QStringLiteral("description")));
    if (!description.isEmpty()) {
        auto *d = label(description, Ink{QColor(0xFF1E293B)});
        d->setObjectName(QStringLiteral("claimDescription"));
        col->addWidget(d);
    }
    // approverCard doubles as the switch for flags, so on other cards the breakdown opens without
    // them and the head shows no flagged count.
    if (reimb::breakdownShows(claim))
        col->addWidget(detailsPanel(claim, options.approverCard));
    if (options.approverCard) {
        const QString month = claim_detail::monthLine(claim);
        if (!month.isEmpty()) {
            auto *row = new QHBoxLayout;
            row->setSpacing(6);
            row->addWidget(iconLabel(QStringLiteral("insights"), QColor(0xFF64748B)));
            auto *m = label(month, Ink{QColor(0xFF64748B), 12});
            m->setObjectName(QStringLiteral("monthLine"));
            row->addWidget(m, 1);
            col->addLayout(row);
        }
    }
    if (claim_detail::timelineShows(claim))
        col->addWidget(new ClaimTimeline(claim));
    if (claim_detail::decisionShows(claim))
        col->addWidget(decisionWidget(claim, tint));
    // The display text is preferred and the raw payment mode is the fallback. With neither, the
    // row below is built only if there are row actions to hold.
    QString mode = str(claim.value(QStringLiteral("payment_mode_display")));
    if (mode.isEmpty())
        mode = str(claim.value(QStringLiteral("payment_mode")));
    if (!mode.isEmpty() || options.rowActions) {
        auto *bottom = new QHBoxLayout;
        if (!mode.isEmpty())
            bottom->addWidget(new WfMetaChip(mode, QStringLiteral("account_balance_wallet")));
        // The stretch pushes the row actions to the right edge, also when there is no payment chip
        // before it.
        bottom->addStretch(1);
        if (options.rowActions) {
            // The pane takes over the widget handed in through the options and deletes it with
            // itself. The same widget can't serve two panes, as the second would take it away from
            // the first; this also holds for the actions below.
            options.rowActions->setParent(this);
            bottom->addWidget(options.rowActions);
        }
        col->addLayout(bottom);
    }
    if (options.actions) {
        options.actions->setParent(this);
        col->addWidget(options.actions);
    }
}

// Resolves everything about the five steps up front, so that painting needs neither the claim nor
// the road rules again.
ClaimTimeline::ClaimTimeline(const QJsonObject &claim, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("claimTimeline"));
    static const QStringList stepIcons{"send", "how_to_reg", "shield", "account_balance", "check_circle"};
    const QString status = claim.value(QStringLiteral("status")).toString();
    const reimb::RoadPosition pos = reimb::roadPosition(claim);
    const QStringList captions = claim_detail::timelineCaptions(claim);
    for (int i = 0; i < 5; ++i) {
        const bool done = i < pos.position || pos.position == 5 || i == 0;
        const bool current = i == pos.position && pos.position < 5 && i != 0;
        Step step;
        // The stopped case is tested first, because a stopped step is also the current one and
        // would otherwise turn blue. The order is then red or amber for stopped, green for done,
        // blue for current and grey for steps ahead.
        step.color = current && pos.stopped
                         ? (status == u"REJECTED" ? QColor(0xFFDC2626) : QColor(0xFFD97706))
                     : done    ? QColor(0xFF00B853)
                     : current ? QColor(0xFF004B93)
                               : QColor(0xFFCBD5E1);
        step.icon = current && pos.stopped
                        ? (status == u"REJECTED" ? QStringLiteral("block") : QStringLiteral("reply"))
                        : stepIcons.at(i);
        step.name = reimb::roadSteps().at(i);
        step.nameColor = done || current ? QColor(0xFF0F172A) : QColor(0xFF94A3B8);
        step.caption = captions.value(i);
        // The current step's caption takes the step colour, so Waiting, Paying, Rejected or Sent
        // back stands out from the grey names and dates of finished steps.
        step.captionColor = current ? step.color : QColor(0xFF64748B);
        m_steps.append(step);
    }
    m_nameFont = font();
    m_nameFont.setPixelSize(12);
    m_nameFont.setWeight(QFont::DemiBold);
    m_captionFont = font();
    m_captionFont.setPixelSize(11);
    m_iconFont = icons::font(14);
    // The height is fixed to the size hint, while the width may shrink or grow, since the texts
    // are elided to fit their column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Icon and name share one line, so the taller of their fonts sets its height. sizeHint and
// paintEvent both use this value, which keeps the reserved and the painted height equal.
int ClaimTimeline::lineHeight() const
{
    return std::max(QFontMetrics(m_iconFont).height(), QFontMetrics(m_nameFont).height());
}

QSize ClaimTimeline::sizeHint() const
{
    // One caption is enough to reserve the caption line for the whole row; with none, the widget
    // is lower by that line and its gap.
    const bool captioned = std::any_of(m_steps.begin(), m_steps.end(), [](const Step &s) { return !s.caption.isEmpty(); });
    const int h = kBar + kGap + lineHeight() + (captioned ? kGap + QFontMetrics(m_captionFont).height() : 0);
    // Five columns of 96 pixels and the four gaps between them, so 480 plus four times kSpacing.
    return {5 * 96 + 4 * kSpacing, h};
}

// Columns may shrink to 40 pixels, but the height stays that of sizeHint, as the texts are elided
// and don't wrap.
QSize ClaimTimeline::minimumSizeHint() const
{
    return {5 * 40 + 4 * kSpacing, sizeHint().height()};
}

void ClaimTimeline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The width left after four gaps is shared by five columns; at the hinted width this gives
    // back 480 / 5 = 96. Integer division can leave up to four pixels unused at the right, and the
    // lower bound of 0 covers a widget narrower than its gaps.
    const int column = std::max(0, (width() - 4 * kSpacing) / 5);
    const int line = lineHeight();
    const QFontMetrics names(m_nameFont);
    const QFontMetrics captions(m_captionFont);
    for (int i = 0; i < m_steps.size(); ++i) {
        const Step &step = m_steps.at(i);
        const int x = i * (column + kSpacing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, 0, column, kBar), 1, 1);
        p.fillPath(bar, step.color);
        int y = kBar + kGap;
        p.setFont(m_iconFont);
        p.setPen(step.color);
        p.drawText(QRect(x, y, kIcon, line), Qt::AlignHCenter | Qt::AlignTop, icons::glyph(step.icon));
        // The name starts 3 pixels after the icon box and gets what is left of the column, never
        // less than 0, so a very narrow column gives an empty rectangle instead of a negative
        // width.
        const QRect nameRect(x + kIcon + 3, y, std::max(0, column - kIcon - 3), line);
        p.setFont(m_nameFont);
        p.setPen(step.nameColor);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                   names.elidedText(step.name, Qt::ElideRight, nameRect.width()));
        if (step.caption.isEmpty())
            continue;
        // Moves down by the same line height and gap that sizeHint adds for captions; a change to
        // the vertical layout has to be made in both places.
        y += line + kGap;
        p.setFont(m_captionFont);
        p.setPen(step.captionColor);
        p.drawText(QRect(x, y, column, captions.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   captions.elidedText(step.caption, Qt::ElideRight, column));
    }
}
