#include "features/employees/vault/roster_tab.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/employees/employees_routes.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/widgets/document_dialogs.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace employee_ui;
namespace vault = document_vault;
using person_name::text;

namespace {

qint64 rowId(const QJsonObject &r)
{
    return vault::idOf(r.value(QStringLiteral("id")));
}

qint64 docs(const QJsonObject &r)
{
    return vault::idOf(r.value(QStringLiteral("doc_count")));
}

} // namespace

namespace roster {

bool inFilter(const QJsonObject &row, const QString &key)
{
    if (key == u"PENDING")
        return vault::idOf(row.value(QStringLiteral("pending_count"))) >= 1;
    if (key == u"NONE")
        return docs(row) == 0;
    if (key == u"ACTIVE") {
        const QString s = text(row.value(QStringLiteral("status")));
        return s == u"ACTIVE" || s == u"ON_LEAVE";
    }
    return true;
}

QString haystack(const QJsonObject &r)
{
    QStringList parts;
    for (const char *k : {"full_name", "username", "employee_code", "department", "designation"})
        parts << text(r.value(QLatin1String(k)));
    return parts.join(QLatin1Char(' ')).toLower();
}

QList<QJsonObject> visible(const QList<QJsonObject> &rows, const QString &key, const QString &search)
{
    const QString q = search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &r : rows) {
        if (!inFilter(r, key))
            continue;
        if (!q.isEmpty() && !haystack(r).contains(q))
            continue;
        out << r;
    }
    return out;
}

int countOf(const QList<QJsonObject> &rows, const QString &key)
{
    int n = 0;
    for (const QJsonObject &r : rows)
        n += inFilter(r, key) ? 1 : 0;
    return n;
}

QList<qint64> toggleAll(QList<qint64> selected, const QList<QJsonObject> &visibleRows)
{
    QList<qint64> withDocs;
    for (const QJsonObject &r : visibleRows)
        if (docs(r) > 0 && !withDocs.contains(rowId(r)))
            withDocs << rowId(r);
    bool all = !withDocs.isEmpty();
    for (qint64 id : withDocs)
        all = all && selected.contains(id);
    if (all) {
        for (qint64 id : withDocs)
            selected.removeAll(id);
    } else {
        for (qint64 id : withDocs)
            if (!selected.contains(id))
                selected << id;
    }
    return selected;
}

int gutterFor(int width)
{
    return width > 1472 ? (width - 1440) / 2 : 16;
}

int columnsFor(int contentWidth)
{
    return contentWidth >= 1380 ? 3 : (contentWidth >= 920 ? 2 : 1);
}

bool toolbarStacked(int contentWidth)
{
    return contentWidth < 900;
}

} // namespace roster

RosterTab::RosterTab(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("rosterTab"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
}

void RosterTab::index()
{
    // What the filters and the search read, worked out once per set of rows.
    m_index.clear();
    m_index.reserve(m_in.rows.size());
    m_counts.clear();
    for (const QString &key : {QStringLiteral("ACTIVE"), QStringLiteral("PENDING"), QStringLiteral("NONE")})
        m_counts.insert(key, 0);
    for (const QJsonObject &r : std::as_const(m_in.rows)) {
        Indexed e;
        e.haystack = roster::haystack(r);
        e.active = roster::inFilter(r, QStringLiteral("ACTIVE"));
        e.pending = roster::inFilter(r, QStringLiteral("PENDING"));
        e.none = roster::inFilter(r, QStringLiteral("NONE"));
        e.docs = docs(r) > 0;
        m_counts[QStringLiteral("ACTIVE")] += e.active;
        m_counts[QStringLiteral("PENDING")] += e.pending;
        m_counts[QStringLiteral("NONE")] += e.none;
        m_index << e;
    }
}

QList<int> RosterTab::visibleRows() const
{
    const QString q = m_search.trimmed().toLower();
    QList<int> out;
    out.reserve(m_index.size());
    for (int i = 0; i < int(m_index.size()); ++i) {
        const Indexed &e = m_index.at(i);
        const bool in = m_filter == u"PENDING" ? e.pending
                        : m_filter == u"NONE"  ? e.none
                        : m_filter == u"ACTIVE" ? e.active
                                                : true;
        if (in && (q.isEmpty() || e.haystack.contains(q)))
            out << i;
    }
    return out;
}

int RosterTab::count(const QString &key) const
{
    return key == u"ALL" ? int(m_in.rows.size()) : m_counts.value(key, 0);
}

RosterTab::Shape RosterTab::shapeFor(int width)
{
    Shape s;
    s.gutter = roster::gutterFor(width);
    const int content = width - 2 * s.gutter;
    s.columns = roster::columnsFor(content);
    s.stacked = roster::toolbarStacked(content);
    return s;
}

void RosterTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid's columns, the toolbar's rows and the gutter follow the width.
    if (shapeFor(width()) != m_shape)
        render();
}

