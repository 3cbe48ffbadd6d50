/*
 * Shows a report of recovery deals as total tiles and a wide table, filtered by status, contract
 * dates and search text. Status and date changes run load(), which fetches again from the service,
 * while search text runs only showRows(), which filters the rows already held. load() hands its
 * outcome to the loaded-state view and then calls refresh(), which lets showRows() run only when
 * rows may be seen. The Action column is painted rather than built from widgets, so the delegate
 * and the click handler both take the button places from actionButtonRect(). Code that resumes
 * after an await first checks that the screen still exists and is live.
 */
#include "features/recovery/screens/physical_share_sale_report_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery/models/recovery_approval_rows.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_cell_delegate.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/shell/models/notification_routes.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using recovery_approval_widgets::integerId;
using recovery_approval_widgets::valueText;
using recovery_table_widgets::CellKind;
using recovery_table_widgets::recoveryMoney;
using recovery_table_widgets::recoveryPersonName;

namespace {

// Pairs of the status code, kept as the box's item data and handed to the service, and the text
// the user reads. setStatus() and the constructor find the box entry by the code, so a code
// missing here would leave the box with no entry selected.
const QList<QPair<QString, QString>> &reportStatuses()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const QList<QPair<QString, QString>> statuses{
        {QString(), QStringLiteral("All")},
        {QStringLiteral("AWAITING_CASE"), QStringLiteral("Awaiting Case & Payment")},
        {QStringLiteral("PENDING"), QStringLiteral("Pending")},
        {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
        {QStringLiteral("REJECTED"), QStringLiteral("Rejected")}};
    return statuses;
}

// Totals: key, tile label, width in twelfths.
struct ReportTotal
{
    // Names the row field that is summed, and also ends the tile's object name, as in
    // "total_charges".
    const char *key;
    const char *label;
    int span;
};
// The deal count tile, 3 wide, is put in front of these, so the first line of tiles is 3+3+3+3 =
// 12 and the second 4+4+4 = 12. A changed span or a new total has to keep each line at twelve.
constexpr ReportTotal kReportTotals[] = {{"case_value", "Case Value", 3},
                                         {"charges", "Charges", 3},
                                         {"gst_amount", "GST Amount", 3},
                                         {"total_payment", "Total Payment", 4},
                                         {"final_payment", "Final Payment", 4},
                                         {"due_to_ba", "Due To Associate", 4}};

// Builds the columns with the functions that read each cell from a row. Action has to stay last,
// because showRows() puts the button delegate on the last index, and it has to keep its title,
// because the click handler recognises the column by it.
QList<RecoveryColumn> reportColumns(bool documentsButton)
{
    // The returned functions keep only the pointer to the key and run long after this call. That
    // works because the keys are string literals, which live as long as the program; a pointer
    // into a temporary string would not.
    const auto text = [](const char *key) {
        return [key](const QJsonObject &r) { return valueText(r.value(QLatin1String(key))); };
    };
    const auto money = [](const char *key) {
        return [key](const QJsonObject &r) { return recoveryMoney(r.value(QLatin1String(key))); };
    };
    const auto person = [](const char *key) {
        return [key](const QJsonObject &r) { return recoveryPersonName(r.value(QLatin1String(key))); };
    };
    QList<RecoveryColumn> c;
    c.append({QStringLiteral("Agreement Code"), text("agreement_code"), CellKind::Code});
    c.append({QStringLiteral("Deal Code"), [](const QJsonObject &r) { return recovery_approval_widgets::recoveryDealCodes(r); }});
    c.append({QStringLiteral("Contract Date"), [](const QJsonObject &r) {
                  return date_utils::reportDate(r.value(QStringLiteral("contract_date")));
              }});
    // The chip reads the service's label and falls back to the raw status code when the label is
    // blank.
    RecoveryColumn status{QStringLiteral("Status"), [](const QJsonObject &r) {
                              const QString label = valueText(r.value(QStringLiteral("status_label")));
                              return label.isEmpty() ? valueText(r.value(QStringLiteral("status"))) : label;
                          },
                          CellKind::StatusChip};
    // The chip is also given the raw code, apart from the words shown, so it does not depend on
    // how the label is phrased.
    status.status = text("status");
    c.append(status);
    c.append({QStringLiteral("Client"), text("client_name"), CellKind::TwoLine, text("client_code")});
    c.append({QStringLiteral("Associate"), text("ba_name")});
    c.append({QStringLiteral("PAN No."), text("pan_no")});
    c.append({QStringLiteral("Company"), text("company"), CellKind::WrapText});
    c.append({QStringLiteral("Case Type"), text("case_type"), CellKind::WrapText});
    // Quantity is read as plain text and the others as money; the loop below marks them all
    // numeric.
    const QList<QPair<QString, RecoveryColumn::Text>> numeric{
        {QStringLiteral("Quantity"), text("quantity")},
        {QStringLiteral("Price"), money("price")},
        {QStringLiteral("Case Value"), money("case_value")},
        {QStringLiteral("Charges"), money("charges")},
        {QStringLiteral("GST Amount"), money("gst_amount")},
        {QStringLiteral("Total Payment"), money("total_payment")},
        {QStringLiteral("Final Payment"), money("final_payment")},
        {QStringLiteral("Due To Associate"), money("due_to_ba")}};
    for (const auto &n : numeric) {
        RecoveryColumn col{n.first, n.second};
        col.numeric = true;
        c.append(col);
    }
    c.append({QStringLiteral("Sales Manager"), person("sales_manager")});
    c.append({QStringLiteral("RM Name"), person("rm")});
    // Only a JSON true counts as attached: a missing field, null, the number 1 or the text "true"
    // all give "false". The Action column applies the same test, so the two cells of a row agree.
    c.append({QStringLiteral("Documents"), [](const QJsonObject &r) {
                  const QJsonValue v = r.value(QStringLiteral("documents_attached"));
                  return v.isBool() && v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
              },
              CellKind::DocumentsStatus});
    c.append({QStringLiteral("Submitted By"), person("created_by")});
    c.append({QStringLiteral("Decided By"), person("decided_by")});
    // Date and time are two cuts of the same decided_at value, both formatted through formatIst so
    // that they cannot fall on different days.
    c.append({QStringLiteral("Decided Date"), [](const QJsonObject &r) {
                  return date_utils::formatIst(r.value(QStringLiteral("decided_at")), QStringLiteral("dd-MM-yy"));
              }});
    c.append({QStringLiteral("Decided Time"), [](const QJsonObject &r) {
                  return date_utils::formatIst(r.value(QStringLiteral("decided_at")), QStringLiteral("hh:mm a"));
              }});
    c.append({QStringLiteral("Remarks / Reason"), text("decision_remarks"), CellKind::WrapText});
    // "Open", and after it the documents button when the user may attach (the second text).
    c.append({QStringLiteral("Action"), [](const QJsonObject &) { return QStringLiteral("Open"); },
              CellKind::Text,
              [documentsButton](const QJsonObject &r) {
                  // An empty second text means there is no second button: the delegate neither
                  // measures nor paints it, and a click anywhere on the row opens the deal.
                  if (!documentsButton)
                      return QString();
                  const QJsonValue v = r.value(QStringLiteral("documents_attached"));
                  return v.isBool() && v.toBool() ? QStringLiteral("Documents")
                                                  : QStringLiteral("Attach");
              }});
    return c;
}

// These pixel sizes serve measuring, painting and hit testing alike, so changing one moves the
// drawn button and its clickable area together.
constexpr int kReportActionHeight = 34;
constexpr int kReportActionIcon = 16;
constexpr int kReportActionIconGap = 6;
constexpr int kReportActionGap = 8;

// Labels are measured and painted with this one font; a different font in either place would let
// the text outgrow its button.
QFont reportActionFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(recovery_look::fontPx(recovery_look::textButton));
    f.setWeight(QFont::Bold);
    // Marks each font property as set, so that nothing is filled in from another font when this
    // one is resolved against it.
    f.setResolveMask(QFont::AllPropertiesResolved);
    return f;
}

