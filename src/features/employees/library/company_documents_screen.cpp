#include "features/employees/library/company_documents_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/employees/employees_routes.h"
#include "features/employees/models/employee_rules.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace employee_ui;
using person_name::text;

namespace {

struct Look
{
    QString code, label, icon;
    QRgb color;
    QString one, many;
};

const QList<Look> &looks()
{
    static const QList<Look> table{
        {"POLICY", "Policy", "policy", 0xFF004B93, "policy", "policies"},
        {"MANUAL", "Manual", "menu_book", 0xFF7C3AED, "manual", "manuals"},
        {"FORM", "Form", "assignment", 0xFF0891B2, "form", "forms"},
        {"OTHER", "Other", "folder", 0xFF64748B, "other", "other"}};
    return table;
}

const Look &lookOf(const QString &code)
{
    for (const Look &l : looks())
        if (l.code == code.toUpper())
            return l;
    return looks().first();
}

QDateTime uploadedAt(const QJsonObject &doc)
{
    return date_utils::parseMoment(text(doc.value(QStringLiteral("uploaded_at"))));
}

} // namespace

namespace company_documents {

QString categoryOf(const QJsonObject &doc)
{
    const QString c = text(doc.value(QStringLiteral("category"))).toUpper();
    for (const Look &l : looks())
        if (l.code == c)
            return c;
    return QStringLiteral("OTHER");
}

bool isNew(const QJsonObject &doc, const QDateTime &now)
{
    const QDateTime at = uploadedAt(doc);
    if (!at.isValid())
        return false;
    return date_utils::istDate(at).daysTo(date_utils::istDate(now)) < 14;
}

Shape shapeFor(int width)
{
    Shape s;
    s.gutter = width > 1472 ? (width - 1440) / 2 : 16;
    s.content = width - 2 * s.gutter;
    s.columns = s.content >= 1320 ? 3 : (s.content >= 880 ? 2 : 1);
    s.stacked = s.content < 820;
    return s;
}

QDateTime lastAdded(const QList<QJsonObject> &docs)
{
    QDateTime best;
    for (const QJsonObject &d : docs) {
        const QDateTime at = uploadedAt(d);
        if (at.isValid() && (!best.isValid() || at > best))
            best = at;
    }
    return best;
}

QList<QJsonObject> visible(const QList<QJsonObject> &docs, const QString &category, const QString &search)
{
    const QString q = search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &d : docs) {
        if (category != u"ALL" && categoryOf(d) != category)
            continue;
        if (!q.isEmpty() &&
            !(text(d.value(QStringLiteral("title"))) + QLatin1Char(' ') + text(d.value(QStringLiteral("description"))) +
              QLatin1Char(' ') + text(d.value(QStringLiteral("category_display"))))
                 .toLower()
                 .contains(q))
            continue;
        out << d;
    }
    return out;
}

} // namespace company_documents

using namespace company_documents;

CompanyDocumentsScreen::CompanyDocumentsScreen(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("companyDocumentsScreen"));
    m_delete = new send::SendGuard(this, {QStringLiteral("the document"), QStringLiteral("deleted")});
    m_delete->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        message(text, send::toldAsFailure(tone));
    });
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QWidget;
    auto *rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    // The toolbar is built once; a keystroke or a chip redraws only the cards under it.
    QPointer<CompanyDocumentsScreen> me(this);
    auto *bar = new QWidget;
    m_toolbarRow = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    m_toolbarRow->setContentsMargins(0, 0, 0, 0);
    m_searchField = new AssetSearchField(QStringLiteral("Search documents"), [me](const QString &t) {
        if (me)
            me->setSearch(t);
    });
    m_searchField->setObjectName(QStringLiteral("librarySearch"));
    m_searchField->setFixedWidth(340);
    m_toolbarRow->addWidget(m_searchField);
    m_filters = new AssetFilterBar({}, m_category, [me](const QString &k) {
        if (me)
            QTimer::singleShot(0, me, [me, k] {
                if (me)
                    me->setCategory(k);
            });
    });
    m_filters->setObjectName(QStringLiteral("libraryFilters"));
    m_toolbarRow->addWidget(m_filters, 1);
    m_toolbar = new WfToolbar(bar, 16, 10);
    rowsColumn->addWidget(m_toolbar);
    auto *list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    rowsColumn->addWidget(list, 1);
    auto *empty = new QWidget;
    m_emptyBody = new QVBoxLayout(empty);
    m_emptyBody->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(rows);
    m_state->setObjectName(QStringLiteral("libraryState"));
    m_state->setEmptyWidget(empty);
    m_state->setLoadingWidget(new WfSkeletonList(4, 150));
    // A reload over shown documents keeps them until its answer; a failure hides them.
    m_state->setKeepsRowsWhileLoading(true);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load that outlives the view's time limit fails there: its documents are not shown.
    // A reload that does so keeps its documents, not current.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if (p == LoadedStateView::Phase::Stale && m_loading) {
            m_loading = false;
            render();
        }
        if (p != LoadedStateView::Phase::Failed)
            return;
        m_docs.clear();
        m_error = m_state->message();
        m_loading = false;
        render();
    });
    bodyColumn->addWidget(m_state, 1);
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("libraryReload"), this,
                                               [this] { detach(load()); });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Documents & Compliance");
    o.subtitle = QStringLiteral("Company policies, manuals and forms — open to everyone");
    o.body = body;
    o.actions = {m_reload};
    m_uploadButton = new QPushButton(QStringLiteral("Upload document"));
    m_uploadButton->setObjectName(QStringLiteral("libraryUpload"));
    m_uploadButton->setIcon(icons::icon(QStringLiteral("upload_file"), Qt::white, 18));
    workforce_ui::wfPrimaryButton(m_uploadButton, QColor::fromRgba(kBrand));
    m_uploadButton->setVisible(false);
    connect(m_uploadButton, &QPushButton::clicked, this, [this] { detach(upload()); });
    o.floatingAction = m_uploadButton;
    m_scaffold = WorkforceScaffold::fill(this, o);
    render();
    QPointer<CompanyDocumentsScreen> self(this);
    detach([](QPointer<CompanyDocumentsScreen> self) -> QCoro::Task<> {
        auto asking = Hrms::canEdit(QStringLiteral("documents"));
        const bool edit = co_await std::move(asking);
        if (self && self->m_live->isLive()) {
            self->m_edit = edit;
            self->render();
        }
    }(self));
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

