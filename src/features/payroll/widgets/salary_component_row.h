#pragma once

// One salary head on the salary structure form: a standard head (fixed key and label) or a
// custom one that HR names, holding a number typed as rupees per month or as a percentage of
// Basic (the ₹ / % toggle changes only the meaning of the number).

#include <QString>
#include <QWidget>

class QJsonValue;
class QLabel;
class QLineEdit;
class QPushButton;

class SalaryComponentRow : public QWidget
{
    Q_OBJECT
public:
    // A standard head.
    SalaryComponentRow(const QString &key, const QString &label, bool deduction,
                       QWidget *parent = nullptr);
    // A custom head: empty name, empty value, rupee mode.
    explicit SalaryComponentRow(bool deduction, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    bool isCustom() const { return m_custom; }
    bool isDeduction() const { return m_deduction; }
    QString label() const { return m_label; }
    bool isPercent() const { return m_percent; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *valueField() const { return m_value; }

    // The custom head's name, trimmed; empty for a standard head.
    QString name() const;
    // A custom head without a name does not count anywhere.
    bool counts() const;
    // The typed number (rupees, or hundredths of a percent) in paise; 0 when empty or unreadable.
    qint64 rawPaise() const;
    double rawValue() const;
    // Paise per month: Basic × value ÷ 100 in percent mode, rounded once, else the value.
    qint64 amountPaise(qint64 basicPaise) const;
    double effectiveAmount(double basic) const;
    // What is sent for the head: its amount for the given Basic, in rupees of at most two
    // decimals.
    QJsonValue savedAmount(qint64 basicPaise) const;
    // The percentage sent beside a percent-mode head (33.33).
    QJsonValue savedPercent() const;

    void setPercent(bool percent);
    // Puts a stored head in: percent mode with the percentage when it is above 0, else the
    // amount in rupees (an amount of 0 leaves the field empty).
    void seed(const QJsonValue &amount, const QJsonValue &percentage);
    // The line under a percent-mode field ("= ₹10,000"); hidden in rupee mode.
    void setEquals(const QString &text);

    // The keyboard's next action on a field: focus moves on as with Tab.
    static void focusNextField(QWidget *field);

signals:
    void valueEdited();
    void nameEdited();
    // The ₹ / % toggle changed the row's mode.
    void modeChanged();
    void removeRequested();

private:
    void build();
    void restyle();

    QString m_key;
    bool m_custom = false;
    bool m_deduction = false;
    QString m_label;
    bool m_percent = false;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_value = nullptr;
    QLabel *m_valueLabel = nullptr;
    QLabel *m_prefix = nullptr;
    QLabel *m_suffix = nullptr;
    QLabel *m_equals = nullptr;
    QPushButton *m_rupee = nullptr;
    QPushButton *m_pct = nullptr;
};
