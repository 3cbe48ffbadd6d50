/*
 * Shows one recruitment report under two filters, a date range and a posting, and exports its
 * tables to a workbook. A filter change stores the new choice, refreshes the subtitle and starts a
 * load. fetch() then asks the service for the report and hands back a closure that stores it in
 * m_report. The stats, cards, tables, posting dropdown and export all read that one JSON object,
 * so they describe the same answer. Work that outlives an await holds the screen through a
 * QPointer, because the screen may be closed meanwhile.
 */
#include "features/recruitment/screens/recruitment_reports_screen.h"

#include "core/async.h"
#include "core/widgets/app_messages.h"
#include "core/export/pro_excel_export.h"
#include "core/export/xl_sheet.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::reportDays;
using recruitment_ui::reportInt;
using recruitment_ui::reportPct;
using recruitment_ui::str;
using R = RecruitmentReportsScreen::Range;

// Walks nested objects one key at a time. A missing key, or one that holds something other than an
// object, turns into an empty object, so the walk carries on and ends empty instead of failing. An
// empty path gives back the object itself, which valueAt() relies on for single-key paths.
QJsonObject mapAt(const QJsonObject &o, const QStringList &path)
{
    QJsonObject cur = o;
    for (const QString &k : path)
        cur = cur.value(k).toObject();
    return cur;
}

// The last key is read from the object that the earlier keys lead to: for funnel, total, applied,
// mapAt() walks funnel and total, then applied is looked up there. The path needs at least one
// key, since last() has no answer on an empty list. An absent key yields an undefined value, not a
// null one.
QJsonValue valueAt(const QJsonObject &o, const QStringList &path)
{
    return mapAt(o, path.mid(0, path.size() - 1)).value(path.last());
}

// Gives an empty array when the path is absent or isn't an array, so callers can loop over the
// result or test isEmpty() without checking first.
QJsonArray listAt(const QJsonObject &o, const QStringList &path)
{
    return valueAt(o, path).toArray();
}

// Right-aligned so the digits of stacked counts line up by place value.
QLabel *num(qint64 n, const QColor &color = QColor(0xFF0F172A))
{
    auto *l = label(QString::number(n), 12, 700, color);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Takes a share from 0 to 1 and draws it in thousandths, so 0.25 becomes 250 of 1000. Shares
// outside that range are clamped, as a stage can count more people than the figure it is measured
// against.
QWidget *bar(double fraction, const QColor &color = QColor(0xFF004B93))
{
    auto *b = new QProgressBar;
    b->setRange(0, 1000);
    b->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    b->setTextVisible(false);
    b->setFixedHeight(8);
    b->setStyleSheet(QStringLiteral("QProgressBar{background:#F4F7FC;border:none;border-radius:4px;}"
                                    "QProgressBar::chunk{background:%1;border-radius:4px;}").arg(color.name()));
    return b;
}

// The locale is fixed, so month names stay English whatever language the system is set to.
QString dateText(const QDate &d)
{
    return QLocale(QLocale::English, QLocale::India).toString(d, QStringLiteral("d MMM yyyy"));
}

} // namespace

// The screen starts on all postings over the last three months. setRange() only fills in the dates
// and the subtitle here; it starts no load.
RecruitmentReportsScreen::RecruitmentReportsScreen(QWidget *parent)
    : RecruitPage(QStringLiteral("recruitmentReportsScreen"), QStringLiteral("Recruitment Reports"),
                  QStringLiteral("Last 3 months • All postings"), QStringLiteral("recruitment"), parent)
{
    m_export = new QPushButton(icons::icon(QStringLiteral("download"), Qt::white), QStringLiteral("Export to Excel"));
    m_export->setObjectName(QStringLiteral("exportReport"));
    // Off until a report is stored, as there is nothing to write before that.
    m_export->setEnabled(false);
    // A click handler can't await, so the export coroutine is detached and reports its own
    // failure.
    connect(m_export, &QPushButton::clicked, this, [this] { detach(exportReport()); });
    addAction(m_export);
    setRange(R::Quarter);
}

