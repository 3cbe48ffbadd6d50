/*
 * Provides the building blocks of a form page: a header with actions, a titled card, save and
 * cancel buttons, a box that can be highlighted, and the page that stacks them in a scroll area
 * under a progress line. Header, card and page compare their own width with wideWidth when resized
 * and switch between a wide and a narrow arrangement. Saving and busy are separate states: the
 * buttons' setSaving() does not touch the progress line, nor does the page's setBusy() touch the
 * buttons, so the owner sets both.
 */
#include "features/sheet_kit/widgets/pelliton_page.h"

#include "core/widgets/flow_layout.h"
#include "core/widgets/spinner.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_progress_line.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace recovery_look;

// ---- Header

PellitonHeader::PellitonHeader(const QString &title, const QString &subtitle,
                               const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("pellitonHeader"));
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QWidget(this);
    texts->setObjectName(QStringLiteral("pellitonHeaderText"));
    QVBoxLayout *column = columnLayout(texts, 2);
    QLabel *titleLabel = label(title, "pellitonTitle", "pellitonTitle", texts);
    titleLabel->setWordWrap(true);
    QLabel *subtitleLabel = label(subtitle, "pellitonSubtitle", "pellitonSubtitle", texts);
    subtitleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
    m_row->addWidget(texts, 1);
    // The group can be null, in which case the header is just its texts and setWide() has nothing
    // to arrange.
    m_actions = wrapGroup(actions, this);
    if (m_actions)
        m_row->addWidget(m_actions);
    setWide(false);
}

void PellitonHeader::setWide(bool wide)
{
    // Resize events arrive for every change of size; the layout is touched when the width crosses
    // wideWidth and not on each of them.
    if (wide == m_wide)
        return;
    m_wide = wide;
    if (!m_actions)
        return;
    // Wide puts the actions to the right of the texts, centred in height; narrow puts them below,
    // at the left edge. Spacing and alignment change with the direction because the gap then runs
    // along the other axis.
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(wide ? pellitonHeaderGap : actionsBelowGap);
    m_row->setAlignment(m_actions, wide ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignLeft);
}

void PellitonHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setWide(width() >= wideWidth);
}

// ---- Card

PellitonCard::PellitonCard(const QString &title, QWidget *body, QWidget *parent) : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("pellitonCard"));
    QVBoxLayout *outer = columnLayout(this);
    auto *card = new QFrame(this);
    setRole(card, "pellitonCard");
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    // One pixel on each side keeps the band and the body off the card's outermost line.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_band = new QFrame(card);
    m_band->setObjectName(QStringLiteral("pellitonCardBand"));
    setRole(m_band, "pellitonBand");
    auto *bandRow = new QHBoxLayout(m_band);
    QLabel *titleLabel = label(title, "pellitonBandTitle", "pellitonCardTitle", m_band);
    titleLabel->setWordWrap(true);
    bandRow->addWidget(titleLabel);
    column->addWidget(m_band);
    // The body sits in a box of its own, so the card can change the padding without touching the
    // margins of a widget it was given.
    m_bodyBox = new QWidget(card);
    auto *bodyLayout = new QVBoxLayout(m_bodyBox);
    if (body)
        bodyLayout->addWidget(body);
    column->addWidget(m_bodyBox);
    // Sets the first padding before any real resize event arrives; the null event tells the
    // handler to skip the base class.
    resizeEvent(nullptr);
}

void PellitonCard::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    const int padding = width() >= wideWidth ? pellitonPadWide : pellitonPadNarrow;
    // Setting margins invalidates the layouts, so this is skipped while the width stays on the
    // same side of wideWidth.
    if (padding == m_padding)
        return;
    m_padding = padding;
    m_band->layout()->setContentsMargins(padding, pellitonBandPadV, padding, pellitonBandPadV);
    m_bodyBox->layout()->setContentsMargins(padding, padding, padding, padding);
}

// ---- Form actions

