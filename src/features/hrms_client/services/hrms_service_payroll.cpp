// HrmsService: salary structures, payroll, payslips and the organisations (payroll entities).

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

#include <QJsonDocument>

using namespace hrms_parts;

// ---- Salary structures and payroll

QCoro::Task<QJsonArray> HrmsService::fetchSalaryStructures(qint64 employeeId)
{
    // The id ends up in the query string rather than in a path, so it is passed to net::requireId
    // by hand, before any address is built.
    net::requireId(employeeId);
    const net::QueryParts q{{QStringLiteral("employee"), num(employeeId)}};
    const QString path = net::withQuery(QStringLiteral("/salary-structures/"), q);
    co_return co_await getList(path);
}

// Turns the input into a request body without sending or checking anything, so the employee id
// must have been checked by the caller, as createSalaryStructure does. Amounts are copied as they
// stand; no gross, net or percentage is worked out here.
QJsonObject HrmsService::salaryStructureBody(const SalaryStructureInput &in)
{
    QJsonObject body{{QStringLiteral("employee"), in.employeeId},
                     {QStringLiteral("basic"), in.basic},
                     {QStringLiteral("hra"), in.hra},
                     {QStringLiteral("dearness_allowance"), in.dearnessAllowance},
                     {QStringLiteral("conveyance_allowance"), in.conveyanceAllowance},
                     {QStringLiteral("medical_allowance"), in.medicalAllowance},
                     {QStringLiteral("lta"), in.lta},
                     {QStringLiteral("special_allowance"), in.specialAllowance},
                     {QStringLiteral("other_allowance"), in.otherAllowance},
                     {QStringLiteral("professional_tax"), in.professionalTax},
                     {QStringLiteral("income_tax"), in.incomeTax},
                     {QStringLiteral("standard_pct"), in.standardPct},
                     {QStringLiteral("extra_earnings"), in.extraEarnings},
                     {QStringLiteral("extra_deductions"), in.extraDeductions},
                     {QStringLiteral("effective_from"), in.effectiveFrom},
                     {QStringLiteral("pf_applicable"), in.pfApplicable},
                     {QStringLiteral("esi_applicable"), in.esiApplicable}};
    // Absent amounts go as null, as the caller left them.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.value().isUndefined())
            it.value() = QJsonValue(QJsonValue::Null);
    }
    // An empty format leaves the key out, so the server is not told to use a format with an empty
    // name.
    if (!in.payslipFormat.isEmpty())
        body.insert(QStringLiteral("payslip_format"), in.payslipFormat);
    return body;
}

