/*
 * Lets the user choose a period and filters for a meetings report, previews how much it would hold
 * and downloads it as a workbook. Handlers write their choice into m_choice and call count(),
 * which turns it into a query, waits briefly for further changes and then has fetchPreview() ask
 * the server. Requests are numbered, and an answer is used only while its number is still the
 * latest. refresh() redraws the widgets from the members and has to follow each change of state.
 * download() builds its query from the same m_choice, and the employee list loads separately.
 */
#include "features/meetings/widgets/meeting_report_sheet.h"

#include "core/utils/date_utils.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"

#include "core/widgets/date_pick_dialog.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using fy_period::Kind;

// A preview is requested once the choices have been left alone for this many milliseconds.
constexpr int kPreviewDelayMs = 300;
// Below this width in pixels the period toggle changes to its short labels.
constexpr int kWideToggleWidth = 460;

// The order is the order of the segments. Both label lists in periodOptions() are matched to it by
// index, so a kind added or moved here must be added or moved there too.
const QList<Kind> kKinds{Kind::Custom,  Kind::Week, Kind::Month,
                         Kind::Quarter, Kind::Half, Kind::Fy};

// Builds the period segments with long or short labels. The value of a segment is the Kind as an
// int, which the toggle's handler casts back. Index 3, for example, pairs Kind::Quarter with
// "Quarter", or with "Qtr" when narrow.
QList<MtgOption> periodOptions(bool narrow)
{
    const QStringList wide{"Custom", "Week", "Month", "Quarter", "Half-year", "FY"};
    const QStringList tight{"Range", "Week", "Month", "Qtr", "Half", "FY"};
    QList<MtgOption> options;
    for (int i = 0; i < kKinds.size(); ++i)
        options.append({int(kKinds[i]), narrow ? tight[i] : wide[i], {}, {}});
    return options;
}

// Builds a filter drop-down from pairs: the first part is kept as item data and ends up in
// m_choice, the second is what the user reads. "IN_PROGRESS" is stored, for instance, while "In
// progress" is shown.
QComboBox *filterCombo(const QString &name, const QList<QPair<QString, QString>> &items)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItem(QStringLiteral("All"), QString());
    for (const auto &item : items)
        combo->addItem(item.second, item.first);
    crm_meetings_ui::mtgInputDecoration(combo);
    return combo;
}

// Formats a day in English whatever the machine's language, such as "5 Apr 2025".
QString dayText(const QDate &date)
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(date, QStringLiteral("d MMM yyyy"));
}

} // namespace

