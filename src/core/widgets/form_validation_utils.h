#pragma once

// Bringing the first field of a form that shows a validation error into view. A field shows an
// error while AppTheme::setFieldError marks it.

class QWidget;

namespace form_validation_utils {

// The first visible field under form, depth first in child order, that is marked as failing
// validation; null when none is or form is null.
QWidget *findFirstInvalidField(QWidget *form);

// After the event loop has run once (so that errors set by the validation just run are in
// place), scrolls the enclosing scroll areas so that the first invalid field of form sits at
// 20 % of the viewport from the top (350 ms, ease-in-out). Does nothing without a form.
void scrollToFirstInvalidField(QWidget *form);

} // namespace form_validation_utils
