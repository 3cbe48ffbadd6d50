/*
 * Enters couriers sent on a deal code and corrects entries already stored, drawing one form from
 * the screen's own state. load() reads the deals and the next code, pickDeal() or open() sets the
 * deal, loadCouriers() fills the table of that deal, and submit() sends the form through a send
 * guard. Whether m_entryId holds a value decides between a new entry and a correction, and
 * showForm() turns that state into visible, enabled and labelled widgets. Handlers change the
 * members first and call showForm() afterwards. After a wait, the screen and the load it belongs
 * to are checked again before members are touched, because the user may have left or moved on.
 */
#include "features/recovery_tracking/screens/courier_entry_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/wrapped_label.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/recovery_tracking/models/tracking_failure.h"
#include "features/recovery_tracking/screens/tracking_list_routes.h"
#include "features/recovery_tracking/services/courier_entry_service.h"
#include "features/recovery_tracking/services/tracking_entry_save.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/recovery_tracking/widgets/tracking_table_fit.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/pelliton_page.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_progress_line.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace look = recovery_tracking_look;
using recovery_approval_widgets::integerId;
using recovery_approval_widgets::valueText;
using recovery_table_widgets::CellKind;

namespace {

// Longest courier company and tracking ID, in characters. The line edits stop taking input there,
// so submit() has no length check of its own; the remarks are not bound by it.
constexpr int kCourierTextLimit = 100;

// The dialog's "OK" button, named name, that accepts it.
QPushButton *courierOkButton(QDialog *dialog, const QString &name)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(name);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

// Shows dialog until it is closed, then drops it.
QCoro::Task<> courierShowOnce(QDialog *dialog)
{
    // The dialog is a child of the screen and can be destroyed with it while this waits, so the
    // pointer is tested before the dialog is dropped.
    QPointer<QDialog> shown(dialog);
    co_await recovery_dialogs::run(dialog);
    if (shown)
        shown->deleteLater();
}

// One field of a record as display text. A missing key reaches valueText() as an undefined value,
// so callers need not test for the key first.
QString courierText(const QJsonObject &o, const char *key)
{
    return valueText(o.value(QLatin1String(key)));
}

// Null, missing and non-object values become nullopt, which is how m_deal and m_storedPod say
// "none". An empty object still counts as present.
std::optional<QJsonObject> objectOrNone(const QJsonValue &v)
{
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

// A value that is not an array gives an empty list, and elements that are not objects are skipped:
// an array of one object, a null and a number yields one row.
QList<QJsonObject> objectsIn(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isObject())
            out.append(item.toObject());
    }
    return out;
}

// Name "Client A" with code "C7" gives "Client A (C7)"; without a code the name stands alone, with
// no empty brackets.
QString clientLine(const QJsonObject &deal)
{
    const QString name = courierText(deal, "client_name");
    const QString code = courierText(deal, "client_code");
    return code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')');
}

