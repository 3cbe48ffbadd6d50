#include "features/recovery_tracking/screens/tracking_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/recovery_tracking/models/tracking_failure.h"
#include "features/recovery_tracking/services/attach_documents_service.h"
#include "features/recovery_tracking/services/courier_entry_service.h"
#include "features/recovery_tracking/services/status_update_service.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/recovery_tracking/widgets/tracking_cells.h"
#include "features/recovery_tracking/widgets/tracking_table_fit.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_tabs.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace look = recovery_tracking_look;
using recovery_approval_widgets::integerId;
using recovery_approval_widgets::valueText;
using recovery_table_widgets::CellKind;

namespace {

constexpr int kListSearchWidth = 360;
constexpr int kListMaxWidth = 1680;

QString listText(const QJsonObject &row, const char *key)
{
    return valueText(row.value(QLatin1String(key)));
}

QString dealText(const QJsonObject &row, const char *key)
{
    return valueText(TrackingListScreen::dealOf(row).value(QLatin1String(key)));
}

// An entry's code, then its deal's code, agreement code, client name and code and company.
QStringList trackingEntrySearchValues(const QJsonObject &row)
{
    return {listText(row, "code"),           dealText(row, "deal_code"),
            dealText(row, "agreement_code"), dealText(row, "client_name"),
            dealText(row, "client_code"),    dealText(row, "company")};
}

RecoveryColumn dealNameColumn(CellKind kind = CellKind::Text)
{
    return {QStringLiteral("Deal Code"),
            [](const QJsonObject &r) {
                return recovery_table_widgets::recoveryDealName(TrackingListScreen::dealOf(r));
            },
            kind};
}

RecoveryColumn clientColumn()
{
    return {QStringLiteral("Client"),
            [](const QJsonObject &r) { return dealText(r, "client_name"); }, CellKind::TwoLine,
            [](const QJsonObject &r) { return dealText(r, "client_code"); }};
}

RecoveryColumn companyColumn()
{
    return {QStringLiteral("Company"), [](const QJsonObject &r) { return dealText(r, "company"); },
            CellKind::WrapText};
}

RecoveryColumn textColumn(const QString &title, const char *key, CellKind kind = CellKind::Text)
{
    return {title, [key](const QJsonObject &r) { return listText(r, key); }, kind};
}

// "-" for a blank value.
QString dash(const QJsonValue &value)
{
    const QString text = valueText(value).trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString documentLinkText(const QJsonValue &value)
{
    if (!value.isObject())
        return QStringLiteral("-");
    const QString name = valueText(value.toObject().value(QStringLiteral("name"))).trimmed();
    return name.isEmpty() ? QStringLiteral("View") : name;
}

TrackingColumn documentColumn(const QString &title, const char *key)
{
    return {{title,
             [key](const QJsonObject &r) { return documentLinkText(r.value(QLatin1String(key))); }},
            tracking_cells::Look::DocumentLink,
            {},
            {},
            [key](const QJsonObject &r) { return r.value(QLatin1String(key)).isObject(); }};
}

QList<RecoveryColumn> updatedColumns(const QString &byTitle)
{
    return {{byTitle,
             [](const QJsonObject &r) {
                 const QString name = recovery_table_widgets::recoveryPersonName(
                     r.value(QStringLiteral("updated_by")));
                 return name;
             }},
            {QStringLiteral("Updated Date"),
             [](const QJsonObject &r) {
                 return date_utils::formatIst(r.value(QStringLiteral("updated_at")),
                                              QStringLiteral("dd-MM-yy"));
             }},
            {QStringLiteral("Updated Time"), [](const QJsonObject &r) {
                 return date_utils::formatIst(r.value(QStringLiteral("updated_at")),
                                              QStringLiteral("hh:mm a"));
             }}};
}

TrackingColumn openColumn()
{
    return {
        {QStringLiteral("Action"), [](const QJsonObject &) { return QStringLiteral("Open"); }},
        tracking_cells::Look::OpenButton,
        {},
        {},
        [](const QJsonObject &r) { return integerId(r.value(QStringLiteral("id"))).has_value(); }};
}

QList<TrackingColumn> plainColumns(const QList<RecoveryColumn> &columns)
{
    QList<TrackingColumn> out;
    for (const RecoveryColumn &c : columns)
        out.append({c});
    return out;
}

// Lines of a list of texts; "-" when empty.
QString listLines(const QJsonValue &value)
{
    QStringList lines;
    for (const QJsonValue &v : value.toArray())
        lines.append(valueText(v));
    return lines.isEmpty() ? QStringLiteral("-") : lines.join(QLatin1Char('\n'));
}

bool openDocumentOf(QWidget *screen, const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    detach(media_auth::openRemoteDocument(
        screen, valueText(value.toObject().value(QStringLiteral("url")))));
    return true;
}

} // namespace

// ---- TrackingListScreen

TrackingListScreen::TrackingListScreen(Texts texts, bool statusTabs, QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts)), m_statusTabs(statusTabs)
{
    setObjectName(m_texts.objectName);
    recovery_look::apply(this);
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QPointer<TrackingListScreen> self(this);
    m_appBar = recovery_form_widgets::recoveryAppBar(
        m_texts.title,
        [self]() -> QCoro::Task<> {
            if (self)
                co_await self->load();
        },
        this);
    root->addWidget(m_appBar);

    QList<QWidget *> children;
    children.append(new RecoveryPageHeader(m_texts.headerIcon, m_texts.title, m_texts.subtitle));
    if (m_statusTabs) {
        m_tabs = new RecoveryTabs(StatusUpdateListScreen::statusTabs(), m_tab,
                                  [self](const QString &key) {
                                      if (self)
                                          self->setTab(key);
                                  });
        m_tabs->setObjectName(QStringLiteral("trackingTabs"));
        children.append(m_tabs);
    }
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("trackingSearch"));
    m_searchField->setFixedWidth(kListSearchWidth);
    recovery_form_widgets::recoveryDecoration(m_texts.searchHint,
                                              {.icon = QStringLiteral("search")})
        .apply(m_searchField);
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { setSearchText(text); });
    m_model = new TrackingRowsModel(this);
    m_table = trackingRowsTable(m_model, [self](int row, int column, bool onControl) {
        if (!self)
            return;
        const QJsonObject record = self->m_model->row(row);
        if (!onControl || !self->cellClicked(record, self->m_model->columnTitle(column)))
            self->openRow(record);
    });
    m_table->setObjectName(QStringLiteral("trackingTable"));
    m_view = new LoadedStateView(new RecoveryTableBox(m_table));
    m_view->setObjectName(QStringLiteral("trackingState"));
    connect(m_view, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });
    m_panel = new RecoveryPanel(m_texts.panelTitle, m_view, {}, {m_searchField});
    m_panel->setObjectName(QStringLiteral("trackingPanel"));
    m_panelTitle = m_panel->findChild<QLabel *>(QStringLiteral("recoveryPanelTitle"));
    children.append(m_panel);
    root->addWidget(recovery_form_widgets::recoveryPage(children, kListMaxWidth, this), 1);
}

