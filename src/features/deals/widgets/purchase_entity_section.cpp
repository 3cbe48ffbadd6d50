/*
 * Collects the entity, product, vendor and deal date of a purchase and emits changed when one of
 * them changes. Entity and product come from autocomplete fields, the vendor from a search over
 * the list given to setOptions. Choices are kept in optional members, where an empty one means
 * nothing is chosen, and isReady needs all three ids. refresh brings the vendor-dependent cells in
 * line with those members, so code that changes them calls it afterwards. createEntity has the
 * server create an entity and then selects it.
 */
#include "features/deals/widgets/purchase_entity_section.h"

#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/product_autocomplete_field.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"

#include <QAbstractListModel>
#include <QAction>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using recovery_form_widgets::recoveryInput;

// The vendors found by the last search: a person icon, the name and "Code: <code>".
class VendorMatchModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Returned by value, so a row taken from the result stays valid while chooseVendor empties the
    // model.
    QList<QJsonObject> rows() const { return m_rows; }
    void setRows(const QList<QJsonObject> &rows)
    {
        // The reset tells the view that all its old indexes are void; replacing the rows without
        // it would leave the view with a wrong count.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The list is flat: only the root has rows, so a valid parent has none.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const QJsonObject &vendor = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole: {
            const QString code = json::text(vendor, QStringLiteral("code"));
            // Two lines in one text: name "Vendor A" with code "V12" gives "Vendor A" above "Code:
            // V12", and a vendor without a code shows "Code: N/A".
            return json::text(vendor, QStringLiteral("name")) + QLatin1Char('\n') +
                   QStringLiteral("Code: ") + (code.isEmpty() ? QStringLiteral("N/A") : code);
        }
        case Qt::DecorationRole:
            return icons::icon(QStringLiteral("person"), QColor(recovery_look::slate));
        default:
            return {};
        }
    }

private:
    QList<QJsonObject> m_rows;
};

namespace {

constexpr int kMatchesMaxHeight = 220;

// Lower-cased so that the search can compare without regard to case; the query is lower-cased the
// same way.
QString lowerText(const QJsonObject &o, const char *key)
{
    return json::text(o, QLatin1String(key)).toLower();
}

// Keeps "no value" apart from "empty text": a missing or null key gives nullopt, while "" gives an
// optional holding an empty string. Callers that need real text therefore test isEmpty as well.
std::optional<QString> optText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return json::text(v);
}

// The autocomplete fields take their options as variant maps; a chosen record is turned back into
// a JSON object on its way to chooseEntity or chooseProduct.
QList<QVariantMap> variantList(const QList<QJsonObject> &objects)
{
    QList<QVariantMap> list;
    list.reserve(objects.size());
    for (const QJsonObject &o : objects)
        list.append(o.toVariantMap());
    return list;
}

QCoro::Task<send::Outcome> createEntityStep(QString name)
{
    QCoro::Task<CrmObject> task = CRMService::createEntity(name);
    const CrmObject reply = co_await std::move(task);
    // The fixed text goes along as the fallback message for the outcome.
    co_return crm_send::outcome(reply, QStringLiteral("Could not create the entity"));
}

// After a time-out: created when the entities hold one of that name that was not there.
QCoro::Task<send::CheckResult> findEntity(QString name, QStringList before)
{
    QCoro::Task<CrmList> task = CRMService::fetchEntities();
    const CrmList entities = co_await std::move(task);
    // A list that could not be read proves nothing either way, so the answer is unknown and not
    // notFound.
    if (!entities.ok)
        co_return send::CheckResult::unknown(entities.error);
    for (const QJsonObject &entity : entities.value) {
        const QString id = json::text(entity, QStringLiteral("id"));
        // With ids 1 and 2 known before, a new id 3 named " alpha " matches the typed "Alpha", as
        // spaces around it and case are ignored. An older entity of that name does not count, nor
        // does one without an id.
        if (!id.isEmpty() && !before.contains(id) &&
            json::text(entity, QStringLiteral("name"))
                    .trimmed()
                    .compare(name, Qt::CaseInsensitive) == 0)
            co_return send::CheckResult::found(entity);
    }
    co_return send::CheckResult::notFound();
}

} // namespace

