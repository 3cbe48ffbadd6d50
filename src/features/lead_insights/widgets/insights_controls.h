#pragma once

// The small controls of the insights screen: chips drawn by the pill painter, the filter
// drop-down panel and the summary tiles.

#include "features/lead_insights/models/insights_figures.h"
#include "features/lead_insights/models/lead_insights.h"

#include <QColor>
#include <QAbstractButton>
#include <QFrame>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QLabel;

// A tappable pill: a range chip, an applied-filter chip (with a close mark) or a count chip
// (dot or icon, label, bold count).
class InsightsChip : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Range, Applied, Count };
    InsightsChip(Kind kind, const QString &label, const QColor &color, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setCount(qint64 count);
    qint64 count() const { return m_count; }
    void setIcon(const QString &icon);
    QString label() const { return m_label; }
    // Count chips: muted when the count is 0 and the chip is not selected.
    bool isMuted() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString countText() const;
    // The room kept at the pill's right end: the bold count, or the close mark.
    int trailingWidth() const;
    Kind m_kind;
    QString m_label;
    QColor m_color;
    QString m_icon;
    qint64 m_count = -1;
    bool m_selected = false;
};

struct FilterSection
{
    QList<InsightsOption> options;
    QString title;
    std::function<QColor(const QString &)> color; // none: no dots
};

// The filter drop-down's menu: a header with the title and "Clear", a search field when asked,
// and one check row per shown option. Every tick applies at once through onChange; the menu
// stays open and reads the selection again from selected().
// The trigger of a column filter in the table head: the head text in small bold capitals, a
// filled badge with the number of values picked, and an arrow that points up while the menu is
// open. Accent blue while something is picked or the menu is open, slate otherwise.
class ColumnFilterTrigger : public QAbstractButton
{
    Q_OBJECT
public:
    ColumnFilterTrigger(const QString &head, int picked, QWidget *parent = nullptr);
    int picked() const { return m_picked; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont headFont() const;
    QString m_head;
    int m_picked = 0;
    bool m_open = false;
};

class FilterPanel : public QFrame
{
    Q_OBJECT
public:
    FilterPanel(const QString &title, QList<FilterSection> sections,
                std::function<QStringList()> selected,
                std::function<void(QStringList)> onChange, bool searchable,
                QWidget *parent = nullptr);
    // The shown rows' values (gap rows excluded), for the current query.
    QStringList shownValues() const;
    void setQuery(const QString &text);
    void toggle(const QString &value);
    void clear();
    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QLabel *noMatch() const { return m_noMatch; }
    static int optionCount(const QList<FilterSection> &sections);

private:
    void rebuild();
    QString m_title;
    QList<FilterSection> m_sections;
    std::function<QStringList()> m_selected;
    std::function<void(QStringList)> m_onChange;
    QString m_query;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_noMatch = nullptr;
    QPushButton *m_clear = nullptr;
};

// The five summary tiles, flowing 5, 3 or 2 a line by the width they are given.
class SummaryTilesView : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryTilesView(QList<insights_figures::Tile> tiles, QWidget *parent = nullptr);
    const QList<insights_figures::Tile> &tiles() const { return m_tiles; }
    // The tiles' rectangles for a width.
    static QList<QRect> tileRects(int width, int count);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<insights_figures::Tile> m_tiles;
};

// A row that takes the tap as a whole.
class TapRow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
