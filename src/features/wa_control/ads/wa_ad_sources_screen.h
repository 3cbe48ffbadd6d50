#pragma once

// Which advertisement each WhatsApp chat came from over 7, 30 or 90 days: totals, campaigns,
// the tracking codes (made, switched, copied, deleted) and the Meta ads with their names.
// Opened from the inbox's tools for holders of its ads right. The server counts everything;
// only the answer of the newest load is shown.

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QButtonGroup;
class QVBoxLayout;
class QPushButton;

class WaAdSourcesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WaAdSourcesScreen(QWidget *parent = nullptr);

    int period() const { return m_period; }
    void setPeriod(int days);
    bool isLoading() const;
    LoadedStateView *loadedState() const { return m_state; }
    std::optional<QString> error() const { return m_error; }
    const QJsonObject &reply() const { return m_reply; }
    // Codes and ads whose switch, delete or naming is on its way.
    bool isBusy(qint64 id) const { return m_busy.contains(id); }

    // "1 chat", "0 chats", "3 link clicks".
    static QString countText(const QJsonValue &value, const QString &unit);
    // The snack bar text of "Get names from Meta" and whether it is a failure.
    static QPair<QString, bool> metaRefreshText(const QJsonObject &answer);
    static int tileColumns(int width);
    // A campaign row's figures stand beside its name from a row of 560 (column width less the card's padding).
    static bool figuresBeside(int columnWidth);

    QCoro::Task<> load();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> checkAndLoad();
    void render();
    QWidget *tiles(QWidget *parent);
    // Redraws when the tiles' columns no longer fit the width.
    void fitColumns();
    QWidget *campaignCard(QWidget *parent);
    QWidget *codesCard(QWidget *parent);
    QWidget *metaCard(QWidget *parent);
    QCoro::Task<> refreshMeta();
    QCoro::Task<> nameAd(QJsonObject ad);
    QCoro::Task<> setActive(qint64 id, bool on);
    QCoro::Task<> deleteCode(QJsonObject code);
    // Sends a change of the row id (busy meanwhile), then loads again; a failure is toasted.
    QCoro::Task<> changeRow(qint64 id, std::function<QCoro::Task<>()> send);
    QCoro::Task<> editCode(std::optional<QJsonObject> code);
    void copy(const QString &link, const QString &name);
    void toast(const QString &text, bool failure);

    LiveState *m_live = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QButtonGroup *m_periods = nullptr;
    int m_period = 30;
    LoadedStateView *m_state = nullptr;
    bool m_allowed = false;
    bool m_metaRefreshing = false;
    std::optional<QString> m_error;
    QJsonObject m_reply;
    QSet<qint64> m_busy;
    quint64 m_request = 0;
    int m_lastColumns = 0;
    bool m_lastBeside = false;
};
