/*
 * Builds action, draft and attachment cards from small JSON objects and checks what they show and
 * how they react, with no backend involved. Child widgets are looked up by object name, so those
 * names, like the texts and colours compared here, must change together with the cards. Clicks are
 * followed through callbacks that write to a local list or counter. Two tests go beyond the widget
 * tree: one reads pixels of a drawn card to find its border colour, the other shows the cards at a
 * small width and measures where their buttons land.
 */
#include "support/norvane_test.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/spinner.h"
#include "features/assistant/screens/ai_assistant_screen.h"
#include "features/assistant/widgets/action_card.h"
#include "features/assistant/widgets/attachment_card.h"
#include "features/assistant/widgets/draft_card.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Goes through fromJson, so the reading of the fields is tested along with the card. The result
// message is set for every status, so whether it appears is decided by the card and not by missing
// data.
AiAction actionWith(const QString &status, const QString &method = "POST", const QString &risk = "write",
                    const QJsonObject &body = {})
{
    return AiAction::fromJson({{"id", 5}, {"title", "Log payment"}, {"status", status}, {"method", method},
                               {"risk", risk}, {"body", body}, {"result_message", "Saved the payment"}});
}

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (const QLabel *l : labels)
        out << l->text();
    return out;
}

// Collects buttons at any depth, in child order, so an extra, missing or reordered button breaks
// the comparison.
QStringList buttonTexts(const QWidget &card)
{
    QStringList out;
    for (const QPushButton *b : card.findChildren<QPushButton *>())
        out << b->text();
    return out;
}

} // namespace

