/*
 * Shows the associates' document statuses as a list of painted cards, with status chips, a search
 * box and editing in a dialog. load replaces m_rows from the server's answer; render then picks
 * the rows that pass the chip and the search and hands BaRowsModel their positions in m_rows.
 * BaCardDelegate measures, paints and hit-tests a card through the same static layout, which keeps
 * the painted button and its click area together. Two row numbers are in play: openRow and
 * editButtonRect take a shown row, edit takes a position in m_rows. After m_rows changes, render
 * must run to refresh the positions.
 */
#include "features/approval_queues/screens/ba_document_status_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/approval_queues/screens/desk_kit.h"
#include "features/approval_queues/screens/notices.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/clients/models/ba_document_status.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/crm_client/services/client_service.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// ALL and NOT_RECORDED are filter names rather than stored codes, the second standing for an empty
// document_status, so their text is given here; a recorded code takes its label from
// BaDocumentStatus.
QString chipLabel(const QString &filter)
{
    if (filter == u"ALL")
        return QStringLiteral("All");
    if (filter == u"NOT_RECORDED")
        return QStringLiteral("Not Recorded");
    return BaDocumentStatus::label(filter);
}
} // namespace

// The shown associates, as indexes into the screen's rows.
class BaRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    // rows is kept as a pointer, so the list must outlive the model's use of it; the screen passes
    // its own m_rows member. With five rows of which the second and fifth pass, shown is {1, 4}
    // and rowAt(1) reads row 4. Positions go stale when the list is shortened or reordered, so set
    // has to follow such a change. The reset makes the view ask for sizes again, which also covers
    // a changed mayEdit.
    void set(const QList<QJsonObject> *rows, QList<int> shown, bool mayEdit)
    {
        beginResetModel();
        m_rows = rows;
        m_shown = std::move(shown);
        m_mayEdit = mayEdit;
        endResetModel();
    }
    // Needs i within 0 to rowCount() - 1, and set called before, as m_rows starts null. The
    // reference points into the screen's list and must not be kept across a reload.
    const QJsonObject &rowAt(int i) const { return m_rows->at(m_shown.at(i)); }
    // Turns a shown row into the position in m_rows that the screen's edit expects.
    int sourceIndex(int i) const { return m_shown.at(i); }
    bool mayEdit() const { return m_mayEdit; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return rowAt(index.row()).value(QStringLiteral("name")).toString();
        return {};
    }

private:
    const QList<QJsonObject> *m_rows = nullptr;
    QList<int> m_shown;
    bool m_mayEdit = false;
};

