/*
 * Builds a one-shot view of a stock batch: the constructor reads the batch, lays out a fixed head,
 * a scrolling middle and a fixed foot, and fills them through small helpers that return ready-made
 * widgets. The manager flag picks between two sets of figures while the layout stays the same.
 * Text goes through one label factory, and both the batch usage and each user's progress are drawn
 * by the same painted bar. Clicks leave as signals, and the figures stay as they were at
 * construction, so changed stock needs a new panel.
 */
#include "features/stock/widgets/stock_detail_panel.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/flow_layout.h"
#include "features/stock/stock_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace stock_models;

namespace {

// Plain text format makes a product or user name containing markup characters appear literally.
// The colour is set as a style sheet in alpha-first hex, so a translucent colour keeps its alpha.
// A caller that needs more styling must append to this sheet, because setting a new one discards
// the colour.
QLabel *panelText(const QString &text, QWidget *parent, int px, QFont::Weight weight,
                  const QColor &color = QColor(palette::slate800), const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

// Used for the landing and cost tiles, which take the short number form; the user tile builds its
// rate with two decimals instead.
QString rupees(double value)
{
    return QStringLiteral("₹") + shortDecimal(value);
}

} // namespace

StockProgressBar::StockProgressBar(double fraction, const QColor &color, QWidget *parent)
    : QWidget(parent), m_fill(std::clamp(fraction, 0.0, 1.0)), m_color(color)
{
    setFixedHeight(8);
}

void StockProgressBar::paintEvent(QPaintEvent *)
{
    // The track is painted first across the whole widget and the fill over it. A corner radius of
    // 4 is half of the fixed height of 8, which makes the ends semicircles.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(palette::slate200));
    p.drawRoundedRect(rect(), 4, 4);
    // An empty bar skips the fill and shows just the track. Otherwise the width scales with the
    // widget, so 0.25 on a 200 pixel bar fills 50 pixels, and a resize needs no stored geometry.
    if (m_fill > 0) {
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(0, 0, width() * m_fill, height()), 4, 4);
    }
}

