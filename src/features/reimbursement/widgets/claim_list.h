#pragma once

// The claims of a view as one scrolling list of cards. Each card's head (leading badge or
// initials, the title with the claimant, status pill, progress, facts, amount, chevron) is
// painted once and kept as a picture; a tap on it opens or closes the card. What stands under
// a head (the open card's body, or the approver's buttons that show open or closed) is a widget
// built only while the card is near the screen, a few per frame and those on screen first, so
// thousands of claims stay smooth; row heights are kept and worked out again only for the
// rows that changed. Other widgets (the view's tiles and filters, a section caption, the empty
// panel) can stand between the cards as rows.

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

class ClaimListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ClaimRole = Qt::UserRole + 1, IdRole };

    struct Look
    {
        bool showName = false;    // the claimant after the title, initials as the badge
        bool showStatus = true;   // the status pill
        bool showFlagged = false; // the count of flagged lines
        bool approvedFromStatus = true; // claimant card: approved only for APPROVED/PAID
    };

    // A row is a claim card or a widget that stands in the list (the view owns it).
    struct Row
    {
        QJsonObject claim;
        bool actionable = false;
        QPointer<QWidget> widget;
    };

    explicit ClaimListModel(QObject *parent = nullptr);

    void setLook(const Look &look) { m_look = look; }
    const Look &look() const { return m_look; }
    void setRows(QList<Row> rows);
    void setClaims(const QList<QJsonObject> &claims);
    const QList<Row> &rows() const { return m_rows; }
    QJsonObject claimAt(int row) const;
    QWidget *widgetAt(int row) const;
    bool actionableAt(int row) const;
    int rowOfId(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Row> m_rows;
    Look m_look;
};

class ClaimListView;

class ClaimRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ClaimRowDelegate(ClaimListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The card's head inside a row's rectangle.
    static QRect headRect(const QRect &row);
    static constexpr int kHead = 64;
    // Drops the drawn cards (the rows changed).
    void clearCache();
    // Draws sample cards once per process, off screen, so the fonts, glyphs and pill shapes
    // the cards use are loaded before the first rows are shown.
    static void warmUp(const QFont &font);

private:
    struct CardKey
    {
        int row; // the cache is emptied whenever the rows change
        QSize size;
        quint8 state; // hovered, open, with a body
        qreal dpr;
        bool operator==(const CardKey &o) const
        {
            return row == o.row && size == o.size && state == o.state && dpr == o.dpr;
        }
        friend size_t qHash(const CardKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.row, k.size.width(), k.size.height(), k.state);
        }
    };
    void paintCard(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index,
                   bool hovered, bool open, bool hasBody) const;

    ClaimListView *m_view;
    mutable QCache<CardKey, QPixmap> m_cache;
};

class ClaimListView : public QListView
{
    Q_OBJECT
public:
    // What stands under a card's head: the open body, or what shows while closed (the
    // approver's buttons); null for nothing.
    using BodyFactory = std::function<QWidget *(const QJsonObject &claim, bool open, bool actionable)>;
    // Whether a card starts open, the first time its claim is shown.
    using StartsOpen = std::function<bool(const QJsonObject &claim, bool actionable)>;

    explicit ClaimListView(ClaimListModel *model, QWidget *parent = nullptr);
    ClaimListModel *claimModel() const { return m_model; }

    // open keeps each card's open flag by claim id, shared with whoever keeps it across
    // reloads (a list of its own when null).
    using OpenCards = std::shared_ptr<QHash<qint64, bool>>;
    void setCards(OpenCards open, StartsOpen startsOpen, BodyFactory body);
    // The height a closed card's foot is guessed at before it is first built.
    void setClosedFootGuess(int height) { m_closedGuess = height; }

    bool isOpen(int row) const;
    void setOpen(int row, bool open);
    void toggle(int row) { setOpen(row, !isOpen(row)); }
    // The widget under the head of the claim's card while the card is built, else null.
    QWidget *bodyOf(qint64 id) const;
    // Cards built now (those on screen and a few around them).
    int builtCount() const { return int(m_bodies.size()); }

    // Bodies still to build: they are built a few per frame, those on screen first.
    bool settling() const { return m_buildPending || m_syncQueued || m_nextFrameQueued; }

    // For the delegate: the row's height, kept until what it depends on changes.
    int rowHeight(int row) const;
    // What stands under the head of row, in pixels (guessed when unbuilt).
    int bodyHeight(int row) const;
    int widgetRowHeight(int row) const;

    void doItemsLayout() override;

protected:
    bool event(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Body
    {
        QPointer<QWidget> widget; // null: nothing under the head
        bool open = false;
        int row = -1;
    };
    void sync();
    void indexRows();
    void place();
    void scheduleSync();
    int measure(QWidget *w) const;
    qint64 idAt(int row) const;
    int innerWidth() const;

    ClaimListModel *m_model;
    ClaimRowDelegate *m_delegate = nullptr;
    OpenCards m_open = std::make_shared<QHash<qint64, bool>>();
    StartsOpen m_startsOpen;
    BodyFactory m_factory;
    QList<qint64> m_ids;                     // by row
    mutable QList<int> m_rowHeights;         // by row; -1 until worked out
    mutable QList<qint8> m_rowOpen;          // by row; -1 until worked out
    QHash<qint64, Body> m_bodies;            // built cards
    mutable QHash<qint64, int> m_heights;    // measured, at m_heightsWidth
    QHash<QWidget *, int> m_widgetHeights;   // the widget rows, measured
    QList<int> m_widgetRows;
    int m_heightsWidth = -1;
    int m_closedGuess = 0;
    bool m_syncing = false;
    bool m_restyling = false; // in a style change (see event())
    bool m_syncQueued = false;
    bool m_buildPending = false;
    bool m_nextFrameQueued = false;
    QElapsedTimer m_frame;     // the frame bodies are being built in
    qint64 m_frameSpentNs = 0; // building, in that frame
};
