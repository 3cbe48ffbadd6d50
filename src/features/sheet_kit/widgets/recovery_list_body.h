#pragma once

#include <QStackedWidget>
#include <functional>

class ErrorRetryBlock;
class QAbstractItemModel;

// What a recovery list or report panel shows in place of its table: a spinner while loading,
// the error with "Retry" after a failed load (never an empty list), the empty placeholder when
// the loaded model has no rows, else the table. After a load it follows the model's rows.
class RecoveryListBody : public QStackedWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Error, Empty, Content };
    Q_ENUM(State)

    RecoveryListBody(QWidget *content, QAbstractItemModel *model, const QString &emptyMessage,
                     const QString &emptyIcon, std::function<void()> onRetry,
                     QWidget *parent = nullptr);

    State state() const { return m_state; }
    void setLoading();
    // A failed load: the message (plain text) and "Retry".
    void setError(const QString &message);
    // A finished load: the table, or the empty placeholder while the model has no rows.
    void setLoaded();
    ErrorRetryBlock *errorBlock() const { return m_error; }

private:
    void showState(State state);
    void followModel();

    QAbstractItemModel *m_model = nullptr;
    QWidget *m_loading = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_content = nullptr;
    State m_state = State::Loading;
};
