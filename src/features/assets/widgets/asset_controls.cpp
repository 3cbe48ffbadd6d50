/*
 * Builds the controls of the asset forms: titled sections, fields and columns that reflow with the
 * width, a date field, figures, read-only boxes and a spinner for busy buttons. The two reflowing
 * containers work alike: resizeEvent() compares the width with a threshold and place() rebuilds
 * the layout only when the arrangement changes. The date field keeps its value as text, and every
 * change goes through refresh() before the owner's callback hears of it. The spinner lives as a
 * named child of its button, so the busy state needs no record elsewhere.
 */
#include "features/assets/widgets/asset_controls.h"
#include "core/widgets/control_look.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/layout_clear.h"
#include "features/assets/models/asset_common.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Stacks a tinted head, with icon, title, subtitle and an optional action, over a body that starts
// empty and is filled through addWidget(). The action becomes a child of the head and is destroyed
// with the section.
AssetFormSection::AssetFormSection(const QString &icon, const QString &title, const QColor &tint,
                                   const QString &subtitle, QWidget *action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("assetSection"));
    // A plain QWidget subclass does not paint a style sheet's background or border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("%1{background:white;border:1px solid #E3E9F2;border-radius:14px;}")
            .arg(controls::selfSelector(this)));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("assetSectionHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    const QColor band = hr_look::at(tint.rgba(), 0.06);
    // The top corners repeat the section's radius of 14; square ones would stick out past its
    // rounded outline.
    head->setStyleSheet(QStringLiteral("#assetSectionHead{background:rgba(%1,%2,%3,%4);border-bottom:1px solid #E3E9F2;"
                                       "border-top-left-radius:14px;border-top-right-radius:14px;}")
                            .arg(band.red()).arg(band.green()).arg(band.blue()).arg(band.alpha()));
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(14, 10, 14, 10);
    hl->setSpacing(10);
    auto *box = new QLabel;
    box->setFixedSize(32, 32);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(icons::icon(icon, Qt::white, 18).pixmap(18, 18));
    box->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;").arg(tint.name()));
    hl->addWidget(box);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *t = new QLabel(title);
    t->setObjectName(QStringLiteral("assetSectionTitle"));
    t->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;font-size:14px;background:transparent;"));
    texts->addWidget(t);
    m_subtitle = new QLabel(subtitle);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;background:transparent;"));
    // Hidden when empty so that it takes no line below the title; setSubtitle() keeps to the same
    // rule.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    hl->addLayout(texts, 1);
    if (action)
        hl->addWidget(action);
    col->addWidget(head);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(14, 12, 14, 14);
    m_body->setSpacing(10);
    col->addWidget(body);
}

void AssetFormSection::addWidget(QWidget *child)
{
    m_body->addWidget(child);
}

void AssetFormSection::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString AssetFormSection::subtitle() const
{
    return m_subtitle->text();
}

// Holds one or two fields, and second may be null. It starts stacked because the width is not
// known yet; the first resize puts it right.
AssetFieldRow::AssetFieldRow(QWidget *first, QWidget *second, QWidget *parent)
    : QWidget(parent), m_first(first), m_second(second)
{
    auto *l = new QBoxLayout(QBoxLayout::TopToBottom, this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    place(false);
}

void AssetFieldRow::place(bool side)
{
    // Resizes come in long runs while a window is dragged, and this keeps all but the ones that
    // cross the threshold from rebuilding the layout. Until m_placed is set, the call goes through
    // whatever m_side holds.
    if (m_placed && side == m_side)
        return;
    m_placed = true;
    m_side = side;
    auto *l = static_cast<QBoxLayout *>(layout());
    // Only the layout is emptied; the same widgets are added again below and must survive.
    clearLayout(l, LayoutClear::Keep);
    l->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the fields line up at their tops even when one is taller, for instance with a
    // helper line. Stacked, each fills its whole row.
    l->addWidget(m_first, 1, side ? Qt::AlignTop : Qt::Alignment());
    // Without a second field, the stretch takes the other half, so a lone field is as wide as one
    // in a full row.
    if (m_second)
        l->addWidget(m_second, 1, side ? Qt::AlignTop : Qt::Alignment());
    else if (side)
        l->addStretch(1);
}

void AssetFieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width() >= kSideBySide);
}

