#include "core/widgets/sheet_host.h"

#include "core/navigator.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/leave_guard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>
#include <utility>
#include <vector>

struct SheetHost::State
{
    bool done = false;
    QVariant value;
    std::vector<std::coroutine_handle<>> waiters;

    void deliver(const QVariant &v)
    {
        value = v;
        done = true;
        for (auto h : std::exchange(waiters, {}))
            h.resume();
    }
};

namespace {

// The white panel: rounded on the edges that face the scrim; swallows clicks so that they do
// not reach the scrim.
class SheetPanel : public QWidget
{
public:
    SheetPanel(SheetHost::Side side, int radius, QWidget *parent)
        : QWidget(parent), m_side(side), m_radius(radius)
    {
        setObjectName(QStringLiteral("sheetPanel"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tokens::color(tokens::surface));
        const qreal r = m_radius;
        // Draw a rounded rectangle that extends past the edges that touch the parent's border.
        QRectF box = rect();
        if (m_side == SheetHost::Side::Bottom)
            box.adjust(0, 0, 0, r);
        else
            box.adjust(0, 0, r, 0);
        QPainterPath path;
        path.addRoundedRect(box, r, r);
        p.drawPath(path);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    SheetHost::Side m_side;
    int m_radius;
};

} // namespace

SheetHost::SheetHost(QWidget *parent, QWidget *content, const Options &options)
    : QWidget(parent), m_options(options), m_content(content), m_state(std::make_shared<State>())
{
    setObjectName(QStringLiteral("sheetHost"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);

    const int radius = options.radius > 0 ? options.radius : tokens::sheetRadius;
    m_panel = new SheetPanel(options.side, radius, this);
    auto *layout = new QVBoxLayout(m_panel);
    const int pad = radius / 2;
    layout->setContentsMargins(0, pad, 0, 0);
    if (content) {
        // Content of its own height: scroll areas inside ask for their whole content, and
        // content without one scrolls in ours once the sheet reaches its cap.
        QList<QScrollArea *> areas = content->findChildren<QScrollArea *>();
        if (auto *own = qobject_cast<QScrollArea *>(content))
            areas << own;
        if (areas.isEmpty()) {
            auto *scroll = new QScrollArea(m_panel);
            scroll->setObjectName(QStringLiteral("sheetScroll"));
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->viewport()->setAutoFillBackground(false);
            scroll->setWidget(content);
            areas << scroll;
            layout->addWidget(scroll);
        } else {
            layout->addWidget(content);
        }
        // A field error or a section that appears grows the sheet, inside a scroll area too
        // (a scroll area takes its content's layout changes without passing them on).
        content->installEventFilter(this);
        for (QScrollArea *area : std::as_const(areas)) {
            if (QWidget *inner = area->widget()) {
                inner->installEventFilter(this);
                m_scrolledContents.append(inner);
            }
        }
    }

    parent->installEventFilter(this);
}

QWidget *SheetHost::hostFor(QWidget *widget)
{
    Navigator *navigator = widget ? Navigator::of(widget) : nullptr;
    const QWidget *stack = navigator ? navigator->host() : nullptr;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isWindow())
            return w;
        // A closed sheet or a hidden backdrop is on its way out: what lies under it hosts.
        if (auto *sheet = qobject_cast<SheetHost *>(w); sheet && sheet->isOpen())
            return w;
        if (qobject_cast<DialogBackdrop *>(w) && !w->isHidden())
            return w;
        if (stack && w->parentWidget() == stack)
            return w;
    }
    return nullptr;
}

SheetHost *SheetHost::open(QWidget *from, QWidget *content, const Options &options)
{
    QWidget *parent = hostFor(from);
    if (!parent) {
        delete content;
        return nullptr;
    }
    auto *sheet = new SheetHost(parent, content, options);
    if (from != parent) {
        // Whatever opened it may be gone before the sheet closes: the sheet goes with it.
        QPointer<SheetHost> guard(sheet);
        connect(from, &QObject::destroyed, sheet, [guard] { delete guard.data(); });
    }
    sheet->place();
    sheet->raise();
    sheet->show();
    sheet->focusFirst();
    return sheet;
}

SheetHost *SheetHost::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *sheet = qobject_cast<SheetHost *>(const_cast<QWidget *>(w)))
            return sheet->isOpen() ? sheet : nullptr;
    }
    return nullptr;
}

SheetHost::~SheetHost()
{
    // Destroyed with its parent while open: release whoever awaits the result.
    if (!m_closed) {
        auto state = m_state;
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state] { state->deliver({}); },
                Qt::QueuedConnection);
    }
}

