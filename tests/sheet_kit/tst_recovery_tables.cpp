/*
 * Checks the table side of the sheet kit and its pelliton widgets: how values become cell text,
 * how grids, panels, tabs and tables share out the width, and how a page validates and saves. Pure
 * functions run against value tables or direct comparisons, while widgets are shown and then
 * measured, clicked or sampled by pixel. Expected colours come from the test support's own list,
 * so a wrong constant in the kit is noticed. Two helpers feed the tests: one turns a JSON snippet
 * into a value, the other builds a model with predictable cell texts.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_recovery_support.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/pelliton_page.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_tabs.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
namespace kit = recovery_test::kit;
using namespace recovery_table_widgets;
using recovery_test::near;
using recovery_test::pixel;

namespace {

// QJsonDocument takes only an array or an object at the top, so a bare value is wrapped first: 5
// becomes [5] and element 0 is returned. Malformed input gives an empty array, and at(0) is then
// an undefined value instead of a crash.
QJsonValue parseValue(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// A table model of texts (tests only).
QStandardItemModel *rows(const QStringList &headings, int count, QObject *parent)
{
    // The model belongs to parent, so callers do not delete it. The column count is fixed by the
    // headings before any row is added.
    auto *model = new QStandardItemModel(0, static_cast<int>(headings.size()), parent);
    model->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < count; ++r) {
        QList<QStandardItem *> row;
        // The text names its own place, so row 2, column 1 reads "r2c1". The model takes over the
        // items with appendRow().
        for (int c = 0; c < headings.size(); ++c)
            row.append(new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        model->appendRow(row);
    }
    return model;
}

} // namespace

// Qt Test runs all slots on one object. Models that are given this as parent therefore live until
// the whole class is done, longer than the views made inside a single test.
class TstRecoveryTables : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts fix these rules: a missing or blank value stays blank, a number gets two
    // decimals and Indian grouping, and text that does not read as an amount is passed through
    // unchanged.
    void money_data()
    {
        QTest::addColumn<QString>("json"); // one JSON value; empty for absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << QString();
        QTest::newRow("null") << QStringLiteral("null") << QString();
        QTest::newRow("empty text") << QStringLiteral("\"\"") << QString();
        QTest::newRow("spaces") << QStringLiteral("\"   \"") << QString();
        QTest::newRow("five") << QStringLiteral("5") << QStringLiteral("₹5.00");
        // Zero is a real amount and must not be treated like a missing one.
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("₹0.00");
        QTest::newRow("text 12.5") << QStringLiteral("\"12.5\"") << QStringLiteral("₹12.50");
        QTest::newRow("grouped text") << QStringLiteral("\"1,000\"") << QStringLiteral("₹1,000.00");
        QTest::newRow("lakh text, half paise")
            << QStringLiteral("\"1,50,000.005\"") << QStringLiteral("₹1,50,000.01");
        QTest::newRow("words unchanged") << QStringLiteral("\"n/a\"") << QStringLiteral("n/a");
        // The last three digits form one group and those before it go in pairs, so 1234567.5
        // becomes 12,34,567.50.
        QTest::newRow("lakhs") << QStringLiteral("1234567.5") << QStringLiteral("₹12,34,567.50");
        QTest::newRow("crore") << QStringLiteral("10000000") << QStringLiteral("₹1,00,00,000.00");
        // The minus sign stands after the rupee sign, and it is not counted as a digit when
        // grouping: -500 gets no comma.
        QTest::newRow("negative") << QStringLiteral("-500") << QStringLiteral("₹-500.00");
        QTest::newRow("thousand") << QStringLiteral("1000") << QStringLiteral("₹1,000.00");
        // The double nearest to 1.005 lies slightly below it, so plain rounding to two places
        // would give 1.00. The expected 1.01 needs a rounding that follows the decimal value as
        // written.
        QTest::newRow("rounding") << QStringLiteral("1.005") << QStringLiteral("₹1.01");
        // Text reads as money with its grouping, a rupee sign and blanks; other text stays.
        QTest::newRow("padded text") << QStringLiteral("\" 12.5 \"") << QStringLiteral("₹12.50");
        QTest::newRow("signed text") << QStringLiteral("\"+5\"") << QStringLiteral("₹5.00");
        QTest::newRow("negative fraction text")
            << QStringLiteral("\"-.5\"") << QStringLiteral("₹-0.50");
        QTest::newRow("trailing point text") << QStringLiteral("\"5.\"") << QStringLiteral("₹5.00");
        QTest::newRow("exponent text") << QStringLiteral("\"1e3\"") << QStringLiteral("₹1,000.00");
        // 1e400 is beyond the range of a double. It must come back as typed and not as infinity or
        // zero.
        QTest::newRow("too large text unchanged")
            << QStringLiteral("\"1e400\"") << QStringLiteral("1e400");
        QTest::newRow("rupee text") << QStringLiteral("\"₹500\"") << QStringLiteral("₹500.00");
        // The point belongs to the prefix. If only the letters were dropped, ".500" would be left
        // and read as half a rupee.
        QTest::newRow("Rs. text") << QStringLiteral("\"Rs.500\"") << QStringLiteral("₹500.00");
        // The amount rounds to zero, and its minus sign must go with it, so that "-0.00" never
        // appears.
        QTest::newRow("negative zero text")
            << QStringLiteral("\"-0.001\"") << QStringLiteral("₹0.00");
        // Number parsers can accept "nan", and some accept hexadecimal, but neither is an amount
        // that anybody typed as money. Both stay text.
        QTest::newRow("nan unchanged") << QStringLiteral("\"nan\"") << QStringLiteral("nan");
        QTest::newRow("hex unchanged") << QStringLiteral("\"0x10\"") << QStringLiteral("0x10");
    }
    void money()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // The empty column stands for a key that is absent, which is an undefined value and
        // differs from the JSON null of the next row. The temporary byte array lives until
        // parseValue() returns, so the pointer into it stays valid.
        const QJsonValue value = json.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                                : parseValue(json.toUtf8().constData());
        QCOMPARE(recoveryMoney(value), expected);
    }

    void namesCodesAndStatuses()
    {
        QCOMPARE(recoveryPersonName(parseValue(R"({"name": "Asha"})")), QStringLiteral("Asha"));
        // A value that is not an object, or an object without a name, gives an empty text and no
        // error.
        QCOMPARE(recoveryPersonName(QJsonValue(42)), QString());
        QCOMPARE(recoveryPersonName(parseValue(R"({"id": 4})")), QString());
        // A deal code of blanks counts as missing, so the agreement code is used instead, with its
        // own blanks trimmed. When neither key is there the name is empty.
        const QJsonObject record =
            parseValue(R"({"deal_code": "  ", "agreement_code": " AG-1 "})").toObject();
        QCOMPARE(recoveryDealName(record), QStringLiteral("AG-1"));
        QCOMPARE(recoveryDealName(parseValue(R"({"deal_code": "D7"})").toObject()),
                 QStringLiteral("D7"));
        QCOMPARE(recoveryDealName({}), QString());

        // Lower-case "approved" is not recognised as a status and gets the same amber as a pending
        // one.
        QCOMPARE(recoveryStatusColors(QStringLiteral("approved")),
                 recoveryStatusColors(QStringLiteral("PENDING"))); // amber: compared exactly
        QCOMPARE(recoveryStatusColors(QStringLiteral("PENDING")).text, kit::statusAmber);
        // The first comparison ties the two codes together and the next one fixes the colour;
        // equality alone would also pass if both were wrong.
        QCOMPARE(recoveryStatusColors(QStringLiteral("CLAIMED_SETTLED")),
                 recoveryStatusColors(QStringLiteral("SETTLED")));
        QCOMPARE(recoveryStatusColors(QStringLiteral("SETTLED")).text, kit::statusViolet);
        QCOMPARE(recoveryStatusColors(QStringLiteral("CANCEL")).background, kit::statusRedFill);
    }

    // The widths follow from a 16 px gap. In the twelve-column form a column is (available - 11 *
    // 16) / 12, and a cell adds the gaps it spans: for 1000 and span 3 that is 3 * 68.67 + 2 * 16
    // = 238.
    void gridWidths_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("width");
        QTest::newRow("1000, span 3") << 1000 << 3 << 238;
        QTest::newRow("1000, span 12") << 1000 << 12 << 1000;
        QTest::newRow("1000, span 6") << 1000 << 6 << 492;
        // At 700 px a cell takes either half the line or all of it: span 4 gives (700 - 16) / 2 =
        // 342, and span 8 the full 700.
        QTest::newRow("700, span 4") << 700 << 4 << 342;
        QTest::newRow("700, span 8") << 700 << 8 << 700;
        // At 500 px each cell fills the line, whatever its span.
        QTest::newRow("500, span 3") << 500 << 3 << 500;
        // (860 - 176) / 12 = 57, so a single column comes out even at this width.
        QTest::newRow("860, span 1") << 860 << 1 << 57;
        // The result is 421.5 before rounding and must go down, since two cells of 422 and the gap
        // would need 860 px and no longer fit in 859.
        QTest::newRow("859, span 6") << 859 << 6 << 421;
        // Before the first layout a grid can have no width. The gaps must not push the result
        // below zero.
        QTest::newRow("0 wide") << 0 << 4 << 0;
    }
    void gridWidths()
    {
        QFETCH(int, available);
        QFETCH(int, span);
        QFETCH(int, width);
        QCOMPARE(RecoveryGrid::cellWidth(available, span), width);
    }

    // Checks on real widgets that the cells end up where the computed widths put them, and that
    // they are laid out again on a resize.
    void gridLaysCellsOut()
    {
        auto *a = new QLineEdit;
        auto *b = new QLineEdit;
        auto *c = new QLineEdit;
        RecoveryGrid grid({{a, 3}, {b, 3}, {c, 12}});
        grid.resize(1000, 200);
        grid.show();
        QTRY_COMPARE(a->width(), 238);
        // The second cell starts after the first and one gap, at 254. Together the first two use 6
        // of the 12 columns.
        QCOMPARE(b->geometry().left(), 238 + 16);
        QCOMPARE(a->y(), b->y());
        QVERIFY(c->y() > a->y()); // the full-width cell starts the next line
        QCOMPARE(c->width(), 1000);
        // At 500 px each cell has a line of its own, so the two that stood side by side are now
        // stacked.
        grid.resize(500, 300);
        QTRY_COMPARE(a->width(), 500);
        QVERIFY(b->y() > a->y());
    }

    // The panel keeps its actions beside the title from 720 px up and stacks them below it at 719
    // px.
    void panelActionsFollowWidth()
    {
        auto *refresh = new QPushButton(QStringLiteral("Refresh"));
        auto *exportButton = new QPushButton(QStringLiteral("Export"));
        RecoveryPanel panel(QStringLiteral("Pending cases"), new QLabel(QStringLiteral("body")), 12,
                            {refresh, exportButton});
        panel.resize(720, 300);
        panel.show();
        QTRY_VERIFY(panel.isWide());
        QCOMPARE(child<QLabel>(&panel, QStringLiteral("recoveryPanelCount"))->text(),
                 QStringLiteral("12"));
        auto *title = child<QWidget>(&panel, QStringLiteral("recoveryPanelTitleBlock"));
        QTRY_COMPARE(refresh->y(), exportButton->y());
        // x + width - 1 is the last pixel of the title block, so the first action has to start
        // beyond it.
        QVERIFY(refresh->x() > title->x() + title->width() - 1);
        panel.resize(719, 300);
        QTRY_VERIFY(!panel.isWide());
        QTRY_VERIFY(refresh->y() > title->y());
        QVERIFY(exportButton->y() > refresh->y());
        QCOMPARE(refresh->width(), exportButton->width()); // stretched, one per line

        RecoveryPanel noCount(QStringLiteral("Notes"), new QLabel);
        // The panel must be shown for the check below to mean anything: a label in a hidden window
        // is never visible. The count label exists here too and is only hidden, so it can be found
        // by name.
        noCount.show();
        QVERIFY(!child<QLabel>(&noCount, QStringLiteral("recoveryPanelCount"))->isVisible());
    }

    void tabs()
    {
        // Collects the keys passed to the change callback, in order, so that a missing, extra or
        // repeated call can be seen.
        QStringList changes;
        RecoveryTabs tabs({{QStringLiteral("PENDING"), QStringLiteral("Pending")},
                           {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
                           {QStringLiteral("REJECTED"), QStringLiteral("Rejected")}},
                          QStringLiteral("PENDING"), [&changes](const QString &k) { changes << k; },
                          {{QStringLiteral("PENDING"), 4}, {QStringLiteral("APPROVED"), 9}});
        tabs.resize(600, 60);
        tabs.show();
        QVERIFY(tabs.hasCount(QStringLiteral("PENDING")));
        // A tab that is not in the count map has no count at all, which differs from a count of
        // zero. Its count text is then empty.
        QVERIFY(!tabs.hasCount(QStringLiteral("REJECTED")));
        QCOMPARE(tabs.tab(QStringLiteral("REJECTED"))->property("countText").toString(), QString());
        QCOMPARE(tabs.tab(QStringLiteral("APPROVED"))->property("countText").toString(),
                 QStringLiteral("9"));
        // The colours are read from a static function and need no widget, so the end state can be
        // checked without waiting for the animation.
        const RecoveryTabs::Colors selected = RecoveryTabs::colorsFor(true);
        QCOMPARE(selected.fill, kit::brandBlue);
        QCOMPARE(selected.pillText, kit::white);
        QCOMPARE(selected.pillFill, kit::faded(kit::white, 0.2));
        QVERIFY(tabs.tab(QStringLiteral("PENDING"))->property("selected").toBool());

        click(tabs.tab(QStringLiteral("PENDING"))); // the selected tab does not respond
        QVERIFY(changes.isEmpty());
        click(tabs.tab(QStringLiteral("REJECTED")));
        // The list holds just this one key, so the earlier click on the selected tab did not add a
        // late entry either.
        QCOMPARE(changes, QStringList{QStringLiteral("REJECTED")});
        // The test now moves the selection itself. Exactly one of the two tabs may carry the mark
        // afterwards, so the old one is checked as well.
        tabs.setSelected(QStringLiteral("REJECTED"));
        QVERIFY(tabs.tab(QStringLiteral("REJECTED"))->property("selected").toBool());
        QVERIFY(!tabs.tab(QStringLiteral("PENDING"))->property("selected").toBool());
        // The selected tab is drawn on brand blue (after its animation).
        QAbstractButton *rejected = tabs.tab(QStringLiteral("REJECTED"));
        // The point lies 4 px from the left edge at half height, before the text starts, so it
        // shows the fill. The check polls until the animation has brought the colour within the
        // tolerance.
        QTRY_VERIFY(near(pixel(rejected, QPoint(4, rejected->height() / 2)), kit::brandBlue));
    }

    // One column must stretch to fill the frame, six wide ones must keep their width and scroll,
    // and a widget that is not a table gets a scroll area of its own.
    void tableBoxStretchesOrScrolls()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *narrowModel = rows({QStringLiteral("Code")}, 3, &window);
        auto *wideModel = rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")},
                               3, &window);
        QTableView *narrow = recoveryDataTable(narrowModel);
        QTableView *wide = recoveryDataTable(wideModel);
        // The long texts are set after the table was made, so its columns have to follow later
        // changes of the model and not only the first contents.
        for (int c = 0; c < 6; ++c)
            wideModel->setData(wideModel->index(0, c),
                               QStringLiteral("a long cell text that is wide %1").arg(c));
        auto *narrowBox = new RecoveryTableBox(narrow);
        auto *wideBox = new RecoveryTableBox(wide);
        column->addWidget(narrowBox);
        column->addWidget(wideBox);
        window.resize(500, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The header is exactly as long as the viewport is wide: no empty strip is left at the
        // right and there is nothing to scroll.
        QTRY_COMPARE(narrow->horizontalHeader()->length(), narrow->viewport()->width());
        QVERIFY(narrow->horizontalScrollBar()->isVisible()); // always shown
        // A maximum above zero means that the columns together are wider than the viewport. In the
        // narrow table the bar is visible too, so visibility alone would prove nothing.
        QTRY_VERIFY(wide->horizontalScrollBar()->maximum() > 0);
        QVERIFY(wide->horizontalScrollBar()->isVisible());
        QCOMPARE(narrowBox->layout()->contentsMargins().bottom(), 12);
        // Rows are at least 52 px high and may grow, while the header is fixed at 44 px.
        QVERIFY(narrow->rowHeight(0) >= 52);
        QCOMPARE(narrow->horizontalHeader()->height(), 44);

        // Any other widget is put in a sideways scroll area at least as wide as the frame.
        auto *plain = new QLabel(QStringLiteral("x"));
        RecoveryTableBox box(plain);
        box.resize(400, 100);
        box.show();
        // The label needs only a few pixels for its "x", so its width must come from being
        // stretched to the frame.
        QTRY_VERIFY(plain->width() >= box.scrollArea()->viewport()->width());
        QVERIFY(box.scrollArea()->horizontalScrollBar()->isVisible());
    }

    // Wrapping is switched on cell by cell through a model role. The row that holds the long
    // remark grows, and the one with a blank remark keeps the normal height.
    void wrapCellsGrowRows()
    {
        auto *model = rows({QStringLiteral("Remarks"), QStringLiteral("Docs")}, 2, this);
        model->setData(model->index(0, 0),
                       QStringLiteral("a very long remark that cannot fit in two hundred and forty "
                                      "pixels and must wrap onto more lines than one or two"));
        // The role stores the kind as an int. Without it the cell is not marked for wrapping,
        // whatever the length of its text.
        model->setData(model->index(0, 0), static_cast<int>(CellKind::WrapText), CellKindRole);
        model->setData(model->index(1, 0), QStringLiteral("  "));
        model->setData(model->index(1, 0), static_cast<int>(CellKind::WrapText), CellKindRole);
        QTableView *view = recoveryDataTable(model);
        // The view is destroyed at the end of the test, before the model, which belongs to the
        // test object.
        std::unique_ptr<QWidget> owner(view);
        view->resize(700, 400);
        view->show();
        QTRY_VERIFY(view->rowHeight(0) > 52);
        QCOMPARE(view->rowHeight(1), 52);
        // The limit is 240 px for the text plus 16 and 14 px around it, 270 in all. The view has
        // 700 px to give, so the column stays narrow because of the cap and not for lack of space.
        QVERIFY(view->columnWidth(0) <= 240 + 16 + 28 / 2);
    }

    void statChipAndHeader()
    {
        RecoveryStatusChip chip(QStringLiteral("REJECTED"), QStringLiteral("Rejected"));
        chip.show();
        QCOMPARE(chip.textColor(), kit::statusRed);
        QCOMPARE(chip.backgroundColor(), kit::statusRedFill);
        // The sample is taken at the middle of the top, one pixel in, above the text. So close to
        // the edge the fill may be blended with what lies behind, hence the wide tolerance of 40.
        QVERIFY(near(pixel(&chip, QPoint(chip.width() / 2, 1)), kit::statusRedFill, 40));

        RecoveryStatTile tile(QStringLiteral("Pending"), QStringLiteral("12"),
                              QStringLiteral("schedule"), kit::statusAmber);
        tile.setValue(QStringLiteral("13"));
        QCOMPARE(tile.value(), QStringLiteral("13"));

        RecoveryPageHeader header(QStringLiteral("gavel"), QStringLiteral("Approvals"),
                                  QStringLiteral("Cases waiting for you"));
        header.show();
        // This line is not among the arguments above, so the header adds it by itself.
        QVERIFY(showsText(&header, QStringLiteral("RECOVERY OF SHARES")));
        QVERIFY(showsText(&header, QStringLiteral("Approvals")));
    }

    void cellWidgets()
    {
        const auto roleOf = [](QWidget *w) {
            return w->property(recovery_look::roleProperty).toString();
        };

        // Text of blanks only is shown as "-" with its own role, so an empty cell can be told from
        // one that failed to load and can be styled apart.
        std::unique_ptr<QLabel> blank(recoveryWrapText(QStringLiteral("   ")));
        QCOMPARE(blank->text(), QStringLiteral("-"));
        QCOMPARE(roleOf(blank.get()), QStringLiteral("cellBlank"));
        // 240 px is the width used when none is given; the next call passes 120 instead.
        QCOMPARE(blank->maximumWidth(), 240);
        std::unique_ptr<QLabel> wrapped(recoveryWrapText(QStringLiteral("Folio <i>12</i>"), 120));
        QCOMPARE(wrapped->text(), QStringLiteral("Folio <i>12</i>"));
        // Remarks are shown as typed, so the tags in the text stay visible.
        QCOMPARE(wrapped->textFormat(), Qt::PlainText);
        QCOMPARE(roleOf(wrapped.get()), QStringLiteral("cellText"));
        QCOMPARE(wrapped->maximumWidth(), 120);
        QVERIFY(wrapped->wordWrap());

        std::unique_ptr<QWidget> single(recoveryTwoLine(QStringLiteral("Asha"), QString()));
        QCOMPARE(child<QLabel>(single.get(), QStringLiteral("twoLineMain"))->text(),
                 QStringLiteral("Asha"));
        // With an empty second text no second label is made, so the cell does not keep a blank
        // line.
        QVERIFY(!single->findChild<QLabel *>(QStringLiteral("twoLineSecond")));
        std::unique_ptr<QWidget> pair(
            recoveryTwoLine(QStringLiteral("Asha"), QStringLiteral("PAN ABCDE1234F")));
        QCOMPARE(child<QLabel>(pair.get(), QStringLiteral("twoLineSecond"))->text(),
                 QStringLiteral("PAN ABCDE1234F"));
        QCOMPARE(pair->maximumWidth(), 240);

        // The text is copied into the result before the cell is destroyed on return, so nothing
        // points into the deleted label.
        const auto documents = [](std::optional<bool> attached) {
            std::unique_ptr<QWidget> cell(recoveryDocumentsStatus(attached));
            return child<QLabel>(cell.get(), QStringLiteral("documentsStatusText"))->text();
        };
        QCOMPARE(documents(true), QStringLiteral("Attached"));
        QCOMPARE(documents(false), QStringLiteral("Not yet"));
        // An unknown state reads the same as "not attached"; the cell never claims documents that
        // nobody confirmed.
        QCOMPARE(documents(std::nullopt), QStringLiteral("Not yet"));

        std::unique_ptr<QLabel> code(recoveryCodeText(QStringLiteral("D-0042")));
        QCOMPARE(roleOf(code.get()), QStringLiteral("codeText"));
        QCOMPARE(code->text(), QStringLiteral("D-0042"));

        std::unique_ptr<QWidget> empty(
            recoveryEmpty(QStringLiteral("No cases waiting."), QStringLiteral("inbox")));
        QCOMPARE(child<QLabel>(empty.get(), QStringLiteral("recoveryEmptyMessage"))->text(),
                 QStringLiteral("No cases waiting."));
        QVERIFY(child<QWidget>(empty.get(), QStringLiteral("recoveryEmptyIcon")));
        QCOMPARE(empty->layout()->contentsMargins(), QMargins(24, 40, 24, 40));
    }

    void pellitonMessageAndCode()
    {
        std::unique_ptr<QLabel> message(
            pelliton_widgets::pellitonMessage(QStringLiteral("No courier entered yet.")));
        // Without a colour the message is slate. The second call passes its own, and both are read
        // from the palette.
        QCOMPARE(message->palette().color(QPalette::WindowText), kit::slate);
        QVERIFY(message->alignment() & Qt::AlignHCenter);
        std::unique_ptr<QLabel> warning(
            pelliton_widgets::pellitonMessage(QStringLiteral("Not found."), kit::pellitonRed));
        QCOMPARE(warning->palette().color(QPalette::WindowText), kit::pellitonRed);

        std::unique_ptr<QLabel> code(pelliton_widgets::pellitonCodeText(QStringLiteral("CR-9")));
        QCOMPARE(code->property(recovery_look::roleProperty).toString(),
                 QStringLiteral("pellitonCode"));
        // The font keeps the spacing as a rounded fraction, so 0.3 is matched within 0.02.
        QVERIFY(qAbs(code->font().letterSpacing() - 0.3) < 0.02);
    }

    // Two tables share one model: the first reports taps by row, and the second has no callback
    // and must stay passive.
    void pellitonTableRows()
    {
        auto *model = rows({QStringLiteral("Deal code"), QStringLiteral("Courier")}, 4, this);
        QList<int> tapped;
        RecoveryTableBox *tappable =
            pelliton_widgets::pellitonTable(model, [&tapped](int row) { tapped.append(row); });
        std::unique_ptr<QWidget> owner(tappable);
        tappable->resize(500, 400);
        tappable->show();
        auto *view = qobject_cast<QTableView *>(tappable->table());
        QVERIFY(view);
        // The tester watches the model for broken rules, such as wrong row counts or index
        // parents, and reports them as failures of this test. It is declared after owner, so it
        // goes away before the table.
        QAbstractItemModelTester tester(view->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The source heading is "Deal code", so the upper case comes from the model that the view
        // uses. Indexes for the clicks are taken from that model and not from the source.
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("DEAL CODE"));
        QCOMPARE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTRY_VERIFY(view->rowHeight(2) >= 46);
        // visualRect() is in viewport coordinates, so the click goes to the viewport. It hits
        // column 1 and the callback gets row 2: any column of the row will do.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(2, 1)).center());
        QCOMPARE(tapped, QList<int>{2});

        RecoveryTableBox *inert = pelliton_widgets::pellitonTable(model);
        std::unique_ptr<QWidget> inertOwner(inert);
        inert->resize(500, 400);
        inert->show();
        auto *inertView = qobject_cast<QTableView *>(inert->table());
        // The plain arrow tells the user that these rows do nothing, while the hand above marks
        // rows that can be tapped.
        QCOMPARE(inertView->viewport()->cursor().shape(), Qt::ArrowCursor);
        QSignalSpy clicks(inertView, &QTableView::clicked);
        QTest::mouseClick(inertView->viewport(), Qt::LeftButton, {},
                          inertView->visualRect(inertView->model()->index(2, 0)).center());
        QCOMPARE(tapped, QList<int>{2}); // nothing else reported
    }

    void pellitonFormActions()
    {
        int saves = 0;
        QWidget page; // the page behind the buttons is white
        // The rule names the page by its object name, so the white does not reach the buttons
        // inside it and cover their own colours.
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.setObjectName(QStringLiteral("page"));
        auto *column = new QVBoxLayout(&page);
        auto *actionsWidget = new PellitonFormActions(
            QStringLiteral("Submit"), false, [&saves] { ++saves; }, [] {});
        PellitonFormActions &actions = *actionsWidget;
        column->addWidget(actionsWidget);
        page.resize(400, 80);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QPushButton *save = actions.saveButton();
        QCOMPARE(save->text(), QStringLiteral("Submit"));
        click(save);
        QCOMPARE(saves, 1);
        actions.setSaving(true);
        // While saving, the text gives way to the spinner, unlike the submit button of the sheet,
        // which keeps its label. The text must come back afterwards.
        QCOMPARE(save->text(), QString());
        QVERIFY(child<QWidget>(save, QStringLiteral("pellitonSaveSpinner"))->isVisible());
        QVERIFY(!save->isEnabled()); // no second save while one runs
        actions.setSaving(false);
        // Taking the callback away disables the button although no save is running, and that is
        // the state sampled below.
        actions.setOnSave({});
        QVERIFY(!save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Submit"));
        // The faded teal fill (60 %) on the page's white, label still white.
        const QColor faded = pixel(&page, save->mapTo(&page, QPoint(10, save->height() / 2)));
        // Each channel is 60 % teal plus 40 % white. For red 12 this gives 0.6 * 12 + 0.4 * 255 =
        // 109, for green 79 it gives 149 and for blue 108 it gives 167.
        QVERIFY(near(faded,
                     QColor::fromRgbF(0.6 * kit::pellitonTeal.redF() + 0.4,
                                      0.6 * kit::pellitonTeal.greenF() + 0.4,
                                      0.6 * kit::pellitonTeal.blueF() + 0.4),
                     25));
        QCOMPARE(actions.cancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(actions.cancelButton()->isEnabled());
        // Cancel follows the same rule as save: without a callback it is disabled.
        actions.setOnCancel({});
        QVERIFY(!actions.cancelButton()->isEnabled());
    }

    // Covers three separate parts: the header's switch at 720 px, the border of a box with and
    // without highlight, and a file link that shortens its text.
    void pellitonHeaderBoxAndLink()
    {
        auto *action = new QPushButton(QStringLiteral("New"));
        PellitonHeader header(QStringLiteral("Courier Entry"), QStringLiteral("Couriers by deal"),
                              {action});
        header.resize(720, 120);
        header.show();
        QTRY_VERIFY(header.isWide());
        auto *text = child<QWidget>(&header, QStringLiteral("pellitonHeaderText"));
        // In the wide form the action stands to the right of the text; from 719 px down it moves
        // below it.
        QTRY_VERIFY(action->mapTo(&header, QPoint()).x() > text->x() + 100);
        header.resize(719, 160);
        QTRY_VERIFY(!header.isWide());
        QTRY_VERIFY(action->mapTo(&header, QPoint()).y() >= text->geometry().bottom());

        QWidget holder;
        holder.setStyleSheet(QStringLiteral("background: white;"));
        auto *box = new PellitonBox(new QLabel(QStringLiteral("12")), QMargins(20, 20, 20, 20),
                                    false, &holder);
        box->setGeometry(0, 0, 200, 100);
        holder.resize(220, 120);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // Row 0 is the border and row 1 already the inside, so the normal border is 1 px thick.
        // With the highlight both rows are teal, which means at least 2 px.
        QVERIFY(near(pixel(box, QPoint(100, 0)), kit::quietBorder));
        QVERIFY(near(pixel(box, QPoint(100, 1)), kit::white));
        box->setHighlighted(true);
        QVERIFY(near(pixel(box, QPoint(100, 0)), kit::pellitonTeal));
        QVERIFY(near(pixel(box, QPoint(100, 1)), kit::pellitonTeal));
        // Taking the highlight off must thin the border again and not only change its colour back.
        box->setHighlighted(false);
        QVERIFY(near(pixel(box, QPoint(100, 1)), kit::white));

        int opened = 0;
        QAbstractButton *link = pelliton_widgets::pellitonFileLink(
            QStringLiteral("a-very-long-scanned-courier-receipt-file-name-from-the-branch.pdf"),
            [&opened] { ++opened; });
        std::unique_ptr<QWidget> linkOwner(link);
        link->show();
        auto *label = child<ElidedLabel>(link, QStringLiteral("pellitonFileLinkText"));
        // The name is too long for the link, so it is shortened once the label has its width. The
        // link stays within 200 px, with 4 px of allowance.
        QTRY_VERIFY(label->isElided());
        QVERIFY(link->width() <= 200 + 4);
        // Shortening affects the drawing only: the link still reacts to one click with one call.
        click(link);
        QCOMPARE(opened, 1);
    }

    void pellitonPageValidatesOnRequest()
    {
        auto *edit = new QLineEdit;
        auto *field = new RecoveryField(QStringLiteral("Courier name"), edit);
        // A validator returns the message to show, and an empty text means that the value is fine.
        // It reads the edit when it is called, so it judges what is there at that moment.
        field->setValidator([edit] {
            return edit->text().isEmpty() ? QStringLiteral("Enter the courier") : QString();
        });
        PellitonPage page(new PellitonHeader(QStringLiteral("Courier Entry"), QString()),
                          {new PellitonCard(QStringLiteral("Courier"), field)},
                          new PellitonFormActions(QStringLiteral("Submit"), false, {}, {}));
        page.resize(800, 600);
        page.show();
        QCOMPARE(field->errorText(), QString()); // not before the screen asks
        QVERIFY(!page.isBusy());
        // validate() both returns the verdict and makes the field show its message. The page
        // reaches the field through the card that holds it.
        QVERIFY(!page.validate());
        QCOMPARE(field->errorText(), QStringLiteral("Enter the courier"));
        typeText(edit, QStringLiteral("Blue Dart"));
        // The field is judged afresh after typing; the earlier failure does not stick.
        QVERIFY(page.validate());
        page.setBusy(true);
        QVERIFY(page.isBusy());
    }
};

NORVANE_TEST(TstRecoveryTables)
#include "tst_recovery_tables.moc"
