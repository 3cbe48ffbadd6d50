/*
 * Edits which records a role's users, or one person, can see, as a column of cards that is loaded
 * in stages and sent back as one list. The constructor starts load(), which fills m_cards and the
 * matching m_views, and save() refuses to run until that load is complete. Both share m_busy, and
 * refresh() turns the two flags and the load phase into what is shown. In person mode the scopes
 * pass through the hooks; in role mode RoleService reads and writes them, and the send guard gets
 * checkSaved() to compare the server's scopes with the list sent.
 */
#include "features/access/screens/role_data_scope_screen.h"

#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/backdrop_blur.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/access/screens/access_failure.h"
#include "features/access/widgets/access_look.h"
#include "features/access/widgets/data_scope_card_view.h"
#include "features/auth/services/role_service.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QFrame>
#include <QVBoxLayout>

RoleDataScopeScreen::RoleDataScopeScreen(std::optional<qint64> roleId, QString subjectName,
                                         DataScopeHooks hooks, QWidget *parent)
    : QWidget(parent), m_roleId(roleId), m_subjectName(std::move(subjectName)),
      m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("roleDataScopeScreen"));
    m_live = new LiveState(this, this);
    auto *col = new QVBoxLayout(this);
    auto *title = new QLabel(m_subjectName + QStringLiteral(" Data Scope"));
    title->setObjectName(QStringLiteral("scopeTitle"));
    // The name is data: under QLabel's default format, a name that looks like markup would be
    // rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:22px;font-weight:bold;"));
    auto *subtitle =
        new QLabel(isPersonMode() ? QStringLiteral("Which records this person can see")
                                  : QStringLiteral("Which records this role's users can see"));
    subtitle->setObjectName(QStringLiteral("scopeSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color:#757575;font-size:12px;"));
    col->addWidget(title);
    col->addWidget(subtitle);

    // The veil is laid over this holder rather than the whole screen, so the title and subtitle
    // stay readable during a save.
    m_bodyHolder = new QWidget;
    auto *bodyCol = new QVBoxLayout(m_bodyHolder);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    m_cardColumn = new QVBoxLayout(cards);
    m_cardColumn->setSpacing(12);
    // The stretch and the spacing stay last because rebuildCards() inserts card i at index i,
    // ahead of them.
    m_cardColumn->addStretch(1);
    m_cardColumn->addSpacing(80); // room for the floating save button
    m_scroll->setWidget(cards);
    m_state = new LoadedStateView(m_scroll);
    m_state->setObjectName(QStringLiteral("scopeState"));
    m_state->setEmptyText(QStringLiteral("No scopable models found."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    // A load cut off by the time limit fails too: Save stays off.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            m_busy = false;
            m_complete = false;
        }
        refresh();
    });
    bodyCol->addWidget(m_state, 1);
    col->addWidget(m_bodyHolder, 1);

    // While saving: the cards blurred under a light white, a spinner on a white card.
    m_veil = busyVeil(m_bodyHolder, 3, QColor(255, 255, 255, 90),
                      new AppLoader(40, QColor::fromRgba(access_look::accent)), true);
    m_veil->setObjectName(QStringLiteral("scopeVeil"));

    // The button is a child of the screen but sits in no layout, so it floats over the cards and
    // resizeEvent() has to place it.
    m_save = new QPushButton(icons::icon(QStringLiteral("check"), QColor(Qt::white)),
                             QStringLiteral("Save Changes"), this);
    m_save->setObjectName(QStringLiteral("saveScopes"));
    m_save->setFixedSize(200, 56);
    m_save->setStyleSheet(
        QStringLiteral("QPushButton{color:white;font-weight:bold;border:none;border-radius:28px;"
                       "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 %1,stop:1 %2);}"
                       "QPushButton:disabled{background:#BDBDBD;}")
            .arg(QColor::fromRgba(access_look::accent).name(),
                 QColor::fromRgba(access_look::accentEnd).name()));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_send = new send::SendGuard(this, {QStringLiteral("the data scope"), QStringLiteral("saved")});
    m_send->addControl(m_save);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        SnackBar::show(this, text, send::snackKind(tone));
    });
    // load() runs straight away up to its first co_await and uses m_state, m_veil and m_save, so
    // it may start only after they are built.
    refresh();
    load();
}

