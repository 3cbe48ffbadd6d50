#pragma once

// The frame and controls of the small lead forms shown in bottom sheets (a note, remarks,
// products, one field, a follow-up, a meeting). The caller owns the state (typed text, busy
// flag, error) and sets it on the controls when it changes.
//
//     auto *sheet = new LeadSheet({"note_add", accent, "Add note", lead.name, "Save note"});
//     sheet->addBody(noteField);
//     connect(sheet, &LeadSheet::primaryTriggered, ...);
//     const QVariant result = co_await lead_sheet::showLeadSheet(this, sheet);
//
// Texts from users and the server are shown as plain text; the one way an address leaves a
// lead sheet is lead_sheet::openLink.

#include "core/widgets/leave_guard.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;
class Spinner;

class LeadSheet : public QWidget
{
    Q_OBJECT
public:
    struct Header
    {
        QString icon; // Material icon name
        QColor accent;
        QString title;
        QString subtitle; // hidden when empty
        QString primaryLabel;
    };

    explicit LeadSheet(const Header &header, QWidget *parent = nullptr);

    // Adds a control to the scrolling body, stretched to the sheet's width.
    void addBody(QWidget *control);
    // While busy the primary button shows a progress indicator and does nothing; "Cancel" and
    // the close button still close the sheet.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Whether the primary button takes a press when not busy (an input not ready yet: false).
    void setPrimaryEnabled(bool enabled);
    // The failure of the last save, shown above the buttons; empty hides it.
    void setError(const QString &error);
    // Closes the sheet it is shown in with result (none: a null QVariant).
    void finish(const QVariant &result = {});
    // "Cancel" and the close button ask through guard before typed input goes; a finish with
    // a result marks it clean first.
    void setLeaveGuard(LeaveGuard *guard) { m_leave = guard; }

signals:
    void primaryTriggered();

private:
    void cancel();

    bool m_busy = false;
    bool m_primaryEnabled = true;
    QPointer<LeaveGuard> m_leave;
    QString m_primaryLabel;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_primary = nullptr;
    Spinner *m_spinner = nullptr;
};

// Caption in upper case with an optional lighter hint ("NOTES  optional").
class LeadSheetLabel : public QWidget
{
    Q_OBJECT
public:
    explicit LeadSheetLabel(const QString &caption, const QString &hint = {},
                            QWidget *parent = nullptr);
};

// A field that opens the caller's picker: icon, the value (or the placeholder) and a chevron.
class LeadSheetPickerField : public QWidget
{
    Q_OBJECT
public:
    LeadSheetPickerField(const QString &icon, const QString &placeholder, const QString &value = {},
                         QWidget *parent = nullptr);

    // Empty shows the placeholder and a grey icon.
    void setValue(const QString &value);
    QString value() const { return m_value; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_icon;
    QString m_placeholder;
    QString m_value;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_text = nullptr;
};

// One equal-width chip per option; a tap reports the option's value (the selected one too);
// the selection changes only through setSelected.
class LeadSheetChoice : public QWidget
{
    Q_OBJECT
public:
    struct Option
    {
        QVariant value;
        QString label;
        QString icon;
    };

    LeadSheetChoice(const QList<Option> &options, const QVariant &selected,
                    QWidget *parent = nullptr);
    void setSelected(const QVariant &selected);
    QVariant selected() const { return m_selected; }

signals:
    void changed(const QVariant &value);

private:
    void restyle();

    QList<Option> m_options;
    QVariant m_selected;
    QList<QPushButton *> m_chips;
};

// A titled list of past entries: a count badge (not while loading, not when empty), then a
// progress indicator while loading, else the empty text, else the entries.
class LeadSheetHistory : public QWidget
{
    Q_OBJECT
public:
    LeadSheetHistory(const QString &title, const QString &emptyText, QWidget *parent = nullptr);

    // Replaces the entries (taking ownership) and the loading flag.
    void setEntries(bool loading, const QList<QWidget *> &entries);

private:
    QString m_emptyText;
    QLabel *m_count = nullptr;
    QVBoxLayout *m_list = nullptr;
};

// One past entry: a tinted icon badge, the title with an optional trailing control, a grey
// subtitle and a note (trimmed), each shown only when not empty.
class LeadSheetHistoryTile : public QWidget
{
    Q_OBJECT
public:
    LeadSheetHistoryTile(const QString &icon, const QColor &color, const QString &title,
                         const QString &subtitle = {}, const QString &note = {},
                         QWidget *trailing = nullptr, QWidget *parent = nullptr);
};

namespace lead_sheet {

// Opens sheet in a bottom sheet over context (at most 560 wide, as high as its content); the
// result it is closed with, a null QVariant when it is closed without one.
QCoro::Task<QVariant> showLeadSheet(QWidget *context, LeadSheet *sheet);

// Decorates a text field (QLineEdit, QPlainTextEdit or QTextEdit) of a lead sheet: the hint in
// light grey, an optional small leading icon (line edits), dense, white fill, grey rounded
// outline, thicker blue outline while focused.
void leadSheetInput(QWidget *field, const QString &hint, const QString &icon = {});

// Hands an address to the system: a "tel:" address as a call to its digits and "+" only, an
// http(s) address with a host to the browser; anything else is refused (false).
bool openLink(const QString &address);

} // namespace lead_sheet
