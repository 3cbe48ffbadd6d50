/*
 * Counts what the loaded people records say about the reporting tree, and draws the result as a
 * card with a clickable header and a foldable list of findings. buildOrgInsights keeps no state:
 * it links people by employee id, walks the links for depth and branch size, then words the
 * headline and findings. OrgInsightCard builds its widgets once from that result, so new data or a
 * change of fold means a new card, and its Before argument says what to animate from.
 */
#include "features/employees/org/org_insights.h"
#include "core/widgets/effects.h"

#include "features/employees/org/person_sheet.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "core/theme/icons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using employee_ui::iconLabel;
using employee_ui::label;
using person_name::text;
using org_person::intOf;

namespace {

QString plural(qint64 n, const QString &one, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

} // namespace

namespace org_insights {

// Works in passes over one table keyed by id: link, walk, pick out leads and off-team people, then
// word the results. Take ids 1 to 5, where 2 and 3 report to 1, 4 reports to 2, and 5 has no
// manager. The leads are 1 and 2, the depth is 3, the largest branch is 1's with 4 people, and 5
// is on no team. The headline starts "5 people across 2 teams, but 1 is on no team at all".
OrgInsights buildOrgInsights(const QList<QJsonObject> &people, int unplacedCount)
{
    // Ids in the order they first appear. QHash has no steady order, so the later passes go
    // through this list to keep ties and output repeatable.
    QList<qint64> order;
    QHash<qint64, QJsonObject> byId;
    for (const QJsonObject &p : people)
        if (const auto id = intOf(p, QStringLiteral("employee_id"))) {
            // A repeated id keeps its first place in order, while its last record wins in byId.
            if (!byId.contains(*id))
                order << *id;
            byId.insert(*id, p);
        }
    // A manager counts if their record is loaded too. Somebody whose manager id is not among
    // people is treated as having no manager, and so heads a branch or ends up off the team.
    auto managerOf = [&](qint64 id) -> std::optional<qint64> {
        const auto m = intOf(byId.value(id), QStringLiteral("reporting_manager_id"));
        return m && byId.contains(*m) ? m : std::nullopt;
    };
    QHash<qint64, QList<qint64>> reports;
    for (qint64 id : order)
        if (const auto m = managerOf(id))
            reports[*m] << id;
    QSet<qint64> visited;
    QHash<qint64, int> branch;
    int depth = 0;
    // Returns the size of the branch under id, id included, and raises depth to the deepest level
    // met. The visited check ends a loop of managers: if 1 reports to 2 and 2 to 1, a walk from 1
    // counts both, then gets 0 on meeting 1 again, giving sizes 2 and 1.
    std::function<int(qint64, int)> walk = [&](qint64 id, int d) -> int {
        if (visited.contains(id))
            return 0;
        visited.insert(id);
        depth = std::max(depth, d);
        int size = 1;
        for (qint64 r : reports.value(id))
            size += walk(r, d + 1);
        branch.insert(id, size);
        return size;
    };
    // The tops go first, so levels are counted from the head of a branch and not from somebody in
    // its middle.
    for (qint64 id : order)
        if (!managerOf(id))
            walk(id, 1);
    // Whoever is left sits in or below a loop of managers, with no top to start from. They still
    // get a size and a depth, from the first unvisited id in order.
    for (qint64 id : order)
        if (!visited.contains(id))
            walk(id, 1);
    QList<qint64> leads;
    for (qint64 id : order)
        if (!reports.value(id).isEmpty())
            leads << id;
    // The strict comparison lets the first lead in order keep a tie. A lead has been walked and
    // has a size of at least 1, so largest is set whenever leads is not empty.
    std::optional<qint64> largest;
    int best = 0;
    for (qint64 id : leads) {
        const int size = branch.value(id, 1);
        if (size > best) {
            best = size;
            largest = id;
        }
    }
    // Both ends must be missing: no loaded manager and no reports. The second test keeps a top
    // manager with a team off this list.
    QList<QJsonObject> offTeam;
    for (qint64 id : order)
        if (!managerOf(id) && reports.value(id).isEmpty())
            offTeam << byId.value(id);
    // The finding below quotes the first name, so it agrees with the head of the offTeam list.
    // Capitals sort before lower case.
    std::stable_sort(offTeam.begin(), offTeam.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a.value(QStringLiteral("name"))) < text(b.value(QStringLiteral("name")));
    });
    // Counted over people and not order, because records without an employee_id are not in byId
    // and must be seen here too.
    int noRecord = 0, admins = 0, noRole = 0;
    for (const QJsonObject &p : people) {
        noRecord += intOf(p, QStringLiteral("employee_id")) ? 0 : 1;
        admins += p.value(QStringLiteral("is_hrms_admin")) == QJsonValue(true) ? 1 : 0;
        bool hrms = false;
        for (const QJsonValue &v : p.value(QStringLiteral("portals")).toArray())
            hrms = hrms || v.toString() == u"HRMS";
        noRole += hrms && text(p.value(QStringLiteral("hrms_role"))).isEmpty() ? 1 : 0;
    }
    const QString leadName = largest ? text(byId.value(*largest).value(QStringLiteral("name"))) : QString();
    OrgInsights out;
    const int T = int(leads.size());
    const int O = int(offTeam.size());
    // The appends from here on fix the order in which findings show, and a zero count leaves its
    // finding out. The test also guards offTeam.first(), which needs a list that is not empty.
    if (O > 0)
        out.findings << OrgSignal{QStringLiteral("off_team"), QStringLiteral("bad"), QStringLiteral("%1 on no team").arg(O),
                                 O == 1 ? text(offTeam.first().value(QStringLiteral("name"))) +
                                              QStringLiteral(" has no reporting manager, so their leave and expenses reach nobody.")
                                        : QStringLiteral("No reporting manager, so their leave and expenses reach nobody. Start with ") +
                                              text(offTeam.first().value(QStringLiteral("name"))) + QLatin1Char('.')};
    if (noRecord > 0)
        out.findings << OrgSignal{QStringLiteral("no_employee_record"), QStringLiteral("warn"),
                                 QStringLiteral("%1 without an employee record").arg(noRecord),
                                 QStringLiteral("CRM or LMS users only. They show on this chart but cannot be put on a "
                                                "team until somebody adds them under Employees.")};
    if (T > 0)
        out.findings << OrgSignal{QStringLiteral("teams"), QStringLiteral("good"),
                                 plural(T, QStringLiteral("team"), QStringLiteral("teams")) + QStringLiteral(", ") +
                                     plural(depth, QStringLiteral("level"), QStringLiteral("levels")) + QStringLiteral(" deep"),
                                 leadName + QStringLiteral(" leads the largest branch, ") +
                                     plural(best, QStringLiteral("person"), QStringLiteral("people")) +
                                     QStringLiteral(" including themselves.")};
    if (unplacedCount > 0)
        out.findings << OrgSignal{QStringLiteral("unplaced"), QStringLiteral("info"),
                                 QStringLiteral("%1 not on any level").arg(unplacedCount),
                                 QStringLiteral("Levels are rank and authority, set from the CRM portal's Org Hierarchy "
                                                "screen. They do not decide who approves anything.")};
    if (noRole > 0)
        out.findings << OrgSignal{QStringLiteral("hrms_no_role"), QStringLiteral("warn"),
                                 QStringLiteral("%1 in HRMS with no role").arg(noRole),
                                 QStringLiteral("They can open the portal and hold nothing in it. Give them an HRMS role "
                                                "from their sheet, or take the portal away.")};
    if (admins > 0)
        out.findings << OrgSignal{QStringLiteral("admins"), QStringLiteral("info"),
                                 QString::number(admins) + QStringLiteral(" HRMS ") +
                                     (admins == 1 ? QStringLiteral("admin") : QStringLiteral("admins")),
                                 QStringLiteral("Everyone who can move people between teams and hand out HRMS roles from "
                                                "this screen.")};
    const qsizetype P = people.size();
    if (P == 0) {
        out.headline = QStringLiteral("Nobody on the chart yet.");
    } else {
        QString h = plural(P, QStringLiteral("person"), QStringLiteral("people"));
        // Must be tested before O: with no teams there is no lead name or branch size to quote.
        if (T == 0)
            h += QStringLiteral(" and no teams yet -- nobody has a reporting manager. Open somebody and set \"Reports to\" "
                                "to start the first one.");
        else if (O == 0)
            h += QStringLiteral(" across ") + plural(T, QStringLiteral("team"), QStringLiteral("teams")) +
                 QStringLiteral(", ") + plural(depth, QStringLiteral("level"), QStringLiteral("levels")) +
                 QStringLiteral(" deep. Everyone has somebody above them. ") + leadName +
                 QStringLiteral(" leads the largest branch, ") +
                 plural(best, QStringLiteral("person"), QStringLiteral("people")) + QLatin1Char('.');
        else
            h += QStringLiteral(" across ") + plural(T, QStringLiteral("team"), QStringLiteral("teams")) +
                 QStringLiteral(", but %1 %2 on no team at all -- their leave, expenses and asset requests have nobody to go to.")
                     .arg(O)
                     .arg(O == 1 ? QStringLiteral("is") : QStringLiteral("are"));
        out.headline = h;
    }
    out.teamCount = T;
    out.offTeamCount = O;
    // The loop variable is a copy, so the empty reports array goes into the output and not into
    // offTeam.
    for (QJsonObject p : offTeam) {
        p.insert(QStringLiteral("reports"), QJsonArray{});
        out.offTeam.append(p);
    }
    return out;
}

} // namespace org_insights

