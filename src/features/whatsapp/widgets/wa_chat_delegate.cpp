/*
 * Measures, paints and hit-tests the rows of a chat: day marks, private notes and message bubbles
 * with their ads, media and choice pills. One function, geometry(), turns an entry and a width
 * into rectangles; sizeHint() takes the height from it, paint() draws into them and hitTest()
 * looks clicks up in them. Nothing of this is cached, so the three agree only while they are given
 * the same width. Pictures come from the shared WaChatImages: painting a placeholder requests the
 * picture, and the end of the load makes the affected rows be measured again.
 */
#include "features/whatsapp/widgets/wa_chat_delegate.h"

#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/pill.h"
#include "features/whatsapp/models/wa_chat_list_model.h"
#include "features/whatsapp/widgets/wa_chat_look.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QtMath>

using namespace wa_chat_look;

// Starts at most one load per address. The painter calls this on repeated paints, so an address
// that already has a state returns at once. That includes Failed: a failed picture is not tried
// again while its state stays in the map.
void WaChatImages::request(const QString &address)
{
    if (address.isEmpty() || m_state.contains(address))
        return;
    // Marked before the load starts, so a repaint in the meantime does not start a second one.
    m_state.insert(address, State::Loading);
    QPointer<WaChatImages> self(this);
    // The lambda captures nothing and takes its values as parameters: a coroutine keeps its
    // parameters in its own frame, while captures would die with the temporary lambda at the first
    // suspension. The QPointer tells after the wait whether the object still exists.
    [](QPointer<WaChatImages> self, QString address) -> QCoro::Task<> {
        QImage image = co_await media_auth::loadImage(address);
        if (!self)
            co_return;
        // State and picture are both stored before finished goes out, because its listeners ask
        // for them again when they measure their rows.
        self->m_state.insert(address, image.isNull() ? State::Failed : State::Ready);
        if (!image.isNull())
            self->m_images.insert(address, image);
        emit self->finished(address);
    }(self, address);
}

namespace {

QFont textFont()
{
    QFont f;
    f.setPixelSize(qRound(textPixelSize));
    return f;
}

QFont smallFont(int weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(smallPixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The distance from one line to the next in whole pixels, rounded up so that a stack of lines has
// an integer height.
int lineStep(const QFont &font)
{
    return qCeil(QFontMetrics(font).height() * lineHeight);
}

// Lays text out at most maxWidth wide; the size it takes and the width of its last line.
struct TextBox
{
    QSize size;
    // Lets geometry() decide whether the time fits beside the last line.
    int lastLine = 0;
};

// Serves both measuring and painting: without out the layout is thrown away and only the sizes
// count, with out the caller gets the finished lines to draw. Sharing the code keeps painted line
// breaks equal to measured ones.
TextBox layoutText(const QString &text, const QFont &font, int maxWidth, QTextLayout *out = nullptr)
{
    QTextLayout local;
    QTextLayout &layout = out ? *out : local;
    // QTextLayout breaks lines only at a line separator, not at a newline.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option;
    // A long link has no word boundary to break at; it is then broken between characters instead
    // of running out of the bubble.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int step = lineStep(font);
    int y = 0;
    qreal widest = 0;
    qreal last = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y + (step - line.height()) / 2));
        y += step;
        // The width the text really uses, not maxWidth, so that a short message gets a narrow
        // bubble.
        widest = std::max(widest, line.naturalTextWidth());
        last = line.naturalTextWidth();
    }
    layout.endLayout();
    return {QSize(qCeil(widest), y), qCeil(last)};
}

// Names the kind for attachments too; geometry() adds "unavailable" itself. A kind not listed here
// counts as a document.
QString unavailableLabel(const QString &kind)
{
    if (kind == QLatin1String("image") || kind == QLatin1String("sticker"))
        return QStringLiteral("Photo");
    if (kind == QLatin1String("video"))
        return QStringLiteral("Video");
    if (kind == QLatin1String("audio"))
        return QStringLiteral("Audio");
    return QStringLiteral("Document");
}

QString attachmentIcon(const QString &kind)
{
    if (kind == QLatin1String("video"))
        return QStringLiteral("play_circle");
    if (kind == QLatin1String("audio"))
        return QStringLiteral("music_note");
    return QStringLiteral("insert_drive_file");
}

