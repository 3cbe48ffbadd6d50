/*
 * Serves the WhatsApp bot flows, a trial chat through a flow, and the inbox's automatic replies.
 * Flows are stored as sent, and flowOf adds counts and names on the way out, which flowSave strips
 * again on the way in. Whenever a flow is saved or switched live, the others are turned off. The
 * trial calls, testChat and testReply, write nothing; the chat's progress travels in the request
 * and the answer. The automation calls share automationRecord, which joins settings, rules,
 * labels, flows and agents into one object.
 */
#include "wa_bots_views.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace norvane::devserver::wa_bots {

namespace {

const QString kFlows = QStringLiteral("wa_bot_flows");
const QString kRuns = QStringLiteral("wa_bot_runs");
// This collection and the settings are read through first(), so only their first record is used.
// The other collections here are lists.
const QString kMeta = QStringLiteral("wa_bot_meta");
const QString kSettings = QStringLiteral("wa_auto_settings");
const QString kRules = QStringLiteral("wa_auto_rules");
const QString kLabels = QStringLiteral("wa_labels");

// An agent's name as the people table gives it; empty for no such person.
QString agentName(const RecordStore &store, qint64 id)
{
    if (const auto p = store.find(QStringLiteral("people"), id))
        return p->value(QLatin1String("full_name")).toString();
    return {};
}

// The people the bots hand chats to: the active LMS people of the people table below the
// administrators (the inbox's assignable users).
QJsonArray agentsOf(const RecordStore &store)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        const QString role = p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString();
        // A missing "is_active" counts as active, but a missing LMS role or portal list leaves the
        // person out.
        if (role.isEmpty() || role == u"ADMIN" || !p.value(QLatin1String("is_active")).toBool(true) ||
            !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("LMS")))
            continue;
        out.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))}});
    }
    return out;
}

// An empty collection gives an empty object, so callers read missing fields as defaults and need
// no check of their own.
QJsonObject first(const RecordStore &store, const QString &collection)
{
    const QJsonArray all = store.all(collection);
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

stub::Response notFound()
{
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

// Only one flow is live: switching one on turns the others off.
void keepOneLive(RecordStore &store, qint64 liveId)
{
    for (const QJsonValue &v : store.all(kFlows)) {
        const qint64 id = v.toObject().value(QLatin1String("id")).toInteger();
        // Only flows that are live now are written, so the others are not updated for nothing.
        if (id != liveId && v.toObject().value(QLatin1String("is_active")).toBool())
            store.update(kFlows, id, QJsonObject{{QStringLiteral("is_active"), false}});
    }
}

// Returns an empty object for an unknown key. testChat depends on this: a "next" that leads
// nowhere is read as the end of the chat.
QJsonObject stepOf(const QJsonObject &flow, const QString &key)
{
    for (const QJsonValue &s : flow.value(QLatin1String("steps")).toArray())
        if (s.toObject().value(QLatin1String("key")).toString() == key)
            return s.toObject();
    return {};
}

// Turns a step into what the customer would see: its message and the option labels. The options'
// values and next steps are not sent, and a step that takes free text gets an empty list.
QJsonObject reply(const QJsonObject &step)
{
    QJsonArray options;
    for (const QJsonValue &o : step.value(QLatin1String("options")).toArray())
        options.append(o.toObject().value(QLatin1String("label")).toString());
    return {{QStringLiteral("body"), step.value(QLatin1String("message")).toString()},
            {QStringLiteral("options"), options}};
}

// Builds the whole automation page from the store on each call. The names and lists added here
// exist only in the answer and are not written back.
QJsonObject automationRecord(const RecordStore &store)
{
    QJsonObject record = first(store, kSettings);
    record.remove(QStringLiteral("id"));
    QJsonArray rules = store.all(kRules);
    QJsonArray sorted;
    QList<QJsonObject> list;
    for (const QJsonValue &r : rules)
        list.append(r.toObject());
    // A lower priority number comes first, and a rule without one counts as 100. The sort is
    // stable, so equal rules keep their stored order: 50, none, 100, 10 becomes 10, 50, none, 100.
    // testReply takes the first rule that matches, so this order decides which one replies.
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("priority")).toInteger(100) <
               b.value(QLatin1String("priority")).toInteger(100);
    });
    // Works on a copy of each rule, so the added names stay out of the stored one. An id of 0 or
    // none is not looked up, and an id that finds no record leaves the name key out.
    for (QJsonObject r : list) {
        const qint64 flow = r.value(QLatin1String("start_flow")).toInteger();
        if (flow > 0)
            if (const auto f = store.find(kFlows, flow))
                r.insert(QStringLiteral("start_flow_name"), f->value(QLatin1String("name")));
        const qint64 agent = r.value(QLatin1String("assign_to")).toInteger();
        if (agent > 0)
            if (const QString name = agentName(store, agent); !name.isEmpty())
                r.insert(QStringLiteral("assign_to_name"), name);
        sorted.append(r);
    }
    record.insert(QStringLiteral("rules"), sorted);
    record.insert(QStringLiteral("labels"), store.all(kLabels));
    QJsonArray flows;
    // Only what is needed to choose a flow is sent here; the steps are left to flowDetail.
    for (const QJsonValue &f : store.all(kFlows))
        flows.append(QJsonObject{
            {QStringLiteral("id"), f.toObject().value(QLatin1String("id"))},
            {QStringLiteral("name"), f.toObject().value(QLatin1String("name"))},
            {QStringLiteral("is_active"), f.toObject().value(QLatin1String("is_active"))}});
    record.insert(QStringLiteral("flows"), flows);
    record.insert(QStringLiteral("agents"), agentsOf(store));
    return record;
}

} // namespace

