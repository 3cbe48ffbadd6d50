/*
 * Builds the widgets of the improvement plan screens from JSON plans and entries. The card,
 * timeline entry and status row are assembled from child widgets in their constructors, using the
 * small label and badge helpers at the top, while the date field paints itself. A card reads its
 * plan once and keeps the resulting texts for its accessors, so a changed plan needs a new card.
 * Taps and choices leave through the std::function given at construction, and an empty function is
 * tolerated by the status row and the date field.
 */
#include "features/performance/widgets/pip_pieces.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/control_look.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/models/performance_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/models/pip_ui.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString pipText(const QJsonObject &o, const char *key)
{
    // Reads a field through the shared person_name text rule, so names and plain fields on these
    // widgets are converted the same way.
    return person_name::text(o.value(QLatin1String(key)));
}

QColor pipRgb(QRgb v)
{
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore; the
    // literals here are therefore written in full as 0xFFrrggbb.
    return QColor::fromRgba(v);
}

QLabel *pipLine(const QString &t, QRgb color, qreal size, int weight, bool elide = false)
{
    // An elided line stays on one row and is cut to its width, while the other kind wraps. The
    // label has no parent until a layout takes it.
    QLabel *l = elide ? new ElidedLabel(t) : new QLabel(t);
    // Plain text is forced because the strings come from plan data; with Qt's automatic detection
    // a name containing tags would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(controls::textFont(size, weight));
    l->setStyleSheet(controls::textColorSheet(pipRgb(color)));
    if (!elide)
        l->setWordWrap(true);
    return l;
}

// A rounded square tinted at 10 % holding an icon.
QLabel *tintedBadge(const QString &icon, const QColor &tint, int size, int iconSize)
{
    auto *b = new QLabel;
    b->setFixedSize(size, size);
    b->setAlignment(Qt::AlignCenter);
    b->setPixmap(icons::icon(icon, tint, iconSize).pixmap(iconSize));
    // The corner radius is an integer division of the size: 42 gives 10 px and 30 gives 7 px.
    b->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                         .arg(theme::css(palette::withOpacity(tint.rgba(), 0.10)))
                         .arg(size / 4));
    return b;
}

// The met share of the items as a rounded bar.
class MetBar : public QWidget
{
public:
    // The fixed height of 7 goes with the 3.5 radius in paintEvent, which makes the ends exact
    // half circles; change both together.
    explicit MetBar(qreal fill) : m_fill(fill) { setFixedHeight(7); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(pipRgb(0xFFE3E9F2));
        p.drawRoundedRect(rect(), 3.5, 3.5);
        // Nothing is drawn at zero, and the share is capped at 1, so 6 met of 5 items (1.2) fills
        // the bar without running past its edge.
        if (m_fill > 0) {
            p.setBrush(pipRgb(0xFF0E9F6E));
            p.drawRoundedRect(QRectF(0, 0, width() * std::min<qreal>(1, m_fill), height()), 3.5, 3.5);
        }
    }

private:
    qreal m_fill;
};

} // namespace

// ---- PipCard

