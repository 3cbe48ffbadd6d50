/*
 * Checks the rules of the LMS associate form as free functions working on a plain state object,
 * with no backend or widgets involved. The chosen category and sub-category decide which document
 * boxes appear, which files may be uploaded and how the name field is labelled. Most tests take
 * the complete form from lafComplete(), change a few fields and compare the first reported
 * problem, the text fields or the upload list. Where a test changes category through
 * chooseCategory(), it sets the sub-category afterwards, because that call clears it.
 */
#include "support/norvane_test.h"

#include "features/clients/models/lms_onboarding_associate_form.h"

#include <QTest>

namespace laf = lms_associate_form;

namespace {

using LafOpt = std::optional<QString>;

// A form that passes every check.
LmsAssociateFormState lafComplete()
{
    // Picks no documents and leaves the introducer and RM ids unset, so tests that need them add
    // them. The category is Individual, which determines the documents that count in tests
    // starting from here.
    LmsAssociateFormState s;
    s.categoryChoice = "Individual";
    s.subCategoryChoice = "Individual";
    s.name = "Ravi Kumar";
    s.mosl = "M-1";
    s.occupationChoice = "Builder / Developer";
    s.howHeardChoice = "Website";
    s.clientManagementChoice = "Self";
    s.gradeChoice = "B";
    s.contactName = "Ravi";
    s.contactNumber = "9876543210";
    s.contactEmail = "ravi@example.com";
    s.products = {"MF"};
    return s;
}

// Keeps the order of the boxes, so comparing the result also checks the order in which they are
// shown.
QStringList lafKeys(const QList<LmsAssociateBox> &boxes)
{
    QStringList out;
    for (const LmsAssociateBox &b : boxes)
        out.append(b.key);
    return out;
}

// Returns the first value stored under the name, or the marker "<absent>" if there is none. The
// marker lets a test tell a field that was left out from one sent with an empty value.
QVariant lafField(const ClientService::Fields &fields, const QString &name)
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QStringLiteral("<absent>");
}

} // namespace

// What the LMS associate form shows per category, what it checks and what it sends.
class TstLmsOnboardingAssociateForm : public QObject
{
    Q_OBJECT

private slots:
    // The "own" column holds just the documents specific to the category and sub-category, in
    // display order. The three company documents common to the rows are added by the test itself,
    // so they don't belong here.
    void boxesByCategory_data()
    {
        QTest::addColumn<LafOpt>("category");
        QTest::addColumn<LafOpt>("sub");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QString>("nameLabel");
        const QStringList none;
        QTest::newRow("none") << LafOpt() << LafOpt() << none << "Name";
        QTest::newRow("individual, sole proprietor")
            << LafOpt("Individual") << LafOpt("Sole Proprietor")
            << QStringList{"pan_file", "aadhaar_front", "aadhaar_back", "bank_proof", "cml_file",
                           "agreement_file"}
            << "Full Name as per PAN Card";
        QTest::newRow("huf") << LafOpt("Non Individual") << LafOpt("HUF")
                             << QStringList{"pan_file", "bank_proof", "registration_proof",
                                            "karta_aadhaar_front", "karta_aadhaar_back",
                                            "cml_file"}
                             << "HUF Name";
        QTest::newRow("partnership")
            << LafOpt("Non Individual") << LafOpt("Partnership")
            << QStringList{"pan_file", "bank_proof", "registration_proof", "cml_file"}
            << "Partnership Name as per PAN Card";
        QTest::newRow("corporation")
            << LafOpt("Non Individual") << LafOpt("Corporation")
            << QStringList{"pan_file", "bank_proof", "address_proof",
                           "incorporation_certificate", "cml_file"}
            << "Company Name as per PAN Card";
        // Until a sub-category is chosen, just the two documents shared by the non-individual
        // types are listed.
        QTest::newRow("non individual, no sub")
            << LafOpt("Non Individual") << LafOpt() << QStringList{"pan_file", "bank_proof"}
            << "Company Name as per PAN Card";
        // A prefilled sub-category without a category still names the field.
        QTest::newRow("huf without category") << LafOpt() << LafOpt("HUF") << none << "HUF Name";
    }

