#include "features/meetings_hub/screens/contact_view_report_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Field
{
    QString key;
    QString label;
    QString icon;
    QRgb color;
};

const QList<Field> &fields()
{
    static const QList<Field> list{{QStringLiteral("mobile"), QStringLiteral("Mobile"), QStringLiteral("phone"), 0xFF00B853},
                                   {QStringLiteral("email"), QStringLiteral("Email"), QStringLiteral("alternate_email"), 0xFF0369A1},
                                   {QStringLiteral("address"), QStringLiteral("Address"), QStringLiteral("home"), 0xFFB45309}};
    return list;
}

int countOf(const CrmContactViewRow &r, const QString &key)
{
    if (key == QLatin1String("mobile"))
        return r.mobile;
    if (key == QLatin1String("email"))
        return r.email;
    return r.address;
}

class LogRow : public QWidget
{
public:
    LogRow(const CrmContactViewTap &tap, QWidget *parent) : QWidget(parent)
    {
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(12, 6, 12, 6);
        QString icon = QStringLiteral("visibility");
        QColor color(mtg::muted);
        QString label = tap.field.toLower();
        for (const Field &f : fields()) {
            if (f.key == tap.field) {
                icon = f.icon;
                color = QColor::fromRgba(f.color);
                label = f.label.toLower();
            }
        }
        auto *tile = new QLabel(this);
        tile->setFixedSize(28, 28);
        tile->setAlignment(Qt::AlignCenter);
        tile->setPixmap(icons::icon(icon, color, 15).pixmap(15, 15));
        tile->setStyleSheet(QStringLiteral("background:%1;border-radius:7px;").arg(mtg::css(color, 0.1)));
        h->addWidget(tile);
        auto *c = new QVBoxLayout;
        c->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("Viewed ") + label,
                                                 QStringLiteral("font-size:12.5px;color:#1E293B;"), QStringLiteral("logText"), false));
        c->addWidget(crm_meetings_ui::plainLabel(date_utils::formatIst(tap.viewedAt, QStringLiteral("d MMM y, hh:mm:ss a")),
                                                 QStringLiteral("font-size:11px;color:#64748B;"), {}, false));
        h->addLayout(c, 1);
    }
};

// One viewer's taps of one party into body, shown through state.
QCoro::Task<> loadLog(QPointer<LoadedStateView> state, QVBoxLayout *body, CrmContactViewLogQuery q)
{
    if (!state)
        co_return;
    const int load = state->begin();
    std::optional<QList<CrmContactViewTap>> taps;
    QString failure;
    try {
        auto task = CrmMeetingsService::fetchContactViewLog(q);
        QList<CrmContactViewTap> t = co_await std::move(task);
        taps = std::move(t);
    } catch (const std::exception &e) {
        failure = crm_meetings_ui::errorText(e);
    }
    if (!state || !state->isCurrent(load))
        co_return;
    if (!taps) {
        state->fail(load, failure);
        co_return;
    }
    while (QLayoutItem *item = body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const CrmContactViewTap &t : std::as_const(*taps))
        body->addWidget(new LogRow(t, body->parentWidget()));
    body->addStretch();
    state->succeed(load, taps->size());
}

} // namespace

