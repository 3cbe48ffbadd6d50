/*
 * Shows the customer desk's snack bars: a success keeps the default duration, while a failed
 * update stays for kFailureMs and has its text made readable first.
 */
#include "features/approval_queues/screens/notices.h"

#include "core/widgets/snack_bar.h"
#include "features/approval_queues/models/failure_text.h"

namespace aq_notice {

void success(QWidget *anchor, const QString &title, const QString &text)
{
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    o.title = title;
    SnackBar::show(anchor, text, o);
}

void updateFailed(QWidget *anchor, const QString &failure)
{
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Error;
    o.title = QStringLiteral("Update Failed");
    o.durationMs = kFailureMs;
    SnackBar::show(anchor, failure_text::readable(failure), o);
}

} // namespace aq_notice