void CompanyDocumentsScreen::message(const QString &t, bool error)
{
    if (m_live->isLive())
        workforce_ui::wfSnack(this, t, error);
}

void CompanyDocumentsScreen::setCategory(const QString &c)
{
    m_category = c;
    render();
}

void CompanyDocumentsScreen::setSearch(const QString &s)
{
    if (s == m_search)
        return;
    m_search = s;
    if (m_searchField->text() != s)
        m_searchField->setTextQuietly(s);
    renderList();
}

QCoro::Task<> CompanyDocumentsScreen::load()
{
    QPointer<CompanyDocumentsScreen> self(this);
    // The one library again: a failed reload keeps it on show, not current.
    const int run = m_state->beginReload();
    m_loading = true;
    render();
    std::optional<QString> failure;
    QList<QJsonObject> docs;
    try {
        const QJsonArray answer = co_await HrmsService::fetchCompanyDocuments();
        for (const QJsonValue &v : answer)
            if (v.isObject())
                docs << v.toObject();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !m_state->isCurrent(run))
        co_return;
    if (!failure) {
        m_docs = docs;
        m_error.reset();
        bool any = false;
        for (const QJsonObject &d : m_docs)
            any = any || categoryOf(d) == m_category;
        if (m_category != u"ALL" && !any)
            m_category = QStringLiteral("ALL");
        m_loading = false;
        m_state->succeed(run, m_docs.size());
    } else {
        // The view shows the failure and re-renders; never the documents of an earlier answer
        // as this one's (kept only as not current).
        m_state->fail(run, *failure);
    }
    m_loading = false;
    if (m_live->isLive())
        render();
    emit loaded();
}

QCoro::Task<> CompanyDocumentsScreen::remove(QJsonObject doc)
{
    if (m_delete->isBusy())
        co_return;
    QPointer<CompanyDocumentsScreen> self(this);
    const QString title = doc.value(QStringLiteral("title")).isString() ? doc.value(QStringLiteral("title")).toString()
                                                                        : QStringLiteral("This document");
    auto ask = workforce_ui::wfConfirmDelete(this, QStringLiteral("Delete this document?"),
                                             QStringLiteral("“") + title +
                                                 QStringLiteral("” is taken out of Documents & Compliance for everyone, "
                                                                "along with its file. This can't be undone."));
    const bool ok = co_await std::move(ask);
    if (!self || !ok || m_delete->isBusy())
        co_return;
    const std::optional<qint64> id = net::readRecordId(doc.value(QStringLiteral("id")));
    if (!id) {
        message(QStringLiteral("This document has no id to delete."), true);
        co_return;
    }
    const qint64 docId = *id;
    send::SendStep step = [docId](QString) { return send::outcomeOf(HrmsService::deleteCompanyDocument(docId)); };
    auto sending = m_delete->run(send::fingerprint(QByteArray::number(docId)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    if (sent.ok())
        message(QStringLiteral("Document deleted."), false);
    auto reload = load();
    co_await std::move(reload);
    if (self && sent.ok())
        emit removed();
}

QCoro::Task<> CompanyDocumentsScreen::upload()
{
    QPointer<CompanyDocumentsScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto pushed = nav->push(employees_routes::documentUpload());
    const QVariant result = co_await std::move(pushed);
    if (!self || result != QVariant(true))
        co_return;
    message(QStringLiteral("Document published."), false);
    auto reload = load();
    co_await std::move(reload);
}

void CompanyDocumentsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Columns, gutter and the toolbar's rows follow the width once documents are shown.
    if (m_docs.isEmpty() || company_documents::shapeFor(width()) == m_shape)
        return;
    QPointer<CompanyDocumentsScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && company_documents::shapeFor(self->width()) != self->m_shape)
            self->render();
    });
}