// Matches the button texts made in reportColumns(). A text reworded there but not here falls
// through to the icon of Open.
QString reportActionIcon(const QString &label)
{
    if (label == QLatin1String("Documents"))
        return QStringLiteral("folder");
    if (label == QLatin1String("Attach"))
        return QStringLiteral("attach_file");
    return QStringLiteral("open_in_new");
}

// Padding on both sides, the icon, its gap, the text and 2 spare pixels. A text 40 pixels wide
// gives 16 + 6 + 40 + 2 = 64 plus the two paddings.
int reportActionWidth(const QString &label, const QFont &font)
{
    return 2 * recovery_look::compactOutlinedPadH + kReportActionIcon + kReportActionIconGap +
           QFontMetrics(reportActionFont(font)).horizontalAdvance(label) + 2;
}

// The Action cell: its compact outlined buttons side by side, drawn (no widget per row) over
// the kit's row tint and divider.
class ReportActionDelegate : public RecoveryCellDelegate
{
public:
    using RecoveryCellDelegate::RecoveryCellDelegate;

    // The column is sized to its content, so this width decides whether both buttons fit. Buttons
    // 80 and 110 wide ask for 80 + 8 + 110 = 198 plus the outer margin on each side.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString second = index.data(recovery_table_widgets::SecondLineRole).toString();
        int width = reportActionWidth(index.data().toString(), option.font);
        if (!second.isEmpty())
            width += kReportActionGap + reportActionWidth(second, option.font);
        // The row is at least 34 + 16 = 50 high, which leaves 8 pixels above and below a button,
        // or higher if the kit's least row height is more.
        return {width + 2 * recovery_look::tableOuterMargin,
                std::max(recovery_look::tableRowMin, kReportActionHeight + 16)};
    }

    // Draws the whole cell without calling the base class, so the tint and the divider have to be
    // repeated here to match the rest of the row.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        using namespace recovery_look;
        painter->save();
        // Rows count from 0, so the second, fourth and so on are tinted.
        if (index.row() % 2 == 1)
            painter->fillRect(option.rect, color(choiceFill));
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          color(quietBorder));
        painter->setRenderHint(QPainter::Antialiasing);
        // Keeps the buttons from running into the neighbouring cell when the column is narrower
        // than the size hint.
        painter->setClipRect(option.rect);
        // The position in this list is the button number given to actionButtonRect(): 0 for Open,
        // 1 for the documents button.
        const QStringList labels{index.data().toString(),
                                 index.data(recovery_table_widgets::SecondLineRole).toString()};
        for (int b = 0; b < labels.size(); ++b) {
            if (labels[b].isEmpty())
                continue;
            const QRect button =
                PhysicalShareSaleReportScreen::actionButtonRect(option.rect, index, option.font, b);
            painter->setPen(QPen(color(borderGrey), fieldBorder));
            painter->setBrush(Qt::NoBrush);
            // A pen straddles its path, so the outline is drawn half a pixel inside the rectangle;
            // on whole coordinates antialiasing would spread a one-pixel line over two rows of
            // pixels.
            painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), fieldRadius,
                                     fieldRadius);
            const QRect icon(button.left() + compactOutlinedPadH,
                             button.center().y() - kReportActionIcon / 2, kReportActionIcon,
                             kReportActionIcon);
            painter->setPen(color(brandBlue));
            painter->setFont(icons::font(kReportActionIcon));
            painter->drawText(icon, Qt::AlignCenter, icons::glyph(reportActionIcon(labels[b])));
            painter->setFont(reportActionFont(option.font));
            // The text starts after the padding, the 16-pixel icon and the 6-pixel gap, the same
            // parts that reportActionWidth() adds up.
            painter->drawText(
                button.adjusted(compactOutlinedPadH + kReportActionIcon + kReportActionIconGap, 0,
                                0, 0),
                Qt::AlignLeft | Qt::AlignVCenter, labels[b]);
        }
        // The painter is shared with the other cells, so the clip, pen and font set here must not
        // stay on it.
        painter->restore();
    }
};

