/*
 * Shows one asset of the register as a form, or a blank form when there is no id. load() reads the
 * employees, the holdings and the record into m_form, and rebuild() throws the page away and
 * builds its sections anew from m_form. Typing writes straight into m_form and refreshes just the
 * save bar, while choices that change what the page shows end in a rebuild. save() sends the form
 * with the picked photos and the removed photo ids through m_send and then leaves the screen. Code
 * that waits for an answer holds a QPointer to the screen, since the user may have left meanwhile.
 */
#include "features/assets/screens/asset_detail_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/screens/asset_incident_form.h"
#include "features/assets/screens/asset_list_screen.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/assets/widgets/asset_photos.h"
#include "features/assets/widgets/asset_route_sheet.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/employee_picker_field.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace asset_common;

namespace {

// The current day in IST, not in the machine's own time zone, written as year-month-day text
// because the date fields and the form carry their dates as text.
QString today()
{
    return date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
}

// Turns codes into dropdown entries: the code is the value a handler gets back, assetLabel() gives
// the words shown. The icon lookup is optional and tested before use, as calling an empty
// std::function throws.
QList<DropdownItem> codeItems(const QStringList &codes, std::function<QString(const QString &)> iconOf = {})
{
    QList<DropdownItem> items;
    for (const QString &c : codes)
        items.append({c, assetLabel(c), {}, iconOf ? iconOf(c) : QString()});
    return items;
}

// Joins the parts that have text, so a missing one leaves no stray separator: "LT-014" and
// "Laptop" give "LT-014 · Laptop", while "LT-014" and a blank give just "LT-014".
QString joinedParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(QStringLiteral(" · "));
}

// The button comes back without a parent; the caller has to put it into a layout or a section,
// which then owns it.
QPushButton *button(const QString &text, const QString &icon, const QColor &color, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setIcon(icons::icon(icon, Qt::white, 18));
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;padding:0 14px;"
                                    "font-weight:700;}QPushButton:disabled{background:#CBD5E1;}")
                         .arg(color.name()));
    return b;
}

} // namespace

// Sets up the parts that last as long as the screen: leave guard, send guard, scroll area, save
// bar and header. The form's sections are not made here but in rebuild(), which replaces the
// scroll area's content each time it runs.
AssetDetailScreen::AssetDetailScreen(std::optional<qint64> assetId, QWidget *parent)
    : QWidget(parent), m_id(assetId)
{
    setObjectName(QStringLiteral("assetDetailScreen"));
    // Made before any field: it follows the form against what was read.
    m_leave = new LeaveGuard(this);
    m_send = new send::SendGuard(this, {QStringLiteral("the asset"), QStringLiteral("saved")});
    // Messages from the send guard appear as the screen's own snack, with the tone deciding
    // whether it looks like a failure.
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, t, send::toldAsFailure(tone));
    });

    m_scroll = state_page::scrolled();
    m_scroll->setObjectName(QStringLiteral("assetDetailScroll"));
    m_state = new LoadedStateView(m_scroll);
    m_state->setObjectName(QStringLiteral("assetDetailState"));
    m_state->setLoadingWidget(new WfSkeletonList(4, 150)); // the first load only
    // Retry on the failure page runs the whole load again: employees, holdings and record.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    m_bar = new PerfSaveBar(QString(), editing() ? QStringLiteral("Save changes") : QStringLiteral("Create asset"),
                            [this] { detach(save()); });
    m_bar->setObjectName(QStringLiteral("assetSaveBar"));
    m_delete = new HeaderIconButton(QStringLiteral("delete_outline"), Qt::white);
    m_delete->setObjectName(QStringLiteral("assetDelete"));
    m_delete->setToolTip(QStringLiteral("Delete asset"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] { detach(deleteAsset()); });

    WorkforceScaffold::Options o;
    o.title = editing() ? QStringLiteral("Asset") : QStringLiteral("Add asset");
    o.subtitle = editing() ? QString() : QStringLiteral("A new entry in the company register");
    o.body = m_state;
    o.actions = {m_delete};
    o.bottomBar = m_bar;
    m_scaffold = WorkforceScaffold::fill(this, o);
    // Both stay hidden until refreshFrame() finds something to edit and the right to edit it;
    // otherwise they would show over the loading skeleton.
    m_bar->hide();
    m_delete->hide();

    // The right and the data are asked for separately and may arrive in either order. Whichever
    // comes last triggers the rebuild that shows both.
    detach(resolveRight());
    // Queued, so loading starts from the event loop once the constructor has returned and not
    // while the screen is still being put together.
    QTimer::singleShot(0, this, [this] { detach(load()); });

    // These named openers go through chooseStatus() like the dropdown does, so they change nothing
    // without the edit right or when the form already has that status.
    screen_openers::declare(this, QStringLiteral("assigned status"),
                            [this] { chooseStatus(QStringLiteral("ASSIGNED")); });
    screen_openers::declare(this, QStringLiteral("repair status"),
                            [this] { chooseStatus(QStringLiteral("UNDER_REPAIR")); });
}

AssetDetailScreen::~AssetDetailScreen() = default;

// Asks whether the user may edit assets and stores the answer in m_canEdit, which the sections,
// the header and the action methods consult.
QCoro::Task<> AssetDetailScreen::resolveRight()
{
    QPointer<AssetDetailScreen> self(this);
    auto asking = Hrms::canEdit(QStringLiteral("assets"));
    const bool can = co_await std::move(asking);
    if (!self)
        co_return;
    m_canEdit = can;
    // During a load there is no need to build: load() ends in a rebuild that picks up the new
    // m_canEdit.
    if (!m_loading)
        rebuild();
}

// The status as last read from the register, which can differ from m_form.status once the user has
// picked another one. Empty for a new asset or before the record has arrived.
QString AssetDetailScreen::storedStatus() const
{
    return m_record ? text(m_record->value(QStringLiteral("status"))) : QString();
}

// Photos the asset will have after saving. Removed ones have already left m_kept, so 3 saved
// photos with 1 removed and 2 picked count as 4.
int AssetDetailScreen::photoCount() const
{
    return int(m_kept.size() + m_new.size());
}

// The first reason why the form can't be saved, or an empty text. The form's own rules come first,
// then the two amounts. The save bar shows this text and save() refuses with the same one, so a
// new rule added here takes effect in both places.
QString AssetDetailScreen::blocker() const
{
    const QString b = m_form.blocker(photoCount());
    if (!b.isEmpty())
        return b;
    if (!asset_form::Form::amountError(m_form.value).isEmpty())
        return QStringLiteral("Enter the asset value as an amount to save it.");
    if (!asset_form::Form::amountError(m_form.cost).isEmpty())
        return QStringLiteral("Enter the repair cost as an amount to save it.");
    return {};
}

