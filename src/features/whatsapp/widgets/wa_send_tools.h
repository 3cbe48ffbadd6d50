#pragma once

// Sending from a chat what is not free text: an approved template (the sheet is installed with
// TemplateSendSheet::setPresenter at start-up) and a file picked on this machine.

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

class TemplateSendSheet
{
public:
    // Shows the sheet over context for phone; true when a template was sent or scheduled.
    using Presenter = std::function<QCoro::Task<bool>(QWidget *context, QString phone, QString name,
                                                      bool canSchedule)>;
    static void setPresenter(Presenter presenter);
    static bool isAvailable();

    // Without an installed sheet this says so in a snack bar and gives false.
    static QCoro::Task<bool> show(QWidget *context, QString phone, QString name, bool canSchedule);
};

// Picks one file of the allowed types, asks for a caption and sends it to phone; true only
// when it was sent. Failures show inside the dialog, which stays open.
QCoro::Task<bool> pickAndSendWhatsAppFile(QWidget *context, QString phone);
