/*
 * Shows the published asset policies as searchable cards, lets editors delete them, and holds the
 * form that publishes a new one. load() fetches the list into m_policies, and rebuild() redraws
 * the figures, search field and cards from that list, m_search and m_canEdit, so a change to any
 * of these has to be followed by a rebuild. Deleting and publishing each go through a SendGuard,
 * and the list is fetched again afterwards instead of being edited in place. The form is pushed as
 * its own route and answers true when it has published, which is what makes the list screen
 * reload.
 */
#include "features/assets/screens/asset_policy_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/hrms_file_pick_panel.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "platform/platform.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace asset_common;

namespace {

// Reads only the first ten characters as an ISO date, so "2025-03-01T09:30:00" gives 1 March 2025.
// A missing, malformed or impossible date such as "2025-02-30" gives nullopt, which callers treat
// as "no date" rather than as in force or upcoming.
std::optional<QDate> effectiveOf(const QJsonObject &p)
{
    const QDate d = QDate::fromString(text(p.value(QStringLiteral("effective_date"))).left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace

AssetPolicyScreen::AssetPolicyScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("assetPolicyScreen"));
    // One guard serves the delete buttons of all cards, so remove() can refuse a second deletion
    // while one is running, whichever card it comes from.
    m_deleteSend = new send::SendGuard(this, {QStringLiteral("the policy"), QStringLiteral("deleted")});
    m_deleteSend->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, t, send::toldAsFailure(tone));
    });
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("policyReload"), nullptr,
                                               [this] { detach(load()); });
    auto *fab = new QPushButton(QStringLiteral("Upload policy"));
    fab->setObjectName(QStringLiteral("policyUpload"));
    fab->setIcon(icons::icon(QStringLiteral("upload"), Qt::white, 18));
    fab->setMinimumHeight(40);
    fab->setStyleSheet(QStringLiteral("QPushButton{background:#004B93;color:white;border:none;border-radius:12px;padding:0 16px;font-weight:700;}"));
    connect(fab, &QPushButton::clicked, this, [this] { detach(upload()); });
    m_upload = fab;
    m_rows = state_holder::make(QStringLiteral("policyRows"));
    m_state = new LoadedStateView(m_rows);
    m_state->setObjectName(QStringLiteral("policyState"));
    m_state->setLoadingWidget(new WfSkeletonList(4, 150));
    m_state->setCloudFailureLook();
    // A reload keeps the cards on show until it ends; a failed one keeps them, not current.
    m_state->setKeepsRowsWhileLoading(true);
    auto *first = new QPushButton(QStringLiteral("Upload the first policy"));
    first->setObjectName(QStringLiteral("policyUploadFirst"));
    connect(first, &QPushButton::clicked, this, [this] { detach(upload()); });
    m_uploadFirst = first;
    m_state->setEmptyWidget(new WfEmpty(QStringLiteral("policy"), QStringLiteral("No policies published yet"),
                                        QStringLiteral("Who pays for a lost phone, when a laptop is replaced, what goes back on the last day — publish the rules and every employee can read them under My Assets."),
                                        first));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Phase changes redraw the screen because rebuild() also sets the reload button's enabled
    // state, which depends on whether a load is running.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed)
            m_policies.clear(); // a failed first load (the time limit included) shows nothing
        rebuild();
    });
    auto *page = new QWidget;
    auto *pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(16, 12, 16, 16);
    pageCol->addWidget(m_state, 1);
    m_body->addWidget(page);
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Asset Policies");
    o.subtitle = QStringLiteral("The rules employees read under My Assets");
    o.body = body;
    o.actions = {m_reload};
    o.floatingAction = fab;
    m_scaffold = WorkforceScaffold::fill(this, o);
    // Needs m_reload, m_upload, m_uploadFirst, m_rows, m_state and m_scaffold, so it can't move
    // above any of their assignments.
    rebuild();
    // Permissions and the list are fetched independently and may finish in either order. Each one
    // rebuilds when it ends, so the edit controls appear whichever comes first.
    detach(resolvePermissions());
    QTimer::singleShot(0, this, [this] { detach(load()); });
    // The right is checked when the opener runs, not when it is declared, because m_canEdit is
    // only filled in once resolvePermissions() has its answer.
    screen_openers::declare(this, QStringLiteral("upload form"), [this] {
        if (m_canEdit)
            detach(upload());
    });
}

