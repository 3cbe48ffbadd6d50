#include "features/performance/widgets/perf_controls.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/widgets/control_look.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariantAnimation>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kExtraBold = 800;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kAmber = 0xFFB45309;
constexpr QRgb kBlue = 0xFF004B93;
constexpr QRgb kGreen = 0xFF0E9F6E;
constexpr QRgb kGrey = 0xFF94A3B8;
constexpr QRgb kSlate = 0xFF64748B;
constexpr QRgb kBody = 0xFF475569;
constexpr QRgb kTrack = 0xFFF4F7FC;
constexpr QRgb kCellBorder = 0xFFE3E9F2;

QColor rgb(QRgb c)
{
    return QColor::fromRgba(c);
}

QLabel *label(const QString &text, QRgb color, qreal size, int weight, QWidget *parent,
              qreal spacing = 0)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(controls::textFont(size, weight, spacing));
    l->setStyleSheet(controls::textColorSheet(rgb(color)));
    return l;
}

// A rounded bar filled to a share in a colour.
class MeterBar : public QWidget
{
public:
    MeterBar(qreal fill, QColor color, int height, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_color(color)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal r = height() / 2.0;
        p.setBrush(rgb(kTrack));
        p.drawRoundedRect(rect(), r, r);
        if (m_fill > 0) {
            p.setBrush(m_color);
            p.drawRoundedRect(QRectF(0, 0, width() * m_fill, height()), r, r);
        }
    }

private:
    qreal m_fill;
    QColor m_color;
};

} // namespace

namespace performance_common {

QLabel *perfLabel(const QString &text, const QColor &color, qreal size, int weight, bool wrap)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(controls::textFont(size, weight));
    l->setStyleSheet(controls::textColorSheet(color));
    l->setWordWrap(wrap);
    return l;
}


std::optional<int> readRating(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9)
            return int(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QString perfRatingWord(const QJsonValue &value)
{
    switch (readRating(value).value_or(0)) {
    case 1:
        return QStringLiteral("Needs improvement");
    case 2:
        return QStringLiteral("Below expectations");
    case 3:
        return QStringLiteral("Meets expectations");
    case 4:
        return QStringLiteral("Exceeds expectations");
    case 5:
        return QStringLiteral("Outstanding");
    default:
        return QStringLiteral("Not rated");
    }
}

QColor perfRatingTint(const QJsonValue &value)
{
    const std::optional<int> r = readRating(value);
    if (!r)
        return rgb(kGrey);
    if (*r >= 4)
        return rgb(kGreen);
    if (*r == 3)
        return rgb(kBlue);
    if (*r == 2)
        return rgb(kAmber);
    return rgb(kRed);
}

} // namespace performance_common

// ---- WeightMeter

WeightMeter::State WeightMeter::stateOf(int total)
{
    if (total == 100)
        return State::Complete;
    return total < 100 ? State::Short : State::Over;
}

QColor WeightMeter::colorOf(int total)
{
    switch (stateOf(total)) {
    case State::Complete:
        return rgb(kGreen);
    case State::Short:
        return rgb(kAmber);
    case State::Over:
        break;
    }
    return rgb(kRed);
}

QString WeightMeter::fullVerdict(int total, const QString &verb)
{
    switch (stateOf(total)) {
    case State::Complete:
        return QStringLiteral("Weights total 100% — ready to be %1").arg(verb);
    case State::Short:
        return QStringLiteral("Weights total %1% — %2% still to allocate. It can only be %3 at "
                              "exactly 100%.")
            .arg(total)
            .arg(100 - total)
            .arg(verb);
    case State::Over:
        break;
    }
    return QStringLiteral("Weights total %1% — %2% over. It can only be %3 at exactly 100%.")
        .arg(total)
        .arg(total - 100)
        .arg(verb);
}

QString WeightMeter::shortVerdict(int total)
{
    switch (stateOf(total)) {
    case State::Complete:
        return QStringLiteral("Weights 100%");
    case State::Short:
        return QStringLiteral("Weights %1% — %2% short").arg(total).arg(100 - total);
    case State::Over:
        break;
    }
    return QStringLiteral("Weights %1% — %2% over").arg(total).arg(total - 100);
}

WeightMeter::WeightMeter(int total, const QString &verb, bool compact, QWidget *parent)
    : QWidget(parent), m_total(total), m_compact(compact)
{
    setObjectName(QStringLiteral("weightMeter"));
    const QColor c = color();
    const QString icon = stateOf(total) == State::Complete ? QStringLiteral("check_circle")
                                                           : QStringLiteral("error");
    auto *column = new QVBoxLayout(this);
    column->setSpacing(6);
    auto *bar = new MeterBar(fill(), c, compact ? 5 : 7, this);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icons::icon(icon, c, compact ? 13 : 15).pixmap(compact ? 13 : 15));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    if (compact) {
        column->setContentsMargins(0, 0, 0, 0);
        m_text = label(shortVerdict(total), c.rgba(), 12, theme::weightSemiBold, this);
        column->addWidget(bar);
        row->addWidget(m_text, 1);
        column->addLayout(row);
    } else {
        column->setContentsMargins(12, 10, 12, 10);
        m_text = label(fullVerdict(total, verb), kBody, 13, theme::weightRegular, this);
        m_text->setWordWrap(true);
        row->addWidget(m_text, 1);
        column->addLayout(row);
        column->addWidget(bar);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#weightMeter { background: %1; border: 1px solid %2;"
                                     " border-radius: 12px; }")
                          .arg(theme::css(palette::withOpacity(c.rgba(), 0.07)),
                               theme::css(palette::withOpacity(c.rgba(), 0.22))));
    }
}