    // Shown and sent orders differ. For a partnership the boxes are its four own documents
    // followed by the three company ones, while the sent keys start with the company three.
    // Without a category no box is shown, yet the company keys still count as sendable.
    void boxesByCategory()
    {
        QFETCH(LafOpt, category);
        QFETCH(LafOpt, sub);
        QFETCH(QStringList, own);
        QFETCH(QString, nameLabel);
        LmsAssociateFormState s;
        s.categoryChoice = category;
        s.subCategoryChoice = sub;
        const QStringList company{"moa_file", "aoa_file", "gst_file"};
        // The category alone decides whether boxes appear: a sub-category of HUF without a
        // category still gives an empty list.
        QCOMPARE(lafKeys(laf::boxes(s)), category ? own + company : QStringList());
        QCOMPARE(laf::sentKeys(s), company + own);
        QCOMPARE(laf::nameLabel(s), nameLabel);
    }

    void checksInFormOrder()
    {
        QCOMPARE(laf::firstProblem(lafComplete()), QString());
        struct Case
        {
            std::function<void(LmsAssociateFormState &)> change;
            QString problem;
        };
        // Each entry breaks one thing in an otherwise valid form, so the expected text can come
        // only from that check.
        const QList<Case> cases{
            {[](auto &s) { s.categoryChoice.reset(); }, "Category: Please select an option"},
            {[](auto &s) { laf::chooseCategory(s, "Non Individual"); },
             "Sub Category: Please select an option"},
            {[](auto &s) { s.name.clear(); }, "Name: This field is required"},
            {[](auto &s) { s.occupationChoice.reset(); }, "Occupation: Please select occupation"},
            {[](auto &s) { s.gradeChoice.reset(); }, "Grade: Please select an option"},
            {[](auto &s) { s.contactEmail.clear(); }, "Contact Email: This field is required"},
            {[](auto &s) { s.products.clear(); }, "Select at least one product"},
            {[](auto &s) { s.documents.picked.insert("bank_proof", "/tmp/run.exe"); },
             "Only PDF, JPG, JPEG, PNG, WEBP files are allowed"},
        };
        // Every case starts from a new complete form, so one change cannot leak into the next.
        for (const Case &c : cases) {
            LmsAssociateFormState s = lafComplete();
            c.change(s);
            QCOMPARE(laf::firstProblem(s), c.problem);
        }
        // "UL_PRE_IPO" makes the contact number and e-mail optional; no document is required.
        LmsAssociateFormState pre = lafComplete();
        // With the product list left at "MF", the cleared e-mail would be reported as required, as
        // in the cases above.
        pre.products = {"UL_PRE_IPO"};
        pre.contactNumber.clear();
        pre.contactEmail.clear();
        QCOMPARE(laf::firstProblem(pre), QString());
        // A bad file left from another category does not stop the submission.
        pre.documents.picked.insert("karta_aadhaar_front", "/tmp/run.exe");
        QCOMPARE(laf::firstProblem(pre), QString());
    }

