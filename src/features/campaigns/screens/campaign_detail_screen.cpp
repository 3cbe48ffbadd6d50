/*
 * Shows one campaign's leads and lets the user filter, tick, assign, move, remove and import them.
 * load() replaces the server data held in the members, and rebuild() makes the toolbar and rows
 * afresh from those members, so handlers change state first and rebuild after. The filter and the
 * pool chip narrow m_leads in two steps, filtered() and then shown(). sendWrite() passes writes to
 * one guard whose busy signal locks the page, while the auto-assign dialog sets m_busy directly.
 * Coroutines test a QPointer after a wait, because the page can close meanwhile.
 */
#include "features/campaigns/screens/campaign_detail_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/lms_access.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/tap_area.h"
#include "features/campaigns/screens/campaign_errors.h"
#include "features/campaigns/screens/campaign_page_frame.h"
#include "features/campaigns/widgets/auto_assign_dialog.h"
#include "features/campaigns/widgets/campaign_dialog_run.h"
#include "features/campaigns/widgets/campaign_lead_filter_dialog.h"
#include "features/campaigns/widgets/people_picker.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/widgets/ledger_colors.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Drops the 11 characters of "Exception: " at the start, so that a failure reads as a plain
// sentence.
QString withoutPrefix(QString text)
{
    if (text.startsWith(QLatin1String("Exception: ")))
        text.remove(0, 11);
    return text;
}

