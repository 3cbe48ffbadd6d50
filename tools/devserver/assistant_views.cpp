/*
 * Answers a chat assistant and a support-ticket desk with canned text and figures worked out from
 * the records in c.store. In the chat, stream picks one topic from the words of the question,
 * builds the reply and may leave a PENDING action, which actionConfirm or actionCancel settles
 * later. Chats and actions belong to the person in their "owner" field, while a ticket is open to
 * the person who raised it and to support staff. Messages live inside their chat or ticket record,
 * so changing one message writes the whole "messages" array back. Before a record goes out,
 * actionOut or ticketOut takes away the fields kept for bookkeeping.
 */
#include "assistant_views.h"
#include "lead_scope.h"

#include <QDate>

#include "lead_followups_views.h"
#include "lead_views.h"
#include "media_placeholder.h"
#include "payroll_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace norvane::devserver::assistant {

namespace {

// A chat's messages keep a copy of each action as it stood when prepared, while the live state is
// in this second collection. currentMessages joins the two by the action's id.
const QString kConversations = QStringLiteral("ai_conversations");
const QString kActions = QStringLiteral("ai_actions");
const QString kTickets = QStringLiteral("support_tickets");

// These pairs of stored value and shown label serve both optionList, which offers them in this
// order, and labelOf, which turns a stored value into its label.
const QList<QPair<QString, QString>> kCategories{
    {QStringLiteral("app"), QStringLiteral("App problem")},
    {QStringLiteral("login"), QStringLiteral("Login & access")},
    {QStringLiteral("data"), QStringLiteral("Wrong data")},
    {QStringLiteral("device"), QStringLiteral("Device & printer")},
    {QStringLiteral("other"), QStringLiteral("Other")}};
// Each label must differ from its value, if only by the capital letter: supportPriority takes a
// value whose label equals itself as unknown and refuses it.
const QList<QPair<QString, QString>> kPriorities{
    {QStringLiteral("low"), QStringLiteral("Low")}, {QStringLiteral("normal"), QStringLiteral("Normal")},
    {QStringLiteral("high"), QStringLiteral("High")}, {QStringLiteral("urgent"), QStringLiteral("Urgent")}};
// supportMeta starts its counts from these same three values, and supportReply moves tickets
// between them, so a new status has to be added there too. The "unresolved" that supportList
// accepts is a filter word and is not stored on a ticket.
const QList<QPair<QString, QString>> kStatuses{
    {QStringLiteral("open"), QStringLiteral("Open")}, {QStringLiteral("in_progress"), QStringLiteral("Working")},
    {QStringLiteral("resolved"), QStringLiteral("Resolved")}};

// The body of a refusal: one "detail" text for the client to show. upload differs and puts its
// text under "error".
stub::Response detail(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{"detail", text}});
}

// UTC text in whole seconds with a trailing Z. The "expires_at" that stream writes has the same
// form, and withExpiry reads it back with the same format constant.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Searches from the top and returns the first match. A value that is not in the table comes back
// unchanged, so an unfamiliar status still shows as something, and supportPriority uses this as
// its test for a known value.
QString labelOf(const QList<QPair<QString, QString>> &table, const QString &value)
{
    for (const auto &[v, l] : table)
        if (v == value)
            return l;
    return value;
}

// An array keeps the table's order, which an object keyed by value would lose, since Qt sorts an
// object's keys.
QJsonArray optionList(const QList<QPair<QString, QString>> &table)
{
    QJsonArray out;
    for (const auto &[v, l] : table)
        out.append(QJsonObject{{"value", v}, {"label", l}});
    return out;
}

// An action record keeps the order of its body's keys under "body_keys". QJsonDocument writes
// an object's keys sorted, so the answers that carry actions are written here: each "body" in
// the order of the "body_keys" beside it, which is not sent.
const QString kBodyKeys = QStringLiteral("body_keys");

// Writes a value as compact JSON by calling itself for each member. The order applies to this one
// object and is not handed further down, except that a "body" gets the list from the "body_keys"
// beside it. With body_keys [leave_type, from_date] and a body that also holds reason and days,
// the body is written as leave_type, from_date, days, reason.
QByteArray orderedText(const QJsonValue &v, const QStringList &order = {})
{
    // Elements get no order of their own here. An action inside the array finds its body_keys once
    // its own object is reached.
    if (v.isArray()) {
        QByteArrayList items;
        for (const QJsonValue &e : v.toArray())
            items << orderedText(e);
        return '[' + items.join(',') + ']';
    }
    // A QJsonDocument holds an array or an object, not a bare string or number. The value is
    // therefore wrapped in an array and the two brackets are cut off again: ["a"] becomes "a" with
    // its quotes. Qt does the escaping this way.
    if (!v.isObject()) {
        const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return wrapped.mid(1, wrapped.size() - 2);
    }
    // Keys named in the order come first, each once and only if the object has them. The rest
    // follow in Qt's sorted order, so a key missing from the list is still sent, with body_keys
    // itself as the one left out.
    const QJsonObject o = v.toObject();
    QStringList keys;
    for (const QString &k : order)
        if (o.contains(k) && !keys.contains(k))
            keys << k;
    for (const QString &k : o.keys())
        if (!keys.contains(k) && k != kBodyKeys)
            keys << k;
    // Without a body_keys array this list stays empty and the body falls back to sorted keys.
    QStringList bodyOrder;
    if (o.value(QLatin1String("body")).isObject())
        for (const QJsonValue &k : o.value(kBodyKeys).toArray())
            bodyOrder << k.toString();
    QByteArrayList members;
    // The key goes through orderedText as well, which gives it its quotes and escapes.
    for (const QString &k : std::as_const(keys))
        members << orderedText(k) + ':' +
                       orderedText(o.value(k),
                                   k == QLatin1String("body") ? bodyOrder : QStringList());
    return '{' + members.join(',') + '}';
}

// Answers that can carry an action must be sent with this rather than Response::json, or the
// body's keys would be sorted and body_keys would reach the client.
stub::Response orderedJson(int status, const QJsonObject &answer)
{
    return stub::Response::bytes(status, orderedText(answer), "application/json");
}

// One event of the stream per line. A line break inside a reply is escaped by the JSON writer, so
// the newline added here is the only real one and a reader can split on it.
QByteArray line(const QJsonObject &event)
{
    return orderedText(event) + "\n";
}

// The test behind each read and change of a chat or action. It compares the whole name, case
// included.
bool owns(const QJsonObject &record, const QString &user)
{
    return record.value(QLatin1String("owner")).toString() == user;
}

// Finds the record named by the first id in the path. No id, no such record and somebody else's
// record all give the same empty result, so callers answer 404 in each case and do not reveal that
// another person's record exists.
std::optional<QJsonObject> ownRecord(const ViewContext &c, const QString &collection)
{
    if (c.ids.isEmpty())
        return std::nullopt;
    const auto record = c.store.find(collection, c.ids.first());
    if (!record || !owns(*record, c.creator))
        return std::nullopt;
    return record;
}

// A prepared change waits this long for its confirm.
constexpr int kActionLifeSeconds = 30 * 60;

// A change still waiting past its "expires_at" was not confirmed in time: it reads EXPIRED.
QJsonObject withExpiry(QJsonObject a)
{
    // An "expires_at" that is missing or unreadable gives an invalid time, and such an action does
    // not expire. The change is made on the copy passed in, so the store still says PENDING until
    // expiredOrHandled saves the new status.
    const QDateTime until = QDateTime::fromString(a.value(QLatin1String("expires_at")).toString(), Qt::ISODate);
    if (a.value(QLatin1String("status")).toString() == QLatin1String("PENDING") && until.isValid() &&
        until < QDateTime::currentDateTimeUtc()) {
        a.insert(QStringLiteral("status"), QStringLiteral("EXPIRED"));
        a.insert(QStringLiteral("result_message"),
                 QStringLiteral("Not confirmed in time, so nothing was changed. Ask again to prepare it afresh."));
    }
    return a;
}

// Readies a stored action for sending, with its expiry worked out. body_keys stays in on purpose:
// orderedText needs it to order the body and drops it while writing. Removing it here would lose
// the form's field order.
QJsonObject actionOut(const QJsonObject &a)
{
    QJsonObject out = withExpiry(a);
    out.remove(QStringLiteral("owner"));
    return out;
}

// A chat's messages with each action as the action log has it now.
QJsonArray currentMessages(const ViewContext &c, const QJsonArray &messages)
{
    QJsonArray out;
    for (const QJsonValue &v : messages) {
        QJsonObject m = v.toObject();
        // A message saved when its action was prepared still holds the PENDING copy. Looking the
        // action up by id shows it as DONE, CANCELLED or EXPIRED when the chat is reopened. User
        // messages have no "actions" array and pass through as they are.
        if (m.value(QLatin1String("actions")).isArray()) {
            QJsonArray actions;
            for (const QJsonValue &a : m.value(QLatin1String("actions")).toArray()) {
                const auto stored = c.store.find(kActions, a.toObject().value(QLatin1String("id")).toInteger());
                // If the action is no longer in the store, or belongs to someone else, the copy
                // saved in the message is shown instead.
                actions.append(stored && owns(*stored, c.creator) ? actionOut(*stored) : a);
            }
            m.insert(QStringLiteral("actions"), actions);
        }
        out.append(m);
    }
    return out;
}

