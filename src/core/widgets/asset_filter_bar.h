#pragma once

// A sideways row of filter chips, 38 high and 8 apart: icon, label and an optional count
// badge. The selected chip is tinted with its colour and ignores taps; a tap on another chip
// reports its value. A change of selection passes from one chip's look to the other's over
// changeMs(); setFilters() updates the chips in place, so an owner that refreshes keeps them.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct AssetFilter
{
    QString value;
    QString label;
    std::optional<int> count;
    QColor color; // brand blue when invalid
    QString icon; // Material icon name; none when empty
};

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QVariantAnimation;

class AssetFilterBar : public QWidget
{
    Q_OBJECT
public:
    AssetFilterBar(const QList<AssetFilter> &filters, const QString &selected,
                   std::function<void(const QString &)> onSelect, QWidget *parent = nullptr);

    QString selected() const { return m_selected; }
    // The chip of a value (object name "assetFilter_" + value); null when there is none.
    QAbstractButton *chip(const QString &value) const;
    // The width that shows every chip whole, with nothing to scroll.
    int wholeWidth() const;
    // New labels, counts and selection. The same values in the same order keep their chips
    // and a new selection animates; other values build the chips afresh.
    void setFilters(const QList<AssetFilter> &filters, const QString &selected);
    void setSelected(const QString &value) { setFilters(m_filters, value); }
    // For an owner that builds the bar afresh on each refresh: shows the change from the
    // selection its previous bar showed.
    void animateFrom(const QString &previous);
    // How far a chip is selected in its look: 0 plain, 1 selected, between while it changes.
    qreal look(const QString &value) const;

    // How long a change of selection takes (150 ms; tests may set 0).
    static int changeMs();
    static void setChangeMs(int ms);

private:
    void build();
    void apply(int index, qreal look);
    void settle();
    void startChange(const QString &from);

    QList<AssetFilter> m_filters;
    QString m_selected;
    QString m_from; // the selection being left while the animation runs
    std::function<void(const QString &)> m_onSelect;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_row = nullptr;
    QList<QPushButton *> m_chips;
    QList<qreal> m_looks;
    QVariantAnimation *m_change = nullptr;
};
