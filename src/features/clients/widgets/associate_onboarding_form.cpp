/*
 * Builds the associate onboarding form as a column of cards bound to an
 * AssociateOnboardingController, which holds the values. Each section creates its widgets, sends
 * user input to the controller and appends closures to the form's sync lists; these closures copy
 * controller state back into the widgets. The controller's stateChanged runs all the lists through
 * syncAll, its textChanged only the text list. The document fields depend on category and
 * sub-category and are rebuilt when either changes. In review mode the products card is left out,
 * the inputs are locked and a review bar replaces the submit button.
 */
#include "features/clients/widgets/associate_onboarding_form.h"
#include "features/clients/widgets/onboarding_form_kit.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "features/clients/models/associate_onboarding_controller.h"
#include "features/clients/models/onboarding_geo_lists.h"
#include "features/clients/widgets/associate_address_section.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/clients/widgets/master_fields.h"
#include "features/clients/widgets/onboarding_date_fields.h"
#include "features/clients/widgets/onboarding_review_bar.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/product_multi_select.h"
#include "features/sheet_kit/widgets/introducer_picker_field.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

namespace {

using AOC = AssociateOnboardingController;
using AT = AssociateOnboardingController::Text;
using AI = AssociateOnboardingController::Id;
namespace mf = master_fields;

const QColor kAssocAccent(0x2E, 0x7D, 0x32);

QWidget *assocColumn(QWidget *parent, int spacing = 12)
{
    return onboarding_form_kit::column(parent, spacing);
}

// Builds a check for an optional field: blank text passes, other text must match, and an empty
// result means valid. Trimming and upper-casing touch only the copy being tested, not what the
// field holds. With the IFSC pattern and upper set, " abcd0123456 " is tested as "ABCD0123456" and
// passes. match() finds a pattern anywhere in the text, so each pattern needs its own ^ and $.
mf::Validator matchOrEmpty(const QString &pattern, const QString &message, bool upper = false)
{
    return [re = QRegularExpression(pattern), message, upper](const QString &t) {
        const QString v = upper ? t.trimmed().toUpper() : t.trimmed();
        return v.isEmpty() || re.match(v).hasMatch() ? QString() : message;
    };
}

// Compares only the trimmed length and lets blank text pass: with length 8, "1234567" gives the
// message, while "12345678" and "" do not.
mf::Validator exactLengthOrEmpty(int length, const QString &message)
{
    return [length, message](const QString &t) {
        const QString v = t.trimmed();
        return v.isEmpty() || v.size() == length ? QString() : message;
    };
}

// Unlike the two builders above, this check refuses blank text, with a message of its own before
// the format is looked at. Case does not matter: "abcde1234f" is tested as "ABCDE1234F" and
// passes.
QString assocPanCheck(const QString &t)
{
    if (t.trimmed().isEmpty())
        return QStringLiteral("PAN required");
    // Static, so the pattern is built on the first call and reused by the later ones.
    static const QRegularExpression pan(QStringLiteral("^[A-Z]{5}[0-9]{4}[A-Z]{1}$"));
    return pan.match(t.trimmed().toUpper()).hasMatch() ? QString()
                                                       : QStringLiteral("Invalid PAN format");
}

// Shared by the contact and the emergency mobile, both through matchOrEmpty, so a missing number
// passes. Only outer blanks are trimmed: "98765 43210" fails because of the space inside.
const QString kMobileRe = QStringLiteral("^[0-9]{10}$");
const QString kMobileMessage = QStringLiteral("Enter valid 10 digit number");

} // namespace