// An address alone does not make a preview. Such an ad shows only its source and campaign lines,
// and since hitTest() looks for the preview box, it has nothing to click.
bool hasPreview(const WaAdSource &ad)
{
    return !ad.headline.isEmpty() || !ad.body.isEmpty() || !ad.image.isEmpty();
}

// The bot is tested first, so its colour wins over the message's direction.
QColor bubbleColor(const WaMessage &m)
{
    if (m.sentByBot)
        return QColor::fromRgba(bubbleBot);
    return QColor::fromRgba(m.isOut() ? bubbleOut : bubbleIn);
}

// A rounded box whose top corner on one side is square.
QPainterPath bubblePath(const QRectF &r, bool squareLeft, bool squareRight)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    // The squares fill the notches that the rounding left. With neither flag set this path stays
    // empty and the plain rounded box remains.
    QPainterPath corner;
    if (squareLeft)
        corner.addRect(QRectF(r.left(), r.top(), radius, radius));
    if (squareRight)
        corner.addRect(QRectF(r.right() - radius, r.top(), radius, radius));
    return path.united(corner);
}

void paintIcon(QPainter *p, const QString &name, const QColor &color, const QRect &r)
{
    icons::icon(name, color, r.height()).paint(p, r);
}

} // namespace

// The places of a row's parts, relative to the row's top left corner. A null rectangle means the
// part is absent, which is what the painters and hitTest() check. For a note, sender holds the
// heading line.
struct WaChatDelegate::Geometry
{
    int height = 0;
    QRect bubble;
    QRect sender;
    QRect ad, adSource, adCampaign, adPreview, adImage, adHeadline, adBody, adUrl;
    bool adCampaignGrey = false;
    QRect media;
    // Image needs the picture in memory; Loading covers a picture not yet requested as well as one
    // on its way; Attachment is a file that is not an image but has an address; Unavailable is the
    // rest.
    enum class Media { None, Image, Loading, Attachment, Unavailable } mediaKind = Media::None;
    QString mediaLabel;
    QRect text;
    QRect meta;
    QList<QRect> pills;
    QRect listOptions;
    QRect close;
    QRect chip;
};

WaChatDelegate::WaChatDelegate(WaChatListModel *model, WaChatImages *images, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_images(images)
{
    // A picture's arrival or failure changes the height of its row. The loop does not stop at the
    // first match, because several messages can show the same address.
    connect(m_images, &WaChatImages::finished, this, [this](const QString &address) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const WaChatEntry &e = m_model->entryAt(row);
            if (e.kind != WaChatEntry::Kind::Message)
                continue;
            // request() turns empty addresses away, so the empty default for a message without
            // media does not match an address it announces.
            if (e.message.mediaUrl.value_or(QString()) == address ||
                (e.message.ad && e.message.ad->image == address))
                emit sizeHintChanged(m_model->index(row));
        }
    });
}

int WaChatDelegate::sideMargin(int width)
{
    return width >= 900 ? 64 : width >= 600 ? 28 : 10;
}

// Takes 72 % of the width between the margins, kept within 220 and 560. A width of 700 has margins
// of 28, so 644 * 0.72 gives 463; a width of 1000 gives 627, cut to 560; a width of 300 gives 201,
// raised to 220.
int WaChatDelegate::bubbleLimit(int width)
{
    const int m = sideMargin(width);
    return std::clamp(int((width - 2 * m) * 0.72), 220, 560);
}

