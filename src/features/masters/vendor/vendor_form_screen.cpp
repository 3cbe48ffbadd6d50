/*
 * Builds the form for adding or editing a vendor, fills it from look-ups and the given vendor, and
 * saves it with its documents. The constructor makes the fields first and then starts the initial
 * load, which keeps a spinner page in front until it ends. The chosen state, district, pincode,
 * bank and branch live in member strings, and refreshCascades() copies them into the widgets with
 * the dropdown signals blocked. A dependent look-up takes a number from its counter, so a late
 * answer for an earlier choice is dropped. Saving validates, builds one body, creates or updates
 * the vendor and then uploads the picked files.
 */
#include "features/masters/vendor/vendor_form_screen.h"

#include "core/async.h"
#include "core/geo/indian_banks.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/form_validation_utils.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/client_service.h"
#include "features/masters/vendor/vendor_body.h"
#include "features/masters/vendor/vendor_service.h"
#include "features/sheet_kit/widgets/introducer_picker_field.h"
#include "features/shell/widgets/common_app_bar.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These names key the document rows, the picked files and the uploaded files, and they are also
// passed to VendorService::uploadFile, so a changed name changes what the service receives.
const QString kPanFile = QStringLiteral("pan_file");
const QString kGstFile = QStringLiteral("gst_file");
const QString kBankProof = QStringLiteral("bank_proof");
const QString kDpFile = QStringLiteral("dp_file");

const QStringList &profiles()
{
    static const QStringList list{QStringLiteral("Founders and Promoters"),
                                  QStringLiteral("Early Investors (Angel Investors/VCs)"),
                                  QStringLiteral("Employees with ESOPs"),
                                  QStringLiteral("Private Equity Funds"),
                                  QStringLiteral("HNI or Retail Investors"),
                                  QStringLiteral("Broker-Intermediaries"),
                                  QStringLiteral("Companies Raising Funds"),
                                  QStringLiteral("Banks/NBFCs with Pledged Shares")};
    return list;
}

// Makes a check for a text field: an empty answer means valid, otherwise the answer is the message
// to show. Empty text passes, so a field with such a check stays optional. With "[1-9][0-9]{5}",
// "400001" passes while "012345" and "40001" give the message.
std::function<QString(const QString &)> pattern(const QString &re, const QString &message)
{
    // The group keeps the anchors around the whole expression even if it holds alternatives. The
    // compiled expression is captured by value, so the check doesn't depend on the arguments
    // living on.
    const QRegularExpression rx(QStringLiteral("^(?:%1)$").arg(re));
    return [rx, message](const QString &text) {
        // Trimming is for the check only; values() later hands over the text as it stands in the
        // field.
        const QString t = text.trimmed();
        return t.isEmpty() || rx.match(t).hasMatch() ? QString() : message;
    };
}

// The first key that is present and not null wins, even when its text is empty. A null
// "individual_name" falls through to "company_name", and then to "name".
QString associateName(const QVariantMap &m)
{
    for (const char *key : {"individual_name", "company_name", "name"}) {
        const QVariant v = m.value(QLatin1String(key));
        if (v.isValid() && !v.isNull())
            return v.toString();
    }
    return {};
}

// Code "A12" with the name "North" reads "A12 - North"; without a code the name stands alone.
QString associateLabel(const QVariantMap &m)
{
    const QString code = m.value(QStringLiteral("code")).toString();
    const QString name = associateName(m);
    return code.isEmpty() ? name : code + QStringLiteral(" - ") + name;
}

QString userLabel(const QVariantMap &m)
{
    const QString name = m.value(QStringLiteral("name")).toString();
    return name.isEmpty() ? m.value(QStringLiteral("username")).toString() : name;
}

// Gives no id when the entry is missing or isn't a number, so callers can leave such a row out
// instead of treating it as id 0.
std::optional<qint64> mapId(const QVariantMap &m)
{
    bool ok = false;
    const qint64 id = m.value(QStringLiteral("id")).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// A look-up's answer, or why it failed (the value then empty).
template <typename T> struct Looked
{
    T value;
    QString failure;
};

// Turns a std::exception from the awaited task into text, so a caller handles failure as a plain
// value and its code after the await still runs. That is what lets the loaders drop their loading
// flags after a failed request. On failure the value stays default-made, which for lists means
// empty.
template <typename T> QCoro::Task<Looked<T>> lookUp(QCoro::Task<T> task)
{
    Looked<T> answer;
    try {
        answer.value = co_await std::move(task);
    } catch (const std::exception &e) {
        answer.failure = app_messages::userErrorText(e);
    }
    co_return answer;
}

// The name starts the sentence "… could not be loaded: …" in showLookupFailures(). The switch has
// no default, so a compiler with switch warnings can point out a new look-up that has no name
// here.
QString lookupName(VendorFormScreen::Lookup which)
{
    using L = VendorFormScreen::Lookup;
    switch (which) {
    case L::States:
        return QStringLiteral("States");
    case L::Districts:
        return QStringLiteral("Cities / Districts");
    case L::Pincodes:
        return QStringLiteral("Pincodes");
    case L::Banks:
        return QStringLiteral("Banks");
    case L::Branches:
        return QStringLiteral("Branches");
    case L::Ifsc:
        return QStringLiteral("The IFSC code");
    case L::Associates:
        return QStringLiteral("Associates");
    case L::SalesPersons:
        return QStringLiteral("Sales persons");
    case L::Rms:
        return QStringLiteral("RMs");
    }
    return {};
}

QString fileName(const QString &path)
{
    // Looks for both kinds of separator. In "C:\docs\pan.pdf" the last one is at 7, so the name
    // starts at 8: "pan.pdf". With no separator the position is -1 and the whole text is returned.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')),
                                  path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(at + 1);
}

} // namespace

// Used both as the file dialog's filter and for the check in holdFile(). The entries must be in
// lower case, because holdFile() lowers the suffix before comparing.
QStringList VendorFormScreen::allowedDocumentTypes()
{
    return {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("png")};
}

