/*
 * Edits the permissions of one role as a searchable, grouped list of ticks with a bar that counts
 * unsaved changes. m_state holds the catalogue, the ticks and the filters; the controls write to
 * it and then call rebuild(), which redraws the list, toolbar, save bar and any details sheet from
 * it. loadPermissions() replaces the catalogue and remakes the category buttons. Nothing is sent
 * until review() gets a yes and calls save(), which passes the granted codes through m_send, with
 * checkSaved() to compare them with the role on the server. The role name and portal are fixed at
 * construction.
 */
#include "features/access/screens/role_permission_screen.h"
#include "features/shell/widgets/opener_press.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/access/models/permission_catalogue_model.h"
#include "features/access/models/permission_editor_state.h"
#include "features/access/screens/access_failure.h"
#include "features/access/widgets/access_look.h"
#include "features/access/widgets/access_panels.h"
#include "features/access/widgets/permission_catalogue_view.h"
#include "features/access/widgets/permission_sheets.h"
#include "features/auth/services/role_service.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace look = access_look;
using Status = PermissionEditorState::Status;

// No value means the filter is off and reads "Any risk"; otherwise the first letter is raised, so
// "high" becomes "High risk".
QString riskChipLabel(const std::optional<QString> &risk)
{
    if (!risk)
        return QStringLiteral("Any risk");
    QString r = *risk;
    // An empty string has no first character to index.
    if (!r.isEmpty())
        r[0] = r.at(0).toUpper();
    return r + QStringLiteral(" risk");
}

// Anything other than "server" or "menu" reads "No effect", which covers the "none" value of the
// type menu.
QString typeChipLabel(const std::optional<QString> &type)
{
    if (!type)
        return QStringLiteral("Any type");
    if (*type == QLatin1String("server"))
        return QStringLiteral("Enforced");
    if (*type == QLatin1String("menu"))
        return QStringLiteral("Menu only");
    return QStringLiteral("No effect");
}

// An active chip uses the accent for both text and border, since arg() fills each %2. HexArgb
// keeps the alpha of the tint, which the default name() format would drop.
QString filterChipStyle(bool active)
{
    const QString accent = QColor::fromRgba(look::accent).name();
    if (active)
        return QStringLiteral(
                   "QToolButton{background:%1;color:%2;border:1px solid %2;border-radius:14px;"
                   "padding:4px 10px;}")
            .arg(look::tint(look::accent, 0.08).name(QColor::HexArgb), accent);
    return QStringLiteral("QToolButton{background:white;color:#424242;border:1px solid #E0E0E0;"
                          "border-radius:14px;padding:4px 10px;}");
}

} // namespace

