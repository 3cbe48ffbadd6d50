#pragma once

// The customer directory (every customer once, by kind and text) and one customer's full
// record with its document status.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CustomerListController;
class CustomerRowsModel;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class CustomerListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerListScreen(QWidget *parent = nullptr);

    CustomerListController *controller() const { return m_controller.get(); }
    bool isLoading() const;
    QListView *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    QString chipText(const QString &chip) const;
    QCoro::Task<> openRow(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    // Brings the loaded-state block to the controller's load: running, failed or answered.
    void showLoad();

    std::shared_ptr<CustomerListController> m_controller;
    LiveState *m_live = nullptr;
    CustomerRowsModel *m_model = nullptr;
    QListView *m_list = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0; // the state's load that stands for the controller's running one
    QLineEdit *m_search = nullptr;
    QList<QPushButton *> m_chips;
    QVBoxLayout *m_body = nullptr;
};

class CustomerFullDetailScreen : public QWidget
{
    Q_OBJECT
public:
    CustomerFullDetailScreen(qint64 id, QString type, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QJsonObject &record() const { return m_record; }
    // Asks for the record; one on show stays, not current, when the load fails (unless 404).
    QCoro::Task<> loadData();
    // Shows the document status dialog (unless given its answer) and saves the answer.
    QCoro::Task<> editDocumentStatus(std::optional<QVariantMap> answer = {});

    // The record as kept: the stored login identifier and password dropped.
    static QJsonObject kept(QJsonObject record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    // The page margin and the section cards' width for the width the page shows.
    void fitCards();

    qint64 m_id;
    QString m_type;
    LiveState *m_live = nullptr;
    send::SendGuard *m_docGuard = nullptr; // the document status update; Update locked while it runs
    bool m_loading = true;
    QJsonObject m_record;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<QPointer<QWidget>> m_cards;
    LoadedStateView *m_state = nullptr;
};
