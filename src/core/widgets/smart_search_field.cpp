/*
 * Runs a search input with ranked suggestions, an inline ghost completion and a list of recent
 * searches kept under a user-scoped key. An edit goes through recompute, which ranks the matches,
 * sets the ghost and opens or closes the popup; a blank text shows the recent searches instead.
 * The popup reads its rows from a snapshot taken by refreshRows, so a change of matches or history
 * has to renew it while the list is open. Taking a row or pressing Return ends in submit, which
 * remembers the text and emits it. History loads asynchronously, and searches made before its
 * storage key is known are merged in later.
 */
#include "core/widgets/smart_search_field.h"

#include "core/async.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/entity_search_field.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/search_popup.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

const QString SmartSearchField::kHistoryKeyPrefix = QStringLiteral("search_history_");

namespace {

namespace look {
constexpr qreal highlightOpacity = 0.07;               // keyboard row, brand blue
constexpr QRgb historyHighlight = theme::surfaceMuted; // keyboard row of a recent search
constexpr QRgb separator = tokens::border;
constexpr QRgb keyCapFill = theme::surfaceMuted;
constexpr int listGap = 4; // between the field and the list
constexpr int listMaxHeight = 268;
constexpr int rowPadH = 12;
constexpr int rowPadV = 9;
constexpr int rowIconSize = 16;
constexpr int rowGap = 10;
constexpr int removeBox = 24;
constexpr int searchIconSize = 20;
constexpr int trailingIconSize = 18;
constexpr qreal textSize = 14;
constexpr qreal denseTextSize = 13;
constexpr qreal subtitleSize = 12;
constexpr int fieldRadius = 10;
constexpr int padding = 10;
constexpr int densePadding = 6;
} // namespace look

using search_popup::textFont;

// Roles of the list's rows.
enum Role { SubtitleRole = Qt::UserRole + 1, IconRole, HistoryRole, QueryRole, HighlightRole };

// A stored list made well-formed: trimmed, non-empty, unique ignoring case, at most the cap.
QStringList cleanHistory(const QStringList &list)
{
    // The first spelling of a duplicate wins and the order is kept, so a newest-first list stays
    // newest first: " Ann ", "", "ann", "Bo" becomes "Ann", "Bo".
    QStringList out;
    for (const QString &raw : list) {
        const QString t = raw.trimmed();
        if (t.isEmpty() || out.contains(t, Qt::CaseInsensitive))
            continue;
        out << t;
        if (out.size() == SmartSearchField::kMaxRecentSearches)
            break;
    }
    return out;
}

// HistoryRole picks one of two row shapes: a recent search has a fixed icon and a remove box, a
// suggestion may have its own icon and a subtitle. The remove box is painted and is no widget, so
// painting, the tooltip and the list's click handler must all take its place from removeRect.
class SmartSearchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect removeRect(const QRect &row)
    {
        // Adding 4 makes up for the inset at which paint draws the cross, so the cross, not its
        // larger click box, lines up with the row's padding. In a row starting at 0 and 300 wide,
        // right() is 299 and the box starts at 299 - 12 - 24 + 4 = 267.
        return {row.right() - look::rowPadH - look::removeBox + 4,
                row.center().y() - look::removeBox / 2, look::removeBox, look::removeBox};
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        int h = QFontMetrics(textFont(look::textSize)).height();
        if (!index.data(HistoryRole).toBool() && !index.data(SubtitleRole).toString().isEmpty())
            h += QFontMetrics(textFont(look::subtitleSize)).height();
        // A recent search must be tall enough for its click box, so it is at least 24 + 2 * 9 + 1
        // = 43 high, whatever the font.
        if (index.data(HistoryRole).toBool())
            h = std::max(h, look::removeBox);
        return {option.rect.width(), h + 2 * look::rowPadV + 1};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        const bool history = index.data(HistoryRole).toBool();
        if (index.data(HighlightRole).toBool()) {
            p->fillRect(r, history ? tokens::color(look::historyHighlight)
                                   : tokens::color(tokens::brandBlue, look::highlightOpacity));
        }
        if (index.row() > 0) {
            p->setPen(QPen(tokens::color(look::separator), 1));
            p->drawLine(r.left(), r.top(), r.right(), r.top());
        }
        int x = r.left() + look::rowPadH;
        const QString icon = history ? QStringLiteral("history") : index.data(IconRole).toString();
        if (!icon.isEmpty()) {
            icons::icon(icon, tokens::color(tokens::textMuted), look::rowIconSize)
                .paint(p, QRect(x, r.center().y() - look::rowIconSize / 2, look::rowIconSize,
                                look::rowIconSize));
            x += look::rowIconSize + look::rowGap;
        }
        // The text of a recent search ends 10 before the remove box, which keeps its rectangle
        // clear of the cross.
        const int right = history ? removeRect(r).left() - look::rowGap : r.right() - look::rowPadH;
        const QFont font = textFont(look::textSize);
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        const QColor ink = tokens::color(tokens::textPrimary);
        const QString text = index.data().toString();
        const QString subtitle = history ? QString() : index.data(SubtitleRole).toString();
        const int lineH = QFontMetrics(font).height();
        const int subH =
            subtitle.isEmpty() ? 0 : QFontMetrics(textFont(look::subtitleSize)).height();
        // Title and subtitle are centred as one block. With no subtitle subH is 0, which centres
        // the title alone.
        const int top = r.center().y() - (lineH + subH) / 2;
        // Recent searches are plain; suggestions show the typed text in bold.
        const QString query = history ? QString() : index.data(QueryRole).toString();
        paintHighlightedText(p, QRect(x, top, right - x, lineH), text, query, font, ink, bold, ink);
        if (!subtitle.isEmpty()) {
            const QFont small = textFont(look::subtitleSize);
            p->setFont(small);
            p->setPen(tokens::color(tokens::textMuted));
            const QRect sub(x, top + lineH, right - x, subH);
            p->drawText(sub, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetrics(small).elidedText(subtitle, Qt::ElideRight, sub.width()));
        }
        if (history) {
            const QRect box = removeRect(r);
            icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted),
                        look::rowIconSize)
                .paint(p, box.adjusted(4, 4, -4, -4));
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (index.data(HistoryRole).toBool() && removeRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Remove from recent searches"),
                               view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

QString SearchSuggestion::haystack() const
{
    // The spaces keep the end of one field from joining the start of the next into a false match.
    // The result is lower case, so it has to be searched with lower-case text, as score does.
    return (label + QLatin1Char(' ') + subtitle + QLatin1Char(' ') + keywords).toLower();
}

SmartSearchField::SmartSearchField(const QString &historyKey, const QString &hintText,
                                   QWidget *parent)
    : QWidget(parent), m_historyKey(historyKey)
{
    setObjectName(QStringLiteral("smartSearchField"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("smartSearchInput"));
    m_edit->setPlaceholderText(hintText);
    m_edit->addAction(icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted),
                                  look::searchIconSize),
                      QLineEdit::LeadingPosition);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);