void CompanyDocumentsScreen::render()
{
    clearLayout(m_emptyBody, LayoutClear::Retire);
    m_reload->setEnabled(!m_loading);
    m_uploadButton->setVisible(m_edit && !m_docs.isEmpty());
    QList<WfStat> stats;
    if (!m_docs.isEmpty()) {
        stats << WfStat{QString::number(m_docs.size()), m_docs.size() == 1 ? QStringLiteral("document") : QStringLiteral("documents"), {}};
        for (const Look &l : looks()) {
            int n = 0;
            for (const QJsonObject &d : m_docs)
                n += categoryOf(d) == l.code ? 1 : 0;
            if (n > 0)
                stats << WfStat{QString::number(n), n == 1 ? l.one : l.many, {}};
        }
        if (const QDateTime last = lastAdded(m_docs); last.isValid())
            stats << WfStat{date_utils::formatIst(last, QStringLiteral("d MMM y")), QStringLiteral("last added"), {}};
    }
    m_scaffold->setStats(stats);
    if (m_state->phase() == LoadedStateView::Phase::Failed)
        return;
    if (m_docs.isEmpty()) {
        clearLayout(m_list, LayoutClear::Retire);
        auto *empty = new WfEmpty(QStringLiteral("folder_shared"), QStringLiteral("No documents published yet"),
                                  m_edit ? QStringLiteral("Leave rules, the reimbursement process, the F&F policy — publish "
                                                          "them here and everyone in HRMS can open them.")
                                         : QStringLiteral("When HR publishes the company's policies, manuals and forms, "
                                                          "they will be here to open and download."));
        empty->setObjectName(QStringLiteral("libraryEmpty"));
        if (m_edit) {
            auto *first = new QPushButton(QStringLiteral("Upload the first document"));
            first->setObjectName(QStringLiteral("libraryUploadFirst"));
            first->setIcon(icons::icon(QStringLiteral("upload_file"), Qt::white, 18));
            workforce_ui::wfPrimaryButton(first, QColor::fromRgba(kBrand));
            connect(first, &QPushButton::clicked, this, [this] { detach(upload()); });
            m_emptyBody->addWidget(empty, 1);
            m_emptyBody->addWidget(first, 0, Qt::AlignHCenter);
            m_emptyBody->addSpacing(24);
            return;
        }
        m_emptyBody->addWidget(empty, 1);
        return;
    }
    m_shape = company_documents::shapeFor(width());
    const auto direction = m_shape.stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_toolbarRow->direction() != direction)
        m_toolbarRow->setDirection(direction);
    m_toolbarRow->setSpacing(m_shape.stacked ? 10 : 18);
    m_toolbarRow->setAlignment(m_searchField, m_shape.stacked ? Qt::AlignLeft : Qt::Alignment());
    m_toolbar->layout()->setContentsMargins(m_shape.gutter, 10, m_shape.gutter, 11);
    if (m_searchField->text() != m_search)
        m_searchField->setTextQuietly(m_search);
    QList<AssetFilter> chips{{QStringLiteral("ALL"), QStringLiteral("All"), int(m_docs.size()), {}, {}}};
    for (const Look &l : looks()) {
        int n = 0;
        for (const QJsonObject &d : m_docs)
            n += categoryOf(d) == l.code ? 1 : 0;
        if (n > 0)
            chips << AssetFilter{l.code, l.label, n, QColor::fromRgba(l.color), l.icon};
    }
    m_filters->setFilters(chips, m_category);
    renderList();
}

