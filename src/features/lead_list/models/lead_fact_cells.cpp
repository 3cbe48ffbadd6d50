/*
 * Turns a lead into the ordered cells of the facts grid and applies the server's answer to a
 * change of primary number. Each helper starts from a bare cell and fills in the kind, text and
 * marks its fact needs; build() puts them in display order. Editability is set in one pass over
 * the fixed cells, before the conditional ones are appended. The two phone cells share one rule,
 * editsAlternateSlot(), which decides both the number shown and the slot an edit goes to, so the
 * two cannot disagree.
 */
#include "features/lead_list/models/lead_fact_cells.h"

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"
#include "core/utils/date_utils.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <algorithm>

using Cell = LeadFactCell;

namespace {

QString trimmed(const std::optional<QString> &value)
{
    return value.value_or(QString()).trimmed();
}

Cell cell(LeadFact fact, const QString &icon, const QString &label)
{
    Cell c;
    c.fact = fact;
    c.icon = icon;
    c.label = label;
    return c;
}

// Marks a fact as having no value, which also turns its edit tooltip to "Add". Cells that set only
// the Empty kind get the grey style but keep "Edit".
void setEmpty(Cell &c, const QString &text)
{
    c.kind = Cell::Kind::Empty;
    c.text = text;
    c.empty = true;
}

// A place or other plain text fact: the text, or "Not added".
Cell plainFact(LeadFact fact, const QString &icon, const QString &label,
               const std::optional<QString> &value)
{
    Cell c = cell(fact, icon, label);
    // The trimmed copy only decides whether there is a value; the cell shows the text as stored,
    // outer blanks included.
    const QString text = trimmed(value);
    if (text.isEmpty())
        setEmpty(c, QStringLiteral("Not added"));
    else
        c.text = value.value_or(QString());
    return c;
}

Cell phoneFact(const Lead &lead, LeadFact fact)
{
    const bool mobile = fact == LeadFact::Mobile;
    Cell c = cell(fact, mobile ? QStringLiteral("phone") : QStringLiteral("phone_forwarded"),
                  mobile ? QStringLiteral("Mobile") : QStringLiteral("Alternate mobile"));
    const QString number = lead_fact_cells::shownNumber(lead, fact);
    // Set before the converted check, so that a hidden cell still records whether a number exists.
    c.empty = number.trimmed().isEmpty();
    // Returning here keeps the number, the copy label and the primary mark of a converted lead out
    // of the cell.
    if (lead.isConverted()) {
        c.kind = Cell::Kind::Empty;
        c.text = QStringLiteral("Hidden");
        return c;
    }
    if (c.empty) {
        setEmpty(c, QStringLiteral("Not added"));
        return c;
    }
    c.kind = Cell::Kind::Phone;
    c.text = number;
    c.copyLabel = mobile ? QStringLiteral("Mobile number") : QStringLiteral("Alternate number");
    // With no alternate number there is nothing to choose between, so neither cell gets a mark.
    // Otherwise the cell showing the phone slot is marked Primary, and the other offers the switch
    // if the lead is editable.
    if (!lead.alternatePhone.isEmpty()) {
        if (!lead_fact_cells::editsAlternateSlot(lead, fact))
            c.mark = Cell::PhoneMark::Primary;
        else if (lead.isEditable())
            c.mark = Cell::PhoneMark::MakePrimary;
    }
    return c;
}

Cell personFact(LeadFact fact, const QString &label, const QString &name)
{
    Cell c = cell(
        fact, fact == LeadFact::ClosedBy ? QStringLiteral("how_to_reg") : QStringLiteral("person"),
        label);
    c.kind = Cell::Kind::Person;
    c.text = name;
    return c;
}

// The "Next attempt" cell, or none when the lead has nothing to say about it.
std::optional<Cell> nextAttemptFact(const Lead &lead, const QDateTime &now)
{
    Cell c =
        cell(LeadFact::NextAttempt, QStringLiteral("schedule"), QStringLiteral("Next attempt"));
    c.kind = Cell::Kind::Empty;
    // The order of these checks matters: a pending number check wins over nurture, and both win
    // over a stored time, which is then not shown at all.
    if (lead.numberCheckPending) {
        c.text = QStringLiteral("None · the number is with the TL to check");
        return c;
    }
    if (lead.isNurture) {
        c.text = QStringLiteral("Nurture · reminders stopped");
        return c;
    }
    const QString stored = lead.nextAttemptAt.value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    c.kind = Cell::Kind::NextAttempt;
    c.text = date_utils::formatIst(stored, QStringLiteral("hh:mm a, d MMM"));
    const QDateTime moment = date_utils::reportDateValue(stored);
    // A time that cannot be read keeps its cell but gets no badge.
    if (!moment.isValid())
        return c;
    // The exact moment is compared before the day. At 10:00, an attempt set for 09:00 the same day
    // is Overdue, while one for 18:00 is Today.
    if (moment < now) {
        c.badge = Cell::Badge::Overdue;
    } else {
        // With no day offset neither comparison holds, so the badge stays None, as it does from
        // two days ahead.
        const std::optional<int> days = date_utils::istDayOffset(moment, now);
        if (days == 0)
            c.badge = Cell::Badge::Today;
        else if (days == 1)
            c.badge = Cell::Badge::Tomorrow;
    }
    return c;
}

} // namespace

