#include "core/widgets/dialog_backdrop.h"

#include "core/navigator.h"
#include "core/widgets/dialog_leave.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Whether w lies in the content of a scroll area inside dialog: the scroll area takes a change
// there through a layout request of its own.
bool scrolledInside(const QWidget *w, const QWidget *dialog)
{
    for (const QWidget *p = w->parentWidget(); p && p != dialog; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    }
    return false;
}

// What the content of the dialog's outermost scroll areas needs beyond what they show, at the
// widths they have: a scroll area asks for its own size, not its content's.
int scrolledExtra(QWidget *dialog)
{
    int extra = 0;
    const QList<QScrollArea *> areas = dialog->findChildren<QScrollArea *>();
    for (QScrollArea *area : areas) {
        QWidget *inner = area->widget();
        if (!inner || !area->widgetResizable() || !area->isVisibleTo(dialog))
            continue;
        bool nested = false;
        for (QWidget *w = area->parentWidget(); w && w != dialog; w = w->parentWidget())
            nested = nested || qobject_cast<QScrollArea *>(w);
        if (nested)
            continue;
        // The area's own size (its viewport follows it only once shown), without a scroll bar.
        const int frame = 2 * area->frameWidth();
        const int width = std::max(0, area->width() - frame);
        const auto heightAt = [inner](int w) {
            return inner->hasHeightForWidth() ? inner->heightForWidth(w)
                                              : inner->sizeHint().height();
        };
        const int shown = area->height() - frame;
        int needed = heightAt(width);
        // Once its bar shows, the content is laid out narrower and may need more: a bar that
        // showed stays unless the area holds the content at that narrower width too.
        QScrollBar *bar = area->verticalScrollBar();
        if (area->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
            (needed > shown || bar->isVisibleTo(area)))
            needed = std::max(needed, heightAt(std::max(0, width - bar->sizeHint().width())));
        extra += std::max(0, needed - shown);
    }
    return extra;
}

const char *const kScrimProp = "norvaneBackdropScrim";
const char *const kElevatedProp = "norvaneBackdropElevated";
const char *const kDismissProp = "norvaneBackdropDismiss";