void RosterTab::setInputs(Inputs inputs)
{
    m_in = std::move(inputs);
    index();
    // A chip that has gone away cannot stay chosen unseen.
    if (m_filter == u"PENDING" && count(m_filter) == 0)
        m_filter = QStringLiteral("ALL");
    render();
}

void RosterTab::setFilter(const QString &key)
{
    m_filter = key;
    render();
}

void RosterTab::setSearch(const QString &t)
{
    if (m_search == t)
        return;
    m_search = t;
    // The toolbar stays (the field keeps its focus and cursor); only the list and the select
    // button, which depends on it, are redrawn.
    if (m_list)
        renderList();
    else
        render();
}

void RosterTab::setSelecting(bool on)
{
    m_selecting = on;
    if (!on)
        m_selected.clear();
    render();
}

void RosterTab::toggle(qint64 id)
{
    if (m_selected.contains(id))
        m_selected.removeAll(id);
    else
        m_selected << id;
    render();
}

void RosterTab::selectAll()
{
    QList<QJsonObject> shown;
    for (int i : visibleRows())
        shown << m_in.rows.at(i);
    m_selected = roster::toggleAll(m_selected, shown);
    render();
}

QCoro::Task<> RosterTab::download(QList<qint64> ids)
{
    if (m_downloading)
        co_return;
    QPointer<RosterTab> self(this);
    m_downloading = true;
    render();
    auto run = document_actions::downloadZip(this, ids, {});
    co_await std::move(run);
    if (!self || !m_live->isLive())
        co_return;
    m_downloading = false;
    m_selecting = false;
    m_selected.clear();
    render();
}

void RosterTab::open(const QJsonObject &row)
{
    QString title = text(row.value(QStringLiteral("full_name"))).trimmed();
    if (title.isEmpty())
        title = row.contains(QStringLiteral("username")) ? text(row.value(QStringLiteral("username")))
                                                         : QStringLiteral("Employee");
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QPointer<RosterTab> self(this);
    detach([](QPointer<RosterTab> self, Navigator *nav, qint64 id, QString title, bool edit) -> QCoro::Task<> {
        auto pushed = nav->push(employees_routes::employeeFile(),
                                {{employees_routes::argEmployeeId, id},
                                 {employees_routes::argName, title},
                                 {employees_routes::argCanEdit, edit}});
        co_await std::move(pushed);
        if (!self)
            co_return;
        // A copy: the reload hands the tab new inputs while this runs.
        if (const auto refresh = self->m_in.refresh)
            refresh();
    }(self, nav, rowId(row), title, m_in.canEdit));
}