PipCard::PipCard(const QJsonObject &plan, std::function<void()> onTap, bool showEmployee,
                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pipCard"));
    // One state supplies the pill's text and colour, the card's accent and the tint of the icon
    // badge, so these agree with each other.
    const pip_ui::PipState state = pip_ui::pipState(plan);
    const QString span = performance_common::perfSpan(pipText(plan, "start_date"), pipText(plan, "end_date"));
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    if (showEmployee)
        head->addWidget(new WfAvatar(pip_ui::pipPerson(plan), 42), 0, Qt::AlignTop);
    else
        head->addWidget(tintedBadge(QStringLiteral("trending_up"), state.color, 42, 22), 0, Qt::AlignTop);
    // With the employee shown, the title is the name and the plan's dates move to a chip below;
    // without, the title is fixed and the dates become the subtitle. Either way the dates appear
    // once.
    if (showEmployee) {
        m_title = pipText(plan, "employee_name");
        QStringList parts;
        // Blank parts are left out before joining, so a missing designation gives "E12 · Sales"
        // and no doubled separator.
        for (const char *key : {"employee_code", "designation_name", "department_name"})
            if (!pipText(plan, key).trimmed().isEmpty())
                parts << pipText(plan, key).trimmed();
        m_subtitle = parts.join(QStringLiteral(" · "));
    } else {
        m_title = QStringLiteral("Performance Improvement Plan");
        m_subtitle = span;
    }
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(pipLine(m_title, 0xFF0F172A, 14.5, theme::weightBold, true));
    names->addWidget(pipLine(m_subtitle, 0xFF64748B, 12, theme::weightRegular, true));
    head->addLayout(names, 1);
    head->addWidget(new WfPill(state.label, state.color, {}, true), 0, Qt::AlignTop);
    col->addLayout(head);

    auto *chipBox = new QWidget;
    auto *chipFlow = new FlowLayout(chipBox, 6, 6);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    // Chips go through this lambda so that m_chips, which chips() returns, lists the same texts in
    // the same order as the widgets.
    const auto chip = [&](const QString &t, const QString &icon, const QColor &color = {}) {
        m_chips << t;
        chipFlow->addWidget(new WfMetaChip(t, icon, color));
    };
    if (showEmployee)
        chip(span, QStringLiteral("date_range"));
    const QString days = pip_ui::pipDaysLine(plan);
    const bool overdue = pip_ui::pipOverdue(plan);
    if (!days.isEmpty())
        chip(days, QStringLiteral("hourglass_bottom"), overdue ? pipRgb(0xFFDC2626) : QColor());
    if (!pipText(plan, "reviewer_name").trimmed().isEmpty())
        chip(QStringLiteral("Reviewer: ") + pipText(plan, "reviewer_name").trimmed(), QStringLiteral("person_search"));
    // Comparing with QJsonValue(true) accepts only a JSON true; a missing key, the number 1 or the
    // text "true" adds no chip.
    if (plan.value(QStringLiteral("extended")) == QJsonValue(true))
        chip(QStringLiteral("Extended"), QStringLiteral("update"));
    // The check-in warning is for active plans only and gives way when the plan itself is overdue,
    // which the red days chip already shows.
    if (pipText(plan, "status") == u"ACTIVE" && plan.value(QStringLiteral("check_in_overdue")) == QJsonValue(true) &&
        !overdue)
        chip(QStringLiteral("Check-in overdue"), QStringLiteral("alarm"), pipRgb(0xFFB45309));
    // The box has no parent until it is added to the column, so an unused one must be deleted here
    // or it would leak.
    if (!m_chips.isEmpty())
        col->addWidget(chipBox);
    else
        delete chipBox;

    const QJsonArray items = plan.value(QStringLiteral("items")).toArray();
    // Guards the division below and leaves m_fill at -1 and m_progress empty for a plan without
    // items, as the accessors promise.
    if (!items.isEmpty()) {
        const QJsonValue metValue = plan.value(QStringLiteral("items_met"));
        // A count that is missing or not a number is read as 0. With 2 met of 5 items the fill
        // becomes 0.4 and the text "2 of 5 met".
        const int met = metValue.isDouble() ? metValue.toInt() : 0;
        m_fill = qreal(met) / qreal(items.size());
        m_progress = QStringLiteral("%1 of %2 met").arg(met).arg(items.size());
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new MetBar(m_fill), 1, Qt::AlignVCenter);
        row->addWidget(pipLine(m_progress, 0xFF334155, 12, theme::weightSemiBold));
        // The verdict pill sits in the progress row, so a plan without items shows none even if it
        // has a last progress.
        if (const auto verdict = pip_ui::pipLastProgress(plan))
            row->addWidget(new WfPill(pip_ui::progressLabel(*verdict), pip_ui::pipProgressTint(*verdict), {}, true));
        col->addLayout(row);
    }
    if (plan.value(QStringLiteral("can_acknowledge")) == QJsonValue(true))
        col->addWidget(new WfNote(QStringLiteral("Waiting for you to read and acknowledge it."), WfTone::Warn,
                                  QStringLiteral("mark_email_unread")));

    WfCard::Options o;
    // onTap is moved into the card's options and is empty from here on; code added below must not
    // use it.
    o.onTap = std::move(onTap);
    o.accent = state.color;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new WfCard(inner, o));
}

