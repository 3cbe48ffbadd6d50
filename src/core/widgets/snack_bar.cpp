/*
 * Builds message widgets as direct children of a window, places them and closes them. The static
 * show() creates a bar and either closes the one on show and calls appear(), or parks the new bar
 * in m_next of a bar that holds the next. The object name doubles as shared state: current() and
 * hideAll() find bars by it, so appear() sets it and dismiss() clears it. The timer, the action
 * button, a replacement and the hide functions all end in dismiss(), which hands over to the
 * waiting bar. A filter on the window keeps the bar positioned and on top.
 */
#include "core/widgets/snack_bar.h"

#include "core/widgets/control_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The property of a foot bar a message stands above.
constexpr char kKeepClear[] = "snackBarKeepsClear";
// How far up from the window's foot a button keeps a message above it.
constexpr int kFootBand = 120;
// A bar's name tells its state. current() looks only for the first name, so a waiting bar is never
// taken for the shown one, while hideAll() looks for both.
const QString kObjectName = QStringLiteral("snackBar");
const QString kWaitingName = QStringLiteral("snackBarWaiting");
} // namespace

// window must not be null. The bar takes the shown name here but stays unplaced and its timer idle
// until appear().
SnackBar::SnackBar(QWidget *window, const QString &text, const Options &options)
    : QWidget(window), m_options(options), m_text(new QLabel(this)), m_timer(new QTimer(this))
{
    setObjectName(kObjectName);
    setAttribute(Qt::WA_TranslucentBackground);
    const QColor fg = foregroundColor();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::snackPaddingH, tokens::snackPaddingV, tokens::snackPaddingH,
                            tokens::snackPaddingV);
    row->setSpacing(tokens::snackIconGap);

    if (!options.icon.isNull()) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("snackBarIcon"));
        icon->setPixmap(options.icon.pixmap(tokens::snackIconSize, tokens::snackIconSize));
        row->addWidget(icon, 0, Qt::AlignTop);
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (!options.title.isEmpty()) {
        auto *title = new QLabel(this);
        title->setObjectName(QStringLiteral("snackBarTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        title->setText(options.title);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        texts->addWidget(title);
    }
    m_text->setObjectName(QStringLiteral("snackBarText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setText(text);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);

    if (!options.actionLabel.isEmpty() && options.onAction) {
        m_action = new QPushButton(options.actionLabel, this);
        m_action->setObjectName(QStringLiteral("snackBarAction"));
        m_action->setFlat(true);
        m_action->setCursor(Qt::PointingHandCursor);
        if (options.actionColor.isValid())
            m_action->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: "
                                                   "none; color: %1; font-weight: 700; }")
                                        .arg(options.actionColor.name()));
        // The callback is copied to a local so that it outlives the bar's own options. dismiss()
        // may bring up the waiting bar before the callback runs, so a message shown by the
        // callback meets that bar as the current one.
        connect(m_action, &QPushButton::clicked, this, [this] {
            // Close first: the callback may show the next snack bar.
            const auto callback = m_options.onAction;
            emit actionTriggered();
            dismiss();
            if (callback)
                callback();
        });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }

    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, fg);
    pal.setColor(QPalette::ButtonText, fg);
    setPalette(pal);
    // The application's style sheet colours labels; the snack bar's own colour wins here.
    setStyleSheet(controls::labelsColorSheet(kObjectName, fg));

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    window->installEventFilter(this);
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, int durationMs,
                         const QString &actionLabel, std::function<void()> onAction)
{
    Options o;
    o.durationMs = durationMs;
    o.actionLabel = actionLabel;
    o.onAction = std::move(onAction);
    return show(anchor, text, o);
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, Kind kind, int durationMs)
{
    Options o;
    o.kind = kind;
    o.durationMs = durationMs;
    return show(anchor, text, o);
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, const Options &options)
{
    if (!anchor)
        return nullptr;
    QWidget *window = anchor->window();
    // Looked up before the new bar is built: the constructor already sets the shown name, so with
    // nothing on show a later lookup would find the new bar itself.
    SnackBar *shown = current(window);
    auto *bar = new SnackBar(window, text, options);
    if (shown && shown->m_options.holdsNext) {
        // Only one bar waits. If A holds the next, B waits and C arrives, B is dismissed, emitting
        // dismissed() without having been shown, and C takes its place.
        if (shown->m_next)
            shown->m_next->dismiss();
        bar->setObjectName(kWaitingName);
        bar->setPartNamesFound(false);
        // An explicit hide keeps the waiting bar from appearing along with its window when that is
        // shown later.
        bar->hide();
        shown->m_next = bar;
        return bar;
    }
    if (shown)
        shown->dismiss();
    bar->appear();
    return bar;
}

// Moves each part's object name into a dynamic property and back. On a bar that never waited no
// property exists, so restoring changes nothing.
void SnackBar::setPartNamesFound(bool found)
{
    // A waiting message's parts are not found by name until it shows.
    const char *kept = "snackBarPartName";
    for (QWidget *part : findChildren<QWidget *>()) {
        if (found) {
            if (part->property(kept).isValid())
                part->setObjectName(part->property(kept).toString());
        } else if (!part->objectName().isEmpty()) {
            part->setProperty(kept, part->objectName());
            part->setObjectName(QString());
        }
    }
}

