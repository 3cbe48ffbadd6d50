#include "features/sheet_kit/widgets/recovery_sheet_layout.h"

#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_progress_line.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include "core/theme/icons.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

using namespace recovery_look;

namespace {

// The section's number in a tinted rounded square; a green check once done. A change between
// the two animates.
class NumberBadge : public QWidget
{
public:
    NumberBadge(int number, bool done, QWidget *parent)
        : QWidget(parent), m_number(number), m_done(done), m_progress(done ? 1.0 : 0.0),
          m_animation(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("numberBadge"));
        setFixedSize(badgeSize, badgeSize);
        m_animation->setDuration(badgeAnimationMs);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            update();
        });
        refreshName();
    }

    static QString numberText(int number)
    {
        return number >= 0 && number < 10 ? QStringLiteral("0") + QString::number(number)
                                          : QString::number(number);
    }

    QString text() const { return m_done ? QString() : numberText(m_number); }

    void setDone(bool done)
    {
        if (done == m_done)
            return;
        m_done = done;
        m_animation->stop();
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(done ? 1.0 : 0.0);
        m_animation->start();
        refreshName();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), badgeRadius, badgeRadius);
        // Number face fading out while the check face fades in.
        const qreal t = m_progress;
        if (t < 1.0) {
            p.setOpacity(1.0 - t);
            p.fillPath(shape, color(brandBlue, brandTint));
            QFont f = font();
            f.setPixelSize(fontPx(textLabel));
            f.setWeight(QFont::Bold);
            p.setFont(f);
            p.setPen(color(brandBlue));
            p.drawText(rect(), Qt::AlignCenter, numberText(m_number));
        }
        if (t > 0.0) {
            p.setOpacity(t);
            p.fillPath(shape, color(statusGreenFill));
            p.setFont(icons::font(badgeCheck));
            p.setPen(color(statusGreen));
            p.drawText(rect(), Qt::AlignCenter, icons::glyph(QStringLiteral("check")));
        }
    }

private:
    void refreshName()
    {
        setAccessibleName(m_done ? QStringLiteral("Done") : numberText(m_number));
        setProperty("done", m_done);
    }

    int m_number;
    bool m_done;
    qreal m_progress;
    QVariantAnimation *m_animation;
};

} // namespace

// ---- Header

RecoverySheetHeader::RecoverySheetHeader(const QString &crumb, const QString &title,
                                         const QString &headline, const QString &description,
                                         const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("sheetHeader"));
    m_row = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_row->setContentsMargins(0, 0, 0, 0);

    auto *text = new QWidget(this);
    text->setObjectName(QStringLiteral("sheetHeaderText"));
    QVBoxLayout *column = columnLayout(text, 0);
    auto *crumbRow = new QHBoxLayout;
    crumbRow->setSpacing(2);
    QLabel *crumbLabel = label(crumb, "crumb", "sheetCrumb", text);
    crumbRow->addWidget(crumbLabel);
    crumbRow->addWidget(iconLabel(QStringLiteral("chevron_right"), color(slate), crumbIcon, text));
    auto *titleLabel = new ElidedLabel(title, text);
    titleLabel->setObjectName(QStringLiteral("sheetCrumbTitle"));
    setRole(titleLabel, "crumbTitle");
    crumbRow->addWidget(titleLabel, 1);
    column->addLayout(crumbRow);
    column->addSpacing(headlineGap);
    m_headline = label(headline, "headline", text);
    m_headline->setObjectName(QStringLiteral("sheetHeadline"));
    m_headline->setWordWrap(true);
    column->addWidget(m_headline);
    column->addSpacing(descriptionGap);
    QLabel *descriptionLabel = label(description, "description", "sheetDescription", text);
    descriptionLabel->setWordWrap(true);
    column->addWidget(descriptionLabel);
    m_row->addWidget(text, 1);

    m_actions = wrapGroup(actions, this);
    if (m_actions)
        m_row->addWidget(m_actions);
    m_wide = true; // forces the first setWide to lay out
    setWide(false);
}

void RecoverySheetHeader::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    setState(m_headline, "wide", wide);
    if (!m_actions)
        return;
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(wide ? actionsGap : actionsBelowGap);
    m_row->setAlignment(m_actions, wide ? (Qt::AlignRight | Qt::AlignBottom) : Qt::AlignLeft);
}

void RecoverySheetHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setWide(width() >= wideWidth);
}

// ---- "OR" divider

RecoverySheetOr::RecoverySheetOr(QWidget *parent) : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("sheetOr"));
    QHBoxLayout *row = rowLayout(this, cardGap);
    row->addWidget(divider("divider", this), 1);
    QLabel *pill = label(QStringLiteral("OR"), "orPill", "sheetOrPill", this);
    QFont f = pill->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    pill->setFont(f);
    row->addWidget(pill);
    row->addWidget(divider("divider", this), 1);
}

// ---- Section