// The state is built in the initialiser list because the toolbar handlers, the model and the view
// made in the body all work on it. The body ends with the first load, once each widget that
// rebuild() touches exists.
RolePermissionScreen::RolePermissionScreen(qint64 roleId, QString roleName, QStringList permissions,
                                           QString portal, QWidget *parent)
    : QWidget(parent), m_roleId(roleId), m_roleName(std::move(roleName)), m_portalArg(portal),
      m_state(std::make_unique<PermissionEditorState>(permissions, portal))
{
    // These openers are registered before the widgets exist, and their bodies run later. This one
    // finds the button by its object name, so the name here and the one set on the legend button
    // below must stay the same.
    screen_openers::declare(this, QStringLiteral("legend"), [this] {
        opener_press::pressNamed(this, QStringLiteral("permissionLegend"));
    });
    screen_openers::declare(this, QStringLiteral("risk filter"), [this] {
        // The menu's own pop-up, not the tool button's blocking one.
        if (m_riskChip && m_riskChip->isVisible() && m_riskChip->menu())
            m_riskChip->menu()->popup(m_riskChip->mapToGlobal(QPoint(0, m_riskChip->height())));
    });
    screen_openers::declare(this, QStringLiteral("type filter"), [this] {
        if (m_typeChip && m_typeChip->isVisible() && m_typeChip->menu())
            m_typeChip->menu()->popup(m_typeChip->mapToGlobal(QPoint(0, m_typeChip->height())));
    });
    setObjectName(QStringLiteral("rolePermissionScreen"));
    m_live = new LiveState(this, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: back, title and subtitle, legend and reload.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back"), QColor::fromRgba(look::dark));
    back->setObjectName(QStringLiteral("permissionBack"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    page_back::attach(back);
    headerRow->addWidget(back);
    auto *titles = new QVBoxLayout;
    auto *title = new ElidedLabel(m_roleName);
    title->setObjectName(QStringLiteral("permissionTitle"));
    title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;"));
    m_subtitle = new QLabel;
    m_subtitle->setObjectName(QStringLiteral("permissionSubtitle"));
    m_subtitle->setStyleSheet(QStringLiteral("color:#757575;font-size:12px;"));
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles, 1);
    auto *legend =
        new HeaderIconButton(QStringLiteral("help_outline"), QColor::fromRgba(look::dark));
    legend->setObjectName(QStringLiteral("permissionLegend"));
    legend->setToolTip(QStringLiteral("What the labels mean"));
    connect(legend, &QAbstractButton::clicked, this, [this] { showLegend(); });
    m_reload = new HeaderIconButton(QStringLiteral("refresh"), QColor::fromRgba(look::dark));
    m_reload->setObjectName(QStringLiteral("permissionReload"));
    m_reload->setToolTip(QStringLiteral("Reload"));
    connect(m_reload, &QAbstractButton::clicked, this, [this] { loadPermissions(); });
    headerRow->addWidget(legend);
    headerRow->addWidget(m_reload);
    column->addWidget(header);

    // Body.
    m_catalogue = new QWidget;
    auto *catalogueRow = new QHBoxLayout(m_catalogue);
    catalogueRow->setContentsMargins(0, 0, 0, 0);
    m_rail = new QWidget;
    m_rail->setObjectName(QStringLiteral("categoryRail"));
    m_rail->setFixedWidth(look::railWidth);
    auto *railColumn = new QVBoxLayout(m_rail);
    auto *railHeading = new QLabel(QStringLiteral("CATEGORIES"));
    railHeading->setStyleSheet(QStringLiteral("color:#9E9E9E;font-size:11px;font-weight:bold;"));
    railColumn->addWidget(railHeading);
    m_railItems = new QVBoxLayout;
    railColumn->addLayout(m_railItems);
    railColumn->addStretch(1);
    catalogueRow->addWidget(m_rail);
    auto *listColumnHolder = new QWidget;
    listColumnHolder->setMaximumWidth(look::listMaxWidth);
    auto *listColumn = new QVBoxLayout(listColumnHolder);
    listColumn->setContentsMargins(12, 0, 12, 0);
    buildToolbar(listColumn);
    // Built and called on the spot, so m_noMatches gets the finished panel. It uses m_search only
    // on a click.
    m_noMatches = [this] {
        auto *clear = new QPushButton(QStringLiteral("Clear filters"));
        clear->setObjectName(QStringLiteral("noMatchesClear"));
        clear->setFlat(true);
        connect(clear, &QPushButton::clicked, this, [this] {
            // Clearing the box empties the query through its textChanged handler, but that signal
            // is not sent when the box is already empty. The explicit rebuild() below covers that
            // case and the other filters.
            m_search->clear();
            m_state->clearFilters();
            rebuild();
        });
        return access_panels::emptyState(QStringLiteral("search_off"),
                                         QStringLiteral("No permission matches"),
                                         QStringLiteral("Try another word, or clear the filters."),
                                         clear, QStringLiteral("noMatches"));
    }();
    // This panel and the list share the column; rebuild() shows one and hides the other, depending
    // on whether the model has rows.
    listColumn->addWidget(m_noMatches);
    // The model and the view are both given a plain pointer to the state. A reload therefore
    // changes that object in place; putting a new one in m_state would leave them with the old
    // address.
    m_model = new PermissionCatalogueModel(m_state.get(), this);
    m_view = new PermissionCatalogueView(m_state.get());
    m_view->setModel(m_model);
    listColumn->addWidget(m_view, 1);
    catalogueRow->addWidget(listColumnHolder, 1, Qt::AlignHCenter);
    m_body = new LoadedStateView(m_catalogue);
    m_body->setEmptyText(QStringLiteral("No permissions found"));
    connect(m_body, &LoadedStateView::retryRequested, this, [this] { loadPermissions(); });
    column->addWidget(m_body, 1);

    // The view only reports what was pressed. The handlers change m_state, and the list is redrawn
    // through the model in rebuild(), so ticks set elsewhere, such as in the details sheet, show
    // up the same way.
    connect(m_view, &PermissionCatalogueView::tileToggled, this, &RolePermissionScreen::toggle);
    connect(m_view, &PermissionCatalogueView::detailsRequested, this,
            [this](const QString &code) { showDetails(code); });
    connect(m_view, &PermissionCatalogueView::groupActionTriggered, this,
            &RolePermissionScreen::groupAction);
    connect(m_view, &PermissionCatalogueView::headerToggled, this, [this](const QString &key) {
        // collapsed holds the groups folded by hand, while isFolded() tells what is on show. A
        // folded group in the set is opened by removing its key, an open one is folded by adding
        // it, and a group that is folded without being in the set is left as it is.
        if (m_state->collapsed.contains(key) && m_state->isFolded(key))
            m_state->collapsed.remove(key);
        else if (!m_state->isFolded(key))
            m_state->collapsed.insert(key);
        rebuild();
    });

    // Save bar.
    m_saveBar = new QFrame;
    m_saveBar->setObjectName(QStringLiteral("saveBar"));
    m_saveBar->setStyleSheet(
        QStringLiteral("#saveBar{background:white;border-top:1px solid #E0E0E0;}"));
    auto *barRow = new QHBoxLayout(m_saveBar);
    auto *barTexts = new QVBoxLayout;
    m_saveCount = new QLabel;
    m_saveCount->setObjectName(QStringLiteral("saveBarCount"));
    m_saveCount->setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_saveDetail = new QLabel;
    m_saveDetail->setObjectName(QStringLiteral("saveBarDetail"));
    m_saveDetail->setStyleSheet(QStringLiteral("color:#757575;"));
    barTexts->addWidget(m_saveCount);
    barTexts->addWidget(m_saveDetail);
    barRow->addLayout(barTexts, 1);
    m_discard = new QPushButton(QStringLiteral("Discard"));
    m_discard->setObjectName(QStringLiteral("discardButton"));
    m_discard->setFlat(true);
    connect(m_discard, &QPushButton::clicked, this, [this] {
        m_state->discard();
        rebuild();
    });
    // The doubled ampersand shows as one; a single one would be taken as the marker of a keyboard
    // shortcut.
    m_reviewButton = new QPushButton(QStringLiteral("Review && save"));
    m_reviewButton->setObjectName(QStringLiteral("reviewButton"));
    m_reviewButton->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                       "border-radius:8px;padding:8px 16px;font-weight:bold;}"
                       "QPushButton:disabled{background:#BDBDBD;}")
            .arg(QColor::fromRgba(look::accent).name()));
    connect(m_reviewButton, &QPushButton::clicked, this, [this] { review(); });
    // A child of the button placed by hand, in no layout, so showing it does not change the
    // button's size. updateSaveBar() turns it on and off.
    m_saveSpinner = new Spinner(14, 2, QColor(Qt::white), m_reviewButton);
    m_saveSpinner->setObjectName(QStringLiteral("saveSpinner"));
    m_saveSpinner->move(12, 10);
    m_saveSpinner->hide();
    barRow->addWidget(m_discard);
    barRow->addWidget(m_reviewButton);
    column->addWidget(m_saveBar);
    m_saveBar->hide();
    // Animating the maximum height makes the column layout give the bar a little more or less room
    // at each step, so the list above moves with it.
    m_saveBarSlide = new QPropertyAnimation(m_saveBar, "maximumHeight", this);
    m_saveBarSlide->setDuration(200);
    // Once open, the cap is lifted so that the bar can still grow with its contents. When closing,
    // hide() has to wait until here, or the bar would vanish before it had slid away.
    connect(m_saveBarSlide, &QPropertyAnimation::finished, this, [this] {
        if (m_saveBarShown)
            m_saveBar->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            m_saveBar->hide();
    });

    m_send =
        new send::SendGuard(this, {QStringLiteral("the permissions"), QStringLiteral("saved")});
    m_send->addControls({m_discard, m_reviewButton});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        SnackBar::show(this, text, send::snackKind(tone));
    });
    // updateSaveBar() reads m_send->isBusy(), so the spinner follows the send only if a rebuild
    // runs at both its start and its end.
    connect(m_send, &send::SendGuard::busyChanged, this, [this] { rebuild(); });
    // The ticks live in the editor's state, not in input widgets: the guard follows the state
    // (its form is the save bar, so the search and filters never count as changes).
    m_leave = new LeaveGuard(m_saveBar);

    // These calls come last because rebuild() goes through m_send, m_leave, m_model and the
    // toolbar widgets without testing them. The category controls are made once now, so that at
    // least the "All" entries exist before the catalogue arrives, and again after each successful
    // load.
    buildCategoryControls();
    rebuild();
    loadPermissions();
}

