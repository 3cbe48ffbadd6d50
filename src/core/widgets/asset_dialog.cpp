#include "core/widgets/asset_dialog.h"

#include "core/theme/icons.h"
#include "core/widgets/searchable_dropdown.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb kBrand = 0xFF004B93;
constexpr int kTile = 40;

QLabel *plainLabel(const QString &text, int px, int weight, const QColor &color)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    return l;
}

} // namespace

namespace asset_ui {

QDialog *assetDialog(const DialogOptions &o, QWidget *parent)
{
    const QColor tint = o.tint.isValid() ? o.tint : QColor::fromRgba(kBrand);
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("assetDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(20, 20, 20, 16);
    col->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *tile = new QLabel;
    tile->setObjectName(QStringLiteral("assetDialogTile"));
    tile->setFixedSize(kTile, kTile);
    tile->setAlignment(Qt::AlignCenter);
    QColor fill = tint;
    fill.setAlphaF(0.10);
    tile->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,%4);border-radius:12px;")
                            .arg(fill.red())
                            .arg(fill.green())
                            .arg(fill.blue())
                            .arg(fill.alphaF()));
    tile->setPixmap(icons::icon(o.icon, tint, kTile / 2).pixmap(kTile / 2, kTile / 2));
    head->addWidget(tile, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = plainLabel(o.title, 16, 700, QColor(0x0F172A));
    title->setObjectName(QStringLiteral("assetDialogTitle"));
    titles->addWidget(title);
    if (!o.subtitle.isEmpty()) {
        auto *sub = plainLabel(o.subtitle, 12, 400, QColor(0x64748B));
        sub->setObjectName(QStringLiteral("assetDialogSubtitle"));
        titles->addWidget(sub);
    }
    head->addLayout(titles, 1);
    col->addLayout(head);
    if (o.content) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        o.content->setFixedWidth(o.width);
        scroll->setWidget(o.content);
        scroll->setMinimumWidth(o.width + 4);
        scroll->setMinimumHeight(std::min(o.content->sizeHint().height() + 4, 420));
        col->addWidget(scroll, 1);
    }
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    for (QAbstractButton *b : o.actions)
        actions->addWidget(b);
    col->addLayout(actions);
    return dialog;
}

AppInputDecoration assetInput(const QString &label, const QString &icon, const QString &hint)
{
    return app_input_decoration::appInputDecoration(label, hint, icon);
}

SearchableDropdown *assetDropdown(const QString &icon, const QList<DropdownItem> &items,
                                  const QString &label,
                                  std::function<void(const QVariant &)> onChange,
                                  const QVariant &current)
{
    auto *dd = new SearchableDropdown;
    dd->setLabel(label);
    dd->setCaption(label);
    dd->setItems(items);
    dd->setValue(current);
    // The outline of the asset input fields beside it: as far down, for their floating
    // label, and as tall.
    const AppInputDecoration look = assetInput(label, icon);
    const int top = QFontMetrics(look.floatingLabelFont()).height() / 2;
    QLineEdit probe;
    look.apply(&probe);
    probe.ensurePolished();
    dd->setOutline(top, probe.sizeHint().height() - top);
    if (onChange)
        QObject::connect(dd, &SearchableDropdown::changed, dd,
                         [onChange](const QVariant &v) { onChange(v); });
    else
        dd->setEnabled(false);
    return dd;
}

} // namespace asset_ui
