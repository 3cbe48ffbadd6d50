/*
 * Shows one chosen person's WhatsApp access and lets the user grant, block or clear a feature for
 * them. choose() stores the person and starts load(), whose answer fills m_access; act() sends one
 * change, and the server's answer replaces m_access whole. The requests are coroutines, so after a
 * wait they check that the tab still lives and that the same person is chosen before touching the
 * view. There are no partial updates: a state change ends in render(), which throws the content
 * away and builds it again from m_person, m_access, m_loading, m_error and m_inFlight.
 * grantFeature() opens the picker and hands the picked key to act().
 */
#include "features/wa_control/people/wa_control_people_tab.h"

#include "features/wa_control/services/whatsapp_control_service.h"
#include "features/wa_control/widgets/wa_control_widgets.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/session/live_state.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace wa_control_widgets;

namespace {

// The style rule selects by object name, so the border and white fill stay on this frame and do
// not spread to the labels inside it. The name therefore has to be set to the same text the rule
// uses.
QFrame *whiteCard(QWidget *parent, const QString &name, const QString &border = QStringLiteral("#E2E8F0"))
{
    auto *c = new QFrame(parent);
    c->setObjectName(name);
    c->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                         .arg(name, border));
    return c;
}

// Returns the foreground first and the pale background second. Grey is the fallback, so "off",
// "none" and a source this code does not know look alike.
QPair<QColor, QColor> sourceColours(const QString &source)
{
    if (source == u"person")
        return {QColor(0x00B853), QColor(0xDFF7E9)};
    if (source == u"role" || source == u"root")
        return {QColor(0x004B93), QColor(0xE1EAF3)};
    if (source == u"blocked")
        return {QColor(0xDC2626), QColor(0xFBE1E1)};
    return {QColor(0x64748B), QColor(0xF1F5F9)};
}

// Pick one feature to grant; none when closed.
QCoro::Task<std::optional<QString>> pickFeature(QWidget *context, QList<WaFeature> all,
                                                QSet<QString> leaveOut)
{
    auto *dialog = new QDialog(context->window());
    dialog->setObjectName(QStringLiteral("waFeaturePicker"));
    dialog->setWindowTitle(QStringLiteral("Grant a feature"));
    dialog->setMaximumSize(480, 580);
    dialog->resize(460, 520);
    auto *v = new QVBoxLayout(dialog);
    auto *head = new QHBoxLayout;
    head->addWidget(wrappedLabel(QStringLiteral("Grant a feature"),
                                 QStringLiteral("font-weight: 700;"), {}, dialog),
                    1);
    auto *close = new QPushButton(dialog);
    close->setFlat(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(icons::icon(QStringLiteral("close"), QColor(0x64748B), 20));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    head->addWidget(close);
    v->addLayout(head);
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("waFeaturePickerSearch"));
    field->setPlaceholderText(QStringLiteral("Search features"));
    v->addWidget(field);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("waFeaturePickerList"));
    v->addWidget(list, 1);
    // Shared between the click handler and this coroutine, because the pick happens inside the
    // dialog while the coroutine waits. It stays empty when the dialog is closed without a click,
    // and that empty value is what the caller gets.
    auto chosen = std::make_shared<std::optional<QString>>();
    // Captures by value, so the handler keeps its own copies of the feature list and the left-out
    // keys. It rebuilds the rows from scratch, which keeps the filter and the order in pickable()
    // alone.
    const auto fill = [=] {
        list->clear();
        for (const WaFeature &f : WaControlPeopleTab::pickable(all, leaveOut, field->text())) {
            QString line = f.module + QStringLiteral(" \u00B7 ") + f.category;
            if (!f.is_active)
                line += QStringLiteral(" \u00B7 switched off");
            auto *item = new QListWidgetItem(f.name + QLatin1Char('\n') + line +
                                                 (f.live ? QStringLiteral("   LIVE")
                                                         : QStringLiteral("   PLANNED")),
                                             list);
            // The visible text is a name with details and cannot be turned back into a feature, so
            // the key travels with the row as data.
            item->setData(Qt::UserRole, f.key);
        }
    };
    // Fills the list once by hand, since textChanged does not fire until the user types.
    fill();
    QObject::connect(field, &QLineEdit::textChanged, dialog, fill);
    // One click is the choice. The key is stored before accept(), so it is in place when the wait
    // on the dialog ends.
    QObject::connect(list, &QListWidget::itemClicked, dialog, [=](QListWidgetItem *item) {
        *chosen = item->data(Qt::UserRole).toString();
        dialog->accept();
    });
    field->setFocus();
    auto shown = wa_dialog_kit::exec(context, dialog);
    // The dialog's own result is not looked at; whether something was picked is read from chosen.
    co_await std::move(shown);
    co_return *chosen;
}

} // namespace

