#pragma once

// The employee's reviews, one per cycle, each acknowledged once read.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

class MyReviewsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MyReviewsScreen(QWidget *parent = nullptr);

    // Loads the reviews; an answer to an earlier load is dropped.
    QCoro::Task<> load();
    QCoro::Task<> acknowledge(QJsonObject review);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QJsonArray &reviews() const { return m_reviews; }
    std::optional<qint64> acknowledging() const { return m_acknowledging; }

signals:
    void loaded();
    void acknowledgeFinished();

private:
    void render();
    QWidget *reviewCard(const QJsonObject &review);

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QJsonArray m_reviews;
    bool m_loading = true;
    std::optional<QString> m_error;
    // An answer is on show, its reviews or its empty view (fresh, kept by a reload, or not
    // current after a failed one).
    bool m_shown = false;
    bool m_stale = false;
    std::optional<qint64> m_acknowledging;
    int m_run = 0;
};