VendorFormScreen::VendorFormScreen(std::optional<Vendor> vendor, QWidget *parent)
    : QWidget(parent), m_vendor(std::move(vendor))
{
    setObjectName(QStringLiteral("vendorFormScreen"));
    // Save looks at m_vendorId, not at m_vendor, to decide between updating and creating, so only
    // a positive id is taken over.
    if (m_vendor && m_vendor->id > 0)
        m_vendorId = m_vendor->id;
    CommonAppBar::Options bar;
    bar.title = m_vendor ? QStringLiteral("Edit Vendor") : QStringLiteral("Add Vendor");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    auto *appBar = new CommonAppBar(bar, this);

    // The order of the pages matters: initialLoad() switches by number, with 0 for the spinner and
    // 1 for the form.
    m_pages = new QStackedWidget(this);
    auto *spinnerPage = new QWidget(m_pages);
    auto *sl = new QVBoxLayout(spinnerPage);
    sl->addStretch();
    sl->addWidget(new Spinner(spinnerPage), 0, Qt::AlignCenter);
    sl->addStretch();
    m_pages->addWidget(spinnerPage);

    auto *formPage = new QWidget(m_pages);
    auto *fl = new QVBoxLayout(formPage);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(0);
    // The scroll area must exist before buildBody() runs, because the first layout pass reads the
    // width of its viewport.
    m_scroll = new QScrollArea(formPage);
    m_scroll->setObjectName(QStringLiteral("vendorFormScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(buildBody());
    fl->addWidget(m_scroll, 1);
    fl->addWidget(buildFooter());
    m_pages->addWidget(formPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_pages, 1);

    // The handlers connected in buildBody() use m_leave, which is made only here. That works
    // because building the fields sets the dropdowns with their signals blocked, so none of those
    // handlers runs earlier.
    m_leave = new LeaveGuard(this);
    m_send = new send::SendGuard(this, {QStringLiteral("the vendor"), QStringLiteral("saved")});
    // save() shows the failure message itself, so the guard is told not to.
    m_send->setShowsErrors(false);
    // The buttons come from buildFooter(), so this has to follow the page set-up above.
    m_send->addControls({m_saveButton, m_cancelButton});

    // The account holder follows the party name until it is typed differently.
    connect(m_texts.value(QStringLiteral("partyName"))->edit, &QLineEdit::textChanged, this,
            [this](const QString &text) {
                // Setting the text fires the handler below at once. The two texts are then equal,
                // so a copied name isn't taken for an edit.
                if (!m_holderEdited)
                    m_texts.value(QStringLiteral("accountHolder"))->edit->setText(text);
            });
    connect(m_texts.value(QStringLiteral("accountHolder"))->edit, &QLineEdit::textChanged, this,
            [this](const QString &text) {
                // Once the holder differs from the party name the flag stays set. When fill()
                // loads a vendor, the party name is copied here first and the stored holder is
                // written later; if the two differ, the flag goes up and later edits of the party
                // name leave the holder alone.
                if (text != m_texts.value(QStringLiteral("partyName"))->edit->text())
                    m_holderEdited = true;
            });
    // This comes last because the coroutine runs at once up to its first suspension and already
    // uses the pages and fields made above.
    detach(initialLoad());
}

VendorFormScreen::~VendorFormScreen()
{
    // The field and row records are made with plain new and have no Qt parent, so they are deleted
    // by hand. m_texts holds the same pointers as m_textOrder, so only one of the two may be
    // deleted.
    qDeleteAll(m_textOrder);
    qDeleteAll(m_docs);
}

// Stacks a caption, the control and a hidden error line in one box. The caption and error labels
// take their object names from the control, so the control must be named before it is passed in.
// The box has no parent until a layout takes it.
QWidget *VendorFormScreen::boxed(const QString &caption, QWidget *control, QLabel **error)
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    // Choice fields and the introducer show their caption inside their frame.
    if (!qobject_cast<SearchableDropdown *>(control) && !qobject_cast<IntroducerPickerField *>(control)) {
        auto *label = new QLabel(caption, box);
        label->setObjectName(control->objectName() + QStringLiteral("Caption"));
        l->addWidget(label);
    }
    l->addWidget(control);
    auto *err = new QLabel(box);
    err->setObjectName(control->objectName() + QStringLiteral("Error"));
    err->setStyleSheet(QStringLiteral("color: #d32f2f; font-size: 11px;"));
    err->setWordWrap(true);
    err->hide();
    l->addWidget(err);
    // Choice fields pass no pointer, so their error line stays hidden; text fields keep theirs for
    // validate().
    if (error)
        *error = err;
    return box;
}

// Makes a text field and records it twice: by name for look-up, and in creation order, which is
// the order validate() walks. A check assigned by the caller afterwards replaces the required
// check set here, so a field that needs both must combine them.
VendorFormScreen::TextField *VendorFormScreen::addText(const QString &name, const QString &label,
                                                       bool required)
{
    auto *f = new TextField;
    f->label = label;
    f->edit = new QLineEdit;
    f->edit->setObjectName(name);
    f->edit->setPlaceholderText(QStringLiteral("Enter ") + label);
    f->box = boxed(required ? label + QStringLiteral(" *") : label, f->edit, &f->error);
    if (required)
        f->validate = [label](const QString &t) {
            return t.trimmed().isEmpty() ? label + QStringLiteral(" is required") : QString();
        };
    m_texts.insert(name, f);
    m_textOrder.append(f);
    return f;
}

// Hands the box back separately from the dropdown, so the caller can keep the dropdown for its
// signals and wrap the box in withLookupFailure() before placing it in a section.
SearchableDropdown *VendorFormScreen::addChoice(const QString &name, const QString &label,
                                                QWidget **box)
{
    auto *dd = new SearchableDropdown;
    dd->setObjectName(name);
    dd->setLabel(label);
    dd->setCaption(label);
    dd->setSearchHint(QStringLiteral("Type to search ") + label);
    *box = boxed(label, dd);
    return dd;
}

// Builds the row for one document. The row's look depends on the picked, uploaded and stored file
// of its field, so whatever changes one of these calls refreshDocRow() afterwards.
VendorFormScreen::DocRow *VendorFormScreen::addDoc(const QString &field, const QString &title)
{
    auto *row = new DocRow;
    row->field = field;
    row->title = title;
    row->box = new QFrame;
    row->box->setObjectName(field + QStringLiteral("Row"));
    auto *l = new QHBoxLayout(row->box);
    l->setContentsMargins(0, 4, 0, 4);
    row->mark = new QLabel(row->box);
    l->addWidget(row->mark);
    auto *texts = new QVBoxLayout;
    auto *t = new QLabel(title, row->box);
    t->setStyleSheet(QStringLiteral("font-weight: 600;"));
    texts->addWidget(t);
    row->status = new QLabel(row->box);
    row->status->setObjectName(field + QStringLiteral("Status"));
    row->status->setStyleSheet(QStringLiteral("color: #666;"));
    texts->addWidget(row->status);
    l->addLayout(texts, 1);
    row->remove = new QPushButton(QStringLiteral("✕"), row->box);
    row->remove->setObjectName(field + QStringLiteral("Remove"));
    row->remove->setToolTip(QStringLiteral("Remove"));
    row->remove->setFlat(true);
    l->addWidget(row->remove);
    row->choose = new QPushButton(row->box);
    row->choose->setObjectName(field + QStringLiteral("Choose"));
    l->addWidget(row->choose);
    // Drops only the file picked in this form. A document already stored with the vendor is
    // untouched, and the row goes back to showing it as uploaded.
    connect(row->remove, &QPushButton::clicked, this, [this, field] {
        m_picked.remove(field);
        refreshDocRow(m_docs.value(field));
    });
    connect(row->choose, &QPushButton::clicked, this, [this, field] { detach(pickFile(field)); });
    // The button handlers find the row through this map by its field name.
    m_docs.insert(field, row);
    refreshDocRow(row);
    return row;
}

// Only remembers which fields belong to the card; layoutSection() places them later. The title has
// a second use there: it decides whether the wide fields come first, so a renamed section can
// change its order.
SectionCard *VendorFormScreen::section(const QString &icon, const QString &title,
                                       QList<QWidget *> fields, QList<QWidget *> wide)
{
    auto *card = new SectionCard(icon, title, QColor(QStringLiteral("#3949ab")), new QWidget);
    card->setObjectName(QStringLiteral("section_") + title);
    m_sectionFields.insert(card, {fields, wide});
    return card;
}

// Makes the fields, connects them to the members that values() reads, and groups them into
// sections. Dropdown handlers write the member and mark the form dirty, while most text fields are
// read directly when saving. The order in which text fields are made is the order in which
// validate() checks them.
QWidget *VendorFormScreen::buildBody()
{
    // Basic information.
    TextField *party = addText(QStringLiteral("partyName"), QStringLiteral("Party Name"), true);
    QWidget *typeBox = nullptr;
    m_typeField = addChoice(QStringLiteral("vendorType"), QStringLiteral("Vendor Type"), &typeBox);
    setTextChoices(m_typeField, {QStringLiteral("B2B"), QStringLiteral("B2C")}, {});
    connect(m_typeField, &SearchableDropdown::changed, this,
            [this](const QVariant &v) {
                // This also redoes the section layouts, since the associate field is shown only
                // for B2B.
                setVendorType(v.toString());
                m_leave->markDirty();
            });
    QWidget *profileBox = nullptr;
    m_profileField =
        addChoice(QStringLiteral("profile"), QStringLiteral("Party Profile"), &profileBox);
    setTextChoices(m_profileField, profiles(), {});
    connect(m_profileField, &SearchableDropdown::changed, this,
            [this](const QVariant &v) {
                m_profile = v.toString();
                m_leave->markDirty();
            });
    TextField *product = addText(QStringLiteral("productName"), QStringLiteral("Product Name"));
    // The product can't be typed. A new vendor gets this fixed text, and fill() replaces it with
    // the stored name when one is edited.
    product->edit->setReadOnly(true);
    product->edit->setText(QStringLiteral("Unlisted Share"));
    product->edit->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    QWidget *associateBox = nullptr;
    m_associateField =
        addChoice(QStringLiteral("associate"), QStringLiteral("Associate Name"), &associateBox);
    // The wrapped box is the one kept, so hiding it for other vendor types hides its look-up
    // failure line as well.
    m_associateBox = withLookupFailure(associateBox, Lookup::Associates);
    connect(m_associateField, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        // An invalid value means the choice was cleared, which is kept as no id instead of 0.
        m_ba = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        m_leave->markDirty();
        m_associateLabel.clear();
        // An introducer name that came from the former associate goes before the new one is looked
        // up. Picking associate 7 sets the name and the flag; clearing the choice then empties
        // both. A name that was loaded with the vendor has the flag down and stays until an
        // associate in the list is picked.
        if (m_introducerFromAssociate)
            m_introducerName.clear();
        m_introducerFromAssociate = false;
        for (const QVariantMap &m : std::as_const(m_associates)) {
            if (m_ba && mapId(m) == m_ba) {
                m_associateLabel = associateName(m);
                m_introducerName = associateName(m);
                m_introducerFromAssociate = true;
            }
        }
    });
    m_introducerField = new IntroducerPickerField(
        [](QString text) { return ClientService::searchIntroducers(text); });
    m_introducerField->setObjectName(QStringLiteral("introducer"));
    m_introducerField->setLabel(QStringLiteral("Introducer"));
    connect(m_introducerField, &IntroducerPickerField::selected, this,
            [this](const QVariantMap &r) {
                bool ok = false;
                // Reading the id by way of text takes it whether it arrives as a number or as a
                // string. A result without a numeric id leaves no introducer id.
                const qint64 id = r.value(QStringLiteral("id")).toString().toLongLong(&ok);
                m_introducer = ok ? std::optional<qint64>(id) : std::nullopt;
                m_introducerDisplay = r.value(QStringLiteral("name")).toString();
                m_introducerCode = r.value(QStringLiteral("introducer_code")).toString();
                m_leave->markDirty();
            });
    connect(m_introducerField, &IntroducerPickerField::clearRequested, this, [this] {
        // All three go together, so that no code or display name is left behind for an introducer
        // who is no longer chosen.
        m_introducer.reset();
        m_introducerDisplay.reset();
        m_introducerCode.reset();
        m_leave->markDirty();
    });
    QWidget *introducerBox = boxed(QStringLiteral("Introducer"), m_introducerField);

    // Assignment.
    QWidget *salesBox = nullptr, *rmBox = nullptr;
    m_salesField = addChoice(QStringLiteral("salesPerson"), QStringLiteral("Sales Person"),
                             &salesBox);
    m_rmField = addChoice(QStringLiteral("rm"), QStringLiteral("RM"), &rmBox);
    for (SearchableDropdown *dd : {m_salesField, m_rmField}) {
        // Makes people findable by user name although the label shows their name. The list is read
        // at the time of the search, so it also covers people loaded later through Retry.
        dd->setItemKeywords([this, dd](const QVariant &value) {
            for (const QVariantMap &m : dd == m_salesField ? m_salesPersons : m_rms)
                if (mapId(m) == value.toLongLong())
                    return m.value(QStringLiteral("username")).toString();
            return QString();
        });
    }
    connect(m_salesField, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_salesPerson = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        m_leave->markDirty();
    });
    connect(m_rmField, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_rm = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        m_leave->markDirty();
    });

    // Address.
    m_address = new QPlainTextEdit;
    m_address->setObjectName(QStringLiteral("officeAddress"));
    m_address->setPlaceholderText(QStringLiteral("Enter Office Address"));
    m_address->setFixedHeight(72);
    QWidget *addressBox = boxed(QStringLiteral("Office Address"), m_address);
    QWidget *stateBox = nullptr, *districtBox = nullptr, *pinChoiceBox = nullptr;
    m_stateField = addChoice(QStringLiteral("state"), QStringLiteral("State"), &stateBox);
    m_stateField->setCustomAllowed(true);
    m_districtField =
        addChoice(QStringLiteral("district"), QStringLiteral("City / District"), &districtBox);
    m_districtField->setCustomAllowed(true);
    m_pincodeField = new SearchableDropdown;
    m_pincodeField->setObjectName(QStringLiteral("pincodeChoice"));
    m_pincodeField->setLabel(QStringLiteral("Pincode"));
    m_pincodeField->setCaption(QStringLiteral("Pincode"));
    m_pincodeField->setCustomAllowed(true);
    TextField *pinText = addText(QStringLiteral("pincode"), QStringLiteral("Pincode"));
    // The input filter has to accept unfinished text such as "40", so it only limits the kind and
    // number of digits. Whether the pincode is whole is decided by the check below when saving.
    pinText->edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this));
    pinText->validate = pattern(QStringLiteral("[1-9][0-9]{5}"),
                                QStringLiteral("Enter a 6-digit pincode"));
    // textEdited fires for the user's typing only, not for setText(), so refreshCascades() can
    // write into the field without being echoed back here.
    connect(pinText->edit, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_pincode = t; });
    // Page 0 is the typed field and page 1 the dropdown. refreshCascades(), validate() and
    // values() all rely on these numbers.
    m_pincodeStack = new QStackedWidget;
    m_pincodeStack->addWidget(pinText->box);
    pinChoiceBox = boxed(QStringLiteral("Pincode"), m_pincodeField);
    m_pincodeStack->addWidget(pinChoiceBox);
    // A listed state arrives through changed and a typed one through customChosen; both must clear
    // and reload what depends on it, so they share one handler. District and bank below follow the
    // same scheme.
    const auto onState = [this](const QString &s) { detach(onStateChanged(s)); };
    connect(m_stateField, &SearchableDropdown::changed, this,
            [onState](const QVariant &v) { onState(v.toString()); });
    connect(m_stateField, &SearchableDropdown::customChosen, this, onState);
    const auto onDistrict = [this](const QString &d) { detach(onDistrictChanged(d)); };
    connect(m_districtField, &SearchableDropdown::changed, this,
            [onDistrict](const QVariant &v) { onDistrict(v.toString()); });
    connect(m_districtField, &SearchableDropdown::customChosen, this, onDistrict);
    connect(m_pincodeField, &SearchableDropdown::changed, this,
            [this](const QVariant &v) { onPincodePicked(v.toString()); });
    connect(m_pincodeField, &SearchableDropdown::customChosen, this,
            [this](const QString &t) { onPincodePicked(t); });

    // Bank.
    QWidget *bankBox = nullptr;
    m_bankField = addChoice(QStringLiteral("bank"), QStringLiteral("Bank"), &bankBox);
    m_bankField->setCustomAllowed(true);
    // The built-in names fill the list until the server's answer is merged in.
    m_banks = indian_banks::mergeBankNames({});
    const auto onBank = [this](const QString &b) { detach(onBankChanged(b)); };
    connect(m_bankField, &SearchableDropdown::changed, this,
            [onBank](const QVariant &v) { onBank(v.toString()); });
    connect(m_bankField, &SearchableDropdown::customChosen, this, onBank);
    m_branchField = new SearchableDropdown;
    m_branchField->setObjectName(QStringLiteral("branchChoice"));
    m_branchField->setLabel(QStringLiteral("Branch"));
    m_branchField->setCaption(QStringLiteral("Branch"));
    connect(m_branchField, &SearchableDropdown::changed, this,
            [this](const QVariant &v) { detach(onBranchChanged(v.toString())); });
    TextField *branchText = addText(QStringLiteral("branch"), QStringLiteral("Branch Name"));
    connect(branchText->edit, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_branch = t; });
    // The page order is the same as for the pincode: typed name first, dropdown second.
    m_branchStack = new QStackedWidget;
    m_branchStack->addWidget(branchText->box);
    m_branchStack->addWidget(boxed(QStringLiteral("Branch"), m_branchField));
    TextField *holder = addText(QStringLiteral("accountHolder"),
                                QStringLiteral("Account Holder Name"));
    TextField *acno = addText(QStringLiteral("accountNumber"), QStringLiteral("Account Number"));
    acno->edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), this));
    // Limits a code field to letters and digits of a given length and turns what is typed into
    // capitals, which the IFSC, PAN and GST checks demand.
    const auto upper = [this](TextField *f, int max) {
        f->edit->setMaxLength(max);
        f->edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), this));
        connect(f->edit, &QLineEdit::textEdited, f->edit, [edit = f->edit](const QString &t) {
            if (t != t.toUpper()) {
                // setText() moves the cursor to the end, so its place is kept and put back. Typing
                // "b" inside "AC" gives "AbC" with the cursor at 2; it becomes "ABC" with the
                // cursor still at 2. setText() doesn't emit textEdited, so this doesn't call
                // itself.
                const int pos = edit->cursorPosition();
                edit->setText(t.toUpper());
                edit->setCursorPosition(pos);
            }
        });
    };
    TextField *ifsc = addText(QStringLiteral("ifsc"), QStringLiteral("IFSC Code"));
    upper(ifsc, 11);
    // Four letters, a zero and six letters or digits make the 11 characters allowed above.
    // "ABCD1123456" fails because its fifth character isn't 0.
    ifsc->validate = pattern(QStringLiteral("[A-Z]{4}0[A-Z0-9]{6}"),
                             QStringLiteral("Enter a valid IFSC (ABCD0123456)"));

    // Tax and documents.
    TextField *pan = addText(QStringLiteral("pan"), QStringLiteral("PAN Number"));
    upper(pan, 10);
    // Five letters, four digits and a letter fill the 10 characters allowed above.
    pan->validate = pattern(QStringLiteral("[A-Z]{5}[0-9]{4}[A-Z]"),
                            QStringLiteral("Enter a valid PAN (ABCDE1234F)"));
    TextField *gst = addText(QStringLiteral("gst"), QStringLiteral("GST Number"));
    upper(gst, 15);
    // Two digits and 13 letters or digits make 15. Only the shape is checked, not whether the
    // parts agree with each other.
    gst->validate = pattern(QStringLiteral("[0-9]{2}[A-Z0-9]{13}"),
                            QStringLiteral("Enter a valid 15-character GSTIN"));
    TextField *purchases = addText(QStringLiteral("purchases"),
                                   QStringLiteral("Purchases this FY before CRM (₹)"));
    purchases->edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this));
    // The input filter lets any mix of digits, dots and commas through, so the amount parser has
    // the last word. It belongs to the same module that builds the body, which keeps the check and
    // the saved amount on one reading.
    purchases->validate = [](const QString &t) {
        return vendor_body::purchasesPaise(t) ? QString() : QStringLiteral("Enter a valid amount");
    };
    DocRow *panDoc = addDoc(kPanFile, QStringLiteral("PAN Card Copy"));
    DocRow *gstDoc = addDoc(kGstFile, QStringLiteral("GST Certificate"));
    DocRow *bankDoc = addDoc(kBankProof, QStringLiteral("Bank Proof"));

    // Contact.
    TextField *person = addText(QStringLiteral("contactPerson"), QStringLiteral("Contact Person"));
    TextField *designation =
        addText(QStringLiteral("designation"), QStringLiteral("Designation"));
    TextField *phone = addText(QStringLiteral("phone"), QStringLiteral("Phone"));
    // Thirteen characters hold a plus sign and 12 digits, such as +91 with a ten-digit number, or
    // 13 digits without the plus sign.
    phone->edit->setMaxLength(13);
    phone->edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), this));
    phone->validate = pattern(QStringLiteral("\\+?[0-9]{10,13}"),
                              QStringLiteral("Enter a valid phone number"));
    TextField *email = addText(QStringLiteral("email"), QStringLiteral("Email"));
    email->validate = pattern(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[^@\\s]+"),
                              QStringLiteral("Enter a valid email"));

    // Demat.
    QWidget *depositoryBox = nullptr;
    m_depositoryField = addChoice(QStringLiteral("depository"), QStringLiteral("Depository Name"),
                                  &depositoryBox);
    setTextChoices(m_depositoryField, {QStringLiteral("NSDL"), QStringLiteral("CDSL")}, {});
    connect(m_depositoryField, &SearchableDropdown::changed, this,
            [this](const QVariant &v) {
                m_depository = v.toString();
                m_leave->markDirty();
            });
    TextField *dpId = addText(QStringLiteral("dpId"), QStringLiteral("DP ID"));
    TextField *dpName = addText(QStringLiteral("dpName"), QStringLiteral("DP Name"));
    TextField *clientId = addText(QStringLiteral("clientId"), QStringLiteral("Client ID"));
    DocRow *dpDoc = addDoc(kDpFile, QStringLiteral("DP Copy"));

    // Sections in the one-column order.
    m_sections = {
        section(QStringLiteral("badge"), QStringLiteral("Basic Information"),
                {typeBox, profileBox, product->box, m_associateBox, introducerBox}, {party->box}),
        section(QStringLiteral("assignment_ind"), QStringLiteral("Assignment"),
                {withLookupFailure(salesBox, Lookup::SalesPersons),
                 withLookupFailure(rmBox, Lookup::Rms)}),
        section(QStringLiteral("location_on"), QStringLiteral("Address Details"),
                {withLookupFailure(stateBox, Lookup::States),
                 withLookupFailure(districtBox, Lookup::Districts),
                 withLookupFailure(m_pincodeStack, Lookup::Pincodes)},
                {addressBox}),
        section(QStringLiteral("account_balance"), QStringLiteral("Bank Details"),
                {withLookupFailure(bankBox, Lookup::Banks),
                 withLookupFailure(m_branchStack, Lookup::Branches), holder->box, acno->box,
                 withLookupFailure(ifsc->box, Lookup::Ifsc)}),
        section(QStringLiteral("receipt_long"), QStringLiteral("Tax & Documents"),
                {pan->box, gst->box, purchases->box}, {panDoc->box, gstDoc->box, bankDoc->box}),
        section(QStringLiteral("contact_phone"), QStringLiteral("Contact Details"),
                {person->box, designation->box, phone->box, email->box}),
        section(QStringLiteral("folder_shared"), QStringLiteral("Demat Details"),
                {depositoryBox, dpId->box, dpName->box, clientId->box}, {dpDoc->box}),
    };
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("vendorFormContent"));
    // The cascades need all dropdowns, both stacks and the failure lines, and the layout needs
    // m_content and the sections, so both calls stand at the end.
    refreshCascades();
    relayout();
    return m_content;
}

