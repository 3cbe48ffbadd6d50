#pragma once

// Writing one mail of a portal's mailbox: a new mail, or a reply with its recipient and subject
// filled in. Shown in a sheet that closes with true once the mailbox has taken the mail.

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class MailFields;
class MailSendButton;
namespace send {
class SendGuard;
}

class MailComposeSheet : public QWidget
{
    Q_OBJECT
public:
    MailComposeSheet(const QString &portal, std::optional<QString> to = std::nullopt,
                     std::optional<QString> subject = std::nullopt, QWidget *parent = nullptr);

    // Opens the sheet over context; true when the mail was sent.
    static QCoro::Task<bool> open(QWidget *context, QString portal,
                                  std::optional<QString> to = std::nullopt,
                                  std::optional<QString> subject = std::nullopt);

    QString title() const;
    QLineEdit *toField() const;
    QLineEdit *subjectField() const;
    QPlainTextEdit *messageField() const;
    QPushButton *sendButton() const;
    QPushButton *closeButton() const { return m_close; }
    QString errorText() const;
    bool isSending() const;

    QCoro::Task<> send();

signals:
    void sent();

private:
    void close(bool sent);

    QString m_portal;
    QLabel *m_title = nullptr;
    MailFields *m_fields = nullptr;
    MailSendButton *m_send = nullptr;
    QPushButton *m_close = nullptr;
    send::SendGuard *m_guard = nullptr;
};
