#include "features/recovery/screens/physical_share_case_payment_screen.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/recovery/models/recovery_approval_rules.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_live_price.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/shell/widgets/retire_widget.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using recovery_approval_widgets::valueText;

using recovery_sheet_dialogs::kFillHighlighted;
using recovery_sheet_dialogs::kGenericFailure;
const QString kCpsNoAgreement =
    QStringLiteral("No agreement was uploaded with this deal; fill the details by hand.");
const QString kCpsDot = QStringLiteral("  \u00B7  ");

QString cpsRupees(qint64 paise)
{
    return recovery_table_widgets::recoveryMoney(double(paise) / 100.0);
}

QString cpsRupeesText(const QString &text)
{
    const QString shown = recovery_table_widgets::recoveryMoney(QVariant(text));
    return shown.isEmpty() ? cpsRupees(0) : shown;
}

QString cpsIndexed(const QString &name, int index)
{
    return name + QLatin1Char('_') + QString::number(index);
}

struct CpsTextArgs
{
    QString objectName{};
    bool decimal = false;
    bool integer = false;
    bool percent = false;
    bool required = false;
    std::optional<QString> note{};
};

QString cpsCheckText(const QString &raw, const CpsTextArgs &args)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return args.required ? QStringLiteral("Required") : QString();
    if (args.integer && case_money::wholeNumber(text) < 1)
        return QStringLiteral("Must be at least 1");
    if (args.decimal && !case_money::number(text))
        return QStringLiteral("Enter a number");
    if (args.percent && case_money::number(text).value_or(0) > 100)
        return QStringLiteral("Cannot be over 100");
    return {};
}

using CpsRefreshers = QList<std::function<void()>>;
using CpsRef = std::function<QString &()>;

// A labelled text field on a text of the sheet; onChanged runs after each edit.
QWidget *cpsTextInput(CpsRefreshers &refreshers, const QString &label, CpsRef ref,
                      const CpsTextArgs &args, bool saving, std::function<void()> onChanged)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(args.objectName);
    edit->setText(ref());
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Enter ") + label;
    recovery_form_widgets::recoveryInput(look).apply(edit);
    if (args.integer)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    else if (args.decimal)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d*\\.?\\d{0,2}")), edit));
    edit->setEnabled(!saving);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [ref, onChanged](const QString &t) {
        ref() = t;
        if (onChanged)
            onChanged();
    });
    QPointer<QLineEdit> guard(edit);
    refreshers.append([guard, ref] {
        if (guard && guard->text() != ref())
            guard->setText(ref());
    });
    RecoveryFieldOptions options;
    options.required = args.required;
    options.note = args.note;
    auto *field = new RecoveryField(label, edit, options);
    field->setValidator([ref, args] { return cpsCheckText(ref(), args); });
    return field;
}

// A labelled drop-down over (value, text) items. A held value that is not among the items is
// shown as stored and must be chosen again.
QWidget *cpsDropdown(const QString &label, const QString &objectName,
                     const std::optional<QString> &value,
                     const QList<QPair<QString, QString>> &items, bool saving,
                     std::function<void(const QString &)> onChange, const QString &hint = {},
                     bool required = false)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    for (const auto &item : items)
        combo->addItem(item.second, item.first);
    const int index = value ? combo->findData(*value) : -1;
    combo->setCurrentIndex(index);
    const bool stale = value && !value->isEmpty() && index < 0;
    RecoveryInputArgs look;
    look.dropdown = true;
    look.hint = stale ? QString(*value + QStringLiteral(" (stored, no longer offered)"))
                      : (hint.isEmpty() ? QString(QStringLiteral("Select ") + label) : hint);
    recovery_form_widgets::recoveryInput(look).apply(combo);
    combo->setPlaceholderText(look.hint);
    combo->setEnabled(!saving);
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onChange](int i) {
        if (i >= 0)
            onChange(combo->itemData(i).toString());
    });
    RecoveryFieldOptions options;
    options.required = required;
    auto *field = new RecoveryField(label, combo, options);
    QPointer<QComboBox> guard(combo);
    field->setValidator([guard, stale, required] {
        if (!guard || guard->currentIndex() >= 0)
            return QString();
        if (stale)
            return QStringLiteral("The stored value is no longer offered -- choose one");
        return required ? QStringLiteral("Required") : QString();
    });
    return field;
}

QList<QPair<QString, QString>> cpsOptionItems(const QList<QJsonObject> &options)
{
    QList<QPair<QString, QString>> items;
    for (const QJsonObject &o : options) {
        const QString value = valueText(o.value(QStringLiteral("value")));
        const QString label = valueText(o.value(QStringLiteral("label")));
        items.append({value, label.isEmpty() ? value : label});
    }
    return items;
}

QWidget *cpsGrid(const QList<RecoveryCell> &cells)
{
    return new RecoveryGrid(cells);
}

RecoveryReadOnly *cpsReadOnly(CpsRefreshers &refreshers, const QString &label,
                              std::function<QString()> value,
                              const RecoveryReadOnlyOptions &options, const QString &objectName)
{
    auto *field = new RecoveryReadOnly(label, value(), options);
    field->setObjectName(objectName);
    QPointer<RecoveryReadOnly> guard(field);
    refreshers.append([guard, value] {
        if (guard && guard->value() != value())
            guard->setValue(value());
    });
    return field;
}

// Company options of a case's company field.
struct CpsCompanySearch
{
    QList<QJsonObject> results;
    int serial = 0;
    QPointer<QStringListModel> model;
    QPointer<QCompleter> completer;
};

QCoro::Task<> cpsSearchCompanies(std::shared_ptr<CpsCompanySearch> search, QString query)
{
    const int serial = ++search->serial;
    QList<QJsonObject> found;
    try {
        {
            auto awaiting = PhysicalShareSaleService::searchCompanies(query);
            auto awaited = co_await std::move(awaiting);
            found = std::move(awaited);
        }
    } catch (...) {
        found.clear(); // a failed search offers nothing
    }
    if (serial != search->serial || !search->model || !search->completer)
        co_return;
    search->results = found;
    QStringList texts;
    for (const QJsonObject &c : std::as_const(found)) {
        const QString details = CaseForm::detailsOf(c);
        texts.append(details.isEmpty()
                         ? CaseForm::nameOf(c)
                         : QString(CaseForm::nameOf(c) + QStringLiteral(" -- ") + details));
    }
    search->model->setStringList(texts);
    if (found.isEmpty())
        search->completer->popup()->hide();
    else
        search->completer->complete();
}

} // namespace

struct PhysicalShareCasePaymentScreen::Ui
{
    QPointer<RecoverySheetLayout> layout;
    QList<QPointer<RecoverySheetSection>> sections;
    QList<QPointer<RecoveryPanelCheck>> checks;
    QPointer<QLabel> panelCount;
    QPointer<RecoverySheetBar> bar;
    QPointer<QLabel> agreementNote;
    CpsRefreshers refreshers;
};

namespace {

QString caseFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PhysicalShareSaleException &e) {
        return e.message();
    } catch (...) {
        return kGenericFailure;
    }
}

QCoro::Task<send::Outcome> saveCasePayment(qint64 dealId, QJsonObject body)
{
    QJsonObject answer;
    std::exception_ptr failure;
    try {
        {
            auto awaiting = PhysicalShareSaleService::saveCase(dealId, body);
            auto awaited = co_await std::move(awaiting);
            answer = std::move(awaited);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return recovery_send::outcomeOf(failure, caseFailureText(failure));
    co_return send::Outcome::done(answer);
}

// After a save timed out: the case record read again differs from the one that was opened.
QCoro::Task<send::CheckResult> reloadCasePayment(qint64 dealId, QJsonObject opened)
{
    const QJsonObject record = co_await PhysicalShareSaleService::fetchCase(dealId);
    if (record != opened)
        co_return send::CheckResult::found(record);
    co_return send::CheckResult::notFound();
}

} // namespace

PhysicalShareCasePaymentScreen::PhysicalShareCasePaymentScreen(std::optional<qint64> dealId,
                                                               QWidget *parent)
    : QWidget(parent), m_dealId(dealId), m_ui(std::make_unique<Ui>())
{
    setObjectName(QStringLiteral("physicalShareCasePaymentScreen"));
    m_live = new LiveState(this, this);
    m_send = new send::SendGuard(
        this, {QStringLiteral("the Case and Payment Details"), QStringLiteral("saved")});
    m_send->setShowsErrors(false); // a failed save opens its own dialog
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { setSaving(busy); });
    m_leave = new LeaveGuard(this);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    m_root->addWidget(recovery_form_widgets::recoveryAppBar(
        QStringLiteral("Case and Payment Details"), {}, this));
    auto *pageHolder = new QWidget;
    m_pageColumn = new QVBoxLayout(pageHolder);
    m_pageColumn->setContentsMargins(0, 0, 0, 0);
    m_pageColumn->setSpacing(0);
    m_view = new LoadedStateView(pageHolder, this);
    m_view->setObjectName(QStringLiteral("caseState"));
    connect(m_view, &LoadedStateView::retryRequested, this, [this] { load(); });
    m_root->addWidget(m_view, 1);
    // Back waits while a save runs; otherwise the leave guard asks when the sheet holds changes.
    Navigator::setBackHandler(this, [this] {
        syncLeave();
        return m_saving;
    });
    rebuild();
    QTimer::singleShot(0, this, [this] { load(); });
}

