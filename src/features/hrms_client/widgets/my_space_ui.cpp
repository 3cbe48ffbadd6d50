/*
 * Builds the parts of the my-space screens: a captioned fact, a titled card that lays facts out in
 * rows, and a bar for choosing a performance cycle. Each widget is assembled once in its
 * constructor from the data passed in. The cycle bar reports a new choice through its callback and
 * does not update its own state box, so the owner has to build the bar again with the new id. JSON
 * values are turned into text by one shared function, so facts and cycles read them alike.
 */
#include "features/hrms_client/widgets/my_space_ui.h"

#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/performance_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/perf_picker_box.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace hr_look;

QColor cycleColor(performance_common::PerfWhen when)
{
    switch (when) {
    case performance_common::PerfWhen::Upcoming:
        return hr_look::color(brandBlue);
    case performance_common::PerfWhen::Running:
        return hr_look::color(success);
    case performance_common::PerfWhen::Ended:
        // Ended falls to the slate return below, as would a value outside the three cases.
        break;
    }
    return hr_look::color(slate);
}

// The start and end dates decide the phase, and the phase colour then drives the fill, border,
// icon and first line together. A running cycle, for example, gets the success colour at 7 % as
// fill and at 22 % as border.
QWidget *cycleStateBox(const QJsonObject &cycle)
{
    const QString start = person_name::text(cycle.value(QStringLiteral("start_date")));
    const QString end = person_name::text(cycle.value(QStringLiteral("end_date")));
    const auto when = performance_common::perfWhen(start, end);
    const QColor c = cycleColor(when);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("msCycleState"));
    // Makes a bare QWidget paint the background and border of its style sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(52);
    // The id selector limits the rule to this box; without it the labels inside would get the same
    // border.
    box->setStyleSheet(
        boxSheet(QStringLiteral("#msCycleState"), at(c.rgba(), 0.07), at(c.rgba(), 0.22), 1, 12));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(iconLabel(when == performance_common::PerfWhen::Ended
                                 ? QStringLiteral("history")
                                 : QStringLiteral("schedule"),
                             18, c));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto *first = new ElidedLabel(performance_common::perfWhenLine(start, end));
    first->setObjectName(QStringLiteral("msCycleWhen"));
    first->setFont(hr_look::font(12.5, theme::weightBold));
    first->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(c)));
    auto *second = new ElidedLabel(performance_common::perfSpan(start, end));
    second->setObjectName(QStringLiteral("msCycleSpan"));
    second->setFont(hr_look::font(11));
    second->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(slate)));
    lines->addWidget(first);
    lines->addWidget(second);
    row->addLayout(lines, 1);
    return box;
}

} // namespace

// ---- MsFact

bool MsFact::isEmptyValue(const QJsonValue &value)
{
    // Text made of spaces only counts as empty too, so it is replaced by the placeholder.
    return person_name::text(value).trimmed().isEmpty();
}

MsFact::MsFact(const QString &labelText, const QJsonValue &value, const QString &icon,
               const QString &placeholder, const QColor &valueColor, QWidget *parent)
    : QWidget(parent), m_placeholder(isEmptyValue(value))
{
    setObjectName(QStringLiteral("msFact"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // Keeps the caption at the top when a neighbour in the same row is taller because its value
    // wraps.
    column->setAlignment(Qt::AlignTop);
    auto *caption = new QHBoxLayout;
    caption->setSpacing(4);
    if (!icon.isEmpty())
        caption->addWidget(iconLabel(icon, 13, hr_look::color(muted)));
    auto *name = new ElidedLabel(labelText.toUpper());
    name->setObjectName(QStringLiteral("msFactLabel"));
    name->setFont(hr_look::font(9.5, theme::weightBold, 0.6));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(muted)));
    caption->addWidget(name, 1);
    column->addLayout(caption);
    // A placeholder is muted and lighter in weight and ignores valueColor. A real value uses
    // valueColor, or ink when that colour is invalid.
    QLabel *shown = m_placeholder ? label(placeholder, 13.5, muted, theme::weightMedium)
                                  : label(person_name::text(value), 13.5,
                                          valueColor.isValid() ? valueColor : hr_look::color(ink),
                                          theme::weightSemiBold);
    shown->setObjectName(QStringLiteral("msFactValue"));
    shown->setWordWrap(true);
    column->addWidget(shown);
}

// ---- MsFactPanel

