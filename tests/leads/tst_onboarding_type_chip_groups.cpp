/*
 * Checks how onboarding type chips are laid out in headed groups, one per side. init() makes a
 * fresh window, showGroups() puts a groups widget in it with a builder that records each code it
 * is asked for, and the tests then find headings and chip holders by object name and measure their
 * positions. Positions mean something only once the window has been shown and laid out, so tests
 * get their widget through showGroups().
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/leads/widgets/onboarding_type_chip_groups.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// In the order the groups must appear from top to bottom. The same strings end the object names
// used for lookup.
const QStringList kSides{"CLIENT", "ASSOCIATE", "INTRODUCER"};

QLabel *typeHeading(const QWidget *root, const QString &side)
{
    return norvane::test::findChildWidget<QLabel>(root,
                                                  QStringLiteral("onboardingTypeHeading_") + side);
}

QWidget *typeChips(const QWidget *root, const QString &side)
{
    return norvane::test::findChildWidget<QWidget>(root,
                                                   QStringLiteral("onboardingTypeChips_") + side);
}

// The chips of one group, left to right.
QStringList chipCodes(const QWidget *holder)
{
    // findChildren() follows the object tree, not the screen, hence the sort by x(). This gives
    // the reading order only while a group's chips stand on one line.
    QList<QPushButton *> chips = holder->findChildren<QPushButton *>();
    std::sort(chips.begin(), chips.end(),
              [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
    QStringList out;
    // Cuts off the prefix the test builder put on, so "typeChip_CLIENT" becomes "CLIENT".
    for (const QPushButton *c : chips)
        out << c->objectName().mid(QStringLiteral("typeChip_").size());
    return out;
}

} // namespace

class TstOnboardingTypeChipGroups : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Codes passed to the builder, in call order, since the last clear.
    QStringList m_built;

    // Shows a new groups widget in the window and returns it. The window's layout gives it a
    // parent, so cleanup() deletes it along with the window. If the window is not exposed in time
    // there is only a warning, and the checks go on.
    OnboardingTypeChipGroups *showGroups(const OnboardingTypeChipGroups::Options &options)
    {
        // rebuild() calls the builder again after showGroups() has returned, so it captures only
        // the test object and no locals.
        auto builder = [this](QWidget *parent, const QString &code) -> QWidget * {
            m_built << code;
            auto *chip = new QPushButton(code, parent);
            chip->setObjectName(QStringLiteral("typeChip_") + code);
            return chip;
        };
        auto *groups = new OnboardingTypeChipGroups(builder, options);
        m_window->layout()->addWidget(groups);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qWarning("window not exposed");
        return groups;
    }

private slots:
    void init()
    {
        m_built.clear();
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        // Keeps spare window height below the groups. Without it the layout could stretch them
        // over the 600 px, and the measured gaps might no longer match the options.
        layout->setAlignment(Qt::AlignTop);
        m_window->resize(900, 600);
    }

    void cleanup() { m_window.reset(); }

    // Three headed groups in side order, each with the chips the builder drew for its codes.
    void groupsInSideOrder()
    {
        auto *groups = showGroups(OnboardingTypeChipGroups::addLeadOptions());
        QCOMPARE(m_built, (QStringList{"CLIENT", "ASSOCIATE_CLIENT", "ASSOCIATE",
                                       "ASSOCIATE_AS_CLIENT", "INTRODUCER"}));
        const QStringList headings{"Client Type", "Associate Type", "Introducer Type"};
        const QList<QStringList> codes{
            {"CLIENT", "ASSOCIATE_CLIENT"}, {"ASSOCIATE", "ASSOCIATE_AS_CLIENT"}, {"INTRODUCER"}};
        // Starts below zero so that a first heading at y = 0 still passes the strict comparison.
        int lastBottom = -1;
        for (int i = 0; i < kSides.size(); ++i) {
            QLabel *heading = typeHeading(groups, kSides.at(i));
            QWidget *chips = typeChips(groups, kSides.at(i));
            QVERIFY(heading && chips);
            QCOMPARE(heading->text(), headings.at(i));
            QCOMPARE(chipCodes(chips), codes.at(i));
            QVERIFY2(heading->y() > lastBottom, qPrintable(kSides.at(i)));
            QVERIFY(chips->y() > heading->y());
            lastBottom = chips->geometry().bottom();
        }

        // Cleared so that the count of 5 covers the rebuild alone; otherwise the first build would
        // make it 10.
        m_built.clear();
        groups->rebuild();
        QCOMPARE(m_built.size(), 5);
        // Retried while events run, because replaced chips may be deleted later rather than at
        // once. Until they are gone, old and new chips are counted together.
        QTRY_COMPARE(groups->findChildren<QPushButton *>().size(), 5);
    }

    void gapsOfEachUse_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("headerGap");
        QTest::addColumn<int>("groupGap");
        QTest::newRow("add-lead panel") << 0 << 4 << 8;
        QTest::newRow("lead edit form") << 1 << 6 << 12;
        QTest::newRow("lead filters") << 2 << 6 << 14;
    }

    // The heading gap under every heading, the group gap before every group but the first,
    // and the chip spacing between chips on one line.
    void gapsOfEachUse()
    {
        QFETCH(int, use);
        QFETCH(int, headerGap);
        QFETCH(int, groupGap);
        using G = OnboardingTypeChipGroups;
        // Turns the row's number into options, as the table holds plain ints. Any number other
        // than 0 or 1 means the filters, so a fourth use needs a branch here.
        const G::Options options = use == 0   ? G::addLeadOptions()
                                   : use == 1 ? G::editLeadOptions()
                                              : G::filterOptions();
        QCOMPARE(options.headerGap, headerGap);
        QCOMPARE(options.groupGap, groupGap);
        auto *groups = showGroups(options);
        int previousChipsEnd = -1;
        for (const QString &side : kSides) {
            QLabel *heading = typeHeading(groups, side);
            QWidget *chips = typeChips(groups, side);
            // For example, with gaps of 4 and 8, a heading at y = 0 that is 16 high puts its chips
            // at 20; if they are 24 high they end at 44, and the next heading starts at 52.
            QCOMPARE(chips->y() - (heading->y() + heading->height()), headerGap);
            if (previousChipsEnd >= 0)
                QCOMPARE(heading->y() - previousChipsEnd, groupGap);
            previousChipsEnd = chips->y() + chips->height();
        }
        // The chip spacing is 8 px in all three uses, so it is not a column of the table.
        QWidget *first = groups->findChild<QWidget *>(QStringLiteral("typeChip_CLIENT"));
        QWidget *second = groups->findChild<QWidget *>(QStringLiteral("typeChip_ASSOCIATE_CLIENT"));
        QCOMPARE(first->y(), second->y());
        QCOMPARE(second->x() - (first->x() + first->width()), 8);
    }

    void headingStyles()
    {
        auto *plain = showGroups(OnboardingTypeChipGroups::editLeadOptions());
        QLabel *heading = typeHeading(plain, QStringLiteral("ASSOCIATE"));
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0x64, 0x74, 0x8B));
        QCOMPARE(heading->font().weight(), QFont::Bold);
        // 0.6 px is 38.4 steps of 1/64, stored as 38, which reads back as 0.59375. The tolerance
        // of 0.02 covers that.
        QVERIFY(qAbs(heading->font().letterSpacing() - 0.6) < 0.02); // kept in 1/64 px

        // The first groups widget is still in the window and has the same object names. The
        // lookups stay apart because each one starts from its own groups widget.
        auto *filters = showGroups(OnboardingTypeChipGroups::filterOptions());
        heading = typeHeading(filters, QStringLiteral("INTRODUCER"));
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0x94, 0xA3, 0xB8));
        QCOMPARE(heading->font().weight(), QFont::ExtraBold);
        QVERIFY(qAbs(heading->font().letterSpacing() - 0.5) < 0.02);
    }
};

NORVANE_TEST(TstOnboardingTypeChipGroups)
#include "tst_onboarding_type_chip_groups.moc"
