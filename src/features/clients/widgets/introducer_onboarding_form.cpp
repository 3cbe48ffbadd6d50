#include "features/clients/widgets/introducer_onboarding_form.h"
#include "features/clients/widgets/onboarding_form_kit.h"

#include "core/widgets/section_card.h"
#include "features/clients/models/introducer_onboarding_controller.h"
#include "features/clients/widgets/associate_address_section.h"
#include "features/clients/widgets/master_fields.h"
#include "features/clients/widgets/onboarding_review_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

using IOC = IntroducerOnboardingController;
using IT = IntroducerOnboardingController::Text;
namespace mf = master_fields;

const QColor kIntroAccent(0x5E, 0x35, 0xB1);

QWidget *introColumn(QWidget *parent)
{
    return onboarding_form_kit::column(parent, 12);
}

} // namespace

IntroducerOnboardingForm::IntroducerOnboardingForm(IntroducerOnboardingController *controller,
                                                   const Layout &layout,
                                                   std::optional<OnboardingReviewHooks> hooks,
                                                   QWidget *parent)
    : MasterOnboardingForm(layout, controller->reviewMode(), parent), m_c(controller)
{
    setObjectName(QStringLiteral("introducerOnboardingForm"));
    QVBoxLayout *main = onboarding_form_kit::mainColumn(this, layout.margin);
    main->addWidget(leadSection());
    QWidget *basic = basicSection();
    main->addWidget(
        onboarding_form_kit::sectionPair(layout.pairSections, basic, kycSection(), this));
    associate_address_section::Options address;
    address.twoColumns = layout.twoColumns;
    address.readOnly = m_review;
    main->addWidget(new SectionCard(QStringLiteral("location_on"), QStringLiteral("Address"),
                                    QColor(0x39, 0x49, 0xAB),
                                    associate_address_section::build(m_c->address(), address, this),
                                    this));
    if (m_review) {
        m_reviewBar = new OnboardingReviewBar(hooks.value_or(OnboardingReviewHooks{}), {}, this);
        main->addWidget(m_reviewBar);
    } else {
        m_submit = onboarding_form_kit::submitButton(this);
        connect(m_submit, &QPushButton::clicked, this, &IntroducerOnboardingForm::submitRequested);
        main->addWidget(m_submit);
    }
    main->addSpacing(16);
    connect(m_c, &IOC::stateChanged, this, &IntroducerOnboardingForm::syncAll);
    connect(m_c, &IOC::textChanged, this, &IntroducerOnboardingForm::syncAll);
    syncAll();
    if (m_review) {
        onboarding_form_kit::lockForReview(
            this, [](QWidget *w) { return qobject_cast<mf::MasterDateField *>(w) != nullptr; });
    }
}

void IntroducerOnboardingForm::syncAll()
{
    for (const auto &sync : std::as_const(m_syncs))
        sync();
}

QWidget *IntroducerOnboardingForm::row(const QList<QWidget *> &fields, QWidget *parent)
{
    return mf::formRow(m_layout.twoColumns, fields, mf::RowStyle::KeepPlaceholders, parent);
}

namespace {

mf::MasterTextField *introText(IOC *c, IT field, const mf::TextOptions &options, const char *name,
                               QWidget *parent, QList<std::function<void()>> &syncs)
{
    auto *w = new mf::MasterTextField(options, parent);
    w->setObjectName(QString::fromLatin1(name));
    QObject::connect(w, &mf::MasterTextField::edited, c,
                     [c, field](const QString &t) { c->setText(field, t); });
    syncs.append([c, w, field] { w->setText(c->text(field)); });
    return w;
}

} // namespace

QWidget *IntroducerOnboardingForm::leadSection()
{
    const onboarding_form_kit::LeadChips lead = onboarding_form_kit::leadCard(
        this, QStringLiteral("person_pin_circle"), kIntroAccent, 16, 10);
    m_syncs.append([this, lead] {
        onboarding_form_kit::clearChips(lead);
        const QList<QPair<QString, QString>> chips{{"Introducer Code", m_c->introducerCode()},
                                                   {"Name", m_c->leadDisplayName()},
                                                   {"Mobile", m_c->leadMobile()},
                                                   {"Email", m_c->leadEmail()}};
        for (const auto &[caption, value] : chips) {
            if (!value.isEmpty())
                onboarding_form_kit::addChip(lead, caption, value);
        }
    });
    return lead.card;
}

