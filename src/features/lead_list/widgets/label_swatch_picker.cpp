/*
 * Shows the label colours as a row of round buttons with a "Clear label" button below, and returns
 * the choice to the caller. pick() opens the widget in a sheet and waits; a click on a swatch or
 * on the clear button reaches finish(), which hands a text to the sheet host and so ends the wait.
 * Three results must stay apart on this path: a colour name, an empty text for clearing, and no
 * value for a dismissal.
 */
#include "features/lead_list/widgets/label_swatch_picker.h"

#include "core/theme/icons.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_list/models/label_swatch_colors.h"
#include "features/lead_list/widgets/ledger_row_look.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One colour circle. Whether it is the current label is fixed at construction, as any click ends
// the picker.
class Swatch : public QAbstractButton
{
public:
    Swatch(const QColor &color, bool current, QWidget *parent)
        : QAbstractButton(parent), m_color(color), m_current(current)
    {
        setFixedSize(ledger_row::swatchSize, ledger_row::swatchSize);
        setCursor(Qt::PointingHandCursor);
        setCheckable(false);
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen draws half its width outside the shape's edge; the inset of 1.5 leaves room for
        // the ring, which would otherwise be cut off at the widget's border.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(box);
        if (!m_current)
            return;
        QPen ring(ledger_row::color(ledger_row::swatchRingColor), ledger_row::swatchRing);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
        const int s = ledger_row::swatchCheckSize;
        // Centres the check mark: in a 36 pixel swatch a mark of 18 would start at 9.
        icons::icon(QStringLiteral("check"), Qt::white, s)
            .paint(&p, QRect((width() - s) / 2, (height() - s) / 2, s, s));
    }

private:
    QColor m_color;
    bool m_current;
};

} // namespace

LabelSwatchPicker::LabelSwatchPicker(const std::optional<QString> &current, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("labelSwatchPicker"));
    auto *layout = new QVBoxLayout(this);
    const int pad = ledger_row::pickerPadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Set label"), this);
    title->setObjectName(QStringLiteral("labelPickerTitle"));
    title->setFont(ledger::uiFont(ledger_row::pickerTitleSize, QFont::Bold));
    layout->addWidget(title);

    auto *row = new QHBoxLayout;
    row->setSpacing(ledger_row::swatchGap);
    for (const LabelSwatchColors::Swatch &s : LabelSwatchColors::all()) {
        // With no current label, or a name that is not in the list, no swatch gets the ring.
        auto *swatch = new Swatch(s.color, current && *current == s.name, this);
        swatch->setObjectName(QStringLiteral("swatch_") + s.name);
        swatch->setAccessibleName(s.name);
        // Turns a name such as "GREEN" into "Green". at(0) requires a name that is not empty.
        swatch->setToolTip(s.name.at(0) + s.name.mid(1).toLower());
        // The handler runs long after the loop, so it captures its own copy of the name and not
        // the loop's reference.
        const QString name = s.name;
        connect(swatch, &QAbstractButton::clicked, this, [this, name] { finish(name); });
        row->addWidget(swatch);
    }
    row->addStretch(1);
    layout->addLayout(row);

    auto *clear =
        new QPushButton(icons::icon(QStringLiteral("close"), ledger_row::color(ledger_row::muted)),
                        QStringLiteral("Clear label"), this);
    clear->setObjectName(QStringLiteral("clearLabel"));
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    // The null text passed here is turned into an empty one by finish().
    connect(clear, &QPushButton::clicked, this, [this] { finish(QString()); });
    layout->addWidget(clear, 0, Qt::AlignLeft);
}

void LabelSwatchPicker::finish(const QString &name)
{
    // "" (clear) must not read as a dismissal: the sheet's result is a non-null text.
    if (SheetHost *host = SheetHost::of(this))
        host->done(QVariant(name.isNull() ? QStringLiteral("") : name));
}

// A caller must test for a value before reading the text: nullopt means keep the label, while ""
// means remove it.
QCoro::Task<std::optional<QString>> LabelSwatchPicker::pick(QWidget *context,
                                                            std::optional<QString> current)
{
    SheetHost *host = SheetHost::open(context, new LabelSwatchPicker(current));
    const QVariant result = co_await host->result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}