bool holds(const QWidget *outer, const QWidget *w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

// The child of window that holds w (w itself when it is one); null when w is the window, lies
// in another window or sits in a window of its own.
QWidget *layerOf(QWidget *w, const QWidget *window)
{
    while (w && w->parentWidget() != window) {
        if (w->isWindow())
            return nullptr;
        w = w->parentWidget();
    }
    return w;
}

// The widgets inside dialog that Tab can reach, in tab order.
QList<QWidget *> tabStops(QDialog *dialog)
{
    QList<QWidget *> stops;
    if (!dialog)
        return stops;
    // The chain runs through the whole window and back to the dialog.
    for (QWidget *w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (dialog->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisible() && !w->focusProxy() && !stops.contains(w))
            stops << w;
    }
    return stops;
}

QPushButton *defaultButton(QDialog *dialog)
{
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->isDefault() && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

// The owner of a shortcut or an action: the widget whose window and place decide whether it
// may fire. Null when it has none.
QWidget *shortcutOwner(QObject *receiver)
{
    if (auto *shortcut = qobject_cast<QShortcut *>(receiver))
        return qobject_cast<QWidget *>(shortcut->parent());
    if (auto *action = qobject_cast<QAction *>(receiver)) {
        const auto objects = action->associatedObjects();
        for (QObject *o : objects) {
            if (auto *w = qobject_cast<QWidget *>(o))
                return w;
        }
        return qobject_cast<QWidget *>(action->parent());
    }
    return nullptr;
}

} // namespace

DialogBackdrop *DialogBackdrop::present(QDialog *dialog, QWidget *context)
{
    if (!dialog)
        return nullptr;
    if (DialogBackdrop *existing = of(dialog)) {
        dialog->open(); // comes back over its backdrop (see eventFilter)
        existing->focusInside();
        return existing;
    }

    QWidget *window = nullptr;
    if (context)
        window = context->window();
    else if (dialog->parentWidget())
        window = dialog->parentWidget()->window();
    else if (Navigator *nav = Navigator::instance(); nav && nav->host())
        window = nav->host()->window();
    if (!window || !window->isVisible()) {
        // Nothing to show it in: a window of its own rather than a dialog nobody can see.
        dialog->open();
        return nullptr;
    }

    auto *backdrop = new DialogBackdrop(window, dialog, dialog->parentWidget());
    backdrop->showOver();
    dialog->open();
    backdrop->focusInside();
    return backdrop;
}

void DialogBackdrop::setOptions(QDialog *dialog, const Options &options)
{
    if (!dialog)
        return;
    dialog->setProperty(kScrimProp, options.scrim);
    dialog->setProperty(kElevatedProp, options.elevated);
    dialog->setProperty(kDismissProp, options.dismissOnBackdrop);
}

DialogBackdrop::Options DialogBackdrop::options(const QDialog *dialog)
{
    Options options;
    if (!dialog)
        return options;
    const QVariant scrim = dialog->property(kScrimProp);
    if (scrim.isValid())
        options.scrim = scrim.value<QColor>();
    const QVariant elevated = dialog->property(kElevatedProp);
    if (elevated.isValid())
        options.elevated = elevated.toBool();
    const QVariant dismiss = dialog->property(kDismissProp);
    if (dismiss.isValid())
        options.dismissOnBackdrop = dismiss.toBool();
    return options;
}

DialogBackdrop *DialogBackdrop::of(const QWidget *dialog)
{
    return dialog ? qobject_cast<DialogBackdrop *>(dialog->parentWidget()) : nullptr;
}

QWidget *DialogBackdrop::logicalParent(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *backdrop = qobject_cast<const DialogBackdrop *>(widget);
        backdrop && backdrop->m_owner)
        return backdrop->m_owner;
    return widget->parentWidget();
}

DialogBackdrop::DialogBackdrop(QWidget *window, QDialog *dialog, QWidget *owner)
    : QWidget(window), m_dialog(dialog), m_dialogObject(dialog), m_owner(owner),
      m_options(options(dialog))
{
    setObjectName(QStringLiteral("dialogBackdrop"));
    setAttribute(Qt::WA_NoMousePropagation);
    if (dialog->testAttribute(Qt::WA_Resized))
        m_fixedSize = dialog->size();
    adoptLook(owner);

    dialog->setParent(this, Qt::Widget);
    // Under the window the dialog takes the window's locale, which may start the week on
    // another day: a month calendar lays its days out again but leaves its highlight on the
    // old cell, a day off its selected date. Setting the date again puts the highlight back.
    for (QCalendarWidget *calendar : dialog->findChildren<QCalendarWidget *>())
        calendar->setSelectedDate(calendar->selectedDate());
    if (m_options.elevated && !dialog->testAttribute(Qt::WA_TranslucentBackground)) {
        // A window paints its background; a child only when asked to.
        dialog->ensurePolished();
        if (!dialog->testAttribute(Qt::WA_StyledBackground) && !dialog->autoFillBackground())
            dialog->setAutoFillBackground(true);
    }
    dialog->installEventFilter(this);
    window->installEventFilter(this);

    connect(dialog, &QObject::destroyed, this, [this] {
        m_dialog = nullptr; // half destroyed already: nothing may look into it
        // Deleted while shown: focus goes back all the same.
        if (!isHidden()) {
            if (m_returnFocus && m_returnFocus->isVisible())
                m_returnFocus->setFocus(Qt::ActiveWindowFocusReason);
            hide();
        }
        deleteLater();
    });
    // The dialog still dies with the widget it was created under.
    if (owner && owner != window) {
        QPointer<QDialog> guard(dialog);
        connect(owner, &QObject::destroyed, dialog, [guard] { delete guard.data(); });
    }
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *old, QWidget *now) { keepFocusInside(old, now); });
}

