#pragma once

// The stock desk's top bar: the header with the title, totals, back button and actions, and
// the filter bar with the search field, the stock and user tiles, the sold-out toggle, refresh
// and export. The desk owns every value; both only show them and report the user's choices.

#include <QIcon>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class CompactFilterBar;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QJsonObject;
class QToolButton;
class QPushButton;

struct StockHeaderAction
{
    QString icon; // icon name
    QString label;
    std::function<void()> onTap;
    QString route; // the screen it opens: without it in this build the action is disabled
};

class StockDashboardHeader : public QWidget
{
    Q_OBJECT
public:
    explicit StockDashboardHeader(QWidget *parent = nullptr);

    void setValues(qint64 batchCount, qint64 availableQty, qint64 allocatedQty);
    // No answer on show (loading first, or a failed load): the totals read "—".
    void setNoValues();
    void setActions(const QList<StockHeaderAction> &actions);
    QString totalsText() const;
    bool isCompact() const { return width() < 700; }

signals:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildActions();
    void showValues();

    QWidget *m_iconBox = nullptr;
    QLabel *m_totals = nullptr;
    QHBoxLayout *m_actionsLayout = nullptr;
    QList<StockHeaderAction> m_actions;
    bool m_builtCompact = false;
    std::optional<qint64> m_batches, m_available, m_allocated;
};

// A tile that opens a menu of options: an all entry (option value none) then the options.
class StockFilterTile : public QToolButton
{
    Q_OBJECT
public:
    StockFilterTile(const QString &label, const QString &allLabel, QWidget *parent = nullptr);

    void setOptions(const QList<QPair<QString, QString>> &options);
    void setValue(const std::optional<QString> &value);
    std::optional<QString> value() const { return m_value; }
    // The text shown under the label.
    QString shownText() const;
    bool isActive() const { return m_value.has_value(); }
    // The menu's choice as the user would make it; none is the all entry.
    void choose(const std::optional<QString> &key);

signals:
    void chosen(const std::optional<QString> &key);

private:
    void refresh();
    void openMenu();

    QString m_label;
    QString m_allLabel;
    QList<QPair<QString, QString>> m_options;
    std::optional<QString> m_value;
    QToolButton *m_clear = nullptr;
};

class StockFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit StockFilterBar(QWidget *parent = nullptr);

    // What the desk shows; rebuilt on every change of its state.
    void setState(bool canManageAll, const QString &filter,
                  const std::optional<QString> &userFilter, const QList<QJsonObject> &users,
                  bool showSoldOut);

    QLineEdit *searchField() const { return m_search; }
    StockFilterTile *stockTile() const { return m_stockTile; }
    StockFilterTile *userTile() const { return m_userTile; }
    bool isWide() const { return width() > 980; }
    bool isCompact() const { return width() < 700; }
    // Export cannot be pressed while an export runs.
    void setExportBusy(bool busy);
    QPushButton *exportButton() const { return m_export; }
    // Whether the controls stand in the search field's row.
    bool controlsInSearchRow() const { return m_inRow; }

signals:
    void searchChanged(const QString &text);
    void filterChanged(const QString &key);
    void userChanged(const std::optional<QString> &name);
    void showSoldOutChanged(bool on);
    void refreshRequested();
    void exportRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QLineEdit *m_search = nullptr;
    QToolButton *m_clearSearch = nullptr;
    StockFilterTile *m_stockTile = nullptr;
    StockFilterTile *m_userTile = nullptr;
    QPushButton *m_soldOut = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_export = nullptr;
    QWidget *m_searchBox = nullptr;
    CompactFilterBar *m_controls = nullptr;
    QBoxLayout *m_layout = nullptr;
    bool m_inRow = false;
    int m_builtMode = -1;
    bool m_showSoldOut = false;
};
