/*
 * Builds the pieces of a recovery panel as ready-made widgets: headings, titles, notes, figures,
 * totals and dividers. Each function creates its widget under the given parent, applies the shared
 * recovery look, and tags parts with object names and style roles, so colours and fonts mostly
 * come from that look and not from here. The total is the exception in that its amount is a
 * FitLabel, which recomputes its font size whenever it is resized. Values arrive as finished text
 * and are not formatted here.
 */
#include "features/crm/recovery/recovery_sheet_widgets.h"

#include "features/crm/recovery/recovery_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

using namespace recovery_look;

// A one-line label whose font shrinks so that the text fits its width; never larger than the
// given size.
class FitLabel : public QLabel
{
public:
    // m_pixelSize keeps the nominal size apart from the current font, so that shrinking is never
    // cumulative.
    FitLabel(const QString &text, qreal nominal, QWidget *parent)
        : QLabel(parent), m_pixelSize(fontPx(nominal))
    {
        setTextFormat(Qt::PlainText);
        QLabel::setText(text);
        // Ignoring the horizontal hint lets a layout make the label narrower than its text;
        // otherwise a long amount would widen the panel instead of shrinking the font.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(m_pixelSize);
        f.setWeight(QFont::Bold);
        setFont(f);
        // Reserves the height of the full-size font, so the row does not get lower when the text
        // shrinks.
        setMinimumHeight(QFontMetrics(f).height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        QFont f = font();
        // Measuring starts from the nominal size each time, which lets the text grow back when the
        // label widens.
        f.setPixelSize(m_pixelSize);
        const int full = QFontMetrics(f).horizontalAdvance(text());
        const int room = contentsRect().width();
        // The size scales with room over full width: 30 px text that is 200 wide in a room of 150
        // becomes 30 * 150 / 200 = 22 px, rounded down. The lower bound of 1 is there because a
        // pixel size must be positive.
        if (full > room && full > 0)
            f.setPixelSize(qMax(1, m_pixelSize * room / full));
        // Setting the font only on a change avoids needless relayouts from within a resize.
        if (f != font())
            setFont(f);
    }

private:
    int m_pixelSize;
};

} // namespace

namespace recovery_sheet_widgets {

QColor white(qreal opacity)
{
    // The constant needs its namespace here, because this function's own name hides it.
    return color(recovery_look::white, opacity);
}

QWidget *recoveryPanelHeading(const QString &text, const QString &trailing, QWidget *parent)
{
    auto *row = new QWidget(parent);
    recovery_look::apply(row);
    row->setObjectName(QStringLiteral("panelHeading"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *title = label(text.toUpper(), "panelHeading", row);
    title->setObjectName(QStringLiteral("panelHeadingText"));
    // font() returns a copy, so the letter spacing takes effect only once the font is set back.
    QFont f = title->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    title->setFont(f);
    line->addWidget(title, 1);
    if (!trailing.isEmpty()) {
        QLabel *end = label(trailing, "panelTrailing", row);
        end->setObjectName(QStringLiteral("panelHeadingTrailing"));
        line->addWidget(end);
    }
    return row;
}

QLabel *recoveryPanelTitle(const QString &text, bool dim, QWidget *parent)
{
    QLabel *title = label(text, "panelTitle", parent);
    recovery_look::apply(title);
    title->setObjectName(QStringLiteral("panelTitle"));
    title->setWordWrap(true);
    // dim is stored as a dynamic property that style selectors can match; nothing else here
    // depends on it.
    title->setProperty("dim", dim);
    return title;
}

QWidget *recoveryPanelNote(const QString &text, const QString &icon, QWidget *parent)
{
    auto *row = new QWidget(parent);
    recovery_look::apply(row);
    row->setObjectName(QStringLiteral("panelNote"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(wrapSpacing);
    // Top alignment keeps the icon beside the first line when the note wraps. An empty icon name
    // adds no label, so the text starts at the left edge.
    if (!icon.isEmpty())
        line->addWidget(iconLabel(icon, white(panelNoteIcon), panelNoteIconSize, row), 0,
                        Qt::AlignTop);
    QLabel *body = label(text, "panelNote", row);
    body->setObjectName(QStringLiteral("panelNoteText"));
    body->setWordWrap(true);
    line->addWidget(body, 1);
    return row;
}

QWidget *recoveryPanelFigure(const QString &label, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    recovery_look::apply(row);
    row->setObjectName(QStringLiteral("panelFigure"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(panelFigureGap);
    // The helper is qualified because the parameter named label hides it.
    QLabel *name = recovery_look::label(label, "panelFigureLabel", row);
    name->setObjectName(QStringLiteral("panelFigureLabel"));
    name->setWordWrap(true);
    QLabel *amount = recovery_look::label(value, "panelFigureValue", row);
    amount->setObjectName(QStringLiteral("panelFigureValue"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The name takes the spare width and wraps, while the value keeps its own width at the right.
    line->addWidget(name, 1);
    line->addWidget(amount);
    return row;
}

QWidget *recoveryPanelTotal(const QString &label, const QString &value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    recovery_look::apply(box);
    box->setObjectName(QStringLiteral("panelTotal"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel *name = recovery_look::label(label, "panelTotalLabel", box);
    name->setObjectName(QStringLiteral("panelTotalLabel"));
    auto *amount = new FitLabel(value, textPanelTotal, box);
    amount->setObjectName(QStringLiteral("panelTotalValue"));
    // The role is set by hand because FitLabel is constructed directly and does not go through the
    // label helper, which takes the role as an argument.
    setRole(amount, "panelTotalValue");
    column->addWidget(name);
    column->addWidget(amount);
    return box;
}

QWidget *recoveryPanelDivider(QWidget *parent)
{
    auto *box = new QWidget(parent);
    recovery_look::apply(box);
    box->setObjectName(QStringLiteral("panelDivider"));
    auto *column = new QVBoxLayout(box);
    // The gaps are margins inside the box, so the divider is 1 + 2 * panelRuleGap high in total.
    column->setContentsMargins(0, panelRuleGap, 0, panelRuleGap);
    auto *rule = new QFrame(box);
    setRole(rule, "panelRule");
    rule->setFixedHeight(1);
    column->addWidget(rule);
    return box;
}

} // namespace recovery_sheet_widgets
