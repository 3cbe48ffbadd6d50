/*
 * Builds the labels, rows, cards and scrolling lists that recruitment pages are put together from.
 * The functions keep no state: each returns a new widget or layout without a parent for the caller
 * to place, except filterBar, which reuses the bar its caller holds. The larger pieces are made
 * from the smaller ones, as emptyList is from scrollList and searchFilterCard from filterCard.
 */
#include "features/recruitment/widgets/recruit_widgets.h"

#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/recruitment/models/recruit.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace recruit_widgets {

QLabel *label(const QString &text, int pixelSize, int weight, const QColor &color, bool wrap)
{
    auto *l = new QLabel(text);
    // Plain text shows any markup in a title or description as typed instead of rendering it.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The layout is returned without a parent; its labels get theirs once it is placed in a widget's
// layout.
QVBoxLayout *postingNames(const QJsonObject &posting, const QString &titleName)
{
    auto *names = new QVBoxLayout;
    auto *title = label(recruitment_ui::str(posting, "title"), 15, 700, QColor(0xFF0F172A), true);
    title->setObjectName(titleName);
    names->addWidget(title);
    const QString dept = recruitment_ui::str(posting, "department_name").trimmed();
    auto *deptLabel = label(dept.isEmpty() ? QStringLiteral("No department") : dept, 12, 400,
                            dept.isEmpty() ? QColor(0xFF94A3B8) : QColor(0xFF64748B));
    if (dept.isEmpty()) {
        QFont f = deptLabel->font();
        f.setItalic(true);
        deptLabel->setFont(f);
    }
    names->addWidget(deptLabel);
    return names;
}

QLabel *postingBrief(const QJsonObject &posting)
{
    const QString description = recruitment_ui::str(posting, "description").trimmed();
    // Callers must check for null before adding the label to a layout.
    if (description.isEmpty())
        return nullptr;
    auto *d = label(description, 12, 400, QColor(0xFF475569), true);
    // Room for two lines plus 2 pixels: with a line spacing of 15 the limit is 32, and longer text
    // is cut there.
    d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 2);
    return d;
}

QWidget *flowRow(const QList<QWidget *> &items, int gap)
{
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, gap, gap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        flow->addWidget(item);
    return w;
}

QWidget *cardLines(const QList<QWidget *> &cards, int columns, int gap)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // A count of zero would never advance the loop below. With 5 cards in 3 columns the lines hold
    // cards 0 to 2, then 3, 4 and a null cell, which keeps the last line's cells as wide as the
    // others.
    columns = std::max(1, columns);
    for (int i = 0; i < cards.size(); i += columns) {
        QList<QWidget *> cells;
        for (int c = 0; c < columns; ++c)
            cells << (i + c < cards.size() ? cards.at(i + c) : nullptr);
        col->addWidget(new WfLine(cells, gap));
    }
    return w;
}

QScrollArea *scrollList(const QList<QWidget *> &items, const QMargins &margins, int spacing)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(margins);
    col->setSpacing(spacing);
    for (QWidget *item : items)
        col->addWidget(item);
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // out.
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    return scroll;
}

QScrollArea *emptyList(QWidget *emptyState, int bottom)
{
    return scrollList({emptyState}, QMargins(16, 16, 16, bottom));
}

QWidget *filterCard(QWidget *inner)
{
    WfCard::Options o;
    o.padding = QMargins(12, 12, 12, 12);
    o.margin = QMargins(16, 12, 16, 4);
    return new WfCard(inner, o);
}

QWidget *searchFilterCard(const QString &key, const QString &placeholder, const QString &name,
                          QObject *context, const std::function<void(const QString &)> &query,
                          SmartSearchField *&search, QVBoxLayout *&chipHolder)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    search = new SmartSearchField(key, placeholder);
    search->setObjectName(name);
    search->setDense(true);
    // Both connections hang on context, so query is no longer called once context is destroyed.
    QObject::connect(search, &SmartSearchField::changed, context, query);
    QObject::connect(search, &SmartSearchField::cleared, context, [query] { query(QString()); });
    col->addWidget(search);
    auto *chips = new QWidget;
    chipHolder = new QVBoxLayout(chips);
    chipHolder->setContentsMargins(0, 0, 0, 0);
    col->addWidget(chips);
    return filterCard(inner);
}

AssetFilterBar *filterBar(QPointer<AssetFilterBar> &bar, const QList<AssetFilter> &chips,
                          const QString &selected, std::function<void(const QString &)> onSelect)
{
    // The QPointer turns null when the bar is deleted, so the next call builds a new one with that
    // call's onSelect. While the bar lives, a passed onSelect is dropped, so the callback must not
    // rely on values that change between calls.
    if (bar)
        bar->setFilters(chips, selected);
    else
        bar = new AssetFilterBar(chips, selected, std::move(onSelect));
    return bar;
}

} // namespace recruit_widgets