QCoro::Task<> AssetPolicyScreen::resolvePermissions()
{
    // The screen may be destroyed while the answer is awaited, so members are touched only after
    // this pointer is found still set. The other coroutines here follow the same rule.
    QPointer<AssetPolicyScreen> self(this);
    auto asking = Hrms::canEdit(QStringLiteral("assets"));
    const bool can = co_await std::move(asking);
    if (!self)
        co_return;
    m_canEdit = can;
    rebuild();
}

// Takes a ticket, fetches, and applies the result only if that ticket is still current. If two
// reloads overlap, the answer of the older one is dropped even when it arrives last, so it can't
// overwrite newer rows or report a stale error.
QCoro::Task<> AssetPolicyScreen::load()
{
    QPointer<AssetPolicyScreen> self(this);
    // Every load asks for the same list.
    const int ticket = m_state->beginReload();
    QString error;
    QList<QJsonObject> rows;
    int skipped = 0;
    try {
        auto t = HrmsService::fetchAssetPolicies();
        const QJsonArray got = co_await std::move(t);
        // Entries that can't be used as objects are counted in skipped, and the count is passed on
        // to the state view with the number of rows.
        rows = asset_common::objectsOf(got, &skipped);
    } catch (const std::exception &e) {
        // The error is kept as text and handled below, so a failure passes the same ticket check
        // as a success.
        error = app_messages::userErrorText(e);
    }
    if (!self || !m_state->isCurrent(ticket))
        co_return; // a later load owns the screen
    if (!error.isEmpty()) {
        m_state->fail(ticket, error);
        co_return;
    }
    // Has to be set before succeed(), because a phase change reported from there runs rebuild(),
    // which draws from m_policies.
    m_policies = rows;
    m_state->succeed(ticket, m_policies.size(), skipped);
    rebuild();
}

bool AssetPolicyScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

// Builds the header figures in a fixed order: the total, those without a document, those not yet
// in force, and the last publishing date. Apart from the total, a figure with nothing to report is
// left out, and an empty list gives none. Three policies, one lacking a document and none
// upcoming, give "3 policies", "1 without a document" and the date. rebuild() splits these texts
// again, so their wording matters there.
QStringList AssetPolicyScreen::statTexts() const
{
    QStringList out;
    if (m_policies.isEmpty())
        return out;
    const int n = int(m_policies.size());
    out << QString::number(n) + (n == 1 ? QStringLiteral(" policy") : QStringLiteral(" policies"));
    int noDoc = 0, upcoming = 0;
    QString last;
    const QDate today = date_utils::todayIst();
    for (const QJsonObject &p : m_policies) {
        // The comparison adds 1 or 0, and a document made of blanks counts as missing, just as it
        // does in policyCard().
        noDoc += text(p.value(QStringLiteral("document"))).trimmed().isEmpty();
        const auto d = effectiveOf(p);
        upcoming += d && *d > today;
        // Compares the stamps as text, which finds the latest only as long as they share a layout
        // that sorts by time, with the year first and padded fields.
        last = std::max(last, text(p.value(QStringLiteral("uploaded_at"))));
    }
    if (noDoc > 0)
        out << QString::number(noDoc) + QStringLiteral(" without a document");
    if (upcoming > 0)
        out << QString::number(upcoming) + QStringLiteral(" not yet in force");
    const QString lastText = last.isEmpty() ? QString() : date_utils::formatIst(last, QStringLiteral("d MMM y"));
    if (!lastText.isEmpty())
        out << lastText + QStringLiteral(" last published");
    return out;
}

void AssetPolicyScreen::setSearch(const QString &t)
{
    m_search = t;
    rebuild();
}

