#pragma once

// The facts of a lead as the detail pane's facts grid shows them: one cell per fact, in
// order, with what its value shows and whether it may be changed in place. Built from the lead
// and the present moment only, so the grid and its tests read the same cells.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct Lead;
class QJsonObject;

enum class LeadFact {
    Mobile,
    AlternateMobile,
    Email,
    City,
    State,
    Pincode,
    OnboardingAs,
    StarRating,
    Product,
    Category,
    Source,
    AssignedTo,
    ClosedBy,
    AttemptOutcome,
    NextAttempt,
};

struct LeadFactCell
{
    enum class Kind {
        Text,     // text in the fact style
        Empty,    // text in the grey empty style
        Person,   // initial badge and the name
        Tags,     // one blue tag per text of tags
        Category, // one tag in the category's style
        Stars,    // stars filled up to `stars`
        Copyable, // text with a copy button labelled copyLabel
        Phone,    // a number with a copy button and its mark
        NextAttempt,
    };
    enum class PhoneMark { None, Primary, MakePrimary };
    enum class Badge { None, Overdue, Today, Tomorrow };

    LeadFact fact = LeadFact::Mobile;
    QString icon;  // Material icon name
    QString label; // the caption as written; shown upper-cased
    Kind kind = Kind::Text;
    QString text;
    QStringList tags;
    int stars = 0;
    QString copyLabel;
    PhoneMark mark = PhoneMark::None;
    Badge badge = Badge::None;
    bool empty = false;    // the edit button offers "Add"
    bool editable = false; // the cell has an edit button

    // "Add star rating", "Edit pin code": the edit button's tooltip.
    QString editTooltip() const;
};

// Text colour, background and icon of a lead category.
struct LeadCategoryStyle
{
    QColor text;
    QColor background;
    QString icon;

    // HOT, WARM and COLD by their exact code; anything else grey with a thermometer.
    static LeadCategoryStyle of(const QString &code);
};

namespace lead_fact_cells {

// Twelve cells, then "Closed by", "Attempt outcome" and "Next attempt" where they apply.
QList<LeadFactCell> build(const Lead &lead, const QDateTime &now);
QList<LeadFactCell> build(const Lead &lead);

// The number a phone cell shows: the primary number for the "Mobile" cell, the other one for
// the "Alternate mobile" cell.
QString shownNumber(const Lead &lead, LeadFact cell);
// Whether the cell edits the alternate_phone slot (else the phone slot).
bool editsAlternateSlot(const Lead &lead, LeadFact cell);

// "Hot" for HOT or hot: the first letter upper-cased and the rest lower-cased.
QString categoryText(const QString &code);

// The lead after the server answered a make-primary request.
Lead withPrimaryAnswer(const Lead &lead, const QJsonObject &answer);

} // namespace lead_fact_cells
