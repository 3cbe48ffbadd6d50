/*
 * Lets a user draft a support ticket, ask an assistant about it first if they wish, and send it
 * with attachments. The constructor builds the widgets once; setMeta() then stores the categories
 * and limits and has the render methods redraw from the members. Input handlers change a member
 * such as m_category, m_files or m_triageHidden and redraw the part that shows it. askFirst()
 * fills m_triage and may move the category, while submit() checks the fields, creates the ticket
 * through m_send and closes with its id and code. The screen's coroutines test a QPointer after
 * waiting, since the screen may be destroyed meanwhile.
 */
#include "features/assistant/support/support_widgets.h"
#include "features/assistant/support/new_ticket_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"
#include "features/shell/widgets/common_app_bar.h"
#include "platform/platform.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Violet marks the ask button and a triage card without an answer; green marks a card that has
// one.
const QColor kViolet(0x6C, 0x4C, 0xE0);
const QColor kGreen(0x00, 0xB8, 0x53);

// Turns a caught error into toast text. A leading "Exception: " is 11 characters long, so mid(11)
// keeps just what follows it: "Exception: Timed out" goes on to userText() as "Timed out".
QString errorText(const AppError &e)
{
    QString t = e.message();
    if (t.startsWith(QLatin1String("Exception: ")))
        t = t.mid(11);
    return AppError::userText(t);
}

// Starts hidden, so an empty message takes no room in the card. submit() is what sets the text and
// visibility, which means a message stays up while the user types and changes on the next submit.
QLabel *fieldError(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 12px; border: none; background: transparent;"));
    l->hide();
    return l;
}

// The row is a bare layout, so both labels are parented to the given widget, and that widget must
// be the one that carries the layout passed in.
QLabel *caption(const QString &icon, const QString &text, QWidget *parent, QVBoxLayout *into)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *i = new QLabel(parent);
    i->setPixmap(icons::icon(icon, QColor(0x00, 0x4B, 0x93), 18).pixmap(18, 18));
    row->addWidget(i);
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #16233A; font-weight: 700; font-size: 14px;"));
    row->addWidget(l);
    row->addStretch(1);
    into->addLayout(row);
    return l;
}

// A category to choose: filled with its colour when chosen, white otherwise.
class CategoryTile : public QAbstractButton
{
public:
    // The starting look is set directly through m_mix, without an animation, so tiles rebuilt by
    // renderCategories() appear in their final colours. An option without a label shows its raw
    // value instead.
    CategoryTile(const SupportOption &o, bool selected, QWidget *parent)
        : QAbstractButton(parent), m_value(o.value), m_color(SupportColors::category(o.value)),
          m_icon(SupportColors::categoryIcon(o.value)), m_mix(selected ? 1 : 0)
    {
        setObjectName(QStringLiteral("categoryTile"));
        // selectCategory() reads this property to tell which tile stands for the chosen value.
        setProperty("value", o.value);
        setText(o.label.isEmpty() ? o.value : o.label);
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setChecked(selected);
        m_animation = new QVariantAnimation(this);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_mix = v.toReal();
            update();
        });
    }
    // Runs from the current mix, not from a fixed 0 or 1, so a tile reversed halfway turns back
    // from the colour it has. The duration is kept at 1 ms or more, even when the scaled motion
    // comes out as 0.
    void setSelected(bool on)
    {
        setChecked(on);
        m_animation->stop();
        m_animation->setStartValue(m_mix);
        m_animation->setEndValue(on ? 1.0 : 0.0);
        m_animation->setDuration(std::max(1, support_motion::scaled(220)));
        m_animation->start();
    }
    // Measured in bold because paintEvent() draws in bold. A label 100 pixels wide gives 12 + 18 +
    // 8 + 100 + 4 + 14 = 156; painting then leaves 156 - 48 = 108 for the text, so it fits with 8
    // to spare. Change the offsets in both places together.
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setBold(true);
        return {12 + 18 + 8 + QFontMetrics(f).horizontalAdvance(text()) + 4 + 14, 42};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The border grows from 1 to 2 pixels as the tile is chosen. An inset of 1.5 leaves room
        // for the outer half of the pen, which would otherwise be cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        // Linear blend per channel: m_mix 0 gives the first colour, 1 the second, and 0.5 the
        // midpoint.
        const auto mix = [this](const QColor &a, const QColor &b) {
            return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * m_mix, a.greenF() + (b.greenF() - a.greenF()) * m_mix,
                                    a.blueF() + (b.blueF() - a.blueF()) * m_mix);
        };
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, mix(Qt::white, m_color));
        g.setColorAt(1, mix(Qt::white, m_color.darker(125)));
        p.setBrush(g);
        p.setPen(QPen(mix(QColor(0xE2, 0xE8, 0xF2), m_color), 1 + m_mix));
        p.drawRoundedRect(r, 12, 12);
        // Blended the opposite way to the fill, so text and icon stay readable at both ends:
        // category colour on white, or white on category colour.
        const QColor ink = mix(m_color, Qt::white);
        p.setPen(ink);
        p.setFont(icons::font(18));
        p.drawText(QRect(12, 0, 18, height()), Qt::AlignCenter, icons::glyph(m_icon));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(12 + 18 + 8, 0, width() - 12 - 18 - 8 - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString m_value;
    QColor m_color;
    QString m_icon;
    // Runs from 0 (white tile) to 1 (filled tile) and drives the fill, the border and the ink
    // together.
    qreal m_mix;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace

// ---- AskFirstButton

AskFirstButton::AskFirstButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("ticketAskFirst"));
    setCursor(Qt::PointingHandCursor);
    m_spinner = new Spinner(14, 2, Qt::white, this);
    m_spinner->hide();
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    // Settles on the exact end value, so later comparisons with the target do not depend on the
    // last animation step.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_opacity = m_animation->endValue().toReal();
        update();
    });
    // Must come last, since apply() uses both the spinner and the animation. The button starts
    // idle, disabled and at 45 % opacity.
    apply(false, false, false);
}

