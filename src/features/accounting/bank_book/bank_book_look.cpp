/*
 * Supplies the styling and small building blocks of the bank book screens. Cards and buttons take
 * their look from the style sheet, which finds them by the dynamic property "bankRole"; labels
 * carry their own font and palette instead. Hero figures are put together from those labels, and
 * their count-up animation is returned idle. One flag for the whole process turns the durations
 * handed out by duration() into 0.
 */
#include "features/accounting/bank_book/bank_book_look.h"

#include "core/theme/theme_tokens.h"

#include "core/preferences.h"
#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace bank_book_look {

namespace {
bool s_instant = false;

// Drops the alpha byte, so 0xFF16A34A becomes "#16a34a", a form the style sheet accepts.
QString hex(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexRgb);
}
} // namespace

QString styleSheet()
{
    // The colours fill %1 to %6 by position: border, ink, chipOn, moneyIn, moneyOut, muted. A new
    // colour goes at the end, or the numbers in the text must shift with it. A checked tab changes
    // only its text colour; its background stays transparent.
    return QStringLiteral(
               "QFrame[bankRole=\"card\"] { background: #FFFFFF; border: 1px solid %1;"
               " border-radius: 14px; }"
               "QPushButton[bankRole=\"chip\"] { background: #F1F5F9; color: %2; border: 1px solid"
               " %1; border-radius: 14px; padding: 5px 12px; }"
               "QPushButton[bankRole=\"chip\"]:checked { background: %3; color: #FFFFFF;"
               " border-color: %3; }"
               "QPushButton[bankRole=\"receipt\"], QPushButton[bankRole=\"payment\"] {"
               " background: #FFFFFF; color: %2; border: 1px solid %1; border-radius: 14px;"
               " padding: 5px 12px; }"
               "QPushButton[bankRole=\"receipt\"]:checked { background: %4; color: #FFFFFF;"
               " border-color: %4; }"
               "QPushButton[bankRole=\"payment\"]:checked { background: %5; color: #FFFFFF;"
               " border-color: %5; }"
               "QPushButton[bankRole=\"tab\"] { background: transparent; color: %6; border: none;"
               " border-radius: 10px; padding: 8px 12px; font-weight: 600; }"
               "QPushButton[bankRole=\"tab\"]:checked { color: #FFFFFF; }"
               "QPushButton[bankRole=\"dateField\"] { background: #FFFFFF; color: %2; border: 1px"
               " solid %1; border-radius: 10px; padding: 6px 10px; text-align: left; }")
        .arg(hex(border), hex(ink), hex(chipOn), hex(moneyIn), hex(moneyOut), hex(muted));
}

QFrame *card(QWidget *parent, int padding)
{
    auto *frame = new QFrame(parent);
    // Set before the frame is first shown, so the style sheet's selector matches when Qt polishes
    // it; a later change would need a re-polish.
    frame->setProperty("bankRole", QStringLiteral("card"));
    frame->setContentsMargins(padding, padding, padding, padding);
    return frame;
}

namespace {
// Starts from the label's present font and palette, so the family and the other colour roles stay
// as they were.
void style(QLabel *l, QRgb colour, int pixelSize, int weight)
{
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    l->setPalette(p);
}
} // namespace

QLabel *elided(const QString &text, QRgb colour, int pixelSize, int weight, QWidget *parent)
{
    auto *l = new ElidedLabel(text, parent);
    style(l, colour, pixelSize, weight);
    return l;
}

HeroStat heroStat(const QString &icon, int valueSize, const QString &valueName, QWidget *parent)
{
    HeroStat stat;
    stat.box = new QWidget(parent);
    auto *b = new QVBoxLayout(stat.box);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(4);
    // Created without a parent; b takes it over in addLayout() below. The stretch at its end keeps
    // icon and label to the left.
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    stat.icon = new QLabel(stat.box);
    stat.icon->setPixmap(icons::icon(icon, Qt::white, 14).pixmap(14, 14));
    head->addWidget(stat.icon);
    stat.label = label(QString(), ink, 12, QFont::Medium, stat.box);
    head->addWidget(stat.label);
    head->addStretch(1);
    b->addLayout(head);
    stat.value = label(QString(), ink, valueSize, QFont::Bold, stat.box);
    stat.value->setObjectName(valueName);
    b->addWidget(stat.value);
    return stat;
}

QVariantAnimation *countUp(QObject *owner, const std::function<void(double)> &paint)
{
    // The owner is both parent and connection context, so paint is not called once the owner is
    // gone. No duration is set here, so Qt's 250 ms holds until one is given. With OutCubic, half
    // the time already yields 0.875.
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [paint](const QVariant &v) { paint(v.toDouble()); });
    return animation;
}

QString dealCodeHint()
{
    const Preferences &prefs = Preferences::instance();
    return prefs.getString(QStringLiteral("bank_book/sale_prefix"), QStringLiteral("BSAL")) +
           QStringLiteral(" / ") +
           prefs.getString(QStringLiteral("bank_book/buy_prefix"), QStringLiteral("BBUY"));
}

QLabel *label(const QString &text, QRgb colour, int pixelSize, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    l->setPalette(p);
    // Without this QLabel guesses the format, and a text holding tags would be rendered as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

void setAnimationsInstant(bool instant)
{
    s_instant = instant;
}

bool animationsInstant()
{
    return s_instant;
}

// The flag is read at the call, so duration(650) gives 0 or 650 as it stands then; durations
// already set on an animation do not follow a later switch.
int duration(int ms)
{
    return s_instant ? 0 : ms;
}

} // namespace bank_book_look
