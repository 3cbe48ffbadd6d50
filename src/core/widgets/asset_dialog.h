#pragma once

// The asset and document forms' shared dialog pieces: the standard modal frame (a tinted icon
// tile, title and subtitle, the content at a fixed width, the action buttons), the input
// decoration of their fields and their searchable choice field.

#include "core/widgets/app_input_decoration.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;
class SearchableDropdown;
struct DropdownItem;

namespace asset_ui {

struct DialogOptions
{
    QList<QAbstractButton *> actions; // right-aligned, in order; the dialog takes them over
    QWidget *content = nullptr;
    QString icon;
    QString subtitle;
    QString title;
    QColor tint; // brand blue when invalid
    int width = 440;
};

// A modal dialog built from the options (not shown; the caller shows it).
QDialog *assetDialog(const DialogOptions &options, QWidget *parent = nullptr);
// The decoration of a field labelled label with a leading icon.
AppInputDecoration assetInput(const QString &label, const QString &icon, const QString &hint = {});
// A searchable choice field: the items, the current value, its label and icon; onChange gets
// the chosen value.
SearchableDropdown *assetDropdown(const QString &icon, const QList<DropdownItem> &items,
                                  const QString &label,
                                  std::function<void(const QVariant &)> onChange,
                                  const QVariant &current = {});

} // namespace asset_ui