// Reads employees, then holdings, then the record, and rebuilds the page. A failed employee list
// or record counts as an error of the load; failed holdings do not and are told inside the page.
// For a new asset neither failure stops the form from opening.
QCoro::Task<> AssetDetailScreen::load()
{
    QPointer<AssetDetailScreen> self(this);
    // A later load owns the screen: an earlier one still running drops its answers.
    const int serial = ++m_loadSerial;
    // Checked after each wait, before a member is touched. The null test must come first, since
    // the serial is read through self. With a first load waiting at serial 1, a second one raises
    // it to 2 and the first then returns without writing anything.
    const auto stale = [&self, serial] { return !self || self->m_loadSerial != serial; };
    // Only the first load goes through the state view with its skeleton; later ones leave the page
    // on screen. After a failed first load m_loadedOnce is still false, so Retry counts as first
    // again.
    const bool first = !m_loadedOnce;
    int ticket = -1;
    if (first)
        ticket = m_state->begin();
    QString error;
    // Holdings and employees are asked for together.
    auto holdingsTask = HrmsService::fetchAssets();
    // The holdings request above is already running at this point, as a QCoro task starts when it
    // is created. Awaiting employees first therefore does not delay it.
    try {
        auto employeesTask = HrmsService::fetchEmployees();
        const QJsonArray employees = co_await std::move(employeesTask);
        if (stale())
            co_return;
        m_employees.clear();
        for (const QJsonValue &e : employees)
            if (e.isObject())
                m_employees.append(e.toObject());
        m_employeesError.clear();
    } catch (...) {
        // An overtaken request can fail as well, and its error must not replace the state of the
        // newer load.
        if (stale())
            co_return;
        // Told where an assignee is picked, with Retry; an asset being edited is not shown
        // without it.
        m_employeesError = app_messages::userErrorText(std::current_exception());
        // Setting the error here also skips fetching the record below.
        if (editing())
            error = m_employeesError;
    }
    try {
        const QJsonArray all = co_await std::move(holdingsTask);
        if (stale())
            co_return;
        m_holdings = asset_form::holdingsFrom(all, m_id);
        m_holdingsError.clear();
    } catch (...) {
        if (stale())
            co_return;
        // Not known is no "holds nothing": the assignment shows the failure with Retry.
        m_holdings.clear();
        m_holdingsError = app_messages::userErrorText(std::current_exception());
    }
    if (editing() && error.isEmpty()) {
        try {
            auto fetching = HrmsService::fetchAsset(*m_id);
            const QJsonObject record = co_await std::move(fetching);
            if (stale())
                co_return;
            const asset_form::Form fresh = asset_form::Form::fromRecord(record);
            // A reload keeps what the user changed since the last load.
            m_form = m_loadedOnce && m_record ? asset_form::merged(m_loadedForm, m_form, fresh) : fresh;
            // Replaced after the merge above, which still needs the previous baseline to tell the
            // user's changes from old values. From here on followTyping() compares the form with
            // this version.
            m_loadedForm = fresh;
            m_record = record;
            // Rebuilt from the record, leaving out photos the user has removed but not yet saved:
            // with ids 7, 8 and 9 read and 8 in m_removed, 7 and 9 stay. Without that filter a
            // reload would bring removed photos back. Photos picked but not yet sent are in m_new
            // and are not touched.
            m_kept = QJsonArray();
            for (const QJsonValue &p : record.value(QStringLiteral("photos")).toArray()) {
                const QJsonValue id = p.toObject().value(QStringLiteral("id"));
                if (!(id.isDouble() && m_removed.contains(qint64(id.toDouble()))))
                    m_kept.append(p);
            }
        } catch (...) {
            if (stale())
                co_return;
            error = app_messages::userErrorText(std::current_exception());
        }
    }
    if (stale())
        co_return;
    m_error = error;
    if (!error.isEmpty())
        workforce_ui::wfSnack(this, error, true);
    // Must be cleared before rebuild(), which builds no page while it is set.
    m_loading = false;
    // The failure page is for a first load that brought no record. When a later load fails, the
    // old record is still there, so the snack above tells the error and the page stays usable.
    if (first) {
        if (editing() && !m_record && !error.isEmpty()) {
            m_state->fail(ticket, error);
            // Enough here: without a record rebuild() would not get past the header and the bar
            // either.
            refreshFrame();
            co_return;
        }
        m_state->succeed(ticket, 1);
    }
    m_loadedOnce = true;
    rebuild();
}

// Repeats just the holdings request for the Retry in the assignment section, leaving the form and
// the record alone. It does not raise the serial, so it never cancels a load; a load started
// meanwhile wins and this answer is dropped.
QCoro::Task<> AssetDetailScreen::reloadHoldings()
{
    QPointer<AssetDetailScreen> self(this);
    const int serial = m_loadSerial;
    QString failure;
    // The answer goes into a local first, so no member changes until the check after the wait has
    // passed. After a failure this is still empty, which clears m_holdings while the error text
    // says why.
    QHash<qint64, QStringList> holdings;
    try {
        auto fetching = HrmsService::fetchAssets();
        const QJsonArray all = co_await std::move(fetching);
        holdings = asset_form::holdingsFrom(all, m_id);
    } catch (...) {
        failure = app_messages::userErrorText(std::current_exception());
    }
    if (!self || m_loadSerial != serial)
        co_return;
    m_holdings = holdings;
    m_holdingsError = failure;
    rebuild();
}

// Repeats just the employee request. As with the holdings, the answer is dropped when a load has
// started in the meantime.
QCoro::Task<> AssetDetailScreen::reloadEmployees()
{
    QPointer<AssetDetailScreen> self(this);
    const int serial = m_loadSerial;
    m_employeesLoading = true;
    // Shown at once, so the picker and its Retry are off while the request runs.
    rebuild();
    QString failure;
    QList<QJsonObject> employees;
    try {
        auto fetching = HrmsService::fetchEmployees();
        const QJsonArray all = co_await std::move(fetching);
        for (const QJsonValue &e : all)
            if (e.isObject())
                employees.append(e.toObject());
    } catch (...) {
        failure = app_messages::userErrorText(std::current_exception());
    }
    if (!self || m_loadSerial != serial)
        co_return;
    m_employeesLoading = false;
    m_employeesError = failure;
    // A failed retry leaves the previous employee list in place and changes only the error text.
    if (failure.isEmpty())
        m_employees = employees;
    rebuild();
}

// The failure block for missing holdings, or nullptr when they are known, so callers test the
// result before adding it. The repair dialog asks for it without Retry: reloadHoldings() rebuilds
// the page behind the dialog, not the dialog's own picker.
QWidget *AssetDetailScreen::holdingsFailure(bool retry)
{
    if (m_holdingsError.isEmpty())
        return nullptr;
    auto *block = new ErrorRetryBlock(
        ErrorRetryBlock::Style::Compact,
        QStringLiteral("Who already holds assets could not be loaded: ") + m_holdingsError);
    block->setObjectName(QStringLiteral("assetHoldingsFailure"));
    block->setRetryVisible(retry);
    connect(block, &ErrorRetryBlock::retryRequested, this, [this] { detach(reloadHoldings()); });
    return block;
}

// Looks the employee up in the loaded list. The result is empty for no employee, for one not in
// the list and for one whose department is not a number. Ids go through QVariant, so a number and
// a text of digits both match.
std::optional<qint64> AssetDetailScreen::departmentOf(std::optional<qint64> employee) const
{
    if (!employee)
        return std::nullopt;
    for (const QJsonObject &e : m_employees)
        if (e.value(QStringLiteral("id")).toVariant().toLongLong() == *employee) {
            const QJsonValue d = e.value(QStringLiteral("department"));
            if (d.isDouble())
                return qint64(d.toDouble());
            // The employee was found, so searching the rest of the list could not give a better
            // answer.
            return std::nullopt;
        }
    return std::nullopt;
}

// Applies a picked status. Choosing the current one returns early, so the form's changeStatus()
// does not run a second time for it. The rebuild is needed because the status decides which
// sections exist.
void AssetDetailScreen::chooseStatus(const QString &status)
{
    if (!m_canEdit || status == m_form.status)
        return;
    m_form.changeStatus(status, date_utils::todayIst());
    rebuild();
}

// Sets employee and department together, so the department can't be left over from the previous
// holder; choosing nobody empties both. The rebuild renews the read-only department field.
void AssetDetailScreen::chooseAssignee(std::optional<qint64> employee)
{
    m_form.assignee = employee;
    m_form.department = departmentOf(employee);
    rebuild();
}

// Checks picked files against the photo rules and takes the accepted ones. Some may pass while
// others fail: the good ones are kept and the problem is told after the rebuild.
void AssetDetailScreen::takePhotos(const QList<platform::PickedFile> &files)
{
    QList<asset_form::Picked> picked;
    // One entry goes in for each file, in the same order, because the accepted indexes are used on
    // files below. A negative size means the picker did not know it, and the length of the data
    // read is used instead.
    for (const auto &f : files)
        picked.append({f.name, f.size >= 0 ? f.size : f.data.size(), f.data, !f.data.isEmpty()});
    const auto check = asset_form::checkPhotos(picked, photoCount());
    for (int i : check.accepted)
        m_new.append(files.at(i));
    rebuild();
    if (!check.problem.isEmpty())
        workforce_ui::wfSnack(this, check.problem, true);
}

