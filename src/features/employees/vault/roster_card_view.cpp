#include "features/employees/vault/roster_card_view.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/pill.h"
#include "features/employees/widgets/pill_cache.h"
#include "features/employees/models/document_vault.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>

namespace {


constexpr int kPad = 16;     // the card's padding
constexpr int kLead = 42;    // avatar or check box
constexpr int kGap = 12;     // between the card's parts
constexpr int kTextGap = 6;  // name block to chips
constexpr int kChipGap = 6;  // between chips, across and down
constexpr int kChevron = 20;
constexpr int kMetaIcon = 12;
constexpr int kPillIcon = 11;
constexpr int kHoverLift = 2;
constexpr int kLongestNoted = 1 << 20;

enum ChipKind { Code, Department, Documents, NoDocuments, Left };

// Sizes and looks shared by every card, measured once from the controls the cards stand for.
struct Metrics
{
    QFont nameFont = hr_look::font(14, theme::weightBold);
    QFont emailFont = hr_look::font(11.5);
    QFont chipFont = hr_look::font(11.5, theme::weightSemiBold);
    QFont pillFont = hr_look::font(9.5, theme::weightBold + 100, 0.4);
    int nameHeight = 0;
    int emailHeight = 0;
    QSize button;
    int buttonIcon = 16;
    pill::Style chip[5];
    QColor chipIconColor[5];
    pill::Style pending;
    QHash<QString, int> chipWidth[5];
    QHash<QString, int> pillWidth;
    QCheckBox *checkBox = nullptr; // draws the check box as the styled control would

    Metrics()
    {
        QLabel name(QStringLiteral("Xg"));
        name.setFont(nameFont);
        nameHeight = name.sizeHint().height();
        QLabel mail(QStringLiteral("Xg"));
        mail.setFont(emailFont);
        emailHeight = mail.sizeHint().height();
        QToolButton tool;
        tool.setAutoRaise(true);
        tool.setIcon(icons::icon(QStringLiteral("download"), hr_look::color(hr_look::brandBlue), 20));
        button = tool.sizeHint();
        buttonIcon = tool.iconSize().width();
        const QColor colours[5] = {hr_look::color(hr_look::slate), hr_look::color(hr_look::slate), hr_look::color(hr_look::brandBlue), QColor(0x94A3B8),
                                   hr_look::color(hr_look::slate)};
        for (int k = 0; k < 5; ++k) {
            const QColor c = colours[k];
            const QColor textColour = c.rgba() == hr_look::color(hr_look::slate).rgba() ? hr_look::color(hr_look::slateDark) : c;
            pill::Style &s = chip[k];
            s.background = hr_look::at(c.rgba(), 0.07);
            s.border = hr_look::at(c.rgba(), 0.14);
            s.foreground = textColour;
            s.radius = 8;
            s.padding = 8;
            s.height = 10 + QFontMetrics(chipFont).height();
            s.leading = kMetaIcon + 4;
            chipIconColor[k] = c;
        }
        const QColor amber = QColor::fromRgba(0xFFB45309);
        pending.background = hr_look::at(amber.rgba(), 0.12);
        pending.border = hr_look::at(amber.rgba(), 0.22);
        pending.foreground = amber;
        pending.padding = 8;
        pending.height = 6 + QFontMetrics(pillFont).height();
        pending.leading = kPillIcon + 4;
        checkBox = new QCheckBox;
        checkBox->setObjectName(QStringLiteral("rosterCheck"));
        checkBox->ensurePolished();
    }

    int chipHeight() const { return chip[0].height; }

    int widthOfChip(int kind, const QString &t)
    {
        auto &cache = chipWidth[kind];
        auto it = cache.constFind(t);
        if (it != cache.constEnd())
            return *it;
        const int w = pill::sizeFor(chipFont, t, chip[kind]).width();
        if (cache.size() < kLongestNoted)
            cache.insert(t, w);
        return w;
    }

