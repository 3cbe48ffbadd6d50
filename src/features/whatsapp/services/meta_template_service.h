#pragma once

// The Meta-approved WhatsApp templates ("/api/whatsapp/meta-templates/"): the list the user may
// send, and sending one template or one file to a phone, now or at a chosen moment.

#include "core/app_error.h"
#include "features/whatsapp/services/wa_send_result.h"
#include "platform/file_selector.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

struct MetaTplButton
{
    QString type; // "QUICK_REPLY", "URL" or "PHONE_NUMBER"
    QString text;
    QString url; // a website button's link, possibly ending in {{1}}
    QString phoneNumber;

    static MetaTplButton fromJson(const QJsonObject &o);
};

struct MetaTemplate
{
    qint64 id = 0;
    QString name;
    QString language;
    QString languageLabel;
    QString category;
    QString status;
    QString reason;
    QString headerFormat = QStringLiteral("NONE");
    QString headerText;
    QString body;
    QString footer;
    QList<MetaTplButton> buttons;
    qint64 needsHeaderText = 0;              // more than 0: the header takes one value
    std::optional<QString> needsHeaderMedia; // "IMAGE", "VIDEO", "DOCUMENT" or none
    qint64 needsBody = 0;                    // body values {{1}}..{{n}}
    QList<int> needsUrlButtons;              // positions in buttons whose link takes a value
    bool sendable = false;
    QString createdBy;

    // Throws AppError for a missing id or a needs value of the wrong kind.
    static MetaTemplate fromJson(const QJsonObject &o);
};

struct MetaTemplateList
{
    QList<MetaTemplate> templates;
    bool canManage = false;
    bool canSend = false;
    QString lastSync;
    QList<QPair<QString, QString>> languages; // code and label, in the answer's order
};

// The list was refused with 403: the template features are off for this user.
class MetaTemplatesDisabled : public AppError
{
public:
    explicit MetaTemplatesDisabled(const QString &message) : AppError(message, 403) {}
};

// One template send. Without sendAt it goes now, with it it is scheduled.
struct MetaTemplateSend
{
    QString phone;
    MetaTemplate tpl;
    QStringList bodyParams;              // {{1}}..{{n}} of the body
    QString headerParam;                 // empty when the header takes none
    QMap<QString, QString> buttonParams; // button position (digits) -> end of its link
    std::optional<platform::PickedFile> headerFile;
    std::optional<QDateTime> sendAt;
    QString idempotencyKey; // sent as the "Idempotency-Key" header when not empty
};

class MetaTemplateService
{
public:
    // The templates in the server's order; only the sendable ones when sendable is set.
    // Throws MetaTemplatesDisabled on 403, AppError on any other refusal.
    static QCoro::Task<MetaTemplateList> list(bool sendable = false);

    // Never throws: a refusal or a failure on the way is a result that is not ok.
    static QCoro::Task<WaSendResult> sendTemplate(MetaTemplateSend request);
    static QCoro::Task<WaSendResult> sendMedia(QString phone, platform::PickedFile file,
                                               QString caption);

    // ---- Template management
    // DELETE "meta-templates/<id>/"; any 2xx is done, else AppError ("Delete failed").
    static QCoro::Task<> remove(qint64 id);
    // POST "meta-templates/sync/": "Synced 9 templates: 2 new, 3 updated, 1 removed".
    static QCoro::Task<QString> sync();
    // POST "meta-templates/" (JSON, or multipart with the part "header_file"); none when
    // accepted, else the text that says why not. Transport failures reach the caller.
    static QCoro::Task<std::optional<QString>> create(QJsonObject form,
                                                     std::optional<platform::PickedFile> headerFile);
    struct AiDraft
    {
        QJsonObject draft;
        QString engine; // "ai" when the AI wrote it
        QStringList warnings;
    };
    // POST "ai/draft-template/" {prompt, category, language}.
    static QCoro::Task<AiDraft> aiDraft(QString prompt, QString category, QString language);
    struct Flags
    {
        bool manage = false;
        bool media = false;
        bool schedule = false;
        bool templateSend = false;
    };
    // GET "features/mine/"; a 403 allows nothing. Any other refusal throws AppError with the
    // server's reason (else "Could not check your features"), as does an answer that is no JSON
    // object; transport failures reach the caller.
    static QCoro::Task<Flags> myFlags();
};

// The distinct placeholder numbers of text in the order they first appear.
QList<qint64> templateVars(const QString &text);

// Every {{n}} (blanks allowed inside the braces) with 1 <= n <= values.size() and a value that
// is not blank replaced by values[n - 1]; every other placeholder stays as written.
QString fillTemplate(const QString &text, const QStringList &values);
