/*
 * Shows one metric rolled up a reporting tree, under metric chips and a date range that decide
 * what is requested. Choosing a chip or a date stores the choice and starts load(), which asks
 * OrgService for the report, keeps the reply in m_report and has rebuild() draw a total card and
 * one card per person. Folding a branch changes m_collapsed and redraws from the reply in hand, so
 * it sends no request. The free helpers read the JSON nodes, each holding a user object, own and
 * team figures and a children array.
 */
#include "features/deal_reports/team/team_report_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/deal_reports/frame/report_columns.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/org/services/org_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Pixels of left margin added per level of the tree: a person at depth 2 starts 28 px in.
constexpr int kIndent = 14;
// Accent colours by depth, for a card's left edge and its team figures. personCard() picks one
// with depth % 5, so that divisor has to change together with the number of entries; depth 5
// starts again at the first colour.
const QRgb kDepthColours[] = {0xFF4A00E0, 0xFF0277BD, 0xFF00897B, 0xFFEF6C00, 0xFFAD1457};
const QString kSeparator = QStringLiteral("  ·  ");

QJsonArray childrenOf(const QJsonObject &node)
{
    return node.value(QLatin1String("children")).toArray();
}

// The id by which folding is remembered. toInteger() gives 0 when the user object or its id is
// absent.
qint64 idOf(const QJsonObject &node)
{
    return node.value(QLatin1String("user")).toObject().value(QLatin1String("id")).toInteger();
}

QString userText(const QJsonObject &node, const char *key)
{
    return report_columns::textOf(node.value(QLatin1String("user")).toObject(),
                                  QString::fromLatin1(key));
}

// The columns come with the report, so the reply decides their number, order, labels and types,
// and the cards need no knowledge of what each metric contains.
QJsonArray columnsOf(const QJsonObject &report)
{
    return report.value(QLatin1String("columns")).toArray();
}

// Joins label and figure pairs in column order, for example "Qty 5", then the gap, then the next
// pair. A column missing from values still gets its pair, as figure() falls back to zero.
QString figureLine(const QJsonObject &values, const QJsonArray &columns, const QString &gap)
{
    QStringList parts;
    for (const QJsonValue &c : columns) {
        const QJsonObject column = c.toObject();
        parts << column.value(QLatin1String("label")).toString() + QLatin1Char(' ') +
                     TeamReportScreen::figure(values, column);
    }
    return parts.join(gap);
}

} // namespace

