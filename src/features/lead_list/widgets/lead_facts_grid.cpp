/*
 * Shows one lead's facts as a bordered card and keeps the widgets in step with the lead as it
 * changes. lead_fact_cells::build() turns the lead into cells, startBody() and buildRows() make
 * their widgets in a hidden body, and finishBody() puts that body in place of the shown one. A
 * later lead goes through planRefill() and refillCells(), which touch just the changed cells, and
 * falls back to a new body when the set of facts differs. Both paths can run whole or in steps,
 * and they are never under way together. refillCell() finds widgets by the object names
 * cellWidget() and valueWidget() give them, so the two sides must change together.
 */
#include "features/lead_list/widgets/lead_facts_grid.h"

#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_facts_look.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace facts_look = lead_facts_look;
using Cell = LeadFactCell;

namespace {

// A row of the card: a bottom border and, between two cells, a dividing line.
class FactRow : public QWidget
{
public:
    // With divided set the row also paints a middle line, which buildRows() asks for when it lays
    // out two columns.
    FactRow(QWidget *parent, bool divided) : QWidget(parent), m_divided(divided) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor rule = facts_look::color(facts_look::rule);
        // The row paints its lines itself, under its children. They stay visible because
        // buildRows() leaves a bottom margin of 1 and a gap of 1 between the cells. In a row 441
        // wide the cells take 220 each, and the gap falls at x = 220, which is width() / 2.
        p.fillRect(QRect(0, height() - 1, width(), 1), rule);
        if (m_divided)
            p.fillRect(QRect(width() / 2, 0, 1, height() - 1), rule);
    }

private:
    bool m_divided;
};

// A row that reports a left click released on it.
class TapRow : public QWidget
{
public:
    using QWidget::QWidget;
    // May be left unset: the release handler tests it first, since calling an empty std::function
    // throws.
    std::function<void()> tapped;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The widget pressed on also gets the release when the pointer has left it, so the
        // position is checked: dragging off the row before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            tapped)
            tapped();
    }
};

// The remarks row: grey ground and a bottom border.
class RemarksRow : public TapRow
{
public:
    using TapRow::TapRow;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), facts_look::color(facts_look::remarksFill));
        // Painted after the ground, which covers the whole row and would otherwise hide the line.
        // remarksRow() adds 1 to the bottom margin to keep its contents off it.
        p.fillRect(QRect(0, height() - 1, width(), 1), facts_look::color(facts_look::rule));
    }
};

// Gives the tail of a cell's object name, such as "fact_mobile" for Mobile. The switch has no
// default, so a compiler can warn when a new fact lacks a key; a value outside the enum gives an
// empty string.
QString factKey(LeadFact fact)
{
    switch (fact) {
    case LeadFact::Mobile:
        return QStringLiteral("mobile");
    case LeadFact::AlternateMobile:
        return QStringLiteral("alternateMobile");
    case LeadFact::Email:
        return QStringLiteral("email");
    case LeadFact::City:
        return QStringLiteral("city");
    case LeadFact::State:
        return QStringLiteral("state");
    case LeadFact::Pincode:
        return QStringLiteral("pincode");
    case LeadFact::OnboardingAs:
        return QStringLiteral("onboardingAs");
    case LeadFact::StarRating:
        return QStringLiteral("starRating");
    case LeadFact::Product:
        return QStringLiteral("product");
    case LeadFact::Category:
        return QStringLiteral("category");
    case LeadFact::Source:
        return QStringLiteral("source");
    case LeadFact::AssignedTo:
        return QStringLiteral("assignedTo");
    case LeadFact::ClosedBy:
        return QStringLiteral("closedBy");
    case LeadFact::AttemptOutcome:
        return QStringLiteral("attemptOutcome");
    case LeadFact::NextAttempt:
        return QStringLiteral("nextAttempt");
    }
    return {};
}

// The colour and weight for empty or filled are fixed here and refilling changes only the text. A
// value that goes from one to the other therefore needs a new label, which is why Kind::Empty
// counts as another shape and the remarks row is replaced when it turns blank.
QLabel *valueLabel(const QString &text, bool empty, QWidget *parent)
{
    auto *l = lead_activity_look::label(text, empty ? facts_look::empty : facts_look::ink,
                                        facts_look::valueSize,
                                        empty ? theme::weightRegular : theme::weightMedium, parent);
    // refillCell() and refillCells() look the label up by this name, so a cell must hold no more
    // than one.
    l->setObjectName(QStringLiteral("factValue"));
    l->setWordWrap(true);
    return l;
}

// Returns the widget and hands its layout back through the second argument. Callers add their
// parts and then a stretch, which keeps the parts together at the left.
QWidget *row(QWidget *parent, QLayout **layout)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(facts_look::valueGap);
    *layout = h;
    return w;
}

} // namespace

