/*
 * Draws and drives the small interactive pieces of a support conversation and reports what the
 * user chose through callbacks or signals. The pickers build a button for each emoji and pass the
 * tapped one on, while the rating sheet keeps a star count that its stars, label and send button
 * are all refreshed from. Chips and tiles paint themselves, with size hints built from the same
 * measures as their painting. The image page starts an asynchronous load at the end of its
 * constructor and then moves through a stack whose page order is its state. Two free functions
 * turn a platform file pick into SupportFile entries and cap how many are kept.
 */
#include "features/assistant/support/support_widgets.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "platform/file_selector.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "core/widgets/page_back.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Works on its own copy of the colour, so shared constants can be passed in unchanged.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

} // namespace

// ---- PressAndHold

namespace {
// Shared by every PressAndHold and read at the moment of a press, so a change applies from the
// next press on, also for filters that already exist.
int g_holdMs = 500;
}

int PressAndHold::holdMs()
{
    return g_holdMs;
}

// Zero and negative values restore 500 rather than making a hold fire at once.
void PressAndHold::setHoldMs(int ms)
{
    g_holdMs = ms > 0 ? ms : 500;
}

// The target is the parent, so the filter and its timer are destroyed with it and need no owner of
// their own.
PressAndHold::PressAndHold(QWidget *target, std::function<void()> onHold)
    : QObject(target), m_onHold(std::move(onHold))
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_onHold)
            m_onHold();
    });
    target->installEventFilter(this);
}

bool PressAndHold::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            // Global coordinates keep the distance check right when the filter watches several
            // widgets, whose local origins differ.
            m_pressAt = e->globalPosition().toPoint();
            m_timer->start(g_holdMs);
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *e = static_cast<QMouseEvent *>(event);
        // Allows for a slightly unsteady finger or mouse. The distance is the sum of both axes: 4
        // across and 4 down is 8 and keeps the hold alive, 5 across and 4 down is 9 and ends it.
        if (m_timer->isActive() && (e->globalPosition().toPoint() - m_pressAt).manhattanLength() > 8)
            m_timer->stop();
        break;
    }
    // Letting go, leaving the widget or the widget being hidden ends the hold before its time, so
    // the callback does not run for a press that is already over.
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    case QEvent::Hide:
        m_timer->stop();
        break;
    default:
        break;
    }
    // Returning false leaves the event to the watched widget, so its clicks go on working next to
    // the hold.
    return false;
}

// ---- ReactionPicker

ReactionPicker::ReactionPicker(const QStringList &emoji, std::function<void(const QString &)> onPick, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reactionPicker"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 24);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("reactionCard"));
    card->setStyleSheet(QStringLiteral("#reactionCard { background: white; border: 1px solid #E2E8F0; border-radius: 20px; }"));
    auto *flow = new FlowLayout(card, 4, 4);
    flow->setContentsMargins(12, 10, 12, 10);
    for (int i = 0; i < emoji.size(); ++i) {
        auto *cell = new QPushButton(emoji.at(i), card);
        cell->setObjectName(QStringLiteral("reactionOption"));
        cell->setFlat(true);
        cell->setCursor(Qt::PointingHandCursor);
        QFont f = cell->font();
        f.setPointSize(26);
        cell->setFont(f);
        cell->setFixedSize(56, 56);
        // Each cell keeps its own copy of the callback and its emoji, so nothing has to be stored
        // in the picker or looked up on a click. An empty callback makes the tap do nothing.
        connect(cell, &QPushButton::clicked, this, [onPick, e = emoji.at(i)] {
            if (onPick)
                onPick(e);
        });
        flow->addWidget(cell);
        // The second argument grows with the position (0, 20, 40 and so on), which staggers the
        // entrance of the cells.
        FadeSlideIn::apply(cell, 20 * i, 340, 10);
    }
    outer->addWidget(card);
    effects::Shadow soft;
    soft.blur = 14;
    // Matches the 20px corner in the card's style sheet; change both together or the shadow will
    // not follow the card's outline.
    soft.radius = 20;
    effects::addShadow(card, soft);
}

