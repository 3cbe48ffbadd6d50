/*
 * Builds the filters panel and the overlay that slides it in, and keeps the controls in step with
 * the filter values. Chips and swatches edit the shared picks object in place, while team leader,
 * user and dates are kept as members and passed on through callbacks. Most edits follow one path:
 * store the value, repaint with refresh(), call the specific callback if there is one, then the
 * general changed callback. Each chip must be registered in m_choices to be repainted. Closing is
 * only signalled; the overlay acts on it.
 */
#include "features/lead_list/widgets/lead_filters_panel.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/flow_layout.h"
#include "features/lead_list/models/label_swatch_colors.h"
#include "core/theme/palette.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/onboarding_type_chip_groups.h"
#include "features/shell/widgets/nav_overlay.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

const QString LeadFiltersPanel::kAnyTime = QStringLiteral("Any time");

namespace {

// Compared exactly, case included, with the role passed in; the two roles decide which drop-downs
// are built.
const QString kPanelAdmin = QStringLiteral("ADMIN");
const QString kPanelTl = QStringLiteral("TL");

// A round label colour; a picked one has a dark ring and a white check mark.
class LabelSwatchButton : public QAbstractButton
{
public:
    LabelSwatchButton(const QColor &color, QWidget *parent)
        : QAbstractButton(parent), m_color(color)
    {
        setFixedSize(leadfilter::swatchSize, leadfilter::swatchSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The state lives in a dynamic property that paintEvent() reads back. Setting it does not
    // repaint by itself, hence the update().
    void setPicked(bool picked)
    {
        setProperty("picked", picked);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool picked = property("picked").toBool();
        const qreal ring = picked ? leadfilter::swatchRing : 0;
        // A pen is drawn centred on the outline, so the circle shrinks by half the ring on each
        // side. With a ring of 2.5 the 30px box is inset by 1.25 to 27.5, and the ring's outer
        // edge touches the widget's edge without being cut off.
        const QRectF box = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        p.setBrush(m_color);
        p.setPen(picked ? QPen(QColor::fromRgba(leadfilter::swatchRingColor), ring) : Qt::NoPen);
        p.drawEllipse(box);
        if (picked) {
            p.setFont(icons::font(leadfilter::swatchSize / 2 + 2));
            p.setPen(Qt::white);
            p.drawText(rect(), Qt::AlignCenter, icons::glyph(QStringLiteral("check")));
        }
        // Drawn last so that it lies over the fill and the ring; the half-pixel inset keeps the
        // 1px line inside the widget.
        if (hasFocus()) {
            p.setPen(QPen(QColor::fromRgba(leadfilter::activeInk), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QColor m_color;
};

// The panel at the right edge of the window: 380 wide (the whole width below 560), sliding in
// from the right over a dimmed barrier.
class FiltersPanelOverlay : public NavOverlay
{
public:
    FiltersPanelOverlay(QWidget *context, LeadFiltersPanel *panel)
        : NavOverlay(context, {QColor::fromRgba(leadfilter::barrier), true, 0})
    {
        setObjectName(QStringLiteral("leadFiltersOverlay"));
        setAccessibleName(QStringLiteral("Filters"));
        setCard(panel);
        // The close button and "Done" both arrive here as the same signal, so the overlay's result
        // does not tell them apart. Edits have been applied by then, and closing undoes none.
        connect(panel, &LeadFiltersPanel::closeRequested, this, &QDialog::reject);
        m_slide = new QVariantAnimation(this);
        m_slide->setDuration(leadfilter::panelSlideMs);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        // The animated value is the share of the width still hidden: 1 is fully off the right
        // edge, 0 fully in place.
        m_slide->setStartValue(1.0);
        m_slide->setEndValue(0.0);
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_offset = v.toReal();
            placeCard();
        });
    }

protected:
    // Works from the current offset, so it serves the slide and the resting place alike. In a
    // window 1000 wide the panel is 380; at offset 0.5 the shift is 190 and the left edge 1000 -
    // 380 + 190 = 810, ending at 620. A window of 559 gives the panel its whole width, one of 560
    // gives it 380.
    QRect cardGeometry() const override
    {
        const int w = width() < leadfilter::panelFullWidthBelow
                          ? width()
                          : qMin(width(), leadfilter::panelWidth);
        const int shift = int(m_offset * w);
        return QRect(width() - w + shift, 0, w, height());
    }
    // The slide starts on showing rather than on construction, so none of its time passes before
    // the panel is visible.
    void showEvent(QShowEvent *event) override
    {
        NavOverlay::showEvent(event);
        m_slide->start();
    }

private:
    QVariantAnimation *m_slide = nullptr;
    qreal m_offset = 1; // share of the panel's width still off the right edge
};

// Fixed to English month names whatever the system's language, as in "05 Mar 2025".
QString panelDayText(const QDate &day)
{
    return QLocale(QLocale::English).toString(day, QStringLiteral("dd MMM yyyy"));
}

} // namespace

// The starting values are read from m_in, not from the parameter, which has been moved from by
// then. This needs m_in to be declared before them in the class, as members are initialised in
// declaration order.
LeadFiltersPanel::LeadFiltersPanel(Inputs inputs, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)), m_tl(m_in.tl),
      m_user(m_in.user), m_from(m_in.from), m_to(m_in.to)
{
    // The code below dereferences the picks without a check, so a null pointer is replaced by an
    // empty set of the panel's own. Otherwise the caller's object is shared and chip clicks write
    // straight into it.
    if (!m_in.picks)
        m_in.picks = std::make_shared<LeadFilterPicks>();
    setObjectName(QStringLiteral("leadFiltersPanel"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // background rule names the panel's id so that child widgets don't inherit it.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#leadFiltersPanel { background-color: %1; }")
                      .arg(theme::css(palette::white)) +
                  leadfilter::panelFieldSheet());

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Head
    auto *head = new QHBoxLayout;
    head->setContentsMargins(leadfilter::sheetPadding, 12, 8, 12);
    auto *tune = new QLabel(this);
    tune->setPixmap(icons::icon(QStringLiteral("tune"), QColor::fromRgba(palette::brandBlue), 20)
                        .pixmap(20, 20));
    auto *title = new QLabel(QStringLiteral("Filters"), this);
    title->setObjectName(QStringLiteral("filtersTitle"));
    title->setFont(ledger::displayFont(leadfilter::panelTitleSize));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("filtersClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(palette::slate600), 20));
    connect(close, &QToolButton::clicked, this, &LeadFiltersPanel::closeRequested);
    head->addWidget(tune);
    head->addSpacing(8);
    head->addWidget(title, 1);
    head->addWidget(close);
    root->addLayout(head);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(theme::css(leadfilter::divider)));
    root->addWidget(line);

    // Sections
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("filtersScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("filtersBody"));
    auto *sections = new QVBoxLayout(body);
    sections->setContentsMargins(leadfilter::sheetPadding, leadfilter::sheetPadding,
                                 leadfilter::sheetPadding, leadfilter::sheetPadding);
    sections->setSpacing(leadfilter::sectionGap);

    addSection(sections, QStringLiteral("Onboarding as"), onboardingChips());
    // An admin gets both drop-downs, a team leader only the user one, and other roles neither,
    // which is why refresh() tests each box before using it.
    if (m_in.role == kPanelAdmin) {
        m_tlBox =
            dropdown(QStringLiteral("filtersTl"), QStringLiteral("All TLs"), m_in.tlOptions, m_tl);
        // activated fires for a choice made by the user and not for setCurrentIndex(), so
        // refresh() can set the index without coming back into pickTl(). currentIndexChanged would
        // call it again.
        connect(m_tlBox, &QComboBox::activated, this,
                [this](int index) { pickTl(m_tlBox->itemText(index)); });
        addSection(sections, QStringLiteral("Team leader"), m_tlBox);
    }
    if (m_in.role == kPanelAdmin || m_in.role == kPanelTl) {
        m_userBox = dropdown(QStringLiteral("filtersUser"), QStringLiteral("All users"),
                             m_in.userOptions, m_user);
        connect(m_userBox, &QComboBox::activated, this,
                [this](int index) { pickUser(m_userBox->itemText(index)); });
        addSection(sections, QStringLiteral("User"), m_userBox);
    }
    addSection(sections, QStringLiteral("Products"),
               chipWrap(
                   m_in.productOptions, &LeadFilterPicks::products,
                   [](const QString &c) { return ProductOptions::fullLabel(c); },
                   QStringLiteral("product_")));
    // No label function here: the category's raw value is its label.
    addSection(sections, QStringLiteral("Category"),
               chipWrap(m_in.categoryOptions, &LeadFilterPicks::categories, {},
                        QStringLiteral("category_")));
    addSection(sections, QStringLiteral("Star rating"),
               chipWrap(
                   m_in.starOptions, &LeadFilterPicks::stars,
                   [](const QString &s) { return s + QStringLiteral(" ★"); },
                   QStringLiteral("star_")));
    addSection(sections, QStringLiteral("Source"),
               chipWrap(
                   m_in.sourceOptions, &LeadFilterPicks::sources,
                   [](const QString &s) { return LeadFieldOptions::sourceLabel(s); },
                   QStringLiteral("source_")));
    addSection(sections, QStringLiteral("Label"), swatches());

    m_created = new QPushButton(body);
    m_created->setObjectName(QStringLiteral("filtersCreated"));
    m_created->setCursor(Qt::PointingHandCursor);
    m_created->setIcon(
        icons::icon(QStringLiteral("calendar_today"), QColor::fromRgba(palette::slate500), 16));
    m_created->setFont(ledger::uiFont(leadfilter::fieldTextSize));
    // The picker is a coroutine and a click handler can't wait for it, so the task is detached.
    // pickDateRange() itself copes with the panel going away meanwhile.
    connect(m_created, &QPushButton::clicked, this, [this] { detach(pickDateRange()); });
    addSection(sections, QStringLiteral("Created"), m_created);
    sections->addStretch();
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // Footer
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("filtersFooter"));
    auto *foot = new QVBoxLayout(footer);
    foot->setContentsMargins(leadfilter::sheetPadding, 12, leadfilter::sheetPadding, 12);
    foot->setSpacing(8);
    auto *add = new QPushButton(QStringLiteral("Add filtered leads to campaign"), footer);
    add->setObjectName(QStringLiteral("filtersAddToCampaign"));
    add->setIcon(icons::icon(QStringLiteral("campaign"), QColor::fromRgba(palette::brandBlue), 18));
    add->setStyleSheet(leadfilter::outlinedButtonSheet());
    connect(add, &QPushButton::clicked, this, &LeadFiltersPanel::addFiltered);
    auto *clear = new QPushButton(QStringLiteral("Clear all"), footer);
    clear->setObjectName(QStringLiteral("filtersClearAll"));
    clear->setStyleSheet(leadfilter::outlinedButtonSheet());
    connect(clear, &QPushButton::clicked, this, &LeadFiltersPanel::clearAll);
    auto *done = new QPushButton(QStringLiteral("Done"), footer);
    done->setObjectName(QStringLiteral("filtersDone"));
    done->setStyleSheet(leadfilter::filledButtonSheet());
    connect(done, &QPushButton::clicked, this, &LeadFiltersPanel::closeRequested);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(8);
    pair->addWidget(clear, 1);
    pair->addWidget(done, 1);
    foot->addWidget(add);
    foot->addLayout(pair);
    auto *footLine = new QFrame(this);
    footLine->setFixedHeight(1);
    footLine->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(theme::css(leadfilter::divider)));
    root->addWidget(footLine);
    root->addWidget(footer);

    // Gives the "Created" button its first text. It must come after all controls are built, since
    // it walks the registered chips and writes to m_created without a check.
    refresh();
}

// Wraps a small upper-case title and the content in one widget, so the larger gap of the outer
// layout falls between sections and not between a title and its content. Adding them to the
// layouts also gives the parentless widgets their owner.
void LeadFiltersPanel::addSection(QVBoxLayout *into, const QString &title, QWidget *content)
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *label = new QLabel(title.toUpper(), section);
    label->setFont(ledger::uiFont(leadfilter::sectionTitleSize, theme::weightBold,
                                  leadfilter::sectionLetterSpacing));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(palette::slate500)));
    layout->addWidget(label);
    layout->addWidget(content);
    into->addWidget(section);
}

