#pragma once

// Picks one record (client, vendor, associate, other party) out of a list the screen already
// holds, by code or name. The field shows the chosen record's code in a chip and its name; a
// click opens a tall bottom sheet with a search box over the ranked records. It loads nothing
// itself: the screen gives the options and says while they are still loading.

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QColor;
class QFont;
class QLabel;
class QPainter;
class QRect;
class QToolButton;
class CodeChip;
class Spinner;

struct EntityOption
{
    QString id;   // given back when the record is picked
    QString name; // "(no name)" is shown for an empty name
    QString code; // shown in a chip when non-empty

    // code + " " + name + " ", lower-cased.
    QString haystack() const;
};

// The part of text drawn highlighted for query (already trimmed and lower-cased): its first
// occurrence ignoring case. None for an empty query, when the query does not occur, or when
// lower-casing changes the text's length.
struct TextHighlight
{
    qsizetype start = -1;
    qsizetype length = 0;
    bool isValid() const { return start >= 0 && length > 0; }
};
TextHighlight highlightRange(const QString &text, const QString &query);

// Draws text on one line in rect, cut with an ellipsis, with its highlightRange for query in
// matchFont and matchColor. Text is always drawn as plain text.
void paintHighlightedText(QPainter *painter, const QRect &rect, const QString &text,
                          const QString &query, const QFont &font, const QColor &color,
                          const QFont &matchFont, const QColor &matchColor);

// The initials of a name: "?" for a blank name, the first letter of a one-word name, else the
// first letters of the first two words; upper-cased.
QString entityInitials(const QString &name);

// A record's code in a small brand-tinted chip; the part that matches query is bold.
class CodeChip : public QWidget
{
    Q_OBJECT
public:
    explicit CodeChip(QWidget *parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString &code);
    void setQuery(const QString &query);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The chip's size and its drawing at topLeft, for item delegates.
    static QSize sizeFor(const QString &code);
    static void paint(QPainter *painter, const QPoint &topLeft, const QString &code,
                      const QString &query);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_code;
    QString m_query;
};

class EntitySearchField : public QWidget
{
    Q_OBJECT
public:
    explicit EntitySearchField(QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QList<EntityOption> options() const { return m_options; }
    void setOptions(const QList<EntityOption> &options);
    std::optional<QString> selectedId() const { return m_selectedId; }
    void setSelectedId(const std::optional<QString> &id);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);

    // The first option whose id is the selected id; none when nothing (known) is chosen.
    std::optional<EntityOption> selectedOption() const;

    // Indexes of the options that match query, best first (no cap); every option in its own
    // order for a blank query.
    static QList<int> rankOptions(const QString &query, const QList<EntityOption> &options);
    // Score of one option for q (trimmed, lower-cased) split into tokens; -1: not a match.
    static int score(const EntityOption &option, const QString &q, const QStringList &tokens);

    // Opens the picker (nothing while loading) and applies its result.
    QCoro::Task<> open();

signals:
    // The picked record's id; an empty text when the choice is cleared. Emitted also when the
    // record already chosen is picked again.
    void changed(const QString &id);

private:
    void refresh();
    void choose(const std::optional<QString> &id);

    QString m_label;
    QList<EntityOption> m_options;
    std::optional<QString> m_selectedId;
    QString m_hint;
    bool m_loading = false;
    QString m_emptyText;

    QLabel *m_caption = nullptr;
    QLabel *m_placeholder = nullptr;
    CodeChip *m_chip = nullptr;
    QLabel *m_name = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_expand = nullptr;
    QToolButton *m_clear = nullptr;
};

// Shows the picker sheet over parent's window: an id when a record is picked, an empty text
// when its "Clear" button is used, nothing when it is dismissed.
QCoro::Task<std::optional<QString>> showEntityPicker(QWidget *parent, QString emptyText,
                                                     QList<EntityOption> options, QString label,
                                                     std::optional<QString> selectedId);