// Removes a saved photo from the form only; the register hears of it when save() sends the ids in
// m_removed. The photo is found by its content and not by position, because the call is queued and
// positions may have shifted by then.
void AssetDetailScreen::dropSavedPhoto(const QJsonObject &photo)
{
    for (int i = 0; i < m_kept.size(); ++i)
        if (m_kept.at(i).toObject() == photo) {
            m_kept.removeAt(i);
            break;
        }
    const QJsonValue id = photo.value(QStringLiteral("id"));
    // Remembered for two readers: save(), which sends it, and load(), which keeps the photo out
    // when the record is read again.
    if (id.isDouble())
        m_removed.insert(qint64(id.toDouble()));
    rebuild();
}

QCoro::Task<> AssetDetailScreen::choosePhotos()
{
    QPointer<AssetDetailScreen> self(this);
    platform::PickOptions o;
    o.title = QStringLiteral("Add photos");
    o.extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")};
    // takePhotos() checks and previews the bytes themselves, so the picker has to read the files
    // and not just name them.
    o.readData = true;
    QList<platform::PickedFile> files;
    try {
        auto picking = platform::fileSelector().pickFiles(o);
        const QList<platform::PickedFile> got = co_await std::move(picking);
        files = got;
    } catch (...) {
        // The picker can also fail after the screen has gone, so the pointer is tested before the
        // message is shown.
        if (self)
            workforce_ui::wfSnack(self, QStringLiteral("Could not open the photo picker."), true);
        co_return;
    }
    // An empty list, as after a cancelled pick, ends quietly without a message.
    if (!self || files.isEmpty())
        co_return;
    takePhotos(files);
}

// Brings title, subtitle, save bar and delete button in line with the record, the right and the
// saving flag. It does not touch the page, so it also serves when there is no page to build.
void AssetDetailScreen::refreshFrame()
{
    QString title = QStringLiteral("Add asset");
    QString subtitle = QStringLiteral("A new entry in the company register");
    if (editing()) {
        // Taken from the record and not from the form, so the header keeps the registered name
        // while another one is being typed.
        const QString name = m_record ? text(m_record->value(QStringLiteral("name"))).trimmed() : QString();
        title = name.isEmpty() ? QStringLiteral("Asset") : name;
        subtitle = m_record ? joinedParts({text(m_record->value(QStringLiteral("asset_tag"))),
                                           assetLabel(text(m_record->value(QStringLiteral("category"))))})
                            : QString();
    }
    if (auto *t = m_scaffold->findChild<QLabel *>(QStringLiteral("wfTitle")))
        t->setText(title);
    if (m_scaffold->subtitleLabel())
        m_scaffold->subtitleLabel()->setText(subtitle);
    m_scaffold->setProperty("assetTitle", title);
    // A new asset is ready once loading ends; an existing one also needs its record. Without that
    // test, Save could be offered after a failed first load.
    const bool ready = !m_loading && !(editing() && !m_record);
    m_bar->setVisible(ready && m_canEdit);
    m_delete->setVisible(editing() && m_record && m_canEdit);
    m_delete->setEnabled(!m_saving);
}

// Tells the leave guard whether there is something to lose. It compares values and does not count
// edits, so typing a letter and deleting it again leaves the form unchanged. Photos are not
// covered by that comparison here, so picked and removed ones are tested on their own.
void AssetDetailScreen::followTyping()
{
    const bool changed =
        m_canEdit && !m_loading && (editing() ? bool(m_record) : true) &&
        (m_form.values() != m_loadedForm.values() || !m_new.isEmpty() || !m_removed.isEmpty());
    if (changed)
        m_leave->markDirty();
    else
        m_leave->markClean();
}

// Run after each typed change and at each rebuild. The note under the form is the blocker if there
// is one, otherwise a standing hint for a new or an existing asset.
void AssetDetailScreen::refreshBar()
{
    followTyping();
    const QString b = blocker();
    QString note = b;
    if (note.isEmpty())
        note = editing() ? QStringLiteral("Changes go onto the register as soon as they are saved.")
                         : QStringLiteral("Leave the asset ID blank and the register numbers it.");
    m_bar->setNote(note);
    m_bar->setSaving(m_saving);
    // While a save runs, the button's state is left to setSaving(); enabling it here would offer a
    // second save.
    if (!m_saving)
        m_bar->button()->setEnabled(b.isEmpty());
}

// Switches between one and two columns when the width crosses 1132: at 1131 the page has one
// column, at 1132 an existing asset gets two. Resizing on one side of that limit does not rebuild.
void AssetDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= 1100 + 32;
    if (wide != m_wide && !m_loading) {
        m_wide = wide;
        // Queued, because rebuild() deletes and replaces widgets, which should not happen in the
        // middle of the resize that is laying them out. During a load just m_wide is stored and
        // load() builds with it.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
    m_wide = wide;
}

// Builds the whole page from m_form, m_record and the flags. Because it deletes the widgets of the
// old page, the dropdown, picker and photo handlers queue it with a zero timer; called directly,
// it would delete the widget whose signal is still being handled. Text fields lose focus and
// cursor in a rebuild, so typing must not lead here.
void AssetDetailScreen::rebuild()
{
    refreshFrame();
    refreshBar();
    // Header and bar are up to date by now even when there is nothing to build yet. Past this line
    // an existing asset has its record, which summaryCard() and incidentSection() rely on.
    if (m_loading || (editing() && !m_record))
        return;
    // Read before the old page goes, as replacing the content loses the position.
    const int scroll = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("assetDetailPage"));
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(16, 12, 16, 24);
    outer->setSpacing(14);
    auto *formCol = new QVBoxLayout;
    formCol->setSpacing(14);
    QVBoxLayout *sideCol = nullptr;
    // Only an existing asset has a summary and incidents to fill a side column. In one column the
    // summary comes first and the incidents last.
    const bool two = editing() && m_wide;
    if (editing() && !two) {
        formCol->addWidget(summaryCard());
    }
    formCol->addWidget(detailsSection());
    formCol->addWidget(photoSection());
    formCol->addWidget(statusSection());
    // This section and the next two return nullptr when they do not apply to the asset's status or
    // history.
    if (QWidget *w = assignmentSection())
        formCol->addWidget(w);
    if (QWidget *w = handedBackSection())
        formCol->addWidget(w);
    if (QWidget *w = repairSection())
        formCol->addWidget(w);
    formCol->addWidget(notesSection());
    if (editing() && !two)
        formCol->addWidget(incidentSection());
    formCol->addStretch(1);
    outer->addLayout(formCol, 3);
    if (two) {
        sideCol = new QVBoxLayout;
        sideCol->setSpacing(14);
        sideCol->addWidget(summaryCard());
        sideCol->addWidget(incidentSection());
        sideCol->addStretch(1);
        outer->addLayout(sideCol, 2);
    }
    // The page is limited to 1440 wide; the holder around it is what the scroll area stretches to
    // the full width.
    auto *holder = new QWidget;
    auto *hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    page->setMaximumWidth(1440);
    hl->addWidget(page);
    // takeWidget() hands ownership back, so the old page has to be deleted here or it would leak.
    // On the first build there is none, and deleting a null pointer does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(holder);
    // One sweep over the finished page, so the sections need not set this field by field. It works
    // by widget type: a section that brings in another kind of input needs a loop here too. The
    // action buttons are not covered; their sections test m_canEdit themselves.
    if (!m_canEdit) {
        // Read-only: fields cannot be changed; viewing photos still works.
        for (auto *e : holder->findChildren<QLineEdit *>())
            e->setReadOnly(true);
        for (auto *e : holder->findChildren<QPlainTextEdit *>())
            e->setReadOnly(true);
        for (auto *d : holder->findChildren<SearchableDropdown *>())
            d->setEnabled(false);
        for (auto *d : holder->findChildren<AssetDateField *>())
            d->setEnabled(false);
        for (auto *d : holder->findChildren<EmployeePickerField *>())
            d->setEnabled(false);
    }
    // Restored one event-loop turn later, when the new content has been laid out and the scroll
    // bar knows its range. If the new page is shorter, the bar limits the value to its end.
    QTimer::singleShot(0, this, [this, scroll] {
        if (m_scroll->verticalScrollBar())
            m_scroll->verticalScrollBar()->setValue(scroll);
    });
}

// ---- sections