TrackingListScreen::~TrackingListScreen() = default;

void TrackingListScreen::start()
{
    refresh();
    QPointer<TrackingListScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            detach(self->load());
    });
}

QJsonObject TrackingListScreen::dealOf(const QJsonObject &row)
{
    const QJsonValue deal = row.value(QStringLiteral("deal"));
    return deal.isObject() ? deal.toObject() : QJsonObject();
}

bool TrackingListScreen::cellClicked(const QJsonObject &, const QString &)
{
    return false;
}

QCoro::Task<> TrackingListScreen::load()
{
    QPointer<TrackingListScreen> self(this);
    // The one list again (its tabs and search narrow it in memory): a failed reload keeps it on
    // show, not current.
    const int load = m_view->beginReload();
    m_load = load;
    m_loading = true;
    m_error.reset();
    refresh();
    auto skipped = std::make_shared<int>(0);
    QCoro::Task<recovery_send::Caught<QList<QJsonObject>>> fetching =
        recovery_send::caught<QList<QJsonObject>>([this, skipped] { return fetch(skipped.get()); });
    recovery_send::Caught<QList<QJsonObject>> got = co_await std::move(fetching);
    std::optional<QList<QJsonObject>> &rows = got.value;
    const std::exception_ptr &failure = got.failure;
    if (!self || !m_live->isLive() || load != m_load)
        co_return;
    m_loading = false;
    if (failure) {
        const QString text = trackingFailureText(failure);
        m_view->fail(load, text);
        if (m_view->phase() != LoadedStateView::Phase::Stale)
            m_error = text;
    } else {
        m_rows = std::move(*rows);
        m_skipped = *skipped;
        m_view->succeed(load, m_rows.size(), m_skipped);
    }
    refresh();
}