    QSize pillSize(const QString &t)
    {
        auto it = pillWidth.constFind(t);
        if (it == pillWidth.constEnd())
            it = pillWidth.insert(t, pill::sizeFor(pillFont, t, pending).width());
        return {*it, pending.height};
    }
};

Metrics &metrics()
{
    static Metrics *m = new Metrics;
    return *m;
}

const char *const kChipIcons[5] = {"badge", "apartment", "folder", "folder", "logout"};

// The card's surface at rest, hovered or ticked, painted once per size and look.
QPixmap surfaceFor(const QSize &size, bool hovered, bool ticked, qreal dpr)
{
    const QString key = QStringLiteral("rosterCard:%1x%2:%3:%4%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(int(hovered))
                            .arg(int(ticked));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    WfSurface s = Wf::card(hr_look::cardRadius);
    const QColor a = hr_look::color(hr_look::brandBlue);
    if (ticked)
        s.fill = theme::tintOver(a, 0.07);
    if (hovered || ticked)
        s.border = hr_look::at(a.rgba(), 0.35);
    s.borderWidth = ticked ? 1.5 : 1;
    if (hovered) {
        s.shadow = hr_look::at(a.rgba(), 0.14);
        s.shadowOffsetY = 10;
        s.shadowBlur = 20;
    }
    picture = QPixmap(QSize(size.width(), size.height() + kHoverLift) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        s.paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

// The flow of chips in width: each chip's width (never beyond the width) and its line.
int flowChips(const QList<int> &widths, int available, QList<QRect> *out)
{
    const int h = metrics().chipHeight();
    int x = 0;
    int y = 0;
    bool first = true;
    for (int w : widths) {
        w = std::min(w, std::max(0, available));
        if (!first && x + kChipGap + w > available) {
            x = 0;
            y += h + kChipGap;
        } else if (!first) {
            x += kChipGap;
        }
        if (out)
            out->append(QRect(x, y, w, h));
        x += w;
        first = false;
    }
    return widths.isEmpty() ? 0 : y + h;
}

// Paints a Material icon as QIcon::paint would, from a picture made once per look and size.
void paintIcon(QPainter &p, const QString &name, const QColor &c, int size, const QRect &rect,
               QIcon::Mode mode = QIcon::Normal)
{
    static QHash<QString, QPixmap> pictures;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("%1:%2:%3:%4x%5:%6:%7")
                            .arg(name)
                            .arg(c.rgba())
                            .arg(size)
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(dpr)
                            .arg(int(mode));
    auto it = pictures.constFind(key);
    if (it == pictures.constEnd())
        it = pictures.insert(key, icons::icon(name, c, size).pixmap(rect.size(), dpr, mode));
    const QPixmap &picture = *it;
    const QSize shown = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    p.drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect), picture);
}

void paintAvatar(QPainter &p, const QRect &rect, const QColor &c, const QString &initials)
{
    // The gradient brush must not reach what is drawn after the avatar.
    p.save();
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, hr_look::at(c.rgba(), 0.20));
    g.setColorAt(1, hr_look::at(c.rgba(), 0.08));
    p.setBrush(g);
    p.setPen(QPen(hr_look::at(c.rgba(), 0.30), 1));
    p.drawEllipse(box);
    p.setFont(hr_look::font(kLead * 0.34 / theme::textScale, theme::weightBold + 100));
    p.setPen(c);
    p.drawText(rect, Qt::AlignCenter, initials);
    p.restore();
}

} // namespace

RosterCardView::RosterCardView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("rosterGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    m_hoverAnim = new QVariantAnimation(this);
    m_hoverAnim->setDuration(hr_look::cardAnimMs);
    m_hoverAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverT = v.toReal();
        viewport()->update();
    });
    m_leaveAnim = new QVariantAnimation(this);
    m_leaveAnim->setDuration(hr_look::cardAnimMs);
    m_leaveAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_leaveAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_leaveT = v.toReal();
        viewport()->update();
    });
    m_ripple = new hr_look::PressRipple(viewport());
}

