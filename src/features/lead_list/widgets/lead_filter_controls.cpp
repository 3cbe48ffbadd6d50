/*
 * Creates the filter chips and connects them to the menus, sheets and panel that edit the lead
 * list's filter. The filter itself lives in LeadListState: a chip opens a picker, the picker's
 * result is written to the state, and the state's signals run refresh(), which rewrites the chips
 * from it. The pickers are coroutines that can outlive this object or the state, so both are
 * guarded by QPointer and tested again after a wait or inside a callback. Edits start from a fresh
 * copy of the filter, so that fields the picker does not handle keep their values.
 */
#include "features/lead_list/widgets/lead_filter_controls.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/models/lead_date_presets.h"
#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_filter_options.h"
#include "features/lead_list/services/lead_list_state.h"
#include "core/theme/palette.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/lead_list/widgets/lead_filter_sheets.h"
#include "features/lead_list/widgets/lead_filters_panel.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"
#include "features/leads/widgets/status_filter_menu.h"
#include "features/leads/widgets/user_filter_menu.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

const QString kControlsAdmin = QStringLiteral("ADMIN");

// Drops the "all" entry from the offered choices; among the picks, an empty list is what the chips
// show as no filter.
QStringList withoutAll(const QStringList &options)
{
    QStringList out = options;
    out.removeAll(LeadFilterOptions::kAll);
    return out;
}

// Returns a pointer to member, so that refresh() can read and applyPicks() can write the list of a
// kind through one mapping. Source is returned after the switch, which gives every path a result.
QStringList LeadFilter::*picksOf(LeadFilterControls::Quick kind)
{
    switch (kind) {
    case LeadFilterControls::Quick::Star:
        return &LeadFilter::stars;
    case LeadFilterControls::Quick::Product:
        return &LeadFilter::products;
    case LeadFilterControls::Quick::Type:
        return &LeadFilter::categories;
    case LeadFilterControls::Quick::Source:
        break;
    }
    return &LeadFilter::sources;
}

QString starsFor(const QString &option)
{
    bool ok = false;
    const int n = option.toInt(&ok);
    // "3" becomes three star characters; text that is not a number, zero or a negative number
    // gives an empty label.
    return ok && n > 0 ? QString(n, QChar(0x2605)) : QString();
}

