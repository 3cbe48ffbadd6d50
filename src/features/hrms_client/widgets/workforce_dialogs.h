#pragma once

// The snack bar, button and field styles and the dialogs of the workforce family: every
// workforce screen reports outcomes with wfSnack and confirms destructive steps with wfConfirm
// or wfConfirmDelete.

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <qcoro/qcorotask.h>

struct AppInputDecoration;
class QAbstractButton;
class QPushButton;
class QWidget;

namespace workforce_ui {

// Replaces the snack bar on show with message, on danger when err, else on ink.
void wfSnack(QWidget *context, const QString &message, bool err = false);

// Filled button: background color (brand blue when invalid), white bold text, corner 12.
void wfPrimaryButton(QAbstractButton *button, const QColor &color = {});
// Outlined button in color (slate when invalid), the colour at 35 % as border.
void wfSecondaryButton(QAbstractButton *button, const QColor &color = {});
// A new button named name: filled (wfPrimaryButton) or outlined (wfSecondaryButton) in color.
QPushButton *wfButton(const QString &name, const QString &label, const QColor &color, bool filled);
// A filled input decoration: label, hint, optional prefix icon, brand-blue focus.
AppInputDecoration wfField(const QString &label, const QString &hint = {},
                           const QString &icon = {});

struct ConfirmOptions
{
    QString title;
    QString message;
    QString confirmLabel;
    QString icon;
    QColor tint; // brand blue when invalid
    QString cancelLabel; // "Cancel" when empty
};

// Presents dialog modally over context's window (a click beside it dismisses it) and answers
// with its result code once it has finished. The dialog is not deleted: the caller reads its
// answer, then deletes it (deleting it earlier drops the queued answer).
QCoro::Task<int> wfShowDialog(QDialog *dialog, QWidget *context);

// Asks yes or no in a modal dialog; yes only when the confirm button was pressed ("Cancel",
// Escape and a click beside the dialog answer no).
QCoro::Task<bool> wfConfirm(QWidget *context, ConfirmOptions options);
// wfConfirm with a bin icon in danger.
QCoro::Task<bool> wfConfirmDelete(QWidget *context, QString title, QString message,
                                  QString confirmLabel = QStringLiteral("Delete"));

} // namespace workforce_ui

// The dialog of a short form: head with the tint square and title, the content in a scroll area
// exactly `width` wide, "Cancel" and a submit button. Submitting does not close it: the submit
// action validates, sends and calls accept() when done. No action disables the button.
class WfFormDialog : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        QString icon;
        QWidget *content = nullptr;
        QString submitLabel;
        std::function<void()> onSubmit;
        QColor tint; // brand blue when invalid
        int width = 420;
    };

    explicit WfFormDialog(const Options &options, QWidget *parent = nullptr);

    QPushButton *submitButton() const { return m_submit; }
    // Callers change the label and action while they work ("Sending…" with no action).
    void setSubmit(const QString &label, std::function<void()> onSubmit);
    // Recolours the title's icon square (a choice that carries a colour).
    void setTitleTint(const QColor &tint);
    QColor titleTint() const;

private:
    QPushButton *m_submit = nullptr;
    std::function<void()> m_onSubmit;
};
