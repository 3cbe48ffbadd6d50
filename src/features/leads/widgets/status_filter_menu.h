#pragma once

// The cascading pop-up that edits the lead list's StatusFilter: the status
// list, the sub list of one status and the item list of one product, side by
// side where the screen allows, else laid over their parent with a back row.
// Every click reports a new filter at once; resting on a row for 150 ms (or
// clicking it, or its chevron) opens the next panel; a press beside the panels
// closes the menu.

#include "features/leads/models/status_filter.h"
#include "features/leads/widgets/filter_menu_overlay.h"

#include <QPoint>

#include <functional>
#include <optional>

class QTimer;
class QScrollArea;
class QVBoxLayout;

using StatusFilterChanged = std::function<void(const StatusFilter &filter)>;

// Where a panel stands relative to its parent panel.
enum class StatusMenuSide { Right, Left, Over };

struct StatusMenuColumns
{
    int mainLeft = 0;
    int subLeft = 0;
    int itemsLeft = 0;
    StatusMenuSide subSide = StatusMenuSide::Right;
    StatusMenuSide itemsSide = StatusMenuSide::Right;
};
// The panels' left edges for a press at anchorX on a screen screenWidth wide.
StatusMenuColumns statusMenuColumns(int anchorX, int screenWidth);
// top clamped so that a panel height high keeps 8 px free above and below on a
// screen screenHeight high.
int statusMenuClampTop(int top, int height, int screenHeight);

class StatusFilterMenu : public FilterMenuOverlay
{
    Q_OBJECT
public:
    StatusFilterMenu(QWidget *context, const QPoint &globalPos, const StatusFilter &filter,
                     StatusFilterChanged onChanged, bool lostOffered);

    std::optional<QString> openStatus() const { return m_openStatus; }
    std::optional<QString> openProduct() const { return m_openProduct; }
    FilterMenuPanel *mainPanel() const { return m_main; }
    FilterMenuPanel *subPanel() const { return m_sub; }
    FilterMenuPanel *itemsPanel() const { return m_items; }
    QList<LeadFieldOption> rows() const { return m_rows; }

protected:
    void placePanels() override;

private:
    enum class Panel { Main, Sub, Items };

    FilterMenuRow *addRow(QVBoxLayout *column, QWidget *parent, const QString &name,
                          const QString &label, Panel panel);
    void rebuild();
    void buildMain();
    void buildSub();
    void buildItems();
    const StatusSubGroup *openGroup() const;
    int productRowTop() const;

    void toggleAll();
    void toggleStatus(const QString &status);
    void toggleProduct(const QString &status, const StatusSubGroup &group);
    void toggleItem(const QString &status, const StatusSubGroup &group, const QString &key);
    void narrow(const QString &status, const QStringList &keys);
    void changed();

    void hover(const std::optional<QString> &status);
    void show(const std::optional<QString> &status);
    void hoverProduct(const std::optional<QString> &product);
    void showProduct(const std::optional<QString> &product);

    QPoint m_global;
    StatusFilterChanged m_onChanged;
    QList<LeadFieldOption> m_rows;
    QStringList m_statuses;
    QMap<QString, QStringList> m_subs;
    std::optional<QString> m_openStatus;
    std::optional<QString> m_openProduct;
    QTimer *m_statusTimer = nullptr;
    QTimer *m_productTimer = nullptr;
    std::optional<QString> m_pendingStatus;
    std::optional<QString> m_pendingProduct;
    FilterMenuPanel *m_main = nullptr;
    FilterMenuPanel *m_sub = nullptr;
    FilterMenuPanel *m_items = nullptr;
    StatusMenuColumns m_columns;
};

// Opens the status menu at globalPos over context's window, listing Lost only
// when offered; completes when it has closed.
QCoro::Task<> showStatusFilterMenu(QWidget *context, const QPoint &globalPos,
                                   const StatusFilter &filter, StatusFilterChanged onChanged,
                                   bool lostOffered);