// Sets label, spinner, opacity and clickability together. Busy outranks enabled: a busy button
// takes no clicks, yet stays at full opacity so that it reads as working. Only an idle button that
// is not enabled drops to 0.45.
void AskFirstButton::apply(bool busy, bool enabled, bool animate)
{
    m_busy = busy;
    setEnabled(enabled && !busy); // only an enabled button reacts to a tap
    setText(busy ? QStringLiteral("Thinking…") : QStringLiteral("Ask first"));
    setAccessibleName(text());
    m_spinner->setVisible(busy);
    const qreal target = (enabled || busy) ? 1.0 : 0.45;
    const int ms = support_motion::scaled(250);
    m_animation->stop();
    // Jumps straight to the target when the caller wants no animation, when motion is scaled down
    // to nothing, or when the opacity is already there. Otherwise the fade starts from the current
    // opacity, so a call in the middle of a fade causes no jump.
    if (!animate || ms <= 0 || qFuzzyCompare(target, m_opacity)) {
        m_opacity = target;
    } else {
        m_animation->setDuration(ms);
        m_animation->setStartValue(m_opacity);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    // "Thinking…" and "Ask first" differ in width, so the layout has to ask for the size hint
    // again.
    updateGeometry();
    update();
}

bool AskFirstButton::hasShadow() const
{
    // The 0.01 margin keeps a resting button, whose opacity is about 0.45, from counting as
    // shadowed through rounding.
    return m_opacity > 0.45 + 0.01;
}

// The widget is larger than the visible pill by kShadow on each side, which is where the shadow is
// painted. Inside come padding 16, icon 16, gap 6, the bold text and padding 16: text of 60 pixels
// makes a pill 114 wide and 34 high.
QSize AskFirstButton::sizeHint() const
{
    QFont f = font();
    f.setBold(true);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text());
    return {2 * kShadow + 16 + 16 + 6 + textWidth + 16, 2 * kShadow + 34};
}

void AskFirstButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Puts the spinner at the left of the slot where paintEvent() draws the glyph, so the two can
    // swap without moving the label.
    m_spinner->move(kShadow + 16, (height() - m_spinner->height()) / 2);
}

void AskFirstButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QRectF pill = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // Maps opacity 0.45 to 1 onto strength 0 to 1; an opacity of 0.725 gives 0.275 / 0.55 = 0.5.
    // The clamp guards against values slightly outside that range.
    const qreal radius = pill.height() / 2;
    // The soft violet shadow, strongest at full opacity and gone at 45 %.
    const qreal strength = std::clamp((m_opacity - 0.45) / 0.55, 0.0, 1.0);
    if (strength > 0) {
        p.setPen(Qt::NoPen);
        // Stacks kShadow translucent pills from the largest to the smallest, each shifted down by
        // 2 pixels. The alpha rises from 0.05 / kShadow for the outermost to 0.05 for the
        // innermost, times the strength, and the overlap darkens it further towards the pill.
        for (int i = kShadow; i > 0; --i) {
            QColor c = kViolet;
            c.setAlphaF(0.05 * strength * (kShadow - i + 1) / kShadow);
            p.setBrush(c);
            p.drawRoundedRect(pill.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
        }
    }
    QLinearGradient g(pill.topLeft(), pill.topRight());
    g.setColorAt(0, kViolet);
    g.setColorAt(1, QColor(0x9B, 0x5D, 0xE5));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(pill, radius, radius);
    p.setPen(Qt::white);
    int x = int(pill.left()) + 16;
    // While busy the spinner child covers this slot, so the glyph is left out. The text position
    // still moves on by the same 22 pixels below, which keeps the label in place.
    if (!m_busy) {
        p.setFont(icons::font(16));
        p.drawText(QRect(x, int(pill.top()), 16, int(pill.height())), Qt::AlignCenter, icons::glyph(QStringLiteral("auto_awesome")));
    }
    x += 16 + 6;
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(x, int(pill.top()), int(pill.right()) - x, int(pill.height())), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Shows one chosen file, tinted by its kind. The chip does not touch the file list itself;
// removing is left to the callback, and an empty callback makes the button do nothing.
PendingAttachmentChip::PendingAttachmentChip(const QString &name, const QString &kind,
                                             std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent), m_color(SupportColors::kind(kind))
{
    setObjectName(QStringLiteral("pendingAttachment"));
    setAttribute(Qt::WA_StyledBackground, true);
    QColor fill = m_color, border = m_color;
    fill.setAlphaF(0.10);
    border.setAlphaF(0.45);
    // Background and border share the red, green and blue in %1 to %3 and differ only in alpha,
    // 0.10 against 0.45.
    setStyleSheet(QStringLiteral("#pendingAttachment { background: rgba(%1,%2,%3,%4); border: 1px solid rgba(%1,%2,%3,%5); border-radius: 12px; }")
                      .arg(m_color.red()).arg(m_color.green()).arg(m_color.blue())
                      .arg(fill.alphaF(), 0, 'f', 2).arg(border.alphaF(), 0, 'f', 2));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(8, 3, 4, 3);
    h->setSpacing(4);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(SupportColors::kindIcon(kind), m_color, 16).pixmap(16, 16));
    h->addWidget(icon);
    auto *label = new ElidedLabel(name, this);
    label->setObjectName(QStringLiteral("pendingAttachmentName"));
    // Limits the width so that a long file name cannot stretch the row; the tooltip keeps the full
    // name.
    label->setMaxTextWidth(130);
    label->setToolTip(name);
    h->addWidget(label);
    auto *close = new QPushButton(icons::icon(QStringLiteral("close"), QColor(0x64, 0x74, 0x8B), 14), QString(), this);
    close->setObjectName(QStringLiteral("pendingAttachmentRemove"));
    close->setFlat(true);
    close->setFixedSize(20, 20);
    close->setToolTip(QStringLiteral("Remove"));
    close->setAccessibleName(QStringLiteral("Remove"));
    // Keep the callback as the last step. The one from renderFiles() clears and rebuilds the whole
    // row, including this chip.
    connect(close, &QPushButton::clicked, this, [onRemove] {
        if (onRemove)
            onRemove();
    });
    h->addWidget(close);
    FadeSlideIn::apply(this, 0, 220, 8);
}