QWidget *VendorFormScreen::buildFooter()
{
    auto *footer = new QFrame;
    footer->setObjectName(QStringLiteral("vendorFormFooter"));
    footer->setStyleSheet(
        QStringLiteral("#vendorFormFooter { border-top: 1px solid #e0e0e0; background: white; }"));
    auto *l = new QHBoxLayout(footer);
    l->setContentsMargins(16, 10, 16, 10);
    m_note = new QLabel(QStringLiteral("Fields marked * are required"), footer);
    m_note->setStyleSheet(QStringLiteral("color: #666;"));
    l->addWidget(m_note);
    // Stays hidden unless initialLoad() finds that the vendor couldn't be read. save() reuses its
    // text as the message, so it must be set whenever m_fillFailed is.
    m_fillNote = new QLabel(footer);
    m_fillNote->setObjectName(QStringLiteral("fillFailedNote"));
    m_fillNote->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    m_fillNote->hide();
    l->addWidget(m_fillNote);
    l->addStretch();
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), footer);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    l->addWidget(m_cancelButton);
    m_saveButton = new QPushButton(
        m_vendor ? QStringLiteral("✓ Update Vendor") : QStringLiteral("✓ Save Vendor"), footer);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setMinimumWidth(160);
    l->addWidget(m_saveButton);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        // Leaving is refused while a save is running; otherwise it goes through the leave guard
        // instead of closing the screen directly.
        if (m_send->isBusy())
            return;
        m_leave->leave();
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { detach(save()); });
    return footer;
}