QString WeightMeter::verdict() const
{
    return m_text->text();
}

qreal WeightMeter::fill() const
{
    return std::clamp(m_total / 100.0, 0.0, 1.0);
}

// ---- RatingBadge

RatingBadge::RatingBadge(const QJsonValue &value, const QString &caption, bool showWord,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ratingBadge"));
    QString shown;
    if (value.isString())
        shown = value.toString();
    else if (value.isDouble())
        shown = QString::number(value.toDouble());
    const bool present = !value.isNull() && !value.isUndefined() && !shown.trimmed().isEmpty();
    m_color = present ? performance_common::perfRatingTint(value) : rgb(kGrey);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *cap = label(caption.toUpper(), kGrey, 10, theme::weightBold, this, 0.6);
    column->addWidget(cap);
    m_texts << cap->text();
    auto *row = new QHBoxLayout;
    row->setSpacing(3);
    auto *number = label(present ? shown : QStringLiteral("–"), m_color.rgba(), 20,
                         kExtraBold, this);
    row->addWidget(number, 0, Qt::AlignBaseline);
    m_texts << number->text();
    if (present) {
        auto *of = label(QStringLiteral(" / 5"), kGrey, 11, theme::weightRegular, this);
        row->addWidget(of, 0, Qt::AlignBaseline);
        m_texts << of->text();
    }
    row->addStretch(1);
    column->addLayout(row);
    if (showWord && present) {
        auto *word = label(performance_common::perfRatingWord(value), m_color.rgba(), 11.5,
                           theme::weightSemiBold, this);
        column->addWidget(word);
        m_texts << word->text();
    }
}

QStringList RatingBadge::shownTexts() const
{
    return m_texts;
}

// ---- RatingPicker

RatingPicker::RatingPicker(std::optional<int> value, std::function<void(int)> onChange,
                           const QString &caption, QWidget *parent)
    : QWidget(parent), m_value(value), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("ratingPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label(caption.toUpper(), kSlate, 10.5, kExtraBold, this, 0.6));
    auto *row = new QHBoxLayout;
    row->setSpacing(7);
    for (int n = 1; n <= 5; ++n) {
        auto *cell = new QPushButton(QString::number(n), this);
        cell->setObjectName(QStringLiteral("ratingCell%1").arg(n));
        cell->setFixedHeight(46);
        cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        cell->setCursor(Qt::PointingHandCursor);
        cell->setToolTip(performance_common::perfRatingWord(n));
        cell->setFont(controls::textFont(16, kExtraBold));
        connect(cell, &QPushButton::clicked, this, [this, n] {
            if (m_onChange)
                m_onChange(n);
        });
        row->addWidget(cell, 1);
        m_cells << cell;
    }
    column->addLayout(row);
    m_bottom = new QLabel(this);
    m_bottom->setObjectName(QStringLiteral("ratingPickerLine"));
    m_bottom->setWordWrap(true);
    column->addWidget(m_bottom);
    for (int n = 1; n <= 5; ++n)
        m_level[n - 1] = m_to[n - 1] = (m_value && *m_value == n) ? 1.0 : 0.0;
    m_change = new QVariantAnimation(this);
    m_change->setDuration(kChangeMs);
    m_change->setEasingCurve(QEasingCurve::OutCubic);
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        for (int i = 0; i < 5; ++i)
            m_level[i] = m_from.at(i) + (m_to.at(i) - m_from.at(i)) * t;
        paintCells();
    });
    restyle();
}

qreal RatingPicker::selectionLevel(int rating) const
{
    return rating >= 1 && rating <= 5 ? m_level.at(rating - 1) : -1;
}

bool RatingPicker::isAnimating() const
{
    return m_change->state() == QAbstractAnimation::Running;
}

void RatingPicker::setValue(std::optional<int> value)
{
    m_value = value;
    restyle();
}

QPushButton *RatingPicker::cell(int rating) const
{
    return rating >= 1 && rating <= 5 ? m_cells.at(rating - 1) : nullptr;
}

QString RatingPicker::bottomLine() const
{
    return m_bottom->text();
}

