#pragma once

// The field controls of the master onboarding forms (client, associate, introducer). One family;
// where the forms differ, the difference is an option of the control. The controls keep no
// form state: they show what they are given and report every change through a signal.

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class SearchableDropdown;
class ErrorRetryBlock;

namespace master_fields {

// A field check: the message to show, or an empty text when the value passes.
using Validator = std::function<QString(const QString &text)>;

// A control that can be validated when its form is.
class ValidatedField : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Runs the check, shows its message under the field; true when it passed.
    virtual bool validate() = 0;

protected:
    void showError(QWidget *field, QLabel *error, const QString &message);
};

// Runs every visible ValidatedField under form; true when all passed. The first failing one
// is scrolled into view.
bool validateForm(QWidget *form);

struct TextOptions
{
    QString label;
    QString icon;
    QString hint;          // "Enter <label>" when empty
    int maxLength = 0;     // 0: none
    bool digitsOnly = false;
    bool required = false; // the built-in "Required" check, used only without a validator
    Validator validator;
};

// A one-line text field.
class MasterTextField : public ValidatedField
{
    Q_OBJECT
public:
    explicit MasterTextField(const TextOptions &options, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QString text() const;
    // Sets the text without reporting it as typed.
    void setText(const QString &text);
    bool validate() override;
    QString errorText() const;

signals:
    void edited(const QString &text);

private:
    TextOptions m_options;
    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
};

// A drop-down over fixed codes (shown with "_" as blanks, upper case) or over server options
// {"id", "value"} (ids "12" and 12 are the same option; a repeated id gives one item).
class MasterDropdown : public QWidget
{
    Q_OBJECT
public:
    enum class Unknown {
        FirstCode,   // a value that is not a code shows the first code
        NoSelection, // it shows nothing chosen
    };
    enum class Labels { CodesAsWords, AsGiven };

    explicit MasterDropdown(const QString &label, QWidget *parent = nullptr);
    QComboBox *combo() const { return m_combo; }

    void setCodes(const QStringList &codes, const QString &current,
                  Unknown unknown = Unknown::NoSelection, Labels labels = Labels::CodesAsWords);
    void setOptions(const QVariantList &options, std::optional<qint64> current);
    // The shown item's text; empty when nothing is chosen.
    QString currentText() const;

signals:
    void codeChosen(const QString &code);
    void idChosen(std::optional<qint64> id);

private:
    void refill(const QStringList &texts, const QVariantList &data);

    QComboBox *m_combo = nullptr;
    bool m_byId = false;
    bool m_filling = false;
};

// A box that shows a date as dd/MM/yyyy ("Select date" without one) and asks for a new one.
class MasterDateField : public QWidget
{
    Q_OBJECT
public:
    explicit MasterDateField(const QString &label, QWidget *parent = nullptr);
    void setDate(std::optional<QDate> date);
    QString shownText() const;

signals:
    void tapped();

private:
    QPushButton *m_button = nullptr;
};

// A searchable drop-down of texts (states, districts, pincodes).
class MasterGeoDropdown : public ValidatedField
{
    Q_OBJECT
public:
    enum class WhenEmpty {
        EmptyList, // the drop-down with an empty list
        GreyBox,   // "No <label> data available"
    };
    MasterGeoDropdown(const QString &label, WhenEmpty whenEmpty, Validator validator = {},
                      QWidget *parent = nullptr);
    // Duplicates are dropped, the first kept.
    void setItems(const QStringList &items, const QString &current);
    QStringList items() const { return m_items; }
    QString current() const { return m_current; }
    // The list could not be loaded: the message with Retry under the drop-down (which keeps
    // its value), never an empty list read as none; an empty message takes it away.
    void setFailure(const QString &message);
    ErrorRetryBlock *failureBlock() const { return m_failure; }
    bool validate() override;
    SearchableDropdown *dropdown() const { return m_dropdown; }

signals:
    void chosen(const QString &text);
    void retryRequested();

private:
    QString m_label;
    WhenEmpty m_whenEmpty;
    Validator m_validator;
    QStringList m_items;
    QString m_current;
    SearchableDropdown *m_dropdown = nullptr;
    QLabel *m_greyBox = nullptr;
    ErrorRetryBlock *m_failure = nullptr;
    QLabel *m_error = nullptr;
    bool m_filling = false;
    bool m_failed = false;
    void showList();
};

// "Communication address same as Permanent address" with a switch.
class MasterCommSameToggle : public QWidget
{
    Q_OBJECT
public:
    explicit MasterCommSameToggle(QWidget *parent = nullptr);
    void setChecked(bool same);
    bool isChecked() const;

signals:
    void toggled(bool same);

private:
    QCheckBox *m_switch = nullptr;
};

// One document slot: pick, view, replace, remove.
class MasterFileField : public QWidget
{
    Q_OBJECT
public:
    enum class StoredStatus {
        ViewFile,      // a stored file reads "View File"
        HttpViewFile,  // only an "http" one does; "/media" ones show their name
        UploadedTapTo, // "Uploaded - tap to view or replace"
    };
    struct Options
    {
        QString label;
        StoredStatus stored = StoredStatus::HttpViewFile;
        bool removeInMenu = true; // else a close button on the tile
        QString emptyText = QStringLiteral("Tap to upload"); // the second line with no file
    };
    MasterFileField(const Options &options, QWidget *parent = nullptr);

    // file: the slot's reference; pickedHere: it was picked on this machine in this form (the
    // only kind opened from disk); lmsCopy: the copy uploaded at the LMS stage.
    void setFile(const QString &file, bool pickedHere, const QString &lmsCopy = {});
    QString statusText() const;
    // The entries of the tile's menu for its state ("View File", ...); empty: a tap picks.
    QStringList menuEntries() const;
    // Runs a menu entry as if chosen.
    void runEntry(const QString &entry);

signals:
    void pickRequested();
    void removeRequested();

private:
    void tap();
    void view(const QString &reference, bool local);

    Options m_options;
    QString m_file;
    bool m_pickedHere = false;
    QString m_lms;
    QPushButton *m_tile = nullptr;
    QPushButton *m_close = nullptr;
};

enum class RowStyle {
    DropPlaceholders, // client and associate: a lone field takes the whole row
    KeepPlaceholders, // introducer: placeholders keep their share of the row
};
// Lays out one row: side by side when wide and two remain (or always, KeepPlaceholders),
// else stacked. Null entries are placeholders.
QWidget *formRow(bool wide, const QList<QWidget *> &controls,
                 RowStyle style = RowStyle::DropPlaceholders, QWidget *parent = nullptr);

enum class HeaderStyle { Divider, Plain };
QWidget *subSectionHeader(const QString &title, HeaderStyle style = HeaderStyle::Divider,
                          QWidget *parent = nullptr);

// A grey 56 px box with a spinner and text ("Loading districts...").
QWidget *loadingField(const QString &text, QWidget *parent = nullptr);

} // namespace master_fields
