/*
 * Lays out two labels and a thin vertical line in one row, coloured from the constructor's
 * arguments. Everything is settled at construction: no pointer or colour is kept, so other colours
 * take a new widget. The row has no outer margins but ends in a gap, so what follows stands as far
 * from the divider as the tagline does.
 */
#include "features/shell/widgets/app_bar_brand.h"

#include "features/shell/nav_look.h"

#include <QHBoxLayout>
#include <QLabel>

namespace look = nav_look::app_bar;

namespace {

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, so that it is shown literally and not tested for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    label->setPalette(pal);
    return label;
}

} // namespace

AppBarBrand::AppBarBrand(const QColor &accent, const QColor &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appBarBrand"));
    auto *brandRow = new QHBoxLayout(this);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(0);
    QLabel *name =
        plainLabel(QStringLiteral("Pelliton"), nav_look::font(13, 800, 0.2), accent, this);
    name->setObjectName(QStringLiteral("appBarBrandName"));
    QLabel *tagline = plainLabel(QStringLiteral("· Brevanta"), nav_look::font(10, 500),
                                 theme::withAlpha(text, 0.62), this);
    tagline->setObjectName(QStringLiteral("appBarBrandTagline"));
    auto *divider = new QWidget(this);
    divider->setFixedSize(1, 18);
    // A bare child QWidget paints no background of its own; this makes it fill itself with the
    // Window colour set below.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, theme::withAlpha(text, 0.20));
    divider->setPalette(dividerPalette);
    brandRow->addWidget(name, 0, Qt::AlignVCenter);
    brandRow->addSpacing(look::brandGap);
    brandRow->addWidget(tagline, 0, Qt::AlignVCenter);
    brandRow->addSpacing(look::dividerGap);
    brandRow->addWidget(divider, 0, Qt::AlignVCenter);
    brandRow->addSpacing(look::dividerGap);
}
