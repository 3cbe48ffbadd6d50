/*
 * Assembles the widgets of one typed question and returns them unparented, so the form has to
 * place q.box to own them all.
 */
#include "features/lead_cases/widgets/case_text_question.h"

#include "features/lead_cases/widgets/lead_cases_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace case_text_question {

Question build(const QString &key, const QString &label, bool required, int lines,
               const QString &initial)
{
    Question q;
    q.box = new QWidget;
    auto *v = new QVBoxLayout(q.box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto *caption = new QLabel(required ? label + QStringLiteral(" *") : label);
    // Plain text keeps a label with angle brackets from being read as markup.
    caption->setTextFormat(Qt::PlainText);
    v->addWidget(caption);
    if (lines > 1) {
        q.text = new QPlainTextEdit(initial);
        q.text->setObjectName(QStringLiteral("field_") + key);
        // A three-line question is 24 * 3 + 12 = 84 pixels high.
        q.text->setFixedHeight(24 * lines + 12);
        q.text->setTabChangesFocus(true);
        v->addWidget(q.text);
    } else {
        q.line = new QLineEdit(initial);
        q.line->setObjectName(QStringLiteral("field_") + key);
        v->addWidget(q.line);
    }
    // For an optional question q.error stays null, so callers must test it before showing or
    // hiding it.
    if (required) {
        q.error = new QLabel(label + QStringLiteral(" is required"));
        q.error->setObjectName(QStringLiteral("error_") + key);
        q.error->setStyleSheet(QStringLiteral("color:%1;font-size:11px;")
                                   .arg(case_look::color(case_look::danger).name()));
        q.error->hide();
        v->addWidget(q.error);
    }
    return q;
}

} // namespace case_text_question