RosterCardView::~RosterCardView() = default;

void RosterCardView::setRows(const QList<QJsonObject> &rows)
{
    m_rows = rows;
    // One pointer a row, built as its card comes into view (a large roster allocates little).
    m_cards.clear();
    m_cards.resize(m_rows.size());
    m_heights.assign(m_rows.size(), -1);
    m_shown.clear();
    resetLines();
}

void RosterCardView::setShown(QList<int> shown)
{
    // The same rows again (selection mode, a download) keep the place in the list.
    const bool same = shown == m_shown;
    m_shown = std::move(shown);
    if (same) {
        viewport()->update();
        return;
    }
    m_hover = m_leaving = m_rippleIndex = -1;
    m_pressed = {};
    verticalScrollBar()->setValue(0);
    resetLines();
}

void RosterCardView::setColumns(int columns, const QMargins &padding)
{
    columns = std::max(1, columns);
    if (columns == m_columns && padding == m_padding)
        return;
    m_columns = columns;
    m_padding = padding;
    setProperty("columns", m_columns);
    resetLines();
}

void RosterCardView::setSelecting(bool selecting)
{
    if (selecting == m_selecting)
        return;
    m_selecting = selecting;
    resetLines();
}

void RosterCardView::setDownloading(bool downloading)
{
    m_downloading = downloading;
    viewport()->update();
}

void RosterCardView::setSelected(const QList<qint64> &ids)
{
    m_selected = QSet<qint64>(ids.begin(), ids.end());
    viewport()->update();
}

const RosterCardView::Card &RosterCardView::card(int row) const
{
    std::unique_ptr<Card> &slot = m_cards[size_t(row)];
    if (slot)
        return *slot;
    const QJsonObject &r = m_rows.at(row);
    Card c;
    c.id = document_vault::idOf(r.value(QStringLiteral("id")));
    c.docs = document_vault::idOf(r.value(QStringLiteral("doc_count")));
    c.pending = document_vault::idOf(r.value(QStringLiteral("pending_count")));
    const person_name::Person person(r);
    c.name = person_name::personName(person, QStringLiteral("full_name"), QStringLiteral("username"), {});
    c.email = person_name::personEmail(person);
    c.initials = person_name::personInitials(person);
    c.tint = WfAvatar::colorFor(person);
    if (const QString code = person_name::text(r.value(QStringLiteral("employee_code"))); !code.isEmpty()) {
        c.chips << code;
        c.chipKinds << Code;
    }
    if (const QString dep = person_name::text(r.value(QStringLiteral("department"))); !dep.isEmpty()) {
        c.chips << dep;
        c.chipKinds << Department;
    }
    if (c.docs > 0) {
        c.chips << QStringLiteral("%1 document%2").arg(c.docs).arg(c.docs == 1 ? "" : "s");
        c.chipKinds << Documents;
    } else {
        c.chips << QStringLiteral("No documents");
        c.chipKinds << NoDocuments;
    }
    const QString status = person_name::text(r.value(QStringLiteral("status")));
    if (status == u"RESIGNED" || status == u"TERMINATED") {
        c.chips << QStringLiteral("Left");
        c.chipKinds << Left;
    }
    if (c.pending > 0)
        c.pill = QStringLiteral("%1 pending").arg(c.pending).toUpper();
    slot = std::make_unique<Card>(std::move(c));
    return *slot;
}