LeadFactsGrid::LeadFactsGrid(const Lead &lead, QWidget *parent)
    : LeadFactsGrid(lead, Build::AtOnce, parent)
{
}

LeadFactsGrid::LeadFactsGrid(const Lead &lead, Build build, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_live(new LiveState(this, this)),
      m_send(new send::SendGuard(this,
                                 {QStringLiteral("the primary number"), QStringLiteral("changed")}))
{
    setObjectName(QStringLiteral("leadFactsGrid"));
    m_send->setShowsErrors(false); // shown in the pane's own look
    m_layout = new QVBoxLayout(this);
    // Leaves the outermost pixel free for the border drawn in paintEvent(); sizeHint() adds the
    // same pixel on both sides.
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    // The animation opens the card by raising its maximum height. The cap must go once it
    // finishes, or the card could not grow past that height when a later lead needs more room.
    m_animation = new QPropertyAnimation(this, "maximumHeight", this);
    m_animation->setDuration(facts_look::expandMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QPropertyAnimation::finished, this,
            [this] { setMaximumHeight(QWIDGETSIZE_MAX); });
    if (build == Build::AtOnce)
        rebuild();
}

// Each call does one piece of work. With 15 cells in two columns there are 8 rows: the first call
// starts the body and builds 3, the second builds 3, the third the last 2, and the fourth puts the
// body in place and returns true.
bool LeadFactsGrid::buildStep()
{
    if (m_building) {
        // The rows a few a step, then the body put in place (with its remarks and toggle) on
        // a step of its own.
        if (m_buildNext < m_buildCells.size()) {
            buildRows(kRowsPerStep);
            return false;
        }
        finishBody();
        return true;
    }
    // A body being built and a refill cannot both exist: startBody() drops the refill, and
    // planRefill() refuses while a body is being built. The order of these two tests therefore
    // loses no work.
    if (m_refilling)
        return refillCells(kCellsPerStep);
    // A body with nothing pending is already whole, so further calls are harmless and keep
    // returning true.
    if (m_body)
        return true;
    startBody();
    buildRows(kRowsPerStep);
    return false;
}

void LeadFactsGrid::setLead(const Lead &lead)
{
    // Stored before anything else, because the refill, the rebuild and the remarks row all read
    // the lead from m_lead.
    m_lead = lead;
    // A grid still building is built for this lead instead.
    if (!refill())
        rebuild();
}

// Does the first step itself, so it can return true straight away: when no cell needs a new
// widget, refillCells() applies every change in that one call. When the facts differ, the old body
// stays on show until finishBody() replaces it.
bool LeadFactsGrid::beginLead(const Lead &lead)
{
    m_lead = lead;
    if (!planRefill())
        startBody(); // of another shape, or not yet built: built afresh, in steps too
    return buildStep();
}

namespace {

// Equal cells are left untouched by a refill. A field that affects what a cell shows must be
// compared here, or a change in it alone would never reach the screen.
bool sameCell(const Cell &a, const Cell &b)
{
    return a.fact == b.fact && a.icon == b.icon && a.label == b.label && a.kind == b.kind &&
           a.text == b.text && a.tags == b.tags && a.stars == b.stars &&
           a.copyLabel == b.copyLabel && a.mark == b.mark && a.badge == b.badge &&
           a.empty == b.empty && a.editable == b.editable;
}

// Whether a cell for b is the cell built for a with other texts, colours or pictures: the
// same widgets in the same places, so that it is refilled in place.
bool sameShape(const Cell &a, const Cell &b)
{
    // These are the parts refillCell() does not redraw, so a difference in one of them calls for a
    // new widget. For the badge only its presence counts: Overdue to Today recolours the same tag,
    // while None to Today needs a tag that was never made.
    if (a.fact != b.fact || a.kind != b.kind || a.icon != b.icon || a.label != b.label ||
        a.editable != b.editable || a.copyLabel != b.copyLabel || a.mark != b.mark ||
        (a.badge == Cell::Badge::None) != (b.badge == Cell::Badge::None))
        return false;
    switch (a.kind) {
    // There is one widget per tag, so going from two tags to three is another shape, while two
    // other tags are not.
    case Cell::Kind::Tags:
        return a.tags.size() == b.tags.size();
    // The tag is built with or without an icon, so two categories share a shape when both have one
    // or both have none. value(0) copes with an empty tag list, where at(0) would not.
    case Cell::Kind::Category:
        return LeadCategoryStyle::of(a.tags.value(0)).icon.isEmpty() ==
               LeadCategoryStyle::of(b.tags.value(0)).icon.isEmpty();
    default:
        return true;
    }
}

// The colours and text of a next-attempt badge.
struct BadgeLook
{
    QString text;
    QRgb fg = 0;
    QRgb bg = 0;
};

// None gives a look with an empty text, which valueWidget() takes as the sign to build no badge.
BadgeLook badgeLook(Cell::Badge badge)
{
    switch (badge) {
    case Cell::Badge::Overdue:
        return {QStringLiteral("Overdue"), facts_look::red, facts_look::redFill};
    case Cell::Badge::Today:
        return {QStringLiteral("Today"), facts_look::star, facts_look::amberFill};
    case Cell::Badge::Tomorrow:
        return {QStringLiteral("Tomorrow"), facts_look::blue, facts_look::blueFill};
    case Cell::Badge::None:
        break;
    }
    return {};
}

// Stars count from 1. With filled at 3, stars 1 to 3 get the lit colour and stars 4 and 5 the
// unlit one.
QPixmap starPixmap(int n, int filled)
{
    return lead_activity_look::pixmap(
        QStringLiteral("star"),
        facts_look::color(n <= filled ? facts_look::star : facts_look::starOff),
        facts_look::starSize);
}

QIcon editIcon(bool empty)
{
    return lead_activity_look::icon(empty ? QStringLiteral("add") : QStringLiteral("edit"),
                                    facts_look::color(facts_look::muted), facts_look::editIconSize);
}

// Gives the cell w, built for old, what a cell built for cell shows (sameShape(old, cell)).
void refillCell(QWidget *w, const Cell &old, const Cell &cell)
{
    // sameShape() has made sure both cells agree on being editable, so the button exists exactly
    // when it is wanted. Its icon is redrawn only when the fact went from empty to filled or back.
    if (cell.editable) {
        if (auto *edit = w->findChild<QToolButton *>(QStringLiteral("factEditButton"))) {
            if (old.empty != cell.empty)
                edit->setIcon(editIcon(cell.empty));
            edit->setToolTip(cell.editTooltip());
        }
    }
    const auto setValue = [w](const QString &text) {
        if (auto *value = w->findChild<QLabel *>(QStringLiteral("factValue")))
            value->setText(text);
    };
    switch (cell.kind) {
    case Cell::Kind::Text:
    case Cell::Kind::Empty:
        setValue(cell.text);
        break;
    // The badge shows the first letter of the trimmed name, so " asha" gives "A". The label keeps
    // the text as it came.
    case Cell::Kind::Person:
        if (auto *badge = w->findChild<QWidget *>(QStringLiteral("personBadge")))
            facts_look::fillTag(badge, cell.text.trimmed().left(1).toUpper(),
                                facts_look::color(facts_look::personText),
                                facts_look::color(facts_look::personFill), {});
        setValue(cell.text);
        break;
    case Cell::Kind::Tags: {
        // The tags come back in the order they were made, which is the order of cell.tags, so tag
        // i takes text i. The shapes match, so the counts are equal; testing both sizes keeps the
        // indexing in range regardless.
        const QList<QWidget *> tags = w->findChildren<QWidget *>(QStringLiteral("factTag"));
        for (qsizetype i = 0; i < tags.size() && i < cell.tags.size(); ++i)
            facts_look::fillTag(tags.at(i), cell.tags.at(i), facts_look::color(facts_look::link),
                                facts_look::color(facts_look::productFill), {});
        break;
    }
    case Cell::Kind::Category:
        if (auto *tag = w->findChild<QWidget *>(QStringLiteral("factTag"))) {
            const LeadCategoryStyle style = LeadCategoryStyle::of(cell.tags.value(0));
            facts_look::fillTag(tag, cell.text, style.text, style.background, style.icon);
            // The property holds the code behind the shown text and has to follow it, as the
            // widget outlives the category it was built for.
            tag->setProperty("categoryCode", cell.tags.value(0));
        }
        break;
    case Cell::Kind::Stars:
        if (auto *stars = w->findChild<QWidget *>(QStringLiteral("factStars"))) {
            stars->setProperty("filled", cell.stars);
            // Only the direct children are the star labels, in order from the left, so star n is
            // at index n - 1.
            const QList<QLabel *> icons = stars->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            for (qsizetype n = 1; n <= icons.size(); ++n)
                lead_activity_look::setPixmap(icons.at(n - 1), starPixmap(int(n), cell.stars));
        }
        break;
    case Cell::Kind::Copyable:
    case Cell::Kind::Phone:
        setValue(cell.text);
        // The button holds its own value to copy. Without this it would go on copying the former
        // number while the label shows the new one.
        if (auto *copy = w->findChild<CopyCodeButton *>())
            copy->setValue(cell.text);
        break;
    case Cell::Kind::NextAttempt:
        setValue(cell.text);
        // Finds nothing when the cell has no badge, and then the cell should have none either,
        // since sameShape() compares whether there is one.
        if (auto *badge = w->findChild<QWidget *>(QStringLiteral("nextAttemptBadge"))) {
            const BadgeLook look = badgeLook(cell.badge);
            facts_look::fillTag(badge, look.text, facts_look::color(look.fg),
                                facts_look::color(look.bg), {});
        }
        break;
    }
}

// Puts fresh where old stands in its row; old goes later, as it may be delivering a click.
void swapIn(QWidget *old, QWidget *fresh)
{
    QWidget *row = old->parentWidget();
    // replaceWidget() keeps the place and stretch of the old cell and returns the old layout item,
    // which the caller owns and must delete. The old widget itself stays a child of the row until
    // deleteLater() takes effect.
    delete row->layout()->replaceWidget(old, fresh);
    old->hide();
    old->deleteLater();
    fresh->show();
}

} // namespace

bool LeadFactsGrid::refill()
{
    // With no limit on fresh cells, refillCells() gets through the plan in one call and returns
    // true, so false here means that planRefill() found another shape of grid.
    return planRefill() && refillCells(std::numeric_limits<int>::max());
}

bool LeadFactsGrid::planRefill()
{
    // An earlier plan was made for another lead, so its cells are thrown away even when this one
    // turns out not to be possible.
    dropRefill();
    if (!m_body || !m_remarks || m_building)
        return false;
    QList<Cell> cells = lead_fact_cells::build(m_lead);
    if (cells.size() != m_cells.size())
        return false;
    // Cells are matched by index, so the same facts must stand in the same order; otherwise a
    // widget would be refilled with another fact's value.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i).fact != m_cells.at(i).fact)
            return false;
    }
    // Lists only the changed cells that need a new widget. Changed cells of the same shape are
    // found again in refillCells(). The list may be empty and the refill still goes ahead, as
    // texts or remarks can have changed.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!sameCell(cells.at(i), m_cells.at(i)) && !sameShape(m_cells.at(i), cells.at(i)))
            m_refillIndexes << i;
    }
    m_refillCells = std::move(cells);
    m_refilling = true;
    return true;
}

