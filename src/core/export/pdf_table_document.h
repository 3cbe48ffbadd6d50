#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// A report PDF on A4 landscape with 20-point margins (setMargin): a few heading lines over one
// table of texts whose header row is repeated at the top of every page the table runs onto.
// Header cells are bold 8 points on light grey and centred, body cells 7 points (setTypeSizes),
// left-aligned and
// centred vertically, with 1-point black borders and 5 points of padding. Long texts wrap
// inside their column. Painting needs no widget, so the document can be built off the UI
// thread.
class PdfTableDocument
{
public:
    void setTitle(const QString &title) { m_title = title; }
    void addLine(const QString &text, double pointSize, bool bold = false);
    // A heading line with a second, plain text at its right end (a date beside a title).
    void addLine(const QString &text, double pointSize, bool bold, const QString &rightText,
                 double rightPointSize);
    void addSpace(double points);
    void setTable(const QStringList &headers, const QList<QStringList> &rows);
    // The column, heading included, is aligned right.
    void setRightAligned(int column) { m_rightAligned.insert(column); }
    void setMargin(double points) { m_marginPoints = points; }
    void setTypeSizes(double headerPoints, double bodyPoints)
    {
        m_headerPoints = headerPoints;
        m_bodyPoints = bodyPoints;
    }

    // Throws AppError when the PDF cannot be painted.
    QByteArray toPdf() const;

private:
    struct Block
    {
        QString text;
        double pointSize = 0; // 0: a space of `space` points
        bool bold = false;
        double space = 0;
        QString rightText;
        double rightPointSize = 0;
    };

    QString m_title;
    QList<Block> m_blocks;
    QStringList m_headers;
    QList<QStringList> m_rows;
    QSet<int> m_rightAligned;
    double m_marginPoints = 20;
    double m_headerPoints = 8;
    double m_bodyPoints = 7;
};
