#include "features/users/widgets/permission_access_panel.h"
#include "core/widgets/control_look.h"

#include "core/widgets/loaded_state.h"

#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/users/widgets/permission_access_look.h"
#include "features/users/widgets/permission_access_summary.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pa = permission_access;
using Perm = PermissionAccessPerm;

namespace {

// A frame that runs an action when clicked.
class PermClickFrame : public QFrame
{
public:
    explicit PermClickFrame(std::function<void()> onClick) : m_onClick(std::move(onClick))
    {
        if (m_onClick)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onClick && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
            const auto action = m_onClick; // the frame may be rebuilt by the action
            action();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

QWidget *permNote(const QString &icon, const QString &text, const QString &objectName)
{
    auto *box = new QWidget;
    box->setObjectName(objectName + QStringLiteral("Box"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(hr_look::boxSheet(controls::selfSelector(box), QColor::fromRgba(0xFFF8FAFC),
                                         QColor::fromRgba(permission_look::line), 1, 12));
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(14, 12, 14, 12);
    h->setSpacing(10);
    h->addWidget(hr_look::iconLabel(icon, 20, QColor::fromRgba(permission_look::slate)), 0,
                 Qt::AlignTop);
    QLabel *l = hr_look::label(text, 13, permission_look::slate);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    h->addWidget(l, 1);
    return box;
}

QLabel *permBadge(const QString &text, QRgb color)
{
    QLabel *l = new QLabel(text);
    l->setObjectName(QStringLiteral("permBadge"));
    l->setStyleSheet(permission_look::badgeSheet(QColor::fromRgba(color)));
    return l;
}

// A short bar filled to on / total with the figures beside it.
QWidget *permMiniMeter(const pa::Count &count, const QColor &color)
{
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto *track = new QFrame;
    track->setFixedSize(40, 4);
    track->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 2px; }")
                             .arg(QColor::fromRgba(permission_look::track).name()));
    if (count.total > 0 && count.on > 0) {
        auto *fill = new QFrame(track);
        fill->setGeometry(0, 0, std::max(2, 40 * count.on / count.total), 4);
        fill->setStyleSheet(
            QStringLiteral("QFrame { background: %1; border-radius: 2px; }").arg(color.name()));
    }
    h->addWidget(track);
    QLabel *t = hr_look::label(count.text(), 11, permission_look::slate);
    t->setObjectName(QStringLiteral("permMeterText"));
    h->addWidget(t);
    return box;
}

} // namespace

PermissionAccessPanel::PermissionAccessPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("permissionAccessPanel"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("permSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search -- e.g. payslip, approve, export, leads"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    m_search->setMinimumHeight(38);
    m_search->hide();
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString q = text.trimmed();
        if (q == m_query)
            return;
        m_query = q;
        rebuild();
    });
    rebuild();
}

PermissionAccessPanel::~PermissionAccessPanel() = default;

void PermissionAccessPanel::setInputs(Inputs inputs)
{
    m_in = std::move(inputs);
    rebuild();
}

QString PermissionAccessPanel::activePortal() const
{
    if (m_tab && m_in.portals.contains(*m_tab))
        return *m_tab;
    return m_in.portals.isEmpty() ? QString() : m_in.portals.first();
}

void PermissionAccessPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= permission_look::wideFrom;
    if (wide != m_wide) {
        m_wide = wide;
        rebuild();
    }
}

QList<Perm> PermissionAccessPanel::permsOf(const QString &portal)
{
    const auto it = m_in.catalog.constFind(portal);
    if (it == m_in.catalog.constEnd())
        return {};
    auto cached = m_parsed.find(portal);
    if (cached == m_parsed.end() || cached->list != *it)
        cached = m_parsed.insert(portal, ParsedCatalogue{*it, pa::readCatalogue(*it)});
    return cached->perms;
}

QSet<QString> PermissionAccessPanel::selOf(const QString &portal) const
{
    return m_in.selected.value(portal);
}

QSet<QString> PermissionAccessPanel::baseOf(const QString &portal) const
{
    return m_in.baseline.value(portal);
}

bool PermissionAccessPanel::editable(const QString &portal) const
{
    return m_in.canEdit.value(portal, false);
}

bool PermissionAccessPanel::grantable(const QString &portal, const QString &code) const
{
    return !m_in.mayGrant || baseOf(portal).contains(code) || m_in.mayGrant(portal, code);
}

