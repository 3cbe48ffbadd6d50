#pragma once

// One WhatsApp broadcast: its set-up (name, values for each customer, header file, speed,
// test send), its list of numbers, the status actions and its report. It reloads every 5 s
// while the broadcast sends or waits for its start time.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class BroadcastReport;
namespace send {
class SendGuard;
struct CheckResult;
}
class LoadedStateView;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class MetaTemplatePreview;
namespace platform {
struct PickedFile;
}
namespace wa_broadcast {
struct Broadcast;
struct BroadcastOptions;
} // namespace wa_broadcast

// Where one template value comes from for each customer.
struct ValueSpec
{
    QString source = QStringLiteral("text"); // "text", "column" or a source the server names
    QString text;
    QString column;

    static ValueSpec fromJson(const QJsonValue &v);
    QJsonObject toJson() const;
};

class BroadcastDetailScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BroadcastDetailScreen(qint64 id, QWidget *parent = nullptr);
    ~BroadcastDetailScreen() override;

    static constexpr int kRefreshMs = 5000;
    static constexpr int kWideFrom = 1000;

    const wa_broadcast::Broadcast *broadcast() const { return m_broadcast.get(); }
    bool isDirty() const { return m_dirty; }
    bool isBusy() const { return m_busy; }
    BroadcastReport *report() const { return m_report; }
    // The edit payload: name, rate and params.
    QJsonObject editPayload();

    QCoro::Task<> open(); // the right first, then the options and the broadcast
    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<bool> save(bool quiet = false);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Adopts an answer unless a newer request's answer was adopted already.
    void take(const wa_broadcast::Broadcast &b, bool resetEdits, int ticket);
    int ticket() { return ++m_tickets; }
    // One send at a time through the screen's guard; check settles a time-out (without one the
    // broadcast is read again and the outcome stays unconfirmed).
    QCoro::Task<bool> run(std::function<QCoro::Task<>()> task, QString done = {},
                          std::function<QCoro::Task<send::CheckResult>()> check = {});
    // run() for a call that answers an object: the answer when it went through.
    QCoro::Task<std::optional<QJsonObject>> runForAnswer(std::function<QCoro::Task<QJsonObject>()> call);
    void setBusy(bool busy);

    void seed();
    void buildSetup();
    void buildMessageCard();
    // The lead filters and rates; a failure is told in the numbers card with Retry.
    QCoro::Task<> loadOptions();
    void buildNumbersCard();
    void buildSpeedCard();
    QWidget *specEditor(ValueSpec *spec, const QString &label, QLineEdit **field);
    QString placeholderFor(const ValueSpec &spec) const;
    void syncSpecTexts();
    void updatePreview();
    void markDirty();
    void updateBars();
    void applyWidth();

    QCoro::Task<> simple(QString action, QString done);
    QCoro::Task<> sendNow();
    QCoro::Task<> schedule();
    QCoro::Task<> cancelFlow();
    QCoro::Task<> deleteFlow();
    QCoro::Task<> download();
    QCoro::Task<> pickHeader();
    QCoro::Task<> sendTest();
    QCoro::Task<> addPasted();
    QCoro::Task<> addFile();
    QCoro::Task<> addLeads();
    QCoro::Task<> clearUnsent();
    void afterAdd(const QJsonObject &answer);

    qint64 m_id = 0;
    std::unique_ptr<wa_broadcast::Broadcast> m_broadcast;
    std::unique_ptr<wa_broadcast::BroadcastOptions> m_options;
    std::optional<QString> m_optionsFailure; // the last options load failed
    bool m_optionsLoading = false;
    bool m_busy = false;
    send::SendGuard *m_send = nullptr;
    int m_tickets = 0;
    int m_adopted = 0;

    // Edit state of the set-up column.
    QList<ValueSpec> m_bodySpecs;
    std::optional<ValueSpec> m_headerSpec;
    QList<QPair<int, ValueSpec>> m_buttonSpecs;
    QList<QLineEdit *> m_valueFields; // header, body, buttons
    qint64 m_rate = 30;
    std::unique_ptr<platform::PickedFile> m_headerFile;
    bool m_dirty = false;

    QLabel *m_title = nullptr;
    QToolButton *m_download = nullptr;
    QToolButton *m_delete = nullptr;
    LoadedStateView *m_state = nullptr;
    QBoxLayout *m_columns = nullptr;
    QScrollArea *m_setupScroll = nullptr;
    QScrollArea *m_reportScroll = nullptr;
    QPointer<QWidget> m_setupPart;
    QPointer<QWidget> m_reportPart;
    std::optional<bool> m_wide;
    QVBoxLayout *m_setupLayout = nullptr;
    QLineEdit *m_nameField = nullptr;
    QHBoxLayout *m_statusRow = nullptr;
    QWidget *m_messageCard = nullptr;
    QVBoxLayout *m_messageBody = nullptr;
    MetaTemplatePreview *m_preview = nullptr;
    QPushButton *m_saveButton = nullptr;
    QWidget *m_numbersCard = nullptr;
    QVBoxLayout *m_numbersBody = nullptr;
    QList<QPushButton *> m_numberButtons;
    QComboBox *m_rateBox = nullptr;
    QLineEdit *m_testField = nullptr;
    QPushButton *m_testButton = nullptr;
    BroadcastReport *m_report = nullptr;
    QWidget *m_actionBar = nullptr;
    QPushButton *m_left = nullptr;
    QPushButton *m_right = nullptr;
    QTimer *m_timer = nullptr;
};
