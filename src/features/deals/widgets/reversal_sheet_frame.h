#pragma once

// The frame shared by the reversal sheets of deals and payments: a header with the title and
// the code of what is reversed, a scrolling body that the sheet fills from the server's
// preview, the reason and acknowledgement blocks (kept across renders, so what the user
// entered stays), the message banner and the Close / Cancel / Reverse footer. It cannot be
// dismissed from outside while it is open, and its buttons are disabled while the reversal is
// being posted. Its Close and Cancel ask before a typed reason is discarded.

#include "features/deals/models/reversal_types.h"

#include <QJsonObject>
#include <exception>
#include <functional>
#include <memory>

#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

class LeaveGuard;
class LoadedStateView;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Spinner;
namespace send {
class SendGuard;
struct Outcome;
} // namespace send

class ReversalSheetFrame : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString objectName;     // of the sheet
        QString title;          // "Reverse payment"
        QString code;           // the deal or group code under the title
        QString codeObjectName; // of the code label
        QString reasonHint;     // placeholder of the reason field
    };

    ~ReversalSheetFrame() override;

    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    bool isAcknowledged() const { return m_acknowledged; }
    bool isPosting() const { return m_posting; }
    // The validation or refusal message under the reason.
    QString message() const { return m_message; }
    // The notice shown after the sheet closed ("Reversed. ..."), and whether it tells of an
    // unknown outcome.
    QString notice() const { return m_notice; }
    bool noticeIsWarning() const { return m_noticeWarning; }

    // Fetches the preview.
    virtual QCoro::Task<> load() = 0;
    // Validates the reason and the acknowledgement and posts the reversal.
    virtual QCoro::Task<> submit() = 0;

signals:
    // The sheet asks to close: reversed is the result for its opener.
    void closeRequested(bool reversed);

protected:
    explicit ReversalSheetFrame(const Texts &texts, QWidget *parent = nullptr);

    // The preview was read and allows the reversal.
    virtual bool reversible() const = 0;
    // Rebuilds the body from the state.
    virtual void render() = 0;

    // Empties the body, keeping the frame's blocks and the given ones (hidden), and sets the
    // footer for the state. False while loading or after a failed load: the body then shows
    // the spinner or the failure and the sheet adds nothing.
    bool beginRender(const QList<QWidget *> &alsoKept = {});
    void addHeading(const QString &text);
    QWidget *banner(const QString &text, QRgb color, const QString &icon);
    QWidget *warningRow(const ReversalWarning &warning);
    void addBlockers(const QStringList &blockers);
    // "Reason", the reason block, the acknowledgement when asked, the message; then the
    // Reverse button reads text.
    void endRender(bool asksAcknowledgement, const QString &reverseText);

    // Before the preview is fetched: the spinner.
    void beginLoad();
    // The preview has answered (failure empty) or failed; the sheet then renders.
    void setLoaded(const QString &failure);
    // The trimmed reason when it is long enough and the acknowledgement given where asked;
    // else the message is shown and none returned.
    std::optional<QString> checkedReason(int minLength, bool asksAcknowledgement,
                                         const QString &tooShort);
    void setPosting(bool posting);
    void setMessage(const QString &message);
    // The reversal was posted: the sheet closes with true and notice for the opener.
    void finish(const QString &notice);
    // The reversal got no answer in time and may have been posted: the sheet closes with true
    // (the opener reloads before anything can be sent again) and a warning.
    void finishUnknown();
    // The server refused: the message is shown; new warnings must be acknowledged afresh.
    void refuse(const QString &failure, bool resetAcknowledgement);

    // What a post of the reversal ended in: posted (reply), not confirmed in time, ignored (a
    // post was still running) or refused with the server's warnings.
    struct Posted
    {
        enum class Kind { Done, Unknown, Ignored, Refused } kind = Kind::Refused;
        QJsonObject reply;
        QString failure;
        QList<ReversalWarning> warnings;
    };
    // Posts the reversal through the sheet's send guard (one post at a time); reverse is the
    // service's call, which throws ReversalException for a refusal.
    QCoro::Task<Posted> post(std::function<QCoro::Task<QJsonObject>()> reverse);

    // The spinner, then the preview fetch answers goes into impact (none when it fails, its
    // failure shown). False when the sheet was closed meanwhile (impact then untouched).
    template <typename Impact>
    QCoro::Task<bool> loadPreview(std::optional<Impact> &impact,
                                  std::type_identity_t<std::function<QCoro::Task<Impact>()>> fetch);
    // A failed preview's text: the failure's own, else "Could not work out what this reversal
    // does".
    static QString previewFailure(const std::exception &error);
    // Posts the reversal with the acknowledgement the user gave (reverse gets it). An accepted
    // one closes the sheet with notice(reply), one not confirmed in time with the warning.
    // The refusal, for the sheet to show; none when the sheet was closed meanwhile, another
    // post was running or the sheet is closing.
    QCoro::Task<std::optional<Posted>>
    postReversal(std::function<QCoro::Task<QJsonObject>(bool confirm)> reverse,
                 std::function<QString(const QJsonObject &reply)> notice);

    QWidget *bodyWidget() const { return m_bodyWidget; }
    QVBoxLayout *body() const { return m_body; }

private:
    void revealMessage();
    // Close, Cancel and the header's close: ask first while the reason holds typed text.
    void leave();

    bool m_loading = true;
    QString m_loadError;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    bool m_acknowledged = false;
    bool m_posting = false;
    QString m_message;
    QString m_notice;
    bool m_noticeWarning = false;

    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QVBoxLayout *m_body = nullptr;
    Spinner *m_spinner = nullptr;
    QWidget *m_reasonBlock = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QWidget *m_ackBlock = nullptr;
    QCheckBox *m_ack = nullptr;
    QLabel *m_messageLabel = nullptr;
    QWidget *m_messageBanner = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_reverse = nullptr;
    Spinner *m_reverseSpinner = nullptr;
};

template <typename Impact>
QCoro::Task<bool>
ReversalSheetFrame::loadPreview(std::optional<Impact> &impact,
                                std::type_identity_t<std::function<QCoro::Task<Impact>()>> fetch)
{
    QPointer<ReversalSheetFrame> self(this);
    beginLoad();
    std::optional<Impact> answer;
    QString failure;
    try {
        QCoro::Task<Impact> fetching = fetch();
        answer = co_await std::move(fetching);
    } catch (const std::exception &e) {
        failure = previewFailure(e);
    }
    if (!self)
        co_return false;
    impact = std::move(answer);
    setLoaded(failure);
    co_return true;
}

namespace reversal_sheet {

// Opens sheet over context's window (a bottom sheet that only its own buttons close) and
// waits. Afterwards the sheet's notice is shown over context: noticeMs long after a
// reversal, longer and as a warning after an unknown outcome. The sheet's result.
QCoro::Task<bool> open(QWidget *context, ReversalSheetFrame *sheet, int noticeMs);

// A small icon as a label.
QLabel *iconLabel(const QString &icon, QRgb color, int size, QWidget *parent);

} // namespace reversal_sheet