// The batch is copied into the panel, so batch() stays valid after the caller's object is gone.
// The widgets below are filled from the argument once and are not bound to the copy.
StockDetailPanel::StockDetailPanel(const StockBatch &batch, bool canManageAll, QWidget *parent)
    : QWidget(parent), m_batch(batch), m_canManageAll(canManageAll)
{
    setObjectName(QStringLiteral("stockDetailPanel"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector names this object so that the white background is not inherited by the child
    // widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#stockDetailPanel { background: white; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Head
    auto *head = new QWidget(this);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(20, 14, 12, 12);
    auto *names = new QVBoxLayout;
    names->addWidget(panelText(batch.product(), head, 19, QFont::ExtraBold,
                               QColor(palette::slate900), "panelProduct"));
    names->addWidget(panelText(batch.productLongName(), head, 12, QFont::Normal,
                               StockTheme::slate(), "panelLongName"));
    headRow->addLayout(names, 1);
    auto *close = new QToolButton(head);
    close->setObjectName(QStringLiteral("panelClose"));
    close->setIcon(icons::icon(QStringLiteral("close")));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The click is only forwarded; the panel stays open until the receiver of the signal removes
    // or hides it.
    connect(close, &QToolButton::clicked, this, &StockDetailPanel::closeRequested);
    headRow->addWidget(close, 0, Qt::AlignTop);
    outer->addWidget(head);

    // Middle
    auto *scroll = new QScrollArea(this);
    // Lets the middle widget follow the viewport width, so the chips can wrap and the tiles
    // stretch instead of keeping their initial size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *middle = new QWidget(scroll);
    auto *body = new QVBoxLayout(middle);
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(0);

    auto *chips = new QWidget(middle);
    auto *flow = new FlowLayout(chips, 10, 10);
    flow->addWidget(chip(QStringLiteral("qr_code"), QStringLiteral("ISIN"), batch.isin()));
    flow->addWidget(
        chip(QStringLiteral("confirmation_number"), QStringLiteral("Batch"), batch.batchNumber()));
    // The one chip given a copy label, which is what makes chip() add a copy button to it.
    flow->addWidget(chip(QStringLiteral("handshake"), QStringLiteral("Deal/Buy Code"),
                         batch.dealCode(), QStringLiteral("Deal code")));
    flow->addWidget(chip(QStringLiteral("business"), QStringLiteral("Entity"), batch.entity()));
    body->addWidget(chips);
    body->addSpacing(20);

    // This one reading decides the tone of the card, the large figure and whether Assign Stock is
    // enabled, so the three agree with each other.
    const qint64 available = batch.availableForSale();
    const QColor tone = StockTheme::availabilityTone(available);
    auto *card = new QWidget(middle);
    card->setObjectName(QStringLiteral("panelAvailability"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The alpha-first hex form is needed here: the plain colour name has no alpha channel and
    // would turn the faint tint into a solid block.
    card->setStyleSheet(QStringLiteral("QWidget#panelAvailability { background: %1; "
                                       "border-radius: 14px; }")
                            .arg(StockTheme::colorAt(tone, 0.08).name(QColor::HexArgb)));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 16, 16, 16);
    auto *left = new QVBoxLayout;
    // With 40 available out of 100, a manager sees "40/100" and anyone else sees "40". The caption
    // below is chosen by the same flag and must change together with this.
    const QString figure = canManageAll ? QString::number(available) + QStringLiteral("/") +
                                              QString::number(batch.totalStock())
                                        : QString::number(available);
    QLabel *figureLabel = panelText(figure, card, 24, QFont::Black, tone, "panelAvailableFigure");
    // Exposes the chosen colour as a property, so it can be read without parsing the label's style
    // sheet.
    figureLabel->setProperty("tone", tone.name());
    left->addWidget(figureLabel);
    left->addWidget(panelText(canManageAll ? QStringLiteral("Available / Total Stock")
                                           : QStringLiteral("Available Stock"),
                              card, 12, QFont::Bold, tone, "panelAvailableCaption"));
    cardRow->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    // usage() is a fraction, so 0.25 is scaled to 25 for the text. The bar further down takes the
    // unscaled fraction. Only the bar clamps: a usage of 1.1 would read as 110 percent beside a
    // full bar.
    QLabel *usage = panelText(twoDecimals(batch.usage() * 100) + QStringLiteral("%"), card, 16,
                              QFont::Bold, StockTheme::blue(), "panelUsage");
    usage->setAlignment(Qt::AlignRight);
    right->addWidget(usage);
    QLabel *usageCaption = panelText(QStringLiteral("Stock Usage"), card, 11, QFont::Normal,
                                     StockTheme::slate());
    usageCaption->setAlignment(Qt::AlignRight);
    right->addWidget(usageCaption);
    cardRow->addLayout(right);
    body->addWidget(card);
    body->addSpacing(10);
    auto *usageBar = new StockProgressBar(batch.usage(), StockTheme::blue(), middle);
    usageBar->setObjectName(QStringLiteral("panelUsageBar"));
    body->addWidget(usageBar);
    body->addSpacing(20);

    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(10);
    metrics->addWidget(metric(QStringLiteral("Landing"), rupees(batch.landingRate()),
                              StockTheme::blue(), "panelLanding"));
    metrics->addWidget(metric(QStringLiteral("Cost"), rupees(batch.costToBrevanta()),
                              QColor(palette::purple700), "panelCost"));
    // Both variants carry the same object name, so the third tile can be found by one name
    // whichever figure it holds.
    if (canManageAll)
        metrics->addWidget(metric(QStringLiteral("Allocated"),
                                  QString::number(batch.allocatedQty()),
                                  QColor(palette::amber500), "panelThird"));
    else
        metrics->addWidget(metric(QStringLiteral("Sold"), QString::number(batch.soldQty()),
                                  QColor(palette::amber500), "panelThird"));
    body->addLayout(metrics);
    body->addSpacing(24);

    // The heading count, the empty notice and the tiles all come from this one list, which keeps
    // the number in brackets equal to the tiles below it. An empty list gives a count of 0 and the
    // centred notice.
    const QList<StockUserAllocation> users = batch.users();
    body->addWidget(panelText(QStringLiteral("Assigned Users (") + QString::number(users.size()) +
                                  QStringLiteral(")"),
                              middle, 15, QFont::ExtraBold, QColor(palette::slate900),
                              "panelUsersHeading"));
    body->addSpacing(12);
    if (users.isEmpty()) {
        QLabel *none = panelText(QStringLiteral("No assigned users"), middle, 13, QFont::Medium,
                                 StockTheme::slate(), "panelNoUsers");
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 20, 0, 20);
        body->addWidget(none);
    }
    for (const StockUserAllocation &u : users)
        body->addWidget(userTile(u));
    // Takes up the spare height when there are few users, so the content stays at the top rather
    // than spreading over the viewport.
    body->addStretch(1);
    scroll->setWidget(middle);
    // Only the scroll area has a stretch factor, so it absorbs height changes while the head and
    // the foot remain in view.
    outer->addWidget(scroll, 1);

    // Foot
    auto *foot = new QWidget(this);
    auto *footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(16, 16, 16, 16);
    footRow->setSpacing(12);
    auto *assign = new QPushButton(icons::icon(QStringLiteral("person_add"), Qt::white, 18),
                                   QStringLiteral("Assign Stock"), foot);
    assign->setObjectName(QStringLiteral("panelAssign"));
    // Zero or negative availability disables assigning. Sell Shares has no such condition and
    // stays clickable, so its receiver has to deal with a batch that has nothing available.
    assign->setEnabled(available > 0);
    assign->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; "
                                         "border-radius: 14px; padding: 16px; font-weight: 600; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(StockTheme::blue().name(), QColor(palette::slate300).name()));
    connect(assign, &QPushButton::clicked, this, &StockDetailPanel::assignRequested);
    auto *sell = new QPushButton(icons::icon(QStringLiteral("sell")),
                                 QStringLiteral("Sell Shares"), foot);
    sell->setObjectName(QStringLiteral("panelSell"));
    sell->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; "
                                       "padding: 16px; font-weight: 600; background: white; "
                                       "color: %2; } QPushButton:hover { background: %3; }")
                            .arg(QColor(palette::slate300).name(), QColor(palette::slate800).name(),
                                 QColor(palette::slate100).name()));
    connect(sell, &QPushButton::clicked, this, &StockDetailPanel::sellRequested);
    footRow->addWidget(assign, 1);
    footRow->addWidget(sell, 1);
    outer->addWidget(foot);
}