PhysicalShareCasePaymentScreen::~PhysicalShareCasePaymentScreen() = default;

QString PhysicalShareCasePaymentScreen::failureText(std::exception_ptr error) const
{
    return caseFailureText(error);
}

// ---- dirty tracking and leaving

bool PhysicalShareCasePaymentScreen::isDirty() const
{
    if (m_loading || m_loadError || !m_clean)
        return false;
    return m_sheet.snapshot() != *m_clean;
}

void PhysicalShareCasePaymentScreen::markClean()
{
    m_clean = m_sheet.snapshot();
    m_leave->markClean();
}

// The leave guard holds what the sheet's snapshot says: changed since opened or saved.
void PhysicalShareCasePaymentScreen::syncLeave()
{
    recovery_sheet_page::syncLeave(m_leave, isDirty());
}

QCoro::Task<bool> PhysicalShareCasePaymentScreen::confirmDiscard()
{
    syncLeave();
    co_return co_await m_leave->confirm();
}

void PhysicalShareCasePaymentScreen::leave()
{
    recovery_sheet_page::close(this, m_leave);
}

void PhysicalShareCasePaymentScreen::requestClose()
{
    if (m_saving)
        return;
    syncLeave();
    m_leave->leave();
}

// ---- loading and opening

QCoro::Task<> PhysicalShareCasePaymentScreen::load()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    const int shown = m_view->begin();
    m_loading = true;
    m_loadError.reset();
    rebuild();
    QJsonObject options;
    try {
        {
            auto awaiting = PhysicalShareSaleService::fetchCaseOptions();
            auto awaited = co_await std::move(awaiting);
            options = std::move(awaited);
        }
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!self || !m_live->isLive() || !m_view->isCurrent(shown))
            co_return;
        m_loadError = message;
        m_loading = false;
        m_view->fail(shown, message);
        rebuild();
        co_return;
    }
    std::optional<QJsonObject> approval;
    try {
        {
            auto awaiting = PhysicalShareSaleService::fetchApprovalOptions();
            auto awaited = co_await std::move(awaiting);
            approval = std::move(awaited);
        }
    } catch (...) {
        approval.reset(); // asked again when the approvers are picked
    }
    // A newer load has the last word: an older answer changes nothing.
    if (!self || !m_live->isLive() || !m_view->isCurrent(shown))
        co_return;
    m_sheet.takeOptions(options);
    m_approvalOptions = approval;
    m_view->succeed(shown, 1);
    m_loading = false;
    markClean();
    rebuild();
    if (!m_dealId || m_dealOpened)
        co_return;
    m_dealOpened = true;
    for (const QJsonObject &item : std::as_const(m_sheet.deals)) {
        if (recovery_approval_widgets::integerId(item.value(QStringLiteral("id"))) == *m_dealId) {
            const std::optional<QJsonObject> target = item;
            co_await open(target);
            co_return;
        }
    }
    app_messages::showErrorMessage(QStringLiteral("That deal is not open to you here."));
}

void PhysicalShareCasePaymentScreen::clearDeal()
{
    m_sheet.deal.reset();
    m_dealLoaded = false;
    m_agreementNote.reset();
    m_sheet.fill({});
    markClean();
}

QCoro::Task<> PhysicalShareCasePaymentScreen::pickDeal(std::optional<QJsonObject> item)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving)
        co_return;
    const QString before =
        m_sheet.deal ? valueText(m_sheet.deal->value(QStringLiteral("id"))) : QString();
    const QString after = item ? valueText(item->value(QStringLiteral("id"))) : QString();
    if (before == after)
        co_return;
    const bool go = co_await confirmDiscard();
    if (!self || !m_live->isLive())
        co_return;
    if (!go) {
        rebuild(); // the picker shows the open deal again
        co_return;
    }
    co_await open(item);
}

QCoro::Task<> PhysicalShareCasePaymentScreen::open(std::optional<QJsonObject> item)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (!item) {
        clearDeal();
        rebuild();
        co_return;
    }
    const auto id = recovery_approval_widgets::integerId(item->value(QStringLiteral("id")));
    if (!id)
        co_return;
    // The form of the previous deal goes at once: nothing of it may be saved on this one.
    m_sheet.fill({});
    m_sheet.deal = *item;
    m_dealLoaded = false;
    m_opening = true;
    m_agreementNote.reset();
    markClean();
    rebuild();
    QJsonObject record;
    try {
        {
            auto awaiting = PhysicalShareSaleService::fetchCase(*id);
            auto awaited = co_await std::move(awaiting);
            record = std::move(awaited);
        }
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!self || !m_live->isLive() || m_sheet.dealId() != id)
            co_return;
        m_opening = false;
        clearDeal();
        rebuild();
        app_messages::showErrorMessage(message);
        co_return;
    }
    if (!self || !m_live->isLive() || m_sheet.dealId() != id)
        co_return;
    const QJsonValue deal = record.value(QStringLiteral("deal"));
    m_sheet.deal = deal.isObject() ? deal.toObject() : *item;
    m_sheet.fill(record);
    m_openedCase = record;
    m_send->reset(); // another deal
    m_opening = false;
    m_dealLoaded = true;
    markClean();
    // A fill from the agreement that starts at once draws the page itself.
    const bool fillsNow = !m_sheet.caseSavedAt && !m_fetching &&
                          m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false);
    if (!fillsNow)
        rebuild();
    if (!m_sheet.caseSavedAt) {
        co_await fetchFromAgreement(true);
    } else if (m_sheet.deal && m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false)) {
        co_await loadSchedule(*id);
    }
}

// ---- the signed agreement

QCoro::Task<> PhysicalShareCasePaymentScreen::fetchFromAgreement(bool quiet)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    const auto id = m_sheet.dealId();
    if (!id || m_fetching || !m_dealLoaded)
        co_return;
    if (!m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false)) {
        m_agreementNote = kCpsNoAgreement;
        // Only the note changes: the page stays as it is.
        if (m_ui->agreementNote)
            m_ui->agreementNote->setText(*m_agreementNote);
        else
            rebuild();
        co_return;
    }
    m_fetching = true;
    m_agreementNote.reset();
    rebuild();
    QJsonObject answer;
    try {
        {
            auto awaiting = PhysicalShareSaleService::fetchCaseFromAgreement(*id);
            auto awaited = co_await std::move(awaiting);
            answer = std::move(awaited);
        }
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!self || !m_live->isLive())
            co_return;
        m_fetching = false;
        if (m_sheet.dealId() == id)
            m_agreementNote = message;
        rebuild();
        co_return;
    }
    if (!self || !m_live->isLive())
        co_return;
    m_fetching = false;
    if (m_sheet.dealId() != id) {
        rebuild();
        co_return;
    }
    const QString note = valueText(answer.value(QStringLiteral("note"))).trimmed();
    int cases = 0;
    for (const QJsonValue &c : answer.value(QStringLiteral("cases")).toArray())
        cases += c.isObject() ? 1 : 0;
    const bool keepClean = quiet && !isDirty();
    const int n = m_sheet.fillFromAgreement(answer);
    if (keepClean)
        markClean();
    if (!note.isEmpty()) {
        m_agreementNote = note;
    } else if (n > 0) {
        QString text = QString::number(n) +
                       (n == 1 ? QStringLiteral(" detail") : QStringLiteral(" details")) +
                       QStringLiteral(" filled from the agreement");
        if (cases > 1)
            text += QStringLiteral(" across %1 cases").arg(cases);
        m_agreementNote = QString(text + QStringLiteral(". Check them before saving."));
    } else {
        m_agreementNote = QStringLiteral("Nothing more to fill from the agreement.");
    }
    rebuild();
    if (n > 0) {
        app_messages::showSuccessMessage(
            cases > 1 ? QStringLiteral("Filled %1 from the agreement, %2 cases.").arg(n).arg(cases)
                      : QStringLiteral("Filled %1 from the agreement.").arg(n));
    } else if (!quiet && !note.isEmpty()) {
        app_messages::showErrorMessage(note);
    }
}

QCoro::Task<> PhysicalShareCasePaymentScreen::loadSchedule(qint64 dealId)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    QJsonObject answer;
    try {
        {
            auto awaiting = PhysicalShareSaleService::fetchCaseFromAgreement(dealId);
            auto awaited = co_await std::move(awaiting);
            answer = std::move(awaited);
        }
    } catch (...) {
        co_return; // the shares only add notes; the sheet works without them
    }
    if (!self || !m_live->isLive() || m_sheet.dealId() != dealId)
        co_return;
    m_sheet.mergeSchedule(answer);
    rebuild();
}

// ---- saving

bool PhysicalShareCasePaymentScreen::canSave() const
{
    return m_sheet.deal && m_dealLoaded && !m_saving && !m_opening && !m_fetching;
}

void PhysicalShareCasePaymentScreen::setSaving(bool saving)
{
    m_saving = saving;
    rebuild();
}

