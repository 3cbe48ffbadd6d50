#pragma once

// The AI sheets of the meetings hub: a drafted WhatsApp or e-mail message, a meeting or
// follow-up typed in free text, the day's briefing and free questions.

#include "features/meetings/models/meeting_ai.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class MtgToggle;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

using CrmSavedFn = std::function<QCoro::Task<>()>;
using CrmOpenMeetingFn = std::function<void(qint64 meetingId)>;
using CrmOpenPartyFn = std::function<void(QString type, qint64 id, QString name)>;

namespace crm_ai {
// Digits only, leading zeros dropped, "91" before exactly ten digits.
QString waNumber(const QString &phone);
// An address a mailto link may carry: no "?", "&", "%", blanks or line breaks, one "@".
bool plainEmailAddress(const QString &address);
// Opens the message sheet; resolves when it closes.
QCoro::Task<> openMessageSheet(QWidget *context, QString partyType, qint64 partyId,
                               QString partyName, std::optional<qint64> meetingId,
                               QString meetingTitle, CrmSavedFn onChanged);
// Opens the briefing or ask sheet: 85 % of the window's height, kept between 320 and 760 px.
QCoro::Task<QVariant> showAiSheet(QWidget *context, QWidget *sheet);
} // namespace crm_ai

class CrmAiMessageSheet : public QWidget
{
    Q_OBJECT
public:
    CrmAiMessageSheet(QString partyType, qint64 partyId, QString partyName,
                      std::optional<qint64> meetingId, QString meetingTitle, CrmSavedFn onChanged,
                      QWidget *parent = nullptr);

    QCoro::Task<> generate();
    void setChannel(const QString &channel);
    void setLanguage(const QString &language);
    void copy();
    void openTarget();
    QCoro::Task<> logFollowUp();
    QString target() const;
    QString hintText() const;
    // The address the open button hands on ("" when it may not open).
    QString openAddress() const;
    QLineEdit *purposeField() const { return m_purpose; }
    QPlainTextEdit *bodyField() const { return m_body; }
    QLineEdit *subjectField() const { return m_subject; }
    QPushButton *openButton() const { return m_open; }
    QStringList purposes() const;
    void tapPurpose(const QString &text);

private:
    void rebuild();
    QString m_partyType;
    qint64 m_partyId = 0;
    QString m_partyName;
    std::optional<qint64> m_meetingId;
    CrmSavedFn m_onChanged;
    QString m_channel = QStringLiteral("WHATSAPP");
    QString m_language = QStringLiteral("english");
    bool m_drafting = false;
    QString m_error;
    std::optional<CrmAiMessage> m_message;
    LiveState *m_live = nullptr;
    QProgressBar *m_progress = nullptr;
    MtgToggle *m_channelToggle = nullptr;
    MtgToggle *m_languageToggle = nullptr;
    QLineEdit *m_purpose = nullptr;
    QWidget *m_chips = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_draftPart = nullptr;
    QWidget *m_subjectPart = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_draft = nullptr;
    QPushButton *m_redraft = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_log = nullptr;
    QPushButton *m_open = nullptr;
};

struct CrmAiComposeArgs
{
    std::optional<QString> kind; // "meeting", "followup"
    std::optional<QString> partyType;
    std::optional<qint64> partyId;
    std::optional<QString> partyName;
};

class CrmAiComposeSheet : public QWidget
{
    Q_OBJECT
public:
    explicit CrmAiComposeSheet(CrmAiComposeArgs args, QWidget *parent = nullptr);
    QCoro::Task<> submit();
    QPlainTextEdit *textField() const { return m_text; }
    QString error() const { return m_error; }
    std::optional<CrmAiDraft> pending() const { return m_pending; }
    static QString titleFor(const std::optional<QString> &kind);

private:
    void rebuild();
    void closeWith(const CrmAiDraft &draft, std::optional<CrmAiParty> party);
    CrmAiComposeArgs m_args;
    bool m_busy = false;
    QString m_error;
    std::optional<CrmAiDraft> m_pending;
    LiveState *m_live = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_lower = nullptr;
    QVBoxLayout *m_lowerLayout = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_fill = nullptr;
};

// Opens the compose sheet, then the form its draft asks for (through the picker when the draft
// names no party); completes once that form is open or the sheet closed without a result.
QCoro::Task<> openCrmAiCompose(QWidget *context, CrmSavedFn onSaved, CrmAiComposeArgs args);

class CrmAiBriefingSheet : public QWidget
{
    Q_OBJECT
public:
    CrmAiBriefingSheet(CrmOpenMeetingFn openMeeting, CrmOpenPartyFn openParty,
                       QWidget *parent = nullptr);
    QCoro::Task<> load(bool refresh = false);
    std::optional<CrmBriefing> briefing() const { return m_briefing; }
    QString error() const { return m_error; }

private:
    void rebuild();
    CrmOpenMeetingFn m_openMeeting;
    CrmOpenPartyFn m_openParty;
    std::optional<CrmBriefing> m_briefing;
    bool m_loading = true;
    bool m_lastRefresh = false;
    QString m_error;
    LiveState *m_live = nullptr;
    QPushButton *m_refresh = nullptr;
    QVBoxLayout *m_body = nullptr;
    LoadedStateView *m_state = nullptr;
};

class CrmAiAskSheet : public QWidget
{
    Q_OBJECT
public:
    CrmAiAskSheet(CrmOpenMeetingFn openMeeting, CrmOpenPartyFn openParty,
                  QWidget *parent = nullptr);
    QCoro::Task<> ask(std::optional<QString> question = std::nullopt);
    QLineEdit *questionField() const { return m_field; }
    const QList<CrmAskResult> &answers() const { return m_answers; }
    QString error() const { return m_error; }

private:
    void rebuild();
    CrmOpenMeetingFn m_openMeeting;
    CrmOpenPartyFn m_openParty;
    QList<CrmAskResult> m_answers;
    bool m_busy = false;
    QString m_error;
    LiveState *m_live = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_ask = nullptr;
    QVBoxLayout *m_body = nullptr;
};
Q_DECLARE_METATYPE(CrmAiDraft)
Q_DECLARE_METATYPE(CrmAiParty)