    m_controller = new GhostTextController(m_edit);

    // This layout sits on the line edit itself, so the two buttons lie inside the input. It does
    // not hold the typed text back from them; updateTrailing does that with text margins.
    auto *trailing = new QHBoxLayout(m_edit);
    trailing->setContentsMargins(0, 0, 6, 0);
    trailing->setSpacing(0);
    trailing->addStretch();
    m_tabChip = new QPushButton(QStringLiteral("TAB"), m_edit);
    m_tabChip->setObjectName(QStringLiteral("smartSearchTab"));
    // If a click on the chip took the focus, the FocusOut branch of eventFilter would clear the
    // ghost before the click could accept it.
    m_tabChip->setFocusPolicy(Qt::NoFocus);
    m_tabChip->setCursor(Qt::PointingHandCursor);
    m_tabChip->setFont(textFont(theme::labelSmallSize - 1, theme::weightBold));
    m_tabChip->setStyleSheet(controls::keyCapSheet(tokens::color(look::keyCapFill),
                                                   tokens::color(tokens::textMuted),
                                                   tokens::color(look::separator)));
    trailing->addWidget(m_tabChip, 0, Qt::AlignVCenter);
    m_clear = search_popup::clearButton(QStringLiteral("smartSearchClear"), look::trailingIconSize,
                                        m_edit);
    trailing->addWidget(m_clear, 0, Qt::AlignVCenter);