SheetHost *ReactionPicker::show(QWidget *context, const QStringList &emoji, std::function<void(const QString &)> onPick)
{
    return SheetHost::open(context, new ReactionPicker(emoji, std::move(onPick)));
}

// ---- ReactionChip

QString ReactionChip::textFor(const QString &emoji, int count)
{
    return count > 1 ? QStringLiteral("%1 %2").arg(emoji).arg(count) : emoji;
}

ReactionChip::ReactionChip(const QString &emoji, int count, bool mine, QWidget *parent)
    : QAbstractButton(parent), m_count(count), m_mine(mine)
{
    setText(textFor(emoji, count));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("reactionChip"));
}

// Height, padding and the bold rule must equal those in paintEvent. If only one side changes, the
// text is measured in one font and drawn in another, and may no longer fit.
QSize ReactionChip::sizeHint() const
{
    pill::Style s;
    s.height = 24;
    s.padding = 8;
    QFont f = font();
    f.setBold(m_count > 1);
    return pill::sizeFor(f, text(), s, this);
}

void ReactionChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x00, 0x4B, 0x93);
    pill::Style s;
    s.height = 24;
    s.padding = 8;
    s.background = m_mine ? alpha(blue, 0.12) : QColor(0xF1, 0xF5, 0xF9);
    s.border = m_mine ? alpha(blue, 0.45) : QColor(0xE2, 0xE8, 0xF0);
    s.foreground = m_mine ? blue : QColor(0x47, 0x55, 0x69);
    QFont f = font();
    f.setBold(m_count > 1);
    p.setFont(f);
    pill::paint(&p, rect(), text(), s);
}

// ---- AttachmentTile

QString AttachmentTile::shownName(const QString &name)
{
    return name.size() > 26 ? name.left(23) + QStringLiteral("...") : name;
}

AttachmentTile::AttachmentTile(const QString &name, const QString &kind, const QString &size, QWidget *parent)
    : QAbstractButton(parent), m_name(name), m_size(size), m_color(SupportColors::kind(kind)),
      m_icon(SupportColors::kindIcon(kind))
{
    setObjectName(QStringLiteral("attachmentTile"));
    setText(shownName(name));
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
}

QSize AttachmentTile::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    const int w = std::max(pill::textWidth(bold, text(), this), pill::textWidth(font(), m_size, this)) + pill::kSlack;
    // Left to right: margin, 28px icon square, gap, text, gap, 16px open icon, margin. That is 76
    // plus the wider of the two text lines, the same 76 that paintEvent takes off the width to get
    // its text area.
    return {8 + 28 + 8 + w + 8 + 16 + 8, 44};
}

void AttachmentTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1px outline on the pixels, so it is drawn sharp and is not
    // clipped at the edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(alpha(m_color, 0.35), 1));
    p.setBrush(alpha(m_color, 0.08));
    p.drawRoundedRect(r, 10, 10);
    const QRectF square(8, (height() - 28) / 2.0, 28, 28);
    QLinearGradient g(square.topLeft(), square.bottomRight());
    g.setColorAt(0, m_color);
    g.setColorAt(1, m_color.darker(135));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(square, 7, 7);
    p.setFont(icons::font(16));
    p.setPen(Qt::white);
    p.drawText(square, Qt::AlignCenter, icons::glyph(m_icon));
    QFont bold = font();
    bold.setBold(true);
    const int x = 8 + 28 + 8;
    const int textW = width() - x - 8 - 16 - 8;
    p.setFont(bold);
    p.setPen(QColor(0x1E, 0x29, 0x3B));
    // The name is aligned to the bottom of the upper half and the size to the top of the lower
    // half, so the two lines meet around the middle whatever the font height.
    p.drawText(QRect(x, 4, textW, height() / 2 - 2), Qt::AlignLeft | Qt::AlignBottom, text());
    p.setFont(font());
    p.setPen(QColor(0x64, 0x74, 0x8B));
    p.drawText(QRect(x, height() / 2 + 1, textW, height() / 2 - 4), Qt::AlignLeft | Qt::AlignTop, m_size);
    p.setFont(icons::font(16));
    p.setPen(m_color);
    p.drawText(QRect(width() - 8 - 16, 0, 16, height()), Qt::AlignCenter, icons::glyph(QStringLiteral("open_in_new")));
}

