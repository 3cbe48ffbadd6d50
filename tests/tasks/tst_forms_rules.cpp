/*
 * Checks the form builder, answer formatting, fill-in validation and request list rules by calling
 * their functions directly and comparing results with literal values, with no window shown. Two
 * helpers build the inputs: one makes a submission by way of JSON, the other a field definition.
 * The test class holds no state, so its slots do not depend on each other. Within a slot the order
 * does matter, because lists, settings and filters are changed step by step and later checks rely
 * on what earlier steps left behind.
 */
#include "features/tasks/forms/all_requests.h"
#include "features/tasks/forms/form_builder_model.h"
#include "features/tasks/forms/form_fill_screen.h"
#include "features/tasks/forms/forms_ui.h"
#include "support/norvane_test.h"

#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QTest>

namespace fb = form_builder;
namespace ar = all_requests;

namespace {

FormSubmission raised(qint64 by, const QString &name, const QString &status, const QString &on)
{
    // Every row gets id 1, so whatever tells submissions apart in these tests has to come from the
    // submitter, status or date. The date stays text here, which lets a test pass one that cannot
    // be parsed.
    return FormSubmission::fromJson(QJsonObject{{"id", 1}, {"submitted_by", by}, {"submitted_by_name", name},
                                                {"status", status}, {"submitted_on", on}});
}

// The label is the key in upper case, which is why the expected error texts start with "N" or
// "OK".
FormFieldDef field(const QString &key, const QString &type, bool required = false)
{
    FormFieldDef f;
    f.key = key;
    f.label = key.toUpper();
    f.fieldType = type;
    f.required = required;
    return f;
}

} // namespace

// The pure rules of the forms screens.
class TstFormsRules : public QObject
{
    Q_OBJECT
private slots:
    void keys()
    {
        QList<BuilderQuestion> entries;
        BuilderQuestion q;
        // The key is made before q joins the list. Asked again afterwards, the same label collides
        // with it and gets "_2".
        q.key = fb::keyFor("Reason", entries);
        entries << q;
        QCOMPARE(q.key, QStringLiteral("reason"));
        QCOMPARE(fb::keyFor("Reason", entries), QStringLiteral("reason_2"));
        QCOMPARE(fb::keyFor("Reason", entries, "reason"), QStringLiteral("reason")); // its own key is free
        // Long labels are cut to six words. In the next check the brackets vanish and only
        // "letter", the seventh word, is lost.
        QCOMPARE(fb::keyFor("one two three four five six seven", {}), QStringLiteral("one_two_three_four_five_six"));
        QCOMPARE(fb::keyFor("Date of joining (as per offer letter)", {}), QStringLiteral("date_of_joining_as_per_offer"));
        // A label with nothing usable in it still needs a key, so it falls back to "field".
        QCOMPARE(fb::keyFor("???", {}), QStringLiteral("field"));
        QCOMPARE(fb::keyFor(QString(60, u'a'), {}), QString(55, u'a'));
    }

    void pastedLines()
    {
        // List markers are stripped, and a line that is blank or only a marker yields no label. A
        // number and dot count as a marker even with no space after them, so "10.5 Rate" becomes
        // "5 Rate".
        QCOMPARE(fb::bulkLabels("1. Bank name\n- Branch\n• IFSC code\n-\n2) Account\n10.5 Rate\n  \n"),
                 (QStringList{"Bank name", "Branch", "IFSC code", "Account", "5 Rate"}));
        QList<BuilderQuestion> entries;
        // The second "Branch" clashes with one from the same batch, so each key must be checked
        // against the questions already appended, not just those present before the call.
        fb::appendBulk(entries, {{"Bank name", "TEXT", false, {}}, {"Branch", "TEXT", false, {}},
                                 {"IFSC code", "SELECT", true, {"A"}}, {"Branch", "TEXT", false, {}}});
        QStringList keys;
        for (const auto &e : entries)
            keys << e.key;
        QCOMPARE(keys, (QStringList{"bank_name", "branch", "ifsc_code", "branch_2"}));
        QCOMPARE(fb::bulkChoices("Low, Normal, ,Urgent"), (QStringList{"Low", "Normal", "Urgent"}));
        QCOMPARE(fb::choicesMissingText({2}), QStringLiteral("Line 2 is a choice question, so it needs at least one choice."));
        QCOMPARE(fb::choicesMissingText({1, 3}), QStringLiteral("Lines 1, 3 are choice questions, so they need their choices."));
    }