// Turns a named range into the two dates sent with the request. The from and to arguments count
// only for Custom; the other ranges work from today's date in IST. It doesn't load, so a caller
// that wants new figures must call load() afterwards, as the range chips do.
void RecruitmentReportsScreen::setRange(Range range, QDate from, QDate to)
{
    const QDate today = date_utils::todayIst();
    m_range = range;
    switch (range) {
    case R::Month: m_from = QDate(today.year(), today.month(), 1); m_to = today; break;
    // The current month and the two before it. On 15 May this gives 1 March to 15 May, and in
    // January it reaches back to 1 November of the previous year. Going to the first of the month
    // before subtracting avoids the clamping addMonths() does for days like the 31st.
    case R::Quarter: m_from = QDate(today.year(), today.month(), 1).addMonths(-2); m_to = today; break;
    case R::Year: m_from = QDate(today.year(), 1, 1); m_to = today; break;
    // Invalid dates mean no bound on either side, and periodLabel() reads them the same way.
    case R::All: m_from = {}; m_to = {}; break;
    case R::Custom: m_from = from; m_to = to; break;
    }
    updateSubtitle();
}

// Unlike setRange(), this also starts the load. No value means all postings. The subtitle changes
// at once, with the title looked up in the report still held from the previous load.
void RecruitmentReportsScreen::setPosting(std::optional<qint64> postingId)
{
    m_posting = postingId;
    updateSubtitle();
    detach(load(LoadedStateView::LoadKind::OtherView));
}

// Describes the stored dates rather than m_range, so a custom period reads the same as a preset
// with equal dates. With only one date valid, the open start shows as an ellipsis and the open end
// as "today".
QString RecruitmentReportsScreen::periodLabel() const
{
    if (!m_from.isValid() && !m_to.isValid())
        return QStringLiteral("All time");
    return (m_from.isValid() ? dateText(m_from) : QStringLiteral("…")) + QStringLiteral(" – ") +
           (m_to.isValid() ? dateText(m_to) : QStringLiteral("today"));
}

// No value means no posting is chosen, and updateSubtitle() then writes "All postings". Otherwise
// the title comes from the report's top-level postings list, the same one that fills the dropdown.
// Before a report arrives, or if the id isn't in that list, a posting with id 42 is shown as
// "Posting #42".
std::optional<QString> RecruitmentReportsScreen::postingTitle() const
{
    if (!m_posting)
        return std::nullopt;
    if (m_report)
        for (const QJsonValue &v : listAt(*m_report, {"postings"}))
            if (recruitment_ui::intOf(v.toObject().value(QStringLiteral("id"))) == *m_posting)
                return str(v.toObject(), "title");
    return QStringLiteral("Posting #") + QString::number(*m_posting);
}

// Does nothing while the scaffold or its subtitle label doesn't exist.
void RecruitmentReportsScreen::updateSubtitle()
{
    if (scaffold() && scaffold()->subtitleLabel())
        scaffold()->subtitleLabel()->setText(periodLabel() + QStringLiteral(" • ") +
                                             postingTitle().value_or(QStringLiteral("All postings")));
}

// Splits a load in two: the request runs here, while the change to the screen waits in the
// returned closure. If the request throws, no closure is produced and m_report keeps the previous
// report.
QCoro::Task<std::function<void()>> RecruitmentReportsScreen::fetch()
{
    QPointer<RecruitmentReportsScreen> self(this);
    // The filters may already differ from the report on hand, so exporting stays off until the new
    // one is stored.
    m_export->setEnabled(false);
    auto t = HrmsService::fetchRecruitmentReport(date_utils::apiDate(m_from), date_utils::apiDate(m_to), m_posting);
    const QJsonObject report = co_await std::move(t);
    // The closure runs after the await, when the screen may be gone, hence the check before any
    // member is touched. It holds its own copy of the report.
    co_return [self, report] {
        if (!self)
            return;
        self->m_report = report;
        self->m_export->setEnabled(true);
        // The new report may carry the title of the chosen posting, which lets the subtitle move
        // from the "Posting #" fallback to the real name.
        self->updateSubtitle();
    };
}

