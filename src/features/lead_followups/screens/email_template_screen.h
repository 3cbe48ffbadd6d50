#pragma once

// The e-mail templates page: the shared templates (listed to all, written by those with the
// edit right), and the form of one template.

#include "features/lead_followups/services/email_template_service.h"

#include "features/lead_followups/screens/template_screens.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
namespace send {
class SendGuard;
}

namespace email_template_routes {
inline const QString templates = QStringLiteral("/lms/email-templates");
inline const QString form = QStringLiteral("/lms/email-template-form");
inline const QString argId = QStringLiteral("id");
inline const QString argName = QStringLiteral("name");
inline const QString argContent = QStringLiteral("content");
inline const QString argSubject = QStringLiteral("subject");
} // namespace email_template_routes

class EmailTemplateScreen : public TemplateListScreen
{
    Q_OBJECT
public:
    explicit EmailTemplateScreen(QWidget *parent = nullptr);

    const QList<EmailTemplate> &templates() const { return m_templates; }

    QCoro::Task<> load() override;
    QCoro::Task<> openForm(std::optional<EmailTemplate> tpl);
    QCoro::Task<> remove(EmailTemplate tpl);

private:
    QCoro::Task<> loadRight();
    void rebuildList() override;

    QList<EmailTemplate> m_templates;
    QPushButton *m_add = nullptr;
};

class EmailTemplateFormScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EmailTemplateFormScreen(std::optional<EmailTemplate> tpl, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *messageField() const { return m_message; }
    QPushButton *saveButton() const { return m_save; }
    void insertField(const QString &key);
    QCoro::Task<> save();

signals:
    void saved();

private:
    std::optional<EmailTemplate> m_template;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QPushButton *m_save = nullptr;
    send::SendGuard *m_send = nullptr;
};

void registerEmailTemplateRoutes(class Navigator &navigator);