// A box made to look like a text input that opens a date picker when clicked. onChange may be
// empty; it is called when the user picks or clears a date, not by setValue().
AssetDateField::AssetDateField(const QString &label, const QString &icon, const QString &placeholder,
                               bool clearable, std::function<void(const QString &)> onChange,
                               QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_clearable(clearable), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("assetDateField"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    // The outline of the asset input fields beside it: as far down, for their floating label,
    // and as tall.
    const AppInputDecoration look = asset_ui::assetInput(label, icon);
    // The box starts half a label's height down, where the neighbouring inputs draw their outline:
    // a label font 14 pixels high gives a margin of 7.
    const int top = QFontMetrics(look.floatingLabelFont()).height() / 2;
    // A throwaway input with the neighbours' look, used only to read their height. It must be
    // polished first, as the size hint does not count the style sheet before that.
    QLineEdit probe;
    look.apply(&probe);
    probe.ensurePolished();
    setFixedHeight(probe.sizeHint().height());
    // by class, so a field given its own object name keeps its box
    setStyleSheet(QStringLiteral("AssetDateField{margin-top:%1px;background:#F4F7FC;"
                                 "border:1px solid #E3E9F2;border-radius:10px;}")
                      .arg(top));
    auto *l = new QHBoxLayout(this);
    // The layout measures from the widget's edge and not from the drawn box, so the box's top
    // margin is added to the padding.
    l->setContentsMargins(12, top + 2, 8, 2);
    auto *ic = new QLabel;
    ic->setPixmap(icons::icon(icon, QColor(0xFF64748B), 18).pixmap(18, 18));
    ic->setStyleSheet(QStringLiteral("background:transparent;"));
    l->addWidget(ic);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *cap = new QLabel(label);
    cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;background:transparent;"));
    texts->addWidget(cap);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("assetDateText"));
    texts->addWidget(m_text);
    l->addLayout(texts, 1);
    // The calendar icon and the clear button share the right end of the field; refresh() shows one
    // of them at a time.
    m_calendar = new QLabel;
    m_calendar->setPixmap(icons::icon(QStringLiteral("calendar_month"), QColor(0xFF64748B), 18).pixmap(18, 18));
    m_calendar->setStyleSheet(QStringLiteral("background:transparent;"));
    l->addWidget(m_calendar);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("assetDateClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF64748B), 16));
    // The value and the display are settled before the callback runs, so a handler that reads the
    // field already finds it empty.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_value.clear();
        refresh();
        if (m_onChange)
            m_onChange(QString());
    });
    l->addWidget(m_clear);
    refresh();
}

// Does not call the callback, so an owner can fill in the field without being told of its own
// change.
void AssetDateField::setValue(const QString &value)
{
    m_value = value;
    refresh();
}

QString AssetDateField::shownText() const
{
    return m_value.isEmpty() ? m_placeholder : asset_common::assetDate(QJsonValue(m_value));
}

// Brings text, colour and right-hand icon in line with m_value; it has to be called after every
// change to that value.
void AssetDateField::refresh()
{
    m_text->setText(shownText());
    m_text->setStyleSheet(m_value.isEmpty() ? QStringLiteral("color:#94A3B8;background:transparent;")
                                            : QStringLiteral("color:#0F172A;background:transparent;"));
    // A field that may not be cleared keeps its calendar icon even when it has a date.
    const bool clear = m_clearable && !m_value.isEmpty();
    m_clear->setVisible(clear);
    m_calendar->setVisible(!clear);
}