    m_edit->installEventFilter(this);
    // textEdited comes from the user's edits and not from setText, so code that sets the text
    // itself has to emit changed on its own, as take does.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        emit changed(text);
        recompute();
    });
    // textChanged also follows text set by code, which keeps the clear button and the text margins
    // right in either case.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateTrailing();
        // An open list follows the text's bold part.
        const QString query = text.trimmed().toLower();
        if (isListOpen() && query != m_shownQuery) {
            m_shownQuery = query;
            m_popup->model()->allChanged();
        }
    });
    // Return gets here only when handleKey let it through, that is, with no row highlighted. The
    // typed text is then submitted as it stands.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        m_controller->setGhost(QString());
        closeList();
        updateTrailing();
        submit(m_edit->text());
    });
    connect(m_controller, &GhostTextController::ghostChanged, this, [this] { updateTrailing(); });
    connect(m_tabChip, &QPushButton::clicked, this, [this] { acceptGhostAndReport(); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_controller->clear();
        m_highlight = -1;
        emit changed(QString());
        emit cleared();
        recompute();
    });

    applyLook();
    updateTrailing();
    // The field is usable while the stored history is still being read; loadHistory copes with a
    // field that is destroyed or searched from in the meantime.
    detach(loadHistory());
}

SmartSearchField::~SmartSearchField()
{
    // The popup is created with the window rather than with this field, and its row reader
    // captures this, so it must not outlive the field.
    delete m_popup;
}

QString SmartSearchField::text() const
{
    return m_edit->text();
}

QString SmartSearchField::hintText() const
{
    return m_edit->placeholderText();
}

void SmartSearchField::setHintText(const QString &hint)
{
    m_edit->setPlaceholderText(hint);
}

void SmartSearchField::setSuggestions(const QList<SearchSuggestion> &suggestions)
{
    m_suggestions = suggestions;
    // The work is put off to the next turn of the event loop, so that setting suggestions and
    // their maximum in a row ranks the list once.
    scheduleRecompute();
}

void SmartSearchField::setMaxSuggestions(int max)
{
    // A negative maximum counts as 0, with which matchesFor returns nothing.
    m_maxSuggestions = std::max(0, max);
    scheduleRecompute();
}

void SmartSearchField::setDense(bool dense)
{
    m_dense = dense;
    applyLook();
}

void SmartSearchField::setFillColor(const QColor &color)
{
    m_fillColor = color;
    applyLook();
}

void SmartSearchField::setDecoration(const AppTheme::InputDecoration &decoration)
{
    m_decoration = decoration;
    applyLook();
}

void SmartSearchField::applyLook()
{
    // The whole look is rebuilt from the stored settings each time, so setDense, setFillColor and
    // setDecoration may be called in any order. A decoration takes the place of the fill colour
    // and the dense padding, but the dense font size still applies.
    m_edit->setFont(textFont(m_dense ? look::denseTextSize : look::textSize));
    QPalette pal = m_edit->palette();
    if (m_decoration) {
        AppTheme::InputDecoration d = *m_decoration;
        d.prefixIcon.clear(); // the field draws its own search icon
        m_edit->setStyleSheet(d.styleSheet(QStringLiteral("QLineEdit")));
        if (d.labelColor.isValid())
            pal.setColor(QPalette::PlaceholderText, d.labelColor);
    } else {
        const int pad = m_dense ? look::densePadding : look::padding;
        m_edit->setStyleSheet(controls::outlinedSearchSheet(
            m_fillColor, tokens::color(tokens::border), tokens::color(tokens::brandBlue),
            look::fieldRadius, pad));
        pal.setColor(QPalette::PlaceholderText, tokens::color(tokens::textMuted));
    }
    m_edit->setPalette(pal);
}

