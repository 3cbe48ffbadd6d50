#include "features/leave/widgets/leave_override_form.h"

#include "core/app_error.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace leave_override_form {

QPlainTextEdit *addReasonField(QVBoxLayout *column, const QString &name)
{
    column->addWidget(new QLabel(QStringLiteral("Reason (the employee is told this)")));
    auto *field = new QPlainTextEdit;
    field->setObjectName(name);
    field->setFixedHeight(56);
    column->addWidget(field);
    return field;
}

QLabel *addErrorLine(QVBoxLayout *column, const QString &name)
{
    auto *line = new QLabel;
    line->setObjectName(name);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::danger).name()));
    line->hide();
    column->addWidget(line);
    return line;
}

void setError(QLabel *line, const QString &error)
{
    line->setText(error);
    line->setVisible(!error.isEmpty());
}

QString errorOf(const QLabel *line)
{
    return line->isHidden() ? QString() : line->text();
}

QLabel *helpLine(const QString &text)
{
    auto *line = new QLabel(text);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::slate).name()));
    return line;
}

QString failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return QString::fromUtf8(e.what());
}

} // namespace leave_override_form