// Works downwards with y inside the bubble while w collects the widest part, since the bubble's
// left edge is known only once its width is. Then everything is shifted into the row. It only
// reads picture states and starts no load, so measuring a long chat fetches nothing.
WaChatDelegate::Geometry WaChatDelegate::geometry(const WaChatEntry &e, int width) const
{
    Geometry g;
    const int margin = sideMargin(width);
    const int limit = bubbleLimit(width);
    const int inner = limit - 2 * bubblePad;
    const QFontMetrics small(smallFont());

    if (e.kind == WaChatEntry::Kind::DayMark) {
        const QString label = waDayLabel(e.day).toUpper();
        // Leaves 10 pixels beside the label at each end. In a row 400 wide, a label of 60 gives a
        // chip of 80 that starts at 160.
        const QSize chip(small.horizontalAdvance(label) + 20, small.height() + 10);
        g.chip = QRect(QPoint((width - chip.width()) / 2, 10), chip);
        g.height = chip.height() + 20;
        return g;
    }

    if (e.kind == WaChatEntry::Kind::Note) {
        int y = bubblePad;
        const int header = std::max(small.height(), 14);
        QString head = QStringLiteral("Private note");
        if (!e.note.author.isEmpty())
            head += QStringLiteral(" · ") + e.note.author;
        // 16 for the lock, 20 for the close sign if the note can be deleted, and 2 spare.
        // paintNote() builds the same heading in the same font, so a change there must be made
        // here too.
        int w = 16 + QFontMetrics(smallFont(QFont::DemiBold)).horizontalAdvance(head) +
                (e.note.canDelete ? 20 : 0) + 2;
        y += header + innerGap;
        const TextBox text = layoutText(e.note.text, textFont(), inner);
        g.text = QRect(bubblePad, y, text.size.width(), text.size.height());
        w = std::max({w, text.size.width(), small.horizontalAdvance(formatWaTime(e.note.at))});
        y += text.size.height() + innerGap;
        // Only holds the place; the final rectangle is set below, once the bubble's width is
        // known.
        g.meta = QRect(0, y, 0, metaHeight);
        y += metaHeight + bubblePad;
        const int bw = std::min(limit, w + 2 * bubblePad);
        g.bubble = QRect(width - margin - bw, 4, bw, y);
        g.text.translate(g.bubble.left(), 4);
        g.text.setWidth(bw - 2 * bubblePad);
        g.meta = QRect(g.bubble.left() + bubblePad, g.bubble.top() + y - metaHeight - bubblePad,
                       bw - 2 * bubblePad, metaHeight);
        g.sender = QRect(g.bubble.left() + bubblePad, g.bubble.top() + bubblePad,
                         bw - 2 * bubblePad, header);
        if (e.note.canDelete)
            g.close = QRect(g.sender.right() - 14, g.sender.top(), 14, 14);
        // The bubble starts 4 pixels down and keeps 4 free below it.
        g.height = y + 8;
        return g;
    }

    const WaMessage &m = e.message;
    const bool out = m.isOut();
    const QString legacy = wa_chat::legacyMediaKind(m);
    // A legacy kind shows a media box in place of the message's text. With no media type it cannot
    // pass the test for an address further down, so that box is the unavailable one.
    const bool showMedia = !m.mediaType.isEmpty() || !legacy.isEmpty();
    const bool showText = !m.message.isEmpty() && legacy.isEmpty();
    const int top = e.firstOfRun ? runGap : innerGap;
    int y = bubblePad;
    int w = 0;

    const QString sender = m.sentByBot ? QStringLiteral("Bot") : m.sentBy;
    // Only the first outgoing message of a run names its sender.
    if (e.firstOfRun && out && !sender.isEmpty()) {
        const int sw = (m.sentByBot ? 14 : 0) +
                       QFontMetrics(smallFont(QFont::DemiBold)).horizontalAdvance(sender) + 2;
        g.sender = QRect(bubblePad, y, sw, small.height());
        y += small.height() + innerGap;
        w = std::max(w, sw);
    }

    if (!out && m.ad) {
        const WaAdSource &ad = *m.ad;
        const int adTop = y;
        const QFontMetrics semi(smallFont(QFont::DemiBold));
        const QString source = wa_chat::adSourceLine(ad);
        g.adSource = QRect(bubblePad, y, std::min(inner, 16 + semi.horizontalAdvance(source)),
                           semi.height());
        y += semi.height() + innerGap;
        int aw = g.adSource.width();
        const QString campaign = wa_chat::adCampaignLine(ad, &g.adCampaignGrey);
        if (!campaign.isEmpty()) {
            g.adCampaign = QRect(bubblePad, y, std::min(inner, semi.horizontalAdvance(campaign)),
                                 semi.height());
            y += semi.height() + innerGap;
            aw = std::max(aw, g.adCampaign.width());
        }
        if (hasPreview(ad)) {
            // Room for the picture is kept from the start, so the text does not jump when it
            // arrives. Only a failed load gives the room back to the text.
            const bool picture =
                !ad.image.isEmpty() && m_images->state(ad.image) != WaChatImages::State::Failed;
            const int textLeft = picture ? adImage + 8 : 0;
            // The 16 are the preview's padding, 8 on each side.
            const int colMax = inner - textLeft - 16;
            int cy = 8, cw = 0;
            // Adds one text to the preview's column, or nothing if it is empty. The rectangles
            // count from the preview's corner and are moved into the bubble below. A text of two
            // lines at most is given the height it needs, up to two font heights.
            const auto line = [&](const QString &t, int lines, QRect *r, int weight) {
                if (t.isEmpty())
                    return;
                const QFontMetrics fm(smallFont(weight));
                const int h = fm.height() * lines;
                const int tw = std::min(colMax, fm.horizontalAdvance(t) + 1);
                *r = QRect(
                    8 + textLeft, cy, tw,
                    lines == 1
                        ? fm.height()
                        : std::min(h, layoutText(t, smallFont(weight), colMax).size.height()));
                cy += r->height() + innerGap;
                cw = std::max(cw, tw);
            };
            line(ad.headline, 2, &g.adHeadline, QFont::DemiBold);
            line(ad.body, 2, &g.adBody, QFont::Normal);
            line(ad.url, 1, &g.adUrl, QFont::Normal);
            // The taller of the text column and the picture with 8 pixels above and below it.
            const int ph = std::max(cy + 6, picture ? adImage + 16 : 0);
            const int pw = std::min(inner, textLeft + cw + 16);
            g.adPreview = QRect(bubblePad, y, pw, ph);
            if (picture)
                g.adImage = QRect(bubblePad + 8, y + 8, adImage, adImage);
            for (QRect *r : {&g.adHeadline, &g.adBody, &g.adUrl})
                if (!r->isNull())
                    r->translate(bubblePad, y);
            y += ph + 4;
            aw = std::max(aw, pw);
        }
        g.ad = QRect(bubblePad, adTop, aw, y - adTop);
        w = std::max(w, aw);
    }

    if (showMedia) {
        const QString kind = m.mediaType.isEmpty() ? legacy : m.mediaType;
        const QString url = m.mediaUrl.value_or(QString());
        QSize size(unavailableWidth, boxHeight);
        // Unavailable is the starting point; only a media type together with an address can
        // improve on it.
        g.mediaKind = Geometry::Media::Unavailable;
        g.mediaLabel = unavailableLabel(kind) + QStringLiteral(" unavailable");
        if (!m.mediaType.isEmpty() && !url.isEmpty()) {
            if (m.isImage()) {
                const auto state = m_images->state(url);
                if (state == WaChatImages::State::Ready) {
                    const QImage img = m_images->image(url);
                    // Scales to the fixed width: a picture half as high as wide gets half of
                    // imageWidth, and a tall one stops at imageMaxHeight. The inner maximum keeps
                    // a zero width out of the division.
                    const int h =
                        std::min(imageMaxHeight, qRound(double(img.height()) * imageWidth /
                                                        std::max(1, img.width())));
                    // A very wide, flat picture can round to a height of 0; one pixel is kept.
                    size = QSize(imageWidth, std::max(1, h));
                    g.mediaKind = Geometry::Media::Image;
                } else if (state != WaChatImages::State::Failed) {
                    size = QSize(imageWidth, imageLoadingHeight);
                    g.mediaKind = Geometry::Media::Loading;
                }
            } else {
                size = QSize(attachmentWidth, boxHeight);
                g.mediaKind = Geometry::Media::Attachment;
                g.mediaLabel = unavailableLabel(kind);
            }
        }
        size.setWidth(std::min(size.width(), inner));
        g.media = QRect(QPoint(bubblePad, y), size);
        y += size.height() + innerGap;
        w = std::max(w, size.width());
    }

    const int metaW = out ? metaWidthOut : metaWidthIn;
    if (showText) {
        const TextBox text = layoutText(m.message, textFont(), inner);
        int th = text.size.height();
        int tw = text.size.width();
        // The time sits beside the last line if both fit, else on a line of its own. With inner
        // 300 and a time of 60, a last line of 200 needs 260 and the bubble becomes at least that
        // wide; a last line of 250 would need 310, so the height grows by metaHeight.
        if (text.lastLine + metaW > inner)
            th += metaHeight;
        else
            tw = std::max(tw, text.lastLine + metaW);
        g.text = QRect(bubblePad, y, text.size.width(), text.size.height());
        y += th;
        w = std::max(w, tw);
    } else {
        // Without text there is no line to share, so the time gets its own strip under the media.
        y += metaHeight;
        w = std::max(w, metaW);
    }
    y += bubblePad;

    int bw = std::min(limit, w + 2 * bubblePad);
    QStringList pillTexts;
    const bool interactive = !m.type.isEmpty() && !m.options.isEmpty();
    const int pillH = small.height() + 12;
    if (interactive) {
        // A list shows one pill that stands for its menu, with the options written out below;
        // other types get one pill per option.
        if (m.type == QLatin1String("list"))
            pillTexts << (m.button.isEmpty() ? QStringLiteral("Choose") : m.button);
        else
            pillTexts = m.options;
        // Measured in the font the options are painted with, so a bubble wide enough never
        // cuts them.
        const QFont optionFont = smallFont(QFont::Medium);
        // The 40 hold the icon with its gap, 18, and the space at the ends. paintMessage() takes
        // off the same 40 when it limits the text, so the two numbers belong together.
        for (const QString &t : pillTexts)
            bw = std::min(limit, std::max(bw, pill::textWidth(optionFont, t) + 40));
    }

    const int left = out ? width - margin - bw : margin;
    g.bubble = QRect(left, top, bw, y);
    const QPoint shift(left, top);
    // Moves the parts from the bubble's coordinates to the row's. The time, pills and options are
    // placed below directly in the row's.
    for (QRect *r : {&g.sender, &g.ad, &g.adSource, &g.adCampaign, &g.adPreview, &g.adImage,
                     &g.adHeadline, &g.adBody, &g.adUrl, &g.media, &g.text})
        if (!r->isNull())
            r->translate(shift);
    // The text is broken anew at this width when painted. It is no less than the widest measured
    // line and no more than inner, so the lines break where they were measured, even if pills
    // widened the bubble.
    if (!g.text.isNull())
        g.text.setWidth(bw - 2 * bubblePad);
    g.meta = QRect(g.bubble.right() - bubblePad - metaW, g.bubble.bottom() - bubblePad - metaHeight,
                   metaW, metaHeight);
    // bottom() is the last pixel row inside the rectangle, hence the 1.
    int py = g.bubble.bottom() + 1;
    for (qsizetype i = 0; i < pillTexts.size(); ++i) {
        g.pills << QRect(left, py + innerGap, bw, pillH);
        py += innerGap + pillH;
    }
    if (interactive && m.type == QLatin1String("list")) {
        const QString joined = m.options.join(QStringLiteral("  ·  "));
        const int h = layoutText(joined, smallFont(), bw).size.height();
        g.listOptions = QRect(left, py + innerGap, bw, h);
        py += innerGap + h;
    }
    g.height = py + 1;
    return g;
}

