/*
 * Builds the client onboarding page as a column of section cards that show and edit one
 * ClientOnboardingController. An edit goes straight to the controller. The way back has two paths:
 * a bound text field follows textChanged for its own field, while the rest is redrawn by closures
 * that the sections put into m_syncs and that syncAll() runs on stateChanged. The sections must
 * therefore be built before the first syncAll(), and each closure must stand being run again and
 * again. Review mode leaves out the products, locks the inputs and swaps Submit for Reject and
 * Approve. These buttons just emit signals; setBusy() shows the progress of the work behind them.
 */
#include "features/clients/widgets/client_onboarding_form.h"
#include "features/clients/widgets/onboarding_form_kit.h"

#include "core/widgets/app_input_decoration.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "core/widgets/spinner.h"
#include "features/clients/models/client_onboarding_controller.h"
#include "features/clients/models/onboarding_geo_lists.h"
#include "features/clients/widgets/master_fields.h"
#include "features/clients/widgets/onboarding_date_fields.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/product_multi_select.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

using Ctl = ClientOnboardingController;
using T = ClientOnboardingController::Text;
using I = ClientOnboardingController::Id;
using G = ClientOnboardingController::Geo;
namespace mf = master_fields;

const QColor kAccent(0x00, 0x4B, 0x93);

QWidget *column(QWidget *parent, int spacing = 0)
{
    return onboarding_form_kit::column(parent, spacing);
}

// A dash keeps a caption from standing alone when its value is empty.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

