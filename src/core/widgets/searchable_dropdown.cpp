/*
 * Shows the chosen item in a field and lets the user pick another from a searchable bottom sheet.
 * The field keeps values rather than an index: setters store state, and refresh() derives the
 * whole look from it by looking the current value up in the items. open() is a coroutine that
 * hands a copy of the items and their search texts to a DropdownSheet, suspends until the sheet
 * closes, then applies the result. Inside the sheet, onQuery() turns the typed text into rows, a
 * custom value and a ghost. The result's type carries its meaning: an int is an item index, a
 * string is a custom text.
 */
#include "core/widgets/searchable_dropdown.h"

#include "core/async.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/control_look.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/search_popup.h"
#include "core/widgets/sheet_host.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using search_popup::textFont;

namespace look {
constexpr QRgb selectedTint = tokens::brandGreen; // chosen row at 8 %, check mark in full
constexpr qreal selectedTintOpacity = 0.08;
constexpr QRgb separator = tokens::border;
constexpr QRgb hoverFill = theme::surfaceMuted;
constexpr qreal rowTextSize = 13.5;
constexpr int rowPadH = 16;
constexpr int rowPadV = 12;
constexpr int rowGap = 10;
constexpr int iconSize = 20;
constexpr int fieldRadius = 8;
constexpr int plainRadius = 6;
constexpr qreal sheetMaxHeightFactor = 0.72;
} // namespace look

// Roles of the sheet's rows; a row's item index is SearchPopupModel::SourceRole.
enum Role { DetailRole = Qt::UserRole + 1, IconRole, SelectedRole };

// Draws a sheet row by narrowing the free span between x and right: the check mark takes space
// from the right, the icon from the left, then text and detail share what remains.
class DropdownRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height is measured in semi-bold, the weight of the selected row, and does not depend
        // on the index, so rows are equally tall whether chosen or not.
        return {option.rect.width(),
                QFontMetrics(textFont(look::rowTextSize, theme::weightSemiBold)).height() +
                    2 * look::rowPadV};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        const bool selected = index.data(SelectedRole).toBool();
        // Selection is tested before hover, so the chosen row keeps its tint under the mouse.
        if (selected)
            p->fillRect(r, tokens::color(look::selectedTint, look::selectedTintOpacity));
        else if (option.state & QStyle::State_MouseOver)
            p->fillRect(r, tokens::color(look::hoverFill));
        // The separator lies on a row's top edge and row 0 has none, so lines appear only between
        // rows.
        if (index.row() > 0) {
            p->setPen(QPen(tokens::color(look::separator), 1));
            p->drawLine(r.left(), r.top(), r.right(), r.top());
        }
        int x = r.left() + look::rowPadH;
        int right = r.right() - look::rowPadH;
        if (selected) {
            icons::icon(QStringLiteral("check"), tokens::color(look::selectedTint), look::iconSize)
                .paint(p, QRect(right - look::iconSize, r.center().y() - look::iconSize / 2,
                                look::iconSize, look::iconSize));
            // The text must end before the check mark: with an icon of 20 and a gap of 10, the
            // right limit moves 30 px to the left.
            right -= look::iconSize + look::rowGap;
        }
        const QString icon = index.data(IconRole).toString();
        if (!icon.isEmpty()) {
            icons::icon(icon, tokens::color(tokens::textMuted), look::iconSize)
                .paint(p, QRect(x, r.center().y() - look::iconSize / 2, look::iconSize,
                                look::iconSize));
            x += look::iconSize + look::rowGap;
        }
        const QFont font =
            textFont(look::rowTextSize, selected ? theme::weightSemiBold : theme::weightRegular);
        const QFontMetrics fm(font);
        const QString text = index.data().toString();
        const QString detail = index.data(DetailRole).toString();
        p->setFont(font);
        p->setPen(tokens::color(tokens::textPrimary));
        // In a very narrow row the icons can use up the span and make right - x negative; the
        // clamp then asks for a width of 0.
        const QString shown = fm.elidedText(text, Qt::ElideRight, std::max(0, right - x));
        p->drawText(QRect(x, r.top(), right - x, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // Advances by the width of the elided text, not the full one, so the detail follows what
        // was really drawn. With 200 px free and a text of 195 px, x ends 5 px past right and the
        // detail is left out.
        x += fm.horizontalAdvance(shown) + look::rowGap;
        if (!detail.isEmpty() && x < right) {
            const QFont small = textFont(look::rowTextSize - 1.5);
            p->setFont(small);
            p->setPen(tokens::color(tokens::textMuted));
            p->drawText(QRect(x, r.top(), right - x, r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetrics(small).elidedText(detail, Qt::ElideRight, right - x));
        }
        p->restore();
    }
};

// Tab accepts the search box's ghost; nothing else is special in the sheet.
class TabAcceptsGhost : public QObject
{
public:
    // The search box becomes the parent, so the filter is deleted together with the field it
    // watches.
    TabAcceptsGhost(QLineEdit *field, GhostTextController *ghost, std::function<void()> onAccepted)
        : QObject(field), m_field(field), m_ghost(ghost), m_onAccepted(std::move(onAccepted))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Without a ghost, or with a modifier held, Tab is passed on and keeps its normal meaning
        // of moving the focus.
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::NoModifier ||
            m_ghost->ghost().isEmpty())
            return false;
        // The ghost is accepted before the callback runs, because the callback reads the box's
        // text again to renew the matches. Returning true then swallows the key, so the focus
        // stays in the search box.
        m_ghost->acceptGhost();
        m_onAccepted();
        return true;
    }

