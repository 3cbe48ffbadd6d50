/*
 * Decides which stage's sub-status choices a lead gets, turns them into a plain Content value, and
 * builds the Qt widgets that show them. stripStatus picks the stage, contentFor derives title,
 * note and chip rows from the lead without touching a widget, and setContent stores that result
 * before rebuild draws it. Chip taps leave as signals, so nothing is saved here. The busy flag
 * lives outside the content and is applied again after each rebuild. reveal stands apart and
 * scrolls an enclosing scroll area until the strip can be seen.
 */
#include "features/lead_list/widgets/sub_status_strip.h"

#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/wrapped_label.h"
#include "features/lead_list/widgets/sub_status_strip_look.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/widgets/ledger_colors.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kNotConnected = QStringLiteral("NOT_CONNECTED");
const QString kInterested = QStringLiteral("INTERESTED");
const QString kFollowUp = QStringLiteral("FOLLOW_UP");
const QString kLost = QStringLiteral("LOST");
// Used to find and cut the sub-status in LedgerColors text as well as to join notes, so it must
// match what statusWithSub writes. The literal sub text in contentFor starts with the same
// characters.
const QString kSeparator = QStringLiteral(" · ");

// A lead at one of these stages gets a read-only strip: its chips are still built, but none can be
// tapped.
bool isLocked(const QString &status)
{
    return status == u"PENDING_ONBOARDING" || status == u"PENDING_APPROVAL" ||
           status == u"LMS_ONBOARDING" || status == u"CONVERTED";
}

// The detail table of a stage: engaged, prospect, else lost reasons.
QList<LeadFieldOption> detailsFor(const QString &status, const QString &product)
{
    if (status == kInterested)
        return LeadFieldOptions::engagedDetails(product);
    if (status == kFollowUp)
        return LeadFieldOptions::prospectDetails(product);
    return LeadFieldOptions::lostDetails(product);
}

// The product-to-detail choices saved on the lead for one stage. A status outside the three gives
// an empty set, so no chip is marked.
LeadItems heldFor(const Lead &lead, const QString &status)
{
    if (status == kInterested)
        return lead.engagedHeld();
    if (status == kFollowUp)
        return lead.prospectHeld();
    if (status == kLost)
        return lead.lostHeld();
    return {};
}

} // namespace