// Matches without regard to case against title, description and version joined by spaces, so a
// search can run across two fields: title "Laptop use" with description "Care and loss" is found
// by "use care". An empty or blank search returns every policy, in the order they were loaded.
QList<QJsonObject> AssetPolicyScreen::visible() const
{
    const QString q = m_search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &p : m_policies) {
        const QString hay = (text(p.value(QStringLiteral("title"))) + QLatin1Char(' ') + text(p.value(QStringLiteral("description")))
                             + QLatin1Char(' ') + text(p.value(QStringLiteral("version"))))
                                .toLower();
        if (q.isEmpty() || hay.contains(q))
            out << p;
    }
    return out;
}

// Throws away the row widgets and builds them anew, the search field included. Code started by one
// of those widgets therefore must not call this directly, as the widget would be destroyed while
// its own handler is still running. Text and focus have to be carried over to the new field by
// hand.
void AssetPolicyScreen::rebuild()
{
    m_reload->setEnabled(!isLoading());
    // With no policies the empty state has its own upload button, so this one is hidden and only
    // one is offered at a time.
    m_upload->setVisible(m_canEdit && !m_policies.isEmpty());
    m_uploadFirst->setVisible(m_canEdit);
    QList<WfStat> stats;
    for (const QString &t : statTexts()) {
        // The value is the first word, or the date of "last published".
        const int cut = t.endsWith(QStringLiteral(" last published")) ? t.size() - 15 : t.indexOf(QLatin1Char(' '));
        const QString caption = t.mid(cut + 1);
        stats.append({t.left(cut), caption,
                      caption == u"without a document" ? std::optional<QColor>(QColor(0xFFFFD9A8)) : std::nullopt});
    }
    m_scaffold->setStats(stats);
    QWidget *keepSearch = nullptr;
    state_holder::clear(m_rows);
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Takes off the 16 pixel margins on both sides of the page, so a screen 852 wide counts as 820
    // and just reaches the layout with the note beside the search.
    const int width = qMax(320, this->width() - 32);
    if (!m_policies.isEmpty()) {
        auto *bar = new QHBoxLayout;
        auto *search = new AssetSearchField(QStringLiteral("Search policies"), [this](const QString &t) {
            m_search = t;
            // Waits for the event loop, because rebuild() deletes the search field that is calling
            // this.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        search->setObjectName(QStringLiteral("policySearch"));
        search->setTextQuietly(m_search);
        keepSearch = search;
        if (width >= 820) {
            search->setFixedWidth(340);
            bar->addWidget(search);
            bar->addWidget(new WfNote(QStringLiteral("Every employee reads and downloads these from the Policies tab of My Assets. Deleting one takes it off their screen too."),
                                      WfTone::Info), 1);
        } else {
            bar->addWidget(search, 1);
        }
        col->addLayout(bar);
        const QList<QJsonObject> shown = visible();
        auto *scroll = state_page::scrolled();
        auto *list = new QWidget;
        auto *g = new QGridLayout(list);
        // Editors get 80 pixels below the last card so that it can be scrolled clear of the
        // floating upload button, which others don't see.
        g->setContentsMargins(0, 0, 0, m_canEdit ? 80 : 16);
        g->setSpacing(10);
        if (shown.isEmpty()) {
            g->addWidget(new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches"),
                                     QStringLiteral("No policy mentions “") + m_search.trimmed() + QStringLiteral("”.")),
                         0, 0);
        } else {
            const int columns = width >= 1320 ? 3 : width >= 880 ? 2 : 1;
            // Fills row by row: with three columns the fifth card, i = 4, lands in row 1, column
            // 1.
            for (int i = 0; i < shown.size(); ++i)
                g->addWidget(policyCard(shown.at(i)), i / columns, i % columns, Qt::AlignTop);
            for (int c = 0; c < columns; ++c)
                g->setColumnStretch(c, 1);
            // Rounds the row count up to find the first unused row, which takes the spare height
            // and keeps the cards together at the top. Seven cards in three columns use rows 0 to
            // 2, and (7 + 2) / 3 gives row 3.
            g->setRowStretch(int(shown.size() + columns - 1) / columns, 1);
        }
        scroll->setWidget(list);
        // Delayed for the same reason as the search: loading can trigger a rebuild that deletes
        // the scroll area whose pull started it.
        pull_to_refresh::attach(scroll, [this] { QTimer::singleShot(0, this, [this] { detach(load()); }); });
        col->addWidget(scroll, 1);
    }
    m_rows->layout()->addWidget(page);
    // A widget added to the layout of a visible parent is otherwise shown only later by the event
    // loop. Showing it now lets the search field take the focus below.
    page->show();
    // Typing rebuilds the field, so focus and cursor are put back for the next key to land at the
    // end of the text. With an empty search the focus is left alone, so a plain load doesn't grab
    // it.
    if (keepSearch) {
        auto *edit = static_cast<AssetSearchField *>(keepSearch)->lineEdit();
        if (!m_search.isEmpty()) {
            edit->setFocus();
            edit->setCursorPosition(int(m_search.size()));
        }
    }
}

// Builds one card from the raw JSON object. Apart from the title, missing values are replaced by a
// fallback text or leave their part out. The card belongs to the rows and lives until the next
// rebuild, so nothing should hold on to it.
QWidget *AssetPolicyScreen::policyCard(const QJsonObject &p)
{
    const QString document = text(p.value(QStringLiteral("document"))).trimmed();
    const bool attached = !document.isEmpty();
    const QString ext = attached ? hrms_document_ui::hrmsFileExtension(document) : QString();
    const auto look = hrms_document_ui::hrmsFileLook(ext, attached);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("policyCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#policyCard{background:white;border:1px solid #E3E9F2;border-left:4px solid %1;border-radius:14px;}")
                            .arg(look.color.name()));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(look.icon, look.color, 44));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    auto *title = new QLabel(text(p.value(QStringLiteral("title"))));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
    names->addWidget(title);
    QStringList sub;
    const QString version = text(p.value(QStringLiteral("version"))).trimmed();
    if (!version.isEmpty())
        sub << QStringLiteral("Version ") + version;
    sub << (attached ? ext.toUpper() : QStringLiteral("No document"));
    // A document name without an extension adds an empty entry, which would leave a dangling " · "
    // after the version.
    sub.removeAll(QString());
    names->addWidget(asset_ui::smallNote(sub.join(QStringLiteral(" · "))));
    head->addLayout(names, 1);
    const auto effective = effectiveOf(p);
    // The comparison is strict, so a policy effective today already counts as in force.
    // statTexts() uses the same test, which keeps the header count in step with the pills.
    const bool upcoming = effective && *effective > date_utils::todayIst();
    auto *pill = !effective ? new WfPill(QStringLiteral("No date"), QColor(0xFF94A3B8), {}, true)
                 : upcoming ? new WfPill(QStringLiteral("Upcoming"), QColor(0xFFB45309), QStringLiteral("schedule"), true)
                            : new WfPill(QStringLiteral("In force"), QColor(0xFF0E9F6E), QStringLiteral("check"), true);
    pill->setObjectName(QStringLiteral("policyPill"));
    head->addWidget(pill, 0, Qt::AlignTop);
    col->addLayout(head);
    const QString description = text(p.value(QStringLiteral("description"))).trimmed();
    if (!description.isEmpty())
        col->addWidget(asset_ui::smallNote(description));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    if (effective)
        flow->addWidget(new WfMetaChip(QStringLiteral("Effective ") + assetDate(p.value(QStringLiteral("effective_date"))),
                                       QStringLiteral("event"), upcoming ? QColor(0xFFB45309) : QColor()));
    const QString published = date_utils::formatIst(p.value(QStringLiteral("uploaded_at")), QStringLiteral("d MMM y"));
    QString by = text(p.value(QStringLiteral("uploaded_by_name"))).trimmed();
    // Falls back to the username when there is no full name. With neither, the chip shows the date
    // alone, and without a publishing date there is no chip at all.
    if (by.isEmpty())
        by = text(p.value(QStringLiteral("uploaded_by_username"))).trimmed();
    if (!published.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Published ") + published + (by.isEmpty() ? QString() : QStringLiteral(" by ") + by),
                                       QStringLiteral("upload")));
    col->addWidget(chips);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E3E9F2;"));
    col->addWidget(line);
    auto *foot = new QHBoxLayout;
    if (attached) {
        auto *open = new QPushButton(QStringLiteral("Open document"));
        open->setObjectName(QStringLiteral("policyOpen"));
        open->setIcon(icons::icon(QStringLiteral("open_in_new"), QColor(0xFF004B93), 16));
        open->setStyleSheet(QStringLiteral("QPushButton{color:#004B93;border:none;background:transparent;font-weight:600;}"));
        // The handler keeps its own copy of the policy, because m_policies is replaced as a whole
        // by the next load.
        connect(open, &QPushButton::clicked, this, [this, p] { detach(hrms_document_ui::openHrmsDocument(this, p)); });
        foot->addWidget(open);
        foot->addStretch(1);
    } else {
        foot->addWidget(asset_ui::smallNote(QStringLiteral("Nothing attached for employees to open")), 1);
    }
    if (m_canEdit) {
        auto *del = new QToolButton;
        del->setObjectName(QStringLiteral("policyDelete"));
        del->setToolTip(QStringLiteral("Delete policy"));
        del->setAutoRaise(true);
        del->setIcon(icons::icon(QStringLiteral("delete_outline"), QColor(0xFFDC2626), 18));
        connect(del, &QToolButton::clicked, this, [this, p] { detach(remove(p)); });
        // Cards are made anew on each rebuild, so each new delete button has to be handed to the
        // guard again.
        m_deleteSend->addControl(del);
        foot->addWidget(del);
    }
    col->addLayout(foot);
    return card;
}