// The controller is already read in the initializer list, so it must not be null. The section
// builders append to the sync lists as they go, which is why they all run before the first
// syncAll, and the review lock comes after that.
AssociateOnboardingForm::AssociateOnboardingForm(AssociateOnboardingController *controller,
                                                 const Layout &layout,
                                                 std::optional<OnboardingReviewHooks> hooks,
                                                 QWidget *parent)
    : MasterOnboardingForm(layout, controller->reviewMode(), parent), m_c(controller)
{
    setObjectName(QStringLiteral("associateOnboardingForm"));
    QVBoxLayout *main = onboarding_form_kit::mainColumn(this, layout.margin);
    main->addWidget(leadSection());
    if (!m_review)
        main->addWidget(productSection());
    main->addWidget(basicSection());
    main->addWidget(addressSection());
    // The elements of a braced list are evaluated from left to right, so these cards are built,
    // and their syncs registered, in the order in which they are shown.
    main->addWidget(group({bankSection(), kycSection()}));
    main->addWidget(group({contactSection(), emergencySection()}));
    main->addWidget(group({loginSection(), managersSection(), agreementSection()}));
    main->addWidget(reviewStep());
    main->addWidget(statusSection());
    if (m_review) {
        // Approval asks for the associate's document status first.
        const OnboardingReviewBar::BeforeApprove before =
            [](QWidget *context) -> QCoro::Task<std::optional<QVariantMap>> {
            // A local of a coroutine lives in its frame, so the options stay valid for as long as
            // the dialog is awaited. The lambda captures nothing and therefore does not depend on
            // the lambda object outliving the wait.
            ba_document_status_dialog::Options options;
            options.title = QStringLiteral("Document Status before approval");
            options.confirmLabel = QStringLiteral("Approve");
            QCoro::Task<std::optional<QVariantMap>> dialog =
                ba_document_status_dialog::showBaDocumentStatusDialog(context, options);
            co_return co_await dialog;
        };
        // Without hooks the bar gets a default-made set instead of failing on an empty optional.
        m_reviewBar = new OnboardingReviewBar(hooks.value_or(OnboardingReviewHooks{}), before, this);
        main->addWidget(m_reviewBar);
    } else {
        // The form does not submit anything itself; a click is passed on as submitRequested for
        // the owner to act on.
        m_submit = onboarding_form_kit::submitButton(this);
        connect(m_submit, &QPushButton::clicked, this, &AssociateOnboardingForm::submitRequested);
        main->addWidget(m_submit);
    }
    main->addSpacing(16);

    // The two signals are kept apart so that a text change refreshes the text fields alone and
    // does not refill every dropdown, chip and card.
    connect(m_c, &AOC::stateChanged, this, &AssociateOnboardingForm::syncAll);
    connect(m_c, &AOC::textChanged, this, &AssociateOnboardingForm::syncTexts);
    syncAll();

    // Review decides the record as its maker saved it: nothing here can be changed.
    if (m_review) {
        // The syncAll above has by now built the document fields, so the lock finds them as well.
        // Fields that a later rebuild creates are not covered by this call; rebuildDocuments makes
        // their line edits read-only itself.
        onboarding_form_kit::lockForReview(this, [](QWidget *w) {
            return onboarding_form_kit::isChoice(w) || qobject_cast<mf::MasterDateField *>(w) ||
                   qobject_cast<IntroducerPickerField *>(w);
        });
    }
}

// The order matters. Documents are rebuilt first, because that replaces m_documentSyncs, which
// must not happen while the list is being walked. Texts come last, because a closure in m_syncs
// may still change one: the bank card fills in an empty account holder, and the new value is then
// shown in the same pass.
void AssociateOnboardingForm::syncAll()
{
    rebuildDocuments();
    // as_const keeps the range loop from detaching, and so copying, a list whose data is shared.
    for (const Sync &sync : std::as_const(m_syncs))
        sync();
    for (const Sync &sync : std::as_const(m_documentSyncs))
        sync();
    syncTexts();
}

void AssociateOnboardingForm::syncTexts()
{
    for (const Sync &sync : std::as_const(m_textSyncs))
        sync();
}