private:
    QLineEdit *m_field;
    GhostTextController *m_ghost;
    std::function<void()> m_onAccepted;
};

// The sheet's content. It closes its sheet with an item index (int) or a custom text.
class DropdownSheet : public SearchPopup
{
public:
    // labels and keywords run parallel to items: position i in each list describes item i. The
    // lists are kept as members, so later changes to the field's items do not reach an open sheet.
    DropdownSheet(const QList<DropdownItem> &items, const QStringList &labels,
                  const QStringList &keywords, int selectedIndex, const QString &title,
                  const QString &searchHint, bool allowCustom)
        : SearchPopup(sheetOptions(title, searchHint)), m_items(items), m_labels(labels),
          m_keywords(keywords), m_selected(selectedIndex), m_allowCustom(allowCustom)
    {
        setObjectName(QStringLiteral("dropdownSheet"));
        titleLabel()->setObjectName(QStringLiteral("dropdownTitle"));
        countLabel()->setObjectName(QStringLiteral("dropdownCount"));
        searchBox()->setObjectName(QStringLiteral("dropdownSearch"));
        searchClearAction()->setObjectName(QStringLiteral("dropdownSearchClear"));
        list()->setObjectName(QStringLiteral("dropdownList"));
        emptyText()->setObjectName(QStringLiteral("dropdownEmpty"));

        m_ghost = new GhostTextController(searchBox());
        new TabAcceptsGhost(searchBox(), m_ghost, [this] { onQuery(searchBox()->text()); });
        connect(this, &SearchPopup::queryChanged, this, [this](const QString &t) { onQuery(t); });
        connect(this, &SearchPopup::submitted, this, [this] { submit(); });

        // "Use “text”" and the note "Not in list".
        m_custom = new QPushButton;
        m_custom->setObjectName(QStringLiteral("dropdownCustom"));
        // Clicking the row must not take the keyboard focus away from the search box.
        m_custom->setFocusPolicy(Qt::NoFocus);
        m_custom->setCursor(Qt::PointingHandCursor);
        m_custom->setStyleSheet(controls::hoverRowButtonSheet(tokens::color(look::hoverFill)));
        auto *customLayout = new QHBoxLayout(m_custom);
        customLayout->setContentsMargins(look::rowPadH, look::rowPadV, look::rowPadH,
                                         look::rowPadV);
        auto *add = new QLabel(m_custom);
        add->setPixmap(
            icons::icon(QStringLiteral("add"), tokens::color(tokens::brandBlue), look::iconSize)
                .pixmap(look::iconSize, look::iconSize));
        auto *use = new QLabel(QStringLiteral("Use "), m_custom);
        use->setStyleSheet(controls::textColorSheet(tokens::color(tokens::brandBlue)));
        m_customText = new QLabel(m_custom);
        m_customText->setObjectName(QStringLiteral("dropdownCustomText"));
        // The label shows what the user typed. As plain text, input such as "<b>x" appears
        // literally instead of being read as markup.
        m_customText->setTextFormat(Qt::PlainText);
        m_customText->setFont(textFont(theme::bodyMediumSize, theme::weightBold));
        m_customText->setStyleSheet(controls::textColorSheet(tokens::color(tokens::brandBlue)));
        auto *note = new QLabel(QStringLiteral("Not in list"), m_custom);
        note->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textMuted)));
        // The labels cover the button, so they let mouse events through; otherwise clicks and
        // hover would land on them and not on the button.
        for (QLabel *l : {add, use, m_customText, note})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        customLayout->addWidget(add);
        customLayout->addWidget(use);
        customLayout->addWidget(m_customText);
        customLayout->addStretch(1);
        customLayout->addWidget(note);
        // A push button works out its size from its own text and icon, both empty here, and
        // ignores the layout inside it. Without this minimum the row could be too low for its
        // labels.
        m_custom->setMinimumHeight(customLayout->sizeHint().height());
        // m_customValue is read at the time of the click, so the sheet closes with the value of
        // the latest query. It is a QString, which is how open() tells it from an item index.
        connect(m_custom, &QPushButton::clicked, this, [this] { finish(m_customValue); });
        addExtra(m_custom);

        // The reader receives an item index, not a row number. The model is given only the
        // matching indexes, and texts, icons and the selected state are looked up here in m_items.
        model()->setReader([this](int item, int role) -> QVariant {
            const DropdownItem &it = m_items.at(item);
            switch (role) {
            case Qt::DisplayRole:
                return it.text;
            case DetailRole:
                return it.detail;
            case IconRole:
                return it.icon;
            case SelectedRole:
                return item == m_selected;
            default:
                return {};
            }
        });
        list()->setItemDelegate(new DropdownRowDelegate(list()));
        connect(list(), &QListView::clicked, this, [this](const QModelIndex &index) {
            // Rows are in ranking order, so the row number is not the result. With matches {4, 1},
            // a click on row 0 closes the sheet with item 4.
            finish(index.data(SearchPopupModel::SourceRole).toInt());
        });

        // The blank query lists all items at first. This has to come last, because onQuery() uses
        // the ghost, the custom row and the model's reader set up above.
        onQuery(QString());
    }

    void setEmptyTexts(const DropdownEmptyTexts &texts)
    {
        m_emptyTexts = texts;
        // The constructor has already run a query with the default texts, so it is run again for
        // an empty list to pick up the new ones.
        onQuery(searchBox()->text());
    }