namespace {

// A text field bound to a form value; change runs after each edit.
QWidget *textField(const QString &label, const QString &icon, const QString &hint, QString &value,
                   std::function<void()> changed, const QString &name, bool lines = false,
                   std::function<QString()> errorOf = {})
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    if (lines) {
        // A single-line field carries its label in its decoration.
        auto *cap = new QLabel(label);
        cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:600;"));
        l->addWidget(cap);
    }
    auto *err = new QLabel;
    err->setObjectName(name + QStringLiteral("Error"));
    err->setStyleSheet(QStringLiteral("color:#DC2626;font-size:11px;"));
    err->setWordWrap(true);
    // The error is worked out afresh at each call. A field without errorOf gets an empty text,
    // which keeps the label hidden and out of the layout.
    const auto showError = [err, errorOf] {
        const QString e = errorOf ? errorOf() : QString();
        err->setText(e);
        err->setVisible(!e.isEmpty());
    };
    // The handlers below write through this address, so the value must outlive the widget. Callers
    // pass fields of m_form, which live as long as the screen, and load() assigns into m_form
    // without moving it.
    QString *bound = &value;
    if (lines) {
        auto *e = new QPlainTextEdit(value);
        e->setObjectName(name);
        e->setPlaceholderText(hint);
        e->setFixedHeight(72);
        e->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#F4F7FC;border:1px solid "
                                        "#E3E9F2;border-radius:10px;padding:6px;}") +
                         theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
        // textChanged also fires when code sets the text, but the starting text went in through
        // the constructor, before this connection, so building the field does not count as an
        // edit.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, bound, changed, showError] {
            *bound = e->toPlainText();
            // Comes after the write above, since the error check and the callback read the form
            // value and not the widget.
            showError();
            changed();
        });
        l->addWidget(e);
    } else {
        auto *e = new QLineEdit(value);
        e->setObjectName(name);
        e->setPlaceholderText(hint);
        asset_ui::assetHintedInput(label, icon, hint).apply(e);
        // textEdited fires for the user's typing alone, not for text set by code.
        QObject::connect(e, &QLineEdit::textEdited, e, [bound, changed, showError](const QString &t) {
            *bound = t;
            showError();
            changed();
        });
        l->addWidget(e);
    }
    l->addWidget(err);
    // Run once at the start so an unusable amount is marked before anybody types. The label is
    // already in the layout by now; showing it without a parent would open it as a window of its
    // own.
    showError();
    return w;
}

} // namespace

QWidget *AssetDetailScreen::detailsSection()
{
    auto *s = new AssetFormSection(QStringLiteral("inventory_2"), QStringLiteral("Asset details"), QColor(0xFF004B93),
                                   QStringLiteral("What it is, and how the register finds it"));
    // Typing refreshes the bar and the change mark but does not rebuild, so the field keeps its
    // focus and cursor.
    const auto bar = [this] { refreshBar(); };
    s->addWidget(new AssetFieldRow(
        textField(QStringLiteral("Asset ID"), QStringLiteral("tag"), QStringLiteral("Numbered for you if left blank"),
                  m_form.tag, bar, QStringLiteral("assetTagField")),
        textField(QStringLiteral("Asset name"), QStringLiteral("label"), QStringLiteral("e.g. Dell Latitude 5440"),
                  m_form.name, bar, QStringLiteral("assetNameField"))));
    auto *category = asset_ui::assetDropdown(assetCategoryIcon(m_form.category), codeItems(categoryCodes(), assetCategoryIcon),
                                             QStringLiteral("Category"),
                                             [this](const QVariant &v) {
                                                 m_form.category = v.toString();
                                                 // The dropdown's own icon follows the category, so
                                                 // the section is built again, after the dropdown has
                                                 // finished handling the pick.
                                                 QTimer::singleShot(0, this, [this] { rebuild(); });
                                             },
                                             m_form.category);
    category->setObjectName(QStringLiteral("assetCategory"));
    s->addWidget(new AssetFieldRow(category, textField(QStringLiteral("Brand / model"), QStringLiteral("memory"), {},
                                                       m_form.brand, bar, QStringLiteral("assetBrandField"))));
    s->addWidget(new AssetFieldRow(
        textField(QStringLiteral("Serial number"), QStringLiteral("qr_code_2"), {}, m_form.serial, bar,
                  QStringLiteral("assetSerialField")),
        textField(QStringLiteral("Asset value (₹)"), QStringLiteral("currency_rupee"), {}, m_form.value, bar,
                  QStringLiteral("assetValueField"), false,
                  [this] { return asset_form::Form::amountError(m_form.value); })));
    return s;
}

// Lists saved photos first and picked ones after them in a single row of tiles, with the add tile
// at the end. The position in refs tells the two kinds apart.
QWidget *AssetDetailScreen::photoSection()
{
    const int count = photoCount();
    auto *s = new AssetFormSection(
        QStringLiteral("photo_camera"), QStringLiteral("Photos"), QColor(0xFF004B93),
        count > 0 ? QStringLiteral("%1 of 10 — the front, the serial sticker, any marks it already has").arg(count)
                  : QStringLiteral("None yet — it needs one before it can be assigned"));
    s->setObjectName(QStringLiteral("assetPhotoSection"));
    auto *tiles = new QWidget;
    auto *flow = new FlowLayout(tiles, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<AssetPhotoRef> refs;
    for (const QJsonValue &p : m_kept)
        refs.append(AssetPhotoRef::stored(p));
    for (const auto &f : m_new)
        refs.append(AssetPhotoRef::picked(f.data));
    // Off during a save as well, because save() has already copied the lists it is sending.
    const bool changeable = m_canEdit && !m_saving;
    for (int i = 0; i < refs.size(); ++i) {
        // With 3 saved and 2 picked photos, positions 0 to 2 are saved ones and position 3 is the
        // first entry of m_new.
        const bool isNew = i >= m_kept.size();
        std::function<void()> remove;
        if (changeable) {
            if (isNew)
                remove = [this, at = i - int(m_kept.size())] {
                    // The position was fixed when the tile was built, and until the queued rebuild
                    // runs the tile is still there. The test stops a second click from reaching
                    // past the end of the list.
                    if (at < m_new.size())
                        m_new.removeAt(at);
                    QTimer::singleShot(0, this, [this] { rebuild(); });
                };
            else
                remove = [this, photo = m_kept.at(i).toObject()] {
                    // Carries the photo itself, not its position, and is queued because
                    // dropSavedPhoto() rebuilds and so deletes this tile.
                    QTimer::singleShot(0, this, [this, photo] { dropSavedPhoto(photo); });
                };
        }
        // Viewing is offered without the edit right too, and opens at this photo with the whole
        // row at hand. An empty remove function is passed when the photos can't be changed.
        flow->addWidget(new AssetPhotoTile(refs.at(i), 88,
                                           [this, refs, i] { detach(asset_photos::showAssetPhotos(this, refs, i)); },
                                           remove, isNew));
    }
    std::function<void()> add;
    if (changeable && count < asset_form::kMaxPhotos)
        add = [this] { QTimer::singleShot(0, this, [this] { detach(choosePhotos()); }); }; // the tile goes on rebuild
    // The tile stays in the row at the photo limit or without the right, but then gets an empty
    // action.
    flow->addWidget(new AssetPhotoAddTile(QStringLiteral("add_a_photo"), QStringLiteral("Add photos"), add));
    s->addWidget(tiles);
    s->addWidget(asset_ui::smallNote(QStringLiteral("JPG, PNG or WEBP, up to 1 MB each.")));
    if (m_form.status == u"ASSIGNED" && count == 0)
        s->addWidget(new WfNote(QStringLiteral("An asset can't be assigned without a photo. Add at least one to save this."),
                                WfTone::Warn));
    return s;
}

// Holds the status, which reshapes the page, and the condition and warranty, which do not. That is
// why the first goes through chooseStatus() and a rebuild while the other two just write into the
// form.
QWidget *AssetDetailScreen::statusSection()
{
    auto *s = new AssetFormSection(QStringLiteral("tune"), QStringLiteral("Status & condition"), QColor(0xFF004B93),
                                   QStringLiteral("The status decides which of the sections below apply"));
    // Both the chosen and the stored status go into the list of choices, so the offer can depend
    // on what the register holds and not just on the last pick.
    auto *status = asset_ui::assetDropdown(
        assetStatusIcon(m_form.status),
        codeItems(asset_form::offeredStatuses(m_form.status, storedStatus()), assetStatusIcon), QStringLiteral("Status"),
        [this](const QVariant &v) {
            const QString s = v.toString();
            QTimer::singleShot(0, this, [this, s] { chooseStatus(s); });
        },
        m_form.status);
    status->setObjectName(QStringLiteral("assetStatus"));
    auto *condition = asset_ui::assetDropdown(
        QStringLiteral("health_and_safety"), codeItems(conditionCodes()),
        QStringLiteral("Condition"),
        [this](const QVariant &v) {
            m_form.condition = v.toString();
            // No other part of the page shows the condition, so renewing the change mark is
            // enough.
            followTyping();
        },
        m_form.condition);
    condition->setObjectName(QStringLiteral("assetCondition"));
    s->addWidget(new AssetFieldRow(status, condition));
    auto *warranty =
        new AssetDateField(QStringLiteral("Warranty expiry"), QStringLiteral("verified_user"),
                           QStringLiteral("Not set"), true, [this](const QString &d) {
                               m_form.warranty = d;
                               followTyping();
                           });
    warranty->setValue(m_form.warranty);
    s->addWidget(new AssetFieldRow(warranty));
    return s;
}

// Lists who had the asset before, from the record; nullptr when nobody did, which lets
// assignmentSection() leave itself out.
QWidget *AssetDetailScreen::previousOwners()
{
    const QJsonArray owners = m_record ? m_record->value(QStringLiteral("previous_owners")).toArray() : QJsonArray();
    if (owners.isEmpty())
        return nullptr;
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 0);
    l->setSpacing(6);
    auto *cap = asset_ui::smallNote(QStringLiteral("PREVIOUS OWNERS  %1").arg(owners.size()), QStringLiteral("#475569"));
    l->addWidget(cap);
    for (const QJsonValue &v : owners) {
        const QJsonObject o = v.toObject();
        const QString name = text(o.value(QStringLiteral("name")));
        const QString code = text(o.value(QStringLiteral("code")));
        const bool ex = o.value(QStringLiteral("ex_employee")).toBool();
        auto *row = new QHBoxLayout;
        // The avatar needs some text to work from, so the employee code stands in when the name is
        // missing.
        const person_name::Person person(QJsonObject{{QStringLiteral("full_name"), name.isEmpty() ? code : name}});
        row->addWidget(new WfAvatar(person, 32));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *n = new QLabel(name + (code.isEmpty() ? QString() : QStringLiteral(" (") + code + QStringLiteral(")")));
        n->setStyleSheet(ex ? QStringLiteral("color:#94A3B8;font-weight:600;") : QStringLiteral("color:#0F172A;font-weight:600;"));
        texts->addWidget(n);
        // Without a start date the line reads "Until" and the return date; with one it reads as a
        // range from start to return.
        const QJsonValue on = o.value(QStringLiteral("assigned_on"));
        const QString back = assetDate(o.value(QStringLiteral("returned_on")));
        texts->addWidget(asset_ui::smallNote(on.isNull() || on.isUndefined() ? QStringLiteral("Until ") + back
                                                               : assetDate(on) + QStringLiteral(" – ") + back));
        row->addLayout(texts, 1);
        if (ex)
            row->addWidget(new WfPill(QStringLiteral("Ex-employee"), QColor(0xFF64748B), {}, true));
        auto *holder = new QWidget;
        holder->setLayout(row);
        l->addWidget(holder);
    }
    return w;
}

