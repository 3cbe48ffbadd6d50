#pragma once

// The add forms of the recruitment lists: a form dialog whose submit is locked while its guard
// sends, that shows the server's refusal under the form and keeps what was typed until the
// server accepts it.

#include "core/send/send_guard.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QJsonObject>
#include <qcoro/qcorotask.h>

class QLabel;

namespace recruit_form {

struct Form
{
    WfFormDialog *dialog = nullptr;
    send::SendGuard *guard = nullptr; // owned by the dialog; it reports no errors itself
};

// A form dialog over parent named objectName, with the guard of its one send.
Form create(const WfFormDialog::Options &options, const QString &objectName,
            const send::Texts &texts, QWidget *parent);
// Sends body by step through the form's guard: the dialog is accepted once the server takes
// it; the server's refusal shows in refusal (a send already running is ignored).
void send(const Form &form, const QJsonObject &body, send::SendStep step, QLabel *refusal);
// Shows the dialog: a click beside it does nothing and its Cancel and Escape ask first.
// Completes with the dialog's result once it closes, and deletes it.
QCoro::Task<int> show(WfFormDialog *dialog, QWidget *context);

} // namespace recruit_form
