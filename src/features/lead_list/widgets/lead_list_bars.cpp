/*
 * Draws the search field, the count bar, the figure strip and the round button used with the lead
 * list. None of them filters leads: figures come in through setFigures, and taps and typing go out
 * as signals for the owner to act on and answer with new figures. The count bar updates its labels
 * in place, while the strip throws its cells away and builds new ones when a figure changes. The
 * search field and the round button paint themselves from a few stored values, so a setter only
 * stores and calls update.
 */
#include "features/lead_list/widgets/lead_list_bars.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/leads/widgets/ledger_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

namespace bars_look {
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb grey = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb border = palette::slate200;
inline constexpr QRgb barFill = palette::slate50;
inline constexpr QRgb activeFill = palette::blueTint;
inline constexpr QRgb amber = palette::amber700;
inline constexpr QRgb amberFill = palette::amber100;
inline constexpr QRgb freshFill = palette::blueTint;
inline constexpr QRgb badge = palette::red600;
inline constexpr int fieldHeight = 34;
inline constexpr int fieldRadius = 10;
// The search field's edge runs between these two widths as its level goes from 0 to 1.
inline constexpr qreal idleBorderWidth = 1;
inline constexpr qreal textBorderWidth = 1.4;
inline constexpr int glowSpread = 3;
inline constexpr int animationMs = 200;
inline constexpr int roundSize = 34;
inline constexpr int badgeSize = 16;
inline constexpr int countBarHeight = 34;
inline constexpr int statCellHeight = 52;
inline constexpr int dividerHeight = 28;
inline constexpr qreal countTextSize = 12;
inline constexpr qreal statValueSize = 16;
inline constexpr qreal statLabelSize = 9;
inline constexpr int iconSize = 16;
} // namespace bars_look

// Writes the colour as #AARRGGBB, the order Qt reads in style sheets, so a translucent colour
// keeps its alpha.
QString colourCss(QRgb rgb)
{
    return ledger::color(rgb).name(QColor::HexArgb);
}

} // namespace

namespace lead_list_bars {

// Only exactly one is singular: 0 gives "0 leads", 1 gives "1 lead".
QString leadCountText(int count)
{
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" lead") : QStringLiteral(" leads"));
}

// The id decides, not the name: without an id the answer is "All campaigns" even if a name is
// passed. An id whose name is absent or empty falls back to the plain "Campaign".
QString campaignLabel(std::optional<qint64> campaignId, const std::optional<QString> &name)
{
    if (!campaignId)
        return QStringLiteral("All campaigns");
    if (!name || name->isEmpty())
        return QStringLiteral("Campaign");
    return *name;
}

// The number is appended as given, with nothing stripped or added.
QString callAddress(const QString &phone)
{
    return QStringLiteral("tel:") + phone;
}

} // namespace lead_list_bars

// ---- LeadSearchField

LeadSearchField::LeadSearchField(bool compact, QWidget *parent) : QFrame(parent)
{
    setObjectName(compact ? QStringLiteral("leadSearchCompact") : QStringLiteral("leadSearch"));
    setFixedHeight(bars_look::fieldHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("search_rounded"), ledger::color(bars_look::faint),
                                bars_look::iconSize)
                        .pixmap(bars_look::iconSize, bars_look::iconSize));
    row->addWidget(icon);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("leadSearchEdit"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(compact ? tr("Search") : tr("Search by name, phone or email"));
    m_edit->setFont(ledger::uiFont(13));
    // The field's own frame is the box: no theme padding or minimum height inside it.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;"
                                         "padding:0px;margin:0px;min-height:0px;}"));
    m_edit->setMinimumHeight(0);
    row->addWidget(m_edit, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("leadSearchClear"));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Clear"));
    m_clear->setIcon(
        icons::icon(QStringLiteral("close_rounded"), ledger::color(bars_look::grey), 14));
    m_clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_clear);

    // Drives the focusLevel property by name, so renaming the property breaks the animation
    // without a compile error. It must exist before the first follow call, which stops it.
    m_animation = new QPropertyAnimation(this, "focusLevel", this);
    m_animation->setDuration(bars_look::animationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);

    // textEdited fires for the user's typing only, not for setText, which is what lets
    // setTextQuietly stay silent towards the owner.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        follow(true);
        emit textEdited(text);
    });
    // clear() does not raise textEdited, so the empty text is announced by hand; without that the
    // owner would keep searching for the old text.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        follow(true);
        emit textEdited(QString());
    });
    follow(false);
}

