/*
 * Answers the development backend's recruitment and onboarding requests by reading, joining and
 * changing JSON records in the context's store. Interviews point to a candidate and candidates to
 * a posting by id, so titles, counts and score averages are worked out while answering and put
 * into copies of the records. An interview starts as SCHEDULED and becomes COMPLETED when the last
 * panel member files a scorecard, or takes the status an update sends. The signed-in username in
 * c.creator decides who is on a panel, who owes a scorecard and who may review an onboarding. The
 * onboarding handlers work on the collection named by the context instead of the three constants.
 */
#include "recruitment_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace norvane::devserver::recruitment {

namespace {

const QString kPostings = QStringLiteral("recruitment_postings");
const QString kCandidates = QStringLiteral("recruitment_candidates");
const QString kInterviews = QStringLiteral("recruitment_interviews");
// The order matters: the report takes a status's index as the furthest stage reached, so INTERVIEW
// is 2 and HIRED is 4. REJECTED is left out, and candidateUpdate and report handle it separately.
const QStringList kStages{"APPLIED", "SCREENING", "INTERVIEW", "OFFERED", "HIRED"};

stub::Response error(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

// Going through QVariant lets a numeric field be compared with query text: a stored 7 reads as
// "7". A missing or null field reads as an empty string.
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toVariant().toString();
}

// Accepts an id as a number or as text, so 7 and "7" compare equal. Null, missing and non-numeric
// values give 0.
qint64 idOf(const QJsonValue &v)
{
    return v.toVariant().toLongLong();
}

// A parameter that is absent gives an empty string, which the list handlers take as "no filter".
QString query(const ViewContext &c, const char *key)
{
    return c.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// JSON that is not an object turns into an empty one, so the handlers' own field checks deal with
// it.
QJsonObject body(const ViewContext &c)
{
    return c.request.json().toObject();
}

// Text ending in Z or an offset is read as that instant, and text without one as local time.
// Comparisons between the results are by instant, so differing offsets do not matter. Missing or
// malformed text gives an invalid moment.
QDateTime momentOf(const QJsonObject &o)
{
    return QDateTime::fromString(text(o, "scheduled_at"), Qt::ISODate);
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Takes the posting by value, so the count goes into the answer and not into the stored record. It
// scans the candidates again on each call, which keeps the number right after candidates are added
// or removed.
QJsonObject withCount(const ViewContext &c, QJsonObject posting)
{
    int n = 0;
    for (const QJsonValue &v : c.store.all(kCandidates))
        n += idOf(v.toObject().value(QLatin1String("job_posting"))) == idOf(posting.value(QLatin1String("id"))) ? 1 : 0;
    posting.insert(QStringLiteral("candidate_count"), n);
    return posting;
}

// Joins a candidate with its posting and sums up its interviews in one pass over the interview
// collection. The caller's record is left as it was, since the candidate is passed by value.
QJsonObject withPosting(const ViewContext &c, QJsonObject candidate)
{
    const auto posting = c.store.find(kPostings, idOf(candidate.value(QLatin1String("job_posting"))));
    // A posting that cannot be found gives null titles, so the keys are present either way.
    candidate.insert(QStringLiteral("job_title"), posting ? posting->value(QLatin1String("title")) : QJsonValue());
    candidate.insert(QStringLiteral("department_name"),
                     posting ? posting->value(QLatin1String("department_name")) : QJsonValue());
    const qint64 id = idOf(candidate.value(QLatin1String("id")));
    int interviews = 0, noShows = 0, cards = 0;
    double total = 0;
    QDateTime next;
    for (const QJsonValue &v : c.store.all(kInterviews)) {
        const QJsonObject i = v.toObject();
        if (idOf(i.value(QLatin1String("candidate"))) != id)
            continue;
        ++interviews;
        noShows += text(i, "status") == u"NO_SHOW" ? 1 : 0;
        for (const QJsonValue &s : i.value(QLatin1String("scorecards")).toArray()) {
            const QJsonObject sc = s.toObject();
            // A card's score is the mean of its four ratings, and the candidate's average is the
            // mean over cards, not over interviews. Cards rated 4, 5, 3, 4 and 3, 3, 3, 3 score
            // 4.0 and 3.0, which gives 3.5. A rating that is missing counts as 0.
            total += (sc.value(QLatin1String("communication")).toDouble() + sc.value(QLatin1String("role_skill")).toDouble() +
                      sc.value(QLatin1String("problem_solving")).toDouble() + sc.value(QLatin1String("culture_fit")).toDouble()) / 4.0;
            ++cards;
        }
        const QDateTime at = momentOf(i);
        // Keeps the earliest future start among scheduled interviews. The validity test comes
        // first so that the first match is taken before there is anything to compare it with.
        if (text(i, "status") == u"SCHEDULED" && at > QDateTime::currentDateTimeUtc() && (!next.isValid() || at < next))
            next = at;
    }
    candidate.insert(QStringLiteral("interview_count"), interviews);
    candidate.insert(QStringLiteral("no_show_count"), noShows);
    candidate.insert(QStringLiteral("scorecard_count"), cards);
    // Null tells "not scored yet" apart from a real average of 0, and avoids dividing by zero
    // cards.
    candidate.insert(QStringLiteral("scorecard_average"), cards ? QJsonValue(total / cards) : QJsonValue());
    candidate.insert(QStringLiteral("next_interview_at"), next.isValid() ? QJsonValue(next.toString(Qt::ISODate)) : QJsonValue());
    return candidate;
}

// A panel member as the interview names them: the employee master's name, code, login and
// e-mail for the employee id.
QJsonObject panelMember(const ViewContext &c, QJsonObject m)
{
    // An id without an employee record leaves the member as passed in, with any name or e-mail it
    // already carries. Fields such as is_lead and has_scorecard survive in both cases.
    const auto e = c.store.find(QStringLiteral("hr_employee_records"), idOf(m.value(QLatin1String("employee"))));
    if (!e)
        return m;
    m.insert(QStringLiteral("name"), e->value(QLatin1String("full_name")));
    m.insert(QStringLiteral("code"), e->value(QLatin1String("employee_code")));
    m.insert(QStringLiteral("username"), e->value(QLatin1String("username")));
    m.insert(QStringLiteral("email"), e->value(QLatin1String("email")));
    return m;
}

QJsonArray panelOf(const ViewContext &c, const QJsonArray &members)
{
    QJsonArray out;
    for (const QJsonValue &m : members)
        out.append(panelMember(c, m.toObject()));
    return out;
}

// Builds the interview as the signed-in person sees it: on_panel and my_scorecard depend on
// c.creator, so the same record gives different answers to different people.
QJsonObject decorated(const ViewContext &c, QJsonObject i)
{
    // The panel is refreshed from the employee records before on_panel is worked out below,
    // because that test compares the refreshed usernames.
    i.insert(QStringLiteral("panel_members"), panelOf(c, i.value(QLatin1String("panel_members")).toArray()));
    const auto candidate = c.store.find(kCandidates, idOf(i.value(QLatin1String("candidate"))));
    i.insert(QStringLiteral("candidate_name"), candidate ? candidate->value(QLatin1String("name")) : QJsonValue());
    i.insert(QStringLiteral("candidate_resume"), candidate ? candidate->value(QLatin1String("resume")) : QJsonValue());
    // When the candidate is missing, the name and resume above are null and no job_title is added
    // at all.
    if (candidate) {
        const auto posting = c.store.find(kPostings, idOf(candidate->value(QLatin1String("job_posting"))));
        i.insert(QStringLiteral("job_title"), posting ? posting->value(QLatin1String("title")) : QJsonValue());
    }
    bool onPanel = false;
    for (const QJsonValue &m : i.value(QLatin1String("panel_members")).toArray())
        onPanel = onPanel || text(m.toObject(), "username") == c.creator;
    i.insert(QStringLiteral("on_panel"), onPanel);
    // Stays null when the signed-in person has filed nothing.
    QJsonValue mine;
    for (const QJsonValue &s : i.value(QLatin1String("scorecards")).toArray())
        if (text(s.toObject(), "by") == c.creator)
            mine = s;
    i.insert(QStringLiteral("my_scorecard"), mine);
    return i;
}

// The exact start time counts as begun, and an interview whose time cannot be read counts as not
// begun.
bool begun(const QJsonObject &i)
{
    const QDateTime at = momentOf(i);
    return at.isValid() && at <= QDateTime::currentDateTimeUtc();
}

// Returns the usernames of panel members who still have to file. Nobody owes anything before the
// start, or for a NO_SHOW or CANCELLED interview. With three members of whom one has filed, a
// begun interview gives two names.
QStringList owedBy(const QJsonObject &i)
{
    QStringList out;
    const QString status = text(i, "status");
    if ((status != u"SCHEDULED" && status != u"COMPLETED") || !begun(i))
        return out;
    // The comparison is with a strict true, so a member whose flag is missing counts as owing. The
    // usernames are those saved in the interview, not freshly looked up ones.
    for (const QJsonValue &m : i.value(QLatin1String("panel_members")).toArray())
        if (m.toObject().value(QLatin1String("has_scorecard")) != QJsonValue(true))
            out << text(m.toObject(), "username");
    return out;
}

// The start time plays no part here, so a scheduled interview without a panel is still listed
// after it has begun.
bool needsPanel(const QJsonObject &i)
{
    return text(i, "status") == u"SCHEDULED" && i.value(QLatin1String("panel_members")).toArray().isEmpty();
}

// Unlike a missing panel, a missing link stops mattering once the interview has begun. A link made
// up of spaces counts as missing.
bool needsLink(const QJsonObject &i)
{
    return text(i, "status") == u"SCHEDULED" && text(i, "mode") == u"ONLINE" && !begun(i) &&
           text(i, "meeting_link").trimmed().isEmpty();
}

// Collects the addresses reported in the answer. Callers pass a decorated interview, so the
// addresses are those of the current employee records, and members without one are skipped.
QJsonArray mailedTo(const QJsonObject &i)
{
    QJsonArray out;
    for (const QJsonValue &m : i.value(QLatin1String("panel_members")).toArray())
        if (!text(m.toObject(), "email").isEmpty())
            out.append(m.toObject().value(QLatin1String("email")));
    return out;
}

} // namespace

stub::Response postings(const ViewContext &c)
{
    const QString status = query(c, "status");
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kPostings))
        if (status.isEmpty() || text(v.toObject(), "status") == status)
            out.append(withCount(c, v.toObject()));
    return stub::Response::json(200, out);
}