// Appears while the form says ASSIGNED, and also without that when there are previous owners to
// list. The input fields belong to the first case only.
QWidget *AssetDetailScreen::assignmentSection()
{
    const bool assigned = m_form.status == u"ASSIGNED";
    // Built first because it helps decide whether the section exists. On the early return it is
    // null, so no widget is left without an owner.
    QWidget *owners = previousOwners();
    if (!assigned && !owners)
        return nullptr;
    auto *s = new AssetFormSection(QStringLiteral("person_pin"), QStringLiteral("Assignment"), QColor(0xFF0E9F6E),
                                   assigned ? QStringLiteral("Who has it, and since when") : QStringLiteral("Who had it before"));
    s->setObjectName(QStringLiteral("assetAssignmentSection"));
    if (assigned) {
        EmployeePickerField::Options po;
        po.employees = m_employees;
        po.value = m_form.assignee;
        po.title = QStringLiteral("Assigned to");
        po.placeholder = QStringLiteral("Pick an employee");
        po.decoration = asset_ui::assetInput(QStringLiteral("Assigned to"), QStringLiteral("person"),
                                             QStringLiteral("Pick an employee"));
        po.holdings = m_holdings;
        po.noun = QStringLiteral("asset");
        po.valueLabel = m_record ? text(m_record->value(QStringLiteral("assigned_to_name"))) : QString();
        po.onChange = [this](std::optional<qint64> id) {
            // Queued because chooseAssignee() rebuilds the page and with it this picker.
            QTimer::singleShot(0, this, [this, id] { chooseAssignee(id); });
        };
        auto *picker = new EmployeePickerField(po);
        picker->setObjectName(QStringLiteral("assetAssignee"));
        // Off until the employee list has come: a failed list is told above it with Retry.
        picker->setEnabled(m_employeesError.isEmpty() && !m_employeesLoading);
        if (!m_employeesError.isEmpty()) {
            auto *line = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                             QStringLiteral("Employees could not be loaded: ") +
                                                 m_employeesError);
            line->setObjectName(QStringLiteral("assetEmployeesFailure"));
            line->setRetryEnabled(!m_employeesLoading);
            connect(line, &ErrorRetryBlock::retryRequested, this, [this] {
                if (!m_employeesLoading)
                    detach(reloadEmployees());
            });
            s->addWidget(line);
        }
        if (QWidget *failure = holdingsFailure(true))
            s->addWidget(failure);
        // Looked up by the assignee in the form, so it shows the new holder's department before
        // saving. It stays empty when nobody is chosen or the employee is not in the list.
        QString dept;
        for (const QJsonObject &e : m_employees)
            if (m_form.assignee && e.value(QStringLiteral("id")).toVariant().toLongLong() == *m_form.assignee)
                dept = text(e.value(QStringLiteral("department_name")));
        s->addWidget(new AssetFieldRow(picker, assetReadOnly(QStringLiteral("Department"), dept,
                                                             QStringLiteral("Follows the employee"))));
        auto *issue = new AssetDateField(QStringLiteral("Issue date"), QStringLiteral("event"),
                                         QStringLiteral("Not set"), true, [this](const QString &d) {
                                             m_form.issueDate = d;
                                             // A date changes neither the sections nor another
                                             // field on the page, so this renews the change mark
                                             // and skips the rebuild.
                                             followTyping();
                                         });
        issue->setValue(m_form.issueDate);
        issue->setObjectName(QStringLiteral("assetIssueDate"));
        auto *ret =
            new AssetDateField(QStringLiteral("Return date"), QStringLiteral("event_available"),
                               QStringLiteral("Not set"), true, [this](const QString &d) {
                                   m_form.returnDate = d;
                                   followTyping();
                               });
        ret->setValue(m_form.returnDate);
        s->addWidget(new AssetFieldRow(issue, ret));
    }
    if (owners)
        s->addWidget(owners);
    return s;
}

// Goes by the stored status, not the one in the form, so picking another status in the dropdown
// does not hide it before a save. A non-empty stored status also means there is a record, which
// the lines below use without testing.
QWidget *AssetDetailScreen::handedBackSection()
{
    if (storedStatus() != u"RETURNED")
        return nullptr;
    auto *s = new AssetFormSection(QStringLiteral("assignment_return"), QStringLiteral("Handed back"),
                                   QColor(0xFF7C3AED), QStringLiteral("Waiting for somebody to say where it goes next"));
    s->setObjectName(QStringLiteral("assetHandedBack"));
    s->addWidget(new AssetFieldRow(
        assetReadOnly(QStringLiteral("Returned by"), text(m_record->value(QStringLiteral("returned_by_name"))).trimmed()),
        assetReadOnly(QStringLiteral("Returned on"), m_form.returnDate.isEmpty() ? QString() : assetDate(QJsonValue(m_form.returnDate)))));
    // Shown only when the person who returned it left a note.
    const QString said = text(m_record->value(QStringLiteral("returned_notes"))).trimmed();
    if (!said.isEmpty())
        s->addWidget(assetReadOnly(QStringLiteral("What they said"), said));
    if (m_canEdit) {
        auto *route = button(QStringLiteral("Where does it go?"), QStringLiteral("alt_route"), QColor(0xFF7C3AED),
                             QStringLiteral("assetRouteButton"));
        route->setEnabled(!m_saving);
        // The sheet does the routing; routeReturned() reloads the screen afterwards if something
        // was decided.
        connect(route, &QPushButton::clicked, this, [this] { detach(routeReturned()); });
        s->addWidget(route);
    }
    return s;
}

