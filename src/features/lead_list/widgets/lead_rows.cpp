/*
 * Shows the lead list as a column: a selection bar, a header with filters or captions, a slot for
 * a count bar, and a body that switches between spinner, rows and empty state. User input goes to
 * the controller or out as signals; changes in the controller, the list state, the row model and
 * the WhatsApp alerts come back through sync(), which reads the current state anew and sets the
 * widgets from it. What the rows display beyond their model data is handed to the delegate as one
 * set of marks. Separately, an event filter on the filter row shrinks its controls to fit the
 * column's width.
 */
#include "features/lead_list/widgets/lead_rows.h"

#include "core/widgets/pull_to_refresh.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/uniform_rows_view.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/services/lead_rows_controller.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_list_snack.h"
#include "features/lead_list/widgets/ledger_row_delegate.h"
#include "features/lead_list/widgets/ledger_row_look.h"
#include "features/lead_list/widgets/ledger_row_star_menu.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/whatsapp_lead_alerts.h"
#include "features/leads/widgets/ledger_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

namespace {

// Wheel travel past the top that counts as a pull (three notches).

// The size a header control has at scale 1.
const char *const kNaturalIcon = "naturalIconSize";
const char *const kNaturalDiameter = "naturalDiameter";
// Below this the header's controls would be too small to read and hit.
constexpr qreal kLeastFilterScale = 0.5;

QToolButton *iconButton(const QString &name, const QString &icon, const QString &tip,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(icons::icon(icon, ledger_row::color(ledger_row::muted)));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(ledger::uiFont(ledger_row::captionSize, QFont::Bold, ledger_row::captionSpacing));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, ledger_row::color(ledger_row::muted));
    l->setPalette(pal);
    return l;
}

// The chip stands out in border, fill and text only when everything is selected; a partial
// selection is told by the icon and text that syncSelectAll() sets. The disabled rule applies
// while the list has no rows.
QString chipSheet(bool all)
{
    const QString border =
        ledger_row::color(all ? ledger_row::allSelected : ledger_row::divider).name();
    const QString fill =
        ledger_row::color(all ? ledger_row::allSelectedFill : ledger_row::surface).name();
    const QString text = ledger_row::color(all ? ledger_row::allSelected : ledger_row::ink).name();
    return QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                          " border-radius: 14px; padding: 4px 10px; }"
                          "QPushButton:disabled { color: %4; }")
        .arg(border, fill, text, ledger_row::color(ledger_row::faint).name());
}

} // namespace

