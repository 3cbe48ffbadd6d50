#include "core/widgets/clearable_search.h"

#include "core/theme/icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

ClearableSearch ClearableSearch::build(QWidget *parent, const char *roleProperty,
                                       const QString &placeholder, int height,
                                       const QColor &iconColor, QObject *context,
                                       std::function<void(const QString &)> onChange)
{
    ClearableSearch s;
    s.field = new QLineEdit(parent);
    s.field->setObjectName(QStringLiteral("searchField"));
    s.field->setProperty(roleProperty, QStringLiteral("search"));
    s.field->setPlaceholderText(placeholder);
    s.field->setFixedHeight(height);
    s.field->addAction(icons::icon(QStringLiteral("search"), iconColor),
                       QLineEdit::LeadingPosition);
    s.clear = new QToolButton(parent);
    s.clear->setObjectName(QStringLiteral("clearSearch"));
    s.clear->setToolTip(QStringLiteral("Clear"));
    s.clear->setIcon(icons::icon(QStringLiteral("close"), iconColor));
    s.clear->setAutoRaise(true);
    s.clear->hide();
    QLineEdit *field = s.field;
    QToolButton *clear = s.clear;
    QObject::connect(clear, &QToolButton::clicked, context, [field] { field->clear(); });
    QObject::connect(field, &QLineEdit::textChanged, context,
                     [clear, onChange = std::move(onChange)](const QString &text) {
                         clear->setVisible(!text.isEmpty());
                         if (onChange)
                             onChange(text);
                     });
    s.row = new QHBoxLayout;
    s.row->setSpacing(4);
    s.row->addWidget(s.field, 1);
    s.row->addWidget(s.clear);
    return s;
}