QSize WaChatDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Every row is as wide as the list's viewport; bubbles are placed inside it.
    int width = option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    // Before the view has a size there is still a usable width to measure with.
    if (width <= 0)
        width = 400;
    return QSize(width, geometry(m_model->entryAt(index.row()), width).height);
}

// Lays the row out with the width of option.rect, so the height reserved by sizeHint() fits only
// if the view makes its rows as wide as its viewport.
void WaChatDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const WaChatEntry &e = m_model->entryAt(index.row());
    Geometry g = geometry(e, option.rect.width());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the row's corner, so the rectangles can be used unchanged; hitTest()
    // subtracts the same corner.
    p->translate(option.rect.topLeft());
    if (e.kind == WaChatEntry::Kind::DayMark) {
        p->setPen(QColor(0, 0, 0, 20));
        p->setBrush(Qt::white);
        p->drawRoundedRect(g.chip, 8, 8);
        p->setFont(smallFont(QFont::Medium));
        p->setPen(QColor::fromRgba(chipText));
        p->drawText(g.chip, Qt::AlignCenter, waDayLabel(e.day).toUpper());
    } else if (e.kind == WaChatEntry::Kind::Note) {
        paintNote(p, e, g);
    } else {
        paintMessage(p, e, g);
    }
    p->restore();
}

