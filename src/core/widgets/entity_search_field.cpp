#include "core/widgets/entity_search_field.h"

#include "core/async.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Look of the field, the chip, the avatar and the picker rows.
namespace look {
constexpr QRgb selectedTint = tokens::brandGreen; // chosen row at 8 %, check icon in full
constexpr qreal selectedTintOpacity = 0.08;
constexpr qreal chipTintOpacity = 0.08;
constexpr qreal avatarTintOpacity = 0.10;
constexpr QRgb separator = tokens::border;
constexpr QRgb searchFill = 0xFFF1F5F9; // light grey of the search box
constexpr QRgb handle = 0xFFCBD5E1;     // drag handle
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
constexpr int handleWidth = 40;
constexpr int handleHeight = 4;
constexpr int iconSize = 20;
constexpr qreal sheetHeightFactor = 0.85;
} // namespace look

QFont textFont(qreal size, int weight = theme::weightRegular)
{
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QString lowerTrimmed(const QString &text)
{
    return text.trimmed().toLower();
}

QStringList tokensOf(const QString &q)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return q.split(blanks, Qt::SkipEmptyParts);
}

// "\b" + q: q at the start of a word, word characters being ASCII letters, digits and "_".
QRegularExpression wordStart(const QString &q)
{
    return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(q));
}

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

// Rows of the picker: indexes into the options, in match order.
class EntityMatchModel : public QAbstractListModel
{
public:
    enum Role { CodeRole = Qt::UserRole + 1, SelectedRole, QueryRole, IdRole };

    explicit EntityMatchModel(QObject *parent) : QAbstractListModel(parent) {}

    void setOptions(const QList<EntityOption> &options, const std::optional<QString> &selectedId)
    {
        beginResetModel();
        m_options = options;
        m_selectedId = selectedId;
        endResetModel();
    }

    void setMatches(const QList<int> &rows, const QString &query)
    {
        beginResetModel();
        m_rows = rows;
        m_query = query;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const EntityOption &o = m_options.at(m_rows.at(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return shownName(o.name);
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
    }

private:
    QList<EntityOption> m_options;
    std::optional<QString> m_selectedId;
    QList<int> m_rows;
    QString m_query;
};

class EntityRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int nameHeight = QFontMetrics(textFont(look::nameSize)).height();
        const QString code = index.data(EntityMatchModel::CodeRole).toString();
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
        const bool selected = index.data(EntityMatchModel::SelectedRole).toBool();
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
        const QString query = index.data(EntityMatchModel::QueryRole).toString();
        const QString code = index.data(EntityMatchModel::CodeRole).toString();
        const int textLeft = avatar.right() + look::rowGap;
        const int textRight =
            r.right() - look::rowPadH - (selected ? look::checkSize + look::rowGap : 0);
        const QFont nameFont = textFont(look::nameSize, theme::weightMedium);
        QFont boldName = nameFont;
        boldName.setWeight(QFont::Bold);
        const int nameHeight = QFontMetrics(nameFont).height();
        const QSize chip = code.isEmpty() ? QSize() : CodeChip::sizeFor(code);
        const int block = nameHeight + (code.isEmpty() ? 0 : look::rowLineGap + chip.height());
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
class EntityPickerSheet : public QWidget
{
public:
    EntityPickerSheet(const QString &emptyText, const QList<EntityOption> &options,
                      const QString &label, const std::optional<QString> &selectedId)
        : m_options(options), m_label(label), m_emptyMessage(emptyText)
    {
        setObjectName(QStringLiteral("entityPicker"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *header = new QWidget(this);
        auto *headerLayout = new QVBoxLayout(header);
        headerLayout->setContentsMargins(tokens::spacingL - 8, 0, tokens::spacingL - 8,
                                         tokens::spacingM);
        headerLayout->setSpacing(tokens::spacingS);
        auto *handle = new QFrame(header);
        handle->setFixedSize(look::handleWidth, look::handleHeight);
        handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                                  .arg(tokens::color(look::handle).name()));
        headerLayout->addWidget(handle, 0, Qt::AlignHCenter);

        auto *titleRow = new QHBoxLayout;
        auto *title = new QLabel(QStringLiteral("Select ") + label, header);
        title->setObjectName(QStringLiteral("entityPickerTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(textFont(theme::titleMediumSize, theme::weightSemiBold));
        title->setStyleSheet(
            QStringLiteral("color: %1;").arg(tokens::color(tokens::brandBlue).name()));
        titleRow->addWidget(title, 1);
        m_count = new QLabel(header);
        m_count->setObjectName(QStringLiteral("entityPickerCount"));
        m_count->setTextFormat(Qt::PlainText);
        m_count->setStyleSheet(
            QStringLiteral("color: %1;").arg(tokens::color(tokens::textMuted).name()));
        titleRow->addWidget(m_count);
        if (selectedId.has_value()) {
            auto *clear = new QPushButton(QStringLiteral("Clear"), header);
            clear->setObjectName(QStringLiteral("entityPickerClear"));
            clear->setProperty(theme::variantProperty, theme::variantText);
            connect(clear, &QPushButton::clicked, this, [this] { finish(QString()); });
            titleRow->addWidget(clear);
        }
        headerLayout->addLayout(titleRow);

        m_search = new QLineEdit(header);
        m_search->setObjectName(QStringLiteral("entitySearch"));
        m_search->setPlaceholderText(QStringLiteral("Search by code or name"));
        m_search->addAction(
            icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted), look::iconSize),
            QLineEdit::LeadingPosition);
        m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; "
                                               "border-radius: %2px; padding: 8px; }")
                                    .arg(tokens::color(look::searchFill).name())
                                    .arg(theme::controlRadius));
        m_clearQuery = m_search->addAction(
            icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted), look::iconSize),
            QLineEdit::TrailingPosition);
        m_clearQuery->setObjectName(QStringLiteral("entitySearchClear"));
        m_clearQuery->setToolTip(QStringLiteral("Clear"));
        m_clearQuery->setVisible(false);
        connect(m_clearQuery, &QAction::triggered, this, [this] {
            m_search->clear();
            onQuery(QString());
        });
        connect(m_search, &QLineEdit::textEdited, this, [this](const QString &t) { onQuery(t); });
        connect(m_search, &QLineEdit::returnPressed, this, [this] {
            if (!m_matches.isEmpty())
                finish(m_options.at(m_matches.first()).id);
        });
        headerLayout->addWidget(m_search);
        layout->addWidget(header);

        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(
            QStringLiteral("color: %1;").arg(tokens::color(look::separator).name()));
        layout->addWidget(divider);

