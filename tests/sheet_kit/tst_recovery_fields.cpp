/*
 * Checks the small widgets that recovery forms are built from: labelled fields, tap fields,
 * toggles, file slots and lists, the approver field, the rejection note, subheadings and info
 * lines. The tests mostly construct a widget directly, drive it by clicks or setters, then read
 * its child widgets by object name or its own accessors. The file slot tests add a fake screen
 * that owns the state: the box reports a click through a callback, the screen changes its state
 * and hands the box fresh parameters. Because such a redraw replaces the buttons, they are looked
 * up anew for each step.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_recovery_support.h"

#include "core/theme/app_theme.h"
#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approver_field.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_file_parts.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"

#include <optional>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// Gives an empty object for text that does not parse, so the callers here can read values from the
// result without checking it first.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A screen's state around one file slot: picking takes the next name offered by the fake
// picker, remove drops the picked file; every change redraws the slot.
struct FileSlotScreen
{
    QStringList picks; // what the picker returns, in turn
    QString picked;
    QString stored;
    bool locked = false;
    bool enabled = true;
    int opened = 0;
    int viewed = 0;
    // Must point to the box before a pick or remove is clicked, since those callbacks redraw
    // through it. The tests declare the screen before the box, so the screen is destroyed last and
    // the pointer captured in the callbacks stays valid.
    RecoveryFileBox *box = nullptr;

    // Takes a snapshot of the current state. Changing a member afterwards does not reach the box
    // until the result of a new call is passed to setParams.
    RecoveryFileBox::Params params()
    {
        RecoveryFileBox::Params p;
        p.pickedName = picked;
        p.storedName = stored;
        p.locked = locked;
        p.enabled = enabled;
        p.onPick = [this] {
            // With no names left the pick acts like a cancelled file dialog: the picked name stays
            // as it was. The test also keeps takeFirst from being called on an empty list, which
            // Qt does not allow.
            if (!picks.isEmpty())
                picked = picks.takeFirst();
            box->setParams(params());
        };
        p.onOpenStored = [this] { ++opened; };
        p.onViewPicked = [this] { ++viewed; };
        p.onRemove = [this] {
            // Just the picked name goes; stored is left alone, so the box falls back to the file
            // on record if there is one.
            picked.clear();
            box->setParams(params());
        };
        return p;
    }
};

// The visible button of box named name (the slot is redrawn after each action).
template <typename T = QAbstractButton> T *button(QWidget *box, const QString &name)
{
    // Lets pending events run first, so a redraw and its layout have settled before the search.
    QApplication::processEvents();
    for (T *b : box->findChildren<T *>(name)) {
        // Buttons from before a redraw can still be children of the box, so a match by name is not
        // enough; the first one not hidden inside the box is taken. Null means none is shown,
        // which the tests use to check that a button is absent.
        if (b->isVisibleTo(box))
            return b;
    }
    return nullptr;
}

// The children of root named name that are shown (a redraw retires the old ones).
template <typename T> QList<T *> shown(QWidget *root, const QString &name)
{
    QList<T *> result;
    for (T *w : root->findChildren<T *>(name)) {
        // isVisibleTo asks whether the widget would show if root did, so the answer does not
        // depend on root itself being on screen.
        if (w->isVisibleTo(root))
            result.append(w);
    }
    return result;
}

// Reads the name from the label actually drawn, as a cross-check on the box's own shownName. Takes
// the first shown label and its uncut text, or an empty string if there is none.
QString shownLinkOrName(QWidget *box)
{
    for (auto *label : box->findChildren<ElidedLabel *>()) {
        if (label->isVisibleTo(box))
            return label->fullText();
    }
    return {};
}

} // namespace

class TstRecoveryFields : public QObject
{
    Q_OBJECT

private slots:
    // The label line is built from up to four parts: name, required star, note and AUTO mark. The
    // parts that options do not ask for are not created, as the bare field at the end shows.
    void fieldLabelLine()
    {
        RecoveryFieldOptions options;
        options.required = true;
        options.note = QStringLiteral("as on the contract");
        options.autoValue = true;
        RecoveryField field(QStringLiteral("Stamp Duty"), new QLineEdit, options);
        field.resize(600, 80);
        field.show();
        QCOMPARE(child<ElidedLabel>(&field, QStringLiteral("recoveryFieldLabel"))->fullText(),
                 QStringLiteral("Stamp Duty"));
        // The spaces at the start of the star and note texts belong to the texts themselves and
        // set them apart from the part before.
        QCOMPARE(child<QLabel>(&field, QStringLiteral("fieldRequired"))->text(),
                 QStringLiteral(" *"));
        QCOMPARE(child<ElidedLabel>(&field, QStringLiteral("fieldNote"))->fullText(),
                 QStringLiteral("  as on the contract"));
        QCOMPARE(child<QLabel>(&field, QStringLiteral("fieldAuto"))->text(),
                 QStringLiteral("AUTO"));

        // Too narrow: the texts are cut with an ellipsis on the one line.
        field.resize(120, 80);
        // The new width reaches the labels through the layout, so events have to run before
        // isElided is asked.
        QApplication::processEvents();
        auto *label = child<ElidedLabel>(&field, QStringLiteral("recoveryFieldLabel"));
        auto *note = child<ElidedLabel>(&field, QStringLiteral("fieldNote"));
        // Which of the two gives way first is left open; the check holds as long as at least one
        // is cut at this width.
        QVERIFY(label->isElided() || note->isElided());

        RecoveryField bare(QStringLiteral("Plain"), new QLineEdit);
        QVERIFY(!bare.findChild<QLabel *>(QStringLiteral("fieldRequired")));
        QVERIFY(!bare.findChild<QLabel *>(QStringLiteral("fieldAuto")));
    }

    // The read-only field shows its hint while it has no value. The tap field reports clicks on
    // its box when it has an onTap callback and is inert without one.
    void readOnlyAndTapFields()
    {
        RecoveryReadOnlyOptions options;
        options.hint = QStringLiteral("Worked out on save");
        RecoveryReadOnly field(QStringLiteral("TDS"), QString(), options);
        QCOMPARE(field.shownText(), QStringLiteral("Worked out on save"));
        field.setValue(QStringLiteral("₹1,200.00"));
        QCOMPARE(field.shownText(), QStringLiteral("₹1,200.00"));
        QCOMPARE(field.value(), QStringLiteral("₹1,200.00"));

        int taps = 0;
        RecoveryTapFieldOptions tapOptions;
        tapOptions.placeholder = true;
        tapOptions.onTap = [&taps] { ++taps; };
        tapOptions.icon = QStringLiteral("calendar_today");
        RecoveryTapField tap(QStringLiteral("Deal Date"), QStringLiteral("Pick a date"),
                             tapOptions);
        tap.show();
        QVERIFY(tap.isPlaceholder());
        click(tap.box());
        QCOMPARE(taps, 1);
        // The second argument is the placeholder flag: false marks the text as a real value, so
        // the field stops counting as empty.
        tap.setText(QStringLiteral("05-03-24"), false);
        QVERIFY(!tap.isPlaceholder());

        RecoveryTapField inert(QStringLiteral("Deal Date"), QStringLiteral("Pick a date"));
        inert.show();
        QVERIFY(inert.box()->isInert());
        QSignalSpy clicks(inert.box(), &QAbstractButton::clicked);
        click(inert.box());
        // An inert box does not emit clicked at all, which is stronger than a click with no
        // handler behind it.
        QCOMPARE(clicks.size(), 0);
    }

    // The tap field's box is the kit's field box: the same border, fill, padding and height as
    // a kit text field beside it, with its icon at the right end inside the padding. Under the
    // application's style sheet too, which must not turn it into a bare button.
    void tapFieldBoxLooksLikeTextField_data()
    {
        QTest::addColumn<bool>("appTheme");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("kit") << false << false;
        QTest::newRow("kit, read-only") << false << true;
        QTest::newRow("application look") << true << false;
        QTest::newRow("application look, read-only") << true << true;
    }

    // Puts a real text field and a tap field in one column, grabs both as images and compares
    // single pixels and child positions, since a style sheet can change the drawing without
    // changing a property that could be read.
    void tapFieldBoxLooksLikeTextField()
    {
        namespace kit = recovery_test::kit;
        QFETCH(bool, appTheme);
        QFETCH(bool, readOnly);
        // Declared before the host so that it is destroyed after it: the application look covers
        // the whole life of the widgets. On the two "kit" rows it stays empty and the look is not
        // applied.
        std::optional<norvane::test::AppLookScope> appLook;
        if (appTheme)
            appLook.emplace();

        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *edit = new QLineEdit;
        edit->setText(QStringLiteral("1200"));
        edit->setReadOnly(readOnly);
        recovery_form_widgets::recoveryInput({.readOnly = readOnly}).apply(edit);
        column->addWidget(new RecoveryField(QStringLiteral("Amount"), edit));
        RecoveryTapFieldOptions options;
        options.icon = QStringLiteral("calendar_today");
        options.readOnly = readOnly;
        // An empty callback is enough to keep the box from being inert, so the test looks at the
        // normal tappable state.
        options.onTap = [] {};
        auto *tap = new RecoveryTapField(QStringLiteral("Deal Date"), QStringLiteral("05-03-2024"),
                                         options);
        column->addWidget(tap);
        column->addStretch(1);
        host.resize(320, 240);
        host.show();
        // Sizes and positions are settled once the window is exposed; grabbing earlier could
        // compare widgets not yet laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Showing a window may give one of the fields the focus, and a focused border looks
        // different; both must be unfocused for the first comparison.
        if (QWidget *focused = host.focusWidget())
            focused->clearFocus();

        RecoveryTapArea *box = tap->box();
        QCOMPARE(box->height(), edit->height());
        QCOMPARE(box->width(), edit->width());
        const QImage shot = box->grab().toImage();
        const QImage field = edit->grab().toImage();
        const int w = shot.width();
        const int h = shot.height();
        // The edges are sampled at their middle, away from the corners, where rounding would blend
        // the border with the background.
        const QColor border = shot.pixelColor(0, h / 2);
        QVERIFY2(recovery_test::near(border, readOnly ? kit::quietBorder : kit::borderGrey, 2),
                 qPrintable(border.name()));
        QCOMPARE(border, field.pixelColor(0, h / 2));
        QCOMPARE(shot.pixelColor(w - 1, h / 2), field.pixelColor(w - 1, h / 2));
        QCOMPARE(shot.pixelColor(w / 2, 0), field.pixelColor(w / 2, 0));
        QCOMPARE(shot.pixelColor(w / 2, h - 1), field.pixelColor(w / 2, h - 1));
        constexpr int line = 1; // a 1 px border, then 12 px of padding on either side
        constexpr int padH = 12;
        // Halfway into the left padding, at x = 6: past the 1 px border and before the text, which
        // starts at x = 13, so this pixel is pure fill.
        const QColor fill = shot.pixelColor(padH / 2, h / 2);
        QCOMPARE(fill, readOnly ? kit::readOnlyFill : kit::white);
        QCOMPARE(fill, field.pixelColor(padH / 2, h / 2));

        // Text after the border and the left padding; the icon before the right padding.
        auto *text = box->findChild<ElidedLabel *>(QStringLiteral("tapFieldText"));
        auto *icon = box->findChild<QLabel *>(QStringLiteral("tapFieldIcon"));
        QVERIFY(text && icon);
        QCOMPARE(text->x(), line + padH);
        // geometry().right() is the last column inside the icon, so it is compared with the box's
        // last column, w - 1, less border and padding: w - 14 in all.
        QCOMPARE(icon->geometry().right(), w - 1 - line - padH);
        QCOMPARE(icon->height(), 20);
        // Strict comparisons keep the icon, and on the next line the text, clear of the top and
        // bottom border lines.
        QVERIFY(icon->y() > line && icon->geometry().bottom() < h - 1 - line);
        QVERIFY(text->y() > line && text->geometry().bottom() < h - 1 - line);

        // With the focus both draw the wider brand-blue border; nothing inside moves.
        QVERIFY(recovery_test::focus(edit));
        // This image has to be taken before the focus moves on to the box, because two widgets in
        // a window cannot hold the focus at once.
        const QImage editFocused = edit->grab().toImage();
        QVERIFY(recovery_test::focus(box));
        const QImage boxFocused = box->grab().toImage();
        // Column 1 is fill while the border is 1 px wide; it turns blue just because the focused
        // border is wider, so this pixel proves both width and colour.
        QCOMPARE(boxFocused.pixelColor(1, h / 2), editFocused.pixelColor(1, h / 2));
        QVERIFY(recovery_test::near(boxFocused.pixelColor(1, h / 2), kit::brandBlue, 2));
        // Still 13: the wider border is drawn into the padding and does not push the text aside.
        QCOMPARE(text->x(), line + padH);
    }

    // The toggle reports a click on a segment that is not selected but does not switch by itself;
    // the owner has to confirm with setValue. Without a callback it is inert.
    void toggleReportsOtherKeysOnly()
    {
        QList<QVariant> changes;
        RecoveryToggle toggle(true,
                              {{true, QStringLiteral("New attachment (2)")},
                               {false, QStringLiteral("Update existing (1)")}},
                              [&changes](const QVariant &key) { changes.append(key); });
        toggle.show();
        QCOMPARE(toggle.selectedIndex(), 0);
        click(toggle.segment(0)); // the selected one does not respond
        QVERIFY(changes.isEmpty());
        click(toggle.segment(1));
        QCOMPARE(changes, QList<QVariant>{false});
        // The click on segment 1 reported false, yet the value is still true until setValue(false)
        // below moves the selection.
        QCOMPARE(toggle.value(), QVariant(true)); // the owner decides
        toggle.setValue(false);
        QCOMPARE(toggle.selectedIndex(), 1);
        QVERIFY(toggle.segment(1)->property("selected").toBool());

        RecoveryToggle inert(
            QStringLiteral("COMBINED"),
            {{QStringLiteral("COMBINED"), QStringLiteral("One payment for all cases")},
             {QStringLiteral("PER_CASE"), QStringLiteral("Separate payment per case")}});
        inert.show();
        QSignalSpy clicks(inert.segment(1), &QAbstractButton::clicked);
        click(inert.segment(1));
        QCOMPARE(clicks.size(), 0);
    }

    // Covers the combinations of picked name, stored name and lock. A picked name wins over a
    // stored one, just the last part of a path is shown, and Remove belongs to picked files alone.
    void fileBoxStates_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("hasRemove");
        QTest::addColumn<QString>("pickText"); // empty: the Saved mark instead
        QTest::newRow("empty") << QString() << QString() << false
                               << QStringLiteral("No file chosen") << false
                               << QStringLiteral("Choose");
        QTest::newRow("stored, locked")
            << QString() << QStringLiteral("/media/deals/agreement.pdf") << true
            << QStringLiteral("agreement.pdf") << false << QString();
        QTest::newRow("stored, open")
            << QString() << QStringLiteral("agreement.pdf") << false
            << QStringLiteral("agreement.pdf") << false << QStringLiteral("Change");
        // Locking takes away the button for choosing another file, but a file already picked can
        // still be viewed and removed.
        QTest::newRow("picked over locked")
            << QStringLiteral("C:\\Users\\me\\scan.pdf") << QStringLiteral("agreement.pdf") << true
            << QStringLiteral("scan.pdf") << true << QString();
        QTest::newRow("picked") << QStringLiteral("scan.jpg") << QString() << false
                                << QStringLiteral("scan.jpg") << true << QStringLiteral("Change");
    }
    void fileBoxStates()
    {
        QFETCH(QString, picked);
        QFETCH(QString, stored);
        QFETCH(bool, locked);
        QFETCH(QString, shown);
        QFETCH(bool, hasRemove);
        QFETCH(QString, pickText);
        FileSlotScreen screen;
        screen.picked = picked;
        screen.stored = stored;
        screen.locked = locked;
        // Built with empty parameters first, because the screen needs the box's address before its
        // own parameters, whose callbacks use it, are handed over.
        RecoveryFileBox box(RecoveryFileBox::Params{});
        screen.box = &box;
        box.setParams(screen.params());
        box.resize(420, 50);
        box.show();
        QCOMPARE(box.shownName(), shown);
        QCOMPARE(button<QToolButton>(&box, QStringLiteral("fileRemove")) != nullptr, hasRemove);
        auto *pick = button<QPushButton>(&box, QStringLiteral("filePick"));
        if (pickText.isEmpty()) {
            QVERIFY(!pick);
            // The lock mark takes the place of the pick button, so a locked slot is recognised by
            // the absence of one and the presence of the other.
            QVERIFY(box.findChild<RecoverySavedLock *>());
        } else {
            QVERIFY(pick);
            QCOMPARE(pick->text(), pickText);
        }
        // View is offered as soon as there is any file, picked or stored, locked or not.
        const bool canView = !picked.isEmpty() || !stored.isEmpty();
        QCOMPARE(button<QToolButton>(&box, QStringLiteral("fileView")) != nullptr, canView);
    }

    // Choose, replace and remove as a screen drives them.
    void fileBoxPickReplaceRemove()
    {
        FileSlotScreen screen;
        screen.stored = QStringLiteral("/media/kyc/pan.pdf");
        screen.picks = {QStringLiteral("/home/me/new pan.pdf"), QStringLiteral("pan-final.pdf")};
        RecoveryFileBox box(RecoveryFileBox::Params{});
        screen.box = &box;
        box.setParams(screen.params());
        box.resize(420, 50);
        box.show();

        // The stored file opens through its link and View.
        click(button(&box, QStringLiteral("fileLink")));
        QCOMPARE(screen.opened, 1);
        QCOMPARE(button(&box, QStringLiteral("fileLink"))->toolTip(),
                 QStringLiteral("Open pan.pdf"));

        click(button(&box, QStringLiteral("filePick")));
        QCOMPARE(box.shownName(), QStringLiteral("new pan.pdf"));
        QCOMPARE(shownLinkOrName(&box), QStringLiteral("new pan.pdf"));
        click(button(&box, QStringLiteral("fileView")));
        // With a picked file View goes to onViewPicked rather than onOpenStored, so a screen can
        // open the local file instead of the one on record.
        QCOMPARE(screen.viewed, 1);

        click(button(&box, QStringLiteral("filePick"))); // replace the picked file
        QCOMPARE(box.shownName(), QStringLiteral("pan-final.pdf"));

        click(button(&box, QStringLiteral("fileRemove")));
        QCOMPARE(screen.picked, QString());
        QCOMPARE(box.shownName(), QStringLiteral("pan.pdf")); // the stored file is still on record
        // With the picked file gone there is nothing left to remove: the stored file gets no
        // Remove button.
        QVERIFY(!button(&box, QStringLiteral("fileRemove")));
    }

    void fileNamesFromOutsideStayPlain()
    {
        FileSlotScreen screen;
        screen.stored = QStringLiteral("/media/docs/<img src=x>.pdf");
        RecoveryFileBox box(RecoveryFileBox::Params{});
        screen.box = &box;
        box.setParams(screen.params());
        box.show();
        // Qt tool tips render text that looks like HTML, so the name has to be escaped there,
        // while shownName returns it unescaped.
        const QString tip = button(&box, QStringLiteral("fileLink"))->toolTip();
        QVERIFY(tip.contains(QStringLiteral("&lt;img src=x&gt;.pdf"))); // shown as text, not markup
        QCOMPARE(box.shownName(), QStringLiteral("<img src=x>.pdf"));
    }

    // Disabling the box blocks choosing a file but not reading it: View and the link each open the
    // stored file, which makes the count 2.
    void disabledFileBoxStillOpensFiles()
    {
        FileSlotScreen screen;
        screen.stored = QStringLiteral("deed.pdf");
        screen.enabled = false;
        RecoveryFileBox box(RecoveryFileBox::Params{});
        screen.box = &box;
        box.setParams(screen.params());
        box.show();
        QVERIFY(!button(&box, QStringLiteral("filePick"))->isEnabled());
        auto *view = button(&box, QStringLiteral("fileView"));
        QVERIFY(view->isEnabled());
        click(view);
        click(button(&box, QStringLiteral("fileLink")));
        QCOMPARE(screen.opened, 2);
    }

    // The rows show what plainFileName strips: folders with either kind of slash, a query and
    // fragment, percent codes and control characters. The case of the extension is kept.
    void plainFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("server path")
            << QStringLiteral("/media/docs/a%20b.pdf?sig=1#x") << QStringLiteral("a b.pdf");
        // The percent codes decode to "../etc/passwd", so the cut at the last slash has to take
        // decoded slashes into account, not just those in the raw address.
        QTest::newRow("address") << QStringLiteral("https://h/x/%2E%2E%2Fetc%2Fpasswd")
                                 << QStringLiteral("passwd");
        QTest::newRow("windows path")
            << QStringLiteral("C:\\tmp\\scan.PDF") << QStringLiteral("scan.PDF");
        // U+202E reverses the direction of the text after it and could make an ending read as
        // another one; both it and the line break are dropped.
        QTest::newRow("control characters")
            << QStringLiteral("bad\u202Efdp.exe\n") << QStringLiteral("badfdp.exe");
        // "%of" is not a valid percent code, since "o" is not a hex digit, so the name has to come
        // through unchanged.
        QTest::newRow("plain name with percent")
            << QStringLiteral("50%off.pdf") << QStringLiteral("50%off.pdf");
    }
    void plainFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(recovery_file_parts::plainFileName(name), plain);
    }

    // The list reports clicks by index and does not change its own contents, so the chips stay as
    // they are until setParams is called with new names.
    void fileListChipsAndAdd()
    {
        QList<int> viewed;
        QList<int> removed;
        int added = 0;
        RecoveryFileList::Params p;
        p.onAdd = [&added] { ++added; };
        p.onView = [&viewed](int i) { viewed.append(i); };
        p.onRemove = [&removed](int i) { removed.append(i); };
        RecoveryFileList list(p);
        list.resize(500, 60);
        list.show();
        QVERIFY(shown<RecoveryTapArea>(&list, QStringLiteral("fileChip")).isEmpty());
        QCOMPARE(list.addButton()->text(), QStringLiteral("Attach files"));

        p.names = {QStringLiteral("/media/a.pdf"), QStringLiteral("b.jpg")};
        list.setParams(p);
        QApplication::processEvents();
        QCOMPARE(list.addButton()->text(), QStringLiteral("Attach more"));
        // These pointers can be used for the clicks below because none of the callbacks redraws
        // the list; after the next setParams the chips are looked up again.
        const auto chips = shown<RecoveryTapArea>(&list, QStringLiteral("fileChip"));
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips.at(0)->toolTip(), QStringLiteral("View a.pdf"));
        click(chips.at(1));
        QCOMPARE(viewed, QList<int>{1});
        // The remove button sits inside the chip, which is itself clickable; the click must count
        // as a removal and not as a view too.
        click(chips.at(1)->findChild<QToolButton *>(QStringLiteral("fileRemove")));
        QCOMPARE(removed, QList<int>{1});
        click(list.addButton());
        QCOMPARE(added, 1);

        p.enabled = false;
        // A label given here replaces the built-in wording, which changes between "Attach files"
        // and "Attach more" with the number of names.
        p.addLabel = QStringLiteral("Add proof");
        list.setParams(p);
        QApplication::processEvents();
        QCOMPARE(list.addButton()->text(), QStringLiteral("Add proof"));
        QVERIFY(!list.addButton()->isEnabled());
        const auto lockedChips = shown<RecoveryTapArea>(&list, QStringLiteral("fileChip"));
        QCOMPARE(lockedChips.size(), 2);
        for (auto *chip : lockedChips)
            QVERIFY(!chip->findChild<QToolButton *>(QStringLiteral("fileRemove")));
        click(lockedChips.at(0));
        // The 1 came from the first chip click and the 0 from the disabled list, so viewing still
        // works there. A view sent along with the removal would have added an extra entry.
        QCOMPARE(viewed, (QList<int>{1, 0}));
    }

    // The field is either a drop-down of approvers or, when a fixed approver is given, a read-only
    // field. Both are checked through the same RecoveryField interface.
    void approverField()
    {
        const QJsonArray people =
            parse(R"({"l": [{"id": 3, "name": "Asha"}, {"id": "4", "name": "Text id"},
                                                 {"id": 5, "name": "Dev"}]})")
                .value(QStringLiteral("l"))
                .toArray();
        QList<qint64> chosen;
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *field =
            new RecoveryApproverField(people, 99, [&chosen](qint64 id) { chosen.append(id); });
        column->addWidget(field);
        form.show();
        QComboBox *combo = field->comboBox();
        QCOMPARE(combo->count(), 2);         // the text id is skipped
        QCOMPARE(combo->currentIndex(), -1); // 99 is not in the list
        QCOMPARE(combo->placeholderText(), QStringLiteral("Select approver"));
        // validateAll walks the fields under the form and stores the error text in them, which is
        // why errorText can be read on the next line.
        QVERIFY(!RecoveryField::validateAll(&form));
        QCOMPARE(field->field()->errorText(), QStringLiteral("Pick who approves it"));
        combo->setCurrentIndex(1);
        // Sent by hand because setCurrentIndex alone does not count as a user's choice in
        // QComboBox.
        emit combo->activated(1);
        // Index 1 is Dev, id 5, because the skipped text id takes no place in the drop-down; an
        // index into the JSON list would have pointed at "Text id".
        QCOMPARE(chosen, QList<qint64>{5});
        QVERIFY(RecoveryField::validateAll(&form));
        QCOMPARE(field->value(), std::optional<qint64>(5));

        RecoveryApproverField empty(QJsonArray(), std::nullopt, {});
        QCOMPARE(empty.comboBox()->placeholderText(), QStringLiteral("No approver set up"));
        // validate returns the error text, so an empty list still demands a choice and the form
        // cannot pass.
        QCOMPARE(empty.field()->validate(), QStringLiteral("Pick who approves it"));

        RecoveryApproverField preset(people, 3, {});
        QCOMPARE(preset.comboBox()->currentText(), QStringLiteral("Asha"));
        RecoveryApproverField off(people, 3, {}, std::nullopt, false);
        QVERIFY(!off.comboBox()->isEnabled());

        RecoveryApproverField fixed(people, std::nullopt, {},
                                    parse(R"({"id": 8, "name": "Bala"})"));
        QVERIFY(fixed.isFixed());
        auto *readOnly = qobject_cast<RecoveryReadOnly *>(fixed.field());
        QVERIFY(readOnly);
        QCOMPARE(readOnly->value(), QStringLiteral("Bala"));
        QCOMPARE(readOnly->label(), QStringLiteral("Send For Approval To"));
        QVERIFY(readOnly->isRequired());
        // The fixed approver counts as the value: the field is marked as required, yet validate
        // returns an empty string, meaning no error.
        QCOMPARE(readOnly->validate(), QString());
    }

    void rejectionNote_data()
    {
        QTest::addColumn<QString>("decidedAt");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("approverName");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("returnLine");
        QTest::newRow("bare") << QString() << QStringLiteral("   ") << QString()
                              << QStringLiteral("These documents was rejected")
                              << QStringLiteral(
                                     "Correct it and save -- it goes for approval again.");
        QTest::newRow("unparsable time")
            << QStringLiteral("yesterday") << QString() << QStringLiteral("Dev")
            << QStringLiteral("These documents was rejected")
            << QStringLiteral("Correct it and save -- it goes back to Dev for approval.");
        // India is 5 hours 30 minutes ahead of UTC, so 18:45 on 5 March becomes 00:15 on 6 March:
        // the date moves on a day and the hour is written as 12 AM.
        QTest::newRow("India time")
            << QStringLiteral("2024-03-05T18:45:00Z") << QString() << QString()
            << QStringLiteral("These documents was rejected on 06-03-24, 12:15 AM")
            << QStringLiteral("Correct it and save -- it goes for approval again.");
    }
    // Builds the note from sparse data. Parts that are missing or unusable drop out of the
    // sentences: no "by" for a bare id, no "on" for a time that does not parse.
    void rejectionNote()
    {
        QFETCH(QString, decidedAt);
        QFETCH(QString, reason);
        QFETCH(QString, approverName);
        QFETCH(QString, headline);
        QFETCH(QString, returnLine);
        RecoveryRejectionNote::Params p;
        p.subject = QStringLiteral("These documents");
        if (!decidedAt.isEmpty())
            p.decidedAt = decidedAt;
        p.reason = reason;
        p.approverName = approverName;
        p.decidedBy = QJsonValue(12); // a bare id has no name
        RecoveryRejectionNote note(p);
        QCOMPARE(child<QLabel>(&note, QStringLiteral("rejectionHeadline"))->text(), headline);
        QCOMPARE(child<QLabel>(&note, QStringLiteral("rejectionReturn"))->text(), returnLine);
        // The reasons in the rows are empty or just spaces, and either way no reason label is
        // created.
        QVERIFY(!note.findChild<QLabel *>(QStringLiteral("rejectionReason")));
    }

    // The counterpart with the details filled in. Here the approver comes as an object with a name
    // instead of through approverName, and gives the same return line.
    void rejectionNoteInFull()
    {
        RecoveryRejectionNote::Params p;
        p.subject = QStringLiteral("Deal Code D1");
        p.decidedBy = parse(R"({"name": "<b>Asha</b>"})");
        p.reason = QStringLiteral("  PAN unreadable ");
        p.approver = parse(R"({"name": "Dev"})");
        RecoveryRejectionNote note(p);
        auto *head = child<QLabel>(&note, QStringLiteral("rejectionHeadline"));
        QCOMPARE(head->text(), QStringLiteral("Deal Code D1 was rejected by <b>Asha</b>"));
        // Plain text format makes the tags in the name appear as typed; QLabel's automatic
        // detection would have turned the name bold.
        QCOMPARE(head->textFormat(), Qt::PlainText);
        // The reason is trimmed before the "Reason: " prefix is added.
        QCOMPARE(child<QLabel>(&note, QStringLiteral("rejectionReason"))->text(),
                 QStringLiteral("Reason: PAN unreadable"));
        QCOMPARE(child<QLabel>(&note, QStringLiteral("rejectionReturn"))->text(),
                 QStringLiteral("Correct it and save -- it goes back to Dev for approval."));
    }

    // Covers the heading with and without a note and the space around it. The text is put into
    // capitals by the widget, so callers pass it in normal case.
    void subheading()
    {
        RecoverySubheading first(QStringLiteral("First Party Info"),
                                 QStringLiteral("Whose side it is, as named on the contract."));
        QCOMPARE(child<ElidedLabel>(&first, QStringLiteral("subheadingText"))->fullText(),
                 QStringLiteral("FIRST PARTY INFO"));
        auto *note = child<QLabel>(&first, QStringLiteral("subheadingNote"));
        QCOMPARE(note->text(), QStringLiteral("Whose side it is, as named on the contract."));
        QCOMPARE(note->contentsMargins().left(), 11); // the note is indented 11 px
        QCOMPARE(first.layout()->contentsMargins(), QMargins(0, 0, 0, 14)); // 14 px below

        // The third argument is the space above the heading, 26 px here; the first heading left it
        // out and got 0.
        RecoverySubheading later(QStringLiteral("Deal"), std::nullopt, 26);
        QVERIFY(!later.findChild<QLabel *>(QStringLiteral("subheadingNote")));
        QCOMPARE(later.layout()->contentsMargins().top(), 26);
    }

    // An info line becomes a link when it has both a value and a callback. Either one missing
    // leaves plain text.
    void infoLine()
    {
        int taps = 0;
        RecoveryInfo blank(QStringLiteral("Agreement"), QStringLiteral("   "), [&taps] { ++taps; });
        blank.show();
        // A value of just spaces counts as blank and shows a dash; the callback is then ignored,
        // so there is no link leading to nothing.
        QCOMPARE(blank.shownValue(), QStringLiteral("-"));
        QVERIFY(!blank.isLink());
        QVERIFY(!blank.findChild<RecoveryTapArea *>());

        RecoveryInfo link(QStringLiteral("Agreement"), QStringLiteral("agreement.pdf"),
                          [&taps] { ++taps; });
        link.show();
        QVERIFY(link.isLink());
        click(child<RecoveryTapArea>(&link, QStringLiteral("infoLink")));
        QCOMPARE(taps, 1);

        RecoveryInfo plain(QStringLiteral("Client"), QStringLiteral("Asha"));
        QVERIFY(!plain.isLink());
        QCOMPARE(child<QLabel>(&plain, QStringLiteral("infoValue"))->text(),
                 QStringLiteral("Asha"));
    }
};

NORVANE_TEST(TstRecoveryFields)
#include "tst_recovery_fields.moc"