// Creates the widgets and connects them, then shows the initial state and asks for a first
// preview. count() and refresh() touch nearly all the widgets, so neither may be called before the
// last of them exists.
CrmMeetingReportSheet::CrmMeetingReportSheet(QList<CrmMeetingEmployee> employees,
                                             bool loadEmployeeChoices, QWidget *parent)
    : QWidget(parent), m_employees(std::move(employees)), m_live(new LiveState(this, this)),
      m_debounce(new QTimer(this))
{
    setObjectName(QStringLiteral("meetingReportSheet"));
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kPreviewDelayMs);
    // Query and number are read when the timer fires, not when it was started, so the request
    // carries the latest choice.
    connect(m_debounce, &QTimer::timeout, this, [this] {
        if (m_pending)
            fetchPreview(*m_pending, m_request);
    });
    const QString muted =
        QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(QColor::fromRgba(mtg::muted)));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new MtgSheetHeader(QStringLiteral("table_chart"),
                                        QStringLiteral("Download Excel"),
                                        QStringLiteral("Meetings & follow-ups, month-wise for "
                                                       "longer periods")));
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = crm_meetings_ui::sheetBody(&column, 8);

    column->addWidget(mtg_kit::fieldLabel(QStringLiteral("Period")));
    // The long labels are set first; resizeEvent() changes them once the toggle has a width that
    // calls for the short ones.
    m_period = new MtgToggle(periodOptions(false), int(m_choice.kind), true);
    m_period->setObjectName(QStringLiteral("reportPeriod"));
    column->addWidget(m_period);
    connect(m_period, &MtgToggle::changed, this,
            [this](const QVariant &v) { setKind(Kind(v.toInt())); });

    m_customRow = new QWidget;
    auto *customRow = new QHBoxLayout(m_customRow);
    customRow->setContentsMargins(0, 0, 0, 0);
    m_from = new MtgPickerField(QStringLiteral("event"), QStringLiteral("From"), true);
    m_from->setObjectName(QStringLiteral("reportFrom"));
    m_to = new MtgPickerField(QStringLiteral("event"), QStringLiteral("To"), true);
    m_to->setObjectName(QStringLiteral("reportTo"));
    customRow->addWidget(m_from);
    customRow->addWidget(m_to);
    column->addWidget(m_customRow);
    // Both fields share one coroutine, and the flag tells which end of the range is being picked.
    connect(m_from, &MtgPickerField::tapped, this, [this] { pickCustom(true); });
    connect(m_to, &MtgPickerField::tapped, this, [this] { pickCustom(false); });

    m_stepper = new QWidget;
    auto *stepRow = new QHBoxLayout(m_stepper);
    stepRow->setContentsMargins(0, 0, 0, 0);
    auto *previous = new QPushButton(
        icons::icon(QStringLiteral("chevron_left"), QColor::fromRgba(mtg::brandBlue), 18),
        QStringLiteral("Previous"));
    previous->setObjectName(QStringLiteral("reportPrevious"));
    crm_meetings_ui::mtgTextButton(previous, QColor::fromRgba(mtg::brandBlue));
    m_periodLabel = crm_meetings_ui::namedLabel(QStringLiteral("reportPeriodLabel"),
                                                QStringLiteral("font-size:13px;font-weight:600;"));
    m_periodLabel->setAlignment(Qt::AlignCenter);
    // Wraps in a narrow sheet rather than widening it past its window.
    m_periodLabel->setWordWrap(true);
    m_current = new QPushButton(QStringLiteral("Current"));
    m_current->setObjectName(QStringLiteral("reportCurrent"));
    crm_meetings_ui::mtgTextButton(m_current, QColor::fromRgba(mtg::brandBlue));
    auto *next = new QPushButton(
        icons::icon(QStringLiteral("chevron_right"), QColor::fromRgba(mtg::brandBlue), 18),
        QStringLiteral("Next"));
    next->setObjectName(QStringLiteral("reportNext"));
    // Right-to-left layout puts the arrow after the word, so it points away from the label in the
    // middle.
    next->setLayoutDirection(Qt::RightToLeft);
    crm_meetings_ui::mtgTextButton(next, QColor::fromRgba(mtg::brandBlue));
    stepRow->addWidget(previous);
    stepRow->addWidget(m_periodLabel, 1);
    stepRow->addWidget(m_current);
    stepRow->addWidget(next);
    column->addWidget(m_stepper);
    connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    // Goes back to the period that holds today. The day is read at the click, so it is right even
    // if the sheet has stayed open past midnight.
    connect(m_current, &QPushButton::clicked, this, [this] { setAnchor(date_utils::todayIst()); });

    column->addWidget(mtg_kit::fieldLabel(QStringLiteral("Filter by date")));
    m_basis = new MtgToggle({{QStringLiteral("scheduled"),
                              QStringLiteral("Scheduled date"),
                              QStringLiteral("event"),
                              {}},
                             {QStringLiteral("created"),
                              QStringLiteral("Created date"),
                              QStringLiteral("edit_calendar"),
                              {}}},
                            m_choice.dateBasis, true);
    m_basis->setObjectName(QStringLiteral("reportBasis"));
    column->addWidget(m_basis);
    m_basisNote = crm_meetings_ui::namedLabel(QStringLiteral("reportBasisNote"), muted);
    column->addWidget(m_basisNote);
    connect(m_basis, &MtgToggle::changed, this, [this](const QVariant &v) {
        m_choice.dateBasis = v.toString();
        count();
    });

    column->addWidget(mtg_kit::fieldLabel(QStringLiteral("Employees")));
    m_employee = new CrmEmployeeFilter;
    m_employee->setObjectName(QStringLiteral("reportEmployee"));
    column->addWidget(m_employee);
    m_employee->setOnChanged([this](std::optional<qint64> id) { setEmployee(id); });
    // Retry runs the same load as the opening of the sheet, and its result replaces the failure
    // shown in the filter.
    m_employee->setOnRetry([this] { detach(loadEmployees()); });
    m_team = new QCheckBox;
    m_team->setObjectName(QStringLiteral("reportTeam"));
    // Ticked before the handler is connected, so setting up the box neither writes to m_choice nor
    // starts a count.
    m_team->setChecked(true);
    column->addWidget(m_team);
    connect(m_team, &QCheckBox::toggled, this, [this](bool on) {
        m_choice.includeTeam = on;
        count();
    });
    column->addWidget([&] {
        auto *l = crm_meetings_ui::namedLabel(QString(), muted);
        l->setText(QStringLiteral("Each meeting counts under whoever booked it, each follow-up "
                                  "under whoever logged it."));
        return l;
    }());

    m_moreFilters = new QPushButton;
    m_moreFilters->setObjectName(QStringLiteral("reportMoreFilters"));
    crm_meetings_ui::mtgTextButton(m_moreFilters, QColor::fromRgba(mtg::brandBlue));
    column->addWidget(m_moreFilters, 0, Qt::AlignLeft);
    // Folding the filters away only hides them. Their values stay in m_choice, so no new count is
    // needed and a refresh is enough.
    connect(m_moreFilters, &QPushButton::clicked, this, [this] {
        m_filtersShown = !m_filtersShown;
        refresh();
    });
    m_filters = new QWidget;
    auto *filters = new QVBoxLayout(m_filters);
    filters->setContentsMargins(0, 0, 0, 0);
    auto *pair = new QHBoxLayout;
    m_status = filterCombo(QStringLiteral("reportStatus"), {{"SCHEDULED", "Scheduled"},
                                                            {"IN_PROGRESS", "In progress"},
                                                            {"COMPLETED", "Completed"},
                                                            {"CANCELLED", "Cancelled"}});
    m_mode =
        filterCombo(QStringLiteral("reportMode"), {{"ONLINE", "Online"}, {"OFFLINE", "Offline"}});
    m_channel = filterCombo(QStringLiteral("reportChannel"), {{"CALL", "Call"},
                                                              {"WHATSAPP", "WhatsApp"},
                                                              {"MESSAGE", "Message"},
                                                              {"EMAIL", "Email"},
                                                              {"VISIT", "Visit"},
                                                              {"OTHER", "Other"}});
    auto labelled = [](const QString &label, QWidget *field) {
        auto *box = new QWidget;
        auto *c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(mtg_kit::fieldLabel(label));
        c->addWidget(field);
        return box;
    };
    pair->addWidget(labelled(QStringLiteral("Meeting status"), m_status));
    pair->addWidget(labelled(QStringLiteral("Mode"), m_mode));
    filters->addLayout(pair);
    filters->addWidget(labelled(QStringLiteral("Follow-up channel"), m_channel));
    column->addWidget(m_filters);
    // One handler serves all three drop-downs: the member pointer names the field of m_choice to
    // write, and the item data is the value. activated is used because it reports choices by the
    // user and not changes made in code.
    auto bindFilter = [this](QComboBox *combo, QString MeetingReportChoice::*field) {
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, combo, field](int i) {
            m_choice.*field = combo->itemData(i).toString();
            count();
        });
    };
    bindFilter(m_status, &MeetingReportChoice::status);
    bindFilter(m_mode, &MeetingReportChoice::mode);
    bindFilter(m_channel, &MeetingReportChoice::channel);

    auto *panel = new MtgPanel(12, nullptr, QColor::fromRgba(mtg::page));
    panel->setObjectName(QStringLiteral("reportPreview"));
    auto *previewColumn = new QVBoxLayout(panel);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    m_counts =
        crm_meetings_ui::namedLabel(QStringLiteral("reportCounts"),
                                    QStringLiteral("font-size:13px;font-weight:bold;border:none;"));
    m_periodLine =
        crm_meetings_ui::namedLabel(QStringLiteral("reportPeriodLine"), muted + "border:none;");
    m_scopeLine =
        crm_meetings_ui::namedLabel(QStringLiteral("reportScopeLine"), muted + "border:none;");
    m_verdict = crm_meetings_ui::namedLabel(QStringLiteral("reportVerdict"),
                                            QStringLiteral("font-size:12px;border:none;"));
    // The preview's lines wrap: the server's labels are never cut.
    for (QLabel *line : {m_counts, m_periodLine, m_scopeLine, m_verdict})
        line->setWordWrap(true);
    previewColumn->addWidget(m_counts);
    previewColumn->addWidget(m_periodLine);
    previewColumn->addWidget(m_scopeLine);
    previewColumn->addWidget(m_verdict);
    column->addWidget(panel);
    column->addStretch();
    outer->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    m_download = new QPushButton(icons::icon(QStringLiteral("download"), Qt::white, 16),
                                 QStringLiteral("Download Excel"));
    m_download->setObjectName(QStringLiteral("reportDownload"));
    crm_meetings_ui::mtgFilledButton(m_download);
    m_download->setFixedHeight(mtg::formButtonHeight);
    footer->addWidget(m_download, 1);
    outer->addLayout(footer);
    connect(m_download, &QPushButton::clicked, this, [this] { download(); });

    fillEmployees();
    refresh();
    // Asks for the preview of the initial choice, so counts can appear without the user touching
    // anything.
    count();
    if (loadEmployeeChoices)
        loadEmployees();
}

