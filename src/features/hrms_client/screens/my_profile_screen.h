#pragma once

// My Profile: what HR holds on record for the signed-in employee, read only — an identity card
// with the photo the user may change, banners for unfinished onboarding, notice and missing
// details, and five panels of facts. A failed load shows the error with a retry.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QPushButton;
class QVBoxLayout;
class WorkforceScaffold;
struct WfStat;

class MyProfileScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MyProfileScreen(QWidget *parent = nullptr);
    ~MyProfileScreen() override;

    std::optional<QJsonObject> record() const { return m_record; }
    bool isLoading() const;
    std::optional<QString> error() const;
    LoadedStateView *state() const { return m_state; }
    // The figures of the stat strip now: none while loading or before a record.
    QList<WfStat> stats() const;
    WorkforceScaffold *scaffold() const { return m_scaffold; }

    // Fetches the record again; publishes its photo as the account photo.
    QCoro::Task<> load();

signals:
    // A load has ended and the page shows its outcome.
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *buildContent();
    QWidget *buildIdentityCard(bool stacked);
    void applyMargins();

    LiveState *m_live = nullptr;
    std::optional<QJsonObject> m_record;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr; // the record, inside m_state

    QVBoxLayout *m_host = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_column = nullptr; // the content's column, for its side margins
    int m_builtColumns = 0;
    bool m_builtStacked = false;
};
