#pragma once

// One typed question of a case form: its caption ("Label *" when required), a line or a
// multi-line edit named "field_<key>", and for a required question a hidden "is required"
// label named "error_<key>". The form wires the edits and keeps them by key.

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace case_text_question {

struct Question
{
    QWidget *box = nullptr;
    QLineEdit *line = nullptr;      // set when lines is 1
    QPlainTextEdit *text = nullptr; // set when lines is more than 1
    QLabel *error = nullptr;        // set when required
};

// A multi-line edit is sized for lines and moves focus on Tab; initial fills the edit.
Question build(const QString &key, const QString &label, bool required, int lines,
               const QString &initial);

} // namespace case_text_question