QString LeadSearchField::text() const
{
    return m_edit->text();
}

// For text that comes from the owner: nothing is emitted, so it cannot loop back as a new search.
// Equal text returns early, which leaves the cursor and a running animation alone, and any other
// text jumps to its final look.
void LeadSearchField::setTextQuietly(const QString &text)
{
    if (m_edit->text() == text)
        return;
    m_edit->setText(text);
    follow(false);
}

// Called for each animation step as well as directly, so it does no more than store the level and
// ask for a repaint.
void LeadSearchField::setFocusLevel(qreal level)
{
    m_level = level;
    update();
}

// Despite the property's name, the level follows whether there is text, not the keyboard focus.
void LeadSearchField::follow(bool animate)
{
    const bool hasText = !m_edit->text().isEmpty();
    m_clear->setVisible(hasText);
    const qreal target = hasText ? 1.0 : 0.0;
    // Stopped first in both cases; a run still in progress would overwrite the level set directly
    // below.
    m_animation->stop();
    if (!animate) {
        setFocusLevel(target);
        return;
    }
    // Starts from the level now shown, so a change of direction does not jump: text cleared at
    // level 0.6 fades from 0.6 to 0.
    m_animation->setStartValue(m_level);
    m_animation->setEndValue(target);
    m_animation->start();
}

void LeadSearchField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the box 1.5 pixels inside the widget, which leaves room for half the edge's width and
    // some of the glow.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (m_level > 0) {
        QColor glow = ledger::color(bars_look::brand);
        // Strokes of 6, 4 and 2 pixels are laid over each other on the same outline. Close to the
        // edge all three add up, about 14% opaque at full level, and further out fewer do, which
        // makes the glow fade. The white box drawn last covers the inner half.
        for (int i = bars_look::glowSpread; i > 0; --i) {
            glow.setAlphaF(0.05 * m_level);
            p.setPen(QPen(glow, i * 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, bars_look::fieldRadius, bars_look::fieldRadius);
        }
    }
    QColor edge = ledger::color(bars_look::border);
    const QColor brand = ledger::color(bars_look::brand);
    // Each channel moves linearly from the border colour to the brand colour. The width moves with
    // it, so level 0.5 gives the halfway colour and 1 + 0.4 * 0.5 = 1.2 pixels.
    edge.setRedF(edge.redF() + (brand.redF() - edge.redF()) * m_level);
    edge.setGreenF(edge.greenF() + (brand.greenF() - edge.greenF()) * m_level);
    edge.setBlueF(edge.blueF() + (brand.blueF() - edge.blueF()) * m_level);
    const qreal width = bars_look::idleBorderWidth +
                        (bars_look::textBorderWidth - bars_look::idleBorderWidth) * m_level;
    p.setPen(QPen(edge, width));
    p.setBrush(ledger::color(bars_look::white));
    p.drawRoundedRect(box, bars_look::fieldRadius, bars_look::fieldRadius);
}

// ---- LeadCountBar