// An empty portal becomes "crm" and others are lower-cased, so askFirst() and submit() pass on the
// same form. Building order matters here: the render methods called through setMeta() near the end
// use widgets, layouts and m_send without creating them.
NewTicketScreen::NewTicketScreen(QString portal, std::optional<SupportMeta> meta, QWidget *parent)
    : QWidget(parent), m_portal(portal.isEmpty() ? QStringLiteral("crm") : portal.toLower())
{
    setObjectName(QStringLiteral("newTicketScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#newTicketScreen { background: #F3F6FC; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Raise a Ticket");
    outer->addWidget(new CommonAppBar(bar, this));
    // Back leaves with the page transition and no ticket, once what was typed may go.
    QPointer<NewTicketScreen> me(this);
    // The handler is set before m_leave exists, hence the null test. The inner callback tests the
    // pointer again because the guard may call it later, when the screen is already gone.
    Navigator::setBackHandler(this, [me] {
        if (me && me->m_leave)
            me->m_leave->leave([me] {
                if (me)
                    supportRouteClose(me);
            });
        return true;
    });
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent because setWidget() below hands its ownership to the scroll area.
    auto *page = new QWidget;
    auto *root = new QVBoxLayout(page);
    root->setContentsMargins(24, 16, 24, 24);
    root->setSpacing(10);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    caption(QStringLiteral("category"), QStringLiteral("What is it about?"), page, root);
    m_tiles = new QWidget(page);
    m_tiles->setObjectName(QStringLiteral("categoryTiles"));
    new FlowLayout(m_tiles, 8, 8);
    root->addWidget(m_tiles);

    caption(QStringLiteral("edit_note"), QStringLiteral("Tell us what happened"), page, root);
    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("ticketCard"));
    card->setStyleSheet(
        QStringLiteral(
            "#ticketCard { background: white; border: 1px solid #E2E8F2; border-radius: 16px; }"
            " QLineEdit, QPlainTextEdit { border: 1px solid #E2E8F2; border-radius: 10px; padding: "
            "6px 8px; background: #F8F9FA; }") +
        theme::offFieldRule(QStringLiteral("QLineEdit, QPlainTextEdit")));
    auto *cv = new QVBoxLayout(card);
    cv->setContentsMargins(14, 12, 14, 12);
    cv->addWidget(new QLabel(QStringLiteral("Title"), card));
    m_subject = new QLineEdit(card);
    m_subject->setObjectName(QStringLiteral("ticketSubject"));
    m_subject->setPlaceholderText(QStringLiteral("Short summary of the problem"));
    m_subject->setMaxLength(200);
    cv->addWidget(m_subject);
    m_subjectError = fieldError(card, QStringLiteral("subjectError"));
    cv->addWidget(m_subjectError);
    cv->addWidget(new QLabel(QStringLiteral("What happened?"), card));
    m_body = new QPlainTextEdit(card);
    m_body->setObjectName(QStringLiteral("ticketBody"));
    m_body->setPlaceholderText(QStringLiteral("What you were doing, what you expected, what you saw instead."));
    // Fixed at six text lines plus 20 pixels for padding and frame; a line spacing of 16 gives
    // 116. Longer text scrolls inside the box.
    m_body->setFixedHeight(m_body->fontMetrics().lineSpacing() * 6 + 20);
    cv->addWidget(m_body);
    m_bodyError = fieldError(card, QStringLiteral("bodyError"));
    cv->addWidget(m_bodyError);
    root->addWidget(card);
    // Each edit of either field re-evaluates whether enough is typed, so the ask button and its
    // hint follow the typing.
    connect(m_subject, &QLineEdit::textChanged, this, &NewTicketScreen::renderAssistant);
    connect(m_body, &QPlainTextEdit::textChanged, this, &NewTicketScreen::renderAssistant);

    m_assistantRow = new QWidget(page);
    m_assistantRow->setObjectName(QStringLiteral("assistantRow"));
    auto *ah = new QHBoxLayout(m_assistantRow);
    ah->setContentsMargins(0, 0, 0, 0);
    m_assistantText = new QLabel(m_assistantRow);
    m_assistantText->setObjectName(QStringLiteral("assistantRowText"));
    m_assistantText->setWordWrap(true);
    m_assistantText->setStyleSheet(QStringLiteral("color: #475569;"));
    ah->addWidget(m_assistantText, 1);
    m_ask = new AskFirstButton(m_assistantRow);
    connect(m_ask, &QPushButton::clicked, this, [this] { detach(askFirst()); });
    ah->addWidget(m_ask);
    m_assistantRow->hide();
    root->addWidget(m_assistantRow);

    m_triageCard = new QFrame(page);
    m_triageCard->setObjectName(QStringLiteral("triageCard"));
    // showTriage() casts this layout to QVBoxLayout without a check, so the type must stay the
    // same.
    new QVBoxLayout(m_triageCard);
    m_triageCard->hide();
    root->addWidget(m_triageCard);

    caption(QStringLiteral("attach_file"), QStringLiteral("Attach anything that helps"), page, root);
    auto *files = new QFrame(page);
    files->setObjectName(QStringLiteral("filesCard"));
    files->setStyleSheet(QStringLiteral("#filesCard { background: white; border: 1px solid #E2E8F2; border-radius: 16px; }"));
    auto *fv = new QVBoxLayout(files);
    fv->setContentsMargins(14, 12, 14, 12);
    auto *fh = new QHBoxLayout;
    m_filesHint = new QLabel(files);
    m_filesHint->setObjectName(QStringLiteral("filesHint"));
    m_filesHint->setWordWrap(true);
    m_filesHint->setStyleSheet(QStringLiteral("color: #475569;"));
    fh->addWidget(m_filesHint, 1);
    m_addFiles = new QPushButton(icons::icon(QStringLiteral("add"), QColor(0x00, 0x4B, 0x93), 18), QStringLiteral("Attach"), files);
    m_addFiles->setObjectName(QStringLiteral("ticketAddFiles"));
    m_addFiles->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #004B93; border: 1px solid #004B93; border-radius: 10px; padding: 7px 14px; font-weight: 600; }"
                                             " QPushButton:disabled { color: #9AA5B1; border-color: #C9D4E3; }"));
    connect(m_addFiles, &QPushButton::clicked, this, [this] {
        detach(pickFiles());
    });
    fh->addWidget(m_addFiles, 0, Qt::AlignTop);
    fv->addLayout(fh);
    m_chips = new QWidget(files);
    m_chips->setObjectName(QStringLiteral("ticketFiles"));
    new FlowLayout(m_chips, 6, 6);
    fv->addWidget(m_chips);
    root->addWidget(files);

    m_submit = new QPushButton(icons::icon(QStringLiteral("send"), Qt::white, 18), QStringLiteral("Submit ticket"), page);
    m_submit->setObjectName(QStringLiteral("ticketSubmit"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #00408A, stop:1 #2C63C7); color: white;"
        " padding: 12px; border-radius: 14px; font-weight: 700; font-size: 14px; } QPushButton:disabled { background: #9AA5B1; }"));
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    root->addWidget(m_submit);
    auto *foot = new QLabel(QStringLiteral("Your name, the app you are on and the build number are attached automatically. IT is emailed as soon as you submit."), page);
    foot->setWordWrap(true);
    foot->setAlignment(Qt::AlignCenter);
    foot->setStyleSheet(QStringLiteral("color: #5F6B7A; font-size: 12px;"));
    root->addWidget(foot);
    root->addStretch(1);

    m_send = new send::SendGuard(this, {QStringLiteral("the ticket"), QStringLiteral("raised")});
    m_send->addControls({m_submit, m_addFiles});
    // The opener's meta when it handed one; otherwise it is read here.
    setMeta(meta.value_or(m_meta));
    if (!meta)
        detach(loadMeta());
    m_leave = new LeaveGuard(this);
}