QCoro::Task<std::optional<RecoveryApprovalPick>> PhysicalShareCasePaymentScreen::askApprovers()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (!m_approvalOptions) {
        try {
            {
                auto awaiting = PhysicalShareSaleService::fetchApprovalOptions();
                auto awaited = co_await std::move(awaiting);
                m_approvalOptions = std::move(awaited);
            }
        } catch (...) {
            const QString message = failureText(std::current_exception());
            if (self && m_live->isLive())
                app_messages::showErrorMessage(message);
            co_return std::nullopt;
        }
    }
    if (!self || !m_live->isLive())
        co_return std::nullopt;
    const QString username = (co_await TokenStorage::getUsername()).value_or(QString());
    if (!self || !m_live->isLive())
        co_return std::nullopt;
    // The submitter never approves their own deal.
    const QJsonObject options =
        recovery_approval_rules::withoutSubmitter(*m_approvalOptions, username);
    const auto pick = co_await recovery_approval_widgets::showRecoveryApprovalPicker(this, options);
    if (!pick || !self || !m_live->isLive())
        co_return std::nullopt;
    const QString problem = recovery_approval_rules::pickProblem(*pick, options);
    if (!problem.isEmpty()) {
        app_messages::showErrorMessage(problem);
        co_return std::nullopt;
    }
    co_return pick;
}

QCoro::Task<bool> PhysicalShareCasePaymentScreen::confirmSaveOver()
{
    QString label = valueText(m_sheet.deal->value(QStringLiteral("status_label"))).trimmed();
    if (label.isEmpty())
        label = valueText(m_sheet.deal->value(QStringLiteral("status")));
    auto *dialog = new recovery_sheet_dialogs::ModalDialog(this);
    dialog->setObjectName(QStringLiteral("confirmSaveDecided"));
    const auto frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Save changes to this deal?"));
    frame.content->addWidget(recovery_sheet_dialogs::plainLabel(
        QStringLiteral(
            "This deal is %1. Its Case and Payment Details are saved on it as they stand.")
            .arg(label),
        dialog));
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("confirmCancel"), QStringLiteral("Cancel"), QDialog::Rejected));
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("confirmSave"), QStringLiteral("Save changes"), QDialog::Accepted));
    const int code = co_await recovery_sheet_dialogs::run(dialog);
    co_return code == QDialog::Accepted;
}

QCoro::Task<> PhysicalShareCasePaymentScreen::save()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving || m_opening || m_fetching)
        co_return;
    const bool valid = m_ui->layout && RecoveryField::validateAll(m_ui->layout);
    const auto id = m_sheet.dealId();
    if (!valid || !id || !m_dealLoaded) {
        app_messages::showErrorMessage(kFillHighlighted);
        co_return;
    }
    const bool submits = m_sheet.toSubmit();
    if (!submits) {
        const bool go = co_await confirmSaveOver();
        if (!go || !self || !m_live->isLive())
            co_return;
    }
    std::optional<RecoveryApprovalPick> pick;
    if (submits && !recovery_approval_widgets::recoveryHasApprovers(*m_sheet.deal)) {
        {
            auto awaiting = askApprovers();
            auto awaited = co_await std::move(awaiting);
            pick = std::move(awaited);
        }
        if (!pick || !self || !m_live->isLive())
            co_return;
    }
    const bool correcting = m_sheet.correcting();
    const QJsonObject body = m_sheet.payload(pick);
    const qint64 dealId = *id;
    send::SendStep step = [dealId, body](QString) { return saveCasePayment(dealId, body); };
    const QJsonObject opened = m_openedCase;
    send::CheckStep check = [dealId, opened] { return reloadCasePayment(dealId, opened); };
    const QByteArray fingerprint = send::fingerprint(body);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await sending;
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        co_await recovery_sheet_page::showCouldNotSave(this, outcome.message);
        co_return;
    }
    if (!outcome.ok())
        co_return; // not confirmed: the guard has said so; the sheet stays as typed
    const QJsonObject answer = outcome.reply;
    markClean();
    const QJsonValue dealValue = answer.value(QStringLiteral("deal"));
    const QJsonObject deal = dealValue.isObject() ? dealValue.toObject() : *m_sheet.deal;
    if (answer.value(QStringLiteral("sent_for_approval")).toBool(false)) {
        QJsonObject info = deal;
        QJsonArray codes;
        for (const QJsonValue &c : answer.value(QStringLiteral("cases")).toArray()) {
            const QString code = valueText(c.toObject().value(QStringLiteral("deal_code")));
            if (c.isObject() && !code.isEmpty())
                codes.append(code);
        }
        info.insert(QStringLiteral("deal_codes"), codes);
        rebuild();
        co_await showSubmitted(info, correcting);
        if (!self || !m_live->isLive())
            co_return;
    } else {
        QString state = valueText(deal.value(QStringLiteral("status_label"))).trimmed();
        if (state.isEmpty())
            state = valueText(deal.value(QStringLiteral("status"))).trimmed();
        QString message = QStringLiteral("Case and Payment Details saved.");
        if (!state.isEmpty())
            message += QStringLiteral(" Status: ") + state + QLatin1Char('.');
        app_messages::showSuccessMessage(message);
    }
    clearDeal();
    co_await load();
}

QCoro::Task<> PhysicalShareCasePaymentScreen::showSubmitted(QJsonObject info, bool correcting)
{
    QStringList codes;
    for (const QJsonValue &c : info.value(QStringLiteral("deal_codes")).toArray())
        codes.append(valueText(c));
    if (codes.isEmpty()) {
        const QString code = valueText(info.value(QStringLiteral("deal_code")));
        if (!code.isEmpty())
            codes.append(code);
    }
    auto *dialog = new recovery_sheet_dialogs::ModalDialog(this);
    dialog->setObjectName(QStringLiteral("caseSubmitted"));
    auto *icon = recovery_look::iconLabel(
        QStringLiteral("check_circle"), recovery_look::color(recovery_look::sentGreen), 40, dialog);
    const auto frame =
        recovery_dialogs::buildFrame(dialog,
                                     correcting ? QStringLiteral("Sent for approval again")
                                                : QStringLiteral("Submitted for approval"),
                                     icon, 340);
    auto codeRow = [&](const QString &label, const QString &code) {
        auto *row = new QHBoxLayout;
        QLabel *name =
            recovery_sheet_dialogs::plainLabel(label, dialog, QStringLiteral("submittedLabel"));
        name->setFixedWidth(120);
        recovery_sheet_page::tint(name, recovery_look::slate);
        row->addWidget(name);
        QLabel *value =
            recovery_sheet_dialogs::plainLabel(code, dialog, QStringLiteral("submittedCode"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        row->addWidget(value, 1);
        auto *copy = new QToolButton(dialog);
        copy->setObjectName(QStringLiteral("submittedCopy"));
        copy->setText(QStringLiteral("Copy"));
        copy->setToolTip(QStringLiteral("Copy"));
        QObject::connect(copy, &QToolButton::clicked, dialog,
                         [code] { QApplication::clipboard()->setText(code); });
        row->addWidget(copy);
        frame.content->addLayout(row);
    };
    for (qsizetype i = 0; i < codes.size(); ++i)
        codeRow(codes.size() == 1 ? QStringLiteral("Deal Code")
                                  : QStringLiteral("Case %1").arg(i + 1),
                codes[i]);
    codeRow(QStringLiteral("Agreement Code"),
            valueText(info.value(QStringLiteral("agreement_code"))));
    const QString approvers = recovery_approval_widgets::recoveryApproversLabel(info);
    QLabel *waits = recovery_sheet_dialogs::plainLabel(
        approvers.isEmpty()
            ? QStringLiteral(
                  "It waits in Recovery of Shares Sale Approval until it is approved or rejected.")
            : QString(
                  QStringLiteral("It waits for ") + approvers +
                  QStringLiteral(
                      " in Recovery of Shares Sale Approval until it is approved or rejected.")),
        dialog, QStringLiteral("submittedWaits"));
    waits->setAlignment(Qt::AlignCenter);
    recovery_sheet_page::tint(waits, recovery_look::slate);
    frame.content->addWidget(waits);
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("caseSubmittedOk"), QStringLiteral("OK"), QDialog::Accepted));
    co_await recovery_sheet_dialogs::run(dialog);
}

// ---- other payments and the associate's commission

QCoro::Task<> PhysicalShareCasePaymentScreen::pickOtherPayments(std::shared_ptr<CaseForm> form)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving)
        co_return;
    RecoveryChecklistOptions options;
    for (const QString &name : std::as_const(m_sheet.otherPaymentOptions))
        options.append({name, name});
    const QStringList ticked = form ? form->otherPayments : m_sheet.otherPayments;
    const QString title = QStringLiteral("Other Payment");
    const auto picked =
        co_await recovery_form_widgets::showRecoveryChecklist(this, options, ticked, title);
    if (!picked || !self || !m_live->isLive())
        co_return;
    if (form)
        form->otherPayments = *picked;
    else
        m_sheet.otherPayments = *picked;
    rebuild();
}