LeadRows::LeadRows(LeadRowsController *controller, bool mobile, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_mobile(mobile)
{
    setObjectName(QStringLiteral("leadRows"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ledger_row::color(ledger_row::surface));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildSelectionBar());
    // On mobile the header is not built, so m_header and m_filterRow stay unset; sync(),
    // setFilterChips() and fitFilterRow() test for that before using them.
    if (!m_mobile)
        layout->addWidget(buildHeader());
    m_countBarSlot = new QWidget(this);
    m_countBarSlot->setObjectName(QStringLiteral("countBarSlot"));
    auto *countLayout = new QVBoxLayout(m_countBarSlot);
    countLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_countBarSlot);

    m_body = new QStackedWidget(this);
    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    auto *bodySpinner = new Spinner(spinnerPage);
    bodySpinner->setObjectName(QStringLiteral("lostSpinner"));
    bodySpinner->setDiameter(ledger_row::bodySpinner);
    spinnerLayout->addWidget(bodySpinner, 0, Qt::AlignCenter);
    // Must be added first: sync() picks the spinner page by index 0, the other two pages by their
    // widgets.
    m_body->addWidget(spinnerPage);

    LeadListState *state = m_controller->state();
    m_view = new UniformRowsView(m_body);
    m_view->setObjectName(QStringLiteral("leadRowsView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRowHeight(ledger_row::height);
    // The view's own selection is off because ticks and the open lead belong to the controller and
    // the list state, and reach the delegate through syncMarks().
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, the viewport gets mouse moves only while a button is held down.
    m_view->setMouseTracking(true);
    m_delegate = new LedgerRowDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(state->rows());
    pull_to_refresh::attach(m_view, [this] { emit refreshRequested(); });
    m_body->addWidget(m_view);
    m_body->addWidget(buildEmptyState());
    layout->addWidget(m_body, 1);

    connect(m_delegate, &LedgerRowDelegate::repaintNeeded, m_view->viewport(),
            qOverload<>(&QWidget::update));
    connect(m_delegate, &LedgerRowDelegate::rowTapped, this,
            [this](const Lead &lead) { m_controller->tapRow(lead); });
    // The controller's work here is a coroutine; detach() starts it without the handler waiting
    // for its end.
    connect(m_delegate, &LedgerRowDelegate::labelTapped, this,
            [this](const Lead &lead) { detach(m_controller->pickLabelForLead(lead)); });
    connect(m_delegate, &LedgerRowDelegate::starsPressed, this,
            [this](const Lead &lead, const QPoint &at) {
                // A lead without a star value opens the menu at 0. The pick arrives after this
                // handler has returned, so the inner handler keeps its own copy of the lead.
                auto *menu = LedgerRowStarMenu::popUp(int(lead.leadStar.value_or(0)), at, this);
                connect(menu, &LedgerRowStarMenu::picked, this, [this, lead](int stars) {
                    detach(m_controller->setLeadStar(lead, stars));
                });
            });

    // These sources overlap, and one change may raise several of them. That is fine because sync()
    // takes no arguments and keeps no count of changes: running it twice gives the same picture as
    // running it once.
    connect(m_controller, &LeadRowsController::selectionChanged, this, &LeadRows::sync);
    connect(m_controller, &LeadRowsController::failed, this, &LeadRows::showFailure);
    connect(state, &LeadListState::stateChanged, this, &LeadRows::sync);
    connect(state, &LeadListState::phaseChanged, this, &LeadRows::sync);
    connect(state, &LeadListState::lostLoadingChanged, this, &LeadRows::sync);
    connect(state, &LeadListState::whatsAppMarksChanged, this, &LeadRows::sync);
    connect(WhatsAppLeadAlerts::instance(), &WhatsAppLeadAlerts::freshChanged, this,
            &LeadRows::sync);
    QAbstractItemModel *rows = state->rows();
    connect(rows, &QAbstractItemModel::modelReset, this, &LeadRows::sync);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &LeadRows::sync);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &LeadRows::sync);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &LeadRows::sync);
    connect(rows, &QAbstractItemModel::dataChanged, this, &LeadRows::sync);
    // Sets the first state, as no signal may come for what the list already holds. It has to
    // follow the building of the bar, the slot and the body, which sync() uses without testing
    // them.
    sync();
}

QWidget *LeadRows::buildSelectionBar()
{
    m_selectionBar = new QWidget(this);
    m_selectionBar->setObjectName(QStringLiteral("selectionBar"));
    m_selectionBar->setAutoFillBackground(true);
    QPalette pal = m_selectionBar->palette();
    pal.setColor(QPalette::Window, ledger_row::color(ledger_row::selectionBarFill));
    m_selectionBar->setPalette(pal);
    auto *row = new QHBoxLayout(m_selectionBar);
    row->setContentsMargins(10, 6, 6, 6);
    m_selectAll = new QPushButton(m_selectionBar);
    m_selectAll->setObjectName(QStringLiteral("selectAllChip"));
    m_selectAll->setCursor(Qt::PointingHandCursor);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { m_controller->toggleSelectAll(); });
    row->addWidget(m_selectAll);
    row->addStretch(1);
    m_addToCampaign = iconButton(QStringLiteral("addToCampaign"), QStringLiteral("campaign"),
                                 QStringLiteral("Add to campaign"), m_selectionBar);
    // The bulk actions are only announced from here; setBulkBusy() is the way to lock both buttons
    // while one runs.
    connect(m_addToCampaign, &QToolButton::clicked, this, &LeadRows::bulkAddToCampaignRequested);
    m_setLabel = iconButton(QStringLiteral("setLabel"), QStringLiteral("label"),
                            QStringLiteral("Set label"), m_selectionBar);
    connect(m_setLabel, &QToolButton::clicked, this, &LeadRows::bulkSetLabelRequested);
    auto *cancel = iconButton(QStringLiteral("cancelSelection"), QStringLiteral("close"),
                              QStringLiteral("Cancel"), m_selectionBar);
    connect(cancel, &QToolButton::clicked, this, [this] { m_controller->toggleSelectionMode(); });
    row->addWidget(m_addToCampaign);
    row->addWidget(m_setLabel);
    row->addWidget(cancel);
    return m_selectionBar;
}