CrmMeetingReportSheet::~CrmMeetingReportSheet() = default;

// Swaps the period labels when the toggle crosses the width limit: 420 px gets the short ones, 460
// px the long ones. A width of 0 means it has not been laid out yet and is not taken as narrow.
void CrmMeetingReportSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = m_period->width() > 0 && m_period->width() < kWideToggleWidth;
    // Resizing sends many events. The labels are written again only when the answer changes.
    if (narrow == m_narrowLabels)
        return;
    m_narrowLabels = narrow;
    const QList<MtgOption> options = periodOptions(narrow);
    // Only the texts change. The segments and their values stay, so the selected period is not
    // affected.
    for (int i = 0; i < options.size(); ++i)
        m_period->segment(i)->setText(options[i].label);
}

// Finds the chosen employee in the loaded list. The result is null when nobody is chosen and also
// when the id is not in the list. It points into m_employees, so use it at once and do not keep it
// across a wait, because loadEmployees() replaces that list.
const CrmMeetingEmployee *CrmMeetingReportSheet::picked() const
{
    if (!m_choice.employeeId)
        return nullptr;
    for (const CrmMeetingEmployee &e : m_employees)
        if (e.id == *m_choice.employeeId)
            return &e;
    return nullptr;
}

// Gathers the state that decides about the download. The button in refresh() and the guard in
// download() both ask here, so they cannot disagree.
bool CrmMeetingReportSheet::canDownload() const
{
    return meeting_report::canDownload(m_preview, m_counting, m_downloading, !m_error.isEmpty());
}