RosterCardView::Parts RosterCardView::layout(int row, const QRect &cardRect) const
{
    Metrics &m = metrics();
    const Card &c = card(row);
    Parts parts;
    parts.card = cardRect;
    const QRect inner = cardRect.adjusted(kPad, kPad, -kPad, -kPad);
    // Right to left: chevron, download button, pending pill; each centred down the card.
    int right = inner.right() + 1;
    const auto place = [&](const QSize &s) {
        const QRect r(right - s.width(), inner.top() + (inner.height() - s.height()) / 2, s.width(), s.height());
        right -= s.width() + kGap;
        return r;
    };
    if (!m_selecting)
        parts.chevron = place(QSize(kChevron, kChevron));
    if (!m_selecting && c.docs > 0)
        parts.download = place(m.button);
    if (!c.pill.isEmpty())
        parts.pill = place(m.pillSize(c.pill));
    parts.lead = QRect(inner.left(), inner.top() + (inner.height() - kLead) / 2, kLead, kLead);
    const int left = inner.left() + kLead + kGap;
    const int width = std::max(0, right - left);
    parts.name = QRect(left, inner.top(), width, m.nameHeight);
    int y = parts.name.bottom() + 1;
    if (!c.email.isEmpty()) {
        parts.email = QRect(left, y + 1, width, m.emailHeight);
        y = parts.email.bottom() + 1;
    }
    y += kTextGap;
    QList<int> widths;
    for (int k = 0; k < c.chips.size(); ++k)
        widths << m.widthOfChip(c.chipKinds.at(k), c.chips.at(k));
    flowChips(widths, width, &parts.chips);
    for (QRect &r : parts.chips)
        r.translate(left, y);
    return parts;
}

int RosterCardView::cardHeight(int row) const
{
    const int w = cellWidth(0);
    if (w != m_heightWidth || m_selecting != m_heightSelecting) {
        std::fill(m_heights.begin(), m_heights.end(), -1);
        m_heightWidth = w;
        m_heightSelecting = m_selecting;
    }
    int &h = m_heights[size_t(row)];
    if (h >= 0)
        return h;
    Metrics &m = metrics();
    const Card &c = card(row);
    const Parts parts = layout(row, QRect(0, 0, w, 0));
    int texts = m.nameHeight + (c.email.isEmpty() ? 0 : 1 + m.emailHeight) + kTextGap;
    int chipsBottom = 0;
    for (const QRect &r : parts.chips)
        chipsBottom = std::max(chipsBottom, r.bottom() + 1 - parts.chips.first().top());
    texts += chipsBottom;
    int tallest = std::max(kLead, texts);
    if (!m_selecting)
        tallest = std::max(tallest, kChevron);
    if (!m_selecting && c.docs > 0)
        tallest = std::max(tallest, m.button.height());
    if (!c.pill.isEmpty())
        tallest = std::max(tallest, m.pending.height);
    h = tallest + 2 * kPad;
    return h;
}

int RosterCardView::contentWidth() const
{
    return std::max(0, viewport()->width() - m_padding.left() - m_padding.right());
}

int RosterCardView::cellWidth(int column) const
{
    // Shared out as a box layout shares equal stretches: in 1/64 px, each cell rounded and its
    // remainder carried to the next.
    const int free = std::max(0, contentWidth() - hr_look::gridGap * (m_columns - 1));
    const qint64 share = qint64(free) * 64 / m_columns;
    qint64 carried = 0;
    int width = 0;
    for (int k = 0; k <= column; ++k) {
        carried += share;
        width = int((carried + 32) >> 6);
        carried -= qint64(width) * 64;
    }
    return width;
}

int RosterCardView::cellX(int column) const
{
    int x = m_padding.left();
    for (int k = 0; k < column; ++k)
        x += cellWidth(k) + hr_look::gridGap;
    return x;
}

void RosterCardView::resetLines()
{
    m_lineTop.clear();
    m_lineHeight.clear();
    measureTo(verticalScrollBar()->value() + 2 * std::max(1, viewport()->height()));
    updateRange();
    viewport()->update();
}

void RosterCardView::measureTo(int y)
{
    while (int(m_lineTop.size()) < lineCount() &&
           (m_lineTop.empty() || m_lineTop.back() + m_lineHeight.back() < y))
        measureLine();
}

void RosterCardView::measureLine()
{
    {
        const int line = int(m_lineTop.size());
        const int top = m_lineTop.empty() ? m_padding.top() : m_lineTop.back() + m_lineHeight.back() + hr_look::gridGap;
        int height = 0;
        for (int k = 0; k < m_columns; ++k) {
            const int index = line * m_columns + k;
            if (index < count())
                height = std::max(height, cardHeight(m_shown.at(index)));
        }
        m_lineTop.push_back(top);
        m_lineHeight.push_back(height);
    }
}

