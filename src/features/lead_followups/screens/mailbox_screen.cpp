#include "features/lead_followups/screens/mailbox_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_followups/models/mail_rows.h"
#include "features/lead_followups/screens/page_frame.h"
#include "features/lead_followups/widgets/mail_compose_sheet.h"
#include "features/lead_followups/widgets/mail_reading_sheets.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QEventLoop>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

Q_DECLARE_METATYPE(mail_rows::Look)

namespace {

using Folder = MailService::Folder;

constexpr int kRowHeight = 74;
constexpr int kBadgeLine = 24;
// Room after the last row, inside the scroll, for the floating Compose.
constexpr int kRoomBelowLast = 90;
const QColor kPrimaryColour(0x00, 0x4B, 0x93);

enum Role { LookRole = Qt::UserRole + 1 };

QString cleanError(const std::exception &e, const QString &fallback)
{
    QString text = AppError::userText(QString::fromUtf8(e.what()));
    text.remove(QStringLiteral("Exception: "));
    text = text.trimmed();
    return text.isEmpty() ? fallback : text;
}

// One row: the folder's badge, the address with a clip and the time, the subject with the
// conversation's count, and the linked lead or client.
class MailRowDelegate : public QStyledItemDelegate
{
public:
    MailRowDelegate(Folder folder, QObject *parent) : QStyledItemDelegate(parent), m_folder(folder) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        Q_UNUSED(option);
        const auto look = index.data(LookRole).value<mail_rows::Look>();
        // No width of its own: the list makes each row as wide as its viewport. (The option's
        // rect is the whole view's, scroll bar included, and would scroll sideways.)
        const int room = index.row() == index.model()->rowCount() - 1 ? kRoomBelowLast : 0;
        return {0, kRowHeight + (look.badge.isEmpty() ? 0 : kBadgeLine) + room};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto look = index.data(LookRole).value<mail_rows::Look>();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = cardRect(option.rect, index);
        const QRectF box = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        const bool hover = option.state & QStyle::State_MouseOver;
        p->fillPath(path, look.unread ? QColor(0xF0, 0xF5, 0xFB) : QColor(Qt::white));
        p->setPen(QPen(look.unread || hover ? QColor(0xB7, 0xCC, 0xE4) : QColor(0xE2, 0xE8, 0xF0), 1));
        p->drawPath(path);