QList<QJsonObject> TrackingListScreen::visibleRows() const
{
    const QString q = m_search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &row : m_rows) {
        if (m_statusTabs && m_tab != QLatin1String("ALL") &&
            valueText(row.value(QStringLiteral("case_status"))) != m_tab)
            continue;
        if (!q.isEmpty()) {
            const QStringList values = searchValues(row);
            if (std::none_of(values.cbegin(), values.cend(),
                             [&q](const QString &v) { return v.toLower().contains(q); }))
                continue;
        }
        out.append(row);
    }
    return out;
}

QMap<QString, int> TrackingListScreen::counts() const
{
    QMap<QString, int> out;
    for (const auto &tab : StatusUpdateListScreen::statusTabs())
        out.insert(tab.first, 0);
    out[QStringLiteral("ALL")] = int(m_rows.size());
    for (const QJsonObject &row : m_rows) {
        const QString status = valueText(row.value(QStringLiteral("case_status")));
        if (status != QLatin1String("ALL") && out.contains(status))
            out[status] += 1;
    }
    return out;
}

QString TrackingListScreen::panelTitle() const
{
    if (!m_statusTabs || m_tab == QLatin1String("ALL"))
        return m_texts.panelTitle;
    for (const auto &tab : StatusUpdateListScreen::statusTabs()) {
        if (tab.first == m_tab)
            return tab.second + QStringLiteral(" Cases");
    }
    return m_texts.panelTitle;
}

void TrackingListScreen::setSearchText(const QString &text)
{
    m_search = text;
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    if (drawsRows())
        showRows();
}

void TrackingListScreen::setTab(const QString &key)
{
    m_tab = key;
    if (m_tabs)
        m_tabs->setSelected(key);
    if (m_panelTitle)
        m_panelTitle->setText(panelTitle());
    if (drawsRows())
        showRows();
}

bool TrackingListScreen::openRow(const QJsonObject &row)
{
    const std::optional<qint64> id = integerId(row.value(QStringLiteral("id")));
    Navigator *nav = Navigator::of(this);
    if (!id || !nav)
        return false;
    return nav->closeRoute(this, QVariant::fromValue<qint64>(*id));
}

bool TrackingListScreen::drawsRows() const
{
    // A reload of the rows on show keeps them drawn until its answer.
    return !m_error && (!m_loading || m_view->showsRows());
}

void TrackingListScreen::refresh()
{
    recoveryShowRefresh(m_appBar, !m_loading);
    if (m_tabs)
        m_tabs->setCounts(drawsRows() ? counts() : QMap<QString, int>());
    if (!drawsRows()) {
        m_panel->setCount({});
        return;
    }
    showRows();
}

