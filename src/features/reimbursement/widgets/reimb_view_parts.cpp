/*
 * Turns drop-down values into optional filters and builds the labels, tiles and buttons of the
 * reimbursement views. An unset value and the "all" entry both become nullopt, so callers have one
 * no-filter case to handle. The tile builder makes its three texts through the same label helper
 * as the views and derives its children's object names from its own.
 */
#include "features/reimbursement/widgets/reimb_view_parts.h"

#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reimb_view_parts {

std::optional<int> chosenYear(const QVariant &v)
{
    // The validity test matters: an invalid QVariant converts to 0, which differs from kAllYears
    // (-1) and would otherwise pass as the year 0.
    if (!v.isValid() || v.toInt() == kAllYears)
        return std::nullopt;
    return v.toInt();
}

std::optional<QString> chosenMonth(const QVariant &v)
{
    if (!v.isValid() || v.toString() == kAllMonths || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

QString errorText(std::exception_ptr error)
{
    return app_messages::userErrorText(error);
}

QLabel *text(const QString &t, const QString &style, QWidget *parent)
{
    return wrappedLabel(t, style, {}, parent);
}

QWidget *tile(const QString &name, const QString &label, const QString &value,
              const QString &caption, const QColor &color, const QString &icon)
{
    // The box has no parent, so the caller must place it in a layout or give it one; the labels
    // inside become its children through the layout.
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    auto *head = new QHBoxLayout;
    auto *ic = new QLabel(icons::glyph(icon));
    ic->setFont(icons::font(16));
    ic->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    head->addWidget(ic);
    head->addWidget(text(label.toUpper(), QStringLiteral("color:%1;font-weight:600;font-size:11px;")
                                             .arg(color.name())),
                    1);
    col->addLayout(head);
    auto *v = text(value, QStringLiteral("color:#0F172A;font-weight:700;font-size:20px;"));
    // The suffix keeps the parts findable: a tile named "paid" holds "paidValue" and
    // "paidCaption".
    v->setObjectName(name + QStringLiteral("Value"));
    v->setWordWrap(false);
    col->addWidget(v);
    auto *c = text(caption, QStringLiteral("color:#64748B;font-size:12px;"));
    c->setObjectName(name + QStringLiteral("Caption"));
    col->addWidget(c);
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and border on the box; a bare declaration would reach
    // the labels inside as well. The name must therefore be usable as a style sheet id.
    box->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #E3E9F2;border-radius:12px;}")
                           .arg(name));
    return box;
}

QPushButton *actionButton(const QString &name, const QString &label, const QColor &color,
                          bool filled)
{
    return workforce_ui::wfButton(name, label, color, filled);
}

} // namespace reimb_view_parts