        const QRect r = card.adjusted(14, 10, -14, -10);
        const QRect badge(r.left(), r.top() + 2, 38, 38);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xE0, 0xEC, 0xF8));
        p->drawEllipse(badge);
        QFont base = option.font;
        QFont iconFont = base;
        iconFont.setPixelSize(16);
        p->setFont(iconFont);
        p->setPen(kPrimaryColour);
        p->drawText(badge, Qt::AlignCenter, mail_rows::folderIcon(m_folder));

        const int left = badge.right() + 12;
        int right = r.right();
        if (look.unread) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0xDC, 0x26, 0x26));
            p->drawEllipse(QRect(right - 8, r.top() + 26, 8, 8));
            right -= 16;
        }
        // First line: address ... clip, time.
        QFont small = base;
        small.setPixelSize(11);
        p->setFont(small);
        const QFontMetrics sm(small);
        const int timeW = sm.horizontalAdvance(look.time);
        const QRect line1(left, r.top(), right - left, 20);
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(line1, Qt::AlignRight | Qt::AlignVCenter, look.time);
        int addrRight = line1.right() - timeW - 8;
        if (look.hasFiles) {
            p->drawText(QRect(addrRight - 16, line1.top(), 16, line1.height()), Qt::AlignCenter,
                        QStringLiteral("📎"));
            addrRight -= 22;
        }
        QFont addrFont = base;
        addrFont.setPixelSize(14);
        addrFont.setWeight(look.unread ? QFont::ExtraBold : QFont::DemiBold);
        p->setFont(addrFont);
        p->setPen(QColor(0x0F, 0x17, 0x2A));
        const QRect addrRect(left, line1.top(), qMax(0, addrRight - left), line1.height());
        p->drawText(addrRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(addrFont).elidedText(look.address, Qt::ElideRight, addrRect.width()));
        // Second line: subject and count.
        QFont subjectFont = base;
        subjectFont.setPixelSize(13);
        subjectFont.setWeight(look.unread ? QFont::Bold : QFont::Normal);
        const QRect line2(left, line1.bottom() + 4, right - left, 22);
        int subjectRight = line2.right();
        pill::Style countStyle;
        countStyle.background = QColor(0xF1, 0xF5, 0xF9);
        countStyle.foreground = QColor(0x47, 0x55, 0x69);
        countStyle.height = 18;
        countStyle.padding = 6;
        const QString count = QString::number(look.count);
        if (look.count > 1) {
            p->setFont(small);
            const QSize cs = pill::sizeFor(small, count, countStyle, p->device());
            subjectRight -= cs.width() + 8;
        }
        p->setFont(subjectFont);
        p->setPen(QColor(0x33, 0x41, 0x55));
        const QFontMetrics subjectMetrics(subjectFont);
        const QString subject =
            subjectMetrics.elidedText(look.subject, Qt::ElideRight, qMax(0, subjectRight - left));
        p->drawText(QRect(left, line2.top(), subjectRight - left, line2.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, subject);
        if (look.count > 1) {
            p->setFont(small);
            const int after = left + subjectMetrics.horizontalAdvance(subject) + 8;
            pill::paint(p, QRect(after, line2.top(), line2.right() - after, line2.height()), count,
                        countStyle);
        }
        if (!look.badge.isEmpty()) {
            pill::Style green;
            green.background = QColor(0xDC, 0xFC, 0xE7);
            green.foreground = QColor(0x15, 0x80, 0x3D);
            green.height = 20;
            p->setFont(small);
            pill::paint(p, QRect(left, line2.bottom() + 4, right - left, 20), look.badge, green);
        }
        p->restore();
    }

    // The card of a row, without the room after the last one.
    static QRect cardRect(const QRect &rect, const QModelIndex &index)
    {
        const bool last = index.row() == index.model()->rowCount() - 1;
        return last ? rect.adjusted(0, 0, 0, -kRoomBelowLast) : rect;
    }

private:
    Folder m_folder;
};

// The rows. The last one carries the room below it, so the floating Compose never covers it
// at the end of the scroll; a point in that room is on no row.
class MailRowsView : public QListView
{
public:
    using QListView::QListView;

    QModelIndex indexAt(const QPoint &point) const override
    {
        const QModelIndex index = QListView::indexAt(point);
        if (index.isValid() && !MailRowDelegate::cardRect(visualRect(index), index).contains(point))
            return {};
        return index;
    }
};

QPixmap glyphIcon(const QString &glyph)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f;
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(kPrimaryColour);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return pm;
}

QString chipStyle(bool inForce)
{
    return inForce ? QStringLiteral("QPushButton{background:#004B93;color:white;border:1px solid #004B93;"
                                    "border-radius:16px;padding:0 14px;font-weight:600;min-height:30px;}")
                   : QStringLiteral("QPushButton{background:white;color:#334155;border:1px solid #CBD5E1;"
                                    "border-radius:16px;padding:0 14px;font-weight:500;min-height:30px;}"
                                    "QPushButton:hover{border-color:#004B93;}");
}


// The current tab's underline. It lies under the current tab and, when the tab changes, glides
// to the new one over the page's slide, with its easing.
class TabMarker : public QWidget
{
public:
    TabMarker(QTabBar *bar, int ms) : QWidget(bar), m_bar(bar), m_ms(ms)
    {
        setObjectName(QStringLiteral("mailboxTabMarker"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_move = new QVariantAnimation(this);
        m_move->setObjectName(QStringLiteral("mailboxTabMarkerMove"));
        m_move->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setGeometry(v.toRect()); });
        connect(bar, &QTabBar::currentChanged, this, [this] { glide(); });
        bar->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Tabs shift when the bar is laid out, resized or scrolled.
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::Paint:
            place();
            break;
        default:
            break;
        }
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFF004B93));
    }