// Makes a pill of glyph, label and value. Every chip has the same object name, and the label
// property tells them apart. The panel is just the first parent; the layout that receives the chip
// moves it to the widget it manages.
QWidget *StockDetailPanel::chip(const QString &icon, const QString &label, const QString &value,
                                const QString &copyLabel)
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("panelChip"));
    box->setProperty("label", label);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("QWidget#panelChip { background: %1; border-radius: 14px; }")
                           .arg(QColor(palette::slate100).name()));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    auto *glyph = new QLabel(icons::glyph(icon), box);
    glyph->setFont(icons::font(14));
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(StockTheme::blue().name()));
    row->addWidget(glyph);
    row->addWidget(panelText(label + QStringLiteral(" : "), box, 12, QFont::DemiBold,
                             StockTheme::slate()));
    row->addWidget(panelText(value, box, 12, QFont::Bold, QColor(palette::slate800), "chipValue"));
    // A copy button needs both a label and a value with visible characters: a deal code of two
    // spaces still gets its chip but no button. The trimmed text serves the test only, and the
    // button receives the value as given.
    if (!copyLabel.isEmpty() && !value.trimmed().isEmpty()) {
        auto *copy = new CopyCodeButton(value, copyLabel, 13, {}, box);
        copy->setObjectName(QStringLiteral("panelCopyDeal"));
        row->addWidget(copy);
    }
    return box;
}

// The name serves as object name and as style selector at once, so it must be a valid style sheet
// identifier and the two uses must match, or the tinted background is lost. The tint is derived
// from the same colour as the value text.
QWidget *StockDetailPanel::metric(const QString &label, const QString &value, const QColor &color,
                                  const char *name)
{
    auto *tile = new QWidget(this);
    tile->setObjectName(QLatin1String(name));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 16px; }")
                            .arg(QLatin1String(name),
                                 StockTheme::colorAt(color, 0.08).name(QColor::HexArgb)));
    auto *col = new QVBoxLayout(tile);
    col->setContentsMargins(14, 12, 14, 12);
    col->addWidget(panelText(label, tile, 12, QFont::DemiBold, StockTheme::slate(), "metricLabel"));
    col->addWidget(panelText(value, tile, 16, QFont::ExtraBold, color, "metricValue"));
    return tile;
}

// Puts the value above its caption. The boxes share one object name, so the label property is what
// distinguishes Assigned from Sold or Rate.
QWidget *StockDetailPanel::smallInfo(const QString &label, const QString &value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("smallInfo"));
    box->setProperty("label", label);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(panelText(value, box, 15, QFont::ExtraBold, QColor(palette::slate900),
                             "smallInfoValue"));
    col->addWidget(panelText(label, box, 11, QFont::Normal, StockTheme::slate()));
    return box;
}

