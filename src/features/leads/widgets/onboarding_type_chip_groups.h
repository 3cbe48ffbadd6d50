#pragma once

// The onboarding types as three headed groups of chips ("Client Type", "Associate Type",
// "Introducer Type"). The caller draws each chip (look, selection, reaction) through the chip
// builder; rebuild() draws them again, for instance after the selection changed.

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class OnboardingTypeChipGroups : public QWidget
{
    Q_OBJECT
public:
    using ChipBuilder = std::function<QWidget *(QWidget *parent, const QString &code)>;

    struct HeaderStyle
    {
        QFont font;
        QColor color;
    };

    struct Options
    {
        std::optional<HeaderStyle> headerStyle; // none: grey 11.5 px bold, spacing 0.6
        int spacing = 8;                        // between chips on a line
        int runSpacing = 0;                     // between lines of chips
        int headerGap = 0;                      // between a heading and its chips
        int groupGap = 0;                       // before every group but the first
    };

    // The settings of the add-lead panel, the lead edit form and the lead filters panel.
    static Options addLeadOptions();
    static Options editLeadOptions();
    static Options filterOptions();

    OnboardingTypeChipGroups(ChipBuilder chipBuilder, const Options &options,
                             QWidget *parent = nullptr);

    void rebuild();

private:
    ChipBuilder m_builder;
    Options m_options;
    QWidget *m_content = nullptr;
};