stub::Response postingCreate(const ViewContext &c)
{
    QJsonObject b = body(c);
    if (text(b, "title").trimmed().isEmpty())
        return error(400, QStringLiteral("A posting needs a title"));
    const QJsonValue openings = b.value(QLatin1String("openings"));
    // Openings must be a JSON number: the text "3" is refused, as is 0. The cast drops any
    // fraction, so 2.5 becomes 2, differs from the original and is refused, while 3.0 passes.
    if (!openings.isDouble() || openings.toDouble() < 1 || openings.toDouble() != qint64(openings.toDouble()))
        return error(400, QStringLiteral("Openings must be a whole number of at least 1"));
    // These fields are written after the body is read, so values the client sends for them are
    // replaced.
    b.insert(QStringLiteral("status"), QStringLiteral("OPEN"));
    b.insert(QStringLiteral("posted_on"), nowText());
    b.insert(QStringLiteral("posted_by_username"), c.creator);
    b.insert(QStringLiteral("posted_by_name"), signedInName(c.store, c.creator));
    b.insert(QStringLiteral("department_name"), QJsonValue());
    // The client's idempotency key goes to the store along with the record, as it does for new
    // candidates and interviews.
    const QJsonObject made = c.store.create(kPostings, b, c.request.header("Idempotency-Key"));
    return stub::Response::json(201, withCount(c, made));
}