// The order matters: scrolledColumn() fills in m_column, and render() puts its content into that
// column. With no person chosen yet, this first render shows the invitation to pick one and sends
// no request.
WaControlPeopleTab::WaControlPeopleTab(DataGetter data, std::function<void()> onChange,
                                       QWidget *parent)
    : QWidget(parent), m_data(std::move(data)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("waControlPeopleTab"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrolledColumn(this, &m_column));
    render();
}

// Leaves out what is already in force and offers "clear" only when there is a personal rule to
// remove. With no personal rule the result is grant, block; with a grant it is block, clear; with
// a block it is grant, clear.
QStringList WaControlPeopleTab::actionsFor(const WaPersonFeature &f)
{
    QStringList out;
    if (!f.granted)
        out << QStringLiteral("grant");
    if (!f.blocked)
        out << QStringLiteral("block");
    if (f.granted || f.blocked)
        out << QStringLiteral("clear");
    return out;
}

// "none" and a source not listed here both read as "No access", so a new source from the server
// still gets a label, though not one of its own.
QString WaControlPeopleTab::sourceLabel(const QString &source)
{
    if (source == u"person")
        return QStringLiteral("Granted to them");
    if (source == u"role")
        return QStringLiteral("Through their role");
    if (source == u"blocked")
        return QStringLiteral("Blocked for them");
    if (source == u"off")
        return QStringLiteral("Feature is off");
    if (source == u"root")
        return QStringLiteral("Root");
    return QStringLiteral("No access");
}

// The check is on the start of the text and is case-sensitive. "timeout" becomes "Save failed:
// timeout", while "Save failed: timeout" comes back unchanged.
QString WaControlPeopleTab::saveFailedText(const QString &error)
{
    static const QString prefix = QStringLiteral("Save failed");
    if (error.startsWith(prefix))
        return error;
    return prefix + QStringLiteral(": ") + error;
}

// System-wide features are left out because they are not given out person by person. The search is
// one lower-cased substring looked up in name, category and module joined by spaces, so it can
// also match across the join; an empty search lets everything else through.
QList<WaFeature> WaControlPeopleTab::pickable(const QList<WaFeature> &all,
                                              const QSet<QString> &leaveOut, const QString &search)
{
    const QString q = search.toLower();
    QList<WaFeature> out;
    for (const WaFeature &f : all) {
        if (leaveOut.contains(f.key) || f.isSystemWide())
            continue;
        if (!q.isEmpty() &&
            !(f.name + QLatin1Char(' ') + f.category + QLatin1Char(' ') + f.module).toLower().contains(q))
            continue;
        out.append(f);
    }
    // Switched-on weighs more than live: on and live is 0, on but planned 1, off but live 2, off
    // and planned 3. The stable sort keeps the incoming order among features of equal rank.
    const auto rank = [](const WaFeature &f) { return (f.is_active ? 0 : 2) + (f.live ? 0 : 1); };
    std::stable_sort(out.begin(), out.end(),
                     [&rank](const WaFeature &a, const WaFeature &b) { return rank(a) < rank(b); });
    return out;
}

// Drops the former person's access and busy marks first, so none of their rows can appear under
// the new name. The marks hold feature keys without a person, so keeping them would block the same
// features for the new person. load() reads m_person, hence it has to be set before the call.
void WaControlPeopleTab::choose(const WaPerson &person)
{
    m_person = person;
    m_access.reset();
    m_inFlight.clear();
    detach(load());
}

// The tab can be destroyed while the picker is open, so the weak pointer is tested before a member
// is used. Closing the picker without a choice leaves the present person and their rows as they
// are.
QCoro::Task<> WaControlPeopleTab::choosePerson()
{
    QPointer<WaControlPeopleTab> self(this);
    auto picked = pickPerson(this, QStringLiteral("Check a person"),
                             QStringLiteral("See every WhatsApp feature they get, and why"));
    const std::optional<WaPerson> p = co_await std::move(picked);
    if (!self || !p)
        co_return;
    choose(*p);
}

