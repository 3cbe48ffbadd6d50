#pragma once

// The two sheets of the form builder: one question or heading, and a pasted list of questions
// with an answer type, a required flag and choices per line.

#include "features/tasks/forms/form_builder_model.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class QuestionSheet : public QWidget
{
    Q_OBJECT
public:
    using KeyMaker = std::function<QString(const QString &label)>;
    // question: the entry edited, none for a new one.
    QuestionSheet(const BuilderQuestion *question, bool heading, QRgb accent, QList<FormChoice> types,
                  KeyMaker keyFor, QWidget *parent = nullptr);

    QLineEdit *labelField() const { return m_label; }
    QPlainTextEdit *choicesField() const { return m_choices; }
    QComboBox *typeBox() const { return m_type; }
    QString error() const;
    // Add, Add & next or Save; again for Add & next.
    void finish(bool again);

signals:
    void finished(const BuilderQuestion &question, bool again);
    void cancelled();

private:
    void syncType();

    bool m_heading = false;
    bool m_editing = false;
    BuilderQuestion m_original;
    KeyMaker m_keyFor;
    QLineEdit *m_label = nullptr;
    QLineEdit *m_hint = nullptr;
    QLineEdit *m_placeholder = nullptr;
    QPlainTextEdit *m_choices = nullptr;
    QComboBox *m_type = nullptr;
    QCheckBox *m_required = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_placeholderBox = nullptr;
    QWidget *m_choicesBox = nullptr;
};

class BulkSheet : public QWidget
{
    Q_OBJECT
public:
    BulkSheet(QRgb accent, QList<FormChoice> types, QWidget *parent = nullptr);

    QPlainTextEdit *linesField() const { return m_lines; }
    QComboBox *defaultType() const { return m_defaultType; }
    QPushButton *addButton() const { return m_add; }
    QString missingText() const;
    QList<BulkItem> items() const;
    // A line's own settings, by position.
    void setLineType(int line, const QString &type);
    void setLineChoices(int line, const QString &text);

signals:
    void added(const QList<BulkItem> &items);
    void cancelled();

private:
    struct Line
    {
        QString type;
        bool required = false;
        QString choices;
    };
    void reread();
    void rebuildRows();

    QList<FormChoice> m_types;
    QRgb m_accent;
    QPlainTextEdit *m_lines = nullptr;
    QComboBox *m_defaultType = nullptr;
    QCheckBox *m_allRequired = nullptr;
    QLabel *m_defaultLabel = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_missing = nullptr;
    QPushButton *m_add = nullptr;
    QStringList m_labels;
    QList<Line> m_lineSettings;
    QString m_defaultTypeCode = QStringLiteral("TEXT");
};
