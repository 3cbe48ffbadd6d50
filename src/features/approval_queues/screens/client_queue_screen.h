#pragma once

// One client-product queue (pending, approved or rejected) as cards: narrowed by category,
// type and search, each card opening the review.

#include "features/approval_queues/models/queue_rules.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

namespace queue_card {
// What one queue card shows.
struct Parts
{
    QString type;       // the row type
    QString badge;      // the row type in capitals
    QString name;       // lead_name, "N/A" ("Anonymous" when rejected)
    QString code;       // client_code, "N/A" ("CODE: " before it when rejected)
    QString product;    // the catalogue label, "N/A" ("No Product" when rejected)
    QString footer;     // when it was requested (approved)
    QString footerIcon; // the glyph before the footer
    QString pill;       // "DETAILS", "VIEW FILE" or "REJECTED"
};
Parts partsOf(queue_rules::Queue queue, const QJsonObject &row);
} // namespace queue_card

class ClientQueueController;
class ListEntrance;
class LoadedStateView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QueueCardDelegate;
class QueueRowsModel;

class ClientQueueScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ClientQueueScreen(queue_rules::Queue queue, QWidget *parent = nullptr);

    ClientQueueController *controller() const { return m_controller.get(); }
    bool isLoading() const;
    QListView *list() const { return m_list; }
    // "rows", "loading", "empty" or "excluded".
    QString shownState() const;
    QString countText() const;
    QCoro::Task<> openRow(int row);
    // The filter hub: a dialog at most 500 wide when wide, a bottom sheet when narrow.
    QCoro::Task<> openFilterHub();
    QWidget *filterHub() const { return m_hub; }
    bool isWide() const { return m_wide; }
    const ListEntrance *entrance() const { return m_entrance; }
    // How long the selected look takes to move between the header tabs.
    static int s_tabAnimationMs;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void applyLayout(bool wide);

    queue_rules::Queue m_queue;
    std::shared_ptr<ClientQueueController> m_controller;
    QueueRowsModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedWidget *m_stack = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    QLineEdit *m_search = nullptr;
    QWidget *m_tabsBox = nullptr;
    QWidget *m_stripBox = nullptr;
    QPointer<QWidget> m_hub;
    QueueCardDelegate *m_delegate = nullptr;
    ListEntrance *m_entrance = nullptr;
    bool m_wide = false;
    QPushButton *m_clear = nullptr;
    QLabel *m_count = nullptr;
    QList<QPushButton *> m_chips;
};
