/*
 * Provides a read-only field that opens a popup with a search box and a list of JSON records to
 * choose from. Opening the menu, a pause in typing and Retry all lead to search(), which asks the
 * provider and hands the answer to showOptions() or showFailure(). Searches are numbered, so only
 * the answer to the latest one reaches the list. The model keeps the records and their display
 * texts, the delegate draws those texts as several lines, and place() fits the popup to them. A
 * choice closes the menu first and then emits the record.
 */
#include "features/sales/widgets/sale_menu_picker.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr int kMenuRowPadding = 8;
constexpr int kMenuLineGap = 2;

QFont menuTitleFont(const QFont &base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}

// An option: its title in bold, each line under it in grey.
class SaleMenuRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the display text line by line, the first in the title font and the rest in the plain
    // one, each cut with an ellipsis at the row's width. Fonts, gaps and padding must match
    // sizeHint(), or the last line falls outside the row.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        painter->save();
        if (o.state & (QStyle::State_MouseOver | QStyle::State_Selected))
            painter->fillRect(o.rect, QColor::fromRgba(recovery_look::brandBlue).lighter(185));
        const QStringList texts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        // The left inset is 8 + 4 and the right one 8, which together are the 20 pixels that
        // sizeHint() adds to the text width.
        QRect r = o.rect.adjusted(kMenuRowPadding + 4, kMenuRowPadding, -kMenuRowPadding, 0);
        for (int i = 0; i < texts.size(); ++i) {
            const QFont font = i == 0 ? menuTitleFont(o.font) : o.font;
            const QFontMetrics fm(font);
            painter->setFont(font);
            painter->setPen(i == 0 ? QColor::fromRgba(recovery_look::ink)
                                   : QColor::fromRgba(recovery_look::slate));
            painter->drawText(QRect(r.left(), r.top(), r.width(), fm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              fm.elidedText(texts.at(i), Qt::ElideRight, r.width()));
            // Moves the top edge down to the next line by the height of the font just used, as
            // title and plain font may differ.
            r.setTop(r.top() + fm.height() + kMenuLineGap);
        }
        painter->restore();
    }

    // Adds up the same lines that paint() draws. A title 17 pixels high with one line of 15 under
    // it gives 16 + 17 + 2 + 15 = 50; the gap counts only from the second line on.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList texts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        int height = 2 * kMenuRowPadding;
        int width = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const QFontMetrics fm(i == 0 ? menuTitleFont(option.font) : option.font);
            height += fm.height() + (i > 0 ? kMenuLineGap : 0);
            width = std::max(width, fm.horizontalAdvance(texts.at(i)));
        }
        return {width + 2 * kMenuRowPadding + 4, height};
    }
};

} // namespace

// Flat list model behind the popup. Both lists are filled together in set() and have one entry per
// record, so a row number of the view is valid in either.
class SaleMenuRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<QJsonObject> rows;
    QList<SaleMenuPicker::Row> shown;

    void set(const QList<QJsonObject> &records, const SaleMenuPicker::Describe &describe)
    {
        beginResetModel();
        rows = records;
        shown.clear();
        // Without a describe function an empty row is still added, which keeps both lists equally
        // long.
        for (const QJsonObject &r : records)
            shown.append(describe ? describe(r) : SaleMenuPicker::Row{});
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A list has no children, so a valid parent gets no rows.
        return parent.isValid() ? 0 : int(rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= shown.size())
            return {};
        const SaleMenuPicker::Row &row = shown.at(index.row());
        // Title and lines travel as one text joined by line breaks, which the delegate splits
        // again.
        if (role == Qt::DisplayRole)
            return (QStringList{row.title} + row.lines).join(QLatin1Char('\n'));
        if (role == Qt::ToolTipRole)
            return (QStringList{row.title} + row.lines).join(QLatin1Char('\n'));
        return {};
    }
};

