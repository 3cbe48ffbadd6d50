/*
 * Builds the deal overview cards and their table models straight from hand-written JSON, without a
 * backend, and checks what they show while waiting, failed, empty and filled. A record is wrapped
 * in a state, the state is handed to a card builder, and the resulting widget tree is searched by
 * object name or text. The tests build a new card for each state they check. The cards have no
 * parent, so each is held in a unique_ptr.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/error_retry_block.h"
#include "features/recovery_tracking/models/deal_overview.h"
#include "features/recovery_tracking/models/deal_overview_models.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery_tracking/widgets/deal_overview_cards.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <memory>

using norvane::test::showsText;

namespace {

// The extra keys go in last, so one named "section" or "label" would replace the value given as an
// argument.
QJsonObject overviewSlot(const QString &section, const QString &label,
                         const QJsonObject &extra = {})
{
    QJsonObject s{{"section", section}, {"label", label}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

// The record is set even when the object is empty, and that means loaded with nothing in it. Only
// a state whose record is unset counts as still waiting, which is why one test resets it.
DealOverviewState overviewState(const QJsonObject &record)
{
    DealOverviewState s;
    s.deal = QJsonObject{{"id", 5}, {"deal_code", "RS-1"}};
    s.record = record;
    return s;
}

// Texts come in the order in which findChildren walks the tree, and the expected lists rely on
// that order. Labels that are hidden are included.
QStringList labelTexts(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

} // namespace

class DealOverviewCardsTest : public QObject
{
    Q_OBJECT
private slots:
    // With neither record nor error, pending() gives a loading view. An error gives the failed
    // view, whatever else is set. A record without an error gives null, which leaves the card free
    // to draw its content.
    void pendingRule()
    {
        DealOverviewState s;
        s.deal = QJsonObject{{"id", 5}};
        int retried = 0;
        s.retry = [&retried] { ++retried; };
        std::unique_ptr<QWidget> waiting(deal_overview_cards::pending(s));
        auto *waitingState = qobject_cast<LoadedStateView *>(waiting.get());
        QVERIFY(waitingState);
        QCOMPARE(waitingState->phase(), LoadedStateView::Phase::Loading);
        // isVisible() is false for children of a window that was never shown, so the widget has to
        // be shown first.
        waiting->show();
        QVERIFY(waiting->findChild<QWidget *>("overviewLoading")->isVisible());

        s.record = QJsonObject{}; // an earlier record, then a failure: the failure shows
        s.error = "Request failed (500).";
        // Record, error and loading are now all set at once, so the check below proves that the
        // error outranks the other two.
        s.loading = true;
        std::unique_ptr<QWidget> failed(deal_overview_cards::historyCard(s));
        auto *state = failed->findChild<LoadedStateView *>("overviewState");
        QVERIFY(state);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QString("Request failed (500)."));
        // The table is not built at all on a failure, so no earlier rows can be seen.
        QVERIFY(!failed->findChild<QWidget *>("historyTable"));
        // The signal must reach the retry function in the state, and exactly once.
        emit state->retryRequested();
        QCOMPARE(retried, 1);

        s.error.reset();
        s.loading = false;
        QVERIFY(!deal_overview_cards::pending(s));
    }

    void signUpDetailsByCaseCount()
    {
        const QJsonObject staff{{"id", 2}, {"name", "Ravi"}, {"code", "E2"}};
        QJsonObject record{{"ba_name", "BA One"}, {"rm", staff}, {"cases", QJsonArray{}}};
        // Each card gets labels of its own, since a widget can have only one parent. The last cell
        // is left null.
        auto build = [](const DealOverviewState &s) {
            DealOverviewFormCells cells{new QLabel("deal"), new QLabel("folio"),
                                        new QLabel("acquired"), nullptr};
            return std::unique_ptr<QWidget>(deal_overview_cards::signUpCard(s, cells));
        };
        auto none = build(overviewState(record));
        QCOMPARE(none->findChildren<RecoveryReadOnly *>("signUpValue").size(), 5); // staff only
        QVERIFY(showsText(none.get(), "(E2) Ravi"));

        record["cases"] =
            QJsonArray{QJsonObject{{"current_company_name", "Acme Ltd"}, {"price", 1250}}};
        auto one = build(overviewState(record));
        // Six more values than with no case at all. With a single case the staff have no grid of
        // their own.
        QCOMPARE(one->findChildren<RecoveryReadOnly *>("signUpValue").size(), 11);
        QVERIFY(!one->findChild<QWidget *>("staffGrid"));

        // From two cases on, each has a numbered heading and the staff move to a separate grid.
        // The company name is put in capitals, and the empty second case is headed by its number
        // alone.
        record["cases"] =
            QJsonArray{QJsonObject{{"current_company_name", "Acme Ltd"}}, QJsonObject{}};
        auto two = build(overviewState(record));
        QCOMPARE(labelTexts(two.get(), "overviewHeading"),
                 QStringList({"CASE 1  ·  ACME LTD", "CASE 2"}));
        QVERIFY(two->findChild<QWidget *>("staffGrid"));

        // The cases are still in the local record, but the state no longer has it, so the card
        // must wait and leave the folio cell out.
        DealOverviewState loading = overviewState(record);
        loading.record.reset();
        auto waiting = build(loading); // deal code alone, then the progress line
        QVERIFY(waiting->findChild<QWidget *>("overviewLoading"));
        QVERIFY(!showsText(waiting.get(), "folio"));
    }

    void documentsByGroupAndSection()
    {
        // The holder slot stands between the two case slots on purpose, to show that slots are
        // gathered by section. Sections come in order of first appearance: case documents, then
        // holder documents.
        const QJsonObject summary{
            {"holders",
             QJsonArray{QJsonObject{{"name", "Meera"},
                                    {"holding_percent", 50},
                                    {"death_certificate_file",
                                     QJsonObject{{"name", "dc.pdf"}, {"url", "/m/dc.pdf"}}}}}},
            {"claimants", QJsonArray{QJsonObject{{"name", "Arjun"}}}},
            {"case_types", QJsonArray{"Transmission", "IEPF"}},
            {"updated_at", "2024-05-01T04:30:00Z"},
            {"documents",
             QJsonArray{overviewSlot("Case Documents", "Affidavit",
                                     {{"prepared_by", QJsonObject{{"name", "Asha"}}}}),
                        overviewSlot("Holder Documents", "PAN"),
                        overviewSlot("Case Documents", "Deed",
                                     {{"file", QJsonObject{{"name", "a.pdf"}}},
                                      {"files", QJsonArray{QJsonObject{{"name", "a.pdf"}},
                                                           QJsonObject{{"name", "b.pdf"}},
                                                           QJsonObject{{"name", "c.pdf"}}}}})}}};
        // Codes are given in small letters and shown in capitals. The second deal has no
        // documents, so it yields a heading and the one note counted below.
        const QJsonObject record{
            {"documents_by_case",
             QJsonArray{QJsonObject{{"deal_code", "rs-1"}, {"documents", summary}},
                        QJsonObject{{"deal_code", "rs-2"}}}}};
        std::unique_ptr<QWidget> card(deal_overview_cards::documentsCard(overviewState(record)));
        const QStringList headings = labelTexts(card.get(), "overviewHeading");
        QCOMPARE(headings, QStringList({"RS-1", "CASE DOCUMENTS", "HOLDER DOCUMENTS", "RS-2"}));
        QCOMPARE(card->findChildren<QWidget *>("noDocumentsNote").size(), 1);
        QVERIFY(showsText(card.get(), "To be prepared by Asha"));
        QVERIFY(showsText(card.get(), "Not uploaded"));
        // The time is stored in UTC and shown in Indian time: 04:30 plus 5:30 is 10:00 AM.
        QVERIFY(showsText(card.get(), "Last updated on 01-05-24, 10:00 AM"));
        // Two case types share one line, and the deal without types adds none.
        QCOMPARE(card->findChildren<QWidget *>("caseTypeLine").size(), 1);
        QCOMPARE(card->findChildren<RecoveryInfo *>().size(), 1 + 1 + 1 + 3);

        // The slot at index 2 names a.pdf both as its file and in its files. It is taken once, so
        // there are three lines and not four. Only the first carries the label, and the others
        // continue it.
        const auto lines =
            deal_overview::slotLines(summary["documents"].toArray().at(2).toObject());
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).label, QString("Deed"));
        QVERIFY(lines.at(1).label.isEmpty());

        // Holders come before claimants, so Meera is row 0 and Arjun row 1. Arjun has no holding
        // percentage, which shows as a dash.
        DealOverviewPeopleModel people(summary);
        // Checks that the model keeps to Qt's item model rules. It is declared after the model, so
        // it is destroyed first.
        QAbstractItemModelTester tester(&people);
        QCOMPARE(people.rowCount(), 2);
        QCOMPARE(people.index(0, 5).data().toString(), QString("50%"));
        QCOMPARE(people.index(1, 5).data().toString(), QString("-"));
        QCOMPARE(people.index(0, 3).data().toString(), QString("dc.pdf")); // certificate, no status
        QVERIFY(people.index(0, 3).data(deal_overview_roles::FileRole).isValid());
        QCOMPARE(people.index(1, 0).data().toString(), QString("Claimant"));

        std::unique_ptr<QWidget> empty(
            deal_overview_cards::documentsCard(overviewState(QJsonObject{})));
        QVERIFY(showsText(empty.get(), "Document not attached against this deal code"));
    }

    void historyMarksCurrentAndCorrected()
    {
        // Being current goes by position and being corrected by id, so the two marks fall on
        // different rows here: the first is current, and id 41 in the second is being corrected.
        const QJsonArray updates{
            QJsonObject{{"id", 40},
                        {"code", "SU-3"},
                        {"attachment", QJsonObject{{"name", "x.pdf"}}},
                        {"follow_up_date", "2024-06-10"},
                        {"case_status", "ACTIVE"},
                        {"case_status_label", "Active"}},
            QJsonObject{{"id", 41}, {"code", "SU-2"}, {"follow_up_date", "soon"}},
            QJsonObject{{"id", 42}, {"code", "SU-1"}}};
        DealOverviewHistoryModel model(deal_overview::updates(QJsonObject{{"updates", updates}}),
                                       "RS-1", 41);
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.columnCount(), 20);
        QCOMPARE(model.index(0, DealOverviewHistoryModel::Status).data().toString(),
                 QString("Current"));
        QCOMPARE(model.index(2, DealOverviewHistoryModel::Status).data().toString(),
                 QString("Previous"));
        QCOMPARE(model.index(1, 0).data(recovery_table_widgets::SecondLineRole).toString(),
                 QString("Being corrected"));
        // A row that is not being corrected has no second line.
        QVERIFY(
            model.index(0, 0).data(recovery_table_widgets::SecondLineRole).toString().isEmpty());
        // The updates carry no deal code, so this column is filled from the code given to the
        // model.
        QCOMPARE(model.index(2, 1).data().toString(), QString("RS-1"));
        // The date is turned round from 2024-06-10 to 10-06-2024. "soon" cannot be read as a date
        // and becomes a dash.
        QCOMPARE(model.index(0, 17).data().toString(), QString("10-06-2024"));
        QCOMPARE(model.index(1, 17).data().toString(), QString("-"));
        QVERIFY(model.index(0, DealOverviewHistoryModel::Attachments)
                    .data(deal_overview_roles::FileRole)
                    .isValid());
        QCOMPARE(model.index(1, DealOverviewHistoryModel::Attachments).data().toString(),
                 QString("-"));

        DealOverviewState s = overviewState(QJsonObject{{"updates", updates}});
        std::unique_ptr<QWidget> card(deal_overview_cards::historyCard(s));
        QCOMPARE(labelTexts(card.get(), "historyStatus"),
                 QStringList({"Current", "Previous", "Previous"}));
        // An empty record has been loaded, so the card says that there is nothing yet and shows no
        // progress line.
        std::unique_ptr<QWidget> none(
            deal_overview_cards::historyCard(overviewState(QJsonObject{})));
        QVERIFY(showsText(none.get(), "No status has been filled against this deal code yet."));
        std::unique_ptr<QWidget> couriers(
            deal_overview_cards::couriersCard(overviewState(QJsonObject{})));
        QVERIFY(showsText(couriers.get(), "No courier entered against this deal code yet."));
    }
};

NORVANE_TEST(DealOverviewCardsTest)
#include "tst_deal_overview_cards.moc"
