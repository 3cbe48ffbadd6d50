#pragma once

// The layouts a screen is built on: its app bar over a body, edge to edge, the body taking the
// height left; and the same with the body a page in a frameless scroll area.
//
//     screen_layout::barOverScrolledPage(this, m_bar, page, [this] { detach(load()); });

#include <QSize>
#include <QString>
#include <Qt>
#include <functional>

class QScrollArea;
class QWidget;

namespace screen_layout {

// Lays screen out as bar over body, no margins or spacing, body taking the height left.
void barOverBody(QWidget *screen, QWidget *bar, QWidget *body);

// Lays screen out as bar over page in a frameless, resizable scroll area (named scrollName when
// one is given); pulling past the top runs reload. Returns the scroll area.
QScrollArea *barOverScrolledPage(QWidget *screen, QWidget *bar, QWidget *page,
                                 std::function<void()> reload, const QString &scrollName = {});

// A frameless scroll area holding content at the whole size of its view, or at content's least
// size where that is more (in either direction), scrolling then. Content that fits is laid out
// as if it held the view itself: it is never stretched to its preferred height, as a resizable
// QScrollArea stretches content whose text wraps. The area itself asks for no room and paints
// no background of its own.
// With only Qt::Vertical, content always takes the view's width.
// The least size a layout gives w, read as Qt's layouts read it (whether w shows or not).
QSize leastSize(const QWidget *w);

QScrollArea *scrollWhenShort(QWidget *content, QWidget *parent = nullptr,
                             Qt::Orientations directions = Qt::Horizontal | Qt::Vertical);

} // namespace screen_layout
