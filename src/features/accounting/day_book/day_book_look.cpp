/*
 * Makes the fonts, shadow, cards and labels the day book's widgets are built from. card() takes
 * its effect from cardShadow() and label() its type from font(); the parent passed in owns the
 * widget returned.
 */
#include "features/accounting/day_book/day_book_look.h"

#include "core/widgets/effects.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace day_book_look {

QFont font(int pixelSize, int weight, bool italic)
{
    QFont f = QApplication::font();
    f.setPixelSize(theme::textPx(pixelSize));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

effects::Shadow cardShadow()
{
    effects::Shadow shadow;
    shadow.blur = 10;
    shadow.offset = QPoint(0, 2);
    shadow.color = QColor(15, 23, 42, 34);
    shadow.radius = cardRadius;
    return shadow;
}

QFrame *card(QWidget *parent, const QMargins &margins)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("dayBookCard"));
    // Bound to the object name, so labels inside, being QFrames too, stay unstyled; a renamed card
    // loses its fill.
    frame->setStyleSheet(
        QStringLiteral("QFrame#dayBookCard{background:#FFFFFF;border:none;border-radius:14px;}"));
    effects::addShadow(frame, cardShadow());
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    layout->setSpacing(10);
    return frame;
}

QLabel *label(const QString &text, int size, int weight, QRgb colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Names holding "<" or "&" show as typed instead of being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(size, weight));
    // HexArgb keeps the alpha that name() alone would drop.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;border:none;")
                         .arg(color(colour).name(QColor::HexArgb)));
    return l;
}

} // namespace day_book_look
