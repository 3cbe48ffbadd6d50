/*
 * Paints a suggested suffix behind the typed text of a line edit and turns Tab or Right into
 * accepting it. The controller holds the ghost, an overlay child of the field asks it for text and
 * place at each paint, and a separate event filter on the field calls acceptGhost(). A change of
 * text, caret or ghost just repaints the overlay: typing does not compute a new ghost, so the
 * caller has to pass one, for instance from completionFor(), to setGhost().
 */
#include "core/widgets/ghost_text_controller.h"

#include "core/theme/core_tokens.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// The ghost is drawn in the muted text colour at half opacity.
constexpr qreal kGhostOpacity = 0.5;
// QLineEdit's cursorRect() starts this far left of the caret line.
constexpr int kCaretRectInset = 5;
// Set on each handler and searched for by attachGhostCompletion(), which finds an earlier handler
// by this name alone.
const char kKeyHandlerName[] = "ghostCompletionKeys";

// A child covering the whole field, so that it can paint over it without taking its clicks or
// focus. Its coordinates equal the field's, which lets paintEvent() use ghostRect() unchanged.
class GhostOverlay : public QWidget
{
public:
    GhostOverlay(GhostTextController *controller, QLineEdit *field)
        : QWidget(field), m_controller(controller)
    {
        setObjectName(QStringLiteral("ghostOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        field->installEventFilter(this);
    }

protected:
    // Follows the field's size.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The event is just observed; the field must still handle its own resize.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        const QRect box = m_controller->ghostRect();
        if (box.isEmpty())
            return;
        QPainter p(this);
        p.setFont(parentWidget()->font());
        p.setPen(tokens::color(tokens::textMuted, kGhostOpacity));
        p.setClipRect(box);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_controller->ghost());
    }

private:
    // A plain pointer: the controller's destructor deletes the overlay, so it does not outlive its
    // target.
    GhostTextController *m_controller;
};

// Filters the field's key presses before the field sees them, which is how Tab can accept the
// ghost instead of moving the focus. It is a child of the field and goes with it.
class GhostKeyHandler : public QObject
{
public:
    GhostKeyHandler(QLineEdit *field, GhostTextController *controller,
                    std::function<void()> onAccepted)
        : QObject(field), m_field(field), m_controller(controller),
          m_onAccepted(std::move(onAccepted))
    {
        setObjectName(QString::fromLatin1(kKeyHandlerName));
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::KeyPress || !m_controller ||
            m_controller->ghost().isEmpty())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // With a selection, or the caret inside the text, Right keeps its normal meaning of moving
        // the caret.
        const bool atEnd =
            !m_field->hasSelectedText() && m_field->cursorPosition() == m_field->text().size();
        const bool accept = (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) ||
                            (key->key() == Qt::Key_Right && atEnd);
        if (!accept)
            return false;
        // Accept first, so that the callback already finds the completed text in the field.
        m_controller->acceptGhost();
        if (m_onAccepted)
            m_onAccepted();
        return true;
    }

private:
    QLineEdit *m_field;
    // May become null while the field lives on; the handler then lets the keys through.
    QPointer<GhostTextController> m_controller;
    std::function<void()> m_onAccepted;
};

} // namespace

GhostTextController::GhostTextController(QLineEdit *field) : QObject(field), m_field(field)
{
    Q_ASSERT(field);
    m_overlay = new GhostOverlay(this, field);
    m_overlay->show();
    auto repaint = [this] {
        if (m_overlay)
            m_overlay->update();
    };
    connect(field, &QLineEdit::textChanged, m_overlay, repaint);
    connect(field, &QLineEdit::cursorPositionChanged, m_overlay, repaint);
    connect(this, &GhostTextController::ghostChanged, m_overlay, repaint);
}

// The controller can go before the field, and the overlay would then paint through a dangling
// pointer. If the field has already deleted the overlay, the pointer is null and nothing happens.
GhostTextController::~GhostTextController()
{
    delete m_overlay;
}

QLineEdit *GhostTextController::field() const
{
    return m_field;
}