// ---- PipTimelineEntry

PipTimelineEntry::PipTimelineEntry(const QJsonObject &entry, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pipTimelineEntry"));
    const QString kind = pipText(entry, "kind");
    // Icon and tint test the kind in the same order, and a kind that is neither EMPLOYEE nor
    // EXTENSION gets the forum icon in green. A new kind needs a branch in both expressions.
    const QString icon = kind == u"EMPLOYEE"    ? QStringLiteral("person_outline")
                         : kind == u"EXTENSION" ? QStringLiteral("update")
                                                : QStringLiteral("forum");
    const QColor tint = pipRgb(kind == u"EMPLOYEE" ? 0xFF004B93 : kind == u"EXTENSION" ? 0xFFB45309 : 0xFF0E9F6E);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(tintedBadge(icon, tint, 30, 16), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    const QString author = pipText(entry, "author_name").trimmed();
    top->addWidget(pipLine(author.isEmpty() ? QStringLiteral("—") : author, 0xFF0F172A, 13, theme::weightBold));
    top->addWidget(pipLine(pipText(entry, "kind_display"), tint.rgba(), 12, theme::weightSemiBold));
    // The pill depends on the progress code, which also picks its colour; the text shown comes
    // from the separate display field.
    if (!pipText(entry, "progress").isEmpty())
        top->addWidget(new WfPill(pipText(entry, "progress_display"),
                                  pip_ui::pipProgressTint(pipText(entry, "progress")), {}, true));
    top->addStretch(1);
    col->addLayout(top);
    col->addWidget(pipLine(date_utils::formatIst(entry.value(QStringLiteral("created_at"))), 0xFF94A3B8, 11,
                           theme::weightRegular));
    col->addWidget(pip_ui::body(pipText(entry, "note")));
    row->addLayout(col, 1);
}

// ---- PipItemStatusRow

PipItemStatusRow::PipItemStatusRow(const QString &title, const QString &status,
                                   std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *name = pipLine(title, 0xFF0F172A, 13, theme::weightSemiBold);
    // Limits a wrapped title to two lines plus 2 px of slack: a line spacing of 16 gives 34 px.
    // Longer titles are clipped, so the row keeps a bounded height.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(name, 1);
    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("pipItemStatus"));
    m_picker->setFixedWidth(150);
    // The first text is the status code, stored as item data and handed to onChange; the second is
    // only what the user reads.
    const QList<QPair<QString, QString>> statuses{
        {QStringLiteral("OPEN"), QStringLiteral("In progress")},
        {QStringLiteral("MET"), QStringLiteral("Met")},
        {QStringLiteral("NOT_MET"), QStringLiteral("Not met")}};
    for (int i = 0; i < statuses.size(); ++i) {
        m_picker->addItem(statuses.at(i).second, statuses.at(i).first);
        // The foreground role colours the entries of the open list, while restyle() below colours
        // the closed box from the current entry.
        m_picker->setItemData(i, pip_ui::pipItemTint(statuses.at(i).first), Qt::ForegroundRole);
    }
    const auto restyle = [this] {
        m_picker->setStyleSheet(QStringLiteral("QComboBox { color: %1; font-weight: 700; }")
                                    .arg(theme::css(pip_ui::pipItemTint(m_picker->currentData().toString()))));
    };
    // findData gives -1 for a status outside the three, which leaves the box with no selection
    // instead of showing a wrong one.
    m_picker->setCurrentIndex(m_picker->findData(status));
    restyle();
    // activated fires only for a choice made by the user, also when the same entry is picked
    // again, so setting the index in code never reaches onChange. By the time onChange runs the
    // box already shows the new status.
    connect(m_picker, &QComboBox::activated, this, [this, restyle, onChange = std::move(onChange)](int i) {
        if (i < 0)
            return;
        restyle();
        if (onChange)
            onChange(m_picker->itemData(i).toString());
    });
    row->addWidget(m_picker);
}

// ---- PipDateField

