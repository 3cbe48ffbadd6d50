// Planted failures read as nothing: every line marked "planted" must be reported by
// cmake/check_empty_on_failure.py, and no other line. Never compiled.

QCoro::Task<> Planted::emptied()
{
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &) {
        m_rows.clear();                                     // planted
        m_model->clear();                                   // planted
        m_items = {};                                       // planted
        m_names = QStringList();                            // planted
        m_list = QList<QJsonObject>{};                      // planted
        m_total = 0;                                        // planted
        m_sum = 0.0;                                        // planted
        m_model->setRows({});                               // planted
        m_picker->setItems(QStringList());                  // planted
        m_empty->setText(QStringLiteral("No requests yet")); // planted
        m_count->setText(QStringLiteral("0"));              // planted
        m_note->setText(QStringLiteral("Nothing left to approve")); // planted
    }
}

QCoro::Task<QStringList> statesOrNone()
{
    try {
        co_return co_await VendorService::fetchStates();
    } catch (const std::exception &) {
        co_return QStringList{};                            // planted
    }
}

QCoro::Task<int> countOrZero()
{
    try {
        co_return co_await Service::fetchCount();
    } catch (...) {
        return 0;                                           // planted
    }
}

QCoro::Task<> Planted::dropped()
{
    QPointer<Planted> self(this);
    try {
        m_employees = co_await HrmsService::fetchEmployees();
    } catch (const std::exception &) {                      // planted
        // the pickers then offer nobody
    }
    try {
        const QJsonArray list = co_await HrmsService::fetchHolidays(year);
        m_keys = keysOf(list);
    } catch (const std::exception &) {                      // planted
        if (!self)
            co_return;
    }
    bool ok = true;
    try {
        auto call = MeetingService::fetchMeetings(m_lead);
        m_past = co_await std::move(call);
    } catch (...) {                                         // planted
        ok = false;
    }
    try {
        m_first = co_await Service::fetchFirst();
    } catch (const AppError &) {                            // planted
    } catch (const std::exception &) {                      // planted
    }
    try {
        auto call = TaskService::assignableUsers();
        m_users = co_await std::move(call);
    } catch (...) {                                         // planted
        co_return;
    }
    try {
        m_settings = co_await ProfileService::settings();
    } catch (...) {                                         // planted
    }
}

// Loads of any name: a member service, a load..., get..., list..., a request itself.
QCoro::Task<> Planted::droppedLoads()
{
    try {
        m_rows = co_await m_service->loadRows(m_page);
    } catch (const std::exception &) {                      // planted
    }
    try {
        auto asking = m_service.getTransferPreview(id);
        m_preview = co_await std::move(asking);
    } catch (const AppError &) {                            // planted
        co_return;
    }
    try {
        const net::Response r = co_await net::get(url, headers);
        m_rows = rowsOf(r);
    } catch (...) {                                         // planted
        qWarning() << "rows not loaded";
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &e) {                     // planted
        qCWarning(lcRows) << e.what();
    }
}

// Nothing but "unknown" for what a failed load was to give.
QCoro::Task<std::optional<QJsonObject>> summaryOrNone()
{
    try {
        co_return co_await HrmsService::fetchSummary();
    } catch (const std::exception &) {
        co_return std::nullopt;                             // planted
    }
}

QCoro::Task<> Planted::unknown()
{
    try {
        m_total = co_await RoleService::countPermissions();
    } catch (...) {
        m_total.reset();                                    // planted
        m_count = std::nullopt;                             // planted
    }
}

// A fetch helper's answer read only for its value.
QCoro::Task<> Planted::valueOnly()
{
    auto fetching = hub_kit::tryFetch([this] { return CrmMeetingsService::fetchGapCounts(m_id); });
    hub_kit::Fetched<QMap<QString, int>> answer = co_await std::move(fetching); // planted
    if (!answer)
        co_return;
    m_counts = *answer;
    QCoro::Task<Fetched<QList<QVariantMap>>> asking =
        fetched<QList<QVariantMap>>([] { return ClientService::fetchAllEntities(); });
    Fetched<QList<QVariantMap>> rows = co_await std::move(asking); // planted
    std::optional<QList<QVariantMap>> &got = rows.value;
    const QString &failure = rows.failure;
    m_rows = got.value_or(QList<QVariantMap>());
    auto quick = co_await hub_kit::tryFetch([] { return CrmMeetingsService::fetchDashboard(); }); // planted
    m_dashboard = quick.value.value_or(QJsonObject());
}