// Adds what can be worked out from other records: the number of steps, the run counts and the
// names behind the two assigned ids. The keys added here are the ones flowSave strips, so a new
// one has to be added to both or it will end up stored with the flow.
QJsonObject flowOf(const RecordStore &store, const QJsonObject &flow)
{
    QJsonObject out = flow;
    const qint64 id = flow.value(QLatin1String("id")).toInteger();
    int started = 0;
    int qualified = 0;
    for (const QJsonValue &r : store.all(kRuns)) {
        const QJsonObject run = r.toObject();
        if (run.value(QLatin1String("flow")).toInteger() != id)
            continue;
        // Each run of this flow counts as started, and the qualified ones are counted again on
        // top. Three runs of which one is "QUALIFIED" give started 3, qualified 1.
        ++started;
        if (run.value(QLatin1String("outcome")).toString() == u"QUALIFIED")
            ++qualified;
    }
    out.insert(QStringLiteral("step_count"), flow.value(QLatin1String("steps")).toArray().size());
    out.insert(QStringLiteral("stats"), QJsonObject{{QStringLiteral("started"), started},
                                                    {QStringLiteral("qualified"), qualified}});
    // The name is added only if the id is positive and the person exists, so a missing name key
    // can mean either that nobody is assigned or that the person is gone.
    const qint64 owner = flow.value(QLatin1String("assign_to")).toInteger();
    if (owner > 0)
        if (const QString name = agentName(store, owner); !name.isEmpty())
            out.insert(QStringLiteral("assign_to_name"), name);
    const qint64 tl = flow.value(QLatin1String("assign_tl")).toInteger();
    if (tl > 0)
        if (const QString name = agentName(store, tl); !name.isEmpty())
            out.insert(QStringLiteral("assign_tl_name"), name);
    return out;
}

stub::Response flowList(const ViewContext &c)
{
    QJsonArray flows;
    for (const QJsonValue &f : c.store.all(kFlows))
        flows.append(flowOf(c.store, f.toObject()));
    QJsonObject meta = first(c.store, kMeta);
    meta.remove(QStringLiteral("id"));
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("flows"), flows}, {QStringLiteral("meta"), meta}});
}

stub::Response flowDetail(const ViewContext &c)
{
    // The empty list is checked first because first() must not be called on one.
    const auto flow = c.ids.isEmpty() ? std::nullopt : c.store.find(kFlows, c.ids.first());
    return flow ? stub::Response::json(200, flowOf(c.store, *flow)) : notFound();
}

