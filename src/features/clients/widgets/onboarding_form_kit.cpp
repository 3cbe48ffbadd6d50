/*
 * Builds the layout pieces, lead chips, submit button and category drop-downs that the master
 * forms are put together from, and locks a finished form for review. The builders create widgets
 * under the parent they are given and keep no state, so a form holds on to the returned pointers
 * and passes them back, as with the chips and the submit button. The review lock works on the
 * widgets that exist when it is called, so it has to follow the building of the form.
 */
#include "features/clients/widgets/onboarding_form_kit.h"

#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "features/clients/widgets/master_fields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace onboarding_form_kit {

namespace {

// Qt reads a single "&" in button text as a shortcut marker, so it is doubled to show one. The
// text is shared so that setSaving restores exactly what submitButton set.
const QString kSubmitText = QStringLiteral("✓ Submit && Save");

} // namespace

QVBoxLayout *mainColumn(QWidget *form, int margin)
{
    auto *main = new QVBoxLayout(form);
    main->setContentsMargins(margin, 24, margin, 24);
    main->setSpacing(24);
    return main;
}

QWidget *column(QWidget *parent, int spacing)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

// Both cards get stretch 1, so a paired row splits its width evenly. The casts give the two
// branches the common type the conditional operator needs.
QWidget *sectionPair(bool paired, QWidget *first, QWidget *second, QWidget *parent)
{
    auto *row = new QWidget(parent);
    QBoxLayout *layout = paired ? static_cast<QBoxLayout *>(new QHBoxLayout(row))
                                : static_cast<QBoxLayout *>(new QVBoxLayout(row));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(first, 1, Qt::AlignTop);
    layout->addWidget(second, 1, Qt::AlignTop);
    return row;
}

LeadChips leadCard(QWidget *form, const QString &icon, const QColor &accent, int spacing,
                   int lineSpacing)
{
    LeadChips lead;
    lead.body = new QWidget(form);
    lead.flow = new FlowLayout(lead.body, spacing, lineSpacing);
    lead.flow->setContentsMargins(0, 0, 0, 0);
    lead.card = new SectionCard(icon, QStringLiteral("Lead Details"), accent, lead.body, form);
    lead.card->setObjectName(QStringLiteral("leadSection"));
    return lead;
}

void clearChips(const LeadChips &lead)
{
    clearLayout(lead.flow, LayoutClear::Delete);
}

// Plain text format keeps a value such as "<b>A</b>" from being rendered as markup. The object
// name carries the caption, so two chips with one caption share a name.
void addChip(const LeadChips &lead, const QString &caption, const QString &value)
{
    auto *w = new QLabel(caption + QLatin1Char('\n') + value, lead.body);
    w->setObjectName(QStringLiteral("chip_") + caption);
    w->setTextFormat(Qt::PlainText);
    lead.flow->addWidget(w);
}

QPushButton *submitButton(QWidget *form)
{
    auto *submit = new QPushButton(kSubmitText, form);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setMinimumHeight(52);
    submit->setStyleSheet(QStringLiteral(
        "QPushButton{background:#1565C0;color:white;border-radius:8px;font-weight:bold;}"
        "QPushButton:disabled{background:#90A4AE;}"));
    return submit;
}

// A form without a submit button passes null here, so callers need not check the mode first.
void setSaving(QPushButton *submit, bool saving)
{
    if (!submit)
        return;
    submit->setEnabled(!saving);
    submit->setText(saving ? QStringLiteral("Saving...") : kSubmitText);
}

bool isChoice(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const SearchableDropdown *>(w) ||
           qobject_cast<const master_fields::MasterCommSameToggle *>(w);
}

// The search goes through all descendants, not just direct children. Line edits turn read-only
// rather than disabled, so their text can still be selected and copied; a line edit that disables
// also accepts ends up disabled as well.
void lockForReview(QWidget *form, const std::function<bool(QWidget *)> &disables)
{
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        edit->setReadOnly(true);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (disables(w))
            w->setEnabled(false);
    }
}

// The handlers are connected before any codes are filled in; context bounds the connections, so it
// should live no longer than what the handlers capture.
CategoryFields categoryFields(QWidget *parent, QObject *context,
                              std::function<void(const QString &)> onCategory,
                              std::function<void(const QString &)> onSubCategory)
{
    CategoryFields fields;
    fields.category = new master_fields::MasterDropdown(QStringLiteral("Category"), parent);
    fields.category->setObjectName(QStringLiteral("category"));
    fields.subCategory = new master_fields::MasterDropdown(QStringLiteral("Sub Category"), parent);
    fields.subCategory->setObjectName(QStringLiteral("subCategory"));
    QObject::connect(fields.category, &master_fields::MasterDropdown::codeChosen, context,
                     std::move(onCategory));
    QObject::connect(fields.subCategory, &master_fields::MasterDropdown::codeChosen, context,
                     std::move(onSubCategory));
    return fields;
}

} // namespace onboarding_form_kit
