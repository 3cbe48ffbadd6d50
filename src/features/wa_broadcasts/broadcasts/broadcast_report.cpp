/*
 * Builds the report column of one broadcast and keeps two independent streams of data on it.
 * setBroadcast() takes a snapshot of counts, keeps a copy and redraws the notices, bar, tiles and
 * failure reasons from it. loadRows() fetches the recipient pages for the current filter and
 * search, feeds the model, and finishes in showListState(), which derives the title, list height
 * and footer from the members. A tile's tap joins the two: it changes the filter, redraws the
 * tiles from the kept copy and starts a first-page load. The constructor starts no load, so the
 * owner has to call both entry points.
 */
#include "features/wa_broadcasts/broadcasts/broadcast_report.h"

#include "features/wa_broadcasts/broadcasts/broadcast_card.h"
#include "features/wa_broadcasts/broadcasts/recipient_model.h"
#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace wa_bc_look;
using wa_broadcast::Broadcast;
using wa_broadcast::BroadcastService;

namespace {

// One clickable count. The selected look is fixed at construction, so a change of filter shows
// only once showTiles() has built new tiles.
class StatTile : public QWidget
{
public:
    StatTile(const QString &label, qint64 value, std::optional<qint64> base, QRgb colour,
             bool selected, std::function<void()> tap, QWidget *parent)
        : QWidget(parent), m_tap(std::move(tap))
    {
        setObjectName(QStringLiteral("statTile"));
        setProperty("tileLabel", label);
        setProperty("selected", selected);
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground, true);
        setFixedWidth(118);
        setCursor(Qt::PointingHandCursor);
        // The #statTile selector keeps the border and background on the tile itself. Without it
        // the two labels inside would inherit the box as well.
        setStyleSheet(QStringLiteral("#statTile { background: %1; border: 1px solid %2; "
                                     "border-radius: 8px; }")
                          .arg(selected ? hex(paleBlue) : QStringLiteral("white"),
                               selected ? hex(sky) : hex(border)));
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(10, 8, 10, 8);
        auto *n = new QLabel(QString::number(value), this);
        QFont big = n->font();
        big = theme::scaledFont(big, 1.5);
        big.setBold(true);
        n->setFont(big);
        n->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colour)));
        v->addWidget(n);
        // One line, cut with an ellipsis where the tile is too narrow.
        auto *l = new ElidedLabel(BroadcastReport::tileLabel(label, value, base), this);
        l->setObjectName(QStringLiteral("statTileLabel"));
        l->setFont(theme::scaledFont(l->font(), 0.85));
        l->setStyleSheet(QStringLiteral("color: %1;").arg(hex(grey)));
        v->addWidget(l);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Other buttons do nothing, so a right click does not change the filter.
        if (event->button() == Qt::LeftButton)
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

} // namespace

// The share is value over base, rounded to a whole percent with halves going up: 45 of 60 gives
// "75%", 1 of 8 is 12.5 and gives "13%". Without a base, or with a base below 1, the label comes
// back unchanged, which also keeps the division away from zero.
QString BroadcastReport::tileLabel(const QString &label, qint64 value, std::optional<qint64> base)
{
    if (!base || *base < 1)
        return label;
    const qint64 share = std::llround(double(value) * 100.0 / double(*base));
    return label + QStringLiteral(" · ") + QString::number(share) + QStringLiteral("%");
}

