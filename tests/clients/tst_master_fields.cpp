/*
 * Checks the building blocks that the client and associate master forms share: drop-downs, text,
 * date and file fields, form rows, lead chips and the document status dialog. Most tests build a
 * widget directly, feed it values and read back what it shows. The address section needs the fake
 * backend too, because its lists are loaded and retried, and the tile colours need the
 * application's style sheet and an exposed window. The dialog is driven through confirm() without
 * being executed, so its errors and result can be read between steps.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "features/clients/models/associate_address_block.h"
#include "features/clients/models/ba_document_status.h"
#include "features/clients/widgets/associate_address_section.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/clients/widgets/master_fields.h"
#include "features/clients/widgets/onboarding_form_kit.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/searchable_dropdown.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace mf = master_fields;

// The master form field controls, the forms' Lead Details chips and the associate document
// status dialog.
class TstMasterFields : public QObject
{
    Q_OBJECT

private slots:
    // A chip shows its caption over its value as plain text; a new sync starts from no chips.
    void leadChips()
    {
        // The form is the parent of the card, so the card and its chips are freed with it.
        QWidget form;
        const onboarding_form_kit::LeadChips lead =
            onboarding_form_kit::leadCard(&form, QStringLiteral("person"), QColor(Qt::blue), 16, 10);
        QCOMPARE(lead.card->objectName(), "leadSection");
        // The value holds markup on purpose: lead data is shown as typed, and a label left to
        // detect the format itself would render the tags as bold. A chip's object name is "chip_"
        // followed by its caption.
        onboarding_form_kit::addChip(lead, QStringLiteral("Name"), QStringLiteral("<b>Kiran</b>"));
        onboarding_form_kit::addChip(lead, QStringLiteral("Mobile"), QStringLiteral("98765 43210"));
        auto *name = lead.card->findChild<QLabel *>(QStringLiteral("chip_Name"));
        QVERIFY(name);
        QCOMPARE(name->text(), "Name\n<b>Kiran</b>");
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(lead.flow->count(), 2);
        onboarding_form_kit::clearChips(lead);
        QCOMPARE(lead.flow->count(), 0);
        // No event loop runs between clearChips() and this check, so the chips must leave the card
        // at once. A deferred delete alone would still let a search by name find the old ones.
        QVERIFY(lead.card->findChildren<QLabel *>(QStringLiteral("chip_Name")).isEmpty());
        QVERIFY(lead.card->findChildren<QLabel *>(QStringLiteral("chip_Mobile")).isEmpty());
    }

    void dropdownOptions()
    {
        mf::MasterDropdown drop(QStringLiteral("Bank"));
        // Id 1 comes twice: the later value B replaces A but keeps its place at row 0, so three
        // options give two rows. The id "7" is text, yet it matches the chosen number 7.
        drop.setOptions({QVariantMap{{"id", 1}, {"value", "A"}}, QVariantMap{{"id", "7"}, {"value", "Seven"}},
                         QVariantMap{{"id", 1}, {"value", "B"}}},
                        7);
        QCOMPARE(drop.combo()->count(), 2);
        QCOMPARE(drop.combo()->itemText(0), "B");
        QCOMPARE(drop.currentText(), "Seven");
        // 99 is not among the options, so nothing is selected, rather than the first row showing a
        // value that was not stored.
        drop.setOptions({QVariantMap{{"id", 1}, {"value", "A"}}}, 99);
        QCOMPARE(drop.currentText(), QString());
        QSignalSpy chosen(&drop, &mf::MasterDropdown::idChosen);
        // Calling the signal directly acts as a user's pick. idChosen carries an optional id,
        // hence the unpacking on the next line.
        drop.combo()->activated(0);
        QCOMPARE(chosen.first().first().value<std::optional<qint64>>(), std::optional<qint64>(1));
    }

    void dropdownCodes()
    {
        mf::MasterDropdown drop(QStringLiteral("Category"));
        // A code is shown in capitals with its underscores as spaces, so non_individual reads NON
        // INDIVIDUAL.
        drop.setCodes({"individual", "non_individual"}, "non_individual");
        QCOMPARE(drop.currentText(), "NON INDIVIDUAL");
        // With no code given, the caller decides what is shown: FirstCode falls on the first
        // entry, while NoSelection leaves the field blank so the user has to choose.
        drop.setCodes({"individual", "sole_proprietor"}, {}, mf::MasterDropdown::Unknown::FirstCode);
        QCOMPARE(drop.currentText(), "INDIVIDUAL");
        drop.setCodes({"individual", "sole_proprietor"}, {}, mf::MasterDropdown::Unknown::NoSelection);
        QCOMPARE(drop.currentText(), QString());
    }

    void textAndDateAndGeo()
    {
        mf::MasterTextField required({QStringLiteral("Name"), {}, {}, 0, false, true});
        // Three spaces count as empty, so a required field cannot be passed with blanks.
        required.setText("   ");
        QVERIFY(!required.validate());
        QCOMPARE(required.errorText(), "Required");
        // The same field with a check of its own: the empty text passes, because that check takes
        // the place of the "Required" one. A custom check on a required field therefore has to
        // reject empty text itself.
        mf::MasterTextField checked({QStringLiteral("Name"), {}, {}, 0, false, true,
                                     [](const QString &) { return QString(); }});
        QVERIFY(checked.validate());

        mf::MasterDateField date(QStringLiteral("Date of Birth"));
        QCOMPARE(date.shownText(), "Select date");
        // 9 January is used because its day and month differ, so 09/01/2001 shows that the day
        // comes first.
        date.setDate(QDate(2001, 1, 9));
        QCOMPARE(date.shownText(), "09/01/2001");

        mf::MasterGeoDropdown geo(QStringLiteral("District"), mf::MasterGeoDropdown::WhenEmpty::GreyBox,
                                  [](const QString &v) {
                                      return v.isEmpty() ? QStringLiteral("Pick one") : QString();
                                  });
        // The second Pune is dropped and the first keeps its place, so the order is the one given
        // and not alphabetical.
        geo.setItems({"Pune", "Mumbai", "Pune"}, "Mumbai");
        QCOMPARE(geo.items(), (QStringList{"Pune", "Mumbai"}));
        // Emptying the list also clears the value, so the check sees an empty text and refuses it.
        // Were Mumbai kept, the field would pass with a value no longer on offer.
        geo.setItems({}, {});
        QVERIFY(!geo.validate());
    }

    // A list of the address card that failed to load shows why with Retry under its drop-down,
    // never an empty list read as none; Retry loads it and the failure goes.
    void addressSectionTellsFailedListWithRetry()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", "/api/crm/geo/states/",
                    FakeBackend::json(500, QJsonObject{{"detail", "States are down"}}));
        // Declared before host, so it is destroyed after it: the section built below holds a
        // pointer to this block and must not outlive it.
        AssociateAddressBlock block(AssociateAddressBlock::OnDistrict::KeepPincode,
                                    AssociateAddressBlock::OnSame::TextsOnly);
        // The load fails before the section is built. The section therefore has to show a failure
        // already held by the block, not just one that arrives later.
        norvane::test::await(block.loadStates());
        QWidget host;
        host.resize(700, 900);
        associate_address_section::build(&block, {}, &host);
        host.show();
        auto *state = norvane::test::child<mf::MasterGeoDropdown>(&host, "perm_state");
        QVERIFY(state->failureBlock() && state->failureBlock()->isVisible());
        QCOMPARE(state->failureBlock()->message(), "States could not be loaded: States are down");

        // The good reply must be in place before the click, since Retry sends the request again.
        // The reply comes asynchronously, which is why the next check keeps trying.
        backend->on("GET", "/api/crm/geo/states/", FakeBackend::json(200, QJsonArray{"Goa"}));
        norvane::test::click(state->failureBlock(), "errorRetryButton");
        QTRY_VERIFY(!state->failureBlock()->isVisible());
        QCOMPARE(state->items(), QStringList{"Goa"});
    }

    void fileStatus_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("lms");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("menu");
        // The styles travel through the test table as int, which Qt Test can store without
        // registering the enum; fileStatus() casts them back.
        const int view = int(mf::MasterFileField::StoredStatus::ViewFile);
        const int http = int(mf::MasterFileField::StoredStatus::HttpViewFile);
        const QStringList full{"View File", "Replace File", "Remove File"};
        QTest::newRow("empty") << http << "" << false << "" << "Tap to upload" << QStringList();
        // The LMS copy counts when the slot has no file of its own. It cannot be replaced or
        // removed from here, so the menu offers viewing it or uploading a new file.
        QTest::newRow("lms copy") << http << "" << false << "/media/l.pdf"
                                  << "Uploaded at LMS — tap to view"
                                  << QStringList{"View LMS Copy", "Upload New File"};
        // The same path reads differently by style. ViewFile says "View File" for a stored file,
        // while HttpViewFile says so for a web address and otherwise shows the file name, p.pdf.
        QTest::newRow("media, associate") << view << "/media/a/p.pdf" << false << "" << "View File"
                                          << full;
        QTest::newRow("media, client") << http << "/media/a/p.pdf" << false << "" << "p.pdf" << full;
        QTest::newRow("http, client") << http << "https://x/p.pdf" << false << "" << "View File"
                                      << full;
        // A file just picked shows its own name even under ViewFile, so the user can see which one
        // was chosen.
        QTest::newRow("picked") << view << "/home/u/scan.jpg" << true << "" << "scan.jpg" << full;
    }

    void fileStatus()
    {
        QFETCH(int, style);
        QFETCH(QString, file);
        QFETCH(bool, picked);
        QFETCH(QString, lms);
        QFETCH(QString, status);
        QFETCH(QStringList, menu);
        mf::MasterFileField field({QStringLiteral("PAN FILE"),
                                   mf::MasterFileField::StoredStatus(style)});
        // The three values go in together, because the status depends on all of them: the file,
        // whether it was picked here, and the LMS copy.
        field.setFile(file, picked, lms);
        QCOMPARE(field.statusText(), status);
        QCOMPARE(field.menuEntries(), menu);
    }

    void tileTextReadsOnItsTint_data()
    {
        QTest::addColumn<bool>("dateField");
        // For a date field this holds an ISO date, as in 2001-01-09, or nothing for the hint.
        QTest::addColumn<QString>("value"); // the slot's stored file or the field's date
        QTest::addColumn<QString>("lms");
        QTest::newRow("file slot, empty") << false << "" << "";
        QTest::newRow("file slot, lms copy") << false << "" << "/media/l.pdf";
        QTest::newRow("file slot, stored") << false << "/media/a/p.pdf" << "";
        QTest::newRow("date field, none") << true << "" << "";
        QTest::newRow("date field, picked") << true << "2001-01-09" << "";
    }

    void tileTextReadsOnItsTint()
    {
        // Under the application's style sheet the file slot's label and status, and the date
        // field's date or hint, stay dark on their light tint, not the filled buttons' white.
        QFETCH(bool, dateField);
        QFETCH(QString, value);
        QFETCH(QString, lms);
        // Comes before the field, so the style is in force when the field is built and still there
        // when it is destroyed.
        const norvane::test::AppLookScope look;
        std::unique_ptr<QWidget> field;
        QPushButton *tile = nullptr;
        if (dateField) {
            auto *date = new mf::MasterDateField(QStringLiteral("Date of Birth"));
            if (!value.isEmpty())
                date->setDate(QDate::fromString(value, Qt::ISODate));
            // The unique_ptr takes over the widget, which has no parent to free it. tile points
            // inside it and is valid as long as field is.
            field.reset(date);
            tile = date->findChild<QPushButton *>(QStringLiteral("dateButton"));
        } else {
            auto *slot = new mf::MasterFileField({QStringLiteral("PAN FILE"),
                                                  mf::MasterFileField::StoredStatus::ViewFile});
            slot->setFile(value, false, lms);
            field.reset(slot);
            tile = slot->findChild<QPushButton *>(QStringLiteral("fileTile"));
        }
        QVERIFY(tile);
        field->resize(300, 60);
        field->show();
        // The picture is taken once the window is exposed, when the field has its final size and
        // style.
        QVERIFY(QTest::qWaitForWindowExposed(field.get()));
        const QImage face = tile->grab().toImage();
        int dark = 0;
        // Counts the pixels of the tile with a grey value under 110. White text is 255 and a light
        // tint is also well above the limit, so neither adds to the count; dark letters do. Asking
        // for more than 20 keeps a few stray edge pixels from passing as text.
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                dark += qGray(face.pixel(x, y)) < 110;
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    }

    void formRows()
    {
        QWidget host;
        auto *field = new QWidget(&host);
        // A null entry stands for an empty cell. DropPlaceholders leaves it out, so the row has
        // one item; KeepPlaceholders gives it a layout item, so the row below has two and the
        // field keeps its share of the width.
        QWidget *dropped = mf::formRow(true, {field, nullptr}, mf::RowStyle::DropPlaceholders, &host);
        QCOMPARE(dropped->layout()->count(), 1);
        auto *other = new QWidget(&host);
        QWidget *kept = mf::formRow(true, {other, nullptr}, mf::RowStyle::KeepPlaceholders, &host);
        QCOMPARE(kept->layout()->count(), 2);
    }

    void statusColors()
    {
        // rgba() puts alpha in the top byte, so the leading FF means opaque. A status that is not
        // known gets the grey of the last line instead of an invalid colour.
        QCOMPARE(BaDocumentStatus::color("FULLY_COMPLETE").rgba(), 0xFF388E3C);
        QCOMPARE(BaDocumentStatus::color("PARTIALLY_COMPLETE").rgba(), 0xFFEF6C00);
        QCOMPARE(BaDocumentStatus::color("x").rgba(), 0xFF757575);
    }

    void statusDialogChecks()
    {
        BaDocumentStatusDialog dialog({}, {}, "BA Document Status", "Save");
        // A refused confirm() leaves the dialog open with a message, so the same dialog can be
        // mended step by step below.
        dialog.confirm();
        QCOMPARE(dialog.errorText(), "Select Fully Complete or Partially Complete.");
        // Choosing a status clears the old message at once, without waiting for the next
        // confirm().
        dialog.findChild<QPushButton *>("status_PARTIALLY_COMPLETE")->click();
        QCOMPARE(dialog.errorText(), QString());
        dialog.confirm();
        QCOMPARE(dialog.errorText(), "Select the missing documents or write them in remarks.");
        // "Other" counts as a missing document, so the previous complaint is gone, but it says
        // nothing by itself and so makes the remarks compulsory.
        dialog.toggleDocument("Other");
        dialog.confirm();
        QCOMPARE(dialog.errorText(), "You ticked \"Other\" -- name it in remarks.");
        // The outer spaces are trimmed in the result, which reads "courier slip".
        dialog.findChild<QPlainTextEdit *>("remarks")->setPlainText(" courier slip ");
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.statusResult(),
                 (QVariantMap{{"document_status", "PARTIALLY_COMPLETE"},
                              {"missing_documents", QStringList{"Other"}},
                              {"document_remarks", "courier slip"}}));
    }

    void statusDialogInitial()
    {
        BaDocumentStatusDialog dialog({{"document_status", "PARTIALLY_COMPLETE"},
                                       {"missing_documents", QVariantList{"Stamp paper", "PAN Card"}},
                                       {"document_remarks", "soon"}},
                                      {}, "T", "Approve");
        QVERIFY(dialog.findChild<QPushButton *>("missing_Stamp paper")->isChecked());
        dialog.confirm();
        // The documents were given with Stamp paper first and come back with PAN Card first, so
        // callers cannot rely on their own order being kept.
        QCOMPARE(dialog.statusResult().value("missing_documents").toStringList(),
                 (QStringList{"PAN Card", "Stamp paper"}));

        BaDocumentStatusDialog switched({{"document_status", "PARTIALLY_COMPLETE"},
                                         {"missing_documents", QVariantList{"MOA"}},
                                         {"document_remarks", "later"}},
                                        {}, "T", "Save");
        // Fully complete leaves nothing missing, so the ticked MOA is dropped from the result. The
        // remarks are kept, as they may still apply.
        switched.chooseStatus("FULLY_COMPLETE");
        switched.confirm();
        QCOMPARE(switched.statusResult().value("missing_documents").toStringList(), QStringList());
        QCOMPARE(switched.statusResult().value("document_remarks").toString(), "later");

        // PENDING is not one of the two choices, so no button shows it, yet confirm() accepts it
        // and hands it back unchanged. Opening and saving does not rewrite a status the dialog
        // does not know.
        BaDocumentStatusDialog unknown({{"document_status", "PENDING"}}, {}, "T", "Save");
        QVERIFY(!unknown.findChild<QPushButton *>("status_FULLY_COMPLETE")->isChecked());
        unknown.confirm();
        QCOMPARE(unknown.statusResult().value("document_status").toString(), "PENDING");
    }

    // A missing-document chip rebuilds the chips it sits among: the chip outlives its own
    // click (Qt goes on using it once the handlers return) and only the new chips are found.
    void statusDialogChipOutlivesItsOwnClick()
    {
        BaDocumentStatusDialog dialog({{"document_status", "PARTIALLY_COMPLETE"}}, {}, "T", "Save");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The first click ticks the document and the second unticks it. The chip is looked up anew
        // in each round, because the one from the round before has been freed.
        for (bool ticked : {true, false}) {
            // A QPointer turns null when its widget is deleted, so it can tell a chip still alive
            // from one already freed, which a plain pointer could not.
            QPointer<QPushButton> chip = dialog.findChild<QPushButton *>("missing_PAN Card");
            QVERIFY(chip);
            QTest::mouseClick(chip, Qt::LeftButton);
            QVERIFY2(chip, "freed under its own click");
            // The old chip must still go in the end: this runs the event loop until the deferred
            // delete has happened, or fails on a leak.
            QTRY_VERIFY(!chip);
            const QList<QPushButton *> now = dialog.findChildren<QPushButton *>("missing_PAN Card");
            // Exactly one chip may carry the name. If the old one could still be found, a later
            // lookup might return it and read its outdated tick.
            QCOMPARE(now.size(), 1);
            QCOMPARE(now.first()->isChecked(), ticked);
        }
    }
};
NORVANE_TEST(TstMasterFields)

#include "tst_master_fields.moc"