void TrackingListScreen::showRows()
{
    const QList<QJsonObject> visible = visibleRows();
    m_panel->setCount(int(visible.size()));
    m_model->setTrackingContent(columns(), visible);
    tracking_table_fit::fitToRows(m_table);
    QString empty = m_rows.isEmpty() ? m_texts.nothingLoaded : m_texts.nothingMatches;
    // Items that could not be read are never an empty list.
    if (m_skipped > 0)
        empty += QLatin1Char('\n') + LoadedStateView::skippedText(m_skipped);
    m_view->setEmptyText(empty);
    m_view->setRowCount(visible.size());
}

// ---- Courier entry list

CourierEntryListScreen::CourierEntryListScreen(QWidget *parent)
    : TrackingListScreen(
          {QStringLiteral("courierEntryListScreen"), QStringLiteral("Courier Entry List"),
           QStringLiteral("Every courier entered on a Recovery of Shares deal, newest first. "
                          "Open one to correct it."),
           QStringLiteral("Couriers"),
           QStringLiteral("Search code, deal code, client or tracking ID"),
           QStringLiteral("No courier has been entered yet."), QStringLiteral("Nothing matches."),
           QStringLiteral("local_shipping"), QStringLiteral("local_shipping")},
          false, parent)
{
    start();
}

QCoro::Task<QList<QJsonObject>> CourierEntryListScreen::fetch(int *skipped)
{
    co_return co_await CourierEntryService::fetchList({}, {}, skipped);
}

QList<TrackingColumn> CourierEntryListScreen::columns() const
{
    QList<TrackingColumn> c = plainColumns(
        {textColumn(QStringLiteral("Courier Code"), "code", CellKind::Code),
         {QStringLiteral("Courier Date"),
          [](const QJsonObject &r) {
              return date_utils::reportDate(r.value(QStringLiteral("courier_date")));
          }},
         dealNameColumn(),
         clientColumn(),
         companyColumn(),
         textColumn(QStringLiteral("Courier Company"), "courier_company", CellKind::WrapText),
         textColumn(QStringLiteral("Tracking ID"), "tracking_id")});
    c.append(documentColumn(QStringLiteral("Proof of Delivery"), "pod"));
    c.append(TrackingColumn{
        textColumn(QStringLiteral("Remarks / Notes"), "remarks", CellKind::WrapText)});
    c.append(plainColumns(updatedColumns(QStringLiteral("Entered By"))));
    c.append(openColumn());
    return c;
}

QStringList CourierEntryListScreen::searchValues(const QJsonObject &row) const
{
    return trackingEntrySearchValues(row) + QStringList{listText(row, "courier_company"),
                                                        listText(row, "tracking_id"),
                                                        listText(row, "remarks")};
}

bool CourierEntryListScreen::cellClicked(const QJsonObject &row, const QString &column)
{
    return column == QLatin1String("Proof of Delivery") &&
           openDocumentOf(this, row.value(QStringLiteral("pod")));
}

// ---- Status update list

StatusUpdateListScreen::StatusUpdateListScreen(QWidget *parent)
    : TrackingListScreen(
          {QStringLiteral("statusUpdateListScreen"), QStringLiteral("Status Update List"),
           QStringLiteral("Every status recorded on a Recovery of Shares deal, newest first. "
                          "Open one to correct it."),
           QStringLiteral("Status Updates"),
           QStringLiteral("Search code, deal code, client, company or status"),
           QStringLiteral("No status update has been recorded yet."),
           QStringLiteral("Nothing matches."), QStringLiteral("update"),
           QStringLiteral("update_disabled")},
          true, parent)
{
    start();
}

const QList<QPair<QString, QString>> &StatusUpdateListScreen::statusTabs()
{
    static const QList<QPair<QString, QString>> tabs{
        {QStringLiteral("ALL"), QStringLiteral("All")},
        {QStringLiteral("ACTIVE"), QStringLiteral("Active")},
        {QStringLiteral("HOLD"), QStringLiteral("Hold")},
        {QStringLiteral("CANCEL"), QStringLiteral("Cancel")},
        {QStringLiteral("CLAIMED"), QStringLiteral("Claimed")},
        {QStringLiteral("SETTLED"), QStringLiteral("Settled")},
        {QStringLiteral("CLAIMED_SETTLED"), QStringLiteral("Claimed and Settled")}};
    return tabs;
}