namespace {

// Settled when the policies no longer hold the id.
QCoro::Task<send::CheckResult> policyGone(qint64 id)
{
    // Used as the check after a deletion, so the meaning is turned round: "found" says the
    // deletion is seen to have taken effect, "not found" that the id is still listed. An error
    // from the fetch is not caught here and passes to whoever awaits the check.
    auto t = HrmsService::fetchAssetPolicies();
    const QJsonArray policies = co_await std::move(t);
    for (const QJsonValue &v : policies)
        if (v.toObject().value(QStringLiteral("id")).toVariant().toLongLong() == id)
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

} // namespace

// Confirms, sends the deletion through the guard, then reads the list again. The policy is taken
// by value because the coroutine outlives the click and the card that started it.
QCoro::Task<> AssetPolicyScreen::remove(QJsonObject policy)
{
    // Checked before the dialog, so nobody is asked to confirm a deletion that couldn't start.
    if (m_deleteSend->isBusy())
        co_return;
    QPointer<AssetPolicyScreen> self(this);
    const QString title = text(policy.value(QStringLiteral("title")));
    auto asking = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this policy?"),
        QStringLiteral("“") + (title.isEmpty() ? QStringLiteral("This policy") : title)
            + QStringLiteral("” disappears from every employee's My Assets screen, along with its document. This can't be undone."));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    const qint64 id = policy.value(QStringLiteral("id")).toVariant().toLongLong();
    send::SendStep step = [id](QString) { return send::outcomeOf(HrmsService::deleteAssetPolicy(id)); };
    // Gives the guard a way to look at the server's list when the deletion's own answer doesn't
    // settle whether it happened.
    send::CheckStep check = [id]() { return policyGone(id); };
    auto sending = m_deleteSend->run(send::fingerprint(QByteArray::number(id)), step, check);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list is read again whatever the check found.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    // After a time-out the list is reloaded without this message, since success isn't certain at
    // this point.
    if (sent.ok())
        workforce_ui::wfSnack(this, QStringLiteral("Policy deleted."));
    co_await load();
}