CrmContactViewReportScreen::CrmContactViewReportScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("crmContactViewReportScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmContactViewReportScreen{background:#F5F7FA;}"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("contactViewsRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(icons::icon(QStringLiteral("refresh"), QColor(mtg::brandBlue), 20));
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    auto *back = new QToolButton;
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    back->setIcon(icons::icon(QStringLiteral("arrow_back"), QColor(mtg::ink), 20));
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *n = Navigator::of(this))
            n->pop();
    });
    outer->addWidget(crm_meetings_ui::mtgAppBar(QStringLiteral("Contact View Report"),
                                                QStringLiteral("Who viewed a client's or associate's mobile, email or address"),
                                                back, {m_refresh}));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 12, 20, 24);
    col->setSpacing(12);

    // Filters.
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    m_search = mtgSearchField(QStringLiteral("Search person, client or associate name / code"), content);
    m_search->setObjectName(QStringLiteral("contactViewsSearch"));
    filters->addWidget(m_search, 1);
    m_debounce = new QTimer(this);
    m_debounce->setObjectName(QStringLiteral("contactViewsDebounce"));
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(350);
    connect(m_search, &QLineEdit::textEdited, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this, [this] {
        const QString t = m_search->text().trimmed();
        if (t == m_searchText)
            return;
        m_searchText = t;
        detach(load());
    });
    m_dateField = new MtgPickerField(QStringLiteral("date_range"), QStringLiteral("All dates"), true, content);
    m_dateField->setObjectName(QStringLiteral("contactViewsRange"));
    m_dateField->setFixedWidth(250);
    connect(m_dateField, &MtgPickerField::tapped, this, [this] { detach(pickRange()); });
    filters->addWidget(m_dateField);
    m_clearRange = new QToolButton(content);
    m_clearRange->setToolTip(QStringLiteral("All dates"));
    m_clearRange->setAutoRaise(true);
    m_clearRange->setIcon(icons::icon(QStringLiteral("close"), QColor(mtg::muted), 14));
    connect(m_clearRange, &QToolButton::clicked, this, [this] { setRange(std::nullopt, std::nullopt); });
    filters->addWidget(m_clearRange);
    m_viewerField = new MtgPickerField(QStringLiteral("person_search"), QStringLiteral("Everyone"), true, content);
    m_viewerField->setObjectName(QStringLiteral("contactViewsViewer"));
    m_viewerField->setFixedWidth(200);
    connect(m_viewerField, &MtgPickerField::tapped, this, [this] { detach(pickViewer()); });
    filters->addWidget(m_viewerField);
    m_typeToggle = new MtgToggle({{QVariant(), QStringLiteral("All"), {}, {}},
                                  {QStringLiteral("client"), QStringLiteral("Clients"), QStringLiteral("person"), {}},
                                  {QStringLiteral("associate"), QStringLiteral("Associates"), QStringLiteral("group"), {}}},
                                 QVariant(), false, content);
    m_typeToggle->setObjectName(QStringLiteral("contactViewsType"));
    connect(m_typeToggle, &MtgToggle::changed, this, [this](const QVariant &v) {
        setPartyType(v.isValid() && !v.isNull() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    filters->addWidget(m_typeToggle);
    col->addLayout(filters);

    // KPI tiles.
    QList<QWidget *> tiles;
    auto *all = new MtgKpiTile(QStringLiteral("visibility"), QStringLiteral("All views"), QStringLiteral("Every View tap"), QVariant(),
                               QColor(mtg::brandBlue), true, false, content);
    all->setObjectName(QStringLiteral("kpi_views"));
    connect(all, &MtgKpiTile::tapped, this, [this] { setField(std::nullopt); });
    m_tiles << all;
    for (const Field &f : fields()) {
        auto *t = new MtgKpiTile(f.icon, f.label, f.label + QStringLiteral(" views"), QVariant(), QColor::fromRgba(f.color), false,
                                 false, content);
        t->setObjectName(QStringLiteral("kpi_") + f.key);
        const QString key = f.key;
        connect(t, &MtgKpiTile::tapped, this, [this, key] { setField(key); });
        m_tiles << t;
    }
    auto *people = new MtgKpiTile(QStringLiteral("badge"), QStringLiteral("People"), QStringLiteral("Who viewed"), QVariant(),
                                  QColor(mtg::ink), false, false, content);
    people->setObjectName(QStringLiteral("kpi_viewers"));
    m_tiles << people;
    for (auto *t : std::as_const(m_tiles))
        tiles << t;
    col->addWidget(new MtgKpiGrid(tiles, 12, content));

    // Body.
    auto *empty = new MtgCard(16);
    auto *emc = new QVBoxLayout(empty);
    emc->addWidget(new MtgEmpty(QStringLiteral("visibility_off"), QStringLiteral("No views yet"),
                                QStringLiteral("Views of mobile, email or address show up here as soon as someone taps View."), empty));
    auto *rowsPage = new QWidget;
    auto *rp = new QVBoxLayout(rowsPage);
    rp->setContentsMargins(0, 0, 0, 0);
    m_sectionTitle = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:11px;font-weight:700;color:#64748B;"),
                                                 QStringLiteral("contactViewsSection"), false);
    rp->addWidget(m_sectionTitle);
    auto *card = new MtgCard(0, rowsPage);
    auto *cc = new QVBoxLayout(card);
    cc->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(card);
    m_table->setObjectName(QStringLiteral("contactViewsTable"));
    m_model = new QStandardItemModel(0, 9, m_table);
    m_model->setHorizontalHeaderLabels({QStringLiteral("VIEWED BY"), QStringLiteral("CLIENT / ASSOCIATE"), QStringLiteral("MOBILE"),
                                        QStringLiteral("EMAIL"), QStringLiteral("ADDRESS"), QStringLiteral("TOTAL"),
                                        QStringLiteral("LAST VIEWED DATE"), QStringLiteral("TIME"), QString()});
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->setMinimumHeight(360);
    auto *hh = m_table->horizontalHeader();
    hh->setStretchLastSection(false);
    const QList<int> stretch{3, 4, 1, 1, 1, 1, 2, 1};
    for (int i = 0; i < 8; ++i)
        hh->setSectionResizeMode(i, QHeaderView::Stretch);
    hh->setSectionResizeMode(8, QHeaderView::Fixed);
    hh->resizeSection(8, 24);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &i) { detach(openLog(i.row())); });
    cc->addWidget(m_table);
    // Narrow windows: one card a row.
    m_cards = new PartyRowsView(card);
    m_cards->setObjectName(QStringLiteral("contactViewsCards"));
    m_cards->setMinimumHeight(360);
    connect(m_cards, &PartyRowsView::rowTapped, this, [this](int row) { detach(openLog(row)); });
    cc->addWidget(m_cards);
    auto *footer = new QHBoxLayout;
    m_more = new QPushButton(icons::icon(QStringLiteral("expand_more"), QColor(mtg::brandBlue), 16), QStringLiteral("Load more"), card);
    m_more->setObjectName(QStringLiteral("contactViewsMore"));
    crm_meetings_ui::mtgTextButton(m_more, QColor(mtg::brandBlue));
    connect(m_more, &QPushButton::clicked, this, [this] { detach(load(true)); });
    footer->addStretch();
    footer->addWidget(m_more);
    auto *ms = new Spinner(card);
    ms->setFixedSize(18, 18);
    m_moreSpinner = ms;
    footer->addWidget(ms);
    footer->addStretch();
    cc->addLayout(footer);
    rp->addWidget(card);
    m_state = new LoadedStateView(rowsPage, content);
    m_state->setObjectName(QStringLiteral("contactViewsState"));
    m_state->setFailureTitle(QStringLiteral("Could not load the report"));
    m_state->setEmptyWidget(empty);
    m_state->setMinimumHeight(200);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_state);
    col->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    pull_to_refresh::attach(scroll, [this] { detach(load()); });
    rebuild();
    detach(load());
    screen_openers::declare(this, QStringLiteral("viewer"), [this] { detach(pickViewer()); });
    screen_openers::declare(this, QStringLiteral("first log"), [this] { detach(openLog(0)); });
}