void RosterTab::render()
{
    m_shape = shapeFor(width());
    m_list = nullptr;
    m_listLayout = nullptr;
    m_selectButton = nullptr;
    clearLayout(m_body);

    auto *bar = new QWidget;
    auto *col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // One row when wide; narrower, the search field stands above the chips.
    QBoxLayout *top = m_shape.stacked ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                      : static_cast<QBoxLayout *>(new QHBoxLayout);
    top->setSpacing(m_shape.stacked ? 10 : 18);
    QPointer<RosterTab> self(this);
    auto *search = new AssetSearchField(QStringLiteral("Search by name, code or department"), [self](const QString &t) {
        if (self)
            QTimer::singleShot(0, self, [self, t] { self->setSearch(t); });
    });
    search->setObjectName(QStringLiteral("rosterSearch"));
    search->setTextQuietly(m_search);
    if (!m_shape.stacked)
        search->setFixedWidth(340);
    top->addWidget(search);
    QList<AssetFilter> chips{{QStringLiteral("ALL"), QStringLiteral("All"), int(m_in.rows.size()), {}, {}},
                             {QStringLiteral("ACTIVE"), QStringLiteral("Current staff"),
                              count(QStringLiteral("ACTIVE")), QColor::fromRgba(kGreen),
                              QStringLiteral("badge")}};
    if (const int pending = count(QStringLiteral("PENDING")); pending > 0)
        chips << AssetFilter{QStringLiteral("PENDING"), QStringLiteral("Correction pending"), pending,
                             QColor::fromRgba(kAmber), QStringLiteral("hourglass_empty")};
    chips << AssetFilter{QStringLiteral("NONE"), QStringLiteral("Nothing uploaded"),
                         count(QStringLiteral("NONE")), QColor::fromRgba(kSlate),
                         QStringLiteral("folder_off")};
    auto *filterBar = new AssetFilterBar(chips, m_filter, [self](const QString &k) {
        if (self)
            QTimer::singleShot(0, self, [self, k] { self->setFilter(k); });
    });
    filterBar->setObjectName(QStringLiteral("rosterFilters"));
    top->addWidget(filterBar, 1);
    col->addLayout(top);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const int n = int(m_selected.size());
    auto *caption = label(m_selecting ? QStringLiteral("%1 employee%2 selected — every document of each goes in one zip")
                                            .arg(n)
                                            .arg(n == 1 ? "" : "s")
                                      : QStringLiteral("Open an employee to see, download or manage their documents"),
                          12, QColor::fromRgba(kSlate), 400, true);
    caption->setObjectName(QStringLiteral("rosterCaption"));
    line->addWidget(caption, 1);
    if (!m_selecting) {
        auto *sel = new QPushButton(QStringLiteral("Select to download"));
        sel->setObjectName(QStringLiteral("rosterSelect"));
        workforce_ui::wfSecondaryButton(sel, QColor::fromRgba(kBrand));
        m_selectButton = sel;
        connect(sel, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { setSelecting(true); }); });
        line->addWidget(sel);
    } else {
        auto *cancel = linkButton(QStringLiteral("Cancel"), {}, QColor::fromRgba(kSlate), QStringLiteral("rosterCancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { setSelecting(false); }); });
        line->addWidget(cancel);
        auto *all = new QPushButton(QStringLiteral("Select all"));
        all->setObjectName(QStringLiteral("rosterSelectAll"));
        workforce_ui::wfSecondaryButton(all, QColor::fromRgba(kBrand));
        connect(all, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { selectAll(); }); });
        line->addWidget(all);
        auto *go = new QPushButton(QStringLiteral("Download (%1)").arg(n));
        go->setObjectName(QStringLiteral("rosterDownload"));
        workforce_ui::wfPrimaryButton(go, QColor::fromRgba(kBrand));
        go->setEnabled(n > 0 && !m_downloading);
        connect(go, &QPushButton::clicked, this, [this] { detach(download(m_selected)); });
        line->addWidget(go);
    }
    col->addLayout(line);
    if (m_downloading) {
        auto *progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("rosterProgress"));
        progress->setRange(0, 0);
        progress->setFixedHeight(2);
        progress->setTextVisible(false);
        col->addWidget(progress);
    }
    auto *toolbar = new WfToolbar(bar, m_shape.gutter, 10);
    toolbar->setObjectName(QStringLiteral("rosterToolbar"));
    toolbar->setProperty("stacked", m_shape.stacked);
    m_body->addWidget(toolbar);
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("rosterList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_list, 1);
    renderList();
}

