#pragma once

// The shared look and wording of the forms screens: request status colours, icons and chips,
// category colours, form icons, question counts and the display text of an answer.

#include <QColor>
#include <QJsonValue>
#include <QString>

class PillLabel;
class QIcon;
class QWidget;
struct FormFieldDef;

namespace forms_ui {

QRgb formStatusColor(const QString &status);
// A Material icon name.
QString formStatusIcon(const QString &status);
PillLabel *formStatusChip(const QString &status, const QString &label, QWidget *parent = nullptr);
QRgb formCategoryColor(const QString &category);
// An icon side pixels square holding a round dot of 8 pixels in the colour at its centre: the
// mark of a category in a chip or a list.
QIcon colourDot(QRgb color, int side);
// The icon name drawn for a form's icon name ("article" for unknown names).
QString formIcon(const QString &name);
// "1 question", "0 questions", "7 questions".
QString formQuestionCount(int count);
// An answer as shown: "Yes"/"No", "4 / 5", the one money format for amounts, a list joined.
QString formatAnswer(const FormFieldDef &question, const QJsonValue &answer);

} // namespace forms_ui
