/*
 * Connects the WhatsApp broadcast and template route names to factories that build a new page on
 * each visit. Arguments arrive as a QVariantMap and are turned into typed constructor values here,
 * so the screens do not read the map themselves.
 */
#include "features/wa_broadcasts/wa_broadcasts_routes.h"

#include "core/navigator.h"
#include "features/wa_broadcasts/broadcasts/broadcast_detail_screen.h"
#include "features/wa_broadcasts/broadcasts/broadcast_list_screen.h"
#include "features/wa_broadcasts/templates/meta_template_form_screen.h"
#include "features/wa_broadcasts/templates/meta_templates_page.h"

#include <QVariantMap>

// The menu shows these pages only to holders of their LMS right; the server decides what each
// user sees and answers 403 when the feature is off for them, which the pages show.
void registerWaBroadcastRoutes(Navigator &navigator)
{
    navigator.registerRoute(wa_broadcasts_routes::broadcasts, [](const QVariantMap &) -> QWidget * {
        return new BroadcastListScreen;
    });
    navigator.registerRoute(wa_broadcasts_routes::broadcastDetail,
                            [](const QVariantMap &args) -> QWidget * {
                                // A missing or non-numeric id becomes 0, as QVariant::toLongLong()
                                // returns 0 when it cannot convert.
                                return new BroadcastDetailScreen(
                                    args.value(wa_broadcasts_routes::argBroadcastId).toLongLong());
                            });
    navigator.registerRoute(wa_broadcasts_routes::templates, [](const QVariantMap &) -> QWidget * {
        return new MetaTemplatesPage;
    });
    navigator.registerRoute(wa_broadcasts_routes::templateForm, [](const QVariantMap &args) -> QWidget * {
        MetaTemplateFormScreen::Languages languages;
        for (const QVariant &v : args.value(wa_broadcasts_routes::argLanguages).toList()) {
            const QStringList pair = v.toStringList();
            // Expects the code and label pairs that MetaTemplatesTab::create() sends; an entry
            // without exactly two strings is skipped.
            if (pair.size() == 2)
                languages.append({pair.at(0), pair.at(1)});
        }
        // Covers a visit without the argument and one where no pair was usable, so the form gets
        // at least these two languages.
        if (languages.isEmpty())
            languages = {{QStringLiteral("en"), QStringLiteral("English")},
                         {QStringLiteral("hi"), QStringLiteral("Hindi")}};
        return new MetaTemplateFormScreen(languages);
    });
}
