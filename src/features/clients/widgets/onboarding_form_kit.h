#pragma once

// Pieces the client, associate and introducer master forms share: their layout, the outer
// column, a field column, a pair of cards, the Lead Details chips, the entry mode's Submit &
// Save button, the category drop-downs and the review mode's lock.

#include <QString>
#include <functional>

class FlowLayout;
class QObject;
class QColor;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace master_fields {
class MasterDropdown;
}

namespace onboarding_form_kit {

// How a master form lays itself out for the width it has.
struct FormLayout
{
    bool pairSections = false; // two section cards on a line (window at least 900 wide)
    bool twoColumns = false;   // two fields share a row inside a card (card at least 640 wide)
    int margin = 16;
};

// The form's layout: margin at the sides, 24 above, below and between its cards.
QVBoxLayout *mainColumn(QWidget *form, int margin);
// A column without margins.
QWidget *column(QWidget *parent, int spacing);
// Two section cards on one line when paired, else one above the other; both top-aligned.
QWidget *sectionPair(bool paired, QWidget *first, QWidget *second, QWidget *parent);

// The Lead Details card of a form: its chips flow in body.
struct LeadChips
{
    QWidget *card = nullptr;
    QWidget *body = nullptr;
    FlowLayout *flow = nullptr;
};
// The card, named "leadSection", with chips spacing apart on a line and lineSpacing apart
// between lines.
LeadChips leadCard(QWidget *form, const QString &icon, const QColor &accent, int spacing,
                   int lineSpacing);
// Deletes every chip.
void clearChips(const LeadChips &lead);
// One chip: caption over value, as plain text, named "chip_" and the caption.
void addChip(const LeadChips &lead, const QString &caption, const QString &value);

// The green-check Submit & Save button of the associate and introducer forms.
QPushButton *submitButton(QWidget *form);
// While saving: disabled and reading "Saving...". Does nothing without a button.
void setSaving(QPushButton *submit, bool saving);

// Review decides the record as its maker saved it: every line edit of form turns read-only
// and each widget for which disables holds is disabled.
void lockForReview(QWidget *form, const std::function<bool(QWidget *)> &disables);
// A control review disables: a drop-down (plain or searchable) or the same-as-permanent toggle.
bool isChoice(const QWidget *w);

// The "Category" and "Sub Category" drop-downs ("category", "subCategory") in parent; a chosen
// code goes to onCategory or onSubCategory while context lives. The form fills their codes.
struct CategoryFields
{
    master_fields::MasterDropdown *category = nullptr;
    master_fields::MasterDropdown *subCategory = nullptr;
};
CategoryFields categoryFields(QWidget *parent, QObject *context,
                              std::function<void(const QString &)> onCategory,
                              std::function<void(const QString &)> onSubCategory);

} // namespace onboarding_form_kit