PellitonFormActions::PellitonFormActions(const QString &saveLabel, bool saving,
                                         std::function<void()> onSave,
                                         std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_saveLabel(saveLabel), m_saving(saving), m_onSave(std::move(onSave)),
      m_onCancel(std::move(onCancel))
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("pellitonFormActions"));
    auto *flow = new FlowLayout(this, pellitonActionsSpacing, pellitonActionsSpacing);
    flow->setLineAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("pellitonSave"));
    pelliton_widgets::pellitonFilledStyle(m_save, color(pellitonTeal));
    m_spinner = new Spinner(pellitonSpinner, spinnerStroke, color(white), m_save);
    m_spinner->setObjectName(QStringLiteral("pellitonSaveSpinner"));
    m_spinner->hide();
    // The spinner lies in a layout inside the button, so it stays centred where the label was at
    // any button width.
    QHBoxLayout *spinnerRow = rowLayout(m_save);
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The callback is looked up at click time, so one set later through setOnSave() works
        // without a new connection.
        if (m_onSave && !m_saving)
            m_onSave();
    });
    flow->addWidget(m_save);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("pellitonCancel"));
    pelliton_widgets::pellitonFilledStyle(m_cancel, color(pellitonRed));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    flow->addWidget(m_cancel);
    refresh();
}

void PellitonFormActions::setSaving(bool saving)
{
    m_saving = saving;
    refresh();
}

// An empty function is allowed and disables the button through refresh(); setOnCancel() works the
// same way.
void PellitonFormActions::setOnSave(std::function<void()> onSave)
{
    m_onSave = std::move(onSave);
    refresh();
}

void PellitonFormActions::setOnCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    refresh();
}

void PellitonFormActions::refresh()
{
    // The button keeps its width while the spinner stands in for the label.
    const QSize labelled = [this] {
        m_save->setText(m_saveLabel);
        return m_save->sizeHint();
    }();
    m_save->setMinimumWidth(labelled.width());
    m_save->setText(m_saving ? QString() : m_saveLabel);
    m_spinner->setVisible(m_saving);
    // While saving the button has no text, so the accessible name still tells screen readers what
    // it is.
    m_save->setAccessibleName(m_saveLabel);
    // Save needs a callback and no save in progress; Cancel depends on its callback alone and
    // stays usable during a save.
    m_save->setEnabled(m_onSave && !m_saving);
    m_cancel->setEnabled(static_cast<bool>(m_onCancel));
}

// ---- Box

PellitonBox::PellitonBox(QWidget *child, const QMargins &padding, bool highlighted, QWidget *parent)
    : QFrame(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("pellitonBox"));
    setRole(this, "pellitonBox");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    if (child)
        column->addWidget(child);
    // Starts from the opposite value, so that setHighlighted() does not return early and the style
    // state is set from the start, also for false.
    m_highlighted = !highlighted;
    setHighlighted(highlighted);
}

void PellitonBox::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setState(this, "highlighted", highlighted);
}

// ---- Page

PellitonPage::PellitonPage(PellitonHeader *header, const QList<QWidget *> &children,
                           PellitonFormActions *actions, bool busy, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("pellitonPage"));
    setRole(this, "pellitonPage");
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    QVBoxLayout *root = columnLayout(this, 0);
    m_progress = new RecoveryProgressLine(this);
    root->addWidget(m_progress);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pellitonScroll"));
    // The form follows the width of the viewport, which lets its contents wrap; the horizontal
    // scroll bar can therefore stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("pellitonForm"));
    setRole(m_form, "pellitonForm");
    m_content = new QVBoxLayout(m_form);
    m_content->setSpacing(0);
    if (header)
        m_content->addWidget(header);
    for (QWidget *child : children) {
        // The gap goes before each child, so the first one is also set off from the header and
        // none is left over after the last.
        m_content->addSpacing(pellitonChildGap);
        m_content->addWidget(child);
    }
    m_content->addSpacing(pellitonActionsGap);
    if (actions)
        m_content->addWidget(actions);
    // Takes up spare height on a tall page, so the content stays together at the top.
    m_content->addStretch(1);
    scroll->setWidget(m_form);
    root->addWidget(scroll, 1);
    setBusy(busy);
    resizeEvent(nullptr);
}

bool PellitonPage::isBusy() const
{
    // isHidden() reflects what setBusy() asked for. isVisible() would be false for a busy page
    // that is not on screen yet.
    return !m_progress->isHidden();
}

void PellitonPage::setBusy(bool busy)
{
    m_progress->setVisible(busy);
}

bool PellitonPage::validate()
{
    // Checks the fields inside the scrolled form, including those nested in cards and boxes.
    return RecoveryField::validateAll(m_form);
}

void PellitonPage::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    const int side = width() >= wideWidth ? sheetPadWide : sheetPadNarrow;
    // Only the side margins depend on the width; top and bottom are the same in both arrangements.
    m_content->setContentsMargins(side, sheetPadTop, side, sheetPadBottom);
}
