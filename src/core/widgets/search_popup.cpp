/*
 * Builds the search panel and the helpers that its fields share. Typed text leaves the panel as
 * signals and results come back as record positions set on the model, which asks a reader for the
 * data behind them; no matching is done in the panel itself. The body switches between list, empty
 * message, spinner and nothing through the show methods. When floating, place() works out the
 * geometry from the rows, and one event filter watches the anchor, its parents and the application
 * from follow() until unfollow(). Nothing here ties the model to place(), so the owner calls it
 * again after changing the rows.
 */
#include "core/widgets/search_popup.h"

#include "core/widgets/effects.h"

#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/control_look.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace look {
constexpr QRgb searchFill = theme::surfaceMuted; // light grey of a sheet's search box
constexpr QRgb handle = theme::borderStrong;     // a sheet's drag handle
constexpr QRgb cardShadow = palette::withOpacity(theme::shadow, 0.133);
constexpr int handleWidth = 40;
constexpr int handleHeight = 4;
constexpr int headerPadH = 16;
constexpr int cardRadius = 12;
constexpr int cardShadowBlur = 12;
constexpr int cardBorder = 1;
constexpr int emptyIconSize = 40;
} // namespace look

using theme::css;

// Opens a field on a click or a key; see search_popup::openOnActivation.
class ActivationFilter : public QObject
{
public:
    // The field is the filter's parent, so the filter lives as long as the field and needs no
    // other owner.
    ActivationFilter(QWidget *field, std::function<void()> open, bool altDown)
        : QObject(field), m_open(std::move(open)), m_altDown(altDown)
    {
        field->installEventFilter(this);
    }

protected:
    // Returns true just for an event that opens the field, which keeps that event from the field's
    // own handlers. Everything else passes through untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QWidget *>(watched);
        if (!field->isEnabled())
            return false;
        // Acts on the release because the pressed widget keeps the mouse until then: dragging off
        // the field before letting go fails the rect test and cancels the click.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton ||
                !field->rect().contains(mouse->position().toPoint()))
                return false;
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool altDown =
                m_altDown && key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
            if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Return &&
                key->key() != Qt::Key_Enter && !altDown)
                return false;
        } else {
            return false;
        }
        event->accept();
        m_open();
        return true;
    }

private:
    std::function<void()> m_open;
    bool m_altDown = false;
};

} // namespace

namespace search_popup {

QFont textFont(qreal size, int weight)
{
    // The scaled size is rounded to whole pixels and held at 1 or more, because setPixelSize does
    // not take 0. At a scale of 1, 13.6 gives 14 and 0.3 rounds to 0, then becomes 1.
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QStringList queryWords(const QString &query)
{
    // Skipping empty parts drops blanks at the ends too: "  red   car " gives "red" and "car", and
    // a query of blanks alone gives an empty list.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return query.split(blanks, Qt::SkipEmptyParts);
}

bool startsWord(const QString &text, const QString &q)
{
    // Escaping keeps characters such as "+" or "." in typed text from acting as pattern syntax. In
    // "Blue car", "ca" matches and "ar" does not. The match is case-sensitive, so a caller that
    // wants otherwise folds both strings first.
    const QRegularExpression wordStart(QStringLiteral("\\b") + QRegularExpression::escape(q));
    return wordStart.match(text).hasMatch();
}

QList<int> rank(int count, const std::function<int(int)> &score,
                const std::function<QString(int)> &sortText)
{
    // Each index is scored once and the score is kept, so sorting does not call score again.
    // Scores 2, -1, 0, 2 leave the pairs (2,0), (0,2), (2,3).
    QList<std::pair<int, int>> scored; // (score, index)
    for (int i = 0; i < count; ++i) {
        const int s = score(i);
        if (s >= 0)
            scored.append({s, i});
    }
    // With sort texts "b" for index 0 and "a" for index 3, those pairs end as 2, 3, 0. sortText
    // runs again for each tied comparison, so it should be cheap and must answer the same
    // throughout the sort.
    std::stable_sort(scored.begin(), scored.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return sortText(a.second) < sortText(b.second);
    });
    QList<int> out;
    out.reserve(scored.size());
    for (const auto &[s, i] : std::as_const(scored))
        out << i;
    return out;
}

// Only the sign of step counts. With 3 rows, Down from 2 gives 0 and Up from 0 gives 2. A current
// left over from a longer list also lands in range: from 7, Down gives 0 and Up gives 2.
int stepHighlight(int current, int count, int step)
{
    if (count <= 0)
        return -1;
    if (step > 0)
        return current < 0 || current >= count - 1 ? 0 : current + 1;
    return current <= 0 || current >= count ? count - 1 : current - 1;
}

void setUpList(QAbstractItemView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    // Keeps the keyboard in the search box or field while the list is clicked.
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, the view gets mouse moves only while a button is held, and rows could not
    // react to the pointer passing over them.
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    // Rows may differ in height, so each must be measured by itself; SearchPopup::place() adds up
    // the separate heights.
    if (auto *list = qobject_cast<QListView *>(view))
        list->setUniformItemSizes(false);
}

// Only builds the button; connecting its click and deciding when it shows are left to the caller.
QToolButton *clearButton(const QString &objectName, int iconSize, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Clear"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // A child without a cursor of its own takes its parent's, which would be the pointing hand
    // inside a field from frameField.
    button->setCursor(Qt::ArrowCursor);
    button->setIcon(
        icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted), iconSize));
    return button;
}