LeadCountBar::LeadCountBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leadCountBar"));
    // The fill comes from the palette's Window colour, which Qt paints only with this switch on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ledger::color(bars_look::barFill));
    setPalette(pal);
    setFixedHeight(bars_look::countBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(4);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("leadCount"));
    m_count->setFont(ledger::uiFont(bars_look::countTextSize, theme::weightBold));
    m_count->setStyleSheet(QStringLiteral("color:%1;").arg(colourCss(bars_look::ink)));
    row->addWidget(m_count);
    m_of = new QLabel(this);
    m_of->setObjectName(QStringLiteral("leadCountOf"));
    m_of->setFont(ledger::uiFont(bars_look::countTextSize));
    m_of->setStyleSheet(QStringLiteral("color:%1;").arg(colourCss(bars_look::grey)));
    row->addWidget(m_of);
    m_skipped = new QLabel(this);
    m_skipped->setObjectName(QStringLiteral("leadSkippedNote"));
    m_skipped->setTextFormat(Qt::PlainText);
    m_skipped->setFont(ledger::uiFont(bars_look::countTextSize));
    m_skipped->setStyleSheet(QStringLiteral("color:%1;").arg(colourCss(bars_look::amber)));
    m_skipped->hide();
    row->addSpacing(8);
    row->addWidget(m_skipped);
    // Takes up the free space, which keeps the counts on the left and the chip and the pill on the
    // right.
    row->addStretch(1);
    m_check = new QToolButton(this);
    m_check->setObjectName(QStringLiteral("numberCheckChip"));
    m_check->setCursor(Qt::PointingHandCursor);
    m_check->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_check->setLayoutDirection(Qt::RightToLeft); // the close mark after the text
    m_check->setFont(ledger::uiFont(11, theme::weightBold));
    connect(m_check, &QToolButton::clicked, this, &LeadCountBar::numberCheckToggled);
    row->addWidget(m_check);
    row->addSpacing(10);
    pill::Style fresh;
    fresh.background = ledger::color(bars_look::freshFill);
    fresh.foreground = ledger::color(bars_look::brand);
    fresh.height = 18;
    fresh.padding = 8;
    m_fresh = new PillLabel(QString(), fresh, this);
    m_fresh->setObjectName(QStringLiteral("newLeadPill"));
    m_fresh->setFont(ledger::uiFont(11, theme::weightBold));
    row->addWidget(m_fresh);
}

void LeadCountBar::setFigures(const Figures &f)
{
    m_count->setText(lead_list_bars::leadCountText(f.visible));
    // "of" appears only when the filters hide something: 12 of 40 reads "12 leads" "of 40", while
    // 40 of 40 reads just "40 leads".
    const bool showOf = f.visible != f.source;
    m_of->setText(showOf ? QStringLiteral("of ") + QString::number(f.source) : QString());
    m_of->setVisible(showOf);
    // Short in the bar; the whole sentence as its tool tip.
    m_skipped->setText(f.skipped == 1  ? QStringLiteral("1 lead unreadable")
                       : f.skipped > 1 ? QStringLiteral("%1 leads unreadable").arg(f.skipped)
                                       : QString());
    m_skipped->setToolTip(f.skipped > 0 ? LoadedStateView::skippedText(f.skipped) : QString());
    m_skipped->setVisible(f.skipped > 0);

    // The chip stays while its filter is on even when nothing is pending, because it is also the
    // way to turn the filter off. With 0 pending and the filter on it reads "0 To verify" with the
    // close mark.
    const bool showCheck = f.checksNumbers && (f.pendingChecks > 0 || f.numberCheckOnly);
    m_checkOn = f.numberCheckOnly;
    m_check->setVisible(showCheck);
    m_check->setText(QString::number(f.pendingChecks) + QStringLiteral(" To verify"));
    // Styled again only when the filter turns on or off: a new style sheet polishes the chip.
    if (m_checkStyledOn != int(f.numberCheckOnly)) {
        m_checkStyledOn = int(f.numberCheckOnly);
        if (f.numberCheckOnly) {
            m_check->setToolTip(tr("Show every lead again"));
            m_check->setIcon(icons::icon(QStringLiteral("close_rounded"),
                                         ledger::color(bars_look::white), 12));
            m_check->setStyleSheet(
                QStringLiteral("QToolButton{color:%1;background:%2;border:none;"
                               "border-radius:9px;padding:2px 8px;}")
                    .arg(colourCss(bars_look::white), colourCss(bars_look::amber)));
        } else {
            m_check->setToolTip(tr("Leads whose number waits for you to check"));
            m_check->setIcon(QIcon());
            m_check->setStyleSheet(
                QStringLiteral("QToolButton{color:%1;background:%2;border:none;"
                               "border-radius:9px;padding:2px 8px;}")
                    .arg(colourCss(bars_look::amber), colourCss(bars_look::amberFill)));
        }
    }
    // The pill has no hidden state here: without new leads it reads "0 New".
    m_fresh->setText(QString::number(f.fresh) + QStringLiteral(" New"));
}

QString LeadCountBar::countText() const
{
    return m_count->text();
}

