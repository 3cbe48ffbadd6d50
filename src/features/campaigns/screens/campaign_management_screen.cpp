/*
 * Loads the role, the people tree and the campaign list in one coroutine, draws them as cards and
 * runs the create, rename and owner dialogs. load() stores its results in members and rebuild()
 * draws from those members, so a change made in a dialog reaches the cards through another load.
 * Create and rename describe their request as a send step and share sendFromDialog; the owner
 * dialog sends each tick by itself and loads the page once it has closed. Page, dialogs and guards
 * are held through QPointer across waits, since they may be destroyed before an answer comes.
 */
#include "features/campaigns/screens/campaign_management_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/lms_access.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/tap_area.h"
#include "features/campaigns/campaigns_routes.h"
#include "features/campaigns/screens/campaign_errors.h"
#include "features/campaigns/widgets/campaign_dialog_run.h"
#include "features/campaigns/widgets/campaign_search_bar.h"
#include "features/campaigns/widgets/campaigns_look.h"
#include "features/campaigns/widgets/people_picker.h"
#include "features/leads/services/campaign_service.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

void redSnack(QWidget *anchor, const QString &text)
{
    SnackBar::show(anchor, text, SnackBar::Kind::Error);
}

// A guard whose time-out texts go to the page's snack bar; failures are shown by the caller
// with its own prefix.
send::SendGuard *pageGuard(QObject *owner, QWidget *page, send::Texts texts)
{
    auto *guard = new send::SendGuard(owner, std::move(texts));
    guard->setShowsErrors(false);
    // The notifier can outlive the page, so it holds a QPointer and says nothing once the page is
    // gone.
    QPointer<QWidget> anchor(page);
    guard->setNotifier([anchor](const QString &text, send::SendGuard::Tone tone) {
        if (anchor)
            SnackBar::show(anchor, text, send::snackKind(tone));
    });
    return guard;
}

// The failure text of an outcome the guard did not settle as done; empty when it was done,
// ignored or already told (a time-out).
QString failureOf(const send::Outcome &o)
{
    using K = send::Outcome::Kind;
    if (o.kind == K::Refused || o.kind == K::Failed)
        return o.message;
    return {};
}

// Sends body through sender for dlg: a failure goes to page's red snack after failurePrefix; a
// sent body closes dlg; sent or not confirmed, page loads again.
QCoro::Task<> sendFromDialog(QPointer<CampaignManagementScreen> page,
                             QPointer<GuardedDialog<QDialog>> dlg, QPointer<send::SendGuard> sender,
                             QJsonObject body, send::SendStep step, QString failurePrefix)
{
    // body serves here just for the fingerprint; the request itself is made by step.
    QCoro::Task<send::Outcome> sending = sender->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(sending);
    const QString failure = failureOf(outcome);
    if (!failure.isEmpty()) {
        if (page)
            redSnack(page, failurePrefix + failure);
        co_return;
    }
    // Stops an outcome that has no failure text and yet did not go through, such as an ignored
    // press: the dialog stays open and the list is not loaded.
    if (!outcome.ok() && !outcome.timedOut)
        co_return;
    // After a time-out the dialog stays open with its input, but the list is still loaded below,
    // because the server may have applied the change without the answer arriving.
    if (dlg && outcome.ok())
        dlg->accept();
    if (page)
        co_await page->load();
}

// Both buttons go back to the caller, which puts them under its send guard and connects submit;
// cancel is already connected.
struct DialogButtons
{
    QPushButton *cancel = nullptr;
    QPushButton *submit = nullptr;
};

// A right-aligned row under v of a text "Cancel" that rejects dialog and the submit button.
DialogButtons addDialogButtons(QVBoxLayout *v, QDialog *dialog, const QString &submitText,
                               const QString &submitName)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    auto *submit = new QPushButton(submitText, dialog);
    submit->setObjectName(submitName);
    buttons->addWidget(cancel);
    buttons->addWidget(submit);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {cancel, submit};
}

} // namespace

CampaignManagementScreen::CampaignManagementScreen(QWidget *parent)
    : CampaignCardsPage(QStringLiteral("campaignManagementScreen"), parent)
{
    installFrame(QStringLiteral("Campaign Management"));
    detach(load());
}

// Either source is enough: the stored LMS role or the flag that came with the people. After a load
// that failed once the role was read, the role is the new one while m_people is still that of the
// last good load.
bool CampaignManagementScreen::isAdmin() const
{
    return RoleHelper::isAdmin(m_role) || m_people.isAdmin;
}