// Opens the form and waits for it to close. Only an answer of true, which save() gives after
// publishing, leads to the message and the reload. Leaving the form another way yields no true
// answer and changes nothing here.
QCoro::Task<> AssetPolicyScreen::upload()
{
    QPointer<AssetPolicyScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto pushing = nav->push(asset_policies::uploadRoute());
    const QVariant answer = co_await std::move(pushing);
    if (!self || !answer.toBool())
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Policy published."));
    co_await load();
}

// ---- upload form

PolicyUploadScreen::PolicyUploadScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("policyUploadScreen"));
    m_send = new send::SendGuard(this, {QStringLiteral("the policy"), QStringLiteral("published")});
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, t, send::toldAsFailure(tone));
    });
    auto *page = new QWidget;
    auto *outer = new QBoxLayout(QBoxLayout::TopToBottom, page);
    outer->setContentsMargins(16, 12, 16, 24);
    outer->setSpacing(14);
    auto *details = new AssetFormSection(QStringLiteral("policy"), QStringLiteral("Policy details"), QColor(0xFF004B93),
                                         QStringLiteral("What employees see in the list"));
    // Makes an input that writes each edit straight into the given member. The pointer is kept by
    // the connection, so bound has to be a member of this screen and never a local. Edits also
    // call refreshBar(), which needs m_bar, so the inputs must not be filled before the bar is
    // made below.
    const auto line = [this](const QString &name, const QString &label, const QString &icon, const QString &hint, QString &bound) {
        auto *e = new QLineEdit;
        e->setObjectName(name);
        asset_ui::assetHintedInput(label, icon, hint).apply(e);
        QString *b = &bound;
        connect(e, &QLineEdit::textChanged, this, [this, b](const QString &t) {
            *b = t;
            refreshBar();
        });
        return e;
    };
    details->addWidget(line(QStringLiteral("policyTitle"), QStringLiteral("Policy title"), QStringLiteral("title"),
                            QStringLiteral("e.g. Laptop usage policy"), m_title));
    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("policyDescription"));
    description->setPlaceholderText(QStringLiteral("Description — One or two lines on what it covers"));
    description->setFixedHeight(84);
    // Doesn't refresh the bar, as neither its note nor its button depends on the description.
    connect(description, &QPlainTextEdit::textChanged, this, [this, description] { m_description = description->toPlainText(); });
    details->addWidget(description);
    auto *effective =
        new AssetDateField(QStringLiteral("Effective from"), QStringLiteral("event"),
                           QStringLiteral("Straight away"), true, [this](const QString &d) {
                               m_effective = d;
                               // The date field may report before the leave guard exists, as that
                               // is created last in this constructor.
                               if (m_leave)
                                   m_leave->markDirty();
                           });
    effective->setObjectName(QStringLiteral("policyEffective"));
    details->addWidget(new AssetFieldRow(line(QStringLiteral("policyVersion"), QStringLiteral("Version"), QStringLiteral("tag"),
                                              QStringLiteral("e.g. 1.0"), m_version),
                                         effective));
    auto *doc = new AssetFormSection(QStringLiteral("attach_file"), QStringLiteral("Document"), QColor(0xFF0891B2),
                                     QStringLiteral("PDF or Word, opened by employees in their own viewer"));
    auto *docBox = new QWidget;
    m_docHolder = new QVBoxLayout(docBox);
    m_docHolder->setContentsMargins(0, 0, 0, 0);
    doc->addWidget(docBox);
    doc->addWidget(new WfNote(QStringLiteral("A new version is uploaded as a new policy — delete the old one once it is replaced, so employees are not left reading both."),
                              WfTone::Info));
    // side by side from 980 wide, the details taking three parts and the document two
    auto *columns = new AssetColumns({details}, {doc}, asset_policies::kSideBySide, 3, 2);
    columns->setObjectName(QStringLiteral("policyColumns"));
    outer->addWidget(columns);
    outer->addStretch(1);
    auto *scroll = state_page::scrolled(page);
    m_bar = new PerfSaveBar(QString(), QStringLiteral("Publish policy"), [this] { detach(save()); });
    m_bar->setObjectName(QStringLiteral("policySaveBar"));
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Upload policy");
    o.subtitle = QStringLiteral("A document every employee can read under My Assets");
    o.body = scroll;
    o.bottomBar = m_bar;
    WorkforceScaffold::fill(this, o);
    rebuild();
    refreshBar();
    // Watches the fields; a date or a document picked marks it too.
    m_leave = new LeaveGuard(this);
}