// The mode is read from the controller once, here. It decides which sections, handlers and buttons
// are built, so a later change of mode would not reach a form that already exists.
ClientOnboardingForm::ClientOnboardingForm(ClientOnboardingController *controller,
                                           const Layout &layout, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_layout(layout),
      m_review(controller->reviewMode())
{
    setObjectName(QStringLiteral("clientOnboardingForm"));
    QVBoxLayout *main = onboarding_form_kit::mainColumn(this, layout.margin);
    main->addWidget(leadSection());
    if (!m_review)
        main->addWidget(productSection());
    // C++ leaves open which argument of pair() is evaluated first, so the closures of two paired
    // sections may be registered in either order. Neither may count on the other having run before
    // it.
    main->addWidget(pair(basicSection(), lmsExtraSection()));
    main->addWidget(addressSection());
    main->addWidget(pair(bankSection(), dematSection()));
    main->addWidget(kycSection());
    main->addWidget(hierarchySection());
    main->addWidget(reviewStep());
    main->addWidget(actionArea());
    main->addSpacing(16);

    connect(controller, &Ctl::stateChanged, this, &ClientOnboardingForm::syncAll);
    // Dropdowns, chips, document tiles and review rows have no content until this first run, and
    // it has to follow the sections because they register the closures.
    syncAll();

    // Review decides the record as its maker saved it: nothing here can be changed.
    if (m_review) {
        // Two controls are picked out by object name besides the kit's own choice test.
        // associatePicker is set in basicSection(), so renaming it there without changing it here
        // would drop it from the match.
        onboarding_form_kit::lockForReview(this, [](QWidget *w) {
            return onboarding_form_kit::isChoice(w) ||
                   w->objectName() == QLatin1String("dateButton") ||
                   w->objectName() == QLatin1String("associatePicker");
        });
    }
}

// Sections call this while they are being built. The closures hold plain pointers to the section's
// widgets, so those widgets must live as long as the list is run.
void ClientOnboardingForm::onSync(std::function<void()> sync)
{
    m_syncs.append(std::move(sync));
}

// Runs the closures in the order they were registered. None of them may add to m_syncs, since that
// would change the list during the walk. as_const keeps the loop from detaching a shared list.
void ClientOnboardingForm::syncAll()
{
    for (const auto &sync : std::as_const(m_syncs))
        sync();
}

bool ClientOnboardingForm::validateFields()
{
    return mf::validateForm(this);
}

QWidget *ClientOnboardingForm::pair(QWidget *first, QWidget *second)
{
    return onboarding_form_kit::sectionPair(m_layout.pairSections, first, second, this);
}

// ---- Lead chips and products

QWidget *ClientOnboardingForm::leadSection()
{
    const onboarding_form_kit::LeadChips lead =
        onboarding_form_kit::leadCard(this, QStringLiteral("person"), kAccent, 24, 12);
    // The chips are removed and made again on each run because the state decides which ones exist.
    // A missing mobile, email, source or sales person gets no chip at all, while a missing name
    // keeps its chip and shows a dash.
    onSync([this, lead] {
        onboarding_form_kit::clearChips(lead);
        const auto chip = [lead](const QString &caption, const QString &value) {
            onboarding_form_kit::addChip(lead, caption, value);
        };
        const Ctl *c = m_controller;
        chip(OnboardingTypeOptions::groupLabel(c->clientType()),
             OnboardingTypeOptions::label(c->clientType()));
        chip(QStringLiteral("Name"), orDash(c->text(T::Name)));
        if (!c->leadMobile().isEmpty())
            chip(QStringLiteral("Mobile"), c->leadMobile());
        if (!c->leadEmail().isEmpty())
            chip(QStringLiteral("Email"), c->leadEmail());
        if (!c->leadSource().isEmpty())
            chip(QStringLiteral("Source"), c->leadSource());
        if (!c->salesPersonName().isEmpty())
            chip(QStringLiteral("LMS Onboarding Received From"), c->salesPersonName());
        if (c->isAssociateClient())
            chip(QStringLiteral("Associate"), c->leadAssociateName());
    });
    return lead.card;
}

// The controller owns the selection. The widget gets the selected products and, as its locked set,
// the approved ones.
QWidget *ClientOnboardingForm::productSection()
{
    auto *select = new ProductMultiSelect(m_controller->selectedProducts(),
                                          m_controller->approvedProducts(), this);
    select->setObjectName(QStringLiteral("productSelect"));
    connect(select, &ProductMultiSelect::toggled, m_controller, &Ctl::toggleProduct);
    onSync([this, select] {
        select->setLocked(m_controller->approvedProducts());
        // A toggle made in the widget is already in both lists when a sync follows it, so the
        // comparison leaves the widget alone. It is set again when the controller's list has
        // changed by another way.
        if (select->products() != m_controller->selectedProducts())
            select->setProducts(m_controller->selectedProducts());
    });
    return new SectionCard(QStringLiteral("inventory_2"), QStringLiteral("Products"), kAccent, select,
                           this);
}

// ---- Field builders bound to the controller

namespace {

// Binds a text field to one controller text in both directions. textChanged names the field that
// changed, and each bound widget hears it and reacts to its own field alone. A value set by the
// controller, such as the account holder filled in by bankSection(), so reaches the screen without
// a full sync.
mf::MasterTextField *boundText(ClientOnboardingForm *form, Ctl *c, T field, mf::TextOptions options,
                               const char *name)
{
    auto *w = new mf::MasterTextField(options, form);
    w->setObjectName(QString::fromLatin1(name));
    // The starting text goes in before the connections exist, so it cannot be written back to the
    // controller as an edit.
    w->setText(c->text(field));
    QObject::connect(w, &mf::MasterTextField::edited, c,
                     [c, field](const QString &t) { c->setText(field, t); });
    // The widget is the context object here, so the connection ends with it and the captured
    // pointer is not used after that.
    QObject::connect(c, &Ctl::textChanged, w, [c, w, field](T changed) {
        if (changed == field)
            w->setText(c->text(field));
    });
    return w;
}

// Binds a dropdown to one controller id. options is a function and not a list: it is called again
// at each sync, so entries that load after the form was built still turn up. The closure goes
// straight into the list passed in, as a free function cannot count on reaching the form's own
// members.
mf::MasterDropdown *boundId(QWidget *form, Ctl *c, I field, const QString &label,
                            std::function<QVariantList()> options, const char *name,
                            QList<std::function<void()>> &syncs)
{
    auto *w = new mf::MasterDropdown(label, form);
    w->setObjectName(QString::fromLatin1(name));
    // The optional is passed on as it comes, so a dropdown that reports no choice hands the
    // controller an empty id.
    QObject::connect(w, &mf::MasterDropdown::idChosen, c,
                     [c, field](std::optional<qint64> id) { c->setId(field, id); });
    syncs.append([c, w, field, options] { w->setOptions(options(), c->id(field)); });
    return w;
}

// Unlike the other identity checks in this form, empty input is refused. The text is put in upper
// case for the match alone: abcde1234f passes, while ABCD12345F fails because its fifth character
// is a digit. An empty return means the value is accepted.
QString requiredPanCheck(const QString &t)
{
    if (t.isEmpty())
        return QStringLiteral("PAN required");
    static const QRegularExpression pan(QStringLiteral("^[A-Z]{5}[0-9]{4}[A-Z]{1}$"));
    return pan.match(t.toUpper()).hasMatch() ? QString() : QStringLiteral("Invalid PAN format");
}

} // namespace

QWidget *ClientOnboardingForm::basicSection()
{
    Ctl *c = m_controller;
    const bool wide = m_layout.twoColumns;
    auto *body = column(this);
    const onboarding_form_kit::CategoryFields fields = onboarding_form_kit::categoryFields(
        body, c, [c](const QString &code) { c->onCategoryChanged(code); },
        [c](const QString &code) { c->onSubCategoryChanged(code); });
    mf::MasterDropdown *category = fields.category;
    mf::MasterDropdown *sub = fields.subCategory;
    // The sub-category choices depend on the category, so both lists are set in one closure.
    // Individuals get individual and sole_proprietor, the others huf, partnership and corporation.
    onSync([c, category, sub] {
        category->setCodes({"individual", "non_individual"}, c->category());
        sub->setCodes(c->isIndividual() ? QStringList{"individual", "sole_proprietor"}
                                        : QStringList{"huf", "partnership", "corporation"},
                      c->subCategory());
    });
    body->layout()->addWidget(mf::formRow(wide, {category, sub}, mf::RowStyle::DropPlaceholders, body));

    // Both name fields are always built, and the sync below shows one of them. In this check three
    // spaces give the required message, Al gives the minimum length message and Ali passes.
    auto *name = boundText(this, c, T::Name,
                           {QStringLiteral("Full Name"), QStringLiteral("person"), {}, 0, false,
                            false,
                            [](const QString &t) {
                                if (t.trimmed().isEmpty())
                                    return QStringLiteral("Name is required");
                                return t.size() < 3 ? QStringLiteral("Minimum 3 characters") : QString();
                            }},
                           "fullName");
    auto *company = boundText(this, c, T::CompanyName,
                              {QStringLiteral("Company Name"), {}, {}, 0, false, false,
                               [](const QString &t) {
                                   return t.trimmed().isEmpty() ? QStringLiteral("Required") : QString();
                               }},
                              "companyName");
    auto *associate = new QPushButton(body);
    associate->setObjectName(QStringLiteral("associatePicker"));
    // A QCoro task starts at once and goes on running when its handle is dropped, so the click
    // handler can return while the dialog is still open. The same pattern is used wherever this
    // form starts a controller task.
    connect(associate, &QPushButton::clicked, this, [this] {
        QCoro::Task<> open = openAssociateDialog();
        Q_UNUSED(open);
    });
    auto *nameRow = column(body);
    nameRow->layout()->addWidget(mf::formRow(wide, {name, company, associate},
                                             mf::RowStyle::DropPlaceholders, nameRow));
    body->layout()->addWidget(nameRow);
    // Chooses between the personal and the company name, words the company label by sub-category,
    // and offers the associate picker to associate clients. The picker's caption is the chosen
    // associate, or a prompt while none is chosen.
    onSync([c, name, company, associate] {
        name->setVisible(c->isIndividual());
        company->setVisible(!c->isIndividual());
        const QString label = c->subCategory() == QLatin1String("huf") ? QStringLiteral("HUF Name")
                              : c->subCategory() == QLatin1String("partnership")
                                  ? QStringLiteral("Partnership Firm Name")
                                  : QStringLiteral("Company Name");
        // The last label used is kept in the widget's label property. The decoration is then
        // applied again when the label changes, as from huf to partnership, and not at each sync.
        if (company->property("label").toString() != label) {
            company->setProperty("label", label);
            app_input_decoration::appInputDecoration(label).apply(company->edit());
        }
        associate->setVisible(c->isAssociateClient());
        const QString chosen = c->chosenAssociateLabel();
        associate->setText(chosen.isEmpty() ? QStringLiteral("Search Associate *") : chosen);
    });

    auto *designation = boundText(this, c, T::Designation,
                                  {QStringLiteral("Designation"), QStringLiteral("badge")},
                                  "designation");
    auto *introducer = boundText(this, c, T::IntroducerName,
                                 {QStringLiteral("Introducer Name"), QStringLiteral("person_add")},
                                 "introducerName");
    body->layout()->addWidget(mf::formRow(wide, {designation, introducer}, mf::RowStyle::DropPlaceholders, body));

    // The kit builds both date fields and gets m_syncs as well, so what it registers runs along
    // with the form's own closures.
    const auto [dob, inc] =
        onboarding_form_kit::birthAndIncorporationFields(this, body, c, m_syncs);
    auto *occupation = boundId(body, c, I::Occupation, QStringLiteral("Occupation"),
                               [c] { return c->options(QStringLiteral("client_occupation")); },
                               "occupation", m_syncs);
    body->layout()->addWidget(
        mf::formRow(wide, {dob, inc, occupation}, mf::RowStyle::DropPlaceholders, body));
    return new SectionCard(QStringLiteral("badge"), QStringLiteral("Basic Details"), kAccent, body,
                           this);
}

// Searches through the controller and shows its results, so the search text is kept there and
// fills the box again the next time the dialog opens. The dialog is a child of this form and can
// go away with it during the wait. After the wait just the QPointer is touched, not a member.
QCoro::Task<> ClientOnboardingForm::openAssociateDialog()
{
    Ctl *c = m_controller;
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("associateDialog"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Select Associate"), nullptr, 420);
    auto *search = new QLineEdit(c->text(T::AssociateSearch), dialog);
    search->setObjectName(QStringLiteral("associateSearch"));
    search->setPlaceholderText(QStringLiteral("Search associate..."));
    auto *region = new QStackedWidget(dialog);
    // A fixed height keeps the dialog from changing size as the region switches between its pages.
    region->setFixedHeight(300);
    auto *spinner = new QLabel(QStringLiteral("Searching..."), region);
    auto *none = new QLabel(QStringLiteral("No results"), region);
    none->setAlignment(Qt::AlignCenter);
    auto *list = new QListWidget(region);
    list->setObjectName(QStringLiteral("associateResults"));
    auto *failed = new ErrorRetryBlock(region);
    failed->setObjectName(QStringLiteral("associateSearchFailure"));
    connect(failed, &ErrorRetryBlock::retryRequested, c, [c] {
        QCoro::Task<> t = c->searchAssociates();
        Q_UNUSED(t);
    });
    region->addWidget(spinner);
    region->addWidget(none);
    region->addWidget(list);
    region->addWidget(failed);
    frame.content->addWidget(search);
    frame.content->addWidget(region);
    auto *close = new QPushButton(QStringLiteral("Close"), dialog);
    frame.actions->addWidget(close);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // Redraws the region from the controller. The order of the tests matters: a running search
    // hides an older failure, and a failure is shown before the empty list that may come with it,
    // which would otherwise read as no results.
    const auto show = [c, region, spinner, none, list, failed] {
        list->clear();
        for (const QVariantMap &r : c->associateResults()) {
            auto *item = new QListWidgetItem(r.value(QStringLiteral("name")).toString() +
                                             QLatin1Char('\n') +
                                             r.value(QStringLiteral("ba_code")).toString());
            // The whole result travels with its row, so a click does not have to look it up by
            // position in a list that a newer search may have replaced.
            item->setData(Qt::UserRole, r);
            list->addItem(item);
        }
        failed->setMessage(c->associateSearchFailure());
        if (c->isSearchingAssociates())
            region->setCurrentWidget(spinner);
        else if (!c->associateSearchFailure().isEmpty())
            region->setCurrentWidget(failed);
        else if (c->associateResults().isEmpty())
            region->setCurrentWidget(none);
        else
            region->setCurrentWidget(list);
    };
    // Shows what the controller already holds, as no signal has to come before the first search.
    show();
    // With the dialog as context the connection ends when the dialog is destroyed, so the plain
    // widget pointers in the lambda are not used afterwards.
    connect(c, &Ctl::associateSearchChanged, dialog, show);
    // The text is stored before the search is told about it, because onAssociateSearchChanged()
    // takes no argument. textEdited fires for typing and not for a text set from code.
    connect(search, &QLineEdit::textEdited, c, [c](const QString &t) {
        c->setText(T::AssociateSearch, t);
        c->onAssociateSearchChanged();
    });
    // The row's map is copied out before the controller acts on it, so the choice no longer
    // depends on the list item. Accepting the dialog then ends the wait below.
    connect(list, &QListWidget::itemClicked, dialog, [c, dialog](QListWidgetItem *item) {
        c->selectAssociate(item->data(Qt::UserRole).toMap());
        dialog->accept();
    });
    search->setFocus();
    co_await recovery_dialogs::run(dialog);
    if (dialog)
        dialog->deleteLater();
}

// The checks in this section let empty input pass, apart from the one for PAN. The class of each
// field's rule is its lambda, which returns the message to show or an empty string.
QWidget *ClientOnboardingForm::lmsExtraSection()
{
    Ctl *c = m_controller;
    const bool wide = m_layout.twoColumns;
    auto *body = column(this);
    auto *contactName = boundText(this, c, T::ContactName,
                                  {QStringLiteral("Contact Name"), QStringLiteral("person")},
                                  "contactName");
    // The pattern wants some text, an @ and a domain with a dot followed by word characters, so a
    // domain without a dot is refused. The text is not trimmed first, which means a trailing space
    // fails as well.
    auto *email = boundText(this, c, T::ContactEmail,
                            {QStringLiteral("Contact Email"), {}, {}, 0, false, false,
                             [](const QString &t) {
                                 static const QRegularExpression re(
                                     QStringLiteral("^[\\w\\.-]+@[\\w\\.-]+\\.\\w+$"));
                                 return !t.isEmpty() && !re.match(t).hasMatch()
                                            ? QStringLiteral("Invalid email")
                                            : QString();
                             }},
                            "contactEmail");
    auto *pan = boundText(this, c, T::Pan,
                          {QStringLiteral("PAN Number"), {}, {}, 0, false, false, requiredPanCheck},
                          "pan");
    // Surrounding spaces are ignored, but spaces between groups of digits are not: after trimming,
    // exactly twelve digits must remain.
    auto *aadhaar = boundText(this, c, T::Aadhaar,
                              {QStringLiteral("Aadhaar Number"), {}, {}, 0, false, false,
                               [](const QString &t) {
                                   static const QRegularExpression re(QStringLiteral("^[0-9]{12}$"));
                                   const QString v = t.trimmed();
                                   return !v.isEmpty() && !re.match(v).hasMatch()
                                              ? QStringLiteral("Must be 12 digits")
                                              : QString();
                               }},
                              "aadhaar");
    body->layout()->addWidget(mf::formRow(wide, {contactName, email, pan, aadhaar},
                                          mf::RowStyle::DropPlaceholders, body));
    auto *cin = boundText(this, c, T::Cin, {QStringLiteral("CIN Number")}, "cin");
    auto *gst = boundText(this, c, T::Gst, {QStringLiteral("GST Number")}, "gst");
    body->layout()->addWidget(mf::formRow(wide, {cin, gst}, mf::RowStyle::DropPlaceholders, body));
    // Company numbers are shown for the non_individual category. Hiding them does not clear them,
    // so text typed before a change of category stays in the controller.
    onSync([c, cin, gst] {
        cin->setVisible(c->category() == QLatin1String("non_individual"));
        gst->setVisible(c->category() == QLatin1String("non_individual"));
    });
    // After trimming, the value must be exactly ten digits, so a country code or a dash in between
    // is refused.
    auto *number = boundText(this, c, T::ContactNumber,
                             {QStringLiteral("Contact Number"), QStringLiteral("phone"), {}, 10, true,
                              false,
                              [](const QString &t) {
                                  static const QRegularExpression re(QStringLiteral("^[0-9]{10}$"));
                                  const QString v = t.trimmed();
                                  return !v.isEmpty() && !re.match(v).hasMatch()
                                             ? QStringLiteral("Enter valid 10 digit number")
                                             : QString();
                              }},
                             "contactNumber");
    auto *relation = new mf::MasterDropdown(QStringLiteral("Relation"), body);
    relation->setObjectName(QStringLiteral("relation"));
    connect(relation, &mf::MasterDropdown::codeChosen, c, &Ctl::setRelation);
    // A stored relation that is not among the standard labels is added to this local copy of the
    // list. Without that, the dropdown would be asked to show an unknown value as no selection,
    // and the record's relation would drop out of sight.
    onSync([c, relation] {
        QStringList labels = Ctl::relationLabels();
        if (!c->relation().isEmpty() && !labels.contains(c->relation()))
            labels.append(c->relation());
        relation->setCodes(labels, c->relation(), mf::MasterDropdown::Unknown::NoSelection,
                           mf::MasterDropdown::Labels::AsGiven);
    });
    body->layout()->addWidget(mf::formRow(wide, {number, relation}, mf::RowStyle::DropPlaceholders, body));
    auto *heard = boundId(body, c, I::HeardFrom, QStringLiteral("Heard From"),
                          [c] { return c->options(QStringLiteral("client_heard_from")); },
                          "heardFrom", m_syncs);
    body->layout()->addWidget(heard);
    return new SectionCard(QStringLiteral("info"), QStringLiteral("Additional Details (LMS)"),
                           kAccent, body, this);
}

// One lambda builds both address blocks, and perm picks the texts, lists and handlers for each. It
// can capture by reference because it runs inside this method, but the handlers and closures it
// creates are kept for later and so capture by value.
QWidget *ClientOnboardingForm::addressSection()
{
    Ctl *c = m_controller;
    const bool wide = m_layout.twoColumns;
    auto *body = column(this, 0);
    const auto block = [&](bool perm) {
        auto *w = column(body);
        w->layout()->addWidget(mf::subSectionHeader(perm ? QStringLiteral("Permanent Address")
                                                         : QStringLiteral("Communication Address"),
                                                    mf::HeaderStyle::Divider, w));
        const QString p = perm ? QStringLiteral("perm") : QStringLiteral("comm");
        auto *street = boundText(this, c, perm ? T::PermAddress : T::CommAddress,
                                 {QStringLiteral("Street Address")}, "street");
        // boundText() has just named both street fields alike. The prefix tells the blocks apart,
        // as in permStreet and commStreet, and the state code is renamed in the same way.
        street->setObjectName(p + QStringLiteral("Street"));
        auto *state = new mf::MasterGeoDropdown(QStringLiteral("State"),
                                                mf::MasterGeoDropdown::WhenEmpty::EmptyList, {}, w);
        state->setObjectName(p + QStringLiteral("State"));
        auto *code = boundText(this, c, perm ? T::PermStateCode : T::CommStateCode,
                               {QStringLiteral("State Code")}, "stateCode");
        code->setObjectName(p + QStringLiteral("StateCode"));
        auto *district = new mf::MasterGeoDropdown(QStringLiteral("District / City"),
                                                   mf::MasterGeoDropdown::WhenEmpty::EmptyList, {}, w);
        district->setObjectName(p + QStringLiteral("District"));
        auto *pincode = new mf::MasterGeoDropdown(QStringLiteral("Pincode"),
                                                  mf::MasterGeoDropdown::WhenEmpty::EmptyList, {}, w);
        pincode->setObjectName(p + QStringLiteral("Pincode"));
        auto *districtLoading = mf::loadingField(QStringLiteral("Loading districts..."), w);
        auto *pincodeLoading = mf::loadingField(QStringLiteral("Loading pincodes..."), w);
        // State and district go to the controller's change handlers, which run as tasks, and not
        // to setText(). The pincode is the last link of the chain, so its handler below just
        // stores the text.
        connect(state, &mf::MasterGeoDropdown::chosen, c, [c, perm](const QString &s) {
            QCoro::Task<> t = perm ? c->onStateChanged(s) : c->onCommStateChanged(s);
            Q_UNUSED(t);
        });
        connect(district, &mf::MasterGeoDropdown::chosen, c, [c, perm](const QString &d) {
            QCoro::Task<> t = perm ? c->onDistrictChanged(d) : c->onCommDistrictChanged(d);
            Q_UNUSED(t);
        });
        connect(pincode, &mf::MasterGeoDropdown::chosen, c, [c, perm](const QString &pin) {
            c->setText(perm ? T::PermPincode : T::CommPincode, pin);
        });
        // Ties each dropdown to the list that fills it, so Retry on the districts asks for the
        // districts of this block and not for the states or the other address.
        for (const auto &[field, list] :
             {std::pair{state, perm ? G::PermStates : G::CommStates},
              std::pair{district, perm ? G::PermDistricts : G::CommDistricts},
              std::pair{pincode, perm ? G::PermPincodes : G::CommPincodes}}) {
            // list = list makes a plain copy of the structured binding, which the handler needs
            // because the pair is gone after the loop.
            connect(field, &mf::MasterGeoDropdown::retryRequested, c, [c, list = list] {
                QCoro::Task<> t = c->retryGeo(list);
                Q_UNUSED(t);
            });
        }
        // The dropdown and its loading line share one box, and the sync shows one or the other.
        // The row keeps its place for the field while the list is on its way.
        auto *districtBox = column(w);
        districtBox->layout()->addWidget(district);
        districtBox->layout()->addWidget(districtLoading);
        auto *pincodeBox = column(w);
        pincodeBox->layout()->addWidget(pincode);
        pincodeBox->layout()->addWidget(pincodeLoading);
        w->layout()->addWidget(street);
        w->layout()->addWidget(mf::formRow(wide, {state, code}, mf::RowStyle::DropPlaceholders, w));
        w->layout()->addWidget(mf::formRow(wide, {districtBox, pincodeBox}, mf::RowStyle::DropPlaceholders, w));
        // Fills all three dropdowns from the controller, then passes on load failures, then swaps
        // in the loading lines. Lists and chosen texts are set together, so a new state brings its
        // districts and the matching choice in the same run.
        onSync([c, perm, state, district, pincode, districtLoading, pincodeLoading] {
            state->setItems(c->geo(perm ? G::PermStates : G::CommStates),
                            c->text(perm ? T::PermState : T::CommState));
            district->setItems(c->geo(perm ? G::PermDistricts : G::CommDistricts),
                               c->text(perm ? T::PermDistrict : T::CommDistrict));
            pincode->setItems(c->geo(perm ? G::PermPincodes : G::CommPincodes),
                              c->text(perm ? T::PermPincode : T::CommPincode));
            // An empty reason gives an empty text, so a failure from an earlier load is replaced
            // once the list has loaded.
            const auto failure = [c](G list, const QString &name) {
                const QString why = c->geoFailure(list);
                return why.isEmpty() ? QString() : onboarding_geo::failureText(name, why);
            };
            state->setFailure(
                failure(perm ? G::PermStates : G::CommStates, QStringLiteral("States")));
            district->setFailure(
                failure(perm ? G::PermDistricts : G::CommDistricts, QStringLiteral("Districts")));
            pincode->setFailure(
                failure(perm ? G::PermPincodes : G::CommPincodes, QStringLiteral("Pincodes")));
            const bool dLoading = c->geoLoading(perm ? G::PermDistricts : G::CommDistricts);
            const bool pLoading = c->geoLoading(perm ? G::PermPincodes : G::CommPincodes);
            district->setVisible(!dLoading);
            districtLoading->setVisible(dLoading);
            pincode->setVisible(!pLoading);
            pincodeLoading->setVisible(pLoading);
        });
        return w;
    };
    body->layout()->addWidget(block(true));
    auto *same = new mf::MasterCommSameToggle(body);
    same->setObjectName(QStringLiteral("commSame"));
    connect(same, &mf::MasterCommSameToggle::toggled, c, &Ctl::toggleCommSame);
    body->layout()->addWidget(same);
    QWidget *comm = block(false);
    body->layout()->addWidget(comm);
    // The communication block is hidden while both addresses are the same, yet its closure goes on
    // running, so it is up to date when the box is cleared.
    onSync([c, same, comm] {
        same->setChecked(c->commSame());
        comm->setVisible(!c->commSame());
    });
    return new SectionCard(QStringLiteral("home"), QStringLiteral("Address"), kAccent, body, this);
}

QWidget *ClientOnboardingForm::bankSection()
{
    Ctl *c = m_controller;
    const bool wide = m_layout.twoColumns;
    auto *body = column(this);
    auto *bank = new SearchableDropdown(body);
    bank->setObjectName(QStringLiteral("bankName"));
    bank->setCaption(QStringLiteral("Bank Name"));
    bank->setLabel(QStringLiteral("bank"));
    bank->setHint(QStringLiteral("Select bank"));
    bank->setSearchHint(QStringLiteral("Search bank..."));
    // Set while the sync fills the dropdown, so that changes it reports in that time are not
    // written back as the user's choice. It is on the heap because the signal handler and the
    // closure share it after this method has returned, and it is deleted together with the
    // dropdown.
    auto *filling = new bool(false);
    connect(bank, &QObject::destroyed, [filling] { delete filling; });
    connect(bank, &SearchableDropdown::changed, c, [c, filling](const QVariant &v) {
        if (!*filling && v.isValid())
            c->setId(I::Bank, v.toLongLong());
    });
    onSync([c, bank, filling] {
        *filling = true;
        QList<DropdownItem> items;
        // An entry without a usable id is left out, because the id is the value that a choice
        // sends to the controller.
        for (const QVariant &o : c->options(QStringLiteral("client_bank"))) {
            const std::optional<qint64> id = Ctl::toInt(o.toMap().value(QStringLiteral("id")));
            if (id)
                items.append(DropdownItem{*id, o.toMap().value(QStringLiteral("value")).toString(), {}, {}});
        }
        bank->setItems(items);
        // With no bank chosen an invalid value clears the dropdown. The handler above skips
        // invalid values too, so clearing never reaches setId().
        bank->setValue(c->id(I::Bank) ? QVariant(*c->id(I::Bank)) : QVariant());
        *filling = false;
    });
    auto *branch = boundText(this, c, T::Branch,
                             {QStringLiteral("Branch"), QStringLiteral("location_city")}, "branch");
    body->layout()->addWidget(mf::formRow(wide, {bank, branch}, mf::RowStyle::DropPlaceholders, body));
    auto *holder = boundText(this, c, T::AccountHolder,
                             {QStringLiteral("Account Holder"), QStringLiteral("person")},
                             "accountHolder");
    // Empty passes; otherwise at least six characters are needed after trimming, so 12345 is too
    // short and 123456 is accepted.
    auto *number = boundText(this, c, T::AccountNo,
                             {QStringLiteral("Account Number"), {}, {}, 0, false, false,
                              [](const QString &t) {
                                  const QString v = t.trimmed();
                                  return !v.isEmpty() && v.size() < 6 ? QStringLiteral("Too short")
                                                                      : QString();
                              }},
                             "accountNo");
    body->layout()->addWidget(mf::formRow(wide, {holder, number}, mf::RowStyle::DropPlaceholders, body));
    // An empty holder takes the client's name; a filled one is never overwritten.
    onSync([c] {
        // This closure writes to the controller, which the other syncs leave alone. It settles
        // after one write: the holder is then filled and the test fails on the next run. It also
        // means that a holder the user has emptied is filled again at the next sync while the
        // client has a name.
        if (c->text(T::AccountHolder).trimmed().isEmpty() && !c->clientName().trimmed().isEmpty())
            c->setText(T::AccountHolder, c->clientName());
    });
    // Four letters, a zero and six letters or digits, eleven characters in all. Case is ignored
    // for the match: abcd0123456 passes, and ABCD1123456 fails because its fifth character is not
    // a zero.
    auto *ifsc = boundText(this, c, T::Ifsc,
                           {QStringLiteral("IFSC Code"), {}, {}, 0, false, false,
                            [](const QString &t) {
                                static const QRegularExpression re(
                                    QStringLiteral("^[A-Z]{4}0[A-Z0-9]{6}$"));
                                const QString v = t.trimmed();
                                return !v.isEmpty() && !re.match(v.toUpper()).hasMatch()
                                           ? QStringLiteral("Invalid IFSC")
                                           : QString();
                            }},
                           "ifsc");
    auto *type = new mf::MasterDropdown(QStringLiteral("Account Type"), body);
    type->setObjectName(QStringLiteral("accountType"));
    connect(type, &mf::MasterDropdown::codeChosen, c, &Ctl::setAccountType);
    // The two strings are both what the user reads and what setAccountType() receives, so
    // rewording one changes the value that is stored.
    onSync([c, type] {
        type->setCodes({"Saving", "Current"}, c->accountType(),
                       mf::MasterDropdown::Unknown::NoSelection, mf::MasterDropdown::Labels::AsGiven);
    });
    body->layout()->addWidget(mf::formRow(wide, {ifsc, type}, mf::RowStyle::DropPlaceholders, body));
    return new SectionCard(QStringLiteral("account_balance"), QStringLiteral("Bank Details"),
                           kAccent, body, this);
}

QWidget *ClientOnboardingForm::dematSection()
{
    Ctl *c = m_controller;
    auto *body = column(this, 14);
    body->layout()->addWidget(boundId(body, c, I::Depository, QStringLiteral("Depository"),
                                      [c] { return c->options(QStringLiteral("client_depository")); },
                                      "depository", m_syncs));
    body->layout()->addWidget(boundText(this, c, T::DpName,
                                        {QStringLiteral("DP Name"), QStringLiteral("business")},
                                        "dpName"));
    // Empty passes, and anything else must be exactly eight characters. Spaces count, as the text
    // is not trimmed.
    body->layout()->addWidget(boundText(this, c, T::DpId,
                                        {QStringLiteral("DP ID"), {}, {}, 0, false, false,
                                         [](const QString &t) {
                                             return !t.isEmpty() && t.size() != 8
                                                        ? QStringLiteral("Must be 8 characters")
                                                        : QString();
                                         }},
                                        "dpId"));
    body->layout()->addWidget(boundText(this, c, T::DematClientId,
                                        {QStringLiteral("Client ID"), {}, {}, 0, false, false,
                                         [](const QString &t) {
                                             return !t.isEmpty() && t.size() != 8
                                                        ? QStringLiteral("Must be 8 digits")
                                                        : QString();
                                         }},
                                        "dematClientId"));
    return new SectionCard(QStringLiteral("account_balance_wallet"), QStringLiteral("Demat Account"),
                           kAccent, body, this);
}

// The tiles are made inside the closure and not here, because the list of required documents can
// change with the state of the record.
QWidget *ClientOnboardingForm::kycSection()
{
    Ctl *c = m_controller;
    auto *body = column(this, 12);
    onSync([this, c, body] {
        QLayout *layout = body->layout();
        // The old tiles go before the new ones are added, so a tile can keep nothing of its own
        // from one sync to the next. All that it shows has to come from the controller.
        clearLayout(layout, LayoutClear::Delete);
        for (const QVariantMap &entry : c->getRequiredFiles()) {
            const QString key = entry.value(QStringLiteral("key")).toString();
            const bool required = entry.value(QStringLiteral("required")).toBool();
            mf::MasterFileField::Options options;
            // Optional documents are marked in the label, while required ones carry no mark.
            options.label = Ctl::documentLabel(key) +
                            (required ? QString() : QStringLiteral(" (Optional)"));
            options.stored = mf::MasterFileField::StoredStatus::HttpViewFile;
            auto *tile = new mf::MasterFileField(options, body);
            tile->setObjectName(QStringLiteral("file_") + key);
            // The tile gets the document's current value, whether it was picked in this form, and
            // the file known from the LMS for the same key. A key missing from either map gives an
            // empty value.
            tile->setFile(c->documentFiles().value(key), c->isPickedHere(key),
                          c->lmsFiles().value(key));
            // Tiles are made again at later syncs, after the constructor has locked the form once.
            // Leaving out the handlers keeps picking and removing unavailable in review for those
            // new tiles too.
            if (!m_review) {
                // The handler holds the controller and the key, not the tile, so a sync that
                // replaces the tile during the pick does not disturb it.
                connect(tile, &mf::MasterFileField::pickRequested, c, [c, key] {
                    QCoro::Task<> pick = c->pickDynamicFile(key);
                    Q_UNUSED(pick);
                });
                connect(tile, &mf::MasterFileField::removeRequested, c,
                        [c, key] { c->removeDocument(key); });
            }
            layout->addWidget(tile);
        }
    });
    return new SectionCard(QStringLiteral("folder"), QStringLiteral("Documents (KYC)"), kAccent, body,
                           this);
}

QWidget *ClientOnboardingForm::hierarchySection()
{
    Ctl *c = m_controller;
    const bool wide = m_layout.twoColumns;
    auto *body = column(this);
    const auto drop = [&](I field, const char *label, const char *key, const char *name) {
        // The key is copied into a string that the closure owns, as the options are looked up
        // again at each later sync.
        const QString k = QString::fromLatin1(key);
        return boundId(body, c, field, QString::fromLatin1(label), [c, k] { return c->options(k); },
                       name, m_syncs);
    };
    // A list that could not be loaded says so with Retry over the fields it fills.
    const auto failureLine = [&](const char *name, auto retry) {
        // retry is a pointer to a controller method that returns a task, which lets one builder
        // serve both lists. The line starts hidden, and the sync below decides when it is shown.
        auto *line = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), body);
        line->setObjectName(QString::fromLatin1(name));
        line->hide();
        connect(line, &ErrorRetryBlock::retryRequested, c, [c, line, retry] {
            // Turned off at the click so that a second click cannot start another load. The next
            // sync turns it on again.
            line->setRetryEnabled(false);
            QCoro::Task<> t = (c->*retry)();
            Q_UNUSED(t);
        });
        body->layout()->addWidget(line);
        return line;
    };
    // Both lines are added before the dropdown rows, which places them above the fields whose
    // lists they speak for.
    auto *peopleFailed = failureLine("peopleFailure", &Ctl::retryPeople);
    auto *associatesFailed = failureLine("associateListFailure", &Ctl::retryAssociateList);
    onSync([c, peopleFailed, associatesFailed] {
        // The message is changed just when there is a reason, and the line is hidden when there is
        // none. offered lets a failure stay unseen where it has no bearing.
        const auto show = [](ErrorRetryBlock *line, const QString &list, const QString &why,
                             bool offered) {
            if (!why.isEmpty())
                line->setMessage(onboarding_geo::failureText(list, why));
            line->setRetryEnabled(true);
            line->setVisible(offered && !why.isEmpty());
        };
        show(peopleFailed, QStringLiteral("People"), c->peopleFailure(), true);
        // The associate list matters to associate clients alone. For others its dropdown is
        // hidden, so its failure is not shown either.
        show(associatesFailed, QStringLiteral("Associates"), c->associateListFailure(),
             c->isAssociateClient());
    });
    auto *associate = drop(I::Associate, "Associate Name", "client_ba", "associateName");
    auto *rm = drop(I::Rm, "RM Name", "client_rm", "rmName");
    onSync([c, associate] { associate->setVisible(c->isAssociateClient()); });
    body->layout()->addWidget(mf::formRow(wide, {associate, rm}, mf::RowStyle::DropPlaceholders, body));
    body->layout()->addWidget(mf::formRow(
        wide, {drop(I::SalesManager, "Sales Manager", "sales_persons", "salesManager"),
               drop(I::ReactivationExecutive, "Reactivation Executive",
                    "client_reactivation_executive", "reactivationExecutive")}, mf::RowStyle::DropPlaceholders, body));
    body->layout()->addWidget(mf::formRow(
        wide, {drop(I::ServiceManager, "Service Manager", "client_service_manager", "serviceManager"),
               drop(I::AccountManager, "Account Manager", "client_account_manager", "accountManager")}, mf::RowStyle::DropPlaceholders, body));
    // These options come from their own controller method and not from a key, so the drop helper
    // does not fit here.
    auto *operation = boundId(body, c, I::OperationExecutive, QStringLiteral("Operation Executive"),
                              [c] { return c->operationExecutiveOptions(); }, "operationExecutive",
                              m_syncs);
    body->layout()->addWidget(mf::formRow(
        wide, {operation, drop(I::RecordStatus, "Record Status", "client_record_status", "recordStatus")}, mf::RowStyle::DropPlaceholders, body));
    body->layout()->addWidget(boundText(this, c, T::ReportingStructure,
                                        {QStringLiteral("Reporting Structure")},
                                        "reportingStructure"));
    return new SectionCard(QStringLiteral("account_tree"), QStringLiteral("Hierarchy"), kAccent,
                           body, this);
}