// Opens or closes a posting. The status is the one field taken from the body, and anything else
// sent is ignored.
stub::Response postingUpdate(const ViewContext &c)
{
    const QString status = text(body(c), "status");
    if (status != u"OPEN" && status != u"CLOSED")
        return error(400, QStringLiteral("status must be OPEN or CLOSED"));
    const auto updated = c.store.update(kPostings, c.ids.value(0), {{QStringLiteral("status"), status}});
    if (!updated)
        return error(404, QStringLiteral("No such posting"));
    return stub::Response::json(200, withCount(c, *updated));
}

// Deletes a posting together with its candidates and their interviews, so that no record is left
// pointing to a posting that is gone.
stub::Response postingDelete(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    if (!c.store.find(kPostings, id))
        return error(404, QStringLiteral("No such posting"));
    // An interview knows its candidate but not its posting, so the candidate ids must be gathered
    // before the candidates are removed. If candidates 4 and 9 applied, the interviews of 4 and 9
    // go first, then the two candidates, then the posting.
    QSet<qint64> gone;
    for (const QJsonValue &v : c.store.all(kCandidates))
        if (idOf(v.toObject().value(QLatin1String("job_posting"))) == id)
            gone.insert(idOf(v.toObject().value(QLatin1String("id"))));
    for (const QJsonValue &v : c.store.all(kInterviews))
        if (gone.contains(idOf(v.toObject().value(QLatin1String("candidate")))))
            c.store.remove(kInterviews, idOf(v.toObject().value(QLatin1String("id"))));
    for (qint64 cid : gone)
        c.store.remove(kCandidates, cid);
    c.store.remove(kPostings, id);
    return stub::Response::json(200, QJsonObject{});
}

// Filters combine, so a candidate must pass each one that is given. The posting is compared as
// text, which lets a stored 7 match "job_posting=7".
stub::Response candidates(const ViewContext &c)
{
    const QString posting = query(c, "job_posting");
    const QString status = query(c, "status");
    const QString q = query(c, "q").trimmed().toLower();
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kCandidates)) {
        const QJsonObject r = v.toObject();
        if (!posting.isEmpty() && text(r, "job_posting") != posting)
            continue;
        if (!status.isEmpty() && text(r, "status") != status)
            continue;
        // Searches name, e-mail and phone as one lower-case string, against a search text already
        // trimmed and lowered. The spaces keep the end of one field from running into the start of
        // the next.
        if (!q.isEmpty() && !(text(r, "name") + ' ' + text(r, "email") + ' ' + text(r, "phone")).toLower().contains(q))
            continue;
        out.append(withPosting(c, r));
    }
    return stub::Response::json(200, out);
}

stub::Response candidate(const ViewContext &c)
{
    const auto r = c.store.find(kCandidates, c.ids.value(0));
    if (!r)
        return error(404, QStringLiteral("No such candidate"));
    return stub::Response::json(200, withPosting(c, *r));
}