void snack(QWidget *anchor, const QString &text, bool error = false)
{
    SnackBar::show(anchor, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// "Move to another campaign": the picked target, or nothing.
QCoro::Task<std::optional<Campaign>> pickTarget(QWidget *context, QList<Campaign> targets)
{
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("moveTargetDialog"));
    dialog->setWindowTitle(QStringLiteral("Move to another campaign"));
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Move to another campaign"), dialog);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("moveTargets"));
    list->setMaximumSize(320, 300);
    const QIcon campaignIcon = icons::icon(QStringLiteral("campaign"), QColor(0x00, 0x4B, 0x93), 20);
    for (const Campaign &c : targets)
        list->addItem(new QListWidgetItem(campaignIcon, c.name));
    v->addWidget(list);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    v->addWidget(cancel, 0, Qt::AlignRight);
    std::optional<Campaign> picked;
    // One item is added per target in the same order, so the row indexes targets directly. picked
    // can be captured by reference because it lives in this coroutine's frame, which lasts until
    // the dialog has finished.
    QObject::connect(list, &QListWidget::itemClicked, dialog, [&picked, list, targets, dialog] {
        const int row = list->currentRow();
        if (row >= 0 && row < targets.size())
            picked = targets.at(row);
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    co_await campaign_dialog_run::showUntilFinished(dialog, context);
    co_return picked;
}

} // namespace

CampaignDetailScreen::CampaignDetailScreen(Campaign campaign, QWidget *parent)
    : QWidget(parent), m_campaign(std::move(campaign))
{
    setObjectName(QStringLiteral("campaignDetailScreen"));
    QPointer<CampaignDetailScreen> self(this);
    // Every write of the page goes one at a time; the rows and the toolbar are locked while it
    // runs (they are rebuilt with the busy state).
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // sendWrite() shows refusals and failures itself, with the caller's prefix in front, so the
    // guard must not show them as well.
    m_send->setShowsErrors(false);
    m_send->setNotifier([self](const QString &text, send::SendGuard::Tone tone) {
        if (self)
            snack(self, text, send::toldAsFailure(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { setBusy(busy); });
    campaign_page_frame::installPage(this, m_campaign.name, &CampaignDetailScreen::bodyOnce);
    detach(load());
}

QWidget *CampaignDetailScreen::bodyOnce()
{
    if (!m_body)
        buildBody();
    return m_body;
}

void CampaignDetailScreen::buildBody()
{
    QPointer<CampaignDetailScreen> self(this);
    m_body = new QWidget;
    auto *v = new QVBoxLayout(m_body);
    // Kept so that refreshPeopleFailure() can insert its line at index 1, between the toolbar and
    // the list.
    m_bodyLayout = v;
    v->setContentsMargins(16, 12, 16, 12);
    auto *toolbarHost = new QWidget(m_body);
    m_toolbar = new FlowLayout(toolbarHost, 8, 8); // one row that wraps
    m_toolbar->setContentsMargins(0, 0, 0, 0);
    v->addWidget(toolbarHost);
    const auto list = campaign_page_frame::scrolledRows(m_body, 0, 4, QStringLiteral("Couldn't load campaign"), [self] {
        if (self)
            detach(self->load());
    });
    m_scroll = list.scroll;
    m_rows = list.rows;
    m_state = list.state;
    v->addWidget(m_state, 1);
    // While busy: a translucent white layer with a spinner over the body.
    auto *overlay = new QWidget(m_body);
    overlay->setObjectName(QStringLiteral("busyOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("#busyOverlay{background:rgba(255,255,255,170);}"));
    auto *centre = new QVBoxLayout(overlay);
    centre->addWidget(new Spinner(32, 3, QColor(0x00, 0x4B, 0x93), overlay), 0, Qt::AlignCenter);
    overlay->hide();
    // The overlay is in no layout, so that it can cover the other widgets; setBusy() has to size
    // it by hand.
    m_overlay = overlay;
}

QList<Lead> CampaignDetailScreen::filtered() const
{
    QList<Lead> out;
    for (const Lead &l : m_leads)
        if (m_filter.matches(l))
            out.append(l);
    return out;
}

void CampaignDetailScreen::setFilter(const CampaignLeadFilter &filter)
{
    // Closed leads are fetched only when a filter asks for them. Adding "LOST" to a filter without
    // closed statuses needs a load; adding it beside "CONVERTED" does not. Going back needs none
    // either, because matches() hides the closed leads still held.
    const bool reload = filter.wantsClosed() && !m_filter.wantsClosed();
    m_filter = filter;
    // "Assign selected" sends m_selected as it stands, so ticks kept here could include leads that
    // the new filter hides.
    m_selected.clear();
    if (reload) {
        // Set before load(), which reads and resets the flag as it starts.
        m_otherView = true;
        detach(load());
    }
    // After the load of another view has begun: the leads held are not that view's to count.
    rebuild();
}

QList<Lead> CampaignDetailScreen::shown() const
{
    QList<Lead> out;
    for (const Lead &l : filtered()) {
        const bool inPool = m_poolIds.contains(l.id);
        // Outside All, the lead is kept when "the chip is Not assigned" and "the lead is in the
        // pool" have the same answer. For the Assigned chip and a lead outside the pool that is
        // false == false, so it is shown.
        if (m_pool == Pool::All || (m_pool == Pool::NotAssigned) == inPool)
            out.append(l);
    }
    return out;
}

void CampaignDetailScreen::setPool(Pool pool)
{
    // Ticks survive a change of chip, unlike a change of filter, so m_selected can hold leads that
    // are not on show.
    m_pool = pool;
    rebuild();
}

QCoro::Task<> CampaignDetailScreen::load()
{
    QPointer<CampaignDetailScreen> self(this);
    // The load needs m_state, and the page frame may not have asked for the body yet.
    if (!m_body)
        buildBody();
    QPointer<LoadedStateView> state(m_state);
    // A filter that newly asks for closed leads is another view; any other load (Refresh, a
    // pull, Try again, after a change) is the same one again and a failure keeps its rows.
    const int load = std::exchange(m_otherView, false) ? state->begin() : state->beginReload();
    std::optional<QString> role;
    CampaignDetail detail;
    json::ListResult<Campaign> campaigns;
    try {
        role = co_await TokenStorage::getLMSRole();
        co_await LmsAccess::load();
        auto detailTask = CampaignService::fetchDetail(m_campaign.id, m_filter.wantsClosed());
        CampaignDetail fetched = co_await std::move(detailTask);
        detail = std::move(fetched);
        auto listTask = CampaignService::fetchCampaigns();
        json::ListResult<Campaign> list = co_await std::move(listTask);
        campaigns = std::move(list);
    } catch (const std::exception &e) {
        // Only the newest load of the present state view may report. An older one that fails late
        // is dropped, so it cannot put an error over a newer answer.
        if (self && state && state == self->m_state && state->isCurrent(load)) {
            state->fail(load, QStringLiteral("Failed to load campaign: ") + campaign_errors::text(e));
            rebuild(); // rows not current (or not shown) take no assignment, move or removal
        }
        co_return;
    }
    // The same test guards the members: a slow older answer must not overwrite a newer one. From
    // here to loaded() there is no wait, so rebuild() sees the fields of a single answer and not a
    // mix of two.
    if (!self || !state || state != m_state || !state->isCurrent(load))
        co_return;
    m_role = role;
    m_leads = detail.leads;
    m_poolIds = detail.poolLeadIds;
    m_waitingIds = detail.waitingLeadIds;
    m_canAssign = detail.canAssign;
    m_canImport = detail.canImport;
    m_campaigns = campaigns.items;
    QSet<qint64> loadedIds;
    for (const Lead &l : m_leads)
        loadedIds.insert(l.id);
    // Ticks on leads that did not come back are dropped, the others stay. With 4, 7 and 9 ticked
    // and 7 gone, 4 and 9 remain ticked.
    m_selected.removeIf([&loadedIds](qint64 id) { return !loadedIds.contains(id); });
    // Must come before rebuild(), which asks the state view through locked() and showsAnswer()
    // whether buttons are enabled and counts are shown.
    m_state->succeed(load, 1, detail.skippedLeads);
    rebuild();
    emit loaded();
}

// The bucket is left out because it is reached through "Remove from campaign". The list is empty
// until a load has succeeded, and rows then have no move button.
QList<Campaign> CampaignDetailScreen::moveTargets() const
{
    QList<Campaign> out;
    for (const Campaign &c : m_campaigns)
        if (c.id != m_campaign.id && !c.isNoCampaignBucket)
            out.append(c);
    return out;
}

std::optional<Campaign> CampaignDetailScreen::bucket() const
{
    for (const Campaign &c : m_campaigns)
        if (c.isNoCampaignBucket)
            return c;
    return std::nullopt;
}

void CampaignDetailScreen::toggle(qint64 leadId)
{
    // The test here and the one in "Select all" keep each id in m_selected once, which matters
    // because its size is shown in button texts and its ids are sent.
    if (m_selected.contains(leadId))
        m_selected.removeAll(leadId);
    else
        m_selected.append(leadId);
    rebuild();
}

// Tells whether assigning, moving and removing must be disabled. A reload that keeps its rows on
// show does not lock them, whereas stale or failed data does. Import and template depend on m_busy
// alone, so they stay available after a failed load.
bool CampaignDetailScreen::locked() const
{
    // Before the body exists there is no state view to ask, and the busy flag alone decides.
    if (m_busy || !m_state)
        return m_busy;
    const LoadedStateView::Phase phase = m_state->phase();
    // The leads held behind another view's load are not that view's to act on.
    if (phase == LoadedStateView::Phase::Loading)
        return !m_state->showsRows();
    return phase == LoadedStateView::Phase::Stale || phase == LoadedStateView::Phase::Failed;
}

void CampaignDetailScreen::setBusy(bool busy)
{
    // Set before rebuild(), which makes the buttons enabled or disabled from this flag.
    m_busy = busy;
    if (m_overlay) {
        // The size is taken again at each change because the body may have been resized since.
        // Raising puts the overlay above widgets added after it, such as new rows or the people
        // failure line.
        m_overlay->setGeometry(m_overlay->parentWidget()->rect());
        m_overlay->setVisible(busy);
        m_overlay->raise();
    }
    rebuild();
}

QWidget *CampaignDetailScreen::leadRow(const Lead &lead)
{
    QPointer<CampaignDetailScreen> self(this);
    const qint64 id = lead.id;
    // Without the right to assign, the row gets an empty function and a tap selects nothing. The
    // id is captured rather than the lead, which is only a reference here.
    auto *row = new TapArea(m_canAssign ? std::function<void()>([self, id] {
        if (self)
            self->toggle(id);
    })
                                       : std::function<void()>());
    row->setObjectName(QStringLiteral("leadRow"));
    row->setProperty("leadId", id);
    // Row colour and check box both come from m_selected; toggle() changes that list and rebuilds,
    // so the two cannot disagree.
    const bool ticked = m_selected.contains(id);
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, ticked ? QColor(0xE1, 0xEA, 0xF3) : QColor(Qt::white));
    row->setPalette(pal);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    if (m_canAssign) {
        auto *box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("leadTick"));
        box->setChecked(ticked);
        connect(box, &QCheckBox::clicked, this, [self, id] {
            if (self)
                self->toggle(id);
        });
        h->addWidget(box);
    } else {
        auto *dot = new QLabel(row);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;")
                               .arg(LedgerColors::forStatus(lead.status).first.name()));
        h->addWidget(dot);
    }
    auto *text = new QVBoxLayout;
    auto *name = new QLabel(lead.name, row);
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    text->addWidget(name);
    const bool inPool = m_poolIds.contains(id);
    // A pool lead leaves the holder out of this line and gets the "Not assigned" tag instead.
    // Outside the pool a missing holder name shows as "-", and an empty phone leaves no stray
    // separator.
    QStringList parts;
    if (!lead.phone.isEmpty())
        parts.append(lead.phone);
    if (!inPool)
        parts.append(lead.assignedUserName.value_or(QStringLiteral("-")));
    parts.append(LedgerColors::statusLabel(lead.status));
    auto *sub = new ElidedLabel(parts.join(QStringLiteral(" · ")), row); // one line, cut
    sub->setObjectName(QStringLiteral("leadSubtitle"));
    sub->setStyleSheet(QStringLiteral("color:#64748B;"));
    text->addWidget(sub);
    h->addLayout(text, 1);
    if (inPool) {
        pill::Style amber;
        amber.background = QColor(0xFE, 0xF3, 0xC7);
        amber.foreground = QColor(0xB4, 0x53, 0x09);
        amber.height = 18;
        auto *tag = new PillLabel(QStringLiteral("Not assigned"), amber, row);
        tag->setObjectName(QStringLiteral("notAssignedTag"));
        h->addWidget(tag);
    }
    // The buttons show only an icon, so the tooltip text also serves as the accessible name. They
    // stand in the row in the order of the calls.
    const auto iconButton = [row, h](const QString &objectName, const QString &tip,
                                     const QString &iconName, const QColor &color) {
        auto *b = new QToolButton(row);
        b->setObjectName(objectName);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIcon(icons::icon(iconName, color, 20));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        h->addWidget(b);
        return b;
    };
    const QColor accent(0x00, 0x4B, 0x93);
    if (m_canAssign) {
        QToolButton *b = iconButton(QStringLiteral("assignLead"), QStringLiteral("Assign"),
                                    QStringLiteral("person_add"), accent);
        b->setEnabled(!locked() && !peopleMissing());
        connect(b, &QToolButton::clicked, this, [self, id] {
            if (self)
                detach(self->assign({id}));
        });
    }
    // A move needs somewhere to go: no button without a target.
    if (RoleHelper::isUser(m_role) && !moveTargets().isEmpty()) {
        QToolButton *b = iconButton(QStringLiteral("moveLead"),
                                    QStringLiteral("Move to another campaign"),
                                    QStringLiteral("drive_file_move"), accent);
        b->setEnabled(!locked());
        // The lead is copied into the handler because the reference points into a list local to
        // rebuild(), which is gone when the click comes.
        connect(b, &QToolButton::clicked, this, [self, lead] {
            if (self)
                detach(self->transferLead(lead));
        });
    }
    // Not offered in the bucket itself, since removing a lead means moving it there.
    if (RoleHelper::canManageCampaigns(m_role) && !m_campaign.isNoCampaignBucket) {
        QToolButton *b = iconButton(QStringLiteral("removeLead"),
                                    QStringLiteral("Remove from campaign"),
                                    QStringLiteral("remove_circle_outline"), QColor(0xDC, 0x26, 0x26));
        b->setEnabled(!locked());
        connect(b, &QToolButton::clicked, this, [self, lead] {
            if (self)
                detach(self->removeFromCampaign(lead));
        });
    }
    return row;
}

// Throws away the toolbar and all rows and makes them again from the members, so labels, counts
// and enabled states need no updating elsewhere. Anything that changes a member shown here has to
// call it afterwards.
void CampaignDetailScreen::rebuild()
{
    // A filter or busy change can arrive before the body is built; there is nothing to fill then.
    if (!m_toolbar || !m_rows)
        return;
    refreshPeopleFailure();
    // Old rows leave the page at once (a row's own click may be running, so not deleted yet).
    const auto clear = [](QLayout *layout) {
        clearLayout(layout, LayoutClear::Retire);
    };
    clear(m_toolbar);
    clear(m_rows);
    QPointer<CampaignDetailScreen> self(this);
    QWidget *bar = m_toolbar->parentWidget();
    if (!m_selected.isEmpty()) {
        auto *assignBtn = new QPushButton(
            QStringLiteral("Assign %1 selected").arg(m_selected.size()), bar);
        assignBtn->setObjectName(QStringLiteral("assignSelected"));
        assignBtn->setEnabled(!locked() && !peopleMissing());
        // assign() takes the list by value, so clearing or changing m_selected while it runs does
        // not alter the ids being sent.
        connect(assignBtn, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->assign(self->m_selected));
        });
        m_toolbar->addWidget(assignBtn);
    }
    if (m_canAssign && !m_leads.isEmpty()) {
        auto *autoBtn = new QPushButton(m_selected.isEmpty() ? QStringLiteral("Auto assign")
                                                             : QStringLiteral("Auto assign selected"),
                                        bar);
        autoBtn->setObjectName(QStringLiteral("autoAssign"));
        // Tonal: brand blue on its light tint.
        autoBtn->setStyleSheet(QStringLiteral("QPushButton{background:#E1EAF3;color:#004B93;border:none;"
                                              "border-radius:8px;padding:8px 14px;font-weight:600;}"
                                              "QPushButton:disabled{color:#94A3B8;}"));
        autoBtn->setEnabled(!locked() && !peopleMissing());
        connect(autoBtn, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->autoAssign());
        });
        m_toolbar->addWidget(autoBtn);
    }
    const int active = m_filter.activeCount();
    auto *filtersBtn = new QPushButton(active > 0 ? QStringLiteral("Filters (%1)").arg(active)
                                                  : QStringLiteral("Filters"),
                                       bar);
    filtersBtn->setObjectName(QStringLiteral("openFilters"));
    filtersBtn->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
    connect(filtersBtn, &QPushButton::clicked, this, [self] {
        if (!self)
            return;
        // The lambda captures nothing and takes the page as a parameter. A coroutine copies its
        // parameters into its own frame, while captures stay in the lambda object, which here is
        // destroyed at the end of this statement, before the dialog is answered.
        detach([](QPointer<CampaignDetailScreen> page) -> QCoro::Task<> {
            auto ask = showCampaignLeadFilters(page, page->m_filter, page->m_leads);
            const std::optional<CampaignLeadFilter> picked = co_await std::move(ask);
            if (page && picked)
                page->setFilter(*picked);
        }(self));
    });
    m_toolbar->addWidget(filtersBtn);
    if (!m_filter.isEmpty()) {
        auto *clearBtn = new QPushButton(QStringLiteral("Clear filters"), bar);
        clearBtn->setObjectName(QStringLiteral("clearFilters"));
        clearBtn->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        connect(clearBtn, &QPushButton::clicked, this, [self] {
            if (!self)
                return;
            // No load is needed: an empty filter does not ask for closed leads, and matches()
            // hides any that are held.
            self->m_filter = CampaignLeadFilter();
            self->rebuild();
        });
        m_toolbar->addWidget(clearBtn);
    }
    const QList<Lead> visible = shown();
    // With an empty pool the chips still appear for someone who can import, since an import can
    // put leads there.
    const bool hasPool = !m_poolIds.isEmpty() || m_canImport;
    if (hasPool) {
        // Counted before the chip is applied, so the numbers stay the same whichever chip is
        // pressed. With 10 matching leads of which 3 are in the pool, the chips read All (10), Not
        // assigned (3) and Assigned (7).
        const QList<Lead> matching = filtered();
        qsizetype inPool = 0;
        for (const Lead &l : matching)
            inPool += m_poolIds.contains(l.id) ? 1 : 0;
        const struct
        {
            Pool pool;
            QString label;
            qsizetype count;
            const char *name;
        } chips[] = {{Pool::All, QStringLiteral("All"), matching.size(), "poolAll"},
                     {Pool::NotAssigned, QStringLiteral("Not assigned"), inPool, "poolNotAssigned"},
                     {Pool::Assigned, QStringLiteral("Assigned"), matching.size() - inPool,
                      "poolAssigned"}};
        // Counts only of an answer on show (kept under the not-current notice, or while a
        // reload of it runs); leads held behind another view's failure are not that view's.
        const bool answered =
            m_state->showsAnswer();
        for (const auto &chip : chips) {
            auto *b = new QPushButton(
                answered ? QStringLiteral("%1 (%2)").arg(chip.label).arg(chip.count) : chip.label,
                bar);
            b->setObjectName(QString::fromLatin1(chip.name));
            b->setProperty(theme::variantProperty, QLatin1String(theme::variantChip));
            b->setCheckable(true);
            b->setChecked(m_pool == chip.pool);
            // Copied for the handler, because chip refers to an array that ends with this
            // function.
            const Pool p = chip.pool;
            connect(b, &QPushButton::clicked, this, [self, p] {
                if (self)
                    self->setPool(p);
            });
            m_toolbar->addWidget(b);
        }
    }
    if (m_canAssign && !visible.isEmpty()) {
        // True only when every lead on show is ticked. With 3 of 5 ticked the button reads "Select
        // all" and adds the other 2.
        bool all = true;
        for (const Lead &l : visible)
            all = all && m_selected.contains(l.id);
        auto *b = new QPushButton(all ? QStringLiteral("Clear selection")
                                      : QStringLiteral("Select all"),
                                  bar);
        b->setObjectName(QStringLiteral("selectAll"));
        b->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        // The handler may use the value of all worked out now, because a change of ticks goes
        // through rebuild(), which makes a new button. It touches only leads on show, so ticks
        // hidden by the chip stay as they are.
        connect(b, &QPushButton::clicked, this, [self, all] {
            if (!self)
                return;
            for (const Lead &l : self->shown()) {
                if (all)
                    self->m_selected.removeAll(l.id);
                else if (!self->m_selected.contains(l.id))
                    self->m_selected.append(l.id);
            }
            self->rebuild();
        });
        m_toolbar->addWidget(b);
    }
    if (m_canImport) {
        auto *import = new QPushButton(QStringLiteral("Import Excel"), bar);
        import->setObjectName(QStringLiteral("importExcel"));
        import->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
        import->setEnabled(!m_busy);
        connect(import, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->importExcel());
        });
        m_toolbar->addWidget(import);
        auto *tmpl = new QPushButton(QStringLiteral("Template"), bar);
        tmpl->setObjectName(QStringLiteral("importTemplate"));
        tmpl->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        tmpl->setEnabled(!m_busy);
        connect(tmpl, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->downloadTemplate());
        });
        m_toolbar->addWidget(tmpl);
    }

    if (visible.isEmpty()) {
        auto *inbox = new QLabel;
        inbox->setObjectName(QStringLiteral("emptyIcon"));
        inbox->setPixmap(icons::icon(QStringLiteral("inbox"), QColor(0x94, 0xA3, 0xB8), 48).pixmap(48, 48));
        inbox->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(inbox);
        // The first text is for a campaign that holds no loaded leads at all, the second for leads
        // that the filter or the chip hides.
        auto *empty = new QLabel(m_leads.isEmpty() ? QStringLiteral("No leads in this campaign yet")
                                                   : QStringLiteral("Nothing here"));
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(empty);
        if (m_leads.isEmpty() && m_canImport) {
            auto *hint = new QLabel(QStringLiteral(
                "Import an Excel sheet to fill it, then assign the leads to Managers."));
            hint->setAlignment(Qt::AlignCenter);
            hint->setStyleSheet(QStringLiteral("color:#64748B;"));
            m_rows->addWidget(hint);
        }
    }
    for (const Lead &l : visible)
        m_rows->addWidget(leadRow(l));
    // Takes the spare height, so that a few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
    // Shown now, not on the layout's next pass, so the new controls answer at once.
    for (QLayout *layout : {static_cast<QLayout *>(m_toolbar), static_cast<QLayout *>(m_rows)})
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget *w = layout->itemAt(i)->widget())
                w->show();
    // Sent last, so a listener finds the finished toolbar and rows.
    emit changed();
}