QString reportDateText(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("Any");
}

} // namespace

// Builds the page once; later changes only refill the widgets made here. The rows are not read
// until the event loop runs.
PhysicalShareSaleReportScreen::PhysicalShareSaleReportScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("physicalShareSaleReportScreen"));
    recovery_look::apply(this);
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QPointer<PhysicalShareSaleReportScreen> self(this);
    m_appBar = recovery_form_widgets::recoveryAppBar(
        QStringLiteral("Recovery of Shares Sale Report"),
        [self]() -> QCoro::Task<> {
            // The captures of a coroutine lambda live in the lambda object and not in the
            // coroutine's frame, so self is read before the first suspension and not after it.
            if (self)
                co_await self->load();
        },
        this);
    root->addWidget(m_appBar);

    // Filters
    auto *filters = recovery_look::part("reportFilters", nullptr);
    auto *filterColumn = recovery_look::columnLayout(filters, 12);
    auto *heading = new QHBoxLayout;
    heading->addWidget(recovery_look::iconLabel(QStringLiteral("filter_list"),
                                                recovery_look::color(recovery_look::slate), 20, filters));
    heading->addWidget(recovery_look::label(QStringLiteral("Filters"), "sectionTitle", filters));
    m_clearDates = new QPushButton(QStringLiteral("Clear dates"), filters);
    m_clearDates->setObjectName(QStringLiteral("clearDates"));
    recovery_form_widgets::recoveryCompactButton(m_clearDates);
    connect(m_clearDates, &QPushButton::clicked, this, [this] { clearDates(); });
    heading->addWidget(m_clearDates);
    heading->addStretch(1);
    filterColumn->addLayout(heading);
    m_statusBox = new QComboBox(filters);
    m_statusBox->setObjectName(QStringLiteral("reportStatus"));
    for (const auto &s : reportStatuses())
        m_statusBox->addItem(s.second, s.first);
    // The selection is looked up by code, so the box starts on the status that load() will ask
    // for.
    m_statusBox->setCurrentIndex(m_statusBox->findData(m_status));
    recovery_form_widgets::recoveryInput({.dropdown = true}).apply(m_statusBox);
    // The activated signal comes from a user's choice and not from setCurrentIndex(), so
    // setStatus() can move the box without calling itself again.
    connect(m_statusBox, &QComboBox::activated, this,
            [this](int index) { setStatus(m_statusBox->itemData(index).toString()); });
    m_fromField = new RecoveryTapField(QStringLiteral("Contract Date From"), reportDateText(m_from),
                                       {.placeholder = true,
                                        .onTap = [self] { if (self) detach(self->pickDate(true)); },
                                        .icon = QStringLiteral("calendar_today")});
    m_fromField->setObjectName(QStringLiteral("reportFrom"));
    m_toField = new RecoveryTapField(QStringLiteral("Contract Date To"), reportDateText(m_to),
                                     {.placeholder = true,
                                      .onTap = [self] { if (self) detach(self->pickDate(false)); },
                                      .icon = QStringLiteral("calendar_today")});
    m_toField->setObjectName(QStringLiteral("reportTo"));
    filterColumn->addWidget(new RecoveryGrid({{new RecoveryField(QStringLiteral("Status"), m_statusBox), 4},
                                              {m_fromField, 4},
                                              {m_toField, 4}}));

    // Results: totals, then the panel with the search and the table.
    m_content = new QWidget;
    auto *contentColumn = recovery_look::columnLayout(m_content, 16);
    auto *tiles = new RecoveryGrid;
    auto *count = new RecoveryStatTile(QStringLiteral("Deal Codes"), QStringLiteral("0"),
                                       QStringLiteral("tag"), recovery_look::color(recovery_look::brandBlue));
    count->setObjectName(QStringLiteral("total_count"));
    tiles->addCell({count, 3});
    // The count tile has to be the first entry: showRows() gives it the number of rows and sums a
    // field for each entry after it.
    m_tiles.append({QString(), count});
    for (const ReportTotal &t : kReportTotals) {
        auto *tile = new RecoveryStatTile(QLatin1String(t.label), QString(), QStringLiteral("payments"),
                                          recovery_look::color(recovery_look::brandBlue));
        tile->setObjectName(QStringLiteral("total_") + QLatin1String(t.key));
        tiles->addCell({tile, t.span});
        m_tiles.append({QLatin1String(t.key), tile});
    }
    contentColumn->addWidget(tiles);
    m_skippedNote = recovery_form_widgets::recoveryPopupNote(QString(), m_content);
    m_skippedNote->setObjectName(QStringLiteral("reportSkipped"));
    m_skippedNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_skippedNote->hide();
    contentColumn->addWidget(m_skippedNote);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("reportSearch"));
    m_search->setFixedWidth(380);
    recovery_form_widgets::recoveryDecoration(
        QStringLiteral("Search agreement code, deal, AR code, client, PAN, company or manager"),
        {.icon = QStringLiteral("search")})
        .apply(m_search);
    // Typing filters the rows in memory and sends no request.
    connect(m_search, &QLineEdit::textChanged, this, [this] { showRows(); });
    m_model = new RecoveryRowsModel(this);
    // A click on the documents button opens the documents; a click anywhere else on the row, the
    // Open button included, opens the deal.
    m_table = recoveryRowsTable(m_model, [self](int row, int column) {
        if (!self)
            return;
        const QJsonObject record = self->m_model->row(row);
        const QModelIndex index = self->m_model->index(row, column);
        // visualRect() and the stored press are both in viewport coordinates, so they can be
        // compared directly. The button is tested by its real rectangle, since the table reports
        // only a row and a column.
        const bool onDocuments =
            self->m_model->columnTitle(column) == QLatin1String("Action") &&
            !index.data(recovery_table_widgets::SecondLineRole).toString().isEmpty() &&
            actionButtonRect(self->m_table->visualRect(index), index, self->m_table->font(), 1)
                .contains(self->m_lastPress);
        if (onDocuments)
            detach(self->openDocuments(record));
        else
            detach(self->open(record));
    });
    // An item view gets its mouse events on the viewport, so a filter on the table itself would
    // not see the presses.
    m_table->viewport()->installEventFilter(this);
    m_panelBody = new QStackedWidget;
    // The table box is page 0 of the stack, and showRows() returns to it by that index; the empty
    // message is added behind it when needed.
    m_panelBody->addWidget(new RecoveryTableBox(m_table));
    // The 26 columns are always wider than the page; a stretched last column would get only
    // the least width there, too narrow for its buttons, so it takes its content's width.
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_panel = new RecoveryPanel(QStringLiteral("Deal Codes"), m_panelBody, 0, {m_search});
    m_panel->setObjectName(QStringLiteral("reportPanel"));
    contentColumn->addWidget(m_panel);
    m_state = new LoadedStateView(m_content);
    m_state->setObjectName(QStringLiteral("reportState"));
    m_state->setLoadingWidget(recoveryListLoader());
    m_state->setFailureIcon(QStringLiteral("cloud_off"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load past the time limit has failed: the refresh button works again.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // Only a failure raised while m_loading is still set is taken over here; load() clears the
        // flag before it reports its own failure.
        if (phase == LoadedStateView::Phase::Failed && m_loading) {
            m_loading = false;
            m_error = m_state->message();
            refresh();
        }
    });

    auto *header = new RecoveryPageHeader(QStringLiteral("assessment"), QStringLiteral("Sale Report"),
                                          QStringLiteral("Recovery of Shares Sales in your book, with "
                                                         "totals for the deals listed."));
    root->addWidget(recovery_form_widgets::recoveryPage({header, filters, m_state}, 1680, this), 1);
    refresh();
    // Waits until the constructor has returned and the event loop runs. With this screen as the
    // context object, the call is dropped if the screen is deleted first.
    QTimer::singleShot(0, this, [this] {
        detach(load());
        detach(checkAttachRight());
    });
}