void SnackBar::appear()
{
    setObjectName(kObjectName);
    setPartNamesFound(true);
    // Placed before it is shown, so it does not flash at a default position.
    place();
    raise();
    // Qualified because the static show() overloads hide the inherited one.
    QWidget::show();
    // The duration counts from here, so time spent waiting does not shorten it.
    if (m_options.durationMs > 0)
        m_timer->start(m_options.durationMs);
}

SnackBar *SnackBar::current(const QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    return anchor->window()->findChild<SnackBar *>(kObjectName, Qt::FindDirectChildrenOnly);
}

void SnackBar::hideCurrent(const QWidget *anchor)
{
    if (SnackBar *bar = current(anchor))
        bar->dismiss();
}

void SnackBar::hideAll()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Waiting ones first, so that none shows when the one before it closes.
        for (const QString &name : {kWaitingName, kObjectName}) {
            const auto bars = w->findChildren<SnackBar *>(name, Qt::FindDirectChildrenOnly);
            for (SnackBar *bar : bars)
                bar->dismiss();
        }
    }
}

QString SnackBar::text() const
{
    return m_text->text();
}

// Works for shown and waiting bars alike. Only the first call acts, so dismissed() is emitted once
// however many paths lead here.
void SnackBar::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_timer->stop();
    // A closed bar leaves at once for lookups by name; the object goes with the event loop.
    setObjectName(QString());
    m_text->setObjectName(QString());
    // The object lives on until the event loop deletes it; without this it would still react to
    // the window's events.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    emit dismissed();
    deleteLater();
    // Comes after the name is cleared and the bar hidden, so current() then finds the successor. A
    // waiting bar that was itself dismissed is skipped.
    if (m_next && !m_next->m_dismissed)
        m_next->appear();
}

QColor SnackBar::backgroundColor() const
{
    if (m_options.background.isValid())
        return m_options.background;
    switch (m_options.kind) {
    case Kind::Success:
        return tokens::color(tokens::snackSuccess);
    case Kind::Error:
        return tokens::color(tokens::snackError);
    case Kind::Warning:
        return tokens::color(tokens::snackWarning);
    case Kind::Info:
        break;
    }
    return tokens::color(tokens::snackInfo);
}

QColor SnackBar::foregroundColor() const
{
    if (m_options.foreground.isValid())
        return m_options.foreground;
    // The warning text colour belongs to the warning background. With a custom background and no
    // custom foreground, a warning uses textOnDark like the other kinds.
    if (!m_options.background.isValid() && m_options.kind == Kind::Warning)
        return tokens::color(tokens::textOnWarning);
    return tokens::color(tokens::textOnDark);
}

void SnackBar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const int margin = m_options.margin >= 0 ? m_options.margin : tokens::snackMargin;
    const int maxWidth = m_options.maxWidth > 0 ? m_options.maxWidth : tokens::snackMaxWidth;
    // With a window 300 wide, a margin of 16 and a maximum of 400, the width is 268 and x is 16. A
    // very narrow window gives 0, not a negative width.
    const int width = qMax(0, qMin(maxWidth, window->width() - 2 * margin));
    // The labels wrap, so the height depends on the width just chosen.
    int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                               : layout()->sizeHint().height();
    height = qMax(height, layout()->minimumSize().height());
    const int x = (window->width() - width) / 2;
    int y = m_options.position == Position::Top ? margin : window->height() - margin - height;
    if (m_options.position == Position::Bottom)
        y = clearOfTheFoot(window, QRect(x, y, width, height), margin);
    setGeometry(x, y, width, height);
}

// box is a working copy; only its top is returned. Buttons count when their bottom edge reaches
// the foot band, marked bars wherever they are, and hidden widgets not at all.
int SnackBar::clearOfTheFoot(QWidget *window, QRect box, int margin) const
{
    // Above a page's foot bar, and above any button near the window's foot (a sheet's or a
    // dialog's Cancel and Save, whatever opened it), rather than over them.
    const int footTop = window->height() - kFootBand;
    QList<QRect> keep;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w == this || isAncestorOf(w) || !w->isVisible())
            continue;
        const bool bar = w->property(kKeepClear).toBool();
        if (!bar && !qobject_cast<const QAbstractButton *>(w))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (bar || r.bottom() >= footTop)
            keep << r;
    }
    // Each move can bring the message over another button of the foot; it climbs until clear.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect &r : std::as_const(keep)) {
            if (r.intersects(box) && box.top() > margin) {
                // With a margin of 16, a box 48 high at 536 and a button whose top is 540, the new
                // top is 540 - 8 - 48 = 484, leaving a gap of 8. Each move goes strictly upwards
                // and stops at the margin, so the loop ends.
                box.moveTop(std::max(margin, r.top() - margin / 2 - box.height()));
                moved = true;
            }
        }
    }
    return box.top();
}

// The mark is read whenever a message is placed, so marking a bar does not move a message already
// on show until the window is resized.
void SnackBar::keepClear(QWidget *bar)
{
    if (bar)
        bar->setProperty(kKeepClear, true);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundColor());
    p.drawRoundedRect(rect(), tokens::snackRadius, tokens::snackRadius);
}

// Only observes: the event still goes on to the window.
bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // A layer added to the window later (the command palette, an in-window dialog) is raised
    // by its opener right after: the message goes back on top once that is done, so that it
    // stays readable over the layer's dimmed and blurred backdrop.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent *>(event)->child() != this &&
        static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The queued call is dropped if the bar is deleted first; this check covers a bar
                // closed but not yet deleted.
                if (!m_dismissed)
                    raise();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}