// Fetches the people once and keeps them for the life of the page. It returns true when m_people
// can be used; on false the caller gives up quietly, as the failure line gives the reason.
QCoro::Task<bool> CampaignDetailScreen::ensurePeople()
{
    if (m_people)
        co_return true;
    // A second call during the fetch does not wait for it but gets false, so its action has to be
    // started again.
    if (m_peopleLoading)
        co_return false;
    QPointer<CampaignDetailScreen> self(this);
    m_peopleLoading = true;
    refreshPeopleFailure();
    std::optional<CampaignPeople> people;
    QString failure;
    // The error is kept as text instead of being passed on, so that the loading flag below is
    // reset on both paths.
    try {
        auto task = CampaignService::fetchPeople();
        people = co_await std::move(task);
    } catch (const std::exception &e) {
        failure = campaign_errors::text(e);
    }
    if (!self)
        co_return false;
    m_peopleLoading = false;
    // Read before the new value overwrites it. A retry that succeeds leaves failure empty, and
    // only this flag then brings on the rebuild that enables the buttons again.
    const bool wasMissing = !m_peopleFailure.isEmpty();
    m_peopleFailure = failure;
    if (people)
        m_people = std::move(people);
    // The hand-out controls go off with a failure and on again once the people come.
    if (wasMissing || !failure.isEmpty())
        rebuild();
    else
        refreshPeopleFailure();
    co_return m_people.has_value();
}

