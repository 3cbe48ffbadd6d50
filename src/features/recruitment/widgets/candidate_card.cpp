/*
 * Builds a tappable card for one candidate from a JSON object, all in the constructor: a top row
 * with avatar, name and stage, then a flow of fact chips, then the next interview. The stage sets
 * the tint of both the pill and the card's accent, and decides whether the next interview is
 * shown. Facts that are blank or zero are left out, so sparse records give shorter cards.
 */
#include "features/recruitment/widgets/candidate_card.h"

#include "core/utils/date_utils.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CandidateCard::CandidateCard(const QJsonObject &candidate, std::function<void()> onTap,
                             bool showPosting, QWidget *parent)
    : QWidget(parent), m_candidate(candidate)
{
    using recruit_widgets::label;
    using recruitment_ui::intOf;
    using recruitment_ui::str;
    setObjectName(QStringLiteral("candidateCard"));
    const QString stage = str(candidate, "status");
    const QColor tint = Recruit::stageColor(stage);

    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    QString name = str(candidate, "name").trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Unnamed applicant");
    top->addWidget(new WfAvatar(QJsonObject{{QStringLiteral("full_name"), name}}, 40), 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *nameLabel = label(name, 15, 700, QColor(0xFF0F172A));
    nameLabel->setObjectName(QStringLiteral("candidateName"));
    names->addWidget(nameLabel);
    const QString email = str(candidate, "email").trimmed();
    if (!email.isEmpty())
        names->addWidget(label(email, 12, 400, QColor(0xFF64748B)));
    top->addLayout(names, 1);
    auto *pill = new WfPill(Recruit::titleCase(stage), tint, Recruit::stageIcon(stage), true);
    pill->setObjectName(QStringLiteral("candidateStage"));
    top->addWidget(pill, 0, Qt::AlignTop);
    col->addLayout(top);

    QList<QWidget *> chips;
    // Drops blank text, so plain fields such as the phone can be passed in unchecked. Text with a
    // prefix is never blank, which is why the applied date and the referrer are tested before
    // their chips are made.
    const auto chip = [&chips](const QString &text, const char *icon, const QColor &color = {}) {
        if (!text.trimmed().isEmpty())
            chips << new WfMetaChip(text, QLatin1String(icon), color);
    };
    // Posting and department are optional, for lists where the posting is already clear.
    if (showPosting) {
        chip(str(candidate, "job_title"), "work");
        chip(str(candidate, "department_name"), "apartment");
    }
    chip(str(candidate, "phone"), "call");
    const QString applied = date_utils::formatIst(candidate.value(QStringLiteral("applied_on")),
                                                  QStringLiteral("d MMM y"));
    if (!applied.isEmpty())
        chip(QStringLiteral("Applied ") + applied, "event");
    const QString referrer = str(candidate, "referred_by_name").trimmed();
    if (!referrer.isEmpty())
        chip(QStringLiteral("Referred by ") + referrer, "handshake");
    const qint64 interviews = intOf(candidate.value(QStringLiteral("interview_count")));
    if (interviews > 0)
        chip(Recruit::plural(interviews, QStringLiteral("interview")), "event_available");
    const qint64 noShows = intOf(candidate.value(QStringLiteral("no_show_count")));
    if (noShows > 0)
        chip(Recruit::plural(noShows, QStringLiteral("no-show")), "no_accounts", QColor(0xFFBE185D));
    const QJsonValue average = candidate.value(QStringLiteral("scorecard_average"));
    // The average must be a number. A null or absent one gives no chip, even if a scorecard count
    // is present.
    if (average.isDouble())
        chip(recruitment_ui::reportScore(average) + QStringLiteral(" · ") +
                 Recruit::plural(intOf(candidate.value(QStringLiteral("scorecard_count"))),
                                 QStringLiteral("scorecard")),
             "star");
    // Without chips no flow row is added, which avoids an empty gap in the column.
    if (!chips.isEmpty())
        col->addWidget(recruit_widgets::flowRow(chips));
    const QString next = date_utils::formatIst(candidate.value(QStringLiteral("next_interview_at")));
    // A hired or rejected candidate shows no next interview, even when the record still carries a
    // date for one.
    if (!next.isEmpty() && stage != u"HIRED" && stage != u"REJECTED") {
        auto *line = label(QStringLiteral("Next interview ") + next, 12, 600, QColor(0xFF004B93));
        line->setObjectName(QStringLiteral("candidateNextInterview"));
        col->addWidget(line);
    }

    WfCard::Options o;
    o.accent = tint;
    // The callback is moved into the card's options, so onTap must not be used after this point.
    o.onTap = std::move(onTap);
    auto *card = new WfCard(inner, o);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}
