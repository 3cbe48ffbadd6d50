#pragma once

// The field controls of the direct onboarding form: a searchable pick that also takes a typed
// text, a value drop-down (option ids, users, fixed codes), the responsive row, the address
// block with its state, district and pincode cascade, the document tile and the PAN result
// banner; and the field checks the form runs when it is saved.

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class DirectOnboardingController;
class ErrorRetryBlock;
class QBoxLayout;
class QLabel;
class QPushButton;
class SearchableDropdown;
struct DropdownItem;

namespace master_fields {
class MasterTextField;
}

namespace direct_checks {
// Each returns the message to show, or an empty text when the value passes.
QString pan(const QString &text, bool create);
QString aadhaar(const QString &text);
QString email(const QString &text);
QString customerName(const QString &text, bool create);
QString introducerName(const QString &text);
QString phone(const QString &text, const QString &label, bool required);
QString ifsc(const QString &text);
} // namespace direct_checks

namespace direct_fields {

// Non-blank texts once each, in first order; a current value not among them comes first.
QStringList pickChoices(const QStringList &choices, const QString &current);
// Columns of a row of count controls at width: three from 860, two from 520, else one.
int rowColumns(int width, int count);
// The label of the user with that id among userChoices entries; empty for none.
QString selectedUserLabel(const QList<QVariantMap> &choices, std::optional<qint64> id);

// A plain labelled text field; upper: typed letters become capitals.
master_fields::MasterTextField *textField(const QString &label, QWidget *parent,
                                          std::function<QString(const QString &)> check = {},
                                          int maxLength = 0, bool upper = false);
// Digits only, at most 10; the phone check.
master_fields::MasterTextField *mobileField(const QString &label, bool required, QWidget *parent);

} // namespace direct_fields

// A searchable single choice that also takes a typed value.
class DirectSearchPick : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString label;
        std::function<bool(const QString &)> acceptCustom; // none: any typed text
        QString customError;                               // "Invalid <label>" when empty
        bool clearable = false;
        QString waitingFor; // "Select <waitingFor> first" while locked
    };
    explicit DirectSearchPick(Options options, QWidget *parent = nullptr);

    void setState(const QString &value, const QStringList &choices, bool busy = false,
                  bool locked = false);
    QString value() const { return m_value; }
    QStringList choices() const { return m_choices; }
    QString hintText() const { return m_hint; }
    SearchableDropdown *dropdown() const { return m_dropdown; }
    // The choices could not be loaded: the message with Retry under the field, which still
    // takes a typed value; an empty message takes it away.
    void setFailure(const QString &message);
    ErrorRetryBlock *failureBlock() const { return m_failure; }
    // What a choice from the list and a typed text do.
    void choose(const QString &text);
    void useTyped(const QString &text);

signals:
    void picked(const QString &text);
    void cleared();
    void retryRequested();

private:
    Options m_options;
    QString m_value;
    QStringList m_choices;
    QString m_hint;
    bool m_filling = false;
    SearchableDropdown *m_dropdown = nullptr;
    QWidget *m_spinner = nullptr;
    ErrorRetryBlock *m_failure = nullptr;
};

// A searchable drop-down over value/text pairs with a "Clear" button; reports the chosen
// value (invalid when cleared).
class DirectValueDropdown : public QWidget
{
    Q_OBJECT
public:
    DirectValueDropdown(const QString &label, bool clearable, QWidget *parent = nullptr);
    void setItems(const QList<QPair<QVariant, QString>> &items, const QVariant &current);
    // Option maps {"id", "value"} with integer ids.
    void setOptions(const QVariantList &options, std::optional<qint64> current);
    QString shownText() const;
    SearchableDropdown *dropdown() const { return m_dropdown; }
    // Chooses the first item of that text (none when no item has it).
    void chooseText(const QString &text);

signals:
    void chosen(const QVariant &value);

private:
    SearchableDropdown *m_dropdown = nullptr;
    bool m_filling = false;
};

// Controls side by side in one to three columns by width; spacers keep a place on wide rows
// and are dropped on one column.
class DirectRow : public QWidget
{
    Q_OBJECT
public:
    explicit DirectRow(const QList<QWidget *> &controls, QWidget *parent = nullptr);
    static QWidget *spacer();
    int columns() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_controls;
};

// State, state code, district, city and pincode of one address.
class DirectGeoFields : public QWidget
{
    Q_OBJECT
public:
    DirectGeoFields(DirectOnboardingController *controller, bool communication,
                    QWidget *parent = nullptr);
    void refresh();
    DirectSearchPick *state() const { return m_state; }
    DirectSearchPick *district() const { return m_district; }
    DirectSearchPick *pincode() const { return m_pincode; }
    master_fields::MasterTextField *stateCode() const { return m_stateCode; }

private:
    DirectOnboardingController *m_ctl;
    bool m_comm;
    DirectSearchPick *m_state = nullptr;
    DirectSearchPick *m_district = nullptr;
    DirectSearchPick *m_pincode = nullptr;
    master_fields::MasterTextField *m_stateCode = nullptr;
    master_fields::MasterTextField *m_city = nullptr;
};

// One document slot: title, file name, View, Remove (asks first), Upload or Replace.
class DirectFileTile : public QFrame
{
    Q_OBJECT
public:
    DirectFileTile(DirectOnboardingController *controller, const QString &key,
                   const QString &label, QWidget *parent = nullptr);
    void refresh();
    QString key() const { return m_key; }
    QString fileText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons(int width);

    DirectOnboardingController *m_ctl;
    QString m_key;
    QString m_label;
    QBoxLayout *m_layout = nullptr;
    QLabel *m_file = nullptr;
    QPushButton *m_view = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_upload = nullptr;
};

// The PAN look-up's result line.
class DirectPanBanner : public QFrame
{
    Q_OBJECT
public:
    enum class Tone { Green, Red, Orange };
    explicit DirectPanBanner(QWidget *parent = nullptr);
    void setBanner(Tone tone, const QString &text);
    QString text() const;
    Tone tone() const { return m_tone; }

private:
    Tone m_tone = Tone::Green;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};