        m_model = new EntityMatchModel(this);
        m_model->setOptions(options, selectedId);
        m_list = new QListView(this);
        m_list->setObjectName(QStringLiteral("entityList"));
        m_list->setModel(m_model);
        m_list->setItemDelegate(new EntityRowDelegate(m_list));
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setUniformItemSizes(false);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setMouseTracking(true);
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
            finish(index.data(EntityMatchModel::IdRole).toString());
        });
        layout->addWidget(m_list, 1);

        m_empty = new QWidget(this);
        m_empty->setObjectName(QStringLiteral("entityEmpty"));
        auto *emptyLayout = new QVBoxLayout(m_empty);
        emptyLayout->addStretch();
        m_emptyIcon = new QLabel(m_empty);
        m_emptyIcon->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(m_emptyIcon);
        m_emptyLabel = new QLabel(m_empty);
        m_emptyLabel->setObjectName(QStringLiteral("entityEmptyText"));
        m_emptyLabel->setTextFormat(Qt::PlainText);
        m_emptyLabel->setAlignment(Qt::AlignCenter);
        m_emptyLabel->setWordWrap(true);
        m_emptyLabel->setStyleSheet(
            QStringLiteral("color: %1;").arg(tokens::color(tokens::textMuted).name()));
        emptyLayout->addWidget(m_emptyLabel);
        emptyLayout->addStretch();
        layout->addWidget(m_empty, 1);

        onQuery(QString());
    }

    QLineEdit *search() const { return m_search; }

private:
    void onQuery(const QString &query)
    {
        m_query = query;
        m_clearQuery->setVisible(!query.isEmpty());
        m_matches = EntitySearchField::rankOptions(query, m_options);
        m_model->setMatches(m_matches, lowerTrimmed(query));
        m_count->setText(QStringLiteral("%1 of %2").arg(m_matches.size()).arg(m_options.size()));
        const bool none = m_matches.isEmpty();
        m_list->setVisible(!none);
        m_empty->setVisible(none);
        if (!none)
            return;
        const bool noOptions = m_options.isEmpty();
        const QString icon = noOptions ? QStringLiteral("inbox") : QStringLiteral("search_off");
        m_emptyIcon->setPixmap(
            icons::icon(icon, tokens::color(tokens::textMuted), 2 * look::iconSize)
                .pixmap(2 * look::iconSize, 2 * look::iconSize));
        m_emptyLabel->setText(
            noOptions
                ? m_emptyMessage
                : QStringLiteral("No %1 matches \"%2\"").arg(m_label.toLower(), query.trimmed()));
    }

    void finish(const QString &id)
    {
        if (SheetHost *sheet = SheetHost::of(this))
            sheet->done(id);
    }

    QList<EntityOption> m_options;
    QString m_label;
    QString m_emptyMessage;
    QString m_query;
    QList<int> m_matches;
    QLineEdit *m_search = nullptr;
    QAction *m_clearQuery = nullptr;
    QLabel *m_count = nullptr;
    EntityMatchModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyLabel = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------------------------