namespace {

// The card's arrow: pointing down when open, turned a quarter back (right) when closed.
class TurnArrow : public QWidget
{
public:
    // Stands at its end angle when there was no earlier state or the same one. Otherwise it turns
    // from the old angle: -90 to 0 on opening, 0 to -90 on closing.
    TurnArrow(bool expanded, std::optional<bool> was, QWidget *parent = nullptr)
        : QWidget(parent), m_angle(expanded ? 0 : -90)
    {
        setObjectName(QStringLiteral("orgInsightArrow"));
        setProperty("angle", m_angle);
        setFixedSize(18, 18);
        if (!was || *was == expanded)
            return;
        auto *a = new QVariantAnimation(this);
        a->setObjectName(QStringLiteral("orgInsightArrowTurn"));
        a->setDuration(OrgInsightCard::kArrowMs);
        a->setStartValue(*was ? 0.0 : -90.0);
        a->setEndValue(m_angle);
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toReal();
            setProperty("angle", m_angle);
            update();
        });
        // Back to the old angle at once, so a paint before the first tick does not flash the end
        // position.
        m_angle = a->startValue().toReal();
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // QPainter rotates about its origin, so the origin moves to the centre and back. Without
        // this the icon would swing round the top-left corner and out of the widget.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_angle);
        p.translate(-width() / 2.0, -height() / 2.0);
        icons::icon(QStringLiteral("expand_more"), Qt::white, 18).paint(&p, rect());
    }