void CompanyDocumentsScreen::renderList()
{
    clearLayout(m_list, LayoutClear::Retire);
    if (m_docs.isEmpty() || m_state->phase() == LoadedStateView::Phase::Failed)
        return;
    QPointer<CompanyDocumentsScreen> self(this);
    const QList<QJsonObject> list = visible(m_docs, m_category, m_search);
    if (list.isEmpty()) {
        const QString q = m_search.trimmed();
        auto *empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches"),
                                  q.isEmpty() ? QStringLiteral("No document in this category.")
                                              : QStringLiteral("No document mentions “") + q + QStringLiteral("”") +
                                                    (m_category == u"ALL" ? QString() : QStringLiteral(" in this category")) +
                                                    QLatin1Char('.'));
        empty->setObjectName(QStringLiteral("libraryNoMatch"));
        m_list->addWidget(empty, 1);
        return;
    }
    auto *grid = new WfCardGrid(int(list.size()), [this, list](int i) { return card(list.at(i)); }, m_shape.columns,
                                QMargins(m_shape.gutter, 16, m_shape.gutter, m_edit ? 96 : 32));
    grid->setObjectName(QStringLiteral("libraryGrid"));
    pull_to_refresh::attach(grid->scrollArea(), [self] {
        if (self)
            detach(self->load());
    });
    m_list->addWidget(grid, 1);
}

QWidget *CompanyDocumentsScreen::card(const QJsonObject &doc)
{
    const Look &l = lookOf(categoryOf(doc));
    const QColor color = QColor::fromRgba(l.color);
    const bool hasFile = !text(doc.value(QStringLiteral("document"))).trimmed().isEmpty();
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new AssetIconTile(l.icon, color, 44));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *title = label(text(doc.value(QStringLiteral("title"))), 14, QColor(0x0F172A), 700, true);
    title->setObjectName(QStringLiteral("libraryTitle"));
    names->addWidget(title);
    names->addWidget(label(l.label, 11.5, color, 600));
    head->addLayout(names, 1);
    if (isNew(doc, date_utils::nowUtc())) {
        auto *pill = new WfPill(QStringLiteral("New"), QColor::fromRgba(kGreen), QStringLiteral("auto_awesome"), true);
        pill->setObjectName(QStringLiteral("libraryNew"));
        head->addWidget(pill, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    if (const QString d = text(doc.value(QStringLiteral("description"))).trimmed(); !d.isEmpty())
        col->addWidget(label(d, 12, QColor::fromRgba(kSlate), 400, true));
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, 7, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    if (hasFile) {
        const QString ext = hrms_document_ui::hrmsFileExtension(text(doc.value(QStringLiteral("document"))));
        const auto look = hrms_document_ui::hrmsFileLook(ext);
        flow->addWidget(new WfMetaChip(ext.isEmpty() ? QStringLiteral("File") : ext.toUpper(), look.icon, look.color));
    }
    const QString added = date_utils::formatIst(doc.value(QStringLiteral("uploaded_at")), QStringLiteral("d MMM y"));
    if (!added.isEmpty()) {
        QString by = text(doc.value(QStringLiteral("uploaded_by_name"))).trimmed();
        if (!doc.contains(QStringLiteral("uploaded_by_name")) || doc.value(QStringLiteral("uploaded_by_name")).isNull())
            by = text(doc.value(QStringLiteral("uploaded_by_username"))).trimmed();
        flow->addWidget(new WfMetaChip(QStringLiteral("Added ") + added + (by.isEmpty() ? QString() : QStringLiteral(" by ") + by),
                                       QStringLiteral("upload")));
    }
    col->addWidget(wrap);
    auto *line = new QHBoxLayout;
    if (hasFile) {
        auto *open = linkButton(QStringLiteral("Open document"), QStringLiteral("open_in_new"), QColor::fromRgba(kBrand),
                                QStringLiteral("libraryOpen"));
        connect(open, &QPushButton::clicked, this, [this, doc] { detach(hrms_document_ui::openHrmsDocument(this, doc)); });
        line->addWidget(open);
    } else {
        line->addWidget(label(QStringLiteral("No file attached to open"), 12, QColor(0x94A3B8)));
    }
    line->addStretch();
    if (m_edit) {
        auto *del = new QToolButton;
        del->setObjectName(QStringLiteral("libraryDelete"));
        del->setToolTip(QStringLiteral("Delete document"));
        del->setAutoRaise(true);
        del->setIcon(icons::icon(QStringLiteral("delete"), QColor::fromRgba(kRed), 20));
        connect(del, &QToolButton::clicked, this, [this, doc] { detach(remove(doc)); });
        m_delete->addControl(del);
        line->addWidget(del);
    }
    col->addLayout(line);
    WfCard::Options o;
    o.accent = color;
    if (hasFile) {
        QPointer<CompanyDocumentsScreen> self(this);
        o.onTap = [self, doc] {
            if (self)
                detach(hrms_document_ui::openHrmsDocument(self, doc));
        };
    }
    auto *c = new WfCard(content, o);
    c->setObjectName(QStringLiteral("libraryCard"));
    return c;
}