bool SmartSearchField::isListOpen() const
{
    return m_popup && m_popup->isVisible();
}

QStringList SmartSearchField::rows() const
{
    // refreshRows makes the same choice and keeps the same order for m_shown, which is what lets
    // m_highlight index both this list and the popup's rows.
    if (m_edit->text().trimmed().isEmpty())
        return m_recent;
    QStringList labels;
    for (const SearchSuggestion &s : m_matches)
        labels << s.label;
    return labels;
}

QList<SearchSuggestion> SmartSearchField::matchesFor(const QString &text,
                                                     const QList<SearchSuggestion> &suggestions,
                                                     int max)
{
    const QString q = text.trimmed().toLower();
    if (q.isEmpty())
        return {};
    const QStringList tokens = search_popup::queryWords(q);
    // rank works on indices, so only the suggestions that are kept get copied.
    const QList<int> ranked = search_popup::rank(
        int(suggestions.size()), [&](int i) { return score(suggestions.at(i), q, tokens); },
        [&](int i) { return suggestions.at(i).label; });
    QList<SearchSuggestion> out;
    for (int i : ranked) {
        // The cap is tested before each append, so a maximum of 0 yields an empty list even when
        // there are matches.
        if (out.size() >= max)
            break;
        out << suggestions.at(i);
    }
    return out;
}

// Tests run from the closest kind of match to the loosest and the first that holds decides; -1
// means none did. q must be trimmed and lower case already. For the label "North Station" with the
// keyword "rail", "north station" scores 0, "north" 1 and "rail" 2.
int SmartSearchField::score(const SearchSuggestion &suggestion, const QString &q,
                            const QStringList &tokens)
{
    const QString l = suggestion.label.toLower();
    if (l == q)
        return 0;
    if (l.startsWith(q))
        return 1;
    if (suggestion.keywords.toLower().startsWith(q))
        return 2;
    if (search_popup::startsWord(l, q))
        return 3;
    const QString h = suggestion.haystack();
    if (h.contains(q))
        return 4;
    // The words may stand in any order and in different fields: "anna paris" passes for the label
    // "Paris office" with the subtitle "Anna". A single word has nothing to add to the whole-query
    // test above.
    if (tokens.size() >= 2 &&
        std::all_of(tokens.begin(), tokens.end(), [&](const QString &t) { return h.contains(t); }))
        return 5;
    return -1;
}

void SmartSearchField::scheduleRecompute()
{
    // One pending call serves however many requests arrive before it runs, since it reads the
    // suggestions and the maximum only then.
    if (m_recomputeQueued)
        return;
    m_recomputeQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before recompute, so that a setter called from within it can queue another run.
        m_recomputeQueued = false;
        // Without the focus nothing is shown, and the FocusIn branch of eventFilter recomputes
        // anyway, so the work can be skipped.
        if (m_edit->hasFocus())
            recompute();
    });
}

void SmartSearchField::recompute()
{
    const QString text = m_edit->text();
    // Has to come before rows(), which reads m_matches when the text is not blank.
    m_matches = matchesFor(text, m_suggestions, m_maxSuggestions);
    const QStringList shown = rows();
    // With row 4 highlighted and only 3 rows left, the highlight is dropped, so Return submits the
    // typed text again.
    if (m_highlight >= shown.size())
        m_highlight = -1;
    if (m_edit->hasFocus()) {
        QStringList labels;
        for (const SearchSuggestion &s : std::as_const(m_matches))
            labels << s.label;
        m_controller->setGhost(GhostTextController::completionFor(text, labels));
    } else {
        m_controller->setGhost(QString());
    }
    if (m_edit->hasFocus() && !shown.isEmpty())
        openList();
    else
        closeList();
    updateTrailing();
}

