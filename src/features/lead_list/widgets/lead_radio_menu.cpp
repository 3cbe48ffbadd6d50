/*
 * Builds a pop-up menu of radio rows and lets a coroutine wait until a menu has closed. The
 * constructor stacks plain buttons in one widget and hands it to the menu as a single action; a
 * click emits the pick and then closes the menu. shown() pops a menu up and suspends on a local
 * Closed, which turns hiding or destruction into one signal, then schedules the menu for deletion.
 */
#include "features/lead_list/widgets/lead_radio_menu.h"

#include "core/theme/icons.h"
#include "features/lead_list/widgets/sub_status_strip_look.h"
#include "features/leads/widgets/ledger_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <qcoro/qcorosignal.h>

namespace {

constexpr int kRadioMarkSize = 20;
constexpr int kRadioMenuMinWidth = 200;
constexpr QRgb kRadioOn = palette::brandBlue;
constexpr QRgb kRadioOff = palette::slate400;

QPushButton *radioRow(const LeadRadioMenu::Item &item, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("radioRow_") + item.value);
    button->setProperty("selected", item.selected);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(lead_radio_menu::rowHeight);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none;"
                                         " border-radius: 6px; background: transparent; }"
                                         " QPushButton:hover { background: %1; }")
                              .arg(sub_status_look::rgba(ledger::color(ledger::highlight))));
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 0, 16, 0);
    layout->setSpacing(12);
    auto *mark = new QLabel(button);
    mark->setObjectName(QStringLiteral("radioRowMark"));
    mark->setPixmap(icons::icon(item.selected ? QStringLiteral("radio_button_checked")
                                              : QStringLiteral("radio_button_unchecked"),
                                QColor::fromRgba(item.selected ? kRadioOn : kRadioOff),
                                kRadioMarkSize)
                        .pixmap(kRadioMarkSize, kRadioMarkSize));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto *label = new QLabel(item.label, button);
    label->setObjectName(QStringLiteral("radioRowLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(ledger::uiFont(13.5, theme::weightMedium));
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(sub_status_look::rgba(ledger::color(ledger::ink))));
    layout->addWidget(label, 1, Qt::AlignVCenter);
    // The labels lie over the button; letting the mouse pass through them keeps hover and clicks
    // with the button itself.
    for (QLabel *l : button->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

} // namespace

LeadRadioMenu::LeadRadioMenu(const QList<Item> &items, QWidget *parent) : QMenu(parent)
{
    auto *column = new QWidget(this);
    column->setMinimumWidth(kRadioMenuMinWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    for (const Item &item : items) {
        QPushButton *row = radioRow(item, column);
        // The value is copied into the handler, since items belongs to the caller and clicks come
        // after the constructor has returned.
        connect(row, &QPushButton::clicked, this, [this, value = item.value] {
            emit picked(value);
            close();
        });
        layout->addWidget(row);
    }
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(column);
    addAction(action);
}

namespace lead_radio_menu {

void Closed::finish()
{
    // Hiding and destruction can both report for one menu; the flag lets the first through and
    // drops the rest.
    if (m_done)
        return;
    m_done = true;
    emit finished();
}

QCoro::Task<> shown(QMenu *menu, QPoint globalPos)
{
    // Lives in the coroutine's frame, so it lasts through the wait; as the context of the
    // connections it also takes them down with it.
    Closed closed;
    QPointer<QMenu> guard(menu);
    // A pick reports before the menu hides; the next turn of the event loop follows both.
    QObject::connect(menu, &QMenu::aboutToHide, &closed,
                     [&closed] { QTimer::singleShot(0, &closed, [&closed] { closed.finish(); }); });
    // A menu destroyed while open, say along with its parent, may not report a hide; this ends the
    // wait in that case too.
    QObject::connect(menu, &QObject::destroyed, &closed, [&closed] { closed.finish(); });
    menu->popup(globalPos);
    co_await qCoro(&closed, &Closed::finished);
    // Null when the menu was destroyed during the wait, so it is not deleted a second time.
    if (guard)
        guard->deleteLater();
}

} // namespace lead_radio_menu