// m_broadcast starts as a default Broadcast rather than null, so showTiles() can read its counts
// even when a tile is redrawn before the first setBroadcast().
BroadcastReport::BroadcastReport(qint64 id, QWidget *parent)
    : QWidget(parent), m_id(id), m_broadcast(std::make_unique<Broadcast>())
{
    setObjectName(QStringLiteral("broadcastReport"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_stopped = wrappedLabel({}, {}, QStringLiteral("broadcastStopped"), this);
    m_stopped->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 10px; "
                                            "border-radius: 8px;")
                                 .arg(hex(paleRed), hex(failRed)));
    v->addWidget(m_stopped);
    m_startError = wrappedLabel({}, QStringLiteral("color: %1;").arg(hex(amber)), QStringLiteral("broadcastStartError"), this);
    v->addWidget(m_startError);

    QVBoxLayout *progress = nullptr;
    v->addWidget(broadcast_card::make(QStringLiteral("Progress"), this, &progress));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("broadcastBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    // The bar works in whole percent; setBroadcast() clamps the progress to this range before
    // setting it.
    m_bar->setRange(0, 100);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: #E5E7EB; border: none; "
                                        "border-radius: 4px; } QProgressBar::chunk { background: "
                                        "%1; border-radius: 4px; }")
                             .arg(hex(okGreen)));
    progress->addWidget(m_bar);
    m_done = textLabel({}, this);
    m_done->setObjectName(QStringLiteral("broadcastDoneLine"));
    progress->addWidget(m_done);
    m_tiles = new QWidget(this);
    m_tilesLayout = new FlowLayout(m_tiles, 8, 8);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(m_tiles);
    m_reasons = new QWidget(this);
    m_reasonsLayout = new QVBoxLayout(m_reasons);
    m_reasonsLayout->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(m_reasons);

    QVBoxLayout *list = nullptr;
    QWidget *listCard = broadcast_card::make(QStringLiteral("All numbers"), this, &list);
    // The title label is made inside the card and looked up by its object name. The lookup gives
    // null when no such label exists, which is why showListState() tests the pointer.
    m_listTitle = listCard->findChild<QLabel *>(QStringLiteral("broadcastCardTitle"));
    v->addWidget(listCard);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("recipientSearch"));
    m_searchField->setPlaceholderText(QStringLiteral("Search name or number, then Enter"));
    m_searchField->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    list->addWidget(m_searchField);
    // The rows and their footer; the loaded state shows them, the failure or "Nothing here."
    auto *rows = new QWidget;
    auto *rv = new QVBoxLayout(rows);
    rv->setContentsMargins(0, 0, 0, 0);
    m_model = new RecipientModel(this);
    m_list = new QListView(rows);
    m_list->setObjectName(QStringLiteral("recipientList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new RecipientDelegate(m_list));
    // Rows differ in height: RecipientDelegate adds a third line to a recipient with an error.
    m_list->setUniformItemSizes(false);
    // The page scrolls, not the list: the list is as tall as its rows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    rv->addWidget(m_list);
    m_more = new QPushButton(QStringLiteral("Load more"), rows);
    m_more->setObjectName(QStringLiteral("recipientMore"));
    m_more->setFlat(true);
    rv->addWidget(m_more, 0, Qt::AlignHCenter);
    // A further page that failed: the rows on show stay, its Retry asks for that page again.
    m_moreFailed = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, {}, rows);
    m_moreFailed->setObjectName(QStringLiteral("recipientMoreError"));
    rv->addWidget(m_moreFailed);
    m_state = new LoadedStateView(rows, this);
    m_state->setObjectName(QStringLiteral("recipientState"));
    m_state->setEmptyText(QStringLiteral("Nothing here."));
    list->addWidget(m_state);

    // The typed text becomes the search only on Enter. Loads read m_search and not the field, so a
    // half-typed word cannot mix into a "Load more" of the list on show.
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        m_search = m_searchField->text().trimmed();
        detach(loadRows());
    });
    connect(m_more, &QPushButton::clicked, this, [this] { detach(loadRows(true)); });
    connect(m_moreFailed, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(loadRows(true)); });
    // The filter on show again.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadRows()); });
    // Puts the title, footer and list height into their empty state before any load has run.
    showListState();
}

// Defined here because the header only forward-declares Broadcast, and the unique_ptr needs the
// complete type to delete it.
BroadcastReport::~BroadcastReport() = default;