void RosterCardView::updateRange()
{
    // Lines not yet measured are counted at the height of the last one measured.
    int total = m_padding.top() + m_padding.bottom();
    if (!m_lineTop.empty()) {
        const int measured = int(m_lineTop.size());
        const int rest = lineCount() - measured;
        total = m_lineTop.back() + m_lineHeight.back() + rest * (m_lineHeight.back() + hr_look::gridGap) +
                m_padding.bottom();
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, total - viewport()->height()));
}

int RosterCardView::lineAt(int y) const
{
    const auto it = std::upper_bound(m_lineTop.begin(), m_lineTop.end(), y);
    return int(it - m_lineTop.begin()) - 1;
}

QRect RosterCardView::cardRect(int index) const
{
    const int line = index / m_columns;
    const int column = index % m_columns;
    if (line >= int(m_lineTop.size()))
        return {};
    return QRect(cellX(column), m_lineTop[size_t(line)], cellWidth(column), cardHeight(m_shown.at(index)));
}

void RosterCardView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    resetLines();
}

void RosterCardView::scrollContentsBy(int, int)
{
    measureTo(verticalScrollBar()->value() + 2 * std::max(1, viewport()->height()));
    updateRange();
    viewport()->update();
}

qreal RosterCardView::liftOf(int index) const
{
    if (index == m_hover)
        return m_hoverT;
    if (index == m_leaving)
        return m_leaveT;
    return 0;
}

void RosterCardView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    measureTo(bottom);
    p.translate(0, -top);
    for (int line = std::max(0, lineAt(top - kHoverLift)); line < int(m_lineTop.size()); ++line) {
        if (m_lineTop[size_t(line)] > bottom)
            break;
        for (int k = 0; k < m_columns; ++k) {
            const int index = line * m_columns + k;
            if (index < count())
                paintCard(p, index, cardRect(index));
        }
    }
}