private:
    QRect target() const
    {
        const QRect tab = m_bar->tabRect(m_bar->currentIndex());
        return tab.isValid() ? QRect(tab.left(), tab.bottom() - 2, tab.width(), 3) : QRect();
    }
    void place()
    {
        if (m_move->state() == QAbstractAnimation::Running)
            return;
        const QRect to = target();
        if (geometry() != to)
            setGeometry(to);
        raise();
    }
    void glide()
    {
        const QRect to = target();
        const int ms = effects::duration(m_ms);
        m_move->stop();
        if (ms <= 0 || !m_bar->isVisible() || geometry().isEmpty() || !to.isValid()) {
            setGeometry(to);
            return;
        }
        m_move->setDuration(ms);
        m_move->setStartValue(geometry());
        m_move->setEndValue(to);
        m_move->start();
        raise();
    }

    QTabBar *m_bar;
    int m_ms;
    QVariantAnimation *m_move = nullptr;
};

} // namespace

// ---- Rows

MailRowModel::MailRowModel(Folder folder, const QString &portal, QObject *parent)
    : QAbstractListModel(parent), m_folder(folder), m_portal(portal)
{
}

int MailRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant MailRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject &mail = m_rows.at(index.row());
    if (role == LookRole)
        return QVariant::fromValue(mail_rows::lookOf(mail, m_folder, m_portal));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const mail_rows::Look look = mail_rows::lookOf(mail, m_folder, m_portal);
        return look.address + QStringLiteral(" — ") + look.subject;
    }
    if (role == Qt::ToolTipRole)
        return mail_rows::lookOf(mail, m_folder, m_portal).subject;
    return {};
}

void MailRowModel::setRows(QList<QJsonObject> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void MailRowModel::appendRows(const QList<QJsonObject> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void MailRowModel::markRead(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].insert(QStringLiteral("is_read"), true);
    emit dataChanged(index(row), index(row));
}

// ---- One folder

MailListPage::MailListPage(Folder folder, const QString &portal, QWidget *parent)
    : QWidget(parent), m_folder(folder), m_portal(portal)
{
    setObjectName(QStringLiteral("mailListPage"));
    m_filters.portal = portal;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 0);
    root->setSpacing(10);

    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("mailSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search subject, email or message..."));
    m_search->setClearButtonEnabled(false);
    m_search->addAction(QIcon(glyphIcon(QStringLiteral("🔍"))), QLineEdit::LeadingPosition);
    m_search->setFixedHeight(40);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit#mailSearch{background:white;border:1px solid #CBD5E1;"
                       "border-radius:10px;padding:0 8px;font-size:13px;}"
                       "QLineEdit#mailSearch:focus{border-color:#004B93;}") +
        theme::offFieldRule(QStringLiteral("QLineEdit#mailSearch")));
    searchRow->addWidget(m_search, 1);
    auto *go = new QPushButton(QStringLiteral("→"), this);
    go->setObjectName(QStringLiteral("mailSearchGo"));
    go->setToolTip(QStringLiteral("Search"));
    go->setFixedSize(40, 40);
    // A square as high as the search: the application's button padding would leave its arrow
    // no room.
    go->setStyleSheet(QStringLiteral("QPushButton#mailSearchGo{padding:0;}"));
    searchRow->addWidget(go);
    root->addLayout(searchRow);
    connect(go, &QPushButton::clicked, this, [this] { detach(load()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });

    auto *chipScroll = new QScrollArea(this);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(44);
    m_chips = new QWidget;
    new QHBoxLayout(m_chips);
    m_chips->layout()->setContentsMargins(0, 2, 0, 2);
    m_chips->layout()->setSpacing(8);
    chipScroll->setWidget(m_chips);
    root->addWidget(chipScroll);

    auto *content = new QWidget;
    auto *cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(6);
    m_model = new MailRowModel(folder, portal, this);
    m_list = new MailRowsView(content);
    m_list->setObjectName(QStringLiteral("mailRows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new MailRowDelegate(folder, m_list));
    m_list->setSpacing(5);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    pull_to_refresh::attach(m_list, [this] { detach(load()); });
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { detach(openRow(index.row())); });
    cv->addWidget(m_list, 1);
    m_more = new QPushButton(QStringLiteral("Load more"), content);
    m_more->setObjectName(QStringLiteral("mailLoadMore"));
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, [this] { detach(loadMore()); });
    cv->addWidget(m_more, 0, Qt::AlignHCenter);
    m_state = new LoadedStateView(content, this);
    m_state->setObjectName(QStringLiteral("mailListState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load mail"));
    auto *empty = new QWidget;
    auto *ev = new QVBoxLayout(empty);
    ev->setAlignment(Qt::AlignCenter);
    auto *emptyIcon = new QLabel(mail_rows::folderIcon(folder), empty);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:48px;"));
    ev->addWidget(emptyIcon);
    m_empty = new QLabel(empty);
    m_empty->setObjectName(QStringLiteral("mailEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color:#475569;font-weight:700;font-size:15px;"));
    ev->addWidget(m_empty);
    // Scrollable, so that pulling it down reloads as the rows do.
    auto *emptyScroll = new QScrollArea;
    emptyScroll->setObjectName(QStringLiteral("mailEmpty"));
    emptyScroll->setFrameShape(QFrame::NoFrame);
    emptyScroll->setWidgetResizable(true);
    emptyScroll->setWidget(empty);
    emptyScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    empty->setStyleSheet(QStringLiteral("background:transparent;"));
    pull_to_refresh::attach(emptyScroll, [this] { detach(load()); });
    m_state->setEmptyWidget(emptyScroll);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(m_state, 1);
    rebuildChips();
}

