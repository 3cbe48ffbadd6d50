#pragma once

// The client of the backend's forms area ("/api/forms"): form templates, requests raised on
// them, decisions and withdrawals. One static operation per endpoint, no state. Requests go
// through the network layer (one token refresh and resend after a 401, then the forced
// logout). Any 2xx answer is success. A failure throws AppError with errorMessage() of the
// answer; submit() throws FormSubmitException, which also names the questions the server
// refused.

#include "core/app_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

struct FormChoice
{
    QString value;
    QString label;

    static FormChoice fromJson(const QJsonObject &o);
    // null gives none; otherwise a list of objects, else AppError.
    static QList<FormChoice> listOf(const QJsonValue &value);
};

struct FormsMeta
{
    bool canApprove = false;
    QList<FormChoice> categories;
    QList<FormChoice> fieldTypes;
    QList<FormChoice> audiences;
    std::optional<qint64> pendingCount;
    std::optional<qint64> myPendingCount;
    // Limits of the files of one request; none when the server sets none.
    std::optional<qint64> maxFiles;
    std::optional<qint64> maxFileMb;

    static FormsMeta fromJson(const QJsonObject &o);
};

struct FormFieldDef
{
    QString key;
    QString label;
    QString helpText;
    QString fieldType = QStringLiteral("TEXT");
    bool required = false;
    QStringList options;
    QString placeholder;

    bool isSection() const { return fieldType == u"SECTION"; }
    bool isAnswerable() const { return !isSection(); }

    static FormFieldDef fromJson(const QJsonObject &o);
};

struct FormTemplate
{
    QString slug;
    QString name;
    QString description;
    QString category;
    QString categoryDisplay;
    QString icon;
    bool isActive = true;
    QString audience = QStringLiteral("ALL");
    QString audienceDisplay;
    QList<FormFieldDef> fields;
    qint64 mySubmissionCount = 0;

    int questionCount() const;
    bool isRestricted() const { return !audience.isEmpty() && audience != u"ALL"; }

    static FormTemplate fromJson(const QJsonObject &o);
};

struct FormSubmissionFileRef
{
    QString fieldKey;
    QString url;
    QString originalName;

    static FormSubmissionFileRef fromJson(const QJsonObject &o);
};

struct FormSubmission
{
    qint64 id = 0;
    QString reference;
    QString templateName = QStringLiteral("Request");
    QString templateIcon;
    QString templateCategory;
    QString templateCategoryDisplay;
    QJsonObject data;
    QList<FormFieldDef> schema;
    QString status = QStringLiteral("PENDING");
    QString statusDisplay;
    QList<FormSubmissionFileRef> files;
    qint64 submittedBy = 0;
    QString submittedByName;
    bool isMine = false;
    QString employeeCode;
    QString departmentName;
    QString approverName;
    QString approverRemarks;
    QString submittedOn;
    QString decidedOn;

    QList<FormSubmissionFileRef> filesFor(const QString &key) const;

    static FormSubmission fromJson(const QJsonObject &o);
};

// The refusal of a submission: the message and the errors by question key.
class FormSubmitException : public AppError
{
public:
    FormSubmitException(const QString &message, QMap<QString, QString> fieldErrors, int status)
        : AppError(message, status), m_fieldErrors(std::move(fieldErrors))
    {}
    const QMap<QString, QString> &fieldErrors() const { return m_fieldErrors; }

private:
    QMap<QString, QString> m_fieldErrors;
};

// One picked file of a FILE question.
struct PickedUpload
{
    QString fieldKey;
    QString path;
    QString name;
};

// What the builder sends for a template.
struct TemplateBody
{
    QString name;
    QString description;
    QString category;
    QString icon;
    QString audience;
    bool isActive = true;
    QJsonArray fieldsList;

    QJsonObject toJson() const;
};

// A list answer read item by item: an item that is not a well-formed object, that fails its
// record's read or has no identifier (a template's slug, a request's id) is skipped and counted.
struct FormTemplateList
{
    QList<FormTemplate> items;
    int skipped = 0;
};

struct FormSubmissionList
{
    QList<FormSubmission> items;
    int skipped = 0;
};

class FormsService
{
public:
    FormsService() = delete;

    static QCoro::Task<FormsMeta> meta();
    // Retired templates included.
    static QCoro::Task<FormTemplateList> fetchTemplates();
    static QCoro::Task<FormTemplate> fetchTemplate(QString slug);
    static QCoro::Task<FormTemplate> createTemplate(TemplateBody body);
    static QCoro::Task<FormTemplate> saveTemplate(QString slug, TemplateBody body);
    // Renames: {"name", "description"} only.
    static QCoro::Task<FormTemplate> updateTemplate(QString slug, QString name,
                                                    QString description);
    // The answer's "message", else "Form removed".
    static QCoro::Task<QString> deleteTemplate(QString slug);
    static QCoro::Task<FormSubmissionList> fetchMySubmissions();
    static QCoro::Task<FormSubmissionList> fetchQueue();
    static QCoro::Task<FormSubmissionList> fetchAll();
    static QCoro::Task<FormSubmission> fetchSubmission(qint64 id);
    // Multipart POST "/submissions/": "template", "data" and one "file__<key>" part per file.
    static QCoro::Task<FormSubmission> submit(QJsonObject answers, QString slug,
                                              QList<PickedUpload> uploads);
    // POST "/submissions/<id>/decide/" with {"decision", "remarks"}; the answer is not read.
    static QCoro::Task<> decide(qint64 id, bool approve, QString remarks = {});
    // POST "/submissions/<id>/cancel/" with {}; the answer is not read.
    static QCoro::Task<> cancel(qint64 id);

    // A stored file path as an absolute address (the one core rule).
    static QString mediaUrl(const QString &path);

    // The text of a refused answer: "Session expired. Please log in again." for 401; else the
    // first of "error", "detail", "message" with text; else the first entry with text as
    // "key: text" (a list joined with ", "); else "Request failed (<status>)".
    static QString errorMessage(const net::Response &response);
    // The "fields" object of a refused submission, by key; empty when there is none.
    static QMap<QString, QString> fieldErrors(const QByteArray &body);
};

Q_DECLARE_METATYPE(FormTemplate)
Q_DECLARE_METATYPE(FormsMeta)
Q_DECLARE_METATYPE(FormSubmission)
