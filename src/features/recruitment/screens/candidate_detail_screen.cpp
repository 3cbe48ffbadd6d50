#include "features/recruitment/screens/candidate_detail_screen.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::textOf;
using recruitment_ui::str;

send::SendGuard *stageGuard(QObject *holder)
{
    return holder->findChild<send::SendGuard *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

CandidateDetailScreen::CandidateDetailScreen(const QJsonObject &candidate, QWidget *parent)
    : RecruitPage(QStringLiteral("candidateDetailScreen"),
                  str(candidate, "name").trimmed().isEmpty() ? QStringLiteral("Unnamed applicant")
                                                            : str(candidate, "name").trimmed(),
                  QStringLiteral("Candidate record"), QStringLiteral("candidates"), parent),
      m_candidate(candidate), m_guardHolder(new QObject(this))
{
    new send::SendGuard(m_guardHolder, {QStringLiteral("the stage"), QStringLiteral("changed")});
}

QCoro::Task<> CandidateDetailScreen::prepare()
{
    QPointer<CandidateDetailScreen> self(this);
    const bool can = co_await Hrms::canEdit(QStringLiteral("candidates"));
    if (self)
        m_canEdit = can;
}

QCoro::Task<std::function<void()>> CandidateDetailScreen::fetch()
{
    QPointer<CandidateDetailScreen> self(this);
    auto t = HrmsService::fetchCandidate(intOf(m_candidate.value(QStringLiteral("id"))));
    const QJsonObject record = co_await std::move(t);
    co_return [self, record] {
        if (self)
            self->m_candidate = record;
    };
}

QWidget *CandidateDetailScreen::content()
{
    const QString stage = str(m_candidate, "status");
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *name = label(str(m_candidate, "name").trimmed().isEmpty() ? QStringLiteral("Unnamed applicant")
                                                                   : str(m_candidate, "name"),
                       18, 800);
    head->addWidget(name, 1);
    auto *pill = new WfPill(Recruit::titleCase(stage), Recruit::stageColor(stage), Recruit::stageIcon(stage), true);
    pill->setObjectName(QStringLiteral("candidateStage"));
    head->addWidget(pill);
    col->addLayout(head);
    QList<QWidget *> chips;
    for (const auto &[key, icon] : QList<QPair<const char *, const char *>>{
             {"job_title", "work"}, {"email", "mail"}, {"phone", "phone"}, {"referred_by_name", "handshake"}})
        if (!str(m_candidate, key).trimmed().isEmpty())
            chips << new WfMetaChip(str(m_candidate, key), QString::fromLatin1(icon));
    const QString applied = date_utils::formatIst(m_candidate.value(QStringLiteral("applied_on")),
                                                  QStringLiteral("d MMM y"));
    if (!applied.isEmpty())
        chips << new WfMetaChip(QStringLiteral("Applied ") + applied, QStringLiteral("event"));
    col->addWidget(recruit_widgets::flowRow(chips));
    const QString notes = str(m_candidate, "notes").trimmed();
    if (!notes.isEmpty())
        col->addWidget(label(notes, 13, 400, QColor(0xFF475569), true));
    const QString resume = str(m_candidate, "resume").trimmed();
    if (!resume.isEmpty()) {
        auto *open = new QPushButton(icons::icon(QStringLiteral("description")), QStringLiteral("Resume"));
        open->setObjectName(QStringLiteral("openResume"));
        workforce_ui::wfSecondaryButton(open, QColor(0xFF004B93));
        QPointer<CandidateDetailScreen> self(this);
        connect(open, &QPushButton::clicked, this, [self, resume] {
            if (self)
                detach(media_auth::openRemoteDocument(self, resume));
        });
        col->addWidget(open, 0, Qt::AlignLeft);
    }
    if (m_canEdit) {
        auto *row = new QHBoxLayout;
        auto *pick = new SearchableDropdown;
        pick->setObjectName(QStringLiteral("stagePick"));
        pick->setLabel(QStringLiteral("Move to"));
        QList<DropdownItem> items;
        for (const QString &s : Recruit::stages())
            if (s != stage)
                items << DropdownItem{s, Recruit::titleCase(s), {}, Recruit::stageIcon(s)};
        pick->setItems(items);
        auto *move = new QPushButton(QStringLiteral("Move"));
        move->setObjectName(QStringLiteral("moveStage"));
        workforce_ui::wfPrimaryButton(move);
        stageGuard(m_guardHolder)->addControl(move);
        connect(move, &QPushButton::clicked, this, [this, pick] {
            const QString to = pick->currentValue().toString();
            if (!to.isEmpty())
                detach(moveTo(to));
        });
        row->addWidget(pick, 1);
        row->addWidget(move);
        col->addLayout(row);
    }
    col->addStretch(1);
    WfCard::Options o;
    o.accent = Recruit::stageColor(stage);
    auto *card = new WfCard(inner, o);
    return recruit_widgets::scrollList({card}, QMargins(16, 16, 16, 24));
}

QCoro::Task<> CandidateDetailScreen::moveTo(QString stage)
{
    QPointer<CandidateDetailScreen> self(this);
    const qint64 id = intOf(m_candidate.value(QStringLiteral("id")));
    send::SendGuard *guard = stageGuard(m_guardHolder);
    guard->setShowsErrors(false);
    send::SendStep step = [id, stage](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto call = HrmsService::setCandidateStage(id, stage);
            co_await std::move(call);
            co_return send::Outcome::done();
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    auto sending = guard->run(send::fingerprint(QJsonObject{{"id", id}, {"status", stage}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!outcome.ok()) {
        workforce_ui::wfSnack(this, outcome.message, true);
        co_return;
    }
    workforce_ui::wfSnack(this, QStringLiteral("Moved to ") + Recruit::titleCase(stage));
    co_await load();
}