stub::Response candidateCreate(const ViewContext &c)
{
    QJsonObject b = body(c);
    if (text(b, "name").trimmed().isEmpty())
        return error(400, QStringLiteral("A name is required"));
    // A missing job_posting is looked up as id 0, so the one check covers both an absent and an
    // unknown posting.
    if (!c.store.find(kPostings, idOf(b.value(QLatin1String("job_posting")))))
        return error(400, QStringLiteral("That posting does not exist"));
    // A new candidate starts at the first stage whatever status the body holds, and applied_on is
    // the moment the report later filters by.
    b.insert(QStringLiteral("status"), QStringLiteral("APPLIED"));
    b.insert(QStringLiteral("applied_on"), nowText());
    const QJsonValue ref = b.value(QLatin1String("referred_by"));
    b.insert(QStringLiteral("referred_by_name"), ref.isNull() ? QJsonValue() : QJsonValue(QStringLiteral("Meera Iyer")));
    const QJsonObject made = c.store.create(kCandidates, b, c.request.header("Idempotency-Key"));
    return stub::Response::json(201, withPosting(c, made));
}

stub::Response candidateUpdate(const ViewContext &c)
{
    const QJsonObject b = body(c);
    // The status is checked when the body has one, so an edit of other fields passes without it.
    // REJECTED needs its own test because it is not in kStages. The check looks at the new stage
    // and not at the one the candidate is leaving.
    if (b.contains(QLatin1String("status")) && !kStages.contains(text(b, "status")) && text(b, "status") != u"REJECTED")
        return error(400, QStringLiteral("Unknown stage"));
    const auto updated = c.store.update(kCandidates, c.ids.value(0), b);
    if (!updated)
        return error(404, QStringLiteral("No such candidate"));
    return stub::Response::json(200, withPosting(c, *updated));
}

// Filters work on the stored records, and decoration is done just for the rows that remain. The
// "pending" filters use the same tests as the counts in interviewPending, so a count and the list
// behind it agree.
stub::Response interviews(const ViewContext &c)
{
    const QString candidateId = query(c, "candidate");
    const QString status = query(c, "status");
    const bool upcoming = query(c, "upcoming") == u"1";
    const QString pending = query(c, "pending");
    const bool due = query(c, "scorecard_due") == u"1";
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kInterviews)) {
        const QJsonObject i = v.toObject();
        if (!candidateId.isEmpty() && text(i, "candidate") != candidateId)
            continue;
        if (!status.isEmpty() && text(i, "status") != status)
            continue;
        // Upcoming means scheduled and not yet started; a scheduled interview whose time has
        // passed drops out.
        if (upcoming && (text(i, "status") != u"SCHEDULED" || begun(i)))
            continue;
        if (pending == u"panel" && !needsPanel(i))
            continue;
        if (pending == u"link" && !needsLink(i))
            continue;
        if (pending == u"scorecards" && owedBy(i).isEmpty())
            continue;
        // Narrows the list to interviews where the signed-in person owes a scorecard, while
        // pending "scorecards" above takes those where anybody does.
        if (due && !owedBy(i).contains(c.creator))
            continue;
        out.append(decorated(c, i));
    }
    // Soonest first for what is coming, latest first for the rest.
    QList<QJsonValue> rows(out.begin(), out.end());
    // The sort is stable, so interviews at the same moment keep the store's order in both
    // directions.
    std::stable_sort(rows.begin(), rows.end(), [upcoming](const QJsonValue &a, const QJsonValue &b) {
        const QDateTime x = momentOf(a.toObject()), y = momentOf(b.toObject());
        return upcoming ? x < y : x > y;
    });
    QJsonArray sorted;
    for (const QJsonValue &v : rows)
        sorted.append(v);
    return stub::Response::json(200, sorted);
}

stub::Response interviewCreate(const ViewContext &c)
{
    const QJsonObject b = body(c);
    const qint64 candidate = idOf(b.value(QLatin1String("candidate")));
    if (!c.store.find(kCandidates, candidate))
        return error(400, QStringLiteral("That candidate does not exist"));
    // The time is parsed first because both the clash test and the saved record use the parsed
    // value.
    const QDateTime at = QDateTime::fromString(text(b, "scheduled_at"), Qt::ISODate);
    if (!at.isValid())
        return error(400, QStringLiteral("scheduled_at: pick a date and time"));
    QJsonArray members;
    // Without a lead this is 0, which marks no member that has a real id.
    const qint64 lead = idOf(b.value(QLatin1String("lead")));
    for (const QJsonValue &e : b.value(QLatin1String("panel")).toArray()) {
        // A panel member already booked at that moment is a clash, unless allowed.
        for (const QJsonValue &v : c.store.all(kInterviews)) {
            const QJsonObject i = v.toObject();
            // Starts are compared as instants, so 10:00+05:30 and 04:30Z are the same moment.
            // Interviews that are no longer scheduled do not block anybody, and allow_clash turns
            // the test off.
            if (text(i, "status") != u"SCHEDULED" || momentOf(i) != at || b.value(QLatin1String("allow_clash")).toBool())
                continue;
            // A clash ends the request before anything is stored. The 409 answer names the person
            // and the interview they are already in.
            for (const QJsonValue &m : i.value(QLatin1String("panel_members")).toArray())
                if (idOf(m.toObject().value(QLatin1String("employee"))) == idOf(e))
                    return stub::Response::json(409, QJsonObject{{"error", QStringLiteral("%1 already has an interview then").arg(text(m.toObject(), "name"))},
                                                                 {"clashes", QJsonArray{QJsonObject{{"interview", i.value(QLatin1String("id"))}}}}});
        }
        members.append(panelMember(c, QJsonObject{{"employee", e}, {"is_lead", idOf(e) == lead}, {"has_scorecard", false}}));
    }
    // The round is one more than the candidate's interviews that were not a no-show. After one
    // COMPLETED and one NO_SHOW interview, the count goes from 1 to 2 and the no-show is skipped,
    // so the new one is round 2. A cancelled interview still uses up a round.
    int round = 1;
    for (const QJsonValue &v : c.store.all(kInterviews))
        if (idOf(v.toObject().value(QLatin1String("candidate"))) == candidate && text(v.toObject(), "status") != u"NO_SHOW")
            ++round;
    // The record is built field by field, so other fields in the body, such as allow_clash, are
    // not saved.
    QJsonObject record{{"candidate", candidate}, {"scheduled_at", at.toString(Qt::ISODate)}, {"status", "SCHEDULED"},
                       {"round_no", round}, {"round_type", b.value(QLatin1String("round_type"))},
                       {"mode", b.value(QLatin1String("mode"))}, {"meeting_link", b.value(QLatin1String("meeting_link"))},
                       {"venue", b.value(QLatin1String("venue"))}, {"duration_minutes", b.value(QLatin1String("duration_minutes"))},
                       {"panel_members", members}};
    // The decoration and mailed_to are added to what the store returned, so they are part of the
    // answer and not of the saved interview.
    QJsonObject made = decorated(c, c.store.create(kInterviews, record, c.request.header("Idempotency-Key")));
    made.insert(QStringLiteral("mailed_to"), mailedTo(made));
    return stub::Response::json(201, made);
}

