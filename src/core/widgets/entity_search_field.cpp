/*
 * A field for choosing one entity from a list, and the bottom sheet that searches the list. The
 * field keeps the options and the chosen id, and refresh() derives its look from them. Activating
 * it runs open(), which awaits showEntityPicker(); the sheet ranks its rows through rankOptions()
 * at each query and ends with an id, an empty string for clearing, or no value. choose() stores
 * the outcome and emits changed(). Rows and chip both draw through paintHighlightedText(), which
 * needs a query already trimmed and lower-cased.
 */
#include "core/widgets/entity_search_field.h"

#include "core/async.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/search_popup.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace {

// Look of the field, the chip, the avatar and the picker rows.
namespace look {
constexpr QRgb selectedTint = tokens::brandGreen; // chosen row at 8 %, check icon in full
constexpr qreal selectedTintOpacity = 0.08;
constexpr qreal chipTintOpacity = 0.08;
constexpr qreal avatarTintOpacity = 0.10;
constexpr QRgb separator = tokens::border;
constexpr qreal nameSize = 13.5;
constexpr qreal chipTextSize = 11;
constexpr qreal chipLetterSpacing = 0.3;
constexpr int chipPadH = 6;
constexpr int chipPadV = 2;
constexpr int chipRadius = 4;
constexpr int avatarSize = 30;
constexpr qreal avatarTextSize = 12;
constexpr int rowPadH = 16;
constexpr int rowPadV = 10;
constexpr int rowGap = 12;
constexpr int rowLineGap = 4;
constexpr int checkSize = 20;
constexpr int fieldRadius = 4;
constexpr int iconSize = 20;
constexpr qreal sheetHeightFactor = 0.85;
} // namespace look

using search_popup::textFont;

// The form in which queries are compared: score() and highlightRange() lower-case the option's
// text but not the query, so a raw query with capitals would find nothing.
QString lowerTrimmed(const QString &text)
{
    return text.trimmed().toLower();
}

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

// Roles of the picker's rows.
enum Role { CodeRole = Qt::UserRole + 1, SelectedRole, QueryRole, IdRole };

// Paints a picker row from the model's roles alone: initials at the left, the name over the code
// chip, a check at the right of the chosen row. sizeHint() and paint() stack the same parts with
// the same gaps, so a change to one layout has to be made in the other.
class EntityRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The taller of text block and avatar sets the height. A name 16 high and a chip 17 high make
    // 16 + 4 + 17 = 37, more than the avatar's 30, so the row is 37 + 2 * 10 = 57; without a code
    // the avatar decides and the row is 50.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int nameHeight = QFontMetrics(textFont(look::nameSize)).height();
        const QString code = index.data(CodeRole).toString();
        int h = nameHeight;
        if (!code.isEmpty())
            h += look::rowLineGap + CodeChip::sizeFor(code).height();
        h = std::max(h, look::avatarSize);
        return {option.rect.width(), h + 2 * look::rowPadV};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const bool selected = index.data(SelectedRole).toBool();
        if (selected)
            p->fillRect(r, tokens::color(look::selectedTint, look::selectedTintOpacity));

        // Avatar
        const QRect avatar(r.left() + look::rowPadH, r.center().y() - look::avatarSize / 2,
                           look::avatarSize, look::avatarSize);
        p->setPen(Qt::NoPen);
        p->setBrush(tokens::color(tokens::brandBlue, look::avatarTintOpacity));
        p->drawEllipse(avatar);
        p->setPen(tokens::color(tokens::brandBlue));
        p->setFont(textFont(look::avatarTextSize, theme::weightBold));
        p->drawText(avatar, Qt::AlignCenter,
                    entityInitials(index.data(Qt::ToolTipRole).toString()));

        // Name and code
        const QString query = index.data(QueryRole).toString();
        const QString code = index.data(CodeRole).toString();
        const int textLeft = avatar.right() + look::rowGap;
        // Only the chosen row gives up room for the check: 20 for the icon and 12 for the gap, so
        // its text is 32 pixels narrower.
        const int textRight =
            r.right() - look::rowPadH - (selected ? look::checkSize + look::rowGap : 0);
        const QFont nameFont = textFont(look::nameSize, theme::weightMedium);
        QFont boldName = nameFont;
        boldName.setWeight(QFont::Bold);
        const int nameHeight = QFontMetrics(nameFont).height();
        const QSize chip = code.isEmpty() ? QSize() : CodeChip::sizeFor(code);
        const int block = nameHeight + (code.isEmpty() ? 0 : look::rowLineGap + chip.height());
        // Name and chip are centred as one block; without a code the name is centred alone.
        const int top = r.center().y() - block / 2;
        paintHighlightedText(p, QRect(textLeft, top, textRight - textLeft, nameHeight),
                             index.data().toString(), query, nameFont,
                             tokens::color(tokens::textPrimary), boldName,
                             tokens::color(tokens::brandBlue));
        if (!code.isEmpty())
            CodeChip::paint(p, QPoint(textLeft, top + nameHeight + look::rowLineGap), code, query);

        if (selected) {
            const QRect check(r.right() - look::rowPadH - look::checkSize,
                              r.center().y() - look::checkSize / 2, look::checkSize,
                              look::checkSize);
            icons::icon(QStringLiteral("check_circle"), tokens::color(look::selectedTint),
                        look::checkSize)
                .paint(p, check);
        }

        // Thin line under the row, starting after the avatar.
        p->setPen(QPen(tokens::color(look::separator), 1));
        p->drawLine(textLeft, r.bottom(), r.right(), r.bottom());
        p->restore();
    }
};

