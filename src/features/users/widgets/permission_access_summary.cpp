#include "features/users/widgets/permission_access_summary.h"

#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/flow_layout.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/users/widgets/permission_access_look.h"
#include "features/users/widgets/user_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace pa = permission_access;

namespace {

QWidget *summaryStatTile(const QString &value, const QString &caption, const QColor &color,
                         const QString &objectName)
{
    auto *tile = new QWidget;
    tile->setObjectName(objectName);
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(hr_look::boxSheet(QStringLiteral("#") + objectName,
                                          QColor::fromRgba(permission_look::white),
                                          QColor::fromRgba(permission_look::line), 1, 12));
    tile->setMinimumWidth(110);
    auto *v = new QVBoxLayout(tile);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(0);
    QLabel *big = hr_look::label(value, 18, color, theme::weightBold);
    big->setObjectName(objectName + QStringLiteral("Value"));
    v->addWidget(big);
    v->addWidget(hr_look::label(caption, 11.5, permission_look::slate));
    return tile;
}

QWidget *detailLine(const QString &icon, const QString &title, const QString &text,
                    const QColor &color, const QString &objectName)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);
    h->addWidget(hr_look::iconLabel(icon, 18, color), 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    v->addWidget(hr_look::label(title, 12, permission_look::slate, theme::weightSemiBold));
    QLabel *body = hr_look::label(text, 13, permission_look::ink);
    body->setObjectName(objectName);
    body->setWordWrap(true);
    v->addWidget(body);
    h->addLayout(v, 1);
    return row;
}

} // namespace