// Fetches the access of the person in m_person and does nothing when there is none. It renders
// twice: once with the busy bar before the request, once with the answer or the error text.
QCoro::Task<> WaControlPeopleTab::load()
{
    if (!m_person)
        co_return;
    QPointer<WaControlPeopleTab> self(this);
    // The id is copied before the wait because m_person may hold someone else by the time the
    // answer arrives. Comparing the two is how a late answer is recognised.
    const qint64 id = m_person->id;
    m_loading = true;
    m_error.reset();
    render();
    try {
        const WaPersonAccess a = co_await WhatsAppControlService::personAccess(id);
        // self is tested first, since the other conditions read members. m_loading is left
        // untouched here: the load started for the newer person owns the flag and will end it.
        if (!self || !m_live->isLive() || !m_person || m_person->id != id)
            co_return; // another person is chosen now
        m_access = a;
    } catch (const std::exception &e) {
        // The same test as on success, so a late failure cannot put its error under another
        // person's name.
        if (!self || !m_live->isLive() || !m_person || m_person->id != id)
            co_return;
        m_error = waError(e);
    }
    m_loading = false;
    render();
}

// Key and action are taken by value because the coroutine goes on after its caller has returned,
// when references could point at nothing. A second action on a feature that is still being saved
// is ignored; other features can be changed meanwhile.
QCoro::Task<> WaControlPeopleTab::act(QString key, QString action)
{
    if (!m_person || m_inFlight.contains(key))
        co_return;
    QPointer<WaControlPeopleTab> self(this);
    const qint64 id = m_person->id;
    // Marked before the request and rendered at once, so the row swaps its menu for a busy bar
    // while the change is on its way.
    m_inFlight.insert(key);
    render();
    try {
        const WaPersonAccess a = co_await WhatsAppControlService::personAction(id, key, action);
        if (!self || !m_live->isLive())
            co_return;
        // Runs before the person check on purpose: the change is saved on the server even if the
        // user has moved on, so the owner has to hear of it either way.
        if (m_onChange)
            m_onChange(); // the grant stands whoever is shown now
        if (!m_person || m_person->id != id)
            co_return;
        // The answer is the person's full access, so the counts in the header and the rows change
        // together.
        m_access = a;
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        // A failure is reported only while the same person is shown. m_access is not touched, so
        // the row returns to what it showed before the attempt.
        if (m_person && m_person->id == id)
            SnackBar::show(this, saveFailedText(waError(e)), SnackBar::Kind::Error);
    }
    // choose() has already emptied m_inFlight for the new person. Removing the key here could wipe
    // the mark of a change they have running on the same feature.
    if (!m_person || m_person->id != id)
        co_return;
    m_inFlight.remove(key);
    render();
}

// The admin data is read through the getter at the moment of the click, and the pointer may be
// null, in which case no picker opens.
QCoro::Task<> WaControlPeopleTab::grantFeature()
{
    const WaAdminData *data = m_data ? m_data() : nullptr;
    if (!data || !m_person)
        co_return;
    QPointer<WaControlPeopleTab> self(this);
    // Features already listed for this person are left out of the picker, as their own rows offer
    // the change. Without a loaded access nothing is left out.
    QSet<QString> keys;
    if (m_access)
        for (const WaPersonFeature &f : m_access->features)
            keys.insert(f.feature.key);
    // data->all() hands the picker its own list, so the pointer from the getter is not used after
    // the wait, when the data behind it may have been replaced.
    auto picked = pickFeature(this, data->all(), keys);
    const std::optional<QString> key = co_await std::move(picked);
    if (!self || !key)
        co_return;
    co_await act(*key, QStringLiteral("grant"));
}

