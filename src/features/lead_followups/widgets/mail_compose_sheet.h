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
class Spinner;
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
    QLineEdit *toField() const { return m_to; }
    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *messageField() const { return m_message; }
    QPushButton *sendButton() const { return m_send; }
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
    QLineEdit *m_to = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_close = nullptr;
    Spinner *m_spinner = nullptr;
    send::SendGuard *m_guard = nullptr;
};
