#include "features/sheet_kit/widgets/recovery_rejection_note.h"

#include "core/utils/date_utils.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace recovery_look;
using recovery_table_widgets::recoveryPersonName;

QString RecoveryRejectionNote::headline(const Params &p)
{
    QStringList pieces{p.subject + QStringLiteral(" was rejected")};
    const QString by = recoveryPersonName(p.decidedBy);
    if (!by.isEmpty())
        pieces.append(QStringLiteral("by ") + by);
    if (!p.decidedAt.isUndefined() && !p.decidedAt.isNull()) {
        const QString at = date_utils::formatIst(p.decidedAt, QStringLiteral("dd-MM-yy, hh:mm a"));
        if (!at.isEmpty())
            pieces.append(QStringLiteral("on ") + at);
    }
    return pieces.join(QLatin1Char(' '));
}

QString RecoveryRejectionNote::reasonLine(const Params &p)
{
    const QString reason = p.reason.trimmed();
    return reason.isEmpty() ? QString() : QStringLiteral("Reason: ") + reason;
}

QString RecoveryRejectionNote::returnLine(const Params &p)
{
    const QString who = !p.approverName.isEmpty() ? p.approverName : recoveryPersonName(p.approver);
    if (who.isEmpty())
        return QStringLiteral("Correct it and save -- it goes for approval again.");
    return QStringLiteral("Correct it and save -- it goes back to ") + who +
           QStringLiteral(" for approval.");
}

RecoveryRejectionNote::RecoveryRejectionNote(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("rejectionNote"));
    setRole(this, "rejectionNote");
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(rejectionInset, rejectionInset, rejectionInset, rejectionInset);
    row->setSpacing(cardGap);
    row->addWidget(
        iconLabel(QStringLiteral("warning"), color(rejectionIcon), rejectionIconSize, this), 0,
        Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(rejectionLineGap);
    QLabel *head = label(headline(params), "rejectionHeadline", "rejectionHeadline", this);
    head->setWordWrap(true);
    column->addWidget(head);
    const QString reason = reasonLine(params);
    if (!reason.isEmpty()) {
        QLabel *reasonLabel = label(reason, "rejectionReason", "rejectionReason", this);
        reasonLabel->setWordWrap(true);
        column->addWidget(reasonLabel);
    }
    QLabel *back = label(returnLine(params), "rejectionReturn", "rejectionReturn", this);
    back->setWordWrap(true);
    column->addWidget(back);
    row->addLayout(column, 1);
}
