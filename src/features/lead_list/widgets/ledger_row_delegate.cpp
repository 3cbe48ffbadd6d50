/*
 * Draws one lead as a fixed-height row and turns mouse and tooltip events on it into signals and
 * tips. What a row highlights comes from a shared set of marks. Replacing the marks starts a
 * background fade for rows whose colour changes, and keeps a pulse running while some lead is
 * flashing. Painting, hit testing and tooltips all go through the same geometry calculation, so a
 * click area stays aligned with what is drawn. Painting reads leads through a cache, while event
 * handling takes its own copies, because signal handlers may change the model.
 */
#include "features/lead_list/widgets/ledger_row_delegate.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/lead_list/models/label_swatch_colors.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_record.h"
#include "features/lead_list/models/ledger_row_text.h"
#include "features/lead_list/widgets/ledger_row_look.h"
#include "features/leads/models/lead.h"
#include "features/leads/widgets/ledger_colors.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/new_lead_flash.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>
#include <algorithm>
#include <utility>

namespace {

// The "NEW" tag of a freshly arrived lead.
pill::Style newTagStyle(int height)
{
    // The height comes from the caller, so the width measured in geometry and the pill drawn in
    // paint use the same style.
    pill::Style style;
    style.background = ledger::color(ledger::flash);
    style.foreground = Qt::white;
    style.height = height;
    style.padding = ledger::tagPaddingH;
    style.radius = ledger::tagRadius;
    return style;
}

const QString kWhatsAppTooltip = QStringLiteral("New WhatsApp lead");
const QString kStar = QStringLiteral("★");

QFont nameFont()
{
    return ledger::uiFont(ledger_row::nameSize, QFont::Bold);
}
QFont subtitleFont()
{
    return ledger::uiFont(ledger_row::subtitleSize, QFont::Normal);
}
QFont starFont()
{
    return ledger::uiFont(ledger_row::starSize, QFont::Normal);
}
QFont statusFont()
{
    return ledger::uiFont(ledger_row::statusSize, QFont::Bold);
}
QFont tagFont()
{
    return ledger::uiFont(ledger::tagTextSize, ledger::tagWeight, ledger::tagLetterSpacing);
}

// No rating, zero or a negative value gives an empty string, which geometry and paint take as the
// sign to use an outlined star instead. Larger values are capped: 7 gives five stars.
QString starsText(const Lead &lead)
{
    const int n = int(lead.leadStar.value_or(0));
    return n > 0 ? kStar.repeated(std::min(n, 5)) : QString();
}

// Geometry measures this upper-cased text and paint draws it. Both must call this function, or the
// measured rectangle would no longer fit the words.
QString statusText(const Lead &lead)
{
    return LedgerColors::statusWithSub(lead).toUpper();
}

// The widest the status column may get: a share of the row width, held between a fixed minimum and
// maximum.
int statusLimit(int rowWidth)
{
    return std::clamp(int(rowWidth * ledger_row::statusWidthShare), ledger_row::statusMinWidth,
                      ledger_row::statusMaxWidth);
}

// The x given is the left edge; only the vertical position is centred. With centreY 50 and size 18
// the square starts at 41.
QRect centredSquare(int x, int centreY, int size)
{
    return QRect(x, centreY - size / 2, size, size);
}

} // namespace

LedgerRowDelegate::LedgerRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_pulse(new QVariantAnimation(this)),
      m_fade(new QVariantAnimation(this))
{
    // 0 -> 1 -> 0: one flash period each way.
    m_pulse->setStartValue(0.0);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setDuration(2 * ledger::flashPeriodMs);
    // Loops until stop() is called, which setMarks does once no lead is flashing.
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, &LedgerRowDelegate::repaintNeeded);

    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(ledger_row::backgroundFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, &LedgerRowDelegate::repaintNeeded);
    // Runs only when the fade reaches its end. Stopping it halfway does not emit finished, so
    // setMarks can store new starting colours and then call stop() without losing them.
    connect(m_fade, &QVariantAnimation::finished, this, [this] { m_fadeFrom.clear(); });
}

