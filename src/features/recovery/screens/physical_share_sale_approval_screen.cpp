/*
 * Runs a tabbed, searchable queue whose whole state sits in a few members: kind, status, rows,
 * counts, skipped and the number of the latest load. setKind() and setStatus() change the first
 * two and start load(), which fetches, replaces rows and counts, and ends in rebuildPanel(). That
 * calls showRows() to filter, fill the model, place the row buttons and size the table; typing in
 * the search repeats just this last step, without a request. load() and open() suspend, so after
 * the wait they check that the screen still exists before touching a member.
 */
#include "features/recovery/screens/physical_share_sale_approval_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery/models/recovery_approval_rows.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_tabs.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"
#include "features/shell/models/notification_routes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using recovery_approval_widgets::recoveryDealCodes;
using recovery_approval_widgets::valueText;
using recovery_table_widgets::CellKind;
using recovery_table_widgets::recoveryMoney;
using recovery_table_widgets::recoveryPersonName;

namespace {

// Built on first use and then shared by reference. The first of each pair is the status key kept
// in m_status, the second its label; queueStatusLabel() searches the same list, so tab names and
// panel titles stay in step.
const RecoveryTabs::Tabs &queueStatuses()
{
    static const RecoveryTabs::Tabs tabs{{QStringLiteral("PENDING"), QStringLiteral("Pending")},
                                         {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
                                         {QStringLiteral("REJECTED"), QStringLiteral("Rejected")}};
    return tabs;
}

QString queueStatusLabel(const QString &status)
{
    for (const auto &tab : queueStatuses()) {
        if (tab.first == status)
            return tab.second;
    }
    // A status outside the list comes back as it is, so a title built from it is not blank.
    return status;
}

QString queueText(const QJsonObject &row, const char *key)
{
    return valueText(row.value(QLatin1String(key)));
}

// created_at wins; submitted_at is read when created_at is missing or null. An empty string in
// created_at counts as present and does not fall back. The date and the time column both go
// through here, so they describe the same moment.
QJsonValue submittedAt(const QJsonObject &row)
{
    const QJsonValue created = row.value(QStringLiteral("created_at"));
    return created.isUndefined() || created.isNull() ? row.value(QStringLiteral("submitted_at"))
                                                     : created;
}

// The column set depends on kind and status: a pending deal queue has 14 columns, a pending
// documents queue 10, and approved or rejected adds four to either. Action has to stay last,
// because placeActions() finds it as the model's last column.
QList<RecoveryColumn> queueColumns(bool documents, const QString &status)
{
    using recovery_approval_rows::submitterName;
    // The returned lambda keeps the bare pointer, not a copy of the text, and runs long after this
    // function has returned. Pass string literals, which live as long as the program.
    const auto text = [](const char *key) {
        return [key](const QJsonObject &r) { return queueText(r, key); };
    };
    QList<RecoveryColumn> c;
    c.append({QStringLiteral("Agreement Code"), text("agreement_code"), CellKind::Code});
    c.append({QStringLiteral("Deal Code"), [](const QJsonObject &r) { return recoveryDealCodes(r); }});
    if (!documents)
        c.append({QStringLiteral("Contract Date"), [](const QJsonObject &r) {
                      return date_utils::reportDate(r.value(QStringLiteral("contract_date")));
                  }});
    c.append({QStringLiteral("Client"), text("client_name"), CellKind::TwoLine, text("client_code")});
    c.append({QStringLiteral("Associate"), text("ba_name")});
    c.append({QStringLiteral("Company"), text("company"), CellKind::WrapText});
    if (documents) {
        RecoveryColumn docs{QStringLiteral("Documents"), [](const QJsonObject &r) {
                                // A count that is missing or not an integer reads as 0: with
                                // documents 5 and no uploaded value the cell says "0 of 5".
                                const auto n = [&r](const char *key) {
                                    return QString::number(
                                        recovery_approval_widgets::integerId(r.value(QLatin1String(key))).value_or(0));
                                };
                                return n("uploaded") + QStringLiteral(" of ") + n("documents");
                            }};
        docs.numeric = true;
        c.append(docs);
    } else {
        RecoveryColumn qty{QStringLiteral("Quantity"), text("quantity")};
        qty.numeric = true;
        RecoveryColumn value{QStringLiteral("Case Value"), [](const QJsonObject &r) {
                                 return recoveryMoney(r.value(QStringLiteral("case_value")));
                             }};
        value.numeric = true;
        RecoveryColumn total{QStringLiteral("Total Payment"), [](const QJsonObject &r) {
                                 return recoveryMoney(r.value(QStringLiteral("total_payment")));
                             }};
        total.numeric = true;
        c.append(qty);
        c.append(value);
        c.append(total);
        c.append({QStringLiteral("Documents"), [](const QJsonObject &r) {
                      // Just a JSON true gives "true"; a missing value, a number or the string
                      // "true" gives "false".
                      const QJsonValue v = r.value(QStringLiteral("documents_attached"));
                      return v.isBool() && v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                  },
                  CellKind::DocumentsStatus});
    }
    c.append({QStringLiteral("Submitted By"), [](const QJsonObject &r) { return submitterName(r); }});
    c.append({QStringLiteral("Submitted Date"), [](const QJsonObject &r) {
                  return date_utils::formatIst(submittedAt(r), QStringLiteral("dd-MM-yy"));
              }});
    c.append({QStringLiteral("Submitted Time"), [](const QJsonObject &r) {
                  return date_utils::formatIst(submittedAt(r), QStringLiteral("hh:mm a"));
              }});
    const bool approved = status == QLatin1String("APPROVED");
    // A pending row has no decision yet, so who decided, when and why are added for the two
    // decided statuses alone.
    if (approved || status == QLatin1String("REJECTED")) {
        const QString verb = approved ? QStringLiteral("Approved") : QStringLiteral("Rejected");
        c.append({verb + QStringLiteral(" By"),
                  [](const QJsonObject &r) { return recoveryPersonName(r.value(QStringLiteral("decided_by"))); },
                  CellKind::TwoLine, [](const QJsonObject &r) {
                      // Names still awaited go on the second line under the decider; with none the
                      // line is empty instead of a bare "Waiting on".
                      const QString waiting = recovery_approval_rows::waitingNames(r);
                      return waiting.isEmpty() ? QString() : QStringLiteral("Waiting on ") + waiting;
                  }});
        c.append({verb + QStringLiteral(" Date"), [](const QJsonObject &r) {
                      return date_utils::formatIst(r.value(QStringLiteral("decided_at")), QStringLiteral("dd-MM-yy"));
                  }});
        c.append({verb + QStringLiteral(" Time"), [](const QJsonObject &r) {
                      return date_utils::formatIst(r.value(QStringLiteral("decided_at")), QStringLiteral("hh:mm a"));
                  }});
        c.append({approved ? QStringLiteral("Remarks") : QStringLiteral("Reason"), text("decision_remarks"),
                  CellKind::WrapText});
    }
    // The cell stays blank: its button lies over it (placeActions).
    c.append({QStringLiteral("Action"), [](const QJsonObject &) { return QString(); }});
    return c;
}

} // namespace

PhysicalShareSaleApprovalScreen::PhysicalShareSaleApprovalScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("physicalShareSaleApprovalScreen"));
    recovery_look::apply(this);
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The callbacks below hold this guarded pointer instead of a bare this, since they are handed
    // to other objects and to coroutines that can outlive the screen.
    QPointer<PhysicalShareSaleApprovalScreen> self(this);
    m_appBar = recovery_form_widgets::recoveryAppBar(
        QStringLiteral("Recovery of Shares Sale Approval"),
        [self]() -> QCoro::Task<> {
            if (self)
                co_await self->load();
        },
        this);
    root->addWidget(m_appBar);

    m_kinds = new RecoveryToggle(QStringLiteral("DEAL"),
                                 {{QStringLiteral("DEAL"), QStringLiteral("Agreement & Case Details")},
                                  {QStringLiteral("DOCUMENTS"), QStringLiteral("Documents")}},
                                 [self](const QVariant &v) { if (self) self->setKind(v.toString()); });
    m_kinds->setObjectName(QStringLiteral("approvalKinds"));
    m_tabs = new RecoveryTabs(queueStatuses(), m_status,
                              [self](const QString &key) { if (self) self->setStatus(key); });
    m_tabs->setObjectName(QStringLiteral("approvalTabs"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("approvalSearch"));
    m_search->setFixedWidth(360);
    recovery_form_widgets::recoveryInput(
        {.hint = QStringLiteral("Search agreement code, deal, AR code, client, company or submitter"),
         .icon = QStringLiteral("search")})
        .apply(m_search);
    // The search filters rows already loaded, so each keystroke redraws the table and leaves the
    // server alone.
    connect(m_search, &QLineEdit::textChanged, this, [this] { showRows(); });

    m_model = new RecoveryRowsModel(this);
    // The clicked number indexes the model, which holds the filtered rows. Looking it up in m_rows
    // would open the wrong deal once a search is active.
    m_table = recoveryRowsTable(m_model, [self](int row, int) {
        if (self)
            detach(self->open(self->m_model->row(row)));
    });
    m_state = new LoadedStateView(new RecoveryTableBox(m_table));
    m_state->setObjectName(QStringLiteral("approvalState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });

    auto *panelArea = new QWidget;
    // rebuildPanel() adds its panel to this layout, so it must exist before the call at the end of
    // the constructor.
    m_panelHolder = recovery_look::columnLayout(panelArea, 0);
    auto *header = new RecoveryPageHeader(
        QStringLiteral("fact_check"), QStringLiteral("Sale Approval"),
        QStringLiteral("Recovery of Shares Sales sent to you for a decision -- the deal, then its "
                       "documents -- and the ones already approved or rejected."));
    auto *controls = new QWidget;
    auto *controlsLayout = recovery_look::columnLayout(controls, 12);
    controlsLayout->setContentsMargins(0, 12, 0, 12);
    controlsLayout->addWidget(m_kinds, 0, Qt::AlignLeft);
    controlsLayout->addWidget(m_tabs);
    root->addWidget(recovery_form_widgets::recoveryPage({header, controls, panelArea}, 1680, this), 1);
    // The first build happens with m_loading still true from its initialiser, so the kind toggle
    // starts disabled and no refresh is offered.
    rebuildPanel();
    // A zero timer starts the first load from the event loop, once the constructor has finished.
    QTimer::singleShot(0, this, [this] { detach(load()); });
}

PhysicalShareSaleApprovalScreen::~PhysicalShareSaleApprovalScreen() = default;

QList<QJsonObject> PhysicalShareSaleApprovalScreen::visibleRows() const
{
    return recovery_approval_rows::visibleApprovals(m_rows, m_search->text());
}

// Ignored while a load runs, to match the disabled toggle. A new kind starts again at PENDING and
// drops rows, counts and the skipped number at once, because they belong to the other queue and
// would be wrong under the new title.
void PhysicalShareSaleApprovalScreen::setKind(const QString &kind)
{
    if (m_loading || kind == m_kind)
        return;
    m_kind = kind;
    m_status = QStringLiteral("PENDING");
    m_rows.clear();
    m_counts.clear();
    m_skipped = 0;
    detach(load());
}

// Unlike setKind() this works during a load, so quick tab changes can leave two requests running;
// the load number in load() makes the older answer harmless. Counts stay, so the tabs keep their
// numbers while waiting.
void PhysicalShareSaleApprovalScreen::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    detach(load());
}

QCoro::Task<> PhysicalShareSaleApprovalScreen::load()
{
    QPointer<PhysicalShareSaleApprovalScreen> self(this);
    // The same kind and status again keeps its rows on show; a failure leaves them not current.
    const int load = m_state->beginView(m_kind + QLatin1Char('/') + m_status);
    m_load = load;
    m_loading = true;
    m_error.reset();
    rebuildPanel();
    // Kind and status are copied before the wait, so the answer is handled as what was asked for,
    // whatever the members hold by then.
    const bool docs = documents();
    const QString status = m_status;
    QCoro::Task<recovery_send::Caught<RecoveryApprovalList>> fetching =
        recovery_send::caught<RecoveryApprovalList>([docs, status] {
            return docs ? PhysicalShareSaleService::fetchDocumentApprovals(status)
                        : PhysicalShareSaleService::fetchApprovals(status);
        });
    recovery_send::Caught<RecoveryApprovalList> got = co_await std::move(fetching);
    const std::optional<RecoveryApprovalList> &list = got.value;
    const std::exception_ptr &failure = got.failure;
    // self is tested first because the other two tests read members. An answer with an old number
    // is dropped: if load 4 returns after load 5 began, it leaves m_loading alone and load 5
    // clears it.
    if (!self || !m_live->isLive() || load != m_load)
        co_return;
    m_loading = false;
    if (failure) {
        // m_rows and m_counts keep their earlier content on a failure; m_state decides whether
        // rows may still be shown.
        m_error = recoveryFailureText(failure);
        m_state->fail(load, *m_error);
        rebuildPanel();
        co_return;
    }
    m_counts.clear();
    for (auto it = list->counts.cbegin(); it != list->counts.cend(); ++it)
        m_counts.insert(it.key(), int(it.value()));
    m_rows.clear();
    // Set before the loop, because caseRows() is handed m_skipped and must start from the answer's
    // own number.
    m_skipped = list->skipped;
    for (const QJsonObject &record : std::as_const(list->rows)) {
        // A documents record is one row as it stands. A deal record is split into a row per case,
        // so m_rows can be longer than the answer's list.
        if (docs)
            m_rows.append(record);
        else
            m_rows.append(recovery_approval_rows::caseRows(record, m_skipped));
    }
    // The state must hear of the success before rebuildPanel(), since showRows() asks it whether
    // there is an answer to show.
    m_state->succeed(load, m_rows.size(), m_skipped);
    rebuildPanel();
}

// Brings the controls in line with the members, then replaces the panel. The search box and the
// loaded state are carried from panel to panel, which keeps the typed search and the table alive.
void PhysicalShareSaleApprovalScreen::rebuildPanel()
{
    m_kinds->setValue(m_kind);
    m_kinds->setEnabled(!m_loading);
    m_tabs->setSelected(m_status);
    m_tabs->setCounts(m_counts);
    recoveryShowRefresh(m_appBar, !m_loading);
    const QString title = queueStatusLabel(m_status) +
                          (documents() ? QStringLiteral(" Documents") : QStringLiteral(" Deals"));
    // Both reused widgets are taken out of the old panel before it is retired; left inside, they
    // would go with it.
    if (m_panel) {
        m_search->setParent(this);
        m_state->setParent(this);
        recovery_look::retire(m_panel);
    }
    m_panel = new RecoveryPanel(title, m_state, {}, {m_search});
    m_panel->setObjectName(QStringLiteral("approvalPanel"));
    m_panelHolder->addWidget(m_panel);
    // Qt hides a widget when its parent changes, so the moved ones need show() as well as the new
    // panel.
    m_panel->show();
    m_search->show();
    m_state->show();
    showRows();
}

// The order matters: the model gets its rows before buttons are set on their indexes, and the
// state gets the row count before fitTable() asks whether rows show.
void PhysicalShareSaleApprovalScreen::showRows()
{
    const QList<QJsonObject> visible = visibleRows();
    // The answer on show: fresh, kept while its reload runs, or not current.
    const bool answered = m_state->showsAnswer();
    // Without an answer an empty QVariant goes in, so the panel is not told a false count of 0.
    m_panel->setCount(answered ? QVariant(int(visible.size())) : QVariant());
    m_model->setContent(queueColumns(documents(), m_status), answered ? visible : QList<QJsonObject>());
    placeActions(answered ? visible : QList<QJsonObject>());
    // Two kinds of empty: nothing loaded gives, say, "No pending deals.", while loaded rows that
    // the search hides give the second text.
    QString empty = m_rows.isEmpty()
                        ? QStringLiteral("No ") + queueStatusLabel(m_status).toLower() + QStringLiteral(" deals.")
                        : QStringLiteral("Nothing matches the search.");
    // Results that could not be read are never an empty queue.
    if (m_skipped > 0)
        empty += QLatin1Char('\n') + LoadedStateView::skippedText(m_skipped);
    m_state->setEmptyText(empty);
    m_state->setRowCount(visible.size());
    fitTable();
    // Again once the rows are laid out and styled.
    QPointer<PhysicalShareSaleApprovalScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->fitTable();
    });
}