// ---- SupportEmojiPicker

const QList<QPair<QString, QStringList>> &SupportEmojiPicker::table()
{
    const auto split = [](const char *text) {
        // Splitting at spaces rather than by character keeps emoji made of several code points,
        // such as those with a variation selector, in one piece.
        return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    static const QList<QPair<QString, QStringList>> t{
        {QStringLiteral("Smileys"),
         split("😀 😃 😄 😁 😆 😅 😂 🤣 🙂 😉 😊 😍 😘 😜 🤪 🤗 🤔 🤨 😐 😑 😴 😪 😌 😔 😢 😭 😤 😠 🤯 😳 🥵 🥶 😬 🙄 😇 🥳 😎 🤓 🫠 🥲")},
        {QStringLiteral("Gestures"),
         split("👍 👎 👌 🤌 ✌️ 🤞 🤙 👏 🙌 🙏 🤝 💪 🫡 👋 ✋ 🖐️ ☝️ 👉 👈 👇")},
        {QStringLiteral("Work"),
         split("💻 🖥️ 📱 ⌨️ 🖱️ 🖨️ 📊 📈 📉 🗂️ 📁 📄 📋 📌 📎 🔗 🔍 🔒 🔑 ⚙️ 🛠️ 🧾 💰 💳 🏦 📧 📞 🗓️ ⏰ ✅")},
        {QStringLiteral("Reactions"),
         split("🔥 🎉 🚀 ⭐ 💯 ❤️ 💙 💚 👀 🧠 💡 ⚡ 🐛 🩹 🧹 🎯 🏆 🙈 🤷 🫶")},
        {QStringLiteral("Signs"),
         split("❗ ❓ ⚠️ 🚫 ✔️ ❌ ➕ ➖ 🔴 🟠 🟡 🟢 🔵 🟣 ⬆️ ⬇️ ➡️ ⬅️ 🔄 🔔")},
    };
    return t;
}

SupportEmojiPicker::SupportEmojiPicker(std::function<void(const QString &)> onPick, QWidget *parent)
    : QWidget(parent), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("emojiPicker"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#emojiPicker { background: white; border-top-left-radius: 22px; border-top-right-radius: 22px; }"));
    setFixedHeight(320);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);
    auto *handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #CBD5E1; border-radius: 2px;"));
    v->addWidget(handle, 0, Qt::AlignHCenter);
    auto *pillScroll = new QScrollArea(this);
    pillScroll->setFrameShape(QFrame::NoFrame);
    pillScroll->setWidgetResizable(true);
    pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pillScroll->setFixedHeight(44);
    m_pills = new QWidget;
    auto *ph = new QHBoxLayout(m_pills);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(6);
    for (const auto &[name, emoji] : table()) {
        auto *pill = new SupportPill(name, false, QColor(0x6C, 0x4C, 0xE0), {}, 0, m_pills);
        // The name is the key by which selectCategory finds the pill to highlight, so the prefix
        // must be the same in both places.
        pill->setObjectName(QStringLiteral("emojiCategory_") + name);
        connect(pill, &QAbstractButton::clicked, this, [this, n = name] { selectCategory(n); });
        ph->addWidget(pill);
    }
    ph->addStretch(1);
    pillScroll->setWidget(m_pills);
    v->addWidget(pillScroll);
    auto *gridScroll = new QScrollArea(this);
    gridScroll->setFrameShape(QFrame::NoFrame);
    gridScroll->setWidgetResizable(true);
    m_gridHost = new QWidget;
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setSpacing(2);
    m_grid->setContentsMargins(0, 0, 0, 0);
    gridScroll->setWidget(m_gridHost);
    v->addWidget(gridScroll, 1);
    // Has to come last, since it needs both the pills and the grid to exist.
    selectCategory(table().first().first);
}

