#include "features/lead_list/widgets/lead_facts_grid.h"

#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_facts_look.h"
#include "features/leads/services/leads_service.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = lead_facts_look;
using Cell = LeadFactCell;

namespace {

// A row of the card: a bottom border and, between two cells, a dividing line.
class FactRow : public QWidget
{
public:
    FactRow(QWidget *parent, bool divided) : QWidget(parent), m_divided(divided) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor rule = look::color(look::rule);
        p.fillRect(QRect(0, height() - 1, width(), 1), rule);
        if (m_divided)
            p.fillRect(QRect(width() / 2, 0, 1, height() - 1), rule);
    }

private:
    bool m_divided;
};

// A row that reports a left click released on it.
class TapRow : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> tapped;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            tapped)
            tapped();
    }
};

// The remarks row: grey ground and a bottom border.
class RemarksRow : public TapRow
{
public:
    using TapRow::TapRow;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), look::color(look::remarksFill));
        p.fillRect(QRect(0, height() - 1, width(), 1), look::color(look::rule));
    }
};

QString factKey(LeadFact fact)
{
    switch (fact) {
    case LeadFact::Mobile:
        return QStringLiteral("mobile");
    case LeadFact::AlternateMobile:
        return QStringLiteral("alternateMobile");
    case LeadFact::Email:
        return QStringLiteral("email");
    case LeadFact::City:
        return QStringLiteral("city");
    case LeadFact::State:
        return QStringLiteral("state");
    case LeadFact::Pincode:
        return QStringLiteral("pincode");
    case LeadFact::OnboardingAs:
        return QStringLiteral("onboardingAs");
    case LeadFact::StarRating:
        return QStringLiteral("starRating");
    case LeadFact::Product:
        return QStringLiteral("product");
    case LeadFact::Category:
        return QStringLiteral("category");
    case LeadFact::Source:
        return QStringLiteral("source");
    case LeadFact::AssignedTo:
        return QStringLiteral("assignedTo");
    case LeadFact::ClosedBy:
        return QStringLiteral("closedBy");
    case LeadFact::AttemptOutcome:
        return QStringLiteral("attemptOutcome");
    case LeadFact::NextAttempt:
        return QStringLiteral("nextAttempt");
    }
    return {};
}

QLabel *valueLabel(const QString &text, bool empty, QWidget *parent)
{
    auto *l = lead_activity_look::label(text, empty ? look::empty : look::ink, look::valueSize,
                                        empty ? theme::weightRegular : theme::weightMedium, parent);
    l->setObjectName(QStringLiteral("factValue"));
    l->setWordWrap(true);
    return l;
}

QWidget *row(QWidget *parent, QLayout **layout)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(look::valueGap);
    *layout = h;
    return w;
}

} // namespace

LeadFactsGrid::LeadFactsGrid(const Lead &lead, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("leadFactsGrid"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    m_animation = new QPropertyAnimation(this, "maximumHeight", this);
    m_animation->setDuration(look::expandMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QPropertyAnimation::finished, this,
            [this] { setMaximumHeight(QWIDGETSIZE_MAX); });
    rebuild();
}

void LeadFactsGrid::setLead(const Lead &lead)
{
    m_lead = lead;
    rebuild();
}

void LeadFactsGrid::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    applyExpanded(true);
}

QSize LeadFactsGrid::sizeHint() const
{
    return m_body ? m_body->sizeHint() + QSize(2, 2) : QWidget::sizeHint();
}

void LeadFactsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), look::cardRadius, look::cardRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    const int columns = width() >= kTwoColumnWidth ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        rebuild();
    }
}

void LeadFactsGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look::color(look::rule), 1));
    p.setBrush(look::color(look::surface));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look::cardRadius,
                      look::cardRadius);
}

