#pragma once

#include <QString>
#include <QWidget>

// A 52-high box on page colour: an icon, the label upper-cased and a drop-down filling the rest.
class PerfPickerBox : public QWidget
{
    Q_OBJECT
public:
    PerfPickerBox(const QString &label, const QString &icon, QWidget *dropdown,
                  QWidget *parent = nullptr);
};