DialogBackdrop::~DialogBackdrop()
{
    // The dialog is deleted with the backdrop's children, once this part of it is gone: it
    // must not call back into it.
    if (m_filteringShortcuts)
        qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    if (m_dialog) {
        disconnect(m_dialog, nullptr, this, nullptr);
        m_dialog->removeEventFilter(this);
    }
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

QDialog *DialogBackdrop::dialog() const
{
    return m_dialog;
}

// Style sheets, font and palette reach a widget through its parents: the dialog keeps the
// look of the widgets it was created under although it now sits on the backdrop.
void DialogBackdrop::adoptLook(QWidget *owner)
{
    QWidget *window = parentWidget();
    if (!owner || owner == window || owner->window() != window)
        return;
    QStringList sheets;
    for (QWidget *w = owner; w && w != window; w = w->parentWidget()) {
        if (!w->styleSheet().isEmpty())
            sheets.prepend(w->styleSheet());
    }
    if (!sheets.isEmpty())
        setStyleSheet(sheets.join(QLatin1Char('\n')));
    if (owner->font() != window->font())
        setFont(owner->font());
    if (owner->palette() != window->palette())
        setPalette(owner->palette());
}

void DialogBackdrop::showOver()
{
    if (!isHidden())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && !holds(m_dialog, focus) && focus != this)
        m_returnFocus = focus;
    else if (m_owner && m_owner->focusPolicy() != Qt::NoFocus)
        m_returnFocus = m_owner; // the dialog took focus before it showed
    else
        m_returnFocus = nullptr;
    m_lastInside = nullptr;
    place();
    raise();
    show();
    if (!m_filteringShortcuts) {
        qApp->installEventFilter(this);
        m_filteringShortcuts = true;
    }
}

void DialogBackdrop::closed()
{
    if (isHidden())
        return;
    if (m_filteringShortcuts) {
        qApp->removeEventFilter(this);
        m_filteringShortcuts = false;
    }
    // Focus moves before the backdrop hides, or Qt would hand it to the next widget of the
    // window on its own.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || holds(this, focus)) {
        if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
            m_returnFocus->setFocus(Qt::ActiveWindowFocusReason);
        else if (parentWidget())
            parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    }
    hide();
}

QRect DialogBackdrop::dialogGeometry() const
{
    if (!m_dialog)
        return {};
    const QRect area = rect().adjusted(tokens::dialogInsetH, tokens::dialogInsetV,
                                       -tokens::dialogInsetH, -tokens::dialogInsetV);
    const QSize minimum = m_dialog->minimumSizeHint()
                              .expandedTo(m_dialog->minimumSize())
                              .boundedTo(m_dialog->maximumSize());
    QSize size = m_fixedSize;
    if (!size.isValid()) {
        size = m_dialog->sizeHint();
        // Wrapped text would otherwise make a narrow column of a short question.
        size.setWidth(qMax(size.width(), qMin(tokens::dialogMinWidth, area.width())));
    }
    size = size.expandedTo(minimum).boundedTo(m_dialog->maximumSize());
    // Within the insets when it fits there; never below its minimum, which would crush its
    // layout: in a window too small for it, it reaches past the edges.
    size = size.boundedTo(area.size()).expandedTo(minimum);
    if (m_dialog->hasHeightForWidth()) {
        const int h = m_dialog->heightForWidth(size.width());
        if (h > 0)
            size.setHeight(qMax(qMin(h, area.height()), minimum.height()));
    }
    QRect r(QPoint(0, 0), size);
    r.moveCenter(rect().center());
    // What does not fit is cut off at the right and bottom, never its title.
    r.moveTopLeft(QPoint(qMax(0, r.left()), qMax(0, r.top())));
    return r;
}