QWidget *IntroducerOnboardingForm::basicSection()
{
    IOC *c = m_c;
    auto *body = introColumn(this);
    const mf::TextOptions required{QString(), {}, {}, 0, false, true, {}};
    mf::TextOptions name = required;
    name.label = QStringLiteral("Full Name");
    body->layout()->addWidget(introText(c, IT::Name, name, "fullName", body, m_syncs));
    auto *dob = new mf::MasterDateField(QStringLiteral("Date of Birth"), body);
    dob->setObjectName(QStringLiteral("dob"));
    connect(dob, &mf::MasterDateField::tapped, this, [this, c] {
        QCoro::Task<> pick = c->pickDate(this);
        Q_UNUSED(pick);
    });
    m_syncs.append([c, dob] { dob->setDate(c->dob()); });
    body->layout()->addWidget(row({dob, introText(c, IT::IntroducerName, {QStringLiteral("Introduced By")},
                                                  "introducedBy", body, m_syncs)},
                                  body));
    mf::TextOptions phone = required;
    phone.label = QStringLiteral("Phone");
    body->layout()->addWidget(row({introText(c, IT::Phone, phone, "phone", body, m_syncs),
                                   introText(c, IT::AlternatePhone, {QStringLiteral("Alternate Phone")},
                                             "alternatePhone", body, m_syncs)},
                                  body));
    body->layout()->addWidget(introText(c, IT::Email, {QStringLiteral("Email")}, "email", body, m_syncs));
    return new SectionCard(QStringLiteral("info"), QStringLiteral("Basic Details"), kIntroAccent,
                           body, this);
}

QWidget *IntroducerOnboardingForm::kycSection()
{
    IOC *c = m_c;
    auto *body = introColumn(this);
    const auto check = [](const QString &pattern, const QString &message, bool upper) {
        return [re = QRegularExpression(pattern), message, upper](const QString &t) {
            const QString v = upper ? t.trimmed().toUpper() : t.trimmed();
            return v.isEmpty() || re.match(v).hasMatch() ? QString() : message;
        };
    };
    body->layout()->addWidget(row(
        {introText(c, IT::Pan,
                   {QStringLiteral("PAN Number"), {}, {}, 0, false, false,
                    check(QStringLiteral("^[A-Z]{5}[0-9]{4}[A-Z]{1}$"),
                          QStringLiteral("Invalid PAN format"), true)},
                   "pan", body, m_syncs),
         introText(c, IT::Aadhaar,
                   {QStringLiteral("Aadhaar Number"), {}, {}, 0, false, false,
                    check(QStringLiteral("^[0-9]{12}$"), QStringLiteral("Must be 12 digits"), false)},
                   "aadhaar", body, m_syncs)},
        body));
    const auto file = [this, c, body](const QString &label, const QString &key) {
        mf::MasterFileField::Options options;
        options.label = label;
        auto *w = new mf::MasterFileField(options, body);
        w->setObjectName(QStringLiteral("file_") + key);
        connect(w, &mf::MasterFileField::pickRequested, c, [c, key] {
            QCoro::Task<> pick = c->pickFile(key);
            Q_UNUSED(pick);
        });
        connect(w, &mf::MasterFileField::removeRequested, c, [c, key] { c->removeFile(key); });
        m_syncs.append([c, w, key] { w->setFile(c->file(key), c->isPickedHere(key)); });
        return w;
    };
    body->layout()->addWidget(row({file(QStringLiteral("PAN Card"), QStringLiteral("pan_file")),
                                   file(QStringLiteral("Aadhaar Front"), QStringLiteral("aadhaar_front"))},
                                  body));
    body->layout()->addWidget(
        row({file(QStringLiteral("Aadhaar Back"), QStringLiteral("aadhaar_back")), nullptr}, body));
    return new SectionCard(QStringLiteral("verified_user"), QStringLiteral("KYC Documents"),
                           QColor(0xFF, 0xA0, 0x00), body, this);
}