// The asker's lead a draft goes to: the one the question names among the leads they see,
// else the first open lead they hold, else the first open lead they see.
std::optional<QJsonObject> leadFor(const ViewContext &c, const QString &question)
{
    // The set of holders is worked out once before the loop, and lead_scope::sees then tests each
    // lead against it.
    const std::optional<QSet<QString>> seen = lead_scope::holdersSeenBy(c.store, c.creator);
    std::optional<QJsonObject> named, own, visible;
    const QString q = question.toLower();
    // One pass fills three slots, and each keeps the first lead that fits in store order. The loop
    // runs to the end because a lead named in the question may come after the other two are found.
    for (const QJsonValue &v : c.store.all(QStringLiteral("leads"))) {
        const QJsonObject lead = v.toObject();
        const QString holder = lead_scope::holderOf(lead);
        const QString status = lead.value(QLatin1String("status")).toString();
        // Lost and converted leads are skipped before the name is compared, so naming one in the
        // question does not select it.
        if (!lead_scope::sees(seen, lead) || status == QLatin1String("LOST") || status == QLatin1String("CONVERTED"))
            continue;
        const QString name = lead.value(QLatin1String("name")).toString();
        // The lead's full name must appear in the question, in any case: a lead called "Test Lead"
        // is picked by "mail test lead" but not by "mail test". The empty check matters, because
        // every text contains the empty string and a nameless lead would match each question.
        if (!named && !name.isEmpty() && q.contains(name.toLower()))
            named = lead;
        if (!own && holder == c.creator)
            own = lead;
        if (!visible)
            visible = lead;
    }
    return named ? named : own ? own : visible;
}

// None means that the question asks for no draft. stream also sets it for a payslip question, so
// "email me my payslip" returns the file and not a draft.
enum class Channel { None, WhatsApp, Email, Sms };

// Tests the channels in a fixed order, so a question that mentions several gets the first of
// WhatsApp, SMS and e-mail. For example, "whatsapp or email him" drafts a WhatsApp message.
Channel draftChannel(const QString &question)
{
    const QString q = question.toLower();
    if (q.contains(QLatin1String("whatsapp")))
        return Channel::WhatsApp;
    // The pattern is static, so it is compiled on the first call and then reused. The word
    // boundaries keep "sms" from matching inside a longer word.
    static const QRegularExpression sms(QStringLiteral("\\bsms\\b|text message"));
    if (sms.match(q).hasMatch())
        return Channel::Sms;
    // Matches "mail", "email" and "e-mail" as whole words; "mailing" and "emails" do not ask for a
    // draft.
    static const QRegularExpression mail(QStringLiteral("\\b(e-?mail|mail)\\b"));
    if (mail.match(q).hasMatch())
        return Channel::Email;
    return Channel::None;
}

// A message drafted to the lead for the asker to send: WhatsApp, e-mail or SMS, about what the
// question names after "about" (else the lead's last note), signed with the asker's table name.
QJsonObject draftTo(const ViewContext &c, const QJsonObject &lead, Channel channel, const QString &question)
{
    // Builds the fields shared by the three channels first, then returns early for e-mail, since
    // WhatsApp and SMS use one shorter text. The result is handed to the client with an "open_url"
    // to act on; nothing is sent from here.
    const QString name = lead.value(QLatin1String("name")).toString();
    const QString first = name.section(QLatin1Char(' '), 0, 0);
    // The position is found in a lower-case copy but used on the original, so the topic keeps its
    // capitals. The 7 is the length of " about " with both spaces. In "Email her about The
    // Renewal." it is found at 9, the text from 16 on is "The Renewal." and the loop below drops
    // the full stop.
    const qsizetype at = question.toLower().indexOf(QLatin1String(" about "));
    QString topic = at >= 0 ? question.mid(at + 7).trimmed() : QString();
    // A loop rather than one test, so that an ending such as "?!" goes completely. The topic is
    // placed in the middle of a sentence that has its own punctuation.
    while (topic.endsWith(QLatin1Char('.')) || topic.endsWith(QLatin1Char('?')) || topic.endsWith(QLatin1Char('!')))
        topic.chop(1);
    // Also reached when nothing but punctuation follows "about", so the sentence is never left
    // with a gap.
    if (topic.isEmpty())
        topic = QStringLiteral("our last conversation");
    // The links take bare digits, so spaces, dashes and a leading plus are removed. Exactly ten
    // digits get the prefix and become twelve. A number of another length, such as one that
    // already has its prefix, is left alone, and an empty one stays empty.
    QString digits = lead.value(QLatin1String("phone")).toString();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.size() == 10)
        digits.prepend(QStringLiteral("91"));
    const QString email = lead.value(QLatin1String("email")).toString();
    const QString me = signedInName(c.store, c.creator);
    QJsonObject d{{"to_name", name}, {"phone", digits}, {"email", email}};
    if (channel == Channel::Email) {
        const QString subject = QStringLiteral("Following up: ") + topic;
        // The three values go in with a single arg call, which replaces them in one pass. A "%1"
        // typed by the asker in the topic is then kept as text and not taken for a placeholder.
        const QString text = QStringLiteral("Dear %1,\n\nThank you for your time. I am following up about %2. "
                                            "Please let me know a convenient time to talk this week.\n\n"
                                            "Regards,\n%3\nBrevanta Capital")
                                 .arg(first, topic, me);
        // Both values are percent-encoded before they are added, so an "&" or a line break in them
        // stays part of the value and does not end it. QUrlQuery keeps such sequences as they are.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(QUrl::toPercentEncoding(subject)));
        query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(text)));
        d.insert("channel", "email");
        d.insert("subject", subject);
        d.insert("text", text);
        // A lead without an e-mail address still gets its subject and text. The empty link tells
        // the client that there is nothing to open.
        d.insert("open_url", email.isEmpty() ? QString() : QStringLiteral("mailto:") + email + QLatin1Char('?') + query.toString(QUrl::FullyEncoded));
        return d;
    }
    const QString text = QStringLiteral("Hi %1, this is %2 from Brevanta Capital, following up about %3. "
                                        "When would be a good time to talk this week?")
                             .arg(first, me, topic);
    const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(text));
    d.insert("text", text);
    if (channel == Channel::Sms) {
        d.insert("channel", "sms");
        // The encoded text is full of sequences such as %20. Passing it together with the digits
        // in one arg call keeps these from being read as placeholders. The SMS link wants a plus
        // before the digits, while the WhatsApp link takes them without.
        d.insert("open_url", digits.isEmpty() ? QString() : QStringLiteral("sms:+%1?body=%2").arg(digits, encoded));
    } else {
        d.insert("channel", "whatsapp");
        d.insert("open_url", digits.isEmpty() ? QString() : QStringLiteral("https://wa.me/%1?text=%2").arg(digits, encoded));
    }
    return d;
}

// Two decimals with grouping, so 45000 reads ₹45,000.00. A field missing from the record arrives
// here as 0 and is shown as ₹0.00.
QString rupeeText(double amount)
{
    return QStringLiteral("\u20b9") + QLocale(QLocale::English, QLocale::India).toString(amount, 'f', 2);
}

// The asker's salary from their newest salary structure, as the salary screens hold it.
QString salaryReply(const ViewContext &c, const QString &question)
{
    // A salary structure refers to the employee's id, not the username, so the id is looked up
    // first. It stays 0 when no employee record has this username, and the test below then accepts
    // no structure.
    qint64 employee = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("hr_employee_records")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            employee = v.toObject().value(QLatin1String("id")).toInteger();
    std::optional<QJsonObject> newest;
    for (const QJsonValue &v : c.store.all(QStringLiteral("salary_structures"))) {
        const QJsonObject s = v.toObject();
        // The dates are compared as text, which gives the right order as long as they are written
        // year first. When two structures start on the same day, the first in the store is kept.
        if (employee > 0 && s.value(QLatin1String("employee")).toInteger() == employee &&
            (!newest || s.value(QLatin1String("effective_from")).toString() >
                            newest->value(QLatin1String("effective_from")).toString()))
            newest = s;
    }
    if (!newest)
        return QStringLiteral("## No salary on record\n\nFor **%1**: HR has not set up your salary structure yet.")
            .arg(question);
    // Reads from the structure chosen above, so it may be called only after the empty case has
    // returned.
    const auto amount = [&](const char *key) { return rupeeText(newest->value(QLatin1String(key)).toDouble()); };
    // The values are numbered by argument, not by table row: %3 is the net pay and %4 the
    // deductions, although deductions come first in the table. %2 and %3 each appear twice and are
    // filled in both places.
    return QStringLiteral("## Your salary\n\nFor **%1**: your monthly gross is **%2** and your take-home "
                          "**%3**.\n\n| Item | Amount |\n|---|---|\n| Gross per month | %2 |\n"
                          "| Deductions per month | %4 |\n| Net pay per month | %3 |\n| Annual CTC | %5 |")
        .arg(question, amount("gross"), amount("net_pay"), amount("total_deductions"), amount("annual_ctc"));
}

