/*
 * Turns the form builder's question entries and settings into keys, notes, a comparison text and
 * the body to send. Entries come from stored fields through fromField or from a pasted list
 * through appendBulk, and their list order is the form's order. The signature and the body trim
 * the name and description alike, so outer blanks there count as no change. Type codes such as
 * SECTION and SELECT are compared as literal text, and decide which entries are headings and which
 * take choices.
 */
#include "features/tasks/forms/form_builder_model.h"

#include "features/tasks/forms/forms_ui.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

BuilderQuestion BuilderQuestion::fromField(const FormFieldDef &f)
{
    BuilderQuestion q;
    q.key = f.key;
    q.label = f.label;
    q.hint = f.helpText;
    q.type = f.fieldType;
    q.required = f.required;
    q.choices = f.options;
    q.placeholder = f.placeholder;
    // Marks an entry that came from an existing field; entries made by appendBulk keep the default
    // false.
    q.stored = true;
    return q;
}

namespace form_builder {

// The codes are repeated in takesPlaceholder, takesChoices and BuilderQuestion::isHeading, so a
// changed or added code has to be matched there.
QList<FormChoice> builtInTypes()
{
    return {{"TEXT", "Short text"},    {"TEXTAREA", "Paragraph"},    {"NUMBER", "Number"},
            {"AMOUNT", "Amount"},      {"DATE", "Date"},             {"TIME", "Time"},
            {"EMAIL", "Email"},        {"PHONE", "Phone"},           {"SELECT", "Choose one"},
            {"MULTISELECT", "Choose many"}, {"CHECKBOX", "Yes / no"}, {"RATING", "Rating (1-5)"},
            {"FILE", "File upload"},   {"SECTION", "Section heading"}};
}

QList<FormChoice> builtInAudiences()
{
    return {{"ALL", "Everyone"}, {"MANAGERS", "Managers & HR"}, {"HR", "HR only"}};
}

bool takesPlaceholder(const QString &type)
{
    static const QSet<QString> types{"TEXT", "TEXTAREA", "NUMBER", "AMOUNT", "EMAIL", "PHONE"};
    return types.contains(type);
}

bool takesChoices(const QString &type)
{
    return type == u"SELECT" || type == u"MULTISELECT";
}

QString audienceNote(const QString &code)
{
    if (code == u"MANAGERS")
        return QStringLiteral("Anyone with someone reporting to them, plus whoever decides requests. For forms "
                              "filled in about a team member.");
    if (code == u"HR")
        return QStringLiteral("Only the people who decide requests. For the forms the office runs, rather than "
                              "anyone's own request.");
    // ALL and any code without a branch above get this text, so a new audience needs its own
    // branch.
    return QStringLiteral("Everyone in the company can open this form and raise it.");
}

// "Date of joining (if known), and why?" becomes "date_of_joining_if_known_and", its first six
// words. Only a to z and 0 to 9 survive, so a label written wholly in another script becomes
// "field".
QString keyFor(const QString &label, const QList<BuilderQuestion> &entries, const QString &except)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    QString base = label.toLower();
    base.replace(other, QStringLiteral("_"));
    QStringList words = base.split(u'_', Qt::SkipEmptyParts);
    words = words.mid(0, 6);
    base = words.join(u'_');
    if (base.isEmpty())
        base = QStringLiteral("field");
    if (base.size() > 55)
        base = base.left(55);
    QSet<QString> taken;
    for (const BuilderQuestion &q : entries) {
        // Leaves out the key of the entry being renamed, so that it does not collide with itself.
        // With an empty except every key counts as taken.
        if (except.isEmpty() || q.key != except)
            taken.insert(q.key);
    }
    if (!taken.contains(base))
        return base;
    // Ends because the taken keys are finite: with "name" and "name_2" present the result is
    // "name_3".
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral("_%1").arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QStringList bulkLabels(const QString &text)
{
    // A number counts as a mark only with a dot or bracket after it: "2) Age" gives "Age", while
    // "2 referees" stays whole. The anchor limits removal to one mark, so "- 2) Age" gives "2)
    // Age".
    static const QRegularExpression mark(QStringLiteral("^(?:[-*•]|\\d+[.)])\\s*"));
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        QString t = line.trimmed();
        t.remove(mark);
        t = t.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// "Red, Green,,Blue" gives Red, Green and Blue. Repeated choices are kept.
QStringList bulkChoices(const QString &text)
{
    static const QRegularExpression split(QStringLiteral("[,\\n]"));
    QStringList out;
    for (const QString &piece : text.split(split)) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString choicesMissingText(const QList<int> &lines)
{
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1)
        return QStringLiteral("Line %1 is a choice question, so it needs at least one choice.").arg(lines.first());
    QStringList numbers;
    for (int n : lines)
        numbers << QString::number(n);
    return QStringLiteral("Lines %1 are choice questions, so they need their choices.").arg(numbers.join(QStringLiteral(", ")));
}

void appendBulk(QList<BuilderQuestion> &entries, const QList<BulkItem> &items)
{
    for (const BulkItem &item : items) {
        BuilderQuestion q;
        // The key is made against entries as it grows, so items of the same paste cannot clash:
        // two lines "Name" give "name" and "name_2".
        q.key = keyFor(item.label, entries);
        q.label = item.label;
        q.type = item.type;
        q.required = item.required;
        q.choices = takesChoices(item.type) ? item.choices : QStringList();
        entries.append(q);
    }
}

// Two states count as equal when their signatures match, so a new setting or question property has
// to be added here to be noticed as a change. The order of entries counts too, while stored is
// left out.
QString signature(const Settings &s, const QList<BuilderQuestion> &entries)
{
    QStringList parts{s.name.trimmed(), s.description.trimmed(), s.category, s.icon, s.audience,
                      s.active ? QStringLiteral("true") : QStringLiteral("false")};
    for (const BuilderQuestion &q : entries) {
        // Each level has its own control character as separator, so neighbouring texts cannot run
        // together: the choices "a", "b" differ from the single choice "ab".
        parts << QStringList{q.key, q.label, q.hint, q.type, q.required ? QStringLiteral("true") : QStringLiteral("false"),
                             q.choices.join(QChar(0x0002)), q.placeholder}
                     .join(QChar(0x0003));
    }
    return parts.join(QChar(0x0001));
}

// A question, a heading and another question give 1, 0, 2. The result has one number for each
// entry, so it can be read by the entry's index.
QList<int> rowNumbers(const QList<BuilderQuestion> &entries)
{
    QList<int> out;
    int n = 0;
    for (const BuilderQuestion &q : entries)
        out << (q.isHeading() ? 0 : ++n);
    return out;
}

// The checks run in order of need, and the first one that applies decides the text: name, then a
// question that is not a heading, then retired.
QString readyNote(const Settings &s, const QList<BuilderQuestion> &entries, const QList<FormChoice> &audiences)
{
    if (s.name.trimmed().isEmpty())
        return QStringLiteral("Give the form a name to publish it.");
    int questions = 0;
    for (const BuilderQuestion &q : entries)
        questions += q.isHeading() ? 0 : 1;
    if (questions == 0)
        return QStringLiteral("Add at least one question people can answer.");
    if (!s.active)
        return forms_ui::formQuestionCount(questions) + QStringLiteral(" · retired, so nobody can raise it yet.");
    // The raw code stays as the text when audiences has no entry for it.
    QString audience = s.audience;
    for (const FormChoice &c : audiences) {
        if (c.value == s.audience)
            audience = c.label;
    }
    return forms_ui::formQuestionCount(questions) + QStringLiteral(" · ") + audience;
}

// order is the index in the whole list, headings included, and starts at 0, unlike the numbers
// from rowNumbers.
QJsonArray fieldsList(const QList<BuilderQuestion> &entries)
{
    QJsonArray out;
    for (int i = 0; i < entries.size(); ++i) {
        const BuilderQuestion &q = entries.at(i);
        out.append(QJsonObject{{"key", q.key},
                               {"label", q.label},
                               {"help_text", q.hint},
                               {"field_type", q.type},
                               {"required", q.required},
                               {"options", QJsonArray::fromStringList(q.choices)},
                               {"placeholder", q.placeholder},
                               {"order", i}});
    }
    return out;
}

TemplateBody body(const Settings &s, const QList<BuilderQuestion> &entries)
{
    TemplateBody b;
    b.name = s.name.trimmed();
    b.description = s.description.trimmed();
    b.category = s.category;
    b.icon = s.icon;
    b.audience = s.audience;
    b.isActive = s.active;
    b.fieldsList = fieldsList(entries);
    return b;
}

} // namespace form_builder