void LeadFactsGrid::dropRefill()
{
    // These cells are already children of rows in the shown body, so clearing the list alone would
    // leave them there, hidden, for as long as the body lives.
    qDeleteAll(m_refillFresh); // never shown
    m_refillFresh.clear();
    m_refillIndexes.clear();
    m_refillCells.clear();
    m_refilling = false;
}

// The number of fresh cells doubles as the progress mark: the next to build is the index at that
// position in the plan. With 6 to build and 4 a step, the first call builds 4 and returns false;
// the second builds 2 and goes on to apply everything.
bool LeadFactsGrid::refillCells(int fresh)
{
    // The cells of another shape, built hidden beside the ones they replace.
    for (; fresh > 0 && m_refillFresh.size() < m_refillIndexes.size(); --fresh) {
        const qsizetype i = m_refillIndexes.at(m_refillFresh.size());
        QWidget *cell = cellWidget(m_refillCells.at(i), m_cellWidgets.at(i)->parentWidget());
        cell->hide(); // until swapped in, though its row shows meanwhile
        m_refillFresh << cell;
    }
    if (m_refillFresh.size() < m_refillIndexes.size())
        return false;
    // The plan is taken out of the members before any widget changes. From here the fresh cells
    // belong to the shown grid, and a later dropRefill() must not find and delete them.
    const QList<Cell> cells = std::exchange(m_refillCells, {});
    const QList<qsizetype> rebuilt = std::exchange(m_refillIndexes, {});
    const QList<QWidget *> freshCells = std::exchange(m_refillFresh, {});
    m_refilling = false;
    // m_cells still holds what the widgets show, which the comparison and refillCell() need. It is
    // replaced only after the swaps.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!sameCell(cells.at(i), m_cells.at(i)) && sameShape(m_cells.at(i), cells.at(i)))
            refillCell(m_cellWidgets.at(i), m_cells.at(i), cells.at(i));
    }
    // Each cell shown in a shown card lays the whole pane out at once: several are swapped in
    // behind the hidden body, which then lays out once as it shows. (Not while the body holds
    // the focus: hiding it would move the focus.)
    QWidget *focus = QApplication::focusWidget();
    const bool behind = rebuilt.size() > 1 && m_body->isVisible() &&
                        !(focus && m_body->isAncestorOf(focus));
    if (behind)
        m_body->hide();
    // The two lists run in parallel: fresh cell k replaces the cell at index rebuilt[k]. With
    // rebuilt = {1, 4}, the second fresh cell takes the place of cell 4. m_cellWidgets must
    // follow, or the next refill would use a widget due for deletion.
    for (qsizetype k = 0; k < rebuilt.size(); ++k) {
        const qsizetype i = rebuilt.at(k);
        swapIn(m_cellWidgets.at(i), freshCells.at(k));
        m_cellWidgets[i] = freshCells.at(k);
    }
    if (behind)
        m_body->show();
    m_cells = cells;
    // A lead without remarks and one with blank remarks both read as none, so moving between them
    // keeps the row.
    const QString remarks = m_lead.remarks.value_or(QString());
    const auto none = [](const QString &text) { return text.trimmed().isEmpty(); };
    if (remarks != m_remarksText && none(remarks) == none(m_remarksText)) {
        // Still some remarks (or still none in another blank): the text alone changes.
        if (auto *value = m_remarks->findChild<QLabel *>(QStringLiteral("factValue")))
            value->setText(none(remarks) ? QStringLiteral("No remarks yet") : remarks);
        m_remarksText = remarks;
    } else if (remarks != m_remarksText) {
        // Going between none and some changes the label's look and the button from "Add" to
        // "Edit", so the row is built anew. It reads the new text from m_lead.
        QWidget *fresh = remarksRow(m_body);
        fresh->setVisible(m_expanded);
        auto *column = static_cast<QVBoxLayout *>(m_body->layout());
        delete column->replaceWidget(m_remarks, fresh);
        // applyExpanded() walks this list, so the fresh row has to take the old one's place in it
        // before the old one is deleted.
        m_moreRows.replace(m_moreRows.indexOf(m_remarks), fresh);
        m_remarks->hide();
        m_remarks->deleteLater();
        m_remarks = fresh;
        m_remarksText = remarks;
    }
    // The size hint comes from the body, so the parent layout has to be told to ask again.
    updateGeometry();
    return true;
}