// Arranges two lists of widgets as columns from the breakpoint up, and below it as one stack with
// the left list first. The shares are stretch factors: 3 and 2 give the left column about three
// fifths of the width.
AssetColumns::AssetColumns(QList<QWidget *> left, QList<QWidget *> right, int breakpoint, int leftShare,
                           int rightShare, int spacing, QWidget *parent)
    : QWidget(parent), m_left(std::move(left)), m_right(std::move(right)), m_breakpoint(breakpoint),
      m_leftShare(leftShare), m_rightShare(rightShare), m_spacing(spacing)
{
    setObjectName(QStringLiteral("assetColumns"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    place(false);
}

void AssetColumns::place(bool side)
{
    if (m_placed && side == m_side)
        return;
    m_placed = true;
    m_side = side;
    // The cast holds because the constructor installs a QHBoxLayout and nothing here replaces it.
    auto *row = static_cast<QHBoxLayout *>(layout());
    // the stacks are rebuilt; the widgets move into them
    clearLayout(row, LayoutClear::Keep);
    const auto stack = [this](const QList<QWidget *> &widgets, QVBoxLayout *into) {
        into->setSpacing(m_spacing);
        for (QWidget *w : widgets)
            into->addWidget(w);
        // Takes up the spare height at the end, so the widgets of the shorter column stay at the
        // top and are not spread out.
        into->addStretch(1);
    };
    if (side) {
        auto *l = new QVBoxLayout;
        auto *r = new QVBoxLayout;
        stack(m_left, l);
        stack(m_right, r);
        row->addLayout(l, m_leftShare);
        row->addLayout(r, m_rightShare);
    } else {
        auto *all = new QVBoxLayout;
        stack(m_left + m_right, all);
        row->addLayout(all, 1);
    }
}

void AssetColumns::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The breakpoint itself counts as wide: with 900, a width of 899 is stacked and 900 is in
    // columns.
    place(width() >= m_breakpoint);
}

AppInputDecoration asset_ui::assetHintedInput(const QString &label, const QString &icon, const QString &hint)
{
    AppInputDecoration d = assetInput(label, icon, hint);
    // Set either way, so the hint alone decides it, whatever assetInput() chose.
    d.floatAlways = !hint.isEmpty();
    return d;
}

// Gives the chosen day as yyyy-MM-dd, or nullopt when none was chosen, which callers must keep
// apart from an emptied field. current is taken by value because the coroutine's frame has to own
// it.
QCoro::Task<std::optional<QString>> asset_ui::pickAssetDate(QWidget *context, QString current)
{
    QDate initial = QDate::fromString(current, QStringLiteral("yyyy-MM-dd"));
    // An empty text or an impossible day such as 2024-02-30 does not parse, and the picker then
    // opens on today.
    if (!initial.isValid())
        initial = date_utils::todayIst();
    auto picking = date_pick::pickDate(context, initial, QDate(1990, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !picked->isValid())
        co_return std::nullopt;
    co_return picked->toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// Turns the icon of a busy button: an arc drawn afresh on each tick while the button shows.
class BusyIcon : public QObject
{
public:
    // The button is the parent, so the spinner and its timer end with it and m_button cannot
    // outlive its target. The object name is how setButtonBusy() and buttonSpins() find the
    // spinner again, so all three must use the same one.
    BusyIcon(QPushButton *button, const QColor &color) : QObject(button), m_button(button), m_color(color)
    {
        setObjectName(QStringLiteral("assetBusySpinner"));
        m_timer.setInterval(40);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A step of 30 degrees every 40 milliseconds makes a full turn in 12 ticks, just under
            // half a second.
            m_angle = (m_angle + 30) % 360;
            paint();
        });
    }
    void setColor(const QColor &color) { m_color = color; }
    // Draws the first frame before the timer starts, so the arc appears at once and not one tick
    // later. It also gets past the visibility test in paint(), so a button still hidden has its
    // icon ready.
    void start()
    {
        m_angle = 0;
        paint();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    bool spinning() const { return m_timer.isActive(); }

private:
    void paint()
    {
        // Ticks on a hidden button only move the angle on; drawing resumes with the first tick
        // after it is shown.
        if (!m_button->isVisible() && m_timer.isActive())
            return;
        const int s = 16;
        const qreal dpr = m_button->devicePixelRatioF();
        QPixmap pm(QSize(s, s) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts in sixteenths of a degree, counter-clockwise, so the minus sign makes the arc
        // turn clockwise. At 30 degrees it starts at -480 and spans 4320, three quarters of a
        // circle. The inset of 2 leaves room for the pen's width.
        p.drawArc(QRectF(2, 2, s - 4, s - 4), -m_angle * 16, 270 * 16);
        p.end();
        QIcon icon;
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(pm, QIcon::Disabled); // a busy button is disabled: keep the colour
        m_button->setIcon(icon);
        m_button->setIconSize(QSize(s, s));
    }

    QPushButton *m_button;
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

// The label has no parent until the caller adds it to a layout or widget. color is put into the
// style sheet as it is, so it must be in a form style sheets accept.
QLabel *asset_ui::smallNote(const QString &text, const QString &color)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1;font-size:12px;background:transparent;").arg(color));
    return l;
}

// Accepts null and answers false for it, as it does for a button that has never been busy.
bool asset_ui::buttonSpins(QPushButton *button)
{
    auto *b = button ? button->findChild<BusyIcon *>(QStringLiteral("assetBusySpinner"), Qt::FindDirectChildrenOnly)
                     : nullptr;
    return b && b->spinning();
}

// Changes only the text and the icon. When the work ends, busyText stays on the button until other
// code sets a new text, and the enabled state is not touched in either direction. Unlike
// buttonSpins(), it needs a button that is not null.
void asset_ui::setButtonBusy(QPushButton *button, bool busy, const QString &busyText, const QColor &color)
{
    auto *spin = button->findChild<BusyIcon *>(QStringLiteral("assetBusySpinner"), Qt::FindDirectChildrenOnly);
    // The spinner is made the first time a button becomes busy. Ending a busy state that never
    // began returns here and leaves the button's own icon alone.
    if (!spin) {
        if (!busy)
            return;
        spin = new BusyIcon(button, color);
    }
    spin->setColor(color);
    if (busy) {
        button->setText(busyText);
        // A second busy call while it turns updates text and colour but does not throw the arc
        // back to its start.
        if (!spin->spinning())
            spin->start();
    } else {
        // If the timer went on, its next tick would put the arc back. The stopped spinner stays
        // with the button for the next time.
        spin->stop();
        button->setIcon({});
    }
}

void AssetDateField::pick()
{
    QPointer<AssetDateField> self(this);
    // The pointer is passed as a parameter and not captured: parameters are kept in the
    // coroutine's frame, while captures would go with the lambda object, which is gone before the
    // picker closes.
    detach([](QPointer<AssetDateField> self) -> QCoro::Task<> {
        auto picking = asset_ui::pickAssetDate(self, self->m_value);
        const std::optional<QString> picked = co_await std::move(picking);
        // The field may have been destroyed while the picker was open, in which case the QPointer
        // is null. A dismissed picker leaves the value as it was and calls nothing.
        if (!self || !picked)
            co_return;
        self->m_value = *picked;
        self->refresh();
        if (self->m_onChange)
            self->m_onChange(self->m_value);
    }(self));
}

void AssetDateField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        pick();
    QWidget::mouseReleaseEvent(event);
}

// Shows a value over its caption beside an icon. The full value stays in m_value and in the
// tooltip, while the label may hold a shortened form.
AssetFigure::AssetFigure(const QString &label, const QString &value, const QString &icon,
                         const QColor &color, QWidget *parent)
    : QWidget(parent), m_label(label), m_value(value), m_color(color)
{
    setObjectName(QStringLiteral("assetFigure"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#assetFigure{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(new AssetIconTile(icon, color, 34));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_valueLabel = new QLabel(value);
    m_valueLabel->setObjectName(QStringLiteral("assetFigureValue"));
    m_valueLabel->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;background:transparent;"));
    m_valueLabel->setMinimumWidth(0);
    // With the text's own width ignored, a long value cannot widen the tile; the label takes the
    // space it is given and fit() shortens the text to it.
    m_valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valueLabel->setToolTip(value);
    auto *caption = new QLabel(label.toUpper());
    caption->setObjectName(QStringLiteral("assetFigureLabel"));
    caption->setStyleSheet(QStringLiteral("font-size:10px;font-weight:600;color:#64748B;background:transparent;"));
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_valueLabel);
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    // As neither text asks for any width, this keeps the tile from shrinking to little more than
    // its icon.
    setMinimumWidth(120);
}

// What is on screen, which may be shortened with an ellipsis, not the full value.
QString AssetFigure::shownValue() const
{
    return m_valueLabel->text();
}

void AssetFigure::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void AssetFigure::fit()
{
    // Always shortens from m_value and never from the label's present text, so widening the tile
    // brings the lost characters back. While the label has no width, the full text is set.
    const int room = m_valueLabel->width();
    m_valueLabel->setText(room > 0 ? m_valueLabel->fontMetrics().elidedText(m_value, Qt::ElideRight, room)
                                   : m_value);
}

// Builds a box for a value that cannot be edited and returns it without a parent, so it belongs to
// the caller until placed. An empty value shows a dash in a paler grey, and an empty helper adds
// no line.
QWidget *assetReadOnly(const QString &label, const QString &value, const QString &helper)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("assetReadOnly"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#assetReadOnly{background:#F8FAFD;border:1px solid #E3E9F2;border-radius:10px;}"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(12, 6, 12, 6);
    l->setSpacing(1);
    auto *cap = new QLabel(label);
    cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;background:transparent;"));
    l->addWidget(cap);
    auto *v = new QLabel(value.isEmpty() ? QStringLiteral("—") : value);
    v->setObjectName(QStringLiteral("assetReadOnlyValue"));
    v->setWordWrap(true);
    v->setStyleSheet(value.isEmpty() ? QStringLiteral("color:#94A3B8;background:transparent;")
                                     : QStringLiteral("color:#0F172A;background:transparent;"));
    l->addWidget(v);
    if (!helper.isEmpty()) {
        auto *h = new QLabel(helper);
        h->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:11px;background:transparent;"));
        l->addWidget(h);
    }
    return w;
}