void PermissionAccessPanel::toggle(const QString &portal, const QStringList &codes, bool on)
{
    QStringList asked = codes;
    if (on)
        asked.removeIf([this, &portal](const QString &c) { return !grantable(portal, c); });
    if (asked.isEmpty() || !m_in.onToggle)
        return;
    m_in.onToggle(portal, asked, on);
}

void PermissionAccessPanel::clearSearchAndFilters()
{
    m_filter = pa::Filter::All;
    m_area.reset();
    m_query.clear();
    const QSignalBlocker block(m_search);
    m_search->clear();
    rebuild();
}

void PermissionAccessPanel::rebuild()
{
    const bool searchFocused = m_search->hasFocus();
    m_search->hide();
    m_search->setParent(this);
    // Out of the tree at once (a lookup never finds the old rows); deleted once the click
    // that led here has returned.
    retireWidget(m_content);
    m_content = new QWidget;
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    if (m_in.portals.isEmpty()) {
        v->addWidget(permNote(QStringLiteral("info"),
                              QStringLiteral("Give the person a portal above to see what they "
                                             "can do there."),
                              QStringLiteral("permNoPortals")));
    } else if (!m_in.roleChosen) {
        v->addWidget(permNote(QStringLiteral("touch_app"),
                              QStringLiteral("Pick a role above -- their permissions start from "
                                             "that role, and you can adjust them for this person "
                                             "here."),
                              QStringLiteral("permPickRole")));
    } else {
        v->addWidget(portalTabs());
        v->addWidget(portalBody(activePortal()), 1);
    }
    m_layout->addWidget(m_content);
    m_content->show();
    if (searchFocused && m_search->isVisible())
        m_search->setFocus();
}

QWidget *PermissionAccessPanel::portalTabs()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("permTabs"));
    auto *flow = new FlowLayout(row, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString active = activePortal();
    for (const QString &portal : m_in.portals) {
        const QColor color = permission_look::portalColor(portal);
        const bool on = portal == active;
        auto *tab = new PermClickFrame([this, portal] {
            m_tab = portal;
            m_area.reset();
            rebuild();
        });
        tab->setObjectName(QStringLiteral("permTab_") + portal);
        tab->setMinimumWidth(permission_look::tabMinWidth);
        tab->setStyleSheet(hr_look::boxSheet(QStringLiteral("#permTab_") + portal,
                                             on ? color : QColor::fromRgba(permission_look::white),
                                             on ? color : QColor::fromRgba(permission_look::line),
                                             1, 14));
        auto *h = new QHBoxLayout(tab);
        h->setContentsMargins(12, 8, 12, 8);
        h->setSpacing(10);
        const QColor fg = on ? QColor(Qt::white) : color;
        h->addWidget(hr_look::iconLabel(permission_look::portalIcon(portal), 20, fg));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(hr_look::label(
            portal, 13.5, on ? QColor(Qt::white) : QColor::fromRgba(permission_look::ink),
            theme::weightBold));
        QString status;
        int changes = 0;
        if (m_in.loadingPortals.contains(portal)) {
            status = QStringLiteral("Loading...");
        } else if (m_in.failedPortals.contains(portal)) {
            status = QStringLiteral("Not loaded");
        } else if (!m_in.catalog.contains(portal)) {
            status = QStringLiteral("Follows the role");
        } else {
            const pa::Stats st = pa::statsOf(permsOf(portal), selOf(portal), baseOf(portal));
            status = QStringLiteral("%1 of %2 on").arg(st.on).arg(st.total);
            changes = st.changes();
        }
        QLabel *statusLabel = hr_look::label(status, 11.5,
                                             on ? QColor(255, 255, 255, 220)
                                                : QColor::fromRgba(permission_look::slate));
        statusLabel->setObjectName(QStringLiteral("permTabStatus_") + portal);
        texts->addWidget(statusLabel);
        h->addLayout(texts, 1);
        if (changes > 0 && m_in.catalog.contains(portal)) {
            QLabel *pill = permBadge(QStringLiteral("%1 changed").arg(changes),
                                     on ? permission_look::white : permission_look::added);
            pill->setObjectName(QStringLiteral("permTabChanged_") + portal);
            h->addWidget(pill);
        }
        flow->addWidget(tab);
    }
    return row;
}