// The asker's meetings still ahead this week (to Sunday), as the meetings dashboard lists them.
QString weekMeetingsReply(const ViewContext &c, const QString &question)
{
    // Meetings name their attendee by the id in "people", unlike the salary, which goes by the
    // employee record. With no match the id stays 0 and no meeting is listed.
    qint64 me = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            me = v.toObject().value(QLatin1String("id")).toInteger();
    const QDate today = c.store.today();
    // Qt counts Monday as 1 and Sunday as 7, so on a Wednesday this adds 4 days and on a Sunday
    // none. The week shown is therefore between one and seven days long.
    const QDate sunday = today.addDays(7 - today.dayOfWeek());
    QStringList rows;
    for (const QJsonValue &v : c.store.all(QStringLiteral("lead_meetings"))) {
        const QJsonObject m = v.toObject();
        // 19800 seconds is an offset of five and a half hours. The time is moved there before its
        // date is taken, because the day can change: 20:00 UTC is 01:30 on the next day.
        const QDateTime at = QDateTime::fromString(m.value(QLatin1String("scheduled_datetime")).toString(), Qt::ISODate)
                                 .toTimeZone(QTimeZone(19800));
        // Only the dates are compared, so a meeting from earlier today is still listed. A time
        // that cannot be read is skipped, since it has no date to place in the week.
        if (me <= 0 || m.value(QLatin1String("attendee_id")).toInteger() != me ||
            m.value(QLatin1String("status")).toString() != u"SCHEDULED" || !at.isValid() || at.date() < today ||
            at.date() > sunday)
            continue;
        rows << QStringLiteral("| %1 | %2 |").arg(QLocale(QLocale::English).toString(at, QStringLiteral("ddd d MMM, h:mm AP")),
                                                  m.value(QLatin1String("title")).toString());
    }
    // The count and its noun are made once because the text below uses them both in the heading
    // and in the sentence: "1 meeting", "3 meetings".
    const QString count = QStringLiteral("%1 %2").arg(rows.size()).arg(rows.size() == 1 ? QStringLiteral("meeting") : QStringLiteral("meetings"));
    if (rows.isEmpty())
        return QStringLiteral("## No meetings this week\n\nFor **%1**: you have no meetings scheduled for the rest of this week.")
            .arg(question);
    return QStringLiteral("## %2 this week\n\nFor **%1**: you have %2 scheduled to Sunday.\n\n| When | Meeting |\n|---|---|\n%3")
        .arg(question, count, rows.join(QLatin1Char('\n')));
}

// The asker's newest payslip HR has released, as a PDF served under /media/ on this backend.
std::optional<QJsonObject> lastPayslipFile(const ViewContext &c)
{
    // Asks the payroll screen's own handler for the slips, so the chat and that screen agree. The
    // handler works on the collection named in its context, so a copy of the context is pointed at
    // it and the caller's stays as it was. An answer that is not an array parses to an empty one
    // and ends in no file.
    ViewContext mine = c;
    mine.collection = QStringLiteral("payroll_employees");
    const QJsonArray slips = QJsonDocument::fromJson(payroll::myPayslips(mine).body).array();
    // Takes the first slip that is FINALIZED or PAID, and so relies on myPayslips listing the
    // newest first. Slips in any other status are passed over as not yet released.
    for (const QJsonValue &v : slips) {
        const QJsonObject slip = v.toObject();
        const QString status = slip.value(QLatin1String("status")).toString();
        if (status != QLatin1String("FINALIZED") && status != QLatin1String("PAID"))
            continue;
        QString person = signedInName(c.store, c.creator);
        // Each run of other characters becomes one underscore, so "Test User" gives "Test_User".
        // The name ends up in a URL path and must not bring a space, slash or percent sign into
        // it.
        person.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
        const QString file = QStringLiteral("Payslip_%1_%2_%3.pdf")
                                 .arg(person)
                                 .arg(slip.value(QLatin1String("month")).toInt())
                                 .arg(slip.value(QLatin1String("year")).toInt());
        const qint64 id = slip.value(QLatin1String("id")).toInteger();
        // Builds the request that the client will make later and lets the media handler answer it
        // now, so the size announced here comes from the same path the file is opened with.
        stub::Request served;
        served.method = "GET";
        served.path = QStringLiteral("/media/payslips/%1/%2").arg(id).arg(file);
        const qint64 size = mediaPlaceholder(served).body.size();
        // The link uses the host name the client itself used to reach this server, so it works
        // from another machine or an emulator as well.
        const QString host = QString::fromLatin1(c.request.header("Host"));
        return QJsonObject{{"file_id", QStringLiteral("payslip-%1").arg(id)},
                           {"name", file},
                           {"size", size},
                           {"ext", "pdf"},
                           {"url", QStringLiteral("http://") + host + served.path}};
    }
    return std::nullopt;
}

// A prepared change for questions that ask for one.
std::optional<QJsonObject> proposalFor(const QString &question, QDate today)
{
    // Leave is tested before the deleting words, so a question with both, such as "remove my
    // leave", prepares a leave request. Nothing is stored here: stream adds the owner, status and
    // times and creates the action.
    const QString q = question.toLower();
    if (q.contains(QLatin1String("leave"))) {
        // The leave form's fields, in the form's order.
        const QString tomorrow = today.addDays(1).toString(Qt::ISODate);
        // The path is more than information: actionConfirm compares it to decide that a leave
        // request is to be filed, so both places must change together. A field added to the body
        // also belongs in body_keys, or it is sent after the listed ones.
        return QJsonObject{
            {"title", "Apply leave for tomorrow"},
            {"summary", "1 day of annual leave, reason: Personal work"},
            {"risk", "write"},
            {"method", "POST"},
            {"path", "/api/hrms/leave-requests/"},
            {"body", QJsonObject{{"leave_type", "Annual Leave"},
                                 {"from_date", tomorrow},
                                 {"to_date", tomorrow},
                                 {"day_portion", "FULL"},
                                 {"reason", "Personal work"}}},
            {kBodyKeys, QJsonArray{"leave_type", "from_date", "to_date", "day_portion", "reason"}}};
    }
    if (q.contains(QLatin1String("delete")) || q.contains(QLatin1String("remove")))
        return QJsonObject{{"title", "Delete the duplicate lead"},
                           {"summary", "Removes lead #1042 (a copy of #1041)"},
                           {"risk", "high"}, {"method", "DELETE"}, {"path", "/api/leads/1042/"},
                           {"body", QJsonObject{{"lead_id", 1042}}}};
    return std::nullopt;
}

// Turns a stored ticket into what this user may see: labels are added, the unread count is worked
// out for them, and user names kept for bookkeeping are removed. The ticket passed in is not
// changed, and the caller must already have checked canSee.
QJsonObject ticketOut(const QJsonObject &t, const QString &user, bool withMessages)
{
    QJsonObject out = t;
    out.remove(QStringLiteral("raised_by_user"));
    const QJsonArray messages = t.value(QLatin1String("messages")).toArray();
    QJsonArray shown;
    int unread = 0;
    qint64 firstUnread = 0;
    for (const QJsonValue &v : messages) {
        QJsonObject m = v.toObject();
        const QJsonArray readBy = m.value(QLatin1String("read_by")).toArray();
        // A message is new when the user neither wrote it nor has been recorded as a reader. This
        // has to be worked out before read_by and author_user are removed below.
        const bool isNew = !readBy.contains(user) && m.value(QLatin1String("author_user")).toString() != user;
        if (isNew) {
            ++unread;
            // Zero stands for no unread message. nextMessageId starts at 1, so a real id is not
            // confused with it.
            if (firstUnread == 0)
                firstUnread = m.value(QLatin1String("id")).toInteger();
        }
        // A reaction is stored with the names of its users but sent as a number and a flag. With
        // users [a, b], user b receives count 2 and mine true, and learns no names.
        QJsonArray reactions;
        for (const QJsonValue &r : m.value(QLatin1String("reactions")).toArray()) {
            const QJsonArray users = r.toObject().value(QLatin1String("users")).toArray();
            reactions.append(QJsonObject{{"emoji", r.toObject().value(QLatin1String("emoji"))},
                                         {"count", users.size()}, {"mine", users.contains(user)}});
        }
        m.insert(QStringLiteral("reactions"), reactions);
        m.insert(QStringLiteral("is_new"), isNew);
        m.remove(QStringLiteral("read_by"));
        m.remove(QStringLiteral("author_user"));
        shown.append(m);
    }
    out.insert(QStringLiteral("status_display"), labelOf(kStatuses, t.value(QLatin1String("status")).toString()));
    out.insert(QStringLiteral("priority_display"), labelOf(kPriorities, t.value(QLatin1String("priority")).toString()));
    out.insert(QStringLiteral("category_display"), labelOf(kCategories, t.value(QLatin1String("category")).toString()));
    out.insert(QStringLiteral("message_count"), messages.size());
    out.insert(QStringLiteral("last_message"),
               messages.isEmpty() ? QString() : messages.last().toObject().value(QLatin1String("body")).toString());
    out.insert(QStringLiteral("unread_count"), unread);
    out.insert(QStringLiteral("first_unread_id"), firstUnread);
    // The output began as a copy of the stored ticket, so a list row must have its messages
    // removed. Left in, they would be the raw ones, with read_by and author_user.
    if (withMessages)
        out.insert(QStringLiteral("messages"), shown);
    else
        out.remove(QStringLiteral("messages"));
    return out;
}

