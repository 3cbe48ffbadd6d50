/*
 * Keeps a set of greeting cards in step with a list of celebrations. CelebrationsSection matches
 * the new entries to the cards it holds, reuses, creates or deletes cards, and sizes them through
 * a width rule that reads its card list. A card copies its data into m_celebration, and PartyBand
 * paints from a pointer to that copy, so the two share one state. refresh() pushes the data to
 * labels and band alike; it has to run before the band is measured or painted, so the card's
 * constructor ends with it.
 */
#include "core/utils/date_utils.h"
#include "features/hrms/widgets/celebrations_section.h"

#include "core/theme/color_math.h"
#include "core/widgets/flow_layout.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms/widgets/celebration_wishes.h"
#include "features/hrms/widgets/party_banner_painter.h"
#include "core/widgets/layout_clear.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// Diameter of the avatar. Half of it, 21, reaches into the band and half hangs below.
constexpr int kAvatar = 42;
} // namespace

// The painted band with the headline, and the avatar across its lower edge.
class PartyBand : public QWidget
{
public:
    explicit PartyBand(QWidget *parent) : QWidget(parent) {}

    // Keeps the pointer, not a copy, so the object has to outlive the band. Pass it again after a
    // change too, since the also-today lines decide the height.
    void setCelebration(const Celebration *celebration)
    {
        m_c = celebration;
        // Leaves room for the lower half of the avatar and its ring: 104 + 21 + 3 = 128 without
        // also-today lines, 128 + 21 + 3 = 152 with them.
        setFixedHeight(bandHeight() + kAvatar / 2 + 3);
        update();
    }
    int bandHeight() const { return m_c->alsoToday().isEmpty() ? 104 : 128; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int band = bandHeight();
        const QSizeF size(width(), band);
        p.save();
        // Keeps the banner art inside the band. The restore() after it lifts the clip, or the
        // lower half of the avatar would be cut off.
        p.setClipRect(QRectF(QPointF(0, 0), size));
        party_banner::paint(p, size,
                            {m_c->washes(), m_c->confetti(), m_c->accent(), m_c->hasBalloons(),
                             m_c->hasBunting(), m_c->decorSeed()});
        p.restore();
        // Headline and also-today lines, centred with 18 free below.
        const QStringList also = m_c->alsoToday();
        QFont big = font();
        big.setWeight(QFont::ExtraBold);
        QFont line = font();
        line.setPixelSize(13);
        line.setBold(true);
        const QFontMetrics lm(line);
        const bool years = m_c->kind() == CelebrationKind::Anniversary;
        big.setPixelSize(years ? 38 : 23);
        const QFontMetrics bm(big);
        // Each extra line counts its height plus 5, the same step by which the loop below moves y.
        // Change both together, or the block drifts off centre.
        const int blockHeight = bm.height() + int(also.size()) * (lm.height() + 5);
        // The 18 pushes the text up, away from the avatar's upper half. With a band of 104 and a
        // block of 46, y is (104 - 18 - 46) / 2 = 20, which leaves 38 below.
        int y = (band - 18 - blockHeight) / 2;
        p.setPen(QColor(0xFF1E293B));
        p.setFont(big);
        if (years) {
            QFont unit = font();
            unit.setPixelSize(17);
            unit.setBold(true);
            const QFontMetrics um(unit);
            // Number and unit differ in size, so they are measured apart, centred as one run and
            // drawn on one baseline. At width 300 with texts 40 and 50 wide, total is 96, x is 102
            // and the unit starts at 148.
            const int total = bm.horizontalAdvance(m_c->headline()) + 6 +
                              um.horizontalAdvance(m_c->headlineUnit());
            const int x = (width() - total) / 2;
            const int baseline = y + bm.ascent();
            p.drawText(x, baseline, m_c->headline());
            p.setFont(unit);
            p.drawText(x + bm.horizontalAdvance(m_c->headline()) + 6, baseline, m_c->headlineUnit());
        } else {
            p.drawText(QRect(8, y, width() - 16, bm.height()), Qt::AlignCenter,
                       bm.elidedText(m_c->headline(), Qt::ElideRight, width() - 16));
        }
        y += bm.height();
        p.setFont(line);
        for (const QString &text : also) {
            y += 5;
            p.drawText(QRect(8, y, width() - 16, lm.height()), Qt::AlignCenter, text);
            y += lm.height();
        }
        // Avatar across the band's lower edge.
        const QRectF circle(width() / 2.0 - kAvatar / 2.0, band - kAvatar / 2.0, kAvatar, kAvatar);
        p.setPen(QPen(Qt::white, 3));
        // An opaque white disc goes down first, because the accent over it is only 20 % opaque and
        // would let the band's colours through.
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
        p.setBrush(theme::withAlpha(m_c->accent(), 0.2));
        p.drawEllipse(circle);
        QFont initials = font();
        initials.setPixelSize(15);
        initials.setBold(true);
        p.setFont(initials);
        p.setPen(Celebration::ink(m_c->accent()));
        p.drawText(circle, Qt::AlignCenter, person_name::personInitials(m_c->person()));
    }

private:
    // Not owned, and null until the first setCelebration().
    const Celebration *m_c = nullptr;
};