// The text can be selected with the mouse, so a courier code, a tracking ID or a failure message
// can be copied out of the dialog.
QLabel *plainDialogLabel(const QString &text, QWidget *parent, const QString &objectName)
{
    auto *label = wrappedLabel(text, {}, objectName, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// What the check compares between a sent entry and a stored one.
const QStringList &courierCheckKeys()
{
    // These names must stay the same as the keys submit() puts in its payload. The sale and deal
    // code are left out because the rows compared were already fetched for that deal or by entry
    // id.
    static const QStringList keys{QStringLiteral("courier_date"), QStringLiteral("courier_company"),
                                  QStringLiteral("tracking_id"), QStringLiteral("remarks")};
    return keys;
}

// After a new entry timed out: the deal's couriers hold it when one carries what was sent.
QCoro::Task<send::CheckResult> findSavedCourier(qint64 saleId, QString dealCode,
                                                QJsonObject payload)
{
    // saleId, dealCode and payload are taken by value because this coroutine goes on after the
    // check lambda that started it has returned.
    const QList<QJsonObject> rows = co_await CourierEntryService::fetchList(saleId, dealCode);
    for (const QJsonObject &row : rows) {
        if (recovery_send::holdsPayload(row, payload, courierCheckKeys()))
            co_return send::CheckResult::found(row);
    }
    // If the fetch throws, the exception passes on to the caller, so notFound is reached after the
    // list was read and no row matched.
    co_return send::CheckResult::notFound();
}

// After a correction timed out: the entry read again holds what was sent.
QCoro::Task<send::CheckResult> reloadCourier(qint64 id, QJsonObject payload)
{
    // A correction knows its id, so the one entry is read and compared instead of searching the
    // deal's list.
    return recovery_send::holdingPayload([id] { return CourierEntryService::fetch(id); }, payload,
                                         courierCheckKeys());
}

} // namespace

// Builds the widgets once; later changes go through showForm(), which sets values on them and
// creates none. As showForm() touches nearly all of them, refresh() is called when the last one,
// the action row and the leave guard are in place.
CourierEntryScreen::CourierEntryScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("courierEntryScreen"));
    recovery_look::apply(this);
    m_live = new LiveState(this, this);
    m_courierDate = date_utils::todayIst();
    m_send = recovery_sheet_page::saveGuard(this, QStringLiteral("the courier entry"));
    // The send guard owns the saving state and m_saving follows its signal, so submit() never sets
    // the flag itself. The redraw locks the form when a send starts and frees it when the send
    // ends.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        m_saving = busy;
        showForm();
    });
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The handlers below hold this guarded pointer rather than a bare one, because dialogs and
    // leave questions can answer after the screen is gone.
    QPointer<CourierEntryScreen> self(this);
    m_appBar = recovery_form_widgets::recoveryAppBar(QStringLiteral("Courier Entry"), {}, this);
    root->addWidget(m_appBar);
    m_progress = new RecoveryProgressLine(this);
    m_progress->setObjectName(QStringLiteral("courierOpening"));
    root->addWidget(m_progress);
    auto *pageHolder = new QWidget;
    m_pageColumn = recovery_look::columnLayout(pageHolder, 0);
    m_view = new LoadedStateView(pageHolder, this);
    m_view->setObjectName(QStringLiteral("courierState"));
    // Try again over options not current reads them again, keeping the form as typed.
    connect(m_view, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->m_view->phase() == LoadedStateView::Phase::Stale ? self->refreshOptions()
                                                                          : self->load());
    });
    root->addWidget(m_view, 1);

    // Header
    m_reload = new QPushButton(QStringLiteral("Reload"));
    m_reload->setObjectName(QStringLiteral("courierReload"));
    pelliton_widgets::pellitonOutlinedStyle(m_reload);
    // Both drop what is typed: asked first.
    connect(m_reload, &QPushButton::clicked, this, [self] {
        // The entry is tested here and again in the callback: the answer to the leave question
        // comes later, and by then the form may no longer hold an entry to read.
        if (!self || !self->m_entryId)
            return;
        self->m_leave->leave([self] {
            if (self && self->m_entryId)
                detach(self->open(*self->m_entryId));
        });
    });
    m_newEntry = new QPushButton(QStringLiteral("New entry"));
    m_newEntry->setObjectName(QStringLiteral("courierNewEntry"));
    pelliton_widgets::pellitonOutlinedStyle(m_newEntry);
    connect(m_newEntry, &QPushButton::clicked, this, [self] {
        if (self)
            self->m_leave->leave([self] {
                if (self)
                    self->clearForm();
            });
    });
    m_listButton = new QPushButton(QStringLiteral("Courier Entry List"));
    m_listButton->setObjectName(QStringLiteral("courierOpenList"));
    pelliton_widgets::pellitonFilledStyle(m_listButton, recovery_look::color(look::teal));
    connect(m_listButton, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->openList());
    });
    auto *header = new PellitonHeader(QStringLiteral("Courier Entry"), QString(),
                                      {m_reload, m_newEntry, m_listButton});
    // The subtitle is found by position, as the second label inside the header. If PellitonHeader
    // gains or reorders labels, showForm() would write its text into another one. With fewer than
    // two labels m_subtitle stays null and the text is skipped.
    const QList<QLabel *> headerLabels = header->findChildren<QLabel *>();
    m_subtitle = headerLabels.size() > 1 ? headerLabels.at(1) : nullptr;
    if (m_subtitle)
        m_subtitle->setObjectName(QStringLiteral("courierSubtitle"));

    // Deal card
    m_dealPicker = new SearchableDropdown;
    m_dealPicker->setObjectName(QStringLiteral("courierDealPicker"));
    m_dealPicker->setLabel(QStringLiteral("Deal Code"));
    m_dealPicker->setSearchHint(QStringLiteral("Search deal code, client or company"));
    m_dealPicker->setDetailInField(false);
    m_dealPicker->setEmptyTexts(
        {QStringLiteral("No deal matches \u201c%1\u201d"), QStringLiteral("No deals")});
    // The picker hands back a dealKey(), which is looked up in m_deals to get the whole record. A
    // key that matches none of them changes nothing.
    connect(m_dealPicker, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        for (const QJsonObject &deal : std::as_const(m_deals)) {
            if (dealKey(deal) == v.toString()) {
                pickDeal(deal);
                // m_leave is created near the end of the constructor, after this connection, hence
                // the test.
                if (m_leave)
                    m_leave->markDirty();
                return;
            }
        }
    });
    m_dealField = new RecoveryField(QStringLiteral("Deal Code"), m_dealPicker, {.required = true});
    // An empty text means the field passes. submit() reads the validators through
    // RecoveryField::validateAll().
    m_dealField->setValidator([this] { return m_deal ? QString() : QStringLiteral("Required"); });
    m_dealReadOnly =
        new RecoveryReadOnly(QStringLiteral("Deal Code"), QString(), {.required = true});
    m_dealReadOnly->setObjectName(QStringLiteral("courierDealReadOnly"));
    m_clientCell = new RecoveryReadOnly(QStringLiteral("Client Name"), QString());
    m_clientCell->setObjectName(QStringLiteral("courierClient"));
    m_companyCell = new RecoveryReadOnly(QStringLiteral("Current Company Name"), QString());
    m_caseTypeCell = new RecoveryReadOnly(QStringLiteral("Case Type"), QString());
    m_dealDetails = new QWidget;
    // The deal cell keeps its quarter of the line while no deal is chosen.
    QSizePolicy keep = m_dealDetails->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_dealDetails->setSizePolicy(keep);
    auto *detailsRow = recovery_look::rowLayout(m_dealDetails, recovery_look::gridGutter);
    detailsRow->addWidget(m_clientCell, 1);
    detailsRow->addWidget(m_companyCell, 1);
    detailsRow->addWidget(m_caseTypeCell, 1);
    auto *dealBody = new QWidget;
    auto *dealRow = recovery_look::rowLayout(dealBody, recovery_look::gridGutter);
    // The picker and the read-only cell take turns, so the stretches in play are 1 and 3: the deal
    // cell gets one part of four, a quarter of the line.
    dealRow->addWidget(m_dealField, 1);
    dealRow->addWidget(m_dealReadOnly, 1);
    dealRow->addWidget(m_dealDetails, 3);
    auto *dealCard = new PellitonCard(QStringLiteral("Deal Details"), dealBody);

    // Couriers card
    m_couriersModel = new RecoveryRowsModel(this);
    // The clicked column is recognised by its title, so this text must stay identical to the title
    // given in showCouriers(), or a click on the attachment stops opening it. Rows whose pod is
    // not an object show "-" and ignore the click.
    m_couriersTable = recoveryRowsTable(m_couriersModel, [self](int row, int column) {
        if (!self || self->m_couriersModel->columnTitle(column) !=
                         QLatin1String("Proof of Delivery / Attachment (Scan Copy / POD)"))
            return;
        const QJsonValue pod = self->m_couriersModel->row(row).value(QStringLiteral("pod"));
        if (pod.isObject())
            detach(media_auth::openRemoteDocument(self, courierText(pod.toObject(), "url")));
    });
    m_couriersTable->setObjectName(QStringLiteral("courierTable"));
    m_couriersTableBox = new RecoveryTableBox(m_couriersTable);
    // The deal's couriers: a thin progress line while they load, the failure with Retry (never
    // the rows of an earlier answer), the empty line, or the table.
    m_couriersBody = new LoadedStateView(m_couriersTableBox);
    m_couriersBody->setObjectName(QStringLiteral("courierDetailsState"));
    m_couriersBody->setLoadingWidget(new RecoveryProgressLine);
    m_couriersBody->setEmptyWidget(pelliton_widgets::pellitonMessage(
        QStringLiteral("No courier entered against this deal code yet.")));
    m_couriersBody->setFailureIcon(QStringLiteral("cloud_off"));
    connect(m_couriersBody, &LoadedStateView::retryRequested, this,
            [this] { detach(loadCouriers()); });
    m_couriersCard = new PellitonCard(QStringLiteral("Courier Details"), m_couriersBody);
    m_couriersCard->setObjectName(QStringLiteral("courierDetailsCard"));

    // Fill card
    m_codeCell =
        new RecoveryReadOnly(QStringLiteral("Courier Code"), QString(),
                             {.required = true, .hint = QStringLiteral("Given on submit")});
    m_codeCell->setObjectName(QStringLiteral("courierCode"));
    m_dateField = new RecoveryTapField(QStringLiteral("Courier date"), QString(),
                                       {.onTap =
                                            [self] {
                                                if (self && !self->isBusy())
                                                    detach(self->pickDate());
                                            },
                                        .required = true,
                                        .icon = QStringLiteral("calendar_today")});
    m_dateField->setObjectName(QStringLiteral("courierDate"));
    m_company = new QLineEdit;
    m_company->setObjectName(QStringLiteral("courierCompany"));
    m_company->setMaxLength(kCourierTextLimit);
    m_company->setPlaceholderText(QStringLiteral("Blue Dart, DTDC, Speed Post..."));
    recovery_form_widgets::recoveryInput().apply(m_company);
    m_trackingId = new QLineEdit;
    m_trackingId->setObjectName(QStringLiteral("courierTrackingId"));
    m_trackingId->setMaxLength(kCourierTextLimit);
    m_trackingId->setPlaceholderText(QStringLiteral("Enter Tracking ID"));
    recovery_form_widgets::recoveryInput().apply(m_trackingId);
    m_trackingField =
        new RecoveryField(QStringLiteral("Tracking ID"), m_trackingId, {.required = true});
    m_trackingField->setValidator([this] {
        return m_trackingId->text().trimmed().isEmpty() ? QStringLiteral("Required") : QString();
    });
    m_fileBox = new RecoveryFileBox({});
    m_fileBox->setObjectName(QStringLiteral("courierPod"));
    m_remarks = new QPlainTextEdit;
    m_remarks->setObjectName(QStringLiteral("courierRemarks"));
    m_remarks->setPlaceholderText(QStringLiteral("What went in the courier"));
    // From three text lines to nine, plus 16 pixels for the frame and margins: with a line spacing
    // of 20 the box is between 76 and 196 pixels high.
    m_remarks->setMinimumHeight(m_remarks->fontMetrics().lineSpacing() * 3 + 16);
    m_remarks->setMaximumHeight(m_remarks->fontMetrics().lineSpacing() * 9 + 16);
    const QString limits = upload_file_utils::allowedUploadLabel() + QStringLiteral(", up to ") +
                           upload_file_utils::maxUploadLabel();
    // The first four cells take 3 each, adding up to the 12 that the file box and the remarks each
    // take on their own.
    auto *fillGrid = new RecoveryGrid(
        {{m_codeCell, 3},
         {m_dateField, 3},
         {new RecoveryField(QStringLiteral("Courier company"), m_company), 3},
         {m_trackingField, 3},
         {new RecoveryField(QStringLiteral("Proof of delivery / attachment (scan copy / POD)"),
                            m_fileBox, {.note = limits}),
          12},
         {new RecoveryField(QStringLiteral("Remarks / notes"), m_remarks), 12}});
    auto *fillCard = new PellitonCard(QStringLiteral("Fill Details"), fillGrid);

    m_actions = new PellitonFormActions(
        QStringLiteral("Submit"), false,
        [self] {
            if (self)
                detach(self->submit());
        },
        [self] {
            if (self && !self->isBusy())
                self->m_leave->leave();
        });
    m_actions->saveButton()->setObjectName(QStringLiteral("courierSubmit"));
    m_actions->cancelButton()->setObjectName(QStringLiteral("courierCancel"));
    m_page = new PellitonPage(header, {dealCard, m_couriersCard, fillCard}, m_actions);
    m_page->setObjectName(QStringLiteral("courierPage"));
    m_pageColumn->addWidget(m_page, 1);
    // Created once the page is complete, as it watches the page for edits. The handlers above
    // reach it when they are used, not when they are connected.
    m_leave = new LeaveGuard(this);
    m_leave->watch(m_page);

    refresh();
    // The first load starts from the event loop, after the constructor has returned, so the
    // creator can finish placing the screen first. If the screen is deleted before that, nothing
    // runs.
    QTimer::singleShot(0, this, [self] {
        if (self)
            detach(self->load());
    });
}