private:
    // Brings all parts of the sheet in line with the query. m_matches and m_customValue are
    // renewed together here, and submit() and the custom row's click rely on both belonging to the
    // same query.
    void onQuery(const QString &query)
    {
        m_matches = SearchableDropdown::rank(query, m_labels, m_keywords);
        model()->setRows(m_matches);
        m_customValue = SearchableDropdown::customText(query, m_labels, m_allowCustom);
        setCount(m_matches.size(), m_items.size());
        const bool custom = !m_customValue.isEmpty();
        // The custom row depends only on the custom value, so it can stand beside matches: typing
        // "Osl" may list "Oslo" and still offer "Osl" itself.
        m_custom->setVisible(custom);
        m_customText->setText(QStringLiteral("\u201C") + m_customValue + QStringLiteral("\u201D"));
        // The order matters: matches come first; a custom row on its own needs no message; the
        // text for an empty list is used only when there are no items and such a text is set;
        // otherwise the query is reported as unmatched.
        if (!m_matches.isEmpty())
            showRows();
        else if (custom)
            showNothing();
        else if (m_items.isEmpty() && !m_emptyTexts.noItems.isEmpty())
            showEmpty(m_emptyTexts.noItems, QStringLiteral("search_off"));
        else
            showEmpty((m_emptyTexts.noMatch.isEmpty() ? QStringLiteral("Nothing matches \"%1\"")
                                                      : m_emptyTexts.noMatch)
                          .arg(query.trimmed()),
                      QStringLiteral("search_off"));
        // The ghost is sought among the search labels of the matches, best first, not among the
        // texts shown in the rows. The two differ when an item has a detail or setItemLabel() is
        // in use.
        QStringList candidates;
        for (int i : std::as_const(m_matches))
            candidates << m_labels.at(i);
        m_ghost->setGhost(GhostTextController::completionFor(query, candidates));
    }

    // A match wins over the custom text. If "Osl" matches "Oslo", submitting picks "Oslo", and
    // using "Osl" itself takes a click on the custom row. With neither a match nor a custom value,
    // nothing happens and the sheet stays open.
    void submit()
    {
        if (!m_matches.isEmpty())
            finish(m_matches.first());
        else if (!m_customValue.isEmpty())
            finish(m_customValue);
    }

    QList<DropdownItem> m_items;
    QStringList m_labels;
    QStringList m_keywords;
    // Index into m_items of the item chosen when the sheet was opened, or -1 for none; it only
    // marks a row.
    int m_selected = -1;
    bool m_allowCustom = false;
    // Item indexes for the latest query, best first.
    QList<int> m_matches;
    // The text offered by the custom row; empty means that none is offered.
    QString m_customValue;
    DropdownEmptyTexts m_emptyTexts;
    GhostTextController *m_ghost = nullptr;
    QPushButton *m_custom = nullptr;
    QLabel *m_customText = nullptr;
};

} // namespace

