#pragma once

// Client of the backend's lead AI: AI fill (a pasted text read into lead fields) and the
// pipeline briefing. Both wait at most 45 s; any 2xx answer is success and must be a JSON
// object. Failures throw AppError: the answer's "detail", else "<action> failed (<status>)";
// a time-out has its own text and ErrorKind::Timeout.

#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

struct LeadAiDraft;
struct LeadAiInsights;

namespace net {
struct Response;
}

class LeadAiService
{
public:
    LeadAiService() = delete;

    static constexpr std::chrono::seconds kTimeLimit{45};

    // POST "/api/leads/ai/parse/" {"text"}.
    static QCoro::Task<LeadAiDraft> parse(QString text);
    // GET "/api/leads/ai/insights/", with "?refresh=1" when the server is to compute it afresh.
    static QCoro::Task<LeadAiInsights> insights(bool refresh = false);

    // The failure of a refused answer of action ("AI fill", "AI insights"). Never returns.
    [[noreturn]] static void fail(const net::Response &response, const QString &action);
};