// One associate's card, painted: name and status pill, codes, the missing documents as tags,
// the remark and the last update with the Record/Update button.
class BaCardDelegate : public QStyledItemDelegate
{
public:
    // parent has to be the list view itself, because sizeHint casts it to find the viewport's
    // width.
    BaCardDelegate(BaRowsModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    static constexpr int kGap = 10, kPad = 14, kTagHeight = 20;

    // Rectangles relative to the origin given to layout. remark and edit keep their default, which
    // is not valid, when there is no remark or no right to edit, and paint tests isValid before
    // drawing them. tags holds one rectangle per missing document, in the same order as the JSON
    // array.
    struct Parts
    {
        QRect card, name, pill, sub, remark, updated, edit;
        QList<QRect> tags;
    };

    static QFont font(int px, bool bold = false)
    {
        QFont f;
        f.setPixelSize(px);
        f.setBold(bold);
        return f;
    }
    static pill::Style tagStyle()
    {
        pill::Style s;
        s.background = QColor(0xFF, 0xF3, 0xE0);
        s.foreground = QColor(0xC2, 0x41, 0x0C);
        s.height = kTagHeight;
        s.padding = 7;
        return s;
    }
    // One colour makes the whole pill: full strength for the text, alpha 26 (about 10%) for the
    // fill and alpha 102 (40%) for the border.
    static pill::Style statusStyle(const QString &code)
    {
        const QColor c = BaDocumentStatus::color(code);
        pill::Style s;
        s.foreground = c;
        s.background = QColor(c.red(), c.green(), c.blue(), 26);
        s.border = QColor(c.red(), c.green(), c.blue(), 102);
        s.height = 22;
        return s;
    }
    // Joins code, PAN and RM with bullets. The code goes in unchecked and removeAll drops it when
    // empty, so a row with nothing but an RM starts with "RM " and has no leading bullet.
    static QString subLine(const QJsonObject &r)
    {
        QStringList sub{r.value(QStringLiteral("ba_code")).toString()};
        if (!r.value(QStringLiteral("pan_no")).toString().isEmpty())
            sub << QStringLiteral("PAN ") + r.value(QStringLiteral("pan_no")).toString();
        if (!r.value(QStringLiteral("rm_name")).toString().isEmpty())
            sub << QStringLiteral("RM ") + r.value(QStringLiteral("rm_name")).toString();
        sub.removeAll(QString());
        return sub.join(QStringLiteral("  •  "));
    }
    // Empty when neither the person nor the time is known, so the card's last line then holds at
    // most the button. With just updated_at, the text is "Updated on " and the time as the row
    // holds it.
    static QString updatedLine(const QJsonObject &r)
    {
        const QString by = r.value(QStringLiteral("updated_by")).toString();
        const QString at = r.value(QStringLiteral("updated_at")).toString();
        if (by.isEmpty() && at.isEmpty())
            return {};
        return QStringLiteral("Updated ") + (by.isEmpty() ? QString() : QStringLiteral("by ") + by + QLatin1Char(' '))
               + (at.isEmpty() ? QString() : QStringLiteral("on ") + at);
    }
    // layout measures this same text to size the button and paint draws it, so a change of wording
    // here changes both together.
    static QString editText(const QJsonObject &r)
    {
        return r.value(QStringLiteral("document_status")).toString().isEmpty() ? QStringLiteral("✎ Record") : QStringLiteral("✎ Update");
    }

    // Where each part of row's card goes in a cell at top-left origin of the given width.
    static Parts layout(const QJsonObject &r, bool mayEdit, QPoint origin, int width)
    {
        // y runs down the card as a cursor. Without tags or a remark, 14 of padding, 26 for the
        // name line, 20 for the codes, 26 for the last line and 14 of padding make a card 100
        // high. One line of tags adds 28, a second one 26 more, and a remark adds its wrapped
        // height plus 6.
        Parts p;
        // The floor of 40 keeps the content width positive in a very narrow cell.
        const int inner = std::max(40, width - 2 * kPad);
        int y = origin.y() + kPad;
        const int x = origin.x() + kPad;
        const QString code = r.value(QStringLiteral("document_status")).toString();
        // The pill is measured first because the name gets what is left of the line after it and a
        // gap of 8.
        const QSize pillSize = pill::sizeFor(font(11, true), BaDocumentStatus::label(code), statusStyle(code));
        p.pill = QRect(x + inner - pillSize.width(), y, pillSize.width(), pillSize.height());
        p.name = QRect(x, y, inner - pillSize.width() - 8, 22);
        y += 26;
        p.sub = QRect(x, y, inner, 16);
        y += 20;
        const QJsonArray missing = r.value(QStringLiteral("missing_documents")).toArray();
        if (!missing.isEmpty()) {
            int tx = x;
            for (const QJsonValue &m : missing) {
                const QSize t = pill::sizeFor(font(11), m.toString(), tagStyle());
                const int w = std::min(t.width(), inner);
                // A tag that would pass the right edge starts a new line. With inner at 272 and
                // tags 150 and 130 wide, the second would end at 150 + 6 + 130 = 286, so it wraps.
                // The test tx > x keeps a tag wider than the card on its own line instead of
                // leaving an empty one above it.
                if (tx > x && tx + w > x + inner) {
                    tx = x;
                    y += kTagHeight + 6;
                }
                p.tags.append(QRect(tx, y, w, kTagHeight));
                tx += w + 6;
            }
            y += kTagHeight + 8;
        }
        const QString remark = r.value(QStringLiteral("document_remarks")).toString().trimmed();
        if (!remark.isEmpty()) {
            // The box is 10000 high so that the wrapped text, not the box, decides the height.
            // paint draws with the same font size, width and wrap flag; if they differed, the text
            // could outgrow the space reserved here.
            const QRect need = QFontMetrics(font(13)).boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, remark);
            p.remark = QRect(x, y, inner, need.height());
            y += need.height() + 6;
        }
        // Without the right to edit the width is 0 and the update text gets the full line. With
        // inner at 272 and a button 80 wide, the text keeps 272 - 80 - 8 = 184.
        const int editWidth = mayEdit ? QFontMetrics(font(12, true)).horizontalAdvance(editText(r)) + 20 : 0;
        if (mayEdit)
            p.edit = QRect(x + inner - editWidth, y, editWidth, 26);
        p.updated = QRect(x, y, inner - editWidth - (mayEdit ? 8 : 0), 26);
        y += 26 + kPad;
        p.card = QRect(origin.x(), origin.y(), width, y - origin.y());
        return p;
    }