// The sheet's content: header, search box, ranked rows or the empty message.
class EntityPickerSheet : public SearchPopup
{
public:
    EntityPickerSheet(const QString &emptyMessage, const QList<EntityOption> &options,
                      const QString &label, const std::optional<QString> &selectedId)
        : SearchPopup(sheetOptions(QStringLiteral("Select ") + label,
                                   QStringLiteral("Search by code or name"))),
          m_options(options), m_selectedId(selectedId), m_label(label), m_emptyMessage(emptyMessage)
    {
        setObjectName(QStringLiteral("entityPicker"));
        titleLabel()->setObjectName(QStringLiteral("entityPickerTitle"));
        countLabel()->setObjectName(QStringLiteral("entityPickerCount"));
        searchBox()->setObjectName(QStringLiteral("entitySearch"));
        searchClearAction()->setObjectName(QStringLiteral("entitySearchClear"));
        list()->setObjectName(QStringLiteral("entityList"));
        emptyBox()->setObjectName(QStringLiteral("entityEmpty"));
        emptyText()->setObjectName(QStringLiteral("entityEmptyText"));
        // Offered whenever an id is set, even one that no option carries. It finishes with an
        // empty string, which is still a result, unlike a sheet closed without one, and choose()
        // reads it as no choice.
        if (selectedId.has_value()) {
            auto *clear = new QPushButton(QStringLiteral("Clear"), this);
            clear->setObjectName(QStringLiteral("entityPickerClear"));
            clear->setProperty(theme::variantProperty, theme::variantText);
            connect(clear, &QPushButton::clicked, this, [this] { finish(QString()); });
            titleRow()->addWidget(clear);
        }
        connect(this, &SearchPopup::queryChanged, this, [this](const QString &t) { onQuery(t); });
        // Submitting takes the first row shown: the best match, or the first option as given while
        // the query is empty. Without a match nothing happens and the sheet stays open.
        connect(this, &SearchPopup::submitted, this, [this] {
            if (!m_matches.isEmpty())
                finish(m_options.at(m_matches.first()).id);
        });

        // The number passed in is an index into m_options, not a row: the rows are the indices
        // that onQuery() gives to setRows(). They stay valid because m_options does not change
        // after construction.
        model()->setReader([this](int option, int role) -> QVariant {
            const EntityOption &o = m_options.at(option);
            switch (role) {
            case Qt::DisplayRole:
                return shownName(o.name);
            // The raw name, since the delegate takes the avatar's initials from this role; the
            // display text would give an unnamed entity letters from "(no name)".
            case Qt::ToolTipRole:
                return o.name;
            case CodeRole:
                return o.code;
            case IdRole:
                return o.id;
            case SelectedRole:
                return m_selectedId.has_value() && *m_selectedId == o.id;
            case QueryRole:
                return m_query;
            default:
                return {};
            }
        });
        list()->setItemDelegate(new EntityRowDelegate(list()));
        connect(list(), &QListView::clicked, this,
                [this](const QModelIndex &index) { finish(index.data(IdRole).toString()); });

        // Shows the full list before anything is typed. It comes last because the rows need the
        // reader and the delegate.
        onQuery(QString());
    }

private:
    void onQuery(const QString &query)
    {
        m_matches = EntitySearchField::rankOptions(query, m_options);
        // Set before the rows change, as they read it through QueryRole when painted; the other
        // way round they could show the previous query's bold part.
        m_query = lowerTrimmed(query);
        model()->setRows(m_matches);
        setCount(m_matches.size(), m_options.size());
        // Having no options at all and having none that match are told apart, each with its own
        // message and icon. The two-argument arg() fills both places in one pass, so a "%2" inside
        // the label is not replaced by the query.
        if (!m_matches.isEmpty())
            showRows();
        else if (m_options.isEmpty())
            showEmpty(m_emptyMessage, QStringLiteral("inbox"));
        else
            showEmpty(
                QStringLiteral("No %1 matches \"%2\"").arg(m_label.toLower(), query.trimmed()),
                QStringLiteral("search_off"));
    }