private:
    qreal m_angle;
};

} // namespace

// Builds the card in its end state, then plays what changed since before. A click on the header or
// headline just calls onToggle; expanded is fixed for the widget's life.
OrgInsightCard::OrgInsightCard(const OrgInsights &in, bool expanded, std::function<void()> onToggle,
                               std::function<void(OrgSignal)> onSignalTap, const Before &before, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orgInsightCard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#orgInsightCard{background:white;border:1px solid #DCE6F2;border-radius:14px;}"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    auto *head = new AuroraBand;
    head->setObjectName(QStringLiteral("orgInsightHeader"));
    auto *hr = new QHBoxLayout(head);
    hr->setContentsMargins(12, 8, 12, 8);
    hr->setSpacing(8);
    hr->addWidget(iconLabel(QStringLiteral("auto_awesome"), 16, Qt::white));
    hr->addWidget(label(QStringLiteral("What this chart says"), 13, Qt::white, 700), 1);
    if (in.offTeamCount >= 1) {
        auto *chip = label(QStringLiteral("%1 unplaced").arg(in.offTeamCount), 10.5, Qt::white, 600);
        chip->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);border-radius:9px;padding:2px 8px;"));
        hr->addWidget(chip);
    }
    hr->addWidget(label(expanded ? QStringLiteral("Less") : QStringLiteral("Details"), 11.5, Qt::white, 600));
    hr->addWidget(new TurnArrow(expanded, before.expanded));
    employee_ui::onLeftClick(head, onToggle);
    col->addWidget(head);
    const QString full = in.headline;
    auto *headline = label(full, 12.5, QColor(0x1E293B), 500, true);
    headline->setObjectName(QStringLiteral("orgInsightHeadline"));
    headline->setContentsMargins(12, 10, 12, 10);
    // Two text lines plus 22 px, of which the margins take 20. A line spacing of 16 px gives a cap
    // of 54 px.
    headline->setMaximumHeight(headline->fontMetrics().lineSpacing() * 2 + 22);
    employee_ui::onLeftClick(headline, onToggle);
    col->addWidget(headline);
    // Where the sheen rests; under reduced motion the header stands still unshifted and the
    // headline shows whole at once.
    const bool still = effects::reduceMotion();
    head->setShift(still ? 0.0 : 1.0);
    // Null means no headline was shown before. An unchanged headline is not typed again, so a
    // rebuild that just folds the card leaves the text standing.
    if (!still && (before.headline.isNull() || before.headline != full)) {
        // A new headline: typed out over 900 ms while the sheen crosses the header in 2400 ms.
        headline->setText(QString());
        auto *typing = new QVariantAnimation(this);
        typing->setObjectName(QStringLiteral("orgInsightTyping"));
        typing->setDuration(kTypingMs);
        typing->setStartValue(0.0);
        typing->setEndValue(1.0);
        // Shows a rounded share of the text: of 40 characters, 20 at 0.5 and all 40 at 1.0.
        connect(typing, &QVariantAnimation::valueChanged, headline, [headline, full](const QVariant &v) {
            const int n = int(full.size());
            headline->setText(full.left(std::clamp(int(std::lround(n * v.toReal())), 0, n)));
        });
        auto *sheen = new QVariantAnimation(this);
        sheen->setObjectName(QStringLiteral("orgInsightSheen"));
        sheen->setDuration(kSheenMs);
        sheen->setStartValue(0.0);
        sheen->setEndValue(1.0);
        connect(sheen, &QVariantAnimation::valueChanged, head,
                [head](const QVariant &v) { head->setShift(2 * v.toReal() - 1); });
        // Both start after the card's first frame.
        QTimer::singleShot(0, this, [typing, sheen] {
            // The timer has the card as its context, so a card deleted before the loop comes round
            // starts nothing.
            typing->start(QAbstractAnimation::DeleteWhenStopped);
            sheen->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
    // With no earlier state this equals expanded, so a first showing does not animate. A card that
    // stays closed builds no findings, but one that is closing still needs them in order to shrink
    // them away.
    const bool wasOpen = before.expanded.value_or(expanded);
    if (!expanded && !wasOpen)
        return;
    auto *findings = new QWidget;
    findings->setObjectName(QStringLiteral("orgInsightFindings"));
    findings->setAttribute(Qt::WA_StyledBackground);
    findings->setStyleSheet(QStringLiteral("#orgInsightFindings{background:#FAFCFF;border-top:1px solid #E8EFF7;"
                                           "border-bottom-left-radius:14px;border-bottom-right-radius:14px;}"));
    auto *fc = new QVBoxLayout(findings);
    fc->setContentsMargins(12, 10, 12, 10);
    fc->setSpacing(10);
    for (const OrgSignal &s : in.findings) {
        QColor c(0x004B93);
        QString icon = QStringLiteral("info_outline");
        if (s.tone == u"bad") {
            c = QColor(0xD64545);
            icon = QStringLiteral("error_outline");
        } else if (s.tone == u"warn") {
            c = QColor(0xB26A00);
            icon = QStringLiteral("warning_amber");
        } else if (s.tone == u"good") {
            c = QColor(0x00B853);
            icon = QStringLiteral("check_circle_outline");
        }
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("orgSignal_") + s.kind);
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(10);
        rl->addWidget(iconLabel(icon, 18, c), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(label(s.title, 12.5, c, 700));
        // The off-team row alone can be tapped, and the filter icon marks it. The signal is
        // captured by value because the insights belong to the caller and may be gone at the
        // click.
        if (s.kind == u"off_team") {
            QColor faded = c;
            faded.setAlphaF(0.7);
            titleRow->addWidget(iconLabel(QStringLiteral("filter_list"), 14, faded));
            employee_ui::onLeftClick(row, [onSignalTap, s] {
                if (onSignalTap)
                    onSignalTap(s);
            });
        }
        titleRow->addStretch();
        texts->addLayout(titleRow);
        texts->addWidget(label(s.detail, 11.5, QColor(0x64748B), 400, true));
        rl->addLayout(texts, 1);
        fc->addWidget(row);
    }
    auto *foot = new QHBoxLayout;
    foot->addWidget(iconLabel(QStringLiteral("rule"), 13, QColor(0x94A3B8)));
    foot->addWidget(label(QStringLiteral("Counted from this chart on your device. No AI, no guesses."), 10.5, QColor(0x94A3B8)), 1);
    fc->addLayout(foot);
    col->addWidget(findings);
    if (expanded == wasOpen)
        return;
    // Opening grows the findings from nothing, closing shrinks them away, over 220 ms.
    const int natural = findings->sizeHint().height();
    // Sets the first frame's height. With a natural height of 180 px, opening runs the cap from 0
    // to 180 and closing from 180 to 0.
    findings->setMaximumHeight(expanded ? 0 : natural);
    auto *size = new QVariantAnimation(findings);
    size->setObjectName(QStringLiteral("orgInsightSize"));
    size->setDuration(kSizeMs);
    size->setEasingCurve(QEasingCurve::OutCubic);
    size->setStartValue(expanded ? 0 : natural);
    size->setEndValue(expanded ? natural : 0);
    connect(size, &QVariantAnimation::valueChanged, findings,
            [findings](const QVariant &v) { findings->setMaximumHeight(v.toInt()); });
    // After opening, the cap is lifted, or text that later wraps onto more lines would be cut at
    // the old height.
    connect(size, &QVariantAnimation::finished, findings, [findings, expanded] {
        if (expanded)
            findings->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            findings->hide();
    });
    size->start(QAbstractAnimation::DeleteWhenStopped);
}