// Returns nothing until a report exists, so no zeros are shown in place of figures that aren't
// known yet.
QList<WfStat> RecruitmentReportsScreen::stats() const
{
    if (!m_report)
        return {};
    const QJsonArray steps = listAt(*m_report, {"funnel", "total", "steps"});
    // The hired count is taken from the last funnel step, so it depends on the report listing its
    // steps in order with hiring at the end. Without steps it is 0.
    const qint64 hired = steps.isEmpty() ? 0 : reportInt(steps.last().toObject().value(QStringLiteral("reached")));
    return {{QString::number(reportInt(valueAt(*m_report, {"funnel", "total", "applied"}))), QStringLiteral("applied"), std::nullopt},
            {QString::number(hired), QStringLiteral("hired"), QColor(0xFFB9F5DA)},
            {reportDays(valueAt(*m_report, {"time_to_hire", "median_days"})), QStringLiteral("median to hire"), std::nullopt},
            {reportPct(valueAt(*m_report, {"interviews", "no_show_rate"})), QStringLiteral("no-show rate"), QColor(0xFFFFC2DC)}};
}

// The panel and its column are made on the first call and reused; each later call refills the
// column. The dropdown is built anew each time because its items come from the current report.
QWidget *RecruitmentReportsScreen::filters()
{
    if (!m_filterPanel) {
        auto *inner = new QWidget;
        m_filterColumn = new QVBoxLayout(inner);
        m_filterColumn->setContentsMargins(0, 0, 0, 0);
        WfCard::Options o;
        o.padding = QMargins(12, 10, 12, 10);
        o.margin = QMargins(16, 12, 16, 4);
        m_filterPanel = new WfCard(inner, o);
    }
    // The range bar is passed as the one to keep, while the old dropdown is deleted.
    clearLayout(m_filterColumn, LayoutClear::Delete, {m_rangeBar});
    const QList<QPair<R, QString>> ranges{{R::Month, "This month"}, {R::Quarter, "Last 3 months"},
                                          {R::Year, "This year"}, {R::All, "All time"}, {R::Custom, "Pick dates"}};
    QList<AssetFilter> chips;
    // Each chip's id is the enum value as text, "0" for Month up to "4" for Custom, and the
    // callback below converts it back. The name shown plays no part in the choice.
    for (const auto &[r, name] : ranges)
        chips << AssetFilter{QString::number(int(r)), name, std::nullopt, QColor(0xFF004B93), QStringLiteral("date_range")};
    auto *bar = recruit_widgets::filterBar(m_rangeBar, chips, QString::number(int(m_range)), [this](const QString &v) {
        const R r = R(v.toInt());
        // Queued so the bar finishes handling the click before a reload or a dialog begins. With
        // this as the context object, the call is dropped if the screen is destroyed first.
        QMetaObject::invokeMethod(this, [this, r] {
            if (r != R::Custom) {
                setRange(r);
                detach(load(LoadedStateView::LoadKind::OtherView));
                return;
            }
            QPointer<RecruitmentReportsScreen> self(this);
            // The pointer is a parameter, not a capture: this lambda object is gone once the
            // statement ends, while the coroutine is still waiting on a dialog. Parameters are
            // copied into the coroutine's own frame and last as long as it does; captures would be
            // left dangling.
            detach([](QPointer<RecruitmentReportsScreen> self) -> QCoro::Task<> {
                const QDate today = date_utils::todayIst();
                auto first = date_pick::pickDate(self, today.addMonths(-1), QDate(2020, 1, 1), today);
                const std::optional<QDate> from = co_await std::move(first);
                if (!self || !from)
                    co_return;
                // The start date already chosen becomes the lower limit for the end date, which
                // keeps the range from running backwards.
                auto second = date_pick::pickDate(self, today, *from, today);
                const std::optional<QDate> to = co_await std::move(second);
                if (!self || !to)
                    co_return;
                // Reached only with both dates in hand, so leaving either dialog without a date
                // keeps the current range and report. The range must be set before load(), because
                // fetch() reads the stored dates.
                self->setRange(R::Custom, *from, *to);
                co_await self->load(LoadedStateView::LoadKind::OtherView);
            }(self));
        }, Qt::QueuedConnection);
    });
    bar->setObjectName(QStringLiteral("reportPeriods"));
    m_filterColumn->addWidget(bar);
    auto *pick = new SearchableDropdown;
    pick->setObjectName(QStringLiteral("reportPosting"));
    pick->setLabel(QStringLiteral("Posting"));
    // Id 0 stands for all postings inside the dropdown only. It is turned back into "no value"
    // when the choice changes, so a 0 is never stored as a posting.
    QList<DropdownItem> items{{qint64(0), QStringLiteral("All postings"), {}, {}}};
    if (m_report)
        for (const QJsonValue &v : listAt(*m_report, {"postings"}))
            items << DropdownItem{recruitment_ui::intOf(v.toObject().value(QStringLiteral("id"))),
                                  str(v.toObject(), "title"), {}, {}};
    pick->setItems(items);
    pick->setValue(QVariant(m_posting.value_or(0)));
    // The postings come with a report: off until one has, never "All postings" alone over a
    // failed first load (told below with Try again).
    pick->setEnabled(m_report.has_value());
    // Connected after setValue(), so filling in the current choice can't reach this handler and
    // start another load.
    connect(pick, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        const std::optional<qint64> id = v.toLongLong() > 0 ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        // Queued because the reload can lead back to filters(), which deletes this dropdown; its
        // signal has to finish first.
        QMetaObject::invokeMethod(this, [this, id] { setPosting(id); }, Qt::QueuedConnection);
    });
    m_filterColumn->addWidget(pick);
    return m_filterPanel;
}