QString dropdownItemText(const DropdownItem &item)
{
    QStringList parts;
    for (const QString &t : {item.text, item.detail}) {
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

SearchableDropdown::SearchableDropdown(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchableDropdown"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("dropdownBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setSpacing(0);
    m_captionLabel = new QLabel(m_box);
    m_captionLabel->setObjectName(QStringLiteral("dropdownCaption"));
    m_captionLabel->setTextFormat(Qt::PlainText);
    m_captionLabel->setFont(textFont(theme::labelMediumSize));
    // The caption has to stay the first entry of this layout and the row the second: refresh()
    // fetches the row with itemAt(1) to measure it.
    boxLayout->addWidget(m_captionLabel);
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::spacingS);
    m_prefix = new QLabel(m_box);
    m_prefix->setObjectName(QStringLiteral("dropdownPrefix"));
    m_prefix->setAlignment(Qt::AlignCenter);
    m_prefix->setFixedSize(look::iconSize, look::iconSize);
    row->addWidget(m_prefix);
    m_icon = new QLabel(m_box);
    row->addWidget(m_icon);
    m_text = new QLabel(m_box);
    m_text->setObjectName(QStringLiteral("dropdownValue"));
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text);
    m_detail = new QLabel(m_box);
    m_detail->setObjectName(QStringLiteral("dropdownDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    row->addWidget(m_detail);
    row->addStretch(1);
    m_clear =
        search_popup::clearButton(QStringLiteral("dropdownClear"), m_suffix.clearIconSize, m_box);
    connect(m_clear, &QToolButton::clicked, this, [this] { clearChoice(); });
    row->addWidget(m_clear);
    m_arrow = new QLabel(m_box);
    m_arrow->setObjectName(QStringLiteral("dropdownArrow"));
    m_arrow->setAlignment(Qt::AlignCenter);
    row->addWidget(m_arrow);
    boxLayout->addLayout(row);
    outer->addWidget(m_box);

    // The activation callback cannot await, so the coroutine started by open() is passed to
    // detach() to run on its own.
    search_popup::openOnActivation(
        this, [this] { detach(open()); }, true);
    // The child widgets must all exist by now, since refresh() uses them without checking for
    // null.
    refresh();
}

// The chosen value is kept, not its position, so the selection survives a reordering. If the new
// items lack the value, the field shows its hint, and the choice reappears once a later list holds
// the value again.
void SearchableDropdown::setItems(const QList<DropdownItem> &items)
{
    m_items = items;
    refresh();
}

// Emits no changed(); that signal is kept for choices made in the sheet and for clearing. An
// invalid value makes the field fall back to the initial value.
void SearchableDropdown::setValue(const QVariant &value)
{
    m_value = value;
    refresh();
}

void SearchableDropdown::setInitialValue(const QVariant &value)
{
    m_initialValue = value;
    refresh();
}

QVariant SearchableDropdown::currentValue() const
{
    return m_value.isValid() ? m_value : m_initialValue;
}

int SearchableDropdown::selectedIndex() const
{
    const QVariant current = currentValue();
    // With no valid value nothing is chosen. Without this exit, an item whose own value is invalid
    // could compare equal and appear selected.
    if (!current.isValid())
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).value == current)
            return i;
    }
    return -1;
}

