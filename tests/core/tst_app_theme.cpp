/*
 * Checks the theme at three levels: the values the theme functions return, the font faces and icon
 * glyphs those values resolve to, and the pixels that styled widgets draw. The fonts are loaded
 * once before the first test, and the font, icon and drawing tests build on that. The drawing
 * tests put their widget in a StyledWindow, activate it, settle the keyboard focus and then sample
 * single pixels, because the outline colour and thickness depend on focus. Table tests take their
 * rows from the function of the same name ending in _data.
 */
#include "support/norvane_test.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QResource>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

namespace {

// Returns false if the window does not become active in time, so callers wrap it in QVERIFY. Focus
// needs an active window: without this the hasFocus() waits in the drawing tests would run out.
bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The colour shown at (x, y) of w, as drawn in its window.
QColor pixel(QWidget *w, int x, int y)
{
    // Grabbing the whole window, not just w, brings in what lies behind w, such as the window
    // background showing past a rounded corner. The point is mapped to window coordinates to
    // match. Each call renders again, so a sample reflects the state at that moment.
    QWidget *window = w->window();
    return window->grab().toImage().pixelColor(w->mapTo(window, QPoint(x, y)));
}

// A window with the application style sheet on it (not on the whole test application), a
// field to inspect and a second field to move the focus to.
struct StyledWindow
{
    QWidget window;
    // Has no parent here; adding it to the layout below gives it to the window, which then deletes
    // it.
    QLineEdit *other = new QLineEdit;

