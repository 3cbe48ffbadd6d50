#pragma once

// A sideways row of filter chips, 38 high and 8 apart: icon, label and an optional count
// badge. The selected chip is tinted with its colour and ignores taps; a tap on another chip
// reports its value.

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

class AssetFilterBar : public QWidget
{
    Q_OBJECT
public:
    AssetFilterBar(const QList<AssetFilter> &filters, const QString &selected,
                   std::function<void(const QString &)> onSelect, QWidget *parent = nullptr);

    QString selected() const { return m_selected; }
    // The chip of a value (object name "assetFilter_" + value); null when there is none.
    QAbstractButton *chip(const QString &value) const;

private:
    QString m_selected;
};