bool canSee(const QJsonObject &t, const QString &user)
{
    return supportStaff(user) || t.value(QLatin1String("raised_by_user")).toString() == user;
}

// As with ownRecord, a ticket that the caller may not see looks the same as one that does not
// exist, and both become a 404.
std::optional<QJsonObject> visibleTicket(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return std::nullopt;
    const auto t = c.store.find(kTickets, c.ids.first());
    if (!t || !canSee(*t, c.creator))
        return std::nullopt;
    return t;
}

// Message ids run across all tickets and not per ticket, because supportReact receives a message
// id alone and has to find its ticket. If the highest id anywhere is 41, this returns 42; with no
// messages it returns 1.
qint64 nextMessageId(const RecordStore &store)
{
    qint64 top = 0;
    for (const QJsonValue &v : store.all(kTickets))
        for (const QJsonValue &m : v.toObject().value(QLatin1String("messages")).toArray())
            top = std::max(top, m.toObject().value(QLatin1String("id")).toInteger());
    return top + 1;
}

// Marks every message of the ticket read by the user.
QJsonObject markedRead(QJsonObject t, const QString &user)
{
    // Works on a copy and returns it, so the caller has to save the messages. A user already
    // listed is not added again, which keeps read_by free of duplicates however often the ticket
    // is opened.
    QJsonArray messages;
    for (const QJsonValue &v : t.value(QLatin1String("messages")).toArray()) {
        QJsonObject m = v.toObject();
        QJsonArray readBy = m.value(QLatin1String("read_by")).toArray();
        if (!readBy.contains(user))
            readBy.append(user);
        m.insert(QStringLiteral("read_by"), readBy);
        messages.append(m);
    }
    t.insert(QStringLiteral("messages"), messages);
    return t;
}

// Describes the uploaded files for a message. Parts without a file name are ordinary form fields
// and are skipped. Just the name, the size and a URL go into the record, not the data, and the ids
// count from 1 within this one message.
QJsonArray attachmentsOf(const stub::Request &r)
{
    QJsonArray out;
    int n = 0;
    for (const stub::Part &p : r.parts) {
        if (p.filename.isEmpty())
            continue;
        // The ending is compared in lower case, so "PHOTO.JPG" counts as an image too.
        const QString lower = p.filename.toLower();
        const bool image = lower.endsWith(".png") || lower.endsWith(".jpg") || lower.endsWith(".jpeg");
        out.append(QJsonObject{{"id", ++n}, {"original_name", p.filename}, {"size", p.data.size()},
                               {"url", "/media/support/" + p.filename}, {"kind", image ? "image" : "other"},
                               {"is_image", image}});
    }
    return out;
}

} // namespace

// The one test for the support team. Staff see every ticket through canSee and may resolve, reopen
// and prioritise through staffChange. The name must match exactly.
bool supportStaff(const QString &user)
{
    return user == QLatin1String("crm.admin") || user == QLatin1String("root.admin");
}

stub::Response profile(const ViewContext &c)
{
    const bool staff = supportStaff(c.creator);
    int pending = 0;
    // The status is read through withExpiry, because an action can be out of time while the store
    // still says PENDING. Counting the stored status would promise a change that can no longer be
    // confirmed.
    for (const QJsonValue &v : c.store.all(kActions))
        if (owns(v.toObject(), c.creator) && withExpiry(v.toObject()).value(QLatin1String("status")).toString() == QLatin1String("PENDING"))
            ++pending;
    QJsonArray suggestions{QJsonObject{{"text", "What's on my plate today?"}, {"icon", "today"}, {"group", "Your day"}},
                           QJsonObject{{"text", "Show my overdue follow-ups"}, {"icon", "alarm"}, {"group", "Leads"}},
                           QJsonObject{{"text", "Chart my leads by status"}, {"icon", "bar_chart"}, {"group", "Leads"}},
                           QJsonObject{{"text", "Apply leave for tomorrow"}, {"icon", "event"}, {"group", "HR"}}};
    // The signed-in person as the people table names them, as the home greets them.
    const QString name = signedInName(c.store, c.creator);
    return stub::Response::json(
        200,
        QJsonObject{{"profile", QJsonObject{{"name", name},
                                            {"is_root", c.creator == QLatin1String("root.admin")},
                                            {"is_admin", staff},
                                            {"crm_role", staff ? "ADMIN" : "SALES"},
                                            {"hrms_role", "EMPLOYEE"}}},
                    {"permission_count", staff ? 120 : 24},
                    {"pending_actions", pending},
                    {"suggestions", suggestions}});
}