void CampaignDetailScreen::refreshPeopleFailure()
{
    if (!m_body)
        return;
    // An empty text stands for no failure. The function is called on every rebuild, and
    // m_peopleFailureLine lets the same line be found again; the callback sets up a line that was
    // newly made.
    ErrorRetryBlock *line = ErrorRetryBlock::showLine(
        m_peopleFailureLine, m_body,
        m_peopleFailure.isEmpty()
            ? QString()
            : QStringLiteral("People could not be loaded: ") + m_peopleFailure,
        [this](ErrorRetryBlock *made) {
            made->setObjectName(QStringLiteral("campaignPeopleFailure"));
            connect(made, &ErrorRetryBlock::retryRequested, this,
                    [this] { detach(ensurePeople()); });
            // Under the toolbar whose hand-out buttons it feeds.
            m_bodyLayout->insertWidget(1, made);
        });
    // Retry is off while the people load, since ensurePeople() would return at once without
    // starting a fetch.
    if (line)
        line->setRetryEnabled(!m_peopleLoading);
}

// Runs one write through the guard and returns true only when it succeeded, so callers change
// local state after true. False covers a refusal, a failure, a timeout and a page closed
// meanwhile, and callers need not report it again. The guard gets the fingerprint of what beside
// the step, so what must hold everything that tells two writes apart.
QCoro::Task<bool> CampaignDetailScreen::sendWrite(QJsonObject what, send::SendStep step,
                                                QString failurePrefix)
{
    QPointer<CampaignDetailScreen> self(this);
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(what), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return false;
    using K = send::Outcome::Kind;
    // A refusal or failure is shown with the prefix. A timeout leaves open whether the server made
    // the change, which is why that branch loads again instead of assuming either.
    if (outcome.kind == K::Refused || outcome.kind == K::Failed)
        snack(this, failurePrefix + withoutPrefix(outcome.message), true);
    else if (outcome.timedOut && !outcome.ok())
        detach(load()); // the guard told the user; show what the server holds now
    co_return outcome.ok();
}