    // Category and sub-category are sent as lower-case codes, "Non Individual" becoming
    // "non_individual", whereas occupation, source and partner type go out exactly as chosen. The
    // name is trimmed and the products are joined with commas.
    void requestFields()
    {
        LmsAssociateFormState s = lafComplete();
        laf::chooseCategory(s, "Non Individual");
        // Set after chooseCategory(), which would otherwise wipe it.
        s.subCategoryChoice = "HUF";
        s.products = {"MF", "UL_PRE_IPO"};
        s.introducerId = 31;
        s.rmId = 12;
        s.partnerTypeChoice = "Franchise";
        s.selectedType = "ASSOCIATE_AS_CLIENT";
        s.name = "  Kumar HUF ";
        const ClientService::Fields f = laf::textFields(s);
        QCOMPARE(lafField(f, "category"), QVariant("non_individual"));
        QCOMPARE(lafField(f, "sub_category"), QVariant("huf"));
        QCOMPARE(lafField(f, "name"), QVariant("Kumar HUF"));
        QCOMPARE(lafField(f, "occupation"), QVariant("Builder / Developer"));
        QCOMPARE(lafField(f, "how_heard"), QVariant("Website"));
        QCOMPARE(lafField(f, "partner_type"), QVariant("Franchise"));
        QCOMPARE(lafField(f, "introducer"), QVariant(qint64(31)));
        QCOMPARE(lafField(f, "rm_name"), QVariant(qint64(12)));
        QCOMPARE(lafField(f, "products"), QVariant("MF,UL_PRE_IPO"));
        QCOMPARE(lafField(f, "onboarding_type"), QVariant("ASSOCIATE_AS_CLIENT"));
        // The server takes the submitter from the token; this form has no login to send.
        QCOMPARE(lafField(f, "sales_person_name"), QVariant("<absent>"));
        QCOMPARE(lafField(f, "login_password"), QVariant("<absent>"));

        // Second form for the individual codes and for unset ids, which are left out of the
        // request rather than sent as zero or empty.
        LmsAssociateFormState sole = lafComplete();
        sole.subCategoryChoice = "Sole Proprietor";
        sole.introducerId.reset();
        const ClientService::Fields g = laf::textFields(sole);
        QCOMPARE(lafField(g, "category"), QVariant("individual"));
        QCOMPARE(lafField(g, "sub_category"), QVariant("sole_proprietor"));
        QCOMPARE(lafField(g, "introducer"), QVariant("<absent>"));
        QCOMPARE(lafField(g, "rm_name"), QVariant("<absent>"));
    }

    // Only picked files of the current category go; stored ones and other categories' stay.
    void uploadsFollowCategory()
    {
        LmsAssociateFormState s = lafComplete();
        // Already stored, so it must not appear among the uploads even though Individual has a PAN
        // box.
        s.documents.stored.insert("pan_file", "/media/lms/pan.pdf");
        s.documents.picked.insert("aadhaar_front", "/tmp/af.pdf");
        s.documents.picked.insert("karta_aadhaar_front", "/tmp/karta.pdf");
        s.documents.picked.insert("gst_file", "/tmp/gst.png");
        s.documents.picked.insert("bank_proof", "/media/lms/bank.pdf"); // never re-sent
        const ClientService::Files individual = laf::uploads(s);
        // The list follows the sent-key order, not the order of picking: gst_file is a company
        // document and comes before aadhaar_front, although it was picked later.
        QCOMPARE(individual, (ClientService::Files{{"gst_file", "/tmp/gst.png"},
                                                   {"aadhaar_front", "/tmp/af.pdf"}}));

        laf::chooseCategory(s, "Non Individual");
        // A sub-category belongs to its category, so switching clears it, while the picked files
        // stay in the state.
        QCOMPARE(s.subCategoryChoice, std::nullopt);
        s.subCategoryChoice = "HUF";
        QVERIFY(s.documents.picked.contains("aadhaar_front")); // kept, just not sent
        QCOMPARE(laf::uploads(s), (ClientService::Files{{"gst_file", "/tmp/gst.png"},
                                                        {"karta_aadhaar_front", "/tmp/karta.pdf"}}));
        // The first call drops a picked file and the second a stored one, so removal has to work
        // on both. Of the files that qualify for HUF, gst_file alone is left to upload.
        laf::removeDocument(s, "karta_aadhaar_front");
        laf::removeDocument(s, "pan_file");
        QVERIFY(!s.documents.has("pan_file"));
        QCOMPARE(laf::uploads(s).size(), 1);
    }
};

NORVANE_TEST(TstLmsOnboardingAssociateForm)
#include "tst_lms_onboarding_associate_form.moc"