CrmContactViewReportScreen::~CrmContactViewReportScreen()
{
    m_debounce->stop();
}

void CrmContactViewReportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= 900) != m_lastWide) {
        m_lastWide = width() >= 900;
        rebuild();
    }
}

QString CrmContactViewReportScreen::rangeText() const
{
    if (!m_from || !m_to)
        return QStringLiteral("All dates");
    const QLocale en(QLocale::English);
    if (*m_from == *m_to)
        return en.toString(*m_from, QStringLiteral("d MMM yyyy"));
    return en.toString(*m_from, QStringLiteral("d MMM yyyy")) + QStringLiteral(" – ") + en.toString(*m_to, QStringLiteral("d MMM yyyy"));
}

QString CrmContactViewReportScreen::viewerText() const
{
    if (!m_viewer)
        return QStringLiteral("Everyone");
    if (m_report) {
        for (const CrmContactViewer &v : m_report->viewers)
            if (v.id == *m_viewer)
                return v.name;
    }
    return QStringLiteral("Selected person");
}

void CrmContactViewReportScreen::setRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_from = from;
    m_to = to;
    detach(load());
}

void CrmContactViewReportScreen::setViewer(std::optional<qint64> viewer)
{
    m_viewer = viewer;
    detach(load());
}

void CrmContactViewReportScreen::setPartyType(std::optional<QString> type)
{
    if (type == m_partyType)
        return;
    m_partyType = type;
    detach(load());
}