// Defined here, where PermissionEditorState is a complete type, which unique_ptr needs to delete
// m_state.
RolePermissionScreen::~RolePermissionScreen() = default;

// Fills the column from top to bottom with the search box, the filter row, the category chips and
// the link to unsaved changes. Each filter control writes its own field of m_state and calls
// rebuild(); how the controls look is left to updateToolbar().
void RolePermissionScreen::buildToolbar(QVBoxLayout *column)
{
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("permissionSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search by name, menu, or what it does"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Outer spaces do not count: " lead " searches for "lead", and a box of spaces alone is an
        // empty query.
        m_state->query = text.trimmed();
        rebuild();
    });
    column->addWidget(m_search);

    auto *filterScroll = new QScrollArea;
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setWidgetResizable(true);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setFixedHeight(44);
    auto *filters = new QWidget;
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 4, 0, 4);
    m_segment = new QButtonGroup(this);
    const QList<QPair<QString, Status>> segments{{QStringLiteral("All"), Status::All},
                                                 {QStringLiteral("Granted"), Status::Granted},
                                                 {QStringLiteral("Not granted"), Status::Off},
                                                 {QStringLiteral("Changed"), Status::Changed}};
    // Runs parallel to segments: names.at(i) belongs to segments.at(i), so a new status needs an
    // entry in both lists at the same place.
    const QStringList names{QStringLiteral("statusAll"), QStringLiteral("statusGranted"),
                            QStringLiteral("statusOff"), QStringLiteral("statusChanged")};
    for (int i = 0; i < segments.size(); ++i) {
        auto *b = new QPushButton(segments.at(i).first);
        b->setObjectName(names.at(i));
        b->setCheckable(true);
        // The status value doubles as the button id. The click handler turns the id back into a
        // Status, and updateToolbar() finds the button to check from m_state->status. A value of
        // -1 would not work, since the group then picks an id itself.
        m_segment->addButton(b, int(segments.at(i).second));
        row->addWidget(b);
    }
    // idClicked comes from a user's click and not from setChecked(), so the check that
    // updateToolbar() sets during a rebuild does not lead back here.
    connect(m_segment, &QButtonGroup::idClicked, this, [this](int id) {
        m_state->status = Status(id);
        rebuild();
    });

    // Makes a chip with a menu for one optional filter. The pointer to member says which field of
    // the state the menu writes, so risk and type share this code, and a menu entry without a
    // value switches the filter off.
    const auto dropChip = [this, row](const QString &name, const QString &icon,
                                      const QList<QPair<QString, std::optional<QString>>> &items,
                                      std::optional<QString> PermissionEditorState::*field) {
        auto *chip = new QToolButton;
        chip->setObjectName(name);
        chip->setIcon(icons::icon(icon));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(chip);
        for (const auto &item : items) {
            QAction *a = menu->addAction(item.first);
            // Copied for the handler, which runs long after the list of items passed in is gone.
            const std::optional<QString> value = item.second;
            connect(a, &QAction::triggered, this, [this, field, value] {
                (*m_state).*field = value;
                rebuild();
            });
        }
        chip->setMenu(menu);
        row->addWidget(chip);
        return chip;
    };
    m_riskChip = dropChip(QStringLiteral("riskChip"), QStringLiteral("shield"),
                          {{QStringLiteral("Any"), std::nullopt},
                           {QStringLiteral("High risk"), QStringLiteral("high")},
                           {QStringLiteral("Medium risk"), QStringLiteral("medium")},
                           {QStringLiteral("Low risk"), QStringLiteral("low")}},
                          &PermissionEditorState::risk);
    // The values must match those that typeChipLabel() tests: "server" and "menu" have their own
    // labels there, and "none" takes the last branch.
    m_typeChip = dropChip(QStringLiteral("typeChip"), QStringLiteral("tune"),
                          {{QStringLiteral("Any"), std::nullopt},
                           {QStringLiteral("Enforced by server"), QStringLiteral("server")},
                           {QStringLiteral("Menu only"), QStringLiteral("menu")},
                           {QStringLiteral("No effect (legacy)"), QStringLiteral("none")}},
                          &PermissionEditorState::enforcement);
    m_clearFilters =
        new QPushButton(icons::icon(QStringLiteral("filter_alt_off")), QStringLiteral("Clear"));
    m_clearFilters->setObjectName(QStringLiteral("clearFilters"));
    m_clearFilters->setFlat(true);
    connect(m_clearFilters, &QPushButton::clicked, this, [this] {
        m_search->clear();
        m_state->clearFilters();
        rebuild();
    });
    row->addWidget(m_clearFilters);
    row->addStretch(1);
    filterScroll->setWidget(filters);
    column->addWidget(filterScroll);

    m_chipRow = new QScrollArea;
    // The cast holds because the line above has just made a QScrollArea. The layout inside is left
    // empty here and gets its buttons from buildCategoryControls().
    auto *chipScroll = static_cast<QScrollArea *>(m_chipRow);
    chipScroll->setObjectName(QStringLiteral("categoryChips"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(34 + 8);
    auto *chips = new QWidget;
    m_chipItems = new QHBoxLayout(chips);
    m_chipItems->setContentsMargins(0, 0, 0, 0);
    chipScroll->setWidget(chips);
    column->addWidget(m_chipRow);

    m_unsavedLink = new QPushButton;
    m_unsavedLink->setObjectName(QStringLiteral("unsavedLink"));
    m_unsavedLink->setFlat(true);
    m_unsavedLink->setStyleSheet(
        QStringLiteral("color:%1;text-align:left;").arg(QColor::fromRgba(look::accent).name()));
    // A shortcut to the "Changed" segment. It writes only the status, and the rebuild then checks
    // the matching segment button and hides this link.
    connect(m_unsavedLink, &QPushButton::clicked, this, [this] {
        m_state->status = Status::Changed;
        rebuild();
    });
    column->addWidget(m_unsavedLink);
}

// Remakes the narrow layout's chips and the wide layout's rail buttons from the catalogue's
// categories, the same keys in both. It must run after setCatalogue(), and a rebuild() has to
// follow, since the buttons get their text and style only in updateToolbar().
void RolePermissionScreen::buildCategoryControls()
{
    // deleteLater() leaves the old buttons alive until the event loop runs, so the lists are
    // cleared at once and updateToolbar() no longer reaches them.
    for (const auto &c : std::as_const(m_chips))
        c.second->deleteLater();
    for (const auto &c : std::as_const(m_railButtons))
        c.second->deleteLater();
    m_chips.clear();
    m_railButtons.clear();
    // The first entry has no key and stands for the whole catalogue. Its object names end at the
    // colon, while a category with the key "sales" gives "categoryChip:sales" and
    // "railItem:sales".
    QList<QPair<std::optional<QString>, QString>> keys{{std::nullopt, QString()}};
    for (const auto &c : m_state->categories())
        keys.append({c.first, c.second});
    for (const auto &k : std::as_const(keys)) {
        const std::optional<QString> key = k.first;
        auto *chip = new QPushButton;
        chip->setObjectName(QStringLiteral("categoryChip:") + key.value_or(QString()));
        connect(chip, &QPushButton::clicked, this, [this, key] { setCategory(key); });
        m_chipItems->addWidget(chip);
        m_chips.append({key, chip});
        auto *item = new QPushButton;
        item->setObjectName(QStringLiteral("railItem:") + key.value_or(QString()));
        item->setFlat(true);
        item->setIcon(icons::icon(access_look::categoryIcon(key.value_or(QString()))));
        connect(item, &QPushButton::clicked, this, [this, key] { setCategory(key); });
        m_railItems->addWidget(item);
        m_railButtons.append({key, item});
    }
    m_chipItems->addStretch(1);
}

// Both the chips and the rail come through here. Since the choice is kept in m_state and not in
// the buttons, it survives a switch between the narrow and wide layouts. An empty key shows the
// whole catalogue.
void RolePermissionScreen::setCategory(const std::optional<QString> &key)
{
    m_state->category = key;
    rebuild();
}

// Shared by the list and the details sheet. Only the state changes here; the rebuild that follows
// updates the counts, the save bar and an open sheet.
void RolePermissionScreen::toggle(const QString &code, bool on)
{
    m_state->toggle(code, on);
    rebuild();
}

// Grants or clears a whole group, depending on the action its header offers at that moment. Legacy
// entries can be cleared this way but not granted: in a group of five with two legacy ones,
// clearing passes all five and granting passes three.
void RolePermissionScreen::groupAction(const QString &categoryKey)
{
    const QModelIndex header = m_model->index(m_model->headerRow(categoryKey));
    const QList<const PermissionEntry *> entries = m_model->groupEntries(categoryKey);
    // The choice rests on the header's text, so this string and the one the model supplies must
    // change together; any other text takes the granting branch.
    if (header.data(PermissionCatalogueModel::GroupActionRole).toString() ==
        QLatin1String("Clear all")) {
        m_state->setMany(entries, false);
    } else {
        QList<const PermissionEntry *> actionable;
        for (const PermissionEntry *e : entries)
            if (!e->legacy())
                actionable.append(e);
        m_state->setMany(actionable, true);
    }
    rebuild();
}

// Brings the screen in line with m_state. Each handler that changes the state must call it
// afterwards, as the widgets do not watch the state themselves. It sends nothing and is cheap to
// reason about when repeated: it derives what it shows anew each time.
void RolePermissionScreen::rebuild()
{
    const int total = int(m_state->all().size());
    // With a catalogue of 80 and 12 ticks this reads "12 of 80 permissions granted". Before one
    // has arrived it names the portal, and trimmed() removes the leading space that an empty
    // portal would leave.
    m_subtitle->setText(
        total > 0
            ? QStringLiteral("%1 of %2 permissions granted").arg(m_state->tickedTotal()).arg(total)
            : (m_portalArg + QStringLiteral(" permissions")).trimmed());
    m_reload->setEnabled(!m_loading);

    // The model has to be refreshed before its rows are counted, or the choice between the list
    // and the "no matches" panel would follow the previous filter.
    m_model->refresh();
    const bool none = m_model->rowCount() == 0;
    m_noMatches->setVisible(none);
    m_view->setVisible(!none);
    updateToolbar();
    updateSaveBar();
    if (m_details)
        m_details->refresh();
    // Sent last, so that a listener finds the widgets already up to date.
    emit stateChanged();
}

void RolePermissionScreen::updateToolbar()
{
    // The status can also change without a click on a segment, through the unsaved link for
    // instance, so the check is set from the state. The styles come after it because they read
    // isChecked().
    if (QAbstractButton *b = m_segment->button(int(m_state->status)))
        b->setChecked(true);
    for (QAbstractButton *b : m_segment->buttons())
        b->setStyleSheet(access_look::chipStyle(b->isChecked()));
    m_riskChip->setText(riskChipLabel(m_state->risk));
    m_riskChip->setStyleSheet(filterChipStyle(m_state->risk.has_value()));
    m_typeChip->setText(typeChipLabel(m_state->enforcement));
    m_typeChip->setStyleSheet(filterChipStyle(m_state->enforcement.has_value()));
    m_clearFilters->setVisible(m_state->filtersActive());

    for (const auto &c : std::as_const(m_chips)) {
        // The pair is shown as first/second, so counts of 3 and 12 in a category named Sales give
        // "Sales  3/12".
        const auto counts = m_state->countFor(c.first);
        QString label = c.first ? QString() : QStringLiteral("All");
        // The label is looked up by key, and the entry without a key keeps its fixed text. A key
        // that the catalogue does not have would leave the label empty.
        for (const auto &cat : m_state->categories())
            if (c.first && cat.first == *c.first)
                label = cat.second;
        c.second->setText(
            QStringLiteral("%1  %2/%3").arg(label).arg(counts.first).arg(counts.second));
        // Two empty optionals compare equal, so the "All" chip is the highlighted one when no
        // category is chosen.
        c.second->setStyleSheet(access_look::chipStyle(m_state->category == c.first));
    }
    for (const auto &c : std::as_const(m_railButtons)) {
        const auto counts = m_state->countFor(c.first);
        QString label = c.first ? QString() : QStringLiteral("All permissions");
        for (const auto &cat : m_state->categories())
            if (c.first && cat.first == *c.first)
                label = cat.second;
        c.second->setText(
            QStringLiteral("%1    %2/%3").arg(label).arg(counts.first).arg(counts.second));
        const bool selected = m_state->category == c.first;
        c.second->setStyleSheet(
            selected ? QStringLiteral("QPushButton{text-align:left;font-weight:bold;color:%1;"
                                      "background:%2;border-radius:8px;padding:6px;}")
                           .arg(QColor::fromRgba(look::accent).name(),
                                look::tint(look::accent, 0.08).name(QColor::HexArgb))
                     : QStringLiteral("QPushButton{text-align:left;padding:6px;color:%1;}")
                           .arg(counts.second == 0 ? QStringLiteral("#BDBDBD")
                                                   : QStringLiteral("#424242")));
    }
    const int n = m_state->changeCount();
    // With three changes the link shows under "All" or "Granted" but not under "Changed", where it
    // would lead to the view already open.
    m_unsavedLink->setVisible(n > 0 && m_state->status != Status::Changed);
    m_unsavedLink->setText(
        PermissionEditorState::countedChanges(n, QStringLiteral("unsaved change")) +
        QStringLiteral(" -- tap to see only those"));
    // Run from here too, since a rebuild can come without a resize.
    updateWide();
}

// Shows the number of changes, slides the bar in or out, and passes the dirty state on to the
// leave guard. It reads m_send and m_leave, so both must exist before the first rebuild.
void RolePermissionScreen::updateSaveBar()
{
    const int n = m_state->changeCount();
    slideSaveBar(n > 0);
    m_saveCount->setText(
        PermissionEditorState::countedChanges(n, QStringLiteral("unsaved change")));
    // A count of zero is left out: three added and one removed give both pieces with a dot between
    // them, while one removed alone gives a single piece and no dot.
    QStringList pieces;
    if (const auto added = m_state->added().size())
        pieces << QStringLiteral("+%1 granted").arg(added);
    if (const auto removed = m_state->removed().size())
        pieces << QStringLiteral("\u2212%1 removed").arg(removed);
    m_saveDetail->setText(pieces.join(QStringLiteral("  \u00B7  ")));
    const bool saving = m_send->isBusy();
    // While saving a small spinner stands where the check icon was.
    m_reviewButton->setIcon(
        icons::icon(QStringLiteral("check"), saving ? QColor(Qt::transparent) : QColor(Qt::white)));
    m_saveSpinner->setVisible(saving);
    // Marked both ways on each rebuild, so the guard lets go again once the state is no longer
    // dirty, and not only after a save.
    if (m_state->isDirty())
        m_leave->markDirty();
    else
        m_leave->markClean();
}

// Opens or closes the save bar. m_saveBarShown is the target and not what is visible right now,
// and the handler of the finished signal reads it to decide how the slide ends.
void RolePermissionScreen::slideSaveBar(bool shown)
{
    // rebuild() comes through here on each tick and each typed letter; without this test a slide
    // under way would start over every time.
    if (shown == m_saveBarShown)
        return;
    m_saveBarShown = shown;
    // Stopping a slide midway does not send finished(), so the handler runs only for the slide
    // that reaches its end.
    m_saveBarSlide->stop();
    const int full = m_saveBar->sizeHint().height();
    if (shown) {
        // The cap goes to 0 before show(), otherwise the bar would appear at full height for a
        // moment.
        m_saveBar->setMaximumHeight(0);
        m_saveBar->show();
    }
    // Starting from the present height avoids a jump: a bar told to close when it has opened to 20
    // px goes from 20 down to 0.
    m_saveBarSlide->setStartValue(m_saveBar->isVisible() ? m_saveBar->height() : 0);
    m_saveBarSlide->setEndValue(shown ? full : 0);
    m_saveBarSlide->start();
}

// Shows either the rail or the row of chips. The width measured is that of the body, and a width
// equal to wideFrom already counts as wide.
void RolePermissionScreen::updateWide()
{
    m_wide = m_body->width() >= look::wideFrom;
    m_rail->setVisible(m_wide);
    m_chipRow->setVisible(!m_wide);
}

void RolePermissionScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWide();
}