// Sums up the entries above the action area. The rows are built from the controller and not from
// the widgets, so they show the values it holds.
QWidget *ClientOnboardingForm::reviewStep()
{
    Ctl *c = m_controller;
    auto *body = column(this, 6);
    auto *intro = new QLabel(QStringLiteral("Check the details below, then submit."), body);
    body->layout()->addWidget(intro);
    auto *rows = column(body, 4);
    body->layout()->addWidget(rows);
    // The rows are made anew at each sync because the associate row comes and goes with the client
    // type. They follow stateChanged and not textChanged.
    const auto refresh = [c, rows] {
        QLayout *layout = rows->layout();
        clearLayout(layout, LayoutClear::Delete);
        const auto row = [rows, layout](const QString &caption, const QString &value) {
            auto *line = new QLabel(caption + QStringLiteral(": ") + orDash(value), rows);
            line->setObjectName(QStringLiteral("review_") + caption);
            // A QLabel guesses its format by default, so a name that contains markup would be
            // rendered. Plain text shows it as typed.
            line->setTextFormat(Qt::PlainText);
            layout->addWidget(line);
        };
        row(QStringLiteral("Name"), c->clientName());
        row(QStringLiteral("Category"), c->category() + QStringLiteral(" / ") + c->subCategory());
        if (c->isAssociateClient())
            row(QStringLiteral("Associate"), c->chosenAssociateLabel());
        row(QStringLiteral("Contact"), c->text(T::ContactNumber));
        row(QStringLiteral("Email"), c->text(T::ContactEmail));
        row(QStringLiteral("PAN"), c->text(T::Pan));
        int count = 0;
        const auto files = c->documentFiles();
        // An entry can be present with an empty value, so the size of the map would count too
        // many. Three entries with one of them empty give 2.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            count += it.value().isEmpty() ? 0 : 1;
        row(QStringLiteral("Documents uploaded"), QString::number(count));
    };
    onSync(refresh);
    return new SectionCard(QStringLiteral("fact_check"), QStringLiteral("Review & Submit"), kAccent,
                           body, this);
}

