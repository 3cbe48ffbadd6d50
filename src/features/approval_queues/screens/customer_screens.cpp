/*
 * Shows a searchable customer directory and the full record of one customer. The directory draws
 * from a controller that outlives it: a change signal leads to render, which refreshes the chips
 * and the row model and then has showLoad bring the state view into line. Clicking a row pushes
 * the detail route with the row's id and type, and the list is fetched again once that route ends.
 * The detail screen fetches a JSON record, drops its login fields and rebuilds the column from
 * m_record; a document status edit is merged into that record and drawn the same way.
 */
#include "features/approval_queues/screens/customer_screens.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/customer_list_controller.h"
#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/approval_queues/screens/desk_kit.h"
#include "features/approval_queues/screens/notices.h"
#include "features/clients/models/ba_document_status.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/shell/widgets/notification_category_bar.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// A window on a row list owned elsewhere. It keeps a pointer and no copy, so the list has to stay
// alive while the model is in use, and a change to its contents has to be followed by setRows.
class CustomerRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    // Resets even when the pointer is the one already held: the controller's list may have new
    // contents at the same address, and the reset is what makes the view ask for them again.
    void setRows(const QList<QVariantMap> *rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // Has no guard of its own: setRows must have been called and row must be below rowCount.
    // openRow checks the range before it calls this.
    const QVariantMap &at(int row) const { return m_rows->at(row); }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list has no children, so a valid parent gives 0. So does a null m_rows, which
        // leaves the view empty until the first setRows.
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_rows)
            return {};
        if (role == Qt::DisplayRole)
            return customer_rules::rowTitle(m_rows->at(index.row()));
        // The subtitle under this role serves twice: as the hover tip and as the second line that
        // RowDelegate paints.
        if (role == Qt::ToolTipRole)
            return customer_rules::rowSubtitle(m_rows->at(index.row()));
        return {};
    }

private:
    const QList<QVariantMap> *m_rows = nullptr;
};

