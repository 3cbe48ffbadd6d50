#pragma once

// The rules of the form builder: question entries (headings included), keys made from labels,
// the pasted list, the signature that tells whether anything changed, the ready note and the
// body sent.

#include "features/tasks/forms/forms_service.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

struct BuilderQuestion
{
    QString key;
    QString label;
    QString hint;
    QString type = QStringLiteral("TEXT");
    bool required = false;
    QStringList choices;
    QString placeholder;
    bool stored = false;

    bool isHeading() const { return type == u"SECTION"; }
    static BuilderQuestion fromField(const FormFieldDef &field);
};

struct BulkItem
{
    QString label;
    QString type;
    bool required = false;
    QStringList choices;
};

namespace form_builder {

// The built-in answer types (code, label), headings last.
QList<FormChoice> builtInTypes();
QList<FormChoice> builtInAudiences();
bool takesPlaceholder(const QString &type);
bool takesChoices(const QString &type);
QString audienceNote(const QString &code);

// The key rule: lower case, runs of other characters become one "_", at most 6 words, at most
// 55 characters, "field" when nothing is left, then "_2", "_3" ... while taken by another
// entry (except).
QString keyFor(const QString &label, const QList<BuilderQuestion> &entries, const QString &except = {});
// The question lines of a pasted list: each trimmed, one leading list mark removed, blanks
// dropped.
QStringList bulkLabels(const QString &text);
// Choices typed in a bulk line: split at commas and line breaks, trimmed, blanks dropped.
QStringList bulkChoices(const QString &text);
// "Line 2 is a choice question, ..." / "Lines 1, 3 are ..."; empty when none is missing.
QString choicesMissingText(const QList<int> &lines);
// Appends the pasted items, each with its key.
void appendBulk(QList<BuilderQuestion> &entries, const QList<BulkItem> &items);

struct Settings
{
    QString name;
    QString description;
    QString category = QStringLiteral("HR");
    QString icon = QStringLiteral("description");
    QString audience = QStringLiteral("ALL");
    bool active = true;
};

QString signature(const Settings &settings, const QList<BuilderQuestion> &entries);
// The numbers shown on question rows (headings skipped), 0 for headings.
QList<int> rowNumbers(const QList<BuilderQuestion> &entries);
QString readyNote(const Settings &settings, const QList<BuilderQuestion> &entries,
                  const QList<FormChoice> &audiences);
QJsonArray fieldsList(const QList<BuilderQuestion> &entries);
TemplateBody body(const Settings &settings, const QList<BuilderQuestion> &entries);

} // namespace form_builder