PurchaseEntitySection::PurchaseEntitySection(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("purchaseEntitySection"));
    m_live = new LiveState(this, this);
    m_dealDate = date_utils::apiDate(date_utils::todayIst());

    m_entityField = new ProductAutocompleteField(QStringLiteral("Entity"));
    m_entityField->setObjectName(QStringLiteral("entityField"));
    connect(
        m_entityField, &ProductAutocompleteField::selected, this,
        [this](const QVariantMap &record) { chooseEntity(QJsonObject::fromVariantMap(record)); });
    connect(m_entityField, &ProductAutocompleteField::selectionCleared, this,
            [this] { chooseEntity(std::nullopt); });

    m_productField = new ProductAutocompleteField(QStringLiteral("Product"));
    m_productField->setObjectName(QStringLiteral("productField"));
    connect(
        m_productField, &ProductAutocompleteField::selected, this,
        [this](const QVariantMap &record) { chooseProduct(QJsonObject::fromVariantMap(record)); });
    connect(m_productField, &ProductAutocompleteField::selectionCleared, this,
            [this] { chooseProduct(std::nullopt); });

    // Vendor: the search text, a search button at its end, the matches under it.
    auto *vendorBox = new QWidget;
    auto *vendorColumn = new QVBoxLayout(vendorBox);
    vendorColumn->setContentsMargins(0, 0, 0, 0);
    vendorColumn->setSpacing(recovery_look::wrapSpacing);
    m_vendorSearch = new QLineEdit;
    m_vendorSearch->setObjectName(QStringLiteral("vendorSearch"));
    recoveryInput(
        {.hint = QStringLiteral("Vendor name or code"), .icon = QStringLiteral("person_search")})
        .apply(m_vendorSearch);
    m_vendorSearchAction = new QAction(icons::icon(QStringLiteral("search")), QString(), this);
    m_vendorSearchAction->setObjectName(QStringLiteral("vendorSearchAction"));
    m_vendorSearchAction->setToolTip(QStringLiteral("Search"));
    m_vendorSearch->addAction(m_vendorSearchAction, QLineEdit::TrailingPosition);
    connect(m_vendorSearchAction, &QAction::triggered, this, [this] { searchVendor(); });
    connect(m_vendorSearch, &QLineEdit::returnPressed, this, [this] { searchVendor(); });
    // textEdited fires for the user's typing but not for setText, so typing drops the chosen
    // vendor while chooseVendor can write the name into the field without undoing its own choice.
    connect(m_vendorSearch, &QLineEdit::textEdited, this, [this] { clearVendor(); });
    vendorColumn->addWidget(m_vendorSearch);

    m_matches = new VendorMatchModel(this);
    m_matchesView = new QListView;
    m_matchesView->setObjectName(QStringLiteral("vendorMatches"));
    m_matchesView->setModel(m_matches);
    m_matchesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because each row has two lines and the same icon; fitMatches relies on it too when it
    // measures only the first row.
    m_matchesView->setUniformItemSizes(true);
    m_matchesView->hide();
    connect(m_matchesView, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_matches->rows().size())
            chooseVendor(m_matches->rows().at(index.row()));
    });
    vendorColumn->addWidget(m_matchesView);

    auto *entityCell =
        new RecoveryField(QStringLiteral("Entity"), m_entityField, {.required = true});
    auto *productCell =
        new RecoveryField(QStringLiteral("Product Name"), m_productField, {.required = true});
    auto *vendorCell = new RecoveryField(QStringLiteral("Vendor"), vendorBox, {.required = true});
    m_associateCell =
        new RecoveryReadOnly(QStringLiteral("Linked Associate"), QString(), {.autoValue = true});
    m_associateCell->setObjectName(QStringLiteral("linkedAssociate"));
    m_introducerCell =
        new RecoveryReadOnly(QStringLiteral("Introducer"), QString(), {.autoValue = true});
    m_introducerCell->setObjectName(QStringLiteral("introducer"));
    // Deal date: a read-only field of the form's look with a calendar icon; a click (or Enter
    // or Space while it has the focus) opens the date picker.
    m_dateInput = new QLineEdit;
    m_dateInput->setObjectName(QStringLiteral("dealDateInput"));
    m_dateInput->setReadOnly(true);
    m_dateInput->setCursor(Qt::PointingHandCursor);
    recoveryInput({.icon = QStringLiteral("calendar_today"), .readOnly = true}).apply(m_dateInput);
    // QLineEdit has no clicked signal, so eventFilter watches the mouse and keys for this field.
    m_dateInput->installEventFilter(this);
    m_dateCell = new RecoveryField(QStringLiteral("Deal Date"), m_dateInput);
    m_dateCell->setObjectName(QStringLiteral("dealDate"));
    m_userCell = new RecoveryReadOnly(QStringLiteral("Logged User"), QString());
    m_userCell->setObjectName(QStringLiteral("loggedUser"));

    auto *grid = new RecoveryGrid({{entityCell, 4},
                                   {productCell, 4},
                                   {vendorCell, 4},
                                   {m_associateCell, 3},
                                   {m_introducerCell, 3},
                                   {m_dateCell, 3},
                                   {m_userCell, 3}});
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(grid);

    // Created without a parent and not added to the grid, as it is placed elsewhere. Until
    // something adopts it, the destructor is what frees it.
    m_createEntity =
        new QPushButton(icons::icon(QStringLiteral("add")), QStringLiteral("Create Entity"));
    m_createEntity->setObjectName(QStringLiteral("createEntityButton"));
    recovery_form_widgets::recoveryCompactOutlined(m_createEntity);
    connect(m_createEntity, &QPushButton::clicked, this, [this] { detach(createEntity()); });

    // Comes last because it reaches into the cells, the match list and the Create Entity button,
    // which must all exist by then.
    refresh();
}