namespace {

// Paints a directory row by hand: bold title, grey subtitle, a chevron at the right and a hairline
// below. The texts come through the model's roles, so the delegate knows nothing of the row maps.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // No width of its own: the list gives each row its viewport's width, its scroll bar left out.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The painted lines depend on this height. Of 60 px, paint gives up 1 at the bottom and 8
        // above and below the text, which leaves 43 for a title line of 22 and a subtitle line of
        // 20.
        return {0, 60};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses the same painter for the rows that follow, so the font and pen set here
        // are put back at the end.
        p->save();
        const QRect r = option.rect.adjusted(0, 0, 0, -1);
        p->fillRect(r, option.state & QStyle::State_MouseOver ? QColor(0xF1, 0xF5, 0xF9) : QColor(Qt::white));
        p->setPen(QColor(0xE2, 0xE8, 0xF0));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        QFont f = p->font();
        f.setPixelSize(14);
        f.setBold(true);
        p->setFont(f);
        p->setPen(QColor(0x1E, 0x29, 0x3B));
        // The right 40 px stay free for the chevron. In a row 400 wide the text ends at x 359 and
        // the chevron's box runs from 367 to 390.
        const QRect text = r.adjusted(16, 8, -40, -8);
        // The font metrics are read after setFont, so the title is cut to the width it takes in
        // bold 14 px. The subtitle is measured again after the font changes.
        p->drawText(QRect(text.left(), text.top(), text.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        f.setBold(false);
        f.setPixelSize(12);
        p->setFont(f);
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(QRect(text.left(), text.top() + 22, text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(Qt::ToolTipRole).toString(), Qt::ElideRight, text.width()));
        p->drawText(QRect(r.right() - 32, r.top(), 24, r.height()), Qt::AlignCenter, QStringLiteral("›"));
        p->restore();
    }
};

// The detail's bar is brand blue with white text; the directory's is flat on the page colour.
QWidget *bar(const QString &title, QWidget *page, QWidget *parent, bool light = false)
{
    auto *b = new QWidget(parent);
    b->setObjectName(QStringLiteral("customerBar"));
    b->setAttribute(Qt::WA_StyledBackground);
    b->setFixedHeight(48);
    const QString ground = light ? QStringLiteral("#F8F9FA") : QStringLiteral("#004B93");
    const QString ink = light ? QStringLiteral("#1E293B") : QStringLiteral("white");
    // The id selector keeps the background on the strip itself, while the label and button rules
    // reach its children. The second argument fills both ink colours.
    b->setStyleSheet(QStringLiteral("#customerBar{background:%1;} QLabel{color:%2;font-weight:700;font-size:16px;}"
                                    "QPushButton{color:%2;background:transparent;border:none;font-size:18px;}")
                         .arg(ground, ink));
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(8, 0, 16, 0);
    auto *back = new QPushButton(QStringLiteral("←"), b);
    back->setToolTip(QStringLiteral("Back"));
    // The page is the connection's context as well as the route to close, so the handler goes when
    // the page does. Outside a navigator the click does nothing.
    QObject::connect(back, &QPushButton::clicked, page, [page] {
        if (Navigator *nav = Navigator::of(page))
            nav->closeRoute(page);
    });
    page_back::attach(back);
    l->addWidget(back);
    l->addWidget(new QLabel(title, b), 1);
    return b;
}

// Between the full record's section cards, both ways.
constexpr int kCardGap = 16;

// Makes a white card with its title and hands the card's layout back through body, so that the
// caller adds content below the title. body is written without a check and must not be null.
QWidget *sectionCard(const QString &title, QWidget *parent, QVBoxLayout **body)
{
    auto *c = new QWidget(parent);
    c->setObjectName(QStringLiteral("sectionCard"));
    c->setAttribute(Qt::WA_StyledBackground);
    c->setStyleSheet(QStringLiteral("#sectionCard{background:white;border:1px solid #E2E8F0;border-radius:12px;}"));
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(16, 12, 16, 14);
    l->addWidget(wrappedLabel(title,
                              QStringLiteral("font-weight:700;color:#1E293B;font-size:14px;"),
                              QStringLiteral("sectionTitle"), c));
    *body = l;
    return c;
}

// Lays the tiles out as wrapping cells: a View button for a document, a copyable code for certain
// labels, plain text for the rest. opener is the screen and not the grid, because render throws
// grids away while a document may still be opening.
QWidget *tileGrid(const QList<customer_rules::Tile> &tiles, QWidget *parent, QWidget *opener)
{
    // Lower-case labels, compared with the tile's label lower-cased: "BA Code" matches and gets a
    // copy control, "Contact Name" does not. A value of "-" stands for nothing to show and stays
    // plain text.
    static const QSet<QString> copyable{QStringLiteral("code"), QStringLiteral("ba code"), QStringLiteral("old ba code"),
                                        QStringLiteral("client code"), QStringLiteral("deal code"), QStringLiteral("sale code")};
    auto *host = new QWidget(parent);
    auto *flow = new FlowLayout(host);
    for (const customer_rules::Tile &t : tiles) {
        auto *cell = new QWidget(host);
        cell->setObjectName(QStringLiteral("fieldTile"));
        cell->setFixedWidth(t.document ? 130 : 220);
        auto *cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 4, 0, 4);
        cl->addWidget(wrappedLabel(t.label, QStringLiteral("color:#94A3B8;font-size:11px;"),
                                   QStringLiteral("tileLabel"), cell));
        if (t.document) {
            auto *open = new QPushButton(QStringLiteral("View"), cell);
            // The click comes long after this loop, when the tile that t refers to may be gone, so
            // the handler carries its own copy of the address.
            const QString url = t.value;
            QObject::connect(open, &QPushButton::clicked, opener, [opener, url] { detach(media_auth::openRemoteDocument(opener, url)); });
            cl->addWidget(open);
        } else if (copyable.contains(t.label.toLower()) && t.value != u"-") {
            cl->addWidget(new CopyableCode(t.value, t.label, {}, {}, 14, cell));
        } else {
            cl->addWidget(wrappedLabel(t.value, QStringLiteral("color:#1E293B;"),
                                       QStringLiteral("tileValue"), cell));
        }
        flow->addWidget(cell);
    }
    return host;
}

} // namespace

// ---- Directory