QCoro::Task<QJsonObject> HrmsService::createSalaryStructure(SalaryStructureInput in)
{
    // Must come before the body is built, because salaryStructureBody copies the employee id in as
    // it is.
    net::requireId(in.employeeId);
    const QJsonObject body = salaryStructureBody(in);
    const QString path = QStringLiteral("/salary-structures/");
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::salaryBreakup(double basic, double hra, double gross,
                                                    bool pfApplicable, bool esiApplicable)
{
    // Fifteen significant digits are as many as a double reliably carries, so rounding noise
    // disappears: 0.1 + 0.2 goes out as 0.3 and 25000.50 as 25000.5. With the default of six
    // digits 1234567.89 would turn into 1.23457e+06.
    const auto amount = [](double v) { return QString::number(v, 'g', 15); };
    // Query values are text, so the flags are spelled out as words; in the JSON body of
    // salaryStructureBody the same two flags go as they are.
    const auto flag = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    const net::QueryParts q{{QStringLiteral("basic"), amount(basic)},
                            {QStringLiteral("hra"), amount(hra)},
                            {QStringLiteral("gross"), amount(gross)},
                            {QStringLiteral("pf_applicable"), flag(pfApplicable)},
                            {QStringLiteral("esi_applicable"), flag(esiApplicable)}};
    const QString path = net::withQuery(QStringLiteral("/salary-structures/breakup/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchPayrollPreview(int month, int year)
{
    const net::QueryParts q{{QStringLiteral("month"), num(month)},
                            {QStringLiteral("year"), num(year)}};
    // Three methods share this address and differ only in the query: month and year alone here, an
    // added employee in fetchEmployeePayrollPreview, and an employee with from and to in
    // fetchSalaryForRange. A changed parameter name can therefore turn one kind of preview into
    // another.
    const QString path = net::withQuery(QStringLiteral("/payroll/preview/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchEmployeePayrollPreview(qint64 employeeId, int month,
                                                                  int year)
{
    net::requireId(employeeId);
    const net::QueryParts q{{QStringLiteral("month"), num(month)},
                            {QStringLiteral("year"), num(year)},
                            {QStringLiteral("employee"), num(employeeId)}};
    const QString path = net::withQuery(QStringLiteral("/payroll/preview/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchSalaryForRange(qint64 employeeId, QString from,
                                                          QString to)
{
    net::requireId(employeeId);
    // The dates replace month and year, which are not sent at all. They go as the caller wrote
    // them, with no check here of their format or that from comes before to.
    const net::QueryParts q{{QStringLiteral("employee"), num(employeeId)},
                            {QStringLiteral("from"), from},
                            {QStringLiteral("to"), to}};
    const QString path = net::withQuery(QStringLiteral("/payroll/preview/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::generatePayroll(int month, int year,
                                                      bool allowIncompleteMonth, bool regenerate)
{
    // Both flags are written only when true, so an ordinary run sends just the period. For April
    // 2025 with regenerate set the body is {"month":4,"regenerate":true,"year":2025}.
    QJsonObject body{{QStringLiteral("month"), month}, {QStringLiteral("year"), year}};
    if (regenerate)
        body.insert(QStringLiteral("regenerate"), true);
    if (allowIncompleteMonth)
        body.insert(QStringLiteral("allow_incomplete_month"), true);
    const QString path = QStringLiteral("/payroll/generate/");
    co_return co_await postObject(path, body);
}

// ---- Payslips

QCoro::Task<QJsonArray> HrmsService::fetchPayslips(int month, int year)
{
    const net::QueryParts q{{QStringLiteral("month"), num(month)},
                            {QStringLiteral("year"), num(year)}};
    const QString path = net::withQuery(QStringLiteral("/payslips/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchMyPayslips()
{
    const QString path = QStringLiteral("/payslips/me/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchPayslip(qint64 id)
{
    const QString path = idPath(QStringLiteral("/payslips/"), id);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::finalizePayslip(qint64 id)
{
    const QString path = idPath(QStringLiteral("/payslips/"), id, QStringLiteral("finalize/"));
    // No body is posted; the id in the path says which payslip is meant, and the server's answer
    // is returned to the caller.
    co_return co_await postObject(path);
}

QCoro::Task<QJsonObject> HrmsService::bulkFinalizePayslips(QList<qint64> ids,
                                                           std::optional<int> month,
                                                           std::optional<int> year)
{
    QJsonObject body;
    // Ids take precedence: when there are some, month and year are ignored. An empty list does not
    // mean "nothing to do" but selects by period, so a caller with an empty selection must not
    // call this expecting no effect.
    if (!ids.isEmpty()) {
        body.insert(QStringLiteral("ids"), idArray(ids));
    } else {
        // An absent half of the period is sent as null instead of being left out: month 4 without
        // a year gives {"month":4,"year":null}.
        body.insert(QStringLiteral("month"), orNull(month));
        body.insert(QStringLiteral("year"), orNull(year));
    }
    const QString path = QStringLiteral("/payslips/bulk-finalize/");
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::setPayslipAdjustments(qint64 id, QJsonValue arrear,
                                                            QString arrearLabel,
                                                            QJsonValue incentive,
                                                            QString incentiveLabel)
{
    const QString path = idPath(QStringLiteral("/payslips/"), id, QStringLiteral("adjustments/"));
    // Arrear and incentive always travel together, so to change one the caller must also pass the
    // current amount and label of the other. The amounts are QJsonValue, which lets the caller
    // choose a number, a text or null.
    const QJsonObject body{{QStringLiteral("arrear"), arrear},
                           {QStringLiteral("arrear_label"), arrearLabel},
                           {QStringLiteral("incentive"), incentive},
                           {QStringLiteral("incentive_label"), incentiveLabel}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::addPayslipDeduction(qint64 id, QString label,
                                                          QJsonValue amount)
{
    const QString path = idPath(QStringLiteral("/payslips/"), id, QStringLiteral("deductions/"));
    const QJsonObject body{{QStringLiteral("label"), label}, {QStringLiteral("amount"), amount}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::updatePayslipDeduction(qint64 payslipId, qint64 deductionId,
                                                             QString label, QJsonValue amount)
{
    // The address is built in two steps: idPath gives the deduction list of the payslip, then
    // recordPath adds the deduction id and the closing slash. Deduction 3 of payslip 7 becomes
    // /payslips/7/deductions/3/. Both parameters are qint64, so swapping them compiles without
    // complaint and addresses another record.
    const QString path = net::recordPath(
        idPath(QStringLiteral("/payslips/"), payslipId, QStringLiteral("deductions/")), deductionId,
        QStringLiteral("/"));
    // Label and amount are both sent although this is a partial update, so the caller has to pass
    // the one that stays the same too.
    const QJsonObject body{{QStringLiteral("label"), label}, {QStringLiteral("amount"), amount}};
    co_return co_await patchObject(path, body);
}

QCoro::Task<> HrmsService::deletePayslipDeduction(qint64 payslipId, qint64 deductionId)
{
    const QString path = net::recordPath(
        idPath(QStringLiteral("/payslips/"), payslipId, QStringLiteral("deductions/")), deductionId,
        QStringLiteral("/"));
    // Nothing is returned, so totals already on screen are stale until the payslip is loaded
    // again, for instance with fetchPayslip.
    co_await del(path);
}

// ---- Organisations: "/api/auth/...", through the sender, with their own failure texts

QCoro::Task<net::Response> HrmsService::sendOrg(QByteArray method, QString path,
                                                std::optional<QJsonObject> body, QString key)
{
    // Stays empty when there is no body, which differs from an empty object: that one would be
    // sent as the two bytes {}.
    std::optional<QByteArray> text;
    if (body)
        text = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    // Callers pass the part after /auth, so /organisations/ becomes /auth/organisations/ before
    // ApiConfig::api completes it. Passing a path that already has /auth would double it.
    const QString address = ApiConfig::api(QStringLiteral("/auth") + path);
    // The response comes back whatever its status. Each caller must test isSuccess before
    // decoding, and that is also where it picks its own failure text.
    co_return co_await send(method, address, text, key);
}

QString HrmsService::orgError(const net::Response &response, const QString &fallback)
{
    // Picks the text for a failed organisation call. A body that is not a JSON object, such as an
    // HTML error page, gives the fallback, and so does an object whose error is missing or null.
    // {"error":"Name taken"} gives Name taken.
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (!doc.isObject())
        return fallback;
    const QJsonValue error = doc.object().value(QStringLiteral("error"));
    if (error.isNull() || error.isUndefined())
        return fallback;
    // Lists and objects need their own branches: as a QVariant they become a list or map, and
    // toString on those yields an empty text. Written as compact JSON, the details survive, so
    // {"error":["a","b"]} gives ["a","b"].
    if (error.isArray())
        return QString::fromUtf8(QJsonDocument(error.toArray()).toJson(QJsonDocument::Compact));
    if (error.isObject())
        return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
    // Plain values are left by now. Going through QVariant also covers numbers and booleans, for
    // which QJsonValue::toString would return an empty text.
    return error.toVariant().toString();
}

QCoro::Task<QJsonArray> HrmsService::fetchOrganisations()
{
    const QByteArray method("GET");
    const QString path = QStringLiteral("/organisations/");
    const std::optional<QJsonObject> body = std::nullopt;
    const net::Response r = co_await sendOrg(method, path, body);
    if (!r.isSuccess()) {
        // The server's own message only: a raw error page is never shown.
        const QString said = net::answerMessage(r.body);
        // Status 500 without a message reads "Request failed (500)", and with the message Busy it
        // reads "Request failed (500): Busy". The arg call is applied before the server's text is
        // joined on, so a %1 inside that text is not replaced.
        throw AppError(QStringLiteral("Request failed (%1)").arg(r.status) +
                           (said.isEmpty() ? QString() : QStringLiteral(": ") + said),
                       r.status);
    }
    co_return listOf(decoded(r));
}

QCoro::Task<QJsonObject> HrmsService::createOrganisation(QString name, QString key)
{
    const QByteArray method("POST");
    const QString path = QStringLiteral("/organisations/");
    const std::optional<QJsonObject> body = QJsonObject{{QStringLiteral("name"), name}};
    // The key is handed through sendOrg to send unchanged; the other organisation calls here pass
    // none.
    const net::Response r = co_await sendOrg(method, path, body, key);
    if (!r.isSuccess())
        throw AppError(orgError(r, QStringLiteral("Failed to create organisation")), r.status);
    co_return objectOf(decoded(r));
}

QCoro::Task<QJsonObject> HrmsService::updateOrganisation(qint64 id, QString name)
{
    const QByteArray method("PATCH");
    const QString path = idPath(QStringLiteral("/organisations/"), id);
    const std::optional<QJsonObject> body = QJsonObject{{QStringLiteral("name"), name}};
    const net::Response r = co_await sendOrg(method, path, body);
    if (!r.isSuccess())
        throw AppError(orgError(r, QStringLiteral("Failed to update organisation")), r.status);
    co_return objectOf(decoded(r));
}

QCoro::Task<> HrmsService::deleteOrganisation(qint64 id, std::optional<qint64> reassignTo)
{
    const QByteArray method("DELETE");
    const QString path = idPath(QStringLiteral("/organisations/"), id);
    // The body is sent even without a target: reassign_to is then null, which states outright that
    // no organisation was chosen. With target 9 it is {"reassign_to":9}.
    const std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("reassign_to"), orNull(reassignTo)}};
    const net::Response r = co_await sendOrg(method, path, body);
    // Success is judged by the status alone; the answer is not decoded, so an empty one is no
    // problem.
    if (!r.isSuccess())
        throw AppError(orgError(r, QStringLiteral("Failed to delete organisation")), r.status);
}

QCoro::Task<QJsonArray> HrmsService::fetchOrganisationUsers(qint64 id)
{
    const QByteArray method("GET");
    // The users are not fetched from an address of their own: the whole organisation is loaded and
    // its users member picked out below.
    const QString path = idPath(QStringLiteral("/organisations/"), id);
    const std::optional<QJsonObject> body = std::nullopt;
    const net::Response r = co_await sendOrg(method, path, body);
    if (!r.isSuccess())
        throw AppError(orgError(r, QStringLiteral("Failed to load organisation")), r.status);
    const QJsonValue users = objectOf(decoded(r)).value(QStringLiteral("users"));
    // A missing or null member counts as "no users" and gives an empty list; listOf is called only
    // for a value that is really there.
    if (users.isNull() || users.isUndefined())
        co_return QJsonArray();
    co_return listOf(users);
}

QCoro::Task<QJsonObject> HrmsService::setUserOrganisation(qint64 userId,
                                                          std::optional<qint64> organisationId)
{
    const QByteArray method("PATCH");
    const QString path = idPath(QStringLiteral("/users/"), userId, QStringLiteral("organisation/"));
    // Taking a user out of an organisation is done with an explicit null. The key must stay in the
    // body, since without it the request would not say what to change.
    const std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("organisation"), orNull(organisationId)}};
    const net::Response r = co_await sendOrg(method, path, body);
    if (!r.isSuccess())
        throw AppError(orgError(r, QStringLiteral("Failed to change organisation")), r.status);
    co_return objectOf(decoded(r));
}