// Sorts the copy it was given and returns it. Being stable, the sort keeps the given order of
// names that differ only in case: "beta", "Spring", the bucket, "spring" becomes the bucket,
// "beta", "Spring", "spring".
QList<Campaign> CampaignManagementScreen::sorted(QList<Campaign> campaigns)
{
    std::stable_sort(campaigns.begin(), campaigns.end(), [](const Campaign &a, const Campaign &b) {
        // When exactly one of the two is the bucket, it counts as less: true for (bucket, other)
        // and false for (other, bucket), which keeps the strict order that the sort requires.
        if (a.isNoCampaignBucket != b.isNoCampaignBucket)
            return a.isNoCampaignBucket;
        return a.name.toLower() < b.name.toLower();
    });
    return campaigns;
}

void CampaignManagementScreen::bodyBuilt(QVBoxLayout *footer)
{
    QPointer<CampaignManagementScreen> self(this);
    // Beside the search, clear of the window's floating assistant button.
    auto *top = new QHBoxLayout;
    // The search already sits in the footer, so it is taken out before it joins the new row; a
    // widget should be in one layout at a time.
    footer->removeWidget(m_search);
    top->addWidget(m_search, 1);
    footer->insertLayout(0, top);
    m_newButton = new QPushButton(QStringLiteral("New Campaign"), m_body);
    m_newButton->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 20));
    m_newButton->setObjectName(QStringLiteral("newCampaign"));
    // Hidden at first because the role is unknown until a load has finished; from then on
    // rebuild() decides.
    m_newButton->hide();
    connect(m_newButton, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->createCampaign());
    });
    top->addWidget(m_newButton, 0, Qt::AlignTop);
}

// The requests run one after another and their results wait in locals. The members change together
// once the last request has succeeded and the load is still current, so people and campaigns on
// the page come from the same load. The role is the exception: a failed load may also store it.
QCoro::Task<> CampaignManagementScreen::load()
{
    QPointer<CampaignManagementScreen> self(this);
    // The constructor starts a load right away, so the body may not have been made yet, and
    // m_state and m_search are needed below.
    if (!m_body)
        buildBody();
    QPointer<LoadedStateView> state(m_state);
    // Every load is of the same list: a failed one keeps the cards on show, not current.
    const int load = state->beginReload();
    // No rebuild is called here, so the cards on show stay. If one happens meanwhile, this flag
    // hides New Campaign and holds back the no-access note.
    m_loading = true;
    // Declared outside the try so that the catch can tell whether the role was read before a later
    // request failed.
    std::optional<QString> role;
    std::unique_ptr<CampaignPeople> people;
    json::ListResult<Campaign> list;
    try {
        role = co_await TokenStorage::getLMSRole();
        co_await LmsAccess::load();
        auto peopleTask = CampaignService::fetchPeople();
        CampaignPeople fetchedPeople = co_await std::move(peopleTask);
        people = std::make_unique<CampaignPeople>(std::move(fetchedPeople));
        auto listTask = CampaignService::fetchCampaigns();
        json::ListResult<Campaign> fetched = co_await std::move(listTask);
        list = std::move(fetched);
    } catch (const std::exception &e) {
        // A load that has been overtaken reports nothing and leaves m_loading alone, since both
        // now belong to the newer one.
        if (self && state && state->isCurrent(load)) {
            m_loading = false;
            // If the role was read and fetchCampaigns() then threw, rebuild() judges access by the
            // new role over the campaigns of the last good load.
            if (role)
                m_role = role;
            state->fail(load, QStringLiteral("Failed to load campaigns: ") + campaign_errors::text(e));
            rebuild();
        }
        co_return;
    }
    // Say Refresh starts load 2 while load 1 is waiting, and load 1 answers last: it is no longer
    // current, so its list is dropped and it does not touch what load 2 has set.
    if (!self || !state || !state->isCurrent(load))
        co_return;
    m_loading = false;
    m_role = role;
    // people is set at this point, because a failure before its assignment leaves through the
    // catch.
    m_people = *people;
    m_campaigns = sorted(list.items);
    m_search->setCampaigns(m_campaigns);
    state->succeed(load, 1, list.skipped);
    rebuild();
    emit loaded();
}