    // A card's height depends on its tags, its remark and the width they wrap in, so the whole
    // layout is run to learn it. kGap is added under the card: a 100 high card gets a cell of 110,
    // and paint leaves the last 10 blank.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // As wide as the room the list leaves beside its scroll bar, never wider.
        const auto *view = qobject_cast<const QAbstractItemView *>(parent());
        const int width = view ? view->viewport()->width() : option.rect.width();
        const Parts p =
            layout(m_model->rowAt(index.row()), m_model->mayEdit(), QPoint(0, 0), width);
        return {width, p.card.height() + kGap};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QJsonObject &r = m_model->rowAt(index.row());
        // Tags and remark wrap at this width, so it has to agree with the one sizeHint measured
        // with, or the content would no longer fit the cell's height.
        const Parts p = layout(r, m_model->mayEdit(), option.rect.topLeft(), option.rect.width());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        painter->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white));
        painter->drawRoundedRect(QRectF(p.card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QString code = r.value(QStringLiteral("document_status")).toString();
        painter->setFont(font(11, true));
        pill::paint(painter, p.pill, BaDocumentStatus::label(code), statusStyle(code), Qt::AlignRight);
        painter->setFont(font(14, true));
        painter->setPen(QColor(0x1E, 0x29, 0x3B));
        // The dash stands in when name is missing or not a string; an empty string is drawn as
        // empty.
        painter->drawText(p.name, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(r.value(QStringLiteral("name")).toString(QStringLiteral("-")), Qt::ElideRight, p.name.width()));
        painter->setFont(font(11));
        painter->setPen(QColor(0x64, 0x74, 0x8B));
        painter->drawText(p.sub, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(subLine(r), Qt::ElideRight, p.sub.width()));
        const QJsonArray missing = r.value(QStringLiteral("missing_documents")).toArray();
        // Rectangle i belongs to entry i, as layout adds one per entry. The 11 px font set for the
        // codes line is still on the painter here, the size layout measured the tags with.
        for (int i = 0; i < p.tags.size() && i < missing.size(); ++i)
            pill::paint(painter, p.tags.at(i), missing.at(i).toString(), tagStyle());
        if (p.remark.isValid()) {
            painter->setFont(font(13));
            painter->setPen(QColor(0x33, 0x41, 0x55));
            painter->drawText(p.remark, Qt::TextWordWrap, r.value(QStringLiteral("document_remarks")).toString().trimmed());
        }
        painter->setFont(font(11));
        painter->setPen(QColor(0x64, 0x74, 0x8B));
        painter->drawText(p.updated, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(updatedLine(r), Qt::ElideRight, p.updated.width()));
        if (p.edit.isValid()) {
            painter->setFont(font(12, true));
            painter->setPen(QColor(0x1D, 0x4E, 0xD8));
            painter->drawText(p.edit, Qt::AlignCenter, editText(r));
        }
        painter->restore();
    }

private:
    BaRowsModel *m_model;
};

