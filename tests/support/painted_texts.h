#pragma once

// The texts a paint routine draws, in order, as the painter was given them (after any eliding
// the routine did), read off a paint device that records instead of drawing.

#include <QSize>
#include <QStringList>
#include <functional>

class QPainter;

namespace norvane::test {

QStringList paintedTexts(const std::function<void(QPainter *)> &paint, QSize size = {800, 200});

} // namespace norvane::test