PurchaseEntitySection::~PurchaseEntitySection()
{
    // The button stands in the section's header and may belong to another parent by now.
    if (m_createEntity && !m_createEntity->parent())
        delete m_createEntity;
}

// Replaces the lists only: the current choices and the shown matches stay. Vendors are not passed
// to a field, since searchVendor goes through m_vendors itself, and m_entities also serves
// createEntity as the list of entities already known.
void PurchaseEntitySection::setOptions(const QList<QJsonObject> &entities,
                                       const QList<QJsonObject> &products,
                                       const QList<QJsonObject> &vendors)
{
    m_entities = entities;
    m_products = products;
    m_vendors = vendors;
    m_entityField->setOptions(variantList(m_entities));
    m_productField->setOptions(variantList(m_products));
}

void PurchaseEntitySection::setUserName(const QString &name)
{
    m_userName = name;
    refresh();
}

bool PurchaseEntitySection::isReady() const
{
    return m_entityId && m_productId && m_supplierId;
}

QList<QJsonObject> PurchaseEntitySection::vendorMatches() const
{
    return m_matches->rows();
}

// Called with no value when the field's selection is cleared. There is no refresh here because no
// cell shown by this section depends on the entity; the same goes for chooseProduct.
void PurchaseEntitySection::chooseEntity(const std::optional<QJsonObject> &entity)
{
    if (entity) {
        m_entityId = json::text(*entity, QStringLiteral("id"));
        m_entityName = json::text(*entity, QStringLiteral("name"));
    } else {
        m_entityId.reset();
        m_entityName.reset();
    }
    emit changed();
}

void PurchaseEntitySection::chooseProduct(const std::optional<QJsonObject> &product)
{
    if (product) {
        m_productId = json::text(*product, QStringLiteral("id"));
        m_productName = json::text(*product, QStringLiteral("name"));
    } else {
        m_productId.reset();
        m_productName.reset();
    }
    emit changed();
}

// Drops the vendor with everything derived from it, but leaves the search text and the matches,
// since it runs on each edit of that text.
void PurchaseEntitySection::clearVendor()
{
    const bool had = m_supplierId.has_value();
    m_supplierId.reset();
    m_vendorName.reset();
    m_associateId.reset();
    m_associateName.reset();
    m_viaAssociate = false;
    m_introducerName.reset();
    m_introducerCode.reset();
    refresh();
    // Only the edit that loses a chosen vendor is announced; further typing with none chosen stays
    // quiet.
    if (had)
        emit changed();
}

// Empties the choices and the search but keeps the deal date, the user name and the option lists.
void PurchaseEntitySection::clear()
{
    // Blocked so that emptying the two inputs does not come back through selectionCleared and emit
    // changed while half of the members are still set.
    const QSignalBlocker entityBlock(m_entityField);
    const QSignalBlocker productBlock(m_productField);
    m_entityField->lineEdit()->clear();
    m_productField->lineEdit()->clear();
    m_vendorSearch->clear();
    // Emptied before clearVendor, whose refresh then hides the match list.
    m_matches->setRows({});
    m_entityId.reset();
    m_entityName.reset();
    m_productId.reset();
    m_productName.reset();
    clearVendor();
    // Emitted even when there was nothing to clear. If a vendor was chosen, clearVendor has
    // already emitted it once, so listeners must cope with two signals in a row.
    emit changed();
}

