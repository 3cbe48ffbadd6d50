/*
 * Builds the small shared widgets of the meetings screens: panels, pills, chips, toggles, picker
 * fields, sheet headers, number tiles with their grid, and the notice above a prefilled form. Free
 * functions return ready-made widgets that the caller puts into a layout, while the classes keep
 * the labels or buttons they must update later. Controls that can be selected follow one pattern:
 * a click only emits a signal, and the look changes when the owner calls the setter, which stores
 * the state and restyles. The grid uses no layout; it measures and places its tiles with the same
 * column and width functions, so its reported height agrees with where the tiles land.
 */
#include "features/meetings/widgets/meetings_kit.h"
#include "core/widgets/control_look.h"

#include "features/meetings/widgets/meetings_look.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the alpha byte of the palette value. Building a QColor straight from a QRgb would ignore
// it and give an opaque colour.
QColor kitColor(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

QLabel *kitLabel(const QString &text, const QString &style)
{
    return crm_meetings_ui::plainLabel(text, style, {}, false);
}

// The label has no parent until a layout takes it in. Its fixed size equals the icon size, so a
// layout cannot stretch it.
QLabel *kitIcon(const QString &name, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setPixmap(icons::icon(name, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Styles only; callers turn the text into capitals themselves.
QString capsStyle(const QColor &color)
{
    return QStringLiteral("font-size:10.5px;font-weight:bold;letter-spacing:0.6px;color:%1;")
        .arg(mtg::css(color));
}

} // namespace

MtgPanel::MtgPanel(int padding, QWidget *parent, const QColor &fill, const QColor &border)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("mtgPanel"));
    setStyleSheet(crm_meetings_ui::panelCss(QStringLiteral("MtgPanel"), fill, border));
    // These are margins of the frame itself, so a layout set on the panel adds its own margins
    // inside them.
    setContentsMargins(padding, padding, padding, padding);
}

MtgCard::MtgCard(int padding, QWidget *parent) : QFrame(parent)
{
    // The selector is the class name, which keeps the border and fill off the child widgets;
    // renaming the class means changing this string as well.
    setStyleSheet(
        QStringLiteral("MtgCard{background:white;border:1px solid %1;border-radius:16px;}")
            .arg(mtg::css(kitColor(mtg::line))));
    setContentsMargins(padding, padding, padding, padding);
}

namespace mtg_kit {

PillLabel *pill(const QString &label, const QColor &color)
{
    // The name before the double colon is looked up among namespaces and types only, so it finds
    // the pill namespace although this function has the same name.
    pill::Style look;
    // Fill and border are the text colour made fainter: alpha 26 of 255 is about 10 percent, 64
    // about 25 percent.
    look.background = QColor(color.red(), color.green(), color.blue(), 26);
    look.foreground = color;
    look.border = QColor(color.red(), color.green(), color.blue(), 64);
    look.height = 18;
    look.padding = 6;
    look.radius = 4;
    auto *p = new PillLabel(label, look);
    QFont font = p->font();
    font.setPixelSize(10);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    p->setFont(font);
    p->setObjectName(QStringLiteral("mtgPill"));
    return p;
}

QWidget *priorityBadge(const QString &priorityCode)
{
    const CampaignPriorityStyle style = CampaignPriorityStyle::of(priorityCode);
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("mtgPriorityBadge"));
    // Selecting by object name keeps the tint off the icon and the text inside the badge.
    box->setStyleSheet(QStringLiteral("#mtgPriorityBadge{background:%1;border-radius:10px;}")
                           .arg(mtg::css(style.color, 0.10)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(4);
    row->addWidget(kitIcon(style.icon, style.color, 13));
    row->addWidget(kitLabel(
        style.label + QStringLiteral(" priority"),
        QStringLiteral("font-size:11px;font-weight:bold;color:%1;").arg(mtg::css(style.color))));
    return box;
}

// Makes a flag and the campaign name, both in the colour of the priority. The chip never grows
// past its width limit, and the name is the part that gives way.
QWidget *campaignChip(const QString &name, const QString &priorityCode)
{
    const CampaignPriorityStyle style = CampaignPriorityStyle::of(priorityCode);
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("mtgCampaignChip"));
    box->setMaximumWidth(220);
    box->setStyleSheet(
        QStringLiteral("#mtgCampaignChip{background:%1;border:1px solid %2;border-radius:6px;}")
            .arg(mtg::css(style.color, 0.08), mtg::css(style.color, 0.25)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    row->addWidget(kitIcon(QStringLiteral("flag"), style.color, 12));
    // The name through the pill painter: whole when it fits, cut (with a tool tip) only
    // within the chip's 220 px.
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    pill::Style look;
    look.background = Qt::transparent;
    look.foreground = style.color;
    look.padding = 0;
    // The height comes from the same font that is set on the label below; change the two together,
    // or the text no longer fits its line.
    look.height = QFontMetrics(font).height();
    auto *text = new PillLabel(name, look);
    text->setFont(font);
    text->setObjectName(QStringLiteral("mtgCampaignChipName"));
    // Lets the layout shrink the name almost to nothing, so a long one does not force the chip
    // wider.
    text->setMinimumWidth(1);
    // With the Maximum policy the name takes at most the width of its text, so a short name makes
    // a short chip.
    text->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(text, 1);
    return box;
}

// An invalid colour falls back to the muted one. The count is a variant so that "no count" differs
// from zero: 0 is shown as "0", an invalid or null value adds no label.
QWidget *sectionHeader(const QString &title, const QVariant &count, const QColor &color)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(
        kitLabel(title.toUpper(), capsStyle(color.isValid() ? color : kitColor(mtg::muted))));
    if (count.isValid() && !count.isNull())
        row->addWidget(kitLabel(
            count.toString(),
            QStringLiteral("font-size:10.5px;color:%1;").arg(mtg::css(kitColor(mtg::muted)))));
    row->addStretch();
    return box;
}

QWidget *fieldLabel(const QString &text)
{
    auto *label = kitLabel(text.toUpper(),
                           capsStyle(kitColor(mtg::muted)) + QStringLiteral("margin-bottom:6px;"));
    return label;
}

QWidget *meta(const QString &icon, const QString &text, int maxWidth)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(kitIcon(icon, kitColor(mtg::muted), 13));
    auto *label =
        kitLabel(QString(),
                 QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(kitColor(mtg::muted))));
    // The text is cut once, at build time, so widening the row later does not bring the rest back.
    // The tool tip carries the whole text.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, maxWidth));
    label->setToolTip(text);
    label->setMaximumWidth(maxWidth);
    row->addWidget(label);
    return box;
}

QWidget *empty(const QString &icon, const QString &title, const QString &message)
{
    return new MtgEmpty(icon, title, message);
}

// Puts all tiles in one row if each gets at least 180 px, else falls back to 3 or 2 columns. Four
// tiles stay in one row at 720 px, drop to 3 columns at 719 and to 2 at 329.
int kpiColumns(int tiles, int width)
{
    // Without the check for zero tiles, an empty grid would get 0 columns, and the callers divide
    // by this number.
    if (tiles > 0 && width >= 180 * tiles)
        return tiles;
    return width >= 330 ? 3 : 2;
}

// Takes the gaps off the width and shares the rest. Four tiles in 401 px with a gap of 8 get 3
// columns: (401 - 16) / 3 is 128.33, so 128. Rounding down keeps the row inside the width, here 3
// * 128 + 16 = 400.
int kpiTileWidth(int tiles, int width, int gap)
{
    const int columns = kpiColumns(tiles, width);
    return static_cast<int>(std::floor(double(width - (columns - 1) * gap) / columns));
}

} // namespace mtg_kit