QCoro::Task<> PhysicalShareCasePaymentScreen::editBaCommission()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving || !m_sheet.dealHasAssociate())
        co_return;
    const qint64 caseValue = m_sheet.caseValue();
    const qint64 charges = m_sheet.charges();
    const bool wasSet = !m_sheet.baCommissionPercent.trimmed().isEmpty();
    std::optional<double> chargesPct;
    if (m_sheet.cases.size() == 1)
        chargesPct = case_money::number(m_sheet.cases.first()->chargesPercent);

    auto *dialog = new recovery_sheet_dialogs::GuardedDialog(this);
    dialog->setObjectName(QStringLiteral("baCommissionDialog"));
    const auto frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("BA Commission"), nullptr, 380);
    frame.content->addWidget(recovery_sheet_dialogs::plainLabel(
        QStringLiteral("The associate's share of the Charges -- the Charges being the "
                       "Charges % of the Case Value, plus any fixed fee."),
        dialog));
    auto figure = [&](const QString &label, const QString &value, bool strong,
                      const QString &objectName) {
        auto *row = new QHBoxLayout;
        QLabel *name =
            recovery_sheet_dialogs::plainLabel(label, dialog, objectName + QStringLiteral("Label"));
        QLabel *amount = recovery_sheet_dialogs::plainLabel(value, dialog, objectName);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (strong) {
            QFont f = amount->font();
            f.setBold(true);
            amount->setFont(f);
            name->setFont(f);
            recovery_sheet_page::tint(amount, recovery_look::brandBlue);
        }
        row->addWidget(name, 1);
        row->addWidget(amount);
        frame.content->addLayout(row);
        return std::make_pair(name, amount);
    };
    figure(QStringLiteral("Case Value"), cpsRupees(caseValue), false,
           QStringLiteral("baCaseValue"));
    figure(chargesPct ? QString(QStringLiteral("Charges (") + case_money::percentText(*chargesPct) +
                                QStringLiteral("%)"))
                      : QStringLiteral("Charges"),
           cpsRupees(charges), false, QStringLiteral("baCharges"));
    auto *editor = new QLineEdit(dialog);
    editor->setObjectName(QStringLiteral("baCommissionEditor"));
    editor->setText(m_sheet.baCommissionPercent);
    editor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d*\\.?\\d{0,2}")), editor));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Enter BA Commission %");
    recovery_form_widgets::recoveryInput(look).apply(editor);
    RecoveryFieldOptions fieldOptions;
    fieldOptions.required = true;
    auto *field =
        new RecoveryField(QStringLiteral("BA Commission %"), editor, fieldOptions, dialog);
    frame.content->addWidget(field);
    QLabel *error =
        recovery_sheet_dialogs::plainLabel(QString(), dialog, QStringLiteral("baCommissionError"));
    recovery_sheet_page::tint(error, recovery_look::errorRed);
    frame.content->addWidget(error);
    const auto result = figure(QStringLiteral("BA Commission"), cpsRupees(0), true,
                               QStringLiteral("baCommissionResult"));
    if (wasSet)
        frame.actions->addWidget(recovery_sheet_dialogs::button(dialog, QStringLiteral("baRemove"),
                                                                QStringLiteral("Remove"), 2));
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("baCancel"), QStringLiteral("Cancel"), QDialog::Rejected));
    QPushButton *apply = recovery_sheet_dialogs::button(dialog, QStringLiteral("baApply"),
                                                        QStringLiteral("Apply"), QDialog::Accepted);
    frame.actions->addWidget(apply);

    auto valid = [editor] {
        const auto n = case_money::number(editor->text());
        return n && *n <= 100;
    };
    auto update = [editor, error, result, apply, valid, charges] {
        const QString t = editor->text().trimmed();
        const auto n = case_money::number(t);
        error->setText(t.isEmpty() ? QString()
                       : !n        ? QStringLiteral("Enter a number")
                       : *n > 100  ? QStringLiteral("Cannot be over 100")
                                   : QString());
        error->setVisible(!error->text().isEmpty());
        apply->setEnabled(valid());
        if (valid()) {
            result.first->setText(QStringLiteral("BA Commission (") + case_money::percentText(*n) +
                                  QStringLiteral("% of Charges)"));
            result.second->setText(cpsRupees(case_money::percentOf(charges, t)));
        } else {
            result.first->setText(QStringLiteral("BA Commission"));
            result.second->setText(cpsRupees(0));
        }
    };
    QObject::connect(editor, &QLineEdit::textChanged, dialog, update);
    QObject::connect(editor, &QLineEdit::returnPressed, dialog, [dialog, valid] {
        if (valid())
            dialog->accept();
    });
    auto typed = std::make_shared<QString>(editor->text());
    QObject::connect(editor, &QLineEdit::textChanged, dialog,
                     [typed](const QString &t) { *typed = t; });
    update();
    editor->setFocus();
    const int code = co_await recovery_sheet_dialogs::run(dialog);
    if (!self || !m_live->isLive())
        co_return;
    if (code == QDialog::Accepted)
        m_sheet.baCommissionPercent = typed->trimmed();
    else if (code == 2)
        m_sheet.baCommissionPercent.clear(); // Due To Associate keeps its amount, typed from now on
    else
        co_return;
    m_sheet.applyBaCommission();
    rebuild();
}

// ---- drawing

void PhysicalShareCasePaymentScreen::rebuild()
{
    const int scroll = recovery_sheet_page::scrolled(m_ui->layout);
    recovery_sheet_page::replace(m_pageColumn, m_body, [this]() -> QWidget * {
        m_ui = std::make_unique<Ui>();
        // Loading and a failed load are the loaded state's; the sheet is built once options came.
        return m_loading || m_loadError ? nullptr : buildSheet();
    });
    recovery_sheet_page::keepScroll(m_ui->layout, scroll);
    refresh();
}

void PhysicalShareCasePaymentScreen::refresh()
{
    syncLeave();
    for (const auto &refresher : std::as_const(m_ui->refreshers))
        refresher();
    const bool flags[] = {m_sheet.deal.has_value(), m_sheet.caseBriefReady(),
                          m_sheet.paymentReady()};
    const int ready = int(flags[0]) + int(flags[1]) + int(flags[2]);
    for (int i = 0; i < m_ui->sections.size() && i < 3; ++i) {
        if (m_ui->sections[i])
            m_ui->sections[i]->setDone(flags[i]);
    }
    for (int i = 0; i < m_ui->checks.size() && i < 3; ++i) {
        if (!m_ui->checks[i])
            continue;
        m_ui->checks[i]->setState(flags[i] ? RecoveryCheck::done : RecoveryCheck::missing);
        m_ui->checks[i]->setDetail(flags[i] ? QStringLiteral("Done") : QStringLiteral("To fill"));
    }
    if (m_ui->panelCount)
        m_ui->panelCount->setText(QStringLiteral("%1 of 3 ready").arg(ready));
    if (m_ui->bar) {
        m_ui->bar->setCaption(
            QStringLiteral("Total Payment  \u00B7  %1 of 3 sections ready").arg(ready));
        m_ui->bar->setValue(cpsRupees(m_sheet.grandTotal()));
    }
}

QString PhysicalShareCasePaymentScreen::saveLabel(bool shortLabel) const
{
    if (!m_sheet.toSubmit())
        return QStringLiteral("Save changes");
    if (m_sheet.correcting())
        return shortLabel ? QStringLiteral("Save & Resend")
                          : QStringLiteral("Save and Send for Approval Again");
    return shortLabel ? QStringLiteral("Save & Submit")
                      : QStringLiteral("Save and Submit for Approval");
}

QWidget *PhysicalShareCasePaymentScreen::saveButton(bool shortLabel, bool onDark)
{
    auto *button = new RecoverySubmitButton(
        saveLabel(shortLabel), m_saving,
        canSave() ? std::function<void()>([this] { save(); }) : std::function<void()>(), onDark);
    button->setObjectName(onDark ? QStringLiteral("panelSave") : QStringLiteral("barSave"));
    return button;
}

QWidget *PhysicalShareCasePaymentScreen::buildSheet()
{
    auto *header = new RecoverySheetHeader(
        QStringLiteral("Recovery of Shares"), QStringLiteral("Case and Payment Details"),
        QStringLiteral("Case and payment"),
        QStringLiteral("The certificates, the company and what the client pays, for a Recovery of "
                       "Shares Sale already submitted."));
    const bool flags[] = {m_sheet.deal.has_value(), m_sheet.caseBriefReady(),
                          m_sheet.paymentReady()};
    QList<QWidget *> sections;
    auto *s1 = new RecoverySheetSection(
        1, QStringLiteral("Deal"),
        QStringLiteral("Pick the Agreement Code of the Recovery of Shares Sale to fill these for."),
        dealCells(), flags[0]);
    m_ui->sections.append(s1);
    sections.append(s1);
    if (m_sheet.deal) {
        const int count = int(m_sheet.cases.size());
        auto *s2 = new RecoverySheetSection(
            2, QStringLiteral("Case Brief Details"),
            count > 1
                ? QStringLiteral("%1 cases -- each its certificates, company, RTA and charges.")
                      .arg(count)
                : QStringLiteral("The certificates, the company, its RTA and the charges."),
            caseBriefCells(), flags[1]);
        QString subtitle = QStringLiteral("GST and what the client pays.");
        if (m_sheet.perCaseMode())
            subtitle = QStringLiteral("Each case paid for on its own.");
        else if (count > 1)
            subtitle = QStringLiteral("One payment for all %1 cases.").arg(count);
        auto *s3 = new RecoverySheetSection(3, QStringLiteral("Payment Details"), subtitle,
                                            paymentCells(), flags[2]);
        m_ui->sections.append(s2);
        m_ui->sections.append(s3);
        sections.append(s2);
        sections.append(s3);
    }
    m_ui->bar = new RecoverySheetBar(QString(), QString(), saveButton(true, false));
    // Made on the screen, so that putting it in place does not restyle it once more.
    auto *layout = new RecoverySheetLayout(
        header, sections, static_cast<RecoverySidePanel *>(buildPanel()), m_ui->bar, this);
    layout->setBusy(m_opening);
    m_ui->layout = layout;
    // Every control stays visible but none can be changed while a save runs.
    layout->contentArea()->widget()->setEnabled(!m_saving);
    return layout;
}