// Adds the owners line to the shared card and, for admins on a real campaign, the two buttons. The
// buttons are put in the row after finishCard() has run, so they stand behind whatever it adds
// there.
QWidget *CampaignManagementScreen::card(const Campaign &campaign)
{
    QPointer<CampaignManagementScreen> self(this);
    const CardShell shell =
        cardShell(campaign, campaign.isNoCampaignBucket ? QStringLiteral("#F8FAFC")
                                                        : QStringLiteral("white"));
    TapArea *card = shell.card;
    QHBoxLayout *h = shell.row;
    auto *owners = new QLabel(campaign.assignedUserNames.isEmpty()
                                  ? QStringLiteral("No owner assigned")
                                  : QStringLiteral("Owners: ") +
                                        campaign.assignedUserNames.join(QStringLiteral(", ")),
                              card);
    owners->setObjectName(QStringLiteral("campaignOwners"));
    owners->setWordWrap(true);
    owners->setStyleSheet(QStringLiteral("color:#64748B;"));
    shell.text->addWidget(owners);
    finishCard(shell, campaign);
    if (!campaign.isNoCampaignBucket && isAdmin()) {
        auto *rename = new QToolButton(card);
        rename->setObjectName(QStringLiteral("renameCampaign"));
        rename->setToolTip(QStringLiteral("Rename"));
        rename->setIcon(icons::icon(QStringLiteral("edit"), QColor(0x47, 0x55, 0x69), 20));
        rename->setAutoRaise(true);
        // The lambda keeps its own copy of the campaign: the reference is only good for this call,
        // and a load replaces m_campaigns while the card may still be on show.
        connect(rename, &QToolButton::clicked, this, [self, campaign] {
            if (self)
                detach(self->renameCampaign(campaign));
        });
        h->addWidget(rename);
        auto *ownersBtn = new QToolButton(card);
        ownersBtn->setObjectName(QStringLiteral("manageOwners"));
        ownersBtn->setToolTip(QStringLiteral("Manage owners"));
        ownersBtn->setIcon(icons::icon(QStringLiteral("group"), QColor(0x47, 0x55, 0x69), 20));
        ownersBtn->setAutoRaise(true);
        // The ticks would start from owners that may have changed since.
        if (m_state->phase() == LoadedStateView::Phase::Stale) {
            // Rename stays enabled on a stale list because it reads the detail again before its
            // dialog opens, whereas the owner ticks start from the ids in this record. The button
            // comes back when a later good load builds the cards anew.
            ownersBtn->setEnabled(false);
            ownersBtn->setToolTip(QStringLiteral("Manage owners once the list is loaded again"));
        }
        connect(ownersBtn, &QToolButton::clicked, this, [self, campaign] {
            if (self)
                detach(self->manageOwners(campaign));
        });
        h->addWidget(ownersBtn);
    }
    return card;
}

// Redraws from the members without any request; before the cards' layout exists it does nothing.
void CampaignManagementScreen::rebuild()
{
    if (!m_cards)
        return;
    clearCards();
    const bool mayManage = RoleHelper::canManageCampaigns(m_role);
    // All three conditions must hold. A user who may manage campaigns but is not an admin gets the
    // cards without this button.
    m_newButton->setVisible(!m_loading && mayManage && isAdmin());
    // The note waits for the load to end: until then the role may simply not have been read, and a
    // user with access could be told there is none.
    if (!m_loading && !mayManage) {
        m_search->hide();
        m_cards->addStretch(1);
        note(QStringLiteral("You don't have access to this screen"), "noAccess");
    } else {
        // Judged on the full list, not the filtered one, so a search that matches nothing keeps
        // its field on screen and can be changed.
        m_search->setVisible(!m_campaigns.isEmpty());
        addCards(m_filter.apply(m_campaigns),
                 isAdmin() ? QStringLiteral("Create one to start assigning leads")
                           : QStringLiteral("An Admin creates campaigns"));
    }
    showCards();
}

