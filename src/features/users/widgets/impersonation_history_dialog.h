#pragma once

// "Sign-in history": the recent openings of other accounts the server has recorded, open or
// ended, with who opened them, when, for how long and why.

#include "features/users/models/impersonation_records.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

class LoadedStateView;
class QVBoxLayout;

class ImpersonationHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    enum class State { Loading, Failed, Empty, Listed };

    explicit ImpersonationHistoryDialog(QWidget *parent = nullptr);

    // Shows the dialog over context until it is closed.
    static QCoro::Task<> present(QWidget *context);

    // The length of an ended switch: "under a minute", "45 min", "2 h", "1 h 30 min".
    static QString span(const QDateTime &start, const QDateTime &end);
    // The row of one entry.
    static QWidget *row(const ImpersonationEntry &entry);

    State state() const { return m_shownState; }

signals:
    void settled();

private:
    QCoro::Task<> load();

    State m_shownState = State::Loading;
    LoadedStateView *m_state = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