QWidget *PhysicalShareCasePaymentScreen::dealCells()
{
    QList<RecoveryCell> cells;
    const QJsonObject deal = m_sheet.deal.value_or(QJsonObject());
    auto text = [deal](const char *key) { return valueText(deal.value(QLatin1String(key))); };
    if (m_sheet.correcting()) {
        RecoveryRejectionNote::Params params;
        params.subject = recovery_approval_widgets::recoveryRejectedWhat(deal);
        params.decidedBy = deal.value(QStringLiteral("decided_by"));
        params.reason = text("decision_remarks");
        params.approverName = recovery_approval_widgets::recoveryApproversLabel(deal);
        auto *note = new RecoveryRejectionNote(params);
        note->setObjectName(QStringLiteral("caseRejectionNote"));
        cells.append({note, 12});
    }
    cells.append({dealPicker(), 6});
    RecoveryReadOnlyOptions autoValue;
    autoValue.autoValue = true;
    cells.append(
        {cpsReadOnly(
             m_ui->refreshers, QStringLiteral("Client"), [text] { return text("client_name"); },
             autoValue, QStringLiteral("dealClient")),
         3});
    cells.append(
        {cpsReadOnly(
             m_ui->refreshers, QStringLiteral("Deal Status"),
             [text] { return text("status_label"); }, autoValue, QStringLiteral("dealStatus")),
         3});
    if (m_sheet.deal) {
        if (recovery_approval_widgets::recoveryHasApprovers(deal)) {
            auto *line =
                new RecoveryReadOnly(m_sheet.toSubmit() ? QStringLiteral("Goes For Approval To")
                                                        : QStringLiteral("Sent For Approval To"),
                                     recovery_approval_widgets::recoveryApproversLabel(deal));
            line->setObjectName(QStringLiteral("dealApprovers"));
            cells.append({line, 6});
        }
        CpsTextArgs ar;
        ar.objectName = QStringLiteral("oldArCode");
        auto touched = [this] { refresh(); };
        cells.append(
            {cpsTextInput(
                 m_ui->refreshers, QStringLiteral("Old AR Code"),
                 [this]() -> QString & { return m_sheet.oldArCode; }, ar, m_saving, touched),
             4});
        CpsTextArgs dc;
        dc.objectName = QStringLiteral("oldDealCode");
        cells.append(
            {cpsTextInput(
                 m_ui->refreshers, QStringLiteral("Old Deal Code"),
                 [this]() -> QString & { return m_sheet.oldDealCode; }, dc, m_saving, touched),
             4});
        QString saved = QStringLiteral("Not filled in yet");
        if (m_sheet.caseSavedAt) {
            saved = date_utils::formatIst(*m_sheet.caseSavedAt);
            const QString by = m_sheet.caseSavedBy
                                   ? valueText(m_sheet.caseSavedBy->value(QStringLiteral("name")))
                                   : QString();
            if (!by.isEmpty())
                saved += QStringLiteral("  by ") + by;
        }
        auto *last = new RecoveryReadOnly(QStringLiteral("Last Saved"), saved);
        last->setObjectName(QStringLiteral("lastSaved"));
        cells.append({last, 4});
        cells.append({agreementRow(), 12});
    }
    return cpsGrid(cells);
}

QWidget *PhysicalShareCasePaymentScreen::dealPicker()
{
    auto *picker = new SearchableDropdown;
    picker->setObjectName(QStringLiteral("dealPicker"));
    QList<DropdownItem> items;
    for (const QJsonObject &d : std::as_const(m_sheet.deals)) {
        auto text = [&d](const char *key) {
            return valueText(d.value(QLatin1String(key))).trimmed();
        };
        const QStringList rejected = recovery_approval_widgets::recoveryRejectedCodes(d);
        QStringList parts;
        for (const QString &p :
             {text("client_name"), text("deal_code"), text("ar_code"), text("status_label")}) {
            if (!p.isEmpty())
                parts.append(p);
        }
        if (!rejected.isEmpty())
            parts.append(QStringLiteral("Rejected: ") + rejected.join(QStringLiteral(", ")));
        const QString tag = !rejected.isEmpty() ? QStringLiteral("To correct")
                            : d.value(QStringLiteral("case_saved")).toBool(false)
                                ? QStringLiteral("Filled")
                                : QStringLiteral("To fill");
        DropdownItem item;
        item.value = valueText(d.value(QStringLiteral("id")));
        item.text = text("agreement_code") + QStringLiteral(" - ") + text("client_name");
        item.detail = parts.join(kCpsDot) + kCpsDot + tag;
        items.append(item);
    }
    picker->setItems(items);
    // The field shows the chosen deal on one line; its details stay in the list.
    picker->setDetailInField(false);
    picker->setLabel(QStringLiteral("Agreement Code"));
    picker->setHint(m_sheet.deals.isEmpty() ? QStringLiteral("No deal to fill yet")
                                            : QStringLiteral("Select Agreement Code"));
    recovery_form_widgets::recoverySearchBox(
        QStringLiteral("Search agreement code, AR code, client or company"))
        .apply(picker);
    recovery_form_widgets::recoverySuffix().apply(picker);
    picker->setEmptyTexts(
        {QStringLiteral("No deal matches \u201C%1\u201D"), QStringLiteral("No deals")});
    const QList<QJsonObject> deals = m_sheet.deals;
    picker->setItemKeywords([deals](const QVariant &value) {
        for (const QJsonObject &d : deals) {
            if (valueText(d.value(QStringLiteral("id"))) != value.toString())
                continue;
            QStringList words;
            for (const char *key : {"agreement_code", "deal_code", "ar_code", "client_name",
                                    "client_code", "company"})
                words.append(valueText(d.value(QLatin1String(key))));
            words.append(recovery_approval_widgets::recoveryRejectedCodes(d));
            return words.join(QLatin1Char(' '));
        }
        return QString();
    });
    if (m_sheet.deal)
        picker->setValue(valueText(m_sheet.deal->value(QStringLiteral("id"))));
    picker->setEnabled(!m_saving);
    connect(picker, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        for (const QJsonObject &d : std::as_const(m_sheet.deals)) {
            if (valueText(d.value(QStringLiteral("id"))) == value.toString()) {
                pickDeal(d);
                return;
            }
        }
    });
    RecoveryFieldOptions options;
    options.required = true;
    auto *field = new RecoveryField(QStringLiteral("Agreement Code"), picker, options);
    field->setValidator(
        [this] { return m_sheet.deal ? QString() : QStringLiteral("Select a deal"); });
    return field;
}

QWidget *PhysicalShareCasePaymentScreen::agreementRow()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const bool hasAgreement = m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false);
    if (m_fetching) {
        line->addWidget(new Spinner(16, 2, recovery_look::color(recovery_look::brandBlue), row));
    } else {
        auto *fetch = new QPushButton(QStringLiteral("Fetch from agreement"), row);
        fetch->setObjectName(QStringLiteral("fetchFromAgreement"));
        fetch->setEnabled(!m_saving && hasAgreement && m_dealLoaded);
        connect(fetch, &QPushButton::clicked, this, [this] { fetchFromAgreement(false); });
        line->addWidget(fetch);
    }
    QString note;
    if (m_fetching)
        note =
            QStringLiteral("Looking for the cases and Payment Details in the signed agreement...");
    else if (m_agreementNote)
        note = *m_agreementNote;
    else
        note =
            hasAgreement
                ? QStringLiteral(
                      "Fills the boxes still empty from the signed agreement, every case it lists.")
                : kCpsNoAgreement;
    QLabel *label = recovery_sheet_dialogs::plainLabel(note, row, QStringLiteral("agreementNote"));
    recovery_sheet_page::tint(label, recovery_look::slate);
    m_ui->agreementNote = label;
    line->addWidget(label, 1);
    return row;
}

QWidget *PhysicalShareCasePaymentScreen::caseBriefCells()
{
    QList<RecoveryCell> cells;
    for (int i = 0; i < m_sheet.cases.size(); ++i) {
        const auto &form = m_sheet.cases[i];
        if (m_sheet.cases.size() > 1 || !form->dealCode.value_or(QString()).isEmpty())
            cells.append({caseHeading(i, true), 12});
        cells.append({caseCells(form), 12});
    }
    auto *add = new QPushButton(QStringLiteral("Add another case"));
    add->setObjectName(QStringLiteral("addCase"));
    add->setEnabled(!m_saving);
    recovery_form_widgets::recoveryCompactButton(add);
    connect(add, &QPushButton::clicked, this, [this] {
        m_sheet.addCase();
        rebuild();
    });
    auto *holder = new QWidget;
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(add);
    h->addStretch(1);
    cells.append({holder, 12});
    return cpsGrid(cells);
}