// Fetches the catalogue for the constructor, the reload button and the retry signal. When the
// fetch fails, m_state has not been touched, so an earlier catalogue and the ticks stay as they
// were.
QCoro::Task<> RolePermissionScreen::loadPermissions()
{
    const QPointer<RolePermissionScreen> self(this);
    // Always the one portal's catalogue: a reload keeps the one on show, not current should it
    // fail; a first load shows the spinner.
    const int load = m_body->beginReload();
    // Set before the rebuild, which disables the reload button from this flag. Both ways out for a
    // current load clear it and rebuild again, or the button would stay disabled.
    m_loading = true;
    rebuild();
    try {
        QCoro::Task<QJsonArray> fetching = RoleService::fetchPermissions(m_portalArg);
        const QJsonArray records = co_await std::move(fetching);
        // The screen may be gone or a newer load may have started during the wait. self comes
        // first because the other tests read members. An outdated answer returns without clearing
        // m_loading, which by then belongs to the newer load.
        if (!self || !m_live->isLive() || !m_body->isCurrent(load))
            co_return;
        // The order matters: the category buttons are made from the new catalogue, and rebuild()
        // then writes their labels and counts. succeed() comes last, so the content is up to date
        // when the body reports it as loaded.
        m_state->setCatalogue(PermissionEntry::readCatalogue(records));
        m_received = true;
        buildCategoryControls();
        m_loading = false;
        rebuild();
        m_body->succeed(load, m_state->all().size());
    } catch (const std::exception &e) {
        // A late failure of an outdated load is dropped as well, so it cannot mark the newer one
        // as failed.
        if (!self || !m_live->isLive() || !m_body->isCurrent(load))
            co_return;
        m_loading = false;
        rebuild();
        m_body->fail(load, e);
    }
}