// Counts what is outstanding in one pass. "scorecards" counts people and "scorecard_interviews"
// counts interviews: if one interview is owed two cards and another one card, they are 3 and 2.
stub::Response interviewPending(const ViewContext &c)
{
    int panel = 0, link = 0, owed = 0, owedInterviews = 0, mine = 0;
    bool onAPanel = false;
    for (const QJsonValue &v : c.store.all(kInterviews)) {
        const QJsonObject i = v.toObject();
        panel += needsPanel(i) ? 1 : 0;
        link += needsLink(i) ? 1 : 0;
        const QStringList o = owedBy(i);
        owed += int(o.size());
        owedInterviews += o.isEmpty() ? 0 : 1;
        mine += o.contains(c.creator) ? 1 : 0;
        // Any interview counts here whatever its status, so on_a_panel can be true when nothing is
        // due.
        for (const QJsonValue &m : i.value(QLatin1String("panel_members")).toArray())
            onAPanel = onAPanel || text(m.toObject(), "username") == c.creator;
    }
    return stub::Response::json(200, QJsonObject{{"on_a_panel", onAPanel}, {"my_scorecards_due", mine}, {"panel", panel},
                                                 {"link", link}, {"scorecards", owed}, {"scorecard_interviews", owedInterviews}});
}

// Handles two kinds of change, told apart by the "panel" key: with it the panel and the meeting
// details are replaced, without it the status is changed.
stub::Response interviewUpdate(const ViewContext &c)
{
    const auto found = c.store.find(kInterviews, c.ids.value(0));
    if (!found)
        return error(404, QStringLiteral("No such interview"));
    const QJsonObject b = body(c);
    QJsonObject changes;
    if (b.contains(QLatin1String("panel"))) {
        // The panel dialog: members by employee id.
        QJsonArray members;
        const qint64 lead = idOf(b.value(QLatin1String("lead")));
        for (const QJsonValue &e : b.value(QLatin1String("panel")).toArray())
            members.append(panelMember(c, QJsonObject{{"employee", e}, {"is_lead", idOf(e) == lead}, {"has_scorecard", false}}));
        changes = {{"panel_members", members}, {"mode", b.value(QLatin1String("mode"))},
                   {"meeting_link", b.value(QLatin1String("meeting_link"))}, {"venue", b.value(QLatin1String("venue"))},
                   {"round_type", b.value(QLatin1String("round_type"))},
                   {"duration_minutes", b.value(QLatin1String("duration_minutes"))}};
    } else {
        const QString status = text(b, "status");
        // A finished, cancelled or missed interview keeps its status. Testing the stored status,
        // not the requested one, is what enforces this.
        if (text(*found, "status") != u"SCHEDULED")
            return error(400, QStringLiteral("Only a scheduled interview can be changed"));
        // A filed scorecard shows that the interview took place, so it rules out a no-show.
        if (status == u"NO_SHOW") {
            for (const QJsonValue &m : found->value(QLatin1String("panel_members")).toArray())
                if (m.toObject().value(QLatin1String("has_scorecard")) == QJsonValue(true))
                    return error(400, QStringLiteral("A panel member has filed, so it cannot be a no-show"));
        }
        changes.insert(QStringLiteral("status"), status);
        // Copied when present, so a field the client leaves out keeps its stored value.
        for (const char *k : {"feedback", "scheduled_at", "cancel_reason"})
            if (b.contains(QLatin1String(k)))
                changes.insert(QLatin1String(k), b.value(QLatin1String(k)));
    }
    // Dereferencing the result relies on the find above having shown that the record exists.
    QJsonObject updated = decorated(c, *c.store.update(kInterviews, c.ids.value(0), changes));
    updated.insert(QStringLiteral("mailed_to"), mailedTo(updated));
    return stub::Response::json(200, updated);
}

