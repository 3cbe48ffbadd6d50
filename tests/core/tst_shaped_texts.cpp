#include "support/norvane_test.h"

#include "core/theme/app_theme.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/shaped_texts.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>

// Texts shaped once paint what QPainter::drawText paints in the same place.
class TstShapedTexts : public QObject
{
    Q_OBJECT

    using Draw = std::function<void(QPainter &)>;

    static QImage picture(const QFont &font, const Draw &draw)
    {
        QImage image(260, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(QColor(0x1e, 0x29, 0x3b));
        draw(p);
        return image;
    }
    // Pixels that differ: a glyph's edge may round apart where its letters come from another
    // font; a line moved by a pixel differs in hundreds.
    static int differing(const QImage &a, const QImage &b)
    {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    static QList<QFont> fonts()
    {
        // A table heading's, which spaces its letters.
        QList<QFont> out{TableDensity::dataTableTheme().headingFont};
        // The rows' sizes in the application's font, and in one with a leading of its own.
        for (const QString &family : {AppTheme::sansFamily(), QStringLiteral("Liberation Sans")}) {
            for (const int px : {10, 11, 12, 13, 14, 16}) {
                for (const int weight : {QFont::Normal, QFont::Bold}) {
                    QFont f(family);
                    f.setPixelSize(px);
                    f.setWeight(QFont::Weight(weight));
                    out << f;
                }
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        AppTheme::loadFonts();
        QVERIFY(QFontMetricsF(fonts().last()).leading() > 0);
    }

    void linesAndWrappedTextsPaintAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("tolerance");
        const int left = Qt::AlignLeft;
        const int right = Qt::AlignRight;
        const int centre = Qt::AlignHCenter;
        const QString latin = QStringLiteral("Asha Raghavendra");
        const QString markup = QStringLiteral("Zoë <b>Ng</b> &amp; Co");
        const QString devanagari = QStringLiteral("मीरा जोशी");
        const QString accented = QStringLiteral("Zoë Müller");
        const QString status = QStringLiteral("NOT CONNECTED · SWITCHED OFF AFTER SEVERAL CALLS");
        QTest::newRow("line, left") << latin << 200 << false << left << 0;
        QTest::newRow("line, right") << QStringLiteral("★★★★") << 120 << false << right << 0;
        QTest::newRow("line, markup as it stands") << markup << 200 << false << left << 0;
        QTest::newRow("line, centred") << latin << 200 << false << centre << 0;
        QTest::newRow("line, centred, odd room") << accented << 151 << false
                                                 << centre << 0;
        QTest::newRow("line, centred, trailing spaces")
            << QStringLiteral("Ravi Kumar   ") << 151 << false << centre << 0;
        QTest::newRow("line, centred, wider than its place")
            << latin << 60 << false << centre << 0;
        QTest::newRow("line, wider than its place") << latin << 60 << false << left << 0;
        QTest::newRow("line, another script") << devanagari << 200 << false << left << 30;
        QTest::newRow("line, accented") << accented << 200 << false << left << 0;
        QTest::newRow("line, right-to-left script")
            << QStringLiteral("عائشہ خان") << 200 << false << left << 30;
        QTest::newRow("wrapped, right, cut at its place") << status << 110 << true << right << 0;
        QTest::newRow("wrapped, left") << status << 150 << true << left << 0;
        QTest::newRow("wrapped, a word wider than its place")
            << QStringLiteral("INTERESTED · UNLISTEDSHARESANDBONDS") << 70 << true << right << 0;
    }
    void linesAndWrappedTextsPaintAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, wrapped);
        QFETCH(int, side);
        QFETCH(int, tolerance);
        for (const QFont &font : fonts()) {
            const int lineHeight = QFontMetrics(font).height();
            // One line in its font's height, in a taller place and in a shorter one; a wrapped
            // text in two lines' height (more is cut) and in room for all.
            const QList<int> heights = wrapped ? QList<int>{2 * QFontMetrics(font).lineSpacing(), 60}
                                               : QList<int>{lineHeight, lineHeight + 9,
                                                            lineHeight - 4};
            for (const int height : heights) {
                const QRect place(17, 3, width, height);
                const int flags = side | (wrapped ? Qt::AlignTop | Qt::TextWordWrap
                                                  : int(Qt::AlignVCenter));
                const QImage expected = picture(font, [&](QPainter &p) {
                    p.drawText(place, flags, text);
                });
                ShapedTexts texts;
                const Draw shaped = [&](QPainter &p) {
                    if (wrapped)
                        texts.drawWrapped(&p, place, Qt::Alignment(side), text);
                    else
                        texts.drawLine(&p, place, Qt::Alignment(side), text);
                };
                const QImage first = picture(font, shaped);
                const QImage again = picture(font, shaped); // from the kept shape
                const QString where = QStringLiteral("%1 %2px, %3 high")
                                          .arg(font.weight())
                                          .arg(font.pixelSize())
                                          .arg(height);
                QVERIFY2(differing(first, expected) <= tolerance,
                         qPrintable(where + QStringLiteral(": ") +
                                    QString::number(differing(first, expected))));
                QCOMPARE(again, first);
            }
        }
    }

    // A line cut to its place is the one elidedText gives, drawn where drawText draws it: at
    // widths about the text's own (it fits, it just fits, it is a pixel over) and far under.
    void elidedLinesPaintAsDrawTextOfTheElidedText()
    {
        for (const QString &text : {QStringLiteral("Asha Raghavendra Subramaniam"),
                                    QStringLiteral("Unlisted · F/U Overdue"),
                                    QStringLiteral("Zoë Müller-Lüdenscheidt"),
                                    QStringLiteral("मीरा जोशी सुब्रमण्यम"),
                                    QStringLiteral("Ravi Kumar   ")}) {
            for (const QFont &font : fonts()) {
                const QFontMetrics metrics(font);
                const int own = metrics.horizontalAdvance(text);
                for (const int width : {own + 10, own + 1, own, own - 1, own / 2, 12}) {
                    const QRect place(17, 3, width, metrics.height());
                    const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
                    const QImage expected = picture(font, [&](QPainter &p) {
                        p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, cut);
                    });
                    ShapedTexts texts;
                    const Draw shaped = [&](QPainter &p) {
                        texts.drawElidedLine(&p, place, Qt::AlignLeft, text);
                    };
                    const QImage first = picture(font, shaped);
                    const int tolerance = text.front().unicode() > 0x900 ? 30 : 0;
                    QVERIFY2(differing(first, expected) <= tolerance,
                             qPrintable(QStringLiteral("%1 at %2 (own %3), %4px: %5")
                                            .arg(text)
                                            .arg(width)
                                            .arg(own)
                                            .arg(font.pixelSize())
                                            .arg(differing(first, expected))));
                    QCOMPARE(picture(font, shaped), first);
                }
            }
        }
    }