void RosterTab::renderList()
{
    clearLayout(m_listLayout);
    const QList<int> shown = visibleRows();
    bool anyDocs = false;
    for (int i : shown)
        if (m_index.at(i).docs) {
            anyDocs = true;
            break;
        }
    if (m_selectButton)
        m_selectButton->setEnabled(anyDocs);
    if (shown.isEmpty()) {
        auto *empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nobody matches"),
                                  QStringLiteral("Try another name, or a different filter."));
        empty->setObjectName(QStringLiteral("rosterEmpty"));
        m_listLayout->addWidget(empty, 1);
        return;
    }
    QPointer<RosterTab> self(this);
    auto *grid = new WfCardGrid(int(shown.size()), [this, shown](int i) { return card(m_in.rows.at(shown.at(i))); },
                                m_shape.columns, QMargins(m_shape.gutter, 16, m_shape.gutter, 32));
    grid->setObjectName(QStringLiteral("rosterGrid"));
    grid->setProperty("columns", m_shape.columns);
    pull_to_refresh::attach(grid->scrollArea(), [self] {
        if (!self)
            return;
        // A copy: the reload hands the tab new inputs while this runs.
        if (const auto refresh = self->m_in.refresh)
            refresh();
    });
    m_listLayout->addWidget(grid, 1);
}

QWidget *RosterTab::card(const QJsonObject &row)
{
    const qint64 id = rowId(row);
    const qint64 count = docs(row);
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    if (!m_selecting) {
        line->addWidget(new WfAvatar(row, 42));
    } else if (count > 0) {
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("rosterCheck"));
        box->setChecked(m_selected.contains(id));
        connect(box, &QCheckBox::clicked, this, [this, id] { QTimer::singleShot(0, this, [this, id] { toggle(id); }); });
        line->addWidget(box);
    } else {
        line->addWidget(iconLabel(QStringLiteral("folder_off"), 22, QColor(0xCBD5E1)));
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(new WfIdentity(row, 14, {}));
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    if (const QString code = text(row.value(QStringLiteral("employee_code"))); !code.isEmpty())
        flow->addWidget(new WfMetaChip(code, QStringLiteral("badge")));
    if (const QString dep = text(row.value(QStringLiteral("department"))); !dep.isEmpty())
        flow->addWidget(new WfMetaChip(dep, QStringLiteral("apartment")));
    flow->addWidget(count > 0 ? new WfMetaChip(QStringLiteral("%1 document%2").arg(count).arg(count == 1 ? "" : "s"),
                                               QStringLiteral("folder"), QColor::fromRgba(kBrand))
                              : new WfMetaChip(QStringLiteral("No documents"), QStringLiteral("folder"), QColor(0x94A3B8)));
    const QString status = text(row.value(QStringLiteral("status")));
    if (status == u"RESIGNED" || status == u"TERMINATED")
        flow->addWidget(new WfMetaChip(QStringLiteral("Left"), QStringLiteral("logout")));
    texts->addWidget(wrap);
    line->addLayout(texts, 1);
    if (const qint64 pending = vault::idOf(row.value(QStringLiteral("pending_count"))); pending > 0)
        line->addWidget(new WfPill(QStringLiteral("%1 pending").arg(pending), QColor::fromRgba(kAmber),
                                   QStringLiteral("hourglass_empty"), true));
    if (!m_selecting && count > 0) {
        auto *dl = new QToolButton;
        dl->setObjectName(QStringLiteral("rosterDownloadOne"));
        dl->setToolTip(QStringLiteral("Download all as zip"));
        dl->setAutoRaise(true);
        dl->setIcon(icons::icon(QStringLiteral("download"), QColor::fromRgba(kBrand), 20));
        dl->setEnabled(!m_downloading);
        connect(dl, &QToolButton::clicked, this, [this, id] { detach(download({id})); });
        line->addWidget(dl);
    }
    if (!m_selecting)
        line->addWidget(iconLabel(QStringLiteral("chevron_right"), 20, QColor(0x94A3B8)));
    WfCard::Options o;
    o.accent = QColor::fromRgba(kBrand);
    o.ticked = m_selecting && m_selected.contains(id);
    QPointer<RosterTab> self(this);
    o.onTap = [self, row, id, count] {
        if (!self)
            return;
        if (!self->m_selecting)
            self->open(row);
        else if (count > 0)
            QTimer::singleShot(0, self, [self, id] { self->toggle(id); });
    };
    auto *c = new WfCard(content, o);
    c->setObjectName(QStringLiteral("rosterCard"));
    return c;
}