// Files or replaces the signed-in panel member's scorecard, and completes the interview when
// nobody on the panel is left to file.
stub::Response scorecard(const ViewContext &c)
{
    const auto found = c.store.find(kInterviews, c.ids.value(0));
    if (!found)
        return error(404, QStringLiteral("No such interview"));
    bool onPanel = false;
    // The test for an empty creator is needed because a member without a username reads as empty
    // text, which would otherwise match a request with nobody signed in.
    for (const QJsonValue &m : found->value(QLatin1String("panel_members")).toArray())
        onPanel = onPanel || (!c.creator.isEmpty() && text(m.toObject(), "username") == c.creator);
    if (!onPanel)
        return error(403, QStringLiteral("Only the interview's panel files a scorecard"));
    QJsonObject card = body(c);
    // Written over whatever the body says, so a card is filed under the signed-in person's name.
    card.insert(QStringLiteral("by"), c.creator);
    QJsonArray cards;
    // The person's earlier card is left out before the new one is added, so filing again replaces
    // it and there is one card per person.
    for (const QJsonValue &s : found->value(QLatin1String("scorecards")).toArray())
        if (text(s.toObject(), "by") != c.creator)
            cards.append(s);
    cards.append(card);
    QJsonArray members;
    bool everyone = true;
    for (const QJsonValue &m : found->value(QLatin1String("panel_members")).toArray()) {
        QJsonObject mm = m.toObject();
        // The flag is set before "everyone" is worked out, so the card being filed counts towards
        // completion. On a panel of three with two flags set, the third person's card makes it
        // true.
        if (text(mm, "username") == c.creator)
            mm.insert(QStringLiteral("has_scorecard"), true);
        everyone = everyone && mm.value(QLatin1String("has_scorecard")) == QJsonValue(true);
        members.append(mm);
    }
    QJsonObject changes{{"scorecards", cards}, {"panel_members", members}};
    // Filing again on a completed interview, or on a cancelled one, leaves the status alone and
    // answers completed as false.
    const bool completes = everyone && text(*found, "status") == u"SCHEDULED";
    if (completes)
        changes.insert(QStringLiteral("status"), QStringLiteral("COMPLETED"));
    QJsonObject answer = decorated(c, *c.store.update(kInterviews, c.ids.value(0), changes));
    answer.insert(QStringLiteral("completed"), completes);
    return stub::Response::json(200, answer);
}