CourierEntryScreen::~CourierEntryScreen() = default;

// A missing count, one that is not a JSON number, zero and negative numbers all read as "No
// courier entered yet". 1 takes the singular and 3 gives "3 couriers entered".
QString CourierEntryScreen::courierCountText(const QJsonValue &count)
{
    const qint64 n = count.isDouble() ? integerId(count).value_or(0) : 0;
    if (n <= 0)
        return QStringLiteral("No courier entered yet");
    if (n == 1)
        return QStringLiteral("1 courier entered");
    return QString::number(n) + QStringLiteral(" couriers entered");
}

// Identifies a deal by sale id and deal code together, so two rows with the same id but different
// deal codes stay apart: id 12 with code "D5" gives "12/D5". The picker's values and the
// stale-answer test in loadCouriers() rest on it. No deal gives an empty key.
QString CourierEntryScreen::dealKey(const std::optional<QJsonObject> &deal)
{
    if (!deal)
        return {};
    return valueText(deal->value(QStringLiteral("id"))) + QLatin1Char('/') +
           courierText(*deal, "deal_code");
}

// Reads the options with the whole page given over to the loading state. begin() returns a number
// for this load; if a newer one has started by the time the answer comes, isCurrent() fails and
// the answer is dropped without touching the form.
QCoro::Task<> CourierEntryScreen::load()
{
    QPointer<CourierEntryScreen> self(this);
    const int shown = m_view->begin();
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        const QJsonObject options = co_await CourierEntryService::fetchOptions();
        if (!self || !m_live->isLive() || !m_view->isCurrent(shown))
            co_return;
        applyOptions(options);
        // The count is 1 even when no deal came back: the page is then shown with the picker's "No
        // deal has a Deal Code yet" rather than as an empty answer.
        m_view->succeed(shown, 1);
    } catch (...) {
        const QString message = trackingFailureText(std::current_exception());
        if (!self || !m_live->isLive() || !m_view->isCurrent(shown))
            co_return;
        // While m_error is set, refresh() leaves the form undrawn and submit() refuses to run; the
        // next load() clears it.
        m_error = message;
        m_view->fail(shown, message);
    }
    m_loading = false;
    refresh();
}