CustomerListScreen::CustomerListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customerList"));
    m_live = new LiveState(this, this);
    // Search text, chosen kind and rows live in this controller and not in the screen. A screen
    // opened later takes up what it holds, which is why the field is filled from it and render
    // runs at the end.
    m_controller = CustomerListController::obtain();
    setStyleSheet(QStringLiteral("#customerList{background:#F8F9FA;}"));
    // A QWidget subclass does not paint its style sheet's background by itself; this attribute has
    // the style draw it.
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(bar(QStringLiteral("Customer Directory"), this, this, true));
    col->addWidget(new NotificationCategoryBar(this));
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, 12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("customerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, code, or product..."));
    m_search->setClearButtonEnabled(true);
    // The field shows the text that narrows the list.
    m_search->setText(m_controller->search());
    // Connected after the field is filled, so that restoring the held text does not go back to the
    // controller as a new search.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) { m_controller->setSearch(t); });
    inner->addWidget(m_search);
    col->addLayout(inner);
    // Chips and list keep wider sides on a wide window (see resizeEvent).
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(16, 0, 16, 12);
    auto *chipStrip = new QScrollArea(this);
    chipStrip->setObjectName(QStringLiteral("kindChips"));
    chipStrip->setFrameShape(QFrame::NoFrame);
    chipStrip->setWidgetResizable(true);
    chipStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipStrip->setStyleSheet(QStringLiteral("QScrollArea,#kindChipRow{background:transparent;}"));
    auto *chipRow = new QWidget(chipStrip);
    chipRow->setObjectName(QStringLiteral("kindChipRow"));
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 4);
    for (const QString &c : customer_rules::chipValues()) {
        auto *chip = new QPushButton(this);
        // The object name carries the chip's value. render cuts off the five characters of "kind_"
        // to get it back and chipText looks a chip up by it, so the prefix must stay the same in
        // all three places.
        chip->setObjectName(QStringLiteral("kind_") + c);
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton{background:white;color:black;border:1px solid #E2E8F0;border-radius:14px;padding:5px 12px;}"
                                           "QPushButton:checked{background:#1D4ED8;color:white;border-color:#1D4ED8;}"));
        connect(chip, &QPushButton::clicked, this, [this, c] { m_controller->setCategory(c); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    chipStrip->setWidget(chipRow);
    // The height includes the horizontal scroll bar from the start, so that when the chips
    // overflow a narrow window the bar sits below them and does not cover them.
    chipStrip->setFixedHeight(chipRow->sizeHint().height() + chipStrip->horizontalScrollBar()->sizeHint().height());
    m_body->addWidget(chipStrip);
    m_model = new CustomerRowsModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("customerRows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new RowDelegate(m_list));
    // Lets the view measure one row and use that size for the others. This holds because sizeHint
    // is constant; rows of differing heights would need it switched off.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { detach(openRow(i.row())); });
    // The controller's load shown: a failed reload keeps the rows under the not-current notice.
    m_state = new LoadedStateView(m_list, this);
    m_state->setEmptyText(QStringLiteral("No customers"));
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { detach(m_controller->fetchCustomers()); });
    m_body->addWidget(m_state, 1);
    col->addLayout(m_body, 1);
    // The screen is the receiver, so the connection ends with it while the controller lives on.
    connect(m_controller.get(), &CustomerListController::changed, this,
            &CustomerListScreen::render);
    // An empty list needs no check here, as openRow ignores a row outside the model.
    screen_openers::declare(this, QStringLiteral("first customer"), [this] { detach(openRow(0)); });
    // The controller may already hold rows, a failure or a running load, and no change signal need
    // follow for those, so the first drawing is done by hand.
    render();
}

void CustomerListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wider sides start above 900: a width of 900 still gives 16, 901 gives 40. The search
    // field is in another layout and keeps its 16.
    const int side = width() > 900 ? 40 : 16;
    m_body->setContentsMargins(side, 0, side, 12);
}

bool CustomerListScreen::isLoading() const
{
    return m_controller->isLoading();
}

// Gives the text as shown, with the count when there is one, and an empty string for a kind that
// has no chip.
QString CustomerListScreen::chipText(const QString &chip) const
{
    for (const QPushButton *b : m_chips)
        if (b->objectName() == QStringLiteral("kind_") + chip)
            return b->text();
    return {};
}

void CustomerListScreen::render()
{
    // A first load, or one that failed, has no count to tell: the chips read their names alone.
    // A failed reload keeps the rows and their counts under the not-current notice.
    const QMap<QString, int> counts = m_controller->categoryCounts();
    const bool kept = m_controller->answered() && !m_controller->allRows().isEmpty();
    // Here answered means that the counts can be trusted for display: the controller has answered
    // and either its last load did not fail or rows from before are still held.
    const bool answered = m_controller->answered() && (m_controller->failure().isEmpty() || kept);
    for (QPushButton *b : m_chips) {
        const QString c = b->objectName().mid(5);
        // A kind missing from the counts reads as 0, so its chip shows "(0)" once there is an
        // answer.
        b->setText(answered ? customer_rules::categoryLabel(c) + QStringLiteral(" (%1)").arg(counts.value(c))
                            : customer_rules::categoryLabel(c));
        // A checkable button flips itself when clicked, so the check is set again from the
        // controller's category. Clicking the chosen chip must not leave it looking unchosen.
        b->setChecked(c == m_controller->category());
    }
    // Passes the address of the controller's own list, not of a copy. It comes before showLoad so
    // that the model has the new rows when the state view is told of them.
    m_model->setRows(&m_controller->filteredRows());
    showLoad();
}