void MailListPage::start()
{
    if (m_started)
        return;
    m_started = true;
    detach(load());
}

QString MailListPage::emptyText() const
{
    const bool filtered = m_filters.anySet() || !m_search->text().isEmpty();
    return filtered ? QStringLiteral("No mail matches these filters") : mail_rows::emptyLabel(m_folder);
}

MailFilters MailListPage::requestFilters() const
{
    return m_filters.copyWith({.search = m_search->text().trimmed()});
}

QCoro::Task<> MailListPage::load()
{
    QPointer<MailListPage> self(this);
    m_started = true;
    m_loading = true;
    const MailFilters filters = requestFilters();
    // The same filters and search again (a pull, Try again, back from a conversation) are a
    // reload: its failure keeps the rows on show, not current.
    QStringList view;
    for (const auto &[key, value] : filters.toQuery())
        view << key + QLatin1Char('=') + value;
    const int load = m_state->beginView(view.join(QChar(0x1f)));
    ++m_listLoad;
    MailList list;
    try {
        auto fetching = MailService::fetchFolder(m_folder, filters);
        MailList got = co_await std::move(fetching);
        list = std::move(got);
    } catch (const std::exception &e) {
        if (!self || !m_state->isCurrent(load))
            co_return;
        m_loading = false;
        m_state->fail(load, cleanError(e, QStringLiteral("The mailbox could not be loaded")));
        co_return;
    }
    if (!self || !m_state->isCurrent(load))
        co_return;
    m_loading = false;
    m_shownFilters = filters;
    m_page = list.page;
    m_hasMore = list.hasMore;
    m_model->setRows(std::move(list.rows));
    m_more->setEnabled(true);
    m_more->setText(QStringLiteral("Load more"));
    m_more->setVisible(m_hasMore);
    m_empty->setText(emptyText());
    m_state->succeed(load, m_model->rowCount(), list.skipped);
}

QCoro::Task<> MailListPage::loadMore()
{
    if (!m_hasMore || !m_more->isEnabled())
        co_return;
    QPointer<MailListPage> self(this);
    m_more->setEnabled(false);
    m_more->setText(QStringLiteral("Loading…"));
    const MailFilters filters = m_shownFilters;
    const int next = m_page + 1;
    const int forLoad = m_listLoad;
    QString failure;
    MailList list;
    try {
        auto fetching = MailService::fetchFolder(m_folder, filters, next);
        MailList got = co_await std::move(fetching);
        list = std::move(got);
    } catch (const std::exception &e) {
        failure = cleanError(e, QStringLiteral("More mail could not be loaded"));
    }
    // A load of the first page since has replaced the rows (or is on its way): this page
    // belongs to the old ones, and the new load sets the button.
    if (!self || m_listLoad != forLoad)
        co_return;
    m_more->setEnabled(true);
    m_more->setText(QStringLiteral("Load more"));
    if (!failure.isEmpty()) {
        SnackBar::show(this, failure, SnackBar::Kind::Error, 4000);
        co_return;
    }
    m_page = next;
    m_hasMore = list.hasMore;
    m_model->appendRows(list.rows);
    m_more->setVisible(m_hasMore);
    m_state->setRowCount(m_model->rowCount());
}