// Serves both a single row's button and the ticked leads. The steps are people, picker, write,
// then a fresh load; leaving at any of them changes nothing on the page's leads or ticks.
QCoro::Task<> CampaignDetailScreen::assign(QList<qint64> leadIds)
{
    if (leadIds.isEmpty() || m_busy)
        co_return;
    QPointer<CampaignDetailScreen> self(this);
    const bool havePeople = co_await ensurePeople();
    if (!self || !havePeople)
        co_return;
    auto pick = pickAssignee(this, int(leadIds.size()), *m_people);
    const std::optional<AssigneeChoice> choice = co_await std::move(pick);
    // m_busy is tested again because another write may have started while the people loaded or the
    // picker was open.
    if (!self || !choice || m_busy)
        co_return;
    // No user id means back to the pool, and it goes into the fingerprint as JSON null, so that it
    // differs from any person.
    std::optional<qint64> userId;
    if (!choice->backToPool)
        userId = choice->person.id;
    QJsonArray ids;
    for (qint64 id : leadIds)
        ids.append(id);
    const QJsonObject what{{QStringLiteral("assign"), ids},
                           {QStringLiteral("user_id"), userId ? QJsonValue(*userId) : QJsonValue()}};
    // The step returns only an outcome, so the number of changed leads comes back through this
    // shared value. It stays valid even if the request ends after this coroutine.
    auto updated = std::make_shared<int>(0);
    const qint64 cid = m_campaign.id;
    send::SendStep step = [cid, leadIds, userId, updated](QString) -> QCoro::Task<send::Outcome> {
        auto task = CampaignService::assignLeads(cid, leadIds, userId);
        *updated = co_await std::move(task);
        co_return send::Outcome::done();
    };
    auto sending = sendWrite(what, step, QString());
    const bool ok = co_await std::move(sending);
    if (!self || !ok)
        co_return;
    // All ticks go, also when a single row's button started the assignment. The messages use the
    // number the service returned, which need not equal the number of ids sent.
    m_selected.clear();
    snack(this, choice->backToPool
                    ? QStringLiteral("%1 lead(s) back in the pool").arg(*updated)
                    : QStringLiteral("%1 lead(s) assigned to %2").arg(*updated).arg(choice->person.name));
    // Shows the cleared ticks at once; the new holders appear when the load below is done.
    rebuild();
    co_await load();
}