void PhysicalShareSaleApprovalScreen::fitTable()
{
    // Up to ten rows show without scrolling inside the panel: the table is as tall as its
    // heading, those rows as they are drawn and its scroll bar.
    const int shown = m_state->showsRows() ? m_model->rowCount() : 0;
    int height = 0;
    if (shown > 0) {
        // Style sheet fonts and padding count only once a widget is polished, so polish before
        // measuring.
        m_table->ensurePolished();
        m_table->horizontalHeader()->ensurePolished();
        m_table->resizeRowsToContents();
        const QScrollBar *bar = m_table->horizontalScrollBar();
        // The larger of real size and hint is used, as the real height may not be settled before
        // layout. Example: heading 36, bar 14, frame 1 and three rows of 48 give 36 + 14 + 2 + 144
        // = 196, provided tableRowMin is not above 48.
        height = std::max(m_table->horizontalHeader()->height(),
                          m_table->horizontalHeader()->sizeHint().height()) +
                 std::max(bar->sizeHint().height(),
                          m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar)) +
                 2 * m_table->frameWidth();
        for (int r = 0; r < qMin(shown, 10); ++r)
            height += qMax(m_table->rowHeight(r), recovery_look::tableRowMin);
    }
    m_table->setMinimumHeight(height);
}

