#pragma once

// Writing one mail of a portal's mailbox: a new mail, or a reply with its recipient and subject
// filled in. Shown in a sheet that closes with true once the mailbox has taken the mail.

#include "features/lead_followups/widgets/mail_sheet_parts.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class MailComposeSheet : public QWidget, public MailSheetParts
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
    QPushButton *closeButton() const { return m_close; }
    bool isSending() const;

    QCoro::Task<> send();

signals:
    void sent();

private:
    void close(bool sent);

    QString m_portal;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
};
