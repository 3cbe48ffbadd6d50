/*
 * Drives the interactive parts of a support chat: reaction chips, attachment tiles, the rating
 * sheet, the emoji picker and the image viewer. Widgets are worked through their real buttons and
 * setters, then read back through getters, signals or child object names, so renaming a child such
 * as star3 or emojiCell breaks these checks. Animation and image loading finish later on the event
 * loop, which is why their end states are polled with QTRY macros.
 */
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/widgets/sheet_host.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"
#include "features/assistant/support/support_widgets.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

class TstSupportWidgets : public QObject
{
    Q_OBJECT
private slots:
    void chipsAndTiles()
    {
        // A single reaction shows the bare emoji; the count appears from two on.
        QCOMPARE(ReactionChip::textFor("👍", 1), QString("👍"));
        QCOMPARE(ReactionChip::textFor("👍", 2), QString("👍 2"));
        // 22 letters plus .pdf make 26 characters, the longest name kept whole. At 27 the first 23
        // are kept and three dots added, which is 26 again.
        const QString name26 = QString("a").repeated(22) + ".pdf";
        QCOMPARE(AttachmentTile::shownName(name26), name26);
        const QString name27 = QString("b").repeated(23) + ".pdf";
        QCOMPARE(AttachmentTile::shownName(name27), QString("b").repeated(23) + "...");
        AttachmentTile odd("x.bin", "weird", "1 KB");
        QCOMPARE(odd.color(), QColor("#64748B"));
        QCOMPARE(odd.iconName(), QString("insert_drive_file"));
    }

    void ratingSheet()
    {
        RatingSheet sheet;
        QSignalSpy sent(&sheet, &RatingSheet::sent);
        QVERIFY(!sheet.sendButton()->isEnabled());
        QCOMPARE(sheet.findChild<QLabel *>("ratingLabel")->text(), QString("Tap a star"));
        // Clicking a star must also enable Send, because click() does nothing on a disabled button
        // and no signal would then be recorded below.
        sheet.findChild<QPushButton *>("star3")->click();
        QCOMPARE(sheet.findChild<QLabel *>("ratingLabel")->text(), QString("Fixed, slowly"));
        sheet.comment()->setPlainText(QString("x").repeated(301));
        QCOMPARE(sheet.comment()->toPlainText().size(), 300);
        // A comment of blanks is sent as an empty string, while the three stars still go out as
        // the second argument.
        sheet.comment()->setPlainText("   ");
        sheet.sendButton()->click();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().at(0).toString(), QString());
        QCOMPARE(sent.first().at(1).toInt(), 3);
    }

    // Stars spring to their size (1.15 filled, 0.95 empty) and the label cross-fades.
    void ratingSheetMotion()
    {
        // Animations need real durations here so that the stars can be caught in flight; the last
        // line sets the scale to 0 for the slots that follow.
        support_motion::setDurationScale(1);
        RatingSheet sheet;
        sheet.show();
        QCOMPARE(sheet.starScale(1), 0.95);
        QCOMPARE(sheet.labelFade(), 1.0);
        sheet.setStars(2);
        QVERIFY(sheet.isStarAnimating(1) && sheet.isStarAnimating(2));
        QVERIFY(!sheet.isStarAnimating(3)); // unchanged stars stay still
        QVERIFY(sheet.labelFade() < 1.0);
        // Mid-spring, read at a set point in time so a slow machine cannot run past the end.
        auto *spring = sheet.findChild<QPushButton *>("star1")->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(spring);
        spring->pause();
        spring->setCurrentTime(60);
        // The range leaves room for a slight dip below the starting 0.95, and the second test
        // shows the spring has not reached its end at 60 ms.
        QVERIFY(sheet.starScale(1) > 0.9 && sheet.starScale(1) != 1.15);
        spring->resume();
        QTRY_VERIFY(!sheet.isStarAnimating(1));
        QCOMPARE(sheet.starScale(1), 1.15);
        QCOMPARE(sheet.starScale(3), 0.95);
        QTRY_COMPARE(sheet.labelFade(), 1.0);
        QCOMPARE(sheet.findChild<QLabel *>("ratingLabel")->text(), QString("Partly fixed"));
        // Going from two stars to one empties star 2, so it must animate back from 1.15 to 0.95.
        sheet.setStars(1);
        QVERIFY(sheet.isStarAnimating(2));
        QTRY_COMPARE(sheet.starScale(2), 0.95);
        support_motion::setDurationScale(0);
    }

    void emojiSheet()
    {
        int total = 0;
        for (const auto &[name, emoji] : SupportEmojiPicker::table())
            total += emoji.size();
        // A fixed total shows up an emoji lost from or added to the table by accident.
        QCOMPARE(total, 130);
        QVERIFY(SupportEmojiPicker::table().at(1).second.contains(QString::fromUtf8("✌️")));
        QWidget host;
        host.resize(600, 600);
        auto *field = new QLineEdit(&host);
        host.show();
        auto *picker = new SupportEmojiPicker([field](const QString &e) { field->insert(e); });
        SheetHost *sheet = SheetHost::open(&host, picker);
        QCOMPARE(picker->category(), QString("Smileys"));
        picker->selectCategory("Signs");
        QCOMPARE(picker->shown().first(), QString::fromUtf8("❗"));
        picker->selectCategory("Smileys");
        QCOMPARE(picker->shown().first(), QString::fromUtf8("😀"));
        // Looked up after the last category change so that the cells belong to the Smileys now
        // shown.
        const auto cells = picker->findChildren<QPushButton *>("emojiCell");
        for (int i = 0; i < 3; ++i)
            cells.at(i)->click();
        QCOMPARE(field->text(), QString::fromUtf8("😀😃😄"));
        // Picking does not close the sheet, so several emojis can be inserted in a row.
        QVERIFY(sheet->isOpen());
        sheet->dismiss();
    }

    // A stored path is loaded from the backend, with the bearer; a failure says so.
    void imageViewerLoadsTheBackendPath()
    {
        auto backend = norvane::test::signedInBackend();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        backend->on("GET", "/media/support/shot.png", FakeBackend::bytes(200, png, "image/png"));
        SupportAttachment a;
        a.originalName = "shot.png";
        // The path has no leading slash; the viewer must add one when joining it to the base URL.
        a.url = "media/support/shot.png";
        ImageViewer viewer(a);
        viewer.resize(400, 300);
        viewer.show();
        QCOMPARE(viewer.address(), backend->baseUrl() + "/media/support/shot.png");
        QTRY_VERIFY(viewer.isLoaded());
        QVERIFY(backend->requests("GET", "/media/support/shot.png").first().header("Authorization").startsWith("Bearer "));
        viewer.setZoom(9);
        // A zoom of 9 is held at the upper limit of 5.
        QCOMPARE(viewer.zoom(), 5.0);

        // No reply is registered for this path, so the load has to end in the failed state.
        a.url = "/media/support/gone.png";
        ImageViewer missing(a);
        QTRY_VERIFY(missing.hasFailed());
    }
};
NORVANE_TEST(TstSupportWidgets)

#include "tst_support_widgets.moc"