FieldFrame frameField(QWidget *field, QRgb border, int radius)
{
    // A plain QWidget subclass does not paint a style sheet's background or border without this
    // attribute.
    field->setAttribute(Qt::WA_StyledBackground);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setCursor(Qt::PointingHandCursor);
    // Fixed vertically, so a tall layout around the field does not stretch the box beyond its size
    // hint.
    field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    field->setStyleSheet(controls::boxSheet(controls::selfSelector(field),
                                            tokens::color(tokens::surface), tokens::color(border),
                                            radius));

    FieldFrame frame;
    frame.column = new QVBoxLayout(field);
    frame.column->setContentsMargins(tokens::spacingM, tokens::spacingS / 2, tokens::spacingS,
                                     tokens::spacingS / 2);
    frame.column->setSpacing(0);
    frame.caption = new QLabel(field);
    frame.caption->setTextFormat(Qt::PlainText);
    frame.column->addWidget(frame.caption);
    // Made without a parent; addLayout below hands it to the column, and so to the field. The
    // caller fills it with the field's own widgets.
    frame.row = new QHBoxLayout;
    frame.row->setSpacing(tokens::spacingS);
    frame.column->addLayout(frame.row);
    return frame;
}

// A second call on the same field adds a filter and does not replace the first. Qt asks the latest
// filter first, and an event it acts on does not reach the earlier one.
void openOnActivation(QWidget *field, std::function<void()> open, bool altDown)
{
    new ActivationFilter(field, std::move(open), altDown);
}

} // namespace search_popup

// --- SearchPopupModel ------------------------------------------------------------------------

SearchPopupModel::SearchPopupModel(QObject *parent) : QAbstractListModel(parent) {}

void SearchPopupModel::setReader(Reader reader)
{
    // A new reader can change every answer, so views are told to drop what they hold and read
    // again.
    beginResetModel();
    m_reader = std::move(reader);
    endResetModel();
}

// The reset invalidates the view's indexes, including its current one. Positions are not checked
// here: the reader gets them as given, so they must fit the control's records at the time of
// reading.
void SearchPopupModel::setRows(const QList<int> &sources)
{
    beginResetModel();
    m_rows = sources;
    endResetModel();
}

void SearchPopupModel::setRowCount(int count)
{
    QList<int> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows << i;
    setRows(rows);
}

// Takes a row of the list, not a record position. A row outside the list is ignored, and unlike a
// reset this leaves the view's indexes valid.
void SearchPopupModel::rowChanged(int row)
{
    if (row >= 0 && row < m_rows.size())
        emit dataChanged(index(row), index(row));
}

void SearchPopupModel::allChanged()
{
    // With no rows there is no first or last index to name in the signal.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int SearchPopupModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root index has children, so any real row reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SearchPopupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Translates the list row into the record's position. With rows {5, 2}, row 0 answers 5 for
    // SourceRole and passes 5 to the reader for other roles.
    const int source = m_rows.at(index.row());
    if (role == SourceRole)
        return source;
    // Until a reader is set, rows exist but answer every other role with an empty value.
    return m_reader ? m_reader(source, role) : QVariant();
}

// --- SearchPopup -----------------------------------------------------------------------------

SearchPopup::Options SearchPopup::sheetOptions(const QString &title, const QString &searchHint)
{
    // Fields not set here keep their defaults: the bare look, a filled search box and a body as
    // tall as its content.
    Options o;
    o.grip = true;
    o.header = true;
    o.title = title;
    o.searchBox = true;
    o.searchHint = searchHint;
    o.searchClear = true;
    o.divider = true;
    return o;
}