// Failure is not fatal: the toast reports it and the values already in m_meta stay in use, so a
// ticket can still be written.
QCoro::Task<> NewTicketScreen::loadMeta()
{
    QPointer<NewTicketScreen> self(this);
    try {
        auto loading = SupportService::meta();
        const SupportMeta meta = co_await std::move(loading);
        if (self)
            self->setMeta(meta);
    } catch (const AppError &e) {
        if (self)
            supportToast(self, errorText(e), true);
    }
}

// May run more than once, first from the constructor and again from loadMeta(). Typed text and
// chosen files are left alone, and a category survives unless the new list gives no place for it.
void NewTicketScreen::setMeta(const SupportMeta &meta)
{
    m_meta = meta;
    bool hasOther = false;
    bool hasCurrent = false;
    for (const SupportOption &o : meta.categories) {
        hasOther = hasOther || o.value == u"other";
        hasCurrent = hasCurrent || o.value == m_category;
    }
    // Falls back to the first category only if the list has neither "other" nor the current value.
    // With m_category "other" and a list of "bug" and "question", it becomes "bug"; an empty list
    // changes nothing. This has to precede renderCategories(), which marks the tile matching
    // m_category.
    if (!meta.categories.isEmpty() && !hasOther && !hasCurrent)
        m_category = meta.categories.first().value;
    renderCategories();
    renderFiles();
    renderAssistant();
}

// Used by both tile clicks and askFirst(). Clicking a checkable button toggles it first, so a
// click on the chosen tile would uncheck it; setting each tile's state again here restores it. The
// tiles are kept, so the clicked one outlives its own signal.
void NewTicketScreen::selectCategory(const QString &value)
{
    m_category = value;
    // CategoryTile has no Q_OBJECT, so this search goes by the meta-object of QAbstractButton and
    // matches any button below m_tiles. Put no other kind of button in there.
    for (auto *tile : m_tiles->findChildren<CategoryTile *>())
        tile->setSelected(tile->property("value").toString() == value);
}

