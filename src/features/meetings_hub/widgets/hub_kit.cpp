/*
 * Builds small controls shared by hub screens and sheets and wires their clicks. The caller places
 * what it gets back, except the keep/delete row, which goes straight into the given column.
 * Navigator and sheet host are looked up at click time, so a control can be built before its page
 * or sheet is shown.
 */
#include "features/meetings_hub/widgets/hub_kit.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/page_back.h"
#include "core/widgets/sheet_host.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"

#include <QColor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace hub_kit {

void TapFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Runs last, as onTap may rebuild the view this frame sits in. With onTap unset a tap does
    // nothing.
    if (event->button() == Qt::LeftButton && onTap)
        onTap();
}

QToolButton *closeButton(const QString &objectName, QWidget *parent, QObject *context,
                         std::function<void()> onClick)
{
    auto *close = new QToolButton(parent);
    close->setObjectName(objectName);
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setIcon(icons::icon(QStringLiteral("close"), QColor(mtg::muted), 18));
    // Bound to context: once that object is destroyed, onClick no longer runs.
    QObject::connect(close, &QToolButton::clicked, context, std::move(onClick));
    return close;
}

QToolButton *backButton(QWidget *page)
{
    auto *back = new QToolButton;
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    back->setIcon(icons::icon(QStringLiteral("arrow_back"), QColor(mtg::ink), 20));
    page_back::attach(back);
    QObject::connect(back, &QToolButton::clicked, page, [page] {
        if (Navigator *n = Navigator::of(page))
            n->back(); // asks first while a form on the page holds typed input
    });
    return back;
}

MtgSheetHeader *closingSheetHeader(const QString &icon, const QString &title,
                                   const QString &subtitle, QWidget *sheet)
{
    auto *header = new MtgSheetHeader(icon, title, subtitle, sheet);
    QObject::connect(header, &MtgSheetHeader::closeRequested, sheet, [sheet] {
        // The empty answer reads as false to a caller that takes the result as a bool.
        if (SheetHost *s = SheetHost::of(sheet))
            s->done({});
    });
    return header;
}

KeepDelete addKeepDeleteRow(QVBoxLayout *col, QWidget *parent, const QString &keepName,
                            const QString &deleteName)
{
    // Has no parent until addLayout hands it to col. The caller connects the clicks.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    KeepDelete row;
    row.keep = new QPushButton(QStringLiteral("Keep it"), parent);
    row.keep->setObjectName(keepName);
    crm_meetings_ui::mtgTextButton(row.keep);
    row.del = new QPushButton(QStringLiteral("Delete"), parent);
    row.del->setObjectName(deleteName);
    crm_meetings_ui::mtgFilledButton(row.del, QColor(mtg::red));
    buttons->addWidget(row.keep);
    buttons->addWidget(row.del);
    col->addLayout(buttons);
    return row;
}

// Defined here so that tryFetch in the header needs no include of the meetings kit.
QString fetchErrorText(const std::exception &error)
{
    return crm_meetings_ui::errorText(error);
}

} // namespace hub_kit