// Replaces the chosen document, or removes it when given nullopt; both count as a change to the
// form. The panel is redrawn and the bar's note updated, because both depend on m_file.
void PolicyUploadScreen::setFile(std::optional<platform::PickedFile> file)
{
    m_file = std::move(file);
    if (m_leave)
        m_leave->markDirty();
    rebuild();
    refreshBar();
}

void PolicyUploadScreen::setEffective(const QString &date)
{
    // Stored here as well as shown in the field, so the value to be sent doesn't depend on the
    // field reporting back.
    m_effective = date;
    if (auto *f = findChild<AssetDateField *>(QStringLiteral("policyEffective")))
        f->setValue(date);
}

// Replaces the document panel with one that shows the current m_file. The old panel is deleted at
// once, so this must not run from inside one of its callbacks.
void PolicyUploadScreen::rebuild()
{
    delete m_doc;
    HrmsFilePickPanel::Options po;
    if (m_file)
        po.file = PickedFile{m_file->name, m_file->size};
    po.onBrowse = [this] { detach(pickFile()); };
    // Waits for the event loop, because setFile() deletes the panel whose remove button is
    // calling.
    po.onRemove = [this] { QTimer::singleShot(0, this, [this] { setFile(std::nullopt); }); };
    po.hint = QStringLiteral("PDF, DOC or DOCX");
    po.title = QStringLiteral("Choose a document");
    m_doc = new HrmsFilePickPanel(po);
    m_doc->setObjectName(QStringLiteral("policyFile"));
    m_docHolder->addWidget(m_doc);
}

