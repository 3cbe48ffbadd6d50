/*
 * Turns the raw fields of a lead's case into what is shown or sent: document names, numbers and
 * icons, mail types, a letter's file name and answer texts. The functions keep no state beyond
 * static lists that are built once. Several build on each other: numbering groups documents by
 * their display label, the icon follows from the file name found in the address, and answers are
 * read through valueText. The lists from mailableTypes have the form latestDocument takes to find
 * the newest upload.
 */
#include "features/lead_cases/models/case_rules.h"

#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/theme/palette.h"
#include "core/theme/status_palette.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>
#include <QUrl>
#include <algorithm>

namespace case_rules {

const QList<DocumentType> &documentTypes()
{
    static const QList<DocumentType> types{
        {QStringLiteral("PHYSICAL_SHARE_CERT"), QStringLiteral("Physical Share Certificate")},
        {QStringLiteral("DIVIDEND_WARRANT"), QStringLiteral("Dividend Warrant")},
        {QStringLiteral("LEGAL_DOCUMENTS"), QStringLiteral("Legal Documents")},
        {QStringLiteral("RTA_RESPONSE"), QStringLiteral("RTA Response")},
        {QStringLiteral("EXCEL_OF_SHARES"), QStringLiteral("Excel of Shares")},
        {QStringLiteral("PAN_AADHAAR"), QStringLiteral("PAN & Aadhaar")},
        {QStringLiteral("DEATH_CERTIFICATE"), QStringLiteral("Death Certificate")},
        {QStringLiteral("SUCCESSION_DOCUMENTS"), QStringLiteral("Succession Documents")},
        {QStringLiteral("TRANSMISSION_PAPERS"), QStringLiteral("Transmission Papers")},
        {QStringLiteral("ENTITLEMENT_LETTER"), QStringLiteral("Entitlement Letter")},
        {kOther, QStringLiteral("Other")},
    };
    return types;
}

// A custom label counts only for the type kOther; one left on a document of another type is
// ignored in favour of the display text.
QString documentLabel(const RecoveryDocument &document)
{
    if (document.documentType == kOther && document.customTypeLabel &&
        !document.customTypeLabel->isEmpty())
        return *document.customTypeLabel;
    return document.documentTypeDisplay;
}

// Numbers tell apart documents that share a label, counting from 1 in order of id. With ids 9 and
// 4 both labelled "Legal Documents", 4 gets 1 and 9 gets 2. A document alone under its label has
// no entry, so callers must allow for a missing key.
QHash<qint64, int> documentNumbers(const QList<RecoveryDocument> &documents)
{
    QMap<QString, QList<qint64>> groups;
    for (const RecoveryDocument &d : documents)
        groups[documentLabel(d)].append(d.id);
    QHash<qint64, int> numbers;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QList<qint64> ids = it.value();
        if (ids.size() < 2)
            continue;
        std::sort(ids.begin(), ids.end());
        for (qsizetype i = 0; i < ids.size(); ++i)
            numbers.insert(ids.at(i), int(i) + 1);
    }
    return numbers;
}

// The path is split while still percent-encoded and only the last piece is decoded, so an encoded
// slash stays part of the name. "/media/Deed%201.PDF?v=2" loses its query and gives "Deed 1.PDF";
// an address ending in a slash gives no name.
std::optional<QString> fileNameFromUrl(const QString &address)
{
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address);
    // Text that QUrl cannot parse is split as it stands.
    QString path = url.isValid() ? url.path(QUrl::FullyEncoded) : address;
    if (path.isEmpty())
        path = address;
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty())
        return std::nullopt;
    const QString decoded = QUrl::fromPercentEncoding(last.toUtf8());
    return decoded.isEmpty() ? last : decoded;
}

// The extension is what follows the last dot, in lower case, so "Deed 1.PDF" counts as pdf. A
// missing name, no dot or an unknown ending falls through to the general icon.
FileKind fileKind(const QString &address)
{
    const QString name = fileNameFromUrl(address).value_or(QString());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    static const QStringList sheets{QStringLiteral("xls"), QStringLiteral("xlsx"),
                                    QStringLiteral("xlsm"), QStringLiteral("csv")};
    static const QStringList images{QStringLiteral("png"),  QStringLiteral("jpg"),
                                    QStringLiteral("jpeg"), QStringLiteral("webp"),
                                    QStringLiteral("heic"), QStringLiteral("gif")};
    if (sheets.contains(ext))
        return {QStringLiteral("table_chart"), QColor(palette::green700),
                QColor(palette::greenHaze)};
    if (ext == QLatin1String("pdf"))
        return {QStringLiteral("picture_as_pdf"), QColor(palette::red600),
                QColor(palette::redHaze)};
    if (images.contains(ext))
        return {QStringLiteral("image"), QColor(palette::violet600), QColor(palette::violet100)};
    return {QStringLiteral("description"), QColor(palette::brandBlue), QColor(palette::hazeBlue)};
}

namespace {

QDateTime instantOf(const QString &text)
{
    return date_utils::parseMoment(text);
}

// Whether a was uploaded after b.
bool later(const RecoveryDocument &a, const RecoveryDocument &b)
{
    const QDateTime ta = instantOf(a.uploadedAt);
    const QDateTime tb = instantOf(b.uploadedAt);
    // Comparing in UTC keeps different time offsets from upsetting the order. If either time
    // cannot be parsed, the raw texts are compared instead.
    if (ta.isValid() && tb.isValid())
        return ta.toUTC() > tb.toUTC();
    return a.uploadedAt > b.uploadedAt;
}

} // namespace