void RatingPicker::paintCells()
{
    const auto mix = [](const QColor &a, const QColor &b, qreal t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                                a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t,
                                a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    for (int n = 1; n <= 5; ++n) {
        const qreal t = m_level.at(n - 1);
        const QColor c = performance_common::perfRatingTint(n);
        const QColor background = mix(rgb(kTrack), palette::withOpacity(c.rgba(), 0.12), t);
        const QColor border = mix(rgb(kCellBorder), palette::withOpacity(c.rgba(), 0.55), t);
        const QColor digit = mix(rgb(kSlate), c, t);
        // No button padding: the digit is centred in the whole cell, whatever its border.
        m_cells.at(n - 1)->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: %2px solid %3;"
                           " border-radius: 12px; color: %4; padding: 0; }")
                .arg(theme::css(background), QString::number(1.0 + 0.5 * t, 'f', 2),
                     theme::css(border), theme::css(digit)));
    }
}

void RatingPicker::restyle()
{
    // The cells move from how they look now to the new value's look.
    bool moves = false;
    for (int n = 1; n <= 5; ++n) {
        const qreal target = (m_value && *m_value == n) ? 1.0 : 0.0;
        m_from[n - 1] = m_level.at(n - 1);
        m_to[n - 1] = target;
        moves = moves || !qFuzzyCompare(1.0 + m_from.at(n - 1), 1.0 + target);
    }
    m_change->stop();
    if (moves && isVisible())
        m_change->start();
    else {
        m_level = m_to;
        paintCells();
    }
    if (m_value) {
        m_bottom->setText(performance_common::perfRatingWord(*m_value));
        m_bottom->setStyleSheet(
            controls::textColorSheet(performance_common::perfRatingTint(*m_value)));
        m_bottom->setFont(controls::textFont(12.5, theme::weightBold));
    } else {
        m_bottom->setText(QStringLiteral("Pick a score — 1 is the lowest, 5 the highest."));
        m_bottom->setStyleSheet(controls::textColorSheet(rgb(kGrey)));
        m_bottom->setFont(controls::textFont(12.5));
    }
}

// ---- PerfPanel

PerfPanel::PerfPanel(const Options &o, QWidget *parent)
    : QWidget(parent), m_tint(o.tint.isValid() ? o.tint : rgb(kBlue)), m_margin(o.margin)
{
    setObjectName(QStringLiteral("perfPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(o.margin);
    outer->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_header->setObjectName(QStringLiteral("perfPanelHeader"));
    auto *head = new QHBoxLayout(m_header);
    head->setContentsMargins(14, 11, 14, 11);
    head->setSpacing(10);
    auto *iconBox = new QLabel(m_header);
    iconBox->setFixedSize(28, 28);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(icons::icon(o.icon, m_tint, 15).pixmap(15));
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                               .arg(theme::css(palette::withOpacity(m_tint.rgba(), 0.13))));
    head->addWidget(iconBox, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(label(o.title.toUpper(), m_tint.rgba(), 11.5, kExtraBold,
                            m_header, 0.7));
    if (!o.subtitle.isEmpty()) {
        auto *sub = label(o.subtitle, kSlate, 12, theme::weightRegular, m_header);
        sub->setWordWrap(true);
        titles->addWidget(sub);
    }
    head->addLayout(titles, 1);
    if (o.trailing) {
        o.trailing->setParent(m_header);
        head->addWidget(o.trailing, 0, Qt::AlignVCenter);
    }
    outer->addWidget(m_header);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(o.inset);
    column->setSpacing(10);
    const auto wrapped = [](const QWidget *w) {
        const auto *text = qobject_cast<const QLabel *>(w);
        return text && text->wordWrap();
    };
    bool fills = false; // some child takes the whole width
    for (QWidget *child : o.children) {
        if (!child)
            continue;
        child->setParent(body);
        column->addWidget(child);
        QLayoutItem *item = column->itemAt(column->count() - 1);
        fills = fills || wrapped(child) || (item->expandingDirections() & Qt::Horizontal);
    }
    if (!fills) {
        column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    } else {
        // A wrapped text laid out narrower than the width its height was measured at would lose
        // its last lines: the column takes the panel's width, and where only a wrapped text makes
        // it so, the other controls keep their own width at the left.
        column->setAlignment(Qt::AlignTop);
        bool expanding = false;
        for (int i = 0; i < column->count(); ++i)
            expanding = expanding || (column->itemAt(i)->expandingDirections() & Qt::Horizontal);
        if (!expanding)
            for (int i = 0; i < column->count(); ++i)
                if (QWidget *w = column->itemAt(i)->widget(); w && !wrapped(w))
                    column->setAlignment(w, Qt::AlignLeft);
    }
    outer->addWidget(body);
}

void PerfPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).marginsRemoved(QMarginsF(m_margin));
    Wf::card(16).paint(p, card, QRectF(rect()));
    QPainterPath clip;
    clip.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.setClipPath(clip);
    const QRectF head(card.left(), card.top(), card.width(), m_header->height());
    p.fillRect(head, QColor::fromRgba(palette::withOpacity(m_tint.rgba(), 0.06)));
    p.fillRect(QRectF(head.left(), head.bottom() - 1, head.width(), 1),
               QColor::fromRgba(palette::withOpacity(m_tint.rgba(), 0.16)));
}