    // drawText(rect, flags, text, elide) paints what QPainter::drawText(rect, flags, text)
    // paints (of the elided text where it cuts), by the kept shapes or by drawText itself.
    void drawTextPaintsAsQPainterDrawText_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elide");
        QTest::addColumn<bool>("rightToLeft");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        const QString name = QStringLiteral("Orbit Pharmaceuticals and Chemicals Limited");
        QTest::newRow("left, cut") << (left | Qt::TextSingleLine) << name << true << false;
        QTest::newRow("left, fits") << (left | Qt::TextSingleLine) << QStringLiteral("Ravi Kumar")
                                    << true << false;
        QTest::newRow("right, whole") << right << QStringLiteral("₹ 1,20,000") << false << false;
        QTest::newRow("right, cut") << (right | Qt::TextSingleLine) << name << true << false;
        QTest::newRow("line break on one line")
            << (left | Qt::TextSingleLine) << QStringLiteral("Ravi\nKumar & Sons") << true << false;
        QTest::newRow("line break in two lines")
            << left << QStringLiteral("Ravi\nKumar") << false << false;
        QTest::newRow("tab") << (left | Qt::TextSingleLine) << QStringLiteral("Ravi\tKumar") << true
                             << false;
        QTest::newRow("centred") << int(Qt::AlignCenter) << QStringLiteral("Pending") << false
                                 << false;
        QTest::newRow("centred, cut") << int(Qt::AlignCenter) << name << true << false;
        QTest::newRow("centred, wider, clipped") << int(Qt::AlignCenter) << name << false << false;
        QTest::newRow("centred, wider, not clipped")
            << int(Qt::AlignCenter | Qt::TextDontClip) << name << false << false;
        QTest::newRow("right, wider, not clipped")
            << int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip) << name << false << false;
        QTest::newRow("from the top") << int(Qt::AlignLeft | Qt::AlignTop)
                                      << QStringLiteral("Pending") << false << false;
        QTest::newRow("right-to-left script")
            << (left | Qt::TextSingleLine) << QStringLiteral("عائشہ خان") << true << false;
        QTest::newRow("right to left painter")
            << (left | Qt::TextSingleLine) << QStringLiteral("Ravi Kumar") << true << true;
    }
    void drawTextPaintsAsQPainterDrawText()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        QFETCH(bool, elide);
        QFETCH(bool, rightToLeft);
        for (const QFont &font : {fonts().at(7), fonts().at(18)}) {
            const QRect place(9, 6, 180, 2 * QFontMetrics(font).lineSpacing());
            const auto drawn = [&](const std::function<void(QPainter &)> &draw) {
                return picture(font, [&](QPainter &p) {
                    if (rightToLeft)
                        p.setLayoutDirection(Qt::RightToLeft);
                    draw(p);
                });
            };
            const QImage expected = drawn([&](QPainter &p) {
                p.drawText(place, flags,
                           elide ? QFontMetrics(font).elidedText(text, Qt::ElideRight,
                                                                 place.width())
                                 : text);
            });
            ShapedTexts texts;
            const auto shaped = [&](QPainter &p) { texts.drawText(&p, place, flags, text, elide); };
            QCOMPARE(drawn(shaped), expected);
            QCOMPARE(drawn(shaped), expected); // from the kept shape
        }
    }

    // A text with a line break or tab is drawn by drawText as each entry promises: a line
    // centred, a cut line on one line, a wrapped text from the top.
    void textsWithBreaksOrTabsPaintAsDrawText()
    {
        const QFont font = fonts().at(7);
        const QRect place(9, 6, 120, 2 * QFontMetrics(font).lineSpacing());
        const Qt::Alignment left = Qt::AlignLeft;
        for (const QString &text : {QStringLiteral("Ravi\nKumar & Sons Limited"),
                                    QStringLiteral("Ravi\tKumar & Sons Limited")}) {
            ShapedTexts texts;
            QCOMPARE(picture(font, [&](QPainter &p) { texts.drawLine(&p, place, left, text); }),
                     picture(font, [&](QPainter &p) {
                         p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, text);
                     }));
            const QString cut =
                QFontMetrics(font).elidedText(text, Qt::ElideRight, place.width());
            QCOMPARE(
                picture(font, [&](QPainter &p) { texts.drawElidedLine(&p, place, left, text); }),
                picture(font, [&](QPainter &p) {
                    p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
                }));
            QCOMPARE(picture(font, [&](QPainter &p) { texts.drawWrapped(&p, place, left, text); }),
                     picture(font, [&](QPainter &p) {
                         p.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
                     }));
        }
    }

    // Which texts drawText takes from the kept shapes: plain lines centred on their height at
    // either side or the centre, on one line or not, clipped or not; the rest go to
    // QPainter::drawText.
    void keptShapesServePlainCentredLines_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const QString plain = QStringLiteral("Ravi Kumar");
        QTest::newRow("left, one line") << (left | Qt::TextSingleLine) << plain << true;
        QTest::newRow("left") << left << plain << true;
        QTest::newRow("right, one line")
            << int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine) << plain << true;
        QTest::newRow("centred") << int(Qt::AlignCenter) << plain << true;
        QTest::newRow("centred, not clipped") << int(Qt::AlignCenter | Qt::TextDontClip) << plain
                                              << true;
        QTest::newRow("justified") << int(Qt::AlignJustify | Qt::AlignVCenter) << plain << false;
        QTest::newRow("from the top") << int(Qt::AlignLeft | Qt::AlignTop) << plain << false;
        QTest::newRow("at the bottom") << int(Qt::AlignLeft | Qt::AlignBottom) << plain << false;
        QTest::newRow("wrapped") << (left | Qt::TextWordWrap) << plain << false;
        QTest::newRow("mnemonic") << (left | Qt::TextShowMnemonic) << plain << false;
        QTest::newRow("absolute") << (left | Qt::AlignAbsolute) << plain << false;
        QTest::newRow("line break") << (left | Qt::TextSingleLine) << QStringLiteral("Ravi\nKumar")
                                    << false;
        QTest::newRow("tab") << left << QStringLiteral("Ravi\tKumar") << false;
    }
    void keptShapesServePlainCentredLines()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        QFETCH(bool, kept);
        QCOMPARE(ShapedTexts::drawsKept(flags, text), kept);
    }

    // Past its pages a text is shaped afresh, alike; a text changed is never the old one's.
    void keptTextsGoByPagesAndFollowTheirText()
    {
        const QFont font = fonts().at(3);
        const QRect place(4, 4, 220, 20);
        ShapedTexts texts(8);
        const auto line = [&](const QString &text) {
            return picture(font, [&](QPainter &p) { texts.drawLine(&p, place, Qt::AlignLeft, text); });
        };
        const auto drawn = [&](const QString &text) {
            return picture(font, [&](QPainter &p) { p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, text); });
        };
        const QImage first = line(QStringLiteral("Lead 0"));
        QCOMPARE(first, drawn(QStringLiteral("Lead 0")));
        for (int i = 1; i < 40; ++i)
            QCOMPARE(line(QStringLiteral("Lead %1").arg(i)), drawn(QStringLiteral("Lead %1").arg(i)));
        QCOMPARE(line(QStringLiteral("Lead 0")), first);
        QFont bolder = font;
        bolder.setWeight(QFont::Black);
        const QImage heavy = picture(bolder, [&](QPainter &p) {
            texts.drawLine(&p, place, Qt::AlignLeft, QStringLiteral("Lead 0"));
        });
        QVERIFY(heavy != first);
    }
};

NORVANE_TEST(TstShapedTexts)

#include "tst_shaped_texts.moc"