// Marks the matching pill and rebuilds the grid from the table. A name that is not in the table
// leaves no pill selected and an empty grid, though category() still reports it.
void SupportEmojiPicker::selectCategory(const QString &name)
{
    m_category = name;
    for (SupportPill *p : m_pills->findChildren<SupportPill *>())
        p->setSelected(p->objectName() == QStringLiteral("emojiCategory_") + name);
    clearLayout(m_grid, LayoutClear::Delete);
    QStringList emoji;
    for (const auto &[n, list] : table())
        if (n == name)
            emoji = list;
    const int columns = 8;
    for (int i = 0; i < emoji.size(); ++i) {
        auto *cell = new QPushButton(emoji.at(i), m_gridHost);
        cell->setObjectName(QStringLiteral("emojiCell"));
        cell->setFixedSize(48, 48);
        cell->setFlat(true);
        cell->setCursor(Qt::PointingHandCursor);
        QFont f = cell->font();
        f.setPointSize(24);
        cell->setFont(f);
        connect(cell, &QPushButton::clicked, this, [this, e = emoji.at(i)] {
            if (m_onPick)
                m_onPick(e);
        });
        // Fills row by row: with 8 columns, index 10 lands in row 1, column 2.
        m_grid->addWidget(cell, i / columns, i % columns);
    }
}

// Reads the buttons in the grid rather than the table, so it tells what is really on display.
QStringList SupportEmojiPicker::shown() const
{
    QStringList out;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_grid->itemAt(i)->widget()))
            out.append(b->text());
    return out;
}

// ---- RatingSheet

namespace {

const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kStarGrey(0xCB, 0xD5, 0xE1);

// A star whose size springs (220 ms, overshooting) from 0.9 to 1.15 when filled, 0.95 when not.
class StarButton : public QPushButton
{
public:
    explicit StarButton(QWidget *parent) : QPushButton(parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(48, 48);
        m_animation = new QVariantAnimation(this);
        m_animation->setEasingCurve(QEasingCurve::OutBack);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_scale = v.toReal();
            update();
        });
    }
    // Sets the state at once and lets only the size lag behind. A star that keeps its state snaps
    // to its resting size instead of springing, so going from 2 to 4 stars animates just the third
    // and fourth. The same snap applies when the scaled duration is zero or less.
    void setFilled(bool filled, bool animate)
    {
        const bool changed = filled != m_filled;
        m_filled = filled;
        const qreal target = filled ? 1.15 : 0.95;
        const int ms = support_motion::scaled(220);
        m_animation->stop();
        if (!animate || !changed || ms <= 0) {
            m_scale = target;
            update();
            return;
        }
        m_animation->setDuration(ms);
        // Each spring starts from 0.9, whatever the size is now, so a newly filled star is seen to
        // grow and an emptied one settles slightly from below.
        m_animation->setStartValue(0.9);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    bool filled() const { return m_filled; }
    qreal scale() const { return m_scale; }
    bool isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moving the origin to the middle first makes the star grow around its centre. The text
        // rectangle from -24 to 24 is the 48px button seen from there.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(m_scale, m_scale);
        QFont f = icons::font(32);
        p.setFont(f);
        p.setPen(m_filled ? kAmber : kStarGrey);
        p.drawText(QRectF(-24, -24, 48, 48), Qt::AlignCenter,
                   icons::glyph(m_filled ? QStringLiteral("star") : QStringLiteral("star_border")));
    }

private:
    bool m_filled = false;
    qreal m_scale = 0.95;
    QVariantAnimation *m_animation = nullptr;
};

// A line of text whose changes cross-fade over 200 ms: the old text fades out as the new one
// fades in.
class FadingLabel : public QLabel
{
public:
    explicit FadingLabel(QWidget *parent) : QLabel(parent)
    {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            update();
        });
    }
    // The same text again is ignored, so it does not restart the fade. The first text appears at
    // once, having nothing to fade from. A change during a fade drops the oldest text and goes on
    // from the one that was coming in.
    void change(const QString &text)
    {
        if (text == this->text())
            return;
        m_old = this->text();
        setText(text);
        const int ms = support_motion::scaled(200);
        m_animation->stop();
        if (m_old.isEmpty() || ms <= 0) {
            m_progress = 1;
            update();
            return;
        }
        m_progress = 0;
        m_animation->setDuration(ms);
        m_animation->start();
    }
    qreal progress() const { return m_progress; }

