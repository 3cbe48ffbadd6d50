/*
 * Tests the shared widgets of the workforce pages in two groups: the frame around a page (grid,
 * scaffold, tabs, cards, skeleton) and the smaller controls with their dialogs. Where size,
 * visibility, late building or animation matters, the widget is put in a shown window and QTRY
 * macros wait for the event loop to catch up. Where the look matters, the test renders to an image
 * and compares single pixels. Dialog answers arrive through a task that is read once it is done.
 */
#include "support/norvane_test.h"
#include "core/widgets/pill.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "hr_test_support.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QPainter>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;
using norvane::test::findChildWidget;

// The page frame, grid, card, tabs and skeleton of the workforce family.
class TstWorkforceFrame : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row, so a snack bar left open by one
    // cannot turn up in the next.
    void cleanup() { SnackBar::hideAll(); }

    void columnsFor_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("min");
        QTest::addColumn<int>("columns");
        QTest::newRow("1440 / 480") << 1440.0 << 480.0 << 3;
        QTest::newRow("960 / 480") << 960.0 << 480.0 << 2;
        // One pixel short of two columns: 959 / 480 is about 1.998 and is cut to 1, since a column
        // is only added when it gets its full minimum width.
        QTest::newRow("959 / 480") << 959.0 << 480.0 << 1;
        // Neither NaN nor infinity can be turned into a column count, so this row and the next
        // expect the fallback of a single column.
        QTest::newRow("not a number") << qQNaN() << 480.0 << 1;
        QTest::newRow("infinite width") << qInf() << 480.0 << 1;
    }

    void columnsFor()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, min);
        QTEST(WfCardGrid::columnsFor(width, min), "columns");
    }

    void gridKeepsShortLastLine()
    {
        QStringList built;
        auto *grid = new WfCardGrid(
            7,
            [&built](int i) {
                built << QString::number(i);
                return new QLabel(QStringLiteral("card %1").arg(i));
            },
            3, QMargins(16, 16, 16, 16));
        auto window = hr_test::hostWindow(grid);
        QVERIFY(window);
        // Seven cards in three columns make lines of 3, 3 and 1.
        QCOMPARE(grid->lineCount(), 3);
        // Lines may be built on later turns of the event loop, so the test waits for the count
        // before it looks for the line widgets.
        QTRY_COMPARE(grid->builtLineCount(), 3);
        const auto lines = grid->findChildren<WfLine *>(QStringLiteral("wfGridLine"));
        QCOMPARE(lines.size(), 3);
        // The last line: one card and two empty cells of the same width as the cards above.
        const auto empties = lines.last()->findChildren<QWidget *>(QStringLiteral("wfEmptyCell"));
        QCOMPARE(empties.size(), 2);
        const auto firstCard = lines.first()->findChild<QLabel *>();
        // One pixel of difference is allowed, as a line's width need not divide evenly by three.
        QVERIFY(qAbs(empties.first()->width() - firstCard->width()) <= 1);
        // Compares order and number of calls together: the builder ran once for each index, from 0
        // to 6, and not for the two empty cells.
        QCOMPARE(built, QStringList({"0", "1", "2", "3", "4", "5", "6"}));
    }

    void gridBuildsLinesAsTheyComeIntoView()
    {
        int builtCount = 0;
        auto *header = new QLabel(QStringLiteral("Header"));
        auto *grid = new WfCardGrid(
            300,
            [&builtCount](int i) {
                ++builtCount;
                auto *l = new QLabel(QString::number(i));
                // A fixed height makes the sums plain: 300 cards of 80 pixels need 24000, while
                // the 400 pixel window has room for about five at a time.
                l->setFixedHeight(80);
                return l;
            },
            1, QMargins(), header);
        auto window = hr_test::hostWindow(grid, {400, 400});
        QVERIFY(window);
        QTRY_VERIFY(grid->builtLineCount() > 0);
        QVERIFY2(grid->builtLineCount() < 300, "every line was built up front");
        const int before = grid->builtLineCount();
        QScrollBar *bar = grid->scrollArea()->verticalScrollBar();
        // The scroll range is known only after the layout has run; jumping to a maximum of 0 would
        // not move the view.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(grid->builtLineCount() > before);
        // With one column a line holds one card, so both counts must agree; a line built again on
        // scrolling would push builtCount ahead.
        QCOMPARE(builtCount, grid->builtLineCount());
    }

    void emptyGridShowsHeaderAndFooterOnly()
    {
        auto *grid = new WfCardGrid(
            0, [](int) { return new QLabel(QStringLiteral("card")); }, 2, QMargins(),
            new QLabel(QStringLiteral("Top")), new QLabel(QStringLiteral("Bottom")));
        auto window = hr_test::hostWindow(grid);
        QVERIFY(window);
        // With no cards there are no lines either; the header and footer stand outside the line
        // count, so they still show.
        QCOMPARE(grid->lineCount(), 0);
        QCOMPARE(grid->findChildren<WfLine *>().size(), 0);
        QVERIFY(norvane::test::showsText(grid, QStringLiteral("Top")));
        QVERIFY(norvane::test::showsText(grid, QStringLiteral("Bottom")));
    }

    void scaffoldStripAndSubtitle()
    {
        WorkforceScaffold::Options o;
        o.title = QStringLiteral("Holidays");
        o.subtitle = QStringLiteral("Company calendar");
        // Made before any stats are set, so statStrip() is null: the strip is left out rather than
        // shown empty.
        auto *bare = new WorkforceScaffold(o);
        QVERIFY(!bare->statStrip());

        // The first figure brings its own colour, the second has none and falls back to white, as
        // checked below.
        o.stats = {{QStringLiteral("3"), QStringLiteral("failed"), QColor(Qt::red)},
                   {QStringLiteral("12"), QStringLiteral("sent"), std::nullopt}};
        auto *scaffold = new WorkforceScaffold(o);
        // 599 is one pixel under the width at which the subtitle appears; the resize to 600
        // further down crosses it, which pins the limit from both sides.
        auto window = hr_test::hostWindow(scaffold, {599, 500});
        QVERIFY(window);
        QVERIFY(scaffold->statStrip());
        const auto pills = scaffold->statStrip()->findChildren<WfStatPill *>(QStringLiteral("wfStatPill"));
        QCOMPARE(pills.size(), 2);
        // The caption is put in capitals by the pill; the value is passed through as it was given.
        QCOMPARE(pills.first()->caption(), QStringLiteral("FAILED"));
        QCOMPARE(pills.first()->value(), QStringLiteral("3"));
        QCOMPARE(pills.first()->valueColor(), QColor(Qt::red));
        QCOMPARE(pills.last()->valueColor(), QColor(Qt::white));
        // The pill is as wide as its value and caption need, never cut.
        for (WfStatPill *p : pills)
            QVERIFY(p->width() >= p->sizeHint().width());
        QTRY_VERIFY(!scaffold->subtitleLabel()->isVisible());
        window->resize(600, 500);
        QTRY_VERIFY(scaffold->subtitleLabel()->isVisible());
        // This scaffold was not put in a window or given a parent, so the test deletes it itself.
        delete bare;
    }

    // A page's scroll area, centred in the content column, fills behind its content with the
    // page's own shade: no band of the application's background down the column.
    void scaffoldScrollAreasFillWithThePage()
    {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(new QWidget);
        WorkforceScaffold::Options o;
        o.title = QStringLiteral("My KRA");
        o.body = new WfContent(scroll, false);
        auto *scaffold = new WorkforceScaffold(o);
        // Wide enough that the content column stops short of the window's sides, leaving page to
        // see beside it.
        auto window = hr_test::hostWindow(scaffold, {1800, 600});
        QVERIFY(window);
        // Waits until the scroll area really is narrower than the page; before that, the two
        // points sampled below could both lie inside the column.
        QTRY_VERIFY(scroll->isVisible() && scroll->width() < scaffold->width());
        const QImage shot = scaffold->grab().toImage();
        // A row near the bottom, where the empty content widget leaves only background to sample.
        const int y = scaffold->height() - 20;
        const QColor page = hr_look::color(hr_look::page);
        QCOMPARE(shot.pixelColor(5, y), page); // beside the column
        QCOMPARE(shot.pixelColor(scroll->mapTo(scaffold, QPoint(20, 0)).x(), y), page);
    }

    // A section's count is a pill of the one painter: its whole number, however narrow the row.
    void sectionCountIsAPill_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("one digit") << QStringLiteral("7");
        QTest::newRow("four digits") << QStringLiteral("1288");
    }
    void sectionCountIsAPill()
    {
        QFETCH(QString, count);
        auto *section = new WfSectionLabel(QStringLiteral("Pending approvals and long titles"),
                                           count, QColor(Qt::darkGreen));
        // 160 pixels are too few for the long title, so it is the title that has to give way and
        // not the count.
        auto window = hr_test::hostWindow(section, {160, 80});
        QVERIFY(window);
        auto *pill = section->findChild<PillLabel *>(QStringLiteral("wfSectionCount"));
        QVERIFY(pill);
        QCOMPARE(pill->text(), count);
        QVERIFY(pill->styleSheet().isEmpty());
        QVERIFY(pill->width() >= pill->sizeHint().width());
        // The pill must hold the measured text plus its padding on both sides; the size hint alone
        // would not show that the hint itself is large enough.
        QVERIFY(pill->width() >=
                pill::textWidth(pill->font(), count, pill) + 2 * pill->pillStyle().padding);
    }

    void scaffoldBackButtonOnlyAboveAnotherPage()
    {
        norvane::test::WindowFixture fx;
        // Both routes build the same kind of page, so whether the back button shows can depend
        // only on the page's place in the stack.
        QVERIFY(fx.open(QSize(900, 600), [](Navigator &n) {
            for (const QString name : {QStringLiteral("/a"), QStringLiteral("/b")})
                n.registerRoute(name, [](const QVariantMap &) {
                    WorkforceScaffold::Options o;
                    o.title = QStringLiteral("Page");
                    return new WorkforceScaffold(o);
                });
        }, QStringLiteral("/a")));
        auto *first = fx.waitForPage<WorkforceScaffold>();
        QVERIFY(first);
        auto *firstBack = first->findChild<QWidget *>(QStringLiteral("wfBack"));
        // On the first page the button exists but is hidden, as there is no page beneath to go
        // back to.
        QVERIFY(firstBack && !firstBack->isVisible());
        // The task is kept but not awaited: the test goes on while the pushed page is open and
        // follows the route instead.
        QCoro::Task<QVariant> pushed = fx.nav->push(QStringLiteral("/b"));
        Q_UNUSED(pushed);
        QVERIFY(fx.waitForRoute(QStringLiteral("/b")));
        auto *second = fx.waitForPage<WorkforceScaffold>();
        // Comparing with first rules out that the wait simply found the page that was already
        // there.
        QVERIFY(second && second != first);
        auto *back = second->findChild<QWidget *>(QStringLiteral("wfBack"));
        QTRY_VERIFY(back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(fx.waitForRoute(QStringLiteral("/a")));
    }

    void tabs()
    {
        QStringList changes;
        // The last value of a tab is its count. Zero is a count and is written as "All (0)"; only
        // nullopt leaves the brackets out, as in "Mine".
        const QList<WfTab> list = {{QStringLiteral("all"), QStringLiteral("All"), {}, {}, 0},
                                   {QStringLiteral("mine"),
                                    QStringLiteral("Mine"),
                                    {},
                                    QStringLiteral("Only yours"),
                                    std::nullopt}};
        auto *tabs = new WfTabs(list, QStringLiteral("all"),
                                [&changes](const QString &key) { changes << key; });
        auto window = hr_test::hostWindow(tabs);
        QVERIFY(window);
        auto *all = child<QPushButton>(tabs, QStringLiteral("wfTab_all"));
        auto *mine = child<QPushButton>(tabs, QStringLiteral("wfTab_mine"));
        QCOMPARE(all->text(), QStringLiteral("All (0)"));
        QCOMPARE(mine->text(), QStringLiteral("Mine"));
        QCOMPARE(mine->toolTip(), QStringLiteral("Only yours"));
        // Clicking the tab that is already selected reports nothing, so an owner that reloads on a
        // change is not made to reload for it.
        QTest::mouseClick(all, Qt::LeftButton);
        QVERIFY(changes.isEmpty());
        // A click only reports the key. The selection stays on "all", as the level of 1.0 below
        // shows, until the owner answers with setSelectedKey().
        QTest::mouseClick(mine, Qt::LeftButton);
        QCOMPARE(changes, QStringList{QStringLiteral("mine")});

        // A new selection changes its look over 160 ms: both tabs part-way, then settled.
        QCOMPARE(tabs->selectionLevel(QStringLiteral("all")), 1.0);
        tabs->setSelectedKey(QStringLiteral("mine"));
        QVERIFY(tabs->isAnimating());
        QVERIFY(tabs->selectionLevel(QStringLiteral("mine")) < 1.0);
        // The "selected" property switches at once, while selectionLevel() follows gradually; code
        // that needs the current choice must not read it from the level.
        QVERIFY(mine->property("selected").toBool() && !all->property("selected").toBool());
        // The limit of one second is far above the length of the animation, to leave room for a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!tabs->isAnimating(), 1000);
        QCOMPARE(tabs->selectionLevel(QStringLiteral("mine")), 1.0);
        QCOMPARE(tabs->selectionLevel(QStringLiteral("all")), 0.0);
        // An unknown key gives -1, which lies outside the 0 to 1 of real tabs and so cannot be
        // taken for an unselected one.
        QCOMPARE(tabs->selectionLevel(QStringLiteral("none")), -1.0);
    }

    void cardHover()
    {
        int taps = 0;
        // Without onTap a card does not react to the pointer: it reports no hover and its border
        // stays as it was.
        auto *still = new WfCard(new QLabel(QStringLiteral("still")), {});
        WfCard::Options tappable;
        tappable.onTap = [&taps] { ++taps; };
        auto *live = new WfCard(new QLabel(QStringLiteral("live")), tappable);
        WfCard::Options tickedOptions;
        tickedOptions.ticked = true;
        tickedOptions.onTap = [] {};
        auto *ticked = new WfCard(new QLabel(QStringLiteral("ticked")), tickedOptions);
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->addWidget(still);
        column->addWidget(live);
        column->addWidget(ticked);
        auto window = hr_test::hostWindow(box);
        QVERIFY(window);

        const WfSurface rest = still->surface();
        // The event is sent by hand and handled before sendEvent returns, so the test does not
        // depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(still, &enter);
        QVERIFY(!still->isHovered());
        QCOMPARE(still->surface().border, rest.border);

        QApplication::sendEvent(live, &enter);
        QVERIFY(live->isHovered());
        // Colour channels are stored with limited precision, so the opacity is compared as a
        // rounded percentage and not as exactly 0.35.
        QCOMPARE(qRound(live->surface().border.alphaF() * 100), 35);
        QTest::mouseClick(live, Qt::LeftButton);
        QCOMPARE(taps, 1);

        const WfSurface tickedRest = ticked->surface();
        QCOMPARE(tickedRest.borderWidth, 1.5);
        QVERIFY(tickedRest.fill != QColor(Qt::white));
        // A ticked card can be tapped too, but hovering must not paint over its ticked look:
        // border and fill stay as they were.
        QApplication::sendEvent(ticked, &enter);
        QCOMPARE(ticked->surface().border, tickedRest.border);
        QCOMPARE(ticked->surface().fill, tickedRest.fill);
    }

    void skeletonPulsesWhileShown()
    {
        auto *skeleton = new WfSkeletonList(3, 64);
        // The pulse follows visibility: it is off before the first show, runs while the list is on
        // screen and stops on hide, so a hidden skeleton does not keep repainting.
        QVERIFY(!skeleton->isPulsing());
        auto window = hr_test::hostWindow(skeleton);
        QVERIFY(window);
        QVERIFY(skeleton->isPulsing());
        // The moment within the pulse is not known here, so the opacity is only held to its range.
        QVERIFY(skeleton->opacity() >= 0.5 && skeleton->opacity() <= 0.8);
        skeleton->hide();
        QVERIFY(!skeleton->isPulsing());
    }

};
NORVANE_TEST(TstWorkforceFrame)