QString GhostTextController::text() const
{
    return m_field ? m_field->text() : QString();
}

void GhostTextController::setGhost(const QString &ghost)
{
    if (ghost == m_ghost)
        return;
    m_ghost = ghost;
    emit ghostChanged(m_ghost);
}

// With text "ber" and ghost "lin" the field becomes "berlin", caret at 6. Also returns false when
// the field is gone.
bool GhostTextController::acceptGhost()
{
    if (m_ghost.isEmpty() || !m_field)
        return false;
    const QString text = m_field->text() + m_ghost;
    // Emptied before setText(), whose textChanged signal may run handlers that read the ghost or
    // set a new one; clearing it afterwards would wipe theirs.
    m_ghost.clear();
    m_field->setText(text);
    m_field->setCursorPosition(int(text.size()));
    // Emitted by hand because the ghost was emptied without setGhost(). It passes the current
    // value, which a textChanged handler may have replaced.
    emit ghostChanged(m_ghost);
    return true;
}

void GhostTextController::clear()
{
    setGhost(QString());
    if (m_field)
        m_field->clear();
}

// For "ber" among "Bergamo", "Berlin" and "Bern" the shortest match is "Bern", so the result is
// "n".
QString GhostTextController::completionFor(const QString &input, const QStringList &candidates)
{
    if (input.isEmpty())
        return {};
    const QString lower = input.toLower();
    qsizetype best = -1;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString &candidate = candidates.at(i);
        // A candidate of equal length is the input itself, perhaps in another case, and would
        // leave nothing to show.
        if (candidate.size() <= input.size() || !candidate.toLower().startsWith(lower))
            continue;
        // Strictly shorter, so the earlier of two equally long candidates stays.
        if (best < 0 || candidate.size() < candidates.at(best).size())
            best = i;
    }
    return best < 0 ? QString() : candidates.at(best).mid(input.size());
}

QRect GhostTextController::ghostRect() const
{
    if (!m_field || m_ghost.isEmpty() || !m_field->isVisible())
        return {};
    const QFontMetrics fm(m_field->font());
    // The text as displayed, which differs from text() when the echo mode masks it; widths must be
    // measured on what is on screen.
    const QString shown = m_field->displayText();
    const int caret = qBound(0, m_field->cursorPosition(), int(shown.size()));
    // The caret box, as QLineEdit::cursorRect() gives it.
    const QRect caretBox = m_field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The end of the whole text, wherever the caret stands (and however far the text scrolled).
    const int endX = caretBox.left() + kCaretRectInset + fm.horizontalAdvance(shown) -
                     fm.horizontalAdvance(shown.left(caret));
    // Stop before the trailing controls inside the field.
    int right = m_field->width() - m_field->textMargins().right();
    // Looks for the leftmost visible child starting beyond the text's end. Children further left
    // do not limit the ghost, and the overlay, itself a child, is left out.
    const auto children = m_field->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *w : children) {
        if (w != m_overlay.data() && w->isVisible() && w->x() > endX)
            right = qMin(right, w->x());
    }
    // With a caret box at 40, text 60 wide and 20 of it before the caret, endX is 40 + 5 + 60 - 20
    // = 85; a control at 180 leaves a width of 95. No room gives an empty rectangle, which the
    // overlay does not paint.
    const QRect box(endX, caretBox.top(), right - endX, caretBox.height());
    return box.width() > 0 ? box : QRect();
}

// Old handlers are deleted first, since two on one field would both react to keys. The new one
// needs no stored pointer, as the field owns it. A null controller leaves it inert.
void attachGhostCompletion(QLineEdit *field, GhostTextController *controller,
                           std::function<void()> onAccepted)
{
    if (!field)
        return;
    const auto old = field->findChildren<QObject *>(QString::fromLatin1(kKeyHandlerName),
                                                    Qt::FindDirectChildrenOnly);
    for (QObject *handler : old) {
        field->removeEventFilter(handler);
        delete handler;
    }
    new GhostKeyHandler(field, controller, std::move(onAccepted));
}
