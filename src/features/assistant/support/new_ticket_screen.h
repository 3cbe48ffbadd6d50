#pragma once

// Raising a support ticket: category, title, description and files, with an optional AI
// triage ("Ask first") that may answer it at once. Closes with the created ticket's id.

#include "features/assistant/support/support_service.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
namespace send {
class SendGuard;
}

class NewTicketScreen : public QWidget
{
    Q_OBJECT
public:
    explicit NewTicketScreen(QString portal, QWidget *parent = nullptr);

    QCoro::Task<> loadMeta();
    QCoro::Task<> askFirst();
    QCoro::Task<bool> submit();
    void addFiles(const QList<SupportFile> &files);

    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *bodyField() const { return m_body; }
    QComboBox *categoryField() const { return m_category; }
    const QList<SupportFile> &files() const { return m_files; }
    std::optional<SupportTicket> created() const { return m_created; }
    QFrame *triageCard() const { return m_triageCard; }
    QString triageText() const;

signals:
    void ticketCreated(const SupportTicket &ticket);

private:
    void renderFiles();

    QString m_portal;
    SupportMeta m_meta;
    QList<SupportFile> m_files;
    std::optional<SupportTicket> m_created;
    QComboBox *m_category = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QListWidget *m_fileList = nullptr;
    QPushButton *m_addFiles = nullptr;
    QPushButton *m_ask = nullptr;
    QPushButton *m_submit = nullptr;
    QFrame *m_triageCard = nullptr;
    QLabel *m_triageLabel = nullptr;
    QLabel *m_error = nullptr;
    send::SendGuard *m_send = nullptr;
};