// Does all its work before the first chunk is queued: it picks the topic, builds the reply, stores
// a proposed action and saves the chat. The chunks then replay a finished answer, so the stored
// chat does not depend on how much of the stream was read.
stub::Response stream(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString question = body.value(QLatin1String("message")).toString().trimmed();
    // Files without any text are accepted, and the reply then speaks of "your files" in place of
    // the question.
    if (question.isEmpty() && body.value(QLatin1String("attachments")).toArray().isEmpty())
        return detail(400, QStringLiteral("Ask something first."));
    // The conversation the answer is kept in.
    QJsonObject conv;
    // A missing id reads as 0 and starts a new chat. An id that is unknown or belongs to someone
    // else does the same instead of failing, and the "done" event tells the client which chat was
    // used.
    const qint64 asked = body.value(QLatin1String("conversation_id")).toInteger();
    if (const auto found = asked > 0 ? c.store.find(kConversations, asked) : std::nullopt; found && owns(*found, c.creator))
        conv = *found;
    else
        conv = c.store.create(kConversations, QJsonObject{{"owner", c.creator},
                                                          {"title", question.left(40).isEmpty() ? QStringLiteral("Files") : question.left(40)},
                                                          {"portal", body.value(QLatin1String("portal")).toString().toLower()},
                                                          {"pinned", false}, {"messages", QJsonArray{}}});
    const qint64 convId = conv.value(QLatin1String("id")).toInteger();
    // The canned answer fits the question's topic: a leave request is answered about the leave,
    // anything else with the asker's own follow-ups and meetings.
    const lead_followups::DayCounts day = lead_followups::dayCounts(c.store, c.creator);
    // The verb is part of the phrase, so 1 gives "1 follow-up is" and 0 or 3 give "0 follow-ups
    // are" and "3 follow-ups are".
    const auto plural = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    // At most one topic is chosen, because each test excludes those before it: payslip, draft,
    // salary, the week's meetings, then leave. For "Email her about my leave" the channel is
    // Email, so leave is false and no leave request is prepared. A new topic must be added to the
    // tests that follow it and to the proposal condition below.
    const bool payslip = question.contains(QLatin1String("payslip"), Qt::CaseInsensitive);
    const Channel channel = payslip ? Channel::None : draftChannel(question);
    const bool salary = !payslip && channel == Channel::None &&
                        (question.contains(QLatin1String("salary"), Qt::CaseInsensitive) ||
                         question.contains(QLatin1String("ctc"), Qt::CaseInsensitive));
    const bool weekMeetings = !payslip && !salary && channel == Channel::None &&
                              question.contains(QLatin1String("meeting"), Qt::CaseInsensitive) &&
                              question.contains(QLatin1String("week"), Qt::CaseInsensitive);
    const bool leave = !payslip && !salary && !weekMeetings && channel == Channel::None &&
                       question.contains(QLatin1String("leave"), Qt::CaseInsensitive);
    QJsonArray files, drafts;
    // The step label goes out while the answer is being made and the done label is listed in the
    // final event. An empty topicReply means that no special topic answered, which leaves the
    // leave text or the general summary.
    QString topicReply, step = leave ? QStringLiteral("Checking your leave balance") : QStringLiteral("Checking your follow-ups"),
                        done = leave ? QStringLiteral("Read your leave balance") : QStringLiteral("Read your follow-ups");
    if (salary) {
        step = QStringLiteral("Reading your salary structure");
        done = QStringLiteral("Read your salary");
        topicReply = salaryReply(c, question);
    } else if (weekMeetings) {
        step = QStringLiteral("Checking your meetings");
        done = QStringLiteral("Read your meetings");
        topicReply = weekMeetingsReply(c, question);
    } else if (payslip) {
        step = QStringLiteral("Finding your payslips");
        done = QStringLiteral("Read your payslips");
        // The reply changes with the result: the file is attached and named if there is one,
        // otherwise the text explains why none is shown.
        if (const auto file = lastPayslipFile(c)) {
            files.append(*file);
            topicReply = QStringLiteral("## Your last payslip\n\nFor **%1**: here is your newest released payslip, "
                                        "**%2**. Tap it to open the PDF.")
                             .arg(question, file->value(QLatin1String("name")).toString());
        } else {
            topicReply = QStringLiteral("## No payslip yet\n\nFor **%1**: HR has not released a payslip to you yet. "
                                        "It appears here once the month's payroll is finalised.")
                             .arg(question);
        }
    } else if (channel != Channel::None) {
        const QString kind = channel == Channel::Email ? QStringLiteral("an e-mail")
                             : channel == Channel::Sms ? QStringLiteral("an SMS")
                                                       : QStringLiteral("a WhatsApp message");
        step = QStringLiteral("Looking up your lead");
        done = QStringLiteral("Read your leads");
        // With no lead to write to, the drafts stay empty and the reply says so, rather than
        // offering a message without a receiver.
        if (const auto lead = leadFor(c, question)) {
            drafts.append(draftTo(c, *lead, channel, question));
            const QString company = lead->value(QLatin1String("company_name")).toString();
            topicReply = QStringLiteral("## Draft ready\n\nFor **%1**: I have written %2 to **%3**%4. "
                                        "It is not sent: read it, then send it yourself.")
                             .arg(question, kind, lead->value(QLatin1String("name")).toString(),
                                  company.isEmpty() ? QString() : QStringLiteral(" (") + company + QLatin1Char(')'));
        } else {
            topicReply = QStringLiteral("## No lead found\n\nFor **%1**: I could not find an open lead of yours to write to.")
                             .arg(question);
        }
    }
    const QString reply =
        !topicReply.isEmpty() ? topicReply
        : leave
            ? QStringLiteral(
                  "## Leave request ready\n\nFor **%1**: I have prepared 1 day of annual leave for "
                  "tomorrow "
                  "(reason: Personal work). Confirm it below to send it to your manager.")
                  .arg(question)
            : QStringLiteral("## Here is what I found\n\nFor **%1**:\n\n- %2 due today\n- %3 "
                             "overdue\n- %4 today\n\n| Item | Count |\n|---|---|\n| Follow-ups due "
                             "today | %5 |\n| Overdue follow-ups | %6 |\n| Meetings today | %7 |")
                  .arg(question.isEmpty() ? QStringLiteral("your files") : question)
                  .arg(plural(day.dueToday, "follow-up is", "follow-ups are"),
                       plural(day.overdue, "follow-up is", "follow-ups are"),
                       plural(day.meetingsToday, "meeting is", "meetings are"))
                  .arg(day.dueToday)
                  .arg(day.overdue)
                  .arg(day.meetingsToday);
    QJsonArray pending;
    // Questions answered by a special topic prepare no change, even if they hold a word such as
    // "delete". Leave questions and those under the general summary are passed to proposalFor,
    // which may still find nothing.
    if (const auto proposal = payslip || salary || weekMeetings || channel != Channel::None ? std::nullopt : proposalFor(question, c.store.today())) {
        QJsonObject a = *proposal;
        // The owner must be set before the action is created, since ownRecord refuses an action
        // without the caller's name on it. The same prepared copy goes into the saved message and
        // into the final event.
        a.insert(QStringLiteral("owner"), c.creator);
        a.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
        a.insert(QStringLiteral("conversation_id"), convId);
        a.insert(QStringLiteral("created_at"), now());
        a.insert(QStringLiteral("expires_at"),
                 QDateTime::currentDateTimeUtc().addSecs(kActionLifeSeconds).toString(Qt::ISODate));
        pending.append(actionOut(c.store.create(kActions, a)));
    }
    QJsonArray messages = conv.value(QLatin1String("messages")).toArray();
    // Asking again drops the last answer and keeps the question: [question, old answer] becomes
    // [question, new answer]. In a chat with no messages there is nothing to drop, so the question
    // is added as usual.
    if (!body.value(QLatin1String("regenerate")).toBool() || messages.isEmpty())
        messages.append(QJsonObject{{"role", "user"}, {"content", question}});
    else
        messages.removeLast(); // the last answer is asked again
    messages.append(QJsonObject{{"role", "assistant"}, {"content", reply}, {"actions", pending}, {"feedback", ""},
                                {"attachments", files}, {"drafts", drafts}});
    c.store.update(kConversations, convId, QJsonObject{{"messages", messages}, {"updated_at", now()},
                                                       {"preview", question.left(60)}});

    stub::Response r = stub::Response::bytes(200, {}, "application/x-ndjson");
    r.withChunk(250, line({{"type", "tool"}, {"name", "read_data"}}));
    r.withChunk(350, line({{"type", "step"}, {"label", step}}));
    // The reply is cut into pieces of 24 characters, so one of 60 goes out as 24, 24 and 12.
    // Joined in order they give the full reply, which the "done" event also repeats whole.
    for (qsizetype at = 0; at < reply.size(); at += 24)
        r.withChunk(at == 0 ? 400 : 60, line({{"type", "delta"}, {"text", reply.mid(at, 24)}}));
    QJsonObject finished{{"type", "done"},
                         {"reply", reply},
                         {"conversation_id", convId},
                         {"title", conv.value(QLatin1String("title"))},
                         {"pending_actions", pending},
                         {"steps", QJsonArray{QJsonObject{{"kind", "read"}, {"label", done}, {"ok", true}}}}};
    // Files and drafts are sent only if there are any, although the saved message holds both lists
    // even when empty.
    if (!files.isEmpty())
        finished.insert(QStringLiteral("attachments"), files);
    if (!drafts.isEmpty())
        finished.insert(QStringLiteral("drafts"), drafts);
    r.withChunk(100, line(finished));
    return r;
}

// Reports the uploaded files back and stores nothing. The id is made of the file's position and
// size, so a first file of 2048 bytes is "up-1-2048". The extension is the text after the last
// dot, in the case it was sent.
stub::Response upload(const ViewContext &c)
{
    QJsonArray files;
    for (const stub::Part &p : c.request.parts) {
        if (p.filename.isEmpty())
            continue;
        files.append(QJsonObject{{"file_id", QStringLiteral("up-%1-%2").arg(files.size() + 1).arg(p.data.size())},
                                 {"name", p.filename}, {"size", p.data.size()},
                                 {"ext", p.filename.section(QLatin1Char('.'), -1)}});
    }
    if (files.isEmpty())
        return stub::Response::json(400, QJsonObject{{"error", "No file was sent."}});
    return stub::Response::json(200, QJsonObject{{"files", files}});
}

// Lists the caller's chats without their messages, which conversation fetches one chat at a time.
// Pinned chats come first, and within both groups the store's order is kept.
stub::Response conversations(const ViewContext &c)
{
    const QString q = c.request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toLower();
    QJsonArray pinned, rest;
    for (const QJsonValue &v : c.store.all(kConversations)) {
        const QJsonObject conv = v.toObject();
        if (!owns(conv, c.creator))
            continue;
        // A chat is kept if the text is in its title or its preview, in any case. An empty search
        // keeps them all.
        if (!q.isEmpty() && !conv.value(QLatin1String("title")).toString().toLower().contains(q) &&
            !conv.value(QLatin1String("preview")).toString().toLower().contains(q))
            continue;
        QJsonObject row{{"id", conv.value(QLatin1String("id"))}, {"title", conv.value(QLatin1String("title"))},
                        {"portal", conv.value(QLatin1String("portal"))}, {"pinned", conv.value(QLatin1String("pinned"))},
                        {"updated_at", conv.value(QLatin1String("updated_at"))}, {"preview", conv.value(QLatin1String("preview"))}};
        (conv.value(QLatin1String("pinned")).toBool() ? pinned : rest).append(row);
    }
    for (const QJsonValue &v : rest)
        pinned.append(v);
    return stub::Response::json(200, QJsonObject{{"conversations", pinned}});
}

// Goes through currentMessages, so a reopened chat shows what has become of its actions, and
// through orderedJson because those actions carry a body.
stub::Response conversation(const ViewContext &c)
{
    const auto conv = ownRecord(c, kConversations);
    if (!conv)
        return detail(404, QStringLiteral("That chat no longer exists."));
    return orderedJson(200, QJsonObject{{"id", conv->value(QLatin1String("id"))},
                                        {"title", conv->value(QLatin1String("title"))},
                                        {"messages", currentMessages(c, conv->value(QLatin1String("messages")).toArray())}});
}

