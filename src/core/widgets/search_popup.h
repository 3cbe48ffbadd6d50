#pragma once

// The pop-up list of the search controls (smart search field, searchable drop-down, entity
// picker, introducer search, product type-ahead) and the small pieces they all need.
//
// SearchPopup is one panel, top to bottom: an optional sheet header (drag handle, title, the
// "n of m" count), an optional search box, a divider, any extra rows the control adds, and the
// body that shows the list, an empty message or a spinner. It shows in a bottom sheet
// (openSheet), inside a dialog (added to its layout), or floating in a field's window just
// under the field (showUnder), where it follows the field and reports clicks outside.

#include <QAbstractListModel>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/theme/theme_tokens.h"

class QAbstractItemView;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;
class QVBoxLayout;
class SheetHost;
class Spinner;
struct SheetOptions;

namespace search_popup {

// The application font at a nominal size (drawn at the theme's text scale) and weight.
QFont textFont(qreal size, int weight = theme::weightRegular);

// The words of a query, split at runs of blanks.
QStringList queryWords(const QString &query);

// Whether q stands in text at the start of a word: "\b" followed by q taken literally (word
// characters being ASCII letters, digits and "_").
bool startsWord(const QString &text, const QString &q);

// The indexes 0..count-1 whose score is 0 or more, lowest score first; equal scores are
// ordered by sortText in code-unit order, then keep their own order.
QList<int> rank(int count, const std::function<int(int)> &score,
                const std::function<QString(int)> &sortText);

// The keyboard row after a step of +1 (Down) or -1 (Up) over count rows, wrapping: Down from
// none or the last row gives the first, Up from none or the first gives the last. -1 with no
// rows.
int stepHighlight(int current, int count, int step);

// A pop-up list view: no frame, never takes the focus, hover tracking, pixel scrolling.
void setUpList(QAbstractItemView *view);

// The small "Clear" button (close icon, no focus, flat) of a field.
QToolButton *clearButton(const QString &objectName, int iconSize, QWidget *parent);

// A field drawn as a framed box that opens a pop-up: white fill, a 1 px border and rounded
// corners, a caption line above a row. The field takes the keyboard focus and shows a
// pointing hand.
struct FieldFrame
{
    QVBoxLayout *column = nullptr;
    QLabel *caption = nullptr;
    QHBoxLayout *row = nullptr;
};
FieldFrame frameField(QWidget *field, QRgb border, int radius);

// Calls open on a left click released inside field, and on Space, Return or Enter (and
// Alt+Down when altDown) while field has the focus. A disabled field opens nothing.
void openOnActivation(QWidget *field, std::function<void()> open, bool altDown = false);

} // namespace search_popup

// The rows of a pop-up list: positions in the control's own records, read through a reader.
class SearchPopupModel : public QAbstractListModel
{
public:
    // Every row answers SourceRole with its record's position; controls number their own
    // roles from Qt::UserRole + 1.
    static constexpr int SourceRole = Qt::UserRole;
    using Reader = std::function<QVariant(int source, int role)>;

    explicit SearchPopupModel(QObject *parent = nullptr);

    void setReader(Reader reader);
    // Shows the records at these positions, in this order.
    void setRows(const QList<int> &sources);
    // Shows the records 0..count-1.
    void setRowCount(int count);
    QList<int> rows() const { return m_rows; }
    int sourceAt(int row) const { return m_rows.value(row, -1); }
    // The reader's answers changed for one row, or for all of them.
    void rowChanged(int row);
    void allChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Reader m_reader;
    QList<int> m_rows;
};

class SearchPopup : public QFrame
{
    Q_OBJECT
public:
    enum class Look {
        Bare, // nothing of its own: the sheet or dialog around it draws the panel
        Card, // a floating card: white, rounded, thin border, small shadow
    };

    struct Options
    {
        Look look = Look::Bare;
        bool grip = false;   // a sheet's drag handle
        bool header = false; // the title line: title, and the count at the right
        QString title{};     // header title
        bool searchBox = false;
        QString searchHint{};
        int searchIconSize = 20;
        bool searchFill = true;   // the search box filled light grey, without border
        bool searchClear = false; // a close button in the search box while it holds text
        bool divider = false;     // a thin line under the header and search box
        int bodyHeight = 0;       // fixed height of the body; 0: as tall as its content
    };

    // Where showUnder puts the floating popup.
    struct Placement
    {
        int gap = 4;       // between the anchor's bottom edge and the popup
        int width = 0;     // 0: the anchor's width
        int maxHeight = 0; // 0: no cap
    };

    // A bottom sheet's parts: drag handle, title with the count, a search box with its clear
    // button, and the divider.
    static Options sheetOptions(const QString &title, const QString &searchHint);

    explicit SearchPopup(const Options &options, QWidget *parent = nullptr);
    ~SearchPopup() override;

    QLabel *titleLabel() const { return m_title; }
    QLabel *countLabel() const { return m_count; }
    // The header's title line, for buttons at its right end.
    QHBoxLayout *titleRow() const { return m_titleRow; }
    QLineEdit *searchBox() const { return m_search; }
    QAction *searchClearAction() const { return m_searchClear; }
    QListView *list() const { return m_list; }
    SearchPopupModel *model() const { return m_model; }
    QWidget *emptyBox() const { return m_empty; }
    QLabel *emptyText() const { return m_emptyText; }
    Spinner *spinner();

    // Adds a row between the divider and the body (a custom-value row, a note, a header).
    void addExtra(QWidget *widget);
    // "<shown> of <total>" in the header's count.
    void setCount(qsizetype shown, qsizetype total);

    // What the body shows: the list, an empty message (with an icon above it when icon is
    // not empty), the spinner, or nothing.
    void showRows();
    void showEmpty(const QString &text, const QString &icon = {});
    void showLoading();
    void showNothing();

    // Opens the popup in a sheet over over's window, the search box focused. The sheet owns the
    // popup; without a window to open over, the popup is deleted and the result is null.
    SheetHost *openSheet(QWidget *over, const SheetOptions &options);
    // Closes the sheet that holds the popup with result.
    void finish(const QVariant &result);

    // Floats the popup in anchor's window under anchor, sized to its rows, and follows the
    // anchor while shown (see anchorHidden and clickedOutside). Nothing in it takes the focus.
    void showUnder(QWidget *anchor, const Placement &placement);
    // Puts the floating popup in place again (after its rows changed).
    void place();
    // Hides the floating popup and stops following the anchor.
    void hidePopup();
    // Where the last click in the list was released, in the list's viewport.
    QPoint lastRelease() const { return m_lastRelease; }

signals:
    // The search text as the user edits it, and "" when its clear button empties it.
    void queryChanged(const QString &text);
    // Enter in the search box.
    void submitted();
    // While floating: the anchor (or a window around it) was hidden.
    void anchorHidden();
    // While floating: a mouse press landed outside the anchor and the popup.
    void clickedOutside();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void follow();
    void unfollow();
    bool isAnchorAncestor(QObject *object) const;

    Options m_options;
    Placement m_placement;
    QPointer<QWidget> m_anchor;
    QList<QPointer<QWidget>> m_followed;
    bool m_following = false;
    QPoint m_lastRelease;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_searchClear = nullptr;
    int m_extrasAt = 0; // layout position of the next extra
    QList<QWidget *> m_extras;
    QWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    SearchPopupModel *m_model = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QWidget *m_loading = nullptr;
    Spinner *m_spinner = nullptr;
};