QCoro::Task<QVariant> SheetHost::result()
{
    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        QVariant await_resume() const { return state->value; }
    };
    // Holds the state, not the sheet: the sheet may be gone by the time this resumes. A named
    // awaiter, because GCC 12 may destroy a temporary in a co_await expression twice.
    Awaiter awaiter{m_state};
    co_return co_await awaiter;
}

bool SheetHost::isOpen() const
{
    return !m_closed;
}

void SheetHost::done(const QVariant &result)
{
    if (m_closed)
        return;
    m_closed = true;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    emit finished(result);
    auto state = m_state;
    QPointer<SheetHost> self(this);
    auto deliver = [state, result, self] {
        state->deliver(result);
        if (self)
            self->deleteLater();
    };
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    else
        deliver();
}

void SheetHost::focusFirst()
{
    if (m_content) {
        QList<QWidget *> candidates{m_content};
        candidates += m_content->findChildren<QWidget *>();
        for (QWidget *w : std::as_const(candidates)) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
                w->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
    }
    setFocus(Qt::PopupFocusReason);
}

int SheetHost::scrolledHeight(int sheetWidth) const
{
    // A scroll area's size hint is its own, not its content's: add what its content needs
    // beyond it, so the sheet fits its content up to its cap and scrolls only beyond.
    int extra = 0;
    QList<QScrollArea *> areas = m_panel->findChildren<QScrollArea *>();
    for (QScrollArea *area : std::as_const(areas)) {
        QWidget *inner = area->widget();
        if (!inner || !area->isVisibleTo(m_panel))
            continue;
        // Only the outermost scroll areas count: an inner one is inside the outer's content.
        bool nested = false;
        for (QWidget *w = area->parentWidget(); w && w != m_panel; w = w->parentWidget())
            if (qobject_cast<QScrollArea *>(w))
                nested = true;
        if (nested)
            continue;
        const int width = std::max(0, sheetWidth - 2 * area->frameWidth());
        const int needed =
            inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
        const int shown = area->sizeHint().height() - 2 * area->frameWidth();
        extra += std::max(0, needed - shown);
    }
    return extra;
}

void SheetHost::place()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    setGeometry(parent->rect());
    const int w = width();
    const int h = height();
    if (m_options.side == Side::Right) {
        const int sheetWidth =
            qMin(w, m_options.width > 0 ? m_options.width : tokens::sheetSideWidth);
        m_panel->setGeometry(w - sheetWidth, 0, sheetWidth, h);
        return;
    }
    const int sheetWidth = qMin(w, m_options.width > 0 ? m_options.width : tokens::sheetMaxWidth);
    const int maxHeight = int(h * qBound<qreal>(0, m_options.maxHeightFactor, 1));
    int sheetHeight = 0;
    if (m_options.heightFactor > 0) {
        sheetHeight = int(h * qMin<qreal>(m_options.heightFactor, 1));
    } else {
        QLayout *l = m_panel->layout();
        sheetHeight =
            l->hasHeightForWidth() ? l->heightForWidth(sheetWidth) : l->sizeHint().height();
        sheetHeight += scrolledHeight(sheetWidth);
        sheetHeight = qMin(sheetHeight, maxHeight);
    }
    m_panel->setGeometry((w - sheetWidth) / 2, h - sheetHeight, sheetWidth, sheetHeight);
}

void SheetHost::reveal(QWidget *widget)
{
    if (!widget)
        return;
    QPointer<QWidget> target(widget);
    // Twice round the event loop: the layouts settle first, then the sheet grows to them.
    QTimer::singleShot(0, widget, [target] {
        QTimer::singleShot(0, target, [target] {
            if (!target || !target->isVisible())
                return;
            for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget())
                    area->ensureWidgetVisible(target, 0, 8);
            }
        });
    });
}

void SheetHost::setHeightFactor(qreal factor)
{
    m_options.heightFactor = qBound<qreal>(0, factor, 1);
    place();
}

void SheetHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), tokens::color(tokens::scrim));
}

void SheetHost::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_options.dismissOnScrim && !m_panel->geometry().contains(event->position().toPoint()))
        dismissAsking();
}

void SheetHost::dismissAsking()
{
    if (m_dismissLocked)
        return;
    // Typed input in the sheet is not dropped without asking.
    if (LeaveGuard *guard = LeaveGuard::dirtyWithin(m_content)) {
        guard->leave();
        return;
    }
    done();
}

void SheetHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The sheet is modal: Escape never reaches what lies under it.
        event->accept();
        if (m_options.dismissOnEscape)
            dismissAsking();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    else if (event->type() == QEvent::LayoutRequest &&
             (watched == m_content || m_scrolledContents.contains(watched)))
        QMetaObject::invokeMethod(this, &SheetHost::place, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