MtgEmpty::MtgEmpty(const QString &icon, const QString &title, const QString &message,
                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mtgEmpty"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    const QColor brand = kitColor(mtg::brandBlue);
    auto *disc = new QLabel(this);
    disc->setObjectName(QStringLiteral("mtgEmptyIcon"));
    disc->setFixedSize(48, 48);
    disc->setAlignment(Qt::AlignCenter);
    // A radius of half the 48 px side turns the square label into a disc.
    disc->setStyleSheet(
        QStringLiteral("background:%1;border-radius:24px;").arg(mtg::css(brand, 0.06)));
    // Alpha 153 of 255 draws the icon at 60 percent of the brand colour.
    disc->setPixmap(icons::icon(icon, QColor(brand.red(), brand.green(), brand.blue(), 153), 24)
                        .pixmap(24, 24));
    column->addWidget(disc, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    m_title = kitLabel(title, QStringLiteral("font-size:13.5px;font-weight:600;color:%1;")
                                  .arg(mtg::css(kitColor(mtg::ink))));
    m_title->setObjectName(QStringLiteral("mtgEmptyTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(4);
    m_message = kitLabel(
        message, QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(kitColor(mtg::muted))));
    m_message->setObjectName(QStringLiteral("mtgEmptyMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    // Sets the texts again so that an empty message is hidden from the start. By now the layout
    // has made the labels children of this widget; showing a label without a parent would open it
    // as a window.
    setTexts(title, message);
}

void MtgEmpty::setTexts(const QString &title, const QString &message)
{
    m_title->setText(title);
    m_message->setText(message);
    // A hidden label takes no room in the layout, so a title alone leaves no blank line below it.
    m_message->setVisible(!message.isEmpty());
}

// One button per option, in the order given. The button index is also the option index, which the
// click handler and restyle depend on, so the two lists must stay in step.
MtgToggle::MtgToggle(const QList<MtgOption> &options, const QVariant &selected, bool expand,
                     QWidget *parent)
    : QFrame(parent), m_options(options), m_selected(selected)
{
    setObjectName(QStringLiteral("mtgToggle"));
    setStyleSheet(crm_meetings_ui::panelCss(controls::selfSelector(this)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("mtgSegment%1").arg(i));
        button->setFixedHeight(28);
        button->setCursor(Qt::PointingHandCursor);
        QString text = options[i].label;
        if (options[i].count.isValid() && !options[i].count.isNull())
            text += QStringLiteral("  ") + options[i].count.toString();
        button->setText(text);
        button->setProperty("first", i == 0);
        // A click does not move the selection; the owner answers the signal with setSelected, and
        // may leave the old segment on.
        connect(button, &QPushButton::clicked, this, [this, i] {
            // The local copy stays valid through the emit, whatever a receiver does to the toggle.
            const QVariant value = m_options[i].value;
            emit changed(value);
        });
        // With expand the segments share the full width; otherwise they keep their own width and
        // the stretch after the loop pushes them to the left.
        row->addWidget(button, expand ? 1 : 0);
        m_buttons << button;
    }
    if (!expand)
        row->addStretch();
    restyle();
}

// Emits nothing, so it can be called from a slot of the changed signal. A value that matches no
// option leaves all segments off.
void MtgToggle::setSelected(const QVariant &value)
{
    m_selected = value;
    restyle();
}

QAbstractButton *MtgToggle::segment(int index) const
{
    // An index out of range gives null rather than failing, so callers have to check the result.
    return m_buttons.value(index);
}

// Rewrites the look of all segments from the stored value, which is how the previously selected
// one gets switched off.
void MtgToggle::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = m_options[i].value == m_selected;
        QPushButton *b = m_buttons[i];
        b->setProperty("selected", on);
        const QColor fg = on ? Qt::white : kitColor(mtg::ink);
        const QColor iconColor = on ? Qt::white : kitColor(mtg::muted);
        // The colour is part of the icon's picture and does not follow the style sheet, so the
        // icon is made anew for each state.
        if (!m_options[i].icon.isEmpty())
            b->setIcon(icons::icon(m_options[i].icon, iconColor, 14));
        // The four values go in with one call, so a percent sign in an inserted piece is not taken
        // for a place marker. The third is the dividing line, which the first segment does
        // without.
        b->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:none;%3padding:0 10px;"
                           "font-size:12px;font-weight:%4;}")
                .arg(on ? mtg::css(kitColor(mtg::brandBlue)) : QStringLiteral("transparent"),
                     mtg::css(fg),
                     i == 0 ? QString()
                            : QStringLiteral("border-left:1px solid %1;")
                                  .arg(mtg::css(kitColor(mtg::line))),
                     on ? QStringLiteral("600") : QStringLiteral("500")));
    }
}