QCoro::Task<> MailListPage::openRow(int row)
{
    if (row < 0 || row >= m_model->rows().size())
        co_return;
    QPointer<MailListPage> self(this);
    const QJsonObject mail = m_model->rows().at(row);
    if (mail_rows::isThreaded(m_folder)) {
        const QJsonValue key = mail.value(QStringLiteral("thread_key"));
        if (!key.isString() || key.toString().trimmed().isEmpty()) {
            SnackBar::show(this, QStringLiteral("This conversation cannot be opened"),
                           SnackBar::Kind::Error, 4000);
            co_return;
        }
        auto showing = MailThreadSheet::open(this, key.toString(), m_portal);
        co_await std::move(showing);
        if (self) {
            auto reloading = load();
            co_await std::move(reloading);
        }
        co_return;
    }
    if (mail.value(QStringLiteral("is_read")) != QJsonValue(true)) {
        const QJsonValue id = mail.value(QStringLiteral("id"));
        const double n = id.toDouble(-1);
        if (!id.isDouble() || n <= 0 || n != std::floor(n)) {
            SnackBar::show(this, QStringLiteral("This mail cannot be opened"), SnackBar::Kind::Error, 4000);
            co_return;
        }
        bool marked = false;
        try {
            auto marking = MailService::markRead(static_cast<qint64>(n), m_portal);
            marked = co_await std::move(marking);
        } catch (...) {
            marked = false; // the mail opens all the same; it stays unread
        }
        if (!self)
            co_return;
        if (marked) {
            // The same row, unless a reload meanwhile replaced the rows.
            const int at = m_model->rows().indexOf(mail);
            m_model->markRead(at);
        }
    }
    // A page left while its read mark ran opens nothing over the next screen.
    if (!isVisible())
        co_return;
    auto showing = MailDetailSheet::open(this, mail);
    co_await std::move(showing);
}

void MailListPage::setReadFilter(std::optional<bool> value)
{
    m_filters = value ? m_filters.copyWith({.isRead = value}) : m_filters.copyWith({.clearIsRead = true});
    rebuildChips();
    detach(load());
}

void MailListPage::toggleAttachmentFilter()
{
    m_filters = m_filters.hasAttachment == std::optional<bool>(true)
                    ? m_filters.copyWith({.clearHasAttachment = true})
                    : m_filters.copyWith({.hasAttachment = true});
    rebuildChips();
    detach(load());
}

void MailListPage::setDateRange(const QDate &from, const QDate &to)
{
    m_filters = m_filters.copyWith({.dateFrom = from, .dateTo = to});
    rebuildChips();
    detach(load());
}

void MailListPage::clearDateRange()
{
    m_filters = m_filters.copyWith({.clearDateRange = true});
    rebuildChips();
    detach(load());
}

QCoro::Task<> MailListPage::pickDateRange()
{
    QPointer<MailListPage> self(this);
    const QDate today = date_utils::todayIst();
    const bool both = m_filters.dateFrom.isValid() && m_filters.dateTo.isValid();
    auto picking = date_pick::pickRange(this, both ? m_filters.dateFrom : QDate(),
                                        both ? m_filters.dateTo : QDate(),
                                        QDate(today.year() - 3, 1, 1), today,
                                        QColor(palette::brandBlue));
    const auto picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setDateRange(picked->first, picked->second);
}