void CrmContactViewReportScreen::setField(std::optional<QString> field)
{
    if (field == m_field)
        return;
    m_field = field;
    detach(load());
}

QCoro::Task<> CrmContactViewReportScreen::load(bool more)
{
    if (more && (m_loadingMore || !m_report || !m_report->hasMore))
        co_return;
    const int request = more ? m_request : ++m_request;
    const int page = more ? m_page + 1 : 1;
    if (more) {
        m_loadingMore = true;
    } else {
        m_loading = true;
        m_load = m_state->begin();
    }
    rebuild();
    CrmContactViewQuery q;
    q.field = m_field;
    q.from = m_from;
    q.to = m_to;
    q.page = page;
    q.partyType = m_partyType;
    q.search = m_searchText;
    q.viewerId = m_viewer;
    QPointer<CrmContactViewReportScreen> self(this);
    std::optional<CrmContactViewReport> got;
    QString failure;
    try {
        auto task = CrmMeetingsService::fetchContactViewReport(q);
        CrmContactViewReport r = co_await std::move(task);
        got = std::move(r);
    } catch (const std::exception &e) {
        failure = crm_meetings_ui::errorText(e);
    }
    if (!self || request != m_request)
        co_return;
    if (more)
        m_loadingMore = false;
    else
        m_loading = false;
    if (got) {
        m_report = got;
        m_page = page;
        if (!more) {
            m_rows.clear();
            m_rowCount = got->count;
        }
        m_rows.append(got->rows);
    } else if (more) {
        crm_meetings_ui::snack(this, failure);
    }
    rebuild();
    if (more)
        co_return;
    if (got)
        m_state->succeed(m_load, m_rows.size());
    else
        m_state->fail(m_load, failure);
}

