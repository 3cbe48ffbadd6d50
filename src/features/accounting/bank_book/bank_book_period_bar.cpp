/*
 * Lets the user choose a period and reports the choice without applying it. Chip clicks leave as
 * presetChosen and picked dates as periodPicked; the owner then calls setPeriod, which stores the
 * dates and updates the chips and fields. The next pick starts from those stored dates, so the
 * owner has to call setPeriod whenever the period changes. The date fields and extras outlive the
 * filter bar around them, which rebuild replaces when the compact state changes.
 */
#include "features/accounting/bank_book/bank_book_period_bar.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/accounting/bank_book/bank_book_look.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace look = bank_book_look;
using bank_book::Preset;

BankBookPeriodBar::BankBookPeriodBar(const QList<QWidget *> &extras, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bankBookPeriodBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *chips = new QWidget(this);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (Preset preset : bank_book::presets()) {
        auto *b = new QPushButton(bank_book::presetLabel(preset), chips);
        b->setObjectName(QStringLiteral("bankBookPreset_") + QString::number(int(preset)));
        b->setProperty("bankRole", QStringLiteral("chip"));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, preset, b] {
            // A click on a checkable button toggles it, so clicking the chosen chip would clear
            // it; this keeps it checked until setPeriod settles the whole row.
            b->setChecked(true);
            emit presetChosen(preset);
        });
        chipRow->addWidget(b);
        m_chips << b;
    }
    chipRow->addStretch(1);
    auto *chipScroll = new QScrollArea(this);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setWidget(chips);
    // Room for the sideways scroll bar too, so that it never covers the chips.
    chipScroll->setFixedHeight(chips->sizeHint().height() +
                               chipScroll->horizontalScrollBar()->sizeHint().height() + 6);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    chips->setAutoFillBackground(false);
    layout->addWidget(chipScroll);

    const auto dateField = [this](const QString &name, const QString &objectName) {
        auto *b = new QPushButton(this);
        b->setObjectName(objectName);
        b->setProperty("bankRole", QStringLiteral("dateField"));
        b->setProperty("fieldLabel", name);
        b->setIcon(
            icons::icon(QStringLiteral("calendar_today"), QColor::fromRgba(look::muted), 16));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(150);
        return b;
    };
    m_from = dateField(QStringLiteral("From"), QStringLiteral("bankBookFrom"));
    m_to = dateField(QStringLiteral("To"), QStringLiteral("bankBookTo"));
    connect(m_from, &QPushButton::clicked, this, [this] { detach(pick(true)); });
    connect(m_to, &QPushButton::clicked, this, [this] { detach(pick(false)); });
    m_controls << m_from << m_to << extras;
    // m_slot keeps the filter bar's place in the column, so rebuild can swap the bar without
    // touching the chips above.
    m_slot = new QVBoxLayout;
    m_slot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_slot);
    rebuild();
}

void BankBookPeriodBar::rebuild()
{
    // The controls move back to this widget first, since deleting the old bar would delete any
    // still parented to it.
    for (QWidget *w : m_controls)
        w->setParent(this);
    delete m_bar;
    m_bar = new CompactFilterBar(m_controls, 12, 12, m_compact, this);
    m_slot->addWidget(m_bar);
    // setParent hides a widget, so visibility is set again here; a control whose bankHidden
    // property is true stays hidden.
    for (QWidget *w : m_controls)
        w->setVisible(!w->property("bankHidden").toBool());
}

void BankBookPeriodBar::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    rebuild();
}

bool BankBookPeriodBar::followWidth(const QWidget *screen, bool &narrow)
{
    const bool now = screen->width() < look::narrowBelow;
    if (now == narrow)
        return false;
    narrow = now;
    setCompact(now);
    return true;
}

void BankBookPeriodBar::setPeriod(Preset preset, const QDate &from, const QDate &to)
{
    m_fromDate = from;
    m_toDate = to;
    // m_chips was filled in the order of presets(), so one index serves both lists.
    for (int i = 0; i < m_chips.size(); ++i) {
        const Preset p = bank_book::presets().at(i);
        m_chips.at(i)->setChecked(p == preset);
        if (p == Preset::Custom)
            m_chips.at(i)->setVisible(preset == Preset::Custom);
    }
    m_from->setText(QStringLiteral("From  ") + bank_book::fieldDate(from));
    m_to->setText(QStringLiteral("To  ") + bank_book::fieldDate(to));
}

QPushButton *BankBookPeriodBar::chip(Preset preset) const
{
    // A preset missing from presets() gives index -1, for which QList::value returns a null
    // pointer.
    return m_chips.value(bank_book::presets().indexOf(preset));
}

// With 1 to 30 April on show, picking 10 May as From gives 10 May to 10 May, while picking 10
// April gives 10 to 30 April. An invalid other end is returned as it is.
QPair<QDate, QDate> BankBookPeriodBar::picked(bool fromEnd, const QDate &date, const QDate &from,
                                              const QDate &to)
{
    if (fromEnd)
        return {date, to.isValid() && date > to ? date : to};
    return {from.isValid() && date < from ? date : from, date};
}

QCoro::Task<std::optional<QDate>> BankBookPeriodBar::pickDate(QWidget *context, QDate initial)
{
    // The one date picker, 1 January 2015 to 1 January 2100.
    return date_pick::pickDate(context, initial, QDate(2015, 1, 1), QDate(2100, 1, 1));
}

QCoro::Task<> BankBookPeriodBar::pick(bool fromEnd)
{
    // The bar can be destroyed while the calendar is open, so self is tested before any member is
    // read again.
    QPointer<BankBookPeriodBar> self(this);
    auto picking = pickDate(this, fromEnd ? m_fromDate : m_toDate);
    const std::optional<QDate> date = co_await std::move(picking);
    if (!self || !date)
        co_return;
    // The stored dates are read after the wait, so the range follows a setPeriod made meanwhile.
    const auto range = picked(fromEnd, *date, m_fromDate, m_toDate);
    emit periodPicked(range.first, range.second);
}
