#pragma once

// The bottom sheets of the lead list's filter chips.
//
// LeadQuickPickSheet: the multi-choice sheet of a quick-filter chip (Star, Product, Type,
// Source): a head with the title and "Clear", then one chip per option (the product catalogue's
// groups for Product), or "No options yet". It reports the picks after every change.
//
// LeadDateSheet: the date filter's presets, "Custom range..." and, while a range is set,
// "Clear". A choice closes the sheet with it (see Choice).

#include "features/lead_list/models/lead_date_presets.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class FlowLayout;
class LeadChoiceChip;
class ProductChipGroups;

class LeadQuickPickSheet : public QWidget
{
    Q_OBJECT
public:
    using LabelFor = std::function<QString(const QString &option)>;
    using Changed = std::function<void(const QStringList &picks)>;

    static const QString kNoOptions; // "No options yet"

    // groupedProducts: the catalogue's product groups stand in for options.
    LeadQuickPickSheet(const QString &title, const QStringList &options, const QStringList &picks,
                       bool groupedProducts, LabelFor labelFor, Changed onChanged,
                       QWidget *parent = nullptr);

    QStringList picks() const { return m_picks; }

private:
    void toggle(const QString &value);
    void clear();
    void changed();

    QStringList m_options;
    QStringList m_picks;
    Changed m_onChanged;
    QList<std::pair<QString, LeadChoiceChip *>> m_chips;
    ProductChipGroups *m_products = nullptr;
};

class LeadDateSheet : public QWidget
{
    Q_OBJECT
public:
    // What the sheet closed with: a preset's index (0 and up), or one of these.
    enum Choice { Custom = -1, Clear = -2 };

    LeadDateSheet(const QList<LeadDatePreset> &presets, bool rangeSet, QWidget *parent = nullptr);

private:
    void choose(int choice);
};
