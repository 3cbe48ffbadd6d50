#pragma once

// The home screens' banner of the user's active company announcement: nothing when there is
// none; the close button marks it read and the banner goes once the server took the mark; a
// refused mark keeps the banner with the reason under its message.

#include "features/lms_dashboards/services/broadcast_service.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QToolButton;

class BroadcastBanner : public QWidget
{
    Q_OBJECT
public:
    explicit BroadcastBanner(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> dismiss();
    const std::optional<Broadcast> &active() const { return m_active; }
    bool isDismissing() const { return m_dismissing; }
    QToolButton *closeButton() const { return m_close; }

    struct Skin
    {
        QRgb accent;
        QRgb background;
        QRgb border;
        QString icon;
    };
    static Skin skinFor(const QString &priority);

signals:
    void loaded();
    void dismissed();

private:
    void rebuild();

    LiveState *m_live = nullptr;
    std::optional<Broadcast> m_active;
    bool m_dismissing = false;
    QString m_error;
    QToolButton *m_close = nullptr;
};
