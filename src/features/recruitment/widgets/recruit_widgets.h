#pragma once

// Small building pieces of the recruitment pages: text labels, wrapping chip rows, lines of
// equal cards and the scrolling list that holds them.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AssetFilterBar;
class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;
class SmartSearchField;
struct AssetFilter;

namespace recruit_widgets {
// A posting card's title (named titleName) over its department, "No department" in grey
// italics when blank.
QVBoxLayout *postingNames(const QJsonObject &posting, const QString &titleName = {});
// The posting's description in two lines at most, none when blank.
QLabel *postingBrief(const QJsonObject &posting);

QLabel *label(const QString &text, int pixelSize = 13, int weight = 400,
              const QColor &color = QColor(0xFF0F172A), bool wrap = false);
// A wrapping row of the given chips.
QWidget *flowRow(const QList<QWidget *> &items, int gap = 6);
// Cards in lines of `columns` equal cells, 10 between lines; the last line padded.
QWidget *cardLines(const QList<QWidget *> &cards, int columns, int gap = 12);
// A vertical scrolling list holding the widgets, with margins.
QScrollArea *scrollList(const QList<QWidget *> &items, const QMargins &margins, int spacing = 10);
// An empty state alone in a scrolling list, as the lists show it when nothing is held.
QScrollArea *emptyList(QWidget *emptyState, int bottom = 24);
// The card of a list's filters, above its body.
QWidget *filterCard(QWidget *inner);
// That card holding a dense search field (its history kept under key) over a slot for chips,
// both handed back; query gets the typed text, and an empty one once the field is cleared.
QWidget *searchFilterCard(const QString &key, const QString &placeholder, const QString &name,
                          QObject *context, const std::function<void(const QString &)> &query,
                          SmartSearchField *&search, QVBoxLayout *&chipHolder);
// A page's filter chips: the bar is built once and then updated in place, so a new selection
// passes from chip to chip instead of changing at once. onSelect is kept from the first call.
AssetFilterBar *filterBar(QPointer<AssetFilterBar> &bar, const QList<AssetFilter> &chips,
                          const QString &selected, std::function<void(const QString &)> onSelect);

} // namespace recruit_widgets