// Has two forms. Under Repair gives the editable fields; with another status a past repair is
// summed up in a small card, recognised by a vendor still being in the form. With no vendor
// either, there is nothing to show.
QWidget *AssetDetailScreen::repairSection()
{
    const auto bar = [this] { refreshBar(); };
    if (m_form.status != u"UNDER_REPAIR") {
        const QString vendor = m_form.vendor.trimmed();
        if (vendor.isEmpty())
            return nullptr;
        // Built from what is known, so a repair with a vendor and a cost of 450 but no dates reads
        // "Vendor A · ₹450".
        QStringList parts{vendor};
        if (!m_form.sentDate.isEmpty())
            parts << QStringLiteral("sent ") + assetDate(QJsonValue(m_form.sentDate));
        if (!m_form.returnedDate.isEmpty())
            parts << QStringLiteral("back ") + assetDate(QJsonValue(m_form.returnedDate));
        const QString cost = m_form.cost.trimmed();
        // The cost is text here, so the two usual spellings of zero are named one by one; an empty
        // or zero cost leaves the part out.
        if (!cost.isEmpty() && cost != u"0" && cost != u"0.00")
            parts << QStringLiteral("₹") + cost;
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("assetLastRepair"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector names the card, so border and background do not spread to the labels inside
        // it.
        card->setStyleSheet(QStringLiteral("#assetLastRepair{background:#FFFBF5;border:1px solid #F5E1C8;border-radius:12px;}"));
        auto *l = new QVBoxLayout(card);
        l->setContentsMargins(12, 8, 12, 8);
        l->addWidget(asset_ui::smallNote(QStringLiteral("LAST REPAIR"), QStringLiteral("#B45309")));
        auto *t = asset_ui::smallNote(parts.join(QStringLiteral(" · ")), QStringLiteral("#0F172A"));
        t->setObjectName(QStringLiteral("assetLastRepairText"));
        l->addWidget(t);
        return card;
    }
    auto *s = new AssetFormSection(QStringLiteral("build_circle"), QStringLiteral("Out for repair"), QColor(0xFFB45309),
                                   QStringLiteral("Where it physically is while it is away"));
    s->setObjectName(QStringLiteral("assetRepairSection"));
    s->addWidget(new AssetFieldRow(
        textField(QStringLiteral("Given to"), QStringLiteral("storefront"), QStringLiteral("Vendor / technician"),
                  m_form.vendor, bar, QStringLiteral("assetVendorField")),
        textField(QStringLiteral("Contact"), QStringLiteral("call"), {}, m_form.contact, bar,
                  QStringLiteral("assetContactField"))));
    auto *sent = new AssetDateField(QStringLiteral("Sent on"), QStringLiteral("outbox"),
                                    QStringLiteral("Not set"), true, [this](const QString &d) {
                                        m_form.sentDate = d;
                                        followTyping();
                                    });
    sent->setValue(m_form.sentDate);
    sent->setObjectName(QStringLiteral("assetSentDate"));
    auto *expected =
        new AssetDateField(QStringLiteral("Expected back"), QStringLiteral("event_repeat"),
                           QStringLiteral("Not set"), true, [this](const QString &d) {
                               m_form.expectedReturn = d;
                               followTyping();
                           });
    expected->setValue(m_form.expectedReturn);
    s->addWidget(new AssetFieldRow(sent, expected));
    s->addWidget(new AssetFieldRow(textField(QStringLiteral("Repair cost (₹)"), QStringLiteral("currency_rupee"), {},
                                             m_form.cost, bar, QStringLiteral("assetCostField"), false,
                                             [this] { return asset_form::Form::amountError(m_form.cost); })));
    s->addWidget(textField(QStringLiteral("Repair notes"), {}, {}, m_form.repairNotes, bar,
                           QStringLiteral("assetRepairNotesField"), true));
    // A new asset has no stored repair to finish, so the button is kept for existing ones. It
    // opens the dialog that asks for the return day, the bill and the next place.
    if (editing() && m_canEdit) {
        auto *done = button(QStringLiteral("Repair done — repaired, stock or assign"), QStringLiteral("task_alt"),
                            QColor(0xFF0E9F6E), QStringLiteral("assetRepairDone"));
        done->setEnabled(!m_saving);
        connect(done, &QPushButton::clicked, this, [this] { detach(openRepairDone()); });
        s->addWidget(done);
    }
    return s;
}

QWidget *AssetDetailScreen::notesSection()
{
    auto *s = new AssetFormSection(QStringLiteral("sticky_note_2"), QStringLiteral("Notes"), QColor(0xFF004B93));
    s->addWidget(textField(QStringLiteral("Notes"), {}, QStringLiteral("Accessories handed over, where it is kept, anything worth knowing"),
                           m_form.notes, [this] { refreshBar(); }, QStringLiteral("assetNotesField"), true));
    return s;
}

// Shows the asset as the register has it: values come from m_record, so unsaved edits do not
// appear here. Needs a record; rebuild() calls it for an existing asset once that has been read.
QWidget *AssetDetailScreen::summaryCard()
{
    const QJsonObject &r = *m_record;
    const QString status = text(r.value(QStringLiteral("status")));
    const QColor tint = assetStatusTint(status);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("assetSummary"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#assetSummary{background:white;border:1px solid #E3E9F2;border-left:4px solid %1;"
                                       "border-radius:14px;}").arg(tint.name()));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(assetCategoryIcon(text(r.value(QStringLiteral("category")))), tint, 44));
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(text(r.value(QStringLiteral("name"))));
    name->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;"));
    names->addWidget(name);
    names->addWidget(asset_ui::smallNote(joinedParts({text(r.value(QStringLiteral("asset_tag"))), text(r.value(QStringLiteral("brand_model")))})));
    head->addLayout(names, 1);
    head->addWidget(new WfPill(assetLabel(status), tint, assetStatusIcon(status), true), 0, Qt::AlignTop);
    col->addLayout(head);

    auto *figures = new QHBoxLayout;
    const double value = decimal(r.value(QStringLiteral("asset_value")));
    const int incidents = int(r.value(QStringLiteral("incidents")).toArray().size());
    QString warranty = QStringLiteral("—");
    QColor warrantyColor(0xFF0F172A);
    // The first ten characters are the date, so "2026-03-31T00:00:00" is read as 2026-03-31. A
    // missing or unreadable date leaves the dash.
    const QDate w = QDate::fromString(text(r.value(QStringLiteral("warranty_expiry"))).left(10), Qt::ISODate);
    if (w.isValid()) {
        // The expiry day itself already counts as over: a warranty ending on the 31st shows "Over"
        // on the 31st and its date on the 30th.
        if (w <= date_utils::todayIst()) {
            warranty = QStringLiteral("Over");
            warrantyColor = QColor(0xFFB45309);
        } else {
            warranty = assetDate(r.value(QStringLiteral("warranty_expiry")));
        }
    }
    // One value above its caption. The object name differs per figure, while the value label is
    // called figureValue in each, so a lookup has to go through the figure first.
    const auto figure = [](const QString &v, const QString &caption, const QColor &c, const QString &name) {
        auto *f = new QWidget;
        f->setObjectName(name);
        auto *l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto *value = new QLabel(v);
        value->setObjectName(QStringLiteral("figureValue"));
        value->setStyleSheet(QStringLiteral("font-weight:700;font-size:14px;color:%1;").arg(c.name()));
        l->addWidget(value);
        auto *cap = new QLabel(caption.toUpper());
        cap->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:10px;font-weight:600;"));
        l->addWidget(cap);
        return f;
    };
    // An asset without a value, or with zero, shows a dash and not an amount of nothing.
    figures->addWidget(figure(value > 0 ? payroll_common::payrollInr(value) : QStringLiteral("—"), QStringLiteral("Value"),
                              QColor(0xFF0F172A), QStringLiteral("summaryValue")));
    figures->addWidget(figure(QString::number(incidents), incidents == 1 ? QStringLiteral("Incident") : QStringLiteral("Incidents"),
                              incidents > 0 ? QColor(0xFFB45309) : QColor(0xFF0F172A), QStringLiteral("summaryIncidents")));
    figures->addWidget(figure(warranty, QStringLiteral("Warranty"), warrantyColor, QStringLiteral("summaryWarranty")));
    col->addLayout(figures);

    const QString holder = text(r.value(QStringLiteral("assigned_to_name")));
    // The holder on record, not the one picked in the form; the row is left out when nobody has
    // the asset.
    if (!holder.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(new WfAvatar(person_name::Person(QJsonObject{{QStringLiteral("full_name"), holder}}), 34));
        auto *t = new QVBoxLayout;
        t->setSpacing(0);
        t->addWidget(asset_ui::smallNote(QStringLiteral("ASSIGNED TO"), QStringLiteral("#94A3B8")));
        auto *n = new QLabel(holder);
        n->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;"));
        t->addWidget(n);
        const QString issue = text(r.value(QStringLiteral("issue_date")));
        t->addWidget(asset_ui::smallNote(joinedParts({text(r.value(QStringLiteral("assigned_to_code"))),
                                        issue.isEmpty() ? QString() : QStringLiteral("since ") + assetDate(QJsonValue(issue))})));
        row->addLayout(t, 1);
        col->addLayout(row);
    }
    return card;
}