QWidget *LeadRows::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("rowsHeader"));
    // The selector names the header itself, so the border is not inherited by the widgets inside
    // it. The attribute set below has a plain QWidget paint its style-sheet box.
    m_header->setStyleSheet(QStringLiteral("#rowsHeader { border-bottom: 1px solid %1; }")
                                .arg(ledger_row::color(ledger_row::headerBorder).name()));
    m_header->setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(m_header);
    outer->setContentsMargins(0, 0, 0, 0);
    m_headerPages = new QStackedWidget(m_header);
    outer->addWidget(m_headerPages);

    m_filterRow = new QWidget(m_headerPages);
    auto *row = new QHBoxLayout(m_filterRow);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(4);
    m_headerSpinner = new Spinner(m_filterRow);
    m_headerSpinner->setObjectName(QStringLiteral("headerLostSpinner"));
    m_headerSpinner->setDiameter(ledger_row::headerSpinner);
    row->addWidget(m_headerSpinner);
    row->addStretch(1);
    auto *more = iconButton(QStringLiteral("moreFilters"), QStringLiteral("tune"),
                            QStringLiteral("More filters"), m_filterRow);
    connect(more, &QToolButton::clicked, this, &LeadRows::filtersPanelRequested);
    m_select = iconButton(QStringLiteral("selectMode"), QStringLiteral("checklist"),
                          QStringLiteral("Select"), m_filterRow);
    connect(m_select, &QToolButton::clicked, this, [this] { m_controller->toggleSelectionMode(); });
    row->addWidget(more);
    row->addWidget(m_select);
    // The sizes are noted before any fit has run. Each fit multiplies these, not the current
    // sizes, so repeated fits do not compound: an icon of 20 at scale 0.5 is 10 however often it
    // is fitted.
    for (QToolButton *b : {more, m_select})
        b->setProperty(kNaturalIcon, b->iconSize());
    m_headerSpinner->setProperty(kNaturalDiameter, m_headerSpinner->diameter());
    // Lets fitFilterRow() run both when the column changes width and when a control in the row
    // changes its size or visibility.
    m_filterRow->installEventFilter(this);
    m_headerPages->addWidget(m_filterRow);

    // Second page of the header; sync() shows it by index 1 in selection mode, so the filter row
    // must stay the first page.
    auto *captions = new QWidget(m_headerPages);
    captions->setObjectName(QStringLiteral("columnCaptions"));
    auto *capRow = new QHBoxLayout(captions);
    capRow->setContentsMargins(ledger_row::paddingH, 8, ledger_row::paddingH, 8);
    capRow->addWidget(caption(QStringLiteral("LEAD"), captions));
    capRow->addStretch(1);
    capRow->addWidget(caption(QStringLiteral("STATUS"), captions));
    m_headerPages->addWidget(captions);
    return m_header;
}

QWidget *LeadRows::buildEmptyState()
{
    // A scroll area, so that pull-to-refresh can be attached to the empty page just as it is to
    // the rows.
    m_empty = new QScrollArea(m_body);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_empty->setFrameShape(QFrame::NoFrame);
    m_empty->setWidgetResizable(true);
    m_empty->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *box = new QWidget;
    box->setMinimumHeight(ledger_row::emptyBoxHeight);
    auto *col = new QVBoxLayout(box);
    col->addStretch(1);
    m_emptyIcon = new QLabel(box);
    m_emptyIcon->setObjectName(QStringLiteral("emptyIcon"));
    col->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTitle = new QLabel(box);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setFont(ledger::uiFont(ledger_row::emptyTitleSize, QFont::Bold));
    col->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    m_emptyHint = new QLabel(box);
    m_emptyHint->setObjectName(QStringLiteral("emptyHint"));
    m_emptyHint->setFont(ledger::uiFont(ledger_row::emptyHintSize, QFont::Normal));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    QPalette pal = m_emptyHint->palette();
    pal.setColor(QPalette::WindowText, ledger_row::color(ledger_row::muted));
    m_emptyHint->setPalette(pal);
    col->addWidget(m_emptyHint);
    col->addStretch(1);
    // Takes ownership of the box, which was created without a parent.
    m_empty->setWidget(box);
    pull_to_refresh::attach(m_empty, [this] { emit refreshRequested(); });
    return m_empty;
}

void LeadRows::setFilterChips(QWidget *statusChip, QWidget *quickChips)
{
    // Without a filter row the chips are not taken over: parent and ownership stay as the caller
    // had them.
    if (m_mobile || !m_filterRow)
        return;
    auto *row = static_cast<QHBoxLayout *>(m_filterRow->layout());
    if (statusChip)
        row->insertWidget(0, statusChip);
    // The spinner's place is looked up after the status chip went in, because that insertion moves
    // it from 0 to 1. The quick chips then land at 2, giving status chip, spinner, quick chips,
    // stretch and the two buttons.
    if (quickChips)
        row->insertWidget(row->indexOf(m_headerSpinner) + 1, quickChips);
}