stub::Response conversationUpdate(const ViewContext &c)
{
    const auto conv = ownRecord(c, kConversations);
    if (!conv)
        return detail(404, QStringLiteral("That chat no longer exists."));
    const QJsonObject body = c.request.json().toObject();
    // Only the keys that were sent are changed, so pinning a chat leaves its title alone. Just
    // these two are copied from the request, which means a client cannot write the owner or the
    // messages this way.
    QJsonObject changes;
    if (body.contains(QLatin1String("title")))
        changes.insert(QStringLiteral("title"), body.value(QLatin1String("title")).toString().trimmed());
    if (body.contains(QLatin1String("pinned")))
        changes.insert(QStringLiteral("pinned"), body.value(QLatin1String("pinned")).toBool());
    c.store.update(kConversations, conv->value(QLatin1String("id")).toInteger(), changes);
    return stub::Response::json(200, QJsonObject{{"ok", true}});
}

stub::Response conversationDelete(const ViewContext &c)
{
    const auto conv = ownRecord(c, kConversations);
    if (!conv)
        return detail(404, QStringLiteral("That chat no longer exists."));
    // Only the chat is removed. Actions prepared in it are records of their own and remain in the
    // action log.
    c.store.remove(kConversations, conv->value(QLatin1String("id")).toInteger());
    return stub::Response::bytes(204, {}, {});
}

// Stores a rating inside one message of the chat, which is named by its position in the array and
// not by an id.
stub::Response feedback(const ViewContext &c)
{
    const auto conv = ownRecord(c, kConversations);
    if (!conv)
        return detail(404, QStringLiteral("That chat no longer exists."));
    const QJsonObject body = c.request.json().toObject();
    // A missing index, or one that is not a whole number, becomes -1 and is refused below. The
    // range is tested before the message is read, and the role test keeps the asker's own messages
    // from being rated.
    const int index = body.value(QLatin1String("message_index")).toInt(-1);
    QJsonArray messages = conv->value(QLatin1String("messages")).toArray();
    if (index < 0 || index >= messages.size() ||
        messages.at(index).toObject().value(QLatin1String("role")).toString() != QLatin1String("assistant"))
        return detail(400, QStringLiteral("Only an answer can be rated."));
    QJsonObject m = messages.at(index).toObject();
    m.insert(QStringLiteral("feedback"), body.value(QLatin1String("rating")).toString());
    messages[index] = m;
    c.store.update(kConversations, conv->value(QLatin1String("id")).toInteger(), QJsonObject{{"messages", messages}});
    return stub::Response::json(200, QJsonObject{{"ok", true}});
}

stub::Response actions(const ViewContext &c)
{
    QJsonArray out;
    const QJsonArray all = c.store.all(kActions);
    // Walks backwards so that the action stored last comes first. An overdue one is shown as
    // EXPIRED here without being saved as such.
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (owns(all.at(i).toObject(), c.creator))
            out.append(actionOut(all.at(i).toObject()));
    return orderedJson(200, QJsonObject{{"actions", out}});
}

namespace {

// A change that is no longer waiting: one past its expiry is kept as EXPIRED, and both answer
// 409 with the action as it stands.
std::optional<stub::Response> expiredOrHandled(const ViewContext &c, const QJsonObject &action)
{
    // An empty result means that the action may go ahead. The stored status is looked at first, so
    // a second confirm of the same action ends here with 409 and cannot file a second leave
    // request.
    if (action.value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return orderedJson(409, QJsonObject{{"detail", "This change was already handled."},
                                            {"action", actionOut(action)}});
    const QJsonObject now = withExpiry(action);
    if (now.value(QLatin1String("status")).toString() == QLatin1String("PENDING"))
        return std::nullopt;
    // This is where an expiry is written to the store. A later attempt then finds EXPIRED there
    // and gets the "already handled" answer. If the update returns no record, the worked-out copy
    // is sent.
    const auto kept = c.store.update(kActions, action.value(QLatin1String("id")).toInteger(),
                                     QJsonObject{{"status", now.value(QLatin1String("status"))},
                                                 {"result_message", now.value(QLatin1String("result_message"))}});
    return orderedJson(409, QJsonObject{{"detail", "This change expired before it was confirmed."},
                                        {"action", actionOut(kept.value_or(now))}});
}

} // namespace

// Checks the owner and the status, applies the edits, files the leave if it is one, and marks the
// action DONE last. A refusal on the way returns before anything is stored, so the action stays
// PENDING and can be confirmed again with corrected values until it expires.
stub::Response actionConfirm(const ViewContext &c)
{
    const auto action = ownRecord(c, kActions);
    if (!action)
        return detail(404, QStringLiteral("That change no longer exists."));
    if (const auto refused = expiredOrHandled(c, *action))
        return *refused;
    QJsonObject body = action->value(QLatin1String("body")).toObject();
    // The client may send an edited body along with the confirm. Without one, the action is
    // carried out as it was prepared.
    const QJsonValue edited = c.request.json().toObject().value(QLatin1String("body"));
    if (edited.isObject()) {
        // Only the action's own keys may change.
        const QJsonObject changes = edited.toObject();
        // The edits are laid over a local copy. An edit to "to_date" is accepted for a leave,
        // while an unknown key such as "status" refuses the whole confirm, including edits that
        // were already applied to the copy.
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (!body.contains(it.key()))
                return detail(400, QStringLiteral("\"%1\" is not part of this change.").arg(it.key()));
            body.insert(it.key(), it.value());
        }
    }
    // A confirmed leave is filed as the leave form files it: a pending request of the caller's.
    if (action->value(QLatin1String("path")).toString() == QLatin1String("/api/hrms/leave-requests/")) {
        const QDate from =
            QDate::fromString(body.value(QLatin1String("from_date")).toString(), Qt::ISODate);
        // Any portion other than FULL counts as half a day. The leave then ends on the day it
        // begins, whatever "to_date" says, and an action without a portion is a full one.
        const QString portion =
            body.value(QLatin1String("day_portion")).toString(QStringLiteral("FULL"));
        const bool half = portion != QLatin1String("FULL");
        const QDate to =
            half ? from
                 : QDate::fromString(body.value(QLatin1String("to_date")).toString(), Qt::ISODate);
        // The action holds the name of the leave type but the request needs its id, so the type is
        // looked up. The name must match exactly, and the first match wins.
        QJsonObject type;
        for (const QJsonValue &v : c.store.all(QStringLiteral("leave_types")))
            if (type.isEmpty() && v.toObject().value(QLatin1String("name")) ==
                                      body.value(QLatin1String("leave_type")))
                type = v.toObject();
        if (!from.isValid() || !to.isValid() || to < from || type.isEmpty())
            return detail(
                400, QStringLiteral("This leave cannot be filed: its days or type are not known."));
        // Who asks, as the caller's earlier requests name them.
        QJsonObject filed;
        // Copies the identity fields from the first stored request of the caller and then stops,
        // taking only fields that the earlier request has. Someone with no earlier request is
        // given at least their name below.
        for (const QJsonValue &v : c.store.all(QStringLiteral("leave_requests"))) {
            const QJsonObject r = v.toObject();
            if (r.value(QLatin1String("requester")).toString() != c.creator)
                continue;
            for (const char *key : {"employee", "full_name", "username", "employee_code", "employee_department",
                                    "employee_designation", "employee_phone"})
                if (r.contains(QLatin1String(key)))
                    filed.insert(QLatin1String(key), r.value(QLatin1String(key)));
            break;
        }
        if (!filed.contains(QLatin1String("full_name")))
            filed.insert(QStringLiteral("full_name"), signedInName(c.store, c.creator));
        // The days count both ends: Monday to Wednesday is a difference of 2 plus 1, so 3, and a
        // single full day is 1. Weekends within the range count as well. These values are laid
        // over the identity fields last, so they win if a key is in both.
        const QJsonObject asked{{"leave_type", type.value(QLatin1String("id"))},
                                {"leave_type_name", type.value(QLatin1String("name"))},
                                {"from_date", from.toString(Qt::ISODate)},
                                {"to_date", to.toString(Qt::ISODate)},
                                {"days", half ? 0.5 : double(from.daysTo(to) + 1)},
                                {"day_portion", portion},
                                {"reason", body.value(QLatin1String("reason"))},
                                {"status", "PENDING"},
                                {"applied_on", now()},
                                {"requester", c.creator}};
        for (auto it = asked.begin(); it != asked.end(); ++it)
            filed.insert(it.key(), it.value());
        c.store.create(QStringLiteral("leave_requests"), filed);
    }
    // The body is saved with the edits in it, so the action log shows what was confirmed and not
    // what was first proposed.
    const auto done = c.store.update(kActions, action->value(QLatin1String("id")).toInteger(),
                                     QJsonObject{{"status", "DONE"}, {"body", body},
                                                 {"result_message", "Done — " + action->value(QLatin1String("title")).toString()}});
    return orderedJson(200,
                       QJsonObject{{"action", actionOut(*done)}, {"attachments", QJsonArray{}}});
}