// Replaces the list but not m_deal, which is a copy of its own, so the chosen deal stays chosen
// even if the new list no longer holds it. The caller redraws.
void CourierEntryScreen::applyOptions(const QJsonObject &options)
{
    m_nextCode = courierText(options, "next_code");
    m_deals = objectsIn(options.value(QStringLiteral("deals")));
}

// Reads the options behind a form in use. Unlike load() it leaves m_loading and m_error alone, so
// submitting stays possible meanwhile and typed text is untouched.
QCoro::Task<> CourierEntryScreen::refreshOptions()
{
    QPointer<CourierEntryScreen> self(this);
    // The options on show again: a failure keeps them under the not-current notice.
    const int shown = m_view->beginReload();
    try {
        const QJsonObject options = co_await CourierEntryService::fetchOptions();
        if (!self || !m_live->isLive() || !m_view->isCurrent(shown))
            co_return;
        applyOptions(options);
        showForm();
        m_view->succeed(shown, 1);
    } catch (...) {
        const QString message = trackingFailureText(std::current_exception());
        if (self && m_live->isLive() && m_view->isCurrent(shown))
            m_view->fail(shown, message);
    }
}

void CourierEntryScreen::refresh()
{
    // Set ahead of the early return because the line stands outside the loaded state and has to
    // follow m_opening even when the form is not redrawn.
    m_progress->setVisible(m_opening);
    if (m_loading || m_error)
        return; // the loaded state shows the spinner, or the failure with Retry
    showForm();
}