void BroadcastReport::setBroadcast(const Broadcast &b)
{
    *m_broadcast = b;
    // The text always carries the "Stopped: " prefix, so visibility has to follow lastError itself
    // and not the label's text.
    m_stopped->setVisible(!b.lastError.isEmpty());
    m_stopped->setText(QStringLiteral("Stopped: ") + b.lastError);
    // A start error is shown only when the broadcast is neither a draft nor sending; in those two
    // states the text is set but stays hidden.
    const bool showStart = b.status != QLatin1String("DRAFT") &&
                           b.status != QLatin1String("SENDING") && !b.startError.isEmpty();
    m_startError->setVisible(showStart);
    m_startError->setText(b.startError);
    const wa_broadcast::BroadcastCounts &c = b.report;
    // With no numbers the bar stays at 0, whatever progress says.
    m_bar->setValue(c.total > 0 ? int(std::clamp<qint64>(c.progress, 0, 100)) : 0);
    // Done means no longer queued, whatever the result: 200 numbers with 50 queued read "150 of
    // 200 done". The time left is added only if there is an estimate and at least one number still
    // waits.
    QString done = QStringLiteral("%1 of %2 done").arg(c.total - c.queued).arg(c.total);
    if (c.etaSeconds && c.queued >= 1)
        done += QStringLiteral("  ·  ") + meta_display::etaText(*c.etaSeconds) +
                QStringLiteral(" left");
    m_done->setText(done);
    // Reads the counts from m_broadcast, so the copy at the top of this method has to come first.
    showTiles();
    // The old lines go before the new ones are added; otherwise each refresh would repeat the
    // reasons below the previous ones.
    clearLayout(m_reasonsLayout, LayoutClear::Delete);
    m_reasons->setVisible(!c.failureReasons.isEmpty());
    if (!c.failureReasons.isEmpty()) {
        m_reasonsLayout->addWidget(
            new MetaSectionLabel(QStringLiteral("Why some failed"), m_reasons));
        for (const wa_broadcast::FailureReason &r : c.failureReasons) {
            QLabel *l = textLabel({}, m_reasons);
            l->setText(QString::number(r.count) + QStringLiteral(" × ") + r.reason);
            m_reasonsLayout->addWidget(l);
        }
    }
}

// Rebuilds the whole row of tiles from the kept counts. Both new counts and a new filter come
// through here, since a tile cannot be updated in place.
void BroadcastReport::showTiles()
{
    clearLayout(m_tilesLayout, LayoutClear::Delete);
    const wa_broadcast::BroadcastCounts &c = m_broadcast->report;
    // The tap captures key by value, because it runs long after this call and its arguments are
    // gone.
    auto tile = [this](const QString &label, qint64 value, std::optional<qint64> base, QRgb colour,
                       const QString &key) {
        m_tilesLayout->addWidget(new StatTile(label, value, base, colour, m_bucket == key,
                                              [this, key] { setBucket(key); }, m_tiles));
    };
    tile(QStringLiteral("Numbers"), c.total, std::nullopt, slate, QString());
    // The base differs by tile. Sent and Failed are shares of all numbers, while Delivered, Read
    // and Replied are shares of those sent. With 200 numbers, 160 sent and 120 delivered, the
    // tiles say Sent 80% and Delivered 75%, not 60%.
    tile(QStringLiteral("Sent"), c.sent, c.total, slate, QStringLiteral("sent"));
    tile(QStringLiteral("Delivered"), c.delivered, c.sent, sky, QStringLiteral("delivered"));
    tile(QStringLiteral("Read"), c.read, c.sent, leaf, QStringLiteral("read"));
    tile(QStringLiteral("Replied"), c.replied, c.sent, purple, QStringLiteral("replied"));
    tile(QStringLiteral("Failed"), c.failed, c.total, failRed, QStringLiteral("failed"));
    tile(QStringLiteral("Waiting"), c.queued, std::nullopt, slate, QStringLiteral("queued"));
    if (c.skipped > 0)
        tile(QStringLiteral("Skipped"), c.skipped, std::nullopt, slate, QStringLiteral("skipped"));
}

void BroadcastReport::setBucket(const QString &key)
{
    // Tapping the selected tile again clears the filter. The "Numbers" tile has the empty key, so
    // it ends at no filter from either side.
    m_bucket = m_bucket == key ? QString() : key;
    // Moves the highlight at once, without waiting for the answer of the load started next.
    showTiles();
    detach(loadRows());
}

// Fixes the list's height to the sum of its row heights plus the frame, since its own scroll bars
// are off and a shorter list would cut rows away. It has to run after each change of the model's
// rows; showListState() sees to that. An empty list gets a height of 1.
void BroadcastReport::fitList()
{
    int height = 2 * m_list->frameWidth();
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(std::max(height, 1));
}

