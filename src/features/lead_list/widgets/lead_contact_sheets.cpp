/*
 * Shows message sheets that registered factories build. openWhatsApp and openEmail each check
 * their factory, let it build the content from the lead, and give that to showSheet, which waits
 * until the bottom sheet has closed. The factories sit in function-local statics that start empty,
 * and a later registration replaces the earlier one.
 */
#include "features/lead_list/widgets/lead_contact_sheets.h"

#include "core/widgets/sheet_host.h"
#include "features/leads/models/lead.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QPointer>

namespace {

lead_contact_sheets::WhatsAppSheetFactory &whatsAppFactory()
{
    static lead_contact_sheets::WhatsAppSheetFactory factory;
    return factory;
}

lead_contact_sheets::EmailSheetFactory &emailFactory()
{
    static lead_contact_sheets::EmailSheetFactory factory;
    return factory;
}

QCoro::Task<> showSheet(QWidget *context, QWidget *content)
{
    // Also covers a factory that answers null: no sheet is opened then.
    if (!context || !content)
        co_return;
    SheetHost::Options options;
    options.side = SheetSide::Bottom;
    SheetHost *sheet = SheetHost::open(context->window(), content, options);
    co_await sheet->result();
}

} // namespace

namespace lead_contact_sheets {

QMap<QString, QString> mergeValues(const Lead &lead)
{
    return {
        {QStringLiteral("name"), lead.name},
        {QStringLiteral("phone"), lead.phone},
        {QStringLiteral("company"), lead.companyName.value_or(QString())},
        {QStringLiteral("product"), lead.products.isEmpty() ? QString() : lead.products.first()},
        {QStringLiteral("status"), LedgerColors::statusLabel(lead.status)},
    };
}

void setWhatsAppSheetFactory(WhatsAppSheetFactory factory)
{
    whatsAppFactory() = std::move(factory);
}

void setEmailSheetFactory(EmailSheetFactory factory)
{
    emailFactory() = std::move(factory);
}

bool hasWhatsAppSheet()
{
    return bool(whatsAppFactory());
}

bool hasEmailSheet()
{
    return bool(emailFactory());
}

QCoro::Task<> openWhatsApp(QWidget *context, Lead lead)
{
    // Calling an empty std::function throws, so the check has to come before the call.
    if (!whatsAppFactory())
        co_return;
    QWidget *content = whatsAppFactory()(lead.name, lead.phone, mergeValues(lead));
    co_await showSheet(context, content);
}

QCoro::Task<> openEmail(QWidget *context, Lead lead)
{
    if (!emailFactory())
        co_return;
    QWidget *content =
        emailFactory()(lead.id, lead.name, lead.email.value_or(QString()), mergeValues(lead));
    co_await showSheet(context, content);
}

} // namespace lead_contact_sheets