void SmartSearchField::refreshRows()
{
    if (!m_popup)
        return;
    m_shownHistory = m_edit->text().trimmed().isEmpty();
    m_shownQuery = m_edit->text().trimmed().toLower();
    m_shown.clear();
    if (m_shownHistory) {
        // Only the label is filled in. The delegate supplies the icon for a recent search and
        // ignores a subtitle.
        for (const QString &r : std::as_const(m_recent))
            m_shown.append({r, QString(), QString(), QString()});
    } else {
        m_shown = m_matches;
    }
    m_historyHeader->setVisible(m_shownHistory);
    // The count is set after m_shown is filled, because the model's reader indexes m_shown by row
    // without a range check.
    m_popup->model()->setRowCount(int(m_shown.size()));
    m_popup->place();
}

void SmartSearchField::openList()
{
    // The popup is built on first use and then kept; later calls only refresh its rows and place
    // it under the field again.
    if (!m_popup) {
        SearchPopup::Options options;
        options.look = SearchPopup::Look::Card;
        m_popup = new SearchPopup(options, window());
        m_popup->setObjectName(QStringLiteral("smartSearchPopup"));
        QListView *view = m_popup->list();
        view->setObjectName(QStringLiteral("smartSearchList"));

        m_historyHeader = new QWidget;
        m_historyHeader->setObjectName(QStringLiteral("smartSearchHistoryHeader"));
        auto *headerLayout = new QHBoxLayout(m_historyHeader);
        headerLayout->setContentsMargins(look::rowPadH, 4, 4, 4);
        auto *title = new QLabel(QStringLiteral("Recent searches"), m_historyHeader);
        title->setFont(textFont(theme::labelMediumSize, theme::weightSemiBold));
        title->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
        headerLayout->addWidget(title, 1);
        auto *clearAll = new QPushButton(QStringLiteral("Clear all"), m_historyHeader);
        clearAll->setObjectName(QStringLiteral("smartSearchClearAll"));
        clearAll->setProperty(theme::variantProperty, theme::variantText);
        clearAll->setFocusPolicy(Qt::NoFocus);
        headerLayout->addWidget(clearAll);
        m_popup->addExtra(m_historyHeader);

        // Rows are read from the snapshot, but the highlight is read live, so moving it needs no
        // new snapshot, only a notice that the rows have changed.
        m_popup->model()->setReader([this](int row, int role) -> QVariant {
            const SearchSuggestion &s = m_shown.at(row);
            switch (role) {
            case Qt::DisplayRole:
                return s.label;
            case SubtitleRole:
                return s.subtitle;
            case IconRole:
                return s.icon;
            case HistoryRole:
                return m_shownHistory;
            case QueryRole:
                return m_shownQuery;
            case HighlightRole:
                return row == m_highlight;
            default:
                return {};
            }
        });
        view->setItemDelegate(new SmartSearchDelegate(view));
        connect(view, &QListView::clicked, this, [this](const QModelIndex &index) {
            if (!index.isValid())
                return;
            // The view reports a click on the row as a whole, so the point of release decides
            // between removing the entry and searching for it.
            const bool onRemove =
                index.data(HistoryRole).toBool() &&
                SmartSearchDelegate::removeRect(m_popup->list()->visualRect(index))
                    .contains(m_popup->lastRelease());
            if (onRemove)
                forgetOne(index.data().toString());
            else
                take(index.data().toString());
        });
        connect(clearAll, &QPushButton::clicked, this, [this] { forgetHistory(); });
        connect(m_popup, &SearchPopup::anchorHidden, this, [this] { closeList(); });
        connect(m_popup, &SearchPopup::clickedOutside, this, [this] { onOutsideClick(); });
    }
    refreshRows();
    SearchPopup::Placement placement;
    placement.gap = look::listGap;
    placement.maxHeight = look::listMaxHeight;
    m_popup->showUnder(this, placement);
}