void PurchaseEntitySection::searchVendor()
{
    const QString query = m_vendorSearch->text().trimmed();
    // The length is taken after trimming, so spaces around the text don't count towards the
    // minimum. A query that is too short leaves the earlier matches on show.
    if (query.size() < kMinVendorSearch) {
        SnackBar::show(this, QStringLiteral("Minimum 3 characters required"));
        return;
    }
    const QString q = query.toLower();
    QList<QJsonObject> found;
    for (const QJsonObject &vendor : std::as_const(m_vendors)) {
        // A hit anywhere in the name or the code is enough: "v12" finds the code "AV123". No hit
        // gives an empty list, which refresh hides.
        if (lowerText(vendor, "name").contains(q) || lowerText(vendor, "code").contains(q))
            found.append(vendor);
    }
    m_matches->setRows(found);
    refresh();
}

// Takes over the vendor with its associate and introducer, then empties the matches so that the
// list closes. The members are all set before refresh and changed, so listeners see a complete
// choice.
void PurchaseEntitySection::chooseVendor(const QJsonObject &vendor)
{
    m_supplierId = json::text(vendor, QStringLiteral("id"));
    m_vendorName = json::text(vendor, QStringLiteral("name"));
    m_vendorSearch->setText(*m_vendorName);
    m_associateId = optText(vendor, "ba_id");
    m_associateName = optText(vendor, "ba_name");
    // An associate id that is present but empty counts as no associate.
    m_viaAssociate = m_associateId && !m_associateId->isEmpty();
    m_introducerName = optText(vendor, "introducer_name");
    m_introducerCode = optText(vendor, "introducer_code");
    m_matches->setRows({});
    refresh();
    emit changed();
}