QCoro::Task<> CampaignDetailScreen::transferLead(Lead lead)
{
    // The targets are taken once and handed to the dialog, so a load that replaces m_campaigns
    // while it is open does not shift its rows.
    const QList<Campaign> targets = moveTargets();
    if (targets.isEmpty())
        co_return;
    QPointer<CampaignDetailScreen> self(this);
    auto pick = pickTarget(this, targets);
    const std::optional<Campaign> target = co_await std::move(pick);
    if (!self || !target)
        co_return;
    auto moving = moveLeadTo(lead.id, target->id, QStringLiteral("Failed to move lead: "));
    const bool moved = co_await std::move(moving);
    if (!self || !moved)
        co_return;
    snack(this, QStringLiteral("Moved to ") + target->name);
}

// A lead is not deleted but moved to the campaign marked as the bucket. Without that campaign in
// the loaded list there is nowhere to put it, so the user gets an error instead of a question.
QCoro::Task<> CampaignDetailScreen::removeFromCampaign(Lead lead)
{
    QPointer<CampaignDetailScreen> self(this);
    const std::optional<Campaign> noCampaign = bucket();
    if (!noCampaign) {
        snack(this, QStringLiteral("No Campaign bucket not found"), true);
        co_return;
    }
    // The three names go into one arg() call, which replaces all places together. In a chain of
    // calls, a name containing "%2" would be filled in by the next one.
    auto ask = confirm_dialog::ask(this, QStringLiteral("Remove from campaign"),
                                   QStringLiteral("Remove %1 from %2? The lead goes to %3.")
                                       .arg(lead.name, m_campaign.name, noCampaign->name),
                                   QStringLiteral("Remove"));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    // The result is not needed: on success the row is already gone, and sendWrite() deals with the
    // other outcomes.
    auto moving = moveLeadTo(lead.id, noCampaign->id, QStringLiteral("Failed to remove: "));
    co_await std::move(moving);
}