void MailListPage::rebuildChips()
{
    auto *layout = static_cast<QHBoxLayout *>(m_chips->layout());
    // Gone at once for every look-up by name, though deleted later (a chip's own click may
    // have asked for the rebuild).
    clearLayout(layout, LayoutClear::HideUnnameAndDeleteLater);
    auto chip = [this, layout](const QString &name, const QString &text, bool inForce) {
        auto *b = new QPushButton(text, m_chips);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setChecked(inForce);
        b->setFixedHeight(32);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(chipStyle(inForce));
        layout->addWidget(b);
        return b;
    };
    connect(chip(QStringLiteral("mailChipAll"), QStringLiteral("All"), !m_filters.isRead),
            &QPushButton::clicked, this, [this] { setReadFilter(std::nullopt); });
    connect(chip(QStringLiteral("mailChipUnread"), QStringLiteral("Unread"),
                 m_filters.isRead == std::optional<bool>(false)),
            &QPushButton::clicked, this, [this] { setReadFilter(false); });
    connect(chip(QStringLiteral("mailChipRead"), QStringLiteral("Read"),
                 m_filters.isRead == std::optional<bool>(true)),
            &QPushButton::clicked, this, [this] { setReadFilter(true); });
    connect(chip(QStringLiteral("mailChipAttachment"), QStringLiteral("📎 Attachment"),
                 m_filters.hasAttachment == std::optional<bool>(true)),
            &QPushButton::clicked, this, [this] { toggleAttachmentFilter(); });
    const bool ranged = m_filters.dateFrom.isValid() && m_filters.dateTo.isValid();
    const QLocale english(QLocale::English);
    const QString rangeText =
        ranged ? english.toString(m_filters.dateFrom, QStringLiteral("dd MMM")) + QStringLiteral(" - ") +
                     english.toString(m_filters.dateTo, QStringLiteral("dd MMM"))
               : QStringLiteral("Date range");
    QPushButton *range = chip(QStringLiteral("mailChipRange"), QStringLiteral("📅 ") + rangeText, ranged);
    connect(range, &QPushButton::clicked, this, [this] { detach(pickDateRange()); });
    screen_openers::declare(this, QStringLiteral("mail date range"), [range] { range->click(); });
    if (ranged) {
        auto *clear = new QPushButton(QStringLiteral("✕"), m_chips);
        clear->setObjectName(QStringLiteral("mailChipRangeClear"));
        clear->setToolTip(QStringLiteral("Clear dates"));
        clear->setFixedSize(26, 26);
        clear->setStyleSheet(QStringLiteral(
            "QPushButton{background:#004B93;color:white;border:none;border-radius:13px;}"));
        connect(clear, &QPushButton::clicked, this, [this] { clearDateRange(); });
        layout->addWidget(clear);
    }
    layout->addStretch(1);
}

// ---- The screen

MailboxScreen::MailboxScreen(const QString &portal, QWidget *parent)
    : QWidget(parent), m_portal(portal == u"LMS" ? portal : QStringLiteral("CRM"))
{
    setObjectName(QStringLiteral("mailboxScreen"));
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("mailboxBody"));
    auto *bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    // Takes no room unless the CRM shell is active.
    if (m_portal == u"CRM")
        bv->addWidget(new NotificationCategoryBar(body));
    m_tabs = new QTabBar(body);
    m_tabs->setObjectName(QStringLiteral("mailboxTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(true);
    // The selected tab is marked by the marker below, which moves with the page.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{height:42px;padding:0 16px;color:#64748B;font-weight:600;"
                                         "border:none;background:transparent;}"
                                         "QTabBar::tab:selected{color:#004B93;}"));
    for (Folder f : {Folder::inbox, Folder::sent, Folder::spam, Folder::drafts})
        m_tabs->addTab(QIcon(glyphIcon(mail_rows::folderIcon(f))), mail_rows::folderTitle(f));
    m_tabMarker = new TabMarker(m_tabs, kTabSwitchMs);
    bv->addWidget(m_tabs);
    m_pages = new QStackedWidget(body);
    for (int i = 0; i < 4; ++i) {
        m_made.append(nullptr);
        m_pages->addWidget(new QWidget);
    }
    bv->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, &MailboxScreen::showTab);

    page_frame::framed(this, QStringLiteral("Mailbox"), body,
                       m_portal == u"CRM" ? PortalPageShell::Frame::Crm
                                          : PortalPageShell::Frame::Lms);

    // Compose floats over the page body, which the frame keeps clear of its floating "Ask AI".
    m_body = body;
    m_body->installEventFilter(this);
    m_compose = new QPushButton(QStringLiteral("✎  Compose"), body);
    m_compose->setObjectName(QStringLiteral("mailCompose"));
    m_compose->setMinimumHeight(46);
    m_compose->setCursor(Qt::PointingHandCursor);
    m_compose->setStyleSheet(QStringLiteral(
        "QPushButton{background:#004B93;color:white;border:none;border-radius:23px;padding:0 22px;"
        "font-weight:700;font-size:14px;}QPushButton:hover{background:#0A5BAA;}"));
    m_compose->adjustSize();
    connect(m_compose, &QPushButton::clicked, this, [this] { detach(compose()); });
    screen_openers::declare(this, QStringLiteral("compose"), [this] { m_compose->click(); });
    // The first conversation, and the first mail of Spam.
    screen_openers::declare(this, QStringLiteral("conversation"), [this] {
        m_tabs->setCurrentIndex(0);
        if (MailListPage *p = page(0); p && p->model()->rowCount() > 0)
            detach(p->openRow(0));
    });
    screen_openers::declare(this, QStringLiteral("spam mail"), [this] {
        m_tabs->setCurrentIndex(2);
        MailListPage *spam = page(2);
        if (!spam)
            return;
        // The folder's first load ends before the opener returns: a mail opened later would
        // land on whatever is done next.
        QPointer<MailListPage> guard(spam);
        if (spam->isLoading()) {
            QEventLoop wait;
            QTimer::singleShot(10000, &wait, &QEventLoop::quit);
            connect(spam->state(), &LoadedStateView::phaseChanged, &wait,
                    [&wait](LoadedStateView::Phase phase) {
                        if (phase != LoadedStateView::Phase::Loading)
                            wait.quit();
                    });
            wait.exec();
        }
        if (guard && guard->model()->rowCount() > 0)
            detach(guard->openRow(0));
    });
    showTab(0);
    placeCompose();
}