// Builds either Submit or the pair Reject and Approve. The other pointers are left unset, and
// setBusy() tests for that.
QWidget *ClientOnboardingForm::actionArea()
{
    auto *area = new QWidget(this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    if (!m_review) {
        // The doubled ampersand shows as a single one; one alone would be taken as a shortcut
        // marker. setBusy() restores the same text and has to match it.
        m_submit = new QPushButton(QStringLiteral("Submit && Save"), area);
        m_submit->setObjectName(QStringLiteral("submitButton"));
        m_submit->setMinimumHeight(52);
        row->addWidget(m_submit);
        connect(m_submit, &QPushButton::clicked, this, &ClientOnboardingForm::submitRequested);
    } else {
        m_reject = new QPushButton(QStringLiteral("Reject"), area);
        m_reject->setObjectName(QStringLiteral("reviewReject"));
        m_approve = new QPushButton(QStringLiteral("Approve"), area);
        m_approve->setObjectName(QStringLiteral("reviewApprove"));
        row->addWidget(m_reject);
        row->addWidget(m_approve);
        connect(m_approve, &QPushButton::clicked, this, &ClientOnboardingForm::approveRequested);
        connect(m_reject, &QPushButton::clicked, this, &ClientOnboardingForm::rejectRequested);
    }
    return area;
}

// saving concerns the Submit button and deciding the two review buttons, so a call can pass both
// whatever the mode is. Disabling them keeps a second click from sending the request twice, and a
// call with false makes them usable again.
void ClientOnboardingForm::setBusy(bool saving, bool deciding)
{
    if (m_submit) {
        m_submit->setEnabled(!saving);
        m_submit->setText(saving ? QStringLiteral("Saving...") : QStringLiteral("Submit && Save"));
    }
    if (m_approve)
        m_approve->setEnabled(!deciding);
    if (m_reject)
        m_reject->setEnabled(!deciding);
}
