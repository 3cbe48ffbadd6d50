#include "core/widgets/smart_search_field.h"

#include "core/async.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/entity_search_field.h"
#include "core/widgets/ghost_text_controller.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

const QString SmartSearchField::kHistoryKeyPrefix = QStringLiteral("search_history_");

namespace {

namespace look {
constexpr qreal highlightOpacity = 0.07;      // keyboard row, brand blue
constexpr QRgb historyHighlight = 0xFFF1F5F9; // keyboard row of a recent search
constexpr QRgb separator = tokens::border;
constexpr QRgb keyCapFill = 0xFFF1F5F9;
constexpr int listGap = 4; // between the field and the list
constexpr int listMaxHeight = 268;
constexpr int listRadius = 12;
constexpr int shadowBlur = 12;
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

QFont textFont(qreal size, int weight = theme::weightRegular)
{
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QStringList tokensOf(const QString &q)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return q.split(blanks, Qt::SkipEmptyParts);
}

// A stored list made well-formed: trimmed, non-empty, unique ignoring case, at most the cap.
QStringList cleanHistory(const QStringList &list)
{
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

} // namespace

// The rows of the list: suggestions or recent searches.
class SmartSearchRowModel : public QAbstractListModel
{
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, IconRole, HistoryRole, QueryRole, HighlightRole };

    struct Row
    {
        QString text;
        QString subtitle;
        QString icon;
    };

    explicit SmartSearchRowModel(QObject *parent) : QAbstractListModel(parent) {}

    void setRows(const QList<Row> &rows, bool history, const QString &query, int highlight)
    {
        beginResetModel();
        m_rows = rows;
        m_history = history;
        m_query = query;
        m_highlight = highlight;
        endResetModel();
    }

    void setQuery(const QString &query)
    {
        if (query == m_query)
            return;
        m_query = query;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }

    void setHighlight(int row)
    {
        const int old = m_highlight;
        m_highlight = row;
        for (int r : {old, row}) {
            if (r >= 0 && r < m_rows.size())
                emit dataChanged(index(r), index(r));
        }
    }

    bool isHistory() const { return m_history; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Row &row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return row.text;
        case SubtitleRole:
            return row.subtitle;
        case IconRole:
            return row.icon;
        case HistoryRole:
            return m_history;
        case QueryRole:
            return m_query;
        case HighlightRole:
            return index.row() == m_highlight;
        default:
            return {};
        }
    }

private:
    QList<Row> m_rows;
    bool m_history = false;
    QString m_query;
    int m_highlight = -1;
};