// Places the cards in a grid, two to a line when the layout pairs sections, else one. Paired,
// three cards land at (0,0), (0,1) and (1,0), since card 2 gives 2 / 2 = 1 and 2 % 2 = 0. AlignTop
// leaves a short card at its own height beside a taller one.
QWidget *AssociateOnboardingForm::group(const QList<QWidget *> &cards)
{
    auto *w = new QWidget(this);
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(20);
    const int perLine = m_layout.pairSections ? 2 : 1;
    for (int i = 0; i < cards.size(); ++i)
        grid->addWidget(cards.at(i), i / perLine, i % perLine, Qt::AlignTop);
    // Equal stretch shares the width evenly, whatever the cards ask for. With a single column
    // there is nothing to share.
    if (perLine == 2) {
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    return w;
}

QWidget *AssociateOnboardingForm::row(const QList<QWidget *> &fields, QWidget *parent)
{
    return mf::formRow(m_layout.twoColumns, fields, mf::RowStyle::DropPlaceholders, parent);
}

// ---- Bound controls

namespace {

// Makes controls that are already bound to the controller. It holds references to the form's lists
// and serves as a local helper while a section is built; the closures it registers capture the
// controller and the widget, not the binder, so it may go away when the builder returns. Which
// lists it is given decides when its controls are refreshed and how long their closures are kept.
struct AssocBinder
{
    AOC *c;
    QList<std::function<void()>> &syncs;
    QList<std::function<void()>> &textSyncs;

    // Typed text goes to the controller and the text closure writes the controller's value back.
    // That closure holds a bare pointer to the field, so the list it is put in must not keep it
    // after the field is deleted.
    mf::MasterTextField *text(AT field, const mf::TextOptions &options, const char *name,
                              QWidget *parent) const
    {
        auto *w = new mf::MasterTextField(options, parent);
        w->setObjectName(QString::fromLatin1(name));
        // A local copy, because naming the member c inside the lambda would capture this, and the
        // binder is gone by the time the signal arrives.
        AOC *ctl = c;
        QObject::connect(w, &mf::MasterTextField::edited, ctl,
                         [ctl, field](const QString &t) { ctl->setText(field, t); });
        textSyncs.append([ctl, w, field] { w->setText(ctl->text(field)); });
        return w;
    }

    // A dropdown for one id of the controller. The id is optional in both directions, so "nothing
    // chosen" travels as an empty value and needs no special number.
    mf::MasterDropdown *id(AI field, const QString &label, const QString &listKey,
                           const char *name, QWidget *parent) const
    {
        auto *w = new mf::MasterDropdown(label, parent);
        w->setObjectName(QString::fromLatin1(name));
        AOC *ctl = c;
        QObject::connect(w, &mf::MasterDropdown::idChosen, ctl,
                         [ctl, field](std::optional<qint64> v) { ctl->setId(field, v); });
        // The list is looked up by its key at each sync rather than once at building, so options
        // that reach the controller later appear at the next stateChanged.
        syncs.append([ctl, w, field, listKey] { w->setOptions(ctl->options(listKey), ctl->id(field)); });
        return w;
    }
};

} // namespace

// The key picks the file in the controller and also names the widget: "pan_file" gives
// "file_pan_file". Fields built with the same key act on the same file; for an individual that is
// so for the bank proof and the agreement, which appear both on their own cards and among the KYC
// documents.
QWidget *AssociateOnboardingForm::fileField(const QString &label, const QString &key, QWidget *parent)
{
    mf::MasterFileField::Options options;
    options.label = label;
    auto *w = new mf::MasterFileField(options, parent);
    w->setObjectName(QStringLiteral("file_") + key);
    AOC *c = m_c;
    connect(w, &mf::MasterFileField::pickRequested, c, [c, key] {
        // QCoro runs the coroutine on after its handle is dropped, so the click handler returns
        // without waiting for the pick to end.
        QCoro::Task<> pick = c->pickFile(key);
        Q_UNUSED(pick);
    });
    connect(w, &mf::MasterFileField::removeRequested, c, [c, key] { c->removeFile(key); });
    m_documentSyncs.append([c, w, key] { w->setFile(c->file(key), c->isPickedHere(key)); });
    return w;
}

// ---- Sections

QWidget *AssociateOnboardingForm::leadSection()
{
    const onboarding_form_kit::LeadChips lead =
        onboarding_form_kit::leadCard(this, QStringLiteral("person_pin"), kAssocAccent, 16, 10);
    // The chips are made anew at each sync, so the old ones have to go first; otherwise every
    // stateChanged would add another set.
    m_syncs.append([this, lead] {
        onboarding_form_kit::clearChips(lead);
        // An empty value gets no chip at all, so the card shows just the facts that are known.
        const auto chip = [lead](const QString &caption, const QString &value) {
            if (!value.isEmpty())
                onboarding_form_kit::addChip(lead, caption, value);
        };
        const AOC *c = m_c;
        // Caption and value are both looked up from the client type, so the test on the value
        // inside chip is not enough: without a type, neither look-up should be made.
        if (!c->clientType().isEmpty())
            chip(OnboardingTypeOptions::groupLabel(c->clientType()),
                 OnboardingTypeOptions::label(c->clientType()));
        chip(QStringLiteral("Name"), c->leadDisplayName());
        chip(QStringLiteral("Mobile"), c->leadMobile());
        chip(QStringLiteral("Email"), c->leadEmail());
        chip(QStringLiteral("Source"), c->leadSource());
        chip(QStringLiteral("LMS Onboarding Received From"), c->text(AT::SalesPersonName));
    });
    return lead.card;
}

QWidget *AssociateOnboardingForm::productSection()
{
    auto *select = new ProductMultiSelect(m_c->selectedProducts(), {}, this);
    select->setObjectName(QStringLiteral("productSelect"));
    connect(select, &ProductMultiSelect::toggled, m_c, &AOC::toggleProduct);
    // When the change came from this widget, both selections may already agree; the comparison
    // then spares it a needless reset in the middle of the user's picking.
    m_syncs.append([this, select] {
        if (select->products() != m_c->selectedProducts())
            select->setProducts(m_c->selectedProducts());
    });
    return new SectionCard(QStringLiteral("inventory_2"), QStringLiteral("Products"), kAssocAccent,
                           select, this);
}

// Category is the hinge of this card: it decides which sub-categories are offered, which of the
// two name fields is shown and what the label above them says. All of that is worked out in the
// syncs from the controller's category, so a change made by the user and one made by loading a
// record take the same path.
QWidget *AssociateOnboardingForm::basicSection()
{
    AOC *c = m_c;
    const AssocBinder bind{c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    const onboarding_form_kit::CategoryFields fields = onboarding_form_kit::categoryFields(
        body, c, [c](const QString &code) { c->onCategoryChanged(code); },
        [c](const QString &code) { c->setSubCategory(code); });
    mf::MasterDropdown *category = fields.category;
    mf::MasterDropdown *sub = fields.subCategory;
    m_syncs.append([c, category, sub] {
        category->setCodes({"individual", "non_individual"}, c->category(),
                           mf::MasterDropdown::Unknown::FirstCode);
        // The codes on offer depend on the category: two for an individual, three otherwise. They
        // are set again at each sync, together with the current code, so the list and the choice
        // always belong to the same category.
        sub->setCodes(c->isIndividual() ? QStringList{"individual", "sole_proprietor"}
                                        : QStringList{"huf", "corporation", "partnership"},
                      c->subCategory(), mf::MasterDropdown::Unknown::FirstCode);
    });
    body->layout()->addWidget(row({category, sub}, body));

    // A text of blanks counts as missing. Both name fields carry this check, though only one of
    // them is visible at a time.
    const mf::Validator required = [](const QString &t) {
        return t.trimmed().isEmpty() ? QStringLiteral("Required") : QString();
    };
    auto *individual = bind.text(AT::IndividualName,
                                 {QStringLiteral("Full Name as per PAN Card"), QStringLiteral("person"),
                                  {}, 0, false, false, required},
                                 "individualName", body);
    auto *company = bind.text(AT::CompanyName,
                              {QStringLiteral("Name"), QStringLiteral("business"), {}, 0, false,
                               false, required},
                              "companyName", body);
    // Despite its name the label stands above both name fields and takes its wording from the
    // controller, so it fits whichever is shown.
    auto *companyLabel = new QLabel(body);
    companyLabel->setObjectName(QStringLiteral("nameLabel"));
    body->layout()->addWidget(companyLabel);
    body->layout()->addWidget(individual);
    body->layout()->addWidget(company);
    // Both fields exist all the time and are bound to separate texts. Exactly one is visible, so
    // changing the category swaps them without creating or deleting a widget.
    m_syncs.append([c, individual, company, companyLabel] {
        individual->setVisible(c->isIndividual());
        company->setVisible(!c->isIndividual());
        companyLabel->setText(c->getNameLabel());
    });

    const auto [dob, inc] =
        onboarding_form_kit::birthAndIncorporationFields(this, body, c, m_syncs);
    body->layout()->addWidget(dob);
    body->layout()->addWidget(inc);

    auto *heard = bind.id(AI::HeardFrom, QStringLiteral("How Heard"), QStringLiteral("heard_from"),
                          "howHeard", body);
    // Wired by hand, since AssocBinder::id reads its items from the controller's keyed lists and
    // the occupations come from a static function instead.
    auto *occupation = new mf::MasterDropdown(QStringLiteral("Occupation"), body);
    occupation->setObjectName(QStringLiteral("occupation"));
    connect(occupation, &mf::MasterDropdown::idChosen, c,
            [c](std::optional<qint64> v) { c->setId(AI::Occupation, v); });
    m_syncs.append([c, occupation] {
        occupation->setOptions(AOC::occupationItems(), c->id(AI::Occupation));
    });
    body->layout()->addWidget(row({heard, occupation}, body));
    body->layout()->addWidget(row({bind.id(AI::PartnerType, QStringLiteral("Partner Type"),
                                           QStringLiteral("partner_type"), "partnerType", body),
                                   bind.id(AI::ClientManagement, QStringLiteral("Client Management"),
                                           QStringLiteral("client_management"), "clientManagement",
                                           body)},
                                  body));
    auto *choice = new QComboBox(body);
    choice->setObjectName(QStringLiteral("clientTypeChoice"));
    choice->setPlaceholderText(QStringLiteral("Client Type"));
    const QList<QPair<QString, QString>> choices{{"associate", "Associate"},
                                                 {"client", "Client"},
                                                 {"vendor", "Vendor"}};
    // The code is kept as the item's data, apart from the label the user sees; the two connections
    // below work with the code only.
    for (const auto &[code, label] : choices)
        choice->addItem(label, code);
    // activated is sent for a choice by the user and not for setCurrentIndex, so the sync below
    // cannot send its own value back to the controller.
    connect(choice, &QComboBox::activated, c,
            [c, choice](int index) { c->setClientTypeChoice(choice->itemData(index).toString()); });
    // findData gives -1 for a code that is not in the list, and index -1 makes the box show its
    // placeholder, "Client Type".
    m_syncs.append([c, choice] { choice->setCurrentIndex(choice->findData(c->clientTypeChoice())); });
    body->layout()->addWidget(row({bind.id(AI::RecordStatus, QStringLiteral("Record Status"),
                                           QStringLiteral("record_status"), "recordStatus", body),
                                   choice},
                                  body));
    return new SectionCard(QStringLiteral("badge"), QStringLiteral("Basic Details"), kAssocAccent,
                           body, this);
}

// This card adds nothing to the sync lists: the address section listens to the controller's
// address block directly. It also gets its read-only state here, through the options, and always
// asks for the permanent pincode.
QWidget *AssociateOnboardingForm::addressSection()
{
    associate_address_section::Options options;
    options.twoColumns = m_layout.twoColumns;
    options.requirePermPincode = true;
    options.readOnly = m_review;
    return new SectionCard(QStringLiteral("location_on"), QStringLiteral("Address"), kAssocAccent,
                           associate_address_section::build(m_c->address(), options, this), this);
}

QWidget *AssociateOnboardingForm::bankSection()
{
    AOC *c = m_c;
    const AssocBinder bind{c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    // The bank list is long: a searchable menu under the field.
    auto *bank = new SearchableDropdown(body);
    bank->setObjectName(QStringLiteral("bank"));
    bank->setCaption(QStringLiteral("Select Bank"));
    bank->setLabel(QStringLiteral("bank"));
    bank->setHint(QStringLiteral("Select bank"));
    bank->setSearchHint(QStringLiteral("Search bank..."));
    // Set while the sync below refills the dropdown, so that a change signalled by the refill is
    // not stored as the user's choice. It is shared by two closures that both outlive this
    // function, hence the shared pointer rather than a local bool.
    auto filling = std::make_shared<bool>(false);
    connect(bank, &SearchableDropdown::changed, c, [c, filling](const QVariant &v) {
        // An invalid value is ignored too, so emptying the dropdown leaves the controller's bank
        // as it was.
        if (!*filling && v.isValid())
            c->setId(AI::Bank, v.toLongLong());
    });
    m_syncs.append([c, bank, filling] {
        *filling = true;
        QList<DropdownItem> items;
        // An option whose id cannot be read as an integer is left out, since a choice could not be
        // stored without one.
        for (const QVariant &o : c->options(QStringLiteral("client_bank"))) {
            const QVariantMap option = o.toMap();
            if (const std::optional<qint64> id =
                    AssociateOnboardingController::toInt(option.value(QStringLiteral("id"))))
                items.append(DropdownItem{*id, option.value(QStringLiteral("value")).toString(),
                                          {}, {}});
        }
        bank->setItems(items);
        // An unset id becomes an invalid QVariant, which leaves the dropdown without a value
        // rather than with bank 0.
        bank->setValue(c->id(AI::Bank) ? QVariant(*c->id(AI::Bank)) : QVariant());
        *filling = false;
    });
    body->layout()->addWidget(row({bank,
                                   bind.id(AI::AccountType, QStringLiteral("Account Type"),
                                           QStringLiteral("account_type"), "accountType", body)},
                                  body));
    auto *branch = bind.text(AT::Branch, {QStringLiteral("Branch")}, "branch", body);
    auto *holder = bind.text(AT::AccountHolder, {QStringLiteral("Account Holder")}, "accountHolder", body);
    body->layout()->addWidget(row({branch, holder}, body));
    // An empty holder takes the name; a holder already there is never overwritten.
    m_syncs.append([c] {
        // The name is copied once and not followed. With an empty holder and the name "A B" the
        // holder becomes "A B"; if the name then turns into "A C", the holder is no longer empty
        // and stays. A holder emptied by the user is filled again at the next stateChanged.
        if (c->text(AT::AccountHolder).trimmed().isEmpty() && !c->name().trimmed().isEmpty())
            c->setText(AT::AccountHolder, c->name());
    });
    auto *account = bind.text(AT::AccountNo, {QStringLiteral("Account Number")}, "accountNo", body);
    auto *ifsc = bind.text(AT::Ifsc,
                           {QStringLiteral("IFSC Code"), {}, {}, 0, false, false,
                            matchOrEmpty(QStringLiteral("^[A-Z]{4}0[A-Z0-9]{6}$"),
                                         QStringLiteral("Invalid IFSC"), true)},
                           "ifsc", body);
    body->layout()->addWidget(row({account, ifsc}, body));
    body->layout()->addWidget(fileField(QStringLiteral("Bank Proof"), QStringLiteral("bank_proof"), body));
    return new SectionCard(QStringLiteral("account_balance"), QStringLiteral("Bank Details"),
                           kAssocAccent, body, this);
}

// The PAN is the one text on this card whose check refuses a blank; the Aadhaar, DP ID and Client
// ID checks pass when nothing is entered, and the other texts have no check. The column at the end
// starts out empty and is filled by rebuildDocuments.
QWidget *AssociateOnboardingForm::kycSection()
{
    AOC *c = m_c;
    const AssocBinder bind{c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    auto *pan = bind.text(AT::Pan, {QStringLiteral("PAN Number"), {}, {}, 0, false, false, assocPanCheck},
                          "pan", body);
    auto *aadhaar = bind.text(AT::Aadhaar,
                              {QStringLiteral("Aadhaar Number"), {}, {}, 0, false, false,
                               matchOrEmpty(QStringLiteral("^[0-9]{12}$"),
                                            QStringLiteral("Must be 12 digits"))},
                              "aadhaar", body);
    body->layout()->addWidget(row({pan, aadhaar}, body));
    body->layout()->addWidget(bind.text(AT::Gst, {QStringLiteral("GST Number")}, "gst", body));
    auto *designation = bind.text(AT::Designation, {QStringLiteral("Designation")}, "designation", body);
    const IntroducerPickerField::Search search = [c](QString text) {
        return c->searchIntroducers(std::move(text));
    };
    auto *introducer = new IntroducerPickerField(search, body);
    introducer->setObjectName(QStringLiteral("introducer"));
    introducer->setLabel(QStringLiteral("Introducer"));
    connect(introducer, &IntroducerPickerField::selected, c, &AOC::pickIntroducer);
    connect(introducer, &IntroducerPickerField::clearRequested, c, &AOC::clearIntroducer);
    m_syncs.append([c, introducer] {
        // An introducer picked in the form wins over the stored name. With no pick, a record that
        // has an id and a name shows that name without a code. The id comes from the controller in
        // both cases.
        const std::optional<QVariantMap> chosen = c->selectedIntroducer();
        const QString name = chosen ? chosen->value(QStringLiteral("name")).toString()
                                    : c->text(AT::IntroducerName);
        std::optional<QString> code;
        // The code stays unset when it is missing or null, so the field can tell "no code" from an
        // empty one.
        if (chosen && !chosen->value(QStringLiteral("introducer_code")).isNull())
            code = chosen->value(QStringLiteral("introducer_code")).toString();
        introducer->setIntroducer(c->id(AI::Introducer), name, code);
    });
    body->layout()->addWidget(row({designation, introducer}, body));
    body->layout()->addWidget(row({bind.text(AT::OldBaCode, {QStringLiteral("Old Associate Code")},
                                             "oldBaCode", body),
                                   bind.text(AT::DepositoryName, {QStringLiteral("Depository Name")},
                                             "depositoryName", body)},
                                  body));
    auto *dpId = bind.text(AT::DpId,
                           {QStringLiteral("DP ID"), {}, {}, 0, false, false,
                            exactLengthOrEmpty(8, QStringLiteral("Must be 8 characters"))},
                           "dpId", body);
    auto *clientId = bind.text(AT::DematClientId,
                               {QStringLiteral("Client ID"), {}, {}, 0, false, false,
                                exactLengthOrEmpty(8, QStringLiteral("Must be 8 digits"))},
                               "dematClientId", body);
    auto *demat = row({dpId, clientId}, body);
    body->layout()->addWidget(demat);
    // The row is always built and merely hidden when no demat account is held, so its two fields
    // keep their bindings.
    m_syncs.append([c, demat] { demat->setVisible(c->holdsDemat()); });
    auto *documents = assocColumn(body);
    // The cast is unchecked, so assocColumn must go on returning a widget whose layout is a
    // QVBoxLayout.
    m_documents = static_cast<QVBoxLayout *>(documents->layout());
    body->layout()->addWidget(documents);
    return new SectionCard(QStringLiteral("verified_user"), QStringLiteral("KYC Documents"),
                           kAssocAccent, body, this);
}

// Fills the document column for the current category and sub-category. It is called at every
// syncAll but does work only when the pair differs from the one last built, for example
// "non_individual/huf" after "individual/sole_proprietor". Without that test each stateChanged
// would delete the fields under the user's hands. It also returns early if the KYC card has not
// set up the column yet.
void AssociateOnboardingForm::rebuildDocuments()
{
    const QString key = m_c->category() + QLatin1Char('/') + m_c->subCategory();
    if (!m_documents || key == m_documentsFor)
        return;
    m_documentsFor = key;
    // The closures hold bare pointers to fields that the next line deletes, so they are dropped
    // first; running one afterwards would reach a dead widget.
    m_documentSyncs.clear();
    clearLayout(m_documents, LayoutClear::Delete);
    QWidget *parent = m_documents->parentWidget();
    // One call makes one row out of the label and key pairs it is given. "(Optional)" is part of
    // the label only: fileField passes no such flag on, so the wording changes nothing in how a
    // field behaves.
    const auto files = [this, parent](const QList<QPair<const char *, const char *>> &entries) {
        QList<QWidget *> fields;
        for (const auto &[label, key] : entries)
            fields.append(fileField(QString::fromUtf8(label), QString::fromLatin1(key), parent));
        m_documents->addWidget(row(fields, parent));
    };
    const QString category = m_c->category();
    const QString sub = m_c->subCategory();
    // An individual gets the same files for every sub-category. A category that is neither of the
    // two codes leaves the column empty.
    if (category == QLatin1String("individual")) {
        files({{"PAN Card", "pan_file"}, {"Aadhaar Front (Optional)", "aadhaar_front"}});
        files({{"Aadhaar Back (Optional)", "aadhaar_back"}, {"Bank Proof (Optional)", "bank_proof"}});
        files({{"CML (Optional)", "cml_file"}, {"Agreement (Optional)", "agreement_file"}});
        files({{"MOA (Optional)", "moa_file"}, {"AOA (Optional)", "aoa_file"}});
        files({{"GST Certificate (Optional)", "gst_file"}});
    } else if (category == QLatin1String("non_individual")) {
        files({{"PAN Card (Optional)", "pan_file"}, {"Bank Proof (Optional)", "bank_proof"}});
        // The sub-category adds its files in two places, around the CIN field that every
        // non-individual gets: HUF and partnership before it, corporation after it. The CML file
        // sits in each of these branches, so it appears once for each of the three.
        if (sub == QLatin1String("huf")) {
            files({{"Registration Proof (Optional)", "registration_proof"},
                   {"Karta Aadhaar Front (Optional)", "karta_aadhaar_front"}});
            files({{"Karta Aadhaar Back (Optional)", "karta_aadhaar_back"}, {"CML (Optional)", "cml_file"}});
        } else if (sub == QLatin1String("partnership")) {
            files({{"Registration Proof (Optional)", "registration_proof"}, {"CML (Optional)", "cml_file"}});
        }
        // Both references point to the document list, because the CIN field is deleted with the
        // other fields at the next rebuild. In m_textSyncs its closure would stay behind and write
        // to a deleted widget.
        const AssocBinder bind{m_c, m_documentSyncs, m_documentSyncs};
        m_documents->addWidget(bind.text(AT::Cin, {QStringLiteral("CIN Number")}, "cin", parent));
        if (sub == QLatin1String("corporation")) {
            files({{"Address Proof (Optional)", "address_proof"},
                   {"Incorporation Certificate (Optional)", "incorporation_certificate"}});
            files({{"CML (Optional)", "cml_file"}});
        }
        files({{"MOA (Optional)", "moa_file"}, {"AOA (Optional)", "aoa_file"}});
        files({{"GST Certificate (Optional)", "gst_file"}, {"CIN Certificate (Optional)", "cin_file"}});
    }
    // A rebuild can come after the constructor has locked the form, so the new line edits have to
    // be made read-only here again. The search starts at the document column and leaves the other
    // cards alone.
    if (m_review) {
        for (QLineEdit *edit : parent->findChildren<QLineEdit *>())
            edit->setReadOnly(true);
    }
}

QWidget *AssociateOnboardingForm::contactSection()
{
    const AssocBinder bind{m_c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    auto *name = bind.text(AT::ContactName, {QStringLiteral("Contact Name")}, "contactName", body);
    auto *email = bind.text(AT::ContactEmail,
                            {QStringLiteral("Email"), {}, {}, 0, false, false,
                             matchOrEmpty(QStringLiteral("^[\\w\\.-]+@[\\w\\.-]+\\.\\w+$"),
                                          QStringLiteral("Invalid email"))},
                            "contactEmail", body);
    body->layout()->addWidget(row({name, email}, body));
    auto *mobile = bind.text(AT::ContactNumber,
                             {QStringLiteral("Mobile"), {}, {}, 10, true, false,
                              matchOrEmpty(kMobileRe, kMobileMessage)},
                             "contactNumber", body);
    body->layout()->addWidget(row({mobile, bind.id(AI::Relation, QStringLiteral("Relation"),
                                                   QStringLiteral("relation"), "relation", body)},
                                  body));
    return new SectionCard(QStringLiteral("contact_phone"), QStringLiteral("Contact Details"),
                           kAssocAccent, body, this);
}

QWidget *AssociateOnboardingForm::emergencySection()
{
    const AssocBinder bind{m_c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    body->layout()->addWidget(row(
        {bind.text(AT::EmergencyContactName, {QStringLiteral("Name")}, "emergencyName", body),
         bind.text(AT::EmergencyContactNo,
                   {QStringLiteral("Mobile"), {}, {}, 10, true, false, matchOrEmpty(kMobileRe, kMobileMessage)},
                   "emergencyMobile", body)},
        body));
    // Offers the same "relation" list as the contact card but stores the choice under its own id,
    // so the two relations are independent.
    body->layout()->addWidget(bind.id(AI::EmergencyRelation, QStringLiteral("Relation"),
                                      QStringLiteral("relation"), "emergencyRelation", body));
    return new SectionCard(QStringLiteral("emergency"), QStringLiteral("Emergency Contact"),
                           kAssocAccent, body, this);
}

QWidget *AssociateOnboardingForm::loginSection()
{
    AOC *c = m_c;
    const AssocBinder bind{c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    auto *login = bind.text(AT::LoginId, {QStringLiteral("Login ID")}, "loginId", body);
    // Write-only: starts empty, a typed password is a new one.
    auto *password = bind.text(AT::LoginPassword, {QStringLiteral("Password"), QStringLiteral("lock")},
                               "loginPassword", body);
    auto *eye = new QPushButton(body);
    eye->setObjectName(QStringLiteral("passwordEye"));
    eye->setFlat(true);
    // A click only flips the flag in the controller. The echo mode and the symbol are set in the
    // sync below, which keeps the two in step wherever the flag is changed.
    connect(eye, &QPushButton::clicked, c, [c] { c->setObscurePassword(!c->obscurePassword()); });
    m_syncs.append([c, password, eye] {
        password->edit()->setEchoMode(c->obscurePassword() ? QLineEdit::Password : QLineEdit::Normal);
        eye->setText(c->obscurePassword() ? QStringLiteral("👁") : QStringLiteral("🙈"));
    });
    auto *passwordRow = new QWidget(body);
    auto *pr = new QHBoxLayout(passwordRow);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->addWidget(password, 1);
    pr->addWidget(eye);
    body->layout()->addWidget(row({login, passwordRow}, body));
    return new SectionCard(QStringLiteral("lock"), QStringLiteral("Login Credentials"), kAssocAccent,
                           body, this);
}

QWidget *AssociateOnboardingForm::managersSection()
{
    const AssocBinder bind{m_c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    // A people list that failed says so with Retry over the fields it fills; they stay off
    // until it comes.
    auto *peopleFailed = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), body);
    peopleFailed->setObjectName(QStringLiteral("peopleFailure"));
    peopleFailed->hide();
    AOC *c = m_c;
    connect(peopleFailed, &ErrorRetryBlock::retryRequested, c, [c] {
        QCoro::Task<> t = c->retryPeople();
        Q_UNUSED(t);
    });
    body->layout()->addWidget(peopleFailed);
    // The sales person is left out of the people list below, so it stays usable when the people
    // look-up fails.
    auto *sales = bind.id(AI::SalesManager, QStringLiteral("Sales Person"),
                          QStringLiteral("sales_persons"), "salesPerson", body);
    auto *rm = bind.id(AI::Rm, QStringLiteral("RM Name"), QStringLiteral("rm"), "rm", body);
    auto *service = bind.id(AI::ServiceManager, QStringLiteral("Service Manager"),
                            QStringLiteral("service_manager"), "serviceManager", body);
    auto *account = bind.id(AI::AccountManager, QStringLiteral("Account Manager"),
                            QStringLiteral("account_manager"), "accountManager", body);
    auto *reactivation =
        bind.id(AI::ReactivationExecutive, QStringLiteral("Reactivation Executive"),
                QStringLiteral("reactivation_executive"), "reactivationExecutive", body);
    const bool review = m_review;
    m_syncs.append([c, peopleFailed, review,
                    people = QList<QWidget *>{rm, service, account, reactivation}] {
        const QString why = c->peopleFailure();
        // The message is replaced only when there is a failure to tell; otherwise the block is
        // hidden, and its old text does not matter.
        if (!why.isEmpty())
            peopleFailed->setMessage(onboarding_geo::failureText(QStringLiteral("People"), why));
        // While a load is running Retry is off, so a second press cannot start another one.
        peopleFailed->setRetryEnabled(!c->peopleLoading());
        peopleFailed->setVisible(!why.isEmpty());
        // In review the lock set by the constructor must hold. Enabling the fields here whenever
        // there is no failure would open them again at the next stateChanged.
        if (!review)
            for (QWidget *w : people)
                w->setEnabled(why.isEmpty());
    });
    body->layout()->addWidget(row({sales, rm}, body));
    body->layout()->addWidget(row({service, account}, body));
    body->layout()->addWidget(reactivation);
    return new SectionCard(QStringLiteral("account_tree"), QStringLiteral("Hierarchy"), kAssocAccent,
                           body, this);
}

QWidget *AssociateOnboardingForm::agreementSection()
{
    const AssocBinder bind{m_c, m_syncs, m_textSyncs};
    auto *body = assocColumn(this);
    body->layout()->addWidget(row({bind.id(AI::AgreementType, QStringLiteral("Agreement Type"),
                                           QStringLiteral("agreement"), "agreementType", body),
                                   fileField(QStringLiteral("Agreement File"),
                                             QStringLiteral("agreement_file"), body)},
                                  body));
    return new SectionCard(QStringLiteral("description"), QStringLiteral("Agreement"), kAssocAccent,
                           body, this);
}

// A summary of what will be submitted. Captions, labels and the texts in the sync are matched by
// position alone, so a new caption needs a text at the same place; with one text too few,
// texts.at(i) would run past the end of its list.
QWidget *AssociateOnboardingForm::reviewStep()
{
    auto *body = assocColumn(this, 6);
    body->layout()->addWidget(new QLabel(QStringLiteral("Check the details below, then submit."), body));
    auto *grid = new QWidget(body);
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(0, 8, 0, 0);
    g->setColumnMinimumWidth(0, 140);
    const QStringList captions{"Name", "Category", "Contact", "Email", "PAN"};
    QList<QLabel *> values;
    for (int i = 0; i < captions.size(); ++i) {
        g->addWidget(new QLabel(captions.at(i), grid), i, 0);
        auto *v = new QLabel(grid);
        v->setObjectName(QStringLiteral("review_") + captions.at(i));
        // The labels show what users typed. As plain text a name such as "<b>A</b>" appears as
        // written, where QLabel's automatic detection would take it for markup.
        v->setTextFormat(Qt::PlainText);
        v->setStyleSheet(QStringLiteral("font-weight:bold;"));
        g->addWidget(v, i, 1);
        values.append(v);
    }
    body->layout()->addWidget(grid);
    m_syncs.append([this, values] {
        const AOC *c = m_c;
        const QStringList texts{c->name(), c->category() + QStringLiteral(" / ") + c->subCategory(),
                                c->text(AT::ContactNumber), c->text(AT::ContactEmail),
                                c->text(AT::Pan)};
        // A missing value shows a dash, so its row does not look unfinished. The category row
        // never gets one, because its text holds the " / " separator even when both codes are
        // empty.
        for (int i = 0; i < values.size(); ++i)
            values.at(i)->setText(texts.at(i).isEmpty() ? QStringLiteral("—") : texts.at(i));
    });
    return new SectionCard(QStringLiteral("fact_check"), QStringLiteral("Review & Submit"),
                           kAssocAccent, body, this);
}

QWidget *AssociateOnboardingForm::statusSection()
{
    const AssocBinder bind{m_c, m_syncs, m_textSyncs};
    // The dropdown goes into the card directly, without a column around it, since it is the only
    // field here.
    return new SectionCard(QStringLiteral("tune"), QStringLiteral("Other Settings"), kAssocAccent,
                           bind.id(AI::Grade, QStringLiteral("Grade"), QStringLiteral("grade"),
                                   "grade", this),
                           this);
}
