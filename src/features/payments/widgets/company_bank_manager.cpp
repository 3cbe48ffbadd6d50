/*
 * Opens the accounts sheet in a bottom host and holds the conversions that the sheet and the
 * editor share. They turn stored JSON into shown text or a date, and typed text into the draft's
 * balance, without keeping any state.
 */
#include "features/payments/widgets/company_bank_manager.h"

#include "core/json.h"
#include "core/utils/money.h"
#include "core/widgets/sheet_host.h"
#include "features/payments/services/payment_service.h"
#include "features/payments/widgets/company_bank_look.h"
#include "features/payments/widgets/company_bank_sheet.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace company_bank_manager {

QCoro::Task<> open(QWidget *form, PaymentFormController *controller)
{
    if (!form || !form->window())
        co_return;
    auto *sheet = new CompanyBankSheet(controller);
    SheetOptions options;
    options.side = SheetSide::Bottom;
    options.heightFactor = company_bank_look::sheetHeight;
    options.maxHeightFactor = company_bank_look::sheetMaxHeight;
    SheetHost *host = SheetHost::open(form->window(), sheet, options);
    if (!host)
        co_return;
    // Needs the opened host, since attach() takes the panel from it to watch its size.
    sheet->attach(host);
    // The host is the connection's context, so the lambda cannot run after the host is destroyed.
    QObject::connect(sheet, &CompanyBankSheet::closeRequested, host, [host] { host->done(); });
    co_await host->result();
}

QString openingText(const QJsonValue &stored)
{
    // Missing and unreadable values become 0 here, so they share the empty text of a true zero.
    const qint64 paise = money::paiseFromJson(stored).value_or(0);
    return paise == 0 ? QString() : PaymentService::rupeesText(paise);
}

std::optional<QDate> parseIsoDate(const QJsonValue &stored)
{
    const QString text = json::text(stored).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The trimmed text is wrapped again, so blanks around a stored date do not reach the reader.
    const QDate date = json::date(QJsonValue(text));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString subtitle(const QJsonObject &bank)
{
    QStringList parts;
    // The order of the keys is the order shown: number "123", a blank IFSC and branch "Main" give
    // "123  ·  Main", with no doubled separator.
    for (const char *key : {"account_number", "ifsc", "branch"}) {
        const QString value = json::text(bank, QLatin1String(key)).trimmed();
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral("  ·  "));
}

QString displayName(const QJsonObject &bank)
{
    const QString display = json::text(bank, QStringLiteral("display_name"));
    return display.isEmpty() ? json::text(bank, QStringLiteral("bank_name")) : display;
}

QString failureText(const QString &text)
{
    QString shown = text;
    // Found anywhere in the text and removed once: "Exception: Exception: no" becomes "Exception:
    // no".
    const qsizetype at = shown.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        shown.remove(at, int(qstrlen("Exception: ")));
    return shown;
}

void setOpeningBalance(CompanyBankDraft &draft, const QString &typed)
{
    const QString text = typed.trimmed();
    const std::optional<qint64> paise = text.isEmpty() ? std::nullopt : money::parsePaise(text);
    // Either the amount or the text is filled, and the other is cleared. "1,500.50" gives 150050
    // paise and no text; "abc", or an amount outside the accepted range, gives no amount and the
    // text as typed.
    if (paise && money::isDealPaise(*paise)) {
        draft.openingBalance = paise;
        draft.openingBalanceText.clear();
    } else {
        draft.openingBalance.reset();
        draft.openingBalanceText = text;
    }
}

} // namespace company_bank_manager