// Creates a flow when the route carries no id and updates the one named otherwise, answering 201
// or 200 to match. The name is required in both cases, so an update has to send it even when it
// changes something else.
stub::Response flowSave(const ViewContext &c)
{
    QJsonObject body = c.request.json().toObject();
    if (body.value(QLatin1String("name")).toString().trimmed().isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("errors"),
                              QJsonArray{QStringLiteral("Give the flow a name.")}}});
    // A client usually sends back the flow it was given, with the computed fields in it. They are
    // dropped so that stale counts and names aren't stored, and "id" so that the body can't rename
    // the record.
    for (const char *key : {"id", "step_count", "stats", "assign_to_name", "assign_tl_name"})
        body.remove(QLatin1String(key));
    QJsonObject saved;
    if (c.ids.isEmpty()) {
        saved = c.store.create(kFlows, body, c.request.header("Idempotency-Key"));
    } else {
        const auto updated = c.store.update(kFlows, c.ids.first(), body);
        if (!updated)
            return notFound();
        saved = *updated;
    }
    // Uses the saved record, not the body: a new flow has its id only after the store made it, and
    // an update may leave "is_active" out while the stored flow is live.
    if (saved.value(QLatin1String("is_active")).toBool())
        keepOneLive(c.store, saved.value(QLatin1String("id")).toInteger());
    return stub::Response::json(c.ids.isEmpty() ? 201 : 200, flowOf(c.store, saved));
}

stub::Response flowLive(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return notFound();
    // A missing or non-boolean "is_active" reads as false, so such a request switches the flow
    // off.
    const bool on = c.request.json().toObject().value(QLatin1String("is_active")).toBool();
    const auto updated =
        c.store.update(kFlows, c.ids.first(), QJsonObject{{QStringLiteral("is_active"), on}});
    if (!updated)
        return notFound();
    // Done after the update has succeeded, so an unknown id doesn't turn the current live flow
    // off. Switching a flow off puts no other in its place, and there may then be no live flow at
    // all.
    if (on)
        keepOneLive(c.store, c.ids.first());
    return stub::Response::json(200, flowOf(c.store, *updated));
}