void DialogBackdrop::place()
{
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    if (!parentWidget() || !m_dialog)
        return;
    m_placing = true;
    // Content that changed while it was laid out (a part a resize showed) is placed again.
    for (int round = 0; round < 3; ++round) {
        m_placeAgain = false;
        placeOnce();
        if (!m_placeAgain || !m_dialog)
            break;
    }
    m_placing = false;
    update();
}

void DialogBackdrop::placeOnce()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    m_dialog->ensurePolished();
    QRect placed = dialogGeometry();
    m_dialog->setGeometry(placed);
    // A dialog fits its content, scroll areas included, up to the window and its own maximum;
    // beyond that its scroll areas scroll.
    if (QLayout *layout = m_dialog->layout(); layout && !m_fixedSize.isValid()) {
        // Laid out at once at the placed size, also while the dialog is still hidden.
        layout->activate();
        const QRect area = rect().adjusted(tokens::dialogInsetH, tokens::dialogInsetV,
                                           -tokens::dialogInsetH, -tokens::dialogInsetV);
        // A layout whose height follows its width can need more at the placed width than the
        // dialog's own hints said: it gets that, within the window.
        if (const int need = layout->totalMinimumSize().height(); need > placed.height()) {
            const int height = std::min(need, std::max(placed.height(), area.height()));
            QRect grown(placed.topLeft(), QSize(placed.width(), height));
            grown.moveCenter(QPoint(placed.center().x(), rect().center().y()));
            grown.moveTop(std::max(0, grown.top()));
            placed = grown;
            m_dialog->setGeometry(placed);
        }
        layout->setGeometry(m_dialog->rect());
        if (const int extra = scrolledExtra(m_dialog); extra > 0) {
            const int cap = std::min(area.height(), m_dialog->maximumHeight());
            const int height = std::max(placed.height(), std::min(placed.height() + extra, cap));
            if (height != placed.height()) {
                QRect grown(placed.topLeft(), QSize(placed.width(), height));
                grown.moveCenter(QPoint(placed.center().x(), rect().center().y()));
                grown.moveTop(std::max(0, grown.top()));
                m_dialog->setGeometry(grown);
                layout->setGeometry(m_dialog->rect());
            }
        }
    }
}

// A text or size that changed inside the dialog reaches it through layout requests posted one
// widget up at a time; the window may paint before they come. Before it paints, the layouts
// that are out of date are redone from the innermost out and the dialog fits again (the paint
// that place() asks for finds nothing more to do).
void DialogBackdrop::fitChangedContent()
{
    if (!m_dialog || isHidden() || m_dialog->isHidden() || m_placing)
        return;
    QList<std::pair<int, QLayout *>> layouts;
    const QList<QWidget *> widgets = m_dialog->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        QLayout *layout = w->layout();
        if (!layout || w->isWindow() || !w->isVisibleTo(m_dialog))
            continue;
        int depth = 0;
        for (QWidget *p = w; p && p != m_dialog; p = p->parentWidget())
            ++depth;
        layouts.append({depth, layout});
    }
    std::stable_sort(layouts.begin(), layouts.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    bool redone = false;
    for (const auto &[depth, layout] : std::as_const(layouts))
        redone = layout->activate() || redone;
    if (QLayout *layout = m_dialog->layout())
        redone = layout->activate() || redone;
    // A scroll area's content that grew (a part shown in it) passes nothing on to its layouts.
    const QRect area = rect().adjusted(tokens::dialogInsetH, tokens::dialogInsetV,
                                       -tokens::dialogInsetH, -tokens::dialogInsetV);
    const bool roomToGrow = m_dialog->height() < std::min(area.height(), m_dialog->maximumHeight());
    if (redone || (roomToGrow && !m_fixedSize.isValid() && scrolledExtra(m_dialog) > 0))
        place();
}

