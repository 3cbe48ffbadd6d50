#pragma once

// Text written by the assistant: headings, bullet and numbered items, bold, inline code and
// pipe tables from a small line-based subset of Markdown; everything else shows as typed.
// Builds its blocks once from the text given; holds no links and does no input or network work.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

class AiRichText : public QWidget
{
    Q_OBJECT
public:
    AiRichText(const QString &text, const QColor &color, QWidget *parent = nullptr);

    struct Span
    {
        enum Kind { Plain, Bold, Code };
        Kind kind = Plain;
        QString text;
        bool operator==(const Span &) const = default;
    };

    struct Block
    {
        enum Kind { Gap, Para, Item, Table };
        Kind kind = Para;
        QString text;          // paragraph, heading or item text
        qreal size = 13.5;     // paragraph or heading size
        bool bold = false;     // headings
        QString marker;        // items: "•" or the number with "."
        int indent = 0;        // items: leading whitespace removed
        QList<QStringList> rows; // tables: the cells of each row, header first
    };

    // The blocks of text by the line rules (parsed again on every call).
    static QList<Block> blocks(const QString &text);
    // The styled pieces of one piece of text.
    static QList<Span> inlineSpans(const QString &text);
    // The spans as rich text in color (code on color at 8 %); sizes in logical pixels.
    static QString spansHtml(const QString &text, const QColor &color, qreal size, int weight,
                             qreal lineHeight);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }

private:
    void build();
    QWidget *para(const QString &text, qreal size, bool bold = false);
    QWidget *bullet(const QString &marker, const QString &text, int indent = 0);
    QWidget *table(const QList<QStringList> &rows);

    QString m_text;
    QColor m_color;
    QVBoxLayout *m_column = nullptr;
};
