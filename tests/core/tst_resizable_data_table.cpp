/*
 * Checks that column widths are limited, saved as JSON under a table id and read back, first on
 * TableColumnSizes alone and then through mouse input on whole tables. The widths live in the
 * shared Preferences instance, so init() clears the main id's key before a test function or data
 * row runs. The widget tests feed GridModel to a ResizableDataTable, send mouse events to the
 * header's viewport, and compare section sizes with what stored() parses from the preferences. The
 * painting tests at the end compare pixels with a reference drawn another way, so text shapes kept
 * between paints cannot go stale unnoticed.
 */
#include "support/norvane_test.h"

#include "core/preferences.h"
#include "core/widgets/resizable_data_table.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

namespace {

using Widths = QHash<QString, qreal>;

// A grid of "r,c" texts whose column count can grow, as a screen adding a column would.
class GridModel : public QAbstractTableModel
{
public:
    GridModel(int rows, int columns) : m_rows(rows), m_columns(columns) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent has no children: Qt expects this of a flat table, or a cell would seem to
        // hold a grid of its own.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Roles other than the text get an empty value, so fonts, colours and alignment come from
        // the table's own defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("Col %1").arg(section);
        return {};
    }
    void addColumn()
    {
        // The new column's index equals the old count: with 3 columns, index 3 is announced. The
        // count must grow between the begin and end calls, since views read columnCount() again
        // when the insertion ends.
        beginInsertColumns({}, m_columns, m_columns);
        ++m_columns;
        endInsertColumns();
    }

private:
    int m_rows;
    int m_columns;
};

// Builds a column description with the default minimum of 60 that the clamping tests count on; the
// label is the key in capitals, so the two differ.
TableColumn column(const QString &key, qreal width, qreal minWidth = 60, bool resizable = true)
{
    TableColumn c;
    c.key = key;
    c.label = key.toUpper();
    c.width = width;
    c.minWidth = minWidth;
    c.resizable = resizable;
    return c;
}

// Looks the instance up on every call, because restartPreferences() replaces it; a reference kept
// across that call would still mean the earlier object.
Preferences &prefs()
{
    return Preferences::instance();
}

// Missing, empty or corrupt text parses to a null document, whose object() is empty. An empty
// result therefore does not tell "no key" from "{}"; tests that need the difference check
// contains() or the raw string.
QJsonObject stored(const QString &tableId)
{
    return QJsonDocument::fromJson(
               prefs().getString(TableColumnSizes::preferenceKey(tableId)).toUtf8())
        .object();
}

// The application starting again: a new preferences object over the same file.
void restartPreferences()
{
    const QString path = prefs().filePath();
    // Pending values have to reach the file before the new object is built over it, or the restart
    // would look like lost widths.
    prefs().sync();
    Preferences::setInstance(std::make_shared<Preferences>(path));
}

} // namespace

class TstResizableDataTable : public QObject
{
    Q_OBJECT

    const QString m_id = QStringLiteral("payment_list_screen");

    // The defaults behind the numbers in the tests of TableColumnSizes: 120, 150, 100 and 80. Only
    // "fixed" refuses resizing, and its minimum is 56 instead of 60.
    QList<TableColumn> columns() const
    {
        return {column(QStringLiteral("c0"), 120), column(QStringLiteral("c1"), 150),
                column(QStringLiteral("c2"), 100), column(QStringLiteral("fixed"), 80, 56, false)};
    }

    // The x of the grip of a section, inside its right edge.
    static QPoint gripOf(ResizableHeaderRow *header, int section)
    {
        // Position plus size is the first pixel of the next section, so 2 less is still inside
        // this one: a section at 200 that is 120 wide covers 200 to 319, and the press lands on
        // 318.
        return {header->sectionViewportPosition(section) + header->sectionSize(section) - 2,
                header->height() / 2};
    }

    // Presses on the grip, moves and releases, with the offsets measured from the press point and
    // not from the last move. Integer division rounds the middle steps, but the last is exact: 25
    // gives 6, 12, 18, 25.
    static void drag(ResizableHeaderRow *header, int section, int dx)
    {
        QWidget *vp = header->viewport();
        const QPoint from = gripOf(header, section);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // Several small moves, as a real drag reports them.
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(vp, from + QPoint(dx * i / steps, 0));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, from + QPoint(dx, 0));
    }