// The common frame for the four report cards: an icon square, a title with a subtitle, then the
// body. The body is handed over here, as adding it to the layout makes it a child of the card's
// inner widget.
QWidget *RecruitmentReportsScreen::card(const QString &title, const QString &subtitle, const QString &icon, QWidget *body)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    auto *square = new QLabel;
    square->setFixedSize(32, 32);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: rgba(0,75,147,20); border-radius: 10px;"));
    square->setPixmap(icons::icon(icon, QColor(0xFF004B93)).pixmap(18, 18));
    head->addWidget(square);
    auto *names = new QVBoxLayout;
    names->addWidget(label(title, 14, 700));
    names->addWidget(label(subtitle, 11, 400, QColor(0xFF64748B), true));
    head->addLayout(names, 1);
    col->addLayout(head);
    col->addSpacing(14);
    col->addWidget(body);
    WfCard::Options o;
    return new WfCard(inner, o);
}

// Needs a stored report, like the other card builders; content() checks that before calling them.
// Each bar is measured against the first stage and not the one before, so with 40 at the first
// stage and 10 at this one it fills a quarter.
QWidget *RecruitmentReportsScreen::funnelCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    const QJsonArray steps = listAt(*m_report, {"funnel", "total", "steps"});
    // Held as a double so the division below keeps its fraction; two integers would give 0 for
    // every stage smaller than the first. An empty or zero first stage draws empty bars instead of
    // dividing by zero.
    const double first = steps.isEmpty() ? 0 : reportInt(steps.first().toObject().value(QStringLiteral("reached")));
    for (const QJsonValue &v : steps) {
        const QJsonObject s = v.toObject();
        auto *row = new QHBoxLayout;
        auto *l = label(str(s, "label"), 12, 400, QColor(0xFF64748B));
        l->setFixedWidth(76);
        row->addWidget(l);
        const qint64 reached = reportInt(s.value(QStringLiteral("reached")));
        row->addWidget(bar(first > 0 ? reached / first : 0), 1);
        row->addWidget(num(reached));
        // A null conversion leaves the percentage out of the row.
        if (!s.value(QStringLiteral("conversion")).isNull())
            row->addWidget(label(reportPct(s.value(QStringLiteral("conversion"))), 11, 400, QColor(0xFF94A3B8)));
        col->addLayout(row);
    }
    return card(QStringLiteral("Funnel"), QStringLiteral("Reached each stage"), QStringLiteral("filter_alt"), body);
}