// Builds the widgets from top to bottom, renders once and then starts the first load. render uses
// the chips, the search box, m_model, m_stack, m_empty and m_state, so its first call has to come
// after they exist.
BaDocumentStatusScreen::BaDocumentStatusScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("baDocumentStatus"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#baDocumentStatus{background:#F8F9FA;}"));
    m_live = new LiveState(this, this);
    m_guard = new send::SendGuard(this, {QStringLiteral("the document status"), QStringLiteral("updated")});
    m_guard->setShowsErrors(false);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QHBoxLayout *bl = aq_desk::titleBar(this, col, QStringLiteral("baBar"),
                                        QStringLiteral("BA Document Status"), 12);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), bl->parentWidget());
    m_refresh->setObjectName(QStringLiteral("baRefresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { detach(load()); });
    bl->addWidget(m_refresh);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, 12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("baSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, BA code, PAN, RM or document..."));
    connect(m_search, &QLineEdit::textChanged, this, &BaDocumentStatusScreen::render);
    inner->addWidget(m_search);
    auto *chips = new QHBoxLayout;
    for (const char *f : {"PARTIALLY_COMPLETE", "FULLY_COMPLETE", "NOT_RECORDED", "ALL"}) {
        const QString filter = QLatin1String(f);
        auto *chip = new QPushButton(this);
        // The filter travels in the object name too: render reads it back with mid(7), the length
        // of "baChip_". A new prefix needs a new number there.
        chip->setObjectName(QStringLiteral("baChip_") + filter);
        chip->setCheckable(true);
        const QString colour = (filter == u"ALL" || filter == u"NOT_RECORDED") ? QStringLiteral("#455A64")
                                                                                  : BaDocumentStatus::color(filter).name();
        chip->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#334155;border:1px solid #E2E8F0;border-radius:14px;padding:5px 12px;}"
                                           "QPushButton:checked{color:%1;font-weight:700;border-color:%1;}").arg(colour));
        // A click toggles a checkable button, so clicking the chosen chip unchecks it. setFilter
        // renders even when the filter is unchanged, and that sets the check again.
        connect(chip, &QPushButton::clicked, this, [this, filter] { setFilter(filter); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    inner->addLayout(chips);
    m_stack = new QStackedWidget(this);
    // Every onboarded associate can be many: the cards are painted rows of one list.
    m_model = new BaRowsModel(this);
    m_list = new QListView(m_stack);
    m_guard->addControl(m_list);
    m_list->setObjectName(QStringLiteral("baRows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BaCardDelegate(m_model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    // Mouse events over the rows arrive at the viewport, not at the list, so the filter is
    // installed there and eventFilter works in the viewport's coordinates.
    m_list->viewport()->installEventFilter(this);
    pull_to_refresh::attach(m_list, [this] { detach(load()); });
    m_stack->addWidget(m_list);
    m_empty = wrappedLabel({}, QStringLiteral("color:#64748B;qproperty-alignment:AlignCenter;"),
                           QStringLiteral("baEmpty"), m_stack);
    m_stack->addWidget(m_empty);
    // The register is one view (search and chips work on the rows in hand): every load is a
    // reload, and its failure keeps the cards and counts on show, not current.
    m_state = new LoadedStateView(m_stack, this);
    m_state->setObjectName(QStringLiteral("baState"));
    m_state->setEmptyText(QStringLiteral("No onboarded BAs yet."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { render(); });
    inner->addWidget(m_state, 1);
    col->addLayout(inner, 1);
    render();
    detach(load());
}

QString BaDocumentStatusScreen::statusOf(const QJsonObject &row)
{
    // A missing, null or non-string status reads as empty as well, so such a row is counted and
    // filtered as NOT_RECORDED.
    const QString s = row.value(QStringLiteral("document_status")).toString();
    return s.isEmpty() ? QStringLiteral("NOT_RECORDED") : s;
}

// Counts over m_rows whatever the search or the chosen chip: with 10 rows of which 4 are
// FULLY_COMPLETE, that chip says 4 even while the search shows one card. A status without a chip
// of its own is counted under ALL alone.
int BaDocumentStatusScreen::count(const QString &filter) const
{
    if (filter == u"ALL")
        return int(m_rows.size());
    return int(std::count_if(m_rows.begin(), m_rows.end(), [&](const QJsonObject &r) { return statusOf(r) == filter; }));
}

// query must come trimmed and in lower case, as render and visible pass it, because it is compared
// with lower-cased text.
bool BaDocumentStatusScreen::passes(const QJsonObject &r, const QString &query) const
{
    if (m_filter != u"ALL" && statusOf(r) != m_filter)
        return false;
    if (query.isEmpty())
        return true;
    QStringList hay;
    for (const char *k : {"name", "ba_code", "pan_no", "rm_name", "document_remarks"})
        hay << r.value(QLatin1String(k)).toString();
    for (const QJsonValue &m : r.value(QStringLiteral("missing_documents")).toArray())
        hay << m.toString();
    // The line break between fields stops a match from running over two of them: name "AB" and
    // code "12" do not match "b1".
    return hay.join(QLatin1Char('\n')).toLower().contains(query);
}

// Returns copies, chosen by the same test and in the same order as the cards render shows.
QList<QJsonObject> BaDocumentStatusScreen::visible() const
{
    const QString q = m_search->text().trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &r : m_rows)
        if (passes(r, q))
            out.append(r);
    return out;
}

void BaDocumentStatusScreen::setFilter(const QString &filter)
{
    m_filter = filter;
    render();
}

QCoro::Task<> BaDocumentStatusScreen::load()
{
    QPointer<BaDocumentStatusScreen> self(this);
    m_loading = true;
    m_refresh->setEnabled(false);
    // The ticket marks this load. If a newer one begins while this one waits, the older answer is
    // dropped below, and m_loading and the Refresh button are left as they are for the newer load
    // to settle.
    const int ticket = m_state->beginReload();
    render();
    QCoro::Task<Fetched<QVariantMap>> fetching = fetched<QVariantMap>(
        [] { return ClientService::fetchBaDocumentStatusList(); });
    Fetched<QVariantMap> asked = co_await std::move(fetching);
    std::optional<QVariantMap> &got = asked.value;
    const QString &failure = asked.failure;
    if (!self || !m_state->isCurrent(ticket))
        co_return;
    m_loading = false;
    m_refresh->setEnabled(true);
    if (got) {
        // Rows, options and the right to edit are replaced together before succeed is called,
        // because a phase change renders from them. Entries of rows that are not objects are
        // skipped.
        const QJsonObject o = QJsonObject::fromVariantMap(*got);
        m_rows.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("rows")).toArray())
            if (v.isObject())
                m_rows.append(v.toObject());
        m_options.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("options")).toArray())
            m_options << v.toVariant().toString();
        // Editing needs the JSON boolean true; a missing field, 1 or the text "true" leaves the
        // cards without a button.
        m_mayEdit = o.value(QStringLiteral("can_edit")) == QJsonValue(true);
        m_state->succeed(ticket, m_rows.size());
    } else {
        m_state->fail(ticket, failure_text::readable(failure));
        if (!m_state->showsRows())
            m_rows.clear(); // rows no longer on show are never counted
    }
    render();
}

