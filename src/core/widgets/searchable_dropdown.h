#pragma once

// The shared choice field: looks like a read-only input (or, plain, a bare text with an arrow)
// showing the chosen item. A click opens a bottom sheet with a search box over the items,
// ranked by how well their text matches; the best completion is drawn as a grey ghost and
// taken with Tab; Enter or a click chooses. Where the screen allows it, the typed text can be
// used as a value that is not in the list.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

// One choice: its value and what shows it.
struct DropdownItem
{
    QVariant value;
    QString text;   // shown in the field and the sheet
    QString detail; // optional second text shown after the first, in grey
    QString icon;   // optional Material icon name shown before the text
};

// The trailing buttons of the framed field: a clear button, shown only when clearable and an
// item is chosen, which empties the choice; and the arrow, which shows arrowOpenIcon while the
// list is open. The defaults give a bare arrow and no clear button.
struct DropdownSuffix
{
    bool clearable = false;
    QString clearIcon = QStringLiteral("close");
    int clearIconSize = 18;
    QString clearTooltip = QStringLiteral("Clear");
    int buttonBox = 0; // both buttons sit in a square box of this side; 0: the icon's size
    QString arrowIcon = QStringLiteral("expand_more");
    QString arrowOpenIcon{}; // empty: arrowIcon
    int arrowIconSize = 20;
};

// What the open list says when nothing is shown: noMatch for a query that matches no item
// ("%1" takes the trimmed query), noItems when there are no items at all. Empty texts keep
// the defaults; with noItems set the list opens even without items.
struct DropdownEmptyTexts
{
    QString noMatch;
    QString noItems;
};

// The plain text an item shows: its texts joined by one blank, empty ones dropped (the icon
// gives nothing).
QString dropdownItemText(const DropdownItem &item);

class SearchableDropdown : public QWidget
{
    Q_OBJECT
public:
    using TextOf = std::function<QString(const QVariant &value)>;

    explicit SearchableDropdown(QWidget *parent = nullptr);

    QList<DropdownItem> items() const { return m_items; }
    void setItems(const QList<DropdownItem> &items);

    // The current value is value() when set (valid), else initialValue().
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    QVariant initialValue() const { return m_initialValue; }
    void setInitialValue(const QVariant &value);
    QVariant currentValue() const;
    // Index of the first item whose value is the current value; -1 for none.
    int selectedIndex() const;

    // The name of what is chosen: the empty field's "Select <label>", the sheet's title and
    // its search hint.
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // The framed field's caption; also the label when none is set.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setSearchHint(const QString &hint);
    // Shown while nothing is chosen instead of "Select <label>".
    void setHint(const QString &hint);
    // Plain form: no frame, only the shown item and an arrow (tool bars, period selectors).
    void setPlain(bool plain);
    // The box stands top px down and is height tall, as the outline of the outlined fields
    // beside it (whose floating label sits over its top); its lines are centred in it.
    void setOutline(int top, int height);
    // The shown item takes the field's whole width.
    void setExpanded(bool expanded);
    // Whether the field shows the chosen item's detail after its text (the sheet always does).
    void setDetailInField(bool shown);
    // Search text of an item (when it gives a non-empty text) instead of dropdownItemText.
    void setItemLabel(TextOf itemLabel);
    // Extra hidden search text of an item.
    void setItemKeywords(TextOf itemKeywords);
    // Whether the sheet offers the typed text as a value that is not in the list
    // (customChosen).
    bool isCustomAllowed() const { return m_customAllowed; }
    void setCustomAllowed(bool allowed);
    // A Material icon drawn at the field's start, before the shown item (empty: none).
    QString prefixIcon() const { return m_prefixIcon; }
    void setPrefixIcon(const QString &icon);
    // The clear button and the arrow at the field's end.
    DropdownSuffix suffix() const { return m_suffix; }
    void setSuffix(const DropdownSuffix &suffix);
    void setEmptyTexts(const DropdownEmptyTexts &texts) { m_emptyTexts = texts; }
    // Whether the sheet with the list is open.
    bool isListOpen() const { return m_listOpen; }

    // The sheet's title: label, else caption, else "Select".
    QString title() const;
    // The search text and keywords of the item at index.
    QString labelAt(int index) const;
    QString keywordsAt(int index) const;

    // Item indexes matching query, best first (no cap); every item in its own order for a
    // blank query.
    static QList<int> rank(const QString &query, const QStringList &labels,
                           const QStringList &keywords);
    // 0 label equals q, 1 label starts with q, 2 keywords start with q, 3 q starts a word of
    // the label, 4 label or keywords hold q, 5 two or more tokens all in label + keywords;
    // -1 none. q is trimmed and lower-cased; tokens are its words.
    static int score(const QString &label, const QString &keywords, const QString &q,
                     const QStringList &tokens);
    // The trimmed query when custom values are allowed and no item's text equals it ignoring
    // case and surrounding blanks; empty otherwise.
    static QString customText(const QString &query, const QStringList &labels, bool allowed);

    // Opens the sheet and applies its result; does nothing while disabled or with no items
    // and no custom values.
    QCoro::Task<> open();

signals:
    // The chosen item's value; not emitted when the current item is chosen again. An invalid
    // value when the clear button empties the choice.
    void changed(const QVariant &value);
    // A typed text that is not in the list (only when custom values are allowed).
    void customChosen(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void clearChoice();

    QList<DropdownItem> m_items;
    QVariant m_value;
    QVariant m_initialValue;
    QString m_label;
    QString m_caption;
    QString m_searchHint;
    QString m_hint;
    QString m_prefixIcon;
    bool m_plain = false;
    int m_outlineTop = 0;
    int m_outlineHeight = 0; // none: the box is as tall as its lines and padding
    bool m_expanded = false;
    bool m_detailInField = true;
    bool m_customAllowed = false;
    bool m_listOpen = false;
    DropdownSuffix m_suffix;
    DropdownEmptyTexts m_emptyTexts;
    TextOf m_itemLabel;
    TextOf m_itemKeywords;

    QLabel *m_captionLabel = nullptr;
    QLabel *m_prefix = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_detail = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_arrow = nullptr;
    QWidget *m_box = nullptr;
};