MtgPickerField::MtgPickerField(const QString &icon, const QString &text, bool placeholder,
                               QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("mtgPickerField"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(36);
    setStyleSheet(crm_meetings_ui::panelCss(QStringLiteral("MtgPickerField")));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(kitIcon(icon, kitColor(mtg::muted), 17));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("mtgPickerText"));
    // Shows names as typed; with the default format, text that looks like HTML would be rendered
    // as markup.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
    setText(text, placeholder);
}

// The placeholder flag changes only the colour. The text itself is stored the same way in both
// cases, so text() returns a placeholder too.
void MtgPickerField::setText(const QString &text, bool placeholder)
{
    m_placeholder = placeholder;
    m_text->setText(text);
    m_text->setStyleSheet(QStringLiteral("font-size:13px;border:none;color:%1;")
                              .arg(mtg::css(kitColor(placeholder ? mtg::muted : mtg::ink))));
}

QString MtgPickerField::text() const
{
    return m_text->text();
}

// Counts as a tap only if the left button is let go inside the field, so dragging off it cancels.
// The signal goes out before the base handler runs, so the field must still exist when the
// receivers return.
void MtgPickerField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && isEnabled())
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

QLineEdit *mtgSearchField(const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("mtgSearchField"));
    field->setFixedHeight(36);
    field->setClearButtonEnabled(true);
    // Only an icon inside the field: nothing is connected to the action, and the caller listens to
    // the line edit itself.
    field->addAction(icons::icon(QStringLiteral("search"), kitColor(mtg::muted), 18),
                     QLineEdit::LeadingPosition);
    crm_meetings_ui::mtgInputDecoration(field, hint);
    return field;
}

