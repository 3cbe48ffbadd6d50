#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QHBoxLayout;

// A horizontally scrolling row of tabs with optional counts. Tapping a tab other than the
// selected one reports its key; the owner then shows it with setSelected.
class RecoveryTabs : public QWidget
{
    Q_OBJECT
public:
    using Tabs = QList<QPair<QString, QString>>; // key, label in order

    // The colours a tab is drawn in.
    struct Colors
    {
        QColor fill{};
        QColor border{};
        QColor label{};
        QColor pillFill{};
        QColor pillText{};
    };

    RecoveryTabs(const Tabs &tabs, const QString &selected,
                 std::function<void(const QString &)> onChanged,
                 const QMap<QString, int> &counts = {}, QWidget *parent = nullptr);

    QString selected() const { return m_selected; }
    void setSelected(const QString &key);
    void setCounts(const QMap<QString, int> &counts);
    QAbstractButton *tab(const QString &key) const;
    // Whether the tab shows a count pill, and its text.
    bool hasCount(const QString &key) const;
    static Colors colorsFor(bool selected);

private:
    Tabs m_tabs;
    QString m_selected;
    std::function<void(const QString &)> m_onChanged;
    QMap<QString, int> m_counts;
    QList<QAbstractButton *> m_buttons;
};