// Makes one chip bound to a value in one of the picks' lists. The list is named by a pointer to
// member, so the same code serves products, stars, sources and the rest, and the list is looked up
// afresh at each use. The entry in m_choices is what lets refresh() find the chip again.
QWidget *LeadFiltersPanel::choiceChip(QWidget *parent, QStringList LeadFilterPicks::*list,
                                      const QString &value, const QString &label,
                                      const QString &name)
{
    auto *chip = new LeadChoiceChip(label, LeadChoiceChip::Style::Filled, parent);
    chip->setObjectName(name);
    chip->setPicked(((*m_in.picks).*list).contains(value));
    connect(chip, &LeadChoiceChip::clicked, this, [this, list, value] { toggle(list, value); });
    m_choices.append({list, value, chip});
    return chip;
}

// One chip per option in a wrapping row. The prefix keeps object names apart when two lists hold
// the same value. With no options the row is empty, though its section title still shows.
QWidget *LeadFiltersPanel::chipWrap(const QStringList &options, QStringList LeadFilterPicks::*list,
                                    const std::function<QString(const QString &)> &labelFor,
                                    const QString &namePrefix)
{
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, leadfilter::wrapSpacing, leadfilter::wrapSpacing);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &option : options)
        flow->addWidget(choiceChip(wrap, list, option, labelFor ? labelFor(option) : option,
                                   namePrefix + option));
    return wrap;
}