void SearchableDropdown::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

void SearchableDropdown::setCaption(const QString &caption)
{
    m_caption = caption;
    refresh();
}

// No refresh is needed, because the hint is read when the sheet opens.
void SearchableDropdown::setSearchHint(const QString &hint)
{
    m_searchHint = hint;
}

void SearchableDropdown::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

// Affects the framed form only. A height of 0 leaves the box as tall as its content and also
// ignores top.
void SearchableDropdown::setOutline(int top, int height)
{
    m_outlineTop = top;
    m_outlineHeight = height;
    refresh();
}

void SearchableDropdown::setPlain(bool plain)
{
    m_plain = plain;
    refresh();
}

void SearchableDropdown::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refresh();
}

void SearchableDropdown::setDetailInField(bool shown)
{
    m_detailInField = shown;
    refresh();
}

// The field itself shows the item's text and detail, never this label, so there is nothing to
// redraw. The function is called for the items each time the sheet opens.
void SearchableDropdown::setItemLabel(TextOf itemLabel)
{
    m_itemLabel = std::move(itemLabel);
}

void SearchableDropdown::setItemKeywords(TextOf itemKeywords)
{
    m_itemKeywords = std::move(itemKeywords);
}

void SearchableDropdown::setCustomAllowed(bool allowed)
{
    m_customAllowed = allowed;
}

void SearchableDropdown::setPrefixIcon(const QString &icon)
{
    m_prefixIcon = icon;
    refresh();
}

void SearchableDropdown::setSuffix(const DropdownSuffix &suffix)
{
    m_suffix = suffix;
    refresh();
}

void SearchableDropdown::clearChoice()
{
    // A value that belongs to no item counts as no choice here: it is kept and no signal is sent.
    if (selectedIndex() < 0)
        return;
    m_value = QVariant();
    // Both values have to go. With value 5 and initial value 3, resetting only the first would
    // make currentValue() return 3 and bring up another choice. The signal follows last, so
    // receivers see the field already empty.
    m_initialValue = QVariant();
    refresh();
    emit changed(QVariant());
}

QString SearchableDropdown::title() const
{
    if (!m_label.isEmpty())
        return m_label;
    if (!m_caption.isEmpty())
        return m_caption;
    return QStringLiteral("Select");
}