// Nothing has to be undone, because a prepared change has no effect before its confirm. An action
// whose time has run out answers 409 as EXPIRED and is not marked CANCELLED.
stub::Response actionCancel(const ViewContext &c)
{
    const auto action = ownRecord(c, kActions);
    if (!action)
        return detail(404, QStringLiteral("That change no longer exists."));
    if (const auto refused = expiredOrHandled(c, *action))
        return *refused;
    const auto done = c.store.update(kActions, action->value(QLatin1String("id")).toInteger(),
                                     QJsonObject{{"status", "CANCELLED"}, {"result_message", "Cancelled"}});
    return orderedJson(200, QJsonObject{{"action", actionOut(*done)}});
}

// A ticket must pass all the filters that were sent, and a filter left empty lets everything
// through. "mine" makes a difference for staff, since the others see only their own tickets
// anyway.
stub::Response supportList(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString status = q.queryItemValue(QStringLiteral("status"));
    const QString category = q.queryItemValue(QStringLiteral("category"));
    const QString priority = q.queryItemValue(QStringLiteral("priority"));
    const bool mine = q.queryItemValue(QStringLiteral("mine")) == QLatin1String("1");
    const QString text = q.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toLower();
    QJsonArray rows;
    const QJsonArray all = c.store.all(kTickets);
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const QJsonObject t = all.at(i).toObject();
        if (!canSee(t, c.creator))
            continue;
        if (mine && t.value(QLatin1String("raised_by_user")).toString() != c.creator)
            continue;
        const QString s = t.value(QLatin1String("status")).toString();
        // "unresolved" covers every status but resolved, so a ticket in progress passes it yet is
        // left out by "open". Any other text must equal the status.
        if (status == QLatin1String("unresolved") ? s == QLatin1String("resolved") : (!status.isEmpty() && s != status))
            continue;
        if ((!category.isEmpty() && t.value(QLatin1String("category")).toString() != category) ||
            (!priority.isEmpty() && t.value(QLatin1String("priority")).toString() != priority))
            continue;
        if (!text.isEmpty() && !t.value(QLatin1String("subject")).toString().toLower().contains(text) &&
            !t.value(QLatin1String("code")).toString().toLower().contains(text))
            continue;
        rows.append(ticketOut(t, c.creator, false));
    }
    return stub::Response::json(200, QJsonObject{{"can_manage", supportStaff(c.creator)}, {"results", rows}});
}

// Gives the client the choices for its forms and filters together with the caller's numbers.
// Counts cover the tickets that this user can see, so staff and requesters receive different
// figures.
stub::Response supportMeta(const ViewContext &c)
{
    // Starting from zeros keeps all three statuses in the answer even when no ticket has one of
    // them.
    QJsonObject counts{{"open", 0}, {"in_progress", 0}, {"resolved", 0}};
    int unreadTickets = 0;
    for (const QJsonValue &v : c.store.all(kTickets)) {
        const QJsonObject t = v.toObject();
        if (!canSee(t, c.creator))
            continue;
        const QString s = t.value(QLatin1String("status")).toString();
        counts.insert(s, counts.value(s).toInt() + 1);
        // Builds the list form of the ticket just for its unread count, so this number follows the
        // same rule as the list. It counts tickets and not messages: one ticket with five unread
        // messages adds 1.
        if (ticketOut(t, c.creator, false).value(QLatin1String("unread_count")).toInt() > 0)
            ++unreadTickets;
    }
    return stub::Response::json(200, QJsonObject{
        {"can_manage", supportStaff(c.creator)}, {"categories", optionList(kCategories)},
        {"statuses", optionList(kStatuses)}, {"priorities", optionList(kPriorities)},
        {"portals", optionList({{"crm", "CRM"}, {"lms", "LMS"}, {"hrms", "HRMS"}})},
        {"platforms", optionList({{"windows", "Windows"}, {"linux", "Linux"}, {"android", "Android"}})},
        {"counts", counts}, {"unread_tickets", unreadTickets},
        {"reactions", QJsonArray{}}, {"quick_replies", QJsonArray{"Could you send a screenshot?", "Please sign out and in again.", "Fixed on our side — please check."}},
        {"ai_enabled", true}, {"max_files", 5}, {"max_file_mb", 25}});
}

stub::Response supportDetail(const ViewContext &c)
{
    auto t = visibleTicket(c);
    if (!t)
        return detail(404, QStringLiteral("Ticket not found."));
    // The answer is built before the messages are marked read. The other way round, is_new and
    // unread_count would already be cleared and the reader could not see what is new.
    const QJsonObject shown = ticketOut(*t, c.creator, true);
    // With "peek" in the query the ticket stays unread. Its presence is enough, whatever its
    // value.
    if (!c.request.query.hasQueryItem(QStringLiteral("peek")))
        c.store.update(kTickets, t->value(QLatin1String("id")).toInteger(),
                       QJsonObject{{"messages", markedRead(*t, c.creator).value(QLatin1String("messages"))}});
    return stub::Response::json(200, shown);
}

// The description is stored as the ticket's first message, already read by its author, so a new
// ticket has no unread message for the person who raised it. Each ticket starts open with normal
// priority, whatever the form sent for these.
stub::Response supportCreate(const ViewContext &c)
{
    const QJsonObject f = sentTextFields(c.request);
    const QString subject = f.value(QLatin1String("subject")).toString().trimmed();
    const QString body = f.value(QLatin1String("body")).toString().trimmed();
    if (subject.isEmpty() || body.isEmpty())
        return detail(400, QStringLiteral("A title and a description are needed."));
    const QString when = now();
    const QString name = signedInName(c.store, c.creator);
    QJsonObject t{{"subject", subject}, {"category", f.value(QLatin1String("category")).toString(QStringLiteral("other"))},
                  {"status", "open"}, {"priority", "normal"}, {"is_overdue", false},
                  {"portal", f.value(QLatin1String("portal"))}, {"platform_display", f.value(QLatin1String("platform"))},
                  {"app_build", f.value(QLatin1String("app_build"))}, {"raised_by_user", c.creator},
                  {"raised_by_name", name}, {"created_at", when}, {"last_activity_at", when},
                  {"rating", 0},
                  {"messages", QJsonArray{QJsonObject{{"id", nextMessageId(c.store)}, {"author_name", name},
                                                      {"author_user", c.creator}, {"is_support_reply", false}, {"body", body},
                                                      {"created_at", when}, {"attachments", attachmentsOf(c.request)},
                                                      {"reactions", QJsonArray{}}, {"read_by", QJsonArray{c.creator}}}}}};
    QJsonObject made = c.store.create(kTickets, t, c.request.header("Idempotency-Key"));
    const qint64 id = made.value(QLatin1String("id")).toInteger();
    // The code is made from the id, which is known only after the record has been created, so a
    // second write is needed. Id 7 gives T-0007 and 12345 gives T-12345, as 4 is the least width.
    // A record that already has a code keeps it.
    if (made.value(QLatin1String("code")).toString().isEmpty())
        made = *c.store.update(kTickets, id, QJsonObject{{"code", QStringLiteral("T-%1").arg(id, 4, 10, QLatin1Char('0'))}});
    return stub::Response::json(201, ticketOut(made, c.creator, true));
}

stub::Response supportReply(const ViewContext &c)
{
    auto t = visibleTicket(c);
    if (!t)
        return detail(404, QStringLiteral("Ticket not found."));
    const QJsonObject f = sentTextFields(c.request);
    const QString body = f.value(QLatin1String("body")).toString().trimmed();
    const QJsonArray files = attachmentsOf(c.request);
    // A reply may consist of files alone, but not of nothing.
    if (body.isEmpty() && files.isEmpty())
        return detail(400, QStringLiteral("Write a reply or attach a file."));
    const bool staff = supportStaff(c.creator);
    QJsonArray messages = t->value(QLatin1String("messages")).toArray();
    // Staff who answer a ticket they raised themselves write as its requester, so that message is
    // not marked as a support reply.
    messages.append(QJsonObject{{"id", nextMessageId(c.store)}, {"author_name", signedInName(c.store, c.creator)},
                                {"author_user", c.creator}, {"is_support_reply", staff && t->value(QLatin1String("raised_by_user")).toString() != c.creator},
                                {"body", body}, {"created_at", now()}, {"attachments", files}, {"reactions", QJsonArray{}},
                                {"read_by", QJsonArray{c.creator}}});
    QJsonObject changes{{"messages", messages}, {"last_activity_at", now()}};
    const QString status = t->value(QLatin1String("status")).toString();
    // Only two cases move the ticket: a requester writing on a resolved one opens it again, and
    // staff writing on an open one puts it in progress. A staff reply on a resolved ticket, for
    // example, leaves it resolved.
    if (status == QLatin1String("resolved") && !staff)
        changes.insert(QStringLiteral("status"), QStringLiteral("open")); // a requester's answer reopens it
    else if (status == QLatin1String("open") && staff)
        changes.insert(QStringLiteral("status"), QStringLiteral("in_progress"));
    const auto updated = c.store.update(kTickets, t->value(QLatin1String("id")).toInteger(), changes);
    return stub::Response::json(201, ticketOut(*updated, c.creator, true));
}