// The groups widget arranges the chips but gets them from this function, so they are bound and
// registered just like those of chipWrap().
QWidget *LeadFiltersPanel::onboardingChips()
{
    return new OnboardingTypeChipGroups(
        [this](QWidget *parent, const QString &code) {
            return choiceChip(parent, &LeadFilterPicks::clientTypes, code,
                              OnboardingTypeOptions::label(code),
                              QStringLiteral("clientType_") + code);
        },
        OnboardingTypeChipGroups::filterOptions());
}

QWidget *LeadFiltersPanel::swatches()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(leadfilter::swatchGap);
    for (const LabelSwatchColors::Swatch &swatch : LabelSwatchColors::all()) {
        auto *button = new LabelSwatchButton(swatch.color, row);
        button->setObjectName(QStringLiteral("label_") + swatch.name);
        button->setToolTip(swatch.name);
        // A copy for the click handler, which runs long after the loop's reference has ended. The
        // picks store this name, not the colour value.
        const QString name = swatch.name;
        connect(button, &QAbstractButton::clicked, this,
                [this, name] { toggle(&LeadFilterPicks::labels, name); });
        m_choices.append({&LeadFilterPicks::labels, name, button});
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

QComboBox *LeadFiltersPanel::dropdown(const QString &name, const QString &hint,
                                      const QStringList &options, const QString &current)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->addItems(options);
    // indexOf() gives -1 for an empty or unknown value, which leaves nothing selected and lets the
    // placeholder show. The items have to be added first, as an index can only be selected once it
    // exists.
    box->setCurrentIndex(options.indexOf(current));
    box->setFont(ledger::uiFont(leadfilter::fieldTextSize));
    return box;
}