void SmartSearchField::closeList()
{
    if (m_popup)
        m_popup->hidePopup();
}

void SmartSearchField::updateTrailing()
{
    const bool ghost = !m_controller->ghost().isEmpty();
    m_tabChip->setVisible(ghost);
    // The chip and the clear button are never wanted together: while a ghost is offered, the chip
    // takes the place at the end.
    m_clear->setVisible(!ghost && !m_edit->text().isEmpty());
    int width = 0;
    // isVisibleTo answers as if the line edit were shown. isVisible would be false until the
    // window appears, and the margin set in the constructor would come out as 0.
    if (m_tabChip->isVisibleTo(m_edit))
        width += m_tabChip->sizeHint().width();
    if (m_clear->isVisibleTo(m_edit))
        width += m_clear->sizeHint().width();
    // The 6 matches the right margin of the layout that holds the buttons: a chip 34 wide reserves
    // 40, and with neither button nothing is reserved.
    m_edit->setTextMargins(0, 0, width > 0 ? width + 6 : 0, 0);
}

void SmartSearchField::setHighlight(int row)
{
    const int old = m_highlight;
    m_highlight = row;
    if (!m_popup)
        return;
    // Both rows need repainting, the old one to lose its fill and the new one to gain it.
    m_popup->model()->rowChanged(old);
    m_popup->model()->rowChanged(row);
    if (row >= 0)
        m_popup->list()->scrollTo(m_popup->model()->index(row));
}

void SmartSearchField::acceptGhostAndReport()
{
    if (!m_controller->acceptGhost())
        return;
    // The screen filters on changed(): a completed text is a change like any edit.
    emit changed(m_edit->text());
    recompute();
}

void SmartSearchField::take(const QString &text)
{
    m_controller->setGhost(QString());
    // setText does not raise textEdited, so the list is not recomputed and opened again under the
    // text just taken.
    m_edit->setText(text);
    m_edit->setCursorPosition(int(text.size()));
    m_highlight = -1;
    closeList();
    updateTrailing();
    // Sent ahead of submitted, so that a listener to both knows the new text before it is told to
    // search for it.
    emit changed(text);
    submit(text);
}

void SmartSearchField::submit(const QString &text)
{
    // Remembered first, so the history is up to date when listeners of submitted run. A blank text
    // is not remembered but is still emitted.
    remember(text);
    emit submitted(text);
}

void SmartSearchField::remember(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // The newest search goes first and replaces an older spelling of itself: "Rome " added to
    // "Oslo", "rome" gives "Rome", "Oslo".
    QStringList next{t};
    for (const QString &old : std::as_const(m_recent)) {
        if (old.compare(t, Qt::CaseInsensitive) != 0)
            next << old;
    }
    while (next.size() > kMaxRecentSearches)
        next.removeLast();
    m_recent = next;
    if (isListOpen())
        refreshRows();
    writeHistory();
}

void SmartSearchField::forgetHistory()
{
    m_recent.clear();
    m_highlight = -1;
    closeList();
    if (m_storageKey.isEmpty()) {
        m_historyTouched = true;
        return;
    }
    // A failed removal is swallowed, so clearing the list never throws into the click handler; the
    // list in memory is empty either way.
    try {
        Preferences::instance().remove(m_storageKey);
    } catch (...) {
    }
}

void SmartSearchField::forgetOne(const QString &text)
{
    QStringList next;
    for (const QString &r : std::as_const(m_recent)) {
        // An exact comparison is enough, as the text comes from a row and the list holds no two
        // entries that differ only in case.
        if (r != text)
            next << r;
    }
    m_recent = next;
    // Keeps the highlight within the shorter list: with the last of 3 rows highlighted, removing
    // one moves it from 2 to 1, and removing the only row leaves -1.
    if (m_highlight >= m_recent.size())
        m_highlight = int(m_recent.size()) - 1;
    if (m_recent.isEmpty())
        closeList();
    else if (isListOpen())
        refreshRows();
    writeHistory();
}

