/*
 * Lets the user pick a year and month in a small modal dialog and returns the choice as an
 * optional date. The month, the year limits and the future check live in a choice object; buttons
 * change that object, and refresh then redraws the whole dialog from it. The static-looking entry
 * point ask shows the dialog, waits for it and reads the choice if it was accepted.
 */
#include "core/utils/date_utils.h"
#include "features/hrms_client/widgets/export_month_dialog.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

using namespace hr_look;

// Three 86 px tiles and two 8 px gaps need 274 px, which fits the 300 px column. Wider tiles or a
// fourth column would have to be checked against this width.
constexpr int kColumnWidth = 300;
constexpr int kTileWidth = 86;
constexpr int kTileHeight = 38;

// English (India) month names: "Jan", "Jan 2026".
QString monthLabel(int year, int month, const QString &pattern)
{
    // The first day stands in for the whole month, as it exists in every month and the patterns
    // used here print no day. The fixed locale keeps the names the same whatever the system
    // language is.
    return QLocale(QLocale::English, QLocale::India).toString(QDate(year, month, 1), pattern);
}

// The tiles are 38 high: the application's button padding would leave their text no room.
QString tileSheet(bool chosen)
{
    // The chosen tile uses one colour for fill and border, so the single argument replaces both %1
    // marks. The other style also sets a text colour for disabled tiles.
    if (chosen)
        return QStringLiteral("QPushButton { background: %1; border: 1px solid %1; color: white;"
                              " border-radius: 8px; font-weight: 700; padding: 0 4px; }")
            .arg(theme::css(monthChosen));
    return QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %2;"
                          " border-radius: 8px; padding: 0 4px; }"
                          "QPushButton:disabled { color: %3; }")
        .arg(theme::css(monthBorder), theme::css(monthText), theme::css(slate));
}

} // namespace

ExportMonthDialog::ExportMonthDialog(const QDate &initialMonth, const QString &title,
                                     const QDate &today, QWidget *parent)
    : QDialog(parent), m_choice(ExportMonthChoice::start(initialMonth, today))
{
    setObjectName(QStringLiteral("exportMonthDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#exportMonthDialog { background: white;"
                                 " border-radius: 16px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(label(title, 16, ink, theme::weightBold));

    auto *body = new QWidget;
    body->setFixedWidth(kColumnWidth);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(10);
    bodyColumn->addWidget(label(QStringLiteral("Which month?"), 13, slate));

    auto *bar = new QHBoxLayout;
    m_prev = new QPushButton(icons::icon(QStringLiteral("chevron_left"), color(ink), 22), {});
    m_prev->setObjectName(QStringLiteral("exportPrevYear"));
    m_prev->setToolTip(QStringLiteral("Previous year"));
    m_prev->setFlat(true);
    m_next = new QPushButton(icons::icon(QStringLiteral("chevron_right"), color(ink), 22), {});
    m_next->setObjectName(QStringLiteral("exportNextYear"));
    m_next->setToolTip(QStringLiteral("Next year"));
    m_next->setFlat(true);
    m_year = label(QString(), 16, ink, theme::weightBold);
    m_year->setObjectName(QStringLiteral("exportYear"));
    bar->addWidget(m_prev);
    bar->addStretch();
    bar->addWidget(m_year);
    bar->addStretch();
    bar->addWidget(m_next);
    bodyColumn->addLayout(bar);
    // The year buttons change the choice and then redraw, since the limits, the tile states and
    // the download label all depend on the year. The choice object does not update the widgets
    // itself.
    connect(m_prev, &QPushButton::clicked, this, [this] {
        m_choice.changeYear(-1);
        refresh();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_choice.changeYear(1);
        refresh();
    });

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int m = 1; m <= 12; ++m) {
        auto *tile = new QPushButton;
        tile->setObjectName(QStringLiteral("exportMonth_%1").arg(m));
        tile->setFixedSize(kTileWidth, kTileHeight);
        tile->setCursor(Qt::PointingHandCursor);
        connect(tile, &QPushButton::clicked, this, [this, m] {
            // choose reports whether it took the month; if it did not, nothing is redrawn.
            if (m_choice.choose(m))
                refresh();
        });
        // Months fill the grid row by row, three to a row. May is month 5, so it lands in row 4 /
        // 3 = 1 and column 4 % 3 = 1, the middle of the second row.
        grid->addWidget(tile, (m - 1) / 3, (m - 1) % 3);
        // Tiles are appended in month order, and refresh relies on that when it looks up month m
        // at index m - 1.
        m_tiles << tile;
    }
    bodyColumn->addLayout(grid);
    column->addWidget(body);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("exportCancel"));
    cancel->setStyleSheet(textButtonSheet(color(brandBlue)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_download = new QPushButton(icons::icon(QStringLiteral("download"), color(white), 18), {});
    m_download->setObjectName(QStringLiteral("exportDownload"));
    workforce_ui::wfPrimaryButton(m_download, color(brandBlue));
    // As the default button, it accepts the month on show when the user presses Enter.
    m_download->setDefault(true);
    connect(m_download, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(m_download);
    column->addLayout(actions);
    // The first refresh has to wait until the year label, all twelve tiles and the download button
    // exist, because it writes to each of them. It also supplies the texts the tiles and the
    // button were created without.
    refresh();
}

void ExportMonthDialog::refresh()
{
    m_year->setText(QString::number(m_choice.year));
    m_prev->setEnabled(m_choice.canGoBack());
    m_next->setEnabled(m_choice.canGoForward());
    for (int m = 1; m <= 12; ++m) {
        QPushButton *tile = m_tiles[m - 1];
        const bool chosen = m == m_choice.month;
        tile->setText(monthLabel(m_choice.year, m, QStringLiteral("MMM")));
        // A month counts as future by year and month together, so the same tile can be enabled in
        // one year and disabled in the next.
        tile->setEnabled(!m_choice.isFuture(m_choice.year, m));
        tile->setStyleSheet(tileSheet(chosen));
        tile->setProperty("chosen", chosen);
    }
    // The button names the month it will return, for example "Jan 2026", so the label must follow
    // every change of choice.
    m_download->setText(monthLabel(m_choice.year, m_choice.month, QStringLiteral("MMM yyyy")));
}

QCoro::Task<std::optional<QDate>> ExportMonthDialog::ask(QWidget *context, QDate initialMonth,
                                                         QString title)
{
    // The pointer clears itself if the context widget is destroyed during the wait and takes its
    // child dialog along.
    QPointer<ExportMonthDialog> dialog =
        new ExportMonthDialog(initialMonth, title, date_utils::todayIst(), context);
    const int result = co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
    // deleteLater only schedules the deletion, so the dialog is still there to be read below. A
    // null pointer here means it was destroyed during the wait, which gives the same empty result
    // as Cancel.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->choice().answer();
}
