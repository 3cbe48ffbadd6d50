#pragma once

// The small building blocks of the deal and recovery forms: the field decorations, the
// settings of searchable drop-downs, compact button styles, the page body, section cards, the
// load-failure placeholder, the blue title bar, pop-up notes, a suggestion menu for text
// fields, the checklist dialog and the confirmation before unsaved changes are discarded.
// None of them keeps state.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/widgets/searchable_dropdown.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QWidget;

// The look of one input field. Put it on a QLineEdit, QComboBox, QTextEdit, QPlainTextEdit or
// a field box (a QFrame holding the shown value) with apply().
struct RecoveryInputDecoration
{
    enum class Style {
        Kit, // the kit's compact field: no label, hint grey, brand-blue focus
        App, // the application's shared field decoration: label and hint
    };
    Style style = Style::Kit;
    QString label{}; // App style: " *" already appended for required fields
    QString hint{};
    QString icon{}; // Material icon name shown in front; empty for none
    bool readOnly = false;
    bool dropdown = false;

    // Puts the look on field: the kit's style sheet rules (through dynamic properties), the
    // hint as placeholder and the icon in front. An App-style field with a label shows the
    // label while it is empty and idle and the hint while it has focus.
    void apply(QWidget *field) const;

    bool operator==(const RecoveryInputDecoration &) const = default;
};

// Named arguments of recoveryInput.
struct RecoveryInputArgs
{
    bool dropdown = false;
    QString hint{};
    QString icon{};
    bool readOnly = false;
};

// Named arguments of recoveryDecoration.
struct RecoveryDecorationArgs
{
    QString icon{};
    QString label{};
    bool required = false;
};

// Search field of a searchable drop-down's list.
struct RecoverySearchBoxSettings
{
    RecoveryInputDecoration decoration{};

    // Puts the search hint on the shared searchable drop-down.
    void apply(SearchableDropdown *dropdown) const;
};

// Suffix of a searchable drop-down: a clear button (only when clearable) and the arrow.
struct RecoverySuffixSettings : DropdownSuffix
{
    // Puts the clear button and the arrow on the shared searchable drop-down.
    void apply(SearchableDropdown *dropdown) const;
};

// Checklist options: key and label, in the order shown.
using RecoveryChecklistOptions = QList<QPair<QString, QString>>;

namespace recovery_form_widgets {

// The kit's field decoration without a label (forms place labels above their fields).
RecoveryInputDecoration recoveryInput(const RecoveryInputArgs &args = {});
// The application's shared decoration with label, hint ("Enter " + label when absent) and
// icon; a required label gets " *".
RecoveryInputDecoration recoveryDecoration(const QString &hint,
                                           const RecoveryDecorationArgs &args = {});

RecoverySearchBoxSettings recoverySearchBox(const QString &hint);
RecoverySuffixSettings recoverySuffix(bool clearable = false);

// True for a blank query; otherwise when some value's text, lower-cased, contains the trimmed,
// lower-cased query. A null value counts as the empty text.
bool recoveryMatches(const QString &query, const QVariantList &values);
bool recoveryMatches(const QString &query, const QStringList &values);

// The empty or explanatory message inside pop-ups and pickers (plain text, centred, slate).
QLabel *recoveryPopupNote(const QString &text, QWidget *parent = nullptr);

// Compact button styles put on button.
void recoveryCompactOutlined(QAbstractButton *button);
void recoveryCompactButton(QAbstractButton *button);

// The shared application bar in brand blue: white title and icons, the notification bell and
// the category bar beneath; with onRefresh a "Refresh" button that runs it (disabled while it
// runs). The widget is a CommonAppBar.
QWidget *recoveryAppBar(const QString &title, std::function<QCoro::Task<>()> onRefresh = {},
                        QWidget *parent = nullptr);

// A vertically scrolling page body; the children are stacked top to bottom at full width,
// the column centred and limited to maxWidth when given.
QScrollArea *recoveryPage(const QList<QWidget *> &children, std::optional<int> maxWidth = {},
                          QWidget *parent = nullptr);

// A titled section card holding child, with space below it.
QWidget *recoverySection(const QString &icon, const QString &title, const QColor &accent,
                         QWidget *child, QWidget *parent = nullptr);

// A small "Pick one" button that opens a menu of suggestions under it; choosing one replaces
// the field's whole text. Disabled when enabled is false.
QToolButton *recoverySuggestionMenu(QLineEdit *field, const QStringList &suggestions, bool enabled,
                                    QWidget *parent = nullptr);

// The checklist dialog: the ticked option keys in option order, or nothing when cancelled.
// Keys of ticked that are not options are dropped.
QCoro::Task<std::optional<QStringList>> showRecoveryChecklist(QWidget *context,
                                                              RecoveryChecklistOptions options,
                                                              QStringList ticked, QString title);

// "Discard changes?": true only when the user chose "Discard".
QCoro::Task<bool> confirmRecoveryDiscard(QWidget *context);

} // namespace recovery_form_widgets