// Shared by moving and removing, which differ only in the target and the error prefix.
QCoro::Task<bool> CampaignDetailScreen::moveLeadTo(qint64 leadId, qint64 campaignId,
                                                   QString failurePrefix)
{
    QPointer<CampaignDetailScreen> self(this);
    send::SendStep step = [leadId, campaignId](QString) -> QCoro::Task<send::Outcome> {
        auto task = CampaignService::transferLead(leadId, campaignId);
        co_await std::move(task);
        co_return send::Outcome::done();
    };
    auto sending =
        sendWrite({{QStringLiteral("lead"), leadId}, {QStringLiteral("campaign"), campaignId}},
                  step, failurePrefix);
    const bool ok = co_await std::move(sending);
    if (!self || !ok)
        co_return false;
    // The lead is taken out of the leads, the ticks and the pool by hand, so rows and chip counts
    // are right without a load. Leaving its id in m_selected would send it with the next "Assign
    // selected".
    m_leads.removeIf([leadId](const Lead &l) { return l.id == leadId; });
    m_selected.removeAll(leadId);
    m_poolIds.remove(leadId);
    rebuild();
    co_return true;
}

// Gathers the leads that may be handed out, orders them, and passes them with the people to the
// dialog. Ticks narrow the choice when there are any, else the filter alone decides. The pool chip
// does not narrow it, it only picks the source the dialog starts with.
QCoro::Task<> CampaignDetailScreen::autoAssign()
{
    if (m_busy)
        co_return;
    QPointer<CampaignDetailScreen> self(this);
    static const QSet<QString> kNotAssignable{
        QStringLiteral("LMS_ONBOARDING"), QStringLiteral("PENDING_ONBOARDING"),
        QStringLiteral("PENDING_APPROVAL"), QStringLiteral("CONVERTED")};
    QList<Lead> candidates;
    // Uses filtered() and not shown(), so with the Assigned chip pressed the waiting leads are
    // still passed to the dialog.
    for (const Lead &l : filtered())
        if (!kNotAssignable.contains(l.status) &&
            (m_selected.isEmpty() || m_selected.contains(l.id)))
            candidates.append(l);
    if (candidates.isEmpty()) {
        snack(this,
              m_selected.isEmpty()
                  ? QStringLiteral("No lead here can be assigned: they are converted or in onboarding")
                  : QStringLiteral("The ticked leads are converted or in onboarding, so they can't be assigned"),
              true);
        co_return;
    }
    const bool havePeople = co_await ensurePeople();
    if (!self || !havePeople || m_busy)
        co_return;
    // Oldest first is the order AutoAssignSplit expects of its lists. The id settles equal times,
    // so the same leads come in the same order each time. Sorting before the split below gives
    // both lists this order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Lead &a, const Lead &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    AutoAssignInputs in;
    in.campaign = m_campaign;
    in.people = *m_people;
    // Counts over all loaded leads and not just the candidates, so a person's present holding does
    // not shrink with the filter or the ticks. A new key starts at 0.
    for (const Lead &l : m_leads)
        if (l.assignedUserId)
            ++in.heldCounts[*l.assignedUserId];
    // The server's list of waiting ids decides the side, not whether the lead has an assignee
    // here.
    for (const Lead &l : candidates)
        (m_waitingIds.contains(l.id) ? in.waitingLeads : in.assignedLeads).append(l);
    if (!m_selected.isEmpty())
        in.scopeNote = QStringLiteral("Only the %1 lead(s) you ticked").arg(m_selected.size());
    else if (!m_filter.isEmpty())
        in.scopeNote =
            QStringLiteral("Only leads matching your filters (%1 on)").arg(m_filter.activeCount());
    // Both All and Not assigned start with the waiting leads.
    in.startSource = m_pool == Pool::Assigned ? QStringLiteral("assigned") : QStringLiteral("waiting");
    // Set without setBusy(), so no overlay appears under the dialog. The flag makes assign(),
    // importExcel() and another autoAssign() return early.
    m_busy = true; // one dialog at a time
    auto dialog = showAutoAssignDialog(this, std::move(in));
    const AutoAssignEnd end = co_await std::move(dialog);
    if (!self)
        co_return;
    // Reset before rebuild() and load(), since locked() reads it and the new buttons would
    // otherwise be made disabled.
    m_busy = false;
    if (end == AutoAssignEnd::Cancelled) {
        rebuild();
        co_return;
    }
    if (end == AutoAssignEnd::Unknown)
        snack(this,
              QStringLiteral("Auto assign: outcome unknown (no answer in time). The campaign is "
                             "reloaded: check who holds the leads before assigning again."),
              true);
    // Reached after a finished run and after an unknown outcome alike: in both the holders may
    // have changed, so ticks are dropped and the leads are loaded again.
    m_selected.clear();
    rebuild();
    co_await load();
}

