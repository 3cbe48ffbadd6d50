/*
 * Assembles a page's outer frame: a fixed-height header bar above a loaded-state view that wraps
 * the form's scroll area. The wiring is done once, and the returned struct gives the page plain
 * pointers to work with afterwards. In entry mode Back goes through the leave guard before the
 * close callback runs and the route closes; in review mode it closes straight away. The width
 * functions work out margins and columns from a single width.
 */
#include "features/clients/widgets/master_form_frame.h"

#include "core/navigator.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

MasterFormFrame buildMasterFormFrame(QWidget *page, QVBoxLayout *column,
                                     const MasterFormFrameSetup &setup)
{
    MasterFormFrame frame;
    auto *bar = new QWidget(page);
    bar->setFixedHeight(48);
    auto *barRow = new QHBoxLayout(bar);
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"),
                                      QColor::fromRgb(0x0F172A), bar);
    page_back::attach(back);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Back"));
    frame.title = new QLabel(setup.title, bar);
    frame.title->setObjectName(QStringLiteral("screenTitle"));
    frame.title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    barRow->addWidget(back);
    barRow->addWidget(frame.title, 1);
    if (!setup.reviewMode) {
        frame.reject = new OnboardingRejectButton(setup.reject, bar);
        barRow->addWidget(frame.reject);
        frame.save = new QPushButton(QStringLiteral("Save"), bar);
        frame.save->setObjectName(QStringLiteral("saveButton"));
        // The bar is 48 px high: the application's button padding would leave its text no room.
        if (setup.greenSave)
            frame.save->setStyleSheet(QStringLiteral(
                "QPushButton{background:#2E7D32;color:white;border-radius:6px;padding:4px 12px;}"
                "QPushButton:disabled{background:#A5D6A7;}"));
        else
            frame.save->setStyleSheet(QStringLiteral("QPushButton{border-radius:6px;padding:4px 12px;}"));
        barRow->addWidget(frame.save);
        if (setup.onSave)
            QObject::connect(frame.save, &QPushButton::clicked, page, setup.onSave);
    }
    column->addWidget(bar);

    frame.scroll = new QScrollArea;
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    frame.state = new LoadedStateView(frame.scroll, page);
    frame.state->setObjectName(QStringLiteral("formLoadState"));
    frame.state->setLoadingText(setup.loadingText);
    column->addWidget(frame.state, 1);
    if (!setup.reviewMode)
        frame.leave = new LeaveGuard(frame.scroll);
    // The guard is handed close as a callback, so close keeps its own copy of onClose and a
    // QPointer to the page; if the page is gone when it runs, the route step is skipped. In review
    // mode frame.leave is null and close runs at once.
    QObject::connect(back, &QAbstractButton::clicked, page,
                     [self = QPointer<QWidget>(page), leave = QPointer<LeaveGuard>(frame.leave),
                      onClose = setup.onClose] {
                         const auto close = [self, onClose] {
                             if (onClose)
                                 onClose();
                             if (Navigator *nav = self ? Navigator::of(self) : nullptr)
                                 nav->closeRoute(self);
                         };
                         if (leave)
                             leave->leave(close);
                         else
                             close();
                     });
    return frame;
}

int master_form_width::sideMargin(int width)
{
    return pairsSections(width) ? 32 : 16;
}

bool master_form_width::pairsSections(int width)
{
    return width >= 900;
}

// The width of one card decides, not that of the window. At 672 a card gets 672 - 32 = 640 and
// fits two fields; at 900 the sections pair up and each card drops to (900 - 64 - 20) / 2 = 408,
// so fields go back to one per row until 1364. The 20 matches the gap sectionPair leaves between
// its cards.
bool master_form_width::twoColumns(int width)
{
    const int m = sideMargin(width);
    const int column = pairsSections(width) ? (width - 2 * m - 20) / 2 : width - 2 * m;
    return column >= 640;
}

// Pairing counts 2 and the field columns 1: 671 gives 0, 672 gives 1, 900 gives 2 and 1364 gives
// 3. The side margin flips with pairing, so it needs no value of its own.
int master_form_width::widthClass(int width)
{
    return (pairsSections(width) ? 2 : 0) + (twoColumns(width) ? 1 : 0);
}