    // The field must be created with new and have no other owner: the layout makes it a child of
    // the window, and the window deletes it when this struct goes out of scope.
    explicit StyledWindow(QWidget *field)
    {
        window.setStyleSheet(AppTheme::applicationStyleSheet());
        // premiumDecoration reads the Window colour back from this palette to recognise the
        // background at a corner.
        window.setPalette(AppTheme::lightTheme().palette);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(320, 200);
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. The class sits in a .cpp file and
// uses Q_OBJECT, so the moc output has to be included after it, at the end.
class TstAppTheme : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the other slots. The family names, headings and icon glyphs checked below
    // need the bundled faces to be registered by then.
    void initTestCase() { AppTheme::loadFonts(); }

    void bundledFontsResolve()
    {
        QCOMPARE(AppTheme::sansFamily(), QStringLiteral("Inter"));
        QCOMPARE(AppTheme::serifFamily(), QStringLiteral("Lora"));
        QVERIFY(QFile::exists(QStringLiteral(":/fonts/Lora-OFL.txt")));

        const AppTheme::Theme theme = AppTheme::lightTheme();
        // QFontInfo describes the font that was matched, not the one asked for, so a face that
        // failed to load shows up here as another family.
        QCOMPARE(QFontInfo(theme.bodyMedium.font).family(), AppTheme::sansFamily());
        QCOMPARE(QFontInfo(theme.titleLarge.font).weight(), theme::weightSemiBold);
        QVERIFY(AppTheme::applicationStyleSheet().contains(QLatin1String("font-family: \"Lora\"")));
    }

    // The bundled faces are stored uncompressed and registered from the program's bytes, not
    // copied onto the heap (a few MB that every run would hold).
    void bundledFontsAreReadInPlace()
    {
        for (const QString &file : {QStringLiteral("Inter-Regular.otf"),
                                    QStringLiteral("Lora-Bold.woff2"),
                                    QStringLiteral("MaterialIcons-Regular.ttf")}) {
            const QResource resource(QStringLiteral(":/fonts/") + file);
            QVERIFY2(resource.isValid(), qPrintable(file));
            // The bytes of an uncompressed resource can be used where they lie; a compressed one
            // would first have to be unpacked into memory of its own.
            QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        }
        const QResource lora(QStringLiteral(":/fonts/Lora-Bold.woff2"));
        // Registers the face under an id of its own, which is removed again below so that this
        // test adds nothing lasting to the font database.
        const int id = AppTheme::addResourceFont(lora.fileName());
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Lora")});
        QVERIFY(QFontDatabase::removeApplicationFont(id));
        // A missing file is reported as -1, the value QFontDatabase also uses for a failed
        // registration, so callers can test for id >= 0.
        QCOMPARE(AppTheme::addResourceFont(QStringLiteral(":/fonts/none.ttf")), -1);
    }

    // Headings are drawn from the bundled Lora file of their weight: no fallback family and no
    // weight synthesised from another file.
    void headingsUseBundledLora_data()
    {
        // The column names and types must match the QFETCH lines of the test that reads them.
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("weight");
        const AppTheme::Theme t = AppTheme::lightTheme();
        QTest::newRow("display large") << t.displayLarge.font << theme::weightBold;
        QTest::newRow("display small") << t.displaySmall.font << theme::weightBold;
        QTest::newRow("headline large") << t.headlineLarge.font << theme::weightSemiBold;
        QTest::newRow("headline small") << t.headlineSmall.font << theme::weightSemiBold;
    }

    void headingsUseBundledLora()
    {
        QFETCH(QFont, font);
        QFETCH(int, weight);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Lora"));
        QCOMPARE(info.weight(), weight);
        // True only when the matched font meets the request in full, so a near match fails even if
        // the family is right.
        QVERIFY(info.exactMatch());

        // A QRawFont stands for one physical face and does not merge in fallback fonts, so the
        // character checks below answer for Lora alone. QFontInfo could not show that.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), QStringLiteral("Lora"));
        QCOMPARE(raw.weight(), weight);
        QVERIFY(raw.supportsCharacter(QLatin1Char('N')));
        QVERIFY(raw.supportsCharacter(QChar(0x00E9))); // é
    }

    // Pixel-sized theme fonts scale their pixels; a point size of -1 is never multiplied.
    void scaledFontKeepsItsUnit_data()
    {
        // In each row one of pixels and points is 0, meaning unused, and the wanted size in the
        // other unit is -1, which is what QFont returns for a unit it was not set in.
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<int>("wantPixels");
        QTest::addColumn<qreal>("wantPoints");
        // 14 * 1.3 = 18.2 gives 18, and in the next row 13 * 0.85 = 11.05 gives 11.
        QTest::newRow("pixels up") << 14 << 0.0 << 1.3 << 18 << -1.0;
        QTest::newRow("pixels down") << 13 << 0.0 << 0.85 << 11 << -1.0;
        // 1 * 0.1 = 0.1 would end up as 0, which is no valid pixel size, so the result is held at
        // 1.
        QTest::newRow("never below one pixel") << 1 << 0.0 << 0.1 << 1 << -1.0;
        QTest::newRow("points") << 0 << 10.0 << 1.2 << -1 << 12.0;
    }
    void scaledFontKeepsItsUnit()
    {
        QFETCH(int, pixels);
        QFETCH(qreal, points);
        QFETCH(qreal, factor);
        QFETCH(int, wantPixels);
        QFETCH(qreal, wantPoints);
        // Qt only prints a warning when a font gets a point size of zero or less. This turns that
        // warning into a failure, and must come before the font calls it watches.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
        QFont font;
        if (pixels > 0)
            font = theme::sansFont(pixels, QFont::Normal);
        else
            font.setPointSizeF(points);
        const QFont scaled = theme::scaledFont(font, factor);
        QCOMPARE(scaled.pixelSize(), wantPixels);
        QCOMPARE(scaled.pointSizeF(), wantPoints);
    }

    void lightThemeIsANewValueEachTime()
    {
        // Changes a font and a palette colour in one copy: comparison must notice the change, and
        // a fresh call must still return the original colour.
        AppTheme::Theme first = AppTheme::lightTheme();
        QCOMPARE(first, AppTheme::lightTheme());
        first.titleLarge.font.setPixelSize(99);
        first.palette.setColor(QPalette::Window, Qt::black);
        QVERIFY(!(first == AppTheme::lightTheme()));
        QCOMPARE(AppTheme::lightTheme().palette.color(QPalette::Window),
                 theme::color(theme::pageBackground));
    }

    // Style sheet colour values: hex for opaque colours, rgba with a 0-255 alpha otherwise,
    // and the style sheet parser reads both back as the same colour.
    void colourValuesForStyleSheets_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("value");
        QTest::newRow("opaque") << theme::color(theme::primary) << "#004b93";
        QTest::newRow("white") << QColor(Qt::white) << "#ffffff";
        // Half opacity is 0.5 * 255 = 127.5, expected as 128.
        QTest::newRow("translucent")
            << theme::color(theme::primary, 0.5) << "rgba(0, 75, 147, 128)";
        // The alpha is written as the whole number 13, not as a fraction of about 0.05.
        QTest::newRow("faint black") << QColor(0, 0, 0, 13) << "rgba(0, 0, 0, 13)";
        QTest::newRow("transparent") << QColor(10, 20, 30, 0) << "rgba(10, 20, 30, 0)";
    }

    void colourValuesForStyleSheets()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, value);
        QCOMPARE(theme::css(colour), value);
        // The packed form carries its alpha too, so both ways of passing the colour must give the
        // same text.
        QCOMPARE(theme::css(colour.rgba()), value);

