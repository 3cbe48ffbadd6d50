#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a screen shows when a load failed: the message and a "Retry" button, so that a failure
// never looks like an empty list. The message is shown as plain text.
class ErrorRetryBlock : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorRetryBlock(QWidget *parent = nullptr);
    explicit ErrorRetryBlock(const QString &message, QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);
    void setRetryText(const QString &text);

signals:
    void retryRequested();

private:
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
};