void RosterCardView::paintCard(QPainter &p, int index, const QRect &rect)
{
    Metrics &m = metrics();
    const int row = m_shown.at(index);
    const Card &c = card(row);
    const bool ticked = m_selecting && m_selected.contains(c.id);
    const qreal lift = liftOf(index);
    p.save();
    // A card draws inside its own rectangle: lifted, it brings the rest of its picture up.
    p.setClipRect(rect);
    p.translate(0, -kHoverLift * lift);
    p.drawPixmap(rect.topLeft(), surfaceFor(rect.size(), index == m_hover, ticked, devicePixelRatioF()));
    if (index == m_rippleIndex && m_ripple->isRunning()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect), hr_look::cardRadius, hr_look::cardRadius);
        m_ripple->paint(p, shape, hr_look::color(hr_look::brandBlue));
    }
    const Parts parts = layout(row, rect);
    if (!m_selecting) {
        paintAvatar(p, parts.lead, c.tint, c.initials);
    } else if (c.docs > 0) {
        QStyleOptionButton o;
        o.initFrom(m.checkBox);
        const QSize box(m.checkBox->style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, m.checkBox),
                        m.checkBox->style()->pixelMetric(QStyle::PM_IndicatorHeight, &o, m.checkBox));
        o.rect = QRect(QPoint(parts.lead.left(), parts.lead.center().y() - box.height() / 2), box);
        o.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        if (index == m_hover && m_hoverTarget == int(Target::Check))
            o.state |= QStyle::State_MouseOver;
        m.checkBox->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, m.checkBox);
    } else {
        const QRect icon(parts.lead.left(), parts.lead.center().y() - 11, 22, 22);
        paintIcon(p, QStringLiteral("folder_off"), QColor(0xCBD5E1), 22, icon);
    }
    p.setFont(m.nameFont);
    p.setPen(hr_look::color(hr_look::ink));
    const QFontMetrics nameMetrics(m.nameFont);
    p.drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(c.name, Qt::ElideRight, parts.name.width()));
    if (!parts.email.isEmpty()) {
        p.setFont(m.emailFont);
        p.setPen(hr_look::color(hr_look::slate));
        p.drawText(parts.email, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(m.emailFont).elidedText(c.email, Qt::ElideRight, parts.email.width()));
    }
    p.setFont(m.chipFont);
    for (int k = 0; k < parts.chips.size(); ++k) {
        const int kind = c.chipKinds.at(k);
        const QRect r = parts.chips.at(k);
        employee_ui::paintPillCached(p, r, c.chips.at(k), m.chip[kind]);
        const QRect icon(r.left() + m.chip[kind].padding, r.top() + (r.height() - kMetaIcon) / 2, kMetaIcon, kMetaIcon);
        paintIcon(p, QLatin1String(kChipIcons[kind]), m.chipIconColor[kind], kMetaIcon, icon);
    }
    if (!parts.pill.isEmpty()) {
        p.setFont(m.pillFont);
        employee_ui::paintPillCached(p, parts.pill, c.pill, m.pending);
        const QRect icon(parts.pill.left() + m.pending.padding, parts.pill.top() + (parts.pill.height() - kPillIcon) / 2,
                         kPillIcon, kPillIcon);
        paintIcon(p, QStringLiteral("hourglass_empty"), m.pending.foreground, kPillIcon, icon);
    }
    if (!parts.download.isEmpty()) {
        const bool hot = index == m_hover && m_hoverTarget == int(Target::Download) && !m_downloading;
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(hr_look::at(hr_look::brandBlue, 0.08));
            p.drawRoundedRect(QRectF(parts.download), 6, 6);
            p.setBrush(Qt::NoBrush);
        }
        const int side = m.buttonIcon;
        const QRect icon(parts.download.left() + (parts.download.width() - side) / 2,
                         parts.download.top() + (parts.download.height() - side) / 2, side, side);
        paintIcon(p, QStringLiteral("download"), hr_look::color(hr_look::brandBlue), 20, icon,
                  m_downloading ? QIcon::Disabled : QIcon::Normal);
    }
    if (!parts.chevron.isEmpty())
        paintIcon(p, QStringLiteral("chevron_right"), QColor(0x94A3B8), kChevron, parts.chevron);
    p.restore();
}

RosterCardView::Hit RosterCardView::hitAt(const QPoint &pos) const
{
    const int y = pos.y() + verticalScrollBar()->value();
    const int line = lineAt(y);
    if (line < 0 || line >= int(m_lineTop.size()))
        return {};
    for (int k = 0; k < m_columns; ++k) {
        const int index = line * m_columns + k;
        if (index >= count())
            break;
        const QRect r = cardRect(index);
        if (!r.contains(pos.x(), y))
            continue;
        const Parts parts = layout(m_shown.at(index), r);
        const QPoint point(pos.x(), y);
        if (parts.download.contains(point))
            return {index, Target::Download};
        if (m_selecting && card(m_shown.at(index)).docs > 0 && parts.lead.contains(point))
            return {index, Target::Check};
        return {index, Target::Card};
    }
    return {};
}

QRect RosterCardView::targetRect(int index, Target target)
{
    if (index < 0 || index >= count())
        return {};
    while (int(m_lineTop.size()) <= index / m_columns)
        measureLine();
    updateRange();
    const QRect r = cardRect(index);
    if (r.isEmpty())
        return {};
    const Parts parts = layout(m_shown.at(index), r);
    QRect out;
    switch (target) {
    case Target::Card:
        out = r;
        break;
    case Target::Download:
        out = parts.download;
        break;
    case Target::Check:
        out = m_selecting && card(m_shown.at(index)).docs > 0 ? parts.lead : QRect();
        break;
    case Target::None:
        break;
    }
    return out.translated(0, -verticalScrollBar()->value());
}