PhysicalShareSaleReportScreen::~PhysicalShareSaleReportScreen() = default;

// The one source for where a button lies, used to paint it and to test a click. For a cell from y
// 100 that is 50 high, the centre is 124, so the button starts at 124 - 17 = 107 and is 34 high.
QRect PhysicalShareSaleReportScreen::actionButtonRect(const QRect &cell, const QModelIndex &index,
                                                      const QFont &font, int button)
{
    const QString open = index.data().toString();
    const QString second = index.data(recovery_table_widgets::SecondLineRole).toString();
    const QString label = button == 0 ? open : second;
    // An empty rectangle contains no point, so a missing button cannot be hit.
    if (label.isEmpty())
        return {};
    int left = cell.left() + recovery_look::tableOuterMargin;
    // The second button's place depends on the width of the first one's text: with Open 80 wide it
    // starts 88 pixels further right.
    if (button == 1)
        left += reportActionWidth(open, font) + kReportActionGap;
    return {left, cell.center().y() - kReportActionHeight / 2, reportActionWidth(label, font),
            kReportActionHeight};
}

// Only notes where the press fell and passes the event on, so the table still handles the click.
// The filter runs before the viewport's own handling, so the position is already stored when the
// click is reported.
bool PhysicalShareSaleReportScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress)
        m_lastPress = static_cast<QMouseEvent *>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