private slots:
    // Qt Test calls this before each test function and each data row, so widths saved by one never
    // reach the next.
    void init() { prefs().remove(TableColumnSizes::preferenceKey(m_id)); }

    void loadClampsAndDropsUnknownKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Widths>("widths");
        // 20 rises to the column's minimum of 60, 2000 falls to 900, and 182.5 lies within the
        // limits and keeps its fraction. "gone" names no column and is dropped, while "fixed"
        // takes its saved 90 although it cannot be dragged.
        QTest::newRow("clamped") << QStringLiteral(
                                        R"({"c0":20,"c1":2000,"c2":182.5,"gone":300,"fixed":90})")
                                 << Widths{{QStringLiteral("c0"), 60},
                                           {QStringLiteral("c1"), 900},
                                           {QStringLiteral("c2"), 182.5},
                                           {QStringLiteral("fixed"), 90}};
        QTest::newRow("missing") << QString() << Widths{};
        QTest::newRow("corrupt") << QStringLiteral("{\"c0\": 1") << Widths{};
        QTest::newRow("not an object") << QStringLiteral("[1,2]") << Widths{};
        // One bad value costs only its own column: "c0" falls back to its default and "c1" is
        // still read.
        QTest::newRow("not a number")
            << QStringLiteral(R"({"c0":"wide","c1":300})") << Widths{{QStringLiteral("c1"), 300}};
    }

    void loadClampsAndDropsUnknownKeys()
    {
        QFETCH(QString, text);
        QFETCH(Widths, widths);
        // A null string, as in the "missing" row, means that nothing is stored at all; an empty
        // but non-null text would be written.
        if (!text.isNull())
            prefs().setString(TableColumnSizes::preferenceKey(m_id), text);
        TableColumnSizes sizes(columns(), m_id);
        QSignalSpy changed(&sizes, &TableColumnSizes::changed);
        sizes.load();
        QCOMPARE(changed.count(), 1); // the table redraws even when nothing was read
        QCOMPARE(sizes.widths(), widths);
        // 100 is the default width of c2, expected wherever the row yields no width for it.
        QCOMPARE(sizes.widthOf(QStringLiteral("c2")), widths.value(QStringLiteral("c2"), 100));

        // The next save writes only known keys.
        sizes.resizeBy(QStringLiteral("c0"), 10);
        const QJsonObject saved = stored(m_id);
        QVERIFY(!saved.contains(QStringLiteral("gone")));
        // The step starts from the loaded width if there is one: 60 + 10 = 70 in the "clamped"
        // row, and 120 + 10 = 130 in the others.
        QCOMPARE(saved.value(QStringLiteral("c0")).toDouble(),
                 widths.value(QStringLiteral("c0"), 120) + 10);
    }

    void resizeKeepsLimitsAndSavesOnlyChanges()
    {
        TableColumnSizes sizes(columns(), m_id);
        sizes.load();
        QSignalSpy changed(&sizes, &TableColumnSizes::changed);
        const QString key = TableColumnSizes::preferenceKey(m_id);

        sizes.resizeBy(QStringLiteral("c0"), -500); // narrower than its minimum
        QCOMPARE(sizes.widthOf(QStringLiteral("c0")), 60.0);
        sizes.resizeBy(QStringLiteral("c1"), 5000); // past the maximum
        QCOMPARE(sizes.widthOf(QStringLiteral("c1")), 900.0);
        QCOMPARE(changed.count(), 2);
        // Only resized columns are stored, at their limited widths; c2 and "fixed" stay out, so
        // they go on following their defaults.
        QCOMPARE(stored(m_id),
                 (QJsonObject{{QStringLiteral("c0"), 60}, {QStringLiteral("c1"), 900}}));

        // A drag that changes nothing writes nothing.
        prefs().remove(key);
        // c0 already stands at 60, so 50 is raised to 60 again and counts as no change. The key
        // was removed just before so that even rewriting the same text would show.
        sizes.resizeBy(QStringLiteral("c0"), -10);
        sizes.resizeBy(QStringLiteral("fixed"), 40); // not resizable
        sizes.resizeBy(QStringLiteral("nope"), 0);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!prefs().contains(key));
        QCOMPARE(sizes.widthOf(QStringLiteral("fixed")), 80.0);

        // Sums the current widths, resized or default: 60 + 900 + 100 + 80 = 1140.
        QCOMPARE(sizes.totalWidth(), 60.0 + 900 + 100 + 80);
        // An unknown key gets a stand-in column.
        const TableColumn standIn = sizes.columnFor(QStringLiteral("nope"));
        QCOMPARE(standIn.label, QStringLiteral("nope"));
        QCOMPARE(standIn.width, 100.0);
        QCOMPARE(standIn.minWidth, 56.0);
    }

    void resetsWriteOnlyWhenSomethingChanged()
    {
        TableColumnSizes sizes(columns(), m_id);
        sizes.load();
        QSignalSpy changed(&sizes, &TableColumnSizes::changed);
        const QString key = TableColumnSizes::preferenceKey(m_id);

        // Both resets find nothing to undo, so they must neither signal nor create the key.
        sizes.reset(QStringLiteral("c0")); // never resized
        sizes.resetAll();                  // nothing stored
        QCOMPARE(changed.count(), 0);
        QVERIFY(!prefs().contains(key));

        sizes.resizeBy(QStringLiteral("c0"), 30);
        sizes.resizeBy(QStringLiteral("c1"), 30);
        sizes.reset(QStringLiteral("c0"));
        QCOMPARE(sizes.widthOf(QStringLiteral("c0")), 120.0);
        QCOMPARE(stored(m_id), (QJsonObject{{QStringLiteral("c1"), 180}}));
        sizes.resetAll();
        QCOMPARE(sizes.widthOf(QStringLiteral("c1")), 150.0);
        // Resetting leaves an empty object under the key instead of removing it. The raw text is
        // compared because stored() would return the same for a missing key.
        QCOMPARE(prefs().getString(key), QStringLiteral("{}"));
        // Two resizes, one single reset and one full reset, with one signal for each.
        QCOMPARE(changed.count(), 4);
    }

    void dragResizesAndWidthsSurviveARestart()
    {
        GridModel model(500, 3);
        ResizableDataTable::Options options;
        // Covers the first two columns only; the third falls back to the table's default width.
        options.initialWidths = {200, 120};
        {
            // The inner scope destroys this table before the preferences are replaced, so the
            // second table can only learn the widths from what was saved. The model outlives both.
            ResizableDataTable table(m_id, &model, options);
            table.resize(900, 400);
            table.show();
            QVERIFY(QTest::qWaitForWindowExposed(&table));
            ResizableHeaderRow *header = table.header();
            QCOMPARE(header->sectionSize(0), 200);
            QCOMPARE(header->sectionSize(1), 120);
            QCOMPARE(header->sectionSize(2), 150); // the default width
            QCOMPARE(header->height(), 38);

            drag(header, 1, 60);
            QCOMPARE(header->sectionSize(1), 180);
            QCOMPARE(table.sizes()->widthOf(QStringLiteral("c1")), 180.0);
            // 150 - 200 would be -50, so the section stops at 60.
            drag(header, 2, -200); // held at the table's minimum
            QCOMPARE(header->sectionSize(2), 60);
            // c0 is missing although it is 200 wide: initial widths are defaults and are not
            // saved.
            QCOMPARE(stored(m_id),
                     (QJsonObject{{QStringLiteral("c1"), 180}, {QStringLiteral("c2"), 60}}));

            // A press in the middle of a header cell is no drag.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 50, 19));
            QCOMPARE(header->sectionSize(0), 200);
        }

        restartPreferences();
        ResizableDataTable again(m_id, &model, options);
        // This 200 comes from the options again, while the next two widths come from the saved
        // text.
        QCOMPARE(again.header()->sectionSize(0), 200);
        QCOMPARE(again.header()->sectionSize(1), 180);
        QCOMPARE(again.header()->sectionSize(2), 60);

        // Another table id starts from the defaults.
        again.setTableId(QStringLiteral("approval_report_screen_v3"));
        QCOMPARE(again.header()->sectionSize(1), 120);
        // init() clears only the key of m_id, so this test removes the other id's key itself.
        prefs().remove(
            TableColumnSizes::preferenceKey(QStringLiteral("approval_report_screen_v3")));
    }

    void doubleClickAndResetButtonPutWidthsBack()
    {
        GridModel model(10, 3);
        ResizableDataTable table(m_id, &model);
        table.resize(900, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        ResizableHeaderRow *header = table.header();
        drag(header, 0, 40);
        drag(header, 1, 25);
        QCOMPARE(header->sectionSize(0), 190);

        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, gripOf(header, 0));
        QCOMPARE(header->sectionSize(0), 150); // back to its default, not to its contents
        // The reset column leaves the saved text, and the other keeps its 150 + 25 = 175.
        QCOMPARE(stored(m_id), (QJsonObject{{QStringLiteral("c1"), 175}}));

        ResetColumnWidthsButton reset(table.sizes());
        QCOMPARE(reset.toolTip(), QStringLiteral("Reset column widths"));
        reset.click();
        QCOMPARE(header->sectionSize(1), 150);
        QCOMPARE(stored(m_id), QJsonObject());
    }

    void addedColumnStartsANewStoreWithPositionalKeys()
    {
        prefs().setString(TableColumnSizes::preferenceKey(m_id), QStringLiteral(R"({"c3":210})"));
        GridModel model(10, 3);
        ResizableDataTable table(m_id, &model);
        QSignalSpy replaced(&table, &ResizableDataTable::sizesReplaced);
        TableColumnSizes *first = table.sizes();
        // The saved "c3" is ignored while the columns are c0 to c2, but loading does not erase it
        // from the preferences, so it is still there when a fourth column appears.
        QVERIFY(first->widths().isEmpty()); // no fourth column yet

        model.addColumn();
        QCOMPARE(replaced.count(), 1);
        // The old pointer is only compared here, not used. Code that keeps table.sizes() has to
        // fetch it again when sizesReplaced is emitted.
        QVERIFY(table.sizes() != first);
        QCOMPARE(table.sizes()->columns().size(), 4);
        QCOMPARE(table.header()->sectionSize(3), 210); // the saved "c3" applies to the new column

        // Same column count, same store.
        model.layoutChanged();
        // Emitting layoutChanged makes the table look at its columns again; with the count still
        // 4, widths and connections to the store must stay valid.
        QCOMPARE(replaced.count(), 1);
    }

    void sortIndicatorAndRowHeights()
    {
        GridModel model(5, 2);
        ResizableDataTable::Options options;
        options.sortColumnIndex = 1;
        options.sortAscending = false;
        options.dataRowMaxHeight = 60;
        ResizableDataTable table(m_id, &model, options);
        QVERIFY(table.header()->isSortIndicatorShown());
        QCOMPARE(table.header()->sortIndicatorSection(), 1);
        QCOMPARE(table.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QSignalSpy sortTapped(table.header(), &ResizableHeaderRow::sortTapped);
        table.resize(600, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // x = 40 is well inside the first section and away from its grip, so the click counts as a
        // sort tap and not as the start of a drag.
        QTest::mouseClick(table.header()->viewport(), Qt::LeftButton, {}, QPoint(40, 19));
        QCOMPARE(sortTapped.count(), 1);
        // The signal carries the column's key, not its index.
        QCOMPARE(sortTapped.first().first().toString(), QStringLiteral("c0"));
        const int row = table.view()->rowHeight(0);
        QVERIFY2(row >= 36 && row <= 60, qPrintable(QString::number(row)));
    }

    // A selected row is the light tint with dark text, in the table's own cells and in a
    // column whose delegate leaves the selection to the style (as plain delegates do), also
    // when the application's highlight is a dark colour.
    void selectedRowIsTintedWithNormalText()
    {
        const QPalette appPalette = QApplication::palette();
        QPalette dark = appPalette;
        // This blue has a lightness of 87, far below the tint's, so a cell filled with the
        // application's highlight cannot pass for a tinted one.
        dark.setColor(QPalette::Highlight, QColor(0x0D, 0x47, 0xA1));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(dark);
        // The palette belongs to the whole application. The guard restores it even when a failed
        // check returns early, and, being declared before the table, runs after the table is
        // destroyed.
        auto restore = qScopeGuard([&] { QApplication::setPalette(appPalette); });

        GridModel model(3, 2);
        ResizableDataTable table(m_id, &model);
        // The view does not take ownership of a column's delegate, so the view is also passed as
        // its parent to have it deleted.
        table.view()->setItemDelegateForColumn(1, new QStyledItemDelegate(table.view()));
        table.resize(400, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.view()->selectRow(1);

        const QImage shot = table.view()->viewport()->grab().toImage();
        const QColor tint = TableDensity::dataTableTheme().selectedRowFill;
        QVERIFY(tint.lightness() > 200);
        for (int column = 0; column < 2; ++column) {
            const QRect cell = table.view()->visualRect(model.index(1, column));
            // One pixel from the left edge lies in the cell's padding, so this samples the fill
            // and not the text.
            QCOMPARE(shot.pixelColor(cell.left() + 1, cell.center().y()), tint);
            // Finds the darkest pixel of the cell. The tint is lighter than 200, so only dark text
            // can bring the value below 120; white text would leave it high.
            int darkest = 255;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x)
                    darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
            }
            QVERIFY2(darkest < 120, qPrintable(QString::number(darkest)));
        }
    }

    // A cell's text paints as drawText paints it in the cell (cut with "…" when wider), at
    // each alignment, though plain texts are shaped once and kept.
    void cellTextsPaintAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("align");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        QTest::newRow("left") << QStringLiteral("Orbit Pharma") << left;
        QTest::newRow("left, cut") << QStringLiteral("Orbit Pharmaceuticals and Chemicals") << left;
        QTest::newRow("right") << QStringLiteral("₹1,50,000.00") << right;
        QTest::newRow("right, cut") << QStringLiteral("₹1,50,00,00,000.00 and more") << right;
        // The cast is needed because the column was declared as int and Qt Test checks the exact
        // type of the value streamed in.
        QTest::newRow("centre") << QStringLiteral("Delivered") << int(Qt::AlignCenter);
        QTest::newRow("top") << QStringLiteral("Delivered") << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("line break") << QStringLiteral("Orbit\nPharma") << left;
    }
    void cellTextsPaintAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, align);
        QStandardItemModel model(2, 1);
        for (int row = 0; row < 2; ++row) {
            // Row 1 has the same alignment but no text, so painting it gives the bare cell that
            // the reference is built on.
            auto *item = new QStandardItem(row == 0 ? text : QString());
            item->setData(align, Qt::TextAlignmentRole);
            model.setItem(row, 0, item);
        }
        ResizableCell cell(nullptr);
        const QSize size(150, 40);
        // Paints through the one shared cell each time, so later calls can use shapes kept by
        // earlier ones; a new white image keeps the paintings independent.
        const auto painted = [&](int row) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(0, 0), size);
            option.direction = Qt::LeftToRight;
            cell.paint(&p, option, model.index(row, 0));
            return image;
        };
        // The cell without its text, with the text drawn by drawText in the text's box.
        const DataTableTheme theme = TableDensity::dataTableTheme();
        QImage expected = painted(1);
        {
            // The scope ends the painter before the image is compared.
            QPainter p(&expected);
            p.setFont(theme.cellFont);
            p.setPen(theme.cellTextColor);
            const QRect inner = QRect(QPoint(0, 0), size).adjusted(
                theme.cellPaddingH, theme.cellPaddingV, -theme.cellPaddingH, -theme.cellPaddingV);
            // The item delegate shows a line break as a line separator.
            const QString shown = QString(text).replace(u'\n', QChar::LineSeparator);
            p.drawText(inner, align | Qt::TextSingleLine,
                       QFontMetrics(theme.cellFont).elidedText(shown, Qt::ElideRight, inner.width()));
        }
        // Shows that the text really reaches the image; otherwise two blank cells could agree.
        QVERIFY(painted(0) != painted(1));
        QCOMPARE(painted(0), expected);
        QCOMPARE(painted(0), expected); // from the kept shapes
    }

    // A heading is measured and shaped once a label and width: after a relabel or a resize the
    // header paints what a header made afresh paints for that label at that width.
    void headingsFollowTheirLabelAndWidth()
    {
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("Deal code"), QStringLiteral("Client")});
        const auto shot = [](ResizableHeaderRow &header, int width) {
            header.resizeSection(0, width);
            // grab() renders the header without showing it, so no window has to be exposed first.
            return header.grab().toImage();
        };
        // A new header has no kept headings, so its image is the reference. It must have the same
        // 420 by 40 size as the kept one, since images of different sizes never compare equal.
        const auto fresh = [&](int width) {
            ResizableHeaderRow header(nullptr);
            header.setModel(&model);
            header.resize(420, 40);
            return shot(header, width);
        };
        ResizableHeaderRow kept(nullptr);
        kept.setModel(&model);
        kept.resize(420, 40);
        const QImage wide = shot(kept, 200);
        QCOMPARE(wide, fresh(200));
        const QImage cut = shot(kept, 60); // "Deal code" cut with "…"
        QVERIFY(cut != wide);
        QCOMPARE(cut, fresh(60));
        // Going from 200 to 60 and back must not bring up the cut heading again.
        QCOMPARE(shot(kept, 200), wide); // from the kept heading
        // The width stays at 200 here, so a heading looked up by width alone would still show the
        // old label.
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Sale code"));
        const QImage relabelled = shot(kept, 200);
        QVERIFY(relabelled != wide);
        QCOMPARE(relabelled, fresh(200));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below,
// after the definition.
NORVANE_TEST(TstResizableDataTable)
#include "tst_resizable_data_table.moc"