PermissionAccessSummary::PermissionAccessSummary(const QString &portal, bool editable,
                                                 const QList<PermissionAccessPerm> &perms,
                                                 const QSet<QString> &selection,
                                                 const QSet<QString> &baseline,
                                                 const std::optional<QString> &roleLabel,
                                                 std::function<void()> onReset, QWidget *parent)
    : QFrame(parent), m_color(permission_look::portalColor(portal))
{
    setObjectName(QStringLiteral("permSummary"));
    const QString roleName = roleLabel.value_or(QStringLiteral("their role"));
    const pa::Stats st = pa::statsOf(perms, selection, baseline);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->addWidget(hr_look::iconLabel(QStringLiteral("auto_awesome"), 18, m_color));
    head->addWidget(hr_look::label(QStringLiteral("Access summary"), 14, permission_look::ink,
                                   theme::weightBold),
                    1);
    if (editable && st.changes() > 0) {
        auto *reset = new QPushButton(QStringLiteral("Reset to ") + roleName);
        reset->setObjectName(QStringLiteral("permSummaryReset"));
        reset->setIcon(icons::icon(QStringLiteral("restart_alt"), m_color, 16));
        reset->setCursor(Qt::PointingHandCursor);
        reset->setStyleSheet(hr_look::secondaryButtonSheet(m_color));
        connect(reset, &QPushButton::clicked, this, [onReset] {
            if (onReset)
                onReset();
        });
        head->addWidget(reset);
    }
    v->addLayout(head);

    auto *tiles = new QWidget;
    auto *flow = new FlowLayout(tiles, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(summaryStatTile(QStringLiteral("%1/%2").arg(st.on).arg(st.total),
                                    QStringLiteral("switched on"), m_color,
                                    QStringLiteral("permStatOn")));
    flow->addWidget(summaryStatTile(QStringLiteral("%1%").arg(pa::percentOn(st.on, st.total)),
                                    QStringLiteral("of ") + portal, m_color,
                                    QStringLiteral("permStatPercent")));
    flow->addWidget(
        summaryStatTile(QStringLiteral("+%1").arg(st.added), QStringLiteral("added for them"),
                        QColor::fromRgba(permission_look::added), QStringLiteral("permStatAdded")));
    flow->addWidget(summaryStatTile(
        QStringLiteral("-%1").arg(st.takenAway), QStringLiteral("taken away"),
        QColor::fromRgba(permission_look::takenAway), QStringLiteral("permStatTakenAway")));
    flow->addWidget(summaryStatTile(QString::number(st.highRiskOn), QStringLiteral("high-risk on"),
                                    QColor::fromRgba(permission_look::highRisk),
                                    QStringLiteral("permStatHighRisk")));
    v->addWidget(tiles);

    QLabel *sentence =
        hr_look::label(pa::summarySentence(portal, perms, selection, baseline, roleName), 13,
                       permission_look::ink);
    sentence->setObjectName(QStringLiteral("permSummarySentence"));
    sentence->setWordWrap(true);
    v->addWidget(sentence);

    QStringList highOn;
    for (const PermissionAccessPerm &p : perms)
        if (p.risk == u"high" && pa::isOn(p, selection))
            highOn << p.name;
    if (!highOn.isEmpty()) {
        QLabel *warn = hr_look::label(QStringLiteral("⚠ High-risk: ") +
                                          highOn.join(QStringLiteral(", ")) + QLatin1Char('.'),
                                      12.5, permission_look::highRisk, theme::weightSemiBold);
        warn->setObjectName(QStringLiteral("permSummaryHighRisk"));
        warn->setWordWrap(true);
        v->addWidget(warn);
    }
    if (!editable) {
        auto *row = new QHBoxLayout;
        row->addWidget(hr_look::iconLabel(QStringLiteral("visibility"), 16,
                                          QColor::fromRgba(permission_look::slate)));
        QLabel *view = hr_look::label(QStringLiteral("View only -- only Role Management users can "
                                                     "change ") +
                                          portal + QStringLiteral(" permissions."),
                                      12.5, permission_look::slate);
        view->setObjectName(QStringLiteral("permSummaryViewOnly"));
        view->setWordWrap(true);
        row->addWidget(view, 1);
        v->addLayout(row);
    }
}

void PermissionAccessSummary::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    QColor a = m_color;
    a.setAlphaF(0.10);
    QColor b = m_color;
    b.setAlphaF(0.03);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    QColor border = m_color;
    border.setAlphaF(0.22);
    QPainterPath path;
    path.addRoundedRect(r, 16, 16);
    p.fillPath(path, g);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

void PermissionAccessSummary::showDetails(QWidget *context, const QString &portal,
                                          const PermissionAccessPerm &perm,
                                          const QList<PermissionAccessPerm> &perms,
                                          const QSet<QString> &selection,
                                          const QSet<QString> &baseline,
                                          const std::optional<QString> &roleLabel)
{
    const QColor color = permission_look::portalColor(portal);
    const QString roleName = roleLabel.value_or(QString());
    auto *dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("permDetailDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMaximumWidth(permission_look::detailMaxWidth);
    dialog->setMinimumWidth(std::min(permission_look::detailMaxWidth, 420));
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(22, 20, 22, 8);
    v->setSpacing(6);
    QLabel *kicker =
        hr_look::label((portal + QStringLiteral("  ·  ") + perm.categoryLabel).toUpper(), 11, color,
                       theme::weightBold);
    kicker->setObjectName(QStringLiteral("permDetailArea"));
    v->addWidget(kicker);
    QLabel *name = hr_look::label(perm.name, 19, permission_look::ink, theme::weightBold);
    name->setObjectName(QStringLiteral("permDetailName"));
    name->setWordWrap(true);
    v->addWidget(name);
    QLabel *code = hr_look::label(perm.code, 12, permission_look::slate);
    code->setObjectName(QStringLiteral("permDetailCode"));
    code->setFont(QFont(QStringLiteral("monospace"), 10));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(code);
    v->addSpacing(6);
    v->addWidget(
        detailLine(QStringLiteral("bolt"), QStringLiteral("What it lets them do"),
                   perm.summary.isEmpty() ? QStringLiteral("No description yet.") : perm.summary,
                   color, QStringLiteral("permDetailWhat")));
    if (!perm.details.isEmpty())
        v->addWidget(detailLine(QStringLiteral("lightbulb"), QStringLiteral("Good to know"),
                                perm.details, color, QStringLiteral("permDetailGood")));
    if (!perm.menus.isEmpty())
        v->addWidget(detailLine(QStringLiteral("menu"), QStringLiteral("Menus it shows"),
                                perm.menus.join(QStringLiteral(", ")), color,
                                QStringLiteral("permDetailMenus")));
    v->addWidget(detailLine(QStringLiteral("warning"), QStringLiteral("Risk"),
                            pa::riskText(portal, perm.risk), color,
                            QStringLiteral("permDetailRisk")));
    v->addWidget(detailLine(QStringLiteral("verified_user"), QStringLiteral("How it is enforced"),
                            pa::enforcementText(perm.enforced), color,
                            QStringLiteral("permDetailEnforced")));
    v->addWidget(detailLine(QStringLiteral("person"), QStringLiteral("For this person"),
                            pa::forThisPerson(perm, perms, selection, baseline, roleName), color,
                            QStringLiteral("permDetailPerson")));
    v->addStretch(1);
    outer->addWidget(UserUi::plainScroll(body), 1);
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(22, 6, 22, 16);
    foot->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("permDetailClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    foot->addWidget(close);
    outer->addLayout(foot);
    if (const QWidget *w = context ? context->window() : nullptr)
        dialog->setMaximumHeight(int(w->height() * 0.9));
    DialogBackdrop::present(dialog, context);
}