QCoro::Task<QList<QJsonObject>> StatusUpdateListScreen::fetch(int *skipped)
{
    co_return co_await StatusUpdateService::fetchList(skipped);
}

QList<TrackingColumn> StatusUpdateListScreen::columns() const
{
    const auto dashed = [](const QString &title, const char *key) {
        return RecoveryColumn{
            title, [key](const QJsonObject &r) { return dash(r.value(QLatin1String(key))); }};
    };
    RecoveryColumn status{QStringLiteral("Case Status"),
                          [](const QJsonObject &r) { return listText(r, "case_status_label"); },
                          CellKind::StatusChip};
    status.status = [](const QJsonObject &r) { return listText(r, "case_status"); };
    QList<TrackingColumn> c = plainColumns(
        {textColumn(QStringLiteral("Code"), "code", CellKind::Code),
         {QStringLiteral("Entry Date"),
          [](const QJsonObject &r) {
              return date_utils::reportDate(r.value(QStringLiteral("entry_date")));
          }},
         dealNameColumn(),
         clientColumn(),
         companyColumn(),
         textColumn(QStringLiteral("RTA Level Status"), "rta_level_status", CellKind::WrapText),
         dashed(QStringLiteral("DCRF/EL"), "loc_el_label"),
         textColumn(QStringLiteral("Final Level Status"), "final_level_status", CellKind::WrapText),
         textColumn(QStringLiteral("IEPF/NON IEPF"), "iepf_type_label"),
         textColumn(QStringLiteral("Case Type"), "case_type_label", CellKind::WrapText),
         status,
         dashed(QStringLiteral("SRN No."), "srn_no"),
         dashed(QStringLiteral("SEBI Complaint Ref No."), "sebi_complaint_ref_no"),
         textColumn(QStringLiteral("Update From RTA"), "update_from_rta", CellKind::WrapText),
         textColumn(QStringLiteral("Client Update"), "client_update", CellKind::WrapText)});
    c.append(documentColumn(QStringLiteral("Attachment"), "attachment"));
    c.append(plainColumns(updatedColumns(QStringLiteral("Updated By"))));
    c.append(openColumn());
    return c;
}

QStringList StatusUpdateListScreen::searchValues(const QJsonObject &row) const
{
    return trackingEntrySearchValues(row) +
           QStringList{listText(row, "rta_level_status"), listText(row, "loc_el_label"),
                       listText(row, "final_level_status"), listText(row, "srn_no"),
                       listText(row, "sebi_complaint_ref_no")};
}

bool StatusUpdateListScreen::cellClicked(const QJsonObject &row, const QString &column)
{
    return column == QLatin1String("Attachment") &&
           openDocumentOf(this, row.value(QStringLiteral("attachment")));
}

// ---- Attachment report

AttachmentReportScreen::AttachmentReportScreen(QWidget *parent)
    : TrackingListScreen(
          {QStringLiteral("attachmentReportScreen"), QStringLiteral("Uploaded Attachment Report"),
           QStringLiteral("Every deal with documents attached, most recently changed first. Open "
                          "one to update its documents."),
           QStringLiteral("Deals With Documents"),
           QStringLiteral("Search deal code, AR code, client or company"),
           QStringLiteral("No documents have been attached yet."),
           QStringLiteral("Nothing matches the search."), QStringLiteral("folder_copy"),
           QStringLiteral("folder_off")},
          false, parent)
{
    start();
}

QCoro::Task<QList<QJsonObject>> AttachmentReportScreen::fetch(int *skipped)
{
    co_return co_await AttachDocumentsService::fetchReport(skipped);
}