// Builds the content anew from the members and keeps no widget from the last round. It has to be
// called after a change to them, since nothing else refreshes the view.
void WaControlPeopleTab::render()
{
    // deleteLater() and not delete, because a click on a button inside the old content can lead
    // straight here while that button is still handling its signal.
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 8, 0, 0);
    v->setSpacing(10);
    QFrame *intro = whiteCard(m_content, QStringLiteral("waPeopleIntro"));
    (new QVBoxLayout(intro))
        ->addWidget(wrappedLabel(
            QStringLiteral(
                "Person-wise access sits on top of roles. GRANT gives one person a feature "
                "even if their role isn't ticked; BLOCK keeps one person out even when "
                "their role is ticked. Root always has everything that's switched on."),
            {}, {}, intro));
    v->addWidget(intro);
    if (!m_person) {
        QFrame *empty = whiteCard(m_content, QStringLiteral("waPeopleEmpty"));
        auto *ev = new QVBoxLayout(empty);
        ev->addWidget(wrappedLabel(QStringLiteral("Pick someone to see their WhatsApp access"), {},
                                   {}, empty),
                      0, Qt::AlignCenter);
        auto *choose = new QPushButton(QStringLiteral("Choose a person"), empty);
        choose->setObjectName(QStringLiteral("waPeopleChoose"));
        connect(choose, &QPushButton::clicked, this, [this] { detach(choosePerson()); });
        ev->addWidget(choose, 0, Qt::AlignCenter);
        v->addWidget(empty);
    } else {
        // Until the access arrives the header shows the person as picked; afterwards it uses the
        // server's record of them.
        const WaPerson &p = m_access ? m_access->person : *m_person;
        QFrame *head = whiteCard(m_content, QStringLiteral("waPeopleHeader"));
        auto *hv = new QVBoxLayout(head);
        auto *top = new QHBoxLayout;
        top->addWidget(new PersonAvatar(p.name, 40, head));
        auto *names = new QVBoxLayout;
        names->addWidget(wrappedLabel(p.name, QStringLiteral("font-weight: 700;"),
                                      QStringLiteral("waPeopleName"), head));
        names->addWidget(wrappedLabel(p.subtitle(), QStringLiteral("color: #64748B;"), {}, head));
        top->addLayout(names, 1);
        auto *change = new QPushButton(QStringLiteral("Change"), head);
        change->setObjectName(QStringLiteral("waPeopleChange"));
        change->setFlat(true);
        connect(change, &QPushButton::clicked, this, [this] { detach(choosePerson()); });
        top->addWidget(change, 0, Qt::AlignTop);
        hv->addLayout(top);
        if (m_access) {
            auto *roles = new QHBoxLayout;
            roles->addWidget(wrappedLabel(QStringLiteral("Matches role chips:"), {}, {}, head));
            if (m_access->role_labels.isEmpty())
                roles->addWidget(neutralBadge(QStringLiteral("none"), head));
            for (const QString &r : m_access->role_labels)
                roles->addWidget(emphasisBadge(r, head));
            roles->addStretch();
            hv->addLayout(roles);
            auto *stats = new QHBoxLayout;
            // The object name takes the last word of the caption: "can use" gives
            // waPeopleStat_use, "granted" gives waPeopleStat_granted. Changing a caption's last
            // word changes the name too.
            const auto stat = [&](qint64 n, const QString &what) {
                auto *box = new QVBoxLayout;
                box->addWidget(wrappedLabel(
                    QString::number(n), QStringLiteral("font-size: 20px; font-weight: 800;"),
                    QStringLiteral("waPeopleStat_") + what.section(' ', -1), head));
                box->addWidget(wrappedLabel(what, QStringLiteral("color: #64748B;"), {}, head));
                stats->addLayout(box);
            };
            const auto count = [this](auto pred) {
                return qint64(std::count_if(m_access->features.cbegin(), m_access->features.cend(), pred));
            };
            stat(count([](const WaPersonFeature &f) { return f.allowed; }), QStringLiteral("can use"));
            stat(count([](const WaPersonFeature &f) { return f.granted; }), QStringLiteral("granted"));
            stat(count([](const WaPersonFeature &f) { return f.blocked; }), QStringLiteral("blocked"));
            stats->addStretch();
            auto *grant = new QPushButton(QStringLiteral("+ Grant a feature"), head);
            grant->setObjectName(QStringLiteral("waPeopleGrantFeature"));
            connect(grant, &QPushButton::clicked, this, [this] { detach(grantFeature()); });
            stats->addWidget(grant);
            hv->addLayout(stats);
        }
        v->addWidget(head);
        // One state at a time: the busy bar wins over an error, and an error over the rows. A
        // range of 0 to 0 turns the bar into a moving indicator without a percentage.
        if (m_loading) {
            auto *spin = new QProgressBar(m_content);
            spin->setObjectName(QStringLiteral("waPeopleLoading"));
            spin->setRange(0, 0);
            spin->setMaximumWidth(120);
            spin->setTextVisible(false);
            v->addWidget(spin, 0, Qt::AlignCenter);
        } else if (m_error) {
            v->addWidget(wrappedLabel(*m_error, QStringLiteral("color: #DC2626;"),
                                      QStringLiteral("waPeopleError"), m_content));
        } else if (m_access) {
            if (m_access->features.isEmpty()) {
                QLabel *none =
                    wrappedLabel(QStringLiteral("This person gets no WhatsApp feature yet. Tick "
                                                "their role on a feature, or use \"Grant a "
                                                "feature\"."),
                                 QStringLiteral("color: #64748B;"),
                                 QStringLiteral("waPeopleNoFeature"), m_content);
                none->setAlignment(Qt::AlignCenter);
                v->addWidget(none);
            }
            for (const WaPersonFeature &f : m_access->features)
                v->addWidget(row(f, m_content));
        }
    }
    m_column->insertWidget(0, m_content);
    m_content->show();
}