void WaChatDelegate::paintNote(QPainter *p, const WaChatEntry &e, const Geometry &g) const
{
    p->setPen(QColor::fromRgba(noteBorder));
    p->setBrush(QColor::fromRgba(noteFill));
    // A one-pixel line is centred on its path; the half pixel puts it on whole pixels and inside
    // the bubble.
    p->drawRoundedRect(QRectF(g.bubble).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QColor grey = QColor::fromRgba(metaText);
    paintIcon(p, QStringLiteral("lock"), grey, QRect(g.sender.topLeft(), QSize(12, 12)));
    QString head = QStringLiteral("Private note");
    if (!e.note.author.isEmpty())
        head += QStringLiteral(" · ") + e.note.author;
    p->setFont(smallFont(QFont::DemiBold));
    p->setPen(grey);
    p->drawText(g.sender.adjusted(16, 0, g.close.isNull() ? 0 : -18, 0),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(p->font()).elidedText(
                    head, Qt::ElideRight, g.sender.width() - 16 - (g.close.isNull() ? 0 : 18)));
    if (!g.close.isNull())
        paintIcon(p, QStringLiteral("close"), grey, g.close);
    QTextLayout layout;
    layoutText(e.note.text, textFont(), g.text.width(), &layout);
    p->setPen(QColor::fromRgba(0xFF111B21));
    layout.draw(p, g.text.topLeft());
    p->setFont(smallFont());
    p->setPen(grey);
    p->drawText(g.meta, Qt::AlignRight | Qt::AlignVCenter, formatWaTime(e.note.at));
}

void WaChatDelegate::paintAd(QPainter *p, const WaAdSource &ad, const Geometry &g) const
{
    const QColor color = ad.color();
    paintIcon(p, QStringLiteral("campaign"), color,
              QRect(g.adSource.left(), g.adSource.top() + 1, 12, 12));
    p->setFont(smallFont(QFont::DemiBold));
    p->setPen(color);
    const QFontMetrics fm(p->font());
    p->drawText(g.adSource.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(wa_chat::adSourceLine(ad), Qt::ElideRight, g.adSource.width() - 16));
    if (!g.adCampaign.isNull()) {
        bool grey = false;
        const QString line = wa_chat::adCampaignLine(ad, &grey);
        p->setFont(grey ? smallFont() : smallFont(QFont::DemiBold));
        p->setPen(grey ? QColor::fromRgba(metaText) : QColor::fromRgba(0xFF111B21));
        p->drawText(g.adCampaign, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(line, Qt::ElideRight, g.adCampaign.width()));
    }
    if (g.adPreview.isNull())
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(QColor::fromRgba(previewFill));
    p->drawRoundedRect(g.adPreview, 8, 8);
    if (!g.adImage.isNull()) {
        // Requested here and not while measuring, so only an ad that is really painted loads its
        // picture.
        m_images->request(ad.image);
        const QImage img = m_images->image(ad.image);
        if (!img.isNull()) {
            // Scales the picture to cover the square, then cuts out the middle. One twice as wide
            // as high becomes two adImage wide and loses half an adImage at each side.
            const QImage scaled = img.scaled(g.adImage.size(), Qt::KeepAspectRatioByExpanding,
                                             Qt::SmoothTransformation);
            p->drawImage(g.adImage, scaled,
                         QRect((scaled.width() - adImage) / 2, (scaled.height() - adImage) / 2,
                               adImage, adImage));
        }
    }
    const auto text = [&](const QRect &r, const QString &t, int weight, QRgb rgb, int lines) {
        if (r.isNull())
            return;
        p->setFont(smallFont(weight));
        p->setPen(QColor::fromRgba(rgb));
        const QFontMetrics m(p->font());
        // Wraps only a text that is too wide for its rectangle and may have more lines; others are
        // elided. The 2 extra pixels keep rounding from eliding a text that fits. A wrapped text
        // that is still too long is cut off at the rectangle's edge, without dots.
        const bool wrap = lines > 1 && m.horizontalAdvance(t) > r.width();
        const QString shown = wrap ? t : m.elidedText(t, Qt::ElideRight, r.width() + 2);
        p->drawText(r.adjusted(0, 0, wrap ? 0 : 2, 0),
                    Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), shown);
    };
    text(g.adHeadline, ad.headline, QFont::DemiBold, 0xFF111B21, 2);
    text(g.adBody, ad.body, QFont::Normal, metaText, 2);
    text(g.adUrl, ad.url, QFont::Normal, pillText, 1);
}

