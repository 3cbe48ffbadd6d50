#pragma once

// The access advisor: the server's assessment of the login policy (posture score, counts by
// severity, summary, findings) in a sheet, and a finding's ready machine-lock fix applied
// after asking, one at a time.

#include "features/employees/models/login_access.h"

#include <QToolButton>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;
namespace send {
class SendGuard;
}

namespace access_advisor {
// Green from 85, amber from 60, red below.
QColor bandColor(qint64 score);
// How long a finding card's entrance takes: 60 ms more for each card before it, up to the 7th.
int findingEntranceMs(int index);
// The rules of a fix as a line ("none — every machine lock is removed" for an empty list).
QString rulesText(const QList<MacRule> &rules);
} // namespace access_advisor

class AdvisorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit AdvisorButton(QWidget *parent = nullptr);
    // The badge shows the count of urgent findings once insights are loaded.
    void setInputs(qint64 high, bool loaded, bool enabled);
    QLabel *badge() const { return m_badge; }
    // While urgent findings stand, the icon swells to 1.1 and back, 1600 ms each way.
    bool isPulsing() const;
    qreal pulseScale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kIcon = 22;
    QLabel *m_badge = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    qreal m_scale = 1.0;
};

class AdvisorSheet : public QWidget
{
    Q_OBJECT
public:
    AdvisorSheet(bool canEdit, QList<LoginAccessUser> accounts, QWidget *parent = nullptr);

    std::optional<AccessInsights> insights() const { return m_insights; }
    std::optional<qint64> running() const { return m_running; }
    QCoro::Task<> load();
    LoadedStateView *loadedState() const { return m_state; }
    QCoro::Task<> apply(AccessFinding finding);

    // Opens the sheet over context; the saved result of a fix, or none.
    static QCoro::Task<std::optional<SaveResult>> open(QWidget *context, bool canEdit,
                                                       QList<LoginAccessUser> accounts);

signals:
    void loaded();

private:
    void render();

    bool m_canEdit;
    QList<LoginAccessUser> m_accounts;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;
    QToolButton *m_rerun = nullptr;
    LoadedStateView *m_state = nullptr;
    std::optional<AccessInsights> m_insights;
    std::optional<QString> m_error;
    std::optional<qint64> m_running;
    std::optional<SaveResult> m_result;
    send::SendGuard *m_send = nullptr; // the fix's save
    bool m_fresh = false; // an assessment arrived and has not been drawn yet
};
