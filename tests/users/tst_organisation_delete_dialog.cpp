#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/app_error.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/widgets/organisation_delete_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace norvane::test;

namespace {

QJsonObject orgDeleteOrg(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

QJsonArray orgDeletePeople(int n)
{
    QJsonArray people;
    for (int i = 1; i <= n; ++i)
        people.append(QJsonObject{{"full_name", QStringLiteral("Person %1").arg(i)},
                                  {"username", QStringLiteral("p%1@firm.in").arg(i)}});
    return people;
}

OrgPeopleLoader orgDeleteGives(QJsonArray people)
{
    return [people]() -> QCoro::Task<QJsonArray> { co_return people; };
}

// Lets a test finish the loader when it chooses.
class OrgDeleteGate : public QObject
{
    Q_OBJECT
signals:
    void open();
};

struct OrgDeleteOutcome
{
    bool done = false;
    std::optional<OrgDeleteChoice> choice;
};

QCoro::Task<> orgDeleteRun(QWidget *context, OrgPeopleLoader loader, QJsonObject org,
                           QList<QJsonObject> others, std::shared_ptr<OrgDeleteOutcome> out)
{
    out->choice = co_await organisation_delete_dialog::showOrganisationDeleteDialog(
        context, std::move(loader), org, others);
    out->done = true;
}

QString orgDeleteText(QWidget *dialog, const QString &name)
{
    auto *label = findChildWidget<QLabel>(dialog, name);
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

// The delete question: who is in the organisation and where they go.
class TstOrganisationDeleteDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    std::shared_ptr<OrgDeleteOutcome> show(OrgPeopleLoader loader, QList<QJsonObject> others)
    {
        auto out = std::make_shared<OrgDeleteOutcome>();
        QCoro::Task<> task = orgDeleteRun(m_window.get(), std::move(loader),
                                          orgDeleteOrg(7, "Ops Hub"), std::move(others), out);
        return out;
    }

private slots:
    void init()
    {
        installFakePlatform();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void namesLine_data()
    {
        QTest::addColumn<QJsonArray>("people");
        QTest::addColumn<QString>("line");
        QTest::newRow("five") << orgDeletePeople(5)
                              << QStringLiteral("Person 1, Person 2, Person 3 +2 more");
        QTest::newRow("three") << orgDeletePeople(3)
                               << QStringLiteral("Person 1, Person 2, Person 3");
        QTest::newRow("login when no full name")
            << QJsonArray{QJsonObject{{"full_name", "  "}, {"username", "omar@firm.in"}},
                          QJsonObject{{"full_name", " Asha Rao "}, {"username", "asha"}}}
            << QStringLiteral("omar@firm.in, Asha Rao");
    }
    void namesLine()
    {
        QFETCH(QJsonArray, people);
        QFETCH(QString, line);
        QCOMPARE(OrganisationDeleteDialog::namesLine(people), line);
    }

    void nobodyInItDeletesWithNoTarget()
    {
        auto out = show(orgDeleteGives({}), {orgDeleteOrg(1, "A"), orgDeleteOrg(2, "B")});
        QDialog *dialog = waitForDialog(QStringLiteral("organisationDeleteDialog"));
        QVERIFY(dialog);
        QCOMPARE(orgDeleteText(dialog, "orgDeleteMessage"),
                 QStringLiteral("Delete \"Ops Hub\"? Nobody is in it, and this can't be undone."));
        auto *confirm = child<QPushButton>(dialog, "orgDeleteConfirm");
        QCOMPARE(confirm->text(), QStringLiteral("Delete"));
        QVERIFY(!findChildWidget<SearchableDropdown>(dialog, "orgDeleteTarget"));
        click(confirm);
        QVERIFY(waitUntil([&] { return out->done; }));
        QVERIFY(out->choice.has_value());
        QVERIFY(!out->choice->targetId.has_value());
    }

    void theOnlyOtherOrganisationIsChosenAtOnce()
    {
        auto out = show(orgDeleteGives(orgDeletePeople(5)), {orgDeleteOrg(3, "Quellmar")});
        QDialog *dialog = waitForDialog(QStringLiteral("organisationDeleteDialog"));
        QVERIFY(dialog);
        QCOMPARE(orgDeleteText(dialog, "orgDeleteMessage"),
                 QStringLiteral("5 user(s) are in \"Ops Hub\". Move them to another"
                                " organisation, then it can be deleted."));
        QCOMPARE(orgDeleteText(dialog, "orgDeletePeople"),
                 QStringLiteral("Person 1, Person 2, Person 3 +2 more"));
        QCOMPARE(child<SearchableDropdown>(dialog, "orgDeleteTarget")->currentValue().toLongLong(),
                 3);
        auto *confirm = child<QPushButton>(dialog, "orgDeleteConfirm");
        QCOMPARE(confirm->text(), QStringLiteral("Move && delete"));
        click(confirm);
        QVERIFY(waitUntil([&] { return out->done; }));
        QCOMPARE(out->choice->targetId, std::optional<qint64>(3));
    }

    void twoOthersWaitForAChoice()
    {
        auto out = show(orgDeleteGives(orgDeletePeople(2)),
                        {orgDeleteOrg(3, "Quellmar"), orgDeleteOrg(4, "Brevanta")});
        QDialog *dialog = waitForDialog(QStringLiteral("organisationDeleteDialog"));
        QVERIFY(dialog);
        auto *confirm = child<QPushButton>(dialog, "orgDeleteConfirm");
        QVERIFY(!confirm->isEnabled());
        auto *target = child<SearchableDropdown>(dialog, "orgDeleteTarget");
        QCOMPARE(target->items().size(), 2);
        emit target->changed(QVariant(qint64(4)));
        QVERIFY(confirm->isEnabled());
        click(confirm);
        QVERIFY(waitUntil([&] { return out->done; }));
        QCOMPARE(out->choice->targetId, std::optional<qint64>(4));
    }

    void noOtherOrganisationCannotBeDeleted()
    {
        auto out = show(orgDeleteGives(orgDeletePeople(2)), {});
        QDialog *dialog = waitForDialog(QStringLiteral("organisationDeleteDialog"));
        QVERIFY(dialog);
        QCOMPARE(orgDeleteText(dialog, "orgDeleteMessage"),
                 QStringLiteral("2 user(s) are in \"Ops Hub\", and there's no other organisation"
                                " to move them to. Add one first, or move them individually,"
                                " then delete this."));
        QVERIFY(!findChildWidget<SearchableDropdown>(dialog, "orgDeleteTarget"));
        QVERIFY(!findChildWidget<QLabel>(dialog, "orgDeletePeople"));
        QVERIFY(!child<QPushButton>(dialog, "orgDeleteConfirm")->isEnabled());
        click(dialog, "orgDeleteCancel");
        QVERIFY(waitUntil([&] { return out->done; }));
        QVERIFY(!out->choice.has_value());
    }

    void loaderFailureKeepsDeleteDisabled()
    {
        OrgPeopleLoader failing = []() -> QCoro::Task<QJsonArray> {
            throw AppError(QStringLiteral("Exception: Failed to load organisation"), 500);
            co_return QJsonArray();
        };
        auto out = show(failing, {orgDeleteOrg(3, "Quellmar")});
        QDialog *dialog = waitForDialog(QStringLiteral("organisationDeleteDialog"));
        QVERIFY(dialog);
        QCOMPARE(orgDeleteText(dialog, "orgDeleteError"),
                 QStringLiteral("Failed to load organisation"));
        auto *confirm = child<QPushButton>(dialog, "orgDeleteConfirm");
        QVERIFY(!confirm->isEnabled());
        click(dialog, "orgDeleteCancel");
        QVERIFY(waitUntil([&] { return out->done; }));
        QVERIFY(!out->choice.has_value());
    }

    void spinsWhileLoadingAndDropsALateAnswer()
    {
        OrgDeleteGate gate;
        OrgPeopleLoader slow = [&gate]() -> QCoro::Task<QJsonArray> {
            co_await qCoro(&gate, &OrgDeleteGate::open);
            co_return orgDeletePeople(1);
        };
        auto *dialog = new OrganisationDeleteDialog(slow, orgDeleteOrg(7, "Ops Hub"),
                                                    {orgDeleteOrg(3, "Quellmar")}, m_window.get());
        QVERIFY(dialog->isLoading());
        QVERIFY(findChildWidget<QWidget>(dialog, "orgDeleteSpinner"));
        QVERIFY(!child<QPushButton>(dialog, "orgDeleteConfirm")->isEnabled());
        dialog->reject();
        QSignalSpy loaded(dialog, &OrganisationDeleteDialog::loadFinished);
        emit gate.open();
        QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), 0);
        QVERIFY(dialog->people().isEmpty());
        delete dialog;
    }
};
NORVANE_TEST(TstOrganisationDeleteDialog)
#include "tst_organisation_delete_dialog.moc"