protected:
    // Replaces QLabel's own painting, because both texts have to be drawn over each other in the
    // same place. At a progress of 0.25 the old text has an opacity of 0.75 and the new one 0.25;
    // at 1 only the new one is drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        const QRect r = contentsRect();
        if (m_progress < 1 && !m_old.isEmpty()) {
            p.setOpacity(1 - m_progress);
            p.drawText(r, int(alignment()), m_old);
        }
        p.setOpacity(m_progress);
        p.drawText(r, int(alignment()), text());
    }

private:
    QString m_old;
    qreal m_progress = 1;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace

// Indexed by the star count, with 0 for no choice yet. Values outside are clamped: 7 gives the
// label of 5, and -1 that of 0.
QString RatingSheet::labelFor(int stars)
{
    static const QStringList labels{QStringLiteral("Tap a star"), QStringLiteral("Not fixed"),
                                    QStringLiteral("Partly fixed"), QStringLiteral("Fixed, slowly"),
                                    QStringLiteral("Good"), QStringLiteral("Sorted, fast")};
    return labels.value(std::clamp(stars, 0, 5));
}

RatingSheet::RatingSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ratingSheet"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ratingSheet { background: white; border-radius: 20px; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("How did we do?"), this);
    title->setStyleSheet(QStringLiteral("color: #16233A; font-size: 16px; font-weight: 700;"));
    v->addWidget(title);
    auto *stars = new QHBoxLayout;
    stars->addStretch(1);
    for (int n = 1; n <= 5; ++n) {
        auto *b = new StarButton(this);
        b->setObjectName(QStringLiteral("star%1").arg(n));
        b->setAccessibleName(QStringLiteral("%1 star%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s")));
        connect(b, &QPushButton::clicked, this, [this, n] { setStars(n); });
        m_starButtons.append(b);
        stars->addWidget(b);
    }
    stars->addStretch(1);
    v->addLayout(stars);
    // Kept as its real type as well, because m_label is a plain QLabel pointer and does not offer
    // change().
    auto *label = new FadingLabel(this);
    m_label = label;
    m_label->setObjectName(QStringLiteral("ratingLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: #475569; font-weight: 600;"));
    m_label->setMinimumHeight(m_label->fontMetrics().height() + 4);
    v->addWidget(m_label);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("ratingComment"));
    m_comment->setPlaceholderText(QStringLiteral("Anything you want IT to know? (optional)"));
    m_comment->setFixedHeight(m_comment->fontMetrics().lineSpacing() * 2 + 18);
    m_comment->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #E2E8F2; border-radius: 10px; padding: 4px 8px; }"));
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_comment->toPlainText();
        if (t.size() > 300) {
            // Without the blocker, setPlainText would raise textChanged again from inside this
            // handler.
            const QSignalBlocker quiet(m_comment);
            m_comment->setPlainText(t.left(300));
            // setPlainText puts the cursor at the start, so it is moved to the end for typing to
            // go on. What is dropped is always the tail: text pasted in the middle pushes the last
            // characters out.
            m_comment->moveCursor(QTextCursor::End);
        }
    });
    v->addWidget(m_comment);
    m_send = new QPushButton(QStringLiteral("Send feedback"), this);
    m_send->setObjectName(QStringLiteral("ratingSend"));
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: #00B853; color: white; border: none; border-radius: 10px; padding: 10px; font-weight: 700; }"
                                         "QPushButton:disabled { background: #A7E3C1; }"));
    connect(m_send, &QPushButton::clicked, this, [this] {
        // A rating needs at least one star, the comment does not. The disabled button already
        // prevents this click, and the check keeps the rule for whoever calls it otherwise.
        if (m_stars > 0)
            emit sent(m_comment->toPlainText().trimmed(), m_stars);
    });
    v->addWidget(m_send);
    // The opening state is set without animation, so the sheet does not open with five springing
    // stars.
    for (QAbstractButton *b : m_starButtons)
        static_cast<StarButton *>(b)->setFilled(false, false);
    label->change(labelFor(0));
    m_send->setEnabled(false);
}

