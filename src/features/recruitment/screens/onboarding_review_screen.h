#pragma once

// HR's review of the onboarding details new joiners have submitted: approve (the server copies
// them onto the record) or send back with a note. A card stays disabled while its own decision
// runs, whatever happens on the other cards.

#include "features/recruitment/screens/recruit_page.h"

#include <QJsonArray>
#include <QSet>

namespace send {
struct Outcome;
}

class OnboardingReviewScreen : public RecruitPage
{
    Q_OBJECT
public:
    explicit OnboardingReviewScreen(QWidget *parent = nullptr);

    struct Field
    {
        const char *key;
        const char *label;
    };
    static const QList<Field> &fields();
    // The filled fields (label, value as stored) and the labels of the blank ones.
    static QList<QPair<QString, QString>> filled(const QJsonObject &submission);
    static QStringList blank(const QJsonObject &submission);

    const QJsonArray &items() const { return m_items; }
    bool isBusy(qint64 id) const { return m_busy.contains(id); }
    QCoro::Task<> approve(QJsonObject submission);
    QCoro::Task<> reject(QJsonObject submission);

protected:
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QList<WfStat> stats() const override;
    int skeletonRows() const override { return 3; }
    int skeletonHeight() const override { return 180; }

private:
    QWidget *reviewCard(const QJsonObject &submission);
    QCoro::Task<send::Outcome> decide(qint64 id, bool approve, QString note);
    // Sends the decision with its card locked: done is told on success, and the list is read
    // again unless it was refused or failed.
    QCoro::Task<> decideThenReload(qint64 id, bool approve, QString note, QString done);

    QJsonArray m_items;
    QSet<qint64> m_busy;
};