// Brings the widgets in line with the members and may be called at any time after construction. It
// enables and disables the company, tracking ID and remarks but never writes their text; fill(),
// blank() and submit() do that. A redraw in the middle of typing, such as when couriers arrive,
// therefore loses nothing.
void CourierEntryScreen::showForm()
{
    const bool busy = isBusy();
    const bool correcting = m_entryId.has_value();
    m_progress->setVisible(m_opening);
    if (m_subtitle)
        m_subtitle->setText(correcting
                                ? QStringLiteral("Correcting ") + m_entryCode +
                                      QStringLiteral(". The entry is saved over, keeping its code.")
                                : QStringLiteral("Pick a deal code to enter a courier sent on it"));
    m_reload->setVisible(correcting);
    m_newEntry->setVisible(correcting);
    m_reload->setEnabled(!busy);
    m_newEntry->setEnabled(!busy);
    m_listButton->setEnabled(!busy);

    QList<DropdownItem> items;
    QStringList keywords;
    for (const QJsonObject &deal : std::as_const(m_deals)) {
        const QString code = recovery_table_widgets::recoveryDealName(deal);
        QStringList parts;
        // Blank parts are left out so that no stray dot appears. Client "Client A", company
        // "Company B" and two couriers give "Client A  ·  Company B — 2 couriers entered".
        for (const char *key : {"client_name", "company"}) {
            const QString text = courierText(deal, key).trimmed();
            if (!text.isEmpty())
                parts.append(text);
        }
        items.append({dealKey(deal),
                      code + QStringLiteral(" - ") + courierText(deal, "client_name"),
                      parts.join(QStringLiteral("  \u00b7  ")) + QStringLiteral(" \u2014 ") +
                          courierCountText(deal.value(QStringLiteral("couriers"))),
                      {}});
    }
    m_dealPicker->setItems(items);
    // The keyword function keeps its own copy of the list, because the picker can call it later,
    // when applyOptions() may have replaced m_deals.
    const QList<QJsonObject> deals = m_deals;
    m_dealPicker->setItemKeywords([deals](const QVariant &v) {
        for (const QJsonObject &deal : deals) {
            if (dealKey(deal) == v.toString()) {
                QStringList words;
                for (const char *key :
                     {"deal_code", "agreement_code", "client_name", "client_code", "company"})
                    words.append(courierText(deal, key));
                return words.join(QLatin1Char(' '));
            }
        }
        return QString();
    });
    m_dealPicker->setHint(m_deals.isEmpty() ? QStringLiteral("No deal has a Deal Code yet")
                                            : QStringLiteral("Select Deal Code"));
    // The choice is given as the same dealKey() the items carry; an empty QVariant shows that
    // nothing is chosen.
    m_dealPicker->setValue(m_deal ? QVariant(dealKey(m_deal)) : QVariant());
    m_dealPicker->setEnabled(!busy);
    // A correction cannot move to another deal. The picker gives way to plain text here,
    // pickDeal() returns at once, and submit() leaves the sale and deal code out of the payload;
    // all three have to change together.
    m_dealField->setVisible(!correcting);
    m_dealReadOnly->setVisible(correcting);
    m_dealReadOnly->setValue(m_deal ? recovery_table_widgets::recoveryDealName(*m_deal)
                                    : QString());
    m_dealDetails->setVisible(m_deal.has_value());
    if (m_deal) {
        m_clientCell->setValue(clientLine(*m_deal));
        m_companyCell->setValue(courierText(*m_deal, "company"));
        m_caseTypeCell->setValue(courierText(*m_deal, "case_type_label"));
    }
    m_couriersCard->setVisible(m_deal.has_value());
    showCouriers();

    // For a new entry this is the next code from the options, shown as a preview. It is not part
    // of the payload; the code in the saved dialog comes from the server's reply.
    m_codeCell->setValue(correcting ? m_entryCode : m_nextCode);
    m_dateField->setText(m_courierDate.toString(QStringLiteral("dd-MM-yyyy")), false);
    m_company->setEnabled(!busy);
    m_trackingId->setEnabled(!busy);
    m_remarks->setEnabled(!busy);

    QPointer<CourierEntryScreen> self(this);
    RecoveryFileBox::Params file;
    file.enabled = !busy;
    // Three cases: a file picked now, which can be removed or replaced; a proof stored with the
    // entry being corrected, which can be opened but not replaced; or an empty box. The picked
    // file is tested first.
    if (m_file) {
        file.pickedName = m_file->name;
        file.onRemove = [self] {
            if (self && !self->isBusy()) {
                self->m_file.reset();
                self->showForm();
            }
        };
    } else if (correcting && m_storedPod) {
        file.storedName = courierText(*m_storedPod, "name");
        const QString url = courierText(*m_storedPod, "url");
        file.onOpenStored = [self, url] {
            if (self)
                detach(media_auth::openRemoteDocument(self, url));
        };
        file.locked = true;
    }
    // A locked box gets no pick handler at all, so a stored proof offers no way to choose another
    // file.
    if (!file.locked)
        file.onPick = [self] {
            if (self && !self->isBusy())
                detach(self->chooseFile());
        };
    m_fileBox->setParams(file);

    m_actions->setSaving(m_saving);
    m_actions->saveButton()->setText(correcting ? QStringLiteral("Update")
                                                : QStringLiteral("Submit"));
    m_actions->saveButton()->setEnabled(!busy);
    m_actions->cancelButton()->setEnabled(!busy);
}

// Hands m_couriers to the table. The columns are built anew on each call because the second line
// under the courier code depends on which entry is being corrected.
void CourierEntryScreen::showCouriers()
{
    // The loaded-state block shows the loading, the failure and the empty answer.
    if (m_couriersError || !m_couriers || m_couriers->isEmpty())
        return;
    const std::optional<qint64> corrected = m_entryId;
    RecoveryColumn code{
        QStringLiteral("Courier Code"), [](const QJsonObject &r) { return courierText(r, "code"); },
        CellKind::TwoLine,
        [corrected](const QJsonObject &r) {
            // The test for an entry under correction comes first: without it, a row with no
            // readable id would equal an empty m_entryId and be marked "Being corrected".
            return corrected && integerId(r.value(QStringLiteral("id"))) == corrected
                       ? QStringLiteral("Being corrected")
                       : QString();
        }};
    QList<RecoveryColumn> columns{
        code,
        {QStringLiteral("Courier Date"),
         [](const QJsonObject &r) {
             return date_utils::reportDate(r.value(QStringLiteral("courier_date")));
         }},
        {QStringLiteral("Courier Company"),
         [](const QJsonObject &r) { return courierText(r, "courier_company"); },
         CellKind::WrapText},
        {QStringLiteral("Tracking ID"),
         [](const QJsonObject &r) { return courierText(r, "tracking_id"); }},
        {QStringLiteral("Proof of Delivery / Attachment (Scan Copy / POD)"),
         [](const QJsonObject &r) {
             // The same test as in the table's click handler, so "View attachment" stands exactly
             // where a click has something to open.
             return r.value(QStringLiteral("pod")).isObject() ? QStringLiteral("View attachment")
                                                              : QStringLiteral("-");
         },
         CellKind::PellitonCode},
        {QStringLiteral("Remarks / Notes"),
         [](const QJsonObject &r) { return courierText(r, "remarks"); }, CellKind::WrapText},
        {QStringLiteral("Entered By"),
         [](const QJsonObject &r) {
             return recovery_table_widgets::recoveryPersonName(
                 r.value(QStringLiteral("updated_by")));
         },
         CellKind::TwoLine,
         [](const QJsonObject &r) {
             return date_utils::formatIst(r.value(QStringLiteral("updated_at")),
                                          QStringLiteral("dd-MM-yy, hh:mm a"));
         }}};
    m_couriersModel->setContent(columns, *m_couriers);
    // Comes after setContent(), since the height is to fit the rows now in the model.
    tracking_table_fit::fitToRows(m_couriersTable);
}