void RosterCardView::scrollToCard(int index)
{
    if (index < 0 || index >= count())
        return;
    while (int(m_lineTop.size()) <= index / m_columns)
        measureLine();
    updateRange();
    const QRect r = cardRect(index);
    QScrollBar *bar = verticalScrollBar();
    if (r.top() < bar->value())
        bar->setValue(r.top() - hr_look::gridGap);
    else if (r.bottom() > bar->value() + viewport()->height())
        bar->setValue(r.bottom() + hr_look::gridGap - viewport()->height());
}

QStringList RosterCardView::cardTexts(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Card &c = card(m_shown.at(index));
    QStringList out{c.name};
    if (!c.email.isEmpty())
        out << c.email;
    out << c.chips;
    if (!c.pill.isEmpty())
        out << c.pill;
    return out;
}

QStringList RosterCardView::shownTexts() const
{
    QStringList out;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    for (int line = std::max(0, lineAt(top)); line < int(m_lineTop.size()); ++line) {
        if (m_lineTop[size_t(line)] > bottom)
            break;
        for (int k = 0; k < m_columns; ++k)
            out << cardTexts(line * m_columns + k);
    }
    return out;
}

void RosterCardView::setHovered(int index)
{
    if (index == m_hover)
        return;
    if (m_hover >= 0) {
        // The card left goes down from where it stands.
        m_leaving = m_hover;
        m_leaveAnim->stop();
        m_leaveAnim->setStartValue(m_hoverT);
        m_leaveAnim->setEndValue(0.0);
        m_leaveT = m_hoverT;
        m_leaveAnim->start();
    }
    m_hover = index;
    m_hoverT = index == m_leaving ? m_leaveT : 0;
    if (index == m_leaving)
        m_leaving = -1;
    m_hoverAnim->stop();
    if (index >= 0) {
        m_hoverAnim->setStartValue(m_hoverT);
        m_hoverAnim->setEndValue(1.0);
        m_hoverAnim->start();
    }
    viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

bool RosterCardView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitAt(help->pos());
        if (hit.target == Target::Download)
            QToolTip::showText(help->globalPos(), QStringLiteral("Download all as zip"), viewport(),
                               targetRect(hit.index, Target::Download));
        else
            QToolTip::hideText();
        return true;
    }
    return QScrollArea::viewportEvent(event);
}

void RosterCardView::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    const int target = int(hit.target);
    if (hit.index != m_hover || target != m_hoverTarget) {
        m_hoverTarget = target;
        setHovered(hit.index);
        viewport()->update();
    }
    QScrollArea::mouseMoveEvent(event);
}

void RosterCardView::leaveEvent(QEvent *event)
{
    m_hoverTarget = 0;
    setHovered(-1);
    QScrollArea::leaveEvent(event);
}

void RosterCardView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = {};
    if (event->button() != Qt::LeftButton)
        return QScrollArea::mousePressEvent(event);
    m_pressed = hitAt(event->position().toPoint());
    if (m_pressed.target == Target::Card || m_pressed.target == Target::Check) {
        m_rippleIndex = m_pressed.index;
        // The ripple paints in content coordinates, lifted with its card.
        m_ripple->start(event->position() + QPointF(0, verticalScrollBar()->value() + kHoverLift * liftOf(m_pressed.index)));
    }
    event->accept();
}

void RosterCardView::mouseReleaseEvent(QMouseEvent *event)
{
    const Hit pressed = m_pressed;
    m_pressed = {};
    if (event->button() != Qt::LeftButton || pressed.index < 0)
        return QScrollArea::mouseReleaseEvent(event);
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.index != pressed.index)
        return;
    const int row = m_shown.at(hit.index);
    const Card &c = card(row);
    // A tap on the download button never falls through to the card.
    if (pressed.target == Target::Download) {
        if (hit.target == Target::Download && !m_downloading)
            emit downloadRequested(c.id);
        return;
    }
    if (!m_selecting)
        emit openRequested(row);
    else if (c.docs > 0)
        emit toggleRequested(c.id);
}