namespace sub_status_strip {

// Chooses the stage to show, or none for no strip. While neither the pane nor the lead is lost, an
// open pick wins over the lead's own stage: an INTERESTED lead with a FOLLOW_UP pick gives
// FOLLOW_UP.
std::optional<QString> stripStatus(const Lead &lead, bool paneLost,
                                   const std::optional<QString> &openPick)
{
    if (!paneLost && lead.status != kLost) {
        if (openPick)
            return openPick;
        if (lead.status == kNotConnected || lead.status == kInterested || lead.status == kFollowUp)
            return lead.status;
        return std::nullopt;
    }
    // Once either side says lost, the open pick is ignored, and LOST is returned only when the
    // status text carries a sub-status after the separator.
    if (LedgerColors::statusWithSub(lead).contains(kSeparator))
        return kLost;
    return std::nullopt;
}

// Builds everything the strip shows from the lead and the chosen stage. Pick mode means that the
// stage differs from the lead's own, so nothing held is marked and the sub text asks for a choice.
Content contentFor(const Lead &lead, const QString &status)
{
    Content c;
    c.status = status;
    c.pickMode = status != lead.status;
    // A lost lead with no held reason is read-only, and the empty offer further down then leaves
    // it without product rows.
    const bool lostWithoutReason = lead.status == kLost && lead.lostHeld().isEmpty();
    c.readOnly = isLocked(lead.status) || lostWithoutReason;
    c.title = LedgerColors::statusLabel(status).toUpper();

    const QString withSub = LedgerColors::statusWithSub(lead);
    const qsizetype cut = withSub.indexOf(kSeparator);
    if (!c.pickMode && cut >= 0) {
        // With "Engaged · Demo" the separator is found at 7, so the text from 10 on is taken and
        // the sub becomes " · DEMO".
        c.sub = kSeparator + withSub.mid(cut + kSeparator.size()).toUpper();
        c.subHeld = true;
    } else {
        c.sub = QStringLiteral(" · PICK A SUB-STATUS");
    }

    if (status == kNotConnected) {
        // A pending number check blocks the outcome chips even when the lead is otherwise
        // editable; the note below tells the user why.
        const bool tappable = !c.readOnly && !lead.numberCheckPending;
        Row row;
        for (const LeadFieldOption &o : LeadFieldOptions::contactOutcomes()) {
            // The product stays empty and the outcome code travels in the detail field, which is
            // where the click handler in chip reads it.
            row.chips << Chip{
                o.label, {}, o.code, !c.pickMode && lead.contactOutcome == o.code, tappable};
        }
        c.rows << row;
        if (lead.numberCheckPending) {
            c.note = QStringLiteral("The number is with the TL to check");
            c.noteColor = QColor::fromRgba(sub_status_look::noteNumberCheck);
        }
    } else {
        const LeadItems held = c.pickMode ? LeadItems{} : heldFor(lead, status);
        // The client type narrows the offer for stages other than LOST; for LOST the products are
        // asked for without it.
        const QStringList offered =
            lostWithoutReason ? QStringList{}
                              : LeadFieldOptions::engagedProductsFor(
                                    lead.products, status == kLost ? QString() : lead.clientType);
        QStringList shown;
        // Walking the full product table keeps its order and lists each match once. A held product
        // is shown even if it is no longer offered, so the saved choice stays visible.
        for (const LeadFieldOption &p : LeadFieldOptions::engagedProducts()) {
            if (offered.contains(p.code) || held.contains(p.code))
                shown << p.code;
        }
        QStringList plain; // shown products without details at this stage
        for (const QString &product : shown) {
            const QList<LeadFieldOption> details = detailsFor(status, product);
            if (details.isEmpty()) {
                plain << product;
                continue;
            }
            Row row;
            row.caption = LeadFieldOptions::engagedProductLabel(product).toUpper();
            // A lone product needs no caption; with two or more shown, each row has to say which
            // product its chips belong to.
            row.showCaption = shown.size() > 1;
            for (const LeadFieldOption &d : details) {
                row.chips << Chip{d.label, product, d.code,
                                  held.contains(product) && held.value(product) == d.code,
                                  !c.readOnly};
            }
            c.rows << row;
        }
        // Products without a detail table share one last row, where the product itself is the
        // choice and the detail is empty. The caption appears only beside detail rows: one plain
        // product of three shown gets it, three of three do not.
        if (!plain.isEmpty()) {
            Row row;
            row.caption = QStringLiteral("PRODUCT");
            row.showCaption = plain.size() < shown.size();
            for (const QString &product : plain) {
                row.chips << Chip{LeadFieldOptions::engagedProductLabel(product),
                                  product,
                                  {},
                                  held.contains(product),
                                  !c.readOnly};
            }
            c.rows << row;
        }
        // This looks at the lead's status, not the shown stage. Lost notes set here also keep the
        // pick prompt below from replacing them.
        if (lead.status == kLost) {
            const QString notes = lead.lostNotesHeld().values().join(kSeparator);
            if (!notes.isEmpty()) {
                c.note = notes;
                c.noteColor = QColor::fromRgba(sub_status_look::noteLost);
            }
        }
    }
    if (c.pickMode && c.note.isEmpty()) {
        c.note = QStringLiteral("Pick one to save");
        c.noteColor = QColor::fromRgba(sub_status_look::notePick);
    }
    return c;
}

// Scrolls the nearest enclosing scroll area in up to two steps: up to the strip's top if that lies
// above the view, then down until its bottom fits. Does nothing without a strip, a scroll area
// with content, or a visible strip.
void reveal(QWidget *strip)
{
    if (!strip)
        return;
    QScrollArea *area = nullptr;
    for (QWidget *w = strip->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea *>(w);
    if (!area || !area->widget())
        return;
    QPointer<QWidget> guard(strip);
    QPointer<QScrollBar> bar(area->verticalScrollBar());
    // Keep-visible-at-start first, then keep-visible-at-end once that scroll has ended.
    auto scrollTo = [bar](int value, const std::function<void()> &then) {
        // When there is nothing to scroll, the next step must be called directly, as no animation
        // will run to signal its end.
        if (!bar || value == bar->value()) {
            if (then)
                then();
            return;
        }
        // No start value is set, so the animation begins at the bar's current position. The bar is
        // both parent and connection context, so neither the animation nor the follow-up outlives
        // it.
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(sub_status_look::revealMs);
        animation->setEndValue(qBound(bar->minimum(), value, bar->maximum()));
        if (then)
            QObject::connect(animation, &QPropertyAnimation::finished, bar, then);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    auto geometry = [guard, area]() -> std::optional<std::pair<int, int>> {
        if (!guard || !guard->isVisible())
            return std::nullopt;
        // Measured against the scrolled content, so the result does not shift with scrolling and
        // can be compared with the bar's value.
        const QPoint top = guard->mapTo(area->widget(), QPoint(0, 0));
        return std::pair<int, int>{top.y(), top.y() + guard->height()};
    };
    const auto first = geometry();
    if (!first)
        return;
    const int start = bar->value();
    auto atEnd = [geometry, bar, area, scrollTo] {
        // The position is read again because the strip may have moved, hidden or gone during the
        // first animation.
        const auto g = geometry();
        if (!g || !bar)
            return;
        const int viewport = area->viewport()->height();
        // With the bar at 0, a viewport of 400 and a strip from 500 to 620, the first step stays
        // put and this one scrolls to 220. For a strip taller than the viewport the bottom edge
        // wins.
        if (g->second > bar->value() + viewport)
            scrollTo(g->second - viewport, {});
    };
    scrollTo(first->first < start ? first->first : start, atEnd);
}

} // namespace sub_status_strip

SubStatusStrip::SubStatusStrip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("subStatusStrip"));
    setAttribute(Qt::WA_StyledBackground, false);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(sub_status_look::boxPadding, sub_status_look::boxPadding,
                                 sub_status_look::boxPadding, sub_status_look::boxPadding);
    m_layout->setSpacing(0);
}