bool PurchaseEntitySection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dateInput && m_dateInput->isEnabled()) {
        bool open = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The button must be released inside the field, so pressing it and dragging away does
            // not open the picker.
            open = mouse->button() == Qt::LeftButton &&
                   m_dateInput->rect().contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            open = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        if (open) {
            detach(pickDealDate());
            // The event is used up here, so the line edit does not handle the same click or key as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PurchaseEntitySection::fitMatches()
{
    const int rows = m_matches->rowCount();
    // Visibility is settled before the early return: with no rows the list is hidden and there is
    // no first row to measure.
    m_matchesView->setVisible(rows > 0);
    if (rows == 0)
        return;
    // As high as the matches (rows are alike), at most kMatchesMaxHeight; more scroll.
    const int content = m_matchesView->sizeHintForRow(0) * rows + 2 * m_matchesView->frameWidth();
    // With rows 40 high and a frame of 1, three matches take 3 * 40 + 2 = 122; eight would need
    // 322 and are held at 220.
    m_matchesView->setFixedHeight(std::min(kMatchesMaxHeight, content));
}

// Brings the widgets in line with the members and emits nothing, so it can be called after any
// change. The associate, introducer, date and user cells appear only once a vendor is chosen.
void PurchaseEntitySection::refresh()
{
    const bool vendorChosen = m_supplierId.has_value();
    fitMatches();

    m_associateCell->setVisible(vendorChosen && m_viaAssociate);
    // The cell is shown by the associate's id, so a vendor with an id but no name for it reads
    // "N/A".
    m_associateCell->setValue(
        m_associateName && !m_associateName->isEmpty() ? *m_associateName : QStringLiteral("N/A"));

    const bool hasIntroducer = m_introducerName && !m_introducerName->isEmpty();
    m_introducerCell->setVisible(vendorChosen && hasIntroducer);
    // A name "Partner A" with code "P7" reads "Partner A (P7)". A code without a name is not seen,
    // because the cell depends on the name.
    QString introducer = m_introducerName.value_or(QString());
    if (m_introducerCode && !m_introducerCode->isEmpty())
        introducer += QStringLiteral(" (") + *m_introducerCode + QLatin1Char(')');
    m_introducerCell->setValue(introducer);

    m_dateCell->setVisible(vendorChosen);
    m_dateInput->setText(m_dealDate);
    m_userCell->setVisible(vendorChosen);
    m_userCell->setValue(m_userName);

    m_createEntity->setEnabled(!m_creating);
}

QCoro::Task<> PurchaseEntitySection::pickDealDate()
{
    QPointer<PurchaseEntitySection> self(this);
    // Opens on today whatever the field holds.
    auto picking = date_pick::pickDate(this, date_utils::todayIst(), QDate(2020, 1, 1),
                                       QDate(2100, 1, 1), {QStringLiteral("Deal Date"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // Closing the picker without a choice keeps the earlier date and emits nothing.
    if (!self || !picked)
        co_return;
    m_dealDate = picked->toString(QStringLiteral("yyyy-MM-dd"));
    refresh();
    emit changed();
}

// Asks for a name in a dialog, sends it through m_createSend and, on success, adds the new entity
// to the options and selects it. m_creating spans the send and keeps the button disabled until the
// final refresh.
QCoro::Task<> PurchaseEntitySection::createEntity()
{
    if (m_creating)
        co_return;
    QPointer<PurchaseEntitySection> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("createEntityDialog"));
    const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Create Entity"));
    auto *name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("entityNameInput"));
    recovery_form_widgets::recoveryDecoration(QStringLiteral("Enter Entity Name"),
                                              {.label = QStringLiteral("Entity Name")})
        .apply(name);
    frame.content->addWidget(name);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("createEntityCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Otherwise Cancel would become the default button on getting the focus, and Enter would
    // cancel instead of create.
    cancel->setAutoDefault(false);
    auto *create = new QPushButton(QStringLiteral("Create"), dialog);
    create->setObjectName(QStringLiteral("createEntityConfirm"));
    create->setDefault(true);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(create);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(create, &QPushButton::clicked, dialog, &QDialog::accept);

    const int result = co_await recovery_dialogs::run(dialog);
    // The dialog is a child of this section and is destroyed with it, so neither it nor the name
    // input may be touched when self is gone.
    if (!self)
        co_return;
    // The input belongs to the dialog, so its text is copied out before the dialog is scheduled
    // for deletion. Accepting an empty or blank name ends the same way as Cancel.
    const QString typed = name->text().trimmed();
    dialog->deleteLater();
    if (result != QDialog::Accepted || typed.isEmpty())
        co_return;

    m_creating = true;
    refresh();
    // Made on the first creation and kept for later ones. Its own error display is off, so its
    // messages arrive through the notifier: a warning for an unconfirmed result, an error for the
    // rest.
    if (!m_createSend) {
        m_createSend =
            new send::SendGuard(this, {QStringLiteral("the entity"), QStringLiteral("created")});
        m_createSend->setShowsErrors(false);
        m_createSend->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
            SnackBar::show(this, text,
                           send::toldUnconfirmed(tone) ? SnackBar::Kind::Warning
                                                       : SnackBar::Kind::Error,
                           5000);
        });
    }
    // The ids known before the send let findEntity tell a newly created entity from an older one
    // with the same name.
    QStringList before;
    for (const QJsonObject &entity : std::as_const(m_entities))
        before << json::text(entity, QStringLiteral("id"));
    // Both steps hold copies of the name and ids, so they don't depend on the section or on later
    // changes to m_entities.
    send::SendStep step = [typed](QString) { return createEntityStep(typed); };
    send::CheckStep check = [typed, before]() { return findEntity(typed, before); };
    QCoro::Task<send::Outcome> sending =
        m_createSend->run(send::fingerprint(typed.toUtf8()), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    m_creating = false;
    std::optional<QJsonObject> created;
    if (outcome.ok())
        created = outcome.reply;
    // These two kinds are left to the guard's notifier, so the failure branch below shows no
    // second message for them.
    const bool told = outcome.kind == send::Outcome::Kind::Unconfirmed ||
                      outcome.kind == send::Outcome::Kind::NotDone;
    const QString failure = outcome.message;
    if (created) {
        // Kept in m_entities as well as in the field, so the next creation counts it among the
        // known ids.
        m_entities.append(*created);
        m_entityField->setOptions(variantList(m_entities));
        // Sets the choice directly and emits changed below, instead of going through chooseEntity.
        m_entityId = json::text(*created, QStringLiteral("id"));
        m_entityName = json::text(*created, QStringLiteral("name"));
        m_entityField->lineEdit()->setText(
            ProductAutocompleteField::displayText(created->toVariantMap()));
        m_entityField->setInitialValue(m_entityName);
        emit changed();
    } else if (!told && outcome.kind != send::Outcome::Kind::Ignored) {
        const QString text = failure.trimmed().isEmpty()
                                 ? QStringLiteral("Could not create the entity")
                                 : app_messages::describeApiError(failure);
        SnackBar::show(this, text, SnackBar::Kind::Error, 5000);
    }
    // Runs on success and failure alike and enables the Create Entity button again, as m_creating
    // is false by now.
    refresh();
}
