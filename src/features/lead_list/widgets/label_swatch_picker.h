#pragma once

// The bottom sheet in which the user picks a lead's label colour: the title "Set label", the
// seven swatches in table order (the current one ringed and ticked) and "Clear label".

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LabelSwatchPicker : public QWidget
{
    Q_OBJECT
public:
    // current: the lead's label, none in bulk use. Swatches are named "swatch_<NAME>", the
    // clear button "clearLabel".
    explicit LabelSwatchPicker(const std::optional<QString> &current, QWidget *parent = nullptr);

    // Opens the picker in a bottom sheet over context: the colour name picked, "" for "Clear
    // label", none when the sheet is dismissed.
    static QCoro::Task<std::optional<QString>> pick(QWidget *context,
                                                    std::optional<QString> current);

private:
    void finish(const QString &name);
};