void NewTicketScreen::renderCategories()
{
    QLayout *flow = m_tiles->layout();
    clearLayout(flow, LayoutClear::Delete);
    for (int i = 0; i < m_meta.categories.size(); ++i) {
        const SupportOption &o = m_meta.categories.at(i);
        auto *tile = new CategoryTile(o, o.value == m_category, m_tiles);
        // Copies the value into the handler, because the reference points into m_meta, which a
        // later setMeta() overwrites.
        connect(tile, &QAbstractButton::clicked, this, [this, v = o.value] { selectCategory(v); });
        flow->addWidget(tile);
        // The first argument grows by 30 per tile: 0, 30, 60 and so on, so the tiles come in one
        // after another.
        FadeSlideIn::apply(tile, 30 * i, 340, 10);
    }
    m_tiles->setVisible(!m_meta.categories.isEmpty());
}

// Gate for the assistant only, with other limits than submit(). A title of "Crash" has 5
// characters and is too short here, yet submit() accepts it, as it asks just for a title that is
// not empty and 10 characters of body.
bool NewTicketScreen::enoughTyped() const
{
    return m_subject->text().trimmed().size() >= 6 && m_body->toPlainText().trimmed().size() >= 15;
}

void NewTicketScreen::renderAssistant()
{
    m_assistantRow->setVisible(m_meta.aiEnabled);
    const bool enough = enoughTyped();
    m_assistantText->setText(enough ? QStringLiteral("Want an instant answer before IT sees this?")
                                    : QStringLiteral("Type a little more to ask the assistant first."));
    // m_send is tested first because it is created late in the constructor, after the text fields
    // are connected to this method.
    const bool sending = m_send && m_send->isBusy();
    const bool enabled = enough && !m_asking && !sending;
    // Before the screen is visible the button takes its state without a fade.
    m_ask->apply(m_asking, enabled, isVisible());
}

// Redraws whether or not the limit message appeared, since part of the selection may have been
// added.
void NewTicketScreen::addFiles(const QList<SupportFile> &files)
{
    if (addSupportFiles(m_files, files, m_meta.maxFiles))
        supportToast(this, QStringLiteral("You can attach up to %1 files.").arg(m_meta.maxFiles));
    renderFiles();
}

void NewTicketScreen::renderFiles()
{
    m_filesHint->setText(QStringLiteral("Screenshot, the broken export, a log, a screen recording — up to %1 files, %2 MB each.")
                             .arg(m_meta.maxFiles)
                             .arg(m_meta.maxFileMb));
    QLayout *flow = m_chips->layout();
    clearLayout(flow, LayoutClear::Delete);
    for (int i = 0; i < m_files.size(); ++i) {
        const SupportFile f = m_files.at(i);
        // Each chip remembers its path, not its index, and looks it up at the moment of the click.
        // Only the first match is removed, then the row, the hint and the attach button are
        // redrawn.
        flow->addWidget(new PendingAttachmentChip(f.name, kindForName(f.name), [this, path = f.path] {
            for (int k = 0; k < m_files.size(); ++k)
                if (m_files.at(k).path == path) {
                    m_files.removeAt(k);
                    break;
                }
            renderFiles();
        }, m_chips));
    }
    m_chips->setVisible(!m_files.isEmpty());
    // With a limit of 5, the button still works at 4 files and is disabled at 5; removing a chip
    // enables it again through this same line.
    m_addFiles->setEnabled(m_files.size() < m_meta.maxFiles);
}

QCoro::Task<> NewTicketScreen::pickFiles()
{
    QPointer<NewTicketScreen> self(this);
    auto picking = pickSupportFiles(QStringLiteral("Attach"));
    const QList<SupportFile> files = co_await std::move(picking);
    // An empty list means nothing was picked, so the screen stays as it is.
    if (!self || files.isEmpty())
        co_return;
    self->addFiles(files);
}

