#pragma once

// The templates a picker offers (the sendable list), fetched without throwing.

#include "features/whatsapp/services/meta_template_service.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct SendableTemplates
{
    QList<MetaTemplate> templates;
    // Set when the list could not be had: wa_dialog_kit::failureText of the error; no templates.
    std::optional<QString> failure;

    static QCoro::Task<SendableTemplates> load();
};