// A QSet has no fixed order, so the names are sorted to give the tooltip and the menu a stable
// sequence.
QStringList sortedNames(const QSet<QString> &names)
{
    QStringList out(names.cbegin(), names.cend());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

LeadFilterControls::LeadFilterControls(LeadListState *state, QWidget *screen)
    : QObject(screen), m_state(state), m_screen(screen)
{
    connect(state, &LeadListState::stateChanged, this, &LeadFilterControls::refresh);
    // The spinner depends on this loading flag, not on the filter, so it needs a signal of its own
    // to reach refresh().
    connect(state, &LeadListState::lostLoadingChanged, this, &LeadFilterControls::refresh);
}

QDate LeadFilterControls::today() const
{
    // A valid fixed date takes precedence over the clock for the range label, the presets and the
    // picker's upper limit alike.
    return m_fixedToday.isValid() ? m_fixedToday : date_utils::todayIst();
}

QString LeadFilterControls::quickTitle(Quick kind)
{
    switch (kind) {
    case Quick::Star:
        return QStringLiteral("Star");
    case Quick::Product:
        return QStringLiteral("Product");
    case Quick::Type:
        return QStringLiteral("Type");
    case Quick::Source:
        break;
    }
    // These titles also form the chips' object names and the picker's heading, so rewording one
    // changes all three.
    return QStringLiteral("Source");
}

QString LeadFilterControls::dateRangeLabel() const
{
    if (!m_state)
        return {};
    const LeadFilter &f = m_state->filter();
    // An empty result makes refresh() show the date chip as idle, with icon and arrow only.
    return LeadDatePresets::rangeLabel(f.from, f.to, today());
}

QWidget *LeadFilterControls::statusChip(QWidget *parent)
{
    // The chip and its spinner share a box, and the box is what the caller gets; the chip inside
    // is reached by its object name.
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(leadfilter::chipGap + 2);
    auto *chip = new LeadFilterChip(LeadFilterChip::pillLook({}, leadfilter::statusTextMax), box);
    chip->setObjectName(QStringLiteral("statusChip"));
    // The menu opens at the press point, so this uses pressedAt. detach() starts the coroutine
    // without waiting for it.
    connect(chip, &LeadFilterChip::pressedAt, this,
            [this](const QPoint &at) { detach(openStatusMenu(at)); });
    auto *spinner =
        new Spinner(leadfilter::spinnerSize, 2, QColor::fromRgba(leadfilter::activeInk), box);
    spinner->setObjectName(QStringLiteral("statusChipSpinner"));
    row->addWidget(chip);
    row->addWidget(spinner);
    m_statusChips.append(chip);
    m_spinners.append(spinner);
    // A new chip has no text or state yet, and the signals only report later changes, so it is
    // filled here after joining its list.
    refresh();
    return box;
}

LeadFilterChip *LeadFilterControls::quickFilterChip(Quick kind, QWidget *parent)
{
    auto *chip = new LeadFilterChip(LeadFilterChip::pillLook(), parent);
    chip->setObjectName(QStringLiteral("quickChip") + quickTitle(kind));
    // The sheet needs no position, so clicked() is enough here.
    connect(chip, &LeadFilterChip::clicked, this, [this, kind] { detach(openQuickPicker(kind)); });
    m_quickChips.append({kind, chip});
    refresh();
    return chip;
}

LeadFilterChip *LeadFilterControls::dateChip(bool dense, QWidget *parent)
{
    auto *chip = new LeadFilterChip(LeadFilterChip::dateLook(dense), parent);
    chip->setObjectName(QStringLiteral("dateChip"));
    chip->setToolTip(QStringLiteral("Date filter"));
    connect(chip, &LeadFilterChip::clicked, this, [this] { detach(openDatePicker()); });
    m_dateChips.append(chip);
    refresh();
    return chip;
}

LeadFilterChip *LeadFilterControls::userChip(int maxTextWidth, QWidget *parent)
{
    auto *chip = new LeadFilterChip(
        LeadFilterChip::pillLook(QStringLiteral("person"), maxTextWidth), parent);
    chip->setObjectName(QStringLiteral("userChip"));
    connect(chip, &LeadFilterChip::pressedAt, this,
            [this](const QPoint &at) { detach(openUserMenu(at)); });
    m_userChips.append(chip);
    refresh();
    return chip;
}

void LeadFilterControls::refresh()
{
    if (!m_state)
        return;
    const LeadFilter &f = m_state->filter();
    // The chip is active only while at least one status is picked; otherwise it shows the plain
    // word "Status".
    const bool statusActive = !f.status.statuses.isEmpty();
    for (LeadFilterChip *chip : std::as_const(m_statusChips)) {
        if (!chip)
            continue;
        chip->setText(statusActive ? f.status.label() : QStringLiteral("Status"));
        // A missing description becomes an empty string, which removes the tooltip left by an
        // earlier filter.
        chip->setToolTip(f.status.description().value_or(QString()));
        chip->setActive(statusActive);
    }
    for (Spinner *spinner : std::as_const(m_spinners)) {
        if (spinner)
            spinner->setVisible(m_state->lostLoading());
    }
    for (const auto &[kind, chip] : std::as_const(m_quickChips)) {
        if (!chip)
            continue;
        const qsizetype n = (f.*picksOf(kind)).size();
        // Two picked products read "Product (2)", none reads "Product".
        chip->setText(n > 0 ? QStringLiteral("%1 (%2)").arg(quickTitle(kind)).arg(n)
                            : quickTitle(kind));
        chip->setActive(n > 0);
    }
    const QString range = dateRangeLabel();
    for (LeadFilterChip *chip : std::as_const(m_dateChips)) {
        if (!chip)
            continue;
        chip->setText(range);
        chip->setActive(!range.isEmpty());
    }
    const qsizetype users = f.pickedUsers.size();
    QString userText = QStringLiteral("User");
    // One picked user is shown by name, three as "Users (3)"; the tooltip lists the names in
    // either case.
    if (users == 1)
        userText = *f.pickedUsers.cbegin();
    else if (users > 1)
        userText = QStringLiteral("Users (%1)").arg(users);
    for (LeadFilterChip *chip : std::as_const(m_userChips)) {
        if (!chip)
            continue;
        chip->setText(userText);
        chip->setToolTip(users > 0 ? sortedNames(f.pickedUsers).join(QStringLiteral(", "))
                                   : QString());
        chip->setActive(users > 0);
    }
}

// The position is taken by value because the coroutine keeps its parameters across the wait, when
// the signal's own argument may be gone.
QCoro::Task<> LeadFilterControls::openStatusMenu(QPoint globalPos)
{
    if (!m_state)
        co_return;
    // The callback guards the state rather than this object, because the state is all it needs.
    QPointer<LeadListState> state = m_state;
    StatusFilterChanged onChanged = [state](const StatusFilter &filter) {
        if (state)
            detach(state->selectStatusFilter(filter));
    };
    const StatusFilter current = m_state->filter().status;
    // An unset role does not compare equal to the admin role, so it offers no lost entry either.
    const bool lostOffered = m_state->role() == kControlsAdmin;
    co_await showStatusFilterMenu(m_screen, globalPos, current, onChanged, lostOffered);
}

void LeadFilterControls::applyPicks(Quick kind, const QStringList &picks)
{
    if (!m_state)
        return;
    // The filter is copied, one list is replaced as a whole and the copy is set back, so the picks
    // of the other kinds remain.
    LeadFilter f = m_state->filter();
    f.*picksOf(kind) = picks;
    m_state->setFilter(f);
}

QCoro::Task<> LeadFilterControls::openQuickPicker(Quick kind)
{
    if (!m_state)
        co_return;
    // This reference into the state is used only before the wait; the sheet gets lists built from
    // it.
    const LeadFilterOptions &o = m_state->options();
    QStringList options;
    LeadQuickPickSheet::LabelFor labelFor;
    switch (kind) {
    case Quick::Star:
        options = withoutAll(o.stars);
        labelFor = starsFor;
        break;
    case Quick::Product:
        options = withoutAll(o.products);
        labelFor = [](const QString &c) { return ProductOptions::fullLabel(c); };
        break;
    case Quick::Type:
        // labelFor stays empty for this kind, so the sheet receives no label function.
        options = withoutAll(o.categories);
        break;
    case Quick::Source:
        options = withoutAll(o.sources);
        labelFor = [](const QString &s) { return LeadFieldOptions::sourceLabel(s); };
        break;
    }
    QPointer<LeadFilterControls> self(this);
    auto *sheet = new LeadQuickPickSheet(quickTitle(kind), options,
                                         m_state->filter().*picksOf(kind), kind == Quick::Product,
                                         labelFor, [self, kind](const QStringList &picks) {
                                             // The sheet reports picks while it is open, and each
                                             // report reaches the filter without waiting for the
                                             // sheet to close.
                                             if (self)
                                                 self->applyPicks(kind, picks);
                                         });
    SheetHost *host = SheetHost::open(m_screen, sheet);
    co_await host->result();
    // Sets the unchanged filter once more after the sheet has closed. self must be tested first,
    // because m_state is a member of the object it guards.
    if (self && m_state)
        m_state->setFilter(m_state->filter());
}

QCoro::Task<> LeadFilterControls::openDatePicker()
{
    if (!m_state)
        co_return;
    QPointer<LeadFilterControls> self(this);
    // The answer is an index into this list, so the list is kept across the wait; building it anew
    // afterwards could give other dates if the day had changed.
    const QList<LeadDatePreset> presets = LeadDatePresets::forToday(today());
    const LeadFilter &current = m_state->filter();
    auto *sheet = new LeadDateSheet(presets, current.from.isValid() || current.to.isValid());
    SheetHost *host = SheetHost::open(m_screen, sheet);
    const QVariant choice = co_await host->result();
    // A null choice leaves the filter as it was. It has to be told apart before toInt(), which
    // would turn it into 0, a valid preset index.
    if (!self || !m_state || choice.isNull())
        co_return;
    const int picked = choice.toInt();
    LeadFilter f = m_state->filter();
    if (picked == LeadDateSheet::Custom) {
        // The present range is handed to the picker only when both ends are set; with a start date
        // alone, it opens with no range.
        const bool both = f.from.isValid() && f.to.isValid();
        auto picking = date_pick::pickRange(m_screen, both ? f.from : QDate(),
                                            both ? f.to : QDate(), QDate(2020, 1, 1), today(),
                                            QColor(palette::brandBlue));
        const auto range = co_await std::move(picking);
        if (!self || !m_state || !range)
            co_return;
        // The second wait may have been long, so the filter is read again; the copy taken before
        // it could undo changes made meanwhile.
        f = m_state->filter();
        f.from = range->first;
        f.to = range->second;
    } else if (picked == LeadDateSheet::Clear) {
        f.from = QDate();
        f.to = QDate();
    } else if (picked >= 0 && picked < presets.size()) {
        // Custom and Clear are handled above, so the number is now a preset index: 1 takes the
        // dates of presets[1]. A number outside the list ends without touching the filter.
        f.from = presets[picked].from;
        f.to = presets[picked].to;
    } else {
        co_return;
    }
    m_state->setFilter(f);
}

QCoro::Task<> LeadFilterControls::openUserMenu(QPoint globalPos)
{
    if (!m_state)
        co_return;
    UserFilterOffer offered;
    for (const LeadUserCount &entry : m_state->campaignUserOptions())
        offered.append({entry.name, entry.count});
    QPointer<LeadListState> state = m_state;
    UserFilterChanged onChanged = [state](const QStringList &picked) {
        if (state)
            state->onCampaignUsersChanged(QSet<QString>(picked.cbegin(), picked.cend()));
    };
    const QStringList picked = sortedNames(m_state->filter().pickedUsers);
    co_await showUserFilterMenu(m_screen, globalPos, picked, onChanged, offered);
}

QCoro::Task<> LeadFilterControls::openFiltersPanel()
{
    if (!m_state)
        co_return;
    // Both references point into the state and are read only before the wait at the end.
    const LeadFilter &f = m_state->filter();
    const LeadFilterOptions &o = m_state->options();
    // One shared object serves the panel and the callbacks: the panel edits it, changed copies it
    // to the filter and clearAll resets it. The values are given by position, so their order must
    // match the struct's members.
    auto picks = std::make_shared<LeadFilterPicks>(
        LeadFilterPicks{f.clientTypes, f.products, f.categories, f.stars, f.sources, f.labels});

    LeadFiltersPanel::Inputs in;
    in.picks = picks;
    in.tl = f.tl;
    in.user = f.user;
    in.from = f.from;
    in.to = f.to;
    in.role = m_state->role().value_or(QString());
    in.productOptions = withoutAll(o.products);
    in.categoryOptions = withoutAll(o.categories);
    in.starOptions = withoutAll(o.stars);
    in.sourceOptions = withoutAll(o.sources);
    in.tlOptions = o.tls;
    in.userOptions = o.users;

    // Each change goes to the list state at once; the state survives the panel or not.
    QPointer<LeadListState> state = m_state;
    // Reads the filter at the time of the change, not at opening, so edits made elsewhere in the
    // meantime are kept. The change runs before this returns, which is why the inner lambdas may
    // capture their arguments by reference.
    auto edit = [state](const std::function<void(LeadFilter &)> &change) {
        if (!state)
            return;
        LeadFilter next = state->filter();
        change(next);
        state->setFilter(next);
    };
    LeadFiltersPanel::Callbacks cb;
    cb.tlPicked = [edit](const QString &tl) {
        edit([&](LeadFilter &n) {
            n.tl = tl;
            // Picking a tl drops the picked user, while picking a user leaves tl alone.
            n.user.clear();
        });
    };
    cb.userPicked = [edit](const QString &user) { edit([&](LeadFilter &n) { n.user = user; }); };
    cb.datesPicked = [edit](const QDate &from, const QDate &to) {
        edit([&](LeadFilter &n) {
            n.from = from;
            n.to = to;
        });
    };
    cb.changed = [edit, picks] {
        // The callback does not say which list changed, so all six are copied.
        edit([&](LeadFilter &n) {
            n.clientTypes = picks->clientTypes;
            n.products = picks->products;
            n.categories = picks->categories;
            n.stars = picks->stars;
            n.sources = picks->sources;
            n.labels = picks->labels;
        });
    };
    cb.clearAll = [edit, picks] {
        *picks = LeadFilterPicks{};
        // The shared picks are emptied in place first, so panel and filter agree. The status and
        // pickedUsers are not touched here and stay in force.
        edit([](LeadFilter &n) {
            n.search.clear();
            n.from = QDate();
            n.to = QDate();
            n.clientTypes.clear();
            n.products.clear();
            n.categories.clear();
            n.stars.clear();
            n.sources.clear();
            n.labels.clear();
            n.tl.clear();
            n.user.clear();
        });
    };
    QPointer<LeadFilterControls> self(this);
    cb.addFilteredToCampaign = [self] {
        // The handler is optional; without one the action does nothing.
        if (self && self->m_addFiltered)
            self->m_addFiltered();
    };
    // Inputs and callbacks are moved into the panel, so in and cb must not be read after this.
    auto *panel = new LeadFiltersPanel(std::move(in), std::move(cb));
    co_await LeadFiltersPanel::present(m_screen, panel);
}