void CrmContactViewReportScreen::rebuild()
{
    m_refresh->setEnabled(!m_loading);
    m_dateField->setText(rangeText(), !m_from);
    m_clearRange->setVisible(m_from.has_value());
    m_viewerField->setText(viewerText(), !m_viewer);
    m_typeToggle->setSelected(m_partyType ? QVariant(*m_partyType) : QVariant());
    const QStringList keys{QStringLiteral("views"), QStringLiteral("mobile"), QStringLiteral("email"), QStringLiteral("address"),
                           QStringLiteral("viewers")};
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setValue(m_report ? QVariant(m_report->totals.value(keys[i], 0)) : QVariant());
        if (i == 0)
            m_tiles[i]->setSelected(!m_field);
        else if (i <= 3)
            m_tiles[i]->setSelected(m_field == keys[i]);
    }
    if (m_rows.isEmpty())
        return;
    m_sectionTitle->setText(QStringLiteral("PERSON & CLIENT / ASSOCIATE") +
                            (m_rowCount ? QStringLiteral("  ") + QString::number(*m_rowCount) : QString()));
    m_model->setRowCount(0);
    for (const CrmContactViewRow &r : std::as_const(m_rows)) {
        QList<QStandardItem *> items;
        items << new QStandardItem(r.viewer.isEmpty() ? QStringLiteral("?") : r.viewer);
        QString party = r.partyName + QStringLiteral("\n") + (r.isClient() ? QStringLiteral("Client") : QStringLiteral("Associate"));
        if (!r.partyCode.isEmpty())
            party += QStringLiteral(" · ") + r.partyCode;
        items << new QStandardItem(party);
        for (const Field &f : fields()) {
            const int n = countOf(r, f.key);
            auto *item = new QStandardItem(n == 0 ? QStringLiteral("–") : QString::number(n));
            item->setForeground(n == 0 ? QColor(mtg::muted) : QColor::fromRgba(f.color));
            item->setTextAlignment(Qt::AlignCenter);
            items << item;
        }
        auto *total = new QStandardItem(QString::number(r.total));
        total->setTextAlignment(Qt::AlignCenter);
        items << total;
        auto *day = new QStandardItem(date_utils::formatIst(r.lastViewedAt.value_or(QString()), QStringLiteral("d MMM y")));
        day->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << day;
        auto *time = new QStandardItem(date_utils::formatIst(r.lastViewedAt.value_or(QString()), QStringLiteral("hh:mm a")));
        time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << time;
        items << new QStandardItem(QStringLiteral("›"));
        m_model->appendRow(items);
    }
    const bool hasMore = m_report && m_report->hasMore;
    m_more->setVisible(hasMore && !m_loadingMore);
    m_moreSpinner->setVisible(hasMore && m_loadingMore);
    m_table->setMinimumHeight(std::min(600, 44 * int(m_rows.size()) + 40));
    const bool wide = width() >= 900;
    m_table->setVisible(wide);
    m_cards->setVisible(!wide);
    if (!wide) {
        QList<PartyRowItem> cards;
        for (const CrmContactViewRow &r : std::as_const(m_rows)) {
            PartyRowItem item;
            item.name = (r.viewer.isEmpty() ? QStringLiteral("?") : r.viewer) + QStringLiteral("  ·  ") +
                        QString::number(r.total) + (r.total == 1 ? QStringLiteral(" view") : QStringLiteral(" views"));
            item.avatar = r.viewer.isEmpty() ? QStringLiteral("?") : r.viewer.left(1).toUpper();
            QString party = r.partyName + QStringLiteral(" · ") + (r.isClient() ? QStringLiteral("Client") : QStringLiteral("Associate"));
            if (!r.partyCode.isEmpty())
                party += QStringLiteral(" · ") + r.partyCode;
            item.meta.append({r.isClient() ? QStringLiteral("person") : QStringLiteral("group"), party});
            QStringList chips;
            for (const Field &f : fields())
                chips << f.label + QStringLiteral(": ") + QString::number(countOf(r, f.key));
            item.meta.append({QStringLiteral("visibility"), chips.join(QStringLiteral("   "))});
            item.meta.append({QStringLiteral("schedule"),
                              date_utils::formatIst(r.lastViewedAt.value_or(QString()), QStringLiteral("d MMM, hh:mm a"))});
            cards.append(item);
        }
        m_cards->rows()->setItems(cards);
        m_cards->setMinimumHeight(std::min(600, 76 * int(m_rows.size()) + 8));
    }
}

QCoro::Task<> CrmContactViewReportScreen::pickRange()
{
    QPointer<CrmContactViewReportScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate first(2024, 1, 1);
    auto picking = date_pick::pickRange(
        this, m_from.value_or(QDate()), m_to.value_or(QDate()), first, today,
        DateRangePickOptions{QColor(mtg::brandBlue), QStringLiteral("Views between"), {}, 0});
    const auto picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setRange(picked->first, picked->second);
}

