#include "features/meetings/widgets/meetings_look.h"

#include "features/meetings/models/meeting_records.h"

#include "core/app_error.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace mtg {

QString css(const QColor &c, qreal opacity)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF() * opacity, 'f', 3));
}

} // namespace mtg

MeetingStatusStyle meetingStatusStyle(const QString &status, bool overdue)
{
    if (overdue)
        return {QColor::fromRgba(mtg::red), QStringLiteral("Overdue")};
    if (status == QLatin1String("IN_PROGRESS"))
        return {QColor::fromRgba(mtg::violet), QStringLiteral("In progress")};
    if (status == QLatin1String("COMPLETED"))
        return {QColor::fromRgba(mtg::green), QStringLiteral("Completed")};
    if (status == QLatin1String("CANCELLED"))
        return {QColor::fromRgba(mtg::muted), QStringLiteral("Cancelled")};
    return {QColor::fromRgba(mtg::sky), QStringLiteral("Scheduled")};
}

MeetingStatusStyle meetingStatusStyle(const CrmMeeting &meeting)
{
    return meetingStatusStyle(meeting.status, meeting.isOverdue());
}

CampaignPriorityStyle CampaignPriorityStyle::of(const QString &code)
{
    if (code == QLatin1String("HIGH"))
        return {QStringLiteral("High"), QColor::fromRgba(mtg::red),
                QStringLiteral("keyboard_double_arrow_up")};
    if (code == QLatin1String("LOW"))
        return {QStringLiteral("Low"), QColor::fromRgba(mtg::sky),
                QStringLiteral("keyboard_double_arrow_down")};
    return {QStringLiteral("Medium"), QColor::fromRgba(mtg::amber), QStringLiteral("drag_handle")};
}

namespace crm_meetings_ui {

namespace {
QColor orBrand(const QColor &c)
{
    return c.isValid() ? c : QColor::fromRgba(mtg::brandBlue);
}
} // namespace

void mtgOutlinedButton(QAbstractButton *button, const QColor &color)
{
    const QColor c = orBrand(color);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(mtg::buttonMinHeight);
    button->setStyleSheet(
        QStringLiteral("QAbstractButton{color:%1;background:transparent;border:1px solid %2;"
                       "border-radius:6px;padding:0 12px;font-size:12.5px;font-weight:600;}"
                       "QAbstractButton:disabled{color:%3;border-color:%4;}")
            .arg(mtg::css(c), mtg::css(c, 0.4), mtg::css(c, 0.4), mtg::css(c, 0.2)));
}

void mtgFilledButton(QAbstractButton *button, const QColor &color)
{
    const QColor c = orBrand(color);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(mtg::buttonMinHeight);
    button->setStyleSheet(
        QStringLiteral("QAbstractButton{color:white;background:%1;border:none;border-radius:6px;"
                       "padding:0 12px;font-size:12.5px;font-weight:600;}"
                       "QAbstractButton:disabled{background:%2;}")
            .arg(mtg::css(c), mtg::css(c, 0.45)));
}

void mtgTextButton(QAbstractButton *button, const QColor &color)
{
    const QColor c = color.isValid() ? color : QColor::fromRgba(mtg::muted);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QAbstractButton{color:%1;background:transparent;"
                                         "border:none;padding:0 8px;font-size:12.5px;"
                                         "font-weight:600;}QAbstractButton:disabled{color:%2;}")
                              .arg(mtg::css(c), mtg::css(c, 0.45)));
}

void mtgInputDecoration(QWidget *field, const QString &hint)
{
    field->setStyleSheet(
        QStringLiteral("QLineEdit,QPlainTextEdit,QTextEdit,QComboBox{background:white;color:%1;"
                       "border:1px solid %2;border-radius:8px;padding:9px 10px;font-size:13px;}"
                       "QLineEdit:focus,QPlainTextEdit:focus,QTextEdit:focus,QComboBox:focus{"
                       "border:1.5px solid %3;}")
            .arg(mtg::css(QColor::fromRgba(mtg::ink)), mtg::css(QColor::fromRgba(mtg::line)),
                 mtg::css(QColor::fromRgba(mtg::brandBlue))) +
        theme::offFieldRule(QStringLiteral("QLineEdit,QPlainTextEdit,QTextEdit,QComboBox")));
    if (!hint.isEmpty())
        field->setProperty("placeholderText", hint);
}

QString panelCss(const QString &selector, const QColor &fill, const QColor &border)
{
    return QStringLiteral("%1{background:%2;border:1px solid %3;border-radius:8px;}")
        .arg(selector, fill.isValid() ? mtg::css(fill) : QStringLiteral("white"),
             mtg::css(border.isValid() ? border : QColor::fromRgba(mtg::line)));
}