namespace {

class SmartSearchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect removeRect(const QRect &row)
    {
        return {row.right() - look::rowPadH - look::removeBox + 4,
                row.center().y() - look::removeBox / 2, look::removeBox, look::removeBox};
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        int h = QFontMetrics(textFont(look::textSize)).height();
        if (!index.data(SmartSearchRowModel::HistoryRole).toBool() &&
            !index.data(SmartSearchRowModel::SubtitleRole).toString().isEmpty())
            h += QFontMetrics(textFont(look::subtitleSize)).height();
        if (index.data(SmartSearchRowModel::HistoryRole).toBool())
            h = std::max(h, look::removeBox);
        return {option.rect.width(), h + 2 * look::rowPadV + 1};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        const bool history = index.data(SmartSearchRowModel::HistoryRole).toBool();
        if (index.data(SmartSearchRowModel::HighlightRole).toBool()) {
            p->fillRect(r, history ? tokens::color(look::historyHighlight)
                                   : tokens::color(tokens::brandBlue, look::highlightOpacity));
        }
        if (index.row() > 0) {
            p->setPen(QPen(tokens::color(look::separator), 1));
            p->drawLine(r.left(), r.top(), r.right(), r.top());
        }
        int x = r.left() + look::rowPadH;
        const QString icon = history ? QStringLiteral("history")
                                     : index.data(SmartSearchRowModel::IconRole).toString();
        if (!icon.isEmpty()) {
            icons::icon(icon, tokens::color(tokens::textMuted), look::rowIconSize)
                .paint(p, QRect(x, r.center().y() - look::rowIconSize / 2, look::rowIconSize,
                                look::rowIconSize));
            x += look::rowIconSize + look::rowGap;
        }
        const int right = history ? removeRect(r).left() - look::rowGap : r.right() - look::rowPadH;
        const QFont font = textFont(look::textSize);
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        const QColor ink = tokens::color(tokens::textPrimary);
        const QString text = index.data().toString();
        const QString subtitle =
            history ? QString() : index.data(SmartSearchRowModel::SubtitleRole).toString();
        const int lineH = QFontMetrics(font).height();
        const int subH =
            subtitle.isEmpty() ? 0 : QFontMetrics(textFont(look::subtitleSize)).height();
        const int top = r.center().y() - (lineH + subH) / 2;
        // Recent searches are plain; suggestions show the typed text in bold.
        const QString query =
            history ? QString() : index.data(SmartSearchRowModel::QueryRole).toString();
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
        if (index.data(SmartSearchRowModel::HistoryRole).toBool() &&
            removeRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Remove from recent searches"),
                               view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

} // namespace

// While the list is open: follows the field's ancestors (moves, resizes, hiding) and reports
// clicks outside the field and the list.
class SmartSearchTracker : public QObject
{
public:
    SmartSearchTracker(SmartSearchField *field, QWidget *popup, std::function<void()> onMoved,
                       std::function<void()> onGone, std::function<void()> onOutsideClick)
        : QObject(field), m_field(field), m_popup(popup), m_onMoved(std::move(onMoved)),
          m_onGone(std::move(onGone)), m_onOutsideClick(std::move(onOutsideClick))
    {
        for (QWidget *w = field; w; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_ancestors << w;
            if (w->isWindow())
                break;
        }
        qApp->installEventFilter(this);
    }