// The right forms pass.
QCoro::Task<> Planted::handedOn()
{
    const int load = m_state->begin();
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &e) {
        m_rows.clear();
        m_state->fail(load, e);
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &e) {
        m_rows.clear();
        m_total = 0;
        m_failure = errorText(e);
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (...) {
        m_rows.clear();
        failure = std::current_exception();
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &e) {
        m_rows.clear();
        workforce_ui::wfSnack(this, e.what(), true);
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (...) {
        m_rows.clear();
        throw;
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &) {
        *failed = true;
        co_return QStringList();
    }
    // A failure marker emptied or set is no data.
    try {
        m_rows = co_await Service::fetchRows();
    } catch (...) {
        m_error.clear();
        failure = QString();
    }
    // A cancelled request is no failure.
    try {
        m_rows = co_await Service::fetchRows(cancel);
    } catch (const net::CancelledError &) {
        m_rows.clear();
    }
    // A best-effort send, not a fetch.
    try {
        co_await LeadsService::markSeen(id);
    } catch (const std::exception &) {
        // best effort
    }
    try {
        co_await SupportService::sendReply(id, text);
    } catch (...) {
    }
    try {
        co_await LogoutService::logout();
    } catch (...) {
    }
    // A send through a member or a task made before, or a failure that only adds a log line
    // to one handed on.
    try {
        co_await m_service->saveRow(row);
    } catch (...) {
    }
    try {
        auto sending = LeadsService::submitForm(id, body);
        co_await std::move(sending);
    } catch (...) {
        qWarning() << "not sent";
    }
    try {
        m_rows = co_await m_service->loadRows(m_page);
    } catch (const std::exception &e) {
        qWarning() << e.what();
        m_state->fail(load, e);
    }
    // An unknown that is the failure's own.
    try {
        m_rows = co_await Service::fetchRows();
    } catch (...) {
        m_error.reset();
        m_failure = std::nullopt;
        m_state->fail(load, QStringLiteral("no rows"));
    }
    // Not awaited: no load.
    try {
        m_rows = rowsOf(fetchCached());
    } catch (...) {
    }
    // Not in a catch block, or only in a comment or a string.
    m_rows.clear();
    m_total = 0;
    m_empty->setText(QStringLiteral("No requests yet"));
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &e) {
        // m_rows.clear(); "No rows" = {}
        m_state->fail(load, QStringLiteral("m_rows.clear();"));
    }
    try {
        m_rows = co_await Service::fetchRows();
    } catch (const std::exception &e) {
        m_errorText = e.what();
        m_rows = {};
    }
}

// A fetch helper's answer whose failure is read or handed on.
QCoro::Task<std::optional<QJsonObject>> Planted::failureRead()
{
    auto fetching = hub_kit::tryFetch([this] { return CrmMeetingsService::fetchDashboard(m_id); });
    hub_kit::Fetched<QJsonObject> answer = co_await std::move(fetching);
    if (!answer)
        m_error = answer.failure;
    QCoro::Task<Fetched<QVariantMap>> asking =
        fetched<QVariantMap>([] { return ClientService::fetchDetail(); });
    Fetched<QVariantMap> detail = co_await std::move(asking);
    const QString &failure = detail.failure;
    if (!detail.value)
        m_state->fail(load, failure);
    auto handed = co_await hub_kit::tryFetch([] { return CrmMeetingsService::fetchBriefing(); });
    show(handed);
    auto kept = co_await hub_kit::tryFetch([] { return CrmMeetingsService::fetchGapCounts(); });
    co_return std::move(kept);
}