void LeadFactsGrid::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    // Finishes at once whatever was left to do in steps. rebuild() ends in applyExpanded(false),
    // which picks up the new m_expanded, so the toggle needs no handling of its own here.
    if (!isBuilt()) {
        rebuild(); // shown as expanded by then
        return;
    }
    applyExpanded(true);
}

QSize LeadFactsGrid::sizeHint() const
{
    return m_body ? m_body->sizeHint() + QSize(2, 2) : QWidget::sizeHint();
}

void LeadFactsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), facts_look::cardRadius, facts_look::cardRadius);
    // The rows paint square to their edges, so the mask cuts them, and the other children, to the
    // card's rounded corners. It depends on the size and is made again on each resize.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    // A width of 440 gives two columns, 439 gives one. The rows are built for a fixed number of
    // columns, so crossing this width means a new body, while other resizes only stretch the
    // cells.
    const int columns = width() >= kTwoColumnWidth ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        if (m_body || m_building) // one built in steps and not begun begins with these
            rebuild();
    }
}

void LeadFactsGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(facts_look::color(facts_look::rule), 1));
    p.setBrush(facts_look::color(facts_look::surface));
    // A line one pixel wide is centred on its path, so the half-pixel inset puts it on whole
    // pixels; without it antialiasing would smear it over two.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), facts_look::cardRadius,
                      facts_look::cardRadius);
}