    ~SmartSearchTracker() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget> &w : std::as_const(m_ancestors)) {
            if (w)
                w->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (isAncestor(watched))
                m_onMoved();
            break;
        case QEvent::Hide:
            if (isAncestor(watched))
                m_onGone();
            break;
        case QEvent::MouseButtonPress: {
            auto *w = qobject_cast<QWidget *>(watched);
            if (!w || !m_field || !m_popup)
                break;
            const bool inside = w == m_field || m_field->isAncestorOf(w) || w == m_popup ||
                                m_popup->isAncestorOf(w);
            if (!inside)
                m_onOutsideClick();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool isAncestor(QObject *o) const
    {
        for (const QPointer<QWidget> &w : m_ancestors) {
            if (w == o)
                return true;
        }
        return false;
    }

    QPointer<SmartSearchField> m_field;
    QPointer<QWidget> m_popup;
    QList<QPointer<QWidget>> m_ancestors;
    std::function<void()> m_onMoved;
    std::function<void()> m_onGone;
    std::function<void()> m_onOutsideClick;
};

// The floating list under the field, in the field's window. Nothing in it takes the focus, so
// the field keeps it while the list is used with the mouse.
class SmartSearchPopup : public QFrame
{
public:
    SmartSearchPopup(SmartSearchField *field, QWidget *window) : QFrame(window), m_field(field)
    {
        setObjectName(QStringLiteral("smartSearchPopup"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            QStringLiteral("#smartSearchPopup { background: %1; border: 1px solid %2; "
                           "border-radius: %3px; }")
                .arg(tokens::color(tokens::surface).name(), tokens::color(look::separator).name())
                .arg(look::listRadius));
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(look::shadowBlur);
        shadow->setOffset(0, 2);
        shadow->setColor(tokens::color(0x22000000));
        setGraphicsEffect(shadow);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);

        m_header = new QWidget(this);
        m_header->setObjectName(QStringLiteral("smartSearchHistoryHeader"));
        auto *headerLayout = new QHBoxLayout(m_header);
        headerLayout->setContentsMargins(look::rowPadH, 4, 4, 4);
        auto *title = new QLabel(QStringLiteral("Recent searches"), m_header);
        title->setFont(textFont(theme::labelMediumSize, theme::weightSemiBold));
        title->setStyleSheet(
            QStringLiteral("color: %1;").arg(tokens::color(tokens::textMuted).name()));
        headerLayout->addWidget(title, 1);
        m_clearAll = new QPushButton(QStringLiteral("Clear all"), m_header);
        m_clearAll->setObjectName(QStringLiteral("smartSearchClearAll"));
        m_clearAll->setProperty(theme::variantProperty, theme::variantText);
        m_clearAll->setFocusPolicy(Qt::NoFocus);
        headerLayout->addWidget(m_clearAll);
        layout->addWidget(m_header);

        m_view = new QListView(this);
        m_view->setObjectName(QStringLiteral("smartSearchList"));
        m_view->setFocusPolicy(Qt::NoFocus);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setSelectionMode(QAbstractItemView::NoSelection);
        m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setMouseTracking(true);
        m_view->viewport()->setAttribute(Qt::WA_Hover);
        m_view->viewport()->installEventFilter(this);
        layout->addWidget(m_view);
        hide();
    }

    QListView *view() const { return m_view; }
    // Whether the click that activated index landed on its remove button.
    bool clickedRemove(const QModelIndex &index) const
    {
        return index.data(SmartSearchRowModel::HistoryRole).toBool() &&
               SmartSearchDelegate::removeRect(m_view->visualRect(index)).contains(m_lastRelease);
    }
    QPushButton *clearAll() const { return m_clearAll; }

    // Places the list 4 px under the field, as wide as it, as tall as its rows up to the cap.
    void place()
    {
        QWidget *window = parentWidget();
        if (!window || !m_field)
            return;
        const bool history = static_cast<SmartSearchRowModel *>(m_view->model())->isHistory();
        m_header->setVisible(history);
        // Rows, header, the layout's margins and the 1 px border above and below.
        const QMargins margins = layout()->contentsMargins();
        int h =
            margins.top() + margins.bottom() + 2 + (history ? m_header->sizeHint().height() : 0);
        m_view->doItemsLayout();
        const int rows = m_view->model()->rowCount();
        for (int r = 0; r < rows; ++r)
            h += m_view->sizeHintForRow(r);
        h = std::min(h, look::listMaxHeight);
        const QPoint at = m_field->mapTo(window, QPoint(0, m_field->height() + look::listGap));
        setGeometry(at.x(), at.y(), m_field->width(), h);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease)
            m_lastRelease = static_cast<QMouseEvent *>(event)->position().toPoint();
        return false;
    }

private:
    QPointer<SmartSearchField> m_field;
    QPoint m_lastRelease;
    QWidget *m_header = nullptr;
    QPushButton *m_clearAll = nullptr;
    QListView *m_view = nullptr;
};

// ---------------------------------------------------------------------------------------------

QString SearchSuggestion::haystack() const
{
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

    auto *trailing = new QHBoxLayout(m_edit);
    trailing->setContentsMargins(0, 0, 6, 0);
    trailing->setSpacing(0);
    trailing->addStretch();
    m_tabChip = new QPushButton(QStringLiteral("TAB"), m_edit);
    m_tabChip->setObjectName(QStringLiteral("smartSearchTab"));
    m_tabChip->setFocusPolicy(Qt::NoFocus);
    m_tabChip->setCursor(Qt::PointingHandCursor);
    m_tabChip->setFont(textFont(theme::labelSmallSize - 1, theme::weightBold));
    m_tabChip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px "
                                            "solid %3; border-radius: 4px; padding: 1px 5px; }")
                                 .arg(tokens::color(look::keyCapFill).name(),
                                      tokens::color(tokens::textMuted).name(),
                                      tokens::color(look::separator).name()));
    trailing->addWidget(m_tabChip, 0, Qt::AlignVCenter);
    m_clear = new QToolButton(m_edit);
    m_clear->setObjectName(QStringLiteral("smartSearchClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setIcon(icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted),
                                 look::trailingIconSize));
    trailing->addWidget(m_clear, 0, Qt::AlignVCenter);