// Lays a card's fields out in a grid that suits the width, by building a new body and moving the
// fields into it. It runs on each resize, so it returns early when nothing would change.
void VendorFormScreen::layoutSection(SectionCard *card)
{
    const int viewport = m_scroll && m_scroll->viewport() ? m_scroll->viewport()->width() : 1200;
    // Takes off the two 16-pixel margins and caps at the holder's greatest width. A viewport of
    // 1400 leaves 1368; in two columns a card gets (1368 - 16) / 2 = 676 and so two fields per
    // row. A viewport of 1000 has one column of 968 and three per row.
    const int available = std::min(viewport - 32, 1480);
    const int w = m_columns == 2 ? (available - 16) / 2 : available;
    const int perRow = w >= 900 ? 3 : (w >= 480 ? 2 : 1);
    // Packs the fields per row and the B2B state into one number: two per row is 4, or 5 with B2B.
    // The smallest result is 2, while an unset property reads as 0, so a new card is laid out on
    // its first pass.
    const int shape = perRow * 2 + (m_vendorType == QLatin1String("B2B") ? 1 : 0);
    if (card->property("shape").toInt() == shape)
        return;
    card->setProperty("shape", shape);
    const auto &[fields, wide] = m_sectionFields.value(card);
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    int row = 0;
    // Wide fields take whole rows: the party name and address first, documents last.
    const bool wideFirst = card->title() == QLatin1String("Basic Information") ||
                           card->title() == QLatin1String("Address Details");
    const auto placeWide = [&] {
        for (QWidget *f : wide) {
            grid->addWidget(f, row++, 0, 1, perRow);
            f->show();
        }
    };
    if (wideFirst)
        placeWide();
    int col = 0;
    const bool associateShown = m_vendorType == QLatin1String("B2B");
    for (QWidget *f : fields) {
        if (f == m_associateBox && !associateShown) {
            // The hidden box must move to the new body too. Left in the old one, it would be
            // deleted along with it, and m_associateBox would point at nothing.
            f->setParent(body);
            f->hide();
            continue;
        }
        // Top-aligned: an error under one field leaves its neighbours where they stand.
        grid->addWidget(f, row, col, Qt::AlignTop);
        // Changing the parent hides a widget, and the associate box may also have been hidden by
        // an earlier pass, so fields are shown explicitly.
        f->show();
        if (++col == perRow) {
            col = 0;
            ++row;
        }
    }
    // A last row that is only partly filled still counts. Five fields at two per row end in row 2
    // with one place used, so the wide fields below must start at row 3.
    if (col != 0)
        ++row;
    if (!wideFirst)
        placeWide();
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    // The fields have moved to the new body; the card drops the old one.
    card->setChild(body);
    body->show();
}

// Chooses one or two columns of cards by width and rebuilds the holder only when that number
// changes. The cards themselves are kept and moved.
void VendorFormScreen::relayout()
{
    const int width = m_scroll && m_scroll->viewport() ? m_scroll->viewport()->width() : 1200;
    const int columns = width >= 1100 ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        // A widget takes a new layout only when it has none, so the old one goes first. Deleting a
        // layout doesn't delete the widgets it managed.
        delete m_content->layout();
        auto *outer = new QHBoxLayout(m_content);
        outer->setContentsMargins(16, 16, 16, 16);
        outer->addStretch();
        auto *inner = new QHBoxLayout;
        inner->setSpacing(16);
        auto *left = new QVBoxLayout;
        left->setSpacing(16);
        inner->addLayout(left, 1);
        if (columns == 2) {
            auto *right = new QVBoxLayout;
            right->setSpacing(16);
            // These are positions in m_sections: basic, assignment, address and contact on the
            // left; bank, tax and demat on the right. A section added or moved there needs these
            // two lists changed, or it is missing or misplaced in two columns.
            for (int i : {0, 1, 2, 5})
                left->addWidget(m_sections.at(i));
            for (int i : {3, 4, 6})
                right->addWidget(m_sections.at(i));
            left->addStretch();
            right->addStretch();
            inner->addLayout(right, 1);
        } else {
            for (SectionCard *card : std::as_const(m_sections))
                left->addWidget(card);
            left->addStretch();
        }
        auto *holder = new QWidget(m_content);
        holder->setMaximumWidth(1480);
        // Only here do the cards get the new holder as their parent. It has to happen before the
        // former holder is deleted, because a widget takes its children with it.
        holder->setLayout(inner);
        // The holder has all the stretch, so it fills the width up to 1480; beyond that the empty
        // stretches on both sides share the rest and keep it centred.
        outer->addWidget(holder, 100);
        outer->addStretch();
        holder->show();
        for (SectionCard *card : std::as_const(m_sections))
            card->show();
        // The cards have moved to the new holder.
        if (m_holder)
            m_holder->deleteLater();
        m_holder = holder;
    }
    // This runs even when the column count is the same, because the width may have crossed a limit
    // for fields per row or the vendor type may have changed.
    for (SectionCard *card : std::as_const(m_sections))
        layoutSection(card);
}

void VendorFormScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Below 760 pixels the note gives its room in the footer to the buttons.
    if (m_note)
        m_note->setVisible(event->size().width() >= 760);
    relayout();
}

// Fills a dropdown whose values are their own labels, without repeats and in the given order. A
// current value that isn't in the list is put first, so a stored or typed one still shows: items
// "A" and "B" with current "C" give "C", "A", "B".
void VendorFormScreen::setTextChoices(SearchableDropdown *dd, const QStringList &items,
                                      const QString &current)
{
    QStringList list;
    for (const QString &s : items)
        if (!list.contains(s))
            list.append(s);
    if (!current.isEmpty() && !list.contains(current))
        list.prepend(current);
    QList<DropdownItem> out;
    for (const QString &s : std::as_const(list))
        out.append({s, s, {}, {}});
    // Without the blocker, setting the value could run the changed handlers, and those for state,
    // district and bank clear the choices below them and start a request.
    const QSignalBlocker block(dd);
    dd->setItems(out);
    dd->setValue(current.isEmpty() ? QVariant() : QVariant(current));
}

// Fills a dropdown whose values are ids. Unlike setTextChoices(), it has no label for an id that
// isn't in the list, so the field then shows no choice while the member keeps its id.
void VendorFormScreen::setIdChoices(SearchableDropdown *dd, const QList<QVariantMap> &maps,
                                    const std::optional<qint64> &current,
                                    const std::function<QString(const QVariantMap &)> &label)
{
    QList<DropdownItem> out;
    bool found = false;
    for (const QVariantMap &m : maps) {
        const std::optional<qint64> id = mapId(m);
        if (!id)
            continue;
        // The row's id is known to hold a value here, so an empty current never matches. Found
        // therefore means that current can be read below.
        found = found || id == current;
        out.append({*id, label(m), {}, {}});
    }
    const QSignalBlocker block(dd);
    dd->setItems(out);
    dd->setValue(found ? QVariant(*current) : QVariant());
    // With no rows there is nothing to pick, so the field is disabled, as after a failed look-up.
    dd->setEnabled(!out.isEmpty());
}

// Brings the address and bank widgets in line with the members. Handlers and loaders change the
// members first and then call this, which makes it the one place that decides what is enabled,
// which hint shows and which page of a stack is in front. It may be called at any time after the
// fields are built.
void VendorFormScreen::refreshCascades()
{
    setTextChoices(m_stateField, m_states, m_state);
    setTextChoices(m_districtField, m_districts, m_district);
    m_districtField->setEnabled(!m_districtsLoading && !m_state.isEmpty());
    m_districtField->setHint(m_districtsLoading ? QStringLiteral("Loading…")
                             : m_state.isEmpty() ? QStringLiteral("Select a state first")
                             : m_districts.isEmpty() ? QStringLiteral("Type City / District")
                                                     : QString());
    // The pincode can be typed only when a district is chosen and its look-up has ended without
    // any pincodes. A failed look-up also leaves the list empty, so the user can still type one.
    // In other cases the dropdown shows, disabled while it loads or without a district.
    const bool pinText = m_pincodes.isEmpty() && !m_pincodesLoading && !m_district.isEmpty();
    m_pincodeStack->setCurrentIndex(pinText ? 0 : 1);
    TextField *pin = m_texts.value(QStringLiteral("pincode"));
    // Writes only on a difference, because setText() would throw the cursor to the end while the
    // user is typing.
    if (pin->edit->text() != m_pincode)
        pin->edit->setText(m_pincode);
    setTextChoices(m_pincodeField, m_pincodes, m_pincode);
    m_pincodeField->setEnabled(!m_pincodesLoading && !m_district.isEmpty());
    m_pincodeField->setHint(m_pincodesLoading       ? QStringLiteral("Loading…")
                            : m_district.isEmpty() ? QStringLiteral("Select a city first")
                                                   : QStringLiteral("Type Pincode"));
    setTextChoices(m_bankField, m_banks, m_bank);
    // The branch dropdown shows while branches load or when there are some. Without a bank, after
    // an empty answer or after a failure, the typed field stands there instead.
    const bool branchChoice = !m_branches.isEmpty() || m_branchesLoading;
    m_branchStack->setCurrentIndex(branchChoice ? 1 : 0);
    TextField *branch = m_texts.value(QStringLiteral("branch"));
    if (branch->edit->text() != m_branch)
        branch->edit->setText(m_branch);
    setTextChoices(m_branchField, m_branches, m_branch);
    m_branchField->setEnabled(!m_branchesLoading);
    m_branchField->setHint(m_branchesLoading ? QStringLiteral("Loading…") : QString());
    showLookupFailures();
}

void VendorFormScreen::setVendorType(const QString &type)
{
    m_vendorType = type;
    if (type == QLatin1String("B2C")) {
        m_ba.reset();
        m_associateLabel.clear();
        // The name the associate put in goes with it.
        if (m_introducerFromAssociate)
            m_introducerName.clear();
        m_introducerFromAssociate = false;
        // The associate's handler would otherwise repeat the clearing above and mark the form
        // dirty, which is the caller's decision.
        const QSignalBlocker block(m_associateField);
        m_associateField->setValue(QVariant());
    }
    // The vendor type is part of each card's shape number, so this call makes the associate field
    // appear or go.
    relayout();
}

// A file uploaded from this form comes before the path in m_vendor, which still holds what was
// known when the form opened. For an uploaded file this is the local path; refreshDocRow() only
// asks whether it is empty.
QString VendorFormScreen::storedPath(const QString &field) const
{
    if (m_uploaded.contains(field))
        return m_uploaded.value(field);
    if (!m_vendor)
        return {};
    if (field == kPanFile)
        return Vendor::text(m_vendor->panFile);
    if (field == kGstFile)
        return Vendor::text(m_vendor->gstFile);
    if (field == kBankProof)
        return Vendor::text(m_vendor->bankProof);
    // Whatever isn't one of the three names above is taken for the DP copy, so a new document
    // field needs its own case before this line.
    return Vendor::text(m_vendor->dpFile);
}

void VendorFormScreen::refreshDocRow(DocRow *row)
{
    if (!row)
        return;
    // A file picked now comes before a stored one in the row's text, since it is the one the next
    // save sends. Remove shows only for such a pick.
    const QString picked = m_picked.value(row->field);
    const bool stored = !storedPath(row->field).isEmpty();
    row->status->setText(!picked.isEmpty() ? fileName(picked)
                         : stored ? QStringLiteral("Already uploaded — choose to replace")
                                  : QStringLiteral("No file chosen"));
    row->mark->setText(!picked.isEmpty() || stored ? QStringLiteral("✔") : QStringLiteral("⇪"));
    row->remove->setVisible(!picked.isEmpty());
    row->choose->setText(!picked.isEmpty() || stored ? QStringLiteral("Change")
                                                     : QStringLiteral("Choose"));
}

// Checks the file and keeps its path for the next save; nothing is uploaded here. When the file is
// refused, an earlier pick for the same field stays as it was.
bool VendorFormScreen::holdFile(const QString &field, const QString &path)
{
    const QFileInfo info(path);
    if (!allowedDocumentTypes().contains(info.suffix().toLower())) {
        showMessage(QStringLiteral("Choose a PDF, JPG or PNG file"), true);
        return false;
    }
    // isFile() is false for a folder or a path that doesn't exist. A file of exactly
    // kMaxDocumentBytes passes. The message names the limit in words, so it has to follow the
    // constant.
    if (!info.isFile() || info.size() > kMaxDocumentBytes) {
        showMessage(QStringLiteral("The file must be a readable file of at most 10 MB"), true);
        return false;
    }
    m_picked.insert(field, path);
    m_leave->markDirty();
    refreshDocRow(m_docs.value(field));
    return true;
}

// The field name is taken by value because the coroutine is still waiting for the dialog after the
// click handler has returned.
QCoro::Task<> VendorFormScreen::pickFile(QString field)
{
    QPointer<VendorFormScreen> self(this);
    platform::PickOptions options;
    options.title = m_docs.value(field)->title;
    options.extensions = allowedDocumentTypes();
    QCoro::Task<std::optional<platform::PickedFile>> picking =
        platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> file = co_await std::move(picking);
    // The form may have been closed while the dialog was open, so this is tested before any member
    // is used. No file or an empty path leaves the row as it is.
    if (!self || !file || file->path.isEmpty())
        co_return;
    holdFile(field, file->path);
}