// Changes the kind of period. The anchor and the custom dates are left alone, so they are still
// there when the user switches back.
void CrmMeetingReportSheet::setKind(fy_period::Kind kind)
{
    m_choice.kind = kind;
    m_period->setSelected(int(kind));
    count();
}

void CrmMeetingReportSheet::setAnchor(const QDate &anchor)
{
    m_choice.anchor = anchor;
    count();
}

// Moves the anchor one period back for -1 and one forward for 1; how far that is depends on the
// chosen kind.
void CrmMeetingReportSheet::step(int delta)
{
    setAnchor(fy_period::step(m_choice.kind, m_choice.anchor, delta));
}

void CrmMeetingReportSheet::setCustomFrom(const QDate &from)
{
    m_choice.from = from;
    // A start after the present end would turn the range round, so the end is emptied and has to
    // be picked again. With an end of 10 March, a start of 15 March clears it; a start of 10 March
    // keeps it as a range of one day.
    if (m_choice.to.isValid() && m_choice.to < from)
        m_choice.to = QDate();
    count();
}

void CrmMeetingReportSheet::setCustomTo(const QDate &to)
{
    m_choice.to = to;
    count();
}

// Chooses one employee, or everyone when id is empty. The id has to be stored before picked() is
// called, because picked() looks it up in m_choice.
void CrmMeetingReportSheet::setEmployee(std::optional<qint64> id)
{
    m_choice.employeeId = id ? std::optional<int>(int(*id)) : std::nullopt;
    const CrmMeetingEmployee *person = picked();
    // An id that is not in the list counts as a person without a team.
    m_choice.pickedTeamSize = person ? person->teamSize : 0;
    // Hands the filter the new choice, since it shows what setState() last gave it.
    fillEmployees();
    count();
}

