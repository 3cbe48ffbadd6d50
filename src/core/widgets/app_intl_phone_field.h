#pragma once

// A phone-number field with a country picker: the flag and dial code of the chosen country
// (India unless told otherwise) before the national number. The number's length is checked
// for the chosen country and "Enter a valid mobile number" is shown when it does not fit.

#include <QString>
#include <QWidget>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// The value of a phone field.
struct PhoneNumberValue
{
    QString countryISOCode; // "IN"
    QString countryCode;    // "+91"
    QString number;         // the national number's digits

    // The dial code and the national number without a blank ("+919876543210").
    QString completeNumber() const { return countryCode + number; }
    bool operator==(const PhoneNumberValue &) const = default;
};

class AppIntlPhoneField : public QWidget
{
    Q_OBJECT
public:
    static const QString kInvalidNumberText; // "Enter a valid mobile number"

    // initialValue: the national number, or a full number starting with "+" whose country is
    // then taken from it.
    explicit AppIntlPhoneField(const QString &label,
                               const QString &initialCountryCode = QStringLiteral("IN"),
                               const QString &initialValue = {}, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    PhoneNumberValue value() const;
    QString completeNumber() const { return value().completeNumber(); }
    // Chooses the country by ISO code; an unknown code changes nothing.
    void setCountry(const QString &isoCode);
    void setNumber(const QString &number);

    // Whether the number's length fits the chosen country (a mobile number there).
    bool isValid() const;
    // Shows or clears the error under the field; returns isValid().
    bool validate();
    // The error shown, empty when none.
    QString errorText() const;
    // Hands the value to saved().
    void save();

    // Whether digits (the national number) have a possible mobile length in that country.
    static bool isValidLength(const QString &isoCode, const QString &digits);

signals:
    // The complete number, after every change of the number or the country.
    void changed(const QString &completeNumber);
    void saved(const PhoneNumberValue &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openCountryPicker();
    void numberEdited(const QString &text);
    void updateCountryButton();
    void updateLook();
    void showError(bool show);

    QString m_label;
    QString m_iso;
    QString m_dialCode;
    bool m_interacted = false;
    QFrame *m_box = nullptr;
    QToolButton *m_country = nullptr;
    QLineEdit *m_number = nullptr;
    QLabel *m_floatingLabel = nullptr;
    QLabel *m_error = nullptr;
};