QWidget *PermissionAccessPanel::portalBody(const QString &p)
{
    // The catalogue's load shows through the one loaded-state block; the controller holds
    // the load itself, so the block is told its outcome on every render.
    if (m_in.loadingPortals.contains(p) || m_in.failedPortals.contains(p)) {
        auto *state = new LoadedStateView(new QWidget);
        state->setObjectName(m_in.loadingPortals.contains(p) ? QStringLiteral("permPortalLoading")
                                                            : QStringLiteral("permPortalFailed"));
        const int load = state->begin();
        if (!m_in.loadingPortals.contains(p))
            state->fail(load, m_in.failedPortals.value(p));
        // Queued: the retry rebuilds this body, the block included.
        connect(
            state, &LoadedStateView::retryRequested, this,
            [this, p] {
                if (m_in.onRetry)
                    m_in.onRetry(p);
            },
            Qt::QueuedConnection);
        return state;
    }
    if (!m_in.catalog.contains(p)) {
        const QString role = m_in.roleLabel.value_or(QStringLiteral("role"));
        return permNote(QStringLiteral("lock"),
                        QStringLiteral("On ") + p +
                            QStringLiteral(" this person gets exactly "
                                           "what the ") +
                            role +
                            QStringLiteral(" role gives. Only Role Management users can "
                                           "see and adjust the ") +
                            p + QStringLiteral(" list here."),
                        QStringLiteral("permLockNote"));
    }
    const bool canEdit = editable(p);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("permBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(new PermissionAccessSummary(p, canEdit, permsOf(p), selOf(p), baseOf(p),
                                             m_in.roleLabel, [this, p] {
                                                 if (m_in.onReset)
                                                     m_in.onReset(p);
                                             }));
    if (m_wide) {
        auto *h = new QHBoxLayout;
        h->setSpacing(14);
        h->addWidget(categoryRail(p), 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(10);
        column->addWidget(toolbar(p, true));
        column->addWidget(groups(p));
        column->addStretch(1);
        h->addLayout(column, 1);
        v->addLayout(h);
    } else {
        v->addWidget(toolbar(p, false));
        v->addWidget(groups(p));
    }
    return body;
}