// Asks for one end of the custom range and stores it through the matching setter, which also
// starts a new count. A cancelled dialog changes nothing.
QCoro::Task<> CrmMeetingReportSheet::pickCustom(bool from)
{
    QPointer<CrmMeetingReportSheet> self(this);
    const int year = date_utils::todayIst().year();
    // The range runs from six years back to two years ahead, in whole years: in 2025, from 1
    // January 2019 to 31 December 2027.
    const QDate first(year - 6, 1, 1);
    const QDate last(year + 2, 12, 31);
    // The dialog opens on the date already in the field. An empty To field starts from the From
    // date instead, and today is used when there is none.
    QDate initial = from ? m_choice.from : m_choice.to;
    if (!initial.isValid())
        initial = m_choice.from.isValid() ? m_choice.from : date_utils::todayIst();
    auto picking = date_pick::pickDate(this, initial, first, last);
    const std::optional<QDate> date = co_await std::move(picking);
    // The sheet may have been closed while the dialog was open, so self is tested before anything
    // that belongs to the sheet.
    if (!self || !m_live->isLive() || !date)
        co_return;
    if (from)
        setCustomFrom(*date);
    else
        setCustomTo(*date);
}

// To be called after each change to m_choice. It restarts the delay, so a quick series of changes
// leads to one request: three changes within 300 ms raise m_request three times, but only the last
// number is sent.
void CrmMeetingReportSheet::count()
{
    m_debounce->stop();
    m_pending = m_choice.query();
    // Without a query there is nothing to ask the server. The old counts and error are removed, as
    // they belong to an earlier choice.
    if (!m_pending) {
        m_preview.reset();
        m_error.clear();
        m_counting = false;
        refresh();
        return;
    }
    // Set before the delay begins, so the sheet reads as counting from the moment of the change.
    // m_preview is kept, and refresh() goes on showing the old counts with a mark behind them.
    m_counting = true;
    // Raising the number makes the answer to an earlier request out of date, even if it arrives
    // after the newer one.
    ++m_request;
    m_debounce->start();
    refresh();
}

// Fetches the counts for one query. The number is passed in by value and compared with m_request
// after the wait, to find out whether the choice has changed since.
QCoro::Task<> CrmMeetingReportSheet::fetchPreview(ReportQuery query, int request)
{
    QPointer<CrmMeetingReportSheet> self(this);
    try {
        const QJsonObject answer = co_await CrmMeetingsService::fetchReportPreview(query);
        // An outdated answer leaves without touching m_counting. If answer 4 arrives while 5 is
        // the latest, the count for 5 is still running and the sheet must go on showing that.
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        m_preview = answer;
        m_error.clear();
    } catch (const std::exception &e) {
        // An outdated failure is dropped too, or it would wipe out the state of the newer request.
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        // A failure removes the counts and a good answer removes the error, so after an accepted
        // answer only one of them is set.
        m_preview.reset();
        m_error = crm_meetings_ui::errorText(e);
    }
    m_counting = false;
    refresh();
}