// Gathers the card's text, not in screen order: plain labels first, then elided ones with their
// full text. Icon labels hold a pixmap and no text, so the empty check drops them.
QString NewTicketScreen::triageText() const
{
    QStringList out;
    for (QLabel *l : m_triageCard->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out.append(l->text());
    for (ElidedLabel *l : m_triageCard->findChildren<ElidedLabel *>())
        out.append(l->fullText());
    return out.join(QLatin1Char('\n'));
}

// Rebuilds the card from m_triage on each call. Hiding it only sets m_triageHidden and keeps the
// result, so the next askFirst() brings the previous answer back while the new one is on its way.
void NewTicketScreen::showTriage()
{
    auto *v = static_cast<QVBoxLayout *>(m_triageCard->layout());
    clearLayout(v, LayoutClear::Delete);
    if (!m_triage || m_triageHidden) {
        m_triageCard->hide();
        return;
    }
    const SupportTriage &t = *m_triage;
    const bool answer = t.hasAnswer();
    const QColor c = answer ? kGreen : kViolet;
    m_triageCard->setProperty("answered", answer);
    m_triageCard->setStyleSheet(QStringLiteral("#triageCard { background: rgba(%1,%2,%3,0.08); border: 1px solid %4; border-radius: 14px; }")
                                    .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.name()));
    v->setContentsMargins(14, 12, 14, 12);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(m_triageCard);
    icon->setPixmap(icons::icon(answer ? QStringLiteral("lightbulb") : QStringLiteral("auto_awesome"), c, 18).pixmap(18, 18));
    head->addWidget(icon);
    auto *title = new QLabel(answer ? QStringLiteral("You may be able to fix this right now")
                                    : QStringLiteral("The assistant read your draft"), m_triageCard);
    title->setStyleSheet(QStringLiteral("color: #16233A; font-weight: 700;"));
    head->addWidget(title, 1);
    auto *close = new QPushButton(icons::icon(QStringLiteral("close"), QColor(0x64, 0x74, 0x8B), 16), QString(), m_triageCard);
    close->setObjectName(QStringLiteral("triageClose"));
    close->setFlat(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, [this] {
        m_triageHidden = true;
        showTriage();
    });
    head->addWidget(close);
    v->addLayout(head);
    if (answer) {
        auto *text = wrappedLabel(t.selfHelp, {}, {}, m_triageCard);
        v->addWidget(text);
        auto *buttons = new QHBoxLayout;
        auto *solved = new QPushButton(icons::icon(QStringLiteral("check"), kGreen, 16), QStringLiteral("That solved it"), m_triageCard);
        solved->setObjectName(QStringLiteral("triageSolved"));
        solved->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #00B853; border: 1px solid #00B853; border-radius: 10px; padding: 7px 12px; font-weight: 600; }"));
        // Ends with an empty result and no ticket. Unlike Back, this path does not go through
        // m_leave->leave(), so the draft is dropped.
        connect(solved, &QPushButton::clicked, this, [this] { closeWith({}); });
        buttons->addWidget(solved, 1);
        auto *still = new QPushButton(QStringLiteral("Still need help"), m_triageCard);
        still->setObjectName(QStringLiteral("triageStill"));
        connect(still, &QPushButton::clicked, this, [this] {
            m_triageHidden = true;
            showTriage();
        });
        buttons->addWidget(still, 1);
        v->addLayout(buttons);
    } else {
        // Stands when the current category matches no option in m_meta. The text names m_category,
        // not the assistant's suggestion, so askFirst() has to select the category before it calls
        // this method.
        QString label = QStringLiteral("Something else");
        for (const SupportOption &o : m_meta.categories)
            if (o.value == m_category)
                label = o.label;
        auto *text = new QLabel(QStringLiteral("No instant fix for this one. Category set to \"%1\" — go ahead and submit.").arg(label), m_triageCard);
        text->setWordWrap(true);
        v->addWidget(text);
    }
    // Similar tickets are listed below both kinds of card, with or without an instant answer.
    if (!t.similar.isEmpty()) {
        auto *solvedBefore = new QLabel(QStringLiteral("Solved before"), m_triageCard);
        solvedBefore->setStyleSheet(QStringLiteral("color: #475569; font-weight: 700; margin-top: 4px;"));
        v->addWidget(solvedBefore);
        for (const SupportTicket &s : t.similar) {
            auto *row = new QHBoxLayout;
            auto *h = new QLabel(m_triageCard);
            h->setPixmap(icons::icon(QStringLiteral("history"), QColor(0x64, 0x74, 0x8B), 14).pixmap(14, 14));
            row->addWidget(h);
            row->addWidget(new ElidedLabel(s.code + QStringLiteral(" — ") + s.subject, m_triageCard), 1);
            v->addLayout(row);
        }
    }
    m_triageCard->show();
}

void NewTicketScreen::closeWith(const QVariant &result)
{
    supportRouteClose(this, result);
}

