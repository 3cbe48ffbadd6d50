#pragma once

// The notice over rows or figures that a failed reload left on show: "Not current: the last
// load failed" in bold, the failure's words under it, and Try again. The loaded-state block
// shows it over its rows; a screen whose figures are not a loaded-state view (figures worked
// out as the user types, flags drawn over a list) shows it by them.

#include <QFrame>

class QLabel;
class QPushButton;

class NotCurrentNotice : public QFrame
{
    Q_OBJECT
public:
    explicit NotCurrentNotice(QWidget *parent = nullptr);

    // "Not current: the last load failed".
    static QString notCurrentText();

    // The bold line; notCurrentText() unless set.
    void setTitle(const QString &title);
    void setMessage(const QString &message);
    QString message() const;
    QLabel *messageLabel() const { return m_message; }
    QPushButton *retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
};
