/*
 * Lays out a title row over the content and paints the card behind them itself. The widget is
 * larger than the card drawn: a band around it is left for the shadow, and the layout margins and
 * the painting both count from that band, so they go by the same constant.
 */
#include "core/widgets/lms_section_card.h"

#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kRadius = 14;
constexpr int kShadow = 4; // room around the card for its shadow
constexpr int kTile = 30;

class BrandTile : public QWidget
{
public:
    BrandTile(const QString &icon, QWidget *parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(kTile, kTile);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, kTile, kTile);
        g.setColorAt(0, QColor(0x00, 0x4B, 0x93));
        g.setColorAt(1, QColor(0x25, 0x63, 0xEB));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 8, 8);
        // Centred: (30 - 18) / 2 = 6 on each side. A new kTile needs these numbers changed with
        // it.
        icons::icon(m_icon, Qt::white, 18).paint(&p, QRect(6, 6, 18, 18));
    }

private:
    QString m_icon;
};

} // namespace

LmsSectionCard::LmsSectionCard(const QString &title, const QString &icon, QWidget *content,
                               QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_content(content), m_trailing(trailing)
{
    setObjectName(QStringLiteral("lmsSectionCard"));
    auto *col = new QVBoxLayout(this);
    // The left margin is 20, of which 4 is shadow room, so the content starts 16 inside the
    // border.
    col->setContentsMargins(kShadow + 16, kShadow + 14, kShadow + 16, kShadow + 16);
    col->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new BrandTile(icon, this));
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("lmsSectionCardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setBold(true);
    // A font sized in pixels reports a point size of -1, so each unit grows its own way: 10 pt
    // becomes 11, 14 px becomes 16.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.1);
    else if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() + 2);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color:#1E293B;"));
    head->addWidget(m_title, 1);
    if (m_trailing)
        head->addWidget(m_trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    col->addLayout(head);
    if (m_content)
        col->addWidget(m_content);
    col->addStretch(1); // a card stretched to a neighbour's height keeps its content on top
}

QString LmsSectionCard::title() const
{
    return m_title->text();
}

void LmsSectionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
    p.setPen(Qt::NoPen);
    // Four faint layers overlap and so darken toward the card. The +2 moves them down: the
    // outermost reaches 2 above the box and 6 below. The card is drawn afterwards, over their
    // middle.
    for (int i = kShadow; i >= 1; --i) {
        p.setBrush(QColor(0x0F, 0x17, 0x2A, 5));
        p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
    p.setBrush(QColor(theme::surface));
    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    p.drawRoundedRect(box, kRadius, kRadius);
}