// Runs beside the first load, and either may finish first. Until the answer is yes the documents
// button stays away.
QCoro::Task<> PhysicalShareSaleReportScreen::checkAttachRight()
{
    QPointer<PhysicalShareSaleReportScreen> self(this);
    const bool allowed =
        co_await TokenStorage::hasCrmPermission(QStringLiteral("attach_physical_share_documents"));
    // self is tested before m_live, because after the await the screen may be gone and m_live with
    // it.
    if (!allowed || !self || !m_live->isLive())
        co_return;
    m_canAttach = true;
    // Adds the button to rows already in the table; rows that arrive later get it from their own
    // showRows().
    showRows();
}

// Needs both the user's right and a navigator that knows the route, so the button is not offered
// where it could lead nowhere. It is asked again on each showRows().
bool PhysicalShareSaleReportScreen::documentsShown() const
{
    const Navigator *nav = Navigator::of(this);
    return m_canAttach && nav && nav->hasRoute(notification_routes::attachDocuments);
}

QList<QJsonObject> PhysicalShareSaleReportScreen::visibleRows() const
{
    return recovery_approval_rows::visibleReport(m_rows, m_search->text());
}

// Loads can overlap when filters change quickly. Each gets a number from beginView(), and an
// answer whose number is no longer current is dropped, so a slow old request cannot overwrite
// newer rows.
QCoro::Task<> PhysicalShareSaleReportScreen::load()
{
    QPointer<PhysicalShareSaleReportScreen> self(this);
    // The same status and dates again (a refresh) keep the rows on a failure, not current;
    // other filters fail to the error block.
    const auto date = [](const std::optional<QDate> &d) { return d ? d->toString(Qt::ISODate) : QString(); };
    // The key tells one set of filters from another. PENDING from 1 April 2024 with no end gives
    // "PENDING|2024-04-01|", while the same day as the end gives "PENDING||2024-04-01"; without
    // the bars the two would be equal.
    const int load = m_state->beginView(m_status + QLatin1Char('|') + date(m_from) + QLatin1Char('|') + date(m_to));
    m_loading = true;
    m_error.reset();
    refresh();
    // The service writes the number of unreadable deals through a bare pointer, so the counter has
    // to outlive the await. It is copied to m_skipped together with the rows, so a dropped load
    // changes neither.
    auto skipped = std::make_shared<int>(0);
    try {
        auto fetching = PhysicalShareSaleService::fetchReport(m_from, m_status, m_to, skipped.get());
        const QList<QJsonObject> rows = co_await std::move(fetching);
        if (!self || !m_live->isLive() || !m_state->isCurrent(load))
            co_return;
        m_rows = rows;
        m_skipped = *skipped;
    } catch (...) {
        // A failure leaves m_rows and m_skipped as they were, which is what lets a failed refresh
        // keep showing the earlier rows.
        const QString message = recoveryFailureText(std::current_exception());
        if (!self || !m_live->isLive() || !m_state->isCurrent(load))
            co_return;
        m_error = message;
    }
    // Cleared before fail(), so the phase handler set up in the constructor passes over a failure
    // that is already handled here.
    m_loading = false;
    if (m_error)
        m_state->fail(load, *m_error);
    else // the table words an empty answer itself
        m_state->succeed(load, 1);
    // Has to follow fail() or succeed(), because refresh() asks the state view whether it shows
    // rows.
    refresh();
}

