/*
 * Checks the register's cell painting pixel by pixel. A two-row model holds one cell with text and
 * a twin without; the delegate paints both into images, and the expected picture is the twin with
 * the text added by plain drawText calls. The delegate then paints the first cell a second time,
 * since it may take another path once a text has been shaped.
 */
#include "support/norvane_test.h"

#include "core/register/register_view.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "features/sales/models/sale_register_model.h"
#include "features/sales/widgets/sale_register_delegate.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace sale_register;

namespace {

constexpr QSize kCell(180, 64);

// A text cell of the register as the model gives one.
void setTextCell(QStandardItemModel &model, int row, CellKind kind, const QString &text,
                 int maxLines = 1)
{
    // setItem below hands the item to the model, which deletes it.
    auto *item = new QStandardItem(text);
    item->setData(QVariant::fromValue(kind), CellKindRole);
    item->setData(maxLines, MaxLinesRole);
    item->setData(QColor(Qt::white), Qt::BackgroundRole);
    item->setData(QColor(0x1F, 0x29, 0x37), Qt::ForegroundRole);
    model.setItem(row, 0, item);
}

QImage painted(const SaleRegisterDelegate &delegate, const QModelIndex &index)
{
    QImage image(kCell, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill two equal cells could differ at
    // random.
    image.fill(Qt::white);
    QPainter p(&image);
    // Only the rectangle is set, so the cell is painted without a selected or hovered state.
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), kCell);
    delegate.paint(&p, option, index);
    return image;
}

// Has to end in the same font the delegate uses, through the same cellFont step, or the glyphs
// would differ by pixels.
QFont registerFont(int px)
{
    QFont f(AppTheme::sansFamily());
    f.setPixelSize(theme::textPx(px));
    f.setWeight(QFont::Weight(theme::weightRegular));
    return register_view::cellFont(f);
}

} // namespace

// The register's cells paint their texts as QPainter::drawText paints them, though the texts
// are shaped once and kept.
class TstSaleRegisterCells : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::loadFonts(); }

    void textsPaintAsDrawText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("fits") << int(CellKind::Text) << QStringLiteral("Ravi Kumar") << 1;
        QTest::newRow("cut") << int(CellKind::Text)
                             << QStringLiteral("Orbit Pharmaceuticals and Chemicals Limited") << 1;
        QTest::newRow("line break, one line") << int(CellKind::Text)
                                              << QStringLiteral("Ravi\nKumar & Sons") << 1;
        QTest::newRow("tab") << int(CellKind::Text) << QStringLiteral("Ravi\tKumar") << 1;
        QTest::newRow("accents") << int(CellKind::Text) << QStringLiteral("Zoë Ng Ōtsuka") << 1;
        QTest::newRow("wrapped") << int(CellKind::Lines)
                                 << QStringLiteral("Orbit Pharmaceuticals and Chemicals Limited")
                                 << 2;
        QTest::newRow("wrapped, line break")
            << int(CellKind::Lines) << QStringLiteral("Orbit\nPharma Limited") << 2;
    }
    void textsPaintAsDrawText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QStandardItemModel model(2, 1);
        setTextCell(model, 0, CellKind(kind), text, maxLines);
        setTextCell(model, 1, CellKind(kind), QString(), maxLines); // the cell without its text
        SaleRegisterDelegate delegate;
        const QImage cell = painted(delegate, model.index(0, 0));

        // The empty cell with the text drawn by drawText in the cell's text box.
        QImage expected = painted(delegate, model.index(1, 0));
        {
            // The inner block ends the painter before expected is painted on or compared again.
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, true);
            const QFont font = registerFont(13);
            const QFontMetrics fm(font);
            p.setFont(font);
            p.setPen(QColor(0x1F, 0x29, 0x37));
            // The text box inside the cell: 180 by 64 less 8 at the sides and 2 above and below
            // leaves 164 by 60.
            const QRect area = QRect(QPoint(0, 0), kCell).adjusted(8, 2, -8, -2);
            if (CellKind(kind) == CellKind::Text) {
                p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           fm.elidedText(text, Qt::ElideRight, area.width()));
            } else {
                const int textH = fm.height() * maxLines;
                const QRect box(area.left(), area.center().y() - textH / 2, area.width(), textH);
                p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            }
        }
        // Without this, a delegate that painted no text would be caught only by the comparison
        // below, with no hint of the reason.
        QVERIFY(cell != painted(delegate, model.index(1, 0))); // something was drawn
        QCOMPARE(cell, expected);
        // Painted again from the kept shapes: the same picture.
        QCOMPARE(painted(delegate, model.index(0, 0)), expected);
    }
};

NORVANE_TEST(TstSaleRegisterCells)

#include "tst_sale_register_cells.moc"
