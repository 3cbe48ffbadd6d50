#include "features/clients/widgets/onboarding_form_kit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace onboarding_form_kit {

namespace {

const QString kSubmitText = QStringLiteral("✓ Submit && Save");

} // namespace

QVBoxLayout *mainColumn(QWidget *form, int margin)
{
    auto *main = new QVBoxLayout(form);
    main->setContentsMargins(margin, 24, margin, 24);
    main->setSpacing(24);
    return main;
}

QWidget *column(QWidget *parent, int spacing)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

QPushButton *submitButton(QWidget *form)
{
    auto *submit = new QPushButton(kSubmitText, form);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setMinimumHeight(52);
    submit->setStyleSheet(QStringLiteral(
        "QPushButton{background:#1565C0;color:white;border-radius:8px;font-weight:bold;}"
        "QPushButton:disabled{background:#90A4AE;}"));
    return submit;
}

void setSaving(QPushButton *submit, bool saving)
{
    if (!submit)
        return;
    submit->setEnabled(!saving);
    submit->setText(saving ? QStringLiteral("Saving...") : kSubmitText);
}

void lockForReview(QWidget *form, const std::function<bool(QWidget *)> &disables)
{
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        edit->setReadOnly(true);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (disables(w))
            w->setEnabled(false);
    }
}

} // namespace onboarding_form_kit