// Sends a trimmed copy of the draft, so typing during the wait does not alter the question.
// m_asking is set before the wait and stops a second run; it is cleared when the answer or an
// AppError arrives.
QCoro::Task<> NewTicketScreen::askFirst()
{
    QPointer<NewTicketScreen> self(this);
    if (!enoughTyped() || m_asking)
        co_return;
    const QString subject = m_subject->text().trimmed();
    const QString body = m_body->toPlainText().trimmed();
    m_asking = true;
    m_triageHidden = false;
    renderAssistant();
    showTriage();
    try {
        auto asking = SupportService::triage(subject, body, m_portal);
        const SupportTriage t = co_await std::move(asking);
        // Members may be touched only after this test, because the screen can be closed while the
        // answer is awaited.
        if (!self)
            co_return;
        self->m_asking = false;
        self->m_triage = t;
        // Takes over the suggested category only if it is one of the options. An empty or unknown
        // suggestion leaves the user's choice as it was.
        for (const SupportOption &o : self->m_meta.categories)
            if (!t.category.isEmpty() && o.value == t.category)
                self->selectCategory(t.category);
        // Read before showTriage(), which makes the card visible. A card that still shows an
        // earlier answer is updated in place, without sliding in again.
        const bool fresh = self->m_triageCard->isHidden();
        self->showTriage();
        if (fresh)
            FadeSlideIn::apply(self->m_triageCard, 0, 340, 18);
        if (!t.hasAnswer())
            supportToast(self, QStringLiteral("No instant answer for this one — raise the ticket and IT will pick it up."));
    } catch (const AppError &e) {
        if (!self)
            co_return;
        self->m_asking = false;
        supportToast(self, errorText(e), true);
    }
    // Reached after success and after a handled error, to take the button out of its "Thinking…"
    // state.
    if (self)
        self->renderAssistant();
}

// Gives true only when a ticket was created and the screen closed with it. False covers invalid
// fields, a failed send and also a screen destroyed during the send, in which case the ticket may
// still have been created.
QCoro::Task<bool> NewTicketScreen::submit()
{
    QPointer<NewTicketScreen> self(this);
    const QString subject = m_subject->text().trimmed();
    const QString body = m_body->toPlainText().trimmed();
    const QString category = m_category.isEmpty() ? QStringLiteral("other") : m_category;
    // Both fields are checked on submit; each shows its own message under it.
    m_subjectError->setText(subject.isEmpty() ? QStringLiteral("Please give the problem a title.") : QString());
    // The trimmed body needs 10 characters: "It broke" has 8 and is refused. Both messages are set
    // before returning, so the user sees both problems at once.
    m_bodyError->setText(body.size() < 10 ? QStringLiteral("Please describe the problem in a little more detail.") : QString());
    m_subjectError->setVisible(!m_subjectError->text().isEmpty());
    m_bodyError->setVisible(!m_bodyError->text().isEmpty());
    if (!m_subjectError->text().isEmpty() || !m_bodyError->text().isEmpty())
        co_return false;
    QJsonArray names;
    for (const SupportFile &f : m_files)
        names.append(f.path);
    // The fingerprint covers title, body, category and file paths, in the order the files were
    // added. The portal and the contents of the files are not part of it.
    const QJsonObject print{{QStringLiteral("subject"), subject}, {QStringLiteral("body"), body},
                            {QStringLiteral("category"), category}, {QStringLiteral("files"), names}};
    const QString portal = m_portal;
    const QList<SupportFile> files = m_files;
    // The step can only return an Outcome, so the new ticket travels through this shared holder.
    // It stays empty if creating fails.
    auto created = std::make_shared<std::optional<SupportTicket>>();
    // Captures values and no screen pointer, so the send can go on after the screen is gone. The
    // captures live in the closure, not in the coroutine's own frame, so the closure must stay
    // alive until the step has finished. Exceptions of any type become an Outcome here.
    send::SendStep step = [subject, body, category, portal, files, created](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto creating = SupportService::create(subject, body, category, portal, files);
            const SupportTicket t = co_await std::move(creating);
            *created = t;
            co_return send::Outcome::done();
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    m_submit->setText(QStringLiteral("Sending…"));
    renderAssistant();
    auto sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    // The label is restored after failure as well as success; fields and files are untouched, so
    // the user can submit again.
    if (self) {
        self->m_submit->setText(QStringLiteral("Submit ticket"));
        self->renderAssistant();
    }
    // An ok outcome with an empty holder counts as failure too, because there would be no ticket
    // to report below.
    if (!self || !outcome.ok() || !*created)
        co_return false;
    self->m_created = **created;
    // The draft is marked clean before the route closes, as it now exists as a ticket. Listeners
    // of ticketCreated get the full ticket first; the route result carries just its id and code.
    self->m_leave->markClean();
    emit self->ticketCreated(**created);
    self->closeWith(QVariantMap{{QStringLiteral("id"), created->value().id},
                                {QStringLiteral("code"), created->value().code}});
    co_return true;
}
