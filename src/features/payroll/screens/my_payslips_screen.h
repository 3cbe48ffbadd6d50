#pragma once

// The signed-in employee's released payslips, grouped by year, newest first; a slip opens its
// detail in the employee's own view.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;

class MyPayslipsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MyPayslipsScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    const QList<QJsonObject> &slips() const { return m_slips; }
    std::optional<QString> error() const;
    LoadedStateView *state() const { return m_state; }
    // Slips of the last answer without a readable id.
    int skipped() const { return m_skipped; }
    int columns() const { return m_columns; }

    QCoro::Task<> load();
    void openSlip(const QJsonObject &slip);

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *body();
    QWidget *slipCard(const QJsonObject &slip);
    int sideMargin() const;
    int columnsForWidth() const;

    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;  // the slips, inside m_state
    QWidget *m_empty = nullptr; // "No payslips yet", inside m_state
    int m_skipped = 0;
    QList<QJsonObject> m_slips;
    int m_columns = 1;
};
