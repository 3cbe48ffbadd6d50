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