MtgSheetHeader::MtgSheetHeader(const QString &icon, const QString &title, const QString &subtitle,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mtgSheetHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 6, 10);
    row->setSpacing(10);
    const QColor brand = kitColor(mtg::brandBlue);
    auto *box = new QLabel;
    box->setFixedSize(30, 30);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(
        QStringLiteral("background:%1;border-radius:6px;").arg(mtg::css(brand, 0.08)));
    box->setPixmap(icons::icon(icon, brand, 17).pixmap(17, 17));
    row->addWidget(box);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *titleLabel = kitLabel(title, QStringLiteral("font-size:15px;font-weight:bold;color:%1;")
                                           .arg(mtg::css(kitColor(mtg::ink))));
    titleLabel->setObjectName(QStringLiteral("mtgSheetTitle"));
    texts->addWidget(titleLabel);
    auto *sub = kitLabel(
        subtitle, QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(kitColor(mtg::muted))));
    sub->setObjectName(QStringLiteral("mtgSheetSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("mtgSheetClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setIcon(icons::icon(QStringLiteral("close"), kitColor(mtg::muted), 20));
    row->addWidget(close);
    // Announces the close first, then performs it: through the sheet if the header sits in one,
    // else through the nearest dialog above it. With neither, the signal is all that happens. The
    // search runs at click time, so the header may be built before it is placed.
    connect(close, &QToolButton::clicked, this, [this] {
        emit closeRequested();
        if (SheetHost *sheet = SheetHost::of(this)) {
            sheet->dismiss();
            return;
        }
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *dialog = qobject_cast<QDialog *>(w)) {
                // Closing this way counts as a cancel. The return after it stops the walk, so an
                // outer dialog holding this one stays open.
                dialog->reject();
                return;
            }
    });
}