// Gathers three figures from two blocks of the report. The raw JSON values are passed on
// unchanged, so reportDays() alone decides how a missing figure reads.
QWidget *RecruitmentReportsScreen::speedCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    const QJsonObject hire = mapAt(*m_report, {"time_to_hire"});
    const QJsonObject first = mapAt(*m_report, {"time_to_first_interview"});
    for (const auto &[l, v] : QList<QPair<QString, QJsonValue>>{
             {QStringLiteral("Median to hire"), hire.value(QStringLiteral("median_days"))},
             {QStringLiteral("Average to hire"), hire.value(QStringLiteral("average_days"))},
             {QStringLiteral("Median to first interview"), first.value(QStringLiteral("median_days"))}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(l, 12, 400, QColor(0xFF64748B)), 1);
        row->addWidget(label(reportDays(v), 13, 700));
        col->addLayout(row);
    }
    return card(QStringLiteral("How long it takes"), QStringLiteral("From applying, in days"), QStringLiteral("timer"), body);
}

// The four counts sit under keys of the same block. The rate is taken from the report as given,
// not worked out from the counts above it.
QWidget *RecruitmentReportsScreen::interviewsCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    const QJsonObject i = mapAt(*m_report, {"interviews"});
    for (const auto &[key, l] : QList<QPair<QString, QString>>{{"booked", "Booked"}, {"completed", "Completed"},
                                                               {"no_show", "No-show"}, {"cancelled", "Cancelled"}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(l, 12, 400, QColor(0xFF64748B)), 1);
        row->addWidget(num(reportInt(i.value(key))));
        col->addLayout(row);
    }
    auto *rate = label(QStringLiteral("No-show rate ") + reportPct(i.value(QStringLiteral("no_show_rate"))), 12, 700, QColor(0xFFBE185D));
    col->addWidget(rate);
    return card(QStringLiteral("Interviews"), QStringLiteral("What became of the slots"), QStringLiteral("event"), body);
}

// Takes the first six referrers in the order the report lists them, with no sorting here. A chip
// reads like "Name · 4 referred, 1 hired". sourcesCard() pairs these texts with the same array by
// position, so skipping or reordering entries here would put its colours on the wrong people.
QStringList RecruitmentReportsScreen::referrerChips(const QJsonObject &report)
{
    QStringList out;
    const QJsonArray refs = listAt(report, {"sources", "referrers"});
    for (int k = 0; k < refs.size() && k < 6; ++k) {
        const QJsonObject r = refs.at(k).toObject();
        out << str(r, "name") + QStringLiteral(" · ") + QString::number(reportInt(r.value(QStringLiteral("referred")))) +
                   QStringLiteral(" referred, ") + QString::number(reportInt(r.value(QStringLiteral("hired")))) +
                   QStringLiteral(" hired");
    }
    return out;
}