void LeadFactsGrid::rebuild()
{
    startBody();
    // The number of cells is an upper bound for the number of rows in either layout, so this
    // builds the rest in one go.
    buildRows(int(m_buildCells.size()));
    finishBody();
}

void LeadFactsGrid::startBody()
{
    // Must come while the old body still stands, as the dropped cells are children of its rows.
    dropRefill();
    delete m_building; // never shown, so not delivering a click
    m_building = new QWidget(this);
    m_building->hide(); // shown in the old body's place once whole
    m_building->setObjectName(QStringLiteral("factsBody"));
    auto *column = new QVBoxLayout(m_building);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_buildCells = lead_fact_cells::build(m_lead);
    m_buildWidgets.clear();
    m_buildMoreRows.clear();
    m_buildNext = 0;
}

void LeadFactsGrid::buildRows(int rows)
{
    auto *column = static_cast<QVBoxLayout *>(m_building->layout());
    // m_buildNext counts cells, not rows, and moves by a whole row even when the last one is part
    // full: 15 cells in two columns end at 16. m_columns must not change midway, which
    // resizeEvent() ensures by starting over.
    for (; rows > 0 && m_buildNext < m_buildCells.size(); --rows, m_buildNext += m_columns) {
        const qsizetype i = m_buildNext;
        auto *r = new FactRow(m_building, m_columns == 2);
        r->setObjectName(QStringLiteral("factRow"));
        auto *h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 1);
        h->setSpacing(1);
        // An odd last cell gets an empty stretch beside it with the same weight, so it keeps to
        // its half instead of filling the row.
        for (int c = 0; c < m_columns; ++c) {
            if (i + c < m_buildCells.size()) {
                QWidget *cell = cellWidget(m_buildCells.at(i + c), r);
                m_buildWidgets << cell;
                h->addWidget(cell, 1);
            } else
                h->addStretch(1);
        }
        column->addWidget(r);
        // i / m_columns is the row's index from 0. In two columns the cell at 8 opens row 4, the
        // first one hidden while closed; in one column that is the cell at 4.
        if (i / m_columns >= kRowsShown)
            m_buildMoreRows << r;
    }
}

