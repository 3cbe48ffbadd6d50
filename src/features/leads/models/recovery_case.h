#pragma once

// The recovery-of-shares case of a lead as the server keeps it at /api/recovery/<lead>/, and
// the files sent to it. Reading is strict: a value of the wrong kind (a number where text
// belongs, text where a list belongs) or a missing "id" throws AppError naming the field.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct RecoveryDocument
{
    qint64 id = 0;
    QString documentType;
    QString documentTypeDisplay;
    std::optional<QString> customTypeLabel;
    QString file;
    QString originalName;
    std::optional<QString> uploadedByName;
    QString uploadedAt;

    static RecoveryDocument fromJson(const QJsonObject &o);
};

struct RecoveryQuestionnaireItem
{
    qint64 id = 0;
    QString question;
    std::optional<QString> answer;
    qint64 order = 0;
    std::optional<QString> createdByName;
    QString createdAt;

    static RecoveryQuestionnaireItem fromJson(const QJsonObject &o);
};

struct RecoveryCase
{
    qint64 id = 0;
    qint64 leadId = 0;
    QString recoveryCode;
    QString followUpStage = QStringLiteral("INITIAL_DISCUSSION");
    QString followUpStageDisplay;
    bool sendToBackend = false;
    QString backendStatus = QStringLiteral("PENDING");
    QString backendStatusDisplay;
    std::optional<QString> shareValuationSheet;
    std::optional<QString> caseBrief;
    std::optional<double> quoteAmount;
    std::optional<QString> quoteNotes;
    QJsonObject intakeForm; // empty unless "intake_form" is an object
    QList<RecoveryDocument> documents;
    QList<RecoveryQuestionnaireItem> questionnaireItems;

    static RecoveryCase fromJson(const QJsonObject &o);
};

// One file to add to a case.
struct RecoveryUpload
{
    QString type;
    QString customLabel; // empty unless the type needs a label
    QString fileName;
    QByteArray bytes;
};

// Where a mailed document went.
struct RecoveryEmailSent
{
    QStringList cc;
    QString to;
};
