#pragma once

// "WhatsApp Broadcasts": the broadcasts the user may see with their status and progress, kept
// fresh every 10 s while one of them sends or waits to start, and "New broadcast".

#include "core/load_guard.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
namespace wa_broadcast {
struct Broadcast;
}

class BroadcastListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BroadcastListScreen(QWidget *parent = nullptr);
    ~BroadcastListScreen() override;

    static constexpr int kRefreshMs = 10000;

    QCoro::Task<> load(bool quiet = false);
    const QList<wa_broadcast::Broadcast> &broadcasts() const { return *m_broadcasts; }
    // Opens the detail of a broadcast and reloads quietly when it closes.
    QCoro::Task<> openBroadcast(qint64 id);

    // "Numbers 12": the count bold in colour (slate when none), then the label in grey.
    static QString countText(const QString &label, qint64 count, QRgb color = 0);

private:
    QWidget *buildBody();
    QWidget *card(const wa_broadcast::Broadcast &b);
    void showRows();
    QCoro::Task<> newBroadcast();
    void tick();

    std::unique_ptr<QList<wa_broadcast::Broadcast>> m_broadcasts;
    LoadGuard m_loads;
    QStackedWidget *m_pages = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_lockText = nullptr;
    QLabel *m_lockHint = nullptr;
    bool m_allowed = false;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QPushButton *m_new = nullptr;
    QTimer *m_timer = nullptr;
};