// Downloads the workbook and hands it to the file saver. The query is fixed at the start, so
// changes made in the sheet during the download do not affect this file.
QCoro::Task<> CrmMeetingReportSheet::download()
{
    const std::optional<ReportQuery> query = m_choice.query();
    if (!query || !canDownload())
        co_return;
    QPointer<CrmMeetingReportSheet> self(this);
    // The file name suggested by the server comes with the preview. It is read before the wait,
    // because a later count can replace or remove m_preview.
    const QString serverName =
        m_preview ? m_preview->value(QStringLiteral("filename")).toString() : QString();
    const QString fileName = meeting_report::workbookFileName(serverName);
    m_downloading = true;
    refresh();
    try {
        const QByteArray bytes = co_await CrmMeetingsService::downloadReport(*query);
        // If the sheet was closed during the download the bytes are dropped, as no sheet is left
        // to act as parent for the saver.
        if (self && m_live->isLive()) {
            std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
            // The saver is a local of the coroutine and so lives until the save has ended.
            // m_downloading is still true here, which keeps "Preparing…" on the button until then.
            co_await saver->save(this, bytes, fileName);
        }
    } catch (const std::exception &e) {
        if (self && m_live->isLive())
            crm_meetings_ui::snack(this, crm_meetings_ui::errorText(e));
    }
    // Success and failure both come through here, so the button leaves its busy state either way.
    if (!self || !m_live->isLive())
        co_return;
    m_downloading = false;
    refresh();
}

// Loads the people offered in the employee filter. A failure touches neither m_choice nor the
// preview; it is shown in the filter alone.
QCoro::Task<> CrmMeetingReportSheet::loadEmployees()
{
    QPointer<CrmMeetingReportSheet> self(this);
    QString failure;
    try {
        const CrmMeetingEmployeeOptions options =
            co_await CrmMeetingsService::fetchEmployeeOptions();
        if (!self || !m_live->isLive())
            co_return;
        m_employees = options.employees;
        fillEmployees();
    } catch (...) {
        // No member is used in this handler, so the test for a closed sheet can wait until after
        // it.
        failure = app_messages::userErrorText(std::current_exception());
    }
    if (!self || !m_live->isLive())
        co_return;
    // The report still covers everyone the server allows; the filter tells why it offers
    // nobody, with Retry.
    m_employee->setFailure(failure);
}

void CrmMeetingReportSheet::fillEmployees()
{
    // Everyone reads "All employees"; the chosen name has no " + team" after it.
    const std::optional<qint64> chosen =
        m_choice.employeeId ? std::optional<qint64>(*m_choice.employeeId) : std::nullopt;
    // Called after the list or the choice has changed. The id is widened to qint64 because that is
    // the type the filter uses.
    m_employee->setState(m_employees, true, false, chosen);
}