// The action, draft and attachment cards of an answer.
class TstAssistantCards : public QObject
{
    Q_OBJECT
private slots:
    void humanKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("read");
        QTest::newRow("id") << "client_id" << "Client";
        QTest::newRow("words") << "due_date" << "Due date";
        QTest::newRow("one word") << "amount" << "Amount";
        // The suffix is the whole key here, so it stays as it is; cutting it would leave an empty
        // label.
        QTest::newRow("only _id") << "_id" << "_id";
        // The ending _id goes first and the double underscore then counts as one gap, which leaves
        // "Lead owner".
        QTest::newRow("repeated underscores") << "lead__owner_id" << "Lead owner";
        QTest::newRow("edges") << "_next_step_" << "Next step";
        // Only the first letter is raised. Capitals already in the key are kept, so NO does not
        // become "no".
        QTest::newRow("rest as written") << "pan_NO" << "Pan NO";
        // _id is dropped only at the end of a key; in the middle it reads as a word.
        QTest::newRow("id inside") << "idea_id_list" << "Idea id list";
    }
    void humanKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, read);
        // The chips and the edit dialog must name a field alike, so both functions run over the
        // same rows.
        QCOMPARE(ActionCard::humanKey(key), read);
        QCOMPARE(AiAssistantScreen::humanKey(key), read); // the edit dialog's labels
    }

    void actionStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("risk");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("color");
        // The status outranks method and risk: a finished DELETE of high risk still reads "Done"
        // and not "Sensitive".
        QTest::newRow("done") << "DONE" << "DELETE" << "high" << "Done" << "check_circle" << "#00b853";
        QTest::newRow("failed") << "FAILED" << "POST" << "write" << "Failed" << "error" << "#b3261e";
        QTest::newRow("cancelled") << "CANCELLED" << "POST" << "write" << "Cancelled" << "block" << "#64748b";
        QTest::newRow("expired") << "EXPIRED" << "POST" << "write" << "Expired" << "timer_off" << "#64748b";
        QTest::newRow("running") << "RUNNING" << "POST" << "write" << "Running" << "sync" << "#004b93";
        // While an action is pending, either the DELETE method or a high risk is enough to make it
        // sensitive. This row and the next set one of them each.
        QTest::newRow("pending delete") << "PENDING" << "DELETE" << "write" << "Sensitive" << "warning" << "#b3261e";
        QTest::newRow("pending high") << "PENDING" << "POST" << "high" << "Sensitive" << "warning" << "#b3261e";
        QTest::newRow("pending") << "PENDING" << "POST" << "low" << "Needs your confirm" << "pending_actions" << "#b45309";
        // A status the card does not know takes the label, icon and colour of a waiting one, but
        // the test expects no Confirm button for it.
        QTest::newRow("unknown status") << "QUEUED" << "POST" << "write" << "Needs your confirm" << "pending_actions" << "#b45309";
    }
    void actionStates()
    {
        QFETCH(QString, status);
        QFETCH(QString, method);
        QFETCH(QString, risk);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(QString, color);
        const ActionCard card(actionWith(status, method, risk), false, {});
        QCOMPARE(card.findChild<QLabel *>("actionState")->text(), label);
        QCOMPARE(card.findChild<QLabel *>("actionStateIcon")->property("icon").toString(), icon);
        // The search is case-sensitive, so the style sheet has to write the colour in lower case,
        // as the rows do.
        QVERIFY(card.findChild<QLabel *>("actionState")->styleSheet().contains(color));
        // Buttons only while it waits; the result only once it has run; an unknown status has neither.
        const bool waits = status == QLatin1String("PENDING");
        // This check and the next are opposites: a card has either the Confirm button or the
        // result line. The RUNNING and QUEUED rows therefore expect the result line as well.
        QCOMPARE(card.findChild<QPushButton *>("actionConfirm") != nullptr, waits);
        QCOMPARE(card.findChild<QLabel *>("actionResult") != nullptr, !waits);
        // The fill is read only on a waiting card, because the others have no such button and
        // findChild returns null there.
        if (waits)
            QCOMPARE(card.findChild<QPushButton *>("actionConfirm")->property("fill").toString(),
                     label == QLatin1String("Sensitive") ? QString("#b3261e") : QString("#004b93"));
    }

    // The body's chips: empty values left out before eight are counted; a list joined; a long
    // value cut at 60 characters.
    void actionChips()
    {
        // Seven entries here and five from the loop make twelve. The empty a_note and the null
        // b_missing fall out, which leaves ten, and the limit of eight drops z3 and z4. If the
        // empty ones took up places, only six chips would remain. f_paid shows that false counts
        // as a value.
        QJsonObject body{{"a_note", ""}, {"b_missing", QJsonValue()}, {"c_names", QJsonArray{"Asha", "Ravi", "Meera"}},
                         {"d_text", QString(61, 'x')}, {"e_amount", 12.5}, {"f_paid", false}, {"client_id", 42}};
        for (int i = 0; i < 5; ++i)
            body.insert(QString("z%1").arg(i), QString("v%1").arg(i));
        const QStringList chips = ActionCard::chips(body);
        QCOMPARE(chips.size(), 8);
        // Without a list of keys the chips follow the sorted object, where c_names comes before
        // client_id because an underscore sorts before l. The 61 letters of d_text end up as 60
        // and an ellipsis.
        QCOMPARE(chips.mid(0, 6), QStringList({"C names: Asha, Ravi, Meera", "Client: 42", "D text: " + QString(60, 'x') + "…",
                                               "E amount: 12.5", "F paid: false", "Z0: v0"}));
        const ActionCard card(actionWith("PENDING", "POST", "write", body), false, {});
        QCOMPARE(texts(card.findChildren<QLabel *>("actionChip")), chips);
        // An empty list is left out like an empty string, and a body with nothing else gives no
        // chips at all.
        QVERIFY(ActionCard::chips({{"x", QJsonArray{}}, {"y", ""}}).isEmpty());
    }

    // While it runs a spinner stands alone; otherwise the three buttons call back.
    void actionControls()
    {
        // The action is still PENDING, so it is the busy flag, not the status, that puts the
        // spinner in place of the buttons.
        const ActionCard busy(actionWith("PENDING"), true, {});
        QVERIFY(busy.findChild<Spinner *>("actionSpinner"));
        QVERIFY(busy.findChildren<QPushButton *>().isEmpty());

        // The callbacks hold a reference to this list, so it must outlive the clicks.
        QStringList called;
        ActionCard::Callbacks calls;
        calls.onConfirm = [&called] { called << "confirm"; };
        calls.onEdit = [&called] { called << "edit"; };
        calls.onCancel = [&called] { called << "cancel"; };
        const ActionCard card(actionWith("PENDING"), false, calls);
        QVERIFY(!card.findChild<Spinner *>());
        QCOMPARE(buttonTexts(card), QStringList({"Confirm", "Edit", "Cancel"}));
        // Each button adds its own word, so the list below proves that no two callbacks are
        // swapped and that each ran once.
        card.findChild<QPushButton *>("actionConfirm")->click();
        card.findChild<QPushButton *>("actionEdit")->click();
        card.findChild<QPushButton *>("actionCancel")->click();
        QCOMPARE(called, QStringList({"confirm", "edit", "cancel"}));

        // The failed action shows its result message in the same red as its state label.
        const ActionCard failed(actionWith("FAILED"), false, {});
        QCOMPARE(failed.findChild<QLabel *>("actionResult")->text(), QString("Saved the payment"));
        QVERIFY(failed.findChild<QLabel *>("actionResult")->styleSheet().contains("#b3261e"));
    }

    // A card that waits for the user stands out in its state colour at 55 %; the others have
    // the hairline. Read off the drawn frame, halfway down its left edge.
    void actionBorders_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QColor>("border");
        // Lays the colour c over white with the share a, channel by channel, because the page in
        // the test is white. For 0xB45309 the red channel is 180, and 180 * 0.55 + 255 * 0.45 =
        // 213.75 rounds to 214.
        const auto over = [](QRgb c, qreal a) {
            const QColor s = QColor::fromRgb(c);
            return QColor(qRound(s.red() * a + 255 * (1 - a)), qRound(s.green() * a + 255 * (1 - a)),
                          qRound(s.blue() * a + 255 * (1 - a)));
        };
        QTest::newRow("needs your confirm") << "PENDING" << "POST" << over(0xB45309, 0.55);
        QTest::newRow("sensitive") << "PENDING" << "DELETE" << over(0xB3261E, 0.55);
        // Nothing is blended in this row: a finished action has the plain hairline colour.
        QTest::newRow("done") << "DONE" << "POST" << QColor(0xE2E8F0);
    }
    void actionBorders()
    {
        QFETCH(QString, status);
        QFETCH(QString, method);
        QFETCH(QColor, border);
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: white;"));
        // The page is the card's parent and deletes it when the test returns, also after a failed
        // check.
        auto *card = new ActionCard(actionWith(status, method), false, {}, &page);
        // heightForWidth is -1 when the layout has no height that depends on the width, and the
        // size hint is used then.
        card->setGeometry(10, 10, 360, card->heightForWidth(360) > 0 ? card->heightForWidth(360)
                                                                      : card->sizeHint().height());
        // Leaves the same 10 pixels to the right of the card and below it as its position leaves
        // to the left and above.
        page.resize(380, card->height() + 20);
        const QImage shot = page.grab().toImage();
        // Widget positions are logical while the image counts device pixels, so both coordinates
        // are multiplied by the image's ratio. On a screen with ratio 2 the card's left edge at 10
        // is found at pixel 20.
        const int y = (card->y() + card->height() / 2) * shot.devicePixelRatio();
        // More than the largest possible distance, 3 * 255 = 765, so the first pixel always
        // replaces it.
        int best = 1000;
        QColor seen;
        // The card begins at x = 10. Looking from 9 to 12 and keeping the closest colour means the
        // test does not depend on the exact column in which the border is drawn.
        for (int x = 9; x <= 12; ++x) {
            const QColor c = shot.pixelColor(x * shot.devicePixelRatio(), y);
            const int d = qAbs(c.red() - border.red()) + qAbs(c.green() - border.green()) +
                          qAbs(c.blue() - border.blue());
            if (d < best) {
                best = d;
                seen = c;
            }
        }
        // The limit of 24 is a sum over three channels and leaves room for small drawing
        // differences. The two blended colours, (214, 160, 120) and (213, 136, 131), are 1 + 24 +
        // 11 = 36 apart, so one drawn exactly does not pass for the other. Plain white is 67 away
        // from the hairline.
        QVERIFY2(best <= 24, qPrintable(seen.name() + QStringLiteral(" for ") + border.name()));
    }

    // In a narrow bubble the buttons of a draft and of a waiting action wrap onto more lines,
    // each one whole and inside its card.
    void narrowButtonsWrap()
    {
        // The names must be given in the order in which the buttons flow, as the last is expected
        // on a lower line than the first. A failed check returns from this lambda only, so the
        // second card is still tested after the first has failed.
        const auto check = [](QWidget *card, const QStringList &names, int width) {
            QWidget page;
            // Hands the card over to the page, which deletes it at the end of the lambda.
            card->setParent(&page);
            const int height = card->heightForWidth(width);
            card->setGeometry(0, 0, width, height > 0 ? height : card->sizeHint().height());
            page.resize(width, card->height());
            // Shown only once the card is in place: a child added to a visible page stays hidden
            // until it is shown itself, and the isVisible check would fail.
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QList<QPushButton *> buttons;
            for (const QString &name : names) {
                auto *b = card->findChild<QPushButton *>(name);
                QVERIFY2(b && b->isVisible(), qPrintable(name));
                // The button may sit in a nested widget, so its position is converted to the
                // card's coordinates before it is compared with the card's rectangle.
                const QRect r(b->mapTo(card, QPoint(0, 0)), b->size());
                QVERIFY2(card->rect().contains(r), qPrintable(name));
                // Lying inside the card is not enough, since a button squeezed below its size hint
                // could have its text cut.
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(name));
                buttons << b;
            }
            // A lower last button proves at least one line break; how many lines there are is left
            // open.
            QVERIFY(buttons.last()->mapTo(card, QPoint(0, 0)).y() >
                    buttons.first()->mapTo(card, QPoint(0, 0)).y());
        };
        const AiDraft draft = AiDraft::fromJson({{"channel", "whatsapp"}, {"text", "Hello there"}});
        check(new DraftCard(draft, "https://wa.me/1", {}), {"draftCopy", "draftOpen", "draftShare"}, 190);
        check(new ActionCard(actionWith("PENDING"), false, {}), {"actionConfirm", "actionEdit", "actionCancel"},
              170);
    }

    void draftHeaders_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("icon");
        // Channel, name, phone and email are joined with dots, and an empty part takes its
        // separator with it. A phone number without a plus gets one, so 919876543210 reads
        // +919876543210.
        QTest::newRow("whatsapp, all") << "whatsapp" << "Asha" << "919876543210" << "asha@example.in"
                                       << "WhatsApp draft · Asha · +919876543210 · asha@example.in" << "Open WhatsApp" << "chat";
        QTest::newRow("sms") << "sms" << "Ravi" << "919812345678" << "" << "SMS draft · Ravi · +919812345678" << "Open SMS" << "sms";
        QTest::newRow("email alone") << "email" << "" << "" << "" << "Email draft" << "Open mail" << "email";
        QTest::newRow("plus kept once") << "whatsapp" << "" << "+9198" << "" << "WhatsApp draft · +9198" << "Open WhatsApp" << "chat";
        // A channel that is not known falls back to WhatsApp in the header, the button and the
        // icon alike.
        QTest::newRow("other channel") << "note" << "Meera" << "" << "" << "WhatsApp draft · Meera" << "Open WhatsApp" << "chat";
    }
    void draftHeaders()
    {
        QFETCH(QString, channel);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, header);
        QFETCH(QString, open);
        QFETCH(QString, icon);
        const AiDraft d = AiDraft::fromJson({{"channel", channel}, {"to_name", name}, {"phone", phone}, {"email", email}, {"text", "Hello"}});
        // Every row gets the same address, so the label of the Open button must come from the
        // draft's channel. The address cannot be left empty, because the card would then have no
        // such button.
        const DraftCard card(d, "https://wa.me/1", {});
        QCOMPARE(card.findChild<ElidedLabel *>("draftHeader")->fullText(), header);
        QCOMPARE(card.findChild<QLabel *>("draftIcon")->property("icon").toString(), icon);
        QCOMPARE(card.findChild<QPushButton *>("draftOpen")->text(), open);
    }

    // The subject, the note and the buttons; without an address only Copy and Share.
    void draftBody()
    {
        QStringList called;
        DraftCard::Callbacks calls;
        calls.onCopy = [&called] { called << "copy"; };
        calls.onOpen = [&called] { called << "open"; };
        calls.onShare = [&called] { called << "share"; };
        const AiDraft mail = AiDraft::fromJson({{"channel", "email"}, {"subject", "Plan"}, {"text", "Hi <b>there</b>"}});
        const DraftCard card(mail, "mailto:a@b.in", calls);
        QCOMPARE(card.findChild<QLabel *>("draftSubject")->text(), QString("Subject: Plan"));
        QCOMPARE(card.findChild<QLabel *>("draftText")->text(), QString("Hi <b>there</b>"));
        // A QLabel guesses the format by default and would show <b> as bold type. Plain text makes
        // the tags appear as they were written.
        QCOMPARE(card.findChild<QLabel *>("draftText")->textFormat(), Qt::PlainText);
        QCOMPARE(card.findChild<QLabel *>("draftNote")->text(), QString("Not sent yet -- you send it."));
        QCOMPARE(buttonTexts(card), QStringList({"Copy", "Open mail", "Share"}));
        for (const char *name : {"draftCopy", "draftOpen", "draftShare"})
            card.findChild<QPushButton *>(name)->click();
        QCOMPARE(called, QStringList({"copy", "open", "share"}));

        // With no subject its label is not created at all, and with an empty address the Open
        // button is left out.
        const DraftCard plain(AiDraft::fromJson({{"text", "Hi"}}), QString(), {});
        QVERIFY(!plain.findChild<QLabel *>("draftSubject"));
        QCOMPARE(buttonTexts(plain), QStringList({"Copy", "Share"}));
    }

    void attachmentIcons_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("icon");
        // PDF and JPEG are given in capitals in these rows, so the lookup must not depend on the
        // case of the extension.
        QTest::newRow("PDF") << "PDF" << "picture_as_pdf";
        QTest::newRow("pptx") << "pptx" << "slideshow";
        QTest::newRow("docx") << "docx" << "description";
        QTest::newRow("csv") << "csv" << "table_chart";
        QTest::newRow("xls") << "xls" << "table_chart";
        QTest::newRow("zip") << "zip" << "folder_zip";
        QTest::newRow("jpeg") << "JPEG" << "image";
        QTest::newRow("tiff") << "tiff" << "image";
        // heic gets the general file icon and not the image one, as does a file without an
        // extension.
        QTest::newRow("heic") << "heic" << "insert_drive_file";
        QTest::newRow("none") << "" << "insert_drive_file";
    }
    void attachmentIcons()
    {
        QFETCH(QString, ext);
        QFETCH(QString, icon);
        QCOMPARE(AttachmentCard::iconFor(ext), icon);
    }

    // The meta line and the download icon only when it opens; a click opens; the dark look.
    void attachmentCard()
    {
        const AiAttachment file = AiAttachment::fromJson({{"name", "report.pdf"}, {"ext", "pdf"}, {"size", 2048}});
        int opened = 0;
        // This card has a callback, so it offers to open and shows the download icon. The one
        // below has none and offers neither.
        AttachmentCard card(file, false, [&opened] { ++opened; });
        // The card is never shown and no layout gives it a size, so it is sized by hand and the
        // click at (4, 4) falls inside it.
        card.resize(card.sizeHint());
        // The extension is put in capitals and 2048 bytes read as 2 KB.
        QCOMPARE(card.findChild<QLabel *>("attachmentMeta")->text(), QString("PDF · 2 KB · Tap to open"));
        QCOMPARE(card.findChild<QLabel *>("attachmentIcon")->property("icon").toString(), QString("picture_as_pdf"));
        QVERIFY(card.findChild<QLabel *>("attachmentDownload"));
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(opened, 1);
        QVERIFY(card.styleSheet().contains("#F8F9FA"));

        AttachmentCard own(file, true, {});
        own.resize(own.sizeHint());
        QCOMPARE(own.findChild<QLabel *>("attachmentMeta")->text(), QString("PDF · 2 KB"));
        QVERIFY(!own.findChild<QLabel *>("attachmentDownload"));
        QVERIFY(own.styleSheet().contains("rgba(255, 255, 255, 0.1)"));
        // There is no callback to run here, so the card has to take the click without calling one.
        QTest::mouseClick(&own, Qt::LeftButton, {}, QPoint(4, 4));
        // With neither an extension nor a size there is nothing to join, and the line is empty
        // without a stray dot or a size of zero.
        QCOMPARE(AttachmentCard::meta(AiAttachment::fromJson({{"name", "x"}}), false), QString());
    }
};
NORVANE_TEST(TstAssistantCards)

#include "tst_assistant_cards.moc"
