#pragma once

// Paints the rows of the "My Leads" list (one compact two-line row per lead of a
// LeadFilterProxy) and turns clicks into the row's actions. Left to right: the tick box in
// selection mode, the status dot, the label dot, the name with its "NEW" marks over the
// subtitle, and at the right the stars over the status line. The open row is light blue, a
// fresh WhatsApp lead light green with a green bar; a flashing lead pulses amber unless open.

#include "core/utils/paged_cache.h"
#include "core/widgets/shaped_texts.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;
struct Lead;

class LedgerRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // What the list says of each row besides its lead.
    struct Marks
    {
        std::optional<qint64> openId;
        QSet<qint64> freshWhatsApp;
        bool selectionMode = false;
        QSet<qint64> ticked;
        QSet<qint64> flashing;
    };

    // Where the parts of a row lie.
    struct Geometry
    {
        QRect check;
        QRect statusDot;
        QRect labelDot;
        QRect labelHit; // the label dot's tap area
        QRect newTag;   // empty when not shown
        QRect whatsAppBadge;
        QRect name;
        QRect subtitle;
        QRect stars;
        QRect status;
    };
    enum class Zone { Row, Label, Stars };

    explicit LedgerRowDelegate(QObject *parent = nullptr);

    const Marks &marks() const { return m_marks; }
    // New marks; rows whose background changes fade to it.
    void setMarks(Marks marks);

    Geometry geometry(const QRect &rect, const Lead &lead) const;
    // What a click at pos hits; the label dot of a LOST lead is part of the row.
    Zone zoneAt(const QRect &rect, const Lead &lead, const QPoint &pos) const;
    // The row's background once any fade has ended.
    QColor background(const Lead &lead) const;

    // The opacity of the flash's amber tint now.
    qreal flashOpacity() const;
    QVariantAnimation *pulse() const { return m_pulse; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The lead of a row of a LeadFilterProxy index; null for any other model.
    static std::optional<Lead> leadOf(const QModelIndex &index);

signals:
    void rowTapped(const Lead &lead);
    void labelTapped(const Lead &lead);
    void starsPressed(const Lead &lead, const QPoint &globalPos);
    // Something painted changes with time (flash, background fade).
    void repaintNeeded();

private:
    QColor settledBackground(const Lead &lead, const Marks &marks) const;
    // The background now, part way through a fade.
    QColor paintedBackground(const Lead &lead) const;

    // What the stars and status lines measure for a row's layout, kept from paint to paint
    // (the same texts at the same widths).
    enum class MeasureKind { WrappedBounds, Advance };
    struct Measure
    {
        MeasureKind kind;
        QFont font;
        int width;
        QString text;
        friend bool operator==(const Measure &a, const Measure &b)
        {
            return a.kind == b.kind && a.width == b.width && a.text == b.text && a.font == b.font;
        }
        friend size_t qHash(const Measure &m, size_t seed = 0)
        {
            return qHashMulti(seed, int(m.kind), m.font, m.width, m.text);
        }
    };
    struct Measured
    {
        QRect bounds;
    };
    const Measured &measure(MeasureKind kind, const QFont &font, const QString &text,
                            int width) const;

    // The lead a row paints, read from its record once while the row stays on screen: the
    // leads of about the last two pages of rows, by their records while those live.
    const Lead *paintedLead(const QModelIndex &index) const;
    struct ReadLead;
    mutable PagedCache<const void *, std::shared_ptr<const ReadLead>> m_leads{64};

    Marks m_marks;
    // A few pages of rows' texts.
    mutable PagedCache<Measure, Measured> m_measures{2048};
    ShapedTexts m_texts;
    QVariantAnimation *m_pulse = nullptr;
    QVariantAnimation *m_fade = nullptr;
    QHash<qint64, QColor> m_fadeFrom; // rows fading to a new background
    QPersistentModelIndex m_pressed;
};