// Adds the parts from top to bottom, so the order of the blocks is the order on screen. Parts
// switched off leave their pointers null, which later methods check; the body, list, model and
// empty box are made whatever the options.
SearchPopup::SearchPopup(const Options &options, QWidget *parent)
    : QFrame(parent), m_options(options)
{
    setFocusPolicy(Qt::NoFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    if (options.look == Look::Card) {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            controls::boxSheet(QStringLiteral("SearchPopup"), tokens::color(tokens::surface),
                               tokens::color(tokens::border), look::cardRadius, look::cardBorder));
        effects::Shadow shadow;
        shadow.blur = look::cardShadowBlur / 2;
        shadow.offset = QPoint(0, 2);
        shadow.color = tokens::color(look::cardShadow);
        shadow.radius = look::cardRadius;
        effects::addShadow(this, shadow); // painted behind it, no effect

        // Insets the children by the border's width so that they do not paint over the line.
        m_layout->setContentsMargins(look::cardBorder, look::cardBorder, look::cardBorder,
                                     look::cardBorder);
    } else {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    // Header: drag handle, title line, and the search box under them.
    QVBoxLayout *top = m_layout;
    // Either option makes the header widget, but the title and count labels come only with header.
    // With grip alone, m_title and m_count stay null.
    if (options.grip || options.header) {
        m_header = new QWidget(this);
        auto *headerLayout = new QVBoxLayout(m_header);
        headerLayout->setContentsMargins(look::headerPadH, 0, look::headerPadH, tokens::spacingM);
        headerLayout->setSpacing(tokens::spacingS);
        if (options.grip) {
            auto *grip = new QFrame(m_header);
            grip->setFixedSize(look::handleWidth, look::handleHeight);
            grip->setStyleSheet(controls::handleSheet(tokens::color(look::handle)));
            headerLayout->addWidget(grip, 0, Qt::AlignHCenter);
        }
        if (options.header) {
            m_titleRow = new QHBoxLayout;
            m_title = new QLabel(options.title, m_header);
            m_title->setTextFormat(Qt::PlainText);
            m_title->setFont(search_popup::textFont(theme::titleMediumSize, theme::weightSemiBold));
            m_title->setStyleSheet(controls::textColorSheet(tokens::color(tokens::brandBlue)));
            // The stretch gives the title the spare width, which pushes the count and any added
            // buttons to the right end.
            m_titleRow->addWidget(m_title, 1);
            m_count = new QLabel(m_header);
            m_count->setTextFormat(Qt::PlainText);
            m_count->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
            m_titleRow->addWidget(m_count);
            headerLayout->addLayout(m_titleRow);
        }
        m_layout->addWidget(m_header);
        // With a header, the search box goes inside its padding; without one, it goes straight
        // into the panel's layout.
        top = headerLayout;
    }

    if (options.searchBox) {
        m_search = new QLineEdit(this);
        m_search->setPlaceholderText(options.searchHint);
        m_search->addAction(icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted),
                                        options.searchIconSize),
                            QLineEdit::LeadingPosition);
        if (options.searchFill) {
            m_search->setStyleSheet(
                controls::filledSearchSheet(tokens::color(look::searchFill), theme::controlRadius));
        }
        if (options.searchClear) {
            m_searchClear = m_search->addAction(icons::icon(QStringLiteral("close"),
                                                            tokens::color(tokens::textMuted),
                                                            options.searchIconSize),
                                                QLineEdit::TrailingPosition);
            m_searchClear->setToolTip(QStringLiteral("Clear"));
            m_searchClear->setVisible(false);
            // textChanged also fires for text set by code, so the clear icon matches the content
            // however it came about.
            connect(m_search, &QLineEdit::textChanged, m_searchClear,
                    [clear = m_searchClear](const QString &text) {
                        clear->setVisible(!text.isEmpty());
                    });
            // clear() does not emit textEdited, so the empty query has to be announced by hand.
            connect(m_searchClear, &QAction::triggered, this, [this] {
                m_search->clear();
                emit queryChanged(QString());
            });
        }
        // textEdited leaves out setText(), so a control can fill the box without starting a
        // search.
        connect(m_search, &QLineEdit::textEdited, this, &SearchPopup::queryChanged);
        connect(m_search, &QLineEdit::returnPressed, this, &SearchPopup::submitted);
        top->addWidget(m_search);
    }

    if (options.divider) {
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(controls::textColorSheet(tokens::color(tokens::border)));
        m_layout->addWidget(divider);
    }
    // Taken before the body is added, so extras go in above it. With sheetOptions the layout holds
    // the header and the divider here, and the first extra gets position 2.
    m_extrasAt = m_layout->count();

    // Body: the list, the empty message or the spinner.
    m_body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    if (options.bodyHeight > 0)
        m_body->setFixedHeight(options.bodyHeight);

    m_model = new SearchPopupModel(this);
    m_list = new QListView(m_body);
    m_list->setModel(m_model);
    search_popup::setUpList(m_list);
    // Mouse events go to the viewport, not to the list around it. This filter stays on whether the
    // popup floats or not.
    m_list->viewport()->installEventFilter(this);
    bodyLayout->addWidget(m_list, 1);

    m_empty = new QWidget(m_body);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch();
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyIcon->hide();
    emptyLayout->addWidget(m_emptyIcon);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch();
    // The list is the body's first state; the empty box shares its place and is shown only by
    // showEmpty().
    m_empty->hide();
    bodyLayout->addWidget(m_empty, 1);
    m_layout->addWidget(m_body, 1);
    // Takes the room while the body shows nothing.
    m_layout->addStretch(0);
}