// Redraws the sheet from m_choice, the preview and the flags. It starts no request and changes no
// choice, so it can be called as often as needed, and each change to one of those members has to
// be followed by it.
void CrmMeetingReportSheet::refresh()
{
    const bool custom = m_choice.kind == Kind::Custom;
    m_customRow->setVisible(custom);
    m_stepper->setVisible(!custom);
    if (custom) {
        m_from->setText(m_choice.from.isValid() ? dayText(m_choice.from) : QStringLiteral("From"),
                        !m_choice.from.isValid());
        m_to->setText(m_choice.to.isValid() ? dayText(m_choice.to) : QStringLiteral("To"),
                      !m_choice.to.isValid());
    } else {
        const QString label = fy_period::labelFor(m_choice.kind, m_choice.anchor);
        m_periodLabel->setText(label);
        // "Current" is offered only when it would lead somewhere else. The labels are compared
        // rather than the days, since different days can belong to the same period.
        m_current->setVisible(label != fy_period::labelFor(m_choice.kind, date_utils::todayIst()));
    }
    m_basisNote->setText(m_choice.dateBasis == QLatin1String("created")
                             ? QStringLiteral("Meetings and follow-ups by the day they were "
                                              "entered in the CRM.")
                             : QStringLiteral("Meetings by their scheduled time, follow-ups by "
                                              "their next follow-up date."));
    const CrmMeetingEmployee *person = picked();
    // The team box appears only for a chosen person with at least one employee under them. Hiding
    // it does not change includeTeam.
    const bool team = person && person->teamSize >= 1;
    m_team->setVisible(team);
    if (team)
        m_team->setText(QStringLiteral("Include their team (%1 under them)").arg(person->teamSize));
    m_moreFilters->setText(m_filtersShown ? QStringLiteral("Fewer filters")
                                          : QStringLiteral("More filters"));
    m_moreFilters->setIcon(
        icons::icon(m_filtersShown ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                    QColor::fromRgba(mtg::brandBlue), 16));
    m_filters->setVisible(m_filtersShown);

    const QString red = QStringLiteral("color:%1;").arg(mtg::css(QColor::fromRgba(mtg::red)));
    // The three lines are emptied first, so a branch below fills only those it needs and no text
    // from an earlier state stays behind.
    m_periodLine->clear();
    m_scopeLine->clear();
    m_verdict->clear();
    // The error branch colours this label red, so the normal style is put back on each call.
    m_counts->setStyleSheet(QStringLiteral("font-size:13px;font-weight:bold;border:none;"));
    // The order of the branches decides what is shown. A missing query comes first; "Counting…"
    // comes before the error, so an old error gives way while a new count runs; the old counts
    // stay visible during a recount because that branch asks for an empty preview.
    if (!m_choice.query()) {
        m_counts->setText(QStringLiteral("Pick both dates to see what the file will hold."));
    } else if (m_counting && !m_preview) {
        m_counts->setText(QStringLiteral("Counting…"));
    } else if (!m_error.isEmpty()) {
        m_counts->setText(m_error);
        m_counts->setStyleSheet(QStringLiteral("font-size:13px;border:none;") + red);
    } else if (m_preview) {
        m_counts->setText(meeting_report::countsText(*m_preview) +
                          (m_counting ? QStringLiteral("  …") : QString()));
        m_periodLine->setText(m_preview->value(QStringLiteral("period_label")).toString());
        m_scopeLine->setText(m_preview->value(QStringLiteral("scope_label")).toString());
        // Too many rows is tested before the empty case, and each case sets its own style because
        // red may be left over from an earlier call.
        if (meeting_report::tooMany(*m_preview)) {
            m_verdict->setText(QStringLiteral("Too many rows for one file – pick a shorter "
                                              "period or fewer people."));
            m_verdict->setStyleSheet(QStringLiteral("font-size:12px;border:none;") + red);
        } else if (meeting_report::meetingsOf(*m_preview) +
                       meeting_report::followupsOf(*m_preview) ==
                   0) {
            // Reached when meetings and follow-ups add up to 0. One follow-up without any meeting
            // is enough to leave the verdict blank.
            m_verdict->setText(QStringLiteral("Nothing in this period."));
            m_verdict->setStyleSheet(QStringLiteral("font-size:12px;border:none;"));
        }
    } else {
        m_counts->clear();
    }
    // The button is set last, from the same members the lines above have just shown.
    m_download->setEnabled(canDownload());
    m_download->setText(m_downloading ? QStringLiteral("Preparing…")
                                      : QStringLiteral("Download Excel"));
}

// Opens the sheet with the employees the caller already has and waits until it is closed. The
// result is not used, because the sheet has nothing to report back.
QCoro::Task<> showCrmMeetingReportSheet(QWidget *context, QList<CrmMeetingEmployee> employees)
{
    auto *sheet = new CrmMeetingReportSheet(std::move(employees));
    co_await crm_meetings_ui::showMtgSheet(context, sheet);
}