struct LedgerRowDelegate::ReadLead
{
    // Not kept alive here (nor its part, with the texts of its neighbours): while it lives,
    // no other record takes its place.
    std::weak_ptr<const LeadRecord> record;
    Lead lead;
};

// Gives null for a foreign model, an invalid index or a row past the end. The pointer leads into
// an entry held by m_leads, so use it within the current paint and do not store it.
const Lead *LedgerRowDelegate::paintedLead(const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const LeadFilterProxy *>(index.model());
    if (!rows || !index.isValid() || index.row() >= rows->rowCount())
        return nullptr;
    const LeadRecordPtr &record = rows->recordAtRow(index.row());
    // The key is the record's address, which a later record could reuse after the first is gone.
    // The last function therefore accepts an entry only while the record it was read from still
    // exists.
    const auto &read = m_leads.get(
        record.get(),
        [&] {
            return std::make_shared<const ReadLead>(ReadLead{record, record->lead()});
        },
        [](const std::shared_ptr<const ReadLead> &kept) { return !kept->record.expired(); });
    return &read->lead;
}

// Returns a lead of the caller's own, independent of the paint cache, with the same bounds checks
// as paintedLead.
std::optional<Lead> LedgerRowDelegate::leadOf(const QModelIndex &index)
{
    const auto *rows = qobject_cast<const LeadFilterProxy *>(index.model());
    if (!rows || !index.isValid() || index.row() >= rows->rowCount())
        return std::nullopt;
    return rows->leadAtRow(index.row());
}

// The open lead wins over a fresh WhatsApp one. Only the id of the lead is read, and setMarks
// relies on that when it passes a lead with nothing else filled in. The marks are a parameter so
// that old and new ones can be compared.
QColor LedgerRowDelegate::settledBackground(const Lead &lead, const Marks &marks) const
{
    if (marks.openId && *marks.openId == lead.id)
        return ledger_row::color(ledger_row::openFill);
    if (marks.freshWhatsApp.contains(lead.id))
        return ledger_row::color(ledger_row::whatsAppFill);
    return ledger_row::color(ledger_row::surface);
}

QColor LedgerRowDelegate::background(const Lead &lead) const
{
    return settledBackground(lead, m_marks);
}

// The colour on screen right now: a blend from the stored starting colour while the fade runs,
// otherwise the settled one.
QColor LedgerRowDelegate::paintedBackground(const Lead &lead) const
{
    const QColor to = settledBackground(lead, m_marks);
    const auto from = m_fadeFrom.constFind(lead.id);
    if (from == m_fadeFrom.cend() || m_fade->state() != QAbstractAnimation::Running)
        return to;
    return theme::mix(*from, to, m_fade->currentValue().toReal());
}

void LedgerRowDelegate::setMarks(Marks marks)
{
    // The rows whose background may change: the open ones and the WhatsApp ones, old and new.
    QSet<qint64> touched = m_marks.freshWhatsApp + marks.freshWhatsApp;
    // Either id may be unset. When the open lead changes from 5 to 9, both rows are touched: 5
    // loses the fill and 9 gains it.
    for (const auto &id : {m_marks.openId, marks.openId}) {
        if (id)
            touched.insert(*id);
    }
    QHash<qint64, QColor> from;
    for (qint64 id : touched) {
        Lead probe;
        probe.id = id;
        // A row still fading starts from the colour it shows at this moment, so a quick second
        // change does not make it jump. This needs the old m_marks and m_fadeFrom, so the loop has
        // to run before either is replaced.
        const QColor before =
            m_fadeFrom.contains(id) ? paintedBackground(probe) : settledBackground(probe, m_marks);
        if (before != settledBackground(probe, marks))
            from.insert(id, before);
    }
    m_marks = std::move(marks);
    if (!from.isEmpty()) {
        m_fadeFrom = std::move(from);
        // start() does nothing on a running animation, so it is stopped first to make the fade
        // begin again at 0.
        m_fade->stop();
        m_fade->start();
    }
    // A pulse already running is left alone, so new marks do not break its rhythm.
    const bool flash = !m_marks.flashing.isEmpty();
    if (flash && m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
    else if (!flash)
        m_pulse->stop();
    // Needed even when no fade starts, since ticks, selection mode or flashing may have changed.
    emit repaintNeeded();
}

// Without a running pulse t is 0 and the result is the minimum opacity. A quarter of the way
// through a loop the pulse value is 0.5, which the curve keeps at 0.5, giving the minimum plus
// half the range.
qreal LedgerRowDelegate::flashOpacity() const
{
    static const QEasingCurve ease(QEasingCurve::InOutCubic);
    const qreal t =
        m_pulse->state() == QAbstractAnimation::Running ? m_pulse->currentValue().toReal() : 0;
    return ledger::flashMinOpacity + ledger::flashOpacityRange * ease.valueForProgress(t);
}

const LedgerRowDelegate::Measured &LedgerRowDelegate::measure(MeasureKind kind, const QFont &font,
                                                              const QString &text, int width) const
{
    // The key holds everything the result depends on. Advance ignores the width, so its caller
    // passes 0 and a text does not get a separate entry for each row width. The reference belongs
    // to the cache; callers copy the bounds at once.
    return m_measures.get(Measure{kind, font, width, text}, [&] {
        const QFontMetrics metrics(font);
        Measured m;
        switch (kind) {
        case MeasureKind::WrappedBounds:
            m.bounds = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text);
            break;
        case MeasureKind::Advance:
            m.bounds = QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
            break;
        }
        return m;
    });
}