void WaChatDelegate::paintMessage(QPainter *p, const WaChatEntry &e, const Geometry &g) const
{
    const WaMessage &m = e.message;
    const bool out = m.isOut();
    const QColor fill = bubbleColor(m);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    // The corner beside the tail is square so that both join without a gap: left for incoming
    // messages, right for outgoing ones.
    p->drawPath(bubblePath(g.bubble, e.firstOfRun && !out, e.firstOfRun && out));
    if (e.firstOfRun) {
        // The tail: its long side along the top, its point away from the bubble.
        const QRectF box(out ? g.bubble.right() + 1 : g.bubble.left() - tailWidth, g.bubble.top(),
                         tailWidth, tailHeight);
        QPolygonF tail;
        if (out)
            tail << box.topLeft() << box.topRight() << box.bottomLeft();
        else
            tail << box.topRight() << box.topLeft() << box.bottomRight();
        p->drawPolygon(tail);
    }

    if (!g.sender.isNull()) {
        const QColor c = QColor::fromRgba(m.sentByBot ? senderBot : senderAgent);
        int x = g.sender.left();
        if (m.sentByBot) {
            paintIcon(p, QStringLiteral("smart_toy"), c, QRect(x, g.sender.top(), 12, 12));
            x += 14;
        }
        p->setFont(smallFont(QFont::DemiBold));
        p->setPen(c);
        p->drawText(QRect(x, g.sender.top(), g.sender.right() - x, g.sender.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    m.sentByBot ? QStringLiteral("Bot") : m.sentBy);
    }
    if (!out && m.ad)
        paintAd(p, *m.ad, g);

    const QColor grey = QColor::fromRgba(metaText);
    switch (g.mediaKind) {
    case Geometry::Media::None:
        break;
    case Geometry::Media::Image: {
        const QString url = m.mediaUrl.value_or(QString());
        QPainterPath clip;
        clip.addRoundedRect(g.media, 6, 6);
        // The rounded clip must end with the picture, or the text, time and pills drawn later
        // would be cut to it.
        p->save();
        p->setClipPath(clip);
        p->drawImage(g.media,
                     m_images->image(url).scaled(g.media.size(), Qt::KeepAspectRatioByExpanding,
                                                 Qt::SmoothTransformation));
        p->restore();
        break;
    }
    case Geometry::Media::Loading:
        // Painting the placeholder is what starts the load. When it ends, the row is measured
        // again and geometry() answers Image or Unavailable.
        m_images->request(m.mediaUrl.value_or(QString()));
        p->setBrush(QColor::fromRgba(faintBox));
        p->drawRoundedRect(g.media, 6, 6);
        paintIcon(p, QStringLiteral("hourglass_empty"), grey,
                  QRect(g.media.center() - QPoint(10, 10), QSize(20, 20)));
        break;
    case Geometry::Media::Attachment:
    case Geometry::Media::Unavailable: {
        const bool chip = g.mediaKind == Geometry::Media::Attachment;
        p->setBrush(QColor::fromRgba(faintBox));
        p->drawRoundedRect(g.media, 6, 6);
        const QString kind = m.mediaType.isEmpty() ? wa_chat::legacyMediaKind(m) : m.mediaType;
        paintIcon(p, chip ? attachmentIcon(kind) : QStringLiteral("broken_image"), grey,
                  QRect(g.media.left() + 10, g.media.center().y() - 10, 20, 20));
        p->setFont(smallFont(QFont::Medium));
        p->setPen(QColor::fromRgba(chipText));
        // The text starts 8 pixels after the icon, which takes 10 to 30, and leaves 34 on the
        // right for the download sign if there is one.
        p->drawText(g.media.adjusted(38, 0, chip ? -34 : -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    g.mediaLabel);
        if (chip)
            paintIcon(p, QStringLiteral("download"), grey,
                      QRect(g.media.right() - 28, g.media.center().y() - 10, 20, 20));
        break;
    }
    }

    if (!g.text.isNull()) {
        QTextLayout layout;
        layoutText(m.message, textFont(), g.text.width(), &layout);
        p->setPen(QColor::fromRgba(0xFF111B21));
        layout.draw(p, g.text.topLeft());
    }

    // Time and tick at the bottom right.
    p->setFont(smallFont());
    p->setPen(grey);
    // Incoming messages and those without a status have no tick, and waTickMark() may give none
    // either; the time then moves to the right edge.
    const auto tick = out && !m.status.isEmpty() ? waTickMark(m.status) : std::nullopt;
    const int tickW = tick ? tick->size + 2 : 0;
    p->drawText(g.meta.adjusted(0, 0, -tickW, 0), Qt::AlignRight | Qt::AlignVCenter,
                formatWaTime(m.time));
    if (tick)
        paintIcon(p, tick->icon, tick->color,
                  QRect(g.meta.right() - tick->size, g.meta.center().y() - tick->size / 2,
                        tick->size, tick->size));

    const QColor pillFill = QColor::fromRgba(m.sentByBot ? bubbleBot : bubbleOut);
    const QColor blue = QColor::fromRgba(pillText);
    const bool list = m.type == QLatin1String("list");
    for (qsizetype i = 0; i < g.pills.size(); ++i) {
        const QRect r = g.pills.at(i);
        p->setPen(Qt::NoPen);
        p->setBrush(pillFill);
        p->drawRoundedRect(r, radius, radius);
        // geometry() made one pill per option unless this is a list, so i is a valid option index
        // here.
        const QString t =
            list ? (m.button.isEmpty() ? QStringLiteral("Choose") : m.button) : m.options.at(i);
        // Measured for the device being painted on, whose resolution can differ from the default
        // one used by geometry().
        const QFontMetrics fm(smallFont(QFont::Medium), p->device());
        const int tw = std::min(pill::textWidth(smallFont(QFont::Medium), t, p->device()),
                                r.width() - 40);
        // Centres icon, gap and text as one block. With the pill's centre at 200 and a text of 60,
        // the icon starts at 161 and the text at 179.
        const int x = r.center().x() - (tw + 18) / 2;
        paintIcon(p, list ? QStringLiteral("list") : QStringLiteral("reply"), blue,
                  QRect(x, r.center().y() - 7, 14, 14));
        p->setFont(smallFont(QFont::Medium));
        p->setPen(blue);
        p->drawText(QRect(x + 18, r.top(), tw, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(t, Qt::ElideRight, tw));
    }
    if (!g.listOptions.isNull()) {
        p->setFont(smallFont());
        p->setPen(grey);
        p->drawText(g.listOptions, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                    m.options.join(QStringLiteral("  ·  ")));
    }
}

// Takes rect and pos in the same coordinates, and rect must be the row as it was painted. A hit
// whose kind was left at its default means that nothing there reacts.
WaChatHit WaChatDelegate::hitTest(const QRect &rect, const QModelIndex &index,
                                  const QPoint &pos) const
{
    WaChatHit hit;
    if (!index.isValid())
        return hit;
    const WaChatEntry &e = m_model->entryAt(index.row());
    const Geometry g = geometry(e, rect.width());
    const QPoint at = pos - rect.topLeft();
    if (e.kind == WaChatEntry::Kind::Note) {
        // Grows the small sign by 4 pixels on each side, from 14 to 22, to make it easier to hit.
        if (!g.close.isNull() && g.close.adjusted(-4, -4, 4, 4).contains(at)) {
            hit.kind = WaChatHit::Kind::DeleteNote;
            hit.id = e.note.id;
        }
        return hit;
    }
    if (e.kind != WaChatEntry::Kind::Message)
        return hit;
    const WaMessage &m = e.message;
    if (g.media.contains(at)) {
        // Set for a loading or unavailable box as well, while the kind stays at its default;
        // callers must go by the kind, not the address.
        hit.address = m.mediaUrl.value_or(QString());
        if (g.mediaKind == Geometry::Media::Image)
            hit.kind = WaChatHit::Kind::Image;
        else if (g.mediaKind == Geometry::Media::Attachment)
            hit.kind = WaChatHit::Kind::Attachment;
    } else if (m.ad && !m.ad->url.isEmpty() && g.adPreview.contains(at)) {
        // The whole preview box is the link, not just the address line. Where there is no preview,
        // its null rectangle contains no point.
        hit.kind = WaChatHit::Kind::AdLink;
        hit.address = m.ad->url;
    }
    return hit;
}