// Builds the dialog and waits for it to finish. The request runs in a separate coroutine started
// by the Create button, which closes the dialog when the campaign has been created.
QCoro::Task<> CampaignManagementScreen::createCampaign()
{
    QPointer<CampaignManagementScreen> self(this);
    QPointer<GuardedDialog<QDialog>> dialog = new GuardedDialog<QDialog>(this);
    dialog->setObjectName(QStringLiteral("newCampaignDialog"));
    dialog->setWindowTitle(QStringLiteral("New Campaign"));
    dialog->setFixedWidth(420);
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("<b>New Campaign</b>"), dialog);
    v->addWidget(title);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("campaignNameField"));
    auto *description = new QLineEdit(dialog);
    description->setObjectName(QStringLiteral("campaignDescriptionField"));
    form->addRow(QStringLiteral("Campaign name"), name);
    form->addRow(QStringLiteral("Description (optional)"), description);
    v->addLayout(form);
    auto *hint = new QLabel(
        QStringLiteral("Owners (optional). Leads are assigned after you add them to the campaign."),
        dialog);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color:#64748B;"));
    v->addWidget(hint);
    // The ticks are kept outside the boxes, since the tree makes its boxes again on rebuild(). Ids
    // stand in the order of ticking: ticking 7 and 3, then clearing 7 and ticking it again, gives
    // 3, 7.
    auto chosen = std::make_shared<QList<qint64>>();
    auto *tree = new CampaignPeopleTree(
        m_people.tree,
        [chosen](const CampaignPerson &p, bool) -> QWidget * {
            auto *box = new QCheckBox;
            box->setObjectName(QStringLiteral("owner_%1").arg(p.id));
            // Set before toggled is connected, so drawing a stored tick does not write back into
            // chosen.
            box->setChecked(chosen->contains(p.id));
            const qint64 id = p.id;
            QObject::connect(box, &QCheckBox::toggled, box, [chosen, id](bool on) {
                // Removing first keeps an id in the list at most once, whatever its state was
                // before.
                chosen->removeAll(id);
                if (on)
                    chosen->append(id);
            });
            return box;
        },
        {}, dialog);
    tree->setMaximumHeight(300);
    // A pick flips the person in chosen directly, and the rebuild then makes the box follow the
    // list.
    QObject::connect(tree, &CampaignPeopleTree::picked, tree, [chosen, tree](const CampaignPerson &p) {
        if (chosen->contains(p.id))
            chosen->removeAll(p.id);
        else
            chosen->append(p.id);
        tree->rebuild();
    });
    v->addWidget(tree);
    const DialogButtons buttons = addDialogButtons(v, dialog, QStringLiteral("Create"),
                                                   QStringLiteral("createCampaignButton"));
    QPushButton *cancel = buttons.cancel;
    QPushButton *create = buttons.submit;
    send::SendGuard *guard = pageGuard(dialog, this, {QStringLiteral("the campaign"), QStringLiteral("created")});
    guard->addControls({create, cancel});
    QObject::connect(create, &QPushButton::clicked, dialog, [self, dialog, name, description, chosen, guard] {
        const QString n = name->text().trimmed();
        // A name of spaces trims to empty and is not sent. The busy check keeps a second press
        // from starting another coroutine while the first one waits.
        if (n.isEmpty() || guard->isBusy())
            return;
        const QString d = description->text().trimmed();
        // The coroutine takes its values as parameters, not captures: this lambda is a temporary
        // that is gone after the first suspension, while parameters are kept in the coroutine's
        // own frame. Passing *chosen by value also fixes the owners at the moment of the press.
        detach([](QPointer<CampaignManagementScreen> page, QPointer<GuardedDialog<QDialog>> dlg,
                  QString nm, QString desc, QList<qint64> ids,
                  QPointer<send::SendGuard> sender) -> QCoro::Task<> {
            // A blank description reaches the service as nullopt; the body below, used for the
            // fingerprint, holds it as an empty string.
            const std::optional<QString> description =
                desc.isEmpty() ? std::nullopt : std::optional<QString>(desc);
            QJsonArray owners;
            for (qint64 id : ids)
                owners.append(id);
            const QJsonObject body{{QStringLiteral("name"), nm},
                                   {QStringLiteral("description"), desc},
                                   {QStringLiteral("assigned_user_ids"), owners}};
            // Create passes the key it is given on to the service; the rename and owner steps
            // receive one but do not use it. If the service throws, done() is not reached and the
            // exception goes to the guard.
            send::SendStep step = [nm, description, ids](QString key) -> QCoro::Task<send::Outcome> {
                auto task = CampaignService::createCampaign(nm, description, ids, key);
                co_await std::move(task);
                co_return send::Outcome::done();
            };
            co_await sendFromDialog(page, dlg, sender, body, step,
                                    QStringLiteral("Failed to create campaign: "));
        }(self, dialog, n, d, *chosen, guard));
    });
    dialog->guardInputs();
    co_await campaign_dialog_run::showUntilFinished(dialog, this);
}