QWidget *PhysicalShareCasePaymentScreen::caseHeading(int index, bool removable)
{
    const std::shared_ptr<CaseForm> form = m_sheet.cases[index];
    auto *row = new QWidget;
    row->setObjectName(cpsIndexed(QStringLiteral("caseHeading"), index));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const QString code = form->dealCode.value_or(QString());
    if (!code.isEmpty() && m_sheet.deal &&
        recovery_approval_widgets::recoveryRejectedCodes(*m_sheet.deal).contains(code.trimmed())) {
        auto *chip =
            new RecoveryStatusChip(QStringLiteral("REJECTED"), QStringLiteral("Rejected"), row);
        chip->setObjectName(QStringLiteral("caseRejectedChip"));
        line->addWidget(chip);
    }
    auto headingText = [form, index] {
        QStringList parts{QStringLiteral("Case %1").arg(index + 1)};
        if (!form->dealCode.value_or(QString()).isEmpty())
            parts.append(*form->dealCode);
        if (!form->currentCompanyName.trimmed().isEmpty())
            parts.append(form->currentCompanyName.trimmed());
        return parts.join(kCpsDot);
    };
    QLabel *title =
        recovery_sheet_dialogs::plainLabel(headingText(), row, QStringLiteral("caseHeadingText"));
    title->setWordWrap(false);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QPointer<QLabel> guard(title);
    m_ui->refreshers.append([guard, headingText] {
        if (guard)
            guard->setText(headingText());
    });
    line->addWidget(title);
    auto *rule = new QFrame(row);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(
        QStringLiteral("color:%1;").arg(recovery_look::color(recovery_look::quietBorder).name()));
    line->addWidget(rule, 1);
    if (removable && index >= m_sheet.savedCaseCount) {
        auto *remove = new QToolButton(row);
        remove->setObjectName(cpsIndexed(QStringLiteral("removeCase"), index));
        remove->setText(QStringLiteral("\u2715"));
        remove->setToolTip(QStringLiteral("Remove this case"));
        remove->setEnabled(!m_saving && m_sheet.cases.size() >= 2);
        connect(remove, &QToolButton::clicked, this, [this, index] {
            m_sheet.removeCase(index);
            rebuild();
        });
        line->addWidget(remove);
    }
    return row;
}

QWidget *PhysicalShareCasePaymentScreen::caseCells(const std::shared_ptr<CaseForm> &form)
{
    const int index = int(m_sheet.cases.indexOf(form));
    QList<RecoveryCell> cells;
    CpsRefreshers &refreshers = m_ui->refreshers;
    auto touched = [this] { refresh(); };
    auto figures = [this, form] {
        m_sheet.recalculate(form.get());
        refresh();
    };
    auto textArgs = [index](const QString &name) {
        CpsTextArgs args;
        args.objectName = cpsIndexed(name, index);
        return args;
    };

    if (form->storedCaseType) {
        QString label = *form->storedCaseType;
        for (const QJsonObject &o : std::as_const(m_sheet.caseTypes)) {
            if (valueText(o.value(QStringLiteral("value"))) == label) {
                const QString shown = valueText(o.value(QStringLiteral("label")));
                label = shown.isEmpty() ? label : shown;
                break;
            }
        }
        auto *type = new RecoveryReadOnly(QStringLiteral("Case Type"), label);
        type->setObjectName(cpsIndexed(QStringLiteral("caseType"), index));
        cells.append({type, 8});
    } else {
        cells.append(
            {cpsDropdown(
                 QStringLiteral("Case Type"), cpsIndexed(QStringLiteral("caseType"), index),
                 form->caseType, cpsOptionItems(m_sheet.caseTypes), m_saving,
                 [this, form](const QString &v) {
                     form->caseType = v;
                     refresh();
                 },
                 QStringLiteral("Select Case")),
             8});
    }
    cells.append({cpsDropdown(
                      QStringLiteral("Expenses To Be Borne By"),
                      cpsIndexed(QStringLiteral("expensesBorneBy"), index), form->expensesBorneBy,
                      cpsOptionItems(m_sheet.expensesOptions), m_saving,
                      [this, form](const QString &v) {
                          form->expensesBorneBy = v;
                          refresh();
                      },
                      QStringLiteral("Select")),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("First Holder Name"),
                      [form]() -> QString & { return form->firstHolder; },
                      textArgs(QStringLiteral("firstHolder")), m_saving, touched),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Second Holder Name"),
                      [form]() -> QString & { return form->secondHolder; },
                      textArgs(QStringLiteral("secondHolder")), m_saving, touched),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Third Holder Name"),
                      [form]() -> QString & { return form->thirdHolder; },
                      textArgs(QStringLiteral("thirdHolder")), m_saving, touched),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Old Company Name"),
                      [form]() -> QString & { return form->oldCompany; },
                      textArgs(QStringLiteral("oldCompany")), m_saving, touched),
                  6});
    cells.append({companyField(form), 6});
    CpsTextArgs address = textArgs(QStringLiteral("registeredAddress"));
    address.required = true;
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Registered Address With RTA"),
             [form]() -> QString & { return form->registeredAddress; }, address, m_saving, touched),
         8});

    // The RTA picker; a stored registrar that is no longer offered must be chosen again.
    auto *rta = new SearchableDropdown;
    rta->setObjectName(cpsIndexed(QStringLiteral("rtaName"), index));
    QList<DropdownItem> rtaItems;
    for (const QString &name : std::as_const(m_sheet.rtaNames))
        rtaItems.append(DropdownItem{name, name, {}, {}});
    rta->setItems(rtaItems);
    rta->setLabel(QStringLiteral("RTA Name"));
    const bool staleRta = !m_sheet.rtaOffered(form->rtaName);
    rta->setHint(staleRta ? QString(*form->rtaName + QStringLiteral(" (stored, no longer offered)"))
                          : QStringLiteral("Select RTA"));
    recovery_form_widgets::recoverySearchBox(QStringLiteral("Search RTA")).apply(rta);
    recovery_form_widgets::recoverySuffix().apply(rta);
    if (form->rtaName && !staleRta)
        rta->setValue(*form->rtaName);
    rta->setEnabled(!m_saving);
    connect(rta, &SearchableDropdown::changed, this, [this, form](const QVariant &v) {
        if (v.isValid())
            form->rtaName = v.toString();
        refresh();
    });
    auto *rtaField = new RecoveryField(QStringLiteral("RTA Name"), rta);
    rtaField->setValidator([this, form] {
        return m_sheet.rtaOffered(form->rtaName)
                   ? QString()
                   : QStringLiteral("The stored RTA is no longer offered -- choose one");
    });
    cells.append({rtaField, 4});

    CpsTextArgs quantity = textArgs(QStringLiteral("quantity"));
    quantity.integer = quantity.required = true;
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Quantity"),
             [form]() -> QString & { return form->quantity; }, quantity, m_saving, figures),
         4});
    CpsTextArgs price = textArgs(QStringLiteral("price"));
    price.decimal = price.required = true;
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Price"),
                      [form]() -> QString & { return form->price; }, price, m_saving, figures),
                  4});
    RecoveryReadOnlyOptions computed;
    computed.required = computed.autoValue = true;
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("Case Value"),
                      [form] { return case_money::money(form->caseValue()); }, computed,
                      cpsIndexed(QStringLiteral("caseValue"), index)),
                  4});
    CpsTextArgs pct = textArgs(QStringLiteral("chargesPercent"));
    pct.decimal = pct.percent = true;
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Charges %"),
             [form]() -> QString & { return form->chargesPercent; }, pct, m_saving, figures),
         4});
    CpsTextArgs fee = textArgs(QStringLiteral("chargesAmount"));
    fee.decimal = true;
    fee.note = QStringLiteral("fixed fee");
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Charges Amount"),
             [form]() -> QString & { return form->chargesAmount; }, fee, m_saving, figures),
         4});
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("Charges"),
                      [form] { return case_money::money(form->charges()); }, computed,
                      cpsIndexed(QStringLiteral("charges"), index)),
                  4});
    return cpsGrid(cells);
}

QWidget *PhysicalShareCasePaymentScreen::companyField(const std::shared_ptr<CaseForm> &form)
{
    const int index = int(m_sheet.cases.indexOf(form));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(box);
    edit->setObjectName(cpsIndexed(QStringLiteral("company"), index));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Type the name, NSE symbol, BSE code or ISIN");
    look.icon = QStringLiteral("search");
    recovery_form_widgets::recoveryInput(look).apply(edit);
    edit->setText(form->currentCompanyName);
    edit->setEnabled(!m_saving);
    row->addWidget(edit, 1);
    QLabel *verified = recovery_look::iconLabel(
        QStringLiteral("verified"), recovery_look::color(recovery_look::statusGreen), 18, box);
    verified->setObjectName(QStringLiteral("companyVerified"));
    verified->setToolTip(QStringLiteral("From the company master"));
    verified->setVisible(form->company.has_value());
    row->addWidget(verified);
    column->addLayout(row);

    auto search = std::make_shared<CpsCompanySearch>();
    search->model = new QStringListModel(edit);
    search->completer = new QCompleter(search->model, edit);
    search->completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    search->completer->popup()->setMaximumSize(480, 260);
    search->completer->setWidget(edit);
    QPointer<QLabel> mark(verified);
    QPointer<QLineEdit> field(edit);
    connect(search->completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this, form, search, field](const QModelIndex &i) {
                if (i.row() < 0 || i.row() >= search->results.size())
                    return;
                form->pick(search->results.at(i.row()));
                ++search->serial; // an older search no longer shows
                if (field)
                    field->setText(form->currentCompanyName);
                refresh();
            });
    connect(edit, &QLineEdit::textEdited, this, [this, form, search](const QString &t) {
        form->currentCompanyName = t;
        const QString name = t.trimmed();
        if (form->company && name != CaseForm::nameOf(form->company))
            form->company.reset();
        refresh();
        if (name.size() < 2 || name == form->pickedName.value_or(QString()) ||
            (form->company && CaseForm::nameOf(form->company) == name)) {
            ++search->serial;
            return;
        }
        cpsSearchCompanies(search, name);
    });
    m_ui->refreshers.append([mark, form] {
        if (mark)
            mark->setVisible(form->company.has_value());
    });
    std::shared_ptr<RecoveryLivePriceMemo> &memo = m_priceMemos[form->uid];
    if (!memo)
        memo = std::make_shared<RecoveryLivePriceMemo>();
    auto *price = new RecoveryLivePrice(
        edit,
        [this, form](const QString &quoted) {
            form->price = quoted;
            m_sheet.recalculate(form.get());
            refresh();
        },
        !m_saving, memo, box);
    price->setObjectName(cpsIndexed(QStringLiteral("livePrice"), index));
    column->addWidget(price);
    RecoveryFieldOptions options;
    options.required = true;
    auto *labelled = new RecoveryField(QStringLiteral("Current Company Name"), box, options);
    labelled->setValidator([form] {
        return form->currentCompanyName.trimmed().isEmpty()
                   ? QStringLiteral("Type or pick the company")
                   : QString();
    });
    return labelled;
}