RecoverySheetSection::RecoverySheetSection(int number, const QString &title,
                                           const QString &subtitle, QWidget *body, bool done,
                                           const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent), m_number(number), m_done(done)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("sheetSection"));
    m_root = new QVBoxLayout(this);
    m_root->setSpacing(0);

    m_head = new QBoxLayout(QBoxLayout::TopToBottom);
    m_head->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QWidget(this);
    titleRow->setObjectName(QStringLiteral("sectionTitleRow"));
    QHBoxLayout *titleLine = rowLayout(titleRow, sectionTitleGap);
    m_badge = new NumberBadge(number, done, titleRow);
    titleLine->addWidget(m_badge, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = label(title, "sectionTitle", "sectionTitle", titleRow);
    titleLabel->setWordWrap(true);
    QLabel *subtitleLabel = label(subtitle, "sectionSubtitle", "sectionSubtitle", titleRow);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    titleLine->addLayout(texts, 1);
    m_head->addWidget(titleRow, 1);
    m_actions = wrapGroup(actions, this);
    if (m_actions)
        m_head->addWidget(m_actions);
    m_root->addLayout(m_head);
    m_root->addSpacing(sectionBodyGap);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("sectionBody"));
    QVBoxLayout *bodyLayout = columnLayout(m_body);
    if (body)
        bodyLayout->addWidget(body);
    m_root->addWidget(m_body);
    m_wide = true;
    setWide(false);
}

QString RecoverySheetSection::badgeText() const
{
    return static_cast<NumberBadge *>(m_badge)->text();
}

void RecoverySheetSection::setDone(bool done)
{
    m_done = done;
    static_cast<NumberBadge *>(m_badge)->setDone(done);
}

void RecoverySheetSection::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    const int side = wide ? sectionPadWide : sectionPadNarrow;
    m_root->setContentsMargins(side, sectionPadTop, side, sectionPadBottom);
    // Under the title: badge width plus the gap.
    m_body->layout()->setContentsMargins(wide ? badgeSize + sectionTitleGap : 0, 0, 0, 0);
    if (m_actions) {
        m_head->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_head->setSpacing(wide ? sectionActionsGap : sectionActionsBelow);
        m_head->setAlignment(m_actions, wide ? (Qt::AlignRight | Qt::AlignTop) : Qt::AlignLeft);
    }
}

void RecoverySheetSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setWide(width() >= wideWidth);
}

// ---- Layout

RecoverySheetLayout::RecoverySheetLayout(RecoverySheetHeader *header,
                                         const QList<QWidget *> &sections,
                                         RecoverySidePanel *sidePanel, RecoverySheetBar *bottomBar,
                                         QWidget *parent)
    : QWidget(parent), m_panel(sidePanel), m_bar(bottomBar)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoverySheet"));
    setRole(this, "sheet");
    setAttribute(Qt::WA_StyledBackground);
    QVBoxLayout *root = columnLayout(this, 0);
    m_progress = new RecoveryProgressLine(this);
    m_progress->hide();
    root->addWidget(m_progress);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *contentColumn = new QVBoxLayout;
    contentColumn->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sheetContent"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    setRole(content, "sheetBody");
    m_content = new QVBoxLayout(content);
    m_content->setSpacing(0);
    // In the scroll area before it is filled: setWidget shows and measures the widget it gets,
    // which would polish and lay out the whole form while it stands alone.
    m_scroll->setWidget(content);
    if (header) {
        m_content->addWidget(header);
        m_content->addSpacing(sheetHeaderGap);
    }
    auto *card = new QFrame(content);
    card->setObjectName(QStringLiteral("sheetCard"));
    setRole(card, "sheetCard");
    QVBoxLayout *cardColumn = columnLayout(card, 0);
    for (int i = 0; i < sections.size(); ++i) {
        if (i > 0)
            cardColumn->addWidget(divider("divider", card));
        cardColumn->addWidget(sections.at(i));
    }
    m_content->addWidget(card);
    m_content->addStretch(1);
    setRole(m_scroll->viewport(), "sheetBody");
    contentColumn->addWidget(m_scroll, 1);
    if (m_bar)
        contentColumn->addWidget(m_bar);
    row->addLayout(contentColumn, 1);
    if (m_panel) {
        m_panel->setFixedWidth(sidePanelWidth);
        row->addWidget(m_panel);
    }
    root->addLayout(row, 1);
    updateForWidth();
}

bool RecoverySheetLayout::isBusy() const
{
    return m_busy;
}

void RecoverySheetLayout::setBusy(bool busy)
{
    m_busy = busy;
    m_progress->setVisible(busy);
}

void RecoverySheetLayout::scrollToSection(QWidget *section)
{
    if (!section || !m_scroll->widget() || !m_scroll->widget()->isAncestorOf(section))
        return;
    const int top = section->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    m_scroll->verticalScrollBar()->setValue(top);
}

void RecoverySheetLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateForWidth();
}

void RecoverySheetLayout::updateForWidth()
{
    m_wide = width() >= sheetWideWidth;
    if (m_panel)
        m_panel->setVisible(m_wide);
    if (m_bar)
        m_bar->setVisible(!m_wide);
    const int contentWidth = m_wide ? width() - sidePanelWidth : width();
    const int side = contentWidth >= wideWidth ? sheetPadWide : sheetPadNarrow;
    m_content->setContentsMargins(side, sheetPadTop, side, sheetPadBottom);
}
