/*
 * Builds the AI fill draft from the server's answer and derives what a lead form takes from it.
 * fromJson keeps the phone as it was written, and phoneForField cuts it down anew on each call, so
 * the original text stays in the draft. Single values fall back to empty or 0 when absent, while
 * the two list keys throw on a value that is neither a list nor null.
 */
#include "features/leads/models/lead_ai_draft.h"

#include "core/json.h"
#include "features/leads/models/lead_ai_read.h"

namespace {

const QString kAiIndiaCode = QStringLiteral("91");

QStringList aiDraftTexts(const QJsonObject &o, const QString &key)
{
    // Entries that are blank after trimming are dropped, so a list of blanks counts as unfilled in
    // filledLabels.
    QStringList out;
    for (const QJsonValue &v : lead_ai_read::list(o, key)) {
        const QString s = json::text(v).trimmed();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

} // namespace

bool LeadAiDraft::isAi() const
{
    return engine == u"ai";
}

QStringList LeadAiDraft::filledLabels() const
{
    // The row order is the order of the answer. The salutation, star, talking points, confidence
    // and assumptions have no row, so a draft holding just those gives an empty list.
    const std::pair<const char *, bool> fields[] = {
        {"name", !name.isEmpty()},
        {"mobile", !phone.isEmpty()},
        {"email", !email.isEmpty()},
        {"company", !companyName.isEmpty()},
        {"address", !address.isEmpty()},
        {"occupation", !occupation.isEmpty()},
        {"source", !source.isEmpty()},
        {"products", !products.isEmpty()},
        {"category", !leadCategory.isEmpty()},
        {"remarks", !remarks.isEmpty()},
    };
    QStringList labels;
    for (const auto &[label, filled] : fields)
        if (filled)
            labels.append(QString::fromLatin1(label));
    return labels;
}

QString LeadAiDraft::phoneForField() const
{
    QString digits;
    // An explicit range rather than QChar::isDigit, which would also let digits of other scripts
    // through.
    for (const QChar c : phone)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    if (digits.isEmpty())
        return {};
    // The plus sign did not make it into digits, so it has to be looked up in the written text.
    const QString typed = phone.trimmed();
    bool international = typed.startsWith(u'+');
    // "0091 98765 43210" loses its 00 here and its 91 below, leaving 9876543210.
    if (!international && digits.startsWith(QLatin1String("00"))) {
        international = true;
        digits.remove(0, 2);
    }
    if (international) {
        if (digits.startsWith(kAiIndiaCode))
            return digits.mid(kAiIndiaCode.size());
        return QLatin1Char('+') + digits;
    }
    // A ten-digit Indian number written with its country code or trunk prefix.
    if (digits.size() == 12 && digits.startsWith(kAiIndiaCode))
        return digits.mid(kAiIndiaCode.size());
    if (digits.size() == 11 && digits.startsWith(u'0'))
        return digits.mid(1);
    // The length tests above keep a ten-digit number that itself begins with 91, such as
    // 9123456789, whole.
    return digits;
}

LeadAiDraft LeadAiDraft::fromJson(const QJsonObject &o)
{
    using lead_ai_read::number;
    using lead_ai_read::text;
    LeadAiDraft d;
    d.salutation = text(o, QStringLiteral("salutation"));
    d.name = text(o, QStringLiteral("name"));
    d.phone = text(o, QStringLiteral("phone"));
    d.email = text(o, QStringLiteral("email"));
    d.companyName = text(o, QStringLiteral("company_name"));
    d.address = text(o, QStringLiteral("address"));
    d.occupation = text(o, QStringLiteral("occupation"));
    d.source = text(o, QStringLiteral("source"));
    d.products = aiDraftTexts(o, QStringLiteral("products"));
    d.leadCategory = text(o, QStringLiteral("lead_category"));
    d.leadStar = number(o, QStringLiteral("lead_star"));
    d.remarks = text(o, QStringLiteral("remarks"));
    d.talkingPoints = aiDraftTexts(o, QStringLiteral("talking_points"));
    d.confidence = number(o, QStringLiteral("confidence"));
    d.assumptions = text(o, QStringLiteral("assumptions"));
    const QString engine = text(o, QStringLiteral("engine"));
    // Without this test an absent engine would overwrite the default "rules" with an empty text.
    if (!engine.isEmpty())
        d.engine = engine;
    return d;
}