// Works from the left edge inwards, then from the right edge, and gives the name and subtitle what
// is left between. It depends on the marks as well as the lead: selection mode shifts the left
// side, and flashing or WhatsApp marks move the name.
LedgerRowDelegate::Geometry LedgerRowDelegate::geometry(const QRect &rect, const Lead &lead) const
{
    using namespace ledger_row;
    Geometry g;
    const int cy = rect.center().y();
    int x = rect.left() + paddingH;
    if (m_marks.selectionMode) {
        g.check = centredSquare(x, cy, checkSize);
        x += checkSize + gap;
    }
    g.statusDot = centredSquare(x, cy, statusDot);
    x += statusDot + gap;
    g.labelDot = centredSquare(x, cy, labelDot);
    // Grows the small dot evenly into an easier target. A 10 pixel dot with a hit size of 24 gains
    // 7 pixels on each side.
    g.labelHit = g.labelDot.adjusted(-(labelHit - labelDot) / 2, -(labelHit - labelDot) / 2,
                                     (labelHit - labelDot) / 2, (labelHit - labelDot) / 2);
    x += labelDot + gap + 2;

    const int right = rect.right() - paddingH;
    const QFontMetrics starMetrics(starFont());
    const QFontMetrics statusMetrics(statusFont());
    const QString stars = starsText(lead);
    // With no stars, room is still kept for the outlined star, which also leaves something to
    // press to set a rating.
    const int starWidth = stars.isEmpty()
                              ? int(starSize * 1.4)
                              : measure(MeasureKind::Advance, starFont(), stars, 0).bounds.width();
    const int limit = statusLimit(rect.width());
    const QRect statusNeeds =
        measure(MeasureKind::WrappedBounds, statusFont(), statusText(lead), limit).bounds;
    // A single word too long to wrap can measure wider than the limit, hence the cap.
    const int statusWidth = std::min(limit, statusNeeds.width());
    const int columnWidth = std::max(starWidth, statusWidth);
    const int top = rect.top() + 8;
    // QRect::right() is the last pixel inside, so the + 1 is needed to end exactly there: with
    // right at 380 and a width of 40 the left edge is 341 and the last pixel 380.
    g.stars = QRect(right - starWidth + 1, top, starWidth, starMetrics.height());
    g.status = QRect(right - statusWidth + 1, g.stars.bottom() + 2, statusWidth,
                     std::min(statusNeeds.height(), 2 * statusMetrics.lineSpacing()));

    const int middleRight = right - columnWidth - gap;
    const QFontMetrics nameMetrics(nameFont());
    const QFontMetrics subMetrics(subtitleFont());
    const int blockHeight = nameMetrics.height() + lineGap + subMetrics.height();
    const int nameTop = cy - blockHeight / 2;
    // Only the name moves aside for a tag or badge; the subtitle below keeps starting at x.
    int nx = x;
    const bool whatsApp = m_marks.freshWhatsApp.contains(lead.id);
    const QFontMetrics tagMetrics(tagFont());
    const int tagHeight = tagMetrics.height() + 2 * ledger::tagPaddingV;
    const int tagTop = nameTop + (nameMetrics.height() - tagHeight) / 2;
    // A WhatsApp lead gets the badge in place of the tag, so at most one of the two rectangles is
    // set. The other stays null, which paint tests for and which contains no point in helpEvent.
    if (m_marks.flashing.contains(lead.id) && !whatsApp) {
        const int w = pill::sizeFor(tagFont(), NewLeadTag::kText, newTagStyle(tagHeight)).width();
        g.newTag = QRect(nx, tagTop, w, tagHeight);
        nx += w + 5;
    }
    if (whatsApp) {
        // Room for a square icon as wide as the tag is high, then the text, with padding at both
        // ends.
        const int w =
            tagHeight + tagMetrics.horizontalAdvance(NewLeadTag::kText) + 2 * badgePaddingH;
        g.whatsAppBadge = QRect(nx, tagTop, w, tagHeight);
        nx += w + 5;
    }
    // On a very narrow row the space can turn negative; the width then stays at 0.
    g.name = QRect(nx, nameTop, std::max(0, middleRight - nx), nameMetrics.height());
    g.subtitle = QRect(x, nameTop + nameMetrics.height() + lineGap, std::max(0, middleRight - x),
                       subMetrics.height());
    return g;
}

