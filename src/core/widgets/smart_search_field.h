#pragma once

// The search box of the list screens: a line edit with a list under it. While the user types,
// the list shows the best suggestions out of the screen's own records (the matched part of each
// label in bold) and a grey ghost completes the text (Tab, or Right at the end, accepts it).
// While the field is empty the list shows the user's recent searches of that screen. Up, Down,
// Enter and Escape work the list. The field filters nothing itself: it reports every change,
// submission and clearing, and the screen filters its own list.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/theme/app_theme.h"

class GhostTextController;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QToolButton;
class SearchPopup;

// One record a screen offers for matching.
struct SearchSuggestion
{
    QString label;    // the row's text, what a taken row puts into the field, main target
    QString subtitle; // smaller second line; shown when non-empty
    QString icon;     // Material icon name drawn left of the label; none when empty
    QString keywords; // hidden search text: codes, logins, descriptions

    // label + " " + subtitle + " " + keywords, lower-cased.
    QString haystack() const;
};

class SmartSearchField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxSuggestions = 8;
    static constexpr int kMaxRecentSearches = 6;
    static const QString kHistoryKeyPrefix; // "search_history_"

    // historyKey names the recent-search list of the screen ("hrms_employees", ...); the list
    // is stored per signed-in user.
    explicit SmartSearchField(const QString &historyKey, const QString &hintText = {},
                              QWidget *parent = nullptr);
    ~SmartSearchField() override;

    // The field's text and ghost; the screen reads the text to filter and calls clear() when
    // one of its own actions empties the search.
    GhostTextController *controller() const { return m_controller; }
    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;

    QString historyKey() const { return m_historyKey; }
    QString hintText() const;
    void setHintText(const QString &hint);
    QList<SearchSuggestion> suggestions() const { return m_suggestions; }
    // Replaces everything that may be suggested; a focused field recomputes its list.
    void setSuggestions(const QList<SearchSuggestion> &suggestions);
    int maxSuggestions() const { return m_maxSuggestions; }
    void setMaxSuggestions(int max);
    bool isDense() const { return m_dense; }
    // Compact look: 13 px text instead of 14.
    void setDense(bool dense);
    // Fills the default look with color (ignored once a decoration is set).
    void setFillColor(const QColor &color);
    // Replaces the default look; the field still sets the hint, the search icon and its own
    // trailing control.
    void setDecoration(const AppTheme::InputDecoration &decoration);

    // The recent searches in memory, most recent first.
    QStringList recentSearches() const { return m_recent; }
    bool isHistoryLoaded() const { return m_historyLoaded; }
    bool isListOpen() const;
    // The rows the list shows: recent searches while the trimmed text is empty, otherwise the
    // labels of the matches.
    QStringList rows() const;
    // The row highlighted from the keyboard, -1 for none.
    int highlightedRow() const { return m_highlight; }

    // Matches of text among suggestions, best first, at most max. See score().
    static QList<SearchSuggestion> matchesFor(const QString &text,
                                              const QList<SearchSuggestion> &suggestions,
                                              int max = kDefaultMaxSuggestions);
    // 0 label equals q, 1 label starts with q, 2 keywords start with q, 3 q starts a word of
    // the label, 4 the haystack holds q, 5 two or more tokens all in the haystack; -1 none.
    // q is trimmed and lower-cased; tokens are its words.
    static int score(const SearchSuggestion &suggestion, const QString &q,
                     const QStringList &tokens);

signals:
    // Every edit, an emptied field (with ""), a taken row and an accepted ghost.
    void changed(const QString &text);
    // Enter without a highlighted row, or a taken row.
    void submitted(const QString &text);
    // The "Clear" button, after changed("").
    void cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recompute();
    void scheduleRecompute();
    void openList();
    void closeList();
    void onOutsideClick();
    void updateTrailing();
    void applyLook();
    bool handleKey(QKeyEvent *event);
    void acceptGhostAndReport();
    void take(const QString &text);
    void submit(const QString &text);
    void remember(const QString &text);
    void forgetHistory();
    void forgetOne(const QString &text);
    void setHighlight(int row);
    void refreshRows();
    QCoro::Task<> loadHistory();
    void writeHistory();

    QString m_historyKey;
    QString m_storageKey; // user-scoped; empty until resolved
    QLineEdit *m_edit = nullptr;
    GhostTextController *m_controller = nullptr;
    QPushButton *m_tabChip = nullptr;
    QToolButton *m_clear = nullptr;
    QPointer<SearchPopup> m_popup; // floats in the window; made on first opening
    QWidget *m_historyHeader = nullptr;
    // What the open list shows: recent searches (text only) or matches, and the query drawn
    // bold in them.
    QList<SearchSuggestion> m_shown;
    bool m_shownHistory = false;
    QString m_shownQuery;

    QList<SearchSuggestion> m_suggestions;
    QList<SearchSuggestion> m_matches;
    QStringList m_recent;
    int m_highlight = -1;
    int m_maxSuggestions = kDefaultMaxSuggestions;
    bool m_dense = false;
    QColor m_fillColor;
    std::optional<AppTheme::InputDecoration> m_decoration;
    bool m_historyLoaded = false;
    bool m_historyTouched = false; // remembered before the stored list was read
    bool m_recomputeQueued = false;
};
