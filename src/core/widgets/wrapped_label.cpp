/*
 * Sets up a QLabel from its arguments and returns it; parent owns the label, or the caller does
 * when parent is null.
 */
#include "core/widgets/wrapped_label.h"

#include <QLabel>

QLabel *wrappedLabel(const QString &text, const QString &style, const QString &name,
                     QWidget *parent)
{
    auto *l = new QLabel(parent);
    // Qt's default, AutoText, would render text that looks like markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}
