#pragma once

// The approved template that greets every new lead, with how each value of its body is
// filled: the settings client, the summary line of the welcome feature's card and its dialog.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QPushButton;
struct MetaTemplate;

namespace net {
struct Response;
}

class WaWelcomeService
{
public:
    static QCoro::Task<QJsonObject> get();
    // templateId none sends null; body: {"source", "text"} entries.
    static QCoro::Task<QJsonObject> save(std::optional<qint64> templateId, QJsonArray body);
    // A 2xx JSON object is the setting; otherwise the body's "error", else its "detail", else
    // "Failed (" + status + ")".
    static QJsonObject decode(const net::Response &response);
};

namespace wa_welcome {
// Only the body may take values: no header value, no header media, no URL button value.
bool fits(const MetaTemplate &t);
// The summary's text for a loaded setting.
QString summaryText(const QJsonObject &setting);
} // namespace wa_welcome

class WaWelcomeSetting : public QWidget
{
    Q_OBJECT
public:
    explicit WaWelcomeSetting(QWidget *parent = nullptr);
    const std::optional<QJsonObject> &setting() const { return m_setting; }
    QCoro::Task<> load();
    LoadedStateView *loadedState() const { return m_state; }

private:
    QCoro::Task<> edit();
    void render();

    LiveState *m_live = nullptr;
    std::optional<QJsonObject> m_setting;
    std::optional<QString> m_error;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_button = nullptr;
    LoadedStateView *m_state = nullptr;
};