QWidget *PhysicalShareCasePaymentScreen::gstDropdown(const QString &objectName,
                                                     std::function<QString()> current,
                                                     std::function<void(const QString &)> onPick)
{
    QList<QPair<QString, QString>> items;
    for (const QString &rate : std::as_const(m_sheet.gstRates))
        items.append({rate, rate});
    return cpsDropdown(
        QStringLiteral("GST %"), objectName, current(), items, m_saving,
        [onPick](const QString &v) {
            if (!v.isEmpty())
                onPick(v);
        },
        {}, true);
}

QWidget *PhysicalShareCasePaymentScreen::otherPaymentInput(const std::shared_ptr<CaseForm> &form)
{
    const QStringList held = form ? form->otherPayments : m_sheet.otherPayments;
    QStringList shown;
    for (const QString &name : std::as_const(m_sheet.otherPaymentOptions)) {
        if (held.contains(name))
            shown.append(name);
    }
    const QStringList stale = m_sheet.notOffered(held);
    for (const QString &name : stale)
        shown.append(name + QStringLiteral(" (stored, no longer offered)"));
    RecoveryTapFieldOptions options;
    options.placeholder = shown.isEmpty();
    options.icon = QStringLiteral("arrow_drop_down");
    if (!m_saving)
        options.onTap = [this, form] { pickOtherPayments(form); };
    auto *field = new RecoveryTapField(QStringLiteral("Other Payment"),
                                       shown.isEmpty() ? QStringLiteral("None selected")
                                                       : shown.join(QStringLiteral(", ")),
                                       options);
    field->setObjectName(
        form ? cpsIndexed(QStringLiteral("otherPayments"), int(m_sheet.cases.indexOf(form)))
             : QStringLiteral("otherPayments"));
    field->setValidator([stale] {
        return stale.isEmpty() ? QString()
                               : QString(stale.join(QStringLiteral(", ")) +
                                         QStringLiteral(" is no longer offered -- choose again"));
    });
    return field;
}

QWidget *PhysicalShareCasePaymentScreen::baCommissionInput()
{
    if (!m_sheet.dealHasAssociate()) {
        RecoveryReadOnlyOptions options;
        options.hint = QStringLiteral("No associate on this client");
        auto *field = new RecoveryReadOnly(QStringLiteral("BA Commission"), QString(), options);
        field->setObjectName(QStringLiteral("baCommission"));
        return field;
    }
    const auto pct = m_sheet.baPctValue();
    RecoveryTapFieldOptions options;
    options.placeholder = !pct;
    options.icon = QStringLiteral("edit");
    if (!m_saving)
        options.onTap = [this] { editBaCommission(); };
    auto *field = new RecoveryTapField(
        QStringLiteral("BA Commission"),
        pct ? QString(case_money::percentText(*pct) + QStringLiteral("% of Charges"))
            : QStringLiteral("Set BA Commission %"),
        options);
    field->setObjectName(QStringLiteral("baCommission"));
    return field;
}

QWidget *PhysicalShareCasePaymentScreen::dueToBaInput()
{
    if (!m_sheet.dealHasAssociate()) {
        auto *field = new RecoveryReadOnly(QStringLiteral("Due To Associate"), QStringLiteral("0"));
        field->setObjectName(QStringLiteral("dueToBa"));
        return field;
    }
    if (m_sheet.baPctValue()) {
        RecoveryReadOnlyOptions options;
        options.autoValue = true;
        return cpsReadOnly(
            m_ui->refreshers, QStringLiteral("Due To Associate"),
            [this] { return m_sheet.dueToBa; }, options, QStringLiteral("dueToBa"));
    }
    CpsTextArgs args;
    args.objectName = QStringLiteral("dueToBa");
    args.decimal = true;
    return cpsTextInput(
        m_ui->refreshers, QStringLiteral("Due To Associate"),
        [this]() -> QString & { return m_sheet.dueToBa; }, args, m_saving, [this] { refresh(); });
}

QWidget *PhysicalShareCasePaymentScreen::paymentCells()
{
    QList<RecoveryCell> cells;
    CpsRefreshers &refreshers = m_ui->refreshers;
    const int count = int(m_sheet.cases.size());
    auto shareNote = [](const CaseShareSchedule &shares,
                        const QString &key) -> std::optional<QString> {
        for (const auto &share : shares) {
            if (share.first == key)
                return case_money::percentText(share.second) + QStringLiteral("% of Total Payment");
        }
        return std::nullopt;
    };
    if (count > 1) {
        auto *toggle = new RecoveryToggle(
            m_sheet.paymentMode,
            {{QStringLiteral("COMBINED"), QStringLiteral("One payment for all cases")},
             {QStringLiteral("PER_CASE"), QStringLiteral("Separate payment per case")}},
            m_saving ? RecoveryToggle::ChangeHandler()
                     : RecoveryToggle::ChangeHandler([this](const QVariant &v) {
                           m_sheet.setPaymentMode(v.toString());
                           rebuild();
                       }));
        toggle->setObjectName(QStringLiteral("paymentMode"));
        auto *holder = new QWidget;
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(toggle);
        h->addStretch(1);
        cells.append({new RecoveryField(QStringLiteral("How The Client Pays"), holder), 12});
    }
    RecoveryReadOnlyOptions computed;
    computed.required = computed.autoValue = true;
    if (m_sheet.perCaseMode()) {
        for (int i = 0; i < count; ++i) {
            cells.append({caseHeading(i, false), 12});
            cells.append({casePaymentCells(m_sheet.cases[i]), 12});
        }
        auto *rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        cells.append({rule, 12});
        RecoveryReadOnlyOptions total;
        total.autoValue = true;
        cells.append({cpsReadOnly(
                          refreshers, QStringLiteral("Total Payment (all cases)"),
                          [this] { return case_money::money(m_sheet.grandTotal()); }, total,
                          QStringLiteral("grandTotal")),
                      4});
        cells.append({baCommissionInput(), 4});
        cells.append({dueToBaInput(), 4});
    } else {
        if (count > 1)
            cells.append({cpsReadOnly(
                              refreshers, QStringLiteral("Charges (all cases)"),
                              [this] { return case_money::money(m_sheet.charges()); }, computed,
                              QStringLiteral("dealCharges")),
                          3});
        cells.append({gstDropdown(
                          QStringLiteral("dealGst"), [this] { return m_sheet.gst; },
                          [this](const QString &rate) {
                              m_sheet.gst = rate;
                              m_sheet.recalculate();
                              refresh();
                          }),
                      3});
        cells.append({cpsReadOnly(
                          refreshers, QStringLiteral("GST Amount"),
                          [this] { return case_money::money(m_sheet.gstAmount()); }, computed,
                          QStringLiteral("dealGstAmount")),
                      3});
        CpsTextArgs total;
        total.objectName = QStringLiteral("totalPayment");
        total.decimal = total.required = true;
        total.note = QStringLiteral("as on contract date");
        cells.append({cpsTextInput(
                          refreshers, QStringLiteral("Total Payment"),
                          [this]() -> QString & { return m_sheet.totalPayment; }, total, m_saving,
                          [this] {
                              m_sheet.spreadDeal();
                              refresh();
                          }),
                      count > 1 ? 3 : 6});
        const QList<std::pair<QString, int>> instalments{
            {QStringLiteral("agreement_amount"), 4},
            {QStringLiteral("kyc_amount"), 4},
            {QStringLiteral("el_loc_amount"), 4},
            {QStringLiteral("iepf_approval_amount"), 3}};
        auto instalment = [&](const QString &key, int width) {
            CpsTextArgs args;
            args.objectName = key;
            args.decimal = true;
            args.note = shareNote(m_sheet.dealShares, key);
            if (!args.note && key == QLatin1String("agreement_amount"))
                args.note = QStringLiteral("as per signed contract");
            cells.append({cpsTextInput(
                              refreshers, caseInstalmentLabel(key),
                              [this, key]() -> QString & { return m_sheet.payments[key]; }, args,
                              m_saving, [this] { refresh(); }),
                          width});
        };
        for (const auto &[key, width] : instalments)
            instalment(key, width);
        cells.append({otherPaymentInput(nullptr), 3});
        instalment(QStringLiteral("final_payment"), 3);
        cells.append({baCommissionInput(), 3});
        cells.append({dueToBaInput(), 3});
    }
    QLabel *warnings =
        recovery_sheet_dialogs::plainLabel(QString(), nullptr, QStringLiteral("paymentWarnings"));
    recovery_sheet_page::tint(warnings, recovery_look::warningAmber);
    QPointer<QLabel> guard(warnings);
    refreshers.append([this, guard] {
        if (!guard)
            return;
        const QStringList lines = m_sheet.warnings();
        guard->setText(lines.join(QLatin1Char('\n')));
        guard->setVisible(!lines.isEmpty());
    });
    cells.append({warnings, 12});
    return cpsGrid(cells);
}