RoleDataScopeScreen::~RoleDataScopeScreen() = default;

void RoleDataScopeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(m_bodyHolder->rect());
    // Centred, 16 px above the lower edge: on a screen of 800 by 600 the 200 by 56 button goes to
    // x = 300, y = 528.
    m_save->move((width() - m_save->width()) / 2, height() - m_save->height() - 16);
    m_save->raise();
}

// Works out the visible state from m_busy, m_complete and the phase. Loading: busy, so Save is
// hidden, and the veil stays off. Saving: busy in another phase, so the veil shows. Failed load:
// not busy and not complete, so Save is back but disabled. Call it after changing either flag.
void RoleDataScopeScreen::refresh()
{
    // The veil covers the cards while they are saved; a load has the state's own spinner.
    const bool loading = m_state->phase() == LoadedStateView::Phase::Loading;
    // Set here as well, since resizeEvent() runs only when the screen itself changes size.
    m_veil->setGeometry(m_bodyHolder->rect());
    m_veil->setVisible(m_busy && !loading);
    m_veil->raise();
    m_save->setVisible(!m_busy);
    m_save->setEnabled(m_complete);
    m_save->raise();
}

// Makes one view for each card so that m_views.at(i) shows m_cards.at(i), a match load() relies on
// when it hands out the field lists. Old views stay in the layout until the event loop deletes
// them, behind the new ones.
void RoleDataScopeScreen::rebuildCards()
{
    for (DataScopeCardView *v : std::as_const(m_views))
        v->deleteLater();
    m_views.clear();
    for (int i = 0; i < m_cards.size(); ++i) {
        auto *view = new DataScopeCardView(isPersonMode());
        view->setProperty("rowKey", m_cards.at(i).rowKey());
        view->setCard(m_cards.at(i));
        // The handler keeps the index i, so m_cards must not be reordered or replaced without a
        // rebuildCards() straight after. The choice goes into the card first, which is what save()
        // reads, and the view is then redrawn from it.
        connect(view, &DataScopeCardView::scopeTypeChosen, this,
                [this, i, view](const QString &type) {
                    m_cards[i].scopeType = type;
                    view->setCard(m_cards.at(i));
                });
        connect(view, &DataScopeCardView::fieldChosen, this, [this, i, view](const QString &field) {
            m_cards[i].fieldPath = field;
            view->setCard(m_cards.at(i));
        });
        m_cardColumn->insertWidget(i, view);
        m_views.append(view);
    }
}