// Clears everything chosen below the state, then loads its districts. The members are emptied
// before loadDistricts() refreshes the widgets, so an old district never stands under the new
// state.
QCoro::Task<> VendorFormScreen::onStateChanged(QString state)
{
    m_state = state;
    m_district.clear();
    m_city.clear();
    m_pincode.clear();
    m_districts.clear();
    m_pincodes.clear();
    // A pincode request still on its way belongs to the former state; raising the counter makes
    // its answer stale. That stale answer returns before it resets the loading flag, so the flag
    // is reset here.
    ++m_pincodeLoad;
    m_pincodesLoading = false;
    m_lookupFailures[int(Lookup::Pincodes)].clear();
    m_leave->markDirty();
    co_await loadDistricts();
}

// Also called by Retry, and so it reads the state from the member. The other dependent loaders
// work the same way: clear the old failure, take a number, show the loading state, wait, and use
// the answer only if the number still holds.
QCoro::Task<> VendorFormScreen::loadDistricts()
{
    QPointer<VendorFormScreen> self(this);
    m_districtsLoading = true;
    m_lookupFailures[int(Lookup::Districts)].clear();
    // If state A takes number 1 and state B takes number 2 before A's answer comes, that answer
    // finds 1 against 2 and is dropped. The loading flag then stays up until B's own answer.
    const int load = ++m_districtLoad;
    refreshCascades();
    QCoro::Task<Looked<QStringList>> request = lookUp(VendorService::fetchDistricts(m_state));
    const Looked<QStringList> districts = co_await std::move(request);
    // Only the answer for the state now chosen counts.
    if (!self || load != m_districtLoad)
        co_return;
    // After a failure the list is empty and the reason is shown under the field; the district can
    // still be typed.
    m_districts = districts.value;
    m_lookupFailures[int(Lookup::Districts)] = districts.failure;
    m_districtsLoading = false;
    refreshCascades();
}

QCoro::Task<> VendorFormScreen::onDistrictChanged(QString district)
{
    m_district = district;
    // The form has one field for city and district, so a new choice sets both. A loaded vendor can
    // have two different values, and they are kept until this field is changed.
    m_city = district;
    m_pincode.clear();
    m_pincodes.clear();
    m_leave->markDirty();
    co_await loadPincodes();
}

// Asks by city and state, and also serves Retry. onStateChanged() raises this counter without
// starting a request, so a number can go stale even when no newer load is running.
QCoro::Task<> VendorFormScreen::loadPincodes()
{
    QPointer<VendorFormScreen> self(this);
    m_pincodesLoading = true;
    m_lookupFailures[int(Lookup::Pincodes)].clear();
    const int load = ++m_pincodeLoad;
    refreshCascades();
    QCoro::Task<Looked<QStringList>> request =
        lookUp(VendorService::fetchPincodes(m_city, m_state));
    const Looked<QStringList> pincodes = co_await std::move(request);
    if (!self || load != m_pincodeLoad)
        co_return;
    m_pincodes = pincodes.value;
    m_lookupFailures[int(Lookup::Pincodes)] = pincodes.failure;
    m_pincodesLoading = false;
    refreshCascades();
}

// Takes both listed and typed pincodes, so the text is checked here; validate() skips the pincode
// while the dropdown is in front. Empty text clears the choice.
void VendorFormScreen::onPincodePicked(const QString &pincode)
{
    static const QRegularExpression rx(QStringLiteral("^[1-9][0-9]{5}$"));
    const QString t = pincode.trimmed();
    if (!t.isEmpty() && !rx.match(t).hasMatch()) {
        showMessage(QStringLiteral("Enter a valid 6-digit pincode"), true);
        // The dropdown still shows the refused text; refreshing puts the last accepted pincode
        // back.
        refreshCascades();
        return;
    }
    m_pincode = t;
    m_leave->markDirty();
    refreshCascades();
}

// Clears the branch and its list, then loads the branches of the new bank.
QCoro::Task<> VendorFormScreen::onBankChanged(QString bank)
{
    m_bank = bank;
    m_branch.clear();
    m_branches.clear();
    // An IFSC answer on its way belongs to the former bank and branch; raising the counter keeps
    // it from being written into the field.
    ++m_ifscLoad;
    m_lookupFailures[int(Lookup::Ifsc)].clear();
    m_leave->markDirty();
    co_await loadBranches();
}

QCoro::Task<> VendorFormScreen::loadBranches()
{
    QPointer<VendorFormScreen> self(this);
    m_branchesLoading = true;
    m_lookupFailures[int(Lookup::Branches)].clear();
    const int load = ++m_branchLoad;
    refreshCascades();
    QCoro::Task<Looked<QStringList>> request = lookUp(VendorService::fetchBranches(m_bank));
    const Looked<QStringList> branches = co_await std::move(request);
    if (!self || load != m_branchLoad)
        co_return;
    m_branches = branches.value;
    m_lookupFailures[int(Lookup::Branches)] = branches.failure;
    // Only the newest load gets this far, so an older answer can't enable the dropdown while a
    // newer request is still running.
    m_branchesLoading = false;
    refreshCascades();
}

QCoro::Task<> VendorFormScreen::onBranchChanged(QString branch)
{
    m_branch = branch;
    m_leave->markDirty();
    co_await loadIfsc();
}

// Looks the code up for the bank and branch now held in the members. There is no loading flag, so
// the IFSC field stays open for typing while the request runs.
QCoro::Task<> VendorFormScreen::loadIfsc()
{
    QPointer<VendorFormScreen> self(this);
    const int load = ++m_ifscLoad;
    m_lookupFailures[int(Lookup::Ifsc)].clear();
    refreshCascades();
    QCoro::Task<Looked<QString>> request = lookUp(VendorService::fetchIFSC(m_bank, m_branch));
    const Looked<QString> ifsc = co_await std::move(request);
    if (!self || load != m_ifscLoad)
        co_return;
    m_lookupFailures[int(Lookup::Ifsc)] = ifsc.failure;
    // An empty answer, which includes a failed look-up, leaves what stands in the field. A code
    // that was found replaces it.
    if (!ifsc.value.isEmpty())
        m_texts.value(QStringLiteral("ifsc"))->edit->setText(ifsc.value);
    refreshCascades();
}

// Called by Retry. It takes no load number, because the request depends on no choice and an
// earlier answer is as good as a later one.
QCoro::Task<> VendorFormScreen::loadStates()
{
    QPointer<VendorFormScreen> self(this);
    m_lookupFailures[int(Lookup::States)].clear();
    refreshCascades();
    QCoro::Task<Looked<QStringList>> request = lookUp(VendorService::fetchStates());
    const Looked<QStringList> states = co_await std::move(request);
    if (!self)
        co_return;
    // Even if this empties the list, setTextChoices() keeps the state already chosen in view.
    m_states = states.value;
    m_lookupFailures[int(Lookup::States)] = states.failure;
    refreshCascades();
}

QCoro::Task<> VendorFormScreen::loadBanks()
{
    QPointer<VendorFormScreen> self(this);
    m_lookupFailures[int(Lookup::Banks)].clear();
    refreshCascades();
    QCoro::Task<Looked<QList<QVariantMap>>> request = lookUp(VendorService::fetchBanks());
    const Looked<QList<QVariantMap>> banks = co_await std::move(request);
    if (!self)
        co_return;
    QStringList names;
    // Each bank's name is under the key "value".
    for (const QVariantMap &b : banks.value)
        names.append(b.value(QStringLiteral("value")).toString());
    // The built-in names stand beside the server's, or alone when it failed.
    m_banks = indian_banks::mergeBankNames(names);
    m_lookupFailures[int(Lookup::Banks)] = banks.failure;
    refreshCascades();
}

// Shared end of the three Retry loaders for people: keeps the list and the failure, then offers
// the rows with the id now held. Because the member is passed in, a choice made earlier shows
// again as soon as its row arrives.
void VendorFormScreen::setPeople(Lookup which, const QList<QVariantMap> &list,
                                  const QString &failure)
{
    m_lookupFailures[int(which)] = failure;
    switch (which) {
    case Lookup::Associates:
        m_associates = list;
        setIdChoices(m_associateField, m_associates, m_ba, associateLabel);
        break;
    case Lookup::SalesPersons:
        m_salesPersons = list;
        setIdChoices(m_salesField, m_salesPersons, m_salesPerson, userLabel);
        break;
    case Lookup::Rms:
        m_rms = list;
        setIdChoices(m_rmField, m_rms, m_rm, userLabel);
        break;
    default:
        break;
    }
    showLookupFailures();
}

// Runs only on Retry; the first load is part of initialLoad(). The failure line is cleared and
// hidden before the request, and setPeople() shows it again if the request fails once more. Sales
// persons and RMs below do the same.
QCoro::Task<> VendorFormScreen::loadAssociates()
{
    QPointer<VendorFormScreen> self(this);
    m_lookupFailures[int(Lookup::Associates)].clear();
    showLookupFailures();
    QCoro::Task<Looked<QList<QVariantMap>>> request = lookUp(ClientService::fetchAssociates());
    const Looked<QList<QVariantMap>> list = co_await std::move(request);
    if (!self)
        co_return;
    setPeople(Lookup::Associates, list.value, list.failure);
}

