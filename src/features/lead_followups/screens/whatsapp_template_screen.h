/*
 * Declares the two-tab templates page, the quick-text form and the route names that join them. The
 * page opens the form by pushing the form route with the arg keys, and the form's save() closes it
 * with a result the page reads to decide on a reload.
 */
#pragma once

// The WhatsApp templates page: the shared quick texts (listed to all, written by those with
// the edit right) and the approved templates' manager; and the form of one quick text.

#include "features/lead_followups/screens/template_screens.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace whatsapp_template_routes {
inline const QString templates = QStringLiteral("/lms/whatsapp-templates");
inline const QString form = QStringLiteral("/lms/whatsapp-template-form");
inline const QString argId = QStringLiteral("id");
inline const QString argName = QStringLiteral("name");
inline const QString argContent = QStringLiteral("content");
} // namespace whatsapp_template_routes

class WhatsAppTemplateScreen : public TemplateListScreen
{
    Q_OBJECT
public:
    explicit WhatsAppTemplateScreen(QWidget *parent = nullptr);

    // 0 for the quick texts, 1 for the approved templates.
    int tab() const { return m_tab; }
    void setTab(int tab);
    const QList<WhatsAppTemplate> &templates() const { return m_templates; }

    QCoro::Task<> load() override;
    // std::nullopt opens the form for a new template.
    QCoro::Task<> openForm(std::optional<WhatsAppTemplate> tpl);
    QCoro::Task<> remove(WhatsAppTemplate tpl);

private:
    void rebuildList() override;

    QList<WhatsAppTemplate> m_templates;
    int m_tab = 0;
    QStackedWidget *m_pages = nullptr;
    // Stays empty until setTab(1) first fills it.
    QWidget *m_metaHolder = nullptr;
    QList<QPushButton *> m_tabButtons;
};

class WhatsAppTemplateFormScreen : public TemplateFormScreen
{
    Q_OBJECT
public:
    explicit WhatsAppTemplateFormScreen(std::optional<WhatsAppTemplate> tpl, QWidget *parent = nullptr);

    QCoro::Task<> save() override;

private:
    // Just its id is read when saving; the texts come from the fields.
    std::optional<WhatsAppTemplate> m_template;
};

void registerWhatsAppTemplateRoutes(class Navigator &navigator);