// Status and person controls, the snack bar and the confirmation.
class TstWorkforceControls : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { SnackBar::hideAll(); }

    void noteTones()
    {
        const auto info = WfToneLook::of(WfTone::Info);
        QVERIFY(!info.boxed);
        // Written as 0xAARRGGBB, so the leading FF also checks that the colour is fully opaque.
        QCOMPARE(info.color.rgba(), 0xFF94A3B8u);
        QCOMPARE(WfToneLook::of(WfTone::Warn).color.rgba(), 0xFFB45309u);
        QCOMPARE(WfToneLook::of(WfTone::Ok).color.rgba(), 0xFF0E9F6Eu);
        QVERIFY(WfToneLook::of(WfTone::Warn).boxed);

        WfNote plain(QStringLiteral("fyi"), WfTone::Info);
        auto *box = plain.findChild<QWidget *>(QStringLiteral("wfNoteBox"));
        // A tone that is not boxed gets no margins, so its text lines up with what stands around
        // it.
        QCOMPARE(box->layout()->contentsMargins(), QMargins());
        // An icon passed in replaces the tone's own; the note after it passes none and gets the
        // icon from WfToneLook.
        WfNote custom(QStringLiteral("ok"), WfTone::Warn, QStringLiteral("bolt"));
        QCOMPARE(custom.iconName(), QStringLiteral("bolt"));
        QCOMPARE(WfNote(QStringLiteral("x"), WfTone::Ok).iconName(),
                 WfToneLook::of(WfTone::Ok).icon);
    }

    void pillsAndChips()
    {
        QCOMPARE(WfPill(QStringLiteral("Pending"), Qt::red).text(), QStringLiteral("PENDING"));
        // Passing 0xFF64748B gives the same chip as passing no colour at all. Its text is then
        // 0xFF475569 and not the colour handed in.
        WfMetaChip given(QStringLiteral("HR"), {}, QColor::fromRgba(0xFF64748B));
        WfMetaChip plain(QStringLiteral("HR"));
        QCOMPARE(given.textColor(), plain.textColor());
        QCOMPARE(plain.textColor().rgba(), 0xFF475569u);
        QCOMPARE(given.chipColor(), plain.chipColor());
    }

    // Cards are cheap to make and draw: a chip is a painted pill without a style sheet, a name
    // block colours its labels without one, and the shared card surface still paints each
    // card's own look (at rest white, ticked tinted) exactly as the surface itself paints.
    void cardsAndChipsPaintWithoutStyleSheets()
    {
        WfMetaChip chip(QStringLiteral("Department 7"), QStringLiteral("apartment"));
        QVERIFY(chip.styleSheet().isEmpty());
        QVERIFY(chip.findChildren<QWidget *>().isEmpty());
        QCOMPARE(chip.shownTexts(), QStringList{QStringLiteral("Department 7")});
        // The hint must equal what the shared pill painter measures for the same font, text and
        // style, or layout and drawing would disagree about the width.
        QCOMPARE(chip.sizeHint().width(),
                 pill::sizeFor(chip.font(), chip.text(), chip.pillStyle()).width());
        QVERIFY(chip.minimumSizeHint().width() < chip.sizeHint().width()); // a narrow card elides it

        const QJsonObject person{{"full_name", "Asha Rao"}, {"username", "asha@firm.in"}};
        WfIdentity who(person, 14, {});
        for (QWidget *w : who.findChildren<QWidget *>())
            QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->objectName()));
        // The colours are read from the palette, which is where a label coloured without a style
        // sheet has to carry them.
        QCOMPARE(child<QLabel>(&who, "wfIdentityName")->palette().color(QPalette::WindowText),
                 hr_look::color(hr_look::ink));
        QCOMPARE(child<QLabel>(&who, "wfIdentityEmail")->palette().color(QPalette::WindowText),
                 hr_look::color(hr_look::slate));

        WfCard::Options rest;
        WfCard::Options ticked;
        ticked.ticked = true;
        const QSize size(220, 90);
        // Draws one card twice: as a widget, then by its surface alone. Matching pixels show that
        // the shared drawing gives the same result as painting the surface directly.
        const auto drawn = [&](const WfCard::Options &o) {
            WfCard card(new QLabel(QString()), o);
            card.resize(size);
            // Both on a clear ground: the card as it paints itself, and its surface painted direct.
            QImage shot(size, QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::transparent);
            // DrawChildren without DrawWindowBackground keeps the widget's background out of the
            // picture, so what the card leaves clear stays transparent.
            card.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage direct(size, QImage::Format_ARGB32_Premultiplied);
            direct.fill(Qt::transparent);
            QPainter p(&direct);
            card.surface().paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
            // The painter has to finish before its image is copied into the returned pair.
            p.end();
            return std::pair{shot, direct};
        };
        for (int round = 0; round < 2; ++round) { // the second round comes from the cache
            const auto [restShot, restDirect] = drawn(rest);
            const auto [tickShot, tickDirect] = drawn(ticked);
            const QPoint centre(size.width() / 2, size.height() / 2);
            QCOMPARE(restShot.pixelColor(centre), restDirect.pixelColor(centre));
            QCOMPARE(tickShot.pixelColor(centre), tickDirect.pixelColor(centre));
            // Guards against the two looks being mixed up in the cache: if rest and ticked shared
            // an entry, these pixels would be equal.
            QVERIFY(restShot.pixelColor(centre) != tickShot.pixelColor(centre));
            // The middle of the top line, where a ticked card's border runs, so the border is
            // compared and not only the fill.
            const QPoint edge(size.width() / 2, 0);
            QCOMPARE(tickShot.pixelColor(edge), tickDirect.pixelColor(edge));
        }
    }

    // The shadow shows only where the card has room for it: a card filling its widget keeps
    // the corners behind its rounding clear (not a grey square), one with room beside a corner
    // shades it.
    void cardShadowNeedsRoom()
    {
        const QSize size(220, 90);
        // Returns one pixel near the card's bottom-left corner for a given margin, at rest or
        // hovered. Its alpha tells whether a shadow was painted there.
        const auto corner = [&](const QMargins &margin, bool hovered) {
            WfCard::Options o;
            o.margin = margin;
            // A card without onTap ignores hovering, so even an empty handler is needed for the
            // hovered case.
            o.onTap = [] {};
            WfCard card(new QLabel(QString()), o);
            card.resize(size);
            if (hovered) {
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                QCoreApplication::sendEvent(&card, &enter);
                QTest::qWait(400); // the hover's lift runs out
            }
            QImage shot(size, QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::transparent);
            card.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
            // Just inside the bottom-left corner of the card, outside its rounding.
            const QRect inner = QRect(QPoint(0, 0), size).marginsRemoved(margin);
            // bottomLeft() is the last pixel inside the rectangle. Margins of 4, 4, 4 and 12 on
            // 220 x 90 put it at (4, 77), so the sample is (5, 76) at rest and (5, 74) hovered,
            // two pixels higher to follow the lifted card.
            return shot.pixelColor(inner.bottomLeft() + QPoint(1, hovered ? -3 : -1));
        };
        for (bool hovered : {false, true}) {
            // The corner must be fully clear both at rest and hovered; even a faint shade would
            // show as a square edge behind the rounding.
            QCOMPARE(corner(QMargins(), hovered).alpha(), 0);
            QVERIFY(corner(QMargins(4, 4, 4, 12), hovered).alpha() > 0);
            // Room below only: the shadow under the card carries on round its corner.
            QVERIFY(corner(QMargins(0, 0, 0, 12), hovered).alpha() > 0);
        }
    }

    // A workforce pill is the one pill painter's: as wide as its text needs (icon included),
    // never squeezed below it by a layout, its whole text shown.
    void pillsShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("compact");
        QTest::newRow("days left") << QStringLiteral("11.5 left") << QString() << false;
        QTest::newRow("gap, compact") << QStringLiteral("2 gaps") << QString() << true;
        QTest::newRow("icon") << QStringLiteral("Pending approval") << QStringLiteral("schedule")
                              << false;
        QTest::newRow("icon, compact") << QStringLiteral("Paid") << QStringLiteral("check") << true;
    }

    void pillsShowTheirWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(bool, compact);
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        auto *pill = new WfPill(text, Qt::darkGreen, icon, compact);
        row->addWidget(pill);
        // Ten pixels are fewer than any of these texts need, so the pill's own minimum has to hold
        // against the layout.
        host.resize(10, 40); // a layout asked to squeeze it
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The pill shows its text in capitals, so the room it needs is measured on the capitals,
        // which are mostly wider than what was passed in.
        const QString shown = text.toUpper();
        QCOMPARE(pill->text(), shown);
        // Before :: only a namespace or type can be meant, so pill::sizeFor is found although the
        // local pointer has the same name.
        const int needs = pill::sizeFor(pill->font(), shown, pill->pillStyle(), pill).width();
        // Room is kept at the front exactly when there is an icon; a pill without one must not
        // carry an empty gap.
        QCOMPARE(pill->pillStyle().leading > 0, !icon.isEmpty());
        QVERIFY2(pill->width() >= needs, qPrintable(QString::number(pill->width())));
        // shownText() gives what is left of the text at the pill's real width; getting the whole
        // text back means that nothing was elided.
        QCOMPARE(pill::shownText(pill->font(), shown, pill->pillStyle(), pill->width(), pill),
                 shown);
        QVERIFY(pill->toolTip().isEmpty());
    }

    void avatarAndIdentity()
    {
        const QJsonObject emptyLogin{{"full_name", "Asha Rao"}, {"username", ""}};
        WfAvatar avatar(emptyLogin, 40);
        QCOMPARE(avatar.color().rgba(), 0xFF2563EBu);
        QCOMPARE(avatar.initials(), QStringLiteral("AR"));
        // Without a username key the full name decides the colour. An empty username does not lead
        // there: above, it gives the same colour as having no person at all.
        QCOMPARE(WfAvatar::colorFor(QJsonObject{{"full_name", "a"}}), Wf::tint("a"));
        QCOMPARE(WfAvatar::colorFor(std::nullopt).rgba(), 0xFF2563EBu);

        WfIdentity loginOnly(QJsonObject{{"username", "neha@x.in"}});
        QCOMPARE(loginOnly.findChild<QLabel *>(QStringLiteral("wfIdentityName"))->text(),
                 QStringLiteral("neha@x.in"));
        // The login already stands in for the missing name, so no second line is made to repeat
        // it.
        QVERIFY(!loginOnly.findChild<QLabel *>(QStringLiteral("wfIdentityEmail")));
        WfIdentity both(QJsonObject{{"full_name", "Neha"}, {"username", "neha@x.in"}});
        QVERIFY(both.findChild<QLabel *>(QStringLiteral("wfIdentityEmail")));
    }

    void snackReplacesTheOneShown()
    {
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        workforce_ui::wfSnack(window.get(), QStringLiteral("Saved"));
        // Follows the first message at once, with the error flag set. Only this one may remain,
        // and its text and kind show that it is not the earlier bar.
        workforce_ui::wfSnack(window.get(), QStringLiteral("Could not save"), true);
        QTRY_COMPARE(window->findChildren<SnackBar *>().size(), 1);
        SnackBar *bar = SnackBar::current(window.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Could not save"));
        QCOMPARE(bar->kind(), SnackBar::Kind::Error);
    }

    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        // Pressing the confirm button is the only way to a true; the other ways of leaving answer
        // false, so nothing is deleted by accident.
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("tap outside") << "outside" << false;
    }

    void confirmAnswers()
    {
        QFETCH(QString, how);
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        auto pending = hr_test::start(workforce_ui::wfConfirmDelete(
            window.get(), QStringLiteral("Delete this holiday?"),
            QStringLiteral("It goes for everyone.\nThis cannot be undone."),
            QStringLiteral("Delete holiday")));
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Delete this holiday?")));
        if (how == QLatin1String("confirm")) {
            auto *button = child<QPushButton>(dialog, QStringLiteral("wfConfirmButton"));
            QCOMPARE(button->text(), QStringLiteral("Delete holiday"));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (how == QLatin1String("cancel")) {
            QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("wfCancel")),
                              Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            auto *backdrop = DialogBackdrop::of(dialog);
            QVERIFY(backdrop);
            // A point close to the backdrop's corner, clear of the dialog itself.
            QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(3, 3));
        }
        QTRY_VERIFY(pending->done);
        QTEST(*pending->value, "answer");
    }

    void formDialogSubmitNeedsAction()
    {
        int submits = 0;
        WfFormDialog dialog({QStringLiteral("Add holiday"),
                             QStringLiteral("event"),
                             new QLabel(QStringLiteral("form")),
                             QStringLiteral("Save"),
                             [&submits] { ++submits; },
                             {},
                             420});
        // click() works on a dialog that has not been shown, so no window or event loop is needed
        // here.
        dialog.submitButton()->click();
        QCOMPARE(submits, 1);
        // Submitting runs the callback and does not accept the dialog; closing it is left to
        // whoever supplied the callback, for instance after a save went through.
        QVERIFY(!dialog.isVisible() || dialog.result() != QDialog::Accepted);
        // An empty callback turns the button off. That is how a dialog shows that it is busy and
        // takes no second submit.
        dialog.setSubmit(QStringLiteral("Sending…"), {});
        QVERIFY(!dialog.submitButton()->isEnabled());
        QCOMPARE(dialog.submitButton()->text(), QStringLiteral("Sending…"));
    }

    void formDialogKeepsItsPanelUnderItsOwnName()
    {
        // callers name their dialogs; the white panel must not depend on the name
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        // The dark background is there as contrast: if the panel were not painted, the sampled
        // pixel would be dark and not near white.
        window.setStyleSheet(QStringLiteral("QWidget#page{background:#102030;}"));
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *dialog = new WfFormDialog({QStringLiteral("Add a candidate"),
                                         QStringLiteral("person_add"),
                                         new QLabel(QStringLiteral("form")),
                                         QStringLiteral("Add"),
                                         [] {},
                                         {},
                                         420},
                                        &window);
        // Renamed after construction, so a panel style tied to the name the dialog was built with
        // would be lost at this point.
        dialog->setObjectName(QStringLiteral("addCandidateDialog"));
        auto shown = workforce_ui::wfShowDialog(dialog, &window);
        QTRY_VERIFY(dialog->isVisible());
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        // beside the cancel button, inside the panel's rounded edge
        QPushButton *cancel = dialog->findChild<QPushButton *>(QStringLiteral("wfCancel"));
        QVERIFY(cancel);
        // Twelve pixels left of the button at half its height, given in the window's coordinates
        // because it is the window that was grabbed.
        const QPoint at = cancel->mapTo(&window, QPoint(-12, cancel->height() / 2));
        // The grabbed image is in device pixels: at a ratio of 2, the point (100, 50) is found at
        // (200, 100).
        const QColor panel = shot.pixelColor(at * shot.devicePixelRatio());
        QVERIFY2(panel.lightness() > 240, qPrintable(panel.name()));
        dialog->reject();
    }
};
NORVANE_TEST(TstWorkforceControls)

#include "tst_workforce_frame.moc"