// Lists the incidents in the order the record gives them. Needs a record, which rebuild() has
// checked before calling it.
QWidget *AssetDetailScreen::incidentSection()
{
    const QJsonArray incidents = m_record->value(QStringLiteral("incidents")).toArray();
    const int n = int(incidents.size());
    // Stays null without the edit right, and the section is then made without a header button.
    QPushButton *log = nullptr;
    if (m_canEdit) {
        log = button(QStringLiteral("Log incident"), QStringLiteral("add"), QColor(0xFFDC2626), QStringLiteral("assetLogIncident"));
        connect(log, &QPushButton::clicked, this, [this] { detach(addIncident()); });
    }
    auto *s = new AssetFormSection(QStringLiteral("report"), QStringLiteral("Damage & loss"), QColor(0xFFDC2626),
                                   n == 0   ? QStringLiteral("Nothing has gone wrong with it")
                                   : n == 1 ? QStringLiteral("1 incident on record")
                                            : QStringLiteral("%1 incidents on record").arg(n),
                                   log);
    s->setObjectName(QStringLiteral("assetIncidents"));
    if (n == 0) {
        s->addWidget(asset_ui::smallNote(QStringLiteral("No damage, loss, theft or malfunction has been recorded against this asset.")));
        return s;
    }
    for (const QJsonValue &v : incidents) {
        const QJsonObject in = v.toObject();
        // Each card gets its own copy of the incident for the delete action. Without the edit
        // right it gets an empty function instead.
        s->addWidget(asset_incident::incidentCard(in, m_canEdit ? std::function<void()>([this, in] {
                                                      detach(deleteIncident(in));
                                                  })
                                                                : std::function<void()>()));
    }
    return s;
}

// ---- actions

QCoro::Task<> AssetDetailScreen::save()
{
    // Asked again although the bar's button is off while something blocks, because
    // completeRepair() comes here without passing that button.
    const QString b = blocker();
    if (!b.isEmpty()) {
        workforce_ui::wfSnack(this, b, true);
        co_return;
    }
    if (!m_canEdit)
        co_return;
    QPointer<AssetDetailScreen> self(this);
    // From here to the step, what is to be sent is copied. The request then does not depend on the
    // screen still being there, nor on edits made while it runs.
    const QJsonObject body = m_form.body();
    const std::optional<qint64> id = m_id;
    QList<HrmsService::File> photos = m_new;
    QList<qint64> removed(m_removed.begin(), m_removed.end());
    // Puts the ids in ascending order, whatever order m_removed hands them out in.
    std::sort(removed.begin(), removed.end());
    // A lambda that is a coroutine reads its captures from the lambda object, so that object must
    // last until the request ends. Here it is a local of this coroutine and lives on through the
    // wait below.
    send::SendStep step = [body, id, photos, removed](QString) -> QCoro::Task<send::Outcome> {
        QJsonObject answer;
        try {
            if (id) {
                auto t = HrmsService::updateAsset(*id, body, photos, removed);
                const QJsonObject got = co_await std::move(t);
                answer = got;
            } else {
                auto t = HrmsService::createAsset(body, photos);
                const QJsonObject got = co_await std::move(t);
                answer = got;
            }
        } catch (...) {
            // Failures are turned into an outcome, so the code below handles them as a result and
            // needs no try block of its own.
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done(answer);
    };
    // Set before the rebuild, which reads it to switch off the delete button, the photo changes
    // and the repair and route buttons.
    m_saving = true;
    rebuild();
    QJsonObject print = body;
    // The number of new photos goes into the fingerprint with the fields, so adding a photo to an
    // otherwise equal form gives a different one. The entry is put into a copy and is not sent.
    print.insert(QStringLiteral("_photos"), int(photos.size()));
    auto sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    m_saving = false;
    // After a failure the form still has what was entered, and the rebuild switches the buttons
    // back on for another try.
    if (!outcome.ok()) {
        rebuild();
        co_return;
    }
    // Has to come before pop(), as the form still differs from what was loaded and would count as
    // having unsaved changes.
    m_leave->markClean();
    workforce_ui::wfSnack(this, editing() ? QStringLiteral("Asset updated") : QStringLiteral("Asset created"));
    if (Navigator *nav = Navigator::of(this))
        nav->pop();
}

// Asks for confirmation, deletes through the send guard and leaves the screen. If the user
// declines or the request fails, the screen stays as it is.
QCoro::Task<> AssetDetailScreen::deleteAsset()
{
    if (!m_id || !m_canEdit || m_saving)
        co_return;
    QPointer<AssetDetailScreen> self(this);
    const QString name = m_record ? text(m_record->value(QStringLiteral("name"))).trimmed() : QString();
    auto asking = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this asset?"),
        QStringLiteral("“") + (name.isEmpty() ? QStringLiteral("This asset") : name)
            + QStringLiteral("” is removed from the register together with its incident history. This can't be undone."));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    // Copied so that the step holds just the number and does not reach into the screen.
    const qint64 id = *m_id;
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::deleteAsset(id));
    };
    auto sending = m_send->run(QByteArray("delete ") + QByteArray::number(id), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !outcome.ok())
        co_return;
    // There is nothing left to show, so the screen closes without reading the record again.
    if (Navigator *nav = Navigator::of(this))
        nav->pop();
}

// Opens the sheet that decides where a returned asset goes. It reloads only when the sheet reports
// a decision; load() then merges the new record with edits not yet saved.
QCoro::Task<> AssetDetailScreen::routeReturned()
{
    if (!m_record || m_saving)
        co_return;
    QPointer<AssetDetailScreen> self(this);
    auto showing = asset_route::showAssetRouteSheet(this, *m_record);
    const bool routed = co_await std::move(showing);
    if (self && routed)
        co_await load();
}

// Takes its arguments by value because it is a coroutine: references could outlive their targets
// during the wait. The answers go into the form as if entered by hand and then through save(), so
// the same blockers apply.
QCoro::Task<> AssetDetailScreen::completeRepair(QString destination, QString cameBack, QString cost,
                                                std::optional<qint64> employee)
{
    asset_form::completeRepair(m_form, destination, cameBack, cost, employee, departmentOf(employee));
    rebuild();
    co_await save();
}