    QList<EntityOption> m_options;
    std::optional<QString> m_selectedId;
    QString m_label;
    QString m_emptyMessage;
    QString m_query; // trimmed and lower-cased, for the rows' bold part
    // Indices into m_options, in the order shown.
    QList<int> m_matches;
};

} // namespace

// ---------------------------------------------------------------------------------------------

QString EntityOption::haystack() const
{
    // Code and name are joined so that the words of one query may be found partly in each. The
    // space between them stops a match across the seam: code "AB" and name "Cat" give "ab cat ",
    // which does not contain "bc".
    return (code + QLatin1Char(' ') + name + QLatin1Char(' ')).toLower();
}

// Finds the first occurrence only; query must be lower-case already. "Blue Harbor" with "har"
// gives start 5 and length 3.
TextHighlight highlightRange(const QString &text, const QString &query)
{
    if (query.isEmpty())
        return {};
    const QString lower = text.toLower();
    if (lower.size() != text.size())
        return {};
    const qsizetype at = lower.indexOf(query);
    if (at < 0)
        return {};
    return {at, query.size()};
}

// Draws the text before the match, the match and the rest side by side, each measured in its own
// font. The first piece that does not fit is elided and ends the line. In a rect 100 wide, pieces
// of 40, 30 and 50 start at 0, 40 and 70, and the last is cut to 30.
void paintHighlightedText(QPainter *painter, const QRect &rect, const QString &text,
                          const QString &query, const QFont &font, const QColor &color,
                          const QFont &matchFont, const QColor &matchColor)
{
    const TextHighlight h = highlightRange(text, query);
    struct Piece
    {
        QString text;
        bool match;
    };
    QList<Piece> pieces;
    if (h.isValid()) {
        pieces = {{text.left(h.start), false},
                  {text.mid(h.start, h.length), true},
                  {text.mid(h.start + h.length), false}};
    } else {
        pieces = {{text, false}};
    }
    painter->save();
    painter->setClipRect(rect);
    int x = rect.left();
    // QRect::right() is the last pixel inside the rect, so one is added to get the edge that
    // widths are compared with.
    const int right = rect.right() + 1;
    for (const Piece &piece : std::as_const(pieces)) {
        // A match at the very start or end leaves an empty piece beside it.
        if (piece.text.isEmpty())
            continue;
        const QFont &f = piece.match ? matchFont : font;
        const QFontMetrics fm(f);
        QString shown = piece.text;
        int width = fm.horizontalAdvance(shown);
        const bool cut = x + width > right;
        if (cut) {
            shown = fm.elidedText(shown, Qt::ElideRight, right - x);
            width = fm.horizontalAdvance(shown);
        }
        painter->setFont(f);
        painter->setPen(piece.match ? matchColor : color);
        painter->drawText(QRect(x, rect.top(), width, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += width;
        if (cut)
            break;
    }
    painter->restore();
}

// First letters of the first two words, in capitals: the words "north", "gate" and "depot" give
// "NG", the single word "north" gives "N", and no words give "?".
QString entityInitials(const QString &name)
{
    const QStringList parts = search_popup::queryWords(name.trimmed());
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts.first().left(1).toUpper();
    return (parts.at(0).left(1) + parts.at(1).left(1)).toUpper();
}

// --- CodeChip --------------------------------------------------------------------------------

namespace {

// Measuring and drawing both take their font from here; letter spacing set in only one of them
// would make the chip too narrow or too wide for its text.
QFont chipFont(bool bold)
{
    QFont f = textFont(look::chipTextSize, bold ? theme::weightBold : theme::weightSemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, look::chipLetterSpacing);
    return f;
}

} // namespace

CodeChip::CodeChip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("codeChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CodeChip::setCode(const QString &code)
{
    m_code = code;
    updateGeometry();
    update();
}

// Needs a repaint but no new layout, because the size does not depend on the query.
void CodeChip::setQuery(const QString &query)
{
    m_query = query;
    update();
}

QSize CodeChip::sizeHint() const
{
    return sizeFor(m_code);
}

QSize CodeChip::minimumSizeHint() const
{
    return sizeFor(m_code);
}

// Measured in bold throughout, so the chip keeps its width when a match turns part of the code
// bold. A code 40 wide in bold gives 40 + 2 * 6 = 52.
QSize CodeChip::sizeFor(const QString &code)
{
    const QFontMetrics bold(chipFont(true));
    return {bold.horizontalAdvance(code) + 2 * look::chipPadH, bold.height() + 2 * look::chipPadV};
}

// Static, so that the row delegate can draw the same chip as the widget without creating a widget
// for each row.
void CodeChip::paint(QPainter *painter, const QPoint &topLeft, const QString &code,
                     const QString &query)
{
    const QRect box(topLeft, sizeFor(code));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tokens::color(tokens::brandBlue, look::chipTintOpacity));
    painter->drawRoundedRect(box, look::chipRadius, look::chipRadius);
    const QColor blue = tokens::color(tokens::brandBlue);
    // The text may run 2 pixels into the right padding: a box of 52 leaves it 52 - 6 - 4 = 42 for
    // a code measured at 40. This slack takes up rounding when the pieces are measured one by one,
    // which could otherwise bring in an ellipsis.
    paintHighlightedText(painter, box.adjusted(look::chipPadH, 0, -look::chipPadH + 2, 0), code,
                         query, chipFont(false), blue, chipFont(true), blue);
    painter->restore();
}

void CodeChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(&p, QPoint(0, 0), m_code, m_query);
}

// --- EntitySearchField -----------------------------------------------------------------------

EntitySearchField::EntitySearchField(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("entitySearchField"));
    const search_popup::FieldFrame frame =
        search_popup::frameField(this, tokens::border, look::fieldRadius);
    m_caption = frame.caption;
    m_caption->setObjectName(QStringLiteral("entityLabel"));
    QHBoxLayout *row = frame.row;
    auto *searchIcon = new QLabel(this);
    searchIcon->setPixmap(
        icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted), look::iconSize)
            .pixmap(look::iconSize, look::iconSize));
    row->addWidget(searchIcon);

    // Hint and name take turns in this row, as refresh() shows one or the other. Both have stretch
    // 1, so whichever is visible pushes the icons after it to the right edge.
    m_placeholder = new QLabel(this);
    m_placeholder->setObjectName(QStringLiteral("entityHint"));
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
    row->addWidget(m_placeholder, 1);

    m_chip = new CodeChip(this);
    row->addWidget(m_chip);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("entityName"));
    // Plain text, so that a name containing markup shows as it is written.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(textFont(theme::bodyMediumSize, theme::weightMedium));
    // Ignored keeps the name's length out of the layout: a long name is cut at the label's edge
    // and does not widen the field.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_name, 1);

    m_spinner = new Spinner(this);
    m_spinner->setObjectName(QStringLiteral("entitySpinner"));
    m_spinner->setDiameter(look::iconSize - 4);
    row->addWidget(m_spinner);
    m_expand = new QLabel(this);
    m_expand->setObjectName(QStringLiteral("entityExpand"));
    m_expand->setPixmap(
        icons::icon(QStringLiteral("expand_more"), tokens::color(tokens::textMuted), look::iconSize)
            .pixmap(look::iconSize, look::iconSize));
    row->addWidget(m_expand);
    m_clear = search_popup::clearButton(QStringLiteral("entityClear"), look::iconSize, this);
    connect(m_clear, &QToolButton::clicked, this, [this] { choose(std::nullopt); });
    row->addWidget(m_clear);

    // The activation handler cannot await the coroutine, so its task is passed to detach().
    search_popup::openOnActivation(this, [this] { detach(open()); });
    // Sets the first visibility of the parts, before any setter has been called.
    refresh();
}