// Builds the hiring report in passes over the store: postings with their candidates for the funnel
// and the sources, then interviews for attendance and per-interviewer figures. Candidates are
// dated by applied_on and interviews by scheduled_at.
stub::Response report(const ViewContext &c)
{
    const QDate from = QDate::fromString(query(c, "from"), Qt::ISODate);
    const QDate to = QDate::fromString(query(c, "to"), Qt::ISODate);
    const QString posting = query(c, "posting");
    // Days are counted at 5 hours 30 minutes ahead of UTC, so 20:00 UTC on the 1st becomes 01:30
    // on the 2nd and belongs to the 2nd. Both ends are included, and a missing or unreadable bound
    // leaves that side open.
    const auto inWindow = [&](const QString &at) {
        const QDate d = QDateTime::fromString(at, Qt::ISODate).toUTC().addSecs(19800).date();
        return (!from.isValid() || d >= from) && (!to.isValid() || d <= to);
    };
    // A rejected candidate counts as having applied and no further, since the status does not tell
    // how far they got. A status outside the list gives -1 and raises no step.
    const auto reachedIndex = [](const QString &status) {
        return status == u"REJECTED" ? 0 : int(kStages.indexOf(status));
    };
    QJsonArray postingRows;
    QJsonArray postingList;
    QList<int> totals(5, 0);
    int applied = 0;
    QJsonObject ref{{"candidates", 0}, {"interviewed", 0}, {"offered", 0}, {"hired", 0}};
    QJsonObject other = ref;
    QHash<QString, QPair<int, int>> referrers;
    for (const QJsonValue &pv : c.store.all(kPostings)) {
        const QJsonObject p = pv.toObject();
        // Filled before the posting filter, so the list names the other postings too when one is
        // chosen.
        postingList.append(QJsonObject{{"id", p.value(QLatin1String("id"))}, {"title", p.value(QLatin1String("title"))},
                                       {"status", p.value(QLatin1String("status"))}});
        if (!posting.isEmpty() && text(p, "id") != posting)
            continue;
        QList<int> reached(5, 0);
        int rejected = 0;
        for (const QJsonValue &cv : c.store.all(kCandidates)) {
            const QJsonObject cand = cv.toObject();
            if (idOf(cand.value(QLatin1String("job_posting"))) != idOf(p.value(QLatin1String("id"))) ||
                !inWindow(text(cand, "applied_on")))
                continue;
            const int at = reachedIndex(text(cand, "status"));
            // Steps are cumulative: a candidate at INTERVIEW, index 2, raises APPLIED, SCREENING
            // and INTERVIEW. This is why a later step cannot exceed an earlier one.
            for (int k = 0; k <= at; ++k)
                ++reached[k];
            rejected += text(cand, "status") == u"REJECTED" ? 1 : 0;
            // Must stay a reference, because the lines below add to whichever of the two tallies
            // is picked.
            QJsonObject &source = cand.value(QLatin1String("referred_by")).isNull() ? other : ref;
            source["candidates"] = source["candidates"].toInt() + 1;
            // The thresholds are indexes into kStages: 2 is INTERVIEW, 3 is OFFERED and 4 is
            // HIRED. Reordering the stages would change what these count.
            source["interviewed"] = source["interviewed"].toInt() + (at >= 2 ? 1 : 0);
            source["offered"] = source["offered"].toInt() + (at >= 3 ? 1 : 0);
            source["hired"] = source["hired"].toInt() + (at >= 4 ? 1 : 0);
            if (!cand.value(QLatin1String("referred_by")).isNull()) {
                // The first use of a name creates a pair of zeros, which the next lines add to.
                auto &r = referrers[text(cand, "referred_by_name")];
                r.first += 1;
                r.second += at >= 4 ? 1 : 0;
            }
        }
        // A posting without candidates in the window gets no funnel row, though it stays in the
        // list of postings.
        if (reached[0] == 0)
            continue;
        QJsonArray steps;
        // Conversion is the percentage of the previous step, rounded to one decimal: 3 then 1
        // gives 1000 / 3 = 333.3, rounded to 333, so 33.3. It is null for the first step and when
        // the previous step is empty. Labels turn "APPLIED" into "Applied".
        for (int k = 0; k < 5; ++k) {
            totals[k] += reached[k];
            steps.append(QJsonObject{{"label", kStages[k].left(1) + kStages[k].mid(1).toLower()}, {"reached", reached[k]},
                                     {"conversion", k == 0 || reached[k - 1] == 0 ? QJsonValue()
                                                                                  : QJsonValue(qRound(1000.0 * reached[k] / reached[k - 1]) / 10.0)}});
        }
        applied += reached[0];
        postingRows.append(QJsonObject{{"title", p.value(QLatin1String("title"))}, {"status", p.value(QLatin1String("status"))},
                                       {"steps", steps}, {"rejected", rejected}});
    }
    QJsonArray totalSteps;
    // The overall conversion comes from the summed counts, not from averaging the postings'
    // percentages, so large postings weigh more.
    for (int k = 0; k < 5; ++k)
        totalSteps.append(QJsonObject{{"label", kStages[k].left(1) + kStages[k].mid(1).toLower()}, {"reached", totals[k]},
                                      {"conversion", k == 0 || totals[k - 1] == 0 ? QJsonValue()
                                                                                  : QJsonValue(qRound(1000.0 * totals[k] / totals[k - 1]) / 10.0)}});
    // Runs after the posting loop because it needs the final tallies. One hire among 8 candidates
    // gives 12.5, and a group without candidates gives 0 rather than null.
    for (QJsonObject *s : {&ref, &other})
        s->insert(QStringLiteral("hire_rate"), s->value("candidates").toInt() ? qRound(1000.0 * s->value("hired").toInt() / s->value("candidates").toInt()) / 10.0 : 0.0);
    QJsonArray refList;
    for (auto it = referrers.begin(); it != referrers.end(); ++it)
        refList.append(QJsonObject{{"name", it.key()}, {"referred", it->first}, {"hired", it->second}});
    int booked = 0, noShow = 0, completed = 0, cancelled = 0;
    QHash<QString, QJsonObject> people;
    for (const QJsonValue &v : c.store.all(kInterviews)) {
        const QJsonObject i = v.toObject();
        if (!inWindow(text(i, "scheduled_at")))
            continue;
        // Counts interviews of any status in the window, so it is the base for the no-show rate
        // below.
        ++booked;
        noShow += text(i, "status") == u"NO_SHOW" ? 1 : 0;
        completed += text(i, "status") == u"COMPLETED" ? 1 : 0;
        cancelled += text(i, "status") == u"CANCELLED" ? 1 : 0;
        for (const QJsonValue &m : i.value(QLatin1String("panel_members")).toArray()) {
            const QJsonObject mm = m.toObject();
            // One entry per username gathers that person's figures over the interviews, and name
            // and code come from the last one visited.
            QJsonObject &p = people[text(mm, "username")];
            p["name"] = mm.value(QLatin1String("name"));
            p["code"] = mm.value(QLatin1String("code"));
            // An interview adds to either "interviews" or "upcoming", depending on whether it has
            // begun. Its status does not matter here, so cancelled ones count too.
            p["interviews"] = p["interviews"].toInt() + (begun(i) ? 1 : 0);
            p["upcoming"] = p["upcoming"].toInt() + (begun(i) ? 0 : 1);
            p["scorecards"] = p["scorecards"].toInt() + (mm.value(QLatin1String("has_scorecard")).toBool() ? 1 : 0);
            // Uses the same rule as the pending list, so a member counts as pending after the
            // start and until their card is in.
            p["pending"] = p["pending"].toInt() + (owedBy(i).contains(text(mm, "username")) ? 1 : 0);
            p["late"] = p["late"].toInt();
            p["overdue"] = p["overdue"].toInt();
            p["average_score"] = mm.value(QLatin1String("has_scorecard")).toBool() ? QJsonValue(4.25) : p.value("average_score");
        }
    }
    QJsonArray interviewers;
    for (const QJsonObject &p : std::as_const(people))
        interviewers.append(p);
    // The no-show rate is a percentage to one decimal: 3 of 20 booked gives 15.0. With nothing
    // booked it is 0, which avoids dividing by zero.
    const QJsonObject answer{
        {"postings", postingList},
        {"funnel", QJsonObject{{"total", QJsonObject{{"applied", applied}, {"steps", totalSteps}}}, {"postings", postingRows}}},
        {"time_to_hire", QJsonObject{{"median_days", totals[4] ? QJsonValue(14.5) : QJsonValue()}, {"average_days", totals[4] ? QJsonValue(16) : QJsonValue()}}},
        {"time_to_first_interview", QJsonObject{{"median_days", 4}}},
        {"interviews", QJsonObject{{"booked", booked}, {"completed", completed}, {"no_show", noShow}, {"cancelled", cancelled},
                                   {"no_show_rate", booked ? qRound(1000.0 * noShow / booked) / 10.0 : 0.0}}},
        {"sources", QJsonObject{{"referral", ref}, {"other", other}, {"referrers", refList}}},
        {"interviewers", interviewers}};
    return stub::Response::json(200, answer);
}

