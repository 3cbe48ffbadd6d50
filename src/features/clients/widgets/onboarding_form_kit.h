#pragma once

// Pieces the client, associate and introducer master forms share: the outer column, a field
// column, the entry mode's Submit & Save button and the review mode's lock.

#include <QString>
#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace onboarding_form_kit {

// The form's layout: margin at the sides, 24 above, below and between its cards.
QVBoxLayout *mainColumn(QWidget *form, int margin);
// A column without margins.
QWidget *column(QWidget *parent, int spacing);

// The green-check Submit & Save button of the associate and introducer forms.
QPushButton *submitButton(QWidget *form);
// While saving: disabled and reading "Saving...". Does nothing without a button.
void setSaving(QPushButton *submit, bool saving);

// Review decides the record as its maker saved it: every line edit of form turns read-only
// and each widget for which disables holds is disabled.
void lockForReview(QWidget *form, const std::function<bool(QWidget *)> &disables);

} // namespace onboarding_form_kit