// The single place where a count becomes visible, used by the star clicks and open to callers.
// Stars up to the count are filled, so 3 fills the first three; 0 empties them all and disables
// sending again.
void RatingSheet::setStars(int stars)
{
    m_stars = std::clamp(stars, 0, 5);
    for (int i = 0; i < m_starButtons.size(); ++i)
        static_cast<StarButton *>(m_starButtons.at(i))->setFilled(i + 1 <= m_stars, true);
    static_cast<FadingLabel *>(m_label)->change(labelFor(m_stars));
    m_send->setEnabled(m_stars > 0);
}

qreal RatingSheet::starScale(int n) const
{
    // Stars count from 1 and the list from 0. A number outside 1 to 5 gives a null pointer from
    // value(), which is answered with 0 instead of a crash.
    const auto *b = static_cast<const StarButton *>(m_starButtons.value(n - 1));
    return b ? b->scale() : 0;
}

bool RatingSheet::isStarAnimating(int n) const
{
    const auto *b = static_cast<const StarButton *>(m_starButtons.value(n - 1));
    return b && b->isAnimating();
}

qreal RatingSheet::labelFade() const
{
    return static_cast<const FadingLabel *>(m_label)->progress();
}

// ---- ImageViewer

ImageViewer::ImageViewer(const SupportAttachment &attachment, QWidget *parent)
    : QWidget(parent), m_attachment(attachment), m_address(ApiConfig::mediaUrl(attachment.url))
{
    setObjectName(QStringLiteral("imageViewer"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#imageViewer { background: black; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bar = new QWidget(this);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 8, 12, 8);
    auto *back = new QPushButton(icons::icon(QStringLiteral("arrow_back"), Qt::white, 20), QString(), bar);
    page_back::attach(back);
    back->setObjectName(QStringLiteral("imageClose"));
    back->setFlat(true);
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QPushButton::clicked, this, &ImageViewer::closeRequested);
    // A page of its own: going back (or tapping the picture) leaves with the page transition.
    connect(this, &ImageViewer::closeRequested, this, [this] { supportRouteClose(this); });
    // The handler is kept by the Navigator, so it checks through a guarded pointer that the page
    // still exists before closing it. It answers true in either case.
    QPointer<ImageViewer> me(this);
    Navigator::setBackHandler(this, [me] {
        if (me)
            supportRouteClose(me);
        return true;
    });
    h->addWidget(back);
    auto *name = new ElidedLabel(attachment.originalName, bar);
    name->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    h->addWidget(name, 1);
    auto *open = new QPushButton(icons::icon(QStringLiteral("open_in_new"), Qt::white, 18), QStringLiteral("Open outside the app"), bar);
    open->setObjectName(QStringLiteral("imageOpenOutside"));
    open->setFlat(true);
    open->setStyleSheet(QStringLiteral("QPushButton { color: white; }"));
    // Sits in the bar above the stack, so it can be used while the picture loads and after it has
    // failed too. It hands on the attachment's url, not m_address.
    connect(open, &QPushButton::clicked, this, [this] { detach(media_auth::openRemoteDocument(this, m_attachment.url)); });
    h->addWidget(open);
    v->addWidget(bar);

    // The order of adding is the page's state: 0 is loading, 1 the picture and 2 the failure.
    // isLoaded, hasFailed and load use these numbers, so a new page belongs at the end.
    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *lv = new QVBoxLayout(loading);
    lv->addWidget(new Spinner(32, 3, Qt::white, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("imageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }"));
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("imagePicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // The filter is on the picture for taps and the wheel, and on the viewport below for the wheel
    // beside a small picture.
    m_picture->installEventFilter(this);
    scroll->setWidget(m_picture);
    scroll->viewport()->installEventFilter(this);
    m_body->addWidget(scroll);
    // The two labels inside are found by object name and restyled directly, so this depends on
    // SupportEmptyState keeping the names emptyTitle and emptyMessage.
    auto *failed = new SupportEmptyState(QStringLiteral("broken_image"), QStringLiteral("Could not load this image"),
                                         QStringLiteral("Use the button above to open it outside the app."),
                                         QColor(Qt::white), m_body);
    // White on the black page.
    failed->findChild<QLabel *>(QStringLiteral("emptyTitle"))
        ->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 16px;"));
    failed->findChild<QLabel *>(QStringLiteral("emptyMessage"))
        ->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); font-size: 13px;"));
    m_body->addWidget(failed);
    v->addWidget(m_body, 1);
    // Started last, because the load switches pages of the stack and fills the picture label.
    detach(load());
}

bool ImageViewer::isLoaded() const
{
    return m_body->currentIndex() == 1;
}

bool ImageViewer::hasFailed() const
{
    return m_body->currentIndex() == 2;
}

QCoro::Task<> ImageViewer::load()
{
    // The page can be closed while the image is still on its way. After the wait, nothing of the
    // object may be touched until this pointer has been checked.
    QPointer<ImageViewer> self(this);
    auto loading = media_auth::loadImage(m_address);
    const QImage image = co_await std::move(loading);
    if (!self)
        co_return;
    // A null image is how a failed load shows up here; it leads to the failure page, and m_image
    // stays null, which keeps showImage idle.
    if (image.isNull()) {
        self->m_body->setCurrentIndex(2);
        co_return;
    }
    self->m_image = image;
    self->m_body->setCurrentIndex(1);
    self->showImage();
}

// Keeps the factor between 1 and 5. Before the image has arrived only the number is stored, and
// the first showImage then uses it.
void ImageViewer::setZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, 1.0, 5.0);
    showImage();
}