// The controller only says that something changed, while the state view wants a load's beginning
// and its end. The step is worked out by comparing the view's phase with the controller: a load
// running, a load just ended, rows narrowed, or a screen that has shown nothing yet.
void CustomerListScreen::showLoad()
{
    using Phase = LoadedStateView::Phase;
    const CustomerListController &c = *m_controller;
    const bool kept = c.answered() && !c.allRows().isEmpty();
    const qsizetype shown = c.filteredRows().size();
    // The rows the controller holds, and the failure of their reload, for a screen opened
    // after them (the controller outlives its screens).
    const auto showHeld = [&] {
        // Replays the past in the order the view expects: rows first, then a reload that failed
        // over them. A failed reload reports the full count, so with 120 rows held and a search
        // that matches none, the failure still lands on rows and not on an empty list.
        if (kept) {
            m_state->succeed(m_state->begin(), c.failure().isEmpty() ? shown : c.allRows().size());
            if (!c.failure().isEmpty())
                m_state->fail(m_state->beginReload(), c.failure());
        } else if (!c.failure().isEmpty()) {
            // With no rows to keep, the failure is shown as that of a first load.
            m_state->fail(m_state->begin(), c.failure());
        } else if (c.answered()) {
            m_state->succeed(m_state->begin(), shown);
        }
    };
    const Phase phase = m_state->phase();
    if (c.isLoading()) {
        // Typing or choosing a kind can bring a change during a load. Beginning again here would
        // replace m_load, the number under which the running load is to be closed.
        if (phase == Phase::Loading)
            return;
        // A screen opened while a reload runs has no rows on show yet, so the held ones are put up
        // before the reload is begun over them.
        if (phase == Phase::Idle)
            showHeld();
        // Rows of this session stay on show while they load again.
        m_load = kept ? m_state->beginReload() : m_state->begin();
        return;
    }
    // The view still loads and the controller has stopped, so this change is the load's end. It is
    // reported under the number stored when the load began.
    if (phase == Phase::Loading) {
        if (!c.failure().isEmpty())
            m_state->fail(m_load, c.failure());
        else
            m_state->succeed(m_load, shown);
        return;
    }
    const bool rowsOrEmpty = phase == Phase::Rows || phase == Phase::Empty;
    // Narrowing is not a load, so just the count is passed on. When a failure stands and the view
    // is past Idle, neither branch runs and the notice stays as it is.
    if (c.failure().isEmpty() && c.answered() && rowsOrEmpty) {
        m_state->setRowCount(shown); // the kind or text narrowed the rows
    } else if (phase == Phase::Idle || (c.failure().isEmpty() && c.answered() && !rowsOrEmpty)) {
        showHeld();
    }
}

// Opens the row's record and waits until that route ends. An out-of-range row, or a screen outside
// a navigator, ends it at once with nothing pushed.
QCoro::Task<> CustomerListScreen::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    const QVariantMap r = m_model->at(row);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // The wait lasts as long as the user stays on the record, and this screen may be destroyed
    // meanwhile. Members are touched afterwards only if the pointer still holds.
    QPointer<CustomerListScreen> self(this);
    QCoro::Task<QVariant> pushing = nav->push(approval_queues_routes::customerDetail,
                                              {{approval_queues_routes::argId, r.value(QStringLiteral("id")).toLongLong()},
                                               {approval_queues_routes::argType, r.value(QStringLiteral("type")).toString()}});
    co_await std::move(pushing);
    // The record may have been edited while it was open, so the list is fetched again whatever the
    // route returned.
    if (self)
        detach(m_controller->fetchCustomers());
}

// ---- Full record

