#pragma once

// What the add-lead panel takes from the lead AI reader: the draft of one lead read from
// pasted text, and the call that reads it (POST "/api/leads/ai/parse/").

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class QJsonObject;

struct AddLeadDraft
{
    QString salutation;
    QString name;
    QString phone;
    QString email;
    QString companyName;
    QString address;
    QString occupation;
    QString source;
    QStringList products;
    QString leadCategory;
    qint64 leadStar = 0;
    QString remarks;
    QStringList talkingPoints;
    qint64 confidence = 0; // per cent
    QString assumptions;
    QString engine = QStringLiteral("rules");

    // Texts trimmed; numbers as whole numbers (0 when unreadable); list entries trimmed, empty
    // ones dropped. Throws AppError when a list key holds something other than a list or null.
    static AddLeadDraft fromJson(const QJsonObject &o);
    // A language model answered, not the rules.
    bool isAi() const { return engine == u"ai"; }
    // "name", "mobile", "email", "company", "address", "occupation", "source", "products",
    // "category", "remarks" for the fields that came back filled, in this order.
    QStringList filledLabels() const;
};

// Reads pasted text into a draft; throws AppError with the user's text.
using AddLeadAiReader = std::function<QCoro::Task<AddLeadDraft>(QString text)>;

namespace add_lead_ai {

// POST "/api/leads/ai/parse/" {"text"} with the bearer and JSON headers, waiting at most 45 s
// ("Reading that took too long. Try again."). Refused: the answer's "detail", else "AI fill
// failed (<status>)".
QCoro::Task<AddLeadDraft> parse(QString text);

} // namespace add_lead_ai