QString LeadFactCell::editTooltip() const
{
    return (empty ? QStringLiteral("Add ") : QStringLiteral("Edit ")) + label.toLower();
}

LeadCategoryStyle LeadCategoryStyle::of(const QString &code)
{
    // Codes are compared case-sensitively, so "hot" falls through to the grey style. build()
    // stores the code trimmed and upper-cased in the cell's tags.
    if (code == QLatin1String("HOT"))
        return {QColor::fromRgba(palette::red600), QColor::fromRgba(palette::redHaze),
                QStringLiteral("whatshot")};
    if (code == QLatin1String("WARM"))
        return {QColor::fromRgba(palette::amber700), QColor::fromRgba(palette::amberHaze),
                QStringLiteral("local_fire_department")};
    if (code == QLatin1String("COLD"))
        return {QColor::fromRgba(palette::sky700), QColor::fromRgba(palette::skyHaze),
                QStringLiteral("ac_unit")};
    return {QColor::fromRgba(palette::slate500), QColor::fromRgba(palette::slate100),
            QStringLiteral("thermostat")};
}

namespace lead_fact_cells {

QString shownNumber(const Lead &lead, LeadFact cell)
{
    return editsAlternateSlot(lead, cell) ? lead.alternatePhone : lead.phone;
}

bool editsAlternateSlot(const Lead &lead, LeadFact cell)
{
    // With the flag off, Mobile uses the phone slot and Alternate mobile the alternate_phone slot;
    // with it on, they swap. Expects one of the two phone facts: any other is treated as Alternate
    // mobile.
    return (cell == LeadFact::Mobile) == lead.alternateIsPrimary;
}

QString categoryText(const QString &code)
{
    const QString upper = code.trimmed().toUpper();
    if (upper.isEmpty())
        return {};
    return upper.left(1) + upper.mid(1).toLower();
}

QList<LeadFactCell> build(const Lead &lead)
{
    return build(lead, QDateTime::currentDateTimeUtc());
}

QList<LeadFactCell> build(const Lead &lead, const QDateTime &now)
{
    QList<Cell> cells;
    cells << phoneFact(lead, LeadFact::Mobile) << phoneFact(lead, LeadFact::AlternateMobile);

    Cell email = cell(LeadFact::Email, QStringLiteral("alternate_email"), QStringLiteral("Email"));
    // Same order as in the phone cells: emptiness is recorded first, then a converted lead hides
    // the address without a copy label.
    email.empty = trimmed(lead.email).isEmpty();
    if (lead.isConverted()) {
        email.kind = Cell::Kind::Empty;
        email.text = QStringLiteral("Hidden");
    } else if (email.empty) {
        setEmpty(email, QStringLiteral("Not added"));
    } else {
        email.kind = Cell::Kind::Copyable;
        email.text = lead.email.value_or(QString());
        email.copyLabel = QStringLiteral("Email");
    }
    cells << email;

    cells << plainFact(LeadFact::City, QStringLiteral("location_city"), QStringLiteral("City"),
                       lead.city)
          << plainFact(LeadFact::State, QStringLiteral("map"), QStringLiteral("State"), lead.state)
          << plainFact(LeadFact::Pincode, QStringLiteral("markunread_mailbox"),
                       QStringLiteral("PIN code"), lead.pincode);

    Cell onboarding =
        cell(LeadFact::OnboardingAs, QStringLiteral("badge"), QStringLiteral("Onboarding As"));
    onboarding.text = OnboardingTypeOptions::label(lead.clientType);
    cells << onboarding;

    Cell stars =
        cell(LeadFact::StarRating, QStringLiteral("star_outline"), QStringLiteral("Star rating"));
    if (lead.leadStar) {
        stars.kind = Cell::Kind::Stars;
        // Clamped while still 64-bit, so the narrowing to int cannot overflow: 7 becomes 5 and -1
        // becomes 0. A stored 0 remains a rating with no stars filled, unlike "Not rated".
        stars.stars = int(std::clamp<qint64>(*lead.leadStar, 0, 5));
    } else {
        setEmpty(stars, QStringLiteral("Not rated"));
    }
    cells << stars;

    Cell products =
        cell(LeadFact::Product, QStringLiteral("inventory_2"), QStringLiteral("Product"));
    if (lead.products.isEmpty()) {
        setEmpty(products, QStringLiteral("Not added"));
    } else {
        products.kind = Cell::Kind::Tags;
        products.tags = ProductOptions::labelsOf(lead.products);
    }
    cells << products;

    Cell category =
        cell(LeadFact::Category, QStringLiteral("thermostat"), QStringLiteral("Category"));
    // A stored " hot" gives the code HOT, kept in tags, and the text "Hot".
    const QString code = lead.leadCategory.value_or(QString()).trimmed().toUpper();
    if (code.isEmpty()) {
        setEmpty(category, QStringLiteral("Not set"));
    } else {
        category.kind = Cell::Kind::Category;
        category.text = categoryText(code);
        category.tags = {code};
    }
    cells << category;

    Cell source = cell(LeadFact::Source, QStringLiteral("campaign"), QStringLiteral("Source"));
    if (trimmed(lead.source).isEmpty())
        setEmpty(source, QStringLiteral("Not added"));
    else
        source.text = LeadFieldOptions::sourceLabel(lead.source.value_or(QString()));
    cells << source;

    const QString assignee = trimmed(lead.assignedUserName);
    if (assignee.isEmpty()) {
        Cell c =
            cell(LeadFact::AssignedTo, QStringLiteral("person"), QStringLiteral("Assigned to"));
        // Only the kind is set, not the empty flag, so the tooltip reads "Edit assigned to" rather
        // than "Add assigned to".
        c.kind = Cell::Kind::Empty;
        c.text = QStringLiteral("Unassigned");
        cells << c;
    } else {
        cells << personFact(LeadFact::AssignedTo, QStringLiteral("Assigned to"),
                            lead.assignedUserName.value_or(QString()));
    }

    // Must stay between the twelve fixed cells and the conditional ones: a cell appended below
    // keeps the default of not editable.
    const bool editable = lead.isEditable();
    for (Cell &c : cells)
        c.editable = editable;

    if (!trimmed(lead.closedByName).isEmpty())
        cells << personFact(LeadFact::ClosedBy, QStringLiteral("Closed by"),
                            lead.closedByName.value_or(QString()));
    if (!lead.contactOutcome.isEmpty()) {
        Cell c = cell(LeadFact::AttemptOutcome, QStringLiteral("phone_callback"),
                      QStringLiteral("Attempt outcome"));
        c.text = LeadFieldOptions::contactOutcomeLabel(lead.contactOutcome);
        // A count below 1 is left out, so the outcome stands alone; a count of 3 adds " · attempt
        // 3".
        if (lead.contactAttempts >= 1)
            c.text += QStringLiteral(" · attempt ") + QString::number(lead.contactAttempts);
        cells << c;
    }
    if (std::optional<Cell> next = nextAttemptFact(lead, now))
        cells << *next;
    return cells;
}

Lead withPrimaryAnswer(const Lead &lead, const QJsonObject &answer)
{
    // A missing key and a JSON null both give none, so the fallbacks below apply. An empty string
    // counts as an answer and is used as it is. Going through QVariant also accepts a number sent
    // unquoted.
    const auto textOf = [&answer](const char *key) -> std::optional<QString> {
        const QJsonValue v = answer.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return v.toVariant().toString();
    };
    Lead::Changes changes;
    // Without a phone in the answer, the former alternate number moves into the phone slot. A
    // missing alternate_phone is passed on as empty text rather than as the old number, and a
    // missing flag reads as false.
    changes.phone = textOf("phone").value_or(lead.alternatePhone);
    changes.alternatePhone = textOf("alternate_phone").value_or(QString());
    changes.alternateIsPrimary = answer.value(QStringLiteral("alternate_is_primary")).toBool();
    return lead.copyWith(changes);
}

} // namespace lead_fact_cells
