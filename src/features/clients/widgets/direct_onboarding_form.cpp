/*
 * Builds the direct onboarding form as one column of section cards and keeps it in step with a
 * DirectOnboardingController, which holds the values. The builders run once, in screen order; they
 * create all the cards up front and put a closure in m_refreshers for the controls that show a
 * choice, a date or an address. User input goes straight to the controller, and what the
 * controller reports comes back by two paths: textChanged rewrites the text fields bound to one
 * value, and stateChanged runs refresh(). That pass decides which cards and fields are visible,
 * reruns the closures, and then updates the PAN banner, the type chooser and the document tiles.
 * Nothing is built or removed when the onboarding type changes, apart from the document tiles, so
 * a new section needs both a builder and a visibility rule in refresh().
 */
#include "features/clients/widgets/direct_onboarding_form.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/section_card.h"
#include "features/clients/widgets/direct_onboarding_dialogs.h"
#include "features/clients/widgets/direct_onboarding_fields.h"
#include "features/clients/widgets/master_fields.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/onboarding_type_select.h"
#include "features/leads/widgets/product_multi_select.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mf = master_fields;
using DFCtl = DirectOnboardingController;

namespace {

const QColor kDirectAccent(0x004B93);

// Document keys with their tile titles. The order here has no effect on the screen, since the
// tiles follow the order of the controller's offeredDocuments(). The list is only searched for a
// title.
const QList<QPair<QString, QString>> &directDocumentLabels()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const QList<QPair<QString, QString>> labels{
        {"pan_file", "PAN File (Optional)"},
        {"aadhaar_front", "Aadhaar Front (Optional)"},
        {"aadhaar_back", "Aadhaar Back (Optional)"},
        {"bank_proof", "Bank Proof (Optional)"},
        {"cml_file", "CML File (Optional)"},
        {"agreement_file", "Agreement File (Optional)"},
        {"karta_aadhaar_front", "Karta Aadhaar Front (Optional)"},
        {"karta_aadhaar_back", "Karta Aadhaar Back (Optional)"},
        {"registration_proof", "Registration Proof (Optional)"},
        {"address_proof", "Address Proof (Optional)"},
        {"incorporation_certificate", "Incorporation Certificate (Optional)"},
        {"registration_certificate", "Registration Certificate (Optional)"},
        {"board_resolution", "Board Resolution (Optional)"},
        {"cin_file", "CIN Certificate (Optional)"},
        {"moa_file", "MOA (Optional)"},
        {"aoa_file", "AOA (Optional)"},
        {"gst_file", "GST Certificate (Optional)"},
    };
    return labels;
}

// A linear search by key: "gst_file" gives "GST Certificate (Optional)". A key that is not in the
// table comes back unchanged, so a newly offered document still gets a tile, titled with its raw
// key until a label is added above.
QString directDocumentLabel(const QString &key)
{
    for (const auto &[k, label] : directDocumentLabels()) {
        if (k == key)
            return label;
    }
    return key;
}

// Turns literals into the value/text pairs that DirectValueDropdown::setItems takes. The value is
// stored as a QString inside the QVariant, so it compares equal to the controller's own text
// codes. The literals are read as Latin-1, so other characters would need a different conversion.
QList<QPair<QVariant, QString>> directPairs(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QList<QPair<QVariant, QString>> out;
    for (const auto &[value, text] : items)
        out.append({QString::fromLatin1(value), QString::fromLatin1(text)});
    return out;
}

