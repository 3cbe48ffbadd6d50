// HrmsService: training programmes, training reports and the learning-material library.

#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

using namespace hrms_parts;

// ---- Training programmes and reports

QCoro::Task<QJsonObject> HrmsService::fetchTrainingPrograms()
{
    // The collection path is shared by the list request here and the POST in
    // createTrainingProgram; the two differ by HTTP verb and by the body.
    const QString path = QStringLiteral("/training/programs/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchTrainingProgram(qint64 id)
{
    // idPath puts the id onto the collection path. Read, update and delete of one programme build
    // the same path and differ by the helper that sends it.
    const QString path = idPath(QStringLiteral("/training/programs/"), id);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::createTrainingProgram(QJsonObject fields)
{
    const QString path = QStringLiteral("/training/programs/");
    co_return co_await postObject(path, fields);
}

// The fields object goes out by PUT exactly as the caller built it. Nothing is merged in from the
// stored programme, so the caller decides which keys the request holds.
QCoro::Task<QJsonObject> HrmsService::updateTrainingProgram(qint64 id, QJsonObject fields)
{
    const QString path = idPath(QStringLiteral("/training/programs/"), id);
    co_return co_await putObject(path, fields);
}

QCoro::Task<> HrmsService::deleteTrainingProgram(qint64 id)
{
    const QString path = idPath(QStringLiteral("/training/programs/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::cancelTrainingProgram(qint64 id, QString reason)
{
    // The third argument of idPath names an action below the programme. Cancel, reschedule,
    // attendance, check-in and feedback are all POSTs to such action paths rather than changes to
    // the programme's fields.
    const QString path =
        idPath(QStringLiteral("/training/programs/"), id, QStringLiteral("cancel/"));
    const QJsonObject body{{QStringLiteral("reason"), reason}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::rescheduleTrainingProgram(qint64 id, QString startAt,
                                                                QString endAt, QJsonArray dayTimes,
                                                                QString reason)
{
    const QString path =
        idPath(QStringLiteral("/training/programs/"), id, QStringLiteral("reschedule/"));
    // All four keys are sent whatever their values, so an empty reason or an empty day_times array
    // still reaches the server as an empty value, not as a missing key.
    const QJsonObject body{{QStringLiteral("start_at"), startAt},
                           {QStringLiteral("end_at"), endAt},
                           {QStringLiteral("day_times"), dayTimes},
                           {QStringLiteral("reason"), reason}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::markTrainingAttendance(qint64 id, QJsonArray marks,
                                                             QString day)
{
    QJsonObject body{{QStringLiteral("marks"), marks}};
    // An empty day means the caller named none, and the key is then left out instead of being sent
    // as an empty string. With "2025-03-04" the body holds marks and day; with "" it holds marks
    // alone.
    if (!day.isEmpty())
        body.insert(QStringLiteral("day"), day);
    const QString path =
        idPath(QStringLiteral("/training/programs/"), id, QStringLiteral("attendance/"));
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::checkInTraining(qint64 id)
{
    const QString path =
        idPath(QStringLiteral("/training/programs/"), id, QStringLiteral("check-in/"));
    // The request carries no body; the programme id in the path is the one detail this call
    // supplies.
    co_return co_await postObject(path);
}

QCoro::Task<QJsonObject> HrmsService::sendTrainingFeedback(qint64 id, int rating,
                                                           std::optional<int> trainerRating,
                                                           QString comments)
{
    const QString path =
        idPath(QStringLiteral("/training/programs/"), id, QStringLiteral("feedback/"));
    // The trainer's rating is optional, but its key is not dropped by a condition as day is in
    // markTrainingAttendance. orNull turns the optional into the value stored under
    // trainer_rating.
    const QJsonObject body{{QStringLiteral("rating"), rating},
                           {QStringLiteral("trainer_rating"), orNull(trainerRating)},
                           {QStringLiteral("comments"), comments}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::fetchTrainingReports()
{
    const QString path = QStringLiteral("/training/reports/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonValue> HrmsService::uploadTrainingReport(QString title, QString description,
                                                          std::optional<qint64> programId,
                                                          QList<File> files)
{
    Fields fields{{QStringLiteral("title"), title}, {QStringLiteral("description"), description}};
    // The test asks whether an id was given, not whether it is non-zero, so an id of 0 would still
    // be sent. Without an id the form has no program field at all.
    if (programId)
        fields.append({QStringLiteral("program"), num(*programId)});
    const QString path = QStringLiteral("/training/reports/");
    // A report goes through postFiles even when the file list is empty, unlike learning material,
    // which changes to a JSON body in that case.
    co_return co_await postFiles(path, files, fields);
}

QCoro::Task<> HrmsService::deleteTrainingReport(qint64 id)
{
    const QString path = idPath(QStringLiteral("/training/reports/"), id);
    co_await del(path);
}

// ---- Learning material

QCoro::Task<QJsonObject> HrmsService::fetchLearningMaterial()
{
    const QString path = QStringLiteral("/learning-material/");
    co_return co_await getObject(path);
}

// Sends one learning-material entry in one of two shapes. The text fields are collected once as
// form fields, then go out as multipart with the files or, when there are none, are copied into a
// JSON object for a plain POST. A new field added to the list therefore reaches both shapes.
QCoro::Task<QJsonValue> HrmsService::addLearningMaterial(QString title, QString description,
                                                         QString category, QString link,
                                                         std::optional<qint64> programId,
                                                         QList<File> files)
{
    Fields fields{{QStringLiteral("title"), title},
                  {QStringLiteral("description"), description},
                  {QStringLiteral("category"), category},
                  {QStringLiteral("link"), link}};
    if (programId)
        fields.append({QStringLiteral("program"), num(*programId)});
    const QString path = QStringLiteral("/learning-material/");
    if (!files.isEmpty()) {
        co_return co_await postFiles(path, files, fields);
    }
    QJsonObject body;
    // The JSON keys and values are those of the form fields, so program keeps the form num gave
    // it. insert replaces an existing key, which means a repeated field name would keep its last
    // value here.
    for (const auto &f : fields)
        body.insert(f.first, f.second);
    co_return co_await post(path, body);
}

QCoro::Task<> HrmsService::deleteLearningMaterial(qint64 id)
{
    const QString path = idPath(QStringLiteral("/learning-material/"), id);
    co_await del(path);
}

// ---- Keyed creates

QCoro::Task<QJsonValue> HrmsService::postFilesKeyed(QString path, QList<File> files, Fields fields,
                                                    QString key)
{
    // This is the multipart counterpart of postKeyed: the key is handed to sendMultipart along
    // with the form. The files go under the part name "files", and the text fields travel in the
    // same request.
    const QByteArray method("POST");
    const net::Response r =
        co_await sendMultipart(method, path, fields, QStringLiteral("files"), files, key);
    if (r.status == 401)
        co_await AuthService::refreshAccessToken();
    // Failure leaves by exception, with the message taken from the reply and the HTTP status kept
    // for the caller to tell cases apart. The decoding below therefore sees successful replies
    // only.
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return decoded(r);
}

QCoro::Task<QJsonObject> HrmsService::createTrainingProgramKeyed(QJsonObject fields, QString key)
{
    const QString path = QStringLiteral("/training/programs/");
    co_return co_await postKeyed(path, fields, key);
}

// Builds the same fields as uploadTrainingReport and posts to the same path, but passes the
// caller's key on. A field added to one of the two has to be added to the other as well.
QCoro::Task<QJsonValue> HrmsService::uploadTrainingReportKeyed(QString title, QString description,
                                                               std::optional<qint64> programId,
                                                               QList<File> files, QString key)
{
    Fields fields{{QStringLiteral("title"), title}, {QStringLiteral("description"), description}};
    if (programId)
        fields.append({QStringLiteral("program"), num(*programId)});
    const QString path = QStringLiteral("/training/reports/");
    co_return co_await postFilesKeyed(path, files, fields, key);
}

QCoro::Task<QJsonValue> HrmsService::addLearningMaterialKeyed(QString title, QString description,
                                                              QString category, QString link,
                                                              std::optional<qint64> programId,
                                                              QList<File> files, QString key)
{
    Fields fields{{QStringLiteral("title"), title},
                  {QStringLiteral("description"), description},
                  {QStringLiteral("category"), category},
                  {QStringLiteral("link"), link}};
    if (programId)
        fields.append({QStringLiteral("program"), num(*programId)});
    const QString path = QStringLiteral("/learning-material/");
    // The key goes with the request on both branches: through postFilesKeyed when there are files,
    // through postKeyed when the body is JSON. Whether files are attached changes the encoding,
    // not the keying.
    if (!files.isEmpty())
        co_return co_await postFilesKeyed(path, files, fields, key);
    QJsonObject body;
    for (const auto &f : fields)
        body.insert(f.first, f.second);
    co_return co_await postKeyed(path, body, key);
}