CustomerFullDetailScreen::CustomerFullDetailScreen(qint64 id, QString type, QWidget *parent)
    : QWidget(parent), m_id(id), m_type(std::move(type))
{
    setObjectName(QStringLiteral("customerDetail"));
    m_live = new LiveState(this, this);
    // One guard for the screen's lifetime, while the Update button is made anew by each render.
    // The buttons register with it, and editDocumentStatus turns back while it is busy.
    m_docGuard = new send::SendGuard(this, {QStringLiteral("the document status"), QStringLiteral("updated")});
    m_docGuard->setShowsErrors(false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#customerDetail{background:#F1F5F9;}"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(bar(QStringLiteral("Customer Detail"), this, this));
    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("customerDetailBody"));
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(16);
    scroll->setWidget(inner);
    // The cards follow the width shown: the window's, less a scroll bar when one shows.
    scroll->viewport()->installEventFilter(this);
    // Loading, the failure with Retry, or the record (kept under the not-current notice when a
    // load over it fails).
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("customerDetailState"));
    m_state->setFailureTitle(QStringLiteral("Error"));
    m_state->setNotFoundEndsRecord(true);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        // A retry during a running load is ignored, so the button cannot start a second request
        // beside the first.
        if (!m_loading)
            detach(loadData());
    });
    col->addWidget(m_state, 1);
    render();
    // QCoro tasks start at once, so loadData runs up to its first wait inside this constructor. It
    // uses m_state and m_column, which therefore have to exist by now.
    detach(loadData());
}

bool CustomerFullDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitCards();
    return QWidget::eventFilter(watched, event);
}

void CustomerFullDetailScreen::fitCards()
{
    // From 900 wide two cards share a line and, with the gap between them, fill the width the
    // header spans; narrower, each card takes the whole width.
    const bool wide = window() && window()->width() >= 900;
    // The choice between one and two columns rests on the window's width, which stays the same
    // when the scroll bar comes or goes. Judged by the viewport, the bar could flip the layout
    // back and forth near the limit.
    const int margin = wide ? 24 : 14;
    m_column->setContentsMargins(margin, 24, margin, 24);
    const int inner = m_scroll->viewport()->width() - 2 * margin;
    // With a viewport of 1100 in a wide window, inner is 1052 and a card is 518, as 518 + 16 + 518
    // = 1052. An odd width rounds down, so two cards still fit on one line. The minimum of 1
    // covers a viewport narrower than its margins.
    const int cardWidth = std::max(1, wide ? (inner - kCardGap) / 2 : inner);
    // The pointers turn null when their cards are deleted; these are dropped first because the
    // loop calls through each one unchecked.
    m_cards.removeAll(nullptr);
    for (const QPointer<QWidget> &card : std::as_const(m_cards))
        card->setFixedWidth(cardWidth);
}

// Takes the two login fields out of model_fields before loadData stores the record, so that
// modelSections is not given them to turn into tiles.
QJsonObject CustomerFullDetailScreen::kept(QJsonObject record)
{
    QJsonObject fields = record.value(QStringLiteral("model_fields")).toObject();
    fields.remove(QStringLiteral("login_id"));
    fields.remove(QStringLiteral("login_password"));
    // The object edited above is a copy and has to be put back to take effect. A record without
    // model_fields is left without, instead of gaining an empty one.
    if (record.contains(QStringLiteral("model_fields")))
        record.insert(QStringLiteral("model_fields"), fields);
    return record;
}

QCoro::Task<> CustomerFullDetailScreen::loadData()
{
    QPointer<CustomerFullDetailScreen> self(this);
    m_loading = true;
    // A record on show stays there during a reload, while a first load starts from the loading
    // state. The number returned ties the outcome to this load.
    const int load = m_state->showsRows() ? m_state->beginReload() : m_state->begin();
    // A bad id or kind is refused without a request. Retry is hidden because asking again with the
    // same id and kind would end here again.
    if (m_id <= 0 || !customer_rules::isCustomerKind(m_type)) {
        m_loading = false;
        m_state->setRetryVisible(false);
        m_state->fail(load, QStringLiteral("This customer cannot be opened: unknown kind or id."));
        render();
        co_return;
    }
    QCoro::Task<failure_text::Fetched> asking =
        failure_text::fetched(ClientService::fetchCustomerFullDetail(m_id, m_type));
    const auto [got, failure, status] = co_await std::move(asking);
    if (!self)
        co_return;
    m_loading = false;
    // An answer that a later load has overtaken is dropped and neither stored nor drawn. The check
    // for a destroyed screen comes before it, since m_state is a member.
    if (!m_state->isCurrent(load))
        co_return;
    if (got) {
        m_record = kept(QJsonObject::fromVariantMap(*got));
        m_state->succeed(load, 1);
    } else {
        // m_record is left alone on failure, so a record loaded earlier can be drawn again by the
        // render below.
        m_state->fail(load, failure_text::readable(failure), status);
    }
    render();
}