void CourierEntryScreen::pickDeal(const QJsonObject &deal)
{
    if (m_entryId)
        return;
    // The rows and failure of the previous deal are dropped before the redraw, so they never stand
    // under the new deal while its own list is loading.
    m_deal = deal;
    m_couriers.reset();
    m_couriersError.reset();
    showForm();
    detach(loadCouriers());
}

// Reads the couriers of the chosen deal into m_couriers and the table's loaded state. It serves
// the picker, Retry, open() and a saved correction, so several loads can overlap; the newest one
// for the deal still chosen wins.
QCoro::Task<> CourierEntryScreen::loadCouriers()
{
    const std::optional<qint64> saleId =
        m_deal ? integerId(m_deal->value(QStringLiteral("id"))) : std::nullopt;
    const int load = m_couriersBody->begin();
    // Without a readable sale id there is nothing to ask the server. The answer is an empty list,
    // which shows the line for no couriers instead of an endless progress line.
    if (!saleId) {
        m_couriers = QList<QJsonObject>();
        m_couriersError.reset();
        m_couriersBody->succeed(load, 0);
        showForm();
        co_return;
    }
    QPointer<CourierEntryScreen> self(this);
    // The key at the start is compared with the key after the wait. If the user moved from deal
    // "12/D5" to "13/D6" meanwhile, the rows of the first are thrown away.
    const QString key = dealKey(m_deal);
    m_couriersError.reset();
    // caught() turns a failed fetch into got.failure, so no try block is needed here. The lambda
    // carries copies of the sale id and deal code, as m_deal may change while the request runs.
    QCoro::Task<recovery_send::Caught<QList<QJsonObject>>> fetching =
        recovery_send::caught<QList<QJsonObject>>(
            [sale = *saleId, dealCode = courierText(*m_deal, "deal_code")] {
                return CourierEntryService::fetchList(sale, dealCode);
            });
    const recovery_send::Caught<QList<QJsonObject>> got = co_await std::move(fetching);
    const std::optional<QList<QJsonObject>> &rows = got.value;
    std::optional<QString> failure;
    if (got.failure)
        failure = trackingFailureText(got.failure);
    // A newer load (Retry, a reload after a save) or another deal took over.
    if (!self || !m_live->isLive() || dealKey(m_deal) != key ||
        !m_couriersBody->isCurrent(load))
        co_return;
    // After a failure m_couriers may still hold earlier rows. They are not drawn, because
    // showCouriers() stops on m_couriersError and the loaded state shows the failure.
    if (rows)
        m_couriers = rows;
    m_couriersError = failure;
    if (failure)
        m_couriersBody->fail(load, *failure);
    else
        m_couriersBody->succeed(load, m_couriers ? m_couriers->size() : 0);
    showForm();
}

// An invalid date is ignored and the earlier one stays, so m_courierDate remains fit to send.
void CourierEntryScreen::setCourierDate(QDate date)
{
    if (date.isValid())
        m_courierDate = date;
    showForm();
}