void LeadFactsGrid::rebuild()
{
    if (m_body) {
        // Later: a button of the old body may be delivering the click that rebuilt it.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_moreRows.clear();
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("factsBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QList<Cell> cells = lead_fact_cells::build(m_lead);
    for (int i = 0, rowIndex = 0; i < cells.size(); i += m_columns, ++rowIndex) {
        auto *r = new FactRow(m_body, m_columns == 2);
        r->setObjectName(QStringLiteral("factRow"));
        auto *h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 1);
        h->setSpacing(1);
        for (int c = 0; c < m_columns; ++c) {
            if (i + c < cells.size())
                h->addWidget(cellWidget(cells.at(i + c), r), 1);
            else
                h->addStretch(1);
        }
        column->addWidget(r);
        if (rowIndex >= kRowsShown)
            m_moreRows << r;
    }
    QWidget *remarks = remarksRow(m_body);
    column->addWidget(remarks);
    m_moreRows << remarks;

    auto *toggle = new TapRow(m_body);
    toggle->setObjectName(QStringLiteral("detailsToggle"));
    toggle->setFixedHeight(look::toggleHeight);
    toggle->setCursor(Qt::PointingHandCursor);
    auto *th = new QHBoxLayout(toggle);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(look::valueGap);
    th->addStretch(1);
    auto *toggleText = lead_activity_look::label({}, look::link, look::toggleTextSize,
                                                 theme::weightSemiBold, toggle);
    toggleText->setObjectName(QStringLiteral("detailsToggleText"));
    auto *toggleIcon = new QLabel(toggle);
    toggleIcon->setObjectName(QStringLiteral("detailsToggleIcon"));
    th->addWidget(toggleText);
    th->addWidget(toggleIcon);
    th->addStretch(1);
    toggle->tapped = [this] { setExpanded(!m_expanded); };
    column->addWidget(toggle);
    m_toggle = toggle;

    m_layout->addWidget(m_body);
    applyExpanded(false);
    m_body->show();
}

void LeadFactsGrid::applyExpanded(bool animate)
{
    const int before = height();
    for (QWidget *r : std::as_const(m_moreRows))
        r->setVisible(m_expanded);
    auto *text = m_toggle->findChild<QLabel *>(QStringLiteral("detailsToggleText"));
    text->setText(m_expanded ? QStringLiteral("View less") : QStringLiteral("View more"));
    auto *icon = m_toggle->findChild<QLabel *>(QStringLiteral("detailsToggleIcon"));
    const QString arrow =
        m_expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
    icon->setPixmap(icons::icon(arrow, look::color(look::link), look::toggleIconSize)
                        .pixmap(look::toggleIconSize, look::toggleIconSize));
    updateGeometry();
    if (animate && isVisible() && m_expanded) {
        m_animation->stop();
        m_animation->setStartValue(before);
        m_animation->setEndValue(sizeHint().height());
        m_animation->start();
    }
}

QWidget *LeadFactsGrid::cellWidget(const Cell &cell, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("fact_") + factKey(cell.fact));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(look::cellPaddingLeft, look::cellPaddingV,
                          cell.editable ? look::cellPaddingRightEdit : look::cellPaddingRight,
                          look::cellPaddingV);
    h->setSpacing(look::cellGap);
    h->addWidget(
        lead_activity_look::iconLabel(cell.icon, look::color(look::muted), look::cellIconSize, w),
        0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(look::captionGap);
    auto *caption = lead_activity_look::label(cell.label.toUpper(), look::muted, look::captionSize,
                                              theme::weightSemiBold, w);
    caption->setFont(
        lead_activity_look::font(look::captionSize, theme::weightSemiBold, look::captionSpacing));
    caption->setObjectName(QStringLiteral("factCaption"));
    v->addWidget(caption);
    v->addWidget(valueWidget(cell, w));
    h->addLayout(v, 1);
    if (cell.editable) {
        auto *edit = new QToolButton(w);
        edit->setObjectName(QStringLiteral("factEditButton"));
        edit->setAutoRaise(true);
        edit->setFixedSize(look::editButtonSize, look::editButtonSize);
        edit->setIcon(icons::icon(cell.empty ? QStringLiteral("add") : QStringLiteral("edit"),
                                  look::color(look::muted), look::editIconSize));
        edit->setToolTip(cell.editTooltip());
        edit->setCursor(Qt::PointingHandCursor);
        const LeadFact fact = cell.fact;
        connect(edit, &QToolButton::clicked, this, [this, edit, fact] {
            emit editRequested(fact, edit->mapToGlobal(QPoint(0, edit->height())));
        });
        h->addWidget(edit, 0, Qt::AlignTop);
    }
    return w;
}

QWidget *LeadFactsGrid::valueWidget(const Cell &cell, QWidget *parent)
{
    switch (cell.kind) {
    case Cell::Kind::Text:
        return valueLabel(cell.text, false, parent);
    case Cell::Kind::Empty:
        return valueLabel(cell.text, true, parent);
    case Cell::Kind::Person: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        const QString name = cell.text.trimmed();
        auto *badge = look::tag(name.left(1).toUpper(), look::color(look::personText),
                                look::color(look::personFill), {}, w);
        badge->setObjectName(QStringLiteral("personBadge"));
        h->addWidget(badge);
        h->addWidget(valueLabel(cell.text, false, w));
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::Tags: {
        auto *w = new QWidget(parent);
        auto *flow = new FlowLayout(w, look::tagGap, look::tagGap);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &text : cell.tags) {
            QWidget *tag =
                look::tag(text, look::color(look::link), look::color(look::productFill), {}, w);
            tag->setObjectName(QStringLiteral("factTag"));
            flow->addWidget(tag);
        }
        return w;
    }
    case Cell::Kind::Category: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        const LeadCategoryStyle style = LeadCategoryStyle::of(cell.tags.value(0));
        QWidget *tag = look::tag(cell.text, style.text, style.background, style.icon, w);
        tag->setObjectName(QStringLiteral("factTag"));
        tag->setProperty("categoryCode", cell.tags.value(0));
        h->addWidget(tag);
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::Stars: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        h->setSpacing(0);
        w->setObjectName(QStringLiteral("factStars"));
        w->setProperty("filled", cell.stars);
        for (int n = 1; n <= 5; ++n)
            h->addWidget(lead_activity_look::iconLabel(
                QStringLiteral("star"), look::color(n <= cell.stars ? look::star : look::starOff),
                look::starSize, w));
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::Copyable:
    case Cell::Kind::Phone: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        h->addWidget(valueLabel(cell.text, false, w));
        h->addWidget(new CopyCodeButton(cell.text, cell.copyLabel, look::copyIconSize, {}, w));
        if (cell.mark == Cell::PhoneMark::Primary) {
            QWidget *badge = look::tag(QStringLiteral("Primary"), look::color(look::primaryText),
                                       look::color(look::primaryFill), {}, w);
            badge->setObjectName(QStringLiteral("primaryBadge"));
            h->addWidget(badge);
        } else if (cell.mark == Cell::PhoneMark::MakePrimary) {
            auto *button = new QPushButton(QStringLiteral("Make primary"), w);
            button->setObjectName(QStringLiteral("makePrimaryButton"));
            button->setStyleSheet(look::actionSheet());
            button->setCursor(Qt::PointingHandCursor);
            auto *bh = new QHBoxLayout(button);
            bh->setContentsMargins(look::actionPaddingH, 0, 0, 0);
            if (m_makingPrimary) {
                auto *spinner =
                    new Spinner(look::actionIconSize, 2, look::color(look::link), button);
                spinner->setObjectName(QStringLiteral("makePrimarySpinner"));
                bh->addWidget(spinner, 0, Qt::AlignVCenter);
            } else {
                button->setIcon(icons::icon(QStringLiteral("check_circle"), look::color(look::link),
                                            look::actionIconSize));
            }
            bh->addStretch(1);
            connect(button, &QPushButton::clicked, this, [this] {
                if (!m_makingPrimary)
                    makeAlternatePrimary();
            });
            h->addWidget(button);
        }
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    case Cell::Kind::NextAttempt: {
        QLayout *h = nullptr;
        QWidget *w = row(parent, &h);
        h->addWidget(valueLabel(cell.text, false, w));
        QString text;
        QRgb fg = 0, bg = 0;
        switch (cell.badge) {
        case Cell::Badge::Overdue:
            text = QStringLiteral("Overdue"), fg = look::red, bg = look::redFill;
            break;
        case Cell::Badge::Today:
            text = QStringLiteral("Today"), fg = look::star, bg = look::amberFill;
            break;
        case Cell::Badge::Tomorrow:
            text = QStringLiteral("Tomorrow"), fg = look::blue, bg = look::blueFill;
            break;
        case Cell::Badge::None:
            break;
        }
        if (!text.isEmpty()) {
            QWidget *badge = look::tag(text, look::color(fg), look::color(bg), {}, w);
            badge->setObjectName(QStringLiteral("nextAttemptBadge"));
            h->addWidget(badge);
        }
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        return w;
    }
    }
    return valueLabel(cell.text, false, parent);
}