// Asks how a repair ended and passes the answers to completeRepair(). Nothing in the form changes
// until the dialog is accepted, so cancelling leaves it as it was.
QCoro::Task<> AssetDetailScreen::openRepairDone()
{
    if (m_saving || !m_canEdit)
        co_return;
    QPointer<AssetDetailScreen> self(this);
    struct Answers
    {
        QString cameBack = today();
        QString cost;
        QString destination = QStringLiteral("REPAIRED");
        std::optional<qint64> employee;
    };
    // Shared by the dialog's callbacks and this coroutine, so it lives as long as one of them
    // still holds it. The callbacks write into it and the coroutine reads it after the dialog
    // closes.
    auto answers = std::make_shared<Answers>();
    answers->cost = m_form.cost;
    const QString place = m_form.vendor.trimmed();
    // Saving an ASSIGNED asset needs a photo. This is worked out once, when the dialog opens, and
    // decides both the note and whether Save can be used.
    const bool noPhoto = photoCount() == 0;

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(asset_ui::smallNote(QStringLiteral("Back from ") + (place.isEmpty() ? QStringLiteral("repair") : place)
                         + QStringLiteral(". Record the day and the bill, and say where it goes now.")));
    auto *came = new AssetDateField(QStringLiteral("Came back on"), QStringLiteral("event_available"),
                                    QStringLiteral("Not set"), false,
                                    [answers](const QString &d) { answers->cameBack = d; });
    came->setValue(answers->cameBack);
    col->addWidget(came);
    auto *cost = new QLineEdit(answers->cost);
    cost->setObjectName(QStringLiteral("repairDoneCost"));
    cost->setPlaceholderText(QStringLiteral("Repair cost (₹)"));
    asset_ui::assetInput(QStringLiteral("Repair cost (₹)"), QStringLiteral("currency_rupee")).apply(cost);
    col->addWidget(cost);
    auto *costError = asset_ui::smallNote({}, QStringLiteral("#DC2626"));
    costError->hide();
    col->addWidget(costError);
    auto *assignBox = new QWidget;
    auto *al = new QVBoxLayout(assignBox);
    al->setContentsMargins(0, 0, 0, 0);
    EmployeePickerField::Options po;
    po.employees = m_employees;
    po.title = QStringLiteral("Assign to");
    po.placeholder = QStringLiteral("Pick an employee");
    po.decoration = asset_ui::assetInput(QStringLiteral("Assign to"), QStringLiteral("person"), QStringLiteral("Pick an employee"));
    po.holdings = m_holdings;
    po.noun = QStringLiteral("asset");
    // The picker and the tabs are made before the dialog they need to reach, so they share this
    // holder, which is filled once the dialog exists. Until then it is null, hence the tests in
    // the callbacks.
    auto dialogRef = std::make_shared<QPointer<WfFormDialog>>();
    // Repaired and back to stock need nothing more. Handing it to someone needs an employee and a
    // photo: with an employee but no photo, Save stays off.
    const auto canSave = [answers, noPhoto] {
        return answers->destination != u"ASSIGNED" || (answers->employee && !noPhoto);
    };
    po.onChange = [answers, dialogRef, canSave](std::optional<qint64> id) {
        answers->employee = id;
        if (*dialogRef)
            (*dialogRef)->submitButton()->setEnabled(canSave());
    };
    auto *picker = new EmployeePickerField(po);
    picker->setObjectName(QStringLiteral("repairDoneAssignee"));
    al->addWidget(picker);
    if (QWidget *failure = holdingsFailure(false))
        al->addWidget(failure);
    if (noPhoto)
        al->addWidget(new WfNote(QStringLiteral("This asset has no photo, so it can't be assigned yet. Put it back to stock, add a photo, then hand it out."),
                                 WfTone::Warn));
    // The dialog starts on REPAIRED, where no employee is needed; the tabs bring the box up for
    // ASSIGNED.
    assignBox->hide();
    auto *tabs = new WfTabs({{QStringLiteral("REPAIRED"), QStringLiteral("Mark repaired"), {}, {}, std::nullopt},
                             {QStringLiteral("IN_STOCK"), QStringLiteral("Back to stock"), {}, {}, std::nullopt},
                             {QStringLiteral("ASSIGNED"), QStringLiteral("Hand to someone"), {}, {}, std::nullopt}},
                            answers->destination, [answers, assignBox, dialogRef, canSave](const QString &key) {
                                // Written first, because canSave() reads the destination. An
                                // employee picked earlier is kept when the user switches tabs and
                                // comes back.
                                answers->destination = key;
                                assignBox->setVisible(key == u"ASSIGNED");
                                if (*dialogRef)
                                    (*dialogRef)->submitButton()->setEnabled(canSave());
                            });
    tabs->setObjectName(QStringLiteral("repairDoneDestination"));
    col->addWidget(tabs);
    col->addWidget(assignBox);

    WfFormDialog::Options o;
    o.title = QStringLiteral("Repair done");
    o.icon = QStringLiteral("task_alt");
    o.content = content;
    o.submitLabel = QStringLiteral("Save");
    o.tint = QColor(0xFF0E9F6E);
    auto *dialog = new WfFormDialog(o, this);
    dialog->setObjectName(QStringLiteral("repairDoneDialog"));
    *dialogRef = dialog;
    // A wrong amount shows its error and keeps the dialog open. The cost is taken from the field
    // here, at the end, while the date, the employee and the destination were stored as they were
    // picked.
    dialog->setSubmit(QStringLiteral("Save"), [dialog, cost, costError, answers] {
        const QString e = asset_form::Form::amountError(cost->text());
        costError->setText(e);
        costError->setVisible(!e.isEmpty());
        if (!e.isEmpty())
            return;
        answers->cost = cost->text().trimmed();
        dialog->accept();
    });
    auto showing = workforce_ui::wfShowDialog(dialog, this);
    const int result = co_await std::move(showing);
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    co_await completeRepair(answers->destination, answers->cameBack, answers->cost, answers->employee);
}

// Opens the incident form as a screen of its own and waits for it to close. It needs an asset
// already in the register, since the incident is tied to its id.
QCoro::Task<> AssetDetailScreen::addIncident()
{
    if (!m_id || !m_canEdit)
        co_return;
    QPointer<AssetDetailScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    args.insert(QLatin1String(asset_incident::argAssetId), *m_id);
    // The employees loaded for this screen are passed along as an argument.
    QVariantList employees;
    for (const QJsonObject &e : m_employees)
        employees.append(e);
    args.insert(QLatin1String(asset_incident::argEmployees), employees);
    auto pushing = nav->push(asset_incident::route(), args);
    const QVariant result = co_await std::move(pushing);
    // Anything but a true result, such as going back without saving, leaves the screen as it is.
    if (!self || !result.toBool())
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Incident logged."));
    // Reads the record again, so the incident list and the count in the summary both show the new
    // entry.
    co_await load();
}

// The incident comes by value: the card it was clicked on may be gone after a rebuild while the
// question is still open.
QCoro::Task<> AssetDetailScreen::deleteIncident(QJsonObject incident)
{
    if (!m_canEdit)
        co_return;
    QPointer<AssetDetailScreen> self(this);
    auto asking = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this incident?"),
        QStringLiteral("The ") + assetLabel(text(incident.value(QStringLiteral("incident_type")))).toLower()
            + QStringLiteral(" recorded on ") + assetDate(incident.value(QStringLiteral("incident_date")))
            + QStringLiteral(" is removed from the asset's history."));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    const qint64 id = incident.value(QStringLiteral("id")).toVariant().toLongLong();
    // Captures just the id, so the request does not depend on the screen or on the incident
    // object.
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::deleteAssetIncident(id));
    };
    auto sending = m_send->run(QByteArray("incident ") + QByteArray::number(id), step);
    const send::Outcome outcome = co_await std::move(sending);
    // After a successful delete the record is read again and the list is not edited in place, so
    // the summary count can't drift from the section. Unsaved form edits survive through the merge
    // in load().
    if (self && outcome.ok())
        co_await load();
}

// Makes the asset screen and the incident form reachable by route. The second belongs here because
// addIncident() pushes it.
void asset_detail::registerRoutes(Navigator &navigator)
{
    navigator.registerRoute(asset_routes::detail(), [](const QVariantMap &args) -> QWidget * {
        // A missing argument gives an invalid QVariant, and the screen then opens as a blank form
        // for a new asset; with an id it opens that asset.
        const QVariant id = args.value(QLatin1String(asset_routes::argAssetId));
        return new AssetDetailScreen(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    asset_incident::registerRoutes(navigator);
}
