#pragma once

// One free-text WhatsApp message to one phone: through the backend, and when that does not
// succeed by opening WhatsApp (the click-to-chat web address on this desktop) with the message
// filled in, logged on the backend as sent.

#include <QString>
#include <qcoro/qcorotask.h>

class WhatsAppService
{
public:
    // POST "/api/whatsapp/send/" {phone, message}: true only for a 200 whose "success" is true.
    // Never throws.
    static QCoro::Task<bool> sendViaApi(QString message, QString digits);
    // POST "/api/whatsapp/message/" {phone, message, "direction": "OUT"}; the answer is not read.
    static QCoro::Task<> logMessage(QString digits, QString message);
};

class WhatsAppHelper
{
public:
    // True when the backend sent the message; false when WhatsApp was opened for the user to
    // send it. Never throws.
    static QCoro::Task<bool> sendMessage(QString message, QString phone);

    // The phone's digits: ten digits (after dropping a leading 0 of eleven) get "91" in front;
    // twelve beginning with 91, and any other length, stay as they are.
    static QString digitsOf(const QString &phone);
    // The public click-to-chat address (a setting, https only); "https://wa.me/" by default.
    static QString clickToChatBase();
    static void setClickToChatBase(const QString &base);
};