QWidget *LeadFactsGrid::remarksRow(QWidget *parent)
{
    auto *r = new RemarksRow(parent);
    r->setObjectName(QStringLiteral("remarksRow"));
    r->setCursor(Qt::PointingHandCursor);
    r->tapped = [this] { emit remarksRequested(); };
    auto *h = new QHBoxLayout(r);
    h->setContentsMargins(look::cellPaddingLeft, look::cellPaddingV, look::cellPaddingRight,
                          look::cellPaddingV + 1);
    h->setSpacing(look::cellGap);
    h->addWidget(lead_activity_look::iconLabel(QStringLiteral("sticky_note_2"),
                                               look::color(look::muted), look::cellIconSize, r),
                 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(look::captionGap);
    auto *caption = lead_activity_look::label(QStringLiteral("REMARKS"), look::muted,
                                              look::captionSize, theme::weightSemiBold, r);
    caption->setFont(
        lead_activity_look::font(look::captionSize, theme::weightSemiBold, look::captionSpacing));
    v->addWidget(caption);
    const QString remarks = m_lead.remarks.value_or(QString());
    const bool none = remarks.trimmed().isEmpty();
    v->addWidget(valueLabel(none ? QStringLiteral("No remarks yet") : remarks, none, r));
    h->addLayout(v, 1);
    auto *button = new QPushButton(none ? QStringLiteral("Add") : QStringLiteral("Edit"), r);
    button->setObjectName(QStringLiteral("remarksButton"));
    button->setIcon(icons::icon(none ? QStringLiteral("add") : QStringLiteral("edit"),
                                look::color(look::link), look::actionIconSize));
    button->setStyleSheet(look::actionSheet());
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this] { emit remarksRequested(); });
    h->addWidget(button, 0, Qt::AlignVCenter);
    return r;
}