QCoro::Task<> VendorFormScreen::loadSalesPersons()
{
    QPointer<VendorFormScreen> self(this);
    m_lookupFailures[int(Lookup::SalesPersons)].clear();
    showLookupFailures();
    QCoro::Task<Looked<QList<QVariantMap>>> request = lookUp(VendorService::fetchSalesPersons());
    const Looked<QList<QVariantMap>> list = co_await std::move(request);
    if (!self)
        co_return;
    setPeople(Lookup::SalesPersons, list.value, list.failure);
}

QCoro::Task<> VendorFormScreen::loadRMs()
{
    QPointer<VendorFormScreen> self(this);
    m_lookupFailures[int(Lookup::Rms)].clear();
    showLookupFailures();
    QCoro::Task<Looked<QList<QVariantMap>>> request = lookUp(VendorService::fetchRMs());
    const Looked<QList<QVariantMap>> list = co_await std::move(request);
    if (!self)
        co_return;
    setPeople(Lookup::Rms, list.value, list.failure);
}

// Puts a field and its hidden failure line in one box, so they move and hide together. The line is
// stored under the number of its look-up, so each look-up can have only one field wrapped this
// way.
QWidget *VendorFormScreen::withLookupFailure(QWidget *field, Lookup which)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(field);
    auto *line = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), box);
    line->setObjectName(QStringLiteral("lookupFailure") + QString::number(int(which)));
    line->hide();
    column->addWidget(line);
    connect(line, &ErrorRetryBlock::retryRequested, this, [this, line, which] {
        // showLookupFailures() enables the button again, so each loader started below has to reach
        // it.
        line->setRetryEnabled(false);
        switch (which) {
        case Lookup::States:
            detach(loadStates());
            break;
        case Lookup::Districts:
            detach(loadDistricts());
            break;
        case Lookup::Pincodes:
            detach(loadPincodes());
            break;
        case Lookup::Banks:
            detach(loadBanks());
            break;
        case Lookup::Branches:
            detach(loadBranches());
            break;
        case Lookup::Ifsc:
            detach(loadIfsc());
            break;
        case Lookup::Associates:
            detach(loadAssociates());
            break;
        case Lookup::SalesPersons:
            detach(loadSalesPersons());
            break;
        case Lookup::Rms:
            detach(loadRMs());
            break;
        }
    });
    m_lookupBlocks[int(which)] = line;
    return box;
}

void VendorFormScreen::showLookupFailures()
{
    for (int i = 0; i < kLookups; ++i) {
        ErrorRetryBlock *line = m_lookupBlocks.at(i);
        // A look-up without a wrapped field has no line to show.
        if (!line)
            continue;
        const QString &why = m_lookupFailures.at(i);
        if (!why.isEmpty())
            line->setMessage(lookupName(Lookup(i)) + QStringLiteral(" could not be loaded: ") +
                             why);
        // Enabling it here makes Retry usable again if the second try fails too.
        line->setRetryEnabled(true);
        line->setVisible(!why.isEmpty());
    }
}

// Copies a stored vendor into the form. Text fields are written directly; for the choices only the
// members are set, and initialLoad() passes them to the dropdowns afterwards. Going through the
// change handlers instead would clear the district, pincode and branch just read.
void VendorFormScreen::fill(const Vendor &v)
{
    const auto set = [this](const char *name, const std::optional<QString> &value) {
        // The name must be one given to addText(), because an unknown one gives a null field here.
        m_texts.value(QLatin1String(name))->edit->setText(value.value_or(QString()));
    };
    set("partyName", v.partyName);
    m_profile = v.profile;
    set("productName", v.productName);
    // The type as the server sent it back; a vendor with an associate is B2B.
    m_vendorType = v.vendorType.value_or(v.ba ? QStringLiteral("B2B") : QString());
    m_associateLabel = v.baLabel.value_or(QString());
    m_ba = v.ba;
    m_salesPerson = v.salesPerson;
    m_rm = v.rm;
    m_introducerName = v.introducerName.value_or(QString());
    m_introducer = v.introducer;
    m_introducerDisplay = v.introducerDisplayName;
    m_introducerCode = v.introducerCode;
    // The introducer field takes its value directly here, as initialLoad() doesn't set it later.
    m_introducerField->setIntroducer(v.introducer, v.introducerDisplayName, v.introducerCode);
    m_address->setPlainText(v.officeAddress.value_or(QString()));
    m_state = Vendor::text(v.state);
    m_district = Vendor::text(v.district);
    m_city = Vendor::text(v.city);
    m_pincode = Vendor::text(v.pincode);
    m_bank = Vendor::text(v.bankName);
    m_branch = Vendor::text(v.branch);
    set("accountHolder", v.accountHolderName);
    set("accountNumber", v.accountNumber);
    set("ifsc", v.ifscCode);
    set("pan", v.panNo);
    set("gst", v.gstNo);
    // The text first shown is kept, because save() passes it to the body builder next to the text
    // then in the field.
    m_loadedPurchases = vendor_body::purchasesText(v, date_utils::todayIst());
    set("purchases", *m_loadedPurchases);
    set("contactPerson", v.contactPerson);
    set("phone", v.contactPhone);
    set("email", v.contactEmail);
    set("designation", v.contactDesignation);
    set("dpId", v.dpId);
    set("dpName", v.dpName);
    set("clientId", v.clientId);
    m_depository = Vendor::text(v.depositoryName);
}

// Loads the lists, fills in an edited vendor with the districts, pincodes and branches that belong
// to it, and then shows the form. A failed look-up doesn't stop the others, and the form page is
// shown in the end even after an error.
QCoro::Task<> VendorFormScreen::initialLoad()
{
    QPointer<VendorFormScreen> self(this);
    m_loading = true;
    m_pages->setCurrentIndex(0);
    try {
        // All five at once; a failed look-up says why under its field with Retry.
        QCoro::Task<Looked<QStringList>> states = lookUp(VendorService::fetchStates());
        // A QCoro task starts running when it is called, so the requests overlap and the awaits
        // below only collect the answers.
        QCoro::Task<Looked<QList<QVariantMap>>> banks = lookUp(VendorService::fetchBanks());
        QCoro::Task<Looked<QList<QVariantMap>>> associates =
            lookUp(ClientService::fetchAssociates());
        QCoro::Task<Looked<QList<QVariantMap>>> sales = lookUp(VendorService::fetchSalesPersons());
        QCoro::Task<Looked<QList<QVariantMap>>> rms = lookUp(VendorService::fetchRMs());
        const Looked<QStringList> stateList = co_await std::move(states);
        const Looked<QList<QVariantMap>> bankList = co_await std::move(banks);
        const Looked<QList<QVariantMap>> associateList = co_await std::move(associates);
        const Looked<QList<QVariantMap>> salesList = co_await std::move(sales);
        const Looked<QList<QVariantMap>> rmList = co_await std::move(rms);
        // One check after the five awaits is enough, because no member is used between them.
        if (!self)
            co_return;
        m_states = stateList.value;
        m_lookupFailures[int(Lookup::States)] = stateList.failure;
        QStringList names;
        for (const QVariantMap &b : bankList.value)
            names.append(b.value(QStringLiteral("value")).toString());
        m_lookupFailures[int(Lookup::Banks)] = bankList.failure;
        m_banks = indian_banks::mergeBankNames(names);
        m_associates = associateList.value;
        m_salesPersons = salesList.value;
        m_rms = rmList.value;
        // The people lists hold an edited vendor's stored choices: without them the form
        // cannot show what it would save, and the whole form says so instead of the field.
        const auto failedOn = [this](Lookup which, const Looked<QList<QVariantMap>> &list,
                                     bool stored) {
            // If the sales persons fail and the vendor has one stored, this gives true, keeps the
            // field's own line empty and blocks saving. For a new vendor, or one without a sales
            // person, the reason goes under the field with Retry and the form stays usable.
            const bool fails = !list.failure.isEmpty() && stored;
            m_lookupFailures[int(which)] = fails ? QString() : list.failure;
            return fails;
        };
        const bool associateFailed =
            failedOn(Lookup::Associates, associateList, m_vendor && m_vendor->ba);
        const bool salesFailed =
            failedOn(Lookup::SalesPersons, salesList, m_vendor && m_vendor->salesPerson);
        const bool rmFailed = failedOn(Lookup::Rms, rmList, m_vendor && m_vendor->rm);
        m_fillFailed = associateFailed || salesFailed || rmFailed;
        if (m_vendor) {
            fill(*m_vendor);
            const QString state = m_state, city = m_city, bank = m_bank;
            if (!state.isEmpty()) {
                // No load number is needed here: the spinner page is in front, so the user can't
                // change the state while the request runs. The same holds for the pincodes and
                // branches below.
                QCoro::Task<Looked<QStringList>> d = lookUp(VendorService::fetchDistricts(state));
                const Looked<QStringList> list = co_await std::move(d);
                if (!self)
                    co_return;
                m_districts = list.value;
                m_lookupFailures[int(Lookup::Districts)] = list.failure;
            }
            if (!city.isEmpty()) {
                QCoro::Task<Looked<QStringList>> p =
                    lookUp(VendorService::fetchPincodes(city, state));
                const Looked<QStringList> list = co_await std::move(p);
                if (!self)
                    co_return;
                m_pincodes = list.value;
                m_lookupFailures[int(Lookup::Pincodes)] = list.failure;
            }
            if (!bank.isEmpty()) {
                QCoro::Task<Looked<QStringList>> b = lookUp(VendorService::fetchBranches(bank));
                const Looked<QStringList> list = co_await std::move(b);
                if (!self)
                    co_return;
                m_branches = list.value;
                m_lookupFailures[int(Lookup::Branches)] = list.failure;
            }
        }
    } catch (const std::exception &e) {
        // Failed look-ups have already become text, so this catches what goes wrong while the
        // answers are used. Saving is blocked only for an edited vendor, because a new one has no
        // stored values to lose.
        if (!self)
            co_return;
        m_fillFailed = m_vendor.has_value();
        showMessage(QStringLiteral("Error loading data: ") + app_messages::describeApiError(e),
                    true);
    }
    if (!self)
        co_return;
    setTextChoices(m_profileField, profiles(), m_profile);
    setTextChoices(m_typeField, {QStringLiteral("B2B"), QStringLiteral("B2C")}, m_vendorType);
    setTextChoices(m_depositoryField, {QStringLiteral("NSDL"), QStringLiteral("CDSL")},
                   m_depository);
    // The dropdowns are set after the lists and the stored values are both known, because an id
    // shows only when its row is in the list.
    setIdChoices(m_associateField, m_associates, m_ba, associateLabel);
    setIdChoices(m_salesField, m_salesPersons, m_salesPerson, userLabel);
    setIdChoices(m_rmField, m_rms, m_rm, userLabel);
    refreshCascades();
    if (m_fillFailed) {
        // What was read is incomplete: saving it could wipe the vendor's stored values.
        m_saveButton->setEnabled(false);
        m_fillNote->setText(QStringLiteral("This vendor could not be read; it cannot be saved."));
        m_fillNote->show();
    }
    m_loading = false;
    m_pages->setCurrentIndex(1);
    relayout();
    // Comes last, because filling in the fields isn't a change made by the user.
    m_leave->markClean();
}

