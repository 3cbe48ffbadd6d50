#pragma once

// One client-product queue (pending, approved or rejected) as cards: narrowed by category,
// type and search, each card opening the review.

#include "features/approval_queues/models/queue_rules.h"

#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class ClientQueueController;
class LiveState;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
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

private:
    void render();

    queue_rules::Queue m_queue;
    std::shared_ptr<ClientQueueController> m_controller;
    LiveState *m_live = nullptr;
    QueueRowsModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_type = nullptr;
    QPushButton *m_clear = nullptr;
    QLabel *m_count = nullptr;
    QList<QPushButton *> m_chips;
};