// The start date decides: without one the text is "Any time", even if an end date is set. A start
// alone gives one day, and both give "01 Mar 2025 - 07 Mar 2025".
QString LeadFiltersPanel::createdText() const
{
    if (!m_from.isValid())
        return kAnyTime;
    if (!m_to.isValid())
        return panelDayText(m_from);
    return panelDayText(m_from) + QStringLiteral(" - ") + panelDayText(m_to);
}

// Copies the state into the controls and calls no callback, so it can run after any edit, however
// small.
void LeadFiltersPanel::refresh()
{
    for (const Choice &c : std::as_const(m_choices)) {
        const bool picked = ((*m_in.picks).*(c.list)).contains(c.value);
        // The swatch class has no Q_OBJECT macro, so qobject_cast can't be used to recognise it.
        // Whatever is not a LeadChoiceChip is therefore taken to be a swatch; another kind of
        // control in m_choices needs a branch of its own, or the static_cast is wrong.
        if (auto *chip = qobject_cast<LeadChoiceChip *>(c.chip))
            chip->setPicked(picked);
        else
            static_cast<LabelSwatchButton *>(c.chip)->setPicked(picked);
    }
    if (m_tlBox)
        m_tlBox->setCurrentIndex(m_in.tlOptions.indexOf(m_tl));
    if (m_userBox)
        m_userBox->setCurrentIndex(m_in.userOptions.indexOf(m_user));
    m_created->setText(createdText());
}

