/*
 * Supplies the widgets and helpers a trainer search is put together from: list rows, a completion
 * drawn over the typed text, a contact row that restacks by width, a key filter for capitals and a
 * floating panel. The caller feeds them texts, highlights and wishes; nothing here looks trainers
 * up or chooses one. The completion field, the capitaliser and the floating helper work through
 * event filters on widgets handed to them, so those widgets need no subclassing. The two that
 * follow geometry, the completion field and the floating helper, recompute it from the watched
 * widgets instead of storing offsets.
 */
#include "features/training/widgets/training_trainer_search.h"

#include "core/theme/icons.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/training/widgets/training_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>

using namespace training_kit;

namespace {

QString cleanKey(const QJsonObject &o, const char *key)
{
    // A value whose text reads "null" counts as missing, so that word never reaches a row.
    const QString t = person_name::str(o.value(QLatin1String(key)));
    return t == u"null" ? QString() : t;
}

// The completion repeats the typed text: screen readers skip it.
class GhostAccessible : public QAccessibleWidget
{
public:
    explicit GhostAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface *ghostAccessible(const QString &className, QObject *object)
{
    // Matched by the meta-object class name, so renaming the class means changing this string too.
    if (className == QLatin1String("TrainingGhostField") && object && object->isWidgetType())
        return new GhostAccessible(static_cast<QWidget *>(object));
    // A null answer leaves other widgets to the remaining accessibility factories.
    return nullptr;
}

} // namespace

TrainingTrainerOptionRow::TrainingTrainerOptionRow(const std::optional<QJsonObject> &colleague,
                                                   const QString &outsider, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingTrainerOption"));
    setAttribute(Qt::WA_TransparentForMouseEvents); // the list takes the taps
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    if (colleague) {
        const QJsonObject &p = *colleague;
        row->addWidget(new WfAvatar(p, 30));
        texts->addWidget(label(person_name::personName(p), kInk, 13, 700, false));
        QStringList second;
        // Empty parts are skipped, so no dot stands alone: code E7, no designation and department
        // Sales give "E7 · Sales".
        for (const char *k : {"employee_code", "designation_name", "department_name"})
            if (!cleanKey(p, k).isEmpty())
                second << cleanKey(p, k);
        if (!second.isEmpty())
            texts->addWidget(label(second.join(QStringLiteral(" · ")), kSlate, 11.5, 400, false));
        row->addLayout(texts, 1);
        auto *pill = new WfPill(QStringLiteral("Colleague"), rgb(kViolet), {}, true);
        pill->setObjectName(QStringLiteral("trainingTrainerOptionPill"));
        row->addWidget(pill, 0, Qt::AlignVCenter);
        // Made only for a colleague; on an outside trainer's row m_tab stays null, which
        // setHighlighted() tests for.
        m_tab = label(QStringLiteral("Tab"), kSlate, 10.5, 600, false);
        m_tab->setObjectName(QStringLiteral("trainingTrainerTabHint"));
        m_tab->setStyleSheet(QStringLiteral("QLabel { color: #64748B; border: 1px solid #CBD5E1; border-radius: 4px; "
                                            "padding: 0 4px; background: #F8FAFC; }"));
        m_tab->hide();
        row->addWidget(m_tab, 0, Qt::AlignVCenter);
    } else {
        auto *badge = new QLabel;
        badge->setObjectName(QStringLiteral("trainingTrainerOutsideBadge"));
        badge->setFixedSize(30, 30);
        // 60 by 60 pixels at ratio 2, so the painter still works in 30 by 30 units and the badge
        // stays sharp on dense screens. The 16 wide icon is centred by (30 - 16) / 2 = 7.
        QPixmap pm(30 * 2, 30 * 2);
        pm.setDevicePixelRatio(2);
        pm.fill(Qt::transparent);
        {
            // The inner block ends the painter before the label takes the pixmap.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(kOrange));
            p.drawEllipse(QRectF(0, 0, 30, 30));
            icons::icon(QStringLiteral("person_add"), Qt::white, 16).paint(&p, QRect(7, 7, 16, 16));
        }
        badge->setPixmap(pm);
        row->addWidget(badge, 0, Qt::AlignVCenter);
        texts->addWidget(label(QStringLiteral("Add “%1” as an outside trainer").arg(outsider), kInk, 13, 700, false));
        texts->addWidget(label(QStringLiteral("You will be asked for their email and phone"), kSlate, 11.5, 400, false));
        row->addLayout(texts, 1);
    }
}

void TrainingTrainerOptionRow::setHighlighted(bool on)
{
    m_highlighted = on;
    if (m_tab)
        m_tab->setVisible(on);
    update();
}

void TrainingTrainerOptionRow::paintEvent(QPaintEvent *)
{
    if (!m_highlighted)
        return;
    QPainter p(this);
    QColor wash = rgb(kViolet);
    wash.setAlphaF(0.08);
    p.fillRect(rect(), wash);
}

TrainingGhostField::TrainingGhostField(QLineEdit *over) : QLineEdit(over), m_over(over)
{
    // A static local, so the factory is installed once, by the first ghost, however many follow.
    static const bool hiddenFromReaders = (QAccessible::installFactory(ghostAccessible), true);
    Q_UNUSED(hiddenFromReaders);
    setObjectName(QStringLiteral("trainingTrainerGhost"));
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    // The field's own frame and padding, drawn transparent; the typed part's text too.
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border-color: transparent; color: transparent; "
                                 "selection-background-color: transparent; selection-color: transparent; }"));
    setFont(over->font());
    setTextMargins(over->textMargins());
    // Actions and text margins are read only here, so the field needs its icon and margins before
    // the ghost is made; size and font are followed later by eventFilter().
    if (!over->actions().isEmpty()) {
        // Room for the field's leading icon, so the texts line up.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        addAction(QIcon(blank), QLineEdit::LeadingPosition);
    }
    setGeometry(over->rect());
    over->installEventFilter(this);
    // Puts the ghost beneath the field's other children, such as its icon button.
    lower();
}