QList<TrackingColumn> AttachmentReportScreen::columns() const
{
    const auto number = [](const QString &title, const char *key) {
        RecoveryColumn c{title, [key](const QJsonObject &r) {
                             const QString text = listText(r, key);
                             return text.isEmpty() ? QStringLiteral("0") : text;
                         }};
        c.numeric = true;
        return c;
    };
    QList<TrackingColumn> c = plainColumns(
        {dealNameColumn(CellKind::Code),
         {QStringLiteral("AR Code"), [](const QJsonObject &r) { return dealText(r, "ar_code"); }},
         clientColumn(),
         companyColumn(),
         number(QStringLiteral("Holders"), "holders"),
         number(QStringLiteral("Claimants"), "claimants"),
         {QStringLiteral("Case Type"),
          [](const QJsonObject &r) { return listLines(r.value(QStringLiteral("case_types"))); },
          CellKind::WrapText}});
    const auto uploadedParts = [](const QJsonObject &r) {
        const QString up = listText(r, "uploaded");
        const QString all = listText(r, "documents");
        return qMakePair(up.isEmpty() ? QStringLiteral("0") : up,
                         all.isEmpty() ? QStringLiteral("0") : all);
    };
    TrackingColumn uploaded{{QStringLiteral("Uploaded"), [uploadedParts](const QJsonObject &r) {
                                 const auto parts = uploadedParts(r);
                                 return parts.first + QStringLiteral(" of ") + parts.second;
                             }}};
    uploaded.color = [uploadedParts](const QJsonObject &r) -> std::optional<QColor> {
        const auto parts = uploadedParts(r);
        return recovery_look::color(parts.first == parts.second ? look::allUploadedGreen
                                                                : look::awaitingAmber);
    };
    uploaded.semiBold = true;
    c.append(uploaded);
    c.append(TrackingColumn{
        {QStringLiteral("To Prepare"),
         [](const QJsonObject &r) {
             QStringList lines;
             for (const QJsonValue &v : r.value(QStringLiteral("to_prepare")).toArray()) {
                 if (!v.isObject())
                     continue;
                 const QJsonObject o = v.toObject();
                 const QString by = recovery_table_widgets::recoveryPersonName(
                     o.value(QStringLiteral("prepared_by")));
                 lines.append(valueText(o.value(QStringLiteral("document"))) +
                              QStringLiteral(" - ") + (by.isEmpty() ? QStringLiteral("-") : by));
             }
             return lines.isEmpty() ? QStringLiteral("-") : lines.join(QLatin1Char('\n'));
         },
         CellKind::WrapText}});
    TrackingColumn awaiting{
        {QStringLiteral("Awaiting Upload"),
         [](const QJsonObject &r) { return listLines(r.value(QStringLiteral("awaiting_upload"))); },
         CellKind::WrapText}};
    // A blank list shows the kit's grey "-"; lines are amber.
    awaiting.color = [](const QJsonObject &r) -> std::optional<QColor> {
        if (r.value(QStringLiteral("awaiting_upload")).toArray().isEmpty())
            return std::nullopt;
        return recovery_look::color(look::awaitingAmber);
    };
    c.append(awaiting);
    QList<RecoveryColumn> updated = updatedColumns(QStringLiteral("Updated By"));
    updated[0].text = [](const QJsonObject &r) {
        const QString name =
            recovery_table_widgets::recoveryPersonName(r.value(QStringLiteral("updated_by")));
        return name.isEmpty() ? QStringLiteral("-") : name;
    };
    c.append(plainColumns(updated));
    c.append(openColumn());
    return c;
}

QStringList AttachmentReportScreen::searchValues(const QJsonObject &row) const
{
    return {dealText(row, "deal_code"),   dealText(row, "agreement_code"),
            dealText(row, "ar_code"),     dealText(row, "client_name"),
            dealText(row, "client_code"), dealText(row, "company")};
}