    m_model = new SmartSearchRowModel(this);

    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        emit changed(text);
        recompute();
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateTrailing();
        // An open list follows the text's bold part.
        if (isListOpen())
            m_model->setQuery(text.trimmed().toLower());
    });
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
    detach(loadHistory());
}

SmartSearchField::~SmartSearchField()
{
    delete m_tracker;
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
    scheduleRecompute();
}

void SmartSearchField::setMaxSuggestions(int max)
{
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
        const QString fill = m_fillColor.isValid() ? m_fillColor.name(QColor::HexArgb)
                                                   : QStringLiteral("transparent");
        m_edit->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: %3px; "
                           "padding: %4px %4px %4px 4px; } QLineEdit:focus { border-color: %5; }")
                .arg(fill, tokens::color(tokens::border).name())
                .arg(look::fieldRadius)
                .arg(pad)
                .arg(tokens::color(tokens::brandBlue).name()));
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
    const QStringList tokens = tokensOf(q);
    QList<std::pair<int, qsizetype>> scored;
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        const int s = score(suggestions.at(i), q, tokens);
        if (s >= 0)
            scored.append({s, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return suggestions.at(a.second).label < suggestions.at(b.second).label;
    });
    QList<SearchSuggestion> out;
    for (const auto &[s, i] : std::as_const(scored)) {
        if (out.size() >= max)
            break;
        out << suggestions.at(i);
    }
    return out;
}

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
    const QRegularExpression wordStart(QStringLiteral("\\b") + QRegularExpression::escape(q));
    if (wordStart.match(l).hasMatch())
        return 3;
    const QString h = suggestion.haystack();
    if (h.contains(q))
        return 4;
    if (tokens.size() >= 2 &&
        std::all_of(tokens.begin(), tokens.end(), [&](const QString &t) { return h.contains(t); }))
        return 5;
    return -1;
}

void SmartSearchField::scheduleRecompute()
{
    if (m_recomputeQueued)
        return;
    m_recomputeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_recomputeQueued = false;
        if (m_edit->hasFocus())
            recompute();
    });
}

void SmartSearchField::recompute()
{
    const QString text = m_edit->text();
    m_matches = matchesFor(text, m_suggestions, m_maxSuggestions);
    const QStringList shown = rows();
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
    const bool history = m_edit->text().trimmed().isEmpty();
    QList<SmartSearchRowModel::Row> rows;
    if (history) {
        for (const QString &r : std::as_const(m_recent))
            rows.append({r, QString(), QString()});
    } else {
        for (const SearchSuggestion &s : std::as_const(m_matches))
            rows.append({s.label, s.subtitle, s.icon});
    }
    m_model->setRows(rows, history, m_edit->text().trimmed().toLower(), m_highlight);
    if (m_popup)
        m_popup->place();
}

void SmartSearchField::openList()
{
    QWidget *window = this->window();
    if (m_popup && m_popup->parentWidget() != window) {
        delete m_tracker;
        m_tracker = nullptr;
        delete m_popup;
    }
    if (!m_popup) {
        m_popup = new SmartSearchPopup(this, window);
        m_popup->view()->setModel(m_model);
        m_popup->view()->setItemDelegate(new SmartSearchDelegate(m_popup->view()));
        connect(m_popup->view(), &QListView::clicked, this, [this](const QModelIndex &index) {
            if (!index.isValid())
                return;
            if (m_popup->clickedRemove(index))
                forgetOne(index.data().toString());
            else
                take(index.data().toString());
        });
        connect(m_popup->clearAll(), &QPushButton::clicked, this, [this] { forgetHistory(); });
    }
    refreshRows();
    if (!m_popup->isVisible()) {
        m_popup->show();
        m_popup->raise();
    }
    if (!m_tracker) {
        m_tracker = new SmartSearchTracker(
            this, m_popup,
            [this] {
                if (m_popup)
                    m_popup->place();
            },
            [this] { closeList(); }, [this] { onOutsideClick(); });
    }
}