// Shows the changes in a sheet and saves only after a yes. The sheet is built from the state at
// this moment, while save() reads the granted codes afresh afterwards.
QCoro::Task<> RolePermissionScreen::review()
{
    const QPointer<RolePermissionScreen> self(this);
    SheetOptions options;
    options.maxHeightFactor = 0.8;
    SheetHost *sheet =
        SheetHost::open(this, permission_sheets::reviewSheet(*m_state, m_roleName), options);
    QCoro::Task<QVariant> answering = sheet->result();
    const QVariant confirmed = co_await std::move(answering);
    // A sheet closed without an answer gives an empty QVariant, whose toBool() is false, so it
    // counts as a no.
    if (!self || !m_live->isLive() || !confirmed.toBool())
        co_return;
    QCoro::Task<> saving = save();
    co_await std::move(saving);
}

bool RolePermissionScreen::isSaving() const
{
    return m_send->isBusy();
}

// Tells the send guard whether the role now holds what was sent. There are three answers: found
// with the role's record when the codes agree, not found when the role is listed with other codes,
// and unknown when it is not listed, since that says nothing about the save.
QCoro::Task<send::CheckResult> RolePermissionScreen::checkSaved(QStringList granted)
{
    QCoro::Task<QJsonArray> fetching = RoleService::fetchRoles(m_portalArg);
    const QJsonArray roles = co_await std::move(fetching);
    for (const QJsonValue &v : roles) {
        const QJsonObject role = v.toObject();
        if (role.value(QStringLiteral("id")).toInteger() != m_roleId)
            continue;
        QStringList held;
        for (const QJsonValue &code : role.value(QStringLiteral("permissions")).toArray())
            held << code.toString();
        // Order does not matter, so both lists are sorted: "b, a" equals "a, b". The comparison is
        // exact otherwise, and a code that occurs twice on one side only makes them differ.
        // granted is this coroutine's own copy, so sorting it changes nothing for the caller.
        held.sort();
        granted.sort();
        if (held == granted)
            co_return send::CheckResult::found(role);
        co_return send::CheckResult::notFound();
    }
    co_return send::CheckResult::unknown(QStringLiteral("the role is no longer listed"));
}

