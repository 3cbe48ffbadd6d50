/*
 * Declares a list widget and a form widget built on shared template bases: the first keeps the
 * fetched templates and overrides loading and rebuilding, the second holds one optional template
 * and overrides saving. The form is reached through a route, and the argument keys below carry the
 * fields to it.
 */
#pragma once

// The e-mail templates page: the shared templates (listed to all, written by those with the
// edit right), and the form of one template.

#include "features/lead_followups/screens/template_screens.h"
#include "features/lead_followups/services/email_template_service.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace email_template_routes {
inline const QString templates = QStringLiteral("/lms/email-templates");
inline const QString form = QStringLiteral("/lms/email-template-form");
// The list writes the form's arguments under these keys and the route builder reads them back, so
// both sides must use the same constants.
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
    void rebuildList() override;

    QList<EmailTemplate> m_templates;
};

class EmailTemplateFormScreen : public TemplateFormScreen
{
    Q_OBJECT
public:
    explicit EmailTemplateFormScreen(std::optional<EmailTemplate> tpl, QWidget *parent = nullptr);

    QLineEdit *subjectField() const { return m_subject; }
    QCoro::Task<> save() override;

private:
    // Empty for a new template; otherwise save() takes the id from here to update instead of
    // create.
    std::optional<EmailTemplate> m_template;
};

void registerEmailTemplateRoutes(class Navigator &navigator);