QWidget *mtgAppBar(const QString &title, const QString &subtitle, QWidget *leading,
                   const QList<QWidget *> &actions, QWidget *bottom)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("mtgAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#mtgAppBar{background:white;}"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *toolbar = new QWidget;
    toolbar->setFixedHeight(mtg::appBarHeight);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(leading ? 4 : 16, 0, 4, 0);
    row->setSpacing(0);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("mtgAppBarTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-size:15px;font-weight:bold;color:%1;")
                                  .arg(mtg::css(QColor::fromRgba(mtg::ink))));
    titles->addStretch();
    titles->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle);
        sub->setObjectName(QStringLiteral("mtgAppBarSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setStyleSheet(QStringLiteral("font-size:11.5px;color:%1;")
                               .arg(mtg::css(QColor::fromRgba(mtg::muted))));
        titles->addWidget(sub);
    }
    titles->addStretch();
    row->addLayout(titles, 1);
    for (QWidget *action : actions)
        row->addWidget(action, 0, Qt::AlignVCenter);
    column->addWidget(toolbar);
    if (bottom)
        column->addWidget(bottom, 0, Qt::AlignLeft);
    auto *divider = new QFrame;
    divider->setObjectName(QStringLiteral("mtgAppBarDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background:%1;border:none;").arg(mtg::css(QColor::fromRgba(mtg::line))));
    column->addWidget(divider);
    return bar;
}

QCoro::Task<QVariant> showMtgSheet(QWidget *context, QWidget *content)
{
    SheetOptions options;
    options.width = mtg::sheetMaxWidth;
    options.maxHeightFactor = 1.0;
    QWidget *host = context ? context->window() : nullptr;
    SheetHost *sheet = SheetHost::open(host, content, options);
    co_return co_await sheet->result();
}

QCoro::Task<int> showDialog(QDialog *dialog, QWidget *context, bool dismissOnBackdrop)
{
    QPointer<QDialog> guard(dialog);
    DialogBackdropOptions options;
    options.dismissOnBackdrop = dismissOnBackdrop;
    DialogBackdrop::setOptions(dialog, options);
    DialogBackdrop::present(dialog, context);
    const int answer = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return answer;
}

void snack(QWidget *context, const QString &text, int durationMs)
{
    SnackBar::show(context, text, durationMs);
}

QString cleanError(const QString &text)
{
    return QString(text).remove(QStringLiteral("Exception: "));
}

QLabel *plainLabel(const QString &text, const QString &style, const QString &objectName, bool wrap)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setStyleSheet(style);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QString errorText(const std::exception &error)
{
    if (auto *app = dynamic_cast<const AppError *>(&error))
        return cleanError(app->message());
    return cleanError(QString::fromUtf8(error.what()));
}

QScrollArea *sheetBody(QVBoxLayout **column, int spacing)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    *column = new QVBoxLayout(body);
    (*column)->setContentsMargins(16, 12, 16, 12);
    (*column)->setSpacing(spacing);
    scroll->setWidget(body);
    return scroll;
}

void setButtonBusy(QPushButton *button, bool busy, const QColor &ringColor)
{
    const QString ringName = QStringLiteral("mtgBusyRing");
    auto *ring = button->findChild<Spinner *>(ringName, Qt::FindDirectChildrenOnly);
    if (!busy) {
        if (ring && ring->isVisible()) {
            ring->hide();
            button->setIcon(button->property("mtgIdleIcon").value<QIcon>());
        }
        return;
    }
    if (ring && ring->isVisible())
        return;
    const QSize iconSize = button->iconSize();
    if (!ring) {
        ring = new Spinner(std::min(iconSize.width(), iconSize.height()), 2, ringColor, button);
        ring->setObjectName(ringName);
        ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    button->setProperty("mtgIdleIcon", QVariant::fromValue(button->icon()));
    // A clear icon of the same size keeps the text where it was; the ring sits on it.
    QPixmap clear(iconSize);
    clear.fill(Qt::transparent);
    button->setIcon(QIcon(clear));
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    const int content = iconSize.width() + 4 + textWidth;
    const int x = std::max(4, (button->width() - content) / 2);
    ring->setGeometry(x, (button->height() - ring->sizeHint().height()) / 2,
                      ring->sizeHint().width(), ring->sizeHint().height());
    ring->show();
    ring->raise();
}

QHBoxLayout *formFooter(QPushButton **cancel, QPushButton **submit, const QString &cancelName,
                        const QString &submitName, const QString &submitText)
{
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    footer->setSpacing(6);
    footer->addStretch();
    *cancel = new QPushButton(QStringLiteral("Cancel"));
    (*cancel)->setObjectName(cancelName);
    mtgTextButton(*cancel);
    *submit = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white, 16), submitText);
    (*submit)->setObjectName(submitName);
    mtgFilledButton(*submit);
    (*submit)->setFixedHeight(mtg::formButtonHeight);
    footer->addWidget(*cancel);
    footer->addWidget(*submit);
    return footer;
}

} // namespace crm_meetings_ui