// Sends the complete list of granted codes rather than the differences. Codes that were unticked
// are removed by being absent from it.
QCoro::Task<> RolePermissionScreen::save()
{
    const QPointer<RolePermissionScreen> self(this);
    // Read once before the wait, so the request, the fingerprint and the later check use the same
    // list even if the state changes meanwhile.
    const QStringList granted = m_state->granted();
    const qint64 roleId = m_roleId;
    const std::function<QCoro::Task<>()> call = [roleId, granted] {
        return RoleService::updatePermissions(roleId, granted);
    };
    const send::SendStep step = [call](QString) { return access_failure::sendSave(call); };
    const send::CheckStep check = [this, granted] { return checkSaved(granted); };
    // The line break keeps the codes apart: without it, "ab" and "c" would give the same
    // fingerprint as "a" and "bc".
    const QByteArray print = send::fingerprint(granted.join(QLatin1Char('\n')).toUtf8());
    auto sending = m_send->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // After any outcome that is not ok, the ticks are kept and the state is not marked as saved,
    // so another attempt can start from the same changes.
    if (!self || !m_live->isLive() || !outcome.ok())
        co_return;
    // The present ticks become the saved ones first, so that the rebuild finds no changes and the
    // leave guard is clean before the screen closes.
    m_state->markSaved();
    m_leave->markClean();
    rebuild();
    access_failure::closeSaved(this, QStringLiteral("Permissions updated"));
}