// isVisibleTo asks whether the label would show within the bar, so the answer is right even while
// the bar itself is not on screen. isVisible would be false then.
QString LeadCountBar::ofText() const
{
    return m_of->isVisibleTo(this) ? m_of->text() : QString();
}

QString LeadCountBar::skippedText() const
{
    return m_skipped->isVisibleTo(this) ? m_skipped->text() : QString();
}

bool LeadCountBar::isCheckChipShown() const
{
    return m_check->isVisibleTo(this);
}

// Returns the text even while the chip is hidden; isCheckChipShown tells whether it is shown.
QString LeadCountBar::checkChipText() const
{
    return m_check->text();
}

QString LeadCountBar::newPillText() const
{
    return m_fresh->text();
}

// ---- LeadStatStrip

namespace {

// One figure of the stat strip: the value over its label, light blue while active.
class StatCell : public QWidget
{
public:
    // The label is stored in capitals, so label() returns "OPEN" for "Open". An empty onTap makes
    // a plain figure, without the hand cursor or a reaction to clicks.
    StatCell(const QString &value, const QString &label, bool accent, bool active,
             std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_value(value), m_label(label.toUpper()), m_accent(accent),
          m_active(active), m_onTap(std::move(onTap))
    {
        setFixedHeight(bars_look::statCellHeight);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

    QString value() const { return m_value; }
    QString label() const { return m_label; }

protected:
    // The value sits at the bottom of the upper part and the label at the top of the lower one, so
    // they meet in the middle whatever the font sizes. At a height of 52, half is 26: the value's
    // box covers 4 to 30 and the label's 30 to 52.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_active)
            p.fillRect(rect(), ledger::color(bars_look::activeFill));
        const QColor valueColour = (m_accent || m_active) ? ledger::color(bars_look::brand)
                                                          : ledger::color(bars_look::ink);
        p.setPen(valueColour);
        p.setFont(ledger::displayFont(bars_look::statValueSize, theme::weightBold));
        const int half = height() / 2;
        p.drawText(QRect(0, 4, width(), half), Qt::AlignHCenter | Qt::AlignBottom, m_value);
        QFont labelFont = ledger::uiFont(bars_look::statLabelSize, theme::weightBold);
        p.setFont(labelFont);
        p.setPen(m_active ? ledger::color(bars_look::brand) : ledger::color(bars_look::grey));
        p.drawText(QRect(0, half + 4, width(), half - 4), Qt::AlignHCenter | Qt::AlignTop, m_label);
    }
    // The callback may lead to a rebuild of the strip that replaces this very cell, so nothing
    // here may touch members after it.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }

private:
    QString m_value;
    QString m_label;
    bool m_accent = false;
    bool m_active = false;
    std::function<void()> m_onTap;
};

QWidget *verticalDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedSize(1, bars_look::dividerHeight);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ledger::color(bars_look::border));
    line->setPalette(pal);
    return line;
}

} // namespace

LeadStatStrip::LeadStatStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leadStatStrip"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ledger::color(bars_look::white));
    setPalette(pal);
    // The layout installs itself on the strip through its parent argument. rebuild relies on it
    // being a QHBoxLayout when it casts layout().
    new QHBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 1);
    layout()->setSpacing(0);
}

// Skips the rebuild when nothing shown has changed, which spares the cells on frequent updates.
// m_built lets the first call through even if its figures equal the defaults. A figure added to
// the strip must be compared here too, or its changes would not appear.
void LeadStatStrip::setFigures(const Figures &figures)
{
    if (m_built && figures.onlyLost == m_figures.onlyLost && figures.visible == m_figures.visible &&
        figures.open == m_figures.open && figures.hot == m_figures.hot &&
        figures.todayFollowUp == m_figures.todayFollowUp &&
        figures.todayMeeting == m_figures.todayMeeting &&
        figures.quickFilter == m_figures.quickFilter)
        return;
    m_figures = figures;
    rebuild();
}