QCoro::Task<> RoleDataScopeScreen::load()
{
    // The screen may be destroyed while the coroutine waits. self is tested first after each wait,
    // because reading a member of a deleted screen would be invalid; the load id then drops
    // answers that belong to an earlier load.
    const QPointer<RoleDataScopeScreen> self(this);
    const int loadId = m_state->begin();
    m_busy = true;
    m_complete = false;
    refresh();
    int skipped = 0;
    try {
        const QJsonArray models = co_await RoleService::fetchScopeModels();
        if (!self || !m_live->isLive() || !m_state->isCurrent(loadId))
            co_return;
        QList<DataScopeCard> cards = data_scope_cards::fromModels(models, &skipped);
        QJsonArray scopes;
        if (isPersonMode()) {
            // Without a load hook the scopes stay an empty array, and the cards are still built
            // from the models.
            if (m_hooks.load)
                scopes = m_hooks.load();
        } else {
            scopes = co_await RoleService::fetchRoleDataScopes(m_roleId.value_or(0));
            if (!self || !m_live->isLive() || !m_state->isCurrent(loadId))
                co_return;
        }
        data_scope_cards::applyScopes(cards, scopes);
        m_cards = cards;
        // The views must exist before the loop below, which writes to m_views.at(i) as each field
        // list arrives.
        rebuildCards();
        refresh();
        for (const QString &key : data_scope_cards::modelKeys(m_cards)) {
            const QStringList fields = co_await RoleService::fetchScopeFields(key);
            if (!self || !m_live->isLive() || !m_state->isCurrent(loadId))
                co_return;
            // Several rows can share a model: if rows 0 and 2 have the same modelKey, this one
            // answer fills both.
            for (int i = 0; i < m_cards.size(); ++i)
                if (m_cards.at(i).modelKey == key) {
                    m_cards[i].fields = fields;
                    m_views.at(i)->setCard(m_cards.at(i));
                }
        }
        // Reached only when each request above has answered; an exception jumps past it and Save
        // stays disabled.
        m_complete = true;
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive() || !m_state->isCurrent(loadId))
            co_return;
        m_busy = false;
        m_state->fail(loadId, e);
        refresh();
        co_return;
    }
    // Cleared before the phase changes: a refresh() that saw m_busy still set outside the Loading
    // phase would put up the saving veil.
    m_busy = false;
    m_state->succeed(loadId, m_cards.size(), skipped);
    refresh();
}

QCoro::Task<> RoleDataScopeScreen::save()
{
    if (m_busy || !m_complete)
        co_return;
    // The result is the index of a card, or negative if none lacks a field: a result of 2 names
    // the third card in the message, and nothing is sent.
    const int missing = data_scope_cards::firstMissingField(m_cards);
    if (missing >= 0) {
        SnackBar::show(
            this,
            QStringLiteral("Pick a field for \"%1\" before saving").arg(m_cards.at(missing).label),
            SnackBar::Kind::Error);
        co_return;
    }
    const QPointer<RoleDataScopeScreen> self(this);
    m_busy = true;
    refresh();
    // Taken once, so the list that is sent, fingerprinted and later compared is the same one.
    const QJsonArray list = data_scope_cards::saveList(m_cards);
    // Nothing goes to the server in this mode: the hook receives the list and the screen closes
    // with true without waiting.
    if (isPersonMode()) {
        m_hooks.save(list);
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
        co_return;
    }
    const qint64 roleId = m_roleId.value_or(0);
    // The id and the list are copied into the call, so the request itself does not read from the
    // screen.
    const std::function<QCoro::Task<>()> call = [roleId, list] {
        return RoleService::updateRoleDataScopes(roleId, list);
    };
    const send::SendStep step = [call](QString) { return access_failure::sendSave(call); };
    const send::CheckStep check = [this, list] { return checkSaved(list); };
    const send::Outcome outcome =
        co_await m_send->run(send::fingerprint(QJsonDocument(list).toJson()), step, check);
    if (!self || !m_live->isLive())
        co_return;
    m_busy = false;
    // There is no refresh() on success, so the veil stays over the cards while the screen closes.
    // Any other outcome falls through to refresh(), which brings Save back with the choices kept.
    if (outcome.ok()) {
        access_failure::closeSaved(this, QStringLiteral("Data Scope Updated Successfully"));
        co_return;
    }
    refresh();
}

// Puts the server's scopes through the same applyScopes() and saveList() steps as the cards, so
// both sides of the comparison have the same form and order. It works on a copy, which leaves the
// choices on screen alone.
QCoro::Task<send::CheckResult> RoleDataScopeScreen::checkSaved(QJsonArray sent)
{
    const QJsonArray now = co_await RoleService::fetchRoleDataScopes(m_roleId.value_or(0));
    QList<DataScopeCard> cards = m_cards;
    data_scope_cards::applyScopes(cards, now);
    if (data_scope_cards::saveList(cards) == sent)
        co_return send::CheckResult::found();
    co_return send::CheckResult::notFound();
}