// Gives the text used for searching, the ghost and the check on custom values. The callback
// receives the item's value, and an empty answer falls back to the item's own texts.
QString SearchableDropdown::labelAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    const DropdownItem &item = m_items.at(index);
    if (m_itemLabel) {
        const QString text = m_itemLabel(item.value);
        if (!text.isEmpty())
            return text;
    }
    return dropdownItemText(item);
}

QString SearchableDropdown::keywordsAt(int index) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (index < 0 || index >= m_items.size() || !m_itemKeywords)
        return {};
    return m_itemKeywords(m_items.at(index).value);
}

// Rebuilds the look from the stored state and emits nothing, so it can be called after any change.
// Texts, icons, colours, margins and size policies set elsewhere on these widgets may be
// overwritten by the next call.
void SearchableDropdown::refresh()
{
    const bool enabled = isEnabled();
    const QString labelText = !m_label.isEmpty() ? m_label : m_caption;
    const int index = selectedIndex();
    const QColor ink = enabled ? tokens::color(tokens::textPrimary)
                               : tokens::color(tokens::textPrimary, theme::disabledTextOpacity);
    const QColor muted = enabled ? tokens::color(tokens::textMuted)
                                 : tokens::color(tokens::textMuted, theme::disabledTextOpacity);

    m_captionLabel->setVisible(!m_plain && !m_caption.isEmpty());
    m_prefix->setVisible(!m_prefixIcon.isEmpty());
    // A pixmap does not reveal which icon it came from, so the name is stored beside it as a
    // property.
    m_prefix->setProperty("icon", m_prefixIcon);
    if (!m_prefixIcon.isEmpty())
        m_prefix->setPixmap(icons::icon(m_prefixIcon, muted, look::iconSize)
                                .pixmap(look::iconSize, look::iconSize));
    m_captionLabel->setText(m_caption);
    m_captionLabel->setStyleSheet(controls::textColorSheet(muted));

    if (index < 0) {
        m_icon->hide();
        m_detail->hide();
        // An explicit hint is used as it stands; otherwise a label "Country" gives "Select
        // Country", and without label and caption just "Select" remains.
        m_text->setText(!m_hint.isEmpty()     ? m_hint
                        : labelText.isEmpty() ? QStringLiteral("Select")
                                              : QStringLiteral("Select ") + labelText);
        m_text->setStyleSheet(controls::textColorSheet(muted));
    } else {
        const DropdownItem &item = m_items.at(index);
        m_icon->setVisible(!item.icon.isEmpty());
        if (!item.icon.isEmpty())
            m_icon->setPixmap(icons::icon(item.icon, muted, look::iconSize)
                                  .pixmap(look::iconSize, look::iconSize));
        m_text->setText(item.text);
        m_text->setStyleSheet(controls::textColorSheet(ink));
        m_detail->setVisible(m_detailInField && !item.detail.isEmpty());
        m_detail->setText(item.detail);
        m_detail->setStyleSheet(controls::textColorSheet(muted));
    }
    m_text->setSizePolicy(m_expanded ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                          QSizePolicy::Preferred);
    // The suffix: the clear button while there is a choice to clear, and the arrow, flipped
    // while the list is open.
    m_clear->setVisible(m_suffix.clearable && index >= 0 && enabled);
    m_clear->setToolTip(m_suffix.clearTooltip);
    m_clear->setIcon(icons::icon(m_suffix.clearIcon, muted, m_suffix.clearIconSize));
    m_clear->setIconSize(QSize(m_suffix.clearIconSize, m_suffix.clearIconSize));
    const QString arrow = m_listOpen && !m_suffix.arrowOpenIcon.isEmpty() ? m_suffix.arrowOpenIcon
                                                                          : m_suffix.arrowIcon;
    m_arrow->setProperty("icon", arrow);
    m_arrow->setPixmap(icons::icon(arrow, muted, m_suffix.arrowIconSize)
                           .pixmap(m_suffix.arrowIconSize, m_suffix.arrowIconSize));
    if (m_suffix.buttonBox > 0) {
        m_clear->setFixedSize(m_suffix.buttonBox, m_suffix.buttonBox);
        m_arrow->setFixedSize(m_suffix.buttonBox, m_suffix.buttonBox);
    } else {
        // setFixedSize() sets both the minimum and the maximum size. Both are released here, or a
        // box size from an earlier suffix would stay in force.
        m_clear->setMinimumSize(0, 0);
        m_clear->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_arrow->setFixedSize(m_suffix.arrowIconSize, m_suffix.arrowIconSize);
    }

    // The cast relies on the constructor having given the box a QVBoxLayout.
    auto *boxLayout = static_cast<QVBoxLayout *>(m_box->layout());
    if (m_plain) {
        boxLayout->setContentsMargins(tokens::spacingS / 2, 2, tokens::spacingS / 2, 2);
        m_box->setStyleSheet(
            controls::borderlessBoxSheet(QStringLiteral("#dropdownBox"), look::plainRadius));
        setSizePolicy(m_expanded ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                      QSizePolicy::Fixed);
    } else {
        int padTop = tokens::spacingS;
        int padBottom = tokens::spacingS;
        if (m_outlineHeight > 0) {
            const QLayoutItem *row = boxLayout->itemAt(1);
            // isHidden() reports the caption's own flag. isVisible() would also be false while the
            // window is not yet shown, and the caption's height would then be missed.
            const int lines = (m_captionLabel->isHidden() ? 0 : m_captionLabel->sizeHint().height()) +
                              (row ? row->sizeHint().height() : 0);
            // Splits the spare height above and below the lines. With an outline of 57 and lines
            // of 16 and 24, room is 17, giving 8 above and 9 below; the odd pixel goes to the
            // bottom. Lines taller than the outline leave no padding rather than a negative one.
            const int room = std::max(0, m_outlineHeight - lines);
            padTop = room / 2;
            padBottom = room - padTop;
            m_box->setFixedHeight(m_outlineHeight);
        }
        layout()->setContentsMargins(0, m_outlineHeight > 0 ? m_outlineTop : 0, 0, 0);
        boxLayout->setContentsMargins(tokens::spacingM, padTop, tokens::spacingS, padBottom);
        m_box->setStyleSheet(
            controls::boxSheet(QStringLiteral("#dropdownBox"),
                               tokens::color(enabled ? tokens::surface : theme::disabledFieldFill),
                               tokens::color(enabled ? tokens::border : theme::disabledFieldBorder),
                               look::fieldRadius));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SearchableDropdown::changeEvent(QEvent *event)
{
    // The event also arrives when a parent widget is enabled or disabled, so the colours, the
    // cursor and the clear button follow that too.
    if (event->type() == QEvent::EnabledChange)
        refresh();
    QWidget::changeEvent(event);
}

QCoro::Task<> SearchableDropdown::open()
{
    // An empty list still opens the sheet if custom values are allowed or there is a text to show
    // for it.
    if (!isEnabled() || (m_items.isEmpty() && !m_customAllowed && m_emptyTexts.noItems.isEmpty()))
        co_return;
    // Both lists get one entry per item, even an empty one, because the sheet looks them up by
    // item index.
    QStringList labels;
    QStringList keywords;
    for (int i = 0; i < m_items.size(); ++i) {
        labels << labelAt(i);
        keywords << keywordsAt(i);
    }
    const QString sheetTitle = title();
    const QString hint =
        !m_searchHint.isEmpty() ? m_searchHint : (QStringLiteral("Search ") + sheetTitle).trimmed();
    auto *content = new DropdownSheet(m_items, labels, keywords, selectedIndex(), sheetTitle, hint,
                                      m_customAllowed);
    content->setEmptyTexts(m_emptyTexts);
    SheetHost::Options options;
    options.side = SheetSide::Bottom;
    options.width = tokens::sheetMaxWidth;
    options.maxHeightFactor = look::sheetMaxHeightFactor;
    SheetHost *sheet = content->openSheet(this, options);
    // Leaves before m_listOpen is set, so the arrow does not stay in its open state when there is
    // no sheet.
    if (!sheet)
        co_return;
    m_listOpen = true;
    refresh();

    // The field can be destroyed while the coroutine is suspended. After the co_await no member
    // may be touched until this pointer has been checked.
    QPointer<SearchableDropdown> self(this);
    const QVariant result = co_await sheet->result();
    if (!self)
        co_return;
    // Reset ahead of the exits below, so the arrow turns back whatever the result is.
    m_listOpen = false;
    refresh();
    if (!result.isValid())
        co_return;
    // A custom text is only reported. The field's value stays as it was, and it is up to the
    // receiver to store the text or add an item for it.
    if (result.typeId() == QMetaType::QString) {
        emit customChosen(result.toString());
        co_return;
    }
    if (result.typeId() != QMetaType::Int)
        co_return;
    // setItems() may have run while the sheet was open, so the index is checked against the
    // present list before use.
    const int index = result.toInt();
    if (index < 0 || index >= m_items.size())
        co_return;
    const QVariant chosen = m_items.at(index).value;
    // Compares with the current value, so choosing the item that is already shown through the
    // initial value is no change either, and m_value then stays unset.
    if (chosen == currentValue())
        co_return;
    // The value and the look are updated before the signal, so a receiver reads the new choice. No
    // member is used after the emit.
    m_value = chosen;
    refresh();
    emit changed(chosen);
}

QList<int> SearchableDropdown::rank(const QString &query, const QStringList &labels,
                                    const QStringList &keywords)
{
    // Trimming and lower-casing happen here once for all items; score() expects the query in this
    // form.
    const QString q = query.trimmed().toLower();
    QList<int> out;
    if (q.isEmpty()) {
        for (int i = 0; i < labels.size(); ++i)
            out << i;
        return out;
    }
    const QStringList tokens = search_popup::queryWords(q);
    return search_popup::rank(
        int(labels.size()),
        [&](int i) { return score(labels.at(i), keywords.value(i), q, tokens); },
        [&](int i) { return labels.at(i); });
}

// Returns at the first test that holds, so the tests must run from strictest to loosest. For
// "new", the label "New York" scores 1, "Papua New Guinea" 3 and "Renewal" 4. q must not be empty,
// since any label starts with an empty text; rank() deals with blank queries beforehand.
int SearchableDropdown::score(const QString &label, const QString &keywords, const QString &q,
                              const QStringList &tokens)
{
    const QString l = label.toLower();
    const QString k = keywords.toLower();
    if (l == q)
        return 0;
    if (l.startsWith(q))
        return 1;
    if (k.startsWith(q))
        return 2;
    if (search_popup::startsWord(l, q))
        return 3;
    if (l.contains(q) || k.contains(q))
        return 4;
    // Finds words in another order or spread over label and keywords: "york new" scores 5 for "New
    // York". A single word needs no such pass, as the contains() test above has already covered
    // it.
    if (tokens.size() >= 2) {
        // The blank keeps a word from matching across the seam: label "ab" and keywords "cd" must
        // not yield "bc".
        const QString both = l + QLatin1Char(' ') + k;
        if (std::all_of(tokens.begin(), tokens.end(),
                        [&](const QString &t) { return both.contains(t); }))
            return 5;
    }
    return -1;
}

QString SearchableDropdown::customText(const QString &query, const QStringList &labels,
                                       bool allowed)
{
    if (!allowed)
        return {};
    const QString t = query.trimmed();
    if (t.isEmpty())
        return {};
    const QString lower = t.toLower();
    for (const QString &label : labels) {
        // Only a complete match rules the custom text out: " OSLO " is refused when "Oslo" is a
        // label, while "Osl" is returned. Lower case serves the comparison alone; the result keeps
        // the typed case.
        if (label.trimmed().toLower() == lower)
            return {};
    }
    return t;
}