QWidget *PermissionAccessPanel::toolbar(const QString &p, bool wide)
{
    const QColor color = permission_look::portalColor(p);
    auto *bar = new QWidget;
    auto *v = new QVBoxLayout(bar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(m_search);
    m_search->show();

    auto *chips = new QWidget;
    auto *ch = new QHBoxLayout(chips);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(6);
    for (pa::Filter f : pa::filters()) {
        auto *chip = new QPushButton(pa::filterLabel(f));
        chip->setObjectName(QStringLiteral("permFilter_") + pa::filterKey(f));
        chip->setCheckable(true);
        chip->setChecked(f == m_filter);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(permission_look::chipSheet(color, f == m_filter));
        connect(chip, &QPushButton::clicked, this, [this, f] {
            m_filter = f;
            rebuild();
        });
        ch->addWidget(chip);
    }
    ch->addStretch(1);
    auto *chipScroll = new QScrollArea;
    chipScroll->setWidget(chips);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(chips->sizeHint().height() + 4);
    v->addWidget(chipScroll);

    if (!wide) {
        auto *areas = new QWidget;
        auto *ah = new QHBoxLayout(areas);
        ah->setContentsMargins(0, 0, 0, 0);
        ah->setSpacing(6);
        const QList<Perm> perms = permsOf(p);
        auto addChip = [&](const std::optional<QString> &key, const QString &text) {
            auto *chip = new QPushButton(text);
            chip->setObjectName(QStringLiteral("permAreaChip_") +
                                key.value_or(QStringLiteral("all")));
            const bool chosen = key == m_area;
            chip->setCheckable(true);
            chip->setChecked(chosen);
            chip->setStyleSheet(permission_look::chipSheet(color, chosen));
            connect(chip, &QPushButton::clicked, this, [this, key] {
                m_area = key;
                rebuild();
            });
            ah->addWidget(chip);
        };
        addChip(std::nullopt, QStringLiteral("All"));
        for (const pa::Area &a : pa::areasOf(perms))
            addChip(a.key,
                    a.label + QStringLiteral("  ") +
                        pa::countFor(perms, a.key, m_query, m_filter, selOf(p), baseOf(p)).text());
        ah->addStretch(1);
        auto *areaScroll = new QScrollArea;
        areaScroll->setWidget(areas);
        areaScroll->setWidgetResizable(true);
        areaScroll->setFrameShape(QFrame::NoFrame);
        areaScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        areaScroll->setFixedHeight(areas->sizeHint().height() + 4);
        v->addWidget(areaScroll);
    }
    return bar;
}

QWidget *PermissionAccessPanel::categoryRail(const QString &p)
{
    const QColor color = permission_look::portalColor(p);
    const QList<Perm> perms = permsOf(p);
    auto *rail = new QWidget;
    rail->setObjectName(QStringLiteral("permRail"));
    rail->setFixedWidth(permission_look::railWidth);
    auto *v = new QVBoxLayout(rail);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(
        hr_look::label(QStringLiteral("AREAS"), 11, permission_look::slate, theme::weightBold));
    auto addItem = [&](const std::optional<QString> &key, const QString &label) {
        const bool chosen = key == m_area;
        auto *item = new PermClickFrame([this, key] {
            m_area = key;
            rebuild();
        });
        item->setObjectName(QStringLiteral("permRail_") + key.value_or(QStringLiteral("all")));
        QColor tint = color;
        tint.setAlphaF(0.10);
        item->setStyleSheet(hr_look::boxSheet(controls::selfSelector(item),
                                              chosen ? tint : QColor(Qt::transparent),
                                              QColor(Qt::transparent), 0, 10));
        auto *h = new QHBoxLayout(item);
        h->setContentsMargins(8, 6, 8, 6);
        h->setSpacing(8);
        h->addWidget(
            hr_look::iconLabel(permission_look::areaIcon(key.value_or(QString())), 18, color));
        QLabel *l = hr_look::label(label, 12.5, permission_look::ink,
                                   chosen ? theme::weightBold : theme::weightRegular);
        l->setObjectName(QStringLiteral("permRailLabel"));
        h->addWidget(l, 1);
        h->addWidget(
            permMiniMeter(pa::countFor(perms, key, m_query, m_filter, selOf(p), baseOf(p)), color));
        v->addWidget(item);
    };
    addItem(std::nullopt, QStringLiteral("Everything"));
    for (const pa::Area &a : pa::areasOf(perms))
        addItem(a.key, a.label);
    v->addStretch(1);
    return rail;
}

QWidget *PermissionAccessPanel::groups(const QString &p)
{
    const QList<Perm> perms = permsOf(p);
    const QSet<QString> sel = selOf(p);
    const QSet<QString> base = baseOf(p);
    QList<QString> order;
    QHash<QString, QList<Perm>> byArea;
    for (const Perm &r : perms) {
        if (m_area && r.category != *m_area)
            continue;
        if (!pa::passes(r, m_query, m_filter, sel, base))
            continue;
        if (!byArea.contains(r.category))
            order << r.category;
        byArea[r.category] << r;
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("permGroups"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    if (order.isEmpty()) {
        v->addSpacing(12);
        v->addWidget(hr_look::iconLabel(QStringLiteral("search_off"), 32,
                                        QColor::fromRgba(permission_look::grey)),
                     0, Qt::AlignHCenter);
        QLabel *none = hr_look::label(QStringLiteral("Nothing matches"), 14, permission_look::ink,
                                      theme::weightSemiBold);
        none->setObjectName(QStringLiteral("permNothing"));
        v->addWidget(none, 0, Qt::AlignHCenter);
        auto *clear = new QPushButton(QStringLiteral("Clear search and filters"));
        clear->setObjectName(QStringLiteral("permClearSearch"));
        clear->setStyleSheet(hr_look::textButtonSheet(permission_look::portalColor(p), true));
        connect(clear, &QPushButton::clicked, this, [this] { clearSearchAndFilters(); });
        v->addWidget(clear, 0, Qt::AlignHCenter);
        return box;
    }
    const bool forcedOpen =
        !m_query.isEmpty() || m_filter != pa::Filter::All || m_area || order.size() == 1;
    for (const QString &area : order)
        v->addWidget(group(p, area, byArea.value(area), forcedOpen));
    return box;
}

QWidget *PermissionAccessPanel::group(const QString &p, const QString &area,
                                      const QList<Perm> &records, bool forcedOpen)
{
    const QColor color = permission_look::portalColor(p);
    const QSet<QString> sel = selOf(p);
    const QSet<QString> base = baseOf(p);
    const QString key = p + QLatin1Char('/') + area;
    const bool open = forcedOpen || m_openGroups.contains(key);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("permGroup_") + area);
    card->setStyleSheet(hr_look::boxSheet(controls::selfSelector(card),
                                          QColor::fromRgba(permission_look::white),
                                          QColor::fromRgba(permission_look::line), 1, 14));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    std::function<void()> onHeader;
    if (!forcedOpen)
        onHeader = [this, key] {
            if (m_openGroups.contains(key))
                m_openGroups.remove(key);
            else
                m_openGroups.insert(key);
            rebuild();
        };
    auto *header = new PermClickFrame(onHeader);
    header->setObjectName(QStringLiteral("permGroupHeader_") + area);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    auto *iconBox = new QWidget;
    iconBox->setObjectName(QStringLiteral("permGroupIcon"));
    iconBox->setFixedSize(34, 34);
    iconBox->setAttribute(Qt::WA_StyledBackground);
    QColor tint = color;
    tint.setAlphaF(0.12);
    iconBox->setStyleSheet(
        hr_look::boxSheet(QStringLiteral("#permGroupIcon"), tint, QColor(Qt::transparent), 0, 9));
    auto *ib = new QHBoxLayout(iconBox);
    ib->setContentsMargins(8, 8, 8, 8);
    ib->addWidget(hr_look::iconLabel(permission_look::areaIcon(area), 18, color));
    h->addWidget(iconBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(hr_look::label(records.first().categoryLabel, 13.5, permission_look::ink,
                                    theme::weightBold));
    int on = 0;
    int changedCount = 0;
    bool allNonLegacyOn = true;
    bool anyNonLegacy = false;
    for (const Perm &r : records) {
        if (pa::isOn(r, sel))
            ++on;
        if (pa::changed(r, sel, base))
            ++changedCount;
        if (!r.legacy) {
            anyNonLegacy = true;
            // A code beyond the editor's own access cannot be turned on, so it does not count.
            if (!pa::isOn(r, sel) && grantable(p, r.code))
                allNonLegacyOn = false;
        }
    }
    QString countText = QStringLiteral("%1 of %2 on").arg(on).arg(records.size());
    if (changedCount > 0)
        countText += QStringLiteral("  ·  %1 changed for them").arg(changedCount);
    QLabel *count = hr_look::label(
        countText, 11.5, changedCount > 0 ? permission_look::added : permission_look::slate);
    count->setObjectName(QStringLiteral("permGroupCount_") + area);
    texts->addWidget(count);
    h->addLayout(texts, 1);
    if (editable(p) && anyNonLegacy && (!allNonLegacyOn || on > 0)) {
        auto *bulk = new QPushButton(allNonLegacyOn ? QStringLiteral("Turn all off")
                                                    : QStringLiteral("Turn all on"));
        bulk->setObjectName(QStringLiteral("permBulk_") + area);
        bulk->setStyleSheet(hr_look::textButtonSheet(color, true));
        bulk->setCursor(Qt::PointingHandCursor);
        QStringList codes;
        for (const Perm &r : records)
            if (allNonLegacyOn || (!r.legacy && grantable(p, r.code)))
                codes << r.code;
        const bool turnOn = !allNonLegacyOn;
        connect(bulk, &QPushButton::clicked, this,
                [this, p, codes, turnOn] { toggle(p, codes, turnOn); });
        h->addWidget(bulk);
    }
    if (!forcedOpen) {
        auto *chevron = new QToolButton;
        chevron->setObjectName(QStringLiteral("permGroupToggle_") + area);
        chevron->setAutoRaise(true);
        chevron->setIcon(
            icons::icon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                        QColor::fromRgba(permission_look::slate), 20));
        connect(chevron, &QToolButton::clicked, this, onHeader);
        h->addWidget(chevron);
    }
    v->addWidget(header);
    if (open) {
        for (int i = 0; i < records.size(); ++i) {
            auto *rule = new QFrame;
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("QFrame { background: %1; }")
                                    .arg(QColor::fromRgba(permission_look::line).name()));
            v->addWidget(rule);
            v->addWidget(tile(p, records.at(i)));
        }
    }
    return card;
}

QWidget *PermissionAccessPanel::tile(const QString &p, const Perm &r)
{
    const QSet<QString> sel = selOf(p);
    const QSet<QString> base = baseOf(p);
    const bool isLocked = pa::locked(r, sel);
    const bool on = pa::isOn(r, sel);
    const bool isChanged = pa::changed(r, sel, base);
    const QString code = r.code;
    // Off and beyond the editor's own access: shown, never switched on from here.
    const bool beyondOwn = !on && !grantable(p, code);
    const bool interactive = editable(p) && !isLocked && !beyondOwn;

    std::function<void()> onTap;
    if (interactive)
        onTap = [this, p, code, on] { toggle(p, {code}, !on); };
    auto *row = new PermClickFrame(onTap);
    row->setObjectName(QStringLiteral("permRow_") + code);
    if (isChanged) {
        QColor tint = QColor::fromRgba(on ? permission_look::added : permission_look::takenAway);
        tint.setAlphaF(0.06);
        row->setStyleSheet(QStringLiteral("#permRow_%1 { background: %2; }")
                               .arg(code, tint.name(QColor::HexArgb)));
    }
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 8, 8, 8);
    h->setSpacing(10);
    auto *box = new QCheckBox;
    box->setObjectName(QStringLiteral("permCheck_") + code);
    box->setChecked(on);
    box->setEnabled(interactive);
    if (isLocked)
        box->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }")
                               .arg(QColor::fromRgba(permission_look::grey).name()));
    connect(box, &QCheckBox::clicked, this,
            [this, p, code](bool checked) { toggle(p, {code}, checked); });
    h->addWidget(box, 0, Qt::AlignTop);

    auto *v = new QVBoxLayout;
    v->setSpacing(3);
    auto *titleRow = new QWidget;
    auto *flow = new FlowLayout(titleRow, 6, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QLabel *name = hr_look::label(r.name, 13, on ? permission_look::ink : permission_look::grey,
                                  theme::weightBold);
    name->setObjectName(QStringLiteral("permName"));
    flow->addWidget(name);
    if (r.risk == u"high")
        flow->addWidget(permBadge(QStringLiteral("High risk"), permission_look::takenAway));
    else if (r.risk == u"medium")
        flow->addWidget(permBadge(QStringLiteral("Medium"), permission_look::highRisk));
    if (r.enforced == u"menu")
        flow->addWidget(permBadge(QStringLiteral("Menu only"), permission_look::blueGrey));
    else if (r.enforced == u"none")
        flow->addWidget(permBadge(QStringLiteral("No effect"), permission_look::grey));
    if (isLocked)
        flow->addWidget(permBadge(pa::includedIn(r, sel, permsOf(p)), permission_look::blueGrey));
    if (isChanged)
        flow->addWidget(on ? permBadge(QStringLiteral("Added for them"), permission_look::added)
                           : permBadge(QStringLiteral("Taken away"), permission_look::takenAway));
    else if (on && !isLocked)
        flow->addWidget(permBadge(QStringLiteral("From role"), permission_look::slate));
    if (beyondOwn && editable(p)) {
        flow->addWidget(permBadge(QStringLiteral("Beyond your own access"), permission_look::grey));
        row->setToolTip(QStringLiteral("You can only give permissions you hold yourself."));
    }
    v->addWidget(titleRow);
    QLabel *summary =
        hr_look::label(r.summary.isEmpty() ? QStringLiteral("No description yet.") : r.summary, 12,
                       permission_look::slate);
    summary->setWordWrap(true);
    v->addWidget(summary);
    if (!r.menus.isEmpty()) {
        auto *menus = new QWidget;
        auto *mf = new FlowLayout(menus, 6, 4);
        mf->setContentsMargins(0, 0, 0, 0);
        for (const QString &m : r.menus)
            mf->addWidget(permBadge(QStringLiteral("Opens: ") + m, permission_look::blueGrey));
        v->addWidget(menus);
    }
    h->addLayout(v, 1);
    auto *info = new QToolButton;
    info->setObjectName(QStringLiteral("permInfo_") + code);
    info->setAutoRaise(true);
    info->setToolTip(QStringLiteral("What exactly does this do?"));
    info->setIcon(
        icons::icon(QStringLiteral("info_outline"), QColor::fromRgba(permission_look::slate), 18));
    const Perm copy = r;
    connect(info, &QToolButton::clicked, this, [this, p, copy] { showDetails(p, copy); });
    h->addWidget(info, 0, Qt::AlignTop);
    return row;
}

void PermissionAccessPanel::showDetails(const QString &portal, const Perm &perm)
{
    PermissionAccessSummary::showDetails(this, portal, perm, permsOf(portal), selOf(portal),
                                         baseOf(portal), m_in.roleLabel);
}