SaleMenuPicker::SaleMenuPicker(const QString &objectName, const QString &hint, const QString &icon,
                               const QString &searchHint, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(this);
    m_field->setObjectName(objectName + QStringLiteral("Field"));
    // The field only shows the choice; typing happens in the popup's search box.
    m_field->setReadOnly(true);
    m_field->setCursor(Qt::PointingHandCursor);
    recovery_form_widgets::recoveryInput({.dropdown = true, .hint = hint, .icon = icon})
        .apply(m_field);
    // Clicks and keys on the field arrive in eventFilter(), which opens the menu.
    m_field->installEventFilter(this);
    column->addWidget(m_field);

    m_menu = new QFrame(this, Qt::Popup);
    m_menu->setObjectName(objectName + QStringLiteral("Menu"));
    m_menu->setFrameShape(QFrame::StyledPanel);
    // The selector names this one frame. A plain QFrame rule would also reach the list and the
    // labels inside, which are frames themselves.
    m_menu->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2;"
                       " border-radius: 8px; }")
            .arg(m_menu->objectName(), QColor::fromRgba(recovery_look::quietBorder).name()));
    auto *menuColumn = new QVBoxLayout(m_menu);
    menuColumn->setContentsMargins(8, 8, 8, 8);
    menuColumn->setSpacing(6);
    m_search = new QLineEdit(m_menu);
    m_search->setObjectName(objectName + QStringLiteral("Search"));
    recovery_form_widgets::recoveryInput({.hint = searchHint, .icon = QStringLiteral("search")})
        .apply(m_search);
    m_search->installEventFilter(this);
    menuColumn->addWidget(m_search);
    m_model = new SaleMenuRowsModel(this);
    m_list = new QListView(m_menu);
    m_list->setObjectName(objectName + QStringLiteral("Options"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SaleMenuRowDelegate(m_list));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The row is tested against the records, as it indexes them directly.
        if (index.row() >= 0 && index.row() < m_model->rows.size())
            choose(m_model->rows.at(index.row()));
    });
    menuColumn->addWidget(m_list, 1);
    m_empty = recovery_form_widgets::recoveryPopupNote(QString(), m_menu);
    m_empty->setObjectName(objectName + QStringLiteral("Empty"));
    m_empty->setWordWrap(true);
    m_empty->hide();
    menuColumn->addWidget(m_empty);
    m_failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), m_menu);
    m_failure->setObjectName(objectName + QStringLiteral("Failure"));
    m_failure->hide();
    connect(m_failure, &ErrorRetryBlock::retryRequested, this, [this] { detach(search()); });
    menuColumn->addWidget(m_failure);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(search()); });
    // Each edit starts the timer afresh, so the search runs once, when typing has paused for the
    // whole interval. Text set by code does not emit textEdited.
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_timer->start(); });
}

SaleMenuPicker::~SaleMenuPicker() = default;

void SaleMenuPicker::setSearchDelay(int ms)
{
    m_timer->setInterval(ms);
}

void SaleMenuPicker::setShownText(const QString &text)
{
    m_field->setText(text);
    m_field->setToolTip(text);
    // Puts the start of a long text in view rather than its end.
    m_field->setCursorPosition(0);
}

QString SaleMenuPicker::shownText() const
{
    return m_field->text();
}

bool SaleMenuPicker::isOpen() const
{
    return m_menu->isVisible();
}

QList<QJsonObject> SaleMenuPicker::options() const
{
    return m_model->rows;
}

QString SaleMenuPicker::emptyText() const
{
    // isVisibleTo() tells whether the note would show if the menu were open, so the answer is the
    // same with the menu closed.
    return m_empty->isVisibleTo(m_menu) ? m_empty->text() : QString();
}

QString SaleMenuPicker::failureText() const
{
    return m_failure->isVisibleTo(m_menu) ? m_failure->message() : QString();
}

// Opens the menu if it is closed, then searches with the text in the search box. On an open menu
// it only searches again; on a disabled picker it does nothing.
QCoro::Task<> SaleMenuPicker::open()
{
    if (!isEnabled())
        co_return;
    if (!m_menu->isVisible()) {
        // Placed before it is shown, sized by the rows of the last search; the new answer places
        // it again.
        place();
        m_menu->show();
        m_search->setFocus();
    }
    QCoro::Task<> searching = search();
    co_await std::move(searching);
}

void SaleMenuPicker::close()
{
    // Makes the number of a running search outdated, so its answer is dropped, while stopping the
    // timer keeps a pending one from starting.
    m_searches.invalidate();
    m_timer->stop();
    m_menu->hide();
}