QWidget *RecruitmentReportsScreen::sourcesCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    QList<QWidget *> tiles;
    for (const auto &[key, name, icon] : QList<std::tuple<QString, QString, QString>>{
             {"referral", "Referral", "handshake"}, {"other", "Other", "public"}}) {
        // The key of each tile is also the name of its block under sources, so a missing block
        // shows a tile of zeros.
        const QJsonObject s = mapAt(*m_report, {"sources", key});
        const qint64 candidates = reportInt(s.value(QStringLiteral("candidates")));
        auto *tile = new QWidget;
        tile->setObjectName(QStringLiteral("sourceTile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        // The id selector limits the background and border to the tile, keeping them off the
        // labels inside it.
        tile->setStyleSheet(QStringLiteral("#sourceTile{background:#F4F7FC;border:1px solid #E3E9F2;border-radius:12px;}"));
        auto *tl = new QVBoxLayout(tile);
        tl->setContentsMargins(12, 12, 12, 12);
        auto *head = new QHBoxLayout;
        head->addWidget(label(name, 13, 700), 1);
        head->addWidget(label(QString::number(candidates), 20, 800));
        tl->addLayout(head);
        for (const auto &[k, l] : QList<QPair<QString, QString>>{{"interviewed", "Interviewed"}, {"offered", "Offered"}, {"hired", "Hired"}}) {
            auto *row = new QHBoxLayout;
            auto *ll = label(l, 11, 400, QColor(0xFF64748B));
            ll->setFixedWidth(76);
            row->addWidget(ll);
            const qint64 v = s.value(k).isDouble() ? qint64(s.value(k).toDouble()) : 0;
            // Each bar is a share of this tile's own candidates: 2 hired out of 8 fills a quarter.
            // The bars of the two tiles therefore compare rates, not head counts. A tile without
            // candidates gets empty bars.
            row->addWidget(bar(candidates > 0 ? double(v) / double(candidates) : 0), 1);
            auto *vl = num(v);
            vl->setFixedWidth(28);
            row->addWidget(vl);
            tl->addLayout(row);
        }
        tl->addWidget(label(QStringLiteral("Hire rate ") + reportPct(s.value(QStringLiteral("hire_rate"))), 12, 700, QColor(0xFF004B93)));
        tiles << tile;
    }
    col->addWidget(new WfLine(tiles, 10));
    const QStringList refs = referrerChips(*m_report);
    if (!refs.isEmpty()) {
        col->addSpacing(14);
        col->addWidget(label(QStringLiteral("TOP REFERRERS"), 10, 700, QColor(0xFF64748B)));
        const QJsonArray list = listAt(*m_report, {"sources", "referrers"});
        QList<QWidget *> chips;
        for (int k = 0; k < refs.size(); ++k) {
            // Index k means the same referrer in both lists, since referrerChips() starts at the
            // first entry and leaves none out. A chip turns green once at least one of that
            // person's referrals was hired.
            const bool hired = reportInt(list.at(k).toObject().value(QStringLiteral("hired"))) > 0;
            auto *chip = new WfMetaChip(refs.at(k), QStringLiteral("person"), hired ? QColor(0xFF00B853) : QColor());
            chip->setObjectName(QStringLiteral("referrerChip"));
            chips << chip;
        }
        col->addWidget(recruit_widgets::flowRow(chips));
    }
    return card(QStringLiteral("Where they came from"), QStringLiteral("Applied in these dates -- referred by an employee, or not"),
                QStringLiteral("alt_route"), body);
}

// Builds a header line and one line per row from ready-made cells, which become children of the
// table. Columns line up only because each cell in a column gets the same fixed width, so titles,
// widths and every row must follow one column order. A column without a width gets 80 pixels.
QWidget *RecruitmentReportsScreen::table(const QStringList &titles, const QList<QList<QWidget *>> &rows, const QList<int> &widths)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto line = [&](const QList<QWidget *> &cells) {
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(14, 10, 14, 10);
        for (int c = 0; c < cells.size(); ++c) {
            cells.at(c)->setFixedWidth(widths.value(c, 80));
            row->addWidget(cells.at(c));
        }
        row->addStretch(1);
        return w;
    };
    QList<QWidget *> head;
    for (int c = 0; c < titles.size(); ++c) {
        auto *h = label(titles.at(c).toUpper(), 10, 700, QColor(0xFF64748B));
        // The first column holds names and stays left-aligned; the others match the right-aligned
        // figures below them.
        if (c > 0)
            h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        head << h;
    }
    col->addWidget(line(head));
    for (const auto &cells : rows) {
        auto *rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#E3E9F2;"));
        col->addWidget(rule);
        col->addWidget(line(cells));
    }
    auto *scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after all rows are in. With the vertical scroll bar switched off, a shorter area
    // would cut off the last rows; only sideways scrolling is left to the table itself.
    scroll->setMinimumHeight(inner->sizeHint().height() + 16);
    WfCard::Options o;
    o.padding = QMargins();
    return new WfCard(scroll, o);
}