MsFactPanel::MsFactPanel(const Options &o, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("msFactPanel"));
    const QColor c = o.color.isValid() ? o.color : hr_look::color(brandBlue);
    auto *column = new QVBoxLayout(this);
    // The children cover the panel, so this margin leaves a 1 px rim of the card from paintEvent
    // visible around them.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("msPanelHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#msPanelHeader { background: %1; border: none;"
                                         " border-bottom: 1px solid %2;"
                                         " border-top-left-radius: 15px;"
                                         " border-top-right-radius: 15px; }")
                              .arg(theme::css(at(c.rgba(), 0.06)), theme::css(at(c.rgba(), 0.16))));
    auto *headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(16, 12, 16, 12);
    headRow->setSpacing(10);
    auto *square = iconLabel(o.icon, 15, c);
    square->setObjectName(QStringLiteral("msPanelIcon"));
    // Overrides the 15 px size set by iconLabel, so the glyph sits centred in a 30 px tinted
    // square.
    square->setFixedSize(30, 30);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 9px;").arg(theme::css(at(c.rgba(), 0.13))));
    headRow->addWidget(square);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto *title = new QLabel(o.title.toUpper());
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("msPanelTitle"));
    title->setFont(hr_look::font(11, theme::weightBold + 100, 1.0));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(c)));
    titles->addWidget(title);
    if (!o.subtitle.isEmpty())
        titles->addWidget(label(o.subtitle, 11, slate));
    headRow->addLayout(titles, 1);
    column->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    // At least one column is needed: with 0 the loop below would never advance.
    const int columns = std::max(1, o.columns);
    for (int i = 0; i < o.facts.size(); i += columns) {
        QList<QWidget *> cells;
        // The last row is filled up with null cells, so each line gets the same number: five facts
        // in two columns give (0, 1), (2, 3) and (4, null).
        for (int k = 0; k < columns; ++k)
            cells << (i + k < o.facts.size() ? o.facts[i + k] : nullptr);
        body->addWidget(new WfLine(cells, 16));
    }
    if (o.note) {
        body->addSpacing(15 - body->spacing());
        body->addWidget(o.note);
    }
    column->addLayout(body);
}

void MsFactPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Wf::card().paint(p, QRectF(rect()), QRectF(rect()));
}

// ---- MsCycleBar

std::optional<QJsonObject> MsCycleBar::cycleOf(const QJsonArray &cycles, std::optional<int> id)
{
    // Without an id there is no selection, which is not the same as an id that matches nothing,
    // though both return nothing.
    if (!id)
        return std::nullopt;
    for (const QJsonValue &v : cycles) {
        const QJsonObject cycle = v.toObject();
        const QJsonValue cid = cycle.value(QStringLiteral("id"));
        if (cid.isDouble() && cid.toDouble() == *id)
            return cycle;
    }
    return std::nullopt;
}

MsCycleBar::MsCycleBar(const QJsonArray &cycles, std::optional<int> selectedId,
                       std::function<void(int)> onChange, int horizontalPadding, int availableWidth,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("msCycleBar"));
    m_dropdown = new SearchableDropdown;
    m_dropdown->setObjectName(QStringLiteral("msCycleDropdown"));
    m_dropdown->setPlain(true);
    m_dropdown->setLabel(QStringLiteral("Cycle"));
    m_dropdown->setHint(QStringLiteral("No cycle"));
    QList<DropdownItem> items;
    for (const QJsonValue &v : cycles) {
        const QJsonObject cycle = v.toObject();
        QString text = person_name::text(cycle.value(QStringLiteral("name")));
        if (cycle.value(QStringLiteral("status")).toString() == QLatin1String("CLOSED"))
            text += QStringLiteral(" (closed)");
        items << DropdownItem{cycle.value(QStringLiteral("id")).toVariant().toInt(), text, {}, {}};
    }
    m_dropdown->setItems(items);
    // No selection is passed as an invalid QVariant, since any integer, 0 included, could be read
    // as an id.
    m_dropdown->setValue(selectedId ? QVariant(*selectedId) : QVariant());
    m_dropdown->setEnabled(!cycles.isEmpty());
    // onChange is captured by value because the constructor's parameter is gone when the signal
    // fires. An invalid value is not passed on, as toInt() would turn it into cycle 0.
    connect(m_dropdown, &SearchableDropdown::changed, this, [onChange](const QVariant &v) {
        if (onChange && v.isValid())
            onChange(v.toInt());
    });
    auto *picker =
        new PerfPickerBox(QStringLiteral("Cycle"), QStringLiteral("event_repeat"), m_dropdown);

    auto *inner = new QWidget;
    // The caller supplies the width, because the widget has not been laid out yet. The choice is
    // made once and does not follow a later resize: 700 puts picker and state side by side, 699
    // stacks them.
    const bool wide = availableWidth >= 700;
    auto *layout = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(wide ? 12 : 10);
    layout->addWidget(picker, 1);
    // The state box appears only when the selected id is found in the list; otherwise the picker
    // stands alone.
    if (const auto cycle = cycleOf(cycles, selectedId)) {
        m_state = cycleStateBox(*cycle);
        layout->addWidget(m_state, 1);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new WfToolbar(inner, horizontalPadding, 12));
}