void LeadRows::setCountBar(QWidget *countBar)
{
    // The bar held so far is deleted before the new one is taken over by the slot's layout.
    // Passing null just removes the bar, and sync() then hides the slot.
    delete m_countBar;
    m_countBar = countBar;
    if (countBar)
        m_countBarSlot->layout()->addWidget(countBar);
    sync();
}

void LeadRows::setBulkBusy(bool busy)
{
    // Greys out the two bulk buttons through sync(); the select-all chip and Cancel do not depend
    // on it.
    m_bulkBusy = busy;
    sync();
}

void LeadRows::sync()
{
    // Reads the current state and applies it to each part. It can be called at any time after
    // construction and in any order with the setters, so costly steps such as redrawing icons are
    // skipped when their outcome is unchanged.
    const LeadRowsController *c = m_controller;
    const LeadListState *state = c->state();
    const bool selecting = c->selectionMode();
    m_selectionBar->setVisible(selecting);
    const bool anySelected = !c->selectedIds().isEmpty();
    m_addToCampaign->setEnabled(anySelected && !m_bulkBusy);
    m_setLabel->setEnabled(anySelected && !m_bulkBusy);
    syncSelectAll();
    if (m_header) {
        m_headerPages->setCurrentIndex(selecting ? 1 : 0);
        // While lost leads load, this spinner runs beside the filters and the body shows its own
        // spinner page.
        m_headerSpinner->setVisible(state->lostLoading());
        // Drawn again only when the mode changed: the rows sync on every change of the list.
        if (m_select->property("iconFor") != QVariant(selecting)) {
            m_select->setProperty("iconFor", selecting);
            m_select->setIcon(icons::icon(
                QStringLiteral("checklist"),
                ledger_row::color(selecting ? ledger_row::checked : ledger_row::muted)));
        }
    }
    // The slot is hidden rather than left empty when there is no bar, and it also gives way to the
    // selection bar.
    m_countBarSlot->setVisible(!selecting && m_countBar);

    // Loading comes first even if the proxy still holds rows, so these are not shown while lost
    // leads are on their way. After that, one visible row is enough for the list.
    if (state->lostLoading())
        m_body->setCurrentIndex(0);
    else if (state->rows()->rowCount() > 0)
        m_body->setCurrentWidget(m_view);
    else
        m_body->setCurrentWidget(m_empty);
    syncEmptyState();
    syncMarks();
}

void LeadRows::syncMarks()
{
    const LeadRowsController *c = m_controller;
    const LeadListState *state = c->state();
    // Built from nothing each time, so a lead that is no longer open, ticked, fresh or flashing
    // drops out without being removed explicitly.
    LedgerRowDelegate::Marks marks;
    // With no lead open, openId keeps its default.
    if (state->selected())
        marks.openId = state->selected()->id;
    const WhatsAppLeadAlerts::Alerts fresh = WhatsAppLeadAlerts::fresh();
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        marks.freshWhatsApp.insert(it.key());
    marks.selectionMode = c->selectionMode();
    marks.ticked = c->selectedIds();
    // Only leads the server calls new can flash: those of them that are shown.
    const LeadFilterProxy *rows = state->rows();
    const LeadListModel *model = rows->leadModel();
    for (const int sourceRow : model->newRows()) {
        // newRows() gives row numbers of the source model. An invalid mapped index means the
        // filter hides that lead, so it gets no flash.
        if (!rows->mapFromSource(model->index(sourceRow, 0)).isValid())
            continue;
        const LeadRowKeys &keys = model->keysAt(sourceRow);
        // Being new is not enough: the list state has the last word, by id, on whether the lead
        // still flashes.
        if (state->flashes(keys.isNew, keys.id))
            marks.flashing.insert(keys.id);
    }
    m_delegate->setMarks(std::move(marks));
}