QWidget *PhysicalShareCasePaymentScreen::casePaymentCells(const std::shared_ptr<CaseForm> &form)
{
    const int index = int(m_sheet.cases.indexOf(form));
    QList<RecoveryCell> cells;
    CpsRefreshers &refreshers = m_ui->refreshers;
    const CaseShareSchedule shares = m_sheet.sharesFor(*form);
    RecoveryReadOnlyOptions computed;
    computed.autoValue = true;
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("Charges"),
                      [form] { return case_money::money(form->charges()); }, computed,
                      cpsIndexed(QStringLiteral("caseCharges"), index)),
                  3});
    cells.append(
        {gstDropdown(
             cpsIndexed(QStringLiteral("caseGst"), index), [form] { return form->gstPercent; },
             [this, form](const QString &rate) {
                 form->gstPercent = rate;
                 m_sheet.recalculate(form.get());
                 refresh();
             }),
         3});
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("GST Amount"),
                      [form] { return case_money::money(form->gstAmount()); }, computed,
                      cpsIndexed(QStringLiteral("caseGstAmount"), index)),
                  3});
    CpsTextArgs total;
    total.objectName = cpsIndexed(QStringLiteral("caseTotal"), index);
    total.decimal = total.required = true;
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Total Payment"),
                      [form]() -> QString & { return form->totalPayment; }, total, m_saving,
                      [this, form] {
                          m_sheet.spreadCase(*form);
                          refresh();
                      }),
                  3});
    auto instalment = [&](const QString &key, int width) {
        CpsTextArgs args;
        args.objectName = cpsIndexed(key, index);
        args.decimal = true;
        for (const auto &share : shares) {
            if (share.first == key)
                args.note =
                    case_money::percentText(share.second) + QStringLiteral("% of Total Payment");
        }
        cells.append({cpsTextInput(
                          refreshers, caseInstalmentLabel(key),
                          [form, key]() -> QString & { return form->payments[key]; }, args,
                          m_saving, [this] { refresh(); }),
                      width});
    };
    for (const QString &key :
         {QStringLiteral("agreement_amount"), QStringLiteral("kyc_amount"),
          QStringLiteral("el_loc_amount"), QStringLiteral("iepf_approval_amount")})
        instalment(key, 3);
    cells.append({otherPaymentInput(form), 6});
    instalment(QStringLiteral("final_payment"), 6);
    return cpsGrid(cells);
}

QWidget *PhysicalShareCasePaymentScreen::buildPanel()
{
    using namespace recovery_sheet_widgets;
    CpsRefreshers &refreshers = m_ui->refreshers;
    QList<QWidget *> items;
    items.append(recoveryPanelHeading(QStringLiteral("Deal summary")));
    const bool chosen = m_sheet.deal.has_value();
    items.append(
        recoveryPanelTitle(chosen ? valueText(m_sheet.deal->value(QStringLiteral("agreement_code")))
                                  : QStringLiteral("No deal chosen yet"),
                           !chosen));
    // A panel line whose texts follow the sheet: its QLabels in order get the texts.
    auto follow = [&refreshers](QWidget *part, const QString &labelName, const QString &valueName,
                                std::function<std::pair<QString, QString>()> texts) {
        QPointer<QWidget> guard(part);
        refreshers.append([guard, labelName, valueName, texts] {
            if (!guard)
                return;
            const auto [label, value] = texts();
            if (auto *l = guard->findChild<QLabel *>(labelName); l && !labelName.isEmpty())
                l->setText(label);
            if (auto *v = guard->findChild<QLabel *>(valueName))
                v->setText(value);
        });
        return part;
    };
    if (chosen) {
        const QJsonObject deal = *m_sheet.deal;
        QStringList parts;
        const QString dealCode = valueText(deal.value(QStringLiteral("deal_code"))).trimmed();
        if (dealCode.isEmpty()) {
            parts.append(QStringLiteral("Deal Codes on submit"));
        } else {
            QStringList codes;
            for (const auto &form : std::as_const(m_sheet.cases)) {
                if (!form->dealCode.value_or(QString()).trimmed().isEmpty())
                    codes.append(form->dealCode->trimmed());
            }
            parts.append(QStringLiteral("Deal ") +
                         (codes.isEmpty() ? dealCode : codes.join(QStringLiteral(", "))));
        }
        for (const char *key : {"client_name", "ar_code"}) {
            const QString v = valueText(deal.value(QLatin1String(key))).trimmed();
            if (!v.isEmpty())
                parts.append(v);
        }
        items.append(recoveryPanelNote(parts.join(kCpsDot)));
        auto companies = [this] {
            QStringList names;
            for (const auto &form : std::as_const(m_sheet.cases)) {
                const QString n = form->currentCompanyName.trimmed();
                if (!n.isEmpty() && !names.contains(n))
                    names.append(n);
            }
            return names.join(QStringLiteral(", "));
        };
        QWidget *companyNote = recoveryPanelNote(companies(), QStringLiteral("apartment"));
        companyNote->setObjectName(QStringLiteral("panelCompanies"));
        refreshers.append([guard = QPointer<QWidget>(companyNote), companies] {
            if (!guard)
                return;
            const QString text = companies();
            if (auto *l = guard->findChild<QLabel *>(QStringLiteral("panelNoteText")))
                l->setText(text);
            guard->setVisible(!text.isEmpty());
        });
        items.append(companyNote);
    }
    items.append(recoveryPanelDivider());
    auto figure = [&](const QString &label, std::function<std::pair<QString, QString>()> texts) {
        const auto [l, v] = texts();
        Q_UNUSED(label);
        items.append(follow(recoveryPanelFigure(l, v), QStringLiteral("panelFigureLabel"),
                            QStringLiteral("panelFigureValue"), texts));
    };
    if (m_sheet.cases.size() == 1) {
        const auto form = m_sheet.cases.first();
        figure({}, [form] {
            return std::make_pair(QStringLiteral("Quantity \u00D7 Price"),
                                  QString(QString::number(case_money::wholeNumber(form->quantity)) +
                                          QStringLiteral(" \u00D7 ") + cpsRupeesText(form->price)));
        });
    } else {
        items.append(
            recoveryPanelFigure(QStringLiteral("Cases"), QString::number(m_sheet.cases.size())));
        figure({}, [this] {
            qint64 sum = 0;
            for (const auto &form : std::as_const(m_sheet.cases))
                sum += case_money::wholeNumber(form->quantity);
            return std::make_pair(QStringLiteral("Quantity"), QString::number(sum));
        });
    }
    figure({}, [this] {
        return std::make_pair(QStringLiteral("Case Value"), cpsRupees(m_sheet.caseValue()));
    });
    figure({}, [this] {
        return std::make_pair(QStringLiteral("Charges"), cpsRupees(m_sheet.charges()));
    });
    figure({}, [this] {
        return std::make_pair(m_sheet.perCaseMode() ? QStringLiteral("GST")
                                                    : QString(QStringLiteral("GST ") + m_sheet.gst +
                                                              QLatin1Char('%')),
                              cpsRupees(m_sheet.gstAmount()));
    });
    if (const auto p = m_sheet.baPctValue()) {
        // The commission is a share of the charges, so it follows every edit of a figure.
        const QString label =
            QStringLiteral("BA Commission ") + case_money::percentText(*p) + QLatin1Char('%');
        figure({}, [this, label] {
            return std::make_pair(label,
                                  cpsRupees(m_sheet.baCommissionAt(m_sheet.baCommissionPercent)));
        });
        items.last()->setObjectName(QStringLiteral("panelBaCommission"));
    }
    items.append(recoveryPanelDivider());
    items.append(
        follow(recoveryPanelTotal(QStringLiteral("Total Payment"), cpsRupees(m_sheet.grandTotal())),
               QString(), QStringLiteral("panelTotalValue"),
               [this] { return std::make_pair(QString(), cpsRupees(m_sheet.grandTotal())); }));
    items.append(recoveryPanelDivider());
    QWidget *heading =
        recoveryPanelHeading(QStringLiteral("Sections"), QStringLiteral("0 of 3 ready"));
    for (QLabel *l : heading->findChildren<QLabel *>()) {
        if (l->text().endsWith(QStringLiteral("of 3 ready")))
            m_ui->panelCount = l;
    }
    items.append(heading);
    const QStringList labels{QStringLiteral("Deal"), QStringLiteral("Case Brief Details"),
                             QStringLiteral("Payment Details")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *check =
            new RecoveryPanelCheck(labels[i], QString(), RecoveryCheck::missing, [this, i] {
                if (m_ui->layout && i < m_ui->sections.size() && m_ui->sections[i])
                    m_ui->layout->scrollToSection(m_ui->sections[i]);
            });
        m_ui->checks.append(check);
        items.append(check);
    }
    auto *footer = new QWidget;
    auto *f = new QVBoxLayout(footer);
    f->setContentsMargins(0, 0, 0, 0);
    f->addWidget(saveButton(false, true));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("panelCancel"));
    cancel->setEnabled(!m_saving);
    connect(cancel, &QPushButton::clicked, this, [this] { requestClose(); });
    f->addWidget(cancel);
    return new RecoverySidePanel(items, footer);
}
