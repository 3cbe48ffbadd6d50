#pragma once

// The message sheets the lead detail opens for its lead: a WhatsApp message and an e-mail.
// They belong to the messaging area, which registers them when the application starts; until
// then the pane offers neither.

#include <QMap>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;
struct Lead;

namespace lead_contact_sheets {

// The merge values both sheets fill their templates with: "name", "phone", "company" (empty
// when none), "product" (the first product code, empty when none) and "status" (its label).
QMap<QString, QString> mergeValues(const Lead &lead);

using WhatsAppSheetFactory = std::function<QWidget *(
    const QString &name, const QString &phone, const QMap<QString, QString> &merge)>;
using EmailSheetFactory = std::function<QWidget *(qint64 leadId, const QString &name,
                                                  const QString &email,
                                                  const QMap<QString, QString> &merge)>;
void setWhatsAppSheetFactory(WhatsAppSheetFactory factory);
void setEmailSheetFactory(EmailSheetFactory factory);
bool hasWhatsAppSheet();
bool hasEmailSheet();

// Open the sheet over context as a bottom sheet; their results are not used.
QCoro::Task<> openWhatsApp(QWidget *context, Lead lead);
QCoro::Task<> openEmail(QWidget *context, Lead lead);

} // namespace lead_contact_sheets