// Rebuilds the whole column from m_record, so a change is shown by altering the record and calling
// this. Sections without data add no card.
void CustomerFullDetailScreen::render()
{
    // The old widgets go by deferred deletion, so that one whose own signal led here is not
    // destroyed while its handler still runs.
    clearLayout(m_column, LayoutClear::DeleteLater);
    QWidget *host = m_column->parentWidget();
    if (!m_state->showsRows()) // loading, or no record came
        return;
    const QJsonObject &r = m_record;
    const QJsonObject basic = r.value(QStringLiteral("basic")).toObject();
    // The label's type is taken from onboarding_type, then from type, then from the type the
    // screen was opened with. The last step applies when type is missing or not a string.
    QString shownType = r.value(QStringLiteral("onboarding_type")).toString();
    if (shownType.isEmpty())
        shownType = r.value(QStringLiteral("type")).toString(m_type);
    // Looks at type alone, not at the label's type above. It steers modelSections and decides
    // whether a Document Status card can appear.
    const bool associate = r.value(QStringLiteral("type")).toString() == u"ASSOCIATE";
    auto *header = new QWidget(host);
    header->setObjectName(QStringLiteral("customerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#customerHeader{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #004B93,stop:1 #1E3C72);border-radius:14px;}"
                                         "QLabel{color:white;}"));
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(18, 14, 18, 14);
    auto *top = new QHBoxLayout;
    top->addWidget(wrappedLabel(basic.value(QStringLiteral("name")).toString(QStringLiteral("-")),
                                QStringLiteral("font-size:20px;font-weight:800;"),
                                QStringLiteral("customerName"), header),
                   1);
    top->addWidget(wrappedLabel(
        OnboardingTypeOptions::groupLabel(shownType) + QLatin1Char('\n') +
            OnboardingTypeOptions::label(shownType),
        QStringLiteral("background:rgba(255,255,255,40);border-radius:10px;padding:4px 10px;"),
        QStringLiteral("customerType"), header));
    hl->addLayout(top);
    auto *chips = new QHBoxLayout;
    // An empty text adds no chip. A copy label makes the chip a copyable code; without one it is
    // plain text.
    const auto chip = [&](const QString &text, const QString &copyLabel) {
        if (text.isEmpty())
            return;
        if (!copyLabel.isEmpty())
            chips->addWidget(new CopyableCode(text, copyLabel, {}, {}, 14, header));
        else
            chips->addWidget(wrappedLabel(
                text,
                QStringLiteral(
                    "background:rgba(255,255,255,30);border-radius:8px;padding:2px 8px;"),
                {}, header));
    };
    chip(basic.value(QStringLiteral("code")).toString(), QStringLiteral("Code"));
    if (basic.value(QStringLiteral("is_associate_as_client")) == QJsonValue(true))
        chip(basic.value(QStringLiteral("client_code")).toString(), QStringLiteral("Client Code"));
    chip(basic.value(QStringLiteral("phone")).toString(), {});
    chip(basic.value(QStringLiteral("email")).toString(), {});
    chips->addStretch(1);
    hl->addLayout(chips);
    m_column->addWidget(header);
    const QJsonObject flag = r.value(QStringLiteral("status_flag")).toObject();
    // Needs an explicit JSON false: a record with no status_flag, or none with is_active, gets no
    // banner. The comparisons with true for the client code and can_edit are as strict, so a
    // missing field counts as no.
    if (flag.value(QStringLiteral("is_active")) == QJsonValue(false)) {
        QStringList lines{QStringLiteral("INACTIVE — on hold"),
                          QStringLiteral("No new work is allowed — no buy, sale, payment, TDS or stamp settlement, share transfer, meeting, "
                                         "follow-up or master edit. Nothing has been deleted: every existing record below stays exactly as it is.")};
        const QString reason = flag.value(QStringLiteral("reason")).toString().trimmed();
        if (!reason.isEmpty())
            lines << QStringLiteral("Reason: ") + reason;
        const QString by = flag.value(QStringLiteral("by")).toString().trimmed();
        const QString at = flag.value(QStringLiteral("at")).toString().trimmed();
        // Either part may be missing: a name alone gives "Deactivated by" and the name, a time
        // alone "Deactivated on" and the time. With neither, the line is left out.
        if (!by.isEmpty() || !at.isEmpty()) {
            QStringList parts;
            if (!by.isEmpty())
                parts << QStringLiteral("by ") + by;
            if (!at.isEmpty())
                parts << QStringLiteral("on ") + at;
            lines << QStringLiteral("Deactivated ") + parts.join(QLatin1Char(' '));
        }
        lines << QStringLiteral("Reactivate from Customer Search to resume work.");
        m_column->addWidget(
            wrappedLabel(lines.join(QLatin1Char('\n')),
                         QStringLiteral("background:#FEF2F2;color:#991B1B;border:1px solid "
                                        "#FECACA;border-radius:10px;padding:12px;"),
                         QStringLiteral("onHoldBanner"), host));
    }
    auto *cardsHost = new QWidget(host);
    cardsHost->setObjectName(QStringLiteral("customerCards"));
    auto *flow = new FlowLayout(cardsHost, kCardGap, kCardGap);
    flow->setContentsMargins(0, 0, 0, 0);
    // Cards of one row start at its top, whatever their heights.
    flow->setLineAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The former cards wait for deferred deletion and their pointers are not null yet. Clearing
    // the list keeps fitCards from sizing them along with the new ones.
    m_cards.clear();
    // Puts a card both into the flow layout and into m_cards. A card added to the layout alone
    // would miss the width that fitCards sets.
    const auto addCard = [&](const QString &title, QWidget *content) {
        QVBoxLayout *body = nullptr;
        QWidget *c = sectionCard(title, cardsHost, &body);
        body->addWidget(content);
        flow->addWidget(c);
        m_cards.append(c);
    };
    const QJsonArray products = r.value(QStringLiteral("products")).toArray();
    if (!products.isEmpty()) {
        auto *w = new QWidget(cardsHost);
        auto *fl = new FlowLayout(w);
        for (const QJsonValue &v : products) {
            const QJsonObject p = v.toObject();
            const QString status = p.value(QStringLiteral("status")).toString();
            QStringList parts{ProductOptions::fullLabel(p.value(QStringLiteral("product")).toString())};
            if (!p.value(QStringLiteral("product_code")).toString().isEmpty())
                parts << p.value(QStringLiteral("product_code")).toString();
            parts << status;
            // Green and red are kept for the two exact statuses; whatever else comes, an empty
            // status included, is drawn in amber.
            const QString colour = status == u"APPROVED" ? QStringLiteral("#16A34A")
                                   : status == u"REJECTED" ? QStringLiteral("#DC2626") : QStringLiteral("#D97706");
            fl->addWidget(wrappedLabel(
                parts.join(QStringLiteral(" • ")),
                QStringLiteral("color:%1;border:1px solid %1;border-radius:10px;padding:3px 10px;")
                    .arg(colour),
                QStringLiteral("productChip"), w));
        }
        addCard(QStringLiteral("Products"), w);
    }
    const QJsonValue assoc = r.value(QStringLiteral("associate"));
    if (assoc.isObject()) {
        const QJsonObject a = assoc.toObject();
        QList<customer_rules::Tile> tiles;
        // These five tiles appear in this order even when a value is missing. It then reads "-",
        // which also keeps tileGrid from offering an empty code for copying.
        for (const auto &[key, lab] : QList<QPair<QString, QString>>{{"name", "Name"}, {"code", "Code"}, {"contact_name", "Contact Name"},
                                                                     {"contact_email", "Contact Email"}, {"contact_number", "Contact Number"}})
            tiles.append({lab, customer_rules::displayValue(a.value(key)).value_or(QStringLiteral("-"))});
        addCard(QStringLiteral("Associate"), tileGrid(tiles, cardsHost, this));
    }
    for (const customer_rules::Section &s : customer_rules::modelSections(r.value(QStringLiteral("model_fields")).toObject(), associate))
        addCard(s.title, tileGrid(s.tiles, cardsHost, this));
    const QJsonValue ds = r.value(QStringLiteral("document_status"));
    if (associate && ds.isObject()) {
        const QJsonObject d = ds.toObject();
        auto *w = new QWidget(cardsHost);
        auto *dl = new QVBoxLayout(w);
        const QString code = d.value(QStringLiteral("document_status")).toString();
        auto *row = new QHBoxLayout;
        row->addWidget(wrappedLabel(
            BaDocumentStatus::label(code),
            QStringLiteral("color:%1;font-weight:700;").arg(BaDocumentStatus::color(code).name()),
            QStringLiteral("documentStatusLabel"), w));
        row->addStretch(1);
        if (d.value(QStringLiteral("can_edit")) == QJsonValue(true)) {
            auto *update = new QPushButton(QStringLiteral("Update"), w);
            update->setObjectName(QStringLiteral("documentStatusUpdate"));
            connect(update, &QPushButton::clicked, this, [this] { detach(editDocumentStatus()); });
            // The button is new after each render, so it has to be registered with the guard again
            // each time.
            m_docGuard->addControl(update);
            row->addWidget(update);
        }
        dl->addLayout(row);
        QStringList missing;
        for (const QJsonValue &m : d.value(QStringLiteral("missing_documents")).toArray())
            missing << m.toString();
        if (!missing.isEmpty())
            dl->addWidget(wrappedLabel(QStringLiteral("Missing documents: ") +
                                           missing.join(QStringLiteral(", ")),
                                       QStringLiteral("color:#C2410C;"), {}, w));
        const QString remarks = d.value(QStringLiteral("document_remarks")).toString().trimmed();
        if (!remarks.isEmpty())
            dl->addWidget(wrappedLabel(QStringLiteral("Remarks: ") + remarks,
                                       QStringLiteral("color:#334155;"), {}, w));
        const QString by = d.value(QStringLiteral("updated_by")).toString();
        const QString at = d.value(QStringLiteral("updated_at")).toString();
        if (!by.isEmpty() || !at.isEmpty())
            dl->addWidget(wrappedLabel(
                QStringLiteral("Updated ") +
                    (by.isEmpty() ? QString() : QStringLiteral("by ") + by + QLatin1Char(' ')) +
                    (at.isEmpty() ? QString() : QStringLiteral("on ") + at),
                QStringLiteral("color:#64748B;font-size:11px;"), {}, w));
        addCard(QStringLiteral("Document Status"), w);
    }
    QList<customer_rules::Tile> docs;
    for (const QJsonValue &v : r.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject d = v.toObject();
        // Entries without an address are left out, and if none remains there is no Documents card.
        // The final true marks the tile as a document, which makes tileGrid show a View button in
        // place of the address.
        if (!d.value(QStringLiteral("url")).toString().isEmpty())
            docs.append({customer_rules::humanize(d.value(QStringLiteral("field")).toString()), d.value(QStringLiteral("url")).toString(), true});
    }
    if (!docs.isEmpty())
        addCard(QStringLiteral("Documents"), tileGrid(docs, cardsHost, this));
    const QJsonObject groups = r.value(QStringLiteral("dynamic_groups")).toObject();
    // QJsonObject keeps its keys sorted, so these cards come in key order and not in the order of
    // the reply. The key itself is the card's title.
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const QList<customer_rules::Tile> tiles = customer_rules::dynamicGroupTiles(it.value().toArray());
        if (!tiles.isEmpty())
            addCard(it.key(), tileGrid(tiles, cardsHost, this));
    }
    m_column->addWidget(cardsHost);
    m_column->addStretch(1);
    // The new cards have no set width yet, and no resize of the viewport need follow to give them
    // one.
    fitCards();
}

