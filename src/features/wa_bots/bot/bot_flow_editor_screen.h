#pragma once

// The full-page editor of one bot flow: its settings, knowledge, closing texts, products and
// conversation steps, with the preview beside it on wide windows, the server's test chat, the
// AI draft and saving. Edits stay in memory until Save; leaving with unsaved changes asks first.
// The page pops with whether at least one save succeeded.

#include "features/wa_bots/models/bot_flow.h"
#include "features/whatsapp/models/wa_conversation.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LeaveGuard;
class LiveState;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class BotPageBar;

class BotFlowEditorScreen : public QWidget
{
    Q_OBJECT
public:
    struct Args
    {
        std::optional<qint64> flowId;
        BotMeta meta = BotMeta::defaults();
        bool fromSample = false;
        std::optional<QJsonObject> templ;
        bool ai = false;
    };

    explicit BotFlowEditorScreen(Args args, QWidget *parent = nullptr);

    const BotFlow &flow() const { return m_flow; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool isDirty() const { return m_dirty; }
    bool savedOnce() const { return m_savedOnce; }
    const QStringList &errors() const { return m_errors; }
    QString loadError() const { return m_loadError; }
    int revision() const { return m_revision; }

    // Every edit: applies change to the flow, marks it unsaved and redraws what depends on it.
    void touch(const std::function<void(BotFlow &)> &change, bool structural = true);
    void addStep(const QString &type);
    void moveStep(int index, int delta);
    void removeStep(int index);
    void changeType(int index, const QString &type);
    // Sets the key and carries it through every reference; false when nothing changed.
    bool applyRename(int index, const QString &newKey);
    void addOption(int stepIndex);
    void removeOption(int stepIndex, int optionIndex);

    QCoro::Task<> save();
    QCoro::Task<> generateWithAi();
    QCoro::Task<> renameStep(int index);
    QCoro::Task<> customSaveAs(int index);
    // Asks when unsaved, then closes with the saved-once mark.
    QCoro::Task<> leave();
    void openPreviewSheet();
    QCoro::Task<> openTestChat();

    static QString uniqueKey(const QList<BotStep> &steps, const QString &base);
    static QString uniqueOptionId(const BotStep &step);
    // The refusal of a typed step key, or empty when it may be used; *key gets the read key.
    static QString renameProblem(const QList<BotStep> &steps, int index, const QString &typed,
                                 QString *key);
    // Lower-cased, runs of other characters than a-z, 0-9 and "_" made one "_".
    static QString customKeyOf(const QString &typed);
    static bool isKey(const QString &text);
    static QString shortType(const QString &type);
    static QString typeLabel(const QString &type);
    static QString stepChoiceLabel(int position, const BotStep &step);
    // Entries of a person drop-down: 0 with noneLabel, each distinct id of people, then a
    // stored id that is not among them.
    static QList<QPair<qint64, QString>>
    personChoices(const QList<WaAssignee> &people, const QString &noneLabel,
                  std::optional<qint64> stored, const QString &storedName, const QString &prefix);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> init();
    QCoro::Task<> loadOwners();
    QCoro::Task<> loadTeam(qint64 teamLeaderId);
    void showFlow();
    void rebuild();
    void rebuildSteps();
    void rebuildSettings();
    void rebuildProducts();
    // The team leader and owner drop-downs from the lists and the record.
    void refreshPeople();
    void refreshBar();
    void layoutWidth();
    void scrollTop();
    void setErrors(const QStringList &errors);
    // A save or a build that failed: the editor is free again and lists why.
    void showFailure(const std::exception &error);
    void markDirty();

    QFrame *errorCard(QWidget *parent);
    QFrame *settingsCard(QWidget *parent);
    QFrame *knowledgeCard(QWidget *parent);
    QFrame *closingCard(QWidget *parent);
    QFrame *productsCard(QWidget *parent);
    QWidget *productRow(int index, QWidget *parent);
    QFrame *stepCard(int index, QWidget *parent);
    QWidget *optionsBlock(int stepIndex, QWidget *parent);
    QWidget *optionRow(int stepIndex, int optionIndex, int labelLimit, QWidget *parent);
    QFrame *addStepBar(QWidget *parent);
    QList<QPair<QString, QString>> nextItems(int stepIndex) const;
    QList<QPair<QString, QString>> saveAsItems(const BotStep &step) const;
    QComboBox *dropdown(const QList<QPair<QString, QString>> &entries, const QString &current,
                        QWidget *parent, const QString &objectName,
                        std::function<void(const QString &)> changed);
    QComboBox *personDropdown(const QList<QPair<qint64, QString>> &entries,
                              std::optional<qint64> current, QWidget *parent,
                              const QString &objectName, std::function<void(qint64)> changed);

    Args m_args;
    BotFlow m_flow;
    LiveState *m_live = nullptr;
    LeaveGuard *m_leave = nullptr;
    bool m_loading = true;
    QString m_loadError;
    bool m_busy = false;
    bool m_dirty = false;
    bool m_savedOnce = false;
    QStringList m_errors;
    int m_revision = 0;
    int m_edits = 0; // edits made so far; a save compares it to keep text typed meanwhile
    bool m_building = false;
    QList<WaAssignee> m_tls;
    QList<WaAssignee> m_users;
    QList<WaAssignee> m_members;
    bool m_membersLoading = false;
    // Why the team leader and user lists, or the chosen team leader's team, could not be
    // loaded; empty when they were.
    QString m_ownersFailure;
    QString m_teamFailure;
    bool m_wide = true;

    BotPageBar *m_bar = nullptr;
    QPushButton *m_aiButton = nullptr;
    QWidget *m_testButton = nullptr;
    QWidget *m_previewButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_loadErrorLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_stepsHost = nullptr;
    QVBoxLayout *m_stepsLayout = nullptr;
    QWidget *m_productsHost = nullptr;
    QWidget *m_errorHost = nullptr;
    QLabel *m_stepCountLabel = nullptr;
    QLabel *m_languageSubtitle = nullptr;
    QWidget *m_previewPanel = nullptr;
    QWidget *m_settingsHost = nullptr;
    QPointer<QComboBox> m_tlBox;
    QPointer<QComboBox> m_ownerBox;
    QPointer<QLabel> m_ownerCaption;
    QPointer<ErrorRetryBlock> m_peopleFailure;
};
