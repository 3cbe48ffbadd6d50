/*
 * Wraps the template fetch so that a std::exception comes back as a text in the answer, with the
 * list left empty.
 */
#include "features/whatsapp/widgets/sendable_templates.h"

#include "features/whatsapp/widgets/wa_dialog_kit.h"

QCoro::Task<SendableTemplates> SendableTemplates::load()
{
    SendableTemplates answer;
    try {
        const MetaTemplateList list = co_await MetaTemplateService::list(true);
        answer.templates = list.templates;
    } catch (const std::exception &e) {
        answer.failure = wa_dialog_kit::failureText(e);
    }
    co_return answer;
}
