/*
 * Builds the text for a caught exception and shows failures in the ledger's failure colour or
 * notices with default options, on the anchor the caller passes.
 */
#include "features/lead_list/widgets/lead_list_snack.h"

#include "core/widgets/snack_bar.h"
#include "features/lead_list/widgets/ledger_row_look.h"

namespace lead_list_snack {

QString rendered(const std::exception &e)
{
    // Reads what() as UTF-8, so an error "timed out" becomes "Exception: timed out".
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

void showFailure(QWidget *anchor, const QString &text)
{
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Error;
    o.background = ledger_row::color(ledger_row::failure);
    o.foreground = Qt::white;
    SnackBar::show(anchor, text, o);
}

void showInfo(QWidget *anchor, const QString &text)
{
    SnackBar::show(anchor, text, SnackBar::Options{});
}

} // namespace lead_list_snack