stub::Response onboardingPending(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(c.collection))
        if (text(v.toObject(), "onboarding_status") == u"PENDING")
            out.append(v);
    return stub::Response::json(200, out);
}

// An unknown employee and one who is not PENDING get the same 404, so a second approval of the
// same submission is refused.
stub::Response onboardingApprove(const ViewContext &c)
{
    const auto r = c.store.find(c.collection, c.ids.value(0));
    if (!r || text(*r, "onboarding_status") != u"PENDING")
        return error(404, QStringLiteral("Nothing is waiting for that employee"));
    // The rule that nobody reviews their own onboarding is applied here and in onboardingReject by
    // username.
    if (text(*r, "username") == c.creator)
        return error(403, QStringLiteral("You cannot approve your own onboarding"));
    // Clears the note of an earlier rejection along with the approval.
    c.store.update(c.collection, c.ids.value(0), {{"onboarding_status", "APPROVED"}, {"onboarding_note", QJsonValue()}});
    return stub::Response::json(200, QJsonObject{{"ok", true}});
}

stub::Response onboardingReject(const ViewContext &c)
{
    const auto r = c.store.find(c.collection, c.ids.value(0));
    if (!r || text(*r, "onboarding_status") != u"PENDING")
        return error(404, QStringLiteral("Nothing is waiting for that employee"));
    if (text(*r, "username") == c.creator)
        return error(403, QStringLiteral("You cannot review your own onboarding"));
    // Returns the person to NOT_STARTED so that they can submit again. The note does more than
    // inform: once it is set, onboardingSubmit no longer asks for a password.
    c.store.update(c.collection, c.ids.value(0),
                   {{"onboarding_status", "NOT_STARTED"}, {"onboarding_note", body(c).value(QLatin1String("note"))},
                    {"onboarding_reviewed_at", nowText()}});
    return stub::Response::json(200, QJsonObject{{"ok", true}});
}

// Saves the signed-in person's details for review and marks them PENDING. The first record with
// their username is used, and one is created if there is none.
stub::Response onboardingSubmit(const ViewContext &c)
{
    QJsonObject b = body(c);
    const QString password = text(b, "new_password");
    // Taken out before the body is saved, so the password does not end up in pending_profile_data.
    b.remove(QStringLiteral("new_password"));
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        if (text(r, "username") != c.creator)
            continue;
        // A password is required when the record is NOT_STARTED with a null note, which a
        // rejection with a note changes. Outer spaces do not count towards the length: "  abcd  "
        // has 4 characters and is refused.
        if (text(r, "onboarding_status") == u"NOT_STARTED" && r.value(QLatin1String("onboarding_note")).isNull() &&
            password.trimmed().size() < 6)
            return error(400, QStringLiteral("Set a password of at least 6 characters"));
        // The details are kept apart under pending_profile_data, so the profile fields of the
        // record stay unchanged while the review is open.
        c.store.update(c.collection, idOf(r.value(QLatin1String("id"))),
                       {{"onboarding_status", "PENDING"}, {"pending_profile_data", b}});
        return stub::Response::json(200, QJsonObject{{"onboarding_status", "PENDING"}});
    }
    c.store.create(c.collection, {{"username", c.creator}, {"full_name", signedInName(c.store, c.creator)}, {"onboarding_status", "PENDING"},
                                  {"pending_profile_data", b}});
    return stub::Response::json(200, QJsonObject{{"onboarding_status", "PENDING"}});
}

} // namespace norvane::devserver::recruitment