MailListPage *MailboxScreen::page(int tab) const
{
    return tab >= 0 && tab < m_made.size() ? m_made.at(tab) : nullptr;
}

MailListPage *MailboxScreen::currentPage() const
{
    return page(m_tabs->currentIndex());
}

bool MailboxScreen::isLoading() const
{
    const MailListPage *p = currentPage();
    return p && p->isLoading();
}

void MailboxScreen::showTab(int tab)
{
    if (tab < 0 || tab >= m_made.size())
        return;
    if (!m_made[tab]) {
        static const Folder folders[] = {Folder::inbox, Folder::sent, Folder::spam, Folder::drafts};
        auto *page = new MailListPage(folders[tab], m_portal);
        QWidget *old = m_pages->widget(tab);
        m_pages->insertWidget(tab, page);
        m_pages->removeWidget(old);
        old->deleteLater();
        m_made[tab] = page;
    }
    m_pages->setCurrentIndex(tab);
    m_made[tab]->start();
    if (m_shown >= 0 && m_shown != tab)
        slideIn(m_made[tab], tab > m_shown ? 1 : -1);
    m_shown = tab;
    m_compose->raise();
}

void MailboxScreen::slideIn(QWidget *page, int direction)
{
    const int dx = direction * std::max(48, m_pages->width() / 4);
    QPointer<QWidget> held(page);
    effects::fade(page, 0, 1, kTabSwitchMs, QEasingCurve::OutCubic, [held, dx](qreal t) {
        if (held)
            held->move(int(std::lround(dx * (1.0 - t))), 0);
    });
}

void MailboxScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCompose();
}

bool MailboxScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        placeCompose();
    return QWidget::eventFilter(watched, event);
}

void MailboxScreen::placeCompose()
{
    const QSize s = m_compose->sizeHint().expandedTo(m_compose->minimumSize());
    m_compose->setGeometry(m_body->width() - s.width() - 24, m_body->height() - s.height() - 24,
                           s.width(), s.height());
    m_compose->raise();
}

QCoro::Task<> MailboxScreen::compose()
{
    QPointer<MailboxScreen> self(this);
    auto composing = MailComposeSheet::open(this, m_portal);
    const bool sent = co_await std::move(composing);
    if (!self || !sent)
        co_return;
    SnackBar::show(this, QStringLiteral("Mail sent"), SnackBar::Kind::Success, 4000);
    m_tabs->setCurrentIndex(1); // slides the Sent page in
}

void registerMailboxRoutes(Navigator &navigator)
{
    using namespace mailbox_routes;
    const auto make = [](const QString &fallback) {
        return [fallback](const QVariantMap &args) -> QWidget * {
            const QString portal = args.value(argPortal).toString().toUpper();
            return new MailboxScreen(portal.isEmpty() ? fallback : portal);
        };
    };
    navigator.registerRoute(lmsMailbox, make(QStringLiteral("LMS")), Navigator::RouteKind::Page);
    navigator.registerRoute(crmMailbox, make(QStringLiteral("CRM")), Navigator::RouteKind::Page);
}
