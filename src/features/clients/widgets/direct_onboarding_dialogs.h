#pragma once

// The banner of an edit that waits for approval, and the associate chooser of an associate's
// reference client.

#include <QVariantMap>
#include <qcoro/qcorotask.h>

class DirectOnboardingController;
class QWidget;

namespace direct_onboarding_dialogs {

// "By <who> on <when>[ -- <fields>]. The form shows ..."
QString pendingEditLine(const QVariantMap &pending);
QWidget *pendingEditBanner(const QVariantMap &pending, QWidget *parent = nullptr);

// Searches associates by name or code; a tapped row becomes the chosen associate.
QCoro::Task<> openAssociateDialog(QWidget *context, DirectOnboardingController *controller);

} // namespace direct_onboarding_dialogs
