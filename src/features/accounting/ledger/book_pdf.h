#pragma once

// The PDF of a party's book (the ledger, the account statement): the letterhead, a heading or
// two and one table, flowing over as many A4 pages as it needs. Painting needs no widget, so
// the file can be built off the UI thread. Sizes are in points.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace book_pdf {

struct Line
{
    QString text;
    double points = 8;
    bool bold = false;
    QColor color = Qt::black;
    double spaceBefore = 0;
};

struct Column
{
    QString header;
    double width = 0; // 0: the width the other columns leave
    bool right = false;
};

struct Row
{
    QStringList cells;
    bool bold = false;
    QColor fill; // invalid: none
};

struct Document
{
    QString title;  // the file's title
    QString family; // the face every text is written in
    bool landscape = false;
    double marginH = 24;
    double marginV = 24;

    // The letterhead: its lines centred; with logoBox > 0 a box of that width on each side,
    // the left one holding the logo fitted within logoHeight.
    QList<Line> letterhead;
    QImage logo;
    double logoBox = 0;
    double logoHeight = 0;
    // Lines under the letterhead, centred.
    QList<Line> headings;
    double spaceBeforeTable = 0;

    QList<Column> columns;
    QList<Row> rows;
    QColor headerFill;
    QColor headerText = Qt::white;
    double headerPoints = 8;
    double bodyPoints = 8;
    QColor border = Qt::gray;
    double borderWidth = 0.5;
    double padH = 3;
    double padV = 2;

    // "Page n of N" at the foot of every page, right-aligned.
    bool pageFooter = false;
    double footerPoints = 6.5;
    QColor footerColor = Qt::darkGray;
};

// Throws AppError when the PDF cannot be painted.
QByteArray render(const Document &document);

} // namespace book_pdf
