/*
 * Builds the dialogs, buttons, field look and snack bar that the workforce screens share. Confirm
 * and form dialogs are put together from the same parts: a frame styled through a property, a head
 * row with a tinted icon square, and a cancel button wired to reject. wfConfirm builds its dialog,
 * awaits wfShowDialog, which completes on the dialog's finished signal, and turns the result code
 * into yes or no. WfFormDialog ties its submit button's label, action and enabled state together
 * in setSubmit. The icon square carries its icon name and tint as dynamic properties, so it can be
 * recoloured later from the dialog alone.
 */
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

using namespace hr_look;

constexpr int kHeadSquare = 34;
constexpr int kHeadIcon = 19;
constexpr int kMessageMaxWidth = 380;

// A default-constructed QColor is invalid, which is how a caller leaves the tint out.
QColor tintOr(const QColor &c)
{
    return c.isValid() ? c : hr_look::color(brandBlue);
}

// White dialog, corner 16.
void styleWorkforceDialog(QDialog *dialog, const QString &name)
{
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_StyledBackground);
    // By a property, not the object name: callers name their dialogs after what they ask.
    dialog->setProperty("wfDialog", true);
    // The selector matches the dialog alone, so the white fill and the corners do not cascade to
    // its children. The property has to be set before the sheet is applied: a later change would
    // not restyle the dialog without a repolish.
    dialog->setStyleSheet(
        QStringLiteral("QDialog[wfDialog=\"true\"] { background: white; border-radius: 16px; }"));
}

// The tint square with the icon, then the title.
// The title's icon square: the icon and a soft fill in tint.
void tintHeadIcon(QLabel *square, const QColor &tint)
{
    // Read back from the square, so a recolour needs only the new tint; dialogHead must set the
    // property before its first call here.
    const QString icon = square->property("iconName").toString();
    square->setPixmap(icons::icon(icon, tint, kHeadIcon).pixmap(kHeadIcon, kHeadIcon));
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                              .arg(theme::css(at(tint.rgba(), 0.10))));
    // Kept for titleTint, which has no other source for the colour.
    square->setProperty("tint", tint);
}

QWidget *dialogHead(const QString &icon, const QString &title, const QColor &tint)
{
    // Made without a parent; the dialog's layout takes it over when the head is added.
    auto *head = new QWidget;
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *square = new QLabel;
    // setTitleTint and titleTint find the square by this name, so the three must agree.
    square->setObjectName(QStringLiteral("wfDialogIcon"));
    square->setFixedSize(kHeadSquare, kHeadSquare);
    square->setAlignment(Qt::AlignCenter);
    square->setProperty("iconName", icon);
    tintHeadIcon(square, tint);
    row->addWidget(square);
    auto *heading = label(title, 16, ink, theme::weightBold);
    heading->setObjectName(QStringLiteral("wfDialogTitle"));
    heading->setWordWrap(true);
    row->addWidget(heading, 1);
    return head;
}

QPushButton *cancelButton(QDialog *dialog)
{
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("wfCancel"));
    cancel->setStyleSheet(textButtonSheet(hr_look::color(slate)));
    // Rejecting emits finished with Rejected, which resumes wfShowDialog and makes wfConfirm
    // answer false.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return cancel;
}

// Keeps a form's scroll area as tall as its content (up to most of the window), so that the
// dialog grows when a field error appears instead of scrolling the field's row out of view.
class FollowContentHeight : public QObject
{
public:
    // The scroll area is the parent, so the watcher lives exactly as long as it and nobody needs
    // to hold a pointer to it.
    FollowContentHeight(QScrollArea *scroll, QWidget *content)
        : QObject(scroll), m_scroll(scroll), m_content(content)
    {
        content->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends LayoutRequest when something inside the content changes its size needs, for
        // instance an error line appearing. Show catches changes made while the content was
        // hidden.
        if (watched == m_content && (event->type() == QEvent::LayoutRequest ||
                                     event->type() == QEvent::Show))
            follow();
        // It only observes: the content still gets its event.
        return false;
    }

private:
    void follow()
    {
        if (!m_scroll || !m_content)
            return;
        // The cap is 560 without a parent window, else that window's height less 220, but at least
        // 160. A parent 900 high gives 680; one 300 high gives 160 instead of 80.
        int cap = 560;
        if (const QWidget *window = m_scroll->window()->parentWidget())
            cap = qMax(160, window->window()->height() - 220);
        const int wanted = m_content->sizeHint().height() + 2 * m_scroll->frameWidth();
        const int height = qMax(0, qMin(wanted, cap)); // a hint of -1: no layout yet
        // Only a new height is set, as each change makes the dialog lay itself out again.
        if (m_scroll->minimumHeight() != height)
            m_scroll->setMinimumHeight(height);
    }

    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_content;
};

} // namespace