void DialogBackdrop::focusInside()
{
    if (!m_dialog || !m_dialog->isVisible())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && holds(m_dialog, focus) && focus->isVisible())
        return; // the dialog put it somewhere itself
    QWidget *wanted = m_dialog->focusWidget();
    if (!wanted || wanted == m_dialog || !m_dialog->isAncestorOf(wanted) || !wanted->isVisible() ||
        !wanted->isEnabled()) {
        const QList<QWidget *> stops = tabStops(m_dialog);
        wanted = stops.value(0);
        // As a dialog window does: its default button rather than another button.
        if (qobject_cast<QPushButton *>(wanted)) {
            if (QPushButton *def = defaultButton(m_dialog))
                wanted = def;
        }
    }
    (wanted ? wanted : m_dialog.data())->setFocus(Qt::ActiveWindowFocusReason);
}

bool DialogBackdrop::isTopmost() const
{
    QWidget *window = parentWidget();
    if (!window)
        return true;
    const QObjectList &siblings = window->children();
    for (qsizetype i = siblings.indexOf(const_cast<DialogBackdrop *>(this)) + 1;
         i < siblings.size(); ++i) {
        auto *other = qobject_cast<DialogBackdrop *>(siblings.at(i));
        if (other && !other->isHidden())
            return false;
    }
    return true;
}

// Whether widget lies under this backdrop: the page, or a layer of the window stacked below.
bool DialogBackdrop::beneath(const QWidget *widget) const
{
    QWidget *window = parentWidget();
    if (!widget || !window || widget->window() != window)
        return false;
    if (widget == window)
        return true;
    QWidget *layer = layerOf(const_cast<QWidget *>(widget), window);
    if (!layer || layer == this)
        return false;
    const QObjectList &siblings = window->children();
    return siblings.indexOf(layer) < siblings.indexOf(const_cast<DialogBackdrop *>(this));
}