LedgerRowDelegate::Zone LedgerRowDelegate::zoneAt(const QRect &rect, const Lead &lead,
                                                  const QPoint &pos) const
{
    const Geometry g = geometry(rect, lead);
    // Checked first, so the stars win where their enlarged area meets another zone.
    if (g.stars.adjusted(-4, -4, 4, 4).contains(pos))
        return Zone::Stars;
    // The label of a LOST lead does not react on its own: a click there counts as a click on the
    // row.
    if (lead.status != u"LOST" && g.labelHit.contains(pos))
        return Zone::Label;
    return Zone::Row;
}

void LedgerRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const Lead *lead = paintedLead(index);
    if (!lead)
        return;
    using namespace ledger_row;
    const QRect r = option.rect;
    const Geometry g = geometry(r, *lead);
    const bool open = m_marks.openId && *m_marks.openId == lead->id;
    const bool whatsApp = m_marks.freshWhatsApp.contains(lead->id);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, paintedBackground(*lead));
    if (whatsApp)
        p->fillRect(QRect(r.left(), r.top(), whatsAppBar, r.height()), color(whatsAppGreen));
    // bottom() is the last pixel line inside the row, so the divider is not painted over by the
    // next row.
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color(divider));

    if (m_marks.selectionMode) {
        const bool ticked = m_marks.ticked.contains(lead->id);
        icons::icon(ticked ? QStringLiteral("check_box")
                           : QStringLiteral("check_box_outline_blank"),
                    color(ticked ? checked : faint), checkSize)
            .paint(p, g.check);
    }

    const QColor statusColor = LedgerColors::forStatus(lead->status).first;
    p->setPen(Qt::NoPen);
    p->setBrush(statusColor);
    p->drawEllipse(g.statusDot);

    if (const auto label = LabelSwatchColors::colorOf(lead->labelColor)) {
        p->setBrush(*label);
        p->drawEllipse(g.labelDot);
    } else {
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(color(labelRing), 1.2));
        // Half the 1.2 pen width is taken off each side, which keeps the whole stroke inside the
        // dot's square.
        p->drawEllipse(QRectF(g.labelDot).adjusted(0.6, 0.6, -0.6, -0.6));
    }

    if (!g.newTag.isNull()) {
        p->setFont(tagFont());
        pill::paint(p, g.newTag, NewLeadTag::kText, newTagStyle(g.newTag.height()));
    }
    if (!g.whatsAppBadge.isNull()) {
        p->setPen(Qt::NoPen);
        p->setBrush(color(whatsAppGreen));
        p->drawRoundedRect(g.whatsAppBadge, badgeRadius, badgeRadius);
        const int s = g.whatsAppBadge.height() - 2;
        icons::icon(QStringLiteral("chat"), Qt::white, s)
            .paint(p, QRect(g.whatsAppBadge.left() + badgePaddingH - 1, g.whatsAppBadge.top() + 1,
                            s, s));
        p->setFont(tagFont());
        p->setPen(Qt::white);
        // The left inset skips the icon. After it and the right padding, the rectangle is 4 pixels
        // wider than the measured text, so centring leaves about 2 on each side.
        p->drawText(g.whatsAppBadge.adjusted(s + badgePaddingH - 2, 0, -badgePaddingH, 0),
                    Qt::AlignCenter, NewLeadTag::kText);
    }

    p->setFont(nameFont());
    p->setPen(color(ink));
    m_texts.drawElidedLine(p, g.name, Qt::AlignLeft, lead->name);
    p->setFont(subtitleFont());
    p->setPen(color(muted));
    const QString subtitle = LedgerRowText::subtitle(*lead);
    m_texts.drawElidedLine(p, g.subtitle, Qt::AlignLeft, subtitle);

    const QString stars = starsText(*lead);
    if (stars.isEmpty()) {
        const int s = g.stars.height();
        icons::icon(QStringLiteral("star_border"), color(faint), s)
            .paint(p, QRect(g.stars.right() - s + 1, g.stars.top(), s, s));
    } else {
        p->setFont(starFont());
        p->setPen(color(star));
        m_texts.drawLine(p, g.stars, Qt::AlignRight, stars);
    }
    p->setFont(statusFont());
    p->setPen(statusColor);
    m_texts.drawWrapped(p, g.status, Qt::AlignRight, statusText(*lead));

    // Drawn last, so the translucent tint lies over the text and icons too. The open lead does not
    // flash, even while it is marked as flashing.
    if (m_marks.flashing.contains(lead->id) && !open) {
        p->fillRect(r, theme::withAlpha(ledger::flash, flashOpacity()));
        p->fillRect(QRect(r.left(), r.top(), ledger::flashBarWidth, r.height()),
                    ledger::color(ledger::flash));
    }
    p->restore();
}