// Builds the card for one allocation and returns it inside a spacing wrapper, so the caller adds
// the result to its column without handling gaps itself.
QWidget *StockDetailPanel::userTile(const StockUserAllocation &allocation)
{
    auto *tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("panelUserTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("QWidget#panelUserTile { background: %1; border: 1px "
                                       "solid %2; border-radius: 16px; }")
                            .arg(QColor(palette::slate50).name(), QColor(palette::slate200).name()));
    auto *col = new QVBoxLayout(tile);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(0);

    const QString name = allocation.userName();
    auto *top = new QHBoxLayout;
    // The badge shows the first character in upper case, so "depot" gives "D". An empty name falls
    // back to "U", which keeps the circle from being blank.
    QLabel *badge = panelText(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper(), tile,
                              15, QFont::Bold, StockTheme::blue(), "userBadge");
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    // Appends to the existing sheet because replacing it would drop the text colour set by
    // panelText(); the semicolon ending that sheet makes the joining valid. A radius of 18 is half
    // of the fixed size of 36 and gives a circle.
    badge->setStyleSheet(badge->styleSheet() +
                         QStringLiteral("background: %1; border-radius: 18px;")
                             .arg(QColor(palette::blueTint).name()));
    top->addWidget(badge);
    top->addWidget(panelText(name, tile, 14, QFont::Bold, QColor(palette::slate900), "userName"), 1);
    top->addWidget(panelText(twoDecimals(allocation.progress() * 100) + QStringLiteral("%"), tile,
                             14, QFont::ExtraBold, QColor(palette::green600), "userProgress"));
    col->addLayout(top);
    col->addSpacing(12);

    auto *figures = new QHBoxLayout;
    figures->addWidget(smallInfo(QStringLiteral("Assigned"),
                                 QString::number(allocation.assignedQty()), tile));
    figures->addStretch(1);
    figures->addWidget(smallInfo(QStringLiteral("Sold"), QString::number(allocation.soldQty()),
                                 tile));
    figures->addStretch(1);
    figures->addWidget(smallInfo(QStringLiteral("Stock"),
                                 QString::number(allocation.currentStock()), tile));
    col->addLayout(figures);
    col->addSpacing(10);

    auto *more = new QHBoxLayout;
    // A missing or unparsable date arrives as an invalid QDateTime, whose toString() would be
    // empty; the tile shows a dash instead.
    const QDateTime on = allocation.allocatedOn();
    more->addWidget(smallInfo(QStringLiteral("Rate"),
                              QStringLiteral("₹") + twoDecimals(allocation.allocatedRate()), tile));
    more->addStretch(1);
    more->addWidget(smallInfo(QStringLiteral("Allocated On"),
                              on.isValid() ? on.toString(QStringLiteral("dd-MM-yyyy"))
                                           : QStringLiteral("-"),
                              tile));
    col->addLayout(more);
    col->addSpacing(12);
    auto *bar = new StockProgressBar(allocation.progress(), QColor(palette::green600), tile);
    bar->setObjectName(QStringLiteral("userProgressBar"));
    col->addWidget(bar);
    col->addSpacing(12);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Transfer and Return both act on stock the user still holds, so a current stock of 0 or less
    // disables the two together.
    const bool hasStock = allocation.currentStock() > 0;
    auto *transfer = new QPushButton(icons::icon(QStringLiteral("swap_horiz")),
                                     QStringLiteral("Transfer"), tile);
    transfer->setObjectName(QStringLiteral("userTransfer"));
    transfer->setEnabled(hasStock);
    auto *giveBack = new QPushButton(icons::icon(QStringLiteral("undo")), QStringLiteral("Return"),
                                     tile);
    giveBack->setObjectName(QStringLiteral("userReturn"));
    giveBack->setEnabled(hasStock);
    // The allocation is captured by value because the parameter refers to an element of the
    // constructor's local list, which is gone before a click can happen. The signal therefore
    // carries the figures the tile was built with.
    connect(transfer, &QPushButton::clicked, this,
            [this, allocation] { emit transferRequested(allocation); });
    connect(giveBack, &QPushButton::clicked, this,
            [this, allocation] { emit returnRequested(allocation); });
    buttons->addWidget(transfer, 1);
    buttons->addWidget(giveBack, 1);
    col->addLayout(buttons);

    // The body has no spacing of its own, so the gap of 10 between cards comes from this wrapper's
    // bottom margin. A margin on the tile's own layout would fall inside its border instead.
    auto *wrap = new QWidget(this);
    auto *wrapLayout = new QVBoxLayout(wrap);
    wrapLayout->setContentsMargins(0, 0, 0, 10);
    wrapLayout->addWidget(tile);
    return wrap;
}