void LeadFactsGrid::finishBody()
{
    if (m_body) {
        // Later: a button of the old body may be delivering the click that rebuilt it.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = std::exchange(m_building, nullptr);
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    // The lists for the shown body change together with m_body. Until this point they describe the
    // old body, so a build in steps can be abandoned without harm to what is on show.
    m_cells = std::exchange(m_buildCells, {});
    m_cellWidgets = std::exchange(m_buildWidgets, {});
    m_moreRows = std::exchange(m_buildMoreRows, {});
    QWidget *remarks = remarksRow(m_body);
    column->addWidget(remarks);
    // The remarks row opens and closes with the extra rows, so it joins them after m_moreRows has
    // been taken over and before applyExpanded() runs.
    m_moreRows << remarks;
    m_remarks = remarks;
    m_remarksText = m_lead.remarks.value_or(QString());

    auto *toggle = new TapRow(m_body);
    toggle->setObjectName(QStringLiteral("detailsToggle"));
    toggle->setFixedHeight(facts_look::toggleHeight);
    toggle->setCursor(Qt::PointingHandCursor);
    auto *th = new QHBoxLayout(toggle);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(facts_look::valueGap);
    th->addStretch(1);
    // Built without text or icon: applyExpanded() fills in both, so it has to run before the body
    // is shown.
    auto *toggleText = lead_activity_look::label({}, facts_look::link, facts_look::toggleTextSize,
                                                 theme::weightSemiBold, toggle);
    toggleText->setObjectName(QStringLiteral("detailsToggleText"));
    auto *toggleIcon = new QLabel(toggle);
    toggleIcon->setObjectName(QStringLiteral("detailsToggleIcon"));
    th->addWidget(toggleText);
    th->addWidget(toggleIcon);
    th->addStretch(1);
    toggle->tapped = [this] { setExpanded(!m_expanded); };
    column->addWidget(toggle);
    m_toggle = toggle;

    m_layout->addWidget(m_body);
    // Hides the extra rows while the body is still hidden, so they never flash up. It needs
    // m_toggle and the full m_moreRows, hence its place after both.
    applyExpanded(false);
    m_body->show();
}

void LeadFactsGrid::applyExpanded(bool animate)
{
    // Taken before the rows change, as the height the animation starts from.
    const int before = height();
    for (QWidget *r : std::as_const(m_moreRows))
        r->setVisible(m_expanded);
    auto *text = m_toggle->findChild<QLabel *>(QStringLiteral("detailsToggleText"));
    text->setText(m_expanded ? QStringLiteral("View less") : QStringLiteral("View more"));
    auto *icon = m_toggle->findChild<QLabel *>(QStringLiteral("detailsToggleIcon"));
    const QString arrow =
        m_expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
    lead_activity_look::setPixmap(icon, lead_activity_look::pixmap(
                                            arrow, facts_look::color(facts_look::link),
                                            facts_look::toggleIconSize));
    updateGeometry();
    // Only opening on a visible card is animated; closing takes effect at once. The end value is
    // read after the rows are made visible, so that the hint includes them.
    if (animate && isVisible() && m_expanded) {
        m_animation->stop();
        m_animation->setStartValue(before);
        m_animation->setEndValue(sizeHint().height());
        m_animation->start();
    }
}

QWidget *LeadFactsGrid::cellWidget(const Cell &cell, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("fact_") + factKey(cell.fact));
    // The right padding depends on whether there is an edit button, which is fixed at build time,
    // so sameShape() treats a change in editable as another shape.
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(facts_look::cellPaddingLeft, facts_look::cellPaddingV,
                          cell.editable ? facts_look::cellPaddingRightEdit
                                        : facts_look::cellPaddingRight,
                          facts_look::cellPaddingV);
    h->setSpacing(facts_look::cellGap);
    h->addWidget(lead_activity_look::iconLabel(cell.icon, facts_look::color(facts_look::muted),
                                               facts_look::cellIconSize, w),
                 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(facts_look::captionGap);
    auto *caption = lead_activity_look::label(cell.label.toUpper(), facts_look::muted,
                                              facts_look::captionSize, theme::weightSemiBold, w);
    caption->setFont(lead_activity_look::font(facts_look::captionSize, theme::weightSemiBold,
                                              facts_look::captionSpacing));
    caption->setObjectName(QStringLiteral("factCaption"));
    v->addWidget(caption);
    v->addWidget(valueWidget(cell, w));
    h->addLayout(v, 1);
    if (cell.editable) {
        auto *edit = new QToolButton(w);
        edit->setObjectName(QStringLiteral("factEditButton"));
        edit->setAutoRaise(true);
        edit->setFixedSize(facts_look::editButtonSize, facts_look::editButtonSize);
        edit->setIcon(editIcon(cell.empty));
        edit->setToolTip(cell.editTooltip());
        edit->setCursor(Qt::PointingHandCursor);
        // Copied out because the connection outlives this call, while cell is a reference that may
        // not.
        const LeadFact fact = cell.fact;
        connect(edit, &QToolButton::clicked, this, [this, edit, fact] {
            emit editRequested(fact, edit->mapToGlobal(QPoint(0, edit->height())));
        });
        h->addWidget(edit, 0, Qt::AlignTop);
    }
    return w;
}

// Builds the part of a cell that depends on its kind. A widget that a refill has to reach gets an
// object name here, and a new kind needs a matching case in refillCell().
QWidget *LeadFactsGrid::valueWidget(const Cell &cell, QWidget *parent)
{
    switch (cell.kind) {
    case Cell::Kind::Text:
        return valueLabel(cell.text, false, parent);
    case Cell::Kind::Empty:
        return valueLabel(cell.text, true, parent);
    case Cell::Kind::Person: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        const QString name = cell.text.trimmed();
        auto *badge =
            facts_look::tag(name.left(1).toUpper(), facts_look::color(facts_look::personText),
                            facts_look::color(facts_look::personFill), {}, w);
        badge->setObjectName(QStringLiteral("personBadge"));
        h->addWidget(badge);
        h->addWidget(valueLabel(cell.text, false, w));
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::Tags: {
        auto *w = new QWidget(parent);
        // The flow layout lets a long list of tags wrap onto further lines instead of widening the
        // cell.
        auto *flow = new FlowLayout(w, facts_look::tagGap, facts_look::tagGap);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &text : cell.tags) {
            QWidget *tag = facts_look::tag(text, facts_look::color(facts_look::link),
                                           facts_look::color(facts_look::productFill), {}, w);
            tag->setObjectName(QStringLiteral("factTag"));
            flow->addWidget(tag);
        }
        return w;
    }
    case Cell::Kind::Category: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        const LeadCategoryStyle style = LeadCategoryStyle::of(cell.tags.value(0));
        QWidget *tag = facts_look::tag(cell.text, style.text, style.background, style.icon, w);
        tag->setObjectName(QStringLiteral("factTag"));
        tag->setProperty("categoryCode", cell.tags.value(0));
        h->addWidget(tag);
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::Stars: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        h->setSpacing(0);
        w->setObjectName(QStringLiteral("factStars"));
        w->setProperty("filled", cell.stars);
        // There are always five stars, so a refill only recolours them. A rating of 0 leaves them
        // all unlit, and one above 5 lights all five.
        for (int n = 1; n <= 5; ++n)
            h->addWidget(lead_activity_look::iconLabel(
                QStringLiteral("star"),
                facts_look::color(n <= cell.stars ? facts_look::star : facts_look::starOff),
                facts_look::starSize, w));
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::Copyable:
    case Cell::Kind::Phone: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        h->addWidget(valueLabel(cell.text, false, w));
        h->addWidget(
            new CopyCodeButton(cell.text, cell.copyLabel, facts_look::copyIconSize, {}, w));
        if (cell.mark == Cell::PhoneMark::Primary) {
            QWidget *badge = facts_look::tag(QStringLiteral("Primary"),
                                             facts_look::color(facts_look::primaryText),
                                             facts_look::color(facts_look::primaryFill), {}, w);
            badge->setObjectName(QStringLiteral("primaryBadge"));
            h->addWidget(badge);
        } else if (cell.mark == Cell::PhoneMark::MakePrimary) {
            auto *button = new QPushButton(QStringLiteral("Make primary"), w);
            button->setObjectName(QStringLiteral("makePrimaryButton"));
            button->setStyleSheet(facts_look::actionSheet());
            button->setCursor(Qt::PointingHandCursor);
            // A push button takes an icon but no moving picture, so a layout inside the button
            // carries the spinner at its left while the request runs. Otherwise the ordinary icon
            // is set and the layout holds only a stretch.
            auto *bh = new QHBoxLayout(button);
            bh->setContentsMargins(facts_look::actionPaddingH, 0, 0, 0);
            if (m_makingPrimary) {
                auto *spinner = new Spinner(facts_look::actionIconSize, 2,
                                            facts_look::color(facts_look::link), button);
                spinner->setObjectName(QStringLiteral("makePrimarySpinner"));
                bh->addWidget(spinner, 0, Qt::AlignVCenter);
            } else {
                button->setIcon(lead_activity_look::icon(QStringLiteral("check_circle"),
                                            facts_look::color(facts_look::link),
                                            facts_look::actionIconSize));
            }
            bh->addStretch(1);
            // The task returned is dropped on purpose of nothing being awaited here: a QCoro::Task
            // starts running when called and goes on without its handle.
            connect(button, &QPushButton::clicked, this, [this] {
                if (!m_makingPrimary)
                    makeAlternatePrimary();
            });
            h->addWidget(button);
        }
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::NextAttempt: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        h->addWidget(valueLabel(cell.text, false, w));
        const auto [text, fg, bg] = badgeLook(cell.badge);
        // A cell without a badge gets no widget for one, so a badge that appears later comes with
        // a newly built cell.
        if (!text.isEmpty()) {
            QWidget *badge =
                facts_look::tag(text, facts_look::color(fg), facts_look::color(bg), {}, w);
            badge->setObjectName(QStringLiteral("nextAttemptBadge"));
            h->addWidget(badge);
        }
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    }
    return valueLabel(cell.text, false, parent);
}

