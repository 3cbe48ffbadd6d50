#pragma once

// The rows every mail form of the follow-ups shares: "TO", "SUBJECT" and "MESSAGE" under their
// small grey captions, drawn filled without a border line, the inline error under them, and
// the full-width Send button whose icon gives way to a small white spinner while it sends.

#include <QPushButton>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class Spinner;

class MailFields : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString to;
        QString message;
        int messageLines = 8;
        QString names; // object-name prefix: <names>To, <names>Subject, <names>Message
        QString errorName;
    };
    struct Texts
    {
        QString to;
        QString subject;
        QString message;
    };

    explicit MailFields(const Options &options, QWidget *parent = nullptr);

    QLineEdit *toField() const { return m_to; }
    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *messageField() const { return m_message; }
    // A row under the message and above the error (a link).
    void addBelowMessage(QWidget *row);

    // The three texts trimmed; none, with "To, subject and message are all required" shown,
    // when one is empty.
    std::optional<Texts> read();
    void clearError();
    // A failure's text, every "Exception: " removed.
    void showFailure(const QString &message);
    QString errorText() const;

    // A small grey capitalised caption.
    static QLabel *caption(const QString &text, QWidget *parent = nullptr);

private:
    QLineEdit *m_to = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_column = nullptr;
};

// "Send" with a send icon, 46 high, across the width; while sending a spinner stands in for
// the icon (the send guard the button is given to locks it meanwhile).
class MailSendButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MailSendButton(QWidget *parent = nullptr);
    void setSending(bool sending);
    bool isSending() const { return m_sending; }
    Spinner *spinner() const { return m_spinner; }

private:
    Spinner *m_spinner = nullptr;
    bool m_sending = false;
};