QCoro::Task<> CampaignDetailScreen::importExcel()
{
    if (m_busy)
        co_return;
    QPointer<CampaignDetailScreen> self(this);
    // The step puts the service's answer here. The answer itself is optional: an import can end
    // without an error and without a result, and the page then shows no dialog.
    auto imported = std::make_shared<std::optional<QPair<LeadImportResult, int>>>();
    const qint64 cid = m_campaign.id;
    send::SendStep step = [cid, imported](QString) -> QCoro::Task<send::Outcome> {
        auto task = CampaignService::importExcel(cid);
        std::optional<QPair<LeadImportResult, int>> answer = co_await std::move(task);
        *imported = std::move(answer);
        co_return send::Outcome::done();
    };
    auto sending = sendWrite({{QStringLiteral("import"), cid}}, step, QString());
    const bool ok = co_await std::move(sending);
    if (!self || !ok || !imported->has_value())
        co_return;
    // A reference into the shared answer, which imported keeps alive while the dialog below is
    // open.
    const LeadImportResult &result = (*imported)->first;
    const int inPool = (*imported)->second;
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("importCompleteDialog"));
    dialog->setWindowTitle(QStringLiteral("Import complete"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(QStringLiteral("<b>Import complete</b>"), dialog));
    auto *added = new QLabel(QStringLiteral("%1 lead(s) added to %2.").arg(result.created).arg(m_campaign.name),
                             dialog);
    added->setObjectName(QStringLiteral("importAdded"));
    v->addWidget(added);
    if (inPool > 0) {
        auto *pool = new QLabel(QStringLiteral("%1 are not assigned yet. Pick them under \"Not assigned\" "
                                               "and assign them to a Manager.")
                                    .arg(inPool),
                                dialog);
        pool->setWordWrap(true);
        v->addWidget(pool);
    }
    if (result.skippedCount > 0) {
        auto *skipped = new QLabel(QStringLiteral("%1 row(s) skipped:").arg(result.skippedCount), dialog);
        skipped->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:bold;"));
        v->addWidget(skipped);
        QStringList lines;
        // Name and reason are put in by one arg() call, so a percent sign with a digit in the
        // sheet's text is not taken for a place to fill.
        for (const auto &row : result.skippedRows)
            lines.append(QStringLiteral("Row %1 %2: %3").arg(row.row).arg(row.name, row.reason));
        auto *scroll = new QScrollArea(dialog);
        scroll->setMaximumHeight(180);
        scroll->setWidgetResizable(true);
        auto *list = new QLabel(lines.join(u'\n'));
        // The lines carry text from the imported rows. Left to detect the format itself, QLabel
        // could render a name that looks like markup.
        list->setTextFormat(Qt::PlainText);
        scroll->setWidget(list);
        v->addWidget(scroll);
    }
    auto *done = new QPushButton(QStringLiteral("Done"), dialog);
    done->setObjectName(QStringLiteral("importDone"));
    connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    v->addWidget(done, 0, Qt::AlignRight);
    co_await campaign_dialog_run::showUntilFinished(dialog, this);
    if (!self)
        co_return;
    // Switches to the chip that shows the leads just imported without a holder. The rebuild
    // applies it to the leads already held, and the load then brings in the new ones.
    if (inPool > 0)
        m_pool = Pool::NotAssigned;
    rebuild();
    co_await load();
}

// Only fetches a file, yet goes through sendWrite() so that it takes its turn with the writes,
// shows the busy layer and reports failures the same way. No load follows, as the campaign is
// unchanged.
QCoro::Task<> CampaignDetailScreen::downloadTemplate()
{
    QPointer<CampaignDetailScreen> self(this);
    auto bytes = std::make_shared<QByteArray>();
    const qint64 cid = m_campaign.id;
    send::SendStep step = [cid, bytes](QString) -> QCoro::Task<send::Outcome> {
        auto task = CampaignService::downloadImportTemplate(cid);
        *bytes = co_await std::move(task);
        co_return send::Outcome::done();
    };
    auto sending = sendWrite({{QStringLiteral("template"), cid}}, step, QString());
    const bool ok = co_await std::move(sending);
    if (!self || !ok)
        co_return;
    // Kept in a local variable so that the saver is still there until the save it started has
    // finished.
    auto saver = bytes_file_saver_io::getBytesFileSaver();
    auto saving = saver->save(this, std::move(*bytes), CampaignService::importTemplateFileName(cid));
    co_await std::move(saving);
}