// Opens a sheet on one permission. A tick there goes to toggle() and from there to rebuild(),
// which refreshes the sheet through m_details, so the sheet and the list agree. code is taken by
// value because the coroutine goes on after the caller's string may be gone.
QCoro::Task<> RolePermissionScreen::showDetails(QString code)
{
    // The code may not be in the catalogue, in which case there is nothing to show and no sheet
    // opens.
    if (!m_state->find(code))
        co_return;
    const QPointer<RolePermissionScreen> self(this);
    auto *content = new PermissionDetailsSheet(m_state.get(), code, m_roleName,
                                               [self](const QString &c, bool on) {
                                                   if (self)
                                                       self->toggle(c, on);
                                               });
    m_details = content;
    SheetHost *sheet = SheetHost::open(this, content);
    QCoro::Task<QVariant> closing = sheet->result();
    // Nothing after this wait touches the screen, so no check that it still exists is needed here.
    co_await std::move(closing);
}

// Waits for the sheet only to see it closed; its result is not used, and the state is only read to
// build it.
QCoro::Task<> RolePermissionScreen::showLegend()
{
    SheetHost *sheet = SheetHost::open(this, permission_sheets::legendSheet(*m_state));
    QCoro::Task<QVariant> closing = sheet->result();
    co_await std::move(closing);
}