void LeadFactsGrid::setMakingPrimary(bool making)
{
    if (m_makingPrimary == making)
        return;
    m_makingPrimary = making;
    rebuild();
}

QCoro::Task<> LeadFactsGrid::makeAlternatePrimary()
{
    if (m_makingPrimary)
        co_return;
    QPointer<LeadFactsGrid> self(this);
    QPointer<QWidget> anchor(window());
    setMakingPrimary(true);
    const Lead lead = m_lead;
    try {
        const QJsonObject answer = co_await LeadsService::makeAlternatePrimary(lead.id);
        if (!self)
            co_return;
        if (!m_live->isLive()) {
            setMakingPrimary(false);
            co_return;
        }
        const Lead updated = lead_fact_cells::withPrimaryAnswer(lead, answer);
        m_makingPrimary = false;
        setLead(updated);
        emit leadPatched(updated);
        if (self)
            emit activityLogged();
        lead_activity_look::showSuccess(anchor,
                                        lead_fact_cells::shownNumber(updated, LeadFact::Mobile) +
                                            QStringLiteral(" is now the primary number"));
    } catch (const std::exception &error) {
        if (self && m_live->isLive())
            lead_activity_look::showFailure(
                anchor, QString::fromUtf8(error.what()).remove(QStringLiteral("Exception: ")));
    }
    if (self)
        setMakingPrimary(false);
}