// Asks the provider and shows the result if no newer search or close() came between. If "a" is
// still under way when "ab" is sent, the late answer to "a" is ignored. Without a provider nothing
// happens.
QCoro::Task<> SaleMenuPicker::search()
{
    if (!m_provider)
        co_return;
    QPointer<SaleMenuPicker> self(this);
    // This search already covers the latest typing, so the waiting timer must not ask for the same
    // text again.
    m_timer->stop();
    const int generation = m_searches.begin();
    const QString query = m_search->text();
    QList<QJsonObject> rows;
    std::optional<QString> failure;
    try {
        // Awaited into a local of the try: an assignment from co_await here is not safe with
        // every compiler.
        QList<QJsonObject> found = co_await m_provider(query);
        rows = std::move(found);
    } catch (const std::exception &e) {
        // Only noted here; it is shown after the test below, so an outdated failure stays as
        // silent as an outdated answer.
        failure = app_messages::userErrorText(e);
    }
    // The picker may have been deleted during the wait, so self is tested before m_searches is
    // read.
    if (!self || !m_searches.isCurrent(generation))
        co_return;
    if (failure)
        showFailure(*failure);
    else
        showOptions(rows, query);
}

void SaleMenuPicker::showFailure(const QString &failure)
{
    // No options of an earlier search under this one, and no "no match" either.
    m_model->set({}, m_describe);
    m_list->hide();
    m_empty->hide();
    m_failure->setMessage(failure);
    m_failure->show();
    // A popup can be hidden while its search runs. The content is updated all the same, and the
    // geometry waits for the next open().
    if (m_menu->isVisible())
        place();
}

void SaleMenuPicker::showOptions(const QList<QJsonObject> &rows, const QString &query)
{
    // Rows and visibility are set before place(), which computes the height from them.
    m_model->set(rows, m_describe);
    m_list->setVisible(!rows.isEmpty());
    m_empty->setText(m_emptyFor ? m_emptyFor(query) : QString());
    m_empty->setVisible(rows.isEmpty());
    m_failure->hide();
    if (m_menu->isVisible())
        place();
}

// Computes size and position afresh. With margins of 8, a search box of 36, a spacing of 6 and
// three rows of 50, the height is 16 + 36 + 6 + 150 + 2 = 210, unless the cap is lower.
void SaleMenuPicker::place()
{
    // Under the field, as wide as it, as tall as the options up to the cap.
    int listHeight = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        listHeight += m_list->sizeHintForRow(row);
    const QMargins margins = m_menu->layout()->contentsMargins();
    const int spacing = m_menu->layout()->spacing();
    int height = margins.top() + margins.bottom() + m_search->sizeHint().height() + spacing;
    // Without rows the height comes from the failure block if that is due to show, otherwise from
    // the empty note, so their visibility must be settled before this call.
    if (m_model->rowCount() > 0)
        height += listHeight + 2;
    else
        height += (m_failure->isVisibleTo(m_menu) ? static_cast<QWidget *>(m_failure) : m_empty)
                      ->sizeHint()
                      .height() +
                  16;
    height = std::min(height, kMenuMaxHeight);
    const int width = std::max(m_field->width(), 260);
    QPoint at = m_field->mapToGlobal(QPoint(0, m_field->height() + 2));
    if (const QScreen *screen = m_field->screen()) {
        const QRect room = screen->availableGeometry();
        // If the menu would pass the screen's bottom it goes above the field. With the field's top
        // at 900, a height of 30, a menu of 200 and a bottom of 1079, 932 + 200 is too low, so it
        // starts at 900 - 200 - 2 = 698.
        if (at.y() + height > room.bottom())
            at.setY(m_field->mapToGlobal(QPoint(0, 0)).y() - height - 2);
        // std::clamp needs an upper bound not below the lower one. The inner max ensures that on a
        // screen narrower than the menu, which then starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    }
    m_menu->setGeometry(QRect(at, QSize(width, height)));
}

void SaleMenuPicker::choose(const QJsonObject &record)
{
    // Closed before the signal, so receivers run with the menu hidden and no search pending.
    close();
    emit chosen(record);
}

// Handles the mouse and keys for the field and the search box. Returning true consumes the event,
// so the line edit does not act on it as well.
bool SaleMenuPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            detach(open());
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                key == Qt::Key_Down) {
                detach(open());
                return true;
            }
        }
    }
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter chooses only when exactly one option is left. With none or several the key goes on
        // to the search box as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_model->rowCount() == 1) {
            choose(m_model->rows.first());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