SearchPopup::~SearchPopup()
{
    // Takes the filters off while the popup is still whole, before the base class and the children
    // are torn down.
    unfollow();
}

// Made on first request, so a popup that never loads has no spinner. Its box starts hidden, which
// lets a caller fetch and adjust the spinner without changing what the body shows.
Spinner *SearchPopup::spinner()
{
    if (!m_spinner) {
        m_loading = new QWidget(m_body);
        auto *layout = new QVBoxLayout(m_loading);
        m_spinner = new Spinner(m_loading);
        layout->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_loading->hide();
        static_cast<QVBoxLayout *>(m_body->layout())->addWidget(m_loading, 1);
    }
    return m_spinner;
}

// The position moves on with each call, so extras keep the order they were added in: 2, then 3.
// m_extras holds plain pointers that place() reads, so hide an extra that is not wanted; do not
// delete it while the popup lives.
void SearchPopup::addExtra(QWidget *widget)
{
    widget->setParent(this);
    m_layout->insertWidget(m_extrasAt++, widget);
    m_extras << widget;
}

void SearchPopup::setCount(qsizetype shown, qsizetype total)
{
    // Does nothing without a header line. Otherwise 3 and 12 read "3 of 12".
    if (m_count)
        m_count->setText(QStringLiteral("%1 of %2").arg(shown).arg(total));
}

void SearchPopup::showRows()
{
    // showNothing() may have hidden the whole body, in which case showing the list alone would
    // have no effect.
    m_body->show();
    m_empty->hide();
    if (m_loading)
        m_loading->hide();
    m_list->show();
}

void SearchPopup::showEmpty(const QString &text, const QString &icon)
{
    m_body->show();
    m_list->hide();
    if (m_loading)
        m_loading->hide();
    m_emptyText->setText(text);
    // Hides the label when no icon is given, so a picture from an earlier call does not stay above
    // the new text.
    m_emptyIcon->setVisible(!icon.isEmpty());
    if (!icon.isEmpty()) {
        m_emptyIcon->setPixmap(
            icons::icon(icon, tokens::color(tokens::textMuted), look::emptyIconSize)
                .pixmap(look::emptyIconSize, look::emptyIconSize));
    }
    m_empty->show();
}

void SearchPopup::showLoading()
{
    // Makes sure m_loading exists before it is shown below.
    spinner();
    m_body->show();
    m_list->hide();
    m_empty->hide();
    m_loading->show();
}

void SearchPopup::showNothing()
{
    m_list->hide();
    m_empty->hide();
    if (m_loading)
        m_loading->hide();
    // A fixed-height body keeps its room; otherwise the stretch below takes it.
    m_body->setVisible(m_options.bodyHeight > 0);
}

SheetHost *SearchPopup::openSheet(QWidget *over, const SheetOptions &options)
{
    SheetHost *sheet = SheetHost::open(over ? over->window() : nullptr, this, options);
    // The sheet must be tested first: when it is null the popup is already deleted, and reading
    // m_search would touch freed memory. For the same reason a caller must drop its pointer after
    // a null result.
    if (sheet && m_search)
        m_search->setFocus(Qt::PopupFocusReason);
    return sheet;
}

// Has no effect when the popup is not in a sheet, so a floating popup is closed with hidePopup()
// instead.
void SearchPopup::finish(const QVariant &result)
{
    if (SheetHost *sheet = SheetHost::of(this))
        sheet->done(result);
}