// Choosing the status already in force sends no request; the refresh button is the way to read the
// same filters again.
void PhysicalShareSaleReportScreen::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    // Keeps the box in step when the status comes from a caller other than the box.
    m_statusBox->setCurrentIndex(m_statusBox->findData(status));
    detach(load());
}

// Takes a picked day as the From end when fromEnd is true, otherwise as the To end, and returns
// whether it was accepted. The pair is checked before anything is stored: with From 10-04-2024,
// picking To 09-04-2024 shows the message and leaves both ends alone. Equal dates pass and give a
// single day, and an unset end is not compared.
bool PhysicalShareSaleReportScreen::takeDate(bool fromEnd, QDate picked)
{
    const std::optional<QDate> from = fromEnd ? std::optional<QDate>(picked) : m_from;
    const std::optional<QDate> to = fromEnd ? m_to : std::optional<QDate>(picked);
    if (from && to && *from > *to) {
        app_messages::showErrorMessage(QStringLiteral("The From date is after the To date."));
        return false;
    }
    m_from = from;
    m_to = to;
    detach(load());
    return true;
}

// Resets both ends before the one load; clearing them one at a time would fetch twice.
void PhysicalShareSaleReportScreen::clearDates()
{
    m_from.reset();
    m_to.reset();
    detach(load());
}