// Walks the sent flow: the first turn asks its first step; each answer that names an option
// (by number or label) goes to its next step; an END step, or no next step, ends the chat.
stub::Response testChat(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QJsonObject flow = body.value(QLatin1String("flow")).toObject();
    const QJsonArray steps = flow.value(QLatin1String("steps")).toArray();
    const QString text = body.value(QLatin1String("text")).toString().trimmed();
    // The server keeps nothing between turns. The client sends the flow and the last "state" with
    // each message, so a flow can be tried before it is saved.
    QJsonObject state = body.value(QLatin1String("state")).toObject();
    QJsonObject answers = state.value(QLatin1String("answers")).toObject();
    QJsonArray replies;
    QString nextKey;
    // Without a state object this is the first turn: the sent text is ignored and the chat opens
    // with the flow's first step.
    if (!body.value(QLatin1String("state")).isObject()) {
        nextKey = steps.isEmpty() ? QString()
                                  : steps.first().toObject().value(QLatin1String("key")).toString();
    } else {
        // The state names the step that was asked last, so the text is taken as the answer to that
        // step.
        const QJsonObject step = stepOf(flow, state.value(QLatin1String("step")).toString());
        const QString saveAs = step.value(QLatin1String("save_as")).toString();
        const QJsonArray options = step.value(QLatin1String("options")).toArray();
        // A step without options accepts any text and has one "next" of its own; with options, the
        // chosen option decides where to go.
        if (options.isEmpty()) {
            if (!saveAs.isEmpty())
                answers.insert(saveAs, text);
            nextKey = step.value(QLatin1String("next")).toString();
        } else {
            bool ok = false;
            const int n = text.toInt(&ok);
            QJsonObject chosen;
            for (int i = 0; i < options.size(); ++i) {
                const QJsonObject o = options.at(i).toObject();
                // Options are numbered from 1 for the customer, hence i + 1. For the options "Yes"
                // and "No", both "2" and "no" choose the second.
                if ((ok && n == i + 1) ||
                    o.value(QLatin1String("label")).toString().compare(text, Qt::CaseInsensitive) ==
                        0)
                    chosen = o;
            }
            // Asks the same step again with a hint before it. The state goes back unchanged, so
            // the next message is again read as an answer to this step.
            if (chosen.isEmpty()) {
                replies.append(QJsonObject{
                    {QStringLiteral("body"),
                     QStringLiteral("Please pick one of the options below \U0001F447")}});
                replies.append(reply(step));
                return stub::Response::json(
                    200, QJsonObject{{QStringLiteral("replies"), replies},
                                     {QStringLiteral("state"), state},
                                     {QStringLiteral("status"), QStringLiteral("ACTIVE")},
                                     {QStringLiteral("answers"), answers}});
            }
            // The option's value is saved if it is a non-empty string, otherwise its label. An
            // option labelled "Mutual funds" with the value "MF" saves "MF"; without a value it
            // saves the full label.
            if (!saveAs.isEmpty())
                answers.insert(saveAs, chosen.value(QLatin1String("value")).toString().isEmpty()
                                           ? chosen.value(QLatin1String("label"))
                                           : chosen.value(QLatin1String("value")));
            nextKey = chosen.value(QLatin1String("next")).toString();
        }
    }
    const QJsonObject next = stepOf(flow, nextKey);
    // Only an existing step that isn't an END continues the chat. An unknown or empty key gives an
    // empty object and falls through to the closing below.
    if (!next.isEmpty() && next.value(QLatin1String("type")).toString() != u"END") {
        replies.append(reply(next));
        // The new state points at the step being asked now and carries all answers so far. The
        // client has to return it unchanged for the chat to go on.
        state =
            QJsonObject{{QStringLiteral("step"), nextKey}, {QStringLiteral("answers"), answers}};
        return stub::Response::json(
            200, QJsonObject{{QStringLiteral("replies"), replies},
                             {QStringLiteral("state"), state},
                             {QStringLiteral("status"), QStringLiteral("ACTIVE")},
                             {QStringLiteral("answers"), answers}});
    }
    const QString outcome = next.value(QLatin1String("outcome")).toString();
    QString closing = next.value(QLatin1String("message")).toString();
    const QString thanks = flow.value(QLatin1String("thank_you")).toString();
    // Joins the end step's message and the flow's thank-you with a blank line. Trimming covers the
    // cases where one is missing: with no end step, only the thank-you is left, without leading
    // line breaks. The logo is sent unless the flow turns it off.
    replies.append(
        QJsonObject{{QStringLiteral("body"), (closing + QStringLiteral("\n\n") + thanks).trimmed()},
                    {QStringLiteral("kind"), flow.value(QLatin1String("send_logo")).toBool(true)
                                                 ? QStringLiteral("logo")
                                                 : QStringLiteral("text")}});
    // A finished chat is answered without a "state", so there is nothing to send back for another
    // turn.
    QJsonObject answer{{QStringLiteral("replies"), replies},
                       {QStringLiteral("status"), QStringLiteral("COMPLETED")},
                       {QStringLiteral("outcome"), outcome},
                       {QStringLiteral("answers"), answers}};
    const qint64 owner = flow.value(QLatin1String("assign_to")).toInteger();
    // Shows the lead a real chat would produce, and only when the end step qualifies it and the
    // flow has an owner. No lead is stored. The name falls back to "New lead", and products become
    // an empty list unless the answer is an array.
    if (outcome == u"QUALIFIED" && owner > 0) {
        const QString agent = agentName(c.store, owner);
        answer.insert(
            QStringLiteral("lead"),
            QJsonObject{
                {QStringLiteral("name"),
                 answers.value(QLatin1String("name")).toString(QStringLiteral("New lead"))},
                {QStringLiteral("owner"),
                 agent},
                {QStringLiteral("products"), answers.value(QLatin1String("products")).isArray()
                                                 ? answers.value(QLatin1String("products"))
                                                 : QJsonValue(QJsonArray())}});
        // Only a line of text for the tester; no message is sent from here.
        answer.insert(QStringLiteral("alerts"),
                      QJsonArray{QStringLiteral("The lead owner gets a WhatsApp alert")});
    }
    return stub::Response::json(200, answer);
}

stub::Response automation(const ViewContext &c)
{
    return stub::Response::json(200, automationRecord(c.store));
}

stub::Response saveSettings(const ViewContext &c)
{
    const QJsonObject changes = c.request.json().toObject();
    QJsonObject record = first(c.store, kSettings);
    QJsonObject settings = record.value(QLatin1String("settings")).toObject();
    // Merges key by key, so the page can send just the settings it changed and the others keep
    // their values. A key holding an object is replaced whole, not merged further down.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        settings.insert(it.key(), it.value());
    c.store.update(kSettings, record.value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("settings"), settings}});
    // Answers with the full automation record, the same shape as automation gives, so the client
    // can replace what it shows.
    return stub::Response::json(200, automationRecord(c.store));
}