void SmartSearchField::closeList()
{
    // The tracker may be the one calling: delete it once its event has been handled.
    if (m_tracker) {
        m_tracker->deleteLater();
        m_tracker = nullptr;
    }
    if (m_popup)
        m_popup->hide();
}

void SmartSearchField::updateTrailing()
{
    const bool ghost = !m_controller->ghost().isEmpty();
    m_tabChip->setVisible(ghost);
    m_clear->setVisible(!ghost && !m_edit->text().isEmpty());
    int width = 0;
    if (m_tabChip->isVisibleTo(m_edit))
        width += m_tabChip->sizeHint().width();
    if (m_clear->isVisibleTo(m_edit))
        width += m_clear->sizeHint().width();
    m_edit->setTextMargins(0, 0, width > 0 ? width + 6 : 0, 0);
}

void SmartSearchField::setHighlight(int row)
{
    m_highlight = row;
    m_model->setHighlight(row);
    if (m_popup && row >= 0)
        m_popup->view()->scrollTo(m_model->index(row));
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
    m_edit->setText(text);
    m_edit->setCursorPosition(int(text.size()));
    m_highlight = -1;
    closeList();
    updateTrailing();
    emit changed(text);
    submit(text);
}

void SmartSearchField::submit(const QString &text)
{
    remember(text);
    emit submitted(text);
}

void SmartSearchField::remember(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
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
    try {
        Preferences::instance().remove(m_storageKey);
    } catch (...) {
    }
}

void SmartSearchField::forgetOne(const QString &text)
{
    QStringList next;
    for (const QString &r : std::as_const(m_recent)) {
        if (r != text)
            next << r;
    }
    m_recent = next;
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
    try {
        Preferences::instance().setStringList(m_storageKey, m_recent);
    } catch (...) {
    }
}

QCoro::Task<> SmartSearchField::loadHistory()
{
    QPointer<SmartSearchField> self(this);
    const QString baseKey = kHistoryKeyPrefix + m_historyKey;
    const QString key = co_await TokenStorage::userScopedKey(baseKey);
    if (!self)
        co_return;
    QStringList stored;
    try {
        stored = cleanHistory(Preferences::instance().getStringList(key));
    } catch (...) {
        stored.clear();
    }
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

bool SmartSearchField::handleKey(QKeyEvent *event)
{
    const bool ghost = !m_controller->ghost().isEmpty();
    const int count = int(rows().size());
    const bool listUsable = isListOpen() && count > 0;
    switch (event->key()) {
    case Qt::Key_Tab:
        if (!ghost || event->modifiers() != Qt::NoModifier)
            return false;
        acceptGhostAndReport();
        return true;
    case Qt::Key_Right:
        if (!ghost || m_edit->hasSelectedText() ||
            m_edit->cursorPosition() != m_edit->text().size())
            return false;
        acceptGhostAndReport();
        return true;
    case Qt::Key_Down:
        if (!listUsable)
            return false;
        setHighlight(m_highlight < 0 || m_highlight >= count - 1 ? 0 : m_highlight + 1);
        return true;
    case Qt::Key_Up:
        if (!listUsable)
            return false;
        setHighlight(m_highlight <= 0 ? count - 1 : m_highlight - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_highlight < 0 || m_highlight >= count)
            return false;
        take(rows().at(m_highlight));
        return true;
    case Qt::Key_Escape:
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
    m_highlight = -1;
    closeList();
    updateTrailing();
}