// Builds one feature's card: a mark, the name with its badges, and either a menu or a busy bar.
// The source colour ties the mark, the source badge and, when access is refused, the border
// together.
QWidget *WaControlPeopleTab::row(const WaPersonFeature &f, QWidget *parent)
{
    const auto [fg, bg] = sourceColours(f.source);
    QColor faint = fg;
    faint.setAlphaF(0.3);
    // A refused feature gets its source colour as border at alpha 77 of 255, about 30 percent. For
    // "blocked" that is rgba(220,38,38,77); an allowed feature keeps the plain grey border.
    QFrame *card = whiteCard(parent, QStringLiteral("waPeopleRow_") + f.feature.key,
                             f.allowed ? QStringLiteral("#E2E8F0")
                                       : QStringLiteral("rgba(%1,%2,%3,77)")
                                             .arg(fg.red()).arg(fg.green()).arg(fg.blue()));
    auto *h = new QHBoxLayout(card);
    auto *mark = new QLabel(card);
    mark->setObjectName(QStringLiteral("waPeopleMark_") + f.feature.key);
    mark->setPixmap(icons::icon(f.allowed ? QStringLiteral("check_circle") : QStringLiteral("block"), fg, 20)
                        .pixmap(20, 20));
    h->addWidget(mark);
    auto *mid = new QVBoxLayout;
    auto *title = new QHBoxLayout;
    QLabel *name = wrappedLabel(f.feature.name, QStringLiteral("font-weight: 700;"), {}, card);
    name->setWordWrap(false);
    title->addWidget(name, 1);
    title->addWidget(f.feature.live ? liveBadge(card) : plannedBadge(card));
    mid->addLayout(title);
    auto *badgeHolder = new QWidget(card);
    auto *badges = new FlowLayout(badgeHolder, 6, 4);
    PillLabel *src = badge(sourceLabel(f.source), fg, bg, badgeHolder);
    src->setObjectName(QStringLiteral("waPeopleSource_") + f.feature.key);
    badges->addWidget(src);
    badges->addWidget(neutralBadge(f.feature.module, badgeHolder));
    // Shown when the role would give the feature but something else decided, for instance a block
    // or a personal grant. When the source is the role itself, the source badge already says so.
    if (f.by_role && f.source != u"role") {
        PillLabel *ticked = neutralBadge(QStringLiteral("role is ticked"), badgeHolder);
        ticked->setObjectName(QStringLiteral("waPeopleRoleTicked_") + f.feature.key);
        badges->addWidget(ticked);
    }
    mid->addWidget(badgeHolder);
    h->addLayout(mid, 1);
    // While a change is being saved the row has no menu, which matches act() ignoring a second
    // action on the same key.
    if (m_inFlight.contains(f.feature.key)) {
        auto *spin = new QProgressBar(card);
        spin->setObjectName(QStringLiteral("waPeopleBusy_") + f.feature.key);
        spin->setRange(0, 0);
        spin->setFixedSize(36, 6);
        spin->setTextVisible(false);
        h->addWidget(spin);
    } else {
        auto *more = new QToolButton(card);
        more->setObjectName(QStringLiteral("waPeopleMenu_") + f.feature.key);
        more->setIcon(icons::icon(QStringLiteral("more_vert"), QColor(0x64748B), 20));
        more->setAutoRaise(true);
        more->setToolTip(QStringLiteral("Change for this person"));
        more->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(more);
        // Copied because f points into m_access, which a later answer replaces, while the menu
        // handlers need the key when they fire.
        const QString key = f.feature.key;
        for (const QString &a : actionsFor(f)) {
            const QString text = a == u"grant"   ? QStringLiteral("Grant to this person")
                                 : a == u"block" ? QStringLiteral("Block this person")
                                                 : QStringLiteral("Back to role rules");
            QAction *item = menu->addAction(text);
            // The name holds the action without the feature, so rows share these names. Look an
            // action up inside its own row's menu, not across the tab.
            item->setObjectName(QStringLiteral("waPeopleAction_") + a);
            connect(item, &QAction::triggered, this, [this, key, a] { detach(act(key, a)); });
        }
        more->setMenu(menu);
        h->addWidget(more);
    }
    return card;
}
