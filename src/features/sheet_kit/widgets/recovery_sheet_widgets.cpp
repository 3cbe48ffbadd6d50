/*
 * Builds the pieces stacked in the dark panel as free functions that keep no state between calls.
 * Apart from the title, which is a single label, a piece is a container from part() with a row or
 * column layout and its labels as children. The caller holds one widget per piece, and deleting it
 * deletes what is inside.
 */
#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_fit_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace recovery_look;

} // namespace

namespace recovery_sheet_widgets {

QColor white(qreal opacity)
{
    // The constant needs its qualified name: a plain white would find this function first.
    return color(recovery_look::white, opacity);
}

QWidget *recoveryPanelHeading(const QString &text, const QString &trailing, QWidget *parent)
{
    QWidget *row = part("panelHeading", parent);
    QHBoxLayout *line = rowLayout(row);
    QLabel *title = label(text.toUpper(), "panelHeading", "panelHeadingText", row);
    QFont f = title->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    title->setFont(f);
    line->addWidget(title, 1);
    if (!trailing.isEmpty())
        line->addWidget(label(trailing, "panelTrailing", "panelHeadingTrailing", row));
    return row;
}

QLabel *recoveryPanelTitle(const QString &text, bool dim, QWidget *parent)
{
    QLabel *title = label(text, "panelTitle", "panelTitle", parent);
    recovery_look::apply(title);
    title->setWordWrap(true);
    // A style sheet that selects on this property reads it when the label is polished, so code
    // that changes dim later has to repolish the label.
    title->setProperty("dim", dim);
    return title;
}

QWidget *recoveryPanelNote(const QString &text, const QString &icon, QWidget *parent)
{
    QWidget *row = part("panelNote", parent);
    QHBoxLayout *line = rowLayout(row, wrapSpacing);
    // Top alignment keeps the icon beside the first line when the text wraps. Without an icon the
    // text starts at the row's left edge.
    if (!icon.isEmpty())
        line->addWidget(iconLabel(icon, white(panelNoteIcon), panelNoteIconSize, row), 0,
                        Qt::AlignTop);
    QLabel *body = label(text, "panelNote", "panelNoteText", row);
    body->setWordWrap(true);
    line->addWidget(body, 1);
    return row;
}

QWidget *recoveryPanelFigure(const QString &label, const QString &value, QWidget *parent)
{
    QWidget *row = part("panelFigure", parent);
    QHBoxLayout *line = rowLayout(row, panelFigureGap);
    // The parameter label hides the function of that name, hence the qualified call.
    QLabel *name = recovery_look::label(label, "panelFigureLabel", "panelFigureLabel", row);
    name->setWordWrap(true);
    QLabel *amount = recovery_look::label(value, "panelFigureValue", "panelFigureValue", row);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(name, 1);
    line->addWidget(amount);
    return row;
}

QWidget *recoveryPanelTotal(const QString &label, const QString &value, QWidget *parent)
{
    QWidget *box = part("panelTotal", parent);
    QVBoxLayout *column = columnLayout(box, 2);
    column->addWidget(recovery_look::label(label, "panelTotalLabel", "panelTotalLabel", box));
    // Created directly rather than through label(), so the object name and role are set by hand
    // below.
    auto *amount = new RecoveryFitLabel(value, textPanelTotal, box);
    amount->setObjectName(QStringLiteral("panelTotalValue"));
    setRole(amount, "panelTotalValue");
    column->addWidget(amount);
    return box;
}

QWidget *recoveryPanelDivider(QWidget *parent)
{
    QWidget *box = part("panelDivider", parent);
    QVBoxLayout *column = columnLayout(box);
    column->setContentsMargins(0, panelRuleGap, 0, panelRuleGap);
    column->addWidget(divider("panelRule", box));
    return box;
}

} // namespace recovery_sheet_widgets