QCoro::Task<> CourierEntryScreen::pickDate()
{
    QPointer<CourierEntryScreen> self(this);
    const QDate today = date_utils::todayIst();
    // The picker runs from the year 2000 to today in Indian time. A stored entry may carry a later
    // date, so the starting day is capped: an entry dated tomorrow opens the picker on today,
    // while m_courierDate keeps its value until a day is chosen.
    auto picking =
        date_pick::pickDate(this, m_courierDate > today ? today : m_courierDate, QDate(2000, 1, 1),
                            today, {QStringLiteral("Courier date"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // Closing the picker without a choice gives nothing, and the form is then neither changed nor
    // marked as edited.
    if (picked && self && m_live->isLive()) {
        setCourierDate(*picked);
        m_leave->markDirty();
    }
}

// Takes the file if its name and size pass the upload rules and tells whether it did. A refused
// file leaves an earlier picked one in place. Marking the form as edited is left to the caller.
bool CourierEntryScreen::takeFile(const RecoveryPickedFile &file, qint64 size)
{
    if (const std::optional<QString> why = upload_file_utils::uploadRefusal(file.name, size)) {
        app_messages::showErrorMessage(*why);
        return false;
    }
    m_file = file;
    showForm();
    return true;
}

QCoro::Task<> CourierEntryScreen::chooseFile()
{
    QPointer<CourierEntryScreen> self(this);
    platform::PickOptions options;
    options.title = QStringLiteral("Proof of delivery");
    // The extensions narrow what the file window offers; the decision is made in takeFile(), which
    // also checks the size.
    options.extensions = upload_file_utils::allowedUploadExtensions();
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    // Busy is tested after the wait because a save or an opening can begin while the file window
    // is up, and the file must not change under it.
    if (!picked || !self || !m_live->isLive() || isBusy())
        co_return;
    if (takeFile(RecoveryPickedFile{picked->name, picked->path, std::nullopt}, picked->size))
        m_leave->markDirty();
}

// Puts a stored record into the form, as open() does after a fetch and submit() after a
// correction. Setting m_entryId is what turns the screen to correcting. Fields absent from the
// record are emptied, and the caller must redraw with showForm().
void CourierEntryScreen::fill(const QJsonObject &record)
{
    m_entryId = integerId(record.value(QStringLiteral("id")));
    m_entryCode = courierText(record, "code");
    m_deal = objectOrNone(record.value(QStringLiteral("deal")));
    // The server's date is read as year-month-day. A missing or unreadable one falls back to
    // today, so the form always holds a valid date.
    const QDate date = QDate::fromString(courierText(record, "courier_date"), Qt::ISODate);
    m_courierDate = date.isValid() ? date : date_utils::todayIst();
    m_company->setText(courierText(record, "courier_company"));
    m_trackingId->setText(courierText(record, "tracking_id"));
    m_remarks->setPlainText(courierText(record, "remarks"));
    // A file picked before belongs to the earlier content and must not be sent with this entry.
    m_file.reset();
    m_storedPod = objectOrNone(record.value(QStringLiteral("pod")));
    // Error marks left by an earlier failed submit speak of the former content, so they go with
    // it.
    m_trackingField->setErrorText(QString());
    m_dealField->setErrorText(QString());
}

// Empties what the user fills in and puts the date back to today. The entry id, code and deal are
// not touched here; clearForm() drops those.
void CourierEntryScreen::blank()
{
    m_courierDate = date_utils::todayIst();
    m_company->clear();
    m_trackingId->clear();
    m_remarks->clear();
    m_file.reset();
    m_storedPod.reset();
    m_trackingField->setErrorText(QString());
    m_dealField->setErrorText(QString());
}

// Returns to an empty new entry with no deal chosen. The send guard is reset because the next
// submit is for another record, and the page is marked clean after the fields are emptied, so
// leaving it asks nothing.
void CourierEntryScreen::clearForm()
{
    m_entryId.reset();
    m_entryCode.clear();
    m_deal.reset();
    m_couriers.reset();
    m_couriersError.reset();
    m_send->reset();
    blank();
    m_leave->markClean();
    showForm();
}

// Checks the form, builds the payload, sends it through the guard and then clears the form or
// refills it. A refused, failed or unconfirmed send leaves the form as typed, so it can be sent
// again.
QCoro::Task<> CourierEntryScreen::submit()
{
    if (isBusy() || m_loading || m_error)
        co_return;
    // Tested ahead of the field validators so that a missing deal gets a message of its own;
    // everything below may then read m_deal.
    if (!m_deal) {
        app_messages::showErrorMessage(QStringLiteral("Choose the deal code first."));
        co_return;
    }
    if (!RecoveryField::validateAll(m_page)) {
        app_messages::showErrorMessage(QStringLiteral("Please fill the highlighted fields."));
        co_return;
    }
    const bool correction = m_entryId.has_value();
    QJsonObject payload;
    // A new entry has to name its sale and deal code. A correction is addressed by its id instead.
    if (!correction) {
        payload.insert(QStringLiteral("sale"), m_deal->value(QStringLiteral("id")));
        payload.insert(QStringLiteral("deal_code"), m_deal->value(QStringLiteral("deal_code")));
    }
    // The date goes out as year-month-day, though the form shows the day first. The texts are
    // trimmed here, so the check after a timeout compares the stored entry with exactly what was
    // sent.
    payload.insert(QStringLiteral("courier_date"),
                   m_courierDate.toString(QStringLiteral("yyyy-MM-dd")));
    payload.insert(QStringLiteral("courier_company"), m_company->text().trimmed());
    payload.insert(QStringLiteral("tracking_id"), m_trackingId->text().trimmed());
    payload.insert(QStringLiteral("remarks"), m_remarks->toPlainText().trimmed());
    // A stored proof of delivery is kept as it is: a correction never sends one over it.
    const std::optional<RecoveryPickedFile> file =
        correction && m_storedPod ? std::nullopt : m_file;
    QPointer<CourierEntryScreen> self(this);
    const std::optional<qint64> id = m_entryId;
    // The step holds copies of the file, id and payload, so what is sent cannot drift from what
    // the fingerprint and the check were made of, whatever happens to the form meanwhile.
    send::SendStep step = [file, id, payload](QString key) {
        return tracking_entry_save::run(&CourierEntryService::save, file, id, payload, key);
    };
    // How to find out whether a timed-out send was stored: a correction is read again by id, while
    // a new entry has no id yet and is looked for among the deal's couriers. If the sale id cannot
    // be read as an integer, check stays empty.
    send::CheckStep check;
    if (id) {
        const qint64 entry = *id;
        check = [entry, payload] { return reloadCourier(entry, payload); };
    } else if (const std::optional<qint64> saleId =
                   integerId(m_deal->value(QStringLiteral("id")))) {
        const qint64 sale = *saleId;
        const QString dealCode = courierText(*m_deal, "deal_code");
        check = [sale, dealCode, payload] { return findSavedCourier(sale, dealCode, payload); };
    }
    // Stands for the content of this send: the payload and, under the field name "pod", the file.
    const QByteArray fingerprint =
        tracking_entry_save::fingerprint(payload, QStringLiteral("pod"), file);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await sending;
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        co_await showCouldNotSave(outcome.message);
        co_return;
    }
    if (!outcome.ok())
        co_return; // not confirmed: the guard has said so; the form stays as typed
    // The reply is copied before the form changes. clearForm() empties m_entryId and m_deal, so
    // from here on the saved dialog depends on this copy and on correction, not on the members.
    const QJsonObject saved = outcome.reply;
    m_leave->markClean();
    // A new entry leaves an empty form ready for the next one; a correction stays open on the same
    // entry.
    if (!correction) {
        clearForm();
    } else {
        // fill() takes the id, code and deal from its argument, so an empty reply is replaced by a
        // small record holding the ones at hand. Passing the empty reply itself would clear
        // m_entryId and drop the form out of correcting.
        fill(saved.isEmpty() ? QJsonObject{{QStringLiteral("id"), double(*m_entryId)},
                                           {QStringLiteral("code"), m_entryCode},
                                           {QStringLiteral("deal"), *m_deal}}
                             : saved);
        if (saved.isEmpty()) {
            // The server took it without the record: the form shows what was sent.
            m_company->setText(payload.value(QStringLiteral("courier_company")).toString());
            m_trackingId->setText(payload.value(QStringLiteral("tracking_id")).toString());
            m_remarks->setPlainText(payload.value(QStringLiteral("remarks")).toString());
        }
        showForm();
        // The deal is unchanged but one of its rows is not, so the table is read again.
        detach(loadCouriers());
    }
    // Brings the next courier code and the courier counts in the picker up to date. It runs on its
    // own so that the saved dialog does not wait for it.
    detach(refreshOptions());
    co_await showSaved(saved, correction);
}

// Confirms the save with the code, deal and tracking ID from the record passed in. The record is
// taken by value because the form may already be empty and the caller's copy is not relied on
// while the dialog is open.
QCoro::Task<> CourierEntryScreen::showSaved(QJsonObject record, bool corrected)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("courierSaved"));
    auto *icon = recovery_look::iconLabel(QStringLiteral("check_circle"),
                                          recovery_look::color(look::okGreen), 40, dialog);
    const auto frame =
        recovery_dialogs::buildFrame(dialog,
                                     corrected ? QStringLiteral("Courier entry corrected")
                                               : QStringLiteral("Courier entry saved"),
                                     icon);
    const QJsonObject deal = record.value(QStringLiteral("deal")).toObject();
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Courier Code"), courierText(record, "code")},
        {QStringLiteral("Deal Code"), recovery_table_widgets::recoveryDealName(deal)},
        {QStringLiteral("Tracking ID"), courierText(record, "tracking_id")}};
    for (const auto &line : lines) {
        auto *row = new QHBoxLayout;
        row->addWidget(plainDialogLabel(line.first, dialog, {}));
        row->addStretch(1);
        // The value's object name is made from its caption without spaces: "Courier Code" becomes
        // "saved_CourierCode". Changing a caption therefore changes the name as well.
        row->addWidget(plainDialogLabel(line.second, dialog,
                                        QStringLiteral("saved_") +
                                            QString(line.first).remove(QLatin1Char(' '))));
        frame.content->addLayout(row);
    }
    QPushButton *ok = courierOkButton(dialog, QStringLiteral("courierSavedOk"));
    pelliton_widgets::pellitonFilledStyle(ok, recovery_look::color(look::teal));
    frame.actions->addWidget(ok);
    co_await courierShowOnce(dialog);
}