// Goes through every text field instead of stopping at the first error, so all messages show at
// once and those of corrected fields disappear. Choice fields aren't checked here.
bool VendorFormScreen::validate()
{
    QWidget *first = nullptr;
    for (TextField *f : std::as_const(m_textOrder)) {
        if (!f->validate) {
            continue;
        }
        // The pincode text is checked only while it is the field shown.
        if (f == m_texts.value(QStringLiteral("pincode")) && m_pincodeStack->currentIndex() != 0) {
            // A message from an earlier try, when the typed field was in front, must not stay
            // behind.
            f->error->hide();
            continue;
        }
        const QString message = f->validate(f->edit->text());
        f->error->setText(message);
        f->error->setVisible(!message.isEmpty());
        AppTheme::setFieldError(f->edit, !message.isEmpty());
        if (!message.isEmpty() && !first)
            first = f->edit;
    }
    if (first) {
        // The helper looks for the field within m_content itself; first only tells that there is
        // one.
        form_validation_utils::scrollToFirstInvalidField(m_content);
        return false;
    }
    return true;
}

// Gathers the form as it stands, without trimming or checking, so save() calls validate() first.
// Choices come from the members, and plain texts from their fields.
VendorFormValues VendorFormScreen::values() const
{
    const auto t = [this](const char *name) {
        return m_texts.value(QLatin1String(name))->edit->text();
    };
    VendorFormValues v;
    v.partyName = t("partyName");
    v.productName = t("productName");
    v.officeAddress = m_address->toPlainText();
    v.state = m_state;
    v.district = m_district;
    v.city = m_city;
    // Takes the pincode from whichever page is in front; the branch below follows the same rule.
    v.pincode = m_pincodeStack->currentIndex() == 0 ? t("pincode") : m_pincode;
    v.bankName = m_bank;
    v.branch = m_branchStack->currentIndex() == 0 ? t("branch") : m_branch;
    v.accountHolderName = t("accountHolder");
    v.accountNumber = t("accountNumber");
    v.ifscCode = t("ifsc");
    v.panNo = t("pan");
    v.gstNo = t("gst");
    v.purchases = t("purchases");
    v.contactPerson = t("contactPerson");
    v.contactPhone = t("phone");
    v.contactEmail = t("email");
    v.contactDesignation = t("designation");
    v.dpId = t("dpId");
    v.dpName = t("dpName");
    v.clientId = t("clientId");
    v.profile = m_profile;
    v.vendorType = m_vendorType;
    v.depositoryName = m_depository;
    v.introducerName = m_introducerName;
    v.ba = m_ba;
    v.introducer = m_introducer;
    v.salesPerson = m_salesPerson;
    v.rm = m_rm;
    return v;
}

void VendorFormScreen::showMessage(const QString &text, bool error)
{
    if (error)
        app_messages::showErrorMessage(text);
    else
        app_messages::showSuccessMessage(text);
}

// Checks, sends and closes. The work is in a step handed to the send guard, written so that a
// second press after a failure goes on from what has already been saved.
QCoro::Task<> VendorFormScreen::save()
{
    QPointer<VendorFormScreen> self(this);
    // A press during the first load or during a running save is ignored without a message.
    if (m_loading || m_send->isBusy())
        co_return;
    // The button is already disabled in this case; the test here holds even if it gets enabled
    // again.
    if (m_fillFailed) {
        showMessage(m_fillNote->text(), true);
        co_return;
    }
    if (!validate()) {
        showMessage(QStringLiteral("Please fix the highlighted fields"), true);
        co_return;
    }
    // The purchases text loaded at the start is passed only for an edited vendor; a new one has
    // none.
    const VendorBody body = vendor_body::build(
        values(), m_vendor ? m_loadedPurchases : std::nullopt, date_utils::todayIst());
    // The body is turned into bytes once, so the fingerprint and the request in the step are about
    // the same data even if a field changes meanwhile.
    const QByteArray bytes = body.toJson();
    // The vendor saved to: the edited one, or the one an earlier press has created.
    send::SendStep step = [self, bytes](QString key) -> QCoro::Task<send::Outcome> {
        try {
            // The step uses self instead of this, because the form can be closed while a request
            // is under way.
            if (!self)
                co_return send::Outcome::fromStatus(0, QStringLiteral("The form was closed."));
            if (self->m_vendorId) {
                QCoro::Task<> updating = VendorService::update(*self->m_vendorId, bytes);
                co_await std::move(updating);
            } else {
                // Only creating sends the key; an update names its vendor by id.
                QCoro::Task<QJsonObject> creating = VendorService::create(bytes, key);
                const QJsonObject reply = co_await std::move(creating);
                // toInteger() gives 0 when the id is missing or isn't a whole number, so the test
                // below treats both as a failure.
                const qint64 id = reply.value(QStringLiteral("id")).toInteger();
                if (id <= 0)
                    co_return send::Outcome::fromStatus(
                        0, QStringLiteral("The server did not give the new vendor's id."));
                // Kept before any upload starts. If an upload then fails, the next press updates
                // this vendor instead of creating a second one.
                if (self)
                    self->m_vendorId = id;
            }
            for (const QString &field : {kPanFile, kGstFile, kBankProof, kDpFile}) {
                if (!self)
                    break;
                const QString path = self->m_picked.value(field);
                if (path.isEmpty())
                    continue;
                QCoro::Task<> uploading = VendorService::uploadFile(*self->m_vendorId, field, path);
                co_await std::move(uploading);
                if (self) {
                    // A sent file moves from picked to uploaded at once. If the PAN copy goes
                    // through and the GST file fails, the next press sends the vendor's data again
                    // but starts the files with GST.
                    self->m_picked.remove(field);
                    self->m_uploaded.insert(field, path);
                    self->refreshDocRow(self->m_docs.value(field));
                }
            }
        } catch (...) {
            // Any exception becomes an outcome, so save() has one place to report failures and
            // none escapes the step.
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    // The fingerprint covers the vendor's data only; the picked files aren't part of it.
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(bytes), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (!outcome.ok()) {
        // An ignored press says nothing to the user, and neither does a failure without text. The
        // form stays open with its contents, so the save can be tried again.
        if (outcome.kind != send::Outcome::Kind::Ignored && !outcome.message.isEmpty())
            showMessage(QStringLiteral("Error: ") + outcome.message, true);
        co_return;
    }
    showMessage(QStringLiteral("Vendor saved successfully"), false);
    // The form is marked clean before it closes, so that the saved values don't count as unsaved
    // changes. The true passed on leaving tells the opener that something was saved.
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->pop(true);
}