QSize LedgerRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The same height for any lead, so no row has to be read or measured to lay out the list.
    return QSize(option.rect.width(), ledger_row::height);
}

// A tap is a left press and release on the same row. The zone is taken at the release, so pressing
// on the row and letting go over its label counts as a label tap.
bool LedgerRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const std::optional<Lead> lead = leadOf(index);
    if (!lead)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Zone zone = zoneAt(option.rect, *lead, mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        // A persistent index follows its row if the model changes before the release, and becomes
        // invalid if the row is removed.
        m_pressed = index;
        if (zone == Zone::Stars) {
            // The star menu opens on the press, at the point pressed.
            m_pressed = QPersistentModelIndex();
            const Lead copy = *lead;
            emit starsPressed(copy, mouse->globalPosition().toPoint());
        }
        return true;
    }
    // Qt sends press, release, double click, release. Nothing is stored here, so the last release
    // finds no pressed row and a double click taps only once.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    const bool same = m_pressed.isValid() && m_pressed == index;
    // Cleared before any signal goes out, so a handler that causes further events does not meet a
    // stale press.
    m_pressed = QPersistentModelIndex();
    if (!same || zone == Zone::Stars)
        return true;
    // A copy: the handlers may change the model and with it the lead referred to.
    const Lead copy = *lead;
    if (zone == Zone::Label)
        emit labelTapped(copy);
    else
        emit rowTapped(copy);
    return true;
}

bool LedgerRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const std::optional<Lead> lead = leadOf(index);
    if (!lead || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Geometry g = geometry(option.rect, *lead);
    QString tip;
    if (g.whatsAppBadge.contains(event->pos()))
        tip = kWhatsAppTooltip;
    else if (g.newTag.contains(event->pos()))
        tip = NewLeadTag::kTooltip;
    // Away from the badge and the tag, a tip still showing is hidden. Returning true keeps the
    // default tooltip from appearing instead.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