QCoro::Task<> CrmContactViewReportScreen::pickViewer()
{
    QPointer<CrmContactViewReportScreen> self(this);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("viewerSheet"));
    auto *col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 0);
    auto *header = new MtgSheetHeader(QStringLiteral("person_search"), QStringLiteral("Viewed by"),
                                      QStringLiteral("People who viewed contact details in these dates"), sheet);
    QObject::connect(header, &MtgSheetHeader::closeRequested, sheet, [sheet] {
        if (SheetHost *s = SheetHost::of(sheet))
            s->done({});
    });
    col->addWidget(header);
    auto add = [sheet, col](const QString &icon, const QString &name, const QString &count, qint64 value, bool current) {
        auto *b = new QPushButton(icons::icon(icon, QColor(current ? mtg::brandBlue : mtg::muted), 16),
                                  count.isEmpty() ? name : name + QStringLiteral("   ") + count, sheet);
        b->setObjectName(QStringLiteral("viewerEntry"));
        // A list row on the sheet's white: the chosen one in brand blue on a light wash.
        b->setStyleSheet(current ? QStringLiteral("QPushButton{text-align:left;padding:8px 16px;border:none;"
                                                  "background:#EEF4FB;color:#004B93;font-weight:700;}"
                                                  "QPushButton:hover{background:#E2ECF7;}")
                                 : QStringLiteral("QPushButton{text-align:left;padding:8px 16px;border:none;"
                                                  "background:transparent;color:#1E293B;}"
                                                  "QPushButton:hover{background:#F1F5F9;}"));
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, value] {
            if (SheetHost *s = SheetHost::of(sheet))
                s->done(value);
        });
        col->addWidget(b);
    };
    add(QStringLiteral("group"), QStringLiteral("Everyone"), {}, -1, !m_viewer);
    if (m_report)
        for (const CrmContactViewer &v : m_report->viewers)
            add(QStringLiteral("person"), v.name, QString::number(v.count), v.id, m_viewer == v.id);
    col->addStretch();
    const QVariant result = co_await crm_meetings_ui::showMtgSheet(this, sheet);
    if (!self || !result.isValid())
        co_return;
    const qint64 v = result.toLongLong();
    setViewer(v == -1 ? std::nullopt : std::optional<qint64>(v));
}

QCoro::Task<> CrmContactViewReportScreen::openLog(int row)
{
    if (row < 0 || row >= m_rows.size())
        co_return;
    const CrmContactViewRow r = m_rows.at(row);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("contactLogSheet"));
    sheet->setMinimumHeight(300);
    auto *col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 0);
    QString sub = (r.isClient() ? QStringLiteral("Client") : QStringLiteral("Associate")) + QStringLiteral(" · ") + r.partyName;
    if (!r.partyCode.isEmpty())
        sub += QStringLiteral(" (") + r.partyCode + QStringLiteral(")");
    auto *header = new MtgSheetHeader(QStringLiteral("visibility"), r.viewer, sub, sheet);
    QObject::connect(header, &MtgSheetHeader::closeRequested, sheet, [sheet] {
        if (SheetHost *s = SheetHost::of(sheet))
            s->done({});
    });
    col->addWidget(header);
    auto *bodyHost = new QWidget;
    auto *body = new QVBoxLayout(bodyHost);
    auto *state = new LoadedStateView(bodyHost, sheet);
    state->setObjectName(QStringLiteral("contactLogState"));
    state->setFailureTitle(QStringLiteral("Could not load"));
    col->addWidget(state, 1);
    auto done = crm_meetings_ui::showMtgSheet(this, sheet);
    CrmContactViewLogQuery q;
    q.field = m_field;
    q.from = m_from ? std::optional<QString>(m_from->toString(Qt::ISODate)) : std::nullopt;
    q.to = m_to ? std::optional<QString>(m_to->toString(Qt::ISODate)) : std::nullopt;
    q.partyId = r.partyId;
    q.partyType = r.partyType;
    q.viewerId = r.viewerId;
    QPointer<LoadedStateView> guard(state);
    connect(state, &LoadedStateView::retryRequested, state, [guard, body, q] { detach(loadLog(guard, body, q)); });
    detach(loadLog(guard, body, q));
    co_await std::move(done);
}
