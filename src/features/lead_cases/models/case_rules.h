#pragma once

// The rules of the lead case forms that hold no widget: document labels and numbering, file
// kinds, the latest document, the letter's file name, the mail kinds, the unlisted answers and
// the amount of a quantity and a rate.

#include "features/leads/models/recovery_case.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace case_rules {

// ---- Recovery documents

struct DocumentType
{
    QString code;
    QString label;
};
// The types of the "Upload Document" menu, in menu order (OTHER last, asking for a label).
const QList<DocumentType> &documentTypes();
inline const QString kOther = QStringLiteral("OTHER");

// An OTHER document with a custom label: that label; otherwise the server's type name.
QString documentLabel(const RecoveryDocument &document);
// The 1-based number of each document among those of its label, by ascending id; documents
// whose label is held by one document alone have none.
QHash<qint64, int> documentNumbers(const QList<RecoveryDocument> &documents);
// The last path segment of a stored address, percent-decoded; none when empty.
std::optional<QString> fileNameFromUrl(const QString &address);

struct FileKind
{
    QString icon;
    QColor color;
    QColor fill;
};
FileKind fileKind(const QString &address);

// The latest document of the given types: by upload instant when both instants read, else by
// their text; on a tie the earlier in the list. None when no document matches.
std::optional<RecoveryDocument> latestDocument(const QList<RecoveryDocument> &documents,
                                               const QStringList &types);

// ---- Quotation and mail

enum class MailKind { Quotation, Draft, Final };
QString mailCode(MailKind kind);   // QUOTATION, DRAFT, FINAL
QString mailLabel(MailKind kind);  // "Quotation", "Draft Agreement", "Final Agreement"
QString uploadType(MailKind kind); // UPLOADED_QUOTATION, DRAFT_AGREEMENT, FINAL_AGREEMENT
// The documents one of which must be on file before the kind is mailed.
QStringList mailableTypes(MailKind kind);
inline const QString kQuotationLetter = QStringLiteral("QUOTATION_LETTER");
inline const QString kUploadedQuotation = QStringLiteral("UPLOADED_QUOTATION");

// "Quotation - <name>.docx" with the name reduced to a bare file name: separators, control
// characters and characters file systems refuse become "_", outer blanks and dots go;
// "Recovery" when nothing is left.
QString letterFileName(const QString &leadName);

// ---- Answers

// A list counts when it is not empty; anything else by its trimmed text (null as "").
bool isAnswered(const QJsonValue &value);
// How many values of the map are answered, required or not.
int answeredCount(const QJsonObject &answers);
// A value as text: numbers written out, null and lists as "".
QString valueText(const QJsonValue &value);

// ---- Unlisted case form

struct Question
{
    QString key;
    QString label;
    bool required;
};
const QList<Question> &unlistedQuestions();
// The display text of an answer: trimmed, BUYING as "Buying" and SELLING as "Selling".
QString unlistedAnswerText(const QString &key, const QJsonValue &value);
// quantity x rate ("," removed): whole as "12500", else two decimals with one trailing 0
// dropped; none when either does not read as a number.
std::optional<QString> investmentAmount(const QString &quantity, const QString &rate);

// The failure's text with every "Exception: " removed.
QString errorText(const std::exception &error);

} // namespace case_rules