QCoro::Task<> CourierEntryScreen::showCouldNotSave(QString message)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("couldNotSave"));
    const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Could not save"),
                                                    nullptr, look::askMessageWidth);
    // A long failure text scrolls inside the dialog instead of stretching it.
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(plainDialogLabel(message, dialog, QStringLiteral("couldNotSaveText")));
    frame.content->addWidget(scroll);
    frame.actions->addWidget(courierOkButton(dialog, QStringLiteral("couldNotSaveOk")));
    co_await courierShowOnce(dialog);
}

// Reads a stored entry and turns the form to correcting it. The form is not touched until the
// fetch has succeeded, so after a failure it still holds what it held before.
QCoro::Task<> CourierEntryScreen::open(qint64 id)
{
    if (isBusy())
        co_return;
    QPointer<CourierEntryScreen> self(this);
    m_opening = true;
    showForm();
    try {
        const QJsonObject record = co_await CourierEntryService::fetch(id);
        if (!self || !m_live->isLive())
            co_return;
        // Taken before fill() replaces m_deal. If the entry belongs to the deal already shown, its
        // rows are kept until the new list arrives; rows of another deal are dropped.
        const QString before = dealKey(m_deal);
        fill(record);
        m_send->reset(); // another record
        m_leave->markClean();
        if (dealKey(m_deal) != before)
            m_couriers.reset();
        m_couriersError.reset();
        // The opening ends before the couriers are fetched, so a slow list does not hold up the
        // correction. loadCouriers() shows a failed fetch in its own card, not through the message
        // below.
        m_opening = false;
        showForm();
        co_await loadCouriers();
    } catch (...) {
        const QString message = trackingFailureText(std::current_exception());
        if (!self || !m_live->isLive())
            co_return;
        m_opening = false;
        showForm();
        app_messages::showErrorMessage(message);
    }
}

// Opens the entry list and waits for the id picked there, then opens that entry here for
// correction.
QCoro::Task<> CourierEntryScreen::openList()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || isBusy())
        co_return;
    QPointer<CourierEntryScreen> self(this);
    const QVariant picked = co_await nav->push(tracking_list_routes::courierList);
    bool ok = false;
    // A list closed without a choice returns an invalid value, and one that is not a number fails
    // the conversion; both leave the form as it is.
    const qint64 id = picked.toLongLong(&ok);
    if (!picked.isValid() || !ok || !self || !m_live->isLive())
        co_return;
    // The question about unsaved typing comes after the pick, so looking through the list and
    // coming back never asks it.
    const bool go = co_await m_leave->confirm();
    if (go && self && m_live->isLive())
        co_await open(id);
}