// Builds the app bar, chips, date row and scrolling body, then starts the first load itself, so a
// caller only has to create the screen. userName is just a fallback for the subtitle until a
// report supplies the name.
TeamReportScreen::TeamReportScreen(std::optional<qint64> userId, QString userName, QWidget *parent)
    : QWidget(parent), m_userId(userId), m_userName(std::move(userName)),
      m_live(new LiveState(this, this))
{
    report_look::setUpScreen(this, QStringLiteral("teamReportScreen"));

    // Title over the reported person's name.
    auto *titleBox = new QWidget;
    auto *titles = new QVBoxLayout(titleBox);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto *title = report_look::label(QStringLiteral("Team Report"), report_look::white,
                                     report_look::bodyText + 1, theme::weightBold, titleBox);
    title->setAlignment(Qt::AlignCenter);
    m_subtitle = new ElidedLabel(QString(), titleBox);
    m_subtitle->setObjectName(QStringLiteral("teamSubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setFont(report_look::font(report_look::captionText));
    QPalette p = m_subtitle->palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 210));
    m_subtitle->setPalette(p);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("teamRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setIcon(icons::icon(QStringLiteral("refresh"), Qt::white, 22));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    CommonAppBar::Options bar;
    bar.backgroundColor = report_look::color(report_look::brand);
    bar.headerContent = titleBox;
    bar.trailingActions = {m_refresh};
    auto *appBar = new CommonAppBar(bar, this);

    // Metric chips.
    auto *chips = new QWidget(this);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(report_look::pagePadding, 10, report_look::pagePadding, 0);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    const struct
    {
        const char *label, *metric, *icon;
    } metrics[] = {{"Sale", "sale", "trending_up"},
                   {"Buy", "buy", "shopping_cart"},
                   {"Payment", "payment", "payments"},
                   {"Stock", "stock", "inventory_2"}};
    for (const auto &m : metrics) {
        auto *chip = new QPushButton(QString::fromLatin1(m.label), chips);
        chip->setObjectName(QStringLiteral("teamChip") + QString::fromLatin1(m.label));
        chip->setCheckable(true);
        chip->setChecked(QLatin1String(m.metric) == m_metric);
        chip->setIcon(icons::icon(QString::fromLatin1(m.icon), report_look::color(report_look::brand), 16));
        chip->setProperty("reportRole", QStringLiteral("chip"));
        chip->setProperty("metric", QString::fromLatin1(m.metric));
        m_chips->addButton(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    connect(m_chips, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *chip) {
        setMetric(chip->property("metric").toString());
    });

    // Dates.
    auto *dates = new QWidget(this);
    auto *dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(report_look::pagePadding, 8, report_look::pagePadding, 0);
    const auto dateButton = [dates](const QString &name) {
        auto *b = new QPushButton(dates);
        b->setObjectName(name);
        b->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
        b->setIcon(icons::icon(QStringLiteral("calendar_today"), report_look::color(report_look::brand), 16));
        return b;
    };
    m_from = dateButton(QStringLiteral("teamFrom"));
    m_to = dateButton(QStringLiteral("teamTo"));
    connect(m_from, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_to, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    m_clearDates = new QToolButton(dates);
    m_clearDates->setObjectName(QStringLiteral("teamClearDates"));
    m_clearDates->setToolTip(QStringLiteral("Clear dates"));
    m_clearDates->setIcon(icons::icon(QStringLiteral("close"), report_look::color(report_look::muted), 18));
    m_clearDates->setAutoRaise(true);
    connect(m_clearDates, &QToolButton::clicked, this, [this] {
        m_fromDate = QDate();
        m_toDate = QDate();
        refreshDates();
        detach(load());
    });
    dateRow->addWidget(m_from, 1);
    dateRow->addWidget(m_to, 1);
    dateRow->addWidget(m_clearDates);

    // Body.
    m_body = new QWidget;
    m_bodyLayout = report_look::pageColumn(m_body, 8);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_body);
    pull_to_refresh::attach(scroll, [this] { detach(load()); });
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("teamState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Connected before the first load, so the phase changes of that load reach the button too.
    // Chips and dates stay usable while a load runs, since load() drops an answer that they have
    // overtaken.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        m_refresh->setEnabled(phase != LoadedStateView::Phase::Loading);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(chips);
    layout->addWidget(dates);
    layout->addWidget(m_state, 1);

    // The load comes last because a QCoro task runs at once up to its first wait, and load() uses
    // m_state straight away.
    refreshDates();
    m_subtitle->setText(subtitle());
    detach(load());
}

TeamReportScreen::~TeamReportScreen() = default;

// The name in the report wins over the one passed in, since it belongs to the figures on show.
// Before the first answer m_report is empty, so the passed name is used, or "My team" when that is
// empty too.
QString TeamReportScreen::subtitle() const
{
    const QString name = userText(m_report.value(QLatin1String("root")).toObject(), "name");
    if (!name.isEmpty())
        return name;
    return m_userName.isEmpty() ? QStringLiteral("My team") : m_userName;
}

// Requests the report for the current metric, person and dates. m_report and the cards are left
// alone until an answer is accepted. With the default metric, no person and no dates the view key
// is "sale|||"; each choice fills its own place in it.
QCoro::Task<> TeamReportScreen::load()
{
    // The user can leave while the request runs. This pointer is a local of the coroutine, so it
    // can be read after the wait even when the screen is gone.
    QPointer<TeamReportScreen> self(this);
    // The report of these choices: the same ones again keep it on show should the load fail;
    // another metric, person or period never shows the earlier report as its own.
    const QString view =
        QStringList{m_metric, m_userId ? QString::number(*m_userId) : QString(),
                    m_fromDate.toString(Qt::ISODate), m_toDate.toString(Qt::ISODate)}
            .join(QLatin1Char('|'));
    const int token = m_state->beginView(view);
    QJsonObject reply;
    QString failure;
    try {
        auto task = OrgService::fetchTeamReport(m_metric, m_userId, m_fromDate, m_toDate);
        const QJsonObject answer = co_await std::move(task);
        reply = answer;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
        if (const auto *app = dynamic_cast<const AppError *>(&e))
            failure = app->message();
        // The prefix is 11 characters long, so "Exception: No access" is shown as "No access".
        if (failure.startsWith(QLatin1String("Exception: ")))
            failure = failure.mid(11);
        // An empty failure means success further down, so an error that carries no text must be
        // given one here, or its empty reply would be taken for a report.
        if (failure.isEmpty())
            failure = QStringLiteral("Failed to load team report");
    }
    // self has to be tested first, because m_live and m_state are members of the screen. The token
    // test drops overtaken answers: after Sale and then Buy in quick succession, the Sale reply
    // holds an old token and is ignored, whether it succeeded or failed.
    if (!self || !m_live->isLive() || !m_state->isCurrent(token))
        co_return;
    if (!failure.isEmpty()) {
        m_state->fail(token, failure);
        co_return;
    }
    // The order matters: subtitle() and rebuild() read m_report, and the body is filled before
    // m_state is told of success. The count is 1 even for an empty report, because rebuild() deals
    // with that case in the body.
    m_report = reply;
    m_subtitle->setText(subtitle());
    rebuild();
    m_state->succeed(token, 1);
}

// Puts each person's row directly before the rows below them. The root is left out, as totalCard()
// shows it, and its direct reports have depth 0. With B under A, and C beside A, the rows are A 0,
// B 1, C 0; with A folded they are A 0, C 0.
QList<TeamReportScreen::Row> TeamReportScreen::flatten(const QJsonObject &root,
                                                       const QSet<qint64> &collapsed)
{
    QList<Row> rows;
    std::function<void(const QJsonArray &, int)> walk = [&](const QJsonArray &nodes, int depth) {
        for (const QJsonValue &v : nodes) {
            const QJsonObject node = v.toObject();
            rows.append({node, depth});
            const QJsonArray kids = childrenOf(node);
            // A folded person keeps their own row and only the walk below is skipped. Folds deeper
            // in the branch stay in the set and apply again once it is opened.
            if (!kids.isEmpty() && !collapsed.contains(idOf(node)))
                walk(kids, depth + 1);
        }
    };
    walk(childrenOf(root), 0);
    return rows;
}

// Accepts a JSON number or a number sent as text. Absent, null and unreadable values count as 0,
// so a column is drawn for a person even without a value.
QString TeamReportScreen::figure(const QJsonObject &values, const QJsonObject &column)
{
    const QJsonValue v = values.value(column.value(QLatin1String("key")).toString());
    double n = 0;
    if (v.isDouble())
        n = v.toDouble();
    else if (v.isString()) {
        bool ok = false;
        const double parsed = v.toString().trimmed().toDouble(&ok);
        n = ok && std::isfinite(parsed) ? parsed : 0;
    }
    if (column.value(QLatin1String("type")).toString() == QLatin1String("money"))
        return currency_format::formatInrSymbol(n);
    QLocale india(QLocale::English, QLocale::India);
    // Rounds to three decimals, then drops trailing zeros: 12.5 becomes "12.500" and then "12.5",
    // while 100 becomes "100.000", "100." and "100". The loop stops at the decimal point, so zeros
    // of the whole part are kept.
    QString text = india.toString(n, 'f', 3);
    if (text.contains(india.decimalPoint())) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(india.decimalPoint()))
            text.chop(1);
    }
    return text;
}

QString TeamReportScreen::countText(qint64 teamSize)
{
    return QString::number(teamSize) +
           (teamSize == 1 ? QStringLiteral(" person") : QStringLiteral(" people")) +
           QStringLiteral(" below");
}

// Clicking the chip already on show sends no request. The chips are set here as well because this
// method can also be called without a click.
void TeamReportScreen::setMetric(const QString &metric)
{
    if (metric == m_metric)
        return;
    m_metric = metric;
    for (QAbstractButton *chip : m_chips->buttons())
        chip->setChecked(chip->property("metric").toString() == metric);
    detach(load());
}

void TeamReportScreen::toggle(qint64 userId)
{
    // QSet::remove() tells whether the id was there, so one call opens a folded branch and also
    // detects an open one that is to be folded.
    if (!m_collapsed.remove(userId))
        m_collapsed.insert(userId);
    rebuild();
}

// The C locale keeps the month names English whatever the system language. The clear button shows
// as soon as either end is set.
void TeamReportScreen::refreshDates()
{
    const QString format = QStringLiteral("dd MMM yyyy");
    m_from->setText(m_fromDate.isValid() ? QLocale::c().toString(m_fromDate, format)
                                         : QStringLiteral("From"));
    m_to->setText(m_toDate.isValid() ? QLocale::c().toString(m_toDate, format)
                                     : QStringLiteral("To"));
    m_clearDates->setVisible(m_fromDate.isValid() || m_toDate.isValid());
}

// Edits one end of the period. The dialog opens on the date already set, or else on today, and its
// range ends 365 days after today. Closing it without a choice changes nothing and loads nothing.
QCoro::Task<> TeamReportScreen::pickDate(bool from)
{
    QPointer<TeamReportScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate current = from ? m_fromDate : m_toDate;
    auto task = date_pick::pickDate(this, current.isValid() ? current : today, QDate(2015, 1, 1),
                                    today.addDays(365));
    const std::optional<QDate> picked = co_await std::move(task);
    if (!self || !picked)
        co_return;
    (from ? m_fromDate : m_toDate) = *picked;
    refreshDates();
    co_await load();
}

void TeamReportScreen::rebuild()
{
    clearLayout(m_bodyLayout, LayoutClear::Delete);
    const QJsonObject root = m_report.value(QLatin1String("root")).toObject();
    if (root.isEmpty()) {
        m_bodyLayout->addStretch(1);
        return;
    }
    m_bodyLayout->addWidget(totalCard(root));
    const QList<Row> rows = flatten(root, m_collapsed);
    // flatten() keeps the folded people themselves, so having no rows means that the root has no
    // children, not that everything is folded.
    if (rows.isEmpty()) {
        auto *note = new QFrame(m_body);
        note->setObjectName(QStringLiteral("teamNoReports"));
        note->setProperty("reportRole", QStringLiteral("card"));
        auto *h = new QHBoxLayout(note);
        auto *icon = new QLabel(note);
        icon->setPixmap(icons::icon(QStringLiteral("person"), report_look::color(report_look::muted), 20)
                            .pixmap(20, 20));
        auto *text = report_look::label(
            QStringLiteral("Nobody reports to this person yet, so the team total is just their "
                           "own. Set who reports to them in HRMS (Access → Manage Users) to start "
                           "the roll-up."),
            report_look::muted, report_look::bodyText, theme::weightRegular, note);
        text->setWordWrap(true);
        h->addWidget(icon, 0, Qt::AlignTop);
        h->addWidget(text, 1);
        m_bodyLayout->addWidget(note);
    } else {
        auto *caption = report_look::label(QStringLiteral("REPORTING TO ") +
                                               userText(root, "name").toUpper(),
                                           report_look::muted, report_look::captionText,
                                           theme::weightBold, m_body);
        caption->setObjectName(QStringLiteral("teamReportingTo"));
        m_bodyLayout->addWidget(caption);
        for (const Row &row : rows)
            m_bodyLayout->addWidget(personCard(row));
    }
    m_bodyLayout->addStretch(1);
}

// Card of the reported person: team figures in one box per column, own figures in a single line
// under the rule. The labels and the metric badge come from m_report, so root must be taken from
// that same report.
QWidget *TeamReportScreen::totalCard(const QJsonObject &root)
{
    auto *card = new QFrame(m_body);
    card->setObjectName(QStringLiteral("teamTotalCard"));
    card->setProperty("reportRole", QStringLiteral("card"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(6);
    auto *top = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    auto *name = report_look::label(userText(root, "name"), report_look::ink,
                                    report_look::titleText, theme::weightBold, card);
    names->addWidget(name);
    const QString level = userText(root, "level");
    const qint64 size = root.value(QLatin1String("team_size")).toInteger();
    auto *line = report_look::label((level.isEmpty() ? QString() : level + kSeparator) +
                                        countText(size),
                                    report_look::muted, report_look::bodyText,
                                    theme::weightRegular, card);
    line->setObjectName(QStringLiteral("teamTotalLine"));
    names->addWidget(line);
    top->addLayout(names, 1);
    auto *badge = report_look::label(
        m_report.value(QLatin1String("metric_label")).toString().toUpper(), report_look::brand,
        report_look::captionText, theme::weightBold, card);
    badge->setObjectName(QStringLiteral("teamMetricBadge"));
    top->addWidget(badge, 0, Qt::AlignTop);
    v->addLayout(top);
    const QJsonArray columns = columnsOf(m_report);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(24);
    const QJsonObject team = root.value(QLatin1String("team")).toObject();
    for (const QJsonValue &c : columns) {
        const QJsonObject column = c.toObject();
        auto *box = new QVBoxLayout;
        box->addWidget(report_look::label(column.value(QLatin1String("label")).toString().toUpper(),
                                          report_look::muted, report_look::captionText,
                                          theme::weightMedium, card));
        auto *value = report_look::label(figure(team, column), report_look::ink,
                                         report_look::summaryValue, theme::weightBold, card);
        value->setObjectName(QStringLiteral("teamTotalValue"));
        box->addWidget(value);
        figures->addLayout(box);
    }
    figures->addStretch(1);
    v->addLayout(figures);
    auto *rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    v->addWidget(rule);
    auto *own = new ElidedLabel(QStringLiteral("Own: ") +
                                    figureLine(root.value(QLatin1String("own")).toObject(), columns,
                                               QStringLiteral("   ")),
                                card);
    own->setObjectName(QStringLiteral("teamOwnLine"));
    v->addWidget(own);
    return card;
}

// The outer holder carries the indent and is what goes into the page; the card inside carries the
// look. m_collapsed is read while building, so a changed fold shows only after rebuild().
QWidget *TeamReportScreen::personCard(const Row &row)
{
    const QRgb colour = kDepthColours[row.depth % 5];
    auto *holder = new QWidget(m_body);
    auto *indent = new QHBoxLayout(holder);
    indent->setContentsMargins(kIndent * row.depth, 0, 0, 0);
    auto *card = new QFrame(holder);
    card->setObjectName(QStringLiteral("teamPersonCard"));
    card->setProperty("reportRole", QStringLiteral("card"));
    // The selector names the card because the labels inside are QFrames too, and a plain QFrame
    // rule would give them the border as well. It must match the object name set above.
    card->setStyleSheet(QStringLiteral("QFrame#teamPersonCard { border-left: 4px solid %1; }")
                            .arg(report_look::color(colour).name()));
    indent->addWidget(card);
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(8, 10, 14, 10);
    const bool hasChildren = !childrenOf(row.node).isEmpty();
    const qint64 id = idOf(row.node);
    auto *fold = new QToolButton(card);
    fold->setObjectName(QStringLiteral("teamFold"));
    fold->setAutoRaise(true);
    fold->setFixedSize(28, 28);
    // Somebody with nobody below keeps a disabled button of the same size without an icon, so the
    // names at one depth line up.
    if (hasChildren) {
        const bool folded = m_collapsed.contains(id);
        fold->setIcon(icons::icon(folded ? QStringLiteral("chevron_right")
                                         : QStringLiteral("expand_more"),
                                  report_look::color(report_look::ink), 20));
        fold->setToolTip(folded ? QStringLiteral("Show the team") : QStringLiteral("Hide the team"));
        // The id is captured by value because row may be gone by the time of the click.
        connect(fold, &QToolButton::clicked, this, [this, id] { toggle(id); });
    } else {
        fold->setEnabled(false);
    }
    h->addWidget(fold, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(3);
    v->addWidget(report_look::label(userText(row.node, "name"), report_look::ink,
                                    report_look::bodyText + 1, theme::weightBold, card));
    QStringList meta;
    if (!userText(row.node, "level").isEmpty())
        meta << userText(row.node, "level");
    const qint64 size = row.node.value(QLatin1String("team_size")).toInteger();
    if (size > 0)
        meta << QString::number(size) + QStringLiteral(" below");
    if (!meta.isEmpty())
        v->addWidget(report_look::label(meta.join(kSeparator), report_look::muted,
                                        report_look::captionText, theme::weightRegular, card));
    const QJsonArray columns = columnsOf(m_report);
    auto *own = new ElidedLabel(QStringLiteral("Own   ") +
                                    figureLine(row.node.value(QLatin1String("own")).toObject(),
                                               columns, QStringLiteral("   ")),
                                card);
    own->setObjectName(QStringLiteral("teamOwn"));
    v->addWidget(own);
    // This depends on the children in the reply and not on the fold, so a folded person still
    // shows the total of the hidden branch. People without a team have only their own figures.
    if (hasChildren) {
        auto *team = new ElidedLabel(QStringLiteral("Team   ") +
                                         figureLine(row.node.value(QLatin1String("team")).toObject(),
                                                    columns, QStringLiteral("   ")),
                                     card);
        team->setObjectName(QStringLiteral("teamTeam"));
        QFont bold = team->font();
        bold.setBold(true);
        team->setFont(bold);
        QPalette pal = team->palette();
        pal.setColor(QPalette::WindowText, report_look::color(colour));
        team->setPalette(pal);
        v->addWidget(team);
    }
    h->addLayout(v, 1);
    return holder;
}