// Builds the whole body anew from m_report on each call. Without a report it returns a blank
// widget, which also keeps the card builders from reading an empty optional.
QWidget *RecruitmentReportsScreen::content()
{
    if (!m_report)
        return new QWidget;
    QList<QWidget *> items;
    // Both counts must be zero for the note. Interviews can fall in the window for people who
    // applied earlier, and then there is still something to show.
    if (reportInt(valueAt(*m_report, {"funnel", "total", "applied"})) == 0 &&
        reportInt(valueAt(*m_report, {"interviews", "booked"})) == 0)
        items << new WfNote(QStringLiteral("Nobody applied and no interview fell in these dates. Widen the window or "
                                           "pick another posting."),
                            WfTone::Warn);
    // Wide screens pair the cards two by two, narrow ones stack them. The width is read when the
    // content is built.
    if (width() >= 940) {
        items << new WfLine({funnelCard(), speedCard()}, 12) << new WfLine({interviewsCard(), sourcesCard()}, 12);
    } else {
        items << funnelCard() << speedCard() << interviewsCard() << sourcesCard();
    }
    // These are the per-posting funnel figures, a different list from the top-level postings that
    // feed the dropdown.
    const QJsonArray postings = listAt(*m_report, {"funnel", "postings"});
    items << new WfSectionLabel(QStringLiteral("By posting"), QString::number(postings.size()), {},
                                QStringLiteral("Reached each stage, with the share of the stage before"));
    if (postings.isEmpty()) {
        items << label(QStringLiteral("No applicants in these dates."), 13, 400, QColor(0xFF64748B));
    } else {
        QList<QList<QWidget *>> rows;
        for (const QJsonValue &v : postings) {
            const QJsonObject p = v.toObject();
            const bool open = str(p, "status") == u"OPEN";
            QList<QWidget *> cells{label((open ? QStringLiteral("● ") : QStringLiteral("○ ")) + str(p, "title"), 12, 600,
                                         open ? QColor(0xFF0E9F6E) : QColor(0xFF64748B))};
            const QJsonArray steps = p.value(QStringLiteral("steps")).toArray();
            // Always five cells, to fill the columns from Applied to Hired. If a posting has fewer
            // steps, at() gives an undefined value past the end, which becomes an empty object and
            // a count of 0, so Rejected stays in its own column.
            for (int k = 0; k < 5; ++k) {
                const QJsonObject s = steps.at(k).toObject();
                QString text = QString::number(reportInt(s.value(QStringLiteral("reached"))));
                // The contains() test is needed because isNull() is false for an absent key. A
                // stage without a conversion shows its count alone.
                if (!s.value(QStringLiteral("conversion")).isNull() && s.contains(QStringLiteral("conversion")))
                    text += QStringLiteral("\n") + reportPct(s.value(QStringLiteral("conversion")));
                auto *cell = label(text, 12, 700);
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                cells << cell;
            }
            const qint64 rejected = reportInt(p.value(QStringLiteral("rejected")));
            cells << num(rejected, rejected < 1 ? QColor(0xFF94A3B8) : QColor(0xFFDC2626));
            rows << cells;
        }
        items << table({"Posting", "Applied", "Screening", "Interview", "Offered", "Hired", "Rejected"}, rows,
                       {220, 72, 80, 80, 72, 64, 74});
    }
    const QJsonArray interviewers = listAt(*m_report, {"interviewers"});
    items << new WfSectionLabel(QStringLiteral("Interviewers"), QString::number(interviewers.size()), {},
                                QStringLiteral("Late is filed after the last reminder -- 10 AM the morning after the "
                                               "slot. Overdue is still owed past it."));
    if (interviewers.isEmpty()) {
        items << label(QStringLiteral("Nobody sat on a panel in these dates."), 13, 400, QColor(0xFF64748B));
    } else {
        QList<QList<QWidget *>> rows;
        for (const QJsonValue &v : interviewers) {
            const QJsonObject r = v.toObject();
            // Shortens the reads below; it refers to r, so it is only good within this pass of the
            // loop.
            const auto n = [&](const char *k) { return reportInt(r.value(QLatin1String(k))); };
            const QJsonValue avg = r.value(QStringLiteral("average_score"));
            // Someone without a numeric average gets a dash, so having no score isn't mistaken for
            // a score of zero.
            auto *score = label(avg.isDouble() ? QStringLiteral("★ ") + recruitment_ui::reportScore(avg) : QStringLiteral("—"), 12, 700,
                                avg.isDouble() ? Recruit::scoreColor(avg.toDouble()) : QColor(0xFF94A3B8));
            score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The cells must follow the titles passed to table() below: pending goes under "Owed"
            // and upcoming under "To come".
            rows << QList<QWidget *>{label(Recruit::memberLabel(r), 12, 600), num(n("interviews")), num(n("upcoming")),
                                     num(n("scorecards")),
                                     num(n("late"), n("late") < 1 ? QColor(0xFF94A3B8) : QColor(0xFFB45309)),
                                     num(n("pending"), n("pending") < 1 ? QColor(0xFF94A3B8) : QColor(0xFFB45309)),
                                     num(n("overdue"), n("overdue") < 1 ? QColor(0xFF94A3B8) : QColor(0xFFDC2626)), score};
        }
        items << table({"Interviewer", "Sat", "To come", "Scorecards", "Late", "Owed", "Overdue", "Avg score"}, rows,
                       {200, 56, 70, 86, 56, 60, 72, 82});
    }
    return recruit_widgets::scrollList(items, QMargins(16, 0, 16, 32), 14);
}

