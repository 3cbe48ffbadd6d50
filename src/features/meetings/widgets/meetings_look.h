#pragma once

// The one look of the CRM meetings screens: palette, status and campaign-priority styles, the
// button, input and panel styles, the app bar and the bottom-sheet opener.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

struct CrmMeeting;
class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace mtg {

inline constexpr QRgb brandBlue = 0xFF004B93;
inline constexpr QRgb ink = 0xFF1E293B;
inline constexpr QRgb muted = 0xFF64748B;
inline constexpr QRgb line = 0xFFE2E8F0;
inline constexpr QRgb page = 0xFFF5F7FA;
inline constexpr QRgb red = 0xFFDC2626;
inline constexpr QRgb violet = 0xFF7C3AED;
inline constexpr QRgb green = 0xFF00B853;
inline constexpr QRgb sky = 0xFF0369A1;
inline constexpr QRgb amber = 0xFFB45309;
inline constexpr QRgb redAccent = 0xFFFF5252;
inline constexpr QRgb indigo = 0xFF3F51B5;
inline constexpr QRgb teal = 0xFF009688;

inline constexpr int sheetMaxWidth = 600;
inline constexpr int appBarHeight = 52;
inline constexpr int buttonMinHeight = 30;
inline constexpr int formButtonHeight = 34;

// "#AARRGGBB"-free css colour: rgba(r,g,b,a) of c at opacity.
QString css(const QColor &c, qreal opacity = 1.0);

} // namespace mtg

struct MeetingStatusStyle
{
    QColor color;
    QString label;
};

// First match wins: overdue, IN_PROGRESS, COMPLETED, CANCELLED, else "Scheduled".
MeetingStatusStyle meetingStatusStyle(const QString &status, bool overdue);
MeetingStatusStyle meetingStatusStyle(const CrmMeeting &meeting);

struct CampaignPriorityStyle
{
    QString label; // "High", "Medium", "Low"
    QColor color;
    QString icon; // icon-font name

    // "HIGH", "LOW"; anything else (none included) is Medium.
    static CampaignPriorityStyle of(const QString &code);
};

namespace crm_meetings_ui {

// Outlined / filled button styles (brand blue when color is invalid).
void mtgOutlinedButton(QAbstractButton *button, const QColor &color = {});
void mtgFilledButton(QAbstractButton *button, const QColor &color = {});
// While busy, a small progress ring stands in place of the button's icon (its text stays);
// the icon comes back after. The button's enabled state is its owner's.
void setButtonBusy(QPushButton *button, bool busy, const QColor &ringColor = Qt::white);
// A muted flat text button.
void mtgTextButton(QAbstractButton *button, const QColor &color = {});
// The dense outlined field look of the meetings forms (line edits, text edits, combo boxes).
void mtgInputDecoration(QWidget *field, const QString &hint = {});
// The panel decoration: white (or fill), 8-px corners, 1-px line (or border) border.
QString panelCss(const QString &selector, const QColor &fill = {}, const QColor &border = {});

// The meetings app bar: title over an optional subtitle, an optional leading control, the
// actions at the right and always a 1-px divider under it (under the bottom widget when given).
QWidget *mtgAppBar(const QString &title, const QString &subtitle = {}, QWidget *leading = nullptr,
                   const QList<QWidget *> &actions = {}, QWidget *bottom = nullptr);

// Opens content in a white bottom sheet at most 600 px wide that may take the full height and
// completes with the value the sheet closes with (null when dismissed).
QCoro::Task<QVariant> showMtgSheet(QWidget *context, QWidget *content);

// Shows dialog modal over context's window and completes with its result code; the dialog is
// deleted afterwards (later). A click beside it rejects it when dismissOnBackdrop is set.
QCoro::Task<int> showDialog(QDialog *dialog, QWidget *context, bool dismissOnBackdrop = true);

// A plain snack bar with the text alone.
void snack(QWidget *context, const QString &text, int durationMs = 4000);

// The error's text with every "Exception: " removed.
QString cleanError(const QString &text);
// A plain-text label (never rich text) with its style, wrapping unless told.
QLabel *plainLabel(const QString &text, const QString &style, const QString &objectName = {},
                   bool wrap = true);
// An empty plain-text label found by its objectName, filled later.
inline QLabel *namedLabel(const QString &objectName, const QString &style)
{
    return plainLabel(QString(), style, objectName);
}
// A failure's message for the user (an AppError's message), cleaned as above.
QString errorText(const std::exception &error);

// The scrolling body of a meetings sheet (16 px at the sides, 12 px at top and bottom); the
// column to fill is handed back.
QScrollArea *sheetBody(QVBoxLayout **column, int spacing);
// The footer of a meetings form: a muted "Cancel" and, 6 px after it, the filled submit button
// with a check icon.
QHBoxLayout *formFooter(QPushButton **cancel, QPushButton **submit, const QString &cancelName,
                        const QString &submitName, const QString &submitText);

} // namespace crm_meetings_ui