CelebrationBanner::CelebrationBanner(const Celebration &celebration, bool showDateLine,
                                     bool showWishes, QWidget *parent)
    : QWidget(parent), m_celebration(celebration), m_showDateLine(showDateLine),
      m_showWishes(showWishes)
{
    setObjectName(QStringLiteral("celebrationBanner"));
    auto *column = new QVBoxLayout(this);
    // Keeps the children off the border that paintEvent() draws along the edge.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *caption = new QHBoxLayout;
    caption->setContentsMargins(12, 10, 12, 8);
    m_emoji = new QLabel(this);
    m_emoji->setStyleSheet(QStringLiteral("font-size: 17px;"));
    caption->addWidget(m_emoji, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("celebrationTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: 700; color: #1E293B;"));
    titles->addWidget(m_title);
    m_dateLine = new QLabel(QStringLiteral("Brevanta HRMS · ") +
                                QLocale(QLocale::English).toString(date_utils::todayIst(),
                                                                   QStringLiteral("d MMM yyyy")),
                            this);
    m_dateLine->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
    m_dateLine->setVisible(showDateLine);
    titles->addWidget(m_dateLine);
    caption->addLayout(titles, 1);
    column->addLayout(caption);
    m_band = new PartyBand(this);
    column->addWidget(m_band);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("celebrationName"));
    // Shows the name letter for letter; in the label's automatic format, text that looks like
    // markup would be rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("font-size: 15.5px; font-weight: 800; color: #1E293B;"));
    column->addWidget(m_name);
    m_role = new QLabel(this);
    m_role->setObjectName(QStringLiteral("celebrationRole"));
    m_role->setTextFormat(Qt::PlainText);
    m_role->setAlignment(Qt::AlignCenter);
    m_role->setWordWrap(true);
    m_role->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    column->addWidget(m_role);
    column->addSpacing(4);
    // The strip is made or left out once, here; setCelebration() forwards new data only to a strip
    // that exists.
    if (showWishes && celebration.canWish()) {
        m_wishes = new CelebrationWishes(celebration, this);
        column->addWidget(m_wishes);
    } else {
        column->addSpacing(8);
    }
    refresh();
}

void CelebrationBanner::setCelebration(const Celebration &celebration)
{
    // Replaced before refresh() reads it. The band's pointer stays valid, since the member is
    // assigned in place.
    m_celebration = celebration;
    if (m_wishes)
        m_wishes->setCelebration(celebration);
    refresh();
}

int CelebrationBanner::bandHeight() const
{
    return m_band->bandHeight();
}

QString CelebrationBanner::roleLine() const
{
    return m_role->text();
}

void CelebrationBanner::refresh()
{
    m_emoji->setText(m_celebration.emoji());
    m_title->setText(m_celebration.title());
    m_band->setCelebration(&m_celebration);
    const QString name = person_name::personName(m_celebration.person());
    m_name->setText(name.isEmpty() ? QStringLiteral("—") : name);
    const QString designation =
        person_name::str(m_celebration.person().value(QStringLiteral("designation")));
    m_role->setText(designation.isEmpty() ? QStringLiteral("Brevanta Capital")
                                          : designation + QStringLiteral(", Brevanta Capital"));
}

void CelebrationBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset makes the 1 wide pen cover whole pixels inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xFFE2E8F0), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 16, 16);
}

CelebrationsSection::CelebrationsSection(bool showDateLine, bool showWishes, QWidget *parent)
    : QWidget(parent), m_showDateLine(showDateLine), m_showWishes(showWishes),
      m_flow(new FlowLayout(this, 12, 10))
{
    setObjectName(QStringLiteral("celebrationsSection"));
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_flow->setWidthRule([this](int available, QWidget *) {
        return cardWidth(available, columnsFor(available, int(m_banners.size())));
    });
    m_flow->setLineAlignment(Qt::AlignLeft | Qt::AlignTop);
    hide();
}

int CelebrationsSection::columnsFor(int width, int count)
{
    const int columns = width >= 900 ? 3 : width >= 560 ? 2 : 1;
    // Two cards at width 1000 get 2 columns, not 3. The lower bound of 1 covers a count of 0 and
    // keeps cardWidth() from dividing by zero.
    return qMax(1, qMin(columns, count));
}

int CelebrationsSection::cardWidth(int width, int columns)
{
    // Takes off the gaps first: 1000 in 3 columns gives (1000 - 24) / 3 = 325. Rounding down keeps
    // the row within the width.
    return (width - 12 * (columns - 1)) / columns;
}

// Refills the flow in the order of the new list. With cards A and B and new data B and C, B is
// updated in place, C is created and A is deleted.
void CelebrationsSection::setCelebrations(const QList<Celebration> &celebrations)
{
    QList<CelebrationBanner *> kept;
    QList<CelebrationBanner *> old = m_banners;
    clearLayout(m_flow, LayoutClear::Keep);
    for (const Celebration &c : celebrations) {
        CelebrationBanner *banner = nullptr;
        for (CelebrationBanner *candidate : old) {
            if (candidate->celebration().cardKey() == c.cardKey()) {
                banner = candidate;
                // Taking the match out of old lets a card be claimed only once, so a second entry
                // with the same key gets its own card. The loop runs over this very list, so break
                // has to follow.
                old.removeOne(candidate);
                banner->setCelebration(c);
                break;
            }
        }
        if (!banner)
            banner = new CelebrationBanner(c, m_showDateLine, m_showWishes, this);
        kept << banner;
        m_flow->addWidget(banner);
    }
    qDeleteAll(old);
    // Set before invalidate(), because the width rule takes the column count from the size of
    // m_banners.
    m_banners = kept;
    setVisible(!m_banners.isEmpty());
    m_flow->invalidate();
}