// Brings the title, rows and footer in line with the members. It changes none of them, so it can
// be called at any point, and loadRows() does so both before the request and after the answer.
void BroadcastReport::showListState()
{
    // The heading is the filter key with a capital first letter, "sent" becoming "Sent".
    QString title;
    if (m_bucket.isEmpty())
        title = QStringLiteral("All numbers");
    else
        title = m_bucket.left(1).toUpper() + m_bucket.mid(1);
    // The count only of an answer for this filter: never 0 under a failure, nor another
    // filter's while this one loads.
    if (m_listTitle)
        m_listTitle->setText(m_totalFor == m_bucket + QLatin1Char('|') + m_search
                                 ? title + QStringLiteral(" (") + QString::number(m_total) +
                                       QStringLiteral(")")
                                 : title);
    m_moreFailed->setVisible(m_moreError.has_value());
    m_moreFailed->setMessage(m_moreError.value_or(QString()));
    m_list->setVisible(m_model->rowCount() > 0);
    fitList();
    // The button shows while the model holds fewer rows than the total, say 50 of 120. After a
    // failed further page it gives way to the error block, so there is one way to retry and not
    // two.
    m_more->setVisible(m_model->rowCount() < m_total && !m_moreError);
    m_more->setEnabled(!m_loading);
    m_more->setText(m_loading ? QStringLiteral("Loading...") : QStringLiteral("Load more"));
}

// Loads the first page, or the next one when more is set. Each call takes a generation from
// m_pages, and an answer whose generation is no longer current is dropped.
QCoro::Task<> BroadcastReport::loadRows(bool more)
{
    // "Load more" waits its turn; a first-page load (tile, search, refresh) always goes and
    // the newest one wins.
    if (more && m_loading)
        co_return;
    // The widget can be destroyed while the request is pending. After the co_await, self must be
    // tested before any member is touched.
    QPointer<BroadcastReport> self(this);
    const int gen = m_pages.begin();
    // Copies of the filter and search as they are now. Both members can change during the wait,
    // and the answer has to be recorded under the filter it was asked for.
    const QString bucket = m_bucket;
    const QString search = m_search;
    const QString view = bucket + QLatin1Char('|') + search;
    // The next page starts after the rows already held: with 50 rows in the model the offset is
    // 50.
    const qint64 offset = more ? m_model->rowCount() : 0;
    // The first page of the filter on show is a reload: its failure keeps the rows, not
    // current; another filter's failure shows alone.
    const int shown = more ? 0 : m_state->beginView(view);
    m_loading = true;
    // Any new load removes an earlier "Load more" failure, so the block does not outlast the
    // attempt it belongs to.
    m_moreError.reset();
    showListState();
    try {
        QCoro::Task<wa_broadcast::RecipientPage> loading =
            BroadcastService::recipients(m_id, bucket, offset, search);
        const wa_broadcast::RecipientPage page = co_await std::move(loading);
        // A superseded load leaves without resetting m_loading, because the flag now belongs to
        // the newer load that is still running. The order of the test matters, as m_pages is a
        // member of the widget.
        if (!self || !m_pages.isCurrent(gen))
            co_return;
        m_loading = false;
        // Past the time limit a first page's failure stands.
        if (more || m_state->isCurrent(shown)) {
            if (more)
                m_model->appendRows(page.rows);
            else
                m_model->setRows(page.rows);
            m_total = page.total;
            // Stored together with the total, so that showListState() can tell whether the count
            // fits the filter on show. For the filter "sent" and the search "ravi" this is
            // "sent|ravi".
            m_totalFor = view;
            // A first page starts the sum afresh and further pages add to it: 2 skipped, then 1
            // more, gives 3.
            m_skipped = (more ? m_skipped : 0) + page.skipped;
            if (more) {
                m_state->setRowCount(m_model->rowCount());
                m_state->setSkipped(m_skipped);
            } else {
                m_state->succeed(shown, m_model->rowCount(), m_skipped);
            }
        }
    } catch (const std::exception &e) {
        if (!self || !m_pages.isCurrent(gen))
            co_return;
        m_loading = false;
        const QString text = wa_dialog_kit::failureText(e);
        // A failed further page is kept apart from the list's own state, so the rows already
        // loaded stay in view. A failed first page goes to the state view, which decides between
        // keeping the rows and showing the failure alone.
        if (more)
            m_moreError = text;
        else
            m_state->fail(shown, text, LoadedStateView::statusOf(e));
    }
    // Tested after the try block, so it covers both a thrown error and an answer that came after
    // the state had already failed.
    if (!more && m_state->phase() == LoadedStateView::Phase::Failed) {
        // Another filter's rows never stand under this title.
        m_model->setRows({});
        // A total of 0 also hides "Load more", and without m_totalFor the title drops its count.
        m_total = 0;
        m_totalFor.reset();
        m_skipped = 0;
    }
    showListState();
}