QCoro::Task<> PhysicalShareSaleReportScreen::pickDate(bool fromEnd)
{
    QPointer<PhysicalShareSaleReportScreen> self(this);
    const QDate today = date_utils::todayIst();
    const std::optional<QDate> current = fromEnd ? m_from : m_to;
    // Opens on the date already set, or today if there is none. The choice runs from 1 January
    // 2000 to 1 January five years ahead, so during 2025 the last day is 1 January 2030.
    auto picking = date_pick::pickDate(
        this, current.value_or(today), QDate(2000, 1, 1), QDate(today.year() + 5, 1, 1),
        {fromEnd ? QStringLiteral("Contract Date From") : QStringLiteral("Contract Date To"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled dialog gives no date and leaves the filter as it was, without a load.
    if (!self || !m_live->isLive() || !picked)
        co_return;
    takeDate(fromEnd, *picked);
}

// Brings the app bar, the date fields and the clear button in line with the state, and the rows
// too when they may be shown. It is called both before and after a fetch.
void PhysicalShareSaleReportScreen::refresh()
{
    recoveryShowRefresh(m_appBar, !m_loading);
    m_fromField->setText(reportDateText(m_from), !m_from);
    m_toField->setText(reportDateText(m_to), !m_to);
    m_clearDates->setVisible(m_from || m_to);
    // The loaded-state block shows the spinner or the failure in place of the rows; rows not
    // current stay as they were read.
    if (m_loading || (m_error && !m_state->showsRows()))
        return;
    showRows();
}

// Redraws the results from the held rows and the search text, with no request, so it can be called
// at any time after the constructor has built the widgets.
void PhysicalShareSaleReportScreen::showRows()
{
    const QList<QJsonObject> visible = visibleRows();
    // Deals that could not be read are said, and left out of the totals.
    m_skippedNote->setText(LoadedStateView::skippedText(m_skipped));
    m_skippedNote->setVisible(m_skipped > 0);
    // The tiles cover the rows that pass the search, not all that were loaded: with 40 loaded and
    // 3 matching, the count is 3 and the sums are of those 3.
    m_tiles.first().second->setValue(QString::number(visible.size()));
    // Starts at 1 because the first tile is the count and has no field to sum.
    for (int i = 1; i < m_tiles.size(); ++i)
        m_tiles[i].second->setValue(recovery_approval_rows::totalText(
            recovery_approval_rows::sumOf(visible, m_tiles[i].first)));
    m_panel->setCount(int(visible.size()));
    // Made afresh each time, because the right to attach may arrive after the first rows are
    // shown.
    QList<RecoveryColumn> columns = reportColumns(documentsShown());
    // One delegate, owned by the table, is kept for later calls.
    if (!m_actionDelegate)
        m_actionDelegate = new ReportActionDelegate(recovery_look::tableRowMin, m_table);
    // With 26 columns this is index 25. The size has to be read here, before the list is moved
    // into the model on the next statement.
    m_table->setItemDelegateForColumn(int(columns.size()) - 1, m_actionDelegate);
    m_model->setContent(std::move(columns), visible);
    // removeWidget() takes the old message out of the stack but does not delete it, so it is
    // unparented and deleted here; otherwise messages would pile up with each search.
    if (m_empty) {
        m_panelBody->removeWidget(m_empty);
        m_empty->setParent(nullptr);
        m_empty->deleteLater();
    }
    if (!visible.isEmpty()) {
        m_panelBody->setCurrentIndex(0);
        return;
    }
    // No held rows means the filters found nothing; held rows with none visible means the search
    // hid them all.
    m_empty = m_rows.isEmpty() ? recovery_table_widgets::recoveryEmpty(
                                     QStringLiteral("No deals for these filters."), QStringLiteral("inbox"))
                               : recovery_table_widgets::recoveryEmpty(
                                     QStringLiteral("Nothing matches the search."), QStringLiteral("search_off"));
    m_empty->setObjectName(QStringLiteral("reportEmpty"));
    m_panelBody->addWidget(m_empty);
    m_panelBody->setCurrentWidget(m_empty);
}

// The row is taken by value, so the coroutine has its own copy while the table's content may be
// replaced. Without an integer id or a navigator nothing happens.
QCoro::Task<> PhysicalShareSaleReportScreen::open(QJsonObject row)
{
    const auto id = integerId(row.value(QStringLiteral("id")));
    Navigator *nav = Navigator::of(this);
    if (!id || !nav)
        co_return;
    QPointer<PhysicalShareSaleReportScreen> self(this);
    const QVariantMap args{{notification_routes::argDealId, *id}};
    const QVariant result = co_await nav->push(notification_routes::physicalShareSaleDetail, args);
    // Reloads only when the detail screen closes with a real boolean true, as it does after a
    // decision. Going back without one keeps the rows, and the type test stops another kind of
    // value from being converted to true.
    if (result.typeId() == QMetaType::Bool && result.toBool() && self && m_live->isLive())
        co_await load();
}

QCoro::Task<> PhysicalShareSaleReportScreen::openDocuments(QJsonObject row)
{
    const auto id = integerId(row.value(QStringLiteral("id")));
    Navigator *nav = Navigator::of(this);
    // The route is checked here too, so the push is not reached without it whatever the caller has
    // checked.
    if (!id || !nav || !nav->hasRoute(notification_routes::attachDocuments))
        co_return;
    QVariantMap args;
    // A deal that already belongs to an attachment is opened by the attachment's id alone.
    // Otherwise the deal's id is sent, with its code when that is text.
    if (const auto attachment = integerId(row.value(QStringLiteral("attachment_id")))) {
        args.insert(notification_routes::argAttachmentId, *attachment);
    } else {
        args.insert(notification_routes::argDealId, *id);
        const QJsonValue code = row.value(QStringLiteral("deal_code"));
        if (code.isString())
            args.insert(notification_routes::argDealCode, code.toString());
    }
    QPointer<PhysicalShareSaleReportScreen> self(this);
    // The result is not looked at: coming back always reloads, so the row's Documents or Attach
    // button follows what was done there.
    co_await nav->push(notification_routes::attachDocuments, args);
    if (self && m_live->isLive())
        co_await load();
}