// Brings chips, cards and page in line with m_rows, m_filter, m_mayEdit and the search text. It
// changes none of these, so it can follow whatever does.
void BaDocumentStatusScreen::render()
{
    // Counts of the rows on show only (kept under the notice after a failed reload): a first
    // load, or one that failed, has none to tell, never 0.
    const bool answered =
        m_state->showsAnswer();
    for (QPushButton *chip : m_chips) {
        const QString f = chip->objectName().mid(7);
        chip->setText(answered ? chipLabel(f) + QStringLiteral(" (%1)").arg(count(f)) : chipLabel(f));
        // setChecked does not emit clicked, so this does not lead back into setFilter.
        chip->setChecked(f == m_filter);
    }
    QList<int> shown;
    const QString q = m_search->text().trimmed().toLower();
    for (int i = 0; i < m_rows.size(); ++i)
        if (passes(m_rows.at(i), q))
            shown.append(i);
    // Set before the check for an empty result, so that the model holds no old positions when
    // nothing matches.
    m_model->set(&m_rows, shown, m_mayEdit);
    if (shown.isEmpty()) {
        m_empty->setText(QStringLiteral("Nothing matches."));
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_list);
}

// Runs layout on the cell where it stands now, so scrolling and the list's width are counted in.
// The result is a null rectangle, which contains no point, when editing is not allowed. shownRow
// must be a row the model has.
QRect BaDocumentStatusScreen::editButtonRect(int shownRow) const
{
    const QRect cell = m_list->visualRect(m_model->index(shownRow, 0));
    return BaCardDelegate::layout(m_model->rowAt(shownRow), m_model->mayEdit(), cell.topLeft(), cell.width()).edit;
}