// With "Marina" and typed 3 the cursor goes after "Mar" and "ina" is drawn grey. When everything
// is typed, or the text is empty, no suggestion is left and the ghost hides.
void TrainingGhostField::setGhost(const QString &text, int typed)
{
    if (this->text() != text)
        setText(text);
    m_typed = std::clamp(typed, 0, int(text.size()));
    // Must come after setText(), which moves the cursor to the end; paintEvent() takes the start
    // of the grey part from this cursor.
    setCursorPosition(m_typed);
    setVisible(!suggestion().isEmpty());
    update();
}

bool TrainingGhostField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_over && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        setGeometry(m_over->rect()), setFont(m_over->font());
    return QLineEdit::eventFilter(watched, event);
}

void TrainingGhostField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    const QString rest = suggestion();
    if (rest.isEmpty())
        return;
    QPainter p(this);
    p.setFont(font());
    p.setPen(QColor::fromRgba(0xFF94A3B8));
    const QRect at = cursorRect();
    // The middle of the cursor rectangle, not its left edge, marks where the typed part ends.
    const int x = at.left() + at.width() / 2;
    p.drawText(QRect(x, at.top(), std::max(0, width() - x), at.height()), Qt::AlignLeft | Qt::AlignVCenter, rest);
}

TrainingContactRow::TrainingContactRow(QLayout *email, QLayout *phone, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingTrainerContactRow"));
    m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(10);
    m_box->addLayout(email, 3);
    m_box->addLayout(phone, 2);
    // A first choice from the width before any layout has run; resizeEvent() corrects it.
    place(width());
}

bool TrainingContactRow::sideBySide() const
{
    return m_box->direction() == QBoxLayout::LeftToRight;
}

void TrainingContactRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void TrainingContactRow::place(int width)
{
    // 420 is still side by side, 419 is stacked.
    const bool wide = width >= kSideBySide;
    if (wide == sideBySide())
        return;
    m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The 3 : 2 stretch is meant for widths; stacked, it would share out spare height, so it is
    // cleared.
    m_box->setStretch(0, wide ? 3 : 0);
    m_box->setStretch(1, wide ? 2 : 0);
}

WordCapitaliser::WordCapitaliser(QLineEdit *edit) : QObject(edit), m_edit(edit)
{
    edit->installEventFilter(this);
}

bool WordCapitaliser::atWordStart() const
{
    // Typing replaces a selection, so the letter will land where the selection starts, not at the
    // cursor.
    const int at = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
    return at == 0 || m_edit->text().at(at - 1).isSpace();
}

bool WordCapitaliser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Arrows and other keys without text, digits, capitals and shortcuts go through untouched.
    if (typed.size() != 1 || !typed.at(0).isLower() || !atWordStart()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QObject::eventFilter(watched, event);
    // The same key with its letter upper-cased: the field inserts it as typed.
    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), typed.toUpper(), key->isAutoRepeat(),
                    ushort(key->count()));
    // The new event passes through this filter again: typing a sends A, which is not lower case
    // and so reaches the field.
    QCoreApplication::sendEvent(m_edit, &upper);
    // Swallows the original key; otherwise both letters would be inserted.
    return true;
}

FloatBelow::FloatBelow(QWidget *panel, QWidget *anchor, QWidget *over)
    : QObject(panel), m_panel(panel), m_anchor(anchor), m_over(over)
{
    // As a child of over the panel shares its coordinates, which place() relies on; anchor has to
    // lie inside over for mapTo() to work.
    panel->setParent(over);
    panel->hide();
    watch();
}

void FloatBelow::setWanted(bool wanted)
{
    m_wanted = wanted;
    place();
}

void FloatBelow::watch()
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    // Every ancestor up to over is watched because scrolling moves a parent of the anchor, and the
    // anchor itself gets no event for that.
    for (QWidget *w = m_anchor; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
        if (w == m_over)
            break;
    }
}

void FloatBelow::place()
{
    if (!m_panel || !m_anchor || !m_over)
        return;
    // An anchor scrolled out of sight still counts as visible, but its visible region is empty.
    const bool seen = m_anchor->isVisible() && !m_anchor->visibleRegion().isEmpty();
    if (!m_wanted || !seen) {
        m_panel->hide();
        return;
    }
    const int gap = 4;
    const int h = m_panel->height();
    const QPoint top = m_anchor->mapTo(m_over, QPoint(0, 0));
    // In an over 600 high, an anchor at 540 and 40 high puts a 200 high panel at 584, ending at
    // 784, so it goes above at 540 - 4 - 200 = 336. When neither side has room it stays below.
    int y = top.y() + m_anchor->height() + gap;
    if (y + h > m_over->height() && top.y() - gap - h >= 0)
        y = top.y() - gap - h;
    m_panel->setGeometry(top.x(), y, m_anchor->width(), h);
    m_panel->show();
    m_panel->raise();
}

bool FloatBelow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // A new parent means a new chain of ancestors, so the filters are moved before the panel
        // is placed again.
        watch();
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // Queued, because a filter runs before the watched widget has handled the event. Several
        // queued calls do no harm, as place() works everything out afresh.
        if (m_wanted)
            QMetaObject::invokeMethod(this, &FloatBelow::place, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