// Builds one of two shapes. The compact one puts icon and number in a row with the label below,
// and moves the caption to the tool tip; the full one sets label and caption between icon and
// number.
MtgKpiTile::MtgKpiTile(const QString &icon, const QString &label, const QString &caption,
                       const QVariant &value, const QColor &color, bool selected, bool compact,
                       QWidget *parent)
    : QFrame(parent), m_color(color), m_selected(selected)
{
    setObjectName(QStringLiteral("mtgKpiTile"));
    setCursor(Qt::PointingHandCursor);
    const int box = compact ? 26 : 32;
    const int iconSize = compact ? 14 : 16;
    auto *iconBox = new QLabel;
    iconBox->setFixedSize(box, box);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setStyleSheet(
        QStringLiteral("background:%1;border:none;border-radius:8px;").arg(mtg::css(color, 0.12)));
    iconBox->setPixmap(icons::icon(icon, color, iconSize).pixmap(iconSize, iconSize));
    // Starts empty; setValue below fills it, so the rule for a missing value lives in one place.
    m_value = kitLabel(QString(), QStringLiteral("font-size:%1px;font-weight:800;border:none;"
                                                 "color:%2;")
                                      .arg(compact ? 19 : 21)
                                      .arg(mtg::css(color)));
    m_value->setObjectName(QStringLiteral("mtgKpiValue"));
    auto *labelText =
        kitLabel(label, QStringLiteral("font-size:%1px;font-weight:bold;border:none;color:%2;")
                            .arg(compact ? QStringLiteral("12") : QStringLiteral("12.5"),
                                 mtg::css(kitColor(mtg::ink))));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(iconBox);
    if (compact) {
        row->addStretch();
        row->addWidget(m_value);
        outer->addLayout(row);
        outer->addWidget(labelText);
        setToolTip(caption);
    } else {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(labelText);
        // The caption wraps under the label rather than being cut.
        QLabel *captionText = kitLabel(caption, QStringLiteral("font-size:10.5px;border:none;"
                                                               "color:%1;")
                                                    .arg(mtg::css(kitColor(mtg::muted))));
        captionText->setObjectName(QStringLiteral("mtgKpiCaption"));
        // Wrapping makes the tile's height depend on its width, which is why the grid asks tiles
        // for their height at a given width.
        captionText->setWordWrap(true);
        texts->addWidget(captionText);
        row->addLayout(texts, 1);
        row->addWidget(m_value);
        outer->addLayout(row);
    }
    setValue(value);
    restyle();
}

QString MtgKpiTile::valueText() const
{
    return m_value->text();
}

// An invalid or null value shows as a dash, so "not known" stays apart from a real 0. valueText
// then returns that dash.
void MtgKpiTile::setValue(const QVariant &value)
{
    m_value->setText(value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("–"));
}

void MtgKpiTile::setSelected(bool selected)
{
    m_selected = selected;
    restyle();
}

// Selected tiles get a 7 percent tint of their own colour and a slightly thicker border in it; the
// others are white with the neutral line.
void MtgKpiTile::restyle()
{
    setStyleSheet(QStringLiteral("MtgKpiTile{background:%1;border:%2 solid %3;"
                                 "border-radius:12px;}")
                      .arg(m_selected ? mtg::css(m_color, 0.07) : QStringLiteral("white"),
                           m_selected ? QStringLiteral("1.4px") : QStringLiteral("1px"),
                           m_selected ? mtg::css(m_color) : mtg::css(kitColor(mtg::line))));
}

void MtgKpiTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The tile does not select itself; the owner decides and calls setSelected. Letting go outside
    // the tile does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

MtgKpiGrid::MtgKpiGrid(const QList<QWidget *> &tiles, int gap, QWidget *parent)
    : QWidget(parent), m_tiles(tiles), m_gap(gap)
{
    setObjectName(QStringLiteral("mtgKpiGrid"));
    // The grid becomes the parent and deletes the tiles with itself. It also keeps plain pointers
    // to them, so the list must hold no null and a tile must not be deleted while the grid is in
    // use.
    for (QWidget *tile : tiles)
        tile->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask for heightForWidth and could give the rows
    // too little room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int MtgKpiGrid::columns() const
{
    return mtg_kit::kpiColumns(int(m_tiles.size()), width());
}

int MtgKpiGrid::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    const int columns = mtg_kit::kpiColumns(int(m_tiles.size()), width);
    // Division rounded up: 5 tiles in 3 columns give (5 + 2) / 3 = 2 rows. With tiles 60 high and
    // a gap of 8 the grid then needs 2 * 60 + 8 = 128 px.
    const int rows = int((m_tiles.size() + columns - 1) / columns);
    const int tileHeight = tallestTile(mtg_kit::kpiTileWidth(int(m_tiles.size()), width, m_gap));
    return rows * tileHeight + (rows - 1) * m_gap;
}