namespace workforce_ui {

void wfSnack(QWidget *context, const QString &message, bool err)
{
    // With no widget to show it over, the message is dropped.
    if (!context)
        return;
    SnackBar::hideCurrent(context);
    SnackBar::Options o;
    o.kind = err ? SnackBar::Kind::Error : SnackBar::Kind::Info;
    o.background = hr_look::color(err ? danger : ink);
    o.foreground = hr_look::color(white);
    o.margin = 16;
    SnackBar::show(context, message, o);
}

void wfPrimaryButton(QAbstractButton *button, const QColor &c)
{
    button->setStyleSheet(primaryButtonSheet(tintOr(c)));
    button->setFont(hr_look::font(13.5, theme::weightBold));
    button->setCursor(Qt::PointingHandCursor);
}

void wfSecondaryButton(QAbstractButton *button, const QColor &c)
{
    button->setStyleSheet(secondaryButtonSheet(c.isValid() ? c : hr_look::color(slate)));
    button->setFont(hr_look::font(13.5, theme::weightBold));
    button->setCursor(Qt::PointingHandCursor);
}

// An invalid color is passed on as it is, so it ends as brand blue when filled and slate when
// outlined.
QPushButton *wfButton(const QString &name, const QString &label, const QColor &color, bool filled)
{
    auto *b = new QPushButton(label);
    b->setObjectName(name);
    if (filled)
        wfPrimaryButton(b, color);
    else
        wfSecondaryButton(b, color);
    return b;
}

AppInputDecoration wfField(const QString &labelText, const QString &hint, const QString &icon)
{
    AppInputDecoration d;
    d.label = labelText;
    d.labelColor = hr_look::color(slate);
    d.labelSize = 13;
    d.floatingLabelColor = hr_look::color(brandBlue);
    d.hint = hint;
    d.hintColor = hr_look::color(muted);
    d.hintSize = 13;
    d.prefixIcon = icon;
    d.prefixIconColor = hr_look::color(muted);
    d.iconSize = 18;
    d.filled = true;
    d.fillColor = hr_look::color(page);
    d.radius = 12;
    d.enabledBorderWidth = 1;
    d.enabledBorderColor = hr_look::color(line);
    d.focusedBorderWidth = 2;
    d.focusedBorderWidthF = 1.6;
    d.focusedBorderColor = hr_look::color(brandBlue);
    d.errorBorderColor = hr_look::color(danger);
    d.padding = 14;
    return d;
}

QCoro::Task<int> wfShowDialog(QDialog *dialog, QWidget *context)
{
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(dialog, backdrop);
    DialogBackdrop::present(dialog, context);
    // Suspends until the dialog finishes, so the dialog must stay alive up to here; the value is
    // the signal's own result code.
    co_return co_await qCoro(dialog, &QDialog::finished);
}

// The options come by value so that the coroutine's frame owns them while it is suspended.
QCoro::Task<bool> wfConfirm(QWidget *context, ConfirmOptions o)
{
    const QColor tint = tintOr(o.tint);
    QPointer<QDialog> dialog = new QDialog(context);
    styleWorkforceDialog(dialog, QStringLiteral("wfConfirmDialog"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(14);
    column->addWidget(dialogHead(o.icon, o.title, tint));
    auto *message = label(o.message, 13, slate);
    message->setObjectName(QStringLiteral("wfConfirmMessage"));
    message->setWordWrap(true);
    message->setMaximumWidth(kMessageMaxWidth);
    column->addWidget(message);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    QPushButton *cancel = cancelButton(dialog);
    if (!o.cancelLabel.isEmpty())
        cancel->setText(o.cancelLabel);
    actions->addWidget(cancel);
    auto *confirm = new QPushButton(o.confirmLabel);
    confirm->setObjectName(QStringLiteral("wfConfirmButton"));
    wfPrimaryButton(confirm, tint);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(confirm);
    column->addLayout(actions);

    const int answer = co_await wfShowDialog(dialog, context);
    // The dialog is a child of context and is destroyed with it, which can happen while the
    // question is open; the QPointer is null then.
    if (dialog)
        dialog->deleteLater();
    // Only Accepted means yes; each other result code counts as no.
    co_return answer == QDialog::Accepted;
}

QCoro::Task<bool> wfConfirmDelete(QWidget *context, QString title, QString message,
                                  QString confirmLabel)
{
    // Filled in member order; cancelLabel is left empty, so the button keeps its "Cancel".
    ConfirmOptions o{title, message, confirmLabel, QStringLiteral("delete_outline"),
                     hr_look::color(danger)};
    co_return co_await wfConfirm(context, o);
}

} // namespace workforce_ui

WfFormDialog::WfFormDialog(const Options &o, QWidget *parent) : QDialog(parent)
{
    const QColor tint = tintOr(o.tint);
    styleWorkforceDialog(this, QStringLiteral("wfFormDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(14);
    column->addWidget(dialogHead(o.icon, o.title, tint));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("wfFormBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(o.width);
    if (o.content) {
        // The scroll area takes ownership of the content here.
        scroll->setWidget(o.content);
        new FollowContentHeight(scroll, o.content);
    }
    column->addWidget(scroll, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancelButton(this));
    m_submit = new QPushButton;
    m_submit->setObjectName(QStringLiteral("wfSubmit"));
    workforce_ui::wfPrimaryButton(m_submit, tint);
    // The action is looked up at the moment of the click, so setSubmit can change it without a new
    // connection.
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
    });
    actions->addWidget(m_submit);
    column->addLayout(actions);
    // Comes last because setSubmit writes to m_submit, which must exist by then.
    setSubmit(o.submitLabel, o.onSubmit);
}

void WfFormDialog::setTitleTint(const QColor &tint)
{
    if (auto *square = findChild<QLabel *>(QStringLiteral("wfDialogIcon")))
        tintHeadIcon(square, tint);
}

// Gives an invalid colour when the square is not found.
QColor WfFormDialog::titleTint() const
{
    const auto *square = findChild<QLabel *>(QStringLiteral("wfDialogIcon"));
    return square ? square->property("tint").value<QColor>() : QColor();
}

void WfFormDialog::setSubmit(const QString &labelText, std::function<void()> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
    m_submit->setText(labelText);
    // An empty function converts to false, so passing no action greys the button out until
    // setSubmit is called with one.
    m_submit->setEnabled(bool(m_onSubmit));
}
