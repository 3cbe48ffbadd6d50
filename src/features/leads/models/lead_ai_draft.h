#pragma once

// What AI fill read out of a pasted text (a forwarded message, a signature, a visiting card):
// the lead fields it found, the points to raise on the first call and how sure it was.

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct LeadAiDraft
{
    QString salutation;
    QString name;
    QString phone; // as the reader wrote it; see phoneForField
    QString email;
    QString companyName;
    QString address;
    QString occupation; // an occupation code
    QString source;     // a lead source code
    QStringList products;
    QString leadCategory;
    qint64 leadStar = 0;
    QString remarks;
    QStringList talkingPoints;
    qint64 confidence = 0; // per cent
    QString assumptions;
    QString engine = QStringLiteral("rules");

    // A language model answered, not the rules.
    bool isAi() const;
    // Short names of the filled fields: "name", "mobile", "email", "company", "address",
    // "occupation", "source", "products", "category", "remarks", in that order.
    QStringList filledLabels() const;
    // The phone as the India-first phone field takes it: the national digits of an Indian
    // number ("+91 98765-43210", "098765 43210" and "919876543210" give "9876543210"), a
    // number of another country as "+" and its digits; empty without digits.
    QString phoneForField() const;

    // Throws AppError when a list key holds something other than a list or null.
    static LeadAiDraft fromJson(const QJsonObject &o);
};