// An answer given by the caller is handed on to the desk helper; the Update button gives none. The
// record on the screen changes only after a reply has come back.
QCoro::Task<> CustomerFullDetailScreen::editDocumentStatus(std::optional<QVariantMap> answer)
{
    if (m_docGuard->isBusy())
        co_return;
    QPointer<CustomerFullDetailScreen> self(this);
    const QJsonObject current = m_record.value(QStringLiteral("document_status")).toObject();
    ba_document_status_dialog::Options o;
    o.initial = current.toVariantMap();
    for (const QJsonValue &v : current.value(QStringLiteral("options")).toArray())
        o.options << v.toString();
    QCoro::Task<std::optional<aq_desk::DocumentStatusSent>> editing =
        aq_desk::editDocumentStatus(this, m_live, m_docGuard, m_id, std::move(answer), o);
    const std::optional<aq_desk::DocumentStatusSent> sent = co_await std::move(editing);
    if (!self || !sent)
        co_return;
    // Read from m_record again and not from current, because a reload may have replaced the record
    // during the wait.
    QJsonObject merged = m_record.value(QStringLiteral("document_status")).toObject();
    const QJsonObject &got = sent->reply;
    // Keys in the reply replace the old ones and the others stay. A reply with just
    // document_status keeps can_edit and options, so the Update button is still there after the
    // render.
    for (auto it = got.begin(); it != got.end(); ++it)
        merged.insert(it.key(), *it);
    m_record.insert(QStringLiteral("document_status"), merged);
    render();
    aq_notice::success(this, QStringLiteral("Document Status Updated"),
                       BaDocumentStatus::label(got.value(QStringLiteral("document_status")).toString()));
}