// An empty text becomes an invalid QVariant, which stands for "nothing chosen", instead of a valid
// value that happens to be blank.
QVariant directCurrent(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// The document grid: two columns from 720 wide.
class DirectFileGrid : public QWidget
{
public:
    explicit DirectFileGrid(QWidget *parent) : QWidget(parent)
    {
        flow = new FlowLayout(this, 12, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        // Gives the width of one tile. At 800 there are two columns of (800 - 12) / 2 = 394, and
        // 394 + 12 + 394 fills the row exactly. At 719 the single tile takes the full width. The
        // division rounds down, so two tiles and their gap never exceed the row. The 12 repeats
        // the first spacing given to the layout above and has to change together with it.
        flow->setWidthRule([](int available, QWidget *) {
            const int cols = available >= 720 ? 2 : 1;
            return (available - 12 * (cols - 1)) / cols;
        });
    }
    // Open to the form, which adds and removes the tiles itself in refreshDocuments().
    FlowLayout *flow = nullptr;
};

} // namespace

// The controller is read throughout the builders, so it must exist and already know whether it is
// creating or editing: several checks take isCreate() once, at build time, and do not follow a
// later change. The form only keeps the pointer and does not own it.
DirectOnboardingForm::DirectOnboardingForm(DirectOnboardingController *controller, QWidget *parent)
    : QWidget(parent), m_ctl(controller)
{
    setObjectName(QStringLiteral("directOnboardingForm"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    // An empty place held at the very top. The pending-edit banner may only be known after a
    // record has loaded, and adding it to this inner layout puts it above the PAN search card
    // without moving anything else.
    m_pendingSlot = new QVBoxLayout;
    m_pendingSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_pendingSlot);
    buildPanSearch();
    buildTypeChooser();
    buildIntroducerBasics();
    buildCustomerBasics();
    buildAddresses();
    buildKyc();
    buildBankAndPeople();
    buildAssociateSections();
    buildDocuments();
    // Takes up spare height at the end, so the cards stay packed at the top when few of them are
    // visible.
    m_column->addStretch();

    connect(m_ctl, &DFCtl::stateChanged, this, &DirectOnboardingForm::refresh);
    // One value can have several fields: the PAN is in the search card and in the KYC card, and
    // the name, phone and email are in both the introducer and the customer cards. Each field
    // bound to the changed value is rewritten, so the copies do not drift apart.
    connect(m_ctl, &DFCtl::textChanged, this, [this](DFCtl::Text field) {
        for (mf::MasterTextField *w : m_texts.values(field))
            w->setText(m_ctl->text(field));
    });
    // The builders leave visibility, choices and dates unset, so the first pass must come after
    // all of them; it uses the members they fill in.
    refresh();
}

// ---- Builders

SectionCard *DirectOnboardingForm::card(const QString &icon, const QString &title, QWidget *body)
{
    // The order of the calls is both the order on screen and the order in which shownSections()
    // lists the titles.
    auto *c = new SectionCard(icon, title, kDirectAccent, body, this);
    m_cards.append(c);
    m_column->addWidget(c);
    return c;
}

// Stacks rows with the same 12 gap as the cards. Adding a row to the layout also makes it a child
// of the new widget, so the form passed as parent when the row was created is only a first owner.
QWidget *DirectOnboardingForm::column(const QList<QWidget *> &rows)
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    for (QWidget *r : rows)
        col->addWidget(r);
    return w;
}

mf::MasterTextField *DirectOnboardingForm::bind(mf::MasterTextField *field, Text textField,
                                                const QString &name)
{
    // An empty name leaves the field without an object name.
    if (!name.isEmpty())
        field->setObjectName(name);
    // The first text is set before the signal is connected, so filling the field cannot be taken
    // for an edit and sent back to the controller.
    field->setText(m_ctl->text(textField));
    // Adds to the entries for this value instead of replacing them; the textChanged handler
    // depends on finding every field bound to it.
    m_texts.insert(textField, field);
    connect(field, &mf::MasterTextField::edited, this,
            [this, textField](const QString &t) { m_ctl->setText(textField, t); });
    return field;
}

mf::MasterTextField *DirectOnboardingForm::text(const QString &label, Text field,
                                                const QString &name,
                                                std::function<QString(const QString &)> check,
                                                int maxLength, bool upper)
{
    // Creates the field and binds it in one step. The check is moved in because it is a by-value
    // parameter that is not needed again here.
    return bind(direct_fields::textField(label, this, std::move(check), maxLength, upper), field,
                name);
}

mf::MasterTextField *DirectOnboardingForm::mobile(const QString &label, Text field,
                                                  bool requiredInCreate, const QString &name)
{
    // The number is required only while creating. When an existing record is edited the same field
    // accepts an empty number, so an old record without a phone can still be saved. This is
    // settled once, when the field is built.
    return bind(direct_fields::mobileField(label, requiredInCreate && m_ctl->isCreate(), this),
                field, name);
}

DirectValueDropdown *DirectOnboardingForm::optionDropdown(const QString &label, Id field,
                                                          const QString &name,
                                                          std::function<QVariantList()> options)
{
    // A drop-down over integer ids from an option list. The choice goes to the controller at once,
    // and the control is filled only by its refresher.
    auto *w = new DirectValueDropdown(label, true, this);
    w->setObjectName(name);
    connect(w, &DirectValueDropdown::chosen, this, [this, field](const QVariant &v) {
        // Clearing reports an invalid value, which is stored as "no id" and not as 0; toLongLong()
        // on an invalid value would give 0, which looks like a real id.
        m_ctl->setId(field, v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    // The options come as a function and not as a list because they may be loaded after the form
    // is built; each refresh asks for them again and then selects the stored id.
    m_refreshers.append([this, w, field, options] { w->setOptions(options(), m_ctl->id(field)); });
    return w;
}

DirectValueDropdown *DirectOnboardingForm::userDropdown(const QString &label, Id field,
                                                        const QString &name)
{
    // Like optionDropdown(), but the entries are people and have to be reshaped before they fit
    // the drop-down.
    auto *w = new DirectValueDropdown(label, true, this);
    w->setObjectName(name);
    connect(w, &DirectValueDropdown::chosen, this, [this, field](const QVariant &v) {
        m_ctl->setId(field, v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    // The sales manager is chosen from a list of their own, while the other manager fields share
    // the CRM users. userChoices() entries carry their text under "label", whereas setOptions()
    // reads "id" and "value", so each entry is copied under the expected names.
    m_refreshers.append([this, w, field] {
        const QList<QVariantMap> people =
            field == Id::SalesManager ? m_ctl->salesManagers() : m_ctl->crmUsers();
        QVariantList options;
        for (const QVariantMap &c : DFCtl::userChoices(people))
            options.append(QVariantMap{{QStringLiteral("id"), c.value(QStringLiteral("id"))},
                                       {QStringLiteral("value"), c.value(QStringLiteral("label"))}});
        w->setOptions(options, m_ctl->id(field));
    });
    return w;
}

mf::MasterDateField *DirectOnboardingForm::dateField(const QString &label,
                                                     DirectOnboardingController::DateField field,
                                                     const QString &name)
{
    auto *w = new mf::MasterDateField(label, this);
    w->setObjectName(name);
    // A tap does not change the field itself. It starts the controller's date picking without
    // waiting for it, and the new date appears when a later refresh runs the closure below.
    connect(w, &mf::MasterDateField::tapped, this, [this, field] { detach(m_ctl->pickDate(this, field)); });
    m_refreshers.append([this, w, field] { w->setDate(m_ctl->date(field)); });
    return w;
}

std::function<QVariantList()> DirectOnboardingForm::list(const QString &key) const
{
    // Returns a function that looks the list up at the time of the call, so lists that arrive
    // later are found. A key that is not there yet gives an empty list and not an error.
    return [this, key] { return m_ctl->dropdowns().value(key).toList(); };
}

// ---- PAN search and type

void DirectOnboardingForm::buildPanSearch()
{
    // Bound to the same value as the PAN field of the KYC card, so there is one PAN and not a
    // separate search text. No check is attached here; the KYC field carries it, so a bad PAN is
    // not reported by both fields.
    auto *field = text(QStringLiteral("Search PAN"), Text::Pan, QStringLiteral("panSearchField"),
                       {}, 10, true);
    field->edit()->setPlaceholderText(QStringLiteral("ABCDE1234F"));
    m_panSearch = new QPushButton(QStringLiteral("Search"), this);
    m_panSearch->setObjectName(QStringLiteral("panSearchButton"));
    connect(m_panSearch, &QPushButton::clicked, this, [this] { detach(m_ctl->searchPan()); });
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(field, 1);
    // Aligned to the top so that the button keeps its place beside the input if the field grows
    // taller than one line.
    line->addWidget(m_panSearch, 0, Qt::AlignTop);
    // One banner serves every search outcome; refreshPan() sets its colour and text and hides it
    // until a search has been made.
    m_panBanner = new DirectPanBanner(this);
    card(QStringLiteral("search"), QStringLiteral("PAN Search"), column({row, m_panBanner}));
}

void DirectOnboardingForm::buildTypeChooser()
{
    m_typeNote = new QLabel(this);
    m_typeNote->setObjectName(QStringLiteral("typeNote"));
    m_typeNote->setWordWrap(true);
    // Starts with the controller's type and no disabled entries; refreshType() adds the reasons
    // and corrects the selection.
    m_typeSelect = new OnboardingTypeSelect(m_ctl->onboardingType(), {}, false, {}, this);
    connect(m_typeSelect, &OnboardingTypeSelect::changed, this,
            [this](const QString &code) { m_ctl->setOnboardingType(code); });
    // The text is fixed, so only its visibility is handled later. It takes the place of the note
    // and the chooser when the PAN leaves no type to pick.
    m_noTypeBanner = new DirectPanBanner(this);
    m_noTypeBanner->setObjectName(QStringLiteral("noTypeBanner"));
    m_noTypeBanner->setBanner(DirectPanBanner::Tone::Red,
                              QStringLiteral("No onboarding type available -- this PAN already "
                                             "exists as both a Client and an Associate."));
    card(QStringLiteral("how_to_reg"), QStringLiteral("Onboarding As"),
         column({m_typeNote, m_typeSelect, m_noTypeBanner}));
}

void DirectOnboardingForm::refreshPan()
{
    // Disabled while a search is running, so a second click cannot start another one alongside it.
    m_panSearch->setEnabled(!m_ctl->panSearching());
    // Before the first search the banner is hidden and its old content left alone. After that
    // there are three outcomes: not found (green), found as both kinds (red), and found as one
    // kind (orange).
    m_panBanner->setVisible(m_ctl->panSearched());
    if (!m_ctl->panSearched())
        return;
    const QVariantMap r = m_ctl->panResult();
    if (!m_ctl->panExists()) {
        m_panBanner->setBanner(DirectPanBanner::Tone::Green,
                               QStringLiteral("✓ PAN not found. Continue onboarding as a new record."));
    } else if (m_ctl->panBoth()) {
        // When both records exist the result holds two nested maps, "client" and "associate", each
        // with its own code and name. In the single-record case below, type, code and name sit
        // directly in the result.
        const QVariantMap client = r.value(QStringLiteral("client")).toMap();
        const QVariantMap assoc = r.value(QStringLiteral("associate")).toMap();
        const auto of = [](const QVariantMap &m, const char *key) {
            return m.value(QString::fromLatin1(key)).toString();
        };
        // The four texts are filled in by one arg() call, so a name that happens to contain "%1"
        // is shown as it is and not replaced in a second round.
        m_panBanner->setBanner(
            DirectPanBanner::Tone::Red,
            QStringLiteral("This PAN is already onboarded as BOTH a Client (%1 · %2) and an "
                           "Associate (%3 · %4). It cannot be onboarded again.")
                .arg(of(client, "code"), of(client, "name"), of(assoc, "code"), of(assoc, "name")));
    } else {
        // Only one kind of record exists, so the PAN can still be used for the rest. The types
        // offered come from allowedOnboardTypes(), the same list that refreshType() uses, so the
        // banner and the chooser agree.
        m_panBanner->setBanner(
            DirectPanBanner::Tone::Orange,
            QStringLiteral("Already onboarded as %1 (%2 · %3). You can onboard this PAN as %4 "
                           "instead.")
                .arg(r.value(QStringLiteral("type")).toString(),
                     r.value(QStringLiteral("code")).toString(),
                     r.value(QStringLiteral("name")).toString(),
                     m_ctl->allowedOnboardTypes().join(QStringLiteral(" / "))));
    }
}

void DirectOnboardingForm::refreshType()
{
    // An empty list means that no type can be chosen. The early return then also protects
    // allowed.first() further down, which needs at least one entry.
    const QStringList allowed = m_ctl->allowedOnboardTypes();
    const bool none = allowed.isEmpty();
    m_noTypeBanner->setVisible(none);
    m_typeSelect->setVisible(!none);
    m_typeNote->setVisible(!none);
    if (none)
        return;
    // One sentence serves all the types that are ruled out. While creating, the PAN search is the
    // cause; while editing, it depends on what the record already is, because an edit cannot
    // change its identity.
    QString reason;
    if (m_ctl->isCreate())
        reason = QStringLiteral("Ruled out by the PAN search above.");
    else if (m_ctl->isIntroducer())
        reason = QStringLiteral("Fixed once onboarded -- an introducer's identity can't be changed "
                                "by editing.");
    else if (m_ctl->isAssociate())
        reason = QStringLiteral("Fixed once onboarded -- an associate's identity can't be changed "
                                "by editing.");
    else
        reason = QStringLiteral("Already onboarded as a client -- editing can't move it to the "
                                "associate side.");
    // Holds an entry only for each type that is not allowed, so an empty map means that every type
    // can be chosen.
    QHash<QString, QString> reasons;
    for (const QString &code : OnboardingTypeOptions::codes()) {
        if (!allowed.contains(code))
            reasons.insert(code, reason);
    }
    // The chooser rebuilds its tiles on every change: only real changes are passed on.
    if (reasons != m_typeReasons) {
        m_typeReasons = reasons;
        m_typeSelect->setDisabledReasons(reasons);
    }
    // If the current type has been ruled out, the chooser shows the first allowed one instead of a
    // disabled tile. The comparison that follows avoids passing on a selection that is already
    // shown.
    const QString type = m_ctl->onboardingType();
    const QString shown = allowed.contains(type) ? type : allowed.first();
    if (m_typeSelect->selected() != shown)
        m_typeSelect->setSelected(shown);
    // While editing, one allowed type means that the choice is fixed. With more than one, the
    // question left is whether an associate referred the client. While creating, the note asks an
    // open question if all types are allowed, and otherwise names those that remain.
    if (!m_ctl->isCreate()) {
        m_typeNote->setText(allowed.size() == 1
                                ? QStringLiteral("Fixed once onboarded -- identity can't be changed "
                                                 "by editing.")
                                : QStringLiteral("Whether an associate referred this client."));
    } else if (allowed.size() == OnboardingTypeOptions::codes().size()) {
        m_typeNote->setText(QStringLiteral("What is this record being onboarded as?"));
    } else {
        QStringList labels;
        for (const QString &code : allowed)
            labels.append(OnboardingTypeOptions::label(code));
        m_typeNote->setText(QStringLiteral("Limited to ") + labels.join(QStringLiteral(" / ")) +
                            QStringLiteral(" by the PAN search above"));
    }
}

// ---- Identity sections

void DirectOnboardingForm::buildIntroducerBasics()
{
    const bool create = m_ctl->isCreate();
    // The name, birth date, phone, email and record status here use the same controller values as
    // the customer cards. Only one of the two sets is visible at a time, so a value typed as an
    // introducer is still there after switching to a customer type.
    auto *name = text(QStringLiteral("Full Name"), Text::Name, QStringLiteral("introducerNameField"),
                      direct_checks::introducerName);
    auto *dob = dateField(QStringLiteral("Date of Birth"), DFCtl::DateField::Dob,
                          QStringLiteral("introducerDob"));
    auto *phone = mobile(QStringLiteral("Phone"), Text::Phone, true, QStringLiteral("introducerPhone"));
    auto *alt = mobile(QStringLiteral("Alternate Phone"), Text::AlternatePhone, false,
                       QStringLiteral("alternatePhone"));
    auto *email = text(QStringLiteral("Email"), Text::Email, QStringLiteral("introducerEmail"),
                       direct_checks::email);
    auto *by = text(QStringLiteral("Introduced By (optional)"), Text::IntroducerName,
                    QStringLiteral("introducedBy"));
    auto *status = optionDropdown(QStringLiteral("Record Status"), Id::RecordStatus,
                                  QStringLiteral("introducerRecordStatus"), list("record_status"));
    Q_UNUSED(create);
    // The spacer fills the second place of the last row, so on a wide form the status is as wide
    // as the fields above it and does not stretch across the card.
    m_introBasics = card(QStringLiteral("badge"), QStringLiteral("Basic Details"),
                         column({new DirectRow({name, dob}, this), new DirectRow({phone, alt}, this),
                                 new DirectRow({email, by}, this),
                                 new DirectRow({status, DirectRow::spacer()}, this)}));
}

void DirectOnboardingForm::buildCustomerBasics()
{
    m_productSelect = new ProductMultiSelect(m_ctl->products(), {}, this);
    m_productSelect->setObjectName(QStringLiteral("directProducts"));
    // Remembers what the chooser was given, so that refresh() can tell a real change of products
    // from a refresh that has nothing to do with them.
    m_shownProducts = m_ctl->products();
    connect(m_productSelect, &ProductMultiSelect::toggled, m_ctl, &DFCtl::toggleProduct);
    m_products = card(QStringLiteral("inventory_2"), QStringLiteral("Products"), m_productSelect);

    const bool create = m_ctl->isCreate();
    auto *category = new DirectValueDropdown(QStringLiteral("Category"), false, this);
    category->setObjectName(QStringLiteral("categoryField"));
    // The two sub-category lists share no entry, so a new category also sets a matching
    // sub-category. With "corporation" chosen, switching to "individual" makes the sub-category
    // "individual"; switching the other way starts at "huf". Without this the controller would
    // keep a sub-category that belongs to the other list.
    connect(category, &DirectValueDropdown::chosen, this, [this](const QVariant &v) {
        const QString c = v.toString();
        // An empty value is ignored, since a category must always be set and this drop-down is
        // built as not clearable.
        if (c.isEmpty())
            return;
        m_ctl->setCategory(c);
        m_ctl->setSubCategory(c == QLatin1String("individual") ? QStringLiteral("individual")
                                                               : QStringLiteral("huf"));
    });
    auto *sub = new DirectValueDropdown(QStringLiteral("Sub Category"), false, this);
    sub->setObjectName(QStringLiteral("subCategoryField"));
    connect(sub, &DirectValueDropdown::chosen, this, [this](const QVariant &v) {
        if (!v.toString().isEmpty())
            m_ctl->setSubCategory(v.toString());
    });
    // Both lists are filled in one closure because the entries of the second depend on the
    // category.
    m_refreshers.append([this, category, sub] {
        const bool indiv = m_ctl->category() == QLatin1String("individual");
        category->setItems(directPairs({{"individual", "Individual"},
                                        {"non_individual", "Non Individual"}}),
                           m_ctl->category());
        const auto subs = indiv ? directPairs({{"individual", "Individual"},
                                               {"sole_proprietor", "Sole Proprietor"}})
                                : directPairs({{"huf", "HUF"},
                                               {"corporation", "Corporation"},
                                               {"partnership", "Partnership"}});
        // The stored sub-category may not belong to the list on show. Then an individual is shown
        // as "individual", while a non-individual shows no choice, so the user has to pick one:
        // "sole_proprietor" under "non_individual" matches nothing and leaves the field blank.
        // This changes only what is displayed, not the controller's value.
        QVariant current = m_ctl->subCategory();
        bool known = false;
        for (const auto &p : subs)
            known = known || p.first == current;
        if (!known)
            current = indiv ? QVariant(QStringLiteral("individual")) : QVariant();
        sub->setItems(subs, current);
    });

    // Shared by the full name and the company name. It holds its own copy of the create flag
    // because it runs long after this method has returned.
    const auto nameCheck = [create](const QString &t) { return direct_checks::customerName(t, create); };
    m_fullName = text(QStringLiteral("Full Name"), Text::Name, QStringLiteral("nameField"), nameCheck);
    m_companyName = text(QStringLiteral("Company Name"), Text::CompanyName,
                         QStringLiteral("companyNameField"), nameCheck);

    // With no acceptCustom function any typed text is taken, so an occupation missing from the
    // list can still be entered. The field can be cleared and waits for no other field. "How
    // Heard" below is set up in the same way.
    DirectSearchPick::Options occ{QStringLiteral("Occupation"), {}, {}, true, {}};
    auto *occupation = new DirectSearchPick(occ, this);
    occupation->setObjectName(QStringLiteral("occupationField"));
    connect(occupation, &DirectSearchPick::picked, this, [this](const QString &t) {
        m_ctl->pickOption(QStringLiteral("occupation"), t, DFCtl::Choice::Occupation);
    });
    // Clearing is passed on as a pick of an empty text, so the controller has one entry point for
    // both cases.
    connect(occupation, &DirectSearchPick::cleared, this, [this] {
        m_ctl->pickOption(QStringLiteral("occupation"), QString(), DFCtl::Choice::Occupation);
    });
    DirectSearchPick::Options heard{QStringLiteral("How Heard"), {}, {}, true, {}};
    auto *howHeard = new DirectSearchPick(heard, this);
    howHeard->setObjectName(QStringLiteral("heardFromField"));
    connect(howHeard, &DirectSearchPick::picked, this, [this](const QString &t) {
        m_ctl->pickOption(QStringLiteral("heard_from"), t, DFCtl::Choice::HeardFrom);
    });
    connect(howHeard, &DirectSearchPick::cleared, this, [this] {
        m_ctl->pickOption(QStringLiteral("heard_from"), QString(), DFCtl::Choice::HeardFrom);
    });
    // A pick may be a listed option, known by its id, or a typed text without one. optionLabel()
    // is given both and returns the text to show.
    m_refreshers.append([this, occupation, howHeard] {
        occupation->setState(m_ctl->optionLabel(QStringLiteral("occupation"), m_ctl->id(Id::Occupation),
                                                m_ctl->choiceText(DFCtl::Choice::Occupation)),
                             m_ctl->optionChoices(QStringLiteral("occupation")));
        howHeard->setState(m_ctl->optionLabel(QStringLiteral("heard_from"), m_ctl->id(Id::HeardFrom),
                                              m_ctl->choiceText(DFCtl::Choice::HeardFrom)),
                           m_ctl->optionChoices(QStringLiteral("heard_from")));
    });
    auto *designation = text(QStringLiteral("Designation"), Text::Designation,
                             QStringLiteral("designationField"));
    auto *status = optionDropdown(QStringLiteral("Record Status"), Id::RecordStatus,
                                  QStringLiteral("recordStatusField"), list("record_status"));
    m_dob = dateField(QStringLiteral("DOB"), DFCtl::DateField::Dob, QStringLiteral("dobField"));
    m_incorporation = dateField(QStringLiteral("Incorporation Date"),
                                DFCtl::DateField::Incorporation, QStringLiteral("incorporationField"));
    // Birth date and incorporation date share one cell of the row, and refresh() shows one of
    // them. Put into the row as separate controls, the hidden one would take a place of its own.
    // The two name fields below are stacked in the same way.
    auto *dates = new QWidget(this);
    auto *datesColumn = new QVBoxLayout(dates);
    datesColumn->setContentsMargins(0, 0, 0, 0);
    datesColumn->addWidget(m_dob);
    datesColumn->addWidget(m_incorporation);
    auto *names = new QWidget(this);
    auto *namesColumn = new QVBoxLayout(names);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->addWidget(m_fullName);
    namesColumn->addWidget(m_companyName);

    // Its text and icon are set in refresh(), which also hides it unless the record is an
    // associate's client.
    m_associatePicker = new QPushButton(this);
    m_associatePicker->setObjectName(QStringLiteral("associatePicker"));
    m_associatePicker->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:12px;"
                                                    "background:white;border:1px solid #CBD5E1;"
                                                    "border-radius:8px;color:#212121;}"));
    connect(m_associatePicker, &QPushButton::clicked, this, [this] {
        detach(direct_onboarding_dialogs::openAssociateDialog(this, m_ctl));
    });

    m_basics = card(QStringLiteral("badge"), QStringLiteral("Basic Details"),
                    column({new DirectRow({category, sub}, this), names,
                            new DirectRow({occupation, designation}, this),
                            new DirectRow({howHeard, status}, this),
                            new DirectRow({dates, DirectRow::spacer()}, this), m_associatePicker}));

    auto *phone = mobile(QStringLiteral("Phone"), Text::Phone, true, QStringLiteral("phoneField"));
    auto *email = text(QStringLiteral("Email"), Text::Email, QStringLiteral("emailField"),
                       direct_checks::email);
    auto *contact = text(QStringLiteral("Contact Person"), Text::ContactPerson,
                         QStringLiteral("contactPersonField"));
    auto *relation = new DirectValueDropdown(QStringLiteral("Relation"), true, this);
    relation->setObjectName(QStringLiteral("relationField"));
    // The relation is never stored as empty: clearing it falls back to "SELF". That code is also
    // in the list below, so the control can show it after the next refresh.
    connect(relation, &DirectValueDropdown::chosen, this, [this](const QVariant &v) {
        const QString r = v.toString();
        m_ctl->setRelation(r.isEmpty() ? QStringLiteral("SELF") : r);
    });
    // The code and the shown text are the same here, so changing the wording of an entry would
    // also change the value that is stored.
    m_refreshers.append([this, relation] {
        QList<QPair<QVariant, QString>> items;
        for (const char *r : {"Point Of Contact", "SELF", "Father", "Mother", "Brother", "Sister",
                              "Spouse", "Partner", "Director", "Authorized Signatory", "Other"})
            items.append({QString::fromLatin1(r), QString::fromLatin1(r)});
        relation->setItems(items, m_ctl->relation());
    });
    m_contact = card(QStringLiteral("call"), QStringLiteral("Contact"),
                     column({new DirectRow({phone, email}, this),
                             new DirectRow({contact, relation}, this)}));
}

void DirectOnboardingForm::buildAddresses()
{
    // This card and the communication address are shown for every onboarding type; refresh() has
    // no rule that hides either card.
    auto *perm = text(QStringLiteral("Address"), Text::PermAddress, QStringLiteral("permAddress"));
    m_permGeo = new DirectGeoFields(m_ctl, false, this);
    card(QStringLiteral("home"), QStringLiteral("Permanent Address"), column({perm, m_permGeo}));

    auto *same = new QCheckBox(QStringLiteral("Same as Permanent"), this);
    same->setObjectName(QStringLiteral("commSame"));
    // The closure below calls setChecked(), which also emits toggled. The comparison tells the two
    // apart: after a refresh the box already agrees with the controller and nothing happens, while
    // after a click it differs and is passed on. Without it each refresh that moves the box would
    // toggle the controller again.
    connect(same, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_ctl->commSame())
            m_ctl->toggleCommSame(on);
    });
    auto *comm = text(QStringLiteral("Address"), Text::CommAddress, QStringLiteral("commAddress"));
    m_commGeo = new DirectGeoFields(m_ctl, true, this);
    // Grouped into one widget so that the whole address can be hidden at once while the box above
    // it stays visible.
    m_commFields = column({comm, m_commGeo});
    m_refreshers.append([this, same] {
        same->setChecked(m_ctl->commSame());
        m_commFields->setVisible(!m_ctl->commSame());
        // The form drives both address blocks from here. The communication block is refreshed even
        // while hidden, so it is up to date when the box is unticked.
        m_permGeo->refresh();
        m_commGeo->refresh();
    });
    m_commAddress = card(QStringLiteral("local_post_office"), QStringLiteral("Communication Address"),
                         column({same, m_commFields}));
}

void DirectOnboardingForm::buildKyc()
{
    const bool create = m_ctl->isCreate();
    // The second field for the PAN, and the one that carries the check. The create flag is
    // captured when the form is built, so the rule does not change while the form is open.
    auto *pan = text(QStringLiteral("PAN"), Text::Pan, QStringLiteral("panField"),
                     [create](const QString &t) { return direct_checks::pan(t, create); }, 10, true);
    pan->edit()->setPlaceholderText(QStringLiteral("ABCDE1234F"));
    auto *aadhaar = text(QStringLiteral("Aadhaar"), Text::Aadhaar, QStringLiteral("aadhaarField"),
                         direct_checks::aadhaar, 12);
    aadhaar->edit()->setPlaceholderText(QStringLiteral("12-digit number"));
    auto *cin = text(QStringLiteral("CIN"), Text::Cin, QStringLiteral("cinField"));
    auto *gst = text(QStringLiteral("GST"), Text::Gst, QStringLiteral("gstField"));
    // Kept as a member because refresh() hides the row as a whole for a plain individual, while
    // PAN and Aadhaar stay visible.
    m_cinGstRow = new DirectRow({cin, gst}, this);
    card(QStringLiteral("verified_user"), QStringLiteral("KYC"),
         column({new DirectRow({pan, aadhaar}, this), m_cinGstRow}));
}

// ---- Bank, people and associate sections

void DirectOnboardingForm::buildBankAndPeople()
{
    // Not clearable, so only picked is connected. Any typed text is accepted, which allows a bank
    // that is not among the choices.
    auto *bank = new DirectSearchPick({QStringLiteral("Bank"), {}, {}, false, {}}, this);
    bank->setObjectName(QStringLiteral("bankField"));
    connect(bank, &DirectSearchPick::picked, m_ctl, &DFCtl::pickBank);
    m_refreshers.append([this, bank] { bank->setState(m_ctl->bankLabel(), m_ctl->bankChoices()); });
    auto *branch = text(QStringLiteral("Branch"), Text::Branch, QStringLiteral("branchField"));
    auto *holder = text(QStringLiteral("Account Holder"), Text::AccountHolder,
                        QStringLiteral("accountHolderField"));
    auto *number = text(QStringLiteral("Account No"), Text::AccountNo, QStringLiteral("accountNoField"));
    auto *type = new DirectValueDropdown(QStringLiteral("Type of A/C"), false, this);
    type->setObjectName(QStringLiteral("accountTypeField"));
    connect(type, &DirectValueDropdown::chosen, this, [this](const QVariant &v) {
        if (!v.toString().isEmpty())
            m_ctl->setAccountType(v.toString());
    });
    // directCurrent() makes an account type that has not been set show as no choice; an empty text
    // would be a value that neither entry has.
    m_refreshers.append([this, type] {
        type->setItems(directPairs({{"Saving", "Saving"}, {"Current", "Current"}}),
                       directCurrent(m_ctl->accountType()));
    });
    auto *ifsc = text(QStringLiteral("IFSC"), Text::Ifsc, QStringLiteral("ifscField"),
                      direct_checks::ifsc, 0, true);
    m_bank = card(QStringLiteral("account_balance"), QStringLiteral("Bank Details"),
                  column({new DirectRow({bank, branch}, this), new DirectRow({holder, number}, this),
                          new DirectRow({type, ifsc}, this)}));

    // Five controls in one row wrap by width: at 900 they stand as three and two, at 600 as two,
    // two and one, and below 520 one under another.
    m_managers = card(
        QStringLiteral("supervisor_account"), QStringLiteral("Managers"),
        new DirectRow({userDropdown(QStringLiteral("RM Name"), Id::Rm, QStringLiteral("rmField")),
                       userDropdown(QStringLiteral("Sales Manager"), Id::SalesManager,
                                    QStringLiteral("salesManagerField")),
                       userDropdown(QStringLiteral("Account Manager"), Id::AccountManager,
                                    QStringLiteral("accountManagerField")),
                       userDropdown(QStringLiteral("Service Manager"), Id::ServiceManager,
                                    QStringLiteral("serviceManagerField")),
                       userDropdown(QStringLiteral("Reactivation Executive"),
                                    Id::ReactivationExecutive,
                                    QStringLiteral("reactivationExecutiveField"))},
                      this));

    // These options come from their own controller call and not from the dropdowns() lists, so a
    // lambda takes the place of list(). It is still asked again on each refresh.
    auto *ops = optionDropdown(QStringLiteral("Operation Executive"), Id::OperationExecutive,
                               QStringLiteral("operationExecutiveField"),
                               [this] { return m_ctl->operationExecutiveOptions(); });
    auto *reporting = text(QStringLiteral("Reporting Structure"), Text::ReportingStructure,
                           QStringLiteral("reportingStructureField"));
    m_servicing = card(QStringLiteral("support_agent"), QStringLiteral("Servicing"),
                       new DirectRow({ops, reporting}, this));
}

void DirectOnboardingForm::buildAssociateSections()
{
    auto *clientType = new DirectValueDropdown(QStringLiteral("Client Type"), false, this);
    clientType->setObjectName(QStringLiteral("clientTypeField"));
    connect(clientType, &DirectValueDropdown::chosen, this, [this](const QVariant &v) {
        if (!v.toString().isEmpty())
            m_ctl->setClientTypeChoice(v.toString());
    });
    // A client type that was never chosen and one that is blank both end up as an invalid value
    // here, so the drop-down shows no choice in either case.
    m_refreshers.append([this, clientType] {
        clientType->setItems(directPairs({{"associate", "Associate"},
                                          {"client", "Client"},
                                          {"vendor", "Vendor"}}),
                             directCurrent(m_ctl->clientTypeChoice().value_or(QString())));
    });
    // Built for every record but visible only for associates. The fields exist and stay bound
    // while the card is hidden, so switching types back and forth does not lose what was entered.
    m_associateProfile = card(
        QStringLiteral("handshake"), QStringLiteral("Associate Profile"),
        column({new DirectRow({optionDropdown(QStringLiteral("Partner Type"), Id::PartnerType,
                                              QStringLiteral("partnerTypeField"), list("partner_type")),
                               optionDropdown(QStringLiteral("Client Management"),
                                              Id::ClientManagement,
                                              QStringLiteral("clientManagementField"),
                                              list("client_management"))},
                              this),
                new DirectRow({optionDropdown(QStringLiteral("Grade"), Id::Grade,
                                              QStringLiteral("gradeField"), list("grade")),
                               optionDropdown(QStringLiteral("Agreement Type"), Id::AgreementType,
                                              QStringLiteral("agreementTypeField"),
                                              list("agreement_type"))},
                              this),
                new DirectRow({optionDropdown(QStringLiteral("Emergency Relation"),
                                              Id::EmergencyRelation,
                                              QStringLiteral("emergencyRelationField"), list("relation")),
                               text(QStringLiteral("Old Associate Code"), Text::OldBaCode,
                                    QStringLiteral("oldBaCodeField"))},
                              this),
                new DirectRow({clientType, DirectRow::spacer()}, this)}));

    // Built with the associate sections but not limited to them: refresh() shows it for clients
    // too and hides it only for introducers.
    m_demat = card(
        QStringLiteral("account_balance_wallet"), QStringLiteral("Demat"),
        column({new DirectRow({optionDropdown(QStringLiteral("Depository"), Id::Depository,
                                              QStringLiteral("depositoryField"),
                                              list("client_depository")),
                               text(QStringLiteral("DP ID"), Text::DpId, QStringLiteral("dpIdField"))},
                              this),
                new DirectRow({text(QStringLiteral("DP Name (Motilal / HDFC etc.)"), Text::DpName,
                                    QStringLiteral("dpNameField")),
                               text(QStringLiteral("Client ID"), Text::DematClientId,
                                    QStringLiteral("dematClientIdField"))},
                              this)}));

    auto *password = text(QStringLiteral("Password"), Text::LoginPassword,
                          QStringLiteral("loginPasswordField"));
    // Masks the characters on screen only; the controller receives the plain text on each edit, as
    // with any other bound field.
    password->edit()->setEchoMode(QLineEdit::Password);
    m_login = card(QStringLiteral("lock"), QStringLiteral("Login Details"),
                   new DirectRow({text(QStringLiteral("Login ID"), Text::LoginId,
                                       QStringLiteral("loginIdField")),
                                  password},
                                 this));
    // The phone is never required, not even while creating, since false is passed for it.
    m_emergency = card(QStringLiteral("emergency"), QStringLiteral("Emergency Contact"),
                       new DirectRow({text(QStringLiteral("Emergency Name"), Text::EmergencyName,
                                           QStringLiteral("emergencyNameField")),
                                      mobile(QStringLiteral("Emergency Phone"), Text::EmergencyPhone,
                                             false, QStringLiteral("emergencyPhoneField"))},
                                     this));
}

// ---- Documents

void DirectOnboardingForm::buildDocuments()
{
    // Starts empty. The tiles are made by the first refreshDocuments(), because the documents on
    // offer depend on the controller's state. The grid is kept as the parent of the tiles and its
    // layout as the place to add them.
    auto *grid = new DirectFileGrid(this);
    grid->setObjectName(QStringLiteral("directFileGrid"));
    m_fileGrid = grid;
    m_fileFlow = grid->flow;
    m_documents = card(QStringLiteral("folder"), QStringLiteral("Documents"), grid);
}

void DirectOnboardingForm::refreshDocuments()
{
    // Compares the offered keys, including their order, with those of the present tiles. Tiles are
    // rebuilt only when this list changes, so an ordinary refresh keeps the widgets and only
    // updates their content.
    const QStringList keys = m_ctl->offeredDocuments();
    if (keys != m_tileKeys) {
        for (DirectFileTile *tile : std::as_const(m_tiles)) {
            // The tile leaves the layout at once, so it takes no place beside the new ones, but it
            // is deleted only when control is back in the event loop. A refresh may have been
            // started by a button inside that very tile, and deleting it here would destroy an
            // object whose handler is still running.
            m_fileFlow->removeWidget(tile);
            tile->deleteLater();
        }
        m_tiles.clear();
        for (const QString &key : keys) {
            auto *tile = new DirectFileTile(m_ctl, key, directDocumentLabel(key), m_fileGrid);
            m_fileFlow->addWidget(tile);
            m_tiles.append(tile);
        }
        m_tileKeys = keys;
    }
    // Runs for kept and newly made tiles alike, so a changed file shows up even when the list of
    // keys is the same.
    for (DirectFileTile *tile : std::as_const(m_tiles))
        tile->refresh();
}

// ---- Following the controller

void DirectOnboardingForm::refresh()
{
    // Runs at the end of construction and on each stateChanged, so every step must be harmless
    // when repeated. Text fields are not written here; they follow textChanged, which keeps an
    // unrelated state change from disturbing a field being typed in.
    const bool intro = m_ctl->isIntroducer();
    const bool assoc = m_ctl->isAssociate();
    const bool indiv = m_ctl->category() == QLatin1String("individual");
    const QString sub = m_ctl->subCategory();

    // The loaded record's pending edit; the create face never shows one.
    if (!m_pendingBanner && !m_ctl->isCreate() && m_ctl->pendingEdit()) {
        // Made once, on the first refresh that finds a pending edit; the member then keeps later
        // passes from adding a second banner. The condition above also makes sure that there is a
        // pending edit before it is dereferenced.
        m_pendingBanner = direct_onboarding_dialogs::pendingEditBanner(*m_ctl->pendingEdit(), this);
        m_pendingSlot->addWidget(m_pendingBanner);
    }
    // The introducer face has its own short card and hides the customer cards. PAN search, type,
    // addresses, KYC and documents have no rule here and stay visible for all types.
    m_introBasics->setVisible(intro);
    for (QWidget *w : {static_cast<QWidget *>(m_products), static_cast<QWidget *>(m_basics),
                       static_cast<QWidget *>(m_contact), static_cast<QWidget *>(m_bank),
                       static_cast<QWidget *>(m_managers), static_cast<QWidget *>(m_demat)})
        w->setVisible(!intro);
    // Servicing is for clients only, while profile, login and emergency contact are for associates
    // only. The introducer test comes first in each rule, so none of these cards can appear on the
    // introducer face.
    m_servicing->setVisible(!intro && !assoc);
    m_associateProfile->setVisible(!intro && assoc);
    m_login->setVisible(!intro && assoc);
    m_emergency->setVisible(!intro && assoc);
    // Hidden for introducers and for a plain individual. A sole proprietor is in the "individual"
    // category too but keeps the row, which is why both category and sub-category are tested.
    m_cinGstRow->setVisible(!intro && !(indiv && sub == QLatin1String("individual")));

    m_fullName->setVisible(indiv);
    m_companyName->setVisible(!indiv);
    // The same field holds the name of any non-individual, so only its label changes: "huf" gives
    // "HUF Name", "partnership" gives "Partnership Firm Name", and anything else, such as
    // "corporation", gives "Company Name".
    const QString companyLabel = sub == QLatin1String("huf")           ? QStringLiteral("HUF Name")
                                 : sub == QLatin1String("partnership") ? QStringLiteral("Partnership Firm Name")
                                                                       : QStringLiteral("Company Name");
    // The label last applied is kept as a property on the field, so the decoration is redone only
    // when the wording changes. On the first pass the property is unset and reads as empty, which
    // differs from every label, so it is applied then.
    if (m_companyName->property("directLabel").toString() != companyLabel) {
        m_companyName->setProperty("directLabel", companyLabel);
        app_input_decoration::appInputDecoration(companyLabel).apply(m_companyName->edit());
    }
    m_dob->setVisible(indiv);
    m_incorporation->setVisible(!indiv);
    m_associatePicker->setVisible(m_ctl->isAssociateClient());
    m_associatePicker->setText(m_ctl->associatePickerLabel());
    m_associatePicker->setIcon(icons::icon(QStringLiteral("groups")));

    // The product chooser is touched only when the controller's list differs from the one it was
    // last given.
    if (m_shownProducts != m_ctl->products()) {
        m_shownProducts = m_ctl->products();
        m_productSelect->setProducts(m_shownProducts);
    }
    // The closures run in the order in which the builders added them. Each one reads the
    // controller afresh and fills its own controls, so a new control needs only to add its closure
    // and no change here.
    for (const auto &refresher : std::as_const(m_refreshers))
        refresher();
    refreshPan();
    refreshType();
    refreshDocuments();
}

bool DirectOnboardingForm::validate()
{
    // Covers the form as a whole, using the checks that were given to the fields when they were
    // built.
    return mf::validateForm(this);
}

QStringList DirectOnboardingForm::shownSections() const
{
    QStringList out;
    for (SectionCard *c : m_cards) {
        // Asks whether the card would be visible if the form were, so the answer is right even
        // before the form is on screen; isVisible() would be false for every card then.
        if (c->isVisibleTo(this))
            out.append(c->title());
    }
    return out;
}

QStringList DirectOnboardingForm::shownDocuments() const
{
    // The keys as of the last refresh, which match the tiles on display; the controller is not
    // asked again.
    return m_tileKeys;
}