// The content and both status colours must be in place before rebuild, which reads them for the
// dot, the sub text and the chips.
void SubStatusStrip::setContent(const Lead &lead, const QString &status)
{
    m_content = sub_status_strip::contentFor(lead, status);
    std::tie(m_statusText, m_statusFill) = LedgerColors::forStatus(status);
    rebuild();
}

// Only switches the chips on or off, without a rebuild.
void SubStatusStrip::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    updateChipsEnabled();
}

// A chip is enabled when its own content allows taps and no log is running. The tappable property
// keeps the first half, so ending the busy state does not enable read-only chips.
void SubStatusStrip::updateChipsEnabled()
{
    for (QPushButton *b : std::as_const(m_chips))
        b->setEnabled(b->property("tappable").toBool() && !m_busy);
}

void SubStatusStrip::rebuild()
{
    using namespace sub_status_look;
    // The list holds plain pointers to the old buttons, so it is emptied before they are removed.
    m_chips.clear();
    // The pick's cancel button rebuilds the strip it sits in from its own click.
    clearLayout(m_layout, LayoutClear::Delete);
    // One body widget holds the whole content, so the next rebuild has a single item to clear from
    // the outer layout.
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_layout->addWidget(m_body);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    auto *dot = new QLabel(m_body);
    dot->setFixedSize(dotSize, dotSize);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(rgba(m_statusText))
                           .arg(dotSize / 2));
    header->addWidget(dot);
    auto *title = new QLabel(m_content.title, m_body);
    title->setObjectName(QStringLiteral("subStatusTitle"));
    auto *sub = new QLabel(m_content.sub, m_body);
    sub->setObjectName(QStringLiteral("subStatusSub"));
    for (QLabel *l : {title, sub}) {
        // Plain text stops QLabel from reading label text that looks like markup as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setFont(ledger::uiFont(headerTextSize, theme::weightBold));
    }
    title->setStyleSheet(
        QStringLiteral("color: %1;").arg(rgba(QColor::fromRgba(sub_status_look::header))));
    sub->setStyleSheet(QStringLiteral("color: %1;")
                           .arg(m_content.subHeld
                                    ? rgba(m_statusText)
                                    : rgba(QColor::fromRgba(sub_status_look::header))));
    // The sub text brings its own " · ": no layout gap between the two.
    auto *words = new QHBoxLayout;
    words->setSpacing(0);
    words->addWidget(title);
    words->addWidget(sub);
    header->addLayout(words);
    header->addStretch(1);
    if (m_content.pickMode) {
        auto *cancel = new QPushButton(m_body);
        cancel->setObjectName(QStringLiteral("subStatusCancel"));
        cancel->setToolTip(QStringLiteral("Cancel"));
        cancel->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(caption), 16));
        cancel->setFlat(true);
        cancel->setCursor(Qt::PointingHandCursor);
        connect(cancel, &QPushButton::clicked, this, &SubStatusStrip::cancelRequested);
        header->addWidget(cancel);
    }
    column->addLayout(header);

    if (!m_content.note.isEmpty()) {
        auto *note = wrappedLabel(m_content.note, {}, QStringLiteral("subStatusNote"), m_body);
        note->setFont(ledger::uiFont(noteTextSize));
        note->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(m_content.noteColor)));
        column->addSpacing(4);
        column->addWidget(note);
    }
    for (const sub_status_strip::Row &row : std::as_const(m_content.rows)) {
        column->addSpacing(rowGap);
        column->addWidget(chipRow(row));
    }
    // New buttons start enabled, so read-only chips and a running log have to be applied to them
    // here.
    updateChipsEnabled();
    // The frame depends on pick mode and the status colour, so it is repainted along with the new
    // content.
    update();
}