void SmartSearchField::writeHistory()
{
    if (m_storageKey.isEmpty()) {
        // Stored once the user's key is known (see loadHistory).
        m_historyTouched = true;
        return;
    }
    // A search must not fail because its history could not be stored; the list in memory stays in
    // use.
    try {
        Preferences::instance().setStringList(m_storageKey, m_recent);
    } catch (...) {
    }
}

QCoro::Task<> SmartSearchField::loadHistory()
{
    // The field may be destroyed while the key is awaited. This guard lives in the coroutine's
    // frame, so it can still be tested afterwards, and no member may be touched before that test.
    QPointer<SmartSearchField> self(this);
    const QString baseKey = kHistoryKeyPrefix + m_historyKey;
    const QString key = co_await TokenStorage::userScopedKey(baseKey);
    if (!self)
        co_return;
    QStringList stored;
    try {
        stored = cleanHistory(Preferences::instance().getStringList(key));
    } catch (...) {
        // A history that cannot be read counts as empty, and loading goes on so that the key still
        // gets set.
        stored.clear();
    }
    // Must be set before writeHistory is called below, which with an empty key would only set
    // m_historyTouched and store nothing.
    m_storageKey = key;
    m_historyLoaded = true;
    if (m_historyTouched) {
        // Searches remembered while the stored list was read come first.
        m_recent = cleanHistory(m_recent + stored);
        writeHistory();
    } else {
        m_recent = stored;
    }
    if (m_edit->hasFocus())
        recompute();
}

// Returning true consumes the key, so the line edit does not see it; false leaves it to its usual
// handling.
bool SmartSearchField::handleKey(QKeyEvent *event)
{
    const bool ghost = !m_controller->ghost().isEmpty();
    const int count = int(rows().size());
    const bool listUsable = isListOpen() && count > 0;
    switch (event->key()) {
    case Qt::Key_Tab:
        // Without a ghost, or with a modifier held, Tab keeps its usual job of moving the focus.
        if (!ghost || event->modifiers() != Qt::NoModifier)
            return false;
        acceptGhostAndReport();
        return true;
    case Qt::Key_Right:
        // Right completes the text only where it has no cursor to move: at the very end, with
        // nothing selected.
        if (!ghost || m_edit->hasSelectedText() ||
            m_edit->cursorPosition() != m_edit->text().size())
            return false;
        acceptGhostAndReport();
        return true;
    case Qt::Key_Down:
        if (!listUsable)
            return false;
        setHighlight(search_popup::stepHighlight(m_highlight, count, +1));
        return true;
    case Qt::Key_Up:
        if (!listUsable)
            return false;
        setHighlight(search_popup::stepHighlight(m_highlight, count, -1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no row highlighted, the key goes on to the line edit, whose returnPressed submits
        // the typed text.
        if (m_highlight < 0 || m_highlight >= count)
            return false;
        take(rows().at(m_highlight));
        return true;
    case Qt::Key_Escape:
        // Escape is used up only by an open list. With the list closed it passes on, so it can
        // still serve whatever surrounds the field.
        if (!isListOpen())
            return false;
        m_controller->setGhost(QString());
        m_highlight = -1;
        closeList();
        updateTrailing();
        return true;
    default:
        return false;
    }
}

bool SmartSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        recompute();
        break;
    case QEvent::FocusOut:
        m_controller->setGhost(QString());
        m_highlight = -1;
        closeList();
        updateTrailing();
        break;
    case QEvent::MouseButtonPress:
        // A click on the field opens the list again once the field has the focus.
        QTimer::singleShot(0, this, [this] { recompute(); });
        break;
    default:
        break;
    }
    return false;
}

void SmartSearchField::onOutsideClick()
{
    // The list closes; the field keeps its focus.
    m_controller->setGhost(QString());
    // Return looks only at the highlight and the row count, not at whether the list is open. A
    // highlight left behind here would make it take a row that is no longer on screen.
    m_highlight = -1;
    closeList();
    updateTrailing();
}