// Tells which automatic texts a message would get, without sending or storing anything. "rule" and
// "rule_reply" are present only if a rule matched.
stub::Response testReply(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString text = body.value(QLatin1String("text")).toString().toLower();
    // Taken from automationRecord for its rules in priority order; reading the collection directly
    // would give stored order and could pick another rule.
    const QJsonObject record = automationRecord(c.store);
    const QJsonObject settings = record.value(QLatin1String("settings")).toObject();
    QJsonObject answer{
        {QStringLiteral("open_now"), record.value(QLatin1String("open_now"))},
        {QStringLiteral("away"), settings.value(QLatin1String("away_text"))},
        {QStringLiteral("greeting"), settings.value(QLatin1String("greeting_text"))}};
    // Keywords are one string split at commas, semicolons or line breaks, so "price, cost;rate"
    // gives three. Static, so the pattern is built once.
    static const QRegularExpression separators(QStringLiteral("[,;\\n]+"));
    for (const QJsonValue &r : record.value(QLatin1String("rules")).toArray()) {
        const QJsonObject rule = r.toObject();
        if (!rule.value(QLatin1String("is_active")).toBool(true))
            continue;
        const QStringList words =
            rule.value(QLatin1String("keywords")).toString().split(separators);
        // Blank keywords are skipped because every text contains the empty string: a trailing
        // comma would otherwise make the rule match everything. Both sides are lower case, and a
        // keyword matches inside a word too, so "rate" is found in "corporate".
        const bool hit = std::any_of(words.begin(), words.end(), [&text](const QString &w) {
            return !w.trimmed().isEmpty() && text.contains(w.trimmed().toLower());
        });
        if (hit) {
            answer.insert(QStringLiteral("rule"),
                          QJsonObject{{QStringLiteral("name"), rule.value(QLatin1String("name"))}});
            answer.insert(QStringLiteral("rule_reply"), rule.value(QLatin1String("reply_text")));
            // The first match wins; later rules are not looked at even if they match as well.
            break;
        }
    }
    // Stands in for an AI answer with the first 160 characters of the stored knowledge. The key
    // appears only when "ai" is asked for, and is an empty string when no knowledge is stored.
    if (body.value(QLatin1String("ai")).toBool()) {
        const QString knowledge = settings.value(QLatin1String("knowledge")).toString();
        answer.insert(QStringLiteral("ai_answer"),
                      knowledge.isEmpty()
                          ? QString()
                          : QStringLiteral("From our notes: ") + knowledge.left(160));
    }
    return stub::Response::json(200, answer);
}

// Without an AI key the server offers its ready-made flow: the meta's sample steps.
stub::Response aiDraft(const ViewContext &c)
{
    // The request isn't read, so every draft is the same. If there is no meta record, the steps
    // value is undefined and Qt leaves the "steps" key out of the answer.
    const QJsonObject meta = first(c.store, kMeta);
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("engine"), QStringLiteral("template")},
                         {QStringLiteral("name"), QStringLiteral("New number welcome")},
                         {QStringLiteral("steps"), meta.value(QLatin1String("sample_steps"))},
                         {QStringLiteral("warnings"), QJsonArray()}});
}

// Reads neither the request nor the store, so the inbox feature is listed for each caller.
stub::Response adminFeatures(const ViewContext &)
{
    return stub::Response::json(
        200,
        QJsonObject{{QStringLiteral("features"),
                     QJsonArray{QJsonObject{
                         {QStringLiteral("key"), QStringLiteral("lms_two_way_timeline")},
                         {QStringLiteral("name"), QStringLiteral("Two-way WhatsApp inbox")}}}}});
}

// Makes no check itself: whatever request is routed here gets the 403, so the decision about who
// is refused lies with the routing.
stub::Response forbidden(const ViewContext &)
{
    return stub::Response::json(
        403,
        QJsonObject{{QStringLiteral("detail"), QStringLiteral("Only admins can manage the bot.")}});
}

} // namespace norvane::devserver::wa_bots