void LeadRows::syncSelectAll()
{
    // The order of the tests matters: with 3 leads ticked that are all the visible ones the chip
    // says "All selected"; with 3 ticked out of 10 visible it says "3 selected"; with none ticked
    // it offers "Select all".
    const int n = int(m_controller->selectedIds().size());
    const bool all = m_controller->allVisibleSelected();
    QString text;
    QString icon;
    QRgb tone;
    if (all) {
        text = QStringLiteral("All selected");
        icon = QStringLiteral("check_box");
        tone = ledger_row::allSelected;
    } else if (n > 0) {
        text = QString::number(n) + QStringLiteral(" selected");
        icon = QStringLiteral("indeterminate_check_box");
        tone = ledger_row::someSelected;
    } else {
        text = QStringLiteral("Select all");
        icon = QStringLiteral("check_box_outline_blank");
        tone = ledger_row::faint;
    }
    m_selectAll->setText(text);
    // The icon and the style sheet only when they change: a new style sheet polishes the chip
    // again, and the rows sync on every change of the list.
    if (m_selectAll->property("tone") != QVariant(icon)) {
        m_selectAll->setIcon(icons::icon(icon, ledger_row::color(tone)));
        m_selectAll->setProperty("tone", icon);
    }
    const QString sheet = chipSheet(all);
    if (m_selectAll->styleSheet() != sheet)
        m_selectAll->setStyleSheet(sheet);
    // With nothing listed there is nothing to tick, so the chip is disabled.
    m_selectAll->setEnabled(m_controller->state()->rows()->rowCount() > 0);
}

void LeadRows::syncEmptyState()
{
    const LeadFilter &filter = m_controller->state()->filter();
    // The lost wording needs a filter on lost leads alone and no "LOST" among its sub-statuses.
    // With that sub-status the general title is used, and the hint depends on whether any status
    // is chosen.
    const bool lost =
        filter.onlyLostSelected() && !filter.status.subs.contains(QStringLiteral("LOST"));
    QString icon;
    if (lost) {
        icon = QStringLiteral("restore");
        m_emptyTitle->setText(QStringLiteral("No lost leads"));
        m_emptyHint->setText(QStringLiteral("Leads marked lost will show up here"));
    } else {
        icon = QStringLiteral("inbox");
        m_emptyTitle->setText(QStringLiteral("No leads found"));
        m_emptyHint->setText(filter.status.statuses.isEmpty()
                                 ? QStringLiteral("Adjust search or filter")
                                 : QStringLiteral("No leads match this status"));
    }
    // Texts are set on every call, but the pixmap is drawn only when its name differs from the one
    // last drawn. Nothing may be added below this return that has to run each time.
    if (m_emptyIcon->property("icon") == QVariant(icon))
        return;
    m_emptyIcon->setProperty("icon", icon);
    m_emptyIcon->setPixmap(
        icons::icon(icon, ledger_row::color(ledger_row::faint), ledger_row::emptyIconSize)
            .pixmap(ledger_row::emptyIconSize));
}

namespace {

// The width of a layout's items at scale 1, and the part of it that does not scale (margins
// and spacing).
struct Natural
{
    // Includes fixed, so width - fixed is the part that follows the scale.
    int width = 0;
    int fixed = 0;
};

// At scale 1 (natural), or as the controls are sized now.
Natural widthOf(const QLayout *layout, bool natural);

Natural naturalOf(const QLayout *layout)
{
    return widthOf(layout, true);
}

// Adds up the row by recursion: a widget that has a layout and is none of the known controls is
// measured by its contents, and its margins and gaps count as fixed too.
Natural widthOf(const QLayout *layout, bool natural)
{
    Natural out;
    int items = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Hidden widgets and stretches count as empty. They add neither width nor a gap, so the
        // row has more room once the header spinner is hidden.
        if (item->isEmpty())
            continue;
        ++items;
        if (QWidget *w = item->widget()) {
            if (auto *chip = qobject_cast<LeadFilterChip *>(w)) {
                out.width += natural ? chip->naturalSize().width() : chip->sizeHint().width();
            } else if (auto *button = qobject_cast<QToolButton *>(w);
                       button && natural && button->property(kNaturalIcon).isValid()) {
                const QSize icon = button->property(kNaturalIcon).toSize();
                // Swaps only the icon's share of the width and keeps the frame as it is. A button
                // now 30 wide with an icon of 14 and a natural icon of 20 counts as 30 - 14 + 20 =
                // 36.
                out.width += button->sizeHint().width() - button->iconSize().width() +
                             icon.width();
            } else if (auto *spinner = qobject_cast<Spinner *>(w)) {
                out.width += natural && spinner->property(kNaturalDiameter).isValid()
                                 ? spinner->property(kNaturalDiameter).toInt()
                                 : spinner->diameter();
            } else if (w->layout()) {
                const Natural inner = widthOf(w->layout(), natural);
                out.width += inner.width;
                out.fixed += inner.fixed;
            } else {
                out.width += w->sizeHint().width();
            }
        } else if (QLayout *inner = item->layout()) {
            const Natural n = widthOf(inner, natural);
            out.width += n.width;
            out.fixed += n.fixed;
        }
    }
    const QMargins m = layout->contentsMargins();
    // A negative spacing counts as 0. With the filter row's spacing of 4 and side margins of 8 and
    // 4, four visible items give 3 * 4 + 12 = 24 of fixed width.
    const int gaps = items > 1 ? (items - 1) * std::max(0, layout->spacing()) : 0;
    out.fixed += m.left() + m.right() + gaps;
    out.width += m.left() + m.right() + gaps;
    return out;
}

} // namespace