// Flips one value in the shared list: with A and B picked, B leaves A, and C then gives A, C. The
// list is changed before the callback runs, so a handler reading the picks sees the new state.
void LeadFiltersPanel::toggle(QStringList LeadFilterPicks::*list, const QString &value)
{
    QStringList &picks = (*m_in.picks).*list;
    if (!picks.removeOne(value))
        picks.append(value);
    refresh();
    if (m_cb.changed)
        m_cb.changed();
}

void LeadFiltersPanel::pickTl(const QString &tl)
{
    m_tl = tl;
    // A new team leader drops the chosen user. userPicked is not called for this; only tlPicked
    // and changed follow.
    m_user.clear();
    refresh();
    if (m_cb.tlPicked)
        m_cb.tlPicked(tl);
    if (m_cb.changed)
        m_cb.changed();
}

void LeadFiltersPanel::pickUser(const QString &user)
{
    m_user = user;
    refresh();
    // The specific callback comes before the general one, so that a value it stores is in place
    // when changed is handled. The team leader is left as it was.
    if (m_cb.userPicked)
        m_cb.userPicked(user);
    if (m_cb.changed)
        m_cb.changed();
}

// Asks for a date range and applies it. Days from 1 January 2020 up to today in India are passed
// as the limits.
QCoro::Task<> LeadFiltersPanel::pickDateRange()
{
    // A second click while a picker is open is ignored.
    if (m_picking)
        co_return;
    m_picking = true;
    QPointer<LeadFiltersPanel> self(this);
    const QDate first(2020, 1, 1);
    const QDate last = date_utils::todayIst();
    auto picking = date_pick::pickRange(this, QDate(), QDate(), first, last,
                                        QColor(palette::brandBlue));
    const auto range = co_await std::move(picking);
    // The panel may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // Reset before the result is looked at; otherwise a cancelled picker would block the button
    // from then on.
    m_picking = false;
    if (!range)
        co_return;
    m_from = range->first;
    m_to = range->second;
    refresh();
    if (m_cb.datesPicked)
        m_cb.datesPicked(m_from, m_to);
    if (m_cb.changed)
        m_cb.changed();
}

// Resets the panel's own values, but does not touch the shared picks, which are left to the
// callback. refresh() comes after it so that the chips show what the callback left in them.
// changed is not called here.
void LeadFiltersPanel::clearAll()
{
    m_tl.clear();
    m_user.clear();
    m_from = QDate();
    m_to = QDate();
    if (m_cb.clearAll)
        m_cb.clearAll();
    refresh();
}

// The callback is copied to a local first, because the signal may lead to the panel's destruction;
// after it no member is read.
void LeadFiltersPanel::addFiltered()
{
    // Closes first; the panel is gone once the action runs.
    const auto action = m_cb.addFilteredToCampaign;
    emit closeRequested();
    if (action)
        action();
}

// Puts the panel into an overlay above the context widget and finishes when the awaited show()
// does.
QCoro::Task<> LeadFiltersPanel::present(QWidget *context, LeadFiltersPanel *panel)
{
    auto *overlay = new FiltersPanelOverlay(context, panel);
    co_await NavOverlay::show(overlay, QStringLiteral("Filters"));
}