// Picks the note by what is missing first: no title, then no document, then ready. Only the title
// is required, so a policy without a document can still be published.
void PolicyUploadScreen::refreshBar()
{
    const bool ready = !m_title.trimmed().isEmpty();
    m_bar->setNote(!ready    ? QStringLiteral("Give the policy a title to publish it.")
                   : !m_file ? QStringLiteral("No document attached — employees will see the title and description only.")
                             : QStringLiteral("Every employee can read it under My Assets as soon as it uploads."));
    // While saving, the button is left alone, so typing in a field can't enable it again in the
    // middle of a send.
    if (!m_bar->isSaving())
        m_bar->button()->setEnabled(ready);
}

QCoro::Task<> PolicyUploadScreen::pickFile()
{
    QPointer<PolicyUploadScreen> self(this);
    platform::PickOptions o;
    o.title = QStringLiteral("Choose a document");
    o.extensions = {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx")};
    auto picking = platform::fileSelector().pickFile(o);
    const auto picked = co_await std::move(picking);
    // Cancelling the picker keeps the document chosen before. A new one is applied from the event
    // loop, since setFile() deletes the panel whose browse button started this.
    if (self && picked)
        QTimer::singleShot(0, self, [self, f = *picked] {
            if (self)
                self->setFile(f);
        });
}

// Publishes the form and closes it with true on success. After a failure the form stays open with
// its fields as they were, so the user can try again.
QCoro::Task<> PolicyUploadScreen::save()
{
    if (m_title.trimmed().isEmpty())
        co_return;
    QPointer<PolicyUploadScreen> self(this);
    // Copied before the send, so edits made while it runs change neither what is uploaded nor what
    // the fingerprint covers.
    const QString title = m_title.trimmed(), description = m_description.trimmed(), version = m_version.trimmed(),
                  effective = m_effective;
    const std::optional<platform::PickedFile> file = m_file;
    send::SendStep step = [=](QString) {
        return send::outcomeOf(HrmsService::uploadAssetPolicy(title, description, version, effective, file));
    };
    m_bar->setSaving(true);
    // Built from the same five values that are sent, so changing one of them makes a different
    // print. The document counts by its path, not its content, and as empty text when there is
    // none.
    const QJsonObject print{{"t", title}, {"d", description}, {"v", version}, {"e", effective},
                            {"f", file ? file->path : QString()}};
    auto sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    // An ignored run returns without ending the saving state, so the bar stays as it is.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // Has to come before refreshBar(), which doesn't touch the button as long as the bar is
    // saving.
    m_bar->setSaving(false);
    refreshBar();
    if (outcome.ok()) {
        // Cleared before the pop, so the form no longer counts as changed when it closes.
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
    }
}

// Each visit builds a new screen, and route arguments are ignored, so neither the search text nor
// a half-filled form carries over from an earlier visit.
void asset_policies::registerRoutes(Navigator &navigator)
{
    navigator.registerRoute(route(), [](const QVariantMap &) -> QWidget * { return new AssetPolicyScreen; });
    navigator.registerRoute(uploadRoute(), [](const QVariantMap &) -> QWidget * { return new PolicyUploadScreen; });
}