// Takes its own copy of the campaign, because the detail's values are written into it and it must
// last across the waits.
QCoro::Task<> CampaignManagementScreen::renameCampaign(Campaign campaign)
{
    // While one detail is being read, further presses are dropped; otherwise two quick presses
    // would open two dialogs.
    if (campaign.isNoCampaignBucket || m_renameReading)
        co_return;
    QPointer<CampaignManagementScreen> self(this);
    // The list record need not carry the description: the dialog opens on the detail's, so a
    // rename never clears one it was not shown.
    m_renameReading = true;
    // The text is carried out of the catch so that success and failure pass through the same check
    // of self and the same reset of the flag.
    QString readFailure;
    try {
        auto reading = CampaignService::fetchCampaignDetail(campaign.id);
        const CampaignDetail detail = co_await std::move(reading);
        campaign.description = detail.campaign.description;
        // If the detail has no name, the one from the list stays, so the field does not open
        // blank.
        if (!detail.campaign.name.isEmpty())
            campaign.name = detail.campaign.name;
    } catch (const std::exception &e) {
        readFailure = campaign_errors::text(e);
    }
    if (!self)
        co_return;
    // Cleared on both paths, and only after self is known to be alive, since it is a member. Left
    // true, it would turn each later rename on this page into a no-op.
    m_renameReading = false;
    if (!readFailure.isEmpty()) {
        redSnack(this, QStringLiteral("Failed to rename: ") + readFailure);
        co_return;
    }
    QPointer<GuardedDialog<QDialog>> dialog = new GuardedDialog<QDialog>(this);
    dialog->setObjectName(QStringLiteral("renameCampaignDialog"));
    dialog->setWindowTitle(QStringLiteral("Rename Campaign"));
    dialog->setFixedWidth(420);
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(QStringLiteral("<b>Rename Campaign</b>"), dialog));
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(campaign.name, dialog);
    name->setObjectName(QStringLiteral("campaignNameField"));
    auto *description = new QLineEdit(campaign.description.value_or(QString()), dialog);
    description->setObjectName(QStringLiteral("campaignDescriptionField"));
    // A line edit given text has its cursor at the end, which would show the tail of a long
    // description; position 0 shows its beginning.
    description->setCursorPosition(0);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Campaign name"), name);
    form->addRow(QStringLiteral("Description (optional)"), description);
    v->addLayout(form);
    const DialogButtons buttons =
        addDialogButtons(v, dialog, QStringLiteral("Save"), QStringLiteral("saveCampaignButton"));
    QPushButton *cancel = buttons.cancel;
    QPushButton *save = buttons.submit;
    const qint64 id = campaign.id;
    send::SendGuard *guard = pageGuard(dialog, this, {QStringLiteral("the campaign"), QStringLiteral("renamed")});
    guard->addControls({save, cancel});
    QObject::connect(save, &QPushButton::clicked, dialog, [self, dialog, name, description, id, guard] {
        const QString n = name->text().trimmed();
        if (n.isEmpty() || guard->isBusy())
            return;
        detach([](QPointer<CampaignManagementScreen> page, QPointer<GuardedDialog<QDialog>> dlg,
                  qint64 cid, QString nm, QString desc,
                  QPointer<send::SendGuard> sender) -> QCoro::Task<> {
            const QJsonObject body{{QStringLiteral("id"), cid},
                                   {QStringLiteral("name"), nm},
                                   {QStringLiteral("description"), desc}};
            // Unlike create, this passes the description on even when it is empty, so a field the
            // user has cleared is sent as cleared.
            send::SendStep step = [cid, nm, desc](QString) -> QCoro::Task<send::Outcome> {
                auto task = CampaignService::renameCampaign(cid, nm, desc);
                co_await std::move(task);
                co_return send::Outcome::done();
            };
            co_await sendFromDialog(page, dlg, sender, body, step,
                                    QStringLiteral("Failed to rename: "));
        }(self, dialog, id, n, description->text().trimmed(), guard));
    });
    dialog->guardInputs();
    co_await campaign_dialog_run::showUntilFinished(dialog, this);
}