void EntitySearchField::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

void EntitySearchField::setOptions(const QList<EntityOption> &options)
{
    m_options = options;
    refresh();
}

// Sets the choice without emitting changed(), so an owner may call it from its handler of that
// signal without a loop. The id may arrive before its option: the field looks empty until
// setOptions() brings a match.
void EntitySearchField::setSelectedId(const std::optional<QString> &id)
{
    m_selectedId = id;
    refresh();
}

void EntitySearchField::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

// Loading puts the spinner in place of the arrow or the clear button and keeps open() from showing
// the sheet. A choice already made stays visible.
void EntitySearchField::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
}

// Nothing to refresh: the text is read when the sheet opens, and a sheet already open keeps the
// one it was given.
void EntitySearchField::setEmptyText(const QString &text)
{
    m_emptyText = text;
}

// Looks the id up in the current options. An id that none of them has gives no value, just like no
// choice; of several options with the same id the first is taken.
std::optional<EntityOption> EntitySearchField::selectedOption() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const EntityOption &o : m_options) {
        if (o.id == *m_selectedId)
            return o;
    }
    return std::nullopt;
}

// The look follows the option found, not the id held, so an id missing from the options leaves the
// hint showing and the clear button hidden.
void EntitySearchField::refresh()
{
    const std::optional<EntityOption> chosen = selectedOption();
    m_caption->setText(m_label);
    const bool floating = chosen.has_value();
    QFont captionFont =
        textFont(theme::labelMediumSize, floating ? theme::weightSemiBold : theme::weightRegular);
    m_caption->setFont(captionFont);
    m_caption->setStyleSheet(
        controls::textColorSheet(tokens::color(floating ? tokens::brandBlue : tokens::textMuted)));

    m_placeholder->setVisible(!chosen);
    m_placeholder->setText(m_loading ? QStringLiteral("Loading...") : m_hint);
    m_chip->setVisible(chosen && !chosen->code.isEmpty());
    m_name->setVisible(chosen.has_value());
    // With no choice the chip and the name keep their last text, which does not show because both
    // were hidden above.
    if (chosen) {
        m_chip->setCode(chosen->code);
        m_name->setText(chosen->name);
    }
    // Exactly one of the three is visible: the spinner while loading, otherwise the arrow without
    // a choice and the clear button with one.
    m_spinner->setVisible(m_loading);
    m_expand->setVisible(!m_loading && !chosen);
    m_clear->setVisible(!m_loading && chosen.has_value());
    setCursor(m_loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Stores the choice and updates the look before emitting, so a handler that reads the field finds
// the new state. The signal goes out even when the same id is chosen again, and carries an empty
// string for no choice.
void EntitySearchField::choose(const std::optional<QString> &id)
{
    // An empty id reads as clearing the choice.
    const std::optional<QString> value =
        id && !id->isEmpty() ? id : std::optional<QString>(std::nullopt);
    m_selectedId = value;
    refresh();
    emit changed(value.value_or(QString()));
}

QCoro::Task<> EntitySearchField::open()
{
    if (m_loading)
        co_return;
    // The field may be destroyed while the sheet is open. After the co_await no member may be
    // touched until this pointer has been checked.
    QPointer<EntitySearchField> self(this);
    const std::optional<QString> result =
        co_await showEntityPicker(this, m_emptyText, m_options, m_label, m_selectedId);
    // No value means that nothing was picked and the old choice stays; an empty string passes this
    // test and clears it in choose().
    if (!self || !result)
        co_return;
    choose(*result);
}

// Returns indices into options, so they hold only for the same list. The query may be raw, as it
// is trimmed and lower-cased here. An empty one returns every index in the given order, without
// scoring.
QList<int> EntitySearchField::rankOptions(const QString &query, const QList<EntityOption> &options)
{
    const QString q = lowerTrimmed(query);
    QList<int> all;
    if (q.isEmpty()) {
        for (int i = 0; i < options.size(); ++i)
            all << i;
        return all;
    }
    const QStringList tokens = search_popup::queryWords(q);
    return search_popup::rank(
        int(options.size()), [&](int i) { return score(options.at(i), q, tokens); },
        [&](int i) { return options.at(i).name; });
}

// A smaller number is a closer match and -1 is none. The first test that holds decides, so the
// order of the tests is the ranking. For code "AB12" and name "North Gate": "ab12" gives 0, "ab"
// 1, "nor" 2, "gate" 3, "b1" 4, "ort" 5, "gate ab" 6 and "xy" -1.
int EntitySearchField::score(const EntityOption &option, const QString &q,
                             const QStringList &tokens)
{
    const QString c = option.code.toLower();
    const QString n = option.name.toLower();
    if (c == q)
        return 0;
    if (c.startsWith(q))
        return 1;
    if (n.startsWith(q))
        return 2;
    if (search_popup::startsWord(n, q))
        return 3;
    if (c.contains(q))
        return 4;
    if (n.contains(q))
        return 5;
    // One word alone has already failed the contains tests above. The size test also keeps an
    // empty word list out, for which all_of would be true and every option would match.
    if (tokens.size() >= 2) {
        const QString h = option.haystack();
        const bool all = std::all_of(tokens.begin(), tokens.end(),
                                     [&](const QString &t) { return h.contains(t); });
        if (all)
            return 6;
    }
    return -1;
}

// Gives the picked id, an empty string for clearing, or no value when there is no parent, no sheet
// or no pick. The texts, options and id are taken by value: a coroutine keeps such parameters in
// its own frame, while references could outlive what they point to once it is suspended.
QCoro::Task<std::optional<QString>> showEntityPicker(QWidget *parent, QString emptyText,
                                                     QList<EntityOption> options, QString label,
                                                     std::optional<QString> selectedId)
{
    if (!parent)
        co_return std::nullopt;
    auto *content = new EntityPickerSheet(emptyText, options, label, selectedId);
    SheetHost::Options sheetOptions;
    sheetOptions.side = SheetSide::Bottom;
    sheetOptions.width = tokens::sheetMaxWidth;
    sheetOptions.heightFactor = look::sheetHeightFactor;
    SheetHost *sheet = content->openSheet(parent, sheetOptions);
    if (!sheet)
        co_return std::nullopt;
    const QVariant result = co_await sheet->result();
    // Tests the variant and not the string, because an empty string is the valid result of
    // clearing.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}
