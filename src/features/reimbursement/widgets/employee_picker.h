#pragma once

// The searchable employee picker over a claim list: a search field with an inline completion
// of the names, a list under it (at most 240 high) of "All employees" and the employees whose
// labels hold every typed word, each with its login under it, the chosen one ticked.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class GhostTextController;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class EmployeePicker : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        qint64 id = 0;
        QString label; // the name, with " (code)" when the employee has a code
        QString login;
    };
    // The employees of claims: a later claim of an employee replaces the earlier label and
    // login; ordered by lower-cased label.
    static QList<Entry> entriesFrom(const QList<QJsonObject> &claims);
    // Every word of search (split on white space) occurs in label, ignoring case.
    static bool matches(const QString &label, const QString &search);

    EmployeePicker(QList<Entry> entries, std::optional<qint64> selected, QWidget *parent = nullptr);
    ~EmployeePicker() override;

    QLineEdit *field() const { return m_field; }
    QListWidget *list() const { return m_list; }
    bool isOpen() const { return m_open; }
    QString ghost() const;
    // The ids listed for the field's text now, in order.
    QList<qint64> shownIds() const;

signals:
    // The chosen employee, or none for all employees.
    void chosen(std::optional<qint64> id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void close();
    void choose(std::optional<qint64> id);
    void refill();
    void restyle();
    QString nameOf(std::optional<qint64> id) const;

    QList<Entry> m_entries;
    std::optional<qint64> m_selected;
    QLineEdit *m_field = nullptr;
    GhostTextController *m_ghost = nullptr;
    QListWidget *m_list = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_icon = nullptr;
    bool m_open = false;
};