void LeadStatStrip::rebuild()
{
    m_built = true;
    QLayout *row = layout();
    // A tap can come back here through quickFilterToggled while the tapped cell is still in its
    // mouseReleaseEvent. Deleting the cells later lets that call return before its cell goes.
    clearLayout(row, LayoutClear::DeleteLater);
    const Figures &f = m_figures;
    // In the lost view a single cell fills the strip and the other figures are not shown.
    if (f.onlyLost) {
        row->addWidget(
            new StatCell(QString::number(f.visible), tr("Lost leads"), true, false, {}, this));
        return;
    }
    // Returns the tap callback of one filter, holding its own copy of the key. Only the key is
    // emitted; the cell turns active when the owner sends figures whose quickFilter names it.
    const auto toggle = [this](const QString &key) {
        return [this, key] { emit quickFilterToggled(key); };
    };
    row->addWidget(new StatCell(QString::number(f.open), tr("Open"), true, false, {}, this));
    row->addWidget(verticalDivider(this));
    row->addWidget(new StatCell(QString::number(f.hot), tr("Hot"), false, false, {}, this));
    row->addWidget(verticalDivider(this));
    row->addWidget(new StatCell(QString::number(f.todayFollowUp), tr("Today F/U"), false,
                                f.quickFilter == u"today_followup",
                                toggle(QStringLiteral("today_followup")), this));
    row->addWidget(verticalDivider(this));
    row->addWidget(new StatCell(QString::number(f.todayMeeting), tr("Today Meeting"), false,
                                f.quickFilter == u"today_meeting",
                                toggle(QStringLiteral("today_meeting")), this));
    // Equal stretch goes to the cells alone, so the dividers keep their 1 pixel: a strip 403 wide
    // leaves 400 for four cells of 100. The cast gives null for a divider and so passes over it.
    for (int i = 0; i < row->count(); ++i) {
        if (auto *cell = dynamic_cast<StatCell *>(row->itemAt(i)->widget()))
            static_cast<QHBoxLayout *>(row)->setStretchFactor(cell, 1);
    }
}

// Reads the cells back from the layout in display order and skips the dividers. Replaced cells
// that still await deletion have left the layout, so they are not reported. Labels come in
// capitals.
QList<std::pair<QString, QString>> LeadStatStrip::cells() const
{
    QList<std::pair<QString, QString>> out;
    for (int i = 0; i < layout()->count(); ++i) {
        if (const auto *cell = dynamic_cast<const StatCell *>(layout()->itemAt(i)->widget()))
            out.append({cell->value(), cell->label()});
    }
    return out;
}

// ---- LeadRoundButton

LeadRoundButton::LeadRoundButton(const QString &icon, const QString &tooltip, QWidget *parent)
    : QToolButton(parent), m_icon(icon)
{
    setToolTip(tooltip);
    setFixedSize(bars_look::roundSize, bars_look::roundSize);
    setCursor(Qt::PointingHandCursor);
}

void LeadRoundButton::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

void LeadRoundButton::setBadge(int count)
{
    m_badge = count;
    update();
}

// Paints the whole button without calling QToolButton's own painting, so no style frame, hover or
// pressed look appears.
void LeadRoundButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(m_filled ? Qt::NoPen : QPen(ledger::color(bars_look::border), 1));
    p.setBrush(m_filled ? ledger::color(bars_look::brand) : ledger::color(bars_look::white));
    p.drawEllipse(circle);
    // The glyph takes the opposite tone of the circle: white on the filled blue, grey on the empty
    // white.
    const QColor ink = m_filled ? ledger::color(bars_look::white) : ledger::color(bars_look::grey);
    const QPixmap glyph = icons::icon(m_icon, ink, 18).pixmap(18, 18);
    p.drawPixmap((width() - 18) / 2, (height() - 18) / 2, glyph);
    // Drawn last so that it lies over the circle and the glyph. At 34 pixels wide it starts at 34
    // - 16 + 2 = 20, over the top right corner. A count of 0 draws no badge.
    if (m_badge > 0) {
        const QRectF dot(width() - bars_look::badgeSize + 2, -2, bars_look::badgeSize,
                         bars_look::badgeSize);
        p.setPen(Qt::NoPen);
        p.setBrush(ledger::color(bars_look::badge));
        p.drawEllipse(dot);
        p.setPen(ledger::color(bars_look::white));
        p.setFont(ledger::uiFont(9, theme::weightBold));
        p.drawText(dot, Qt::AlignCenter, QString::number(m_badge));
    }
}