std::optional<RecoveryDocument> latestDocument(const QList<RecoveryDocument> &documents,
                                               const QStringList &types)
{
    std::optional<RecoveryDocument> best;
    for (const RecoveryDocument &d : documents) {
        if (!types.contains(d.documentType))
            continue;
        // The comparison is strict, so of two documents with the same upload time the one earlier
        // in the list is kept.
        if (!best || later(d, *best))
            best = d;
    }
    return best;
}

QString mailCode(MailKind kind)
{
    switch (kind) {
    case MailKind::Quotation:
        return QStringLiteral("QUOTATION");
    case MailKind::Draft:
        return QStringLiteral("DRAFT");
    case MailKind::Final:
        return QStringLiteral("FINAL");
    }
    return {};
}

QString mailLabel(MailKind kind)
{
    switch (kind) {
    case MailKind::Quotation:
        return QStringLiteral("Quotation");
    case MailKind::Draft:
        return QStringLiteral("Draft Agreement");
    case MailKind::Final:
        return QStringLiteral("Final Agreement");
    }
    return {};
}

QString uploadType(MailKind kind)
{
    switch (kind) {
    case MailKind::Quotation:
        return kUploadedQuotation;
    case MailKind::Draft:
        return QStringLiteral("DRAFT_AGREEMENT");
    case MailKind::Final:
        return QStringLiteral("FINAL_AGREEMENT");
    }
    return {};
}

// A quotation may be mailed from either of two stored types, the other kinds only from the type
// they are uploaded as.
QStringList mailableTypes(MailKind kind)
{
    if (kind == MailKind::Quotation)
        return {kQuotationLetter, kUploadedQuotation};
    return {uploadType(kind)};
}

// Makes a lead's name usable as a file name: " A/B: Co. " becomes "A_B_ Co" and the result is
// "Quotation - A_B_ Co.docx".
QString letterFileName(const QString &leadName)
{
    static const QString kRefused = QStringLiteral("<>:\"|?*/\\");
    QString bare;
    for (const QChar c : leadName) {
        // Line breaks, tabs and invisible format marks are replaced too, since they are hard to
        // see in a file name.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            bare += QLatin1Char('_');
        else
            bare += kRefused.contains(c) ? QLatin1Char('_') : c;
    }
    qsizetype begin = 0;
    qsizetype end = bare.size();
    const auto trimmable = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    while (begin < end && trimmable(bare.at(begin)))
        ++begin;
    while (end > begin && trimmable(bare.at(end - 1)))
        --end;
    bare = bare.mid(begin, end - begin).left(120);
    if (bare.isEmpty())
        bare = QStringLiteral("Recovery");
    return QStringLiteral("Quotation - ") + bare + QStringLiteral(".docx");
}

// An array counts as soon as it has an element, whatever that holds. Arrays must be tested first
// because valueText gives them no text; null, objects and blank strings count as unanswered.
bool isAnswered(const QJsonValue &value)
{
    if (value.isArray())
        return !value.toArray().isEmpty();
    return !valueText(value).trimmed().isEmpty();
}

int answeredCount(const QJsonObject &answers)
{
    int n = 0;
    for (auto it = answers.begin(); it != answers.end(); ++it)
        n += isAnswered(it.value()) ? 1 : 0;
    return n;
}

QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return json::text(value);
    return {};
}

const QList<Question> &unlistedQuestions()
{
    static const QList<Question> questions{
        {QStringLiteral("product_requirement"), QStringLiteral("Product / Requirement"), false},
        {QStringLiteral("company_share_name"), QStringLiteral("Company / Share Name"), true},
        {QStringLiteral("quantity"), QStringLiteral("Quantity"), true},
        {QStringLiteral("rate"), QStringLiteral("Rate"), true},
        {QStringLiteral("investment_amount"), QStringLiteral("Investment Amount"), true},
        {QStringLiteral("buying_selling"), QStringLiteral("Buying / Selling"), true},
        {QStringLiteral("city"), QStringLiteral("City"), true},
        {QStringLiteral("state"), QStringLiteral("State"), true},
        {QStringLiteral("customer_expectations"), QStringLiteral("Customer Expectations"), false},
        {QStringLiteral("other_details"), QStringLiteral("Other Relevant Details"), false},
    };
    return questions;
}

// The two codes match only in capitals; any other text passes through trimmed.
QString unlistedAnswerText(const QString &key, const QJsonValue &value)
{
    const QString text = valueText(value).trimmed();
    if (key == QLatin1String("buying_selling")) {
        if (text == QLatin1String("BUYING"))
            return QStringLiteral("Buying");
        if (text == QLatin1String("SELLING"))
            return QStringLiteral("Selling");
    }
    return text;
}

// Commas are removed before parsing, so "1,00,000" reads as 100000. A blank or non-numeric field
// gives no amount rather than zero.
std::optional<QString> investmentAmount(const QString &quantity, const QString &rate)
{
    bool okQ = false;
    bool okR = false;
    const double q = QString(quantity).remove(QLatin1Char(',')).trimmed().toDouble(&okQ);
    const double r = QString(rate).remove(QLatin1Char(',')).trimmed().toDouble(&okR);
    if (!okQ || !okR)
        return std::nullopt;
    const double product = q * r;
    // A whole product is printed as an integer, 1,000 at 12.5 giving "12500". Printing the double
    // with Qt's default six digits would turn 1234567 into "1.23457e+06".
    if (product == double(qint64(product)))
        return QString::number(qint64(product));
    // Fractions are rounded to two places and lose one closing zero: 3 at 2.5 gives "7.50", then
    // "7.5", while 3 at 2.25 stays "6.75".
    QString text = QString::number(product, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString errorText(const std::exception &error)
{
    QString text;
    // The pointer form of the cast gives null for other exception types, which then fall back to
    // what().
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        text = app->message();
    else
        text = QString::fromUtf8(error.what());
    return text.remove(QStringLiteral("Exception: "));
}

} // namespace case_rules
