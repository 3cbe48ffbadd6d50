#pragma once

// The form field that picks one employee from a list the screen has loaded. It shows the chosen
// person like a read-only field; a click opens a searchable list with a "none" row, which warns
// before picking someone who already holds items. The screen keeps the chosen id and rebuilds
// the field (or calls setValue) when the change callback reports a new one.

#include "core/widgets/app_input_decoration.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QAction;
class QLineEdit;

class EmployeePickerField : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QList<QJsonObject> employees;
        std::optional<qint64> value;
        std::function<void(std::optional<qint64>)> onChange;
        QString title;
        QString placeholder;
        QString idKey = QStringLiteral("id");
        QString valueLabel; // shown for a value that is not in the list
        std::optional<AppInputDecoration> decoration;
        QHash<qint64, QStringList> holdings;
        QString noun = QStringLiteral("asset");
    };

    explicit EmployeePickerField(Options options, QWidget *parent = nullptr);

    void setValue(std::optional<qint64> value);
    std::optional<qint64> value() const { return m_options.value; }
    // The text on show: the person's label, the placeholder, the value label or "#id".
    QString shownText() const;
    QLineEdit *lineEdit() const { return m_edit; }

    // Opens the picker (nothing but a snack bar with an empty list) and reports the answer.
    QCoro::Task<> openPicker();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QJsonObject> selected() const;
    void refresh();

    Options m_options;
    QLineEdit *m_edit = nullptr;
    QAction *m_suffix = nullptr;
    bool m_open = false;
};