void SearchPopup::showUnder(QWidget *anchor, const Placement &placement)
{
    if (!anchor)
        return;
    QWidget *window = anchor->window();
    // The window is compared as well as the anchor, since the same field can have moved to another
    // window.
    if (m_anchor != anchor || parentWidget() != window) {
        // Must come before the anchor changes: while m_following is set, follow() returns at once
        // and the new anchor would go unwatched.
        unfollow();
        m_anchor = anchor;
        if (parentWidget() != window)
            setParent(window);
    }
    m_placement = placement;
    // Placed before it is shown, so the popup does not first appear at an old position or size. A
    // change of parent also hides a widget, so the check below shows it again.
    place();
    if (!isVisible()) {
        show();
        raise();
    }
    follow();
}

void SearchPopup::place()
{
    QWidget *window = parentWidget();
    if (!window || !m_anchor)
        return;
    // Rows, the parts above them, the layout's margins and the frame.
    const QMargins margins = m_layout->contentsMargins();
    // A card's border is counted on top of the margins that make room for it: 1 + 1 + 2 gives 4 px
    // before any content.
    int h = margins.top() + margins.bottom() +
            (m_options.look == Look::Card ? 2 * look::cardBorder : 0);
    // isVisibleTo asks whether the part would show along with the popup. isVisible would be false
    // here before the first show, and the height would come out short.
    if (m_header && m_header->isVisibleTo(this))
        h += m_header->sizeHint().height();
    for (QWidget *extra : std::as_const(m_extras)) {
        if (extra->isVisibleTo(this))
            h += extra->sizeHint().height();
    }
    // The view may put off its layout after a model change; this runs it now, before the rows are
    // measured.
    m_list->doItemsLayout();
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r)
        h += m_list->sizeHintForRow(r);
    // With 4 px of frame and three rows of 48 the height is 148; a cap of 120 cuts it to 120 and
    // the list scrolls.
    if (m_placement.maxHeight > 0)
        h = std::min(h, m_placement.maxHeight);
    const int width = m_placement.width > 0 ? m_placement.width : m_anchor->width();
    // mapTo needs window to be a parent of the anchor, which showUnder() sees to. An anchor at
    // (20, 100), 40 high, with a gap of 4 puts the popup at (20, 144).
    const QPoint at = m_anchor->mapTo(window, QPoint(0, m_anchor->height() + m_placement.gap));
    setGeometry(at.x(), at.y(), width, h);
    raise();
}

// Keeps m_anchor, so showing it again under the same field in the same window skips the change of
// parent and only places, shows and follows.
void SearchPopup::hidePopup()
{
    unfollow();
    hide();
}

void SearchPopup::follow()
{
    // Stops a repeated showUnder() from listing the same widgets twice.
    if (m_following || !m_anchor)
        return;
    m_following = true;
    // Parents are watched too, because moving or hiding one of them moves or hides the anchor
    // without the anchor's own position changing.
    for (QWidget *w = m_anchor; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_followed << w;
        if (w->isWindow())
            break;
    }
    // Presses outside can land on any widget, so they are caught at the application.
    qApp->installEventFilter(this);
}

void SearchPopup::unfollow()
{
    if (!m_following)
        return;
    m_following = false;
    qApp->removeEventFilter(this);
    // A watched widget may have been deleted since follow(); its pointer is then null and there is
    // no filter left to remove.
    for (const QPointer<QWidget> &w : std::as_const(m_followed)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_followed.clear();
}

void SearchPopup::mousePressEvent(QMouseEvent *event)
{
    // While floating, a press on the popup's own background (a header, a note) stays in the
    // popup: passed on to the window it would read as a press outside.
    if (m_following)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

// True for the anchor itself as well as its parents up to the window, as follow() recorded them.
bool SearchPopup::isAnchorAncestor(QObject *object) const
{
    for (const QPointer<QWidget> &w : m_followed) {
        if (w == object)
            return true;
    }
    return false;
}

bool SearchPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Recorded before the m_following check, so lastRelease() also works in a sheet or dialog. The
    // event is only noted and still reaches the list.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease)
        m_lastRelease = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (!m_following)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (isAnchorAncestor(watched))
            place();
        break;
    case QEvent::Hide:
        if (isAnchorAncestor(watched))
            emit anchorHidden();
        break;
    case QEvent::MouseButtonPress: {
        // The application filter also sees the press on its way to the native window object, which
        // is no widget; the cast skips that one.
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !m_anchor)
            break;
        // isAncestorOf is false for a widget and itself, so the anchor and the popup are compared
        // separately.
        const bool inside =
            w == m_anchor || m_anchor->isAncestorOf(w) || w == this || isAncestorOf(w);
        if (!inside)
            emit clickedOutside();
        break;
    }
    default:
        break;
    }
    // The filter only watches: a press that closes the popup still does its normal work on the
    // widget it hit.
    return false;
}