// Writes the two tables of the screen as two sheets. Both are filled from m_report before the
// first await, so a load that finishes during the export can't mix two reports in one workbook.
QCoro::Task<> RecruitmentReportsScreen::exportReport()
{
    // The flag is needed besides the disabled button: a load that ends during an export turns the
    // button on again, and a second click must not start another export.
    if (!m_report || m_exporting)
        co_return;
    QPointer<RecruitmentReportsScreen> self(this);
    m_exporting = true;
    m_export->setEnabled(false);
    XlSheet postings;
    postings.title = QStringLiteral("By posting");
    postings.headers = {"Posting", "Status", "Applied", "Screening", "Interview", "Offered", "Hired", "Rejected"};
    for (const QJsonValue &v : listAt(*m_report, {"funnel", "postings"})) {
        const QJsonObject p = v.toObject();
        QList<XlCell> row{XlCell::fromText(str(p, "title")), XlCell::fromText(str(p, "status"))};
        const QJsonArray steps = p.value(QStringLiteral("steps")).toArray();
        // The same five steps as on screen, zero when absent, which keeps each row as long as the
        // headers. Conversions are left out of the sheet.
        for (int k = 0; k < 5; ++k)
            row << XlCell::fromNumber(reportInt(steps.at(k).toObject().value(QStringLiteral("reached"))));
        row << XlCell::fromNumber(reportInt(p.value(QStringLiteral("rejected"))));
        postings.rows << row;
    }
    XlSheet people;
    people.title = QStringLiteral("Interviewers");
    people.headers = {"Interviewer", "Sat", "To come", "Scorecards", "Late", "Owed", "Overdue", "Avg score"};
    for (const QJsonValue &v : listAt(*m_report, {"interviewers"})) {
        const QJsonObject r = v.toObject();
        QList<XlCell> row{XlCell::fromText(Recruit::memberLabel(r))};
        // The key order has to match the headers from "Sat" to "Overdue", because cells are placed
        // by position.
        for (const char *k : {"interviews", "upcoming", "scorecards", "late", "pending", "overdue"})
            row << XlCell::fromNumber(reportInt(r.value(QLatin1String(k))));
        const QJsonValue avg = r.value(QStringLiteral("average_score"));
        // Written as a number shown to one decimal. A missing average becomes a blank text cell,
        // not 0, which would pull down any average taken over the column.
        row << (avg.isDouble() ? XlCell::fromNumber(avg.toDouble(), QStringLiteral("0.0")) : XlCell::fromText(QString()));
        people.rows << row;
    }
    // The failure is kept as text and shown further down, once it is known that the screen still
    // exists.
    std::optional<QString> failure;
    try {
        auto t = ProExcelExport::exportSheets(this, QStringLiteral("recruitment_report"), {postings, people});
        co_await std::move(t);
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    // No member may be touched before this check, as the screen can be closed while the workbook
    // is being written.
    if (!self)
        co_return;
    m_exporting = false;
    // If a load is still running the button stays off, and the closure from fetch() turns it on
    // when the new report is stored.
    m_export->setEnabled(m_report.has_value() && !isLoading());
    if (failure)
        workforce_ui::wfSnack(this, *failure, true);
}