bool BaDocumentStatusScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on a card opens the associate; one on its Record/Update button edits the status.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(me->position().toPoint());
        if (me->button() == Qt::LeftButton && index.isValid()) {
            // This is a shown row. edit wants the position in m_rows, hence sourceIndex: with a
            // filter on, shown row 0 may be m_rows row 3.
            const int row = index.row();
            if (m_model->mayEdit() && editButtonRect(row).contains(me->position().toPoint()))
                detach(edit(m_model->sourceIndex(row)));
            else
                openRow(row);
            // The release is used up here, so the list does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Does nothing for a row out of range or when the screen has no navigator.
void BaDocumentStatusScreen::openRow(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_model->rowCount())
        return;
    const qint64 id = m_model->rowAt(shownRow).value(QStringLiteral("id")).toInteger();
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(approval_queues_routes::customerDetail,
                         {{approval_queues_routes::argId, id}, {approval_queues_routes::argType, QStringLiteral("ASSOCIATE")}}));
}

// row is a position in m_rows, not a shown row. It returns at once when the row is out of range or
// while an update is still running, so that a second one is not started over the first.
QCoro::Task<> BaDocumentStatusScreen::edit(int row, std::optional<QVariantMap> answer)
{
    if (row < 0 || row >= m_rows.size() || m_guard->isBusy())
        co_return;
    QPointer<BaDocumentStatusScreen> self(this);
    // A copy, because the list can change while the dialog is open and the notice at the end still
    // takes the name from this row.
    const QJsonObject r = m_rows.at(row);
    const qint64 id = r.value(QStringLiteral("id")).toInteger();
    ba_document_status_dialog::Options o;
    o.initial = r.toVariantMap();
    o.options = m_options;
    const QString who = r.value(QStringLiteral("name")).toString().isEmpty()
                            ? r.value(QStringLiteral("ba_code")).toString()
                            : r.value(QStringLiteral("name")).toString();
    o.title = QStringLiteral("Document Status — ") + who;
    QCoro::Task<std::optional<aq_desk::DocumentStatusSent>> editing =
        aq_desk::editDocumentStatus(this, m_live, m_guard, id, std::move(answer), o);
    const std::optional<aq_desk::DocumentStatusSent> sent = co_await std::move(editing);
    if (!self || !sent)
        co_return;
    // The row changes at once, with the counts.
    QJsonObject updated = m_rows.at(row);
    const QJsonObject &got = sent->reply;
    // Fields in the reply overwrite the row's, and fields it leaves out keep their value. When the
    // reply is empty, the body that was sent is merged instead, so the card still shows what was
    // recorded.
    for (auto it = got.begin(); it != got.end(); ++it)
        updated.insert(it.key(), *it);
    if (got.isEmpty())
        for (auto it = sent->body.begin(); it != sent->body.end(); ++it)
            updated.insert(it.key(), QJsonValue::fromVariant(*it));
    m_rows[row] = updated;
    // The filter is applied again too: under PARTIALLY_COMPLETE, a row just set to FULLY_COMPLETE
    // leaves the list and both counts move by one.
    render();
    aq_notice::success(this, QStringLiteral("Document Status Updated"),
                       r.value(QStringLiteral("name")).toString() + QStringLiteral(": ")
                           + BaDocumentStatus::label(updated.value(QStringLiteral("document_status")).toString()));
}
