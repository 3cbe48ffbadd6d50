#pragma once

// How the business's WhatsApp number is doing over 7, 30 or 90 days: one report of the server,
// formatted. Opened from the inbox's tools for holders of its insights right; only the answer
// of the newest request is shown.

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QVBoxLayout;
class QButtonGroup;

class WaInsightsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WaInsightsScreen(QWidget *parent = nullptr);

    int period() const { return m_period; }
    void setPeriod(int days);
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QJsonObject &reply() const { return m_reply; }
    bool tableShown() const { return m_table; }

    // The whole part of group.field when it is a number, else 0.
    static qint64 figure(const QJsonObject &reply, const QString &group, const QString &field);
    // "< 1 min", "12 min", "1.5 h", "1.5 days".
    static QString minutes(double value);
    // part × 100 ÷ whole rounded, with "%"; none when whole is 0.
    static std::optional<QString> percent(qint64 part, qint64 whole);
    // "5 Mar" for a date text, else the text unchanged.
    static QString dayLabel(const QString &text);
    // Tiles per row for a body width.
    static int tileColumns(int width);

    QCoro::Task<> load();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> checkAndLoad();
    // Refresh and Retry: the right is checked again until it was granted.
    void again();
    void render();
    QWidget *tiles(QWidget *parent);
    QWidget *dailyCard(QWidget *parent);
    QWidget *botCard(QWidget *parent);
    QWidget *autoCard(QWidget *parent);
    QWidget *deliveryCard(QWidget *parent);

    LiveState *m_live = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_holder = nullptr; // the state block's content: the figures of the answer
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QButtonGroup *m_periods = nullptr;
    int m_period = 7;
    bool m_loading = true;
    bool m_allowed = false;
    std::optional<QString> m_error;
    QJsonObject m_reply;
    bool m_answered = false; // a reply is in hand
    bool m_table = false;
    quint64 m_request = 0;
    int m_lastWidth = 0;
};