namespace {

// Carries the shared checks of resolve, reopen and priority. A ticket the caller cannot see is a
// 404, and one they raised but may not manage is a 403. The changes are stored as given, so each
// caller has to check its own values first.
stub::Response staffChange(const ViewContext &c, const QJsonObject &changes)
{
    auto t = visibleTicket(c);
    if (!t)
        return detail(404, QStringLiteral("Ticket not found."));
    if (!supportStaff(c.creator))
        return detail(403, QStringLiteral("Only the support team can do that."));
    const auto updated = c.store.update(kTickets, t->value(QLatin1String("id")).toInteger(), changes);
    return stub::Response::json(200, ticketOut(*updated, c.creator, true));
}

} // namespace

stub::Response supportResolve(const ViewContext &c)
{
    return staffChange(c, {{"status", "resolved"}, {"resolved_by_name", signedInName(c.store, c.creator)}, {"last_activity_at", now()}});
}

stub::Response supportReopen(const ViewContext &c)
{
    // Clears the resolver's name along with the status, so an open ticket does not show who closed
    // it before.
    return staffChange(c, {{"status", "open"}, {"resolved_by_name", ""}, {"last_activity_at", now()}});
}

stub::Response supportPriority(const ViewContext &c)
{
    const QString p = c.request.json().toObject().value(QLatin1String("priority")).toString();
    // labelOf returns its input when the value is not in the table, so equal texts mean unknown.
    // "high" gives "High" and passes, while "High" or an empty text comes back the same and is
    // refused.
    if (labelOf(kPriorities, p) == p)
        return detail(400, QStringLiteral("Unknown priority."));
    return staffChange(c, {{"priority", p}});
}

stub::Response supportRate(const ViewContext &c)
{
    auto t = visibleTicket(c);
    if (!t)
        return detail(404, QStringLiteral("Ticket not found."));
    // Support staff can see the ticket but are refused here unless they raised it themselves.
    // Rating again replaces the earlier stars and comment.
    if (t->value(QLatin1String("raised_by_user")).toString() != c.creator)
        return detail(403, QStringLiteral("Only the requester rates a ticket."));
    if (t->value(QLatin1String("status")).toString() != QLatin1String("resolved"))
        return detail(400, QStringLiteral("Only a resolved ticket can be rated."));
    const QJsonObject body = c.request.json().toObject();
    // A missing rating, or one such as 4.5 that is not a whole number, reads as 0 and fails the
    // range test.
    const int stars = body.value(QLatin1String("rating")).toInt();
    if (stars < 1 || stars > 5)
        return detail(400, QStringLiteral("Give 1 to 5 stars."));
    const auto updated = c.store.update(kTickets, t->value(QLatin1String("id")).toInteger(),
                                        QJsonObject{{"rating", stars}, {"rating_comment", body.value(QLatin1String("comment"))}});
    return stub::Response::json(200, ticketOut(*updated, c.creator, true));
}

// Switches the caller's reaction on or off. The id in the path belongs to the message, not to the
// ticket, so the tickets that the caller can see are searched for it.
stub::Response supportReact(const ViewContext &c)
{
    const qint64 mid = c.ids.isEmpty() ? 0 : c.ids.first();
    const QString emoji = c.request.json().toObject().value(QLatin1String("emoji")).toString();
    if (emoji.isEmpty())
        return detail(400, QStringLiteral("Pick an emoji."));
    for (const QJsonValue &v : c.store.all(kTickets)) {
        QJsonObject t = v.toObject();
        if (!canSee(t, c.creator))
            continue;
        QJsonArray messages = t.value(QLatin1String("messages")).toArray();
        for (int i = 0; i < messages.size(); ++i) {
            QJsonObject m = messages.at(i).toObject();
            if (m.value(QLatin1String("id")).toInteger() != mid)
                continue;
            QJsonArray reactions = m.value(QLatin1String("reactions")).toArray();
            bool found = false;
            for (int k = 0; k < reactions.size(); ++k) {
                QJsonObject r = reactions.at(k).toObject();
                if (r.value(QLatin1String("emoji")).toString() != emoji)
                    continue;
                found = true;
                QJsonArray users = r.value(QLatin1String("users")).toArray();
                // QJsonArray can tell whether it contains a value but not where, so the position
                // is found through a variant list. With users [a, b], a second tap by b leaves
                // [a].
                const qsizetype at = users.toVariantList().indexOf(c.creator);
                if (at >= 0)
                    users.removeAt(at);
                else
                    users.append(c.creator);
                r.insert(QStringLiteral("users"), users);
                // An emoji without users is removed, so no reaction is sent with a count of 0.
                // Removing it inside the loop does no harm because the break below ends the loop.
                if (users.isEmpty())
                    reactions.removeAt(k);
                else
                    reactions[k] = r;
                break;
            }
            if (!found)
                reactions.append(QJsonObject{{"emoji", emoji}, {"users", QJsonArray{c.creator}}});
            m.insert(QStringLiteral("reactions"), reactions);
            messages[i] = m;
            // The changed message has been put back at its old position in the array. Other
            // messages keep their place, and the ticket's last activity is not touched.
            const auto updated = c.store.update(kTickets, t.value(QLatin1String("id")).toInteger(), QJsonObject{{"messages", messages}});
            return stub::Response::json(200, ticketOut(*updated, c.creator, true));
        }
    }
    return detail(404, QStringLiteral("Message not found."));
}

// Suggests a category and a first piece of advice from key words in the title and description. The
// first group that matches decides, so "cannot print after login" is a login matter. Nothing is
// stored.
stub::Response supportTriage(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString text = (body.value(QLatin1String("subject")).toString() + QLatin1Char(' ') +
                          body.value(QLatin1String("body")).toString()).toLower();
    // These values stand when no key word is found: category "other", no advice and the lowest
    // confidence.
    QString category = QStringLiteral("other"), help;
    int confidence = 30;
    if (text.contains(QLatin1String("login")) || text.contains(QLatin1String("password"))) {
        category = QStringLiteral("login");
        help = QStringLiteral("Sign out, then sign in again with your employee code. If the password was changed today, use the new one — the old one stops working at once.");
        confidence = 70;
    } else if (text.contains(QLatin1String("print"))) {
        category = QStringLiteral("device");
        help = QStringLiteral("Check that the printer shows as online in Windows settings, then print again from the preview.");
        confidence = 60;
    } else if (text.contains(QLatin1String("export")) || text.contains(QLatin1String("crash"))) {
        category = QStringLiteral("app");
        help = QStringLiteral("Update to the latest build and try the export with a smaller date range.");
        confidence = 45;
    }
    QJsonArray similar;
    for (const QJsonValue &v : c.store.all(kTickets)) {
        const QJsonObject t = v.toObject();
        // Offers at most two tickets of the same category, the first in store order. canSee keeps
        // other people's tickets out of the suggestions for a requester.
        if (t.value(QLatin1String("category")).toString() == category && similar.size() < 2 && canSee(t, c.creator))
            similar.append(ticketOut(t, c.creator, false));
    }
    return stub::Response::json(200, QJsonObject{{"category", category}, {"self_help", help}, {"confidence", confidence},
                                                 {"priority", "normal"}, {"title", body.value(QLatin1String("subject"))},
                                                 {"similar", similar}});
}

stub::Response supportAi(const ViewContext &c)
{
    auto t = visibleTicket(c);
    // One test covers two refusals: 404 if the ticket is missing or hidden from the caller, and
    // 403 if a requester asks about their own ticket.
    if (!t || !supportStaff(c.creator))
        return detail(t ? 403 : 404, t ? QStringLiteral("Only the support team can do that.") : QStringLiteral("Ticket not found."));
    // The path ends in a slash, so its last section is empty and the word wanted is the one before
    // it: "/x/draft/" gives "draft". Any other word gets the summary.
    const QString kind = c.request.path.section(QLatin1Char('/'), -2, -2);
    const QJsonArray messages = t->value(QLatin1String("messages")).toArray();
    if (kind == QLatin1String("draft"))
        return stub::Response::json(200, QJsonObject{{"text", QStringLiteral("Hi %1, thanks for the details. We have checked this on our side — could you try again now and tell us if it still happens?")
                                                                  .arg(t->value(QLatin1String("raised_by_name")).toString())}});
    // The first message is the requester's description, as supportCreate stored it. Its text goes
    // in with the last arg call, so a percent sign in it is not taken for a placeholder.
    return stub::Response::json(200, QJsonObject{{"text", QStringLiteral("%1 messages. The requester reports: %2")
                                                              .arg(messages.size())
                                                              .arg(messages.isEmpty() ? QString() : messages.first().toObject().value(QLatin1String("body")).toString())}});
}

} // namespace norvane::devserver::assistant