// Puts the optional fixed-width caption at the left and lets the chips wrap in the remaining
// width, so wrapped lines stay clear of the caption.
QWidget *SubStatusStrip::chipRow(const sub_status_strip::Row &row)
{
    using namespace sub_status_look;
    auto *rowWidget = new QWidget(m_body);
    rowWidget->setObjectName(QStringLiteral("subStatusRow"));
    auto *line = new QHBoxLayout(rowWidget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    if (row.showCaption) {
        auto *caption = new QLabel(row.caption, rowWidget);
        caption->setObjectName(QStringLiteral("subStatusCaption"));
        caption->setTextFormat(Qt::PlainText);
        caption->setFixedWidth(captionWidth);
        caption->setWordWrap(true);
        caption->setFont(ledger::uiFont(headerTextSize, theme::weightBold));
        caption->setStyleSheet(
            QStringLiteral("color: %1;").arg(rgba(QColor::fromRgba(sub_status_look::caption))));
        line->addWidget(caption, 0, Qt::AlignTop);
    }
    auto *wrap = new QWidget(rowWidget);
    auto *flow = new FlowLayout(wrap, chipGap, chipGap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const sub_status_strip::Chip &c : row.chips)
        flow->addWidget(chip(c));
    line->addWidget(wrap, 1);
    return rowWidget;
}

// Makes one button and records it in m_chips, so rebuild must have cleared that list first. The
// button has no parent yet; chipRow hands it to the flow layout.
QPushButton *SubStatusStrip::chip(const sub_status_strip::Chip &c)
{
    using namespace sub_status_look;
    auto *b = new QPushButton(c.selected ? QStringLiteral("✓ ") + c.label : c.label);
    b->setObjectName(QStringLiteral("subStatusChip"));
    // Holds the label without the check mark that a selected chip shows in its text.
    b->setProperty("label", c.label);
    b->setProperty("product", c.product);
    b->setProperty("detail", c.detail);
    b->setProperty("selected", c.selected);
    b->setProperty("tappable", c.tappable);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(ledger::uiFont(chipTextSize, c.selected ? theme::weightBold : theme::weightMedium));
    b->setStyleSheet(chipSheet(c.selected, c.tappable, m_statusText, m_statusFill));
    // The handler gets its own copies, so a tap reports the values the chip was built with and
    // does not depend on m_content later.
    const QString status = m_content.status;
    const bool outcome = status == u"NOT_CONNECTED";
    const QString product = c.product;
    const QString detail = c.detail;
    connect(b, &QPushButton::clicked, this, [this, outcome, status, product, detail] {
        // Read at the moment of the click, so a log that began after the chip was built still
        // stops the tap.
        if (m_busy)
            return;
        if (outcome)
            emit outcomeTapped(detail);
        else
            emit detailTapped(status, product, detail);
    });
    m_chips << b;
    return b;
}

void SubStatusStrip::paintEvent(QPaintEvent *)
{
    using namespace sub_status_look;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = m_content.pickMode ? pickBorderWidth : 1.0;
    QColor border = QColor::fromRgba(boxBorder);
    if (m_content.pickMode) {
        border = m_statusText;
        // Scales the status colour's own alpha instead of replacing it, so a translucent colour
        // stays proportionally lighter.
        border.setAlphaF(m_statusText.alphaF() * pickBorderOpacity);
    }
    p.setPen(QPen(border, width));
    p.setBrush(QColor::fromRgba(boxFill));
    // A pen is centred on its path, so the rectangle shrinks by half the width, 0.5 for the normal
    // border, to keep the outer half from being clipped at the widget edge.
    const qreal inset = width / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), boxRadius, boxRadius);
}