// All tiles share the height of the tallest, so the rows line up. Tiles with wrapped text are
// measured at the width they will get, the others by their size hint.
int MtgKpiGrid::tallestTile(int tileWidth) const
{
    int tallest = 0;
    for (QWidget *tile : m_tiles)
        tallest = std::max(tallest, tile->hasHeightForWidth() ? tile->heightForWidth(tileWidth)
                                                              : tile->sizeHint().height());
    return tallest;
}

QSize MtgKpiGrid::sizeHint() const
{
    // The floor of 300 px keeps the hint sensible while the grid is still very narrow; the height
    // is worked out for that same width.
    const int w = std::max(width(), 300);
    return {w, heightForWidth(w)};
}

void MtgKpiGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width());
}

// Must compute columns, width and height just as heightForWidth does, or the last row would not
// match the height the grid asked for.
void MtgKpiGrid::place(int width)
{
    if (m_tiles.isEmpty())
        return;
    const int n = int(m_tiles.size());
    const int columns = mtg_kit::kpiColumns(n, width);
    const int tileWidth = mtg_kit::kpiTileWidth(n, width, m_gap);
    const int tileHeight = tallestTile(tileWidth);
    for (int i = 0; i < n; ++i) {
        // Fills row by row. In 3 columns, tile 4 (counted from 0) lands in row 1, column 1; with
        // tiles of 128 by 60 and a gap of 8 its corner is at 136, 68.
        const int r = i / columns;
        const int c = i % columns;
        m_tiles[i]->setGeometry(c * (tileWidth + m_gap), r * (tileHeight + m_gap), tileWidth,
                                tileHeight);
    }
}

// Collects the lines in a fixed order: the draft's own warnings, then clashes with existing
// entries, then what is still to be filled in.
QStringList CrmAiNotice::issueLines(const AiNoticeDraft &draft)
{
    QStringList lines = draft.warnings;
    // Title and time are inserted in one call, so a title that contains "%2" is shown as it is.
    for (const auto &clash : draft.clashes)
        lines << QStringLiteral("You already have \"%1\" at %2.")
                     .arg(clash.first,
                          date_utils::formatIst(clash.second, QStringLiteral("hh:mm a")));
    // Only a meeting needs a date and time. One missing piece is asked for at a time: without a
    // date the time is not mentioned, and an hour without a minute still counts as no time.
    if (draft.kind == QLatin1String("meeting")) {
        if (!draft.hasDate)
            lines << QStringLiteral("Pick the date.");
        else if (!draft.hasHour || !draft.hasMinute)
            lines << QStringLiteral("Pick the time.");
    }
    return lines;
}

// Built once from the draft and not updated afterwards. The heading is there even when there are
// no issues, since it asks for a check of the filled-in values.
CrmAiNotice::CrmAiNotice(const AiNoticeDraft &draft, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("crmAiNotice"));
    const QColor brand = kitColor(mtg::brandBlue);
    setStyleSheet(QStringLiteral("#crmAiNotice{background:%1;border:1px solid %2;"
                                 "border-radius:8px;}")
                      .arg(mtg::css(brand, 0.05), mtg::css(brand, 0.25)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(kitIcon(QStringLiteral("auto_awesome"), brand, 15));
    head->addWidget(kitLabel(QStringLiteral("Filled in from your note. Check it before saving."),
                             QStringLiteral("font-size:12.5px;font-weight:bold;border:none;"
                                            "color:%1;")
                                 .arg(mtg::css(brand))),
                    1);
    column->addLayout(head);
    const QColor amber = kitColor(mtg::amber);
    for (const QString &line : issueLines(draft)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(kitIcon(QStringLiteral("error_outline"), amber, 13));
        auto *text = kitLabel(
            line, QStringLiteral("font-size:12px;border:none;color:%1;").arg(mtg::css(amber)));
        // Warnings can be of any length, so they wrap instead of widening the form.
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
}
