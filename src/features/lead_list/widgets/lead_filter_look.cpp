/*
 * Builds the style sheet strings of the filter controls' fields and buttons, putting palette
 * colours and shared sizes into numbered markers on each call.
 */
#include "features/lead_list/widgets/lead_filter_look.h"

#include "core/theme/theme_css.h"

namespace leadfilter {

// The push button rule matches by object name, so other buttons under the same parent keep their
// own look.
QString panelFieldSheet()
{
    using theme::css;
    // The minimum height leaves out the 1px border above and below: 38 - 2 gives 36, and the
    // border brings the box back to 38. Each arg() call fills the lowest markers still open, so
    // the order of the calls matters.
    return QStringLiteral("QComboBox, QPushButton#filtersCreated { background-color: %1; "
                          "color: %2; border: 1px solid %3; border-radius: 8px; "
                          "padding: 0 10px; min-height: %4px; text-align: left; }"
                          "QComboBox:focus { border-color: %5; }")
               .arg(css(palette::white), css(palette::slate800), css(palette::slate200))
               .arg(fieldHeight - 2)
               .arg(css(palette::brandBlue)) +
           theme::offFieldRule(QStringLiteral("QComboBox"));
}

QString outlinedButtonSheet()
{
    using theme::css;
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 8px; padding: 8px 12px; font-weight: 600; }"
                          "QPushButton:hover { background-color: %4; }")
        .arg(css(palette::white), css(palette::brandBlue), css(palette::slate300),
             css(palette::slate50));
}

QString filledButtonSheet()
{
    using theme::css;
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                          "border-radius: 8px; padding: 8px 12px; font-weight: 600; }")
        .arg(css(palette::brandBlue), css(palette::white));
}

QString textButtonSheet()
{
    using theme::css;
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                          "padding: 4px 8px; font-weight: 600; }")
        .arg(css(palette::brandBlue));
}

} // namespace leadfilter