    void orderSignatureAndNote()
    {
        QList<BuilderQuestion> entries;
        for (const auto &[label, type] : QList<QPair<QString, QString>>{{"H", "SECTION"}, {"A", "TEXT"}, {"B", "TEXT"}, {"H2", "SECTION"}, {"C", "TEXT"}}) {
            BuilderQuestion q;
            q.key = fb::keyFor(label, entries);
            q.label = label;
            q.type = type;
            entries << q;
        }
        // Headings get 0 and do not advance the count, so C is question 3 although it is fifth in
        // the list. The "order" written by fieldsList does count headings and starts at 0.
        QCOMPARE(fb::rowNumbers(entries), (QList<int>{0, 1, 2, 0, 3}));
        const QJsonArray list = fb::fieldsList(entries);
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).toObject().value("order").toInt(), i);
        fb::Settings s;
        s.name = "WFH";
        const QString before = fb::signature(s, entries);
        s.name = "WFH  ";
        QCOMPARE(fb::signature(s, entries), before); // trailing blanks do not count
        // Swaps A and B only. The heading H stays first, which the last check of this test needs.
        entries.swapItemsAt(1, 2);
        QVERIFY(fb::signature(s, entries) != before);
        QCOMPARE(fb::readyNote(s, entries, fb::builtInAudiences()), QStringLiteral("3 questions · Everyone"));
        s.active = false;
        QCOMPARE(fb::readyNote(s, entries, {}), QStringLiteral("3 questions · retired, so nobody can raise it yet."));
        // s is still retired here, so this also shows that a form without questions is reported
        // ahead of its retired state.
        QList<BuilderQuestion> headings{entries.first()};
        QCOMPARE(fb::readyNote(s, headings, {}), QStringLiteral("Add at least one question people can answer."));
    }

    void answersAndLook()
    {
        // The text "true" is not the JSON boolean true, so it does not read as ticked.
        QCOMPARE(forms_ui::formatAnswer(field("a", "CHECKBOX"), QJsonValue("true")), QStringLiteral("No"));
        QCOMPARE(forms_ui::formatAnswer(field("a", "RATING"), 5), QStringLiteral("5 / 5"));
        // Amounts may arrive as text or as a number. Both get two decimals and Indian grouping,
        // where digits above the thousands go in pairs.
        QCOMPARE(forms_ui::formatAnswer(field("a", "AMOUNT"), "1250000"), QStringLiteral("₹12,50,000.00"));
        QCOMPARE(forms_ui::formatAnswer(field("a", "AMOUNT"), 1000.75), QStringLiteral("₹1,000.75"));
        QCOMPARE(forms_ui::formatAnswer(field("a", "MULTISELECT"), QJsonArray{"A", "B"}), QStringLiteral("A, B"));
        QCOMPARE(forms_ui::formatAnswer(field("a", "TEXT"), QJsonValue()), QString());
        QCOMPARE(forms_ui::formStatusColor("cancelled"), QRgb(0xFF9E9E9E));
        QCOMPARE(forms_ui::formStatusColor(""), QRgb(0xFFFF9800));
        QCOMPARE(forms_ui::formCategoryColor("finance"), forms_ui::formStatusColor("APPROVED"));
        QCOMPARE(forms_ui::formIcon("Store"), QStringLiteral("article"));
        QCOMPARE(forms_ui::formQuestionCount(1), QStringLiteral("1 question"));
    }

    // The category dot of the hub's chips (10 px) and the builder's list (12 px): an 8 px dot
    // in the colour, centred, clear of the icon's edges.
    void colourDot_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("chip") << 10;
        QTest::newRow("list") << 12;
    }

    void colourDot()
    {
        QFETCH(int, side);
        const QRgb color = 0xFF8B5CF6;
        const QImage dot = forms_ui::colourDot(color, side).pixmap(side, side).toImage();
        QCOMPARE(dot.size(), QSize(side, side));
        // For side 10, mid is 5 and the dot covers pixels 1 to 8, so 0 and 9 must be clear while 2
        // and 7 are painted. For side 12 it covers 2 to 9, with 3 and 8 probed.
        const int mid = side / 2;
        QCOMPARE(dot.pixel(mid, mid), color);
        QCOMPARE(qAlpha(dot.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(dot.pixel(0, mid)), 0);
        QCOMPARE(qAlpha(dot.pixel(side - 1, mid)), 0);
        QCOMPARE(qAlpha(dot.pixel(mid, side - 1)), 0);
        QVERIFY(qAlpha(dot.pixel(side / 2 - 3, mid)) > 0);
        QVERIFY(qAlpha(dot.pixel(side / 2 + 2, mid)) > 0);
    }

    // Numbers must read as numbers; files are held to the server's limits, named.
    void fillChecks()
    {
        const QList<FormFieldDef> qs{field("n", "NUMBER"), field("amt", "AMOUNT"), field("ok", "CHECKBOX", true),
                                     field("proof", "FILE", true), field("s", "SECTION", true)};
        FormsMeta meta;
        meta.maxFiles = 2;
        meta.maxFileMb = 1;
        QMap<QString, QList<PickedUpload>> files;
        // Three files against a limit of two, one of them 3 MB against a limit of 1 MB. The result
        // still has a single entry for "proof", the size one. The required SECTION adds no error,
        // as a heading takes no answer.
        files["proof"] = {{"proof", "/a", "a.pdf"}, {"proof", "/b", "big.pdf"}, {"proof", "/c", "c.pdf"}};
        const QMap<QString, qint64> sizes{{"/a", 10}, {"/b", 3 * 1024 * 1024}, {"/c", 10}};
        const auto errors = FormFillScreen::localErrors(qs, QJsonObject{{"n", "1.2.3"}, {"amt", "12.50"}, {"ok", false}},
                                                        files, meta, sizes);
        QCOMPARE(errors.size(), 3);
        QCOMPARE(errors.at(0), (QPair<QString, QString>{"n", "N must be a number"}));
        QCOMPARE(errors.at(1), (QPair<QString, QString>{"ok", "OK must be ticked"}));
        QCOMPARE(errors.at(2).first, QStringLiteral("proof"));
        QCOMPARE(errors.at(2).second, QStringLiteral("big.pdf is larger than 1 MB."));
        files["proof"].removeAt(1);
        // Leaves a, c and d, so the third file is the one named. "/d" has no entry in sizes and
        // raises no size error.
        files["proof"].append({"proof", "/d", "d.pdf"});
        const auto more = FormFillScreen::localErrors(qs, QJsonObject{{"ok", true}}, files, meta, sizes);
        QCOMPARE(more.size(), 1);
        QCOMPARE(more.first().second, QStringLiteral("d.pdf is one file too many: a request carries at most 2 files."));
        // With the box ticked and the number fields optional, the missing "proof" file is the
        // first error.
        QVERIFY(FormFillScreen::localErrors(qs, QJsonObject{{"ok", true}}, {}, meta).first().second.endsWith("is required"));
    }

    // "2 of 5", "approved in March 2025", 31 March 20:00 UTC counts as April.
    void allRequests()
    {
        QList<FormSubmission> all;
        // Submitter 7 appears under two spellings, with requests 0 and 1 approved and 2 to 4
        // pending. People are grouped by id, so this makes one person with 5 requests, 3 of them
        // pending.
        for (int i = 0; i < 5; ++i)
            all << raised(7, i == 0 ? "Asha Rao" : "A. Rao", i < 2 ? "APPROVED" : "PENDING", "2025-03-10T10:00:00Z");
        // Submitter 0 stands for nobody and must not appear among the people.
        all << raised(0, "Nobody", "PENDING", "2025-03-10T10:00:00Z");
        all << raised(9, "", "CANCELLED", "2025-03-31T20:00:00Z");
        all << raised(9, "", "CANCELLED", "not a date");
        const QList<ar::Submitter> people = ar::submitters(all);
        QCOMPARE(people.size(), 2);
        QCOMPARE(people.at(0).name, QStringLiteral("Asha Rao"));
        QCOMPARE(people.at(0).count, 5);
        QCOMPARE(people.at(0).pending, 3);
        QCOMPARE(people.at(1).name, QStringLiteral("Unknown"));
        QCOMPARE(people.at(1).initials(), QStringLiteral("U"));
        QCOMPARE(people.at(0).initials(), QStringLiteral("AR"));
        ar::Filters f;
        f.person = 7;
        f.status = "APPROVED";
        QCOMPARE(ar::personCount(int(ar::visible(all, f).size()), 5), QStringLiteral("2 of 5"));
        f = {};
        f.status = "APPROVED";
        f.month = 3;
        f.year = 2025;
        QCOMPARE(ar::filterWording(f), QStringLiteral("approved in March 2025"));
        f = {};
        // No year is set, so the month alone selects. 20:00 UTC on 31 March is already 1 April in
        // a zone four or more hours ahead, and the row with the unreadable date matches no month.
        f.month = 4;
        const auto april = ar::visible(all, f);
        QCOMPARE(april.size(), 1);
        QCOMPARE(april.first().submittedBy, 9);
        QCOMPARE(ar::years(all, 0), QList<int>{2025});
        f = {};
        f.status = "CANCELLED";
        // Both CANCELLED rows belong to submitter 9, so this pair of filters finds nothing. The
        // message words that status as "withdrawn".
        f.person = 7;
        QCOMPARE(ar::emptyMessage(all, f, "Asha Rao"), QStringLiteral("Asha Rao has raised nothing matching withdrawn."));
        f.person = 0;
        // The status filter is still set, but an empty list takes precedence over the filter
        // wording.
        QCOMPARE(ar::emptyMessage({}, f, {}), QStringLiteral("No requests have been raised yet."));
    }
};
// The class declares Q_OBJECT inside a .cpp file, so the .moc include below has to stay for its
// meta-object code to be built in.
NORVANE_TEST(TstFormsRules)

#include "tst_forms_rules.moc"