// Expects the same list, in the same order, as the one just given to the model; row r gets the
// button for rows[r].
void PhysicalShareSaleApprovalScreen::placeActions(const QList<QJsonObject> &rows)
{
    const int column = m_model->columnCount() - 1;
    const bool pending = m_status == QLatin1String("PENDING");
    QPointer<PhysicalShareSaleApprovalScreen> self(this);
    for (int r = 0; r < rows.size(); ++r) {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        auto *button = new QPushButton(pending ? QStringLiteral("Review") : QStringLiteral("View"), cell);
        button->setObjectName(QStringLiteral("approvalAction"));
        button->setAutoDefault(false);
        const QColor blue = recovery_look::color(recovery_look::brandBlue);
        recovery_form_widgets::recoveryCompactOutlined(button);
        if (pending) {
            // The compact outlined button, filled.
            button->setProperty("compactFilled", true);
            button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                                 "border-color: %1; }")
                                      .arg(blue.name()));
            button->setIcon(icons::icon(QStringLiteral("checklist"), Qt::white, 16));
        } else {
            button->setIcon(icons::icon(QStringLiteral("visibility"), blue, 16));
        }
        button->setIconSize(QSize(16, 16));
        // The record is copied into the click handler, so the button opens the deal it was drawn
        // for.
        const QJsonObject record = rows.at(r);
        connect(button, &QPushButton::clicked, this, [self, record] {
            if (self)
                detach(self->open(record));
        });
        row->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // The view takes ownership of the cell widget.
        m_table->setIndexWidget(m_model->index(r, column), cell);
    }
    // The cells hold no text, so the width has to come from the buttons; resize after they are in
    // place.
    if (!rows.isEmpty())
        m_table->resizeColumnToContents(column);
}

// Takes the row by value because the coroutine outlives the caller's object. Without a deal id or
// a navigator it does nothing.
QCoro::Task<> PhysicalShareSaleApprovalScreen::open(QJsonObject row)
{
    const recovery_approval_rows::OpenTarget target = recovery_approval_rows::openTarget(row, documents());
    Navigator *nav = Navigator::of(this);
    if (!target.dealId || !nav)
        co_return;
    QVariantMap args{{notification_routes::argDealId, *target.dealId}};
    if (target.caseId)
        args.insert(notification_routes::argCaseId, *target.caseId);
    if (target.attachmentId)
        args.insert(notification_routes::argAttachmentId, *target.attachmentId);
    QPointer<PhysicalShareSaleApprovalScreen> self(this);
    // Waits until the detail page closes. A real boolean true, which the detail screen passes
    // after a saved decision, triggers the reload; going back without deciding does not.
    const QVariant result = co_await nav->push(notification_routes::physicalShareSaleDetail, args);
    if (result.typeId() == QMetaType::Bool && result.toBool() && self && m_live->isLive())
        co_await load();
}