void LeadRows::fitFilterRow()
{
    if (!m_filterRow || !m_filterRow->layout())
        return;
    // The row is laid out at scale 1; when that is wider than the column, every control in it
    // shrinks by the same factor.
    QLayout *layout = m_filterRow->layout();
    const Natural natural = naturalOf(layout);
    const int available = m_filterRow->width();
    // Fitting resizes the controls, which asks for a layout again: with the same room and the
    // same controls the fit is the one already made.
    const std::array<int, 3> fitFor{available, natural.width, natural.fixed};
    const QList<LeadFilterChip *> chips = m_filterRow->findChildren<LeadFilterChip *>();
    // The chips are checked as well because a chip put in later, or scaled elsewhere, may not have
    // the row's scale although the three widths are the same.
    if (fitFor == m_filterFitFor &&
        std::all_of(chips.cbegin(), chips.cend(), [this](const LeadFilterChip *chip) {
            return qFuzzyCompare(chip->scale(), qBound(0.1, m_filterScale, 1.0));
        }))
        return;
    const auto apply = [this](qreal scale) {
        for (LeadFilterChip *chip : m_filterRow->findChildren<LeadFilterChip *>())
            chip->setScale(scale);
        for (QToolButton *button : m_filterRow->findChildren<QToolButton *>()) {
            const QVariant icon = button->property(kNaturalIcon);
            // Buttons without a noted natural size keep the icon they have.
            if (icon.isValid())
                button->setIconSize(icon.toSize() * scale);
        }
        for (Spinner *spinner : m_filterRow->findChildren<Spinner *>()) {
            // A spinner that came in with the chips has no size noted yet; the one it has when
            // first met becomes its natural size. This must happen before the diameter is changed
            // below.
            if (!spinner->property(kNaturalDiameter).isValid())
                spinner->setProperty(kNaturalDiameter, spinner->diameter());
            const int diameter = qRound(spinner->property(kNaturalDiameter).toInt() * scale);
            if (spinner->diameter() != diameter)
                spinner->setDiameter(diameter);
        }
    };
    qreal scale = 1;
    // Only the scaling part can give way. With a natural width of 424, 24 of it fixed, and 324
    // available, the scale is (324 - 24) / (424 - 24) = 0.75. The second test keeps the divisor
    // above 0 for a row of nothing but margins and gaps.
    if (natural.width > available && natural.width > natural.fixed)
        scale = qreal(available - natural.fixed) / (natural.width - natural.fixed);
    scale = std::max(kLeastFilterScale, scale);
    apply(scale);
    // Controls with a floor of their own (a button's frame) shrink less: the others make up.
    for (int round = 0; round < 3 && scale > kLeastFilterScale; ++round) {
        const int shown = widthOf(layout, false).width;
        if (shown <= available)
            break;
        // Measures the row as it now stands and corrects by what is still too wide. At scale 0.75
        // with 344 shown, 324 available and 24 fixed, within is 300 / 320 = 0.9375 and the next
        // scale about 0.698. The small deduction makes up for rounding to whole pixels. It stops
        // when the row fits, at the least scale, or after three rounds, so a very narrow column
        // can still end up too small for its row.
        const qreal within = qreal(available - natural.fixed) / std::max(1, shown - natural.fixed);
        scale = std::max(kLeastFilterScale, scale * within - 0.005);
        apply(scale);
    }
    // Stored last, so that the layout request caused by this fit finds matching values and returns
    // early instead of fitting again.
    m_filterScale = scale;
    m_filterFitFor = fitFor;
}

bool LeadRows::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the row, whose layout still has to handle it.
    if (watched == m_filterRow &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitFilterRow();
    return QWidget::eventFilter(watched, event);
}

void LeadRows::showFailure(const QString &message)
{
    lead_list_snack::showFailure(this, message);
}
