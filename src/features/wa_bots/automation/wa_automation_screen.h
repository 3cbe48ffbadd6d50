#pragma once

// The automatic replies of the business number: keyword rules with the reply tester, office
// hours with holidays and the away message, the greeting, the AI assistant and the chat
// labels. Each settings card saves on its own and takes back only its own settings, so edits
// on the other cards stay.

#include "features/whatsapp/models/wa_automation.h"

#include <QDate>
#include <QJsonValue>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class LoadedStateView;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QToolButton;

class WaAutomationScreen : public QWidget
{
    Q_OBJECT
public:
    // The editable copy of the settings.
    struct Settings
    {
        QMap<QString, QJsonValue> hours; // day key -> [open, close] or null
        QStringList holidays;
        QString awayText;
        QString awayTextEn;
        qint64 awayCooldownHours = 12;
        QString greetingText;
        QString greetingTextEn;
        qint64 greetingAfterDays = 14;
        bool greetingNewNumbers = true;
        QString aiMode = QStringLiteral("off");
        qint64 aiWaitMinutes = 10;
        qint64 aiMaxPerDay = 3;
        QString knowledge;
        qint64 pauseMinutes = 60;

        // Takes the settings of the given cards from a settings map.
        void adopt(const QJsonObject &settings, const QSet<QString> &cards);
        // The map a card saves.
        QJsonObject cardMap(const QString &card) const;
    };

    struct Idea
    {
        QString name;
        QString keywords;
        QString reply;
        QString replyEn;
    };
    static const QList<Idea> &ideas();
    static AutoReplyRule newRule(const std::optional<Idea> &idea);
    static QStringList dayKeys();
    static QString clock(const QString &time);
    static const QStringList &cards(); // "pause", "hours", "away", "greeting", "ai"

    explicit WaAutomationScreen(QWidget *parent = nullptr);

    // keepEdits: cards with unsaved edits keep them (after a rule or label change).
    QCoro::Task<> load(bool keepEdits = false);
    QCoro::Task<> refresh(); // asks first over unsaved edits
    QCoro::Task<> saveCard(QString card, QString message);
    QCoro::Task<> editRule(AutoReplyRule rule);
    QCoro::Task<> setRuleActive(qint64 ruleId, bool active);
    QCoro::Task<> deleteRule(AutoReplyRule rule);
    QCoro::Task<> createLabel(QString name, QString color);
    QCoro::Task<> editLabel(std::optional<WaLabel> label);
    QCoro::Task<> deleteLabel(WaLabel label);
    QCoro::Task<> pickTime(QString day, int end);
    // Writes one end of a day (0 opening, 1 closing) as HH:mm.
    void setTime(const QString &day, int end, const QTime &time);
    QCoro::Task<> addHoliday();
    void addHolidayDate(const QDate &date);
    void setDayOpen(const QString &day, bool open);
    void openTester();

    bool isLoading() const;
    bool isSaving() const { return m_saving; }
    const std::optional<WaAutomation> &record() const { return m_record; }
    Settings &settings() { return m_edit; }
    const QSet<QString> &dirtyCards() const { return m_dirty; }
    void markCardDirty(const QString &card);

private:
    // Runs a label change, the label controls locked meanwhile; a failure is told, a success
    // reads the labels again (keeping unsaved edits).
    QCoro::Task<> labelStep(std::function<QCoro::Task<>()> step);
    // Runs call's request with the rule marked busy: a failure is told, a success loads the page
    // again (keeping unsaved edits).
    QCoro::Task<> runForRule(qint64 ruleId, std::function<QCoro::Task<>()> call);
    void take(const WaAutomation &record, const QSet<QString> &cards);
    void render();
    QWidget *rulesTab(QWidget *parent);
    QWidget *hoursTab(QWidget *parent);
    QWidget *greetingTab(QWidget *parent);
    QWidget *aiTab(QWidget *parent);
    QWidget *labelsTab(QWidget *parent);
    QWidget *ruleCard(const AutoReplyRule &rule, QWidget *parent);
    QWidget *switchBanner(const QString &key, const QString &feature, QWidget *parent);
    // A step sets *target and marks card edited.
    QWidget *stepper(const QString &label, qint64 *target, const QString &card, qint64 min,
                     qint64 max, const QString &unit, const QString &objectName, QWidget *parent);
    QWidget *saveButton(const QString &card, const QString &message, const QString &label,
                        QWidget *parent);
    QWidget *textArea(QString *target, const QString &card, const QString &label,
                      const QString &hint, int lines, const QString &objectName, QWidget *parent);
    QWidget *page(QWidget *content);
    void toast(const QString &message, bool error = false);

    LiveState *m_live = nullptr;
    LeaveGuard *m_leave = nullptr;
    LoadedStateView *m_state = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_testButton = nullptr;
    std::optional<WaAutomation> m_record;
    Settings m_edit;
    QSet<QString> m_dirty;
    bool m_saving = false;
    bool m_labelBusy = false;
    QSet<qint64> m_ruleBusy;
    bool m_rendering = false;
};
