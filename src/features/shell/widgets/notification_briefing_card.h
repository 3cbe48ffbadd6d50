#pragma once

// "Your day at a glance": the server's briefing of one portal's notifications at the top of
// the notification screens, with a chip naming its engine ("AI" or "SUMMARY") and a button
// that asks the server to compute it afresh. Each card fetches its own copy when it starts.
// When the first fetch fails the card takes no space; when a refresh fails the previous
// briefing stays with the failure under it.

#include "core/load_guard.h"

#include <QColor>
#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LiveState;
class QLabel;

class NotificationBriefingCard : public QWidget
{
    Q_OBJECT
public:
    // portal: "CRM", "LMS" or "HRMS"; accent: the colour of its tints.
    NotificationBriefingCard(const QString &portal, const QColor &accent,
                             QWidget *parent = nullptr);

    QString portal() const { return m_portal; }
    bool isLoading() const { return m_loading; }
    std::optional<QJsonObject> briefing() const { return m_briefing; }
    QString bodyText() const;
    QString engineText() const;

    // Fetches the briefing; refresh asks the server to compute it afresh.
    QCoro::Task<> load(bool refresh = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    QString m_portal;
    QColor m_accent;
    LiveState *m_live = nullptr;
    bool m_loading = true;
    std::optional<QJsonObject> m_briefing;
    QString m_error;
    LoadGuard m_loads;

    QLabel *m_chip = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    HeaderIconButton *m_refresh = nullptr;
};