void ImageViewer::showImage()
{
    if (m_image.isNull())
        return;
    // Fitted inside the page at zoom 1.
    const QSize room = m_body->size().isEmpty() ? QSize(800, 600) : m_body->size();
    // The bound works out to the image's own size, so a picture is shrunk to fit but not enlarged
    // at zoom 1. In a room of 800 by 600, 1600 by 1200 becomes 800 by 600, and 400 by 300 stays as
    // it is; a zoom of 1.25 then gives 1000 by 750 and 500 by 375.
    const QSize fitted = m_image.size().scaled(room, Qt::KeepAspectRatio).boundedTo(m_image.size().expandedTo(room.boundedTo(m_image.size())));
    const QSize shown = fitted * m_zoom;
    // Scales from the original image each time, so zooming in and out repeatedly does not add up
    // losses.
    m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The scroll area does not resize its widget by itself, so the label has to take the new size
    // for the scroll range to follow.
    m_picture->resize(m_picture->pixmap().size());
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && isLoaded()) {
        const auto *w = static_cast<QWheelEvent *>(event);
        // The two factors undo each other: one step up from 1 gives 1.25, and one step down gives
        // 1 again. Returning true keeps the wheel from scrolling the area as well.
        setZoom(m_zoom * (w->angleDelta().y() > 0 ? 1.25 : 0.8));
        return true;
    }
    // Only a release on the picture closes the page; one on the black area around it reaches the
    // viewport and passes through.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_picture) {
        emit closeRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Entries without a path are left out, so each returned file has one. A missing name is replaced
// by the last part of the path.
QCoro::Task<QList<SupportFile>> pickSupportFiles(QString title)
{
    auto picking = platform::fileSelector().pickFiles({title, {}, false});
    const QList<platform::PickedFile> picked = co_await std::move(picking);
    QList<SupportFile> files;
    for (const platform::PickedFile &f : picked)
        if (!f.path.isEmpty())
            files.append({f.name.isEmpty() ? QFileInfo(f.path).fileName() : f.name, f.path});
    co_return files;
}

// Keeps the first files that fit and leaves out the rest. With 8 files held, 4 picked and a limit
// of 10, two are added and the result is true; with 2 picked both fit and it is false.
bool addSupportFiles(QList<SupportFile> &files, const QList<SupportFile> &picked, int most)
{
    // Taken before the loop, because the answer compares what was wanted with the limit, and the
    // list's size afterwards no longer tells that.
    const qsizetype before = files.size();
    for (const SupportFile &f : picked) {
        if (files.size() >= most)
            break;
        files.append(f);
    }
    return before + picked.size() > most;
}