QString EntityOption::haystack() const
{
    return (code + QLatin1Char(' ') + name + QLatin1Char(' ')).toLower();
}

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
    const int right = rect.right() + 1;
    for (const Piece &piece : std::as_const(pieces)) {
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

QString entityInitials(const QString &name)
{
    const QStringList parts = tokensOf(name.trimmed());
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts.first().left(1).toUpper();
    return (parts.at(0).left(1) + parts.at(1).left(1)).toUpper();
}

// --- CodeChip --------------------------------------------------------------------------------

namespace {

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

QSize CodeChip::sizeFor(const QString &code)
{
    const QFontMetrics bold(chipFont(true));
    return {bold.horizontalAdvance(code) + 2 * look::chipPadH, bold.height() + 2 * look::chipPadV};
}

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
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(
        QStringLiteral("#entitySearchField { background: %1; border: 1px solid %2; "
                       "border-radius: %3px; }")
            .arg(tokens::color(tokens::surface).name(), tokens::color(tokens::border).name())
            .arg(look::fieldRadius));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(tokens::spacingM, tokens::spacingS / 2, tokens::spacingS,
                              tokens::spacingS / 2);
    outer->setSpacing(0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("entityLabel"));
    m_caption->setTextFormat(Qt::PlainText);
    outer->addWidget(m_caption);

    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::spacingS);
    auto *searchIcon = new QLabel(this);
    searchIcon->setPixmap(
        icons::icon(QStringLiteral("search"), tokens::color(tokens::textMuted), look::iconSize)
            .pixmap(look::iconSize, look::iconSize));
    row->addWidget(searchIcon);

    m_placeholder = new QLabel(this);
    m_placeholder->setObjectName(QStringLiteral("entityHint"));
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setStyleSheet(
        QStringLiteral("color: %1;").arg(tokens::color(tokens::textMuted).name()));
    row->addWidget(m_placeholder, 1);

    m_chip = new CodeChip(this);
    row->addWidget(m_chip);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("entityName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(textFont(theme::bodyMediumSize, theme::weightMedium));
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
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("entityClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setIcon(
        icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted), look::iconSize));
    connect(m_clear, &QToolButton::clicked, this, [this] { choose(std::nullopt); });
    row->addWidget(m_clear);
    outer->addLayout(row);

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

void EntitySearchField::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
}

void EntitySearchField::setEmptyText(const QString &text)
{
    m_emptyText = text;
}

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

void EntitySearchField::refresh()
{
    const std::optional<EntityOption> chosen = selectedOption();
    m_caption->setText(m_label);
    const bool floating = chosen.has_value();
    QFont captionFont =
        textFont(theme::labelMediumSize, floating ? theme::weightSemiBold : theme::weightRegular);
    m_caption->setFont(captionFont);
    m_caption->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(tokens::color(floating ? tokens::brandBlue : tokens::textMuted).name()));

    m_placeholder->setVisible(!chosen);
    m_placeholder->setText(m_loading ? QStringLiteral("Loading...") : m_hint);
    m_chip->setVisible(chosen && !chosen->code.isEmpty());
    m_name->setVisible(chosen.has_value());
    if (chosen) {
        m_chip->setCode(chosen->code);
        m_name->setText(chosen->name);
    }
    m_spinner->setVisible(m_loading);
    m_expand->setVisible(!m_loading && !chosen);
    m_clear->setVisible(!m_loading && chosen.has_value());
    setCursor(m_loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void EntitySearchField::choose(const std::optional<QString> &id)
{
    // An empty id reads as clearing the choice.
    const std::optional<QString> value =
        id && !id->isEmpty() ? id : std::optional<QString>(std::nullopt);
    m_selectedId = value;
    refresh();
    emit changed(value.value_or(QString()));
}

void EntitySearchField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        detach(open());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void EntitySearchField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        detach(open());
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

QCoro::Task<> EntitySearchField::open()
{
    if (m_loading)
        co_return;
    QPointer<EntitySearchField> self(this);
    const std::optional<QString> result =
        co_await showEntityPicker(this, m_emptyText, m_options, m_label, m_selectedId);
    if (!self || !result)
        co_return;
    choose(*result);
}

QList<int> EntitySearchField::rankOptions(const QString &query, const QList<EntityOption> &options)
{
    const QString q = lowerTrimmed(query);
    QList<int> all;
    if (q.isEmpty()) {
        for (int i = 0; i < options.size(); ++i)
            all << i;
        return all;
    }
    const QStringList tokens = tokensOf(q);
    QList<std::pair<int, int>> scored; // (score, index)
    for (int i = 0; i < options.size(); ++i) {
        const int s = score(options.at(i), q, tokens);
        if (s >= 0)
            scored.append({s, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return options.at(a.second).name < options.at(b.second).name;
    });
    for (const auto &[s, i] : std::as_const(scored))
        all << i;
    return all;
}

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
    if (wordStart(q).match(n).hasMatch())
        return 3;
    if (c.contains(q))
        return 4;
    if (n.contains(q))
        return 5;
    if (tokens.size() >= 2) {
        const QString h = option.haystack();
        const bool all = std::all_of(tokens.begin(), tokens.end(),
                                     [&](const QString &t) { return h.contains(t); });
        if (all)
            return 6;
    }
    return -1;
}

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
    SheetHost *sheet = SheetHost::open(parent->window(), content, sheetOptions);
    if (!sheet)
        co_return std::nullopt;
    content->search()->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await sheet->result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}
