#pragma once

// Texts that a list's delegate paints on every paint of its rows, shaped once and drawn from
// their glyphs after: the same pixels as QPainter::drawText gives in the same place, without
// laying the text out again. Drawn in the painter's font and pen; a text with a line break,
// tab or other control character is drawn by drawText itself, as it lays such a text out.
// The texts of about the last two pages are kept (a page: the number given).

#include "core/utils/paged_cache.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;

class ShapedTexts
{
public:
    explicit ShapedTexts(qsizetype page = 160) : m_shaped(page) {}

    // text on one line in rect, centred on the line's height, at rect's left, right or centre
    // (Qt::AlignRight or Qt::AlignHCenter in align); as drawText(rect, align | Qt::AlignVCenter,
    // text).
    void drawLine(QPainter *p, const QRect &rect, Qt::Alignment align, const QString &text) const;
    // The same with text cut at its end with "…" where it is wider than rect, as
    // QFontMetrics::elidedText cuts it to rect's width.
    void drawElidedLine(QPainter *p, const QRect &rect, Qt::Alignment align,
                        const QString &text) const;
    // text wrapped at words to rect's width, each line at rect's left or right, from rect's
    // top, cut at rect; as drawText(rect, align | Qt::AlignTop | Qt::TextWordWrap, text).
    void drawWrapped(QPainter *p, const QRect &rect, Qt::Alignment align,
                     const QString &text) const;

    // As p->drawText(rect, flags, text), text first cut with "…" to rect's width where elide: a
    // plain text on one line at the left, right or centre, centred on its line (clipped to
    // rect unless Qt::TextDontClip), from the kept shapes; any other (a line break or tab,
    // another alignment, a right-to-left painter) as drawText lays it.
    void drawText(QPainter *p, const QRect &rect, int flags, const QString &text, bool elide) const;

    // Whether drawText draws text with these flags from the kept shapes.
    static bool drawsKept(int flags, const QString &text);

    // Whether text lays out as one run of letters (no line break, tab or other control
    // character), which is what these draw as drawText does; others are for drawText.
    static bool isPlainLine(const QString &text);

private:
    enum class Kind { Line, Elided, Wrapped };
    struct Key
    {
        QFont font;
        Kind kind;
        int width; // the width to cut or wrap at; -1 for a whole line
        bool right;
        bool centred;
        QString text;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.kind == b.kind && a.width == b.width && a.right == b.right &&
                   a.centred == b.centred && a.text == b.text && a.font == b.font;
        }
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.font, int(k.kind), k.width, k.right, k.centred, k.text);
        }
    };
    struct Shaped
    {
        QStaticText text;
        qreal height = 0; // its line's ascent and descent, by which drawText centres it
        qreal advance = 0; // a centred line's advance, by which drawText centres it
    };
    const Shaped &shaped(const QFont &font, Kind kind, const QString &text, int width, bool right,
                         bool centred = false) const;
    void drawPlainLine(QPainter *p, const QRect &rect, Qt::Alignment align, const QString &text,
                       bool elide, bool clip) const;
    void drawShapedLine(QPainter *p, const QRect &rect, Qt::Alignment align, const Shaped &line,
                        bool clip) const;

    mutable PagedCache<Key, Shaped> m_shaped;
};