        QWidget widget;
        widget.setStyleSheet(QStringLiteral("QWidget { color: %1; }").arg(value));
        // Style sheets take effect when a widget is polished, normally on first show. Forcing it
        // here lets the palette be read without showing the widget.
        widget.ensurePolished();
        QCOMPARE(widget.palette().color(QPalette::WindowText).rgba(), colour.rgba());
    }

    void iconGlyphsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("codepoint"); // 0: unknown
        QTest::newRow("plain") << "notifications" << 0xe7f4u;
        // A style ending does not select another glyph: this row expects the same code point as
        // the plain name.
        QTest::newRow("rounded style") << "notifications_rounded" << 0xe7f4u;
        QTest::newRow("outlined style") << "search_outlined" << 0xe8b6u;
        QTest::newRow("logout") << "logout" << 0xe9bau;
        QTest::newRow("unknown") << "no_such_icon" << 0u;
        // With the ending taken off no name is left, and that must count as unknown too.
        QTest::newRow("suffix only") << "_rounded" << 0u;
    }

    void iconGlyphsByName()
    {
        QFETCH(QString, name);
        QFETCH(uint, codepoint);
        const QString glyph = icons::glyph(name);
        if (codepoint == 0) {
            QVERIFY(glyph.isEmpty());
            // An unknown name gives a null icon, not a blank picture, so callers can test for it.
            QVERIFY(icons::icon(name, Qt::red).isNull());
            return;
        }
        // Comparing the whole list also proves that the glyph is a single code point with nothing
        // after it.
        QCOMPARE(glyph.toUcs4(), QList<uint>{codepoint});
        // A right code point is not enough: the icon font must contain it, or a fallback or a
        // placeholder box would be drawn.
        QVERIFY(QFontMetrics(icons::font()).inFontUcs4(codepoint));
    }

    void iconIsDrawnInItsColour()
    {
        QCOMPARE(QFontInfo(icons::font()).family(), QLatin1String(theme::iconFamilyName));
        const QImage image =
            icons::icon(QStringLiteral("search"), Qt::red, 24).pixmap(24, 24).toImage();
        // Smoothed edge pixels fall in neither count. Both counts are needed: an empty picture has
        // no red, while a solid square has red but nothing clear. The limits are loose, to allow
        // for differences in rendering.
        int red = 0, clear = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255 && c.red() == 255 && c.green() == 0)
                    ++red;
                else if (c.alpha() == 0)
                    ++clear;
            }
        }
        QVERIFY2(red > 20, "the glyph was not drawn");
        QVERIFY(clear > 100);
    }

    // Kept icons: the same ask gives the same picture; another colour, size or name is its own.
    void iconsAreKeptByNameColourAndSize()
    {
        const QIcon first = icons::icon(QStringLiteral("search"), Qt::red, 24);
        // Copies of a QIcon share one cache key, while an icon built separately gets a new one.
        // Equal keys therefore show that the kept icon was returned.
        QCOMPARE(icons::icon(QStringLiteral("search"), Qt::red, 24).cacheKey(), first.cacheKey());
        const QIcon blue = icons::icon(QStringLiteral("search"), Qt::blue, 24);
        QVERIFY(blue.cacheKey() != first.cacheKey());
        const QImage image = blue.pixmap(24, 24).toImage();
        bool anyBlue = false, anyRed = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                anyBlue |= c.alpha() == 255 && c.blue() == 255 && c.red() == 0;
                // Faint edge pixels count here, unlike for blue, so even a slight red fringe from
                // the other icon is caught.
                anyRed |= c.alpha() > 0 && c.red() > 0;
            }
        }
        QVERIFY(anyBlue && !anyRed);
        QVERIFY(icons::icon(QStringLiteral("search"), Qt::red, 18).cacheKey() != first.cacheKey());
        QVERIFY(icons::icon(QStringLiteral("close"), Qt::red, 24).cacheKey() != first.cacheKey());
        // Asked for 64 x 64, an icon made at 18 still answers 18 x 18: it is not enlarged.
        QCOMPARE(icons::icon(QStringLiteral("search"), Qt::red, 18).actualSize(QSize(64, 64)),
                 QSize(18, 18));
    }

    void slimScrollBarsWithoutArrows()
    {
        auto *area = new QScrollArea;
        auto *content = new QWidget;
        // Larger than the 320 x 200 window, so the area has to show its scroll bars.
        content->setMinimumSize(1000, 1000);
        area->setWidget(content);
        StyledWindow w(area);
        QVERIFY(activate(&w.window));
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->width(), theme::scrollbarThickness);

        // No arrow buttons: the groove runs the whole bar, so the thumb touches its top.
        QStyleOptionSlider opt;
        // The bar's own initStyleOption is protected, so the option is filled by hand from its
        // public values. The style works out the groove and thumb from these fields.
        opt.initFrom(bar);
        opt.orientation = Qt::Vertical;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        // At the minimum the thumb belongs at the very start of the groove, which makes the
        // expected top 0.
        opt.sliderPosition = bar->minimum();
        opt.sliderValue = bar->minimum();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                          QStyle::SC_ScrollBarGroove, bar);
        QCOMPARE(groove.height(), bar->height());
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                         QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(thumb.top(), 0);
    }

    // A tool button that opens its menu at once (a "more" button) draws no drop-down arrow in
    // its corner: it looks the same as the button without a menu.
    void menuButtonsDrawNoArrow()
    {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        auto *withMenu = new QToolButton;
        auto *plain = new QToolButton;
        // Both buttons get the same icon, flags and size, so the menu is the only difference the
        // picture comparison can show.
        for (QToolButton *b : {withMenu, plain}) {
            b->setIcon(icons::icon(QStringLiteral("more_vert")));
            b->setAutoRaise(true);
            b->setFixedSize(32, 32);
            row->addWidget(b);
        }
        // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
        withMenu->setMenu(new QMenu(withMenu));
        withMenu->setPopupMode(QToolButton::InstantPopup);
        StyledWindow w(box);
        QVERIFY(activate(&w.window));
        QCOMPARE(withMenu->grab().toImage(), plain->grab().toImage());
    }

    void themedFieldOutline()
    {
        auto *field = new QLineEdit;
        StyledWindow w(field);
        QVERIFY(activate(&w.window));
        // An active window may already have given the field focus, so focus is moved away before
        // the resting outline is sampled.
        w.other->setFocus();
        QTRY_VERIFY(w.other->hasFocus());
        // Halfway along the top edge, clear of the rounded corners. Row 0 is the outermost pixel:
        // at rest the outline is one pixel thick, with focus it is two.
        const int mid = field->width() / 2;

        QCOMPARE(pixel(field, mid, 0), theme::color(theme::fieldBorder));
        QCOMPARE(pixel(field, mid, 1), theme::color(theme::surface));

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(pixel(field, mid, 0), theme::color(theme::primary));
        QCOMPARE(pixel(field, mid, 1), theme::color(theme::primary));
        QCOMPARE(pixel(field, mid, 2), theme::color(theme::surface));

        w.other->setFocus();
        // The error colour is checked without focus, and clearing the error must bring back the
        // resting border.
        AppTheme::setFieldError(field, true);
        QCOMPARE(pixel(field, mid, 0), theme::color(theme::error));
        AppTheme::setFieldError(field, false);
        QCOMPARE(pixel(field, mid, 0), theme::color(theme::fieldBorder));
    }

    void premiumDecoration()
    {
        auto *box = new QComboBox;
        box->addItems({QStringLiteral("Equity"), QStringLiteral("Debt")});
        // With no current item the box shows its placeholder text, which the decoration supplies.
        box->setCurrentIndex(-1);
        StyledWindow w(box);
        const AppTheme::InputDecoration decoration = AppTheme::premiumInputDecoration();
        decoration.apply(box);
        QVERIFY(activate(&w.window));
        w.other->setFocus();
        QTRY_VERIFY(w.other->hasFocus());
        const int mid = box->width() / 2;

        QCOMPARE(box->placeholderText(), QStringLiteral("Select Type"));
        QCOMPARE(pixel(box, mid, 0), theme::color(theme::grey200));
        QCOMPARE(pixel(box, mid, 1), theme::color(theme::grey50));
        // Corners rounded 16: well outside the outline at (3, 3), which a 12 radius would touch.
        QCOMPARE(pixel(box, 3, 3), w.window.palette().color(QPalette::Window));

        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(pixel(box, mid, 0), theme::color(theme::primary));
        QCOMPARE(pixel(box, mid, 1), theme::color(theme::primary));
        QCOMPARE(pixel(box, mid, 2), theme::color(theme::grey50));

        // The label is looked up by object name, so that name is part of what the decoration must
        // keep.
        auto *icon = box->findChild<QLabel *>(QStringLiteral("prefixIcon"));
        QVERIFY(icon);
        const QImage glyph = icon->pixmap().toImage();
        // One pixel of exactly the primary colour is enough, and the search stops there; blended
        // edge pixels do not match.
        bool primaryInk = false;
        for (int y = 0; y < glyph.height() && !primaryInk; ++y)
            for (int x = 0; x < glyph.width() && !primaryInk; ++x)
                primaryInk = glyph.pixelColor(x, y) == theme::color(theme::primary);
        QVERIFY2(primaryInk, "the prefix icon is not drawn in the primary colour");
    }
};

NORVANE_TEST(TstAppTheme)
#include "tst_app_theme.moc"
