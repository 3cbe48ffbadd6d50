/*
 * Lays out chips under one heading per side, with the sides and their codes taken from
 * OnboardingTypeOptions. The widget has a fixed outer layout and one replaceable content widget:
 * rebuild() discards the content and makes the headings and flow rows anew, asking the caller's
 * builder for each chip. No selection is stored here, so the builder has to look up the current
 * one whenever it runs. The three option functions differ in their gaps, and only the filter one
 * brings its own heading style.
 */
#include "features/leads/widgets/onboarding_type_chip_groups.h"

#include "core/widgets/flow_layout.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/chooser_look.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

OnboardingTypeChipGroups::HeaderStyle typeChipDefaultHeader()
{
    using namespace chooser;
    return {controls::textFont(typeHeadingSize, typeHeadingWeight, typeHeadingLetterSpacing),
            color(typeHeading)};
}

} // namespace

OnboardingTypeChipGroups::Options OnboardingTypeChipGroups::addLeadOptions()
{
    using namespace chooser;
    return {std::nullopt, typeChipSpacing, addLeadTypeRunSpacing, addLeadTypeHeaderGap,
            addLeadTypeGroupGap};
}

OnboardingTypeChipGroups::Options OnboardingTypeChipGroups::editLeadOptions()
{
    using namespace chooser;
    return {std::nullopt, typeChipSpacing, editLeadTypeRunSpacing, editLeadTypeHeaderGap,
            editLeadTypeGroupGap};
}

OnboardingTypeChipGroups::Options OnboardingTypeChipGroups::filterOptions()
{
    using namespace chooser;
    const HeaderStyle header{controls::textFont(filterTypeHeadingSize, filterTypeHeadingWeight,
                                                filterTypeHeadingLetterSpacing),
                             color(filterTypeHeading)};
    return {header, typeChipSpacing, filterTypeRunSpacing, filterTypeHeaderGap, filterTypeGroupGap};
}

OnboardingTypeChipGroups::OnboardingTypeChipGroups(ChipBuilder chipBuilder, const Options &options,
                                                   QWidget *parent)
    : QWidget(parent), m_builder(std::move(chipBuilder)), m_options(options)
{
    setObjectName(QStringLiteral("onboardingTypeChipGroups"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The builder already runs during construction, so whatever it captures must be usable by
    // then.
    rebuild();
}

void OnboardingTypeChipGroups::rebuild()
{
    // The old content is hidden at once but deleted only when control returns to the event loop,
    // because a chip inside it may be the sender of the click that led here.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const HeaderStyle header = m_options.headerStyle.value_or(typeChipDefaultHeader());

    bool first = true;
    for (const QString &side : OnboardingTypeOptions::sides()) {
        const QStringList codes = OnboardingTypeOptions::codesInGroup(side);
        if (!first)
            column->addSpacing(m_options.groupGap);
        first = false;
        // Group labels are looked up by a member code, not by the side. value(0) gives an empty
        // string for a side without codes, where at(0) would assert.
        auto *heading = new QLabel(OnboardingTypeOptions::groupLabel(codes.value(0)), m_content);
        heading->setObjectName(QStringLiteral("onboardingTypeHeading_") + side);
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(header.font);
        QPalette pal = heading->palette();
        pal.setColor(QPalette::WindowText, header.color);
        heading->setPalette(pal);
        column->addWidget(heading);
        column->addSpacing(m_options.headerGap);

        auto *chips = new QWidget(m_content);
        chips->setObjectName(QStringLiteral("onboardingTypeChips_") + side);
        auto *flow = new FlowLayout(chips, m_options.spacing, m_options.runSpacing);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &code : codes) {
            // A null chip is skipped, so the builder can leave a code out. With no builder set,
            // the headings still appear over empty rows.
            if (QWidget *chip = m_builder ? m_builder(chips, code) : nullptr)
                flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    layout()->addWidget(m_content);
}