QWidget *LeadFactsGrid::remarksRow(QWidget *parent)
{
    auto *r = new RemarksRow(parent);
    r->setObjectName(QStringLiteral("remarksRow"));
    r->setCursor(Qt::PointingHandCursor);
    r->tapped = [this] { emit remarksRequested(); };
    auto *h = new QHBoxLayout(r);
    h->setContentsMargins(facts_look::cellPaddingLeft, facts_look::cellPaddingV,
                          facts_look::cellPaddingRight, facts_look::cellPaddingV + 1);
    h->setSpacing(facts_look::cellGap);
    h->addWidget(lead_activity_look::iconLabel(QStringLiteral("sticky_note_2"),
                                               facts_look::color(facts_look::muted),
                                               facts_look::cellIconSize, r),
                 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(facts_look::captionGap);
    auto *caption = lead_activity_look::label(QStringLiteral("REMARKS"), facts_look::muted,
                                              facts_look::captionSize, theme::weightSemiBold, r);
    caption->setFont(lead_activity_look::font(facts_look::captionSize, theme::weightSemiBold,
                                              facts_look::captionSpacing));
    v->addWidget(caption);
    const QString remarks = m_lead.remarks.value_or(QString());
    const bool none = remarks.trimmed().isEmpty();
    v->addWidget(valueLabel(none ? QStringLiteral("No remarks yet") : remarks, none, r));
    h->addLayout(v, 1);
    // The button takes its own clicks, so pressing it does not also count as a tap on the row;
    // both lead to the same signal.
    auto *button = new QPushButton(none ? QStringLiteral("Add") : QStringLiteral("Edit"), r);
    button->setObjectName(QStringLiteral("remarksButton"));
    button->setIcon(lead_activity_look::icon(none ? QStringLiteral("add") : QStringLiteral("edit"),
                                facts_look::color(facts_look::link), facts_look::actionIconSize));
    button->setStyleSheet(facts_look::actionSheet());
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this] { emit remarksRequested(); });
    h->addWidget(button, 0, Qt::AlignVCenter);
    return r;
}

