#pragma once

// The seven lead label colours, in the order of every swatch list. A stored label_color
// outside this table counts as no label.

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class LabelSwatchColors
{
public:
    struct Swatch
    {
        QString name; // "RED", "ORANGE", ...
        QColor color;
    };

    static const QList<Swatch> &all();
    // The colour of a label name; none for none or a name outside the table.
    static std::optional<QColor> colorOf(const std::optional<QString> &name);
    // The label name when it is one of the seven, else none.
    static std::optional<QString> known(const std::optional<QString> &name);
};