PipDateField::PipDateField(const QString &label, const std::optional<QString> &date,
                           std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_label(label), m_date(date), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("pipDateField"));
    setCursor(Qt::PointingHandCursor);
    // A plain QWidget takes no keyboard focus by default; without this policy keyPressEvent would
    // get no keys and the focus border would not appear.
    setFocusPolicy(Qt::StrongFocus);
    // The label is only painted, so assistive tools need it as the accessible name.
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString PipDateField::dateText(const QString &isoDate)
{
    // Only the first ten characters count, so "2025-03-05T18:30:00" reads as 5 Mar 2025 with no
    // time zone shift.
    const QDate d = QDate::fromString(isoDate.left(10), Qt::ISODate);
    if (!d.isValid())
        return isoDate;
    // The fixed English locale keeps month names the same whatever the system language is.
    return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
}

void PipDateField::setDate(const std::optional<QString> &date)
{
    // Changes the display only; onTap is not called, so the owner may set the date from inside its
    // own tap handler.
    m_date = date;
    update();
}

QString PipDateField::shownDate() const
{
    return m_date && !m_date->isEmpty() ? dateText(*m_date) : QString();
}

QSize PipDateField::sizeHint() const
{
    return {220, 56};
}

void PipDateField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 px border on whole pixels; without it the outline would
    // be blurred and partly cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? pipRgb(0xFF004B93) : pipRgb(0xFFE3E9F2), hasFocus() ? 1.6 : 1));
    p.setBrush(pipRgb(0xFFF4F7FC));
    p.drawRoundedRect(box, 12, 12);
    const QPixmap cal = icons::icon(QStringLiteral("calendar_today"), pipRgb(0xFF94A3B8), 18).pixmap(18);
    p.drawPixmap(width() - 18 - 14, (height() - 18) / 2, cal);
    const QString shown = shownDate();
    // The 40 px on the right hold the 18 px icon, its 14 px margin and an 8 px gap to the text.
    const QRect textArea = rect().adjusted(14, 0, -40, 0);
    // Without a date the label is drawn larger and centred as a placeholder; with one it moves to
    // the top and the date takes the bottom.
    if (shown.isEmpty()) {
        p.setFont(controls::textFont(13));
        p.setPen(pipRgb(0xFF64748B));
        p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, m_label);
        return;
    }
    p.setFont(controls::textFont(11, theme::weightSemiBold));
    p.setPen(pipRgb(0xFF64748B));
    p.drawText(textArea.adjusted(0, 8, 0, 0), Qt::AlignTop | Qt::AlignLeft, m_label);
    p.setFont(controls::textFont(14, theme::weightSemiBold));
    p.setPen(pipRgb(0xFF0F172A));
    p.drawText(textArea.adjusted(0, 0, 0, -8), Qt::AlignBottom | Qt::AlignLeft, shown);
}

void PipDateField::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and only inside the box, so dragging out before letting go cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

void PipDateField::keyPressEvent(QKeyEvent *event)
{
    // Space and both Enter keys act like a tap and stop here. With no callback they go on to the
    // base class like other keys.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_onTap) {
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Caption and body

namespace pip_ui {

QLabel *fieldLabel(const QString &text)
{
    auto *l = new QLabel(text.toUpper());
    l->setTextFormat(Qt::PlainText);
    l->setFont(controls::textFont(10.5, theme::weightBold, 1.0));
    l->setStyleSheet(controls::textColorSheet(pipRgb(0xFF64748B)) + QStringLiteral(" margin-bottom: 4px;"));
    return l;
}

QLabel *body(const QString &text)
{
    // Text of spaces alone counts as blank, but text with content is shown untrimmed, keeping its
    // own line breaks.
    const bool blank = text.trimmed().isEmpty();
    auto *l = wrappedLabel(blank ? QStringLiteral("Nothing written.") : text, {}, QStringLiteral("pipBody"));
    l->setFont(controls::textFont(13));
    l->setStyleSheet(controls::textColorSheet(pipRgb(blank ? 0xFF94A3B8 : 0xFF334155)));
    return l;
}

} // namespace pip_ui