void LeadFactsGrid::setMakingPrimary(bool making)
{
    if (m_makingPrimary == making)
        return;
    m_makingPrimary = making;
    // A full rebuild, not a refill: the spinner depends on this flag, which the cells do not
    // carry, so a refill would find them equal and leave the button as it was.
    rebuild();
}

QCoro::Task<> LeadFactsGrid::makeAlternatePrimary()
{
    // Checked before anything is sent, so a second call while one is running ends here without a
    // second request.
    if (m_makingPrimary)
        co_return;
    // The grid can be deleted while the request runs. The coroutine's own variables survive that,
    // but members do not, so self is tested after the wait before any member is used.
    QPointer<LeadFactsGrid> self(this);
    // The messages are shown against the window, which can outlive the grid, so the outcome can
    // still be told after a signal below has led to the grid's deletion.
    QPointer<QWidget> anchor(window());
    setMakingPrimary(true);
    const Lead lead = m_lead;
    const qint64 id = lead.id;
    // The id is captured by value, so the step does not depend on the grid still being there when
    // it runs.
    send::SendStep step =
        lead_send::objectStep([id] { return LeadsService::makeAlternatePrimary(id); });
    QCoro::Task<send::Outcome> sending = m_send->run(lead_send::fingerprint(id), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self)
        co_return;
    // When the live state has ended, the button is given back but the answer is neither shown nor
    // passed on.
    if (!m_live->isLive()) {
        setMakingPrimary(false);
        co_return;
    }
    if (sent.ok()) {
        const Lead updated = lead_fact_cells::withPrimaryAnswer(lead, sent.reply);
        // Cleared in the field, not through setMakingPrimary(), to spare a full rebuild just
        // before setLead() updates the cells. It has to come first, as phone cells built there
        // read the flag.
        m_makingPrimary = false;
        setLead(updated);
        // A receiver may delete the grid in response, which is why self is tested again before the
        // next signal and at the end.
        emit leadPatched(updated);
        if (self)
            emit activityLogged();
        lead_activity_look::showSuccess(anchor,
                                        lead_fact_cells::shownNumber(updated, LeadFact::Mobile) +
                                            QStringLiteral(" is now the primary number"));
    } else if (!sent.timedOut) {
        // A time-out is told by the guard.
        lead_activity_look::showFailure(
            anchor, QString(sent.message).remove(QStringLiteral("Exception: ")));
    }
    // Gives the button back after a failure or a time-out. After a success the flag is normally
    // down already, and the call then does nothing.
    if (self)
        setMakingPrimary(false);
}
