#pragma once

#include <QWidget>

class QColor;

// The brand texts of the application bar: the product name in the accent colour, the
// tagline and a short divider before the title ("appBarBrand"; narrow windows hide it).
class AppBarBrand : public QWidget
{
public:
    AppBarBrand(const QColor &accent, const QColor &text, QWidget *parent = nullptr);
};
