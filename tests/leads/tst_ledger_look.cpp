/*
 * Pins the look of the ledger widgets: the label and colour pair of a status code, the default
 * text styles, and the product chip's text, icon, style sheet and clicks. Qt Test runs a slot once
 * per row of the slot with the same name plus "_data", and QFETCH finds a value by column name, so
 * names and types must agree between the two. Colours are compared as lower-case "#rrggbb"
 * strings, the form QColor::name() returns.
 */
#include "support/norvane_test.h"

#include "core/theme/app_theme.h"
#include "features/leads/widgets/ledger_colors.h"
#include "features/leads/widgets/ledger_product_chip.h"
#include "features/leads/widgets/ledger_type.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TstLedgerLook : public QObject
{
    Q_OBJECT

private slots:
    void statuses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fill");
        QTest::newRow("new") << "NEW"
                             << "New"
                             << "#0369a1"
                             << "#e0f0f9";
        // This grey pair is also the one unknown codes get in the last rows, so here only the
        // label shows that NOT_CONNECTED was recognised.
        QTest::newRow("attempted") << "NOT_CONNECTED"
                                   << "Attempted"
                                   << "#64748b"
                                   << "#f1f5f9";
        QTest::newRow("engaged") << "INTERESTED"
                                 << "Engaged"
                                 << "#6d4aa0"
                                 << "#ede5f5";
        QTest::newRow("prospect") << "FOLLOW_UP"
                                  << "Prospect"
                                  << "#b45309"
                                  << "#fceed3";
        // INTERESTED, PENDING_ONBOARDING, PENDING_APPROVAL and LMS_ONBOARDING share one colour
        // pair. The label alone tells them apart, so a mix-up between them fails on the label
        // check, not on the colours.
        QTest::newRow("pending onboarding") << "PENDING_ONBOARDING"
                                            << "Pending onboarding"
                                            << "#6d4aa0"
                                            << "#ede5f5";
        QTest::newRow("pending approval") << "PENDING_APPROVAL"
                                          << "Pending approval"
                                          << "#6d4aa0"
                                          << "#ede5f5";
        QTest::newRow("lms onboarding") << "LMS_ONBOARDING"
                                        << "LMS onboarding"
                                        << "#6d4aa0"
                                        << "#ede5f5";
        QTest::newRow("converted") << "CONVERTED"
                                   << "Converted"
                                   << "#00b853"
                                   << "#dff7e9";
        QTest::newRow("lost") << "LOST"
                              << "Lost"
                              << "#dc2626"
                              << "#fbe1e1";
        // Codes are compared exactly: another case or blanks make an unknown code.
        QTest::newRow("lower case") << "new"
                                    << "new"
                                    << "#64748b"
                                    << "#f1f5f9";
        // An unknown code comes back as its own label, unchanged: the leading blank stays, and the
        // colours are the grey pair rather than the red of LOST.
        QTest::newRow("padded") << " LOST"
                                << " LOST"
                                << "#64748b"
                                << "#f1f5f9";
        QTest::newRow("empty") << ""
                               << ""
                               << "#64748b"
                               << "#f1f5f9";
    }

    void statuses()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, fill);
        QCOMPARE(LedgerColors::statusLabel(code), label);
        // The pair is ordered text colour first, fill second. Returning them the other way round
        // would fail both name checks below.
        const auto [fg, bg] = LedgerColors::forStatus(code);
        QCOMPARE(fg.name(), text);
        QCOMPARE(bg.name(), fill);
        // name() leaves the alpha channel out, so a half-transparent colour would pass the two
        // checks above. Opacity therefore needs checks of its own.
        QCOMPARE(fg.alpha(), 255);
        QCOMPARE(bg.alpha(), 255);
    }

    // Calls with only a size show the defaults for weight and colour; the call with three
    // arguments shows that both can be replaced. The last check compares pixel sizes.
    // QFont::pixelSize() gives -1 for a font sized in points, and -1 > -1 is false, so it also
    // requires fonts sized in pixels.
    void textStyles()
    {
        const TextStyle display = LedgerType::display(20);
        QCOMPARE(display.font.weight(), QFont::DemiBold);
        QCOMPARE(display.color.name(), QStringLiteral("#1e293b"));
        QCOMPARE(display.font.family(), AppTheme::serifFamily());

        const TextStyle ui = LedgerType::ui(13);
        QCOMPARE(ui.font.weight(), QFont::Medium);
        QCOMPARE(ui.color.name(), QStringLiteral("#1e293b"));
        QCOMPARE(ui.font.family(), AppTheme::sansFamily());

        // The weight is passed as a plain number on QFont's scale, where 700 is Bold.
        const TextStyle custom = LedgerType::ui(13, QColor(Qt::red), 700);
        QCOMPARE(custom.font.weight(), QFont::Bold);
        QCOMPARE(custom.color, QColor(Qt::red));
        // Larger nominal sizes give larger text.
        QVERIFY(LedgerType::display(24).font.pixelSize() >
                LedgerType::display(12).font.pixelSize());
    }

    void productChip_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("withAction");
        QTest::newRow("plain") << false << false << true;
        QTest::newRow("selected") << true << false << true;
        // A locked chip that has an action must still be enabled and pass on both clicks; the lock
        // changes the icon, not the behaviour.
        QTest::newRow("locked with action") << true << true << true;
        QTest::newRow("no action") << false << false << false;
    }

    void productChip()
    {
        QFETCH(bool, selected);
        QFETCH(bool, locked);
        QFETCH(bool, withAction);
        QWidget parent;
        int taps = 0;
        // Stays empty in the "no action" row. An empty function is how a caller says the chip does
        // nothing, and the chip must then be disabled.
        std::function<void()> onTap;
        if (withAction)
            onTap = [&taps] { ++taps; };
        // The cast gives null if the factory returns something other than a QPushButton. The
        // QVERIFY after it then leaves the test before the pointer is used.
        auto *chip = qobject_cast<QPushButton *>(
            ledgerProductChip(&parent, QStringLiteral("UNLISTED_SHARE"),
                              QStringLiteral("Pre-IPO & Unlisted"), selected, locked, onTap));
        QVERIFY(chip);
        // The caller's label is drawn (the "&" as text), never the code.
        QCOMPARE(chip->text(), QStringLiteral("Pre-IPO && Unlisted"));
        QCOMPARE(chip->font().weight(), QFont::DemiBold);
        QCOMPARE(chip->icon().isNull(), !locked);
        const QString sheet = chip->styleSheet();
        // Selection swaps fill and border together: the blue fill and blue border appear only when
        // selected, the grey border only when not. The search is on raw text, so other spacing or
        // upper-case hex digits in the sheet would fail here even if the chip looked the same.
        QCOMPARE(sheet.contains(QStringLiteral("#e1eaf3")), selected);
        QCOMPARE(sheet.contains(QStringLiteral("border: 1px solid #004b93")), selected);
        QCOMPARE(sheet.contains(QStringLiteral("border: 1px solid #e2e8f0")), !selected);
        QCOMPARE(chip->isEnabled(), withAction);
        // click() does nothing on a disabled button, so the count stays 0 without an action. With
        // one, two clicks must give 2, which shows that the first click neither disables the chip
        // nor uses up the action.
        chip->click();
        chip->click();
        // Every tap reaches the action, whatever the chip's state.
        QCOMPARE(taps, withAction ? 2 : 0);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
NORVANE_TEST(TstLedgerLook)
#include "tst_ledger_look.moc"