void DialogBackdrop::keepFocusInside(QWidget *old, QWidget *now)
{
    if (!m_dialog || m_dialog->isHidden() || isHidden() || !isTopmost())
        return;
    if (holds(m_dialog, now)) {
        m_lastInside = now;
        return;
    }
    if (!beneath(now))
        return; // another window, a pop-up, or a layer over the dialog
    // Tab past either end wraps round; anything else goes back where it was.
    const QList<QWidget *> stops = tabStops(m_dialog);
    if (stops.isEmpty()) {
        m_dialog->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (old == stops.last()) {
        stops.first()->setFocus(Qt::TabFocusReason);
    } else if (old == stops.first()) {
        stops.last()->setFocus(Qt::BacktabFocusReason);
    } else if (m_lastInside && stops.contains(m_lastInside.data())) {
        m_lastInside->setFocus(Qt::OtherFocusReason);
    } else {
        stops.first()->setFocus(Qt::OtherFocusReason);
    }
}

bool DialogBackdrop::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

bool DialogBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A rejection (a Cancel wired straight to reject(), done(Rejected), close()) closes the
    // dialog with a close event that Qt's own filter on the dialog swallows: caught here first,
    // through the application's filter, while typed input would go with it.
    if (type == QEvent::Close && watched == m_dialogObject.data() && m_dialog && !isHidden() &&
        m_dialog->isVisible() && m_dialog->result() == QDialog::Rejected &&
        dialog_leave::asksBeforeRejecting(m_dialog)) {
        event->ignore();
        holdRejection();
        return true;
    }
    if (type == QEvent::Shortcut) {
        // The page's shortcuts are as blocked as its keys while the dialog is up.
        if (!isHidden() && isTopmost() && beneath(shortcutOwner(watched)))
            return true;
        return false;
    }
    if (watched == parentWidget()) {
        if (type == QEvent::Resize)
            place();
        else if (type == QEvent::UpdateRequest)
            fitChangedContent();
        return false;
    }
    // Content inside the dialog asks for another layout (a text, a font or a size hint changed,
    // a look-up filled it in, a field error showed in a scroll area, which passes nothing on) or
    // a part of it shows or hides: its layouts are brought up to date from there up to the
    // dialog, and the dialog fits again at once. Left to the posted requests, each widget's
    // layout would follow one turn of the event loop after the other, the dialog short of its
    // content meanwhile.
    if ((type == QEvent::LayoutRequest || type == QEvent::ShowToParent ||
         type == QEvent::HideToParent) &&
        m_dialog && !isHidden() && watched != m_dialogObject.data()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && m_dialog->isAncestorOf(w) &&
            (type == QEvent::LayoutRequest || !scrolledInside(w, m_dialog))) {
            // A part that shows or hides changes its parent's layout, not its own.
            QWidget *from = type == QEvent::LayoutRequest ? w : w->parentWidget();
            for (QWidget *p = from; p && p != m_dialog; p = p->parentWidget()) {
                if (QLayout *layout = p->layout())
                    layout->activate();
            }
            place();
            return false;
        }
    }
    // Compared as objects: a dialog being destroyed is no longer a QDialog, and reading it
    // through its QDialog pointer would be undefined.
    if (watched == m_dialogObject.data()) {
        const auto *dialogWidget = static_cast<const QWidget *>(watched);
        switch (type) {
        case QEvent::ShowToParent:
            if (isHidden()) {
                showOver();
                focusInside();
            }
            break;
        case QEvent::Hide:
            if (dialogWidget->isHidden())
                closed();
            break;
        case QEvent::HideToParent:
            closed();
            break;
        case QEvent::LayoutRequest:
            place();
            break;
        case QEvent::KeyPress: {
            // Escape asks first while the dialog holds typed input (Qt would reject at once).
            const auto *key = static_cast<QKeyEvent *>(event);
            if (m_dialog && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
                dialog_leave::asksBeforeRejecting(m_dialog)) {
                event->accept();
                dialog_leave::cancel(m_dialog);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return false;
}

// The dialog stays; the rejected and finished signals QDialog::done() sends once the close is
// refused are held back, and the user is asked instead (a discard rejects it again).
void DialogBackdrop::holdRejection()
{
    if (m_holdingRejection)
        return;
    m_holdingRejection = true;
    const bool wasBlocked = m_dialog->blockSignals(true);
    QPointer<QDialog> dialog(m_dialog);
    QTimer::singleShot(0, this, [this, dialog, wasBlocked] {
        m_holdingRejection = false;
        if (!dialog)
            return;
        dialog->blockSignals(wasBlocked);
        dialog_leave::cancel(dialog);
    });
}

void DialogBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_options.scrim);
    if (!m_options.elevated || !m_dialog || !m_dialog->isVisible())
        return;
    // A soft shadow: rings that grow fainter away from the dialog's edge.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF card = QRectF(m_dialog->geometry()).translated(0, tokens::dialogShadowOffsetY);
    const int blur = tokens::dialogShadowBlur;
    for (int i = blur; i >= 1; --i) {
        const qreal fade = 1.0 - qreal(i) / (blur + 1);
        p.setBrush(tokens::color(tokens::dialogShadow,
                                 tokens::dialogShadowOpacity * fade * fade * 2.0 / blur));
        const qreal r = tokens::dialogRadius + i;
        p.drawRoundedRect(card.adjusted(-i, -i, i, i), r, r);
    }
}

void DialogBackdrop::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_options.dismissOnBackdrop && m_dialog && event->button() == Qt::LeftButton &&
        !m_dialog->geometry().contains(event->position().toPoint()))
        dialog_leave::cancel(m_dialog);
}

void DialogBackdrop::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogBackdrop::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogBackdrop::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogBackdrop::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void DialogBackdrop::keyPressEvent(QKeyEvent *event)
{
    event->accept(); // keys the dialog leaves never reach the page
}

void DialogBackdrop::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

void DialogBackdrop::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