// Each tick is sent as its own request, so Done has nothing to save and merely closes the dialog.
QCoro::Task<> CampaignManagementScreen::manageOwners(Campaign campaign)
{
    if (campaign.isNoCampaignBucket)
        co_return;
    QPointer<CampaignManagementScreen> self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("ownersDialog"));
    const QString title = QStringLiteral("Manage owners — ") + campaign.name;
    dialog->setWindowTitle(title);
    dialog->setFixedSize(420, 460);
    auto *v = new QVBoxLayout(dialog);
    // The label is rich text, so the campaign's name is escaped: a name holding "<i>" would
    // otherwise be read as markup. The window title above takes the plain text.
    v->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), dialog));
    // Holds the owners as last accepted by the server, starting from the list record. Boxes are
    // drawn from this set, and it changes only after a confirmed request.
    auto owners = std::make_shared<QSet<qint64>>();
    for (qint64 id : campaign.assignedUserIds)
        owners->insert(id);
    const qint64 cid = campaign.id;
    // The tree's boxes need ask, and ask needs the tree to redraw it. This shared pointer, filled
    // once the tree has been made, lets ask be written first.
    auto tree = std::make_shared<QPointer<CampaignPeopleTree>>();
    // One owner change at a time; the tree is locked while it runs and a box shows the new
    // state only once the server accepted it.
    send::SendGuard *guard = pageGuard(dialog, this, {QStringLiteral("the owner change"), QStringLiteral("saved")});
    auto ask = std::make_shared<std::function<void(qint64, bool)>>();
    *ask = [self, owners, tree, cid, dialog, guard](qint64 personId, bool add) {
        if (guard->isBusy())
            return;
        detach([](QPointer<CampaignManagementScreen> page, std::shared_ptr<QSet<qint64>> o,
                  std::shared_ptr<QPointer<CampaignPeopleTree>> t, QPointer<QDialog> dlg,
                  QPointer<send::SendGuard> sender, qint64 campaignId, qint64 person,
                  bool adding) -> QCoro::Task<> {
            const QJsonObject body{{QStringLiteral("campaign"), campaignId},
                                   {QStringLiteral("user_id"), person},
                                   {QStringLiteral("add"), adding}};
            send::SendStep step = [campaignId, person, adding](QString) -> QCoro::Task<send::Outcome> {
                auto task = adding ? CampaignService::assignUser(campaignId, person)
                                   : CampaignService::unassignUser(campaignId, person);
                co_await std::move(task);
                co_return send::Outcome::done();
            };
            QCoro::Task<send::Outcome> sending = sender->run(send::fingerprint(body), step);
            const send::Outcome outcome = co_await std::move(sending);
            // The set changes only on a confirmed outcome. After a failure or a time-out it stays
            // as it was, and so do the ticks, until the page is loaded and the dialog opened
            // again.
            if (outcome.ok()) {
                if (adding)
                    o->insert(person);
                else
                    o->remove(person);
            } else if (const QString failure = failureOf(outcome); !failure.isEmpty() && dlg && page) {
                redSnack(page, QStringLiteral("Failed: ") + failure);
            }
            // Redraws after each outcome, so the box shows what the set now holds. The pointer is
            // null if the dialog was destroyed with its tree during the wait.
            if (*t)
                (*t)->rebuild();
        }(self, owners, tree, dialog, guard, cid, personId, add));
    };
    *tree = new CampaignPeopleTree(
        m_people.tree,
        [owners, ask](const CampaignPerson &p, bool) -> QWidget * {
            auto *box = new QCheckBox;
            box->setObjectName(QStringLiteral("owner_%1").arg(p.id));
            box->setChecked(owners->contains(p.id));
            const qint64 id = p.id;
            // Uses clicked, which setChecked() does not emit, so putting the box back cannot start
            // a second request as toggled would. Ticking person 5, not yet an owner: the box
            // returns to unticked, ask(5, true) is sent, and the rebuild after acceptance ticks
            // it.
            QObject::connect(box, &QCheckBox::clicked, box, [ask, owners, id, box](bool on) {
                box->setChecked(owners->contains(id)); // until the server answers
                (*ask)(id, on);
            });
            return box;
        },
        {}, dialog);
    guard->addControl(tree->data());
    // A pick asks for the opposite of the accepted state: for a person already in owners, add is
    // false and unassignUser() is called.
    QObject::connect(tree->data(), &CampaignPeopleTree::picked, dialog,
                     [ask, owners](const CampaignPerson &p) {
                         (*ask)(p.id, !owners->contains(p.id));
                     });
    v->addWidget(tree->data(), 1);
    auto *done = new QPushButton(QStringLiteral("Done"), dialog);
    done->setObjectName(QStringLiteral("ownersDone"));
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    v->addWidget(done, 0, Qt::AlignRight);
    co_await campaign_dialog_run::showUntilFinished(dialog, this);
    // The dialog changed only its own set, so the cards get the new owners from this load; it runs
    // even when nothing was ticked.
    if (self)
        co_await load();
}
